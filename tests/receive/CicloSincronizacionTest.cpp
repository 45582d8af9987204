// The unattended cycle over the request queue: which requests are processed, closed unfetched
// or skipped, the host's queued request, and the control rows copied at the end.
#include "BasesDePrueba.h"
#include "EntornoCiclo.h"

#include "Conexiones.h"
#include "ValoresGlobales.h"

#include <QDir>
#include <QFile>
#include <QListWidget>

class Ciclo : public EntornoCiclo {
protected:
    void SetUp() override
    {
        EntornoCiclo::SetUp();
        Sql("SUCURSAL1", "INSERT INTO V_TA_TPV (CODIGO, DESCRIPCION, SUCURSAL, DBNAME, UNEGOCIO, Franquicia, intervalo) VALUES "
                         "('  10', 'Cero', '0010', 'A', '  10', 'NO', ' 0 '),"
                         "('  11', 'Vacio', '0011', 'B', '  11', NULL, ''),"
                         "('  12', 'Doble cero', '0012', 'C', '  12', 'NO', '00'),"
                         "('  13', 'Cinco', '0013', 'D', '  13', 'NO', '5'),"
                         "('  14', 'Franquicia', '0014', 'E', '  14', 'SI', '0'),"
                         "('  15', 'Se va', '0015', 'F', '  15', 'NO', '5')");
        Arrancar("1");
        Desatendido();
        Grabadora("sp_ActualizaControl", 10);
        trabajo = QDir(home).filePath("TMPSINCROAUTOMATICA");
        QDir().mkpath(trabajo);
    }

    // The cycle as Load runs it; the download delivers the archives named in `llegan` (a
    // package of SUCURSAL1), no other, and records the routes and the archives asked.
    void Correr(FrmRecepcionC5& f)
    {
        f.RutaTrabajo = trabajo;
        f.CodigoCtaFtp = "C0042";
        f.Descargar = [&](const QString& carpeta, const QString& archivo, const QString& ruta) {
            if (!descargadas.contains(ruta))
                descargadas << ruta;
            if (bajadas.isEmpty() || bajadas.back() != archivo)
                bajadas << archivo;
            if (alDescargar)
                alDescargar(archivo);
            return llegan.contains(archivo) &&
                   QFile::copy(PaqueteNormal(QDir(home).filePath("origen.rar"), numeros.value(archivo, 15)), carpeta + archivo);
        };
        f.CicloSincronizacion();
    }

    QString trabajo;
    QStringList descargadas, bajadas, llegan;
    QMap<QString, int> numeros;   // the transmission number each archive's package declares (15 when not named)
    std::function<void(const QString& archivo)> alDescargar;
};

TEST_F(Ciclo, EveryLineIsProcessedClosedUnfetchedOrSkipped)
{
    const long cero = Solicitud("0010-A", "a.rar", "2026-12-01 01:00:00");
    const long vacio = Solicitud("0011-B", "b.rar", "2026-12-01 02:00:00");
    Solicitud("0012-C", "c.rar", "2026-12-01 03:00:00");
    Solicitud("0013-D", "d.rar", "2026-12-01 04:00:00");
    Solicitud("0014-E", "e.rar", "2026-12-01 05:00:00");
    const long seVa = Solicitud("0015-F", "f.rar", "2026-12-01 06:00:00");
    Solicitud("9999-DESCONOCIDA", "g.rar", "2026-12-01 07:00:00");
    // The first download takes a later request off the queue: its line is passed over.
    alDescargar = [&](const QString&) { Sql("CONTROL", "DELETE FROM CONTROL_ENVIO WHERE ID = " + QString::number(seVa)); };
    FrmRecepcionC5 f;
    f.jPC = "0002-SUCURSAL1";   // the list was not empty: nothing is queued for the host
    Correr(f);
    EXPECT_EQ(terminado, -1);
    EXPECT_EQ(descargadas, QStringList({"0012-C", "0013-D", "0014-E", "9999-DESCONOCIDA"}));
    EXPECT_EQ(Filas("CONTROL", "SELECT ID FROM CONTROL_ENVIO WHERE Pendiente = 0 ORDER BY ID"),
              QStringList({QString::number(cero), QString::number(vacio)}));
    EXPECT_EQ(Filas("CONTROL", "SELECT COUNT(*) FROM CONTROL_ENVIO WHERE Archivo = ''"), QStringList({"0"}));
    // The list at the end shows what is still pending: the four failed downloads.
    EXPECT_EQ(f.LstPendientes->count(), 4);
    EXPECT_TRUE(f.HuboFallo);
    EXPECT_TRUE(f.isHidden());
    EXPECT_TRUE(f.Estado().Franquicia == false);   // the last request's branch is unknown
}

// With nothing pending the cycle queues the host's request and copies the control rows, both on
// the control server, beyond the fence of the head office's transactions: a cycle whose lease
// another computer took over (here right after this one took it) writes neither.
TEST_F(Ciclo, EmptyQueueQueuesTheHostRequestAndStillCopiesControlRows)
{
    const struct {
        const char* caso;
        bool tomado;
        QStringList solicitudes, sincronizado, locales;
    } casos[] = {
        {"the cycle's own lease", false, {"0002-SUCURSAL1||1|2050-01-01"}, {"1"}, {"1105|60|2|   2"}},
        {"its lease taken over by another computer", true, {}, {"0"}, {}},
    };
    for (const auto& c : casos) {
        SCOPED_TRACE(c.caso);
        Sql("CONTROL", "DELETE FROM CONTROL_ENVIO; DELETE FROM MV_TRANSMISIONESCTROL");
        Sql("SUCURSAL1", "DELETE FROM MV_TRANSMISIONESCTROL");
        Sql("CONTROL", "INSERT INTO MV_TRANSMISIONESCTROL (IDCLIENTE, TIPO, TRANSMISION, UNEGOCIO, TABLA, FECHA, CODIGO, SUCURSAL, "
                       "IMPORTE, IMPORTETPV, REGISTROS, REGISTROSTPV, TPV, PDV_ORG, SINCRONIZADO) VALUES "
                       "('C0042', 'T', 15, '   2', 'Asientos', '2026-12-01 00:00:00', '1105', '0002', 60, 60, 2, 2, '2', '   2', 0)");
        if (c.tomado)
            Sql("SUCURSAL1", "CREATE TRIGGER tomado AFTER INSERT ON QL_ARRIENDOS WHEN NEW.NOMBRE = 'CICLO' BEGIN "
                             "UPDATE QL_ARRIENDOS SET DUENO = 'caja-2|b|n|1|1|1' WHERE NOMBRE = 'CICLO'; END");
        FrmRecepcionC5 f;
        f.jPC = "0002-SUCURSAL1";
        f.fhd = "01/12/2026";
        Correr(f);
        EXPECT_EQ(f.FHH, c.tomado ? "" : "01/01/2050");
        EXPECT_TRUE(descargadas.isEmpty());
        EXPECT_EQ(Filas("CONTROL", "SELECT Ruta, Archivo, Pendiente, substr(FhHasta, 1, 10) FROM CONTROL_ENVIO"), c.solicitudes);
        EXPECT_EQ(Filas("CONTROL", "SELECT SINCRONIZADO FROM MV_TRANSMISIONESCTROL"), c.sincronizado);
        EXPECT_EQ(Filas("SUCURSAL1", "SELECT CODIGO, IMPORTE, REGISTROS, TPV FROM MV_TRANSMISIONESCTROL"), c.locales);
        EXPECT_EQ(f.OtraCorridaEnCurso, c.tomado);
        EXPECT_EQ(f.MotivoOtraCorrida.contains("pedir la solicitud del programa anfitrion"), c.tomado)
            << f.MotivoOtraCorrida.toStdString();
        EXPECT_FALSE(f.HuboFallo);
    }
}

// A branch's packages are received in the order the branch made them, the number each
// declares, whatever the order of their requests; every package of the branch is downloaded and
// read before any is received. While one cannot be read the branch's others wait, told, also
// once the control server forgets its archive (this head office keeps its own record of it);
// other branches go on; once it is answered again and read, all of them follow in order. A
// record another computer writes after the packages were read holds the next reception, checked
// under the reception's turn. Waiting is no failure.
TEST_F(Ciclo, ABranchsPackagesAreReceivedInTheOrderTheBranchMadeThem)
{
    const QString ruta = "0002-SUCURSAL1";
    const long uno = Solicitud(ruta, "uno.rar", "2026-12-01 01:00:00");
    const long dos = Solicitud(ruta, "dos.rar", "2026-12-01 02:00:00");
    const long otra = Solicitud("0013-D", "d.rar", "2026-12-01 03:00:00");
    numeros = {{"uno.rar", 17}, {"dos.rar", 16}, {"tres.rar", 18}};
    const auto correr = [&](FrmRecepcionC5& f) {
        bajadas.clear();
        testing::internal::CaptureStdout();
        Correr(f);
        return QString::fromLocal8Bit(testing::internal::GetCapturedStdout()).split('\n');
    };
    // The requests received and closed, in their order.
    const auto recibidas = [](const QStringList& salida) {
        QStringList r;
        QString solicitud;
        for (const QString& linea : salida) {
            if (linea.startsWith("Solicitud ") && linea.count(':') == 1)
                solicitud = linea.section(' ', 1, 1);
            else if (linea == "  Solicitud cerrada")
                r << solicitud;
        }
        return r;
    };
    const auto espera = [&](long id, const char* archivo, long otraSolicitud, const QString& porQue) {
        return QString("Solicitud %1 0002-SUCURSAL1: %2: espera la solicitud %3 de la sucursal 0002-SUCURSAL1, que %4; "
                       "se recibe despues de ella")
            .arg(id)
            .arg(archivo)
            .arg(otraSolicitud)
            .arg(porQue);
    };
    const auto anotadas = [&] { return Filas("SUCURSAL1", "SELECT SOLICITUD, RUTA FROM QL_SOLICITUDES_NO_LEIDAS ORDER BY 1"); };
    {
        SCOPED_TRACE("the older package cannot be downloaded");
        llegan = QStringList({"uno.rar"});
        FrmRecepcionC5 f;
        const QStringList salida = correr(f);
        EXPECT_EQ(bajadas, QStringList({"uno.rar", "dos.rar", "d.rar"}));
        EXPECT_EQ(salida.filter("espera la solicitud"), QStringList({espera(uno, "uno.rar", dos, "no se pudo leer")}));
        EXPECT_EQ(recibidas(salida), QStringList());
        EXPECT_EQ(anotadas(), QStringList({QString::number(dos) + "|" + ruta, QString::number(otra) + "|0013-D"}));
        EXPECT_EQ(f.SolicitudesPendientes, 3);
    }
    {
        // A control server that keeps a refused request without its archive: the branch's
        // other package still waits for it.
        SCOPED_TRACE("the control server forgot the unread request's archive");
        Sql("CONTROL", "UPDATE CONTROL_ENVIO SET Archivo = '' WHERE ID IN (" + QString::number(dos) + ", " + QString::number(otra) + ")");
        FrmRecepcionC5 f;
        const QStringList salida = correr(f);
        EXPECT_EQ(bajadas, QStringList({"uno.rar"}));
        EXPECT_EQ(salida.filter("espera la solicitud"),
                  QStringList({espera(uno, "uno.rar", dos,
                                      "no se pudo leer (no se pudo descargar) y sigue abierta: haga que la sucursal la responda "
                                      "de nuevo")}));
        EXPECT_EQ(f.SolicitudesPendientes, 1);
        EXPECT_FALSE(f.HuboFallo);
    }
    {
        // Answered again: both packages are read, the older one is received first. A record
        // of another request of the branch, written meanwhile by another computer, holds the
        // reception that follows it, checked with the reception's turn.
        SCOPED_TRACE("answered again, and another computer's record");
        Sql("CONTROL", "UPDATE CONTROL_ENVIO SET Archivo = 'dos.rar' WHERE ID = " + QString::number(dos));
        const long tres = Solicitud(ruta, "", "2026-12-01 04:00:00");
        Sql("SUCURSAL1", "CREATE TRIGGER otra_computadora AFTER INSERT ON MV_TRANSMISIONES WHEN NEW.TIPO = 'E' BEGIN "
                         "INSERT INTO QL_SOLICITUDES_NO_LEIDAS (SOLICITUD, RUTA, ARCHIVO, MOTIVO) VALUES (" +
                             QString::number(tres) + ", '" + ruta + "', 'tres.rar', 'no se pudo descargar'); END");
        llegan = QStringList({"uno.rar", "dos.rar"});
        FrmRecepcionC5 f;
        const QStringList salida = correr(f);
        EXPECT_EQ(bajadas, QStringList({"uno.rar", "dos.rar"}));
        EXPECT_EQ(recibidas(salida), QStringList({QString::number(dos)}));
        EXPECT_EQ(salida.filter("espera la solicitud"),
                  QStringList({espera(uno, "uno.rar", tres, "otra corrida no pudo leer (no se pudo descargar)")}));
        EXPECT_EQ(f.SolicitudesCerradas, 1);

        SCOPED_TRACE("that request answered and read");
        Sql("SUCURSAL1", "DROP TRIGGER otra_computadora");
        Sql("CONTROL", "UPDATE CONTROL_ENVIO SET Archivo = 'tres.rar' WHERE ID = " + QString::number(tres));
        llegan = QStringList({"uno.rar", "tres.rar"});
        FrmRecepcionC5 g;
        const QStringList despues = correr(g);
        EXPECT_EQ(recibidas(despues), QStringList({QString::number(uno), QString::number(tres)}));
        EXPECT_EQ(despues.filter("espera la solicitud"), QStringList());
        EXPECT_EQ(g.SolicitudesCerradas, 2);
        EXPECT_FALSE(g.HuboFallo);
    }
    EXPECT_EQ(Filas("CONTROL", "SELECT ID FROM CONTROL_ENVIO WHERE Pendiente = 1 ORDER BY ID"), QStringList({QString::number(otra)}));
    EXPECT_EQ(anotadas(), QStringList({QString::number(otra) + "|0013-D"}));
}

// A head office database without the record of unread requests (made before it existed) cannot
// tell whether a branch's package may go: none is received, and the line says how to add it.
TEST_F(Ciclo, WithoutTheRecordOfUnreadRequestsNothingIsReceivedAndTheLineSaysWhatToDo)
{
    Sql("SUCURSAL1", "DROP TABLE QL_SOLICITUDES_NO_LEIDAS");
    const long id = Solicitud("0002-SUCURSAL1", "uno.rar", "2026-12-01 01:00:00");
    llegan = QStringList({"uno.rar"});
    FrmRecepcionC5 f;
    testing::internal::CaptureStdout();
    Correr(f);
    const QString salida = QString::fromLocal8Bit(testing::internal::GetCapturedStdout());
    EXPECT_TRUE(salida.contains(QString("Solicitud %1 0002-SUCURSAL1: uno.rar: no se pudo saber si espera una solicitud de su "
                                        "sucursal que no se pudo leer (la base de datos no tiene la tabla "
                                        "QL_SOLICITUDES_NO_LEIDAS como este programa la usa: ejecute en ella su CREATE "
                                        "TABLE de schema/arriendos.sql")
                                    .arg(id)))
        << salida.toStdString();
    EXPECT_EQ(Filas("CONTROL", "SELECT Pendiente FROM CONTROL_ENVIO"), QStringList({"1"}));
    EXPECT_TRUE(f.HuboFallo);
}
