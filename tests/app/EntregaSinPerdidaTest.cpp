// No row is lost on the sending side, through the real executables: a branch sends its new
// rows marking them (answering a request), a send fails on the way in one of several ways,
// later runs make up for it, and at the end the head office holds every row of the branch once
// and whole, every branch row is marked by a send that was delivered, and each request is
// closed.
#include "InstalacionDemo.h"

#include "BasesPrueba.h"
#include "Fixtures.h"
#include "Servidores.h"

#include <gtest/gtest.h>

#include <QDeadlineTimer>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QSet>
#include <QProcess>
#include <QRegularExpression>
#include <QStandardPaths>
#include <QSysInfo>

#include <functional>

#include <csignal>

namespace {

const QString kSucursal = QStringLiteral("SUCURSAL1");
const QString kCentral = QStringLiteral("CASA_CENTRAL");

// The tables of the built-in send template, with the voucher tables that go with V_MV_CPTE.
const QStringList kTablas = {"V_MV_STOCK", "MV_ASIENTOS", "V_MV_CPTE", "V_MV_CPTEINSUMOS"};

void NuevasFilas(InstalacionDemo& demo, int desde, int veces)
{
    NuevasFilasStock(demo, kSucursal, desde, veces);
}

QString Pendiente(const InstalacionDemo& demo, long solicitud)
{
    return demo.Valor(QStringLiteral("CONTROL"), QStringLiteral("SELECT Pendiente FROM CONTROL_ENVIO WHERE ID = %1").arg(solicitud));
}

// One way of failing: what breaks before the send, and what mends it after.
struct Falla {
    const char* caso;
    std::function<void(InstalacionDemo&)> romper;
    std::function<void(InstalacionDemo&)> arreglar;
    const char* enLog;            // what the failed run (or, when killed, the next one) logs
    bool matar = false;           // SIGKILL once the send has marked rows
    bool retransmision = false;   // the failing send retransmits ("1@..."): its row is 'R'
    bool respondida = false;      // the request was answered once before, not received yet
    int veces = 2;                // new rows: so many times the demo's 480 stock lines
    int codigo = 0;               // when not 0, the failed send's exit status
};

// The archiver in the program folder, made to find a disk too small for its archive by
// `corto` bytes: it packs once aside to learn the archive's size, then packs where no file may
// grow past that size less `corto` (the limit stands in for the full disk, wherever the test runs).
void ArchivadorCorto(qint64 corto)
{
    EscribirPrograma(QDir(CarpetaPruebaActual()).filePath("rar"),
                     QStringLiteral("#!/bin/sh\nreal='%1'\nif [ \"$1\" = a ]; then\n"
                                    "  \"$real\" a \"$2.medida\" \"$3\" >/dev/null 2>&1 || exit 1\n"
                                    "  tam=$(stat -c %s \"$2.medida\"); rm -f \"$2.medida\"\n"
                                    "  trap '' XFSZ\n"
                                    "  exec prlimit --fsize=$((tam - %2)) \"$real\" \"$@\"\nfi\nexec \"$real\" \"$@\"\n")
                         .arg(Herramienta("rar"))
                         .arg(corto)
                         .toUtf8());
}

// The disk freed: the archiver as installed, and no archive of the failed send left under its name.
void ArchivadorEntero(InstalacionDemo& d)
{
    InstalarHerramienta("rar");
    const QString archivo = d.Valor(kSucursal, "SELECT UBICACION_ARCHIVO FROM MV_TRANSMISIONES WHERE TIPO = 'T' ORDER BY ID DESC LIMIT 1");
    EXPECT_FALSE(archivo.isEmpty());
    EXPECT_FALSE(QFileInfo::exists(archivo)) << archivo.toStdString();
}

class EntregaSinPerdida : public ::testing::Test {
protected:
    void SetUp() override { ASSERT_TRUE(demo.Lista()); }

    // A failed send of request `id`; then the same request answered again and the head
    // office's cycle.
    void Fallar(const Falla& f, int lote)
    {
        SCOPED_TRACE(f.caso);
        NuevasFilas(demo, lote * 100000, f.matar ? 40 : f.veces);
        const long id = demo.Solicitud(kSucursal);
        if (f.respondida) {
            ASSERT_EQ(demo.EnviarMarcando(kSucursal, id).codigo, 0) << demo.Log().toStdString();
            NuevasFilas(demo, lote * 100000 + 50000, 1);
        }
        const QString archivo = demo.Valor("CONTROL", QStringLiteral("SELECT Archivo FROM CONTROL_ENVIO WHERE ID = %1").arg(id));
        const qsizetype log = demo.Log().size();
        if (f.romper)
            f.romper(demo);
        Corrida envio;
        if (f.matar) {
            auto p = demo.LanzarEnvioMarcando(kSucursal, id);
            const QDeadlineTimer limite(120000);
            while (!p->waitForFinished(20) && !limite.hasExpired())
                if (demo.Valor(kSucursal, QStringLiteral("SELECT COUNT(*) FROM V_MV_STOCK WHERE TRANSMISION > 0 AND SECUENCIA > %1")
                                              .arg(lote * 100000)) != "0") {
                    p->kill();
                    break;
                }
            envio = InstalacionDemo::Esperar(*p);
            ASSERT_NE(demo.Valor(kSucursal, "SELECT COUNT(*) FROM MV_TRANSMISIONES WHERE TIPO = 'T' AND FECHAFIN IS NULL"), "0")
                << "the send ended before it was killed";
        } else {
            envio = f.retransmision ? demo.Enviar(kSucursal, id) : demo.EnviarMarcando(kSucursal, id);
        }
        EXPECT_NE(envio.codigo, 0) << "a failed send reported success";
        if (f.codigo != 0) {
            EXPECT_EQ(envio.codigo, f.codigo) << envio.salida.toStdString();
        }
        if (!f.matar) {
            EXPECT_TRUE(demo.Log().mid(log).contains(QString::fromUtf8(f.enLog))) << demo.Log().mid(log).toStdString();
            // A send that failed after writing its row cancels itself.
            if (!f.respondida) {
                EXPECT_TRUE(demo.Log().mid(log).contains("fallo: anulada")) << demo.Log().mid(log).toStdString();
            }
        }
        // The request still names what it named before.
        EXPECT_EQ(demo.Valor("CONTROL", QStringLiteral("SELECT Archivo FROM CONTROL_ENVIO WHERE ID = %1").arg(id)), archivo);
        if (!f.matar)
            ExpectNadaMarcadoEnDuda();

        if (f.arreglar)
            f.arreglar(demo);
        const qsizetype antes = demo.Log().size();
        const Corrida otra = demo.EnviarMarcando(kSucursal, id);
        ASSERT_EQ(otra.codigo, 0) << otra.salida.toStdString() << demo.Log().mid(antes).toStdString();
        if (f.matar) {
            EXPECT_TRUE(demo.Log().mid(antes).contains(QString::fromUtf8(f.enLog))) << demo.Log().mid(antes).toStdString();
        }
        const Corrida recepcion = demo.Recibir();
        EXPECT_EQ(recepcion.codigo, 0) << recepcion.salida.toStdString() << demo.Log().toStdString();
        EXPECT_EQ(Pendiente(demo, id), "0");
    }

    // No branch row is marked by a send that is cancelled or not finished (unless one runs).
    void ExpectNadaMarcadoEnDuda()
    {
        for (const QString& tabla : kTablas)
            EXPECT_EQ(demo.Valor(kSucursal, QStringLiteral("SELECT COUNT(*) FROM [%1] x JOIN MV_TRANSMISIONES t ON "
                                                           "t.TRANSMISION = x.TRANSMISION AND t.TIPO IN ('T', 'R') WHERE "
                                                           "t.FECHAFIN IS NULL OR t.ANULADO = 1")
                                            .arg(tabla)),
                      "0")
                << tabla.toStdString();
    }

    void ExpectTodoEntregado() { ::ExpectTodoEntregado(demo, kSucursal, kTablas); }

    InstalacionDemo demo;
};

// The view the send's MV_APLICACION section is read from, dropped and made again.
QString gVista;

} // namespace

TEST_F(EntregaSinPerdida, EveryFailedSendIsMadeUpForAndNothingIsLost)
{
    const std::vector<Falla> fallas = {
        {"FTP server refuses the log-in",
         [](InstalacionDemo& d) { d.Sql("QL_ESTADISTICAS", "UPDATE TA_CONFIGURACION SET Valor = 'otra' WHERE Clave = 'FTP_PASS'"); },
         [](InstalacionDemo& d) {
             d.Sql("QL_ESTADISTICAS", "UPDATE TA_CONFIGURACION SET Valor = 'clave secreta' WHERE Clave = 'FTP_PASS'");
         },
         "Error al subir el archivo"},
        {"announcement refused",
         [](InstalacionDemo& d) {
             d.Sql("CONTROL", "CREATE TRIGGER fuera BEFORE UPDATE OF Archivo ON CONTROL_ENVIO "
                              "BEGIN SELECT RAISE(ABORT, 'anuncio rechazado'); END");
         },
         [](InstalacionDemo& d) { d.Sql("CONTROL", "DROP TRIGGER fuera"); }, "Error al informar el archivo"},
        {"a section of CONTROL.DAT cannot be written",
         [](InstalacionDemo& d) {
             gVista = d.Valor(kSucursal, "SELECT sql FROM sqlite_master WHERE name = 'VT_APLICACION_FH'");
             d.Sql(kSucursal, "DROP VIEW VT_APLICACION_FH");
         },
         [](InstalacionDemo& d) { d.Sql(kSucursal, gVista); }, "VT_APLICACION_FH"},
        {"a table's file cannot be written (the disk refuses it)",
         [](InstalacionDemo&) {
             // (A reception's unpacked file of that name may lie there.)
             const QString ruta = QDir(CarpetaPruebaActual()).filePath("TMPSINCROAUTOMATICA/TMPSINCROAUTOMATICA/V_MV_STOCK.dat");
             QFile::remove(ruta);
             ASSERT_TRUE(QDir().mkpath(ruta));
         },
         [](InstalacionDemo&) {
             QDir(QDir(CarpetaPruebaActual()).filePath("TMPSINCROAUTOMATICA/TMPSINCROAUTOMATICA/V_MV_STOCK.dat")).removeRecursively();
         },
         "V_MV_STOCK.dat"},
        {"killed during the export", nullptr, nullptr, "no termino: anulada", true},
        {"a retransmission fails at the upload, then a normal answer",
         [](InstalacionDemo& d) { d.DetenerFtp(); }, [](InstalacionDemo& d) { ASSERT_TRUE(d.IniciarFtp()); },
         "Error al subir el archivo", false, true},
        {"the send of the earlier answer cannot be cancelled",
         [](InstalacionDemo& d) {
             d.Sql(kSucursal, "CREATE TRIGGER bloqueo BEFORE UPDATE OF TRANSMISION ON V_MV_STOCK WHEN NEW.TRANSMISION = 0 "
                              "BEGIN SELECT RAISE(ABORT, 'marca bloqueada'); END");
         },
         [](InstalacionDemo& d) { d.Sql(kSucursal, "DROP TRIGGER bloqueo"); }, "No se pudo anular la transmisi", false, false,
         true},
        {.caso = "the FTP server can tell no name it holds (neither SIZE nor a listing)",
         .romper = [](InstalacionDemo& d) { ASSERT_TRUE(d.IniciarFtp(LineaLenta{}, {"SIZE", "NLST"})); },
         .arreglar = [](InstalacionDemo& d) { ASSERT_TRUE(d.IniciarFtp()); },
         .enLog = "el servidor no dice si el nombre ya existe",
         .codigo = 1},
        {"the archive short by a few bytes", [](InstalacionDemo&) { ArchivadorCorto(3); }, ArchivadorEntero, "Disco lleno"},
        {"the archive short by a block", [](InstalacionDemo&) { ArchivadorCorto(4096); }, ArchivadorEntero, "Disco lleno"},
        {"the archive short by a megabyte", [](InstalacionDemo&) { ArchivadorCorto(1 << 20); }, ArchivadorEntero,
         "Disco lleno", false, false, false, 30},
    };
    int lote = 1;
    for (const Falla& f : fallas) {
        Fallar(f, lote++);
        if (HasFatalFailure())
            return;
    }

    // A request answered twice before the head office received the first answer: the second
    // package carries the first one's rows.
    NuevasFilas(demo, lote++ * 100000, 2);
    const long id = demo.Solicitud(kSucursal);
    ASSERT_EQ(demo.EnviarMarcando(kSucursal, id).codigo, 0) << demo.Log().toStdString();
    NuevasFilas(demo, lote++ * 100000, 1);
    ASSERT_EQ(demo.EnviarMarcando(kSucursal, id).codigo, 0) << demo.Log().toStdString();
    EXPECT_EQ(demo.Recibir().codigo, 0) << demo.Log().toStdString();
    EXPECT_EQ(Pendiente(demo, id), "0");

    ExpectTodoEntregado();
}

// A send and a reception at once on one installation share its work folder: they take turns,
// and neither loses a file.
TEST_F(EntregaSinPerdida, ASendAndAReceptionAtOnceLoseNothing)
{
    const long primera = demo.Solicitud(kSucursal);
    ASSERT_EQ(demo.EnviarMarcando(kSucursal, primera).codigo, 0) << demo.Log().toStdString();
    NuevasFilas(demo, 100000, 4);
    const long segunda = demo.Solicitud(kSucursal);
    auto envio = demo.LanzarEnvioMarcando(kSucursal, segunda);
    auto recepcion = demo.LanzarRecepcion();
    const Corrida r = InstalacionDemo::Esperar(*recepcion);
    const Corrida e = InstalacionDemo::Esperar(*envio);
    EXPECT_EQ(e.codigo, 0) << e.salida.toStdString() << demo.Log().toStdString();
    EXPECT_EQ(r.codigo, 0) << r.salida.toStdString() << demo.Log().toStdString();
    EXPECT_EQ(demo.Recibir().codigo, 0) << demo.Log().toStdString();
    EXPECT_EQ(Pendiente(demo, primera), "0");
    EXPECT_EQ(Pendiente(demo, segunda), "0");
    ExpectTodoEntregado();
}

// A reception keeps the work folder until its request is closed: a send of the installation
// answering the same request, waiting for the folder meanwhile, then finds the request closed,
// leaves the received send as delivered and answers anew; nothing is received twice.
TEST_F(EntregaSinPerdida, ASendWaitingForTheFolderFindsTheReceivedRequestClosed)
{
    const long id = demo.Solicitud(kSucursal);
    ASSERT_EQ(demo.EnviarMarcando(kSucursal, id).codigo, 0) << demo.Log().toStdString();
    const QString recibida = demo.Valor(kSucursal, "SELECT MAX(TRANSMISION) FROM MV_TRANSMISIONES");
    auto recepcion = demo.LanzarRecepcion({}, {{}, {}, {}, QStringLiteral("cerrar-solicitud")});
    ASSERT_TRUE(recepcion->waitForStarted());
    ASSERT_TRUE(Mientras(*recepcion, [&] { return Detenida(*recepcion); }))
        << "the reception ended before closing its request: " << InstalacionDemo::Esperar(*recepcion).salida.toStdString();
    EXPECT_EQ(Pendiente(demo, id), "1");

    NuevasFilas(demo, 100000, 1);
    auto envio = demo.LanzarEnvioMarcando(kSucursal, id);
    ASSERT_TRUE(envio->waitForStarted());
    const bool espera = Mientras(*envio, [&] { return envio->peek(envio->bytesAvailable()).contains("Esperando la carpeta de trabajo"); });
    ::kill(-pid_t(recepcion->processId()), SIGCONT);
    const Corrida r = InstalacionDemo::Esperar(*recepcion);
    const Corrida e = InstalacionDemo::Esperar(*envio);
    EXPECT_TRUE(espera) << "the send did not wait for the folder: " << e.salida.toStdString();
    EXPECT_EQ(r.codigo, 0) << r.salida.toStdString() << demo.Log().toStdString();
    EXPECT_TRUE(r.salida.contains("  Solicitud cerrada")) << r.salida.toStdString();
    EXPECT_EQ(e.codigo, 0) << e.salida.toStdString() << demo.Log().toStdString();
    EXPECT_EQ(demo.Filas(kSucursal, "SELECT ANULADO, FECHAFIN IS NOT NULL FROM MV_TRANSMISIONES WHERE TRANSMISION = " + recibida),
              QStringList({"0|1"}));
    EXPECT_FALSE(demo.Log().contains("que aun no se recibio")) << demo.Log().toStdString();

    EXPECT_EQ(demo.Recibir().codigo, 0) << demo.Log().toStdString();
    EXPECT_EQ(Pendiente(demo, id), "0");
    ExpectTodoEntregado();
    ExpectLogIgualAlEnviado(demo);
}

// A work folder that cannot be written (here a file of that name) fails the send with the
// path in the log and status 1, before any register row or mark; a crash would leave both.
TEST_F(EntregaSinPerdida, AWorkFolderThatTakesNoFileFailsCleanly)
{
    const QString ini = QDir(CarpetaPruebaActual()).filePath("intercambio.ini");
    const QByteArray ajustes = LeerArchivo(ini);
    const QString trabajo = QDir(CarpetaPruebaActual()).filePath("trabajo.txt");
    EscribirArchivo(trabajo, "no folder");
    EscribirArchivo(ini, ajustes + "[Carpetas]\nTrabajo=" + trabajo.toUtf8() + "\n");
    const long id = demo.Solicitud(kSucursal);
    const Corrida envio = demo.EnviarMarcando(kSucursal, id);
    EXPECT_EQ(envio.codigo, 1) << envio.salida.toStdString();
    EXPECT_TRUE(demo.Log().contains(trabajo)) << demo.Log().toStdString();
    EXPECT_EQ(demo.Valor(kSucursal, "SELECT COUNT(*) FROM MV_TRANSMISIONES"), "0");
    EXPECT_EQ(demo.Valor(kSucursal, "SELECT COUNT(*) FROM V_MV_STOCK WHERE TRANSMISION <> 0"), "0");

    EscribirArchivo(ini, ajustes);
    ASSERT_EQ(demo.EnviarMarcando(kSucursal, id).codigo, 0) << demo.Log().toStdString();
    EXPECT_EQ(demo.Recibir().codigo, 0) << demo.Log().toStdString();
    ExpectTodoEntregado();
}

// Two sends within one second: the archive's name tells the second, and a second package of
// the same name would take the first one's place on the server before the head office has it.
TEST_F(EntregaSinPerdida, TwoSendsWithinASecondKeepBothPackages)
{
    NuevasFilas(demo, 100000, 1);
    const long primera = demo.Solicitud(kSucursal);
    const long segunda = demo.Solicitud(kSucursal);
    ASSERT_EQ(demo.EnviarMarcando(kSucursal, primera).codigo, 0) << demo.Log().toStdString();
    NuevasFilas(demo, 200000, 1);
    ASSERT_EQ(demo.EnviarMarcando(kSucursal, segunda).codigo, 0) << demo.Log().toStdString();
    EXPECT_EQ(demo.Valor(kSucursal, "SELECT COUNT(DISTINCT UBICACION_ARCHIVO) FROM MV_TRANSMISIONES"), "2");
    EXPECT_EQ(demo.Recibir().codigo, 0) << demo.Log().toStdString();
    EXPECT_EQ(Pendiente(demo, primera), "0");
    EXPECT_EQ(Pendiente(demo, segunda), "0");
    ExpectTodoEntregado();
}

// Two computers of one branch (two installations, each with its own program folder, over the
// same databases) sending at the same moment, answering one request or two: each send takes a
// number and an archive name of its own, neither takes the other's running send for one in
// doubt, and no row is lost or left marked by a send that did not finish.
TEST_F(EntregaSinPerdida, TwoComputersSendingForOneBranchAtOnceLoseNothing)
{
    const QString otra = demo.OtraInstalacion();
    ASSERT_FALSE(HasFailure());
    const struct {
        const char* caso;
        bool unaSolicitud;
    } casos[] = {{"both answering one request", true}, {"each answering its own request", false}};
    int lote = 1;
    for (const auto& c : casos) {
        SCOPED_TRACE(c.caso);
        NuevasFilas(demo, lote++ * 100000, 20);
        const long primera = demo.Solicitud(kSucursal);
        const long segunda = c.unaSolicitud ? primera : demo.Solicitud(kSucursal);
        const qsizetype log = demo.Log().size();
        auto aqui = demo.LanzarEnvioMarcando(kSucursal, primera);
        auto alla = demo.LanzarEnvioMarcando(kSucursal, segunda, otra);
        const Corrida a = InstalacionDemo::Esperar(*aqui);
        const Corrida b = InstalacionDemo::Esperar(*alla);
        const std::string salidas = a.salida.toStdString() + "\n----\n" + b.salida.toStdString();
        if (c.unaSolicitud) {
            // One answers; the other either answered after it or left the request to it.
            EXPECT_TRUE(a.codigo == 0 || b.codigo == 0) << salidas;
            if (a.codigo != 0 || b.codigo != 0) {
                EXPECT_TRUE(demo.Log().mid(log).contains("respondiendo la solicitud")) << demo.Log().mid(log).toStdString();
            }
            // The one that left it did nothing and says so, with the status of an overlap.
            for (const Corrida* r : {&a, &b})
                if (r->codigo != 0) {
                    EXPECT_EQ(r->codigo, 75) << salidas;
                    EXPECT_TRUE(r->salida.trimmed().endsWith(
                        QStringLiteral("Fin del envio: otra corrida esta respondiendo la solicitud %1, nada enviado; estado 75")
                            .arg(primera)))
                        << salidas;
                }
        } else {
            EXPECT_EQ(a.codigo, 0) << salidas;
            EXPECT_EQ(b.codigo, 0) << salidas;
        }
        // Each summary names the send it recorded.
        static const QRegularExpression enviada(QStringLiteral("transmision (\\d+) enviada"));
        QStringList numeros;
        for (const Corrida* r : {&a, &b})
            if (r->codigo == 0) {
                const QString n = enviada.match(r->salida).captured(1);
                numeros << n;
                EXPECT_EQ(demo.Valor(kSucursal, "SELECT COUNT(*) FROM MV_TRANSMISIONES WHERE TIPO = 'T' AND NOT FECHAFIN IS NULL "
                                                "AND TRANSMISION = " + (n.isEmpty() ? "-1" : n)),
                          "1")
                    << r->salida.toStdString();
            }
        EXPECT_EQ(QSet<QString>(numeros.begin(), numeros.end()).size(), numeros.size()) << numeros.join(" ").toStdString();
        EXPECT_FALSE(demo.Log().mid(log).contains("no termino")) << "a running send was taken for one in doubt\n"
                                                                 << demo.Log().mid(log).toStdString();
        EXPECT_EQ(demo.Filas(kSucursal, "SELECT TRANSMISION FROM MV_TRANSMISIONES WHERE TIPO IN ('T', 'R') "
                                        "GROUP BY TRANSMISION HAVING COUNT(*) > 1"),
                  QStringList());
        // Archive names apart, whichever folder each installation packed in.
        QStringList nombres;
        for (const QString& ruta : demo.Filas(kSucursal, "SELECT UBICACION_ARCHIVO FROM MV_TRANSMISIONES WHERE NOT FECHAFIN IS NULL"))
            nombres << QFileInfo(ruta).fileName();
        EXPECT_EQ(QSet<QString>(nombres.begin(), nombres.end()).size(), nombres.size()) << nombres.join(" ").toStdString();
        ExpectNadaMarcadoEnDuda();
        EXPECT_EQ(demo.Recibir().codigo, 0) << demo.Log().toStdString();
        EXPECT_EQ(Pendiente(demo, primera), "0");
        EXPECT_EQ(Pendiente(demo, segunda), "0");
    }
    ExpectTodoEntregado();
}

// Two computers of one branch (two installations over the same databases) answering two
// requests at once take turns: one send at a time works a branch database, so that neither
// marks or exports rows halfway through the other's send (one a voucher's header, the other its
// lines). The second waits for the first, naming it, and answers once the first is done; left
// waiting past its bound it ends as an overlap with its last line, having reserved, cancelled
// and marked nothing, and its next start answers its request. Every row of every movement
// table reaches the head office once, whole, and both requests close.
TEST_F(EntregaSinPerdida, TwoComputersAnsweringTwoRequestsAtOnceTakeTurns)
{
    if (QStandardPaths::findExecutable(QStringLiteral("faketime")).isEmpty())
        GTEST_SKIP() << "needs faketime";
    const QString otra = demo.OtraInstalacion();
    ASSERT_FALSE(HasFailure());
    const QStringList movimientos = {"V_MV_CPTE",  "V_MV_CPTE_OBSERV", "V_MV_CPTEINSUMOS", "V_MV_CPTETAREAS",
                                     "V_MV_STOCK", "MV_ASIENTOS",      "MV_APLICACION"};
    // Nothing of the demo branch was sent yet: its vouchers, their lines and entries go too,
    // with enough stock lines that the first send's marks commit in several groups.
    NuevasFilas(demo, 100000, 2);
    const long primera = demo.Solicitud(kSucursal);
    const long segunda = demo.Solicitud(kSucursal);
    auto aqui = demo.LanzarEnvioMarcando(kSucursal, primera, {}, {{}, {}, {}, QStringLiteral("lote")});
    ASSERT_TRUE(aqui->waitForStarted());
    ASSERT_TRUE(Mientras(*aqui, [&] { return Detenida(*aqui); }))
        << "the first send ended before its marks: " << InstalacionDemo::Esperar(*aqui).salida.toStdString();
    const QString espera = QStringLiteral("Esperando el turno: otro envio esta en curso en esta base de datos, en la computadora ") +
                           QSysInfo::machineHostName() + QStringLiteral(" (proceso ");

    // The other computer's send, its clock ten times as fast, waits its ten minutes for the
    // first one, which stands still meanwhile, and gives up.
    {
        auto alla = demo.LanzarEnvioMarcando(kSucursal, segunda, otra, {{}, {}, QStringLiteral("+0 x10"), {}});
        const Corrida r = InstalacionDemo::Esperar(*alla);
        const QString ultima = r.salida.trimmed().section(QLatin1Char('\n'), -1);
        EXPECT_EQ(r.codigo, 75) << r.salida.toStdString() << demo.Log().toStdString();
        EXPECT_EQ(r.salida.count(espera), 1) << r.salida.toStdString();
        EXPECT_TRUE(r.salida.contains(QStringLiteral("; se espera hasta 10 minutos"))) << r.salida.toStdString();
        EXPECT_TRUE(ultima.startsWith(QStringLiteral("Fin del envio: otra corrida tiene el trabajo: ") + espera.mid(20)))
            << ultima.toStdString();
        EXPECT_TRUE(ultima.endsWith(QStringLiteral("; este no envia ahora, nada enviado; estado 75"))) << ultima.toStdString();
        EXPECT_EQ(demo.Valor(kSucursal, "SELECT COUNT(*) FROM MV_TRANSMISIONES"), "1") << "only the first send's row";
        EXPECT_EQ(demo.Filas("CONTROL", QStringLiteral("SELECT Pendiente, Archivo FROM CONTROL_ENVIO WHERE ID = %1").arg(segunda)),
                  QStringList({"1|"}));
    }

    // Started again while the first one still stands, it waits; let go, the first one ends
    // and the second answers its request.
    auto alla = demo.LanzarEnvioMarcando(kSucursal, segunda, otra);
    ASSERT_TRUE(alla->waitForStarted());
    const bool espero = Mientras(*alla, [&] { return alla->peek(alla->bytesAvailable()).contains(espera.toUtf8()); });
    ::kill(-pid_t(aqui->processId()), SIGCONT);
    const Corrida a = InstalacionDemo::Esperar(*aqui);
    const Corrida b = InstalacionDemo::Esperar(*alla);
    EXPECT_TRUE(espero) << b.salida.toStdString();
    EXPECT_EQ(a.codigo, 0) << a.salida.toStdString() << demo.Log().toStdString();
    EXPECT_EQ(b.codigo, 0) << b.salida.toStdString() << demo.Log().toStdString();
    EXPECT_TRUE(b.salida.contains(QStringLiteral("Solicitud %1 respondida").arg(segunda))) << b.salida.toStdString();

    const Corrida ciclo = demo.Recibir();
    EXPECT_EQ(ciclo.codigo, 0) << ciclo.salida.toStdString() << demo.Log().toStdString();
    EXPECT_EQ(Pendiente(demo, primera), "0");
    EXPECT_EQ(Pendiente(demo, segunda), "0");
    ExpectFilasUnaVez(demo, kSucursal, movimientos);
    ExpectTodoEntregado();
    ExpectLogIgualAlEnviado(demo);
}
