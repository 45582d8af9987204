// Delivery of a send: the upload to an FTP server on loopback and its record on the remote
// control server (SQLite), with the failures that must not be recorded.
#include "EnvioC4.h"

#include "BaseExportacion.h"
#include "Carpetas.h"
#include "Conexiones.h"
#include "DB_Dll.h"
#include "Entrega.h"
#include "EntornoEnvio.h"
#include "Fixtures.h"
#include "LogError.h"
#include "Mensajes.h"
#include "Pasos.h"
#include "TransferenciaFTP.h"
#include "ValoresGlobales.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <optional>

namespace {

const QString kSucursal = "INSERT INTO TA_CONFIGURACION (Grupo, Clave, Valor) VALUES ('DATOS', 'TPV_SUCURSAL', 'SUC01')";

class EntregaTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        ReiniciarGlobales();
        InstalarHerramientas();
        QObject::connect(&envio, &EnvioC4::GrabarTerminado, [this](bool exito) { terminado = exito; });
        // A table ticked, as a person sends (with none, GRABAR asks first); delivery does not
        // depend on what the package holds.
        for (auto& e : envio.lstMaestros)
            e.marcada = e.texto == "TA_ESTADOS";
        // Every start of the FTP client is recorded: no argument may carry the password.
        gArranqueClienteFtp = [this](const QStringList& orden, const QByteArray& entrada, QString& mensaje, int* codigo) {
            ordenes << orden.join(' ');
            return arranqueOriginal(orden, entrada, mensaje, codigo);
        };
    }
    void TearDown() override
    {
        EXPECT_FALSE(ordenes.join(' ').contains("clave secreta"));
        EXPECT_FALSE(LeerArchivo(ArchivoLogErrores(), "<none>").contains("clave secreta"));
        CerrarBaseNegocio();
        ReiniciarGlobales();
        gArranqueClienteFtp = arranqueOriginal;
    }

    std::optional<bool> Grabar()
    {
        envio.Inicializa();
        vista.campos["RESPONSABLE_ENVIO"] = "Ana";
        vista.campos["FECHA_DESDE"] = "01/11/2021";
        vista.campos["FECHA_HASTA"] = "01/11/2021";
        terminado.reset();
        envio.Barrakit1_click("GRABAR");
        return terminado;
    }

    QString Subido(const QString& nombre) const
    {
        return raiz.filePath("Clientes/C0042/SUC01-SUCURSAL1/" + nombre);
    }
    static std::vector<QStringList> Registro()
    {
        return FilasDe("CONTROL", "SELECT IDCliente, Archivo, Ruta, Pendiente, FhDesde, FhHasta, Retransmitir, Tipo "
                                  "FROM CONTROL_ENVIO ORDER BY ID");
    }

    QTemporaryDir raiz;
    VistaEnvioPrueba vista;
    EnvioC4 envio{vista};
    std::optional<bool> terminado;
    QStringList ordenes;
    const ArranqueClienteFtp arranqueOriginal = gArranqueClienteFtp;
};

} // namespace

TEST(AnalizaSQL, TheTenArgumentsAsLiterals)
{
    AbrirBaseNegocio({kSucursal});
    const SubidaRealizada s{37, "C0'42", "Archivos_2021111513940.Rar", "01-11-2021", "15/11/2021", std::nullopt};
    EXPECT_EQ(SentenciaActualizaControl(ArgumentosSubida(s, CarpetaClienteEnvio())),
              "exec sp_ActualizaControl 'C0''42','Archivos_2021111513940.Rar',37,'SUC01-SUCURSAL1',1,'01-11-2021',"
              "'15/11/2021',1,'A',0");
    CerrarBaseNegocio();
    ReiniciarGlobales();
}

TEST_F(EntregaTest, UploadedAndRecordedUnderItsExactName)
{
    ServidorFtp ftp(raiz.path(), kUsuarioFtp, kClaveFtp);
    ASSERT_GT(ftp.Puerto(), 0);
    AbrirBaseNegocio({kSucursal});
    CrearEstadisticasYRemota(ftp.Direccion());
    FilasDe("CONTROL", "INSERT INTO CONTROL_ENVIO (ID, IDCliente, Archivo, Ruta, Pendiente) "
                       "VALUES (37, 'C0042', '', 'SUC01-SUCURSAL1', 0)");

    // By hand, FTP ticked once: a ".zip", recorded as a request of its own.
    vista.ftp = 1;
    ASSERT_EQ(Grabar(), std::optional<bool>(true)) << vista.destinoFtp.join(" / ").toStdString();
    const QString manual = QFileInfo(envio.RutaArchivoGenerado).fileName();
    EXPECT_TRUE(manual.endsWith(".zip"));
    EXPECT_EQ(LeerArchivo(Subido(manual), "<none>"), LeerArchivo(envio.RutaArchivoGenerado, "<none>"));
    EXPECT_EQ(vista.destinoFtp.last(), "Subir finalizado.");

    // Unattended, answering request 37, FTP box unticked: the key keeps the upload on.
    vista.ftp = 0;
    gParametroAdicional = "AUTO";
    envio.idSincro = 37;
    ASSERT_EQ(Grabar(), std::optional<bool>(true));
    const QString automatico = QFileInfo(envio.RutaArchivoGenerado).fileName();
    EXPECT_TRUE(automatico.endsWith(".Rar"));
    EXPECT_EQ(LeerArchivo(Subido(automatico), "<none>"), LeerArchivo(envio.RutaArchivoGenerado, "<none>"));

    EXPECT_EQ(Registro(), (std::vector<QStringList>{
                              {"C0042", automatico, "SUC01-SUCURSAL1", "1", "", "", "0", ""},
                              {"C0042", manual, "SUC01-SUCURSAL1", "1", "2021-11-01 00:00:00", "2021-11-01 00:00:00",
                               "1", "A"}}));
    // Each send recorded the request it answered: the one the announcement made for the send by
    // hand, request 37 for the unattended one.
    EXPECT_EQ(Filas("SELECT TRANSMISION, SOLICITUD, ARCHIVO FROM QL_ENVIOS_SOLICITUD ORDER BY TRANSMISION"),
              (std::vector<QStringList>{{"1", "38", manual}, {"2", "37", automatico}}));
    EXPECT_EQ(Dato("SELECT Valor FROM TA_CONFIGURACION WHERE Clave = 'ENVIAFTPZEPHRAN'"), "SI");
    EXPECT_TRUE(Mensajes::Preguntas().empty());

    // A failed download reported by the receiving agent changes nothing.
    gDBRemota->EjecutaConsultaSQL(QStringLiteral("exec sp_ActualizaControl 'C0042','',37,'SUC01-SUCURSAL1',1,'','',1,'A',0"));
    EXPECT_EQ(Registro().size(), 2u);
    EXPECT_EQ(Registro()[0][1], automatico);
}

// A file of the archive's name on the server is another package, maybe still waiting there
// (a branch restored from a copy names its sends again): it is never replaced. The send takes
// the next free name of the same form, and the archive, the request, the request record and the
// register all name the package uploaded.
TEST_F(EntregaTest, AFileOfTheArchivesNameOnTheServerIsKeptAndTheSendTakesTheNextName)
{
    ServidorFtp ftp(raiz.path(), kUsuarioFtp, kClaveFtp);
    ASSERT_GT(ftp.Puerto(), 0);
    AbrirBaseNegocio({kSucursal});
    CrearEstadisticasYRemota(ftp.Direccion());
    FilasDe("CONTROL", "INSERT INTO CONTROL_ENVIO (ID, IDCliente, Archivo, Ruta, Pendiente) "
                       "VALUES (37, 'C0042', '', 'SUC01-SUCURSAL1', 0)");
    // Whatever the clock names the archive, the server holds a package of that name by the time
    // the upload starts.
    QStringList pedidos;
    gArranqueClienteFtp = [&](const QStringList& orden, const QByteArray& entrada, QString& mensaje, int* codigo) {
        const QString nombre = QString::fromUtf8(entrada).section("ARCHIVO=", 1).section(';', 0, 0);
        if (pedidos.isEmpty())
            EscribirArchivo(Subido(nombre), "paquete que espera");
        pedidos << nombre;
        return arranqueOriginal(orden, entrada, mensaje, codigo);
    };
    vista.ftp = 1;
    gParametroAdicional = "AUTO";
    envio.idSincro = 37;
    ASSERT_EQ(Grabar(), std::optional<bool>(true)) << vista.destinoFtp.join(" / ").toStdString();

    ASSERT_EQ(pedidos.size(), 2) << pedidos.join(", ").toStdString();
    EXPECT_EQ(LeerArchivo(Subido(pedidos[0])), "paquete que espera");
    const QString subido = QFileInfo(envio.RutaArchivoGenerado).fileName();
    EXPECT_EQ(subido, pedidos[1]);
    EXPECT_NE(subido.compare(pedidos[0], Qt::CaseInsensitive), 0);
    EXPECT_TRUE(subido.startsWith("Archivos_") && subido.endsWith("_1.Rar")) << subido.toStdString();
    EXPECT_EQ(LeerArchivo(Subido(subido), "<none>"), LeerArchivo(envio.RutaArchivoGenerado, "<none>"));
    EXPECT_FALSE(QFileInfo::exists(QFileInfo(envio.RutaArchivoGenerado).dir().filePath(pedidos[0])));
    EXPECT_EQ(Registro(), (std::vector<QStringList>{{"C0042", subido, "SUC01-SUCURSAL1", "1", "", "", "0", ""}}));
    EXPECT_EQ(Filas("SELECT TRANSMISION, SOLICITUD, ARCHIVO FROM QL_ENVIOS_SOLICITUD"),
              (std::vector<QStringList>{{"1", "37", subido}}));
    EXPECT_EQ(Dato("SELECT UBICACION_ARCHIVO FROM MV_TRANSMISIONES"), envio.RutaArchivoGenerado);
    EXPECT_TRUE(LeerArchivo(ArchivoLogErrores()).contains(("se sube como " + subido).toUtf8()));
}

// Where the package is uploaded as well, the upload decides: a mail the server did not take
// (told by the mail step) does not fail the send.
// The answer to a request replaces only the archive the send found on it when it took the
// request: a send held up meanwhile never puts its package over a newer answer, nor reopens a
// request closed on one. A try made again after a lost answer finds its own archive there.
TEST_F(EntregaTest, AnAnswerReplacesOnlyTheArchiveItFound)
{
    AbrirBaseNegocio({kSucursal});
    CrearEstadisticasYRemota("127.0.0.1:1");
    ConectarEstadisticas();
    const struct {
        const char* caso;
        const char* fila;   // Archivo|Pendiente of request 37, "" when there is none
        bool rechazada;
        QStringList despues;   // every request's Archivo|Pendiente
    } casos[] = {
        {"it names what the send found", "A.Rar|1", false, {"N.Rar|1"}},
        {"it was closed on what the send found", "A.Rar|0", false, {"N.Rar|1"}},
        {"never answered", "|1", false, {"N.Rar|1"}},
        {"never answered, its archive NULL", "NULL|1", false, {"N.Rar|1"}},
        {"answered anew meanwhile", "B.Rar|1", true, {"B.Rar|1"}},
        {"closed on a newer answer", "B.Rar|0", true, {"B.Rar|0"}},
        {"the send's own answer, made by a try whose answer was lost", "N.Rar|1", false, {"N.Rar|1"}},
        {"no such request: one of its own", "", false, {"N.Rar|1"}},
    };
    for (const auto& c : casos) {
        SCOPED_TRACE(c.caso);
        FilasDe("CONTROL", "DELETE FROM CONTROL_ENVIO");
        const QStringList fila = QString::fromLatin1(c.fila).split('|');
        if (fila.size() == 2)
            FilasDe("CONTROL", QStringLiteral("INSERT INTO CONTROL_ENVIO (ID, IDCliente, Archivo, Ruta, Pendiente) "
                                              "VALUES (37, 'C0042', %1, 'SUC01-SUCURSAL1', %2)")
                                   .arg(fila[0] == "NULL" ? fila[0] : "'" + fila[0] + "'", fila[1]));
        const SubidaRealizada s{37, "C0042", "N.Rar", "01/11/2021", "15/11/2021", QStringLiteral("A.Rar")};
        SubidaRealizada nunca = s;
        nunca.anterior = QString();
        try {
            EXPECT_EQ(AnalizaSQL(QByteArray(c.caso).startsWith("never") ? nunca : s), "");
            EXPECT_FALSE(c.rechazada);
        } catch (const ErrorVB& e) {
            EXPECT_TRUE(c.rechazada) << e.Descripcion().toStdString();
            EXPECT_TRUE(EsRechazoPorArriendo(e));
            EXPECT_TRUE(e.Descripcion().contains("no se informa N.Rar")) << e.Descripcion().toStdString();
        }
        QStringList despues;
        for (const QStringList& f : FilasDe("CONTROL", "SELECT Archivo, Pendiente FROM CONTROL_ENVIO ORDER BY ID"))
            despues << f.join('|');
        EXPECT_EQ(despues, c.despues);
    }
}

TEST_F(EntregaTest, WithAnUploadAFailedMailLeavesTheSendToTheUpload)
{
    ServidorFtp ftp(raiz.path(), kUsuarioFtp, kClaveFtp);
    ASSERT_GT(ftp.Puerto(), 0);
    AbrirBaseNegocio({kSucursal});
    CrearEstadisticasYRemota(ftp.Direccion());
    int correos = 0;
    EnvioC4::FormularioCorreo = [&](EnvioC4&) {
        ++correos;
        return false;   // the server did not take it
    };
    vista.ftp = 1;
    vista.mail = 1;
    ASSERT_EQ(Grabar(), std::optional<bool>(true)) << vista.destinoFtp.join(" / ").toStdString();
    EXPECT_EQ(correos, 1);
    EXPECT_EQ(vista.destinoFtp.last(), "Subir finalizado.");
    EXPECT_TRUE(QFileInfo::exists(Subido(QFileInfo(envio.RutaArchivoGenerado).fileName())));
}

// A request answered again before the head office received its first package: the request
// will name only the new package, so the new one carries the first one's rows too. The branch
// knows the first package's send from its own record, also where the request was left naming
// no archive (as the control server leaves a package it refused).
TEST_F(EntregaTest, ASecondAnswerToAPendingRequestCarriesTheFirstPackagesRows)
{
    ServidorFtp ftp(raiz.path(), kUsuarioFtp, kClaveFtp);
    ASSERT_GT(ftp.Puerto(), 0);
    const struct {
        const char* caso;
        const char* archivo;   // what the request names before the second answer; null: the first package
    } casos[] = {{"the request names the first package", nullptr}, {"the request names no archive", ""}};
    for (const auto& c : casos) {
        SCOPED_TRACE(c.caso);
        CerrarBaseNegocio();
        ReiniciarGlobales();
        InstalarHerramientas();
        for (const QString& db : QDir(CarpetaPruebaActual()).entryList({"*.db"}))
            QFile::remove(QDir(CarpetaPruebaActual()).filePath(db));
        AbrirBaseNegocio({kSucursal, "INSERT INTO TA_ESTADOS (CODIGO, DESCRIPCION) VALUES ('01', 'Activo')"});
        CrearEstadisticasYRemota(ftp.Direccion());
        FilasDe("CONTROL", "INSERT INTO CONTROL_ENVIO (ID, IDCliente, Archivo, Ruta, Pendiente) "
                           "VALUES (37, 'C0042', '', 'SUC01-SUCURSAL1', 1)");
        gParametroAdicional = "0@37@01/11/2021-01/11/2021";
        envio.idSincro = 37;
        vista.ftp = 1;
        ASSERT_EQ(Grabar(), std::optional<bool>(true));
        const QString primero = QFileInfo(envio.RutaArchivoGenerado).fileName();
        EXPECT_EQ(Registro()[0][1], primero);
        EXPECT_EQ(Dato("SELECT TRANSMISION FROM TA_ESTADOS"), "1");
        // The send recorded the request it answered.
        EXPECT_EQ(Filas("SELECT TRANSMISION, SOLICITUD, ARCHIVO FROM QL_ENVIOS_SOLICITUD"),
                  (std::vector<QStringList>{{"1", "37", primero}}));
        if (c.archivo)
            FilasDe("CONTROL", QStringLiteral("UPDATE CONTROL_ENVIO SET Archivo = '%1'").arg(c.archivo));

        // A new state, then the same request answered again while still pending.
        Ejecutar("INSERT INTO TA_ESTADOS (CODIGO, DESCRIPCION) VALUES ('02', 'Baja')");
        ASSERT_EQ(Grabar(), std::optional<bool>(true)) << LeerArchivo(ArchivoLogErrores(), "<none>").toStdString();
        const QString segundo = QFileInfo(envio.RutaArchivoGenerado).fileName();
        EXPECT_EQ(Registro()[0][1], segundo);
        EXPECT_EQ(Filas("SELECT TRANSMISION, ANULADO FROM MV_TRANSMISIONES ORDER BY TRANSMISION"),
                  (std::vector<QStringList>{{"1", "1"}, {"2", "0"}}));
        EXPECT_EQ(Filas("SELECT CODIGO, TRANSMISION FROM TA_ESTADOS ORDER BY CODIGO"),
                  (std::vector<QStringList>{{"01", "2"}, {"02", "2"}}));
        EXPECT_EQ(LeerArchivo(vista.CarpetaPaquete() + "/TA_ESTADOS.dat", "<none>").count("\r\n"), 2);

        // Once received (the request closed), a further answer carries only what is new.
        FilasDe("CONTROL", "UPDATE CONTROL_ENVIO SET Pendiente = 0");
        ASSERT_EQ(Grabar(), std::optional<bool>(true));
        EXPECT_EQ(Dato("SELECT ANULADO FROM MV_TRANSMISIONES WHERE TRANSMISION = 2"), "0");
        EXPECT_EQ(LeerArchivo(vista.CarpetaPaquete() + "/TA_ESTADOS.dat", "<none>"), "");
    }
}

TEST_F(EntregaTest, NothingIsRecordedWithoutAStoredArchive)
{
    AbrirBaseNegocio({kSucursal});
    CrearEstadisticasYRemota("127.0.0.1:1");   // nobody listens there
    vista.ftp = 1;
    Mensajes::Responder(vbOK);
    EXPECT_EQ(Grabar(), std::optional<bool>(false));
    EXPECT_EQ(vista.destinoFtp.last(), "Error al subir el archivo.");
    EXPECT_TRUE(envio.ErrorEnProceso);
    EXPECT_FALSE(envio.PFinalizado);
    EXPECT_TRUE(Registro().empty());
    EXPECT_EQ(ordenes.size(), 1);
    EXPECT_EQ(Dato("SELECT COUNT(*) FROM MV_TRANSMISIONES WHERE FECHAFIN IS NULL"), "1");
}

// An upload the control server was not told of is never downloaded: the send has failed and
// its row stays open, whether the server cannot be reached or its procedure refuses the call.
TEST_F(EntregaTest, AnUnannouncedUploadFailsTheSendAndAPackageByFileNeedsNoAnnouncement)
{
    ServidorFtp ftp(raiz.path(), kUsuarioFtp, kClaveFtp);
    ASSERT_GT(ftp.Puerto(), 0);
    AbrirBaseNegocio({kSucursal});
    CrearEstadisticasYRemota(ftp.Direccion());
    vista.ftp = 1;
    const auto falla = [&](const char* motivo, const char* abiertas) {
        SCOPED_TRACE(motivo);
        Mensajes::Responder(vbOK);
        ASSERT_EQ(Grabar(), std::optional<bool>(false));
        EXPECT_TRUE(QFileInfo::exists(Subido(QFileInfo(envio.RutaArchivoGenerado).fileName())));
        EXPECT_EQ(vista.destinoFtp.last(), "Error al informar el archivo.");
        EXPECT_TRUE(Mensajes::Preguntas().back().texto.contains(motivo)) << Mensajes::Preguntas().back().texto.toStdString();
        EXPECT_EQ(Dato("SELECT COUNT(*) FROM MV_TRANSMISIONES WHERE FECHAFIN IS NULL"), abiertas);
    };
    FilasDe("CONTROL", "DELETE FROM PROCEDIMIENTOS WHERE NOMBRE = 'sp_ActualizaControl'");
    falla("sp_ActualizaControl", "1");
    const QString control = QDir(CarpetaPruebaActual()).filePath("CONTROL.db");
    ASSERT_TRUE(QFile::rename(control, control + ".fuera"));
    falla("servidor de control remoto no responde", "2");
    ASSERT_TRUE(QFile::rename(control + ".fuera", control));
    EXPECT_TRUE(Registro().empty());

    // A host program's file: packed under that name, neither uploaded nor recorded.
    ordenes.clear();
    envio.PorArchivo = true;
    envio.RutaPorArchivo = "D:\\Envios\\Paquete.rar";
    ASSERT_EQ(Grabar(), std::optional<bool>(true));
    EXPECT_EQ(envio.RutaArchivoGenerado, vista.destino + "Paquete.rar");
    EXPECT_TRUE(QFileInfo::exists(envio.RutaArchivoGenerado));
    EXPECT_TRUE(ordenes.isEmpty());
    EXPECT_EQ(vista.destinoFtp.last(), "Subir finalizado.");
}
