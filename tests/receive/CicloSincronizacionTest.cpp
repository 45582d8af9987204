// The unattended cycle over the request queue: which requests are processed, closed unfetched
// or skipped, the host's queued request, and the control rows copied at the end.
#include "BasesDePrueba.h"
#include "EntornoCiclo.h"
#include "ServidorPrueba.h"
#include "DiscoChico.h"
#include "Fixtures.h"

#include "ArchivosTexto.h"
#include "Conexiones.h"
#include "LogError.h"
#include "Procesos.h"
#include "Esperas.h"
#include "ValoresGlobales.h"

#include <QCryptographicHash>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QListWidget>

#include <functional>
#include <tuple>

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
            if (!llegan.contains(archivo))
                return false;
            // Each archive is one package, the same bytes at every download, told apart from the
            // others by its sender's name for it.
            const QString origen = QDir(home).filePath("origen-" + archivo);
            if (!QFileInfo::exists(origen))
                PaqueteNormal(origen, numeros.value(archivo, 15), archivo.toLatin1());
            return QFile::copy(origen, carpeta + archivo);
        };
        f.CicloSincronizacion();
    }

    // The same; what the cycle said on standard output.
    QString CorrerDiciendo(FrmRecepcionC5& f)
    {
        testing::internal::CaptureStdout();
        Correr(f);
        return QString::fromLocal8Bit(testing::internal::GetCapturedStdout());
    }

    // The cycle as Load runs it with the download `f` has; what it said on standard output.
    static QString CicloDiciendo(FrmRecepcionC5& f)
    {
        testing::internal::CaptureStdout();
        f.CicloSincronizacion();
        return QString::fromLocal8Bit(testing::internal::GetCapturedStdout());
    }

    // The error log's lines so far.
    static QStringList LineasLog()
    {
        return QFileInfo::exists(ArchivoLogErrores()) ? LeerLineas(ArchivoLogErrores()) : QStringList();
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
        return CorrerDiciendo(f).split('\n');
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
        const qsizetype antes = LineasLog().size();
        FrmRecepcionC5 f;
        const QStringList salida = correr(f);
        EXPECT_EQ(bajadas, QStringList({"uno.rar"}));
        EXPECT_EQ(salida.filter("espera la solicitud"),
                  QStringList({espera(uno, "uno.rar", dos,
                                      "no se pudo leer (no se pudo descargar) y sigue abierta: haga que la sucursal la responda "
                                      "de nuevo")}));
        EXPECT_EQ(f.SolicitudesPendientes, 1);
        // Held until a person acts: the run fails, with one line that says what to do.
        EXPECT_TRUE(f.HuboFallo);
        const QStringList log = LineasLog().mid(antes);
        EXPECT_EQ(log.filter("Sucursal 0002-SUCURSAL1: ").size(), 1) << log.join('\n').toStdString();
        EXPECT_TRUE(log.join('\n').contains(
            QString("Sucursal 0002-SUCURSAL1: 1 paquete espera la solicitud %1, que no se pudo leer (no se pudo descargar) y "
                    "sigue abierta: haga que la sucursal la responda de nuevo, o cierre la solicitud %1 y haga que la sucursal "
                    "retransmita el envio que la respondio")
                .arg(dos)));
    }
    {
        // Answered again: both packages are read, the older one is received first. A record
        // of another request of the branch, written meanwhile by another computer, holds the
        // reception that follows it, checked with the reception's turn.
        SCOPED_TRACE("answered again, and another computer's record");
        Sql("CONTROL", "UPDATE CONTROL_ENVIO SET Archivo = 'dos.rar' WHERE ID = " + QString::number(dos));
        const long tres = Solicitud(ruta, "", "2026-12-01 04:00:00");
        const long cuatro = Solicitud(ruta, "cuatro.rar", "2026-12-01 05:00:00");
        numeros["cuatro.rar"] = 19;
        Sql("SUCURSAL1", "CREATE TRIGGER otra_computadora AFTER INSERT ON MV_TRANSMISIONES WHEN NEW.TIPO = 'E' BEGIN "
                         "INSERT INTO QL_SOLICITUDES_NO_LEIDAS (SOLICITUD, RUTA, ARCHIVO, MOTIVO) VALUES (" +
                             QString::number(tres) + ", '" + ruta + "', 'tres.rar', 'no se pudo descargar'); END");
        llegan = QStringList({"uno.rar", "dos.rar", "cuatro.rar"});
        const qsizetype antes = LineasLog().size();
        FrmRecepcionC5 f;
        const QStringList salida = correr(f);
        EXPECT_EQ(bajadas, QStringList({"uno.rar", "dos.rar", "cuatro.rar"}));
        EXPECT_EQ(recibidas(salida), QStringList({QString::number(dos)}));
        EXPECT_EQ(salida.filter("espera la solicitud"),
                  QStringList({espera(uno, "uno.rar", tres, "otra corrida no pudo leer (no se pudo descargar)"),
                               espera(cuatro, "cuatro.rar", tres, "otra corrida no pudo leer (no se pudo descargar)")}));
        EXPECT_EQ(f.SolicitudesCerradas, 1);
        // Every package held by it is counted in the branch's one line.
        const QStringList log = LineasLog().mid(antes);
        EXPECT_EQ(log.filter("Sucursal 0002-SUCURSAL1: ").size(), 1) << log.join('\n').toStdString();
        EXPECT_EQ(log.filter(QString("Sucursal 0002-SUCURSAL1: 2 paquetes esperan la solicitud %1, que no se pudo leer (no "
                                     "se pudo descargar) y sigue abierta").arg(tres)).size(), 1)
            << log.join('\n').toStdString();

        SCOPED_TRACE("that request answered and read");
        Sql("SUCURSAL1", "DROP TRIGGER otra_computadora");
        Sql("CONTROL", "UPDATE CONTROL_ENVIO SET Archivo = 'tres.rar' WHERE ID = " + QString::number(tres));
        llegan = QStringList({"uno.rar", "tres.rar", "cuatro.rar"});
        FrmRecepcionC5 g;
        const QStringList despues = correr(g);
        EXPECT_EQ(recibidas(despues), QStringList({QString::number(uno), QString::number(tres), QString::number(cuatro)}));
        EXPECT_EQ(despues.filter("espera la solicitud"), QStringList());
        EXPECT_EQ(g.SolicitudesCerradas, 3);
        EXPECT_FALSE(g.HuboFallo);
    }
    EXPECT_EQ(Filas("CONTROL", "SELECT ID FROM CONTROL_ENVIO WHERE Pendiente = 1 ORDER BY ID"), QStringList({QString::number(otra)}));
    EXPECT_EQ(anotadas(), QStringList({QString::number(otra) + "|0013-D"}));
}

// A package this computer could not read (no archiver, no room, a folder it may not write) is
// read again by the next run by itself: its branch's others wait for it, but nothing is recorded
// and no line asks a person to have the branch answer again. The run fails: it did not do its work.
TEST_F(Ciclo, APackageThisComputerCouldNotReadHoldsNoBranchForAPerson)
{
    const QString ruta = "0002-SUCURSAL1";
    const long uno = Solicitud(ruta, "uno.rar", "2026-12-01 01:00:00");
    const long dos = Solicitud(ruta, "dos.rar", "2026-12-01 02:00:00");
    numeros = {{"uno.rar", 16}, {"dos.rar", 17}};
    llegan = QStringList({"uno.rar", "dos.rar"});
    const QString rar = gRutaRar;
    alDescargar = [&](const QString& archivo) { gRutaRar = archivo == "uno.rar" ? QDir(home).filePath("sin-rar") : rar; };
    const qsizetype antes = LineasLog().size();
    FrmRecepcionC5 f;
    const QString salida = CorrerDiciendo(f);
    gRutaRar = rar;
    EXPECT_TRUE(salida.contains(QString("Solicitud %1 0002-SUCURSAL1: dos.rar: espera la solicitud %2 de la sucursal "
                                        "0002-SUCURSAL1, que no se pudo leer en esta computadora; se recibe despues de ella")
                                    .arg(dos)
                                    .arg(uno)))
        << salida.toStdString();
    EXPECT_FALSE(salida.contains("responda de nuevo")) << salida.toStdString();
    EXPECT_TRUE(LineasLog().mid(antes).filter("Sucursal 0002-SUCURSAL1").isEmpty()) << LineasLog().mid(antes).join('\n').toStdString();
    EXPECT_EQ(Filas("SUCURSAL1", "SELECT COUNT(*) FROM QL_SOLICITUDES_NO_LEIDAS"), QStringList({"0"}));
    EXPECT_EQ(f.SolicitudesPendientes, 2);
    EXPECT_TRUE(f.HuboFallo);
    EXPECT_EQ(Filas("CONTROL", "SELECT Pendiente FROM CONTROL_ENVIO ORDER BY ID"), QStringList({"1", "1"}));

    // A request of the branch recorded unreadable and still open (not listed: the control server
    // kept it without its archive) holds the branch for a person whatever else waits: its line
    // is told, though the record spells the route with a blank and in another letter case.
    SCOPED_TRACE("and a recorded unreadable request still open");
    const long cero = Solicitud(ruta, "", "2026-12-01 00:30:00");
    Sql("SUCURSAL1", QString("INSERT INTO QL_SOLICITUDES_NO_LEIDAS (SOLICITUD, RUTA, ARCHIVO, MOTIVO) VALUES (%1, ' 0002-sucursal1', "
                             "'cero.rar', 'no se pudo descargar')")
                         .arg(cero));
    const qsizetype luego = LineasLog().size();
    FrmRecepcionC5 g;
    const QString otraVez = CorrerDiciendo(g);
    gRutaRar = rar;
    const QStringList log = LineasLog().mid(luego);
    EXPECT_EQ(log.filter("Sucursal 0002-SUCURSAL1: ").size(), 1) << log.join('\n').toStdString();
    EXPECT_EQ(log.filter(QString("Sucursal 0002-SUCURSAL1: 1 paquete espera la solicitud %1, que no se pudo leer (no se pudo "
                                 "descargar) y sigue abierta")
                             .arg(cero))
                  .size(),
              1)
        << log.join('\n').toStdString();
    EXPECT_TRUE(otraVez.contains(QString("Solicitud %1 0002-SUCURSAL1: dos.rar: espera la solicitud %2").arg(dos).arg(cero)))
        << otraVez.toStdString();
    EXPECT_TRUE(g.HuboFallo);
}

// The queue and the host's request are the cycle's steps as much as its requests: a queue that
// cannot be read fails the cycle (its requests are not "none"), and so does the host's request,
// unless another connection's lock held past the wait alone stopped it, which is another run's
// work. Neither ends the program. The control server is a SQL Server here, through the stand-in.
TEST_F(Ciclo, AQueueOrAHostsRequestThatCannotBeReadFailsTheCycleUnlessALockAloneStoppedIt)
{
    ASSERT_TRUE(ConectarServidorRemoto(gServidorRemoto, gBaseRemota, gUsuarioRemoto, gClaveRemota, {}, {}));
    ServidorPrueba servidor;
    ASSERT_NO_FATAL_FAILURE(ControlEnServidorPrueba(servidor));
    Solicitud("0002-SUCURSAL1", "uno.rar");
    const struct {
        const char* caso;
        const char* sentencia;   // the statement that fails
        bool bloqueo;            // for another connection's lock, else past its time-out
        const char* anfitrion;   // the host's request's route
        bool fallo;
        QStringList pasos;
    } casos[] = {
        {"the queue past its time-out", "ORDER BY FECHAHORA", false, "", true, {"la lectura de la cola de solicitudes"}},
        {"the queue behind a lock", "ORDER BY FECHAHORA", true, "", false, {}},
        {"the host's request behind a lock", "PENDIENTE=1 AND RUTA=", true, "0003-OTRA", false, {}},
    };
    for (const auto& c : casos) {
        SCOPED_TRACE(c.caso);
        ado::detalle::OlvidarEsperas();
        // The host's request is asked only when nothing is listed.
        Sql("CONTROL", QString("UPDATE CONTROL_ENVIO SET Pendiente = %1").arg(*c.anfitrion ? 0 : 1));
        servidor.fallar = [&](const QString& sql) -> std::optional<ServidorPrueba::Fallo> {
            if (!sql.contains(QString::fromLatin1(c.sentencia)))
                return std::nullopt;
            return ServidorPrueba::Fallo{c.bloqueo ? ServidorPrueba::BloqueoAgotado() : ServidorPrueba::TiempoAgotado()};
        };
        FrmRecepcionC5 f;
        f.jPC = QString::fromLatin1(c.anfitrion);
        const qsizetype antes = LineasLog().size();
        const QString salida = CorrerDiciendo(f);
        servidor.fallar = {};
        SCOPED_TRACE(salida.toStdString() + LineasLog().mid(antes).join('\n').toStdString());
        EXPECT_EQ(terminado, -1);
        EXPECT_TRUE(descargadas.isEmpty());
        EXPECT_EQ(f.HuboFallo, c.fallo);
        EXPECT_EQ(f.Bloqueos > 0, c.bloqueo);
        EXPECT_EQ(f.PasosFallidos, c.pasos);
        // Told in the run's error log, where the last line points.
        EXPECT_EQ(LineasLog().mid(antes).filter("CargarListPendientes").size(), *c.anfitrion ? 0 : 1);
    }
    ado::detalle::OlvidarEsperas();
}

// A head office database without the record of unread requests (made before it existed) cannot
// tell whether a branch's package may go: none is received, and the line says how to add it.
TEST_F(Ciclo, WithoutTheRecordOfUnreadRequestsNothingIsReceivedAndTheLineSaysWhatToDo)
{
    Sql("SUCURSAL1", "DROP TABLE QL_SOLICITUDES_NO_LEIDAS");
    const long id = Solicitud("0002-SUCURSAL1", "uno.rar", "2026-12-01 01:00:00");
    llegan = QStringList({"uno.rar"});
    FrmRecepcionC5 f;
    const QString salida = CorrerDiciendo(f);
    EXPECT_TRUE(salida.contains(QString("Solicitud %1 0002-SUCURSAL1: uno.rar: no se pudo saber si espera una solicitud de su "
                                        "sucursal que no se pudo leer (la base de datos no tiene la tabla "
                                        "QL_SOLICITUDES_NO_LEIDAS como este programa la usa: ejecute en ella su CREATE "
                                        "TABLE de schema/arriendos.sql")
                                    .arg(id)))
        << salida.toStdString();
    EXPECT_EQ(Filas("CONTROL", "SELECT Pendiente FROM CONTROL_ENVIO"), QStringList({"1"}));
    EXPECT_TRUE(f.HuboFallo);
}

// The head office never applies a branch's package older than one it received, whatever cycle
// or request brings it: a package that declares a number not above the last received from its
// sender writes nothing, its request is closed as not applied, and the run fails with a line
// that names both numbers and the way out. A newer one goes. Each package is read in a folder of
// the run's own: another run's folders in the work folder stay as they were.
TEST_F(Ciclo, APackageNotAboveTheLastReceivedFromItsSenderIsNotApplied)
{
    const QString ruta = "0002-SUCURSAL1";
    numeros = {{"uno.rar", 17}, {"viejo.rar", 16}, {"igual.rar", 17}, {"nuevo.rar", 18}};
    llegan = QStringList({"uno.rar", "viejo.rar", "igual.rar", "nuevo.rar"});
    const QStringList ajenas = {"VERIFICACION/de-otra-corrida.dat", "VERIFICACION-otra/CONTROL.DAT"};
    for (const QString& a : ajenas) {
        QDir(trabajo).mkpath(QFileInfo(a).path());
        QFile f(QDir(trabajo).filePath(a));
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        f.write("de otra corrida");
    }
    const long uno = Solicitud(ruta, "uno.rar", "2026-12-01 01:00:00");
    {
        FrmRecepcionC5 f;
        Correr(f);
        EXPECT_FALSE(f.HuboFallo);
        EXPECT_EQ(f.SolicitudesCerradas, 1);
    }
    const long viejo = Solicitud(ruta, "viejo.rar", "2026-12-01 02:00:00");
    const long igual = Solicitud(ruta, "igual.rar", "2026-12-01 03:00:00");
    const long nuevo = Solicitud(ruta, "nuevo.rar", "2026-12-01 04:00:00");
    const qsizetype antes = LineasLog().size();
    FrmRecepcionC5 f;
    const QString salida = CorrerDiciendo(f);
    const QString log = LineasLog().mid(antes).join('\n');
    EXPECT_TRUE(f.HuboFallo);
    EXPECT_EQ(f.SolicitudesCerradas, 3);
    for (const auto& [id, archivo, numero] : {std::tuple{viejo, "viejo.rar", 16}, std::tuple{igual, "igual.rar", 17}}) {
        // The package as this run downloaded it, to a folder of its own.
        const QString linea = QString("/%1 de la sucursal %2 es la transmisi\u00f3n %3 y esta casa central ya "
                                      "recibi\u00f3 la transmisi\u00f3n 17 de esa sucursal: no se aplica, sus registros son "
                                      "anteriores a los ya recibidos. Si todav\u00eda hacen falta (una base de sucursal "
                                      "restaurada de una copia), la sucursal los retransmite")
                                  .arg(archivo, ruta)
                                  .arg(numero);
        EXPECT_TRUE(salida.contains(linea)) << salida.toStdString();
        EXPECT_TRUE(log.contains(QString("Solicitud %1 %2 %3: el paquete %4/VERIFICACION-").arg(id).arg(ruta, archivo, trabajo)))
            << log.toStdString();
        EXPECT_TRUE(log.contains(linea)) << log.toStdString();
    }
    EXPECT_EQ(salida.count("  Solicitud cerrada sin aplicar su paquete"), 2) << salida.toStdString();
    EXPECT_TRUE(log.contains("escriba un número mayor que 17, sin Enter, y pulse GRABAR")) << log.toStdString();
    // Only the first and the newest were received; every request is closed.
    EXPECT_EQ(Filas("SUCURSAL1", "SELECT COUNT(*) FROM MV_TRANSMISIONES WHERE TIPO = 'E' AND ANULADO = 0"), QStringList({"2"}));
    EXPECT_EQ(Filas("SUCURSAL1", "SELECT DISTINCT NRO FROM MV_TRANSMISIONESLOG WHERE TIPO = 'R' ORDER BY 1"),
              QStringList({"17", "18"}));
    EXPECT_EQ(Filas("CONTROL", "SELECT COUNT(*) FROM CONTROL_ENVIO WHERE Pendiente = 1"), QStringList({"0"}));
    Q_UNUSED(uno);
    Q_UNUSED(nuevo);
    for (const QString& a : ajenas)
        EXPECT_TRUE(QFileInfo::exists(QDir(trabajo).filePath(a))) << a.toStdString();
    EXPECT_EQ(QDir(trabajo).entryList({"VERIFICACION*"}, QDir::Dirs), QStringList({"VERIFICACION", "VERIFICACION-otra"}));
}

// A request whose package could not be read, then closed or deleted at the control server
// without this head office receiving it: its rows never arrive by themselves. The run that
// finds it says so once and fails, and the record goes; one closed on a package this head
// office received is forgotten without a word.
TEST_F(Ciclo, ARequestLeftUnreadThatIsClosedOrDeletedIsToldOnce)
{
    const QString ruta = "0002-SUCURSAL1";
    const auto anotar = [&](long id, const QString& archivo) {
        Sql("SUCURSAL1", QString("INSERT INTO QL_SOLICITUDES_NO_LEIDAS (SOLICITUD, RUTA, ARCHIVO, MOTIVO) VALUES (%1, '%2', '%3', "
                                 "'no se pudo descargar')")
                             .arg(id)
                             .arg(ruta, archivo));
    };
    llegan = QStringList({"recibido.rar"});
    const long recibida = Solicitud(ruta, "recibido.rar", "2026-12-01 01:00:00");
    {
        FrmRecepcionC5 f;
        Correr(f);
        ASSERT_EQ(f.SolicitudesCerradas, 1);
    }
    const long cerrada = Solicitud(ruta, "cerrado.rar", "2026-12-01 02:00:00");
    const long borrada = Solicitud(ruta, "borrado.rar", "2026-12-01 03:00:00");
    anotar(cerrada, "cerrado.rar");
    anotar(borrada, "borrado.rar");
    anotar(recibida, "recibido.rar");
    Sql("CONTROL", QString("UPDATE CONTROL_ENVIO SET Pendiente = 0 WHERE ID = %1").arg(cerrada));
    Sql("CONTROL", QString("DELETE FROM CONTROL_ENVIO WHERE ID = %1").arg(borrada));
    const struct {
        long id;
        const char* archivo;
        const char* que;
    } perdidas[] = {{cerrada, "cerrado.rar", "la solicitud se cerro"},
                    {borrada, "borrado.rar", "la solicitud ya no existe en el servidor de control"}};
    const qsizetype antes = LineasLog().size();
    {
        FrmRecepcionC5 f;
        const QString salida = CorrerDiciendo(f);
        const QString log = LineasLog().mid(antes).join('\n');
        EXPECT_TRUE(f.HuboFallo);
        for (const auto& p : perdidas) {
            const QString linea = QString("Solicitud %1 %2: %3: %4 sin que esta casa central recibiera su paquete, que no se pudo "
                                          "leer (no se pudo descargar): sus registros no llegaron. Si la sucursal responde sin "
                                          "marcar lo que envia (parametro de ejecucion 1@<solicitud>@...), los envios siguientes "
                                          "que abarcan las fechas de la solicitud %1 los llevan de nuevo y no hace falta nada mas; "
                                          "si marca lo que envia (0@... o AUTO), no llegan con otro paquete: haga que la sucursal "
                                          "retransmita el envio que respondio la solicitud %1")
                                      .arg(p.id)
                                      .arg(ruta, p.archivo, p.que);
            EXPECT_TRUE(salida.contains(linea)) << salida.toStdString();
            EXPECT_TRUE(log.contains(linea)) << log.toStdString();
        }
        EXPECT_FALSE(log.contains("recibido.rar")) << log.toStdString();
        EXPECT_EQ(Filas("SUCURSAL1", "SELECT COUNT(*) FROM QL_SOLICITUDES_NO_LEIDAS"), QStringList({"0"}));
    }
    // Told once: the next cycle has nothing to say.
    FrmRecepcionC5 g;
    Correr(g);
    EXPECT_FALSE(g.HuboFallo);
}

// Another run of this computer downloads an archive of the same name (another point of sale's,
// or the same answered again) and its client renames it over the work folder's file of that
// name, while this run reads: each run checks, reads, hashes and receives only the copy it
// downloaded itself. The package applied is its own, and the digest recorded is of the very
// bytes applied; what the work folder holds decides nothing.
TEST_F(Ciclo, EachRunReceivesTheCopyItDownloadedWhateverTheWorkFolderHolds)
{
    const QString ajeno = PaqueteNormal(QDir(home).filePath("ajeno.rar"), 99, "otra");
    const struct {
        const char* caso;
        std::function<void(const QString& compartido)> otraCorrida;
    } casos[] = {
        {"another run's archive of that name", [&](const QString& c) { QFile::copy(ajeno, c); }},
        {"the file of that name cut short", [&](const QString& c) { QFile(c).resize(QFileInfo(c).size() / 2); }},
        {"the file of that name removed", [&](const QString& c) { QFile::remove(c); }},
    };
    const QString compartido = QDir(trabajo).filePath("p.rar");
    int numero = 15;
    for (const auto& c : casos) {
        SCOPED_TRACE(c.caso);
        const long id = Solicitud("0002-SUCURSAL1", "p.rar");
        const QString propio = PaqueteNormal(QDir(home).filePath(QString("propio-%1.rar").arg(numero)), numero, "ana");
        FrmRecepcionC5 f;
        f.RutaTrabajo = trabajo;
        f.CodigoCtaFtp = "C0042";
        f.Descargar = [&](const QString& carpeta, const QString& archivo, const QString&) {
            if (!QFile::copy(propio, carpeta + archivo))
                return false;
            // The other run's download lands after this one's, under the same name in the work folder.
            QFile::remove(compartido);
            QFile::copy(propio, compartido);
            c.otraCorrida(compartido);
            return true;
        };
        const QString salida = CicloDiciendo(f);
        EXPECT_FALSE(f.HuboFallo) << salida.toStdString();
        QFile archivo(propio);
        ASSERT_TRUE(archivo.open(QIODevice::ReadOnly));
        const QString digesto = QString::fromLatin1(QCryptographicHash::hash(archivo.readAll(), QCryptographicHash::Sha256).toHex());
        EXPECT_EQ(Filas("SUCURSAL1", QString("SELECT TRANSMISION, DIGESTO, ARCHIVO FROM QL_RECEPCIONES WHERE SOLICITUD = %1").arg(id)),
                  QStringList({QString("%1|%2|p.rar").arg(numero).arg(digesto)}));
        EXPECT_EQ(Filas("SUCURSAL1", QString("SELECT NRO FROM MV_TRANSMISIONESLOG WHERE TIPO = 'R' AND NRORECEP = "
                                             "(SELECT RECEPCION FROM QL_RECEPCIONES WHERE SOLICITUD = %1)")
                                         .arg(id)),
                  QStringList({QString::number(numero)}));
        EXPECT_EQ(Filas("CONTROL", QString("SELECT Pendiente FROM CONTROL_ENVIO WHERE ID = %1").arg(id)), QStringList({"0"}));
        // Its own copy goes with the run.
        EXPECT_EQ(QDir(trabajo).entryList({"VERIFICACION-*"}, QDir::Dirs), QStringList());
        QFile::remove(compartido);
        ++numero;
    }
}

// The unpack folder of the work folder on a disk with no room left (or on another file system):
// a package read whole in the run's own folder is imported from there, as it was read, never
// copied where a copy could end short. Every line of every file is read, once.
TEST_F(Ciclo, APackageReadWholeIsImportedAsReadWhateverRoomTheUnpackFolderHas)
{
    DiscoChico disco(DiscoChico::Pagina());
    if (!disco.Montada())
        GTEST_SKIP() << "no small disk can be mounted here";
    EscribirArchivo(disco.Archivo("relleno"), QByteArray(int(DiscoChico::Pagina()), 'x'));
    FrmRecepcionC5 f;
    const QString desempaque = QDir(f.Estado().DirTmpSincroAutomatica.isEmpty() ? trabajo : f.Estado().DirTmpSincroAutomatica)
                                   .filePath("TMPSINCROAUTOMATICA");
    QDir(desempaque).removeRecursively();
    ASSERT_TRUE(QFile::link(disco.Ruta(), desempaque));
    const long id = Solicitud("0002-SUCURSAL1", "p.rar");
    QByteArray paises;
    for (int n = 1; n <= 200; ++n)
        paises += QByteArray::number(n).rightJustified(3, ' ') + "\tPais " + QByteArray::number(n) + "\t15\t\r\n";
    const QString paquete = PaqueteDeSucursal(
        QDir(home).filePath("origen.rar"),
        {{"Control.dat", "Trasmision\r\n15\r\nana\r\n01/11/2026\r\n30/11/2026\r\nC:\\TMPSINCROAUTOMATICA\\Control.dat\r\n"
                         "SUCURSAL1\r\nTA_PAISES\r\nCODIGO | NOMBRE | TRANSMISION\r\n\r\n"},
         {"Log.dat", "15,T,TA_PAISES,,,200,0\r\n"},
         {"TA_PAISES.dat", paises}});
    f.RutaTrabajo = trabajo;
    f.CodigoCtaFtp = "C0042";
    f.Descargar = [&](const QString& carpeta, const QString& archivo, const QString&) {
        return QFile::copy(paquete, carpeta + archivo);
    };
    const QString salida = CicloDiciendo(f);
    EXPECT_FALSE(f.HuboFallo) << salida.toStdString();
    EXPECT_TRUE(salida.contains("  TA_PAISES: 200 lineas leidas, 0 rechazadas\n")) << salida.toStdString();
    EXPECT_TRUE(salida.contains("  TA_PAISES: 200 leidos,")) << salida.toStdString();
    EXPECT_EQ(Filas("SUCURSAL1", "SELECT NRO, REGISTROSENVIADOS FROM MV_TRANSMISIONESLOG WHERE TIPO = 'R'"),
              QStringList({"15|200"}));
    EXPECT_EQ(Filas("CONTROL", QString("SELECT Pendiente FROM CONTROL_ENVIO WHERE ID = %1").arg(id)), QStringList({"0"}));
    EXPECT_EQ(QDir(disco.Ruta()).entryList(QDir::Files | QDir::Hidden), QStringList({"relleno"}));
}
