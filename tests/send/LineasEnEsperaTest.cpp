// A voucher's line goes in a package only with its header in the same package, or once the
// package that carried its header was received; otherwise it waits at the branch, and the send
// says how many lines wait and for what. One branch database holds one voucher per case, of a
// sale and of a purchase alike, with the send that marked its header as the register, the
// branch's record of requests and the remote control server tell it; send 7 exports them.
#include "ExportacionEnvio.h"

#include "BaseExportacion.h"
#include "DB_Dll.h"
#include "EntornoEnvio.h"
#include "Mensajes.h"

#include <gtest/gtest.h>

#include <algorithm>

namespace {

// What the register, the record and the control server say of the send that marked a header.
struct Caso {
    const char* caso;
    int lineas = 1;              // lines of the voucher, none sent yet
    bool cabecera = true;        // the branch holds the header
    bool marcada = true;         // the header carries the send's number (else it is unsent)
    bool despues = false;        // the header and its lines were written after the headers went
    const char* envio = nullptr; // FECHAFIN, ANULADO, UBICACION_ARCHIVO of its register row
    const char* registro = nullptr;   // SOLICITUD of its record ("NULL" for none)
    const char* solicitud = nullptr;  // Pendiente of the request its record or archive names
    const char* espera = nullptr;     // what waits, "" when the lines go
    const char* sinServidor = nullptr;   // the same with the control server unreachable; null: as espera
};

// Send 10 + i marked the header of case i; its request is 100 + i and its archive A<10 + i>.Rar.
const Caso kCasos[] = {
    {"the header goes in this package", 1, true, false},
    {"the header's package was received: its request closed", 1, true, true, false, "'2021-02-01', 0, NULL", "101", "0",
     "", "1 linea espera la transmision 11: el servidor de control remoto no responde"},
    {"the header's package is not received yet: its request open", 2, true, true, false, "'2021-02-01', 0, NULL", "102",
     "1", "2 lineas esperan que la casa central reciba la transmision 12",
     "2 lineas esperan la transmision 12: el servidor de control remoto no responde"},
    {"the header's send is in doubt", 1, true, true, false, "NULL, 0, NULL", nullptr, nullptr,
     "1 linea espera que la transmision 13, que no termino, se anule o se cierre"},
    {"the header's send was closed as it stood, its request closed", 1, true, true, false, "'2021-02-01', 1, NULL",
     "104", "0", "", "1 linea espera la transmision 14: el servidor de control remoto no responde"},
    {"the header's send was closed as it stood, its request open", 1, true, true, false, "'2021-02-01', 1, NULL", "105",
     "1", "1 linea espera que la casa central reciba la transmision 15",
     "1 linea espera la transmision 15: el servidor de control remoto no responde"},
    {"the header's send was cancelled, the header unmarked: it goes again", 1, true, false, false, "NULL, 1, NULL"},
    {"the header's send was cancelled, the header still marked", 1, true, true, false, "NULL, 1, NULL", nullptr, nullptr,
     "1 linea espera la transmision 17, anulada sin desmarcar su cabecera"},
    {"the header is not at the branch", 1, false, false, false, nullptr, nullptr, nullptr,
     "1 linea no tiene cabecera en esta base: no se envia"},
    {"the header went outside the request queue", 1, true, true, false, "'2021-02-01', 0, 'C:\\Envios\\A19.zip'", "NULL",
     nullptr, ""},
    {"the header's request no longer exists", 1, true, true, false, "'2021-02-01', 0, NULL", "120", nullptr, "",
     "1 linea espera la transmision 20: el servidor de control remoto no responde"},
    {"the header carries a number the register does not know", 1, true, true, false, nullptr, nullptr, nullptr, ""},
    {"the header went before requests were recorded: its archive's request open", 1, true, true, false,
     "'2021-02-01', 0, '/var/tmp/A22.Rar'", nullptr, "1", "1 linea espera que la casa central reciba la transmision 22",
     "1 linea espera la transmision 22: el servidor de control remoto no responde"},
    {"the header went before requests were recorded: its archive's request closed", 1, true, true, false,
     "'2021-02-01', 0, '/var/tmp/A23.Rar'", nullptr, "0", "",
     "1 linea espera la transmision 23: el servidor de control remoto no responde"},
    {"the header went before requests were recorded: no request names its archive", 1, true, true, false,
     "'2021-02-01', 0, '/var/tmp/A24.Rar'", nullptr, nullptr, "",
     "1 linea espera la transmision 24: el servidor de control remoto no responde"},
    {"the header was written after the headers went", 1, true, false, true, nullptr, nullptr, nullptr,
     "1 linea espera que se envie su cabecera"},
};

// A sale's voucher or a purchase's: the header table, its lines and how a row of each is written.
struct Familia {
    const char* cabeceras;
    const char* lineas;
    const char* cabecera;   // %1 the voucher, %2 its mark
    const char* linea;      // %1 the voucher, %2 the line's number
};
const Familia kFamilias[] = {
    {"V_MV_CPTE", "V_MV_CPTEINSUMOS",
     "INSERT INTO V_MV_CPTE (TC, IDCOMPROBANTE, FECHA, TRANSMISION) VALUES ('FA', '%1', '2021-02-03', %2)",
     "INSERT INTO V_MV_CPTEINSUMOS (TC, IDCOMPROBANTE, SECUENCIA, IDARTICULO) VALUES ('FA', '%1', %2, 'A')"},
    {"C_MV_CPTE", "C_MV_CPTEINSUMOS",
     "INSERT INTO C_MV_CPTE (TC, IDCOMPROBANTE, CUENTA, FECHA, TRANSMISION) VALUES ('FC', '%1', '2101', '2021-02-03', %2)",
     "INSERT INTO C_MV_CPTEINSUMOS (TC, IDCOMPROBANTE, CUENTA, IDARTICULO, CANTIDAD) VALUES ('FC', '%1', '2101', "
     "'A', %2)"},
};

QString Comprobante(size_t i) { return QStringLiteral("%1").arg(i, 13, 10, QLatin1Char('0')); }
qlonglong Envio(size_t i) { return qlonglong(10 + i); }

// The branch database with every case, and the control server's requests.
QStringList Sucursal(bool despues)
{
    QStringList sql;
    if (!despues)
        sql = QStringList{"INSERT INTO TA_CONFIGURACION (Grupo, Clave, Valor) VALUES ('DATOS', 'TPV_SUCURSAL', 'SUC01')",
                          "INSERT INTO TA_CONFIGURACION (Grupo, Clave, Valor) VALUES ('DATOS', 'EnviaFTPZephran', 'SI')",
                          "INSERT INTO MV_TRANSMISIONES (TRANSMISION, TIPO) VALUES (7, 'T')"};
    for (size_t i = 0; i < std::size(kCasos); ++i) {
        const Caso& c = kCasos[i];
        if (c.despues != despues)
            continue;
        if (!despues && c.envio)
            sql << QStringLiteral("INSERT INTO MV_TRANSMISIONES (TRANSMISION, TIPO, FECHAFIN, ANULADO, UBICACION_ARCHIVO) "
                                  "VALUES (%1, 'T', %2)")
                       .arg(Envio(i))
                       .arg(QString::fromLatin1(c.envio));
        if (!despues && c.registro)
            sql << QStringLiteral("INSERT INTO QL_ENVIOS_SOLICITUD (TRANSMISION, SOLICITUD, ARCHIVO) VALUES (%1, %2, "
                                  "'A%1.Rar')")
                       .arg(Envio(i))
                       .arg(QString::fromLatin1(c.registro));
        for (const Familia& f : kFamilias) {
            if (c.cabecera)
                sql << QString::fromLatin1(f.cabecera).arg(Comprobante(i)).arg(c.marcada ? Envio(i) : 0);
            for (int l = 1; l <= c.lineas; ++l)
                sql << QString::fromLatin1(f.linea).arg(Comprobante(i)).arg(l);
        }
    }
    return sql;
}

void Solicitudes()
{
    for (size_t i = 0; i < std::size(kCasos); ++i) {
        const Caso& c = kCasos[i];
        if (!c.solicitud)
            continue;
        // A recorded send names its request; one made before the record is found by its archive.
        const QString id = c.registro ? QString::fromLatin1(c.registro) : QString::number(200 + i);
        FilasDe("CONTROL", QStringLiteral("INSERT INTO CONTROL_ENVIO (ID, IDCliente, Archivo, Ruta, Pendiente) VALUES "
                                          "(%1, 'C0042', 'A%2.Rar', 'SUC01-SUCURSAL1', %3)")
                               .arg(id)
                               .arg(Envio(i))
                               .arg(QString::fromLatin1(c.solicitud)));
    }
}

QStringList Ordenadas(QStringList textos)
{
    textos.sort();
    return textos;
}

class LineasEnEspera : public ::testing::TestWithParam<bool> {
protected:
    void SetUp() override { ReiniciarGlobales(); }
    void TearDown() override
    {
        CerrarBaseNegocio();
        ReiniciarGlobales();
    }

    VistaGrabadora vista;
    ExportacionEnvio exportacion{vista};
};

} // namespace

TEST_P(LineasEnEspera, ALineGoesWithItsHeaderOrAfterItsPackageWasReceived)
{
    const bool servidor = GetParam();
    AbrirBaseNegocio(Sucursal(false));
    CrearEstadisticasYRemota({}, servidor);
    Solicitudes();

    QStringList esperas;
    {
        PaqueteEnvio paquete(exportacion);
        for (const Familia& f : kFamilias) {
            QString tabla = QString::fromLatin1(f.cabeceras);
            exportacion.ExportarTabla(tabla);
        }
        // A sale the till writes while the send is between the headers and the lines.
        for (const QString& s : Sucursal(true))
            Ejecutar(s);
        for (const Familia& f : kFamilias) {
            QString tabla = QString::fromLatin1(f.lineas);
            exportacion.ExportarTabla(tabla);
        }
        esperas = paquete.Esperas();
    }

    for (const Familia& f : kFamilias) {
        SCOPED_TRACE(f.lineas);
        const QString lineas = QString::fromLatin1(f.lineas);
        QStringList enPaquete, marcadas, textos;
        for (const QByteArray& l : Bytes(lineas + ".dat").split('\n'))
            if (!l.trimmed().isEmpty())
                enPaquete << QString::fromLatin1(l.split('\t').value(1));
        for (const QStringList& fila :
             Filas("SELECT IDCOMPROBANTE FROM " + lineas + " WHERE TRANSMISION = 7 ORDER BY IDCOMPROBANTE"))
            marcadas << fila.value(0);
        QStringList van;
        for (size_t i = 0; i < std::size(kCasos); ++i) {
            const Caso& c = kCasos[i];
            SCOPED_TRACE(c.caso);
            const char* espera = !servidor && c.sinServidor ? c.sinServidor : c.espera;
            if (espera && *espera) {
                textos << lineas + ": " + QString::fromLatin1(espera);
                EXPECT_FALSE(enPaquete.contains(Comprobante(i)));
            } else {
                for (int l = 0; l < c.lineas; ++l)
                    van << Comprobante(i);
            }
        }
        // What goes is written and marked, line by line; what waits is neither, and is told.
        EXPECT_EQ(Ordenadas(enPaquete), van);
        EXPECT_EQ(marcadas, van);
        EXPECT_EQ(Ordenadas(esperas.filter(lineas + ": ")), Ordenadas(textos));
        // The register's LOG tells it too, right after the table's name.
        const QString log = Dato("SELECT LOG FROM MV_TRANSMISIONES WHERE TRANSMISION = 7");
        for (const QString& t : textos)
            EXPECT_TRUE(log.contains("," + t)) << log.toStdString();
    }
    EXPECT_EQ(vista.log.count("\r\nV_MV_CPTEINSUMOS: "), esperas.filter("V_MV_CPTEINSUMOS: ").size()) << vista.log.toStdString();
}

INSTANTIATE_TEST_SUITE_P(Servidor, LineasEnEspera, ::testing::Bool(),
                         [](const ::testing::TestParamInfo<bool>& i) {
                             return i.param ? std::string("ConServidor") : std::string("SinServidor");
                         });

// A branch that never uploaded a package (mail, a folder) answered no request: a send it made
// before it recorded requests counts as received once it ended, with no control server to ask.
TEST(LineasEnEsperaSinSubida, ASendBeforeTheRecordOfABranchThatNeverUploadedCountsOnceItEnded)
{
    ReiniciarGlobales();
    AbrirBaseNegocio({"INSERT INTO MV_TRANSMISIONES (TRANSMISION, TIPO) VALUES (7, 'T')",
                      "INSERT INTO MV_TRANSMISIONES (TRANSMISION, TIPO, FECHAFIN, UBICACION_ARCHIVO) VALUES (3, 'T', "
                      "'2021-02-01', '/var/tmp/A3.zip')",
                      QString::fromLatin1(kFamilias[0].cabecera).arg(Comprobante(0)).arg(3),
                      QString::fromLatin1(kFamilias[0].linea).arg(Comprobante(0)).arg(1)});
    CrearEstadisticasYRemota({}, false);
    VistaGrabadora vista;
    ExportacionEnvio exportacion{vista};
    QString tabla = QStringLiteral("V_MV_CPTEINSUMOS");
    exportacion.ExportarTabla(tabla);
    EXPECT_EQ(Lineas("V_MV_CPTEINSUMOS.dat"), 1) << exportacion.TablasTransmitidas.toStdString();
    CerrarBaseNegocio();
    ReiniciarGlobales();
}
