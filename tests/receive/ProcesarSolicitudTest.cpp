// One request: the scripted download tries, what counts as downloaded, hostile names, a
// reception that fails, a closing the server refuses or whose count was lost, and the package-file
// mode.
#include "BasesDePrueba.h"
#include "EntornoCiclo.h"
#include "OdbcPrueba.h"
#include "ServidorPrueba.h"

#include "Ajustes.h"
#include "Conexiones.h"
#include "DB_Dll.h"
#include "Fixtures.h"
#include "LogError.h"
#include "Pasos.h"
#include "Terminar.h"
#include "ValoresGlobales.h"

#include <QDir>
#include <QFile>
#include <QLabel>
#include <QLineEdit>

class Procesar : public EntornoCiclo {
protected:
    void SetUp() override
    {
        EntornoCiclo::SetUp();
        Arrancar();
        Desatendido();
        Grabadora("sp_ActualizaControl", 10);
        ASSERT_TRUE(ConectarServidorRemoto(gServidorRemoto, gBaseRemota, gUsuarioRemoto, gClaveRemota, {}, {}));
        trabajo = QDir(home).filePath("TMPSINCROAUTOMATICA");
        QDir().mkpath(trabajo);
    }

    // PROCESAR on request `id` as the cycle calls it.
    void Correr(FrmRecepcionC5& f, long id)
    {
        ado::Recordset rs;
        QString sql = "SELECT * FROM CONTROL_ENVIO WHERE ID =" + QString::number(id);
        gDBRemota->AbrirRecordset(sql, rs, nullptr, 2, 3);
        f.RutaTrabajo = trabajo;
        QLineEdit* numero = f.CampoDe("Transmision");
        numero->setText("9999999999999999999995");
        f.CampoValida(numero);
        const QString ruta = rs.Fields("Ruta").Value().Texto(), archivo = rs.Fields("Archivo").Value().Texto();
        f.PROCESAR(id, ruta, trabajo, archivo, rs);
    }

    QString Pendiente(long id) const
    {
        return bases::Valor("CONTROL", "SELECT Pendiente FROM CONTROL_ENVIO WHERE ID = " + QString::number(id));
    }

    QString trabajo;
};

TEST_F(Procesar, DownloadTriesAndWhatCountsAsDownloaded)
{
    const struct {
        const char* nombre;
        const char* archivo;
        int llegaEn;            // try that writes the file; 0 never
        QByteArray contenido;
        bool clienteOk;         // what the client reports
        bool viejo;             // a file of that name is there before the call
        int intentos;
        bool descargado;
        const char* enLog = nullptr;   // what the new lines of the log must say
    } casos[] = {
        {"first try", "p.rar", 1, "basura", true, false, 1, true},
        {"third try", "p.rar", 3, "basura", true, false, 3, true, "p.rar: descarga, intento 2 de 3 fallido: el archivo no llego"},
        {"never", "p.rar", 0, "", true, false, 3, false, "p.rar: descarga, intento 3 de 3 fallido: el archivo no llego"},
        {"stale file", "p.rar", 0, "", false, true, 3, false},
        // The client names a download only once it is whole: the server's file is empty, and
        // trying again would fetch the same nothing.
        {"empty file", "p.rar", 1, "", true, false, 1, false, "p.rar: el paquete p.rar tiene 0 bytes en el servidor"},
        {"client failed, file present", "p.rar", 1, "basura", false, false, 3, false},
        {"backslash parent", "..\\x.rar", 1, "basura", true, false, 0, false},
        {"absolute", "/etc/x", 1, "basura", true, false, 0, false},
        {"drive", "a:b", 1, "basura", true, false, 0, false},
    };
    for (const auto& c : casos) {
        const QByteArray logAntes = LeerArchivo(ArchivoLogErrores());
        Sql("CONTROL", "DELETE FROM LLAMADAS");
        const long id = Solicitud("0002-SUCURSAL1", c.archivo);
        if (c.viejo)
            EscribirArchivo(trabajo + "/p.rar", "viejo");
        FrmRecepcionC5 f;
        int intentos = 0;
        f.Descargar = [&](const QString& carpeta, const QString& archivo, const QString& sub) {
            ++intentos;
            EXPECT_EQ(sub, "0002-SUCURSAL1");
            if (intentos >= c.llegaEn && c.llegaEn > 0)
                EscribirArchivo(carpeta + archivo, c.contenido);
            return c.clienteOk;
        };
        Correr(f, id);
        EXPECT_EQ(intentos, c.intentos) << c.nombre;
        EXPECT_EQ(f.IntentosDescarga, 0) << c.nombre;
        if (c.enLog) {
            const QByteArray nuevas = LeerArchivo(ArchivoLogErrores()).mid(logAntes.size());
            EXPECT_TRUE(nuevas.contains(c.enLog)) << c.nombre << ": " << nuevas.toStdString();
        }
        // Reported with an empty archive and left open for the next cycle; what was downloaded
        // is no archive, so it is reported as a package that did not arrive whole.
        EXPECT_EQ(Pendiente(id), "1") << c.nombre;
        EXPECT_TRUE(f.HuboFallo) << c.nombre;
        EXPECT_EQ(Llamadas(), QStringList({"C0042||" + QString::number(id) + "|0002-SUCURSAL1|1|||1|A|0"})) << c.nombre;
        if (c.descargado) {
            // Downloaded to a folder of the run's own, never to the work folder's file of that
            // name, which another run of this computer may be writing; the folder goes with the run.
            const QString ubicacion = f.CampoDe("Ubicacion_Archivo")->text();
            EXPECT_TRUE(ubicacion.startsWith(trabajo + "/VERIFICACION-") && ubicacion.endsWith("/p.rar"))
                << c.nombre << ": " << ubicacion.toStdString();
            EXPECT_FALSE(QFileInfo::exists(trabajo + "/p.rar")) << c.nombre;
            EXPECT_EQ(QDir(trabajo).entryList({"VERIFICACION-*"}, QDir::Dirs), QStringList()) << c.nombre;
            ASSERT_FALSE(f.Desenlaces.empty()) << c.nombre;
            EXPECT_EQ(f.Desenlaces.back().fin, FinSolicitud::NoLeida) << c.nombre;
        } else {
            EXPECT_EQ(f.lblActualizando->text(), "Error al descargar. El archivo no Existe") << c.nombre;
        }
        QFile::remove(trabajo + "/p.rar");
    }
    EXPECT_FALSE(QFileInfo::exists("/etc/x") && QFileInfo("/etc/x").size() == 6);
}

TEST_F(Procesar, ReceivedRequestIsReconciledAndClosed)
{
    const QString paquete = PaqueteNormal(QDir(home).filePath("origen.rar"));
    const long id = Solicitud("0002-SUCURSAL1", "p.rar");
    // The server refuses the report of one control row, and another has no transmission number
    // (skipped, logged): neither may make the good closing after them look failed.
    Sql("CONTROL", "INSERT INTO MV_TRANSMISIONESCTROL (IDCLIENTE, TPV, TABLA, idSincro, FECHA, CODIGO, UNEGOCIO, SUCURSAL, "
                   "TRANSMISION) VALUES ('C0042', '   2', 'Asientos', " + QString::number(id) +
                       ", '2026-12-01 00:00:00', '1105', '   2', '0002', 15), ('C0042', '   2', 'Asientos', " +
                       QString::number(id) + ", '2026-12-02 00:00:00', '1105', '   2', '0002', NULL)");
    Sql("CONTROL", "UPDATE PROCEDIMIENTOS SET CUERPO = 'INSERT INTO NO_EXISTE VALUES (1)' "
                   "WHERE NOMBRE = 'sp_ActualizaControlTransmision'");
    FrmRecepcionC5 f;
    f.Descargar = [&](const QString& carpeta, const QString& archivo, const QString&) {
        return QFile::copy(paquete, carpeta + archivo);
    };
    Correr(f, id);
    EXPECT_FALSE(f.Estado().ErrorEnProceso);
    EXPECT_EQ(Pendiente(id), "0");
    EXPECT_FALSE(f.HuboFallo);
    EXPECT_EQ(f.lblActualizando->text(), "Finalizado...");
    EXPECT_EQ(terminado, -1);
    QFile log(ArchivoLogErrores());
    ASSERT_TRUE(log.open(QIODevice::ReadOnly));
    const QByteArray texto = log.readAll();
    EXPECT_TRUE(texto.contains("NO_EXISTE")) << texto.toStdString();   // the refused report was logged, not shown
    EXPECT_TRUE(texto.contains("CargarControlFTP")) << texto.toStdString();
}

TEST_F(Procesar, FailedReceptionStaysOpenUnreconciled)
{
    Grabadora("sp_ActualizaControlTransmision", 13);
    Sql("CONTROL", "INSERT INTO MV_TRANSMISIONESCTROL (IDCLIENTE, TPV, TABLA, idSincro, FECHA, CODIGO, UNEGOCIO, SUCURSAL, "
                   "TRANSMISION) VALUES ('C0042', '   2', 'Asientos', 1, '2026-12-01 00:00:00', '1105', '   2', '0002', 15)");
    const QString paquete = PaqueteNormal(QDir(home).filePath("origen.rar"));
    const long id = Solicitud("0002-SUCURSAL1", "p.rar");
    gUsuarioLogeado.clear();   // no responsible person: the header check refuses the reception
    FrmRecepcionC5 f;
    f.Descargar = [&](const QString& carpeta, const QString& archivo, const QString&) {
        return QFile::copy(paquete, carpeta + archivo);
    };
    Correr(f, id);
    EXPECT_TRUE(f.Estado().ErrorEnProceso);
    EXPECT_EQ(Pendiente(id), "1");
    EXPECT_TRUE(f.HuboFallo);
    EXPECT_TRUE(Llamadas().isEmpty());
    EXPECT_EQ(f.lblActualizando->text(), "Finalizado con error...");
    EXPECT_EQ(terminado, -1);
}

TEST_F(Procesar, RefusedClosingEndsTheProgramLogged)
{
    const QString paquete = PaqueteNormal(QDir(home).filePath("origen.rar"));
    const long id = Solicitud("0002-SUCURSAL1", "p.rar");
    Sql("CONTROL", "CREATE TRIGGER no_cerrar BEFORE UPDATE ON CONTROL_ENVIO BEGIN SELECT RAISE(ABORT, 'cierre rechazado'); END");
    FrmRecepcionC5 f;
    f.Descargar = [&](const QString& carpeta, const QString& archivo, const QString&) {
        return QFile::copy(paquete, carpeta + archivo);
    };
    EXPECT_THROW(Correr(f, id), ProgramaTerminado);
    EXPECT_EQ(terminado, 1);
    QFile log(ArchivoLogErrores());
    ASSERT_TRUE(log.open(QIODevice::ReadOnly));
    EXPECT_TRUE(log.readAll().contains("cierre rechazado"));
}

TEST_F(Procesar, PackageFileModeTouchesNoQueue)
{
    const QString paquete = PaqueteNormal(QDir(home).filePath("suelto.rar"));
    const long id = Solicitud("0002-SUCURSAL1", "p.rar");
    FrmRecepcionC5 f;
    f.PorArchivo = true;
    f.Descargar = [](const QString&, const QString&, const QString&) {
        ADD_FAILURE() << "no download in package-file mode";
        return false;
    };
    QLineEdit* numero = f.CampoDe("Transmision");
    numero->setText("9999999999999999999995");
    f.CampoValida(numero);
    long cero = 0;
    ado::Recordset sinAbrir;
    f.PROCESAR(cero, "", trabajo, paquete, sinAbrir);
    EXPECT_FALSE(f.Estado().ErrorEnProceso);
    EXPECT_EQ(f.lblActualizando->text(), "Finalizado...");
    EXPECT_EQ(Pendiente(id), "1");
    EXPECT_TRUE(Llamadas().isEmpty());
}

// A closing that a cancel reached as it ended is done, but may come back without its count (the
// driver manager closed its result with the cancel): the request, read again, decides. Closed
// under the package received, it is this run's closing; answered again with another package or
// closed by another run meanwhile, the closing changed nothing.
TEST_F(Procesar, AClosingWhoseCountWasLostIsDecidedByTheRequest)
{
    // The control server as a SQL Server, through the stand-in server's driver.
    ServidorPrueba servidor;
    ASSERT_NO_FATAL_FAILURE(ControlEnServidorPrueba(servidor));
    const struct {
        const char* caso;
        const char* mientras;   // on the request before the closing runs, %1 its number
        const char* filaFinal;  // Pendiente|Archivo
        int cerradas, pendientes, yaCerradas;
    } casos[] = {
        {"closed by it", "", "0|p15.rar", 1, 0, 0},
        {"answered again with another package", "UPDATE CONTROL_ENVIO SET Archivo = 'otro.rar' WHERE ID = %1",
         "1|otro.rar", 0, 1, 0},
        {"closed by another run with another package",
         "UPDATE CONTROL_ENVIO SET Archivo = 'otro.rar', Pendiente = 0 WHERE ID = %1", "0|otro.rar", 0, 0, 1},
    };
    // The control server's statements wait six minutes before their cancel: the closing's count
    // is lost as such a cancel loses it, without the wait.
    const QString cierre = QStringLiteral("SET PENDIENTE=0");
    int transmision = 15;
    for (const auto& c : casos) {
        SCOPED_TRACE(c.caso);
        const QString archivo = QStringLiteral("p%1.rar").arg(transmision);
        const QString paquete = PaqueteNormal(QDir(home).filePath(archivo), transmision++);
        const long id = Solicitud("0002-SUCURSAL1", archivo);
        servidor.fallar = [&](const QString& sql) -> std::optional<ServidorPrueba::Fallo> {
            if (sql.contains(cierre) && *c.mientras)
                Sql("CONTROL", QString::fromLatin1(c.mientras).arg(id));
            return std::nullopt;
        };
        servidor.perderCuenta = [&](const QString& sql) { return sql.contains(cierre); };
        servidor.Olvidar();
        FrmRecepcionC5 f;
        f.Descargar = [&](const QString& carpeta, const QString& a, const QString&) { return QFile::copy(paquete, carpeta + a); };
        Correr(f, id);
        servidor.fallar = {};
        servidor.perderCuenta = {};
        EXPECT_EQ(servidor.Textos().filter(cierre).size(), 1);
        EXPECT_EQ(Filas("CONTROL", "SELECT Pendiente, Archivo FROM CONTROL_ENVIO WHERE ID = " + QString::number(id)),
                  QStringList({c.filaFinal}));
        EXPECT_EQ(f.SolicitudesCerradas, c.cerradas);
        EXPECT_EQ(f.SolicitudesPendientes, c.pendientes);
        EXPECT_EQ(f.SolicitudesYaCerradas, c.yaCerradas);
        EXPECT_FALSE(f.HuboFallo);
        EXPECT_EQ(terminado, -1);
    }
}
