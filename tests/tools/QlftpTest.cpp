// The FTP client stand-in against a real FTP server on loopback (pyftpdlib).
#include "Fixtures.h"
#include "Herramientas.h"

#include <gtest/gtest.h>

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QElapsedTimer>
#include <QRegularExpression>
#include <QTemporaryDir>

#include <netinet/in.h>
#include <sys/socket.h>
#include <unistd.h>

namespace {

const QString kUsuario = QStringLiteral("sucursal");
const QString kClave = QStringLiteral("Cl4ve-secreta");

QStringList Archivos(const QString& carpeta)
{
    return QDir(carpeta).entryList(QDir::AllEntries | QDir::NoDotAndDotDot | QDir::Hidden);
}

// The line of a transfer that met a silent line: the silence told as measured, at least the wait
// and no longer than the run took; the seconds told, or -1 when the line is not there. What ends
// the wait looks about once a second, so a loaded machine may measure a second more than the
// wait. The tool's own measure is what the tests judge a wait by: the run's time on a loaded
// machine adds the time a starved process took to start, log in and end, which is no silence.
qint64 SilencioDicho(const QByteArray& error, int espera, qint64 corridaMs)
{
    static const QRegularExpression forma(QStringLiteral(
        "^qlftp: p\\.rar: sin respuesta en (\\d+) s \\(se agot\u00f3 el tiempo de espera \\(libcurl 28\\)\\)\n$"));
    const QRegularExpressionMatch m = forma.match(QString::fromUtf8(error));
    EXPECT_TRUE(m.hasMatch()) << error.toStdString();
    if (!m.hasMatch())
        return -1;
    const qint64 dicho = m.captured(1).toLongLong();
    EXPECT_GE(dicho, espera) << error.toStdString();
    EXPECT_LE(dicho * 1000, corridaMs) << error.toStdString();
    return dicho;
}

QByteArray Parametros(bool descarga, int puerto, const QString& clave, const QString& archivo,
                      const QString& dirWeb, const QString& dirDestino)
{
    return (QStringLiteral("DOWNLOAD=%1;SERVER=127.0.0.1:%2;USUARIO=%3;PASSWORD=%4;ARCHIVO=%5;DIRWEB=%6;DIRDESTINO=%7;")
                .arg(descarga ? "SI" : "NO")
                .arg(puerto)
                .arg(kUsuario, clave, archivo, dirWeb, dirDestino))
        .toUtf8();
}

class Qlftp : public ::testing::Test {
protected:
    void SetUp() override
    {
        QDir().mkpath(Remota());
        servidor = std::make_unique<ServidorFtp>(Remota(), kUsuario, kClave);
        ASSERT_GT(servidor->Puerto(), 0) << servidor->Diagnostico().toStdString();
    }

    QString Remota() const { return base.filePath(QStringLiteral("servidor")); }
    QString Local(const QString& rel = {}) const { return base.filePath(QStringLiteral("local/") + rel); }

    Corrida Transferir(const QByteArray& parametros) const
    {
        const Corrida r = Correr(Herramienta(QStringLiteral("qlftp")), {}, parametros);
        EXPECT_FALSE(r.error.contains(kClave.toUtf8()) || r.salida.contains(kClave.toUtf8()));
        return r;
    }

    QTemporaryDir base;
    std::unique_ptr<ServidorFtp> servidor;
};

// A branch folder may begin with a blank (a missing branch code gives " -EMPRESA").
TEST_F(Qlftp, UploadCreatesTheFoldersAndDownloadBringsTheSameBytesUnderTheAskedName)
{
    QByteArray datos;
    for (int i = 0; i < 300000; ++i)
        datos.append(static_cast<char>(i * 7));
    EscribirArchivo(Local(QStringLiteral("Archivos_2021111513940.Rar")), datos);
    const QString carpeta = QStringLiteral("Clientes/C0042/ -EMPRESA");

    const Corrida subida = Transferir(Parametros(false, servidor->Puerto(), kClave, QStringLiteral("Archivos_2021111513940.Rar"),
                                                 carpeta, Local()));
    ASSERT_EQ(subida.codigo, 0) << subida.error.toStdString();
    EXPECT_EQ(LeerArchivo(Remota() + QStringLiteral("/Clientes/C0042/ -EMPRESA/Archivos_2021111513940.Rar")), datos);

    const QString bajada = base.filePath(QStringLiteral("bajada"));
    QDir().mkpath(bajada);
    for (const QString& pedido : {QStringLiteral("Archivos_2021111513940.Rar"), QStringLiteral("ARCHIVOS_2021111513940.rar")}) {
        SCOPED_TRACE(pedido.toStdString());
        const Corrida r = Transferir(Parametros(true, servidor->Puerto(), kClave, pedido, carpeta, bajada + QLatin1Char('/')));
        ASSERT_EQ(r.codigo, 0) << r.error.toStdString();
        EXPECT_EQ(LeerArchivo(bajada + QLatin1Char('/') + pedido), datos);
    }
    EXPECT_EQ(Archivos(bajada), QStringList({"ARCHIVOS_2021111513940.rar", "Archivos_2021111513940.Rar"}));
}

TEST_F(Qlftp, EveryFailureHasItsCodeAndLeavesNoLocalFile)
{
    EscribirArchivo(Remota() + QStringLiteral("/Clientes/C/B/p.rar"), "remote");
    EscribirArchivo(Remota() + QStringLiteral("/Clientes/C/B/dos.rar"), "1");
    EscribirArchivo(Remota() + QStringLiteral("/Clientes/C/B/DOS.rar"), "2");
    QDir().mkpath(Local());
    const int puerto = servidor->Puerto();
    const QString b = QStringLiteral("Clientes/C/B");
    const struct {
        const char* caso;
        QByteArray parametros;
        int codigo;
    } casos[] = {
        {"wrong password", Parametros(true, puerto, QStringLiteral("otra"), "p.rar", b, Local()), 5},
        {"missing remote file", Parametros(true, puerto, kClave, "q.rar", b, Local()), 6},
        {"missing remote folder", Parametros(true, puerto, kClave, "p.rar", "Clientes/X", Local()), 6},
        {"two names in other case", Parametros(true, puerto, kClave, "Dos.RAR", b, Local()), 6},
        {"closed port", Parametros(true, PuertoCerrado(), kClave, "p.rar", b, Local()), 4},
        {"missing local file", Parametros(false, puerto, kClave, "falta.rar", b, Local()), 3},
        {"missing local folder", Parametros(true, puerto, kClave, "p.rar", b, Local("no/")), 3},
        {"path in ARCHIVO", Parametros(true, puerto, kClave, "../x", b, Local()), 2},
        {"key added by ARCHIVO", Parametros(true, puerto, kClave, "p.rar;DIRDESTINO=/tmp", b, Local()), 2},
        {"parent folder in DIRWEB", Parametros(true, puerto, kClave, "p.rar", "Clientes/../..", Local()), 2},
        {"absolute DIRWEB", Parametros(true, puerto, kClave, "p.rar", "/etc", Local()), 2},
        {"key given twice", Parametros(true, puerto, kClave, "p.rar", b, Local()) + "ARCHIVO=q.rar;", 2},
        {"bad port", Parametros(true, 70000, kClave, "p.rar", b, Local()), 2},
        {"no direction", "SERVER=127.0.0.1;ARCHIVO=p.rar;DIRDESTINO=/tmp;", 2},
    };
    for (const auto& c : casos) {
        const Corrida r = Transferir(c.parametros);
        EXPECT_EQ(r.codigo, c.codigo) << c.caso << ": " << r.error.toStdString();
        EXPECT_TRUE(r.error.startsWith("qlftp: ")) << c.caso;
        EXPECT_EQ(Archivos(Local()), QStringList()) << c.caso;
    }

    // The parameter string on the command line is refused before anything is read.
    const Corrida r = Correr(Herramienta(QStringLiteral("qlftp")),
                             {QString::fromUtf8(Parametros(true, puerto, kClave, "p.rar", b, Local()))});
    EXPECT_EQ(r.codigo, 2);
    EXPECT_FALSE(r.error.contains(kClave.toUtf8()));
    EXPECT_EQ(Archivos(Local()), QStringList());
}

// An upload never replaces a remote file of its name unless told to: the name is looked up
// with SIZE, or in the folder's listing where the server gives no size, and a server that can
// tell neither way uploads nothing. What an upload leaves in the folder is the package under its
// name or nothing, never a temporary file, also where the server offers no rename and takes the
// package under its name directly.
TEST_F(Qlftp, AnUploadReplacesNoRemoteFileUnlessTold)
{
    const QString carpeta = QStringLiteral("Clientes/C/B");
    const QString remoto = Remota() + QStringLiteral("/Clientes/C/B/p.rar");
    EscribirArchivo(Local(QStringLiteral("p.rar")), "nuevo paquete");
    const QByteArray ocupado = "qlftp: p.rar: el nombre ya existe en el servidor: no se sobrescribe\n";
    const QByteArray sinSaber =
        "qlftp: p.rar: el servidor no dice si el nombre ya existe (rechaza SIZE y el listado de la carpeta): no se sube\n";
    const struct {
        const char* caso;
        QStringList desconocidas;
        const char* antes;        // the remote file's bytes before the upload; nullptr for none
        const char* agregado;     // the parameters' tail
        int codigo;
        QByteArray error;
        const char* despues;      // nullptr for no remote file
    } casos[] = {
        {"free name", {}, nullptr, "", 0, "", "nuevo paquete"},
        {"taken name, told by SIZE", {}, "primer paquete", "", 8, ocupado, "primer paquete"},
        {"taken name, told by the listing", {"SIZE"}, "primer paquete", "SOBRESCRIBIR=NO;", 8, ocupado, "primer paquete"},
        {"taken name, neither SIZE nor a listing", {"SIZE", "NLST"}, "primer paquete", "", 7, sinSaber, "primer paquete"},
        {"free name, neither SIZE nor a listing", {"SIZE", "NLST"}, nullptr, "", 7, sinSaber, nullptr},
        {"taken name, overwrite asked", {}, "primer paquete", "sobrescribir=si;", 0, "", "nuevo paquete"},
        {"free name, no rename offered", {"RNFR", "RNTO"}, nullptr, "", 0, "", "nuevo paquete"},
        {"taken name, no rename offered", {"RNFR", "RNTO"}, "primer paquete", "", 8, ocupado, "primer paquete"},
    };
    for (const auto& c : casos) {
        SCOPED_TRACE(c.caso);
        QDir(Remota()).removeRecursively();
        QDir().mkpath(Remota());
        if (c.antes)
            EscribirArchivo(remoto, c.antes);
        ServidorFtp otro(Remota(), kUsuario, kClave, LineaLenta{}, c.desconocidas);
        ASSERT_GT(otro.Puerto(), 0) << otro.Diagnostico().toStdString();
        const Corrida r = Transferir(Parametros(false, otro.Puerto(), kClave, "p.rar", carpeta, Local()) + c.agregado);
        EXPECT_EQ(r.codigo, c.codigo) << r.error.toStdString();
        EXPECT_EQ(r.error, c.error);
        EXPECT_EQ(Archivos(Remota() + QStringLiteral("/Clientes/C/B")), c.despues ? QStringList{"p.rar"} : QStringList());
        if (c.despues) {
            EXPECT_EQ(LeerArchivo(remoto), c.despues);
        }
    }
    const Corrida r = Transferir(Parametros(false, servidor->Puerto(), kClave, "p.rar", carpeta, Local()) + "SOBRESCRIBIR=A;");
    EXPECT_EQ(r.codigo, 2);
    EXPECT_EQ(r.error, "qlftp: parametros: SOBRESCRIBIR debe ser SI o NO\n");
}

// An upload the line drops halfway leaves no file under the package's name nor any other:
// the server still answers, and the partial upload is removed.
TEST(QlftpCorte, AnUploadCutHalfwayLeavesNothingOnTheServer)
{
    EscribirAjustes(QStringLiteral("[FTP]\nTiempoEspera=10\n"));
    QByteArray paquete;
    for (int i = 0; i < 64 * 1024; ++i)
        paquete.append(static_cast<char>(i * 5));
    QTemporaryDir base;
    const QString remota = base.filePath(QStringLiteral("servidor"));
    const QString local = base.filePath(QStringLiteral("local"));
    QDir().mkpath(remota);
    QDir().mkpath(local);
    EscribirArchivo(local + QStringLiteral("/p.rar"), paquete);
    ServidorFtp servidor(remota, kUsuario, kClave, LineaLenta{.bytesPorSegundo = 1000000, .silencioTras = 16 * 1024, .cortado = true});
    ASSERT_GT(servidor.Puerto(), 0) << servidor.Diagnostico().toStdString();
    const Corrida r = Correr(Herramienta(QStringLiteral("qlftp")), {}, Parametros(false, servidor.Puerto(), kClave, "p.rar", "", local));
    EXPECT_EQ(r.codigo, 7) << r.error.toStdString();
    EXPECT_TRUE(r.error.startsWith("qlftp: p.rar: ")) << r.error.toStdString();
    EXPECT_EQ(Archivos(remota), QStringList());
}

// A server that accepts the connection and never greets: the time-out from the settings.
TEST(QlftpEspera, SilentServerTimesOutAsNoConnection)
{
    EscribirAjustes(QStringLiteral("[FTP]\nTiempoEspera=1\n"));
    const int s = ::socket(AF_INET, SOCK_STREAM, 0);
    sockaddr_in a{};
    a.sin_family = AF_INET;
    a.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    socklen_t largo = sizeof a;
    ASSERT_EQ(::bind(s, reinterpret_cast<sockaddr*>(&a), sizeof a), 0);
    ASSERT_EQ(::listen(s, 4), 0);
    ::getsockname(s, reinterpret_cast<sockaddr*>(&a), &largo);

    QTemporaryDir local;
    const Corrida r = Correr(Herramienta(QStringLiteral("qlftp")), {},
                             Parametros(true, ntohs(a.sin_port), kClave, "p.rar", "C", local.path()));
    ::close(s);
    EXPECT_EQ(r.codigo, 4) << r.error.toStdString();
    EXPECT_EQ(Archivos(local.path()), QStringList());
}

// The wait counts silence on the line, not the time a slow line takes. The line moves about
// 16 KB a second, so the 64-KB package takes clearly longer than the wait to cross it (an upload
// hands it all to the kernel at once, and the server's answer comes only once it crossed); a
// line that stops moving fails after the wait either way.
TEST(QlftpEspera, ASlowLineDeliversAndASilentOneFailsAfterTheWait)
{
    EscribirAjustes(QStringLiteral("[FTP]\nTiempoEspera=2\n"));
    QByteArray paquete;
    for (int i = 0; i < 64 * 1024; ++i)
        paquete.append(static_cast<char>(i * 13));
    const struct {
        const char* caso;
        bool descarga;
        qint64 silencioTras;
        int codigo;
    } casos[] = {
        {"slow upload", false, 0, 0},
        {"slow download", true, 0, 0},
        {"upload silent after 8 KB", false, 8192, 7},
        {"download silent after 8 KB", true, 8192, 7},
    };
    for (const auto& c : casos) {
        SCOPED_TRACE(c.caso);
        QTemporaryDir base;
        const QString remota = base.filePath(QStringLiteral("servidor"));
        const QString local = base.filePath(QStringLiteral("local"));
        QDir().mkpath(remota);
        QDir().mkpath(local);
        EscribirArchivo((c.descarga ? remota : local) + QStringLiteral("/p.rar"), paquete);
        ServidorFtp servidor(remota, kUsuario, kClave, LineaLenta{.bytesPorSegundo = 32000, .silencioTras = c.silencioTras});
        ASSERT_GT(servidor.Puerto(), 0) << servidor.Diagnostico().toStdString();

        QElapsedTimer reloj;
        reloj.start();
        const Corrida r = Correr(Herramienta(QStringLiteral("qlftp")), {},
                                 Parametros(c.descarga, servidor.Puerto(), kClave, "p.rar", "", local));
        const qint64 corrida = reloj.elapsed();
        EXPECT_EQ(r.codigo, c.codigo) << r.error.toStdString();
        if (c.codigo == 0) {
            EXPECT_TRUE(LeerArchivo((c.descarga ? local : remota) + QStringLiteral("/p.rar")) == paquete)
                << "the package arrived changed or cut";
        } else {
            SilencioDicho(r.error, 2, corrida);
            // A cut upload leaves nothing under the package's name.
            if (!c.descarga) {
                EXPECT_FALSE(QFileInfo::exists(remota + QStringLiteral("/p.rar")));
            }
        }
        if (c.descarga) {
            EXPECT_EQ(Archivos(local), c.codigo == 0 ? QStringList{"p.rar"} : QStringList());
        }
    }
}

// An upload the line stops taking once libcurl handed it all to the kernel: the wait for the
// kernel's queue and the wait for the server's answer are one silence, told as long as the
// wait it is, not two of them one after the other.
TEST(QlftpEspera, AnUploadStuckInTheKernelsQueueFailsAfterOneWaitNotTwo)
{
    EscribirAjustes(QStringLiteral("[FTP]\nTiempoEspera=4\n"));
    QByteArray paquete;
    for (int i = 0; i < 64 * 1024; ++i)
        paquete.append(static_cast<char>(i * 7));
    QTemporaryDir base;
    const QString remota = base.filePath(QStringLiteral("servidor"));
    const QString local = base.filePath(QStringLiteral("local"));
    QDir().mkpath(remota);
    QDir().mkpath(local);
    EscribirArchivo(local + QStringLiteral("/p.rar"), paquete);
    ServidorFtp servidor(remota, kUsuario, kClave, LineaLenta{.bytesPorSegundo = 320000, .silencioTras = 48 * 1024});
    ASSERT_GT(servidor.Puerto(), 0) << servidor.Diagnostico().toStdString();

    QElapsedTimer reloj;
    reloj.start();
    const Corrida r = Correr(Herramienta(QStringLiteral("qlftp")), {}, Parametros(false, servidor.Puerto(), kClave, "p.rar", "", local));
    const qint64 corrida = reloj.elapsed();
    EXPECT_EQ(r.codigo, 7) << r.error.toStdString();
    // A second wait would be told too: the silence runs on from the same last movement.
    EXPECT_LT(SilencioDicho(r.error, 4, corrida), 8) << "two waits";
}

// A server that stops whole (a stopped process) costs one wait, whichever connection the
// silence falls on: in the middle of an upload or a download, or once every byte of an upload
// arrived and only the server's answer is missing. libcurl would otherwise wait as long again
// for the answer to its goodbye. The line tells the silence as measured.
TEST(QlftpEspera, AServerThatStopsWholeCostsOneWait)
{
    EscribirAjustes(QStringLiteral("[FTP]\nTiempoEspera=3\n"));
    QByteArray paquete;
    for (int i = 0; i < 64 * 1024; ++i)
        paquete.append(static_cast<char>(i * 11));
    const struct {
        const char* caso;
        bool descarga;
        qint64 congelaTras;
    } casos[] = {
        {"upload, midway", false, 16 * 1024},
        {"upload, once every byte arrived", false, paquete.size()},
        {"download, midway", true, 16 * 1024},
    };
    for (const auto& c : casos) {
        SCOPED_TRACE(c.caso);
        QTemporaryDir base;
        const QString remota = base.filePath(QStringLiteral("servidor"));
        const QString local = base.filePath(QStringLiteral("local"));
        QDir().mkpath(remota);
        QDir().mkpath(local);
        EscribirArchivo((c.descarga ? remota : local) + QStringLiteral("/p.rar"), paquete);
        ServidorFtp servidor(remota, kUsuario, kClave,
                             LineaLenta{.bytesPorSegundo = 1000000, .silencioTras = c.congelaTras, .congelado = true});
        ASSERT_GT(servidor.Puerto(), 0) << servidor.Diagnostico().toStdString();

        QElapsedTimer reloj;
        reloj.start();
        const Corrida r = Correr(Herramienta(QStringLiteral("qlftp")), {},
                                 Parametros(c.descarga, servidor.Puerto(), kClave, "p.rar", "", local));
        const qint64 corrida = reloj.elapsed();
        EXPECT_EQ(r.codigo, 7) << r.error.toStdString();
        EXPECT_LT(SilencioDicho(r.error, 3, corrida), 6) << "two waits";
        if (c.descarga) {
            EXPECT_EQ(Archivos(local), QStringList());
        } else {
            EXPECT_FALSE(QFileInfo::exists(remota + QStringLiteral("/p.rar")));
        }
    }
}

// A time-out that is no number is named, not quietly replaced by the default.
TEST(QlftpEspera, ATimeOutThatIsNoNumberIsNamed)
{
    EscribirAjustes(QStringLiteral("[FTP]\nTiempoEspera=diez\n"));
    QTemporaryDir local;
    const Corrida r = Correr(Herramienta(QStringLiteral("qlftp")), {}, Parametros(true, 1, kClave, "p.rar", "C", local.path()));
    EXPECT_EQ(r.codigo, 2);
    EXPECT_EQ(r.error, "qlftp: intercambio.ini [FTP] TiempoEspera: \"diez\" no es un numero de segundos\n");
}

} // namespace
