// Leases between real computers, through the real executables: a run of another computer (its
// own host name and boot id in UTS and mount namespaces of its own, its clock moved with
// faketime) holds a send or a cycle, frozen or killed at some point of its work, while this
// computer runs the same job. A clone of this computer (same host name) is not taken for this
// computer; clocks hours apart decide nothing; a holder that stands still is taken over only
// after the lease's length by the clock of the computer that watched it; a run whose lease was
// taken over stops before it announces. A send that takes a request over waits for the branch's
// send turn, which it first sees then: its clock runs ten times as fast. Each case ends with
// every branch row at the head office once, every request closed and the reception log equal
// to what was sent.
#include "InstalacionDemo.h"

#include "BasesPrueba.h"
#include "Fixtures.h"
#include "Servidores.h"

#include <gtest/gtest.h>

#include <QDeadlineTimer>
#include <QDir>
#include <QDirIterator>
#include <QElapsedTimer>
#include <QFile>
#include <QFileInfo>
#include <QProcess>
#include <QSysInfo>

#include <functional>
#include <map>

#include <csignal>

#include <fcntl.h>
#include <sys/file.h>
#include <unistd.h>

namespace {

const QString kSucursal = QStringLiteral("SUCURSAL1");
const QString kCentral = QStringLiteral("CASA_CENTRAL");
const QStringList kTablas = {"V_MV_STOCK", "MV_ASIENTOS", "V_MV_CPTE", "V_MV_CPTEINSUMOS"};

enum class Trabajo { Envio, Ciclo };
// Where their run is stopped: once its send marked rows (only to kill it), while its package
// uploads, while the cycle downloads.
enum class Parada { Marcado, Subiendo, Descargando };

// One run of this side: its clock, and whether it does the job (otherwise it is refused and
// names the holder).
struct Nuestra {
    const char* reloj;
    bool hace;
};

struct Caso {
    const char* caso;
    Computadora suya;   // where the holder runs
    Trabajo trabajo;
    Parada parada;
    bool matar;         // killed; otherwise frozen, and continued at the end
    Computadora nuestra;
    std::vector<Nuestra> nuestras;
    int finSuya = 0;    // the holder's status once continued (a frozen one)
};

// Every file on the FTP server's disk, an upload under way too (hidden until it is whole).
QStringList ArchivosFtp(const QString& raiz)
{
    QStringList archivos;
    QDirIterator it(raiz, QDir::Files | QDir::Hidden, QDirIterator::Subdirectories);
    while (it.hasNext())
        archivos << it.next();
    return archivos;
}

class ArriendosEntreComputadoras : public ::testing::Test {
protected:
    void SetUp() override
    {
        if (!Disponible({"unshare", "-u", "-m", "true"}) || !Disponible({"faketime", "-f", "+0", "true"}))
            GTEST_SKIP() << "needs unshare (root) and faketime";
        ASSERT_TRUE(demo.Lista());
        otra = demo.OtraInstalacion();
        // The demo's own rows go first, so that each case's package holds only its new rows.
        const Corrida envio = demo.EnviarMarcando(kSucursal, demo.Solicitud(kSucursal));
        ASSERT_EQ(envio.codigo, 0) << envio.salida.toStdString();
        ASSERT_EQ(demo.Recibir().codigo, 0) << demo.Log().toStdString();
    }

    // Downloads that take a few seconds for the newest package on the server.
    int RitmoDescarga() const
    {
        QFileInfo nuevo;
        for (const QString& a : ArchivosFtp(demo.RaizFtp()))
            if (!nuevo.exists() || QFileInfo(a).lastModified() > nuevo.lastModified())
                nuevo = QFileInfo(a);
        return int(std::max<qint64>(1024, nuevo.size() / 4));
    }

    void Correr(const Caso& c, int lote)
    {
        SCOPED_TRACE(c.caso);
        const QString host = c.suya.host.isEmpty() ? QSysInfo::machineHostName() : c.suya.host;
        NuevasFilasStock(demo, kSucursal, lote * 100000, c.parada == Parada::Marcado ? 40 : 2);
        long id = demo.Solicitud(kSucursal);
        if (c.trabajo == Trabajo::Ciclo) {
            const Corrida envio = demo.EnviarMarcando(kSucursal, id);
            ASSERT_EQ(envio.codigo, 0) << envio.salida.toStdString() << demo.Log().toStdString();
        }
        if (c.parada == Parada::Subiendo) {
            ASSERT_TRUE(demo.IniciarFtp(0, 8192));
        }
        if (c.parada == Parada::Descargando) {
            ASSERT_TRUE(demo.IniciarFtp(RitmoDescarga()));
        }

        // Their run, stopped at its point.
        const QStringList antes = ArchivosFtp(demo.RaizFtp());
        auto suya = c.trabajo == Trabajo::Envio ? demo.LanzarEnvioMarcando(kSucursal, id, HomeDe(c.suya), c.suya)
                                                : demo.LanzarRecepcion(HomeDe(c.suya), c.suya);
        ASSERT_TRUE(suya->waitForStarted());
        const qint64 lider = suya->processId();
        const bool parada = Mientras(*suya, [&] {
            switch (c.parada) {
            case Parada::Marcado:
                return demo.Valor(kSucursal, QStringLiteral("SELECT COUNT(*) FROM V_MV_STOCK WHERE TRANSMISION > 0 AND SECUENCIA > %1")
                                                 .arg(lote * 100000)) != "0";
            case Parada::Subiendo:
                for (const QString& a : ArchivosFtp(demo.RaizFtp()))
                    if (!antes.contains(a) && QFileInfo(a).size() > 0)
                        return true;
                return false;
            case Parada::Descargando:
                return EnSesion(lider, "qlftp");
            }
            return false;
        });
        ASSERT_TRUE(parada) << "their run ended before its point: " << InstalacionDemo::Esperar(*suya).salida.toStdString();
        ::kill(pid_t(-lider), c.matar ? SIGKILL : SIGSTOP);
        if (c.matar)
            suya->waitForFinished();
        // This side's uploads go at full speed to a server of their own, the slow one left to
        // the frozen upload: a takeover's clock runs ten times as fast, and a slow server's
        // answer would outlast the silence it allows.
        if (c.parada == Parada::Subiendo) {
            ASSERT_TRUE(demo.IniciarOtroFtp());
        }

        // This side's runs, one after the other.
        for (const Nuestra& n : c.nuestras) {
            SCOPED_TRACE(n.reloj);
            Computadora en = c.nuestra;
            en.reloj = QString::fromLatin1(n.reloj);
            const qsizetype log = demo.Log().size();
            auto nuestra = c.trabajo == Trabajo::Envio ? demo.LanzarEnvioMarcando(kSucursal, id, HomeDe(c.nuestra), en)
                                                       : demo.LanzarRecepcion(HomeDe(c.nuestra), en);
            const Corrida r = InstalacionDemo::Esperar(*nuestra);
            const QString dicho = r.salida + demo.Log().mid(log);
            if (n.hace) {
                EXPECT_EQ(r.codigo, 0) << dicho.toStdString();
            } else {
                EXPECT_NE(r.codigo, 0) << dicho.toStdString();
                EXPECT_TRUE(dicho.contains(QStringLiteral("la computadora ") + host + QStringLiteral(" (proceso ")))
                    << "the holder is not named:\n"
                    << dicho.toStdString();
            }
        }

        if (!c.matar) {
            ::kill(pid_t(-lider), SIGCONT);
            const Corrida r = InstalacionDemo::Esperar(*suya);
            EXPECT_EQ(r.codigo, c.finSuya) << r.salida.toStdString() << demo.Log().toStdString();
        }
        ASSERT_TRUE(demo.IniciarFtp());
        const Corrida ciclo = demo.Recibir();
        EXPECT_EQ(ciclo.codigo, 0) << ciclo.salida.toStdString() << demo.Log().toStdString();
        ExpectTodoEntregado();
    }

    QString HomeDe(const Computadora& c) const { return c.host.isEmpty() && c.arranque.isEmpty() ? QString() : otra; }

    // Every branch row at the head office once and marked by a delivered send, every request
    // closed, and every finished reception's log equal to what its package declared.
    void ExpectTodoEntregado()
    {
        ::ExpectTodoEntregado(demo, kSucursal, kTablas);
        ExpectLogIgualAlEnviado(demo);
    }

    InstalacionDemo demo;
    QString otra;
};

} // namespace

TEST_F(ArriendosEntreComputadoras, NoRowIsLostWhateverTheOtherComputerIsAndDoes)
{
    const QString yo = QSysInfo::machineHostName();
    const Computadora clon{yo, QStringLiteral("clon-arranque"), {}, {}};
    const Computadora otraCaja{QStringLiteral("caja-2"), QStringLiteral("caja-2-arranque"), {}, {}};
    const Computadora atrasada{QStringLiteral("caja-3"), QStringLiteral("caja-3-arranque"), QStringLiteral("-2h"), {}};
    const Computadora adelantada{QStringLiteral("caja-4"), QStringLiteral("caja-4-arranque"), {}, {}};
    // A frozen send is stopped in its upload, where it holds no transaction open on the branch
    // database (a frozen open transaction would hold every other writer, leases included).
    const Caso casos[] = {
        {"a clone (same host name) sending: this computer answering the same request waits for it", clon, Trabajo::Envio,
         Parada::Subiendo, false, {}, {{"", false}}},
        {"a clone cycling: this computer's cycle waits for it", clon, Trabajo::Ciclo, Parada::Descargando, false, {},
         {{"", false}}},
        {"a clone whose upload outlasts its lease: this computer answers, the clone does not announce after it", clon,
         Trabajo::Envio, Parada::Subiendo, false, {}, {{"+0", false}, {"+6m x10", true}}, 75},
        {"another computer two hours behind sending", atrasada, Trabajo::Envio, Parada::Subiendo, false, {}, {{"", false}}},
        {"this computer sending, seen by another computer two hours ahead", {}, Trabajo::Envio, Parada::Subiendo, false,
         adelantada, {{"+2h", false}}},
        {"a send killed on another computer: freed after its lease's length by this computer's clock", otraCaja,
         Trabajo::Envio, Parada::Marcado, true, {}, {{"+0", false}, {"+4m", false}, {"+6m x10", true}}},
        {"a cycle killed on another computer", otraCaja, Trabajo::Ciclo, Parada::Descargando, true, {},
         {{"+0", false}, {"+6m", true}}},
    };
    int lote = 1;
    for (const Caso& c : casos) {
        Correr(c, lote++);
        if (HasFatalFailure())
            return;
    }
}

namespace {

// One run of this computer while the other one's is held: its clock, the status it ends with,
// and the texts its output must hold.
struct Durante {
    const char* reloj;
    int estado;
    const char* dice;
    const char* tambien = "";
};

struct CasoRetenido {
    const char* caso;
    Trabajo trabajo;
    const char* pausa;              // the program's test point; "" holds it at its wait for the work folder
    std::vector<Durante> nuestras;
    bool cicloAntesDeSoltar = false;   // the head office receives and closes before the held run goes on
    int finRetenida = 75;              // 75: it lost its lease and says how; 0: nobody could take its work
    std::vector<const char*> diceRetenida = {};   // texts the held run's output holds once let go
    bool cambiosMientras = false;      // the branch adds rows and changes a quantity while the run is held
    // What the held run's last line says once let go, when it ends with 75: by default, the run
    // that took its work over did it and let go, so it finds its lease's row gone and says so,
    // not that another run has the work.
    const char* ultimaRetenida = "y nadie lo tiene ahora; esta se detiene antes de";
};

// The held run and this computer's runs of each case, one case after the other, each with new
// rows of its own from `lote` on.
class ArriendosRetenidos : public ArriendosEntreComputadoras {
protected:
    const Computadora otraCaja{QStringLiteral("caja-5"), QStringLiteral("caja-5-arranque"), {}, {}};

    void Retener(const std::vector<CasoRetenido>& casos, int lote)
    {
        for (const CasoRetenido& c : casos) {
            SCOPED_TRACE(c.caso);
            const bool muchas = QByteArray(c.pausa).startsWith("lote");
            const int desde = lote++ * 100000;
            NuevasFilasStock(demo, kSucursal, desde, muchas ? 40 : 2);
            const long id = demo.Solicitud(kSucursal);
            if (c.trabajo == Trabajo::Ciclo) {
                const Corrida r = demo.EnviarMarcando(kSucursal, id);
                ASSERT_EQ(r.codigo, 0) << r.salida.toStdString() << demo.Log().toStdString();
            }
            // The held run's work folder, held here so that it waits for it.
            int carpeta = -1;
            if (QByteArray(c.pausa).isEmpty()) {
                const QString trabajo = otra + QStringLiteral("/TMPSINCROAUTOMATICA");
                QDir().mkpath(trabajo);
                carpeta = ::open(QFile::encodeName(trabajo).constData(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
                ASSERT_GE(carpeta, 0);
                ASSERT_EQ(::flock(carpeta, LOCK_EX), 0);
            }
            Computadora en = otraCaja;
            en.pausa = QString::fromLatin1(c.pausa);
            auto suya = c.trabajo == Trabajo::Envio ? demo.LanzarEnvioMarcando(kSucursal, id, otra, en)
                                                    : demo.LanzarRecepcion(otra, en);
            ASSERT_TRUE(suya->waitForStarted());
            const qint64 lider = suya->processId();
            const bool retenida = ::Mientras(*suya, [&] {
                if (carpeta < 0)
                    return Detenida(*suya);
                return suya->peek(suya->bytesAvailable()).contains("Esperando la carpeta de trabajo");
            });
            ASSERT_TRUE(retenida) << "their run ended before its point: " << InstalacionDemo::Esperar(*suya).salida.toStdString();
            if (carpeta >= 0)
                ::kill(pid_t(-lider), SIGSTOP);
            if (c.cambiosMientras) {
                NuevasFilasStock(demo, kSucursal, desde + 50000, 1);
                demo.Sql(kSucursal, QStringLiteral("UPDATE V_MV_STOCK SET CANTIDAD = CANTIDAD + 7, TRANSMISION = 0 "
                                                   "WHERE ID = (SELECT MIN(ID) FROM V_MV_STOCK WHERE SECUENCIA > %1)")
                                        .arg(desde));
            }

            for (const Durante& n : c.nuestras) {
                SCOPED_TRACE(n.reloj);
                const qsizetype log = demo.Log().size();
                auto nuestra = c.trabajo == Trabajo::Envio
                                   ? demo.LanzarEnvioMarcando(kSucursal, id, {}, {{}, {}, QString::fromLatin1(n.reloj), {}})
                                   : demo.LanzarRecepcion({}, {{}, {}, QString::fromLatin1(n.reloj), {}});
                const Corrida r = InstalacionDemo::Esperar(*nuestra);
                const QString dicho = r.salida + demo.Log().mid(log);
                EXPECT_EQ(r.codigo, n.estado) << dicho.toStdString();
                EXPECT_TRUE(dicho.contains(QString::fromUtf8(n.dice))) << dicho.toStdString();
                EXPECT_TRUE(r.salida.contains(QString::fromUtf8(n.tambien))) << r.salida.toStdString();
            }
            if (c.cicloAntesDeSoltar) {
                const Corrida r = demo.Recibir();
                EXPECT_EQ(r.codigo, 0) << r.salida.toStdString() << demo.Log().toStdString();
            }

            if (carpeta >= 0)
                ::close(carpeta);
            ::kill(pid_t(-lider), SIGCONT);
            const Corrida r = InstalacionDemo::Esperar(*suya);
            EXPECT_EQ(r.codigo, c.finRetenida) << r.salida.toStdString() << demo.Log().toStdString();
            if (c.finRetenida == 75) {
                const QString ultima = r.salida.trimmed().section(QLatin1Char('\n'), -1);
                EXPECT_TRUE(ultima.contains(QString::fromUtf8(c.ultimaRetenida))) << r.salida.toStdString();
                EXPECT_EQ(ultima.contains(QStringLiteral("otra corrida tiene el trabajo")),
                          QByteArray(c.ultimaRetenida).contains("otra corrida tiene el trabajo"))
                    << r.salida.toStdString();
            }
            for (const char* dice : c.diceRetenida)
                EXPECT_TRUE(r.salida.contains(QString::fromUtf8(dice))) << r.salida.toStdString();
            EXPECT_FALSE(r.salida.contains(QStringLiteral("se intenta de nuevo"))) << r.salida.toStdString();

            const Corrida final = demo.Recibir();
            EXPECT_EQ(final.codigo, 0) << final.salida.toStdString() << demo.Log().toStdString();
            ExpectTodoEntregado();
            if (HasFatalFailure() || HasFailure())
                return;
        }
    }
};

} // namespace

// A check is not a fence: a run of another computer held between a check and its write for
// longer than its lease (a debugger, a paused machine, a lock wait) while this computer takes
// its work over and does it, then let go, changes nothing: it ends as an overlap saying how it
// lost its lease, and every branch row reaches the head office once, every request closes,
// each package is received once and the reception log is what was sent. A send held before it
// announces its package, while the branch adds rows and changes a quantity that this
// computer's send then carries, never names its older package on the request: the head office
// would miss the new rows, or take the old quantity back. A run held inside a write
// transaction keeps its lease (nobody can write to take it), and the runs that wait for the
// database say so and give up in time.
// This side's runs are refused while the held one stands still (their first sight of its
// leases), then one that has watched them long enough takes the work over: a send's turn and a
// cycle's reception lease are first seen by that run, whose clock runs ten times as fast, and
// it says whom it waits for and that it took the turn over.
TEST_F(ArriendosRetenidos, ASendHeldPastItsLeaseChangesNothingOnceLetGo)
{
    const std::vector<Durante> envio = {
        {"+0", 75, "la computadora caja-5"},
        {"+6m x10", 0, "Esperando el turno: otro envio esta en curso en esta base de datos, en la computadora caja-5 (",
         "Turno tomado: el envio que tenia la computadora caja-5 ("}};
    // A send let go after its upload says how far it got, and that undoing it is the other run's,
    // which did it already.
    const std::vector<const char*> subido = {": paquete /", ", sin anunciar: la casa central no lo descarga",
                                             "no se anula aqui, ya la anulo la corrida que tomo el trabajo"};
    // Held past its check, a send's announcement finds the request answered by another run.
    const char* respondida = "otra corrida tiene el trabajo: La solicitud ";
    const std::vector<CasoRetenido> casos = {
        {"a send held right before it announces its package", Trabajo::Envio, "informar", envio, false, 75, subido,
         true, respondida},
        {"the same, let go once the head office received the newer package and closed the request", Trabajo::Envio,
         "informar", envio, true, 75, subido, true, respondida},
        {"a send held in the middle of the export's marks", Trabajo::Envio, "lote", envio},
    };
    Retener(casos, 20);
}

TEST_F(ArriendosRetenidos, ACycleHeldPastItsLeaseChangesNothingOnceLetGo)
{
    const std::vector<Durante> ciclo = {
        {"+0", 75, "la computadora caja-5"},
        {"+6m x10", 0, "Esperando el turno: otra recepcion esta en curso en esta base de datos, en la computadora caja-5 (",
         "Turno tomado: la recepcion que tenia la computadora caja-5 ("}};
    const std::vector<CasoRetenido> casos = {
        {"a cycle held before it closes its reception", Trabajo::Ciclo, "cerrar-recepcion", ciclo},
        {"a cycle held in the middle of a table's import", Trabajo::Ciclo, "lote", ciclo},
        {"a cycle held while it waits for its work folder", Trabajo::Ciclo, "", ciclo},
        {"a cycle held inside a write transaction", Trabajo::Ciclo, "lote-abierto",
         {{"+6m x10", 75, "Esperando la base de datos CASA_CENTRAL", "otra corrida tiene el trabajo: la base de datos CASA_CENTRAL"}},
         false, 0},
    };
    Retener(casos, 30);
}

// A holder renews its leases at least every quarter of their length, also while its work waits
// on another program: a send whose upload takes five minutes of its clock (ten times as fast as
// this test's) renews its turn's, its number's and its request's leases at every quarter, so that a
// computer watching it never sees it stand still and a person looking twice a minute or two
// apart sees RENOVACION move.
TEST_F(ArriendosEntreComputadoras, AFiveMinuteUploadRenewsTheSendsLeasesEveryQuarterOfTheirLength)
{
    NuevasFilasStock(demo, kSucursal, 95 * 100000, 10);
    const long id = demo.Solicitud(kSucursal);
    ASSERT_TRUE(demo.IniciarFtp(LineaLenta{16000, 0}));
    const QStringList antes = ArchivosFtp(demo.RaizFtp());
    auto envio = demo.LanzarEnvioMarcando(kSucursal, id, {}, {{}, {}, QStringLiteral("+0 x10"), {}});
    ASSERT_TRUE(envio->waitForStarted());
    // Each renewal moves a lease's VENCE to the holder's clock plus the lease's length.
    std::map<QString, QStringList> vistos;
    QElapsedTimer subida;
    while (!envio->waitForFinished(100)) {
        if (!subida.isValid())
            for (const QString& a : ArchivosFtp(demo.RaizFtp()))
                if (!antes.contains(a) && QFileInfo(a).size() > 0)
                    subida.start();
        if (!subida.isValid())
            continue;
        for (const QString& fila : demo.Filas(kSucursal, QStringLiteral("SELECT NOMBRE, VENCE FROM QL_ARRIENDOS"))) {
            const QString nombre = fila.section(QLatin1Char('|'), 0, 0);
            const QString vence = fila.section(QLatin1Char('|'), 1);
            if (vistos[nombre].isEmpty() || vistos[nombre].last() != vence)
                vistos[nombre] << vence;
        }
    }
    ASSERT_EQ(envio->exitCode(), 0) << envio->readAll().toStdString() << demo.Log().toStdString();
    ASSERT_TRUE(subida.isValid());
    ASSERT_GE(subida.elapsed(), 30000) << "the upload took less than five minutes of the holder's clock";
    ASSERT_EQ(vistos.size(), 3u);   // ENVIO (the branch's send turn), ENVIO_<n> and SOLICITUD_<id>
    for (const auto& [nombre, vences] : vistos) {
        SCOPED_TRACE(nombre.toStdString());
        EXPECT_GE(vences.size(), 5) << vences.join(QStringLiteral(", ")).toStdString();
        for (qsizetype i = 1; i < vences.size(); ++i) {
            const qint64 hueco = QDateTime::fromString(vences[i - 1], Qt::ISODate).secsTo(QDateTime::fromString(vences[i], Qt::ISODate));
            EXPECT_LE(hueco, 90) << vences.join(QStringLiteral(", ")).toStdString();
        }
    }
}
