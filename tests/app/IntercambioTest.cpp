// The executable as the demo runs it: tables and row counts, and a failure that says what
// failed without showing the log-in.
#include "BasesPrueba.h"
#include "Ingles.h"
#include "PantallaVirtual.h"

#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QFileInfo>
#include <QProcess>
#include <QProcessEnvironment>
#include <QRegularExpression>
#include <QTemporaryDir>

#include <gtest/gtest.h>

namespace {

struct Salida {
    int codigo = -1;
    QString out, err;
};

Salida Correr(const QStringList& args, const QProcessEnvironment& entorno = QProcessEnvironment::systemEnvironment())
{
    QProcess p;
    p.setProcessEnvironment(entorno);
    p.start(QStringLiteral(INTERCAMBIO_BINARY_DIR "/app/intercambio"), args);
    p.waitForFinished(60000);
    return {p.exitStatus() == QProcess::NormalExit ? p.exitCode() : -1,
            QString::fromUtf8(p.readAllStandardOutput()), QString::fromUtf8(p.readAllStandardError())};
}

} // namespace

TEST(Intercambio, ListaTablasConSusFilasOFallaSinMostrarLaClave)
{
    QTemporaryDir dir;
    BaseSqlite(dir.filePath("SUCURSAL1.db"))
        .Correr("CREATE TABLE MA_RUBROS (ID int); INSERT INTO MA_RUBROS VALUES (1), (2);"
                "CREATE TABLE [MV TEST] (ID int); CREATE VIEW V AS SELECT * FROM MA_RUBROS;");
    ASSERT_FALSE(HasFailure());
    const Salida bien = Correr({"--tablas", "@Server=sqlite:" + dir.path() + ";@DbName=sucursal1;"});
    EXPECT_EQ(bien.codigo, 0) << bien.err.toStdString();
    EXPECT_EQ(bien.out.split('\n', Qt::SkipEmptyParts),
              QStringList({QString("MA_RUBROS").leftJustified(32) + " 2", QString("MV TEST").leftJustified(32) + " 0"}));

    const Salida mal = Correr({"--tablas", "@Server=sqlite:" + dir.path() + ";@DbName=NADA;@Usuario=sa;@Password=S3creta;"});
    EXPECT_EQ(mal.codigo, 1);
    EXPECT_TRUE(mal.err.startsWith("intercambio: abriendo la base de datos: ")) << mal.err.toStdString();
    EXPECT_FALSE((mal.out + mal.err).contains("S3creta"));
    EXPECT_FALSE(QFile::exists(dir.filePath("NADA.db")));

    EXPECT_TRUE(Correr({"--version"}).out.contains(QRegularExpression("^intercambio [0-9.]+ \\(commit .+\\)\n$")));
    const Salida desconocido = Correr({"--enviar"});
    EXPECT_EQ(desconocido.codigo, 2);
    EXPECT_EQ(desconocido.err, "intercambio: argumento desconocido --enviar; la ayuda: intercambio --help\n");
}

// Every argument is recognised, options before or after the start-up line, or the run ends at
// once with one line and status 2, having opened nothing: no program folder, no lock, no
// database. Help asked after a line is still help.
TEST(Intercambio, EveryArgumentIsRecognisedOrTheRunEndsWithStatus2)
{
    QTemporaryDir dir;
    const QString home = dir.filePath("programa");
    const QString linea = "@Server=sqlite:" + dir.path() + ";@DbName=CASA_CENTRAL;@Usuario=ADMIN;@Password=S3creta;"
                          "@ParametroAdicional=AUTO;";
    QProcessEnvironment entorno = QProcessEnvironment::systemEnvironment();
    entorno.insert("INTERCAMBIO_HOME", home);
    entorno.insert("TEMP", dir.path());
    const struct {
        const char* caso;
        QStringList args;
        QString error;   // standard error, without its line end
    } casos[] = {
        {"unknown option after the line", {linea, "--dry-run"},
         "intercambio: argumento desconocido --dry-run; la ayuda: intercambio --help"},
        {"short option before the line", {"-n", linea}, "intercambio: argumento desconocido -n; la ayuda: intercambio --help"},
        // A refusal names the option, never what follows "=".
        {"an option carrying a password", {"--password=S3creta", linea},
         "intercambio: argumento desconocido --password=...; la ayuda: intercambio --help"},
        {"the start-up line joined to its option", {"--tablas=" + linea},
         "intercambio: argumento desconocido --tablas=...; la ayuda: intercambio --help"},
        {"a second start-up line", {linea, linea},
         "intercambio: sobra un argumento: la linea de inicio va en uno solo, entre comillas; la ayuda: intercambio --help"},
        {"a line split by the shell", {"@Server=sqlite:/datos;", "@DbName=X;"},
         "intercambio: sobra un argumento: la linea de inicio va en uno solo, entre comillas; la ayuda: intercambio --help"},
        {"an option of another one", {"--codigo", "779", linea},
         "intercambio: --codigo va solo con --articulo; la ayuda: intercambio --help"},
        {"--tablas without its line", {"--tablas"},
         "intercambio: --tablas necesita la linea de inicio o la cadena de conexion; la ayuda: intercambio --help"},
        {"--tablas with --articulo", {"--tablas", "--articulo", linea},
         "intercambio: --tablas y --articulo no van juntos; uso: intercambio --articulo [--codigo <codigo de barras>] "
         "[--lista <lista de precios>] \"<linea de inicio>\""},
    };
    for (const auto& c : casos) {
        SCOPED_TRACE(c.caso);
        const Salida s = Correr(c.args, entorno);
        EXPECT_EQ(s.codigo, 2);
        EXPECT_EQ(s.err, c.error + "\n");
        EXPECT_EQ(s.out, "");
        EXPECT_FALSE(QFileInfo::exists(home));
        EXPECT_EQ(QDir(dir.path()).entryList(QDir::Files), QStringList());
    }
    const Salida ayuda = Correr({linea, "--help"}, entorno);
    EXPECT_EQ(ayuda.codigo, 0);
    EXPECT_TRUE(ayuda.out.startsWith("Uso: intercambio")) << ayuda.out.toStdString();
    EXPECT_FALSE(QFileInfo::exists(home));
}

// The article window needs a person: bad arguments give the usage line, a run without a
// display says so and ends.
TEST(Intercambio, ArticleWindowArgumentsAndNoDisplay)
{
    for (const QStringList& mal : {QStringList{"--articulo"}, QStringList{"--articulo", "--codigo"},
                                   QStringList{"--articulo", "--otra", "@Server=x;"}}) {
        const Salida s = Correr(mal);
        EXPECT_EQ(s.codigo, 2) << mal.join(' ').toStdString();
        EXPECT_TRUE(s.err.contains("uso: intercambio --articulo [--codigo <codigo de barras>]")) << s.err.toStdString();
    }
    // Started as cron starts it: no runtime folder, which Qt would complain of in English.
    QProcessEnvironment entorno = QProcessEnvironment::systemEnvironment();
    entorno.remove("XDG_RUNTIME_DIR");
    const Salida sinPantalla =
        Correr({"--articulo", "--codigo", "7790001234567", "@Server=sqlite:/nada;@DbName=X;"}, entorno);
    EXPECT_EQ(sinPantalla.codigo, 2);
    EXPECT_TRUE(sinPantalla.err.contains("intercambio: --articulo: no hay pantalla")) << sinPantalla.err.toStdString();
    for (const QString& linea : sinPantalla.err.split('\n', Qt::SkipEmptyParts))
        EXPECT_FALSE(EsIngles(linea)) << linea.toStdString();
    EXPECT_TRUE(sinPantalla.out.isEmpty());
}

// The start-up the demo gives: databases from schema/demo. An unattended run works the (empty)
// queue and ends by itself with status 0, as "intercambio" with a run parameter and as
// "quintrelo", with its last line and status, with a display or without: a scheduled agent
// that stayed on a display with its window hidden would leave one process behind per run and
// never tell how it ended. Both runs keep the one reception template.
namespace {

void UnaCorridaDesatendidaTerminaSola(const QProcessEnvironment& entorno)
{
    QTemporaryDir dir;
    const QString datos = dir.filePath("datos");
    ASSERT_TRUE(CrearBasesDemo(datos));
    const QString linea = "@Server=sqlite:" + datos + ";@DbName=CASA_CENTRAL;@Usuario=ADMIN;@Password=;";
    const QString anfitrion = dir.filePath("quintrelo");
    ASSERT_TRUE(QFile::link(QStringLiteral(INTERCAMBIO_BINARY_DIR "/app/intercambio"), anfitrion));
    const struct {
        const char* caso;
        QString programa;
        QStringList argumentos;
    } casos[] = {
        {"run parameter", QStringLiteral(INTERCAMBIO_BINARY_DIR "/app/intercambio"), {linea + "@ParametroAdicional=AUTO;"}},
        {"host name", anfitrion, {linea}},
    };
    for (const auto& c : casos) {
        SCOPED_TRACE(c.caso);
        QProcess p;
        p.setProcessEnvironment(entorno);
        p.start(c.programa, c.argumentos);
        const bool termino = p.waitForFinished(60000);
        if (!termino) {
            p.kill();
            p.waitForFinished();
        }
        ASSERT_TRUE(termino) << "the run did not end: " << p.readAllStandardOutput().toStdString();
        const QString err = QString::fromUtf8(p.readAllStandardError());
        EXPECT_EQ(p.exitCode(), 0) << err.toStdString();
        const QStringList lineas = QString::fromUtf8(p.readAllStandardOutput()).split('\n', Qt::SkipEmptyParts);
        ASSERT_FALSE(lineas.isEmpty()) << err.toStdString();
        EXPECT_TRUE(lineas.last().startsWith("Fin del ciclo: ")) << lineas.join('\n').toStdString();
        EXPECT_TRUE(lineas.last().endsWith("; estado 0")) << lineas.join('\n').toStdString();
    }

    EXPECT_EQ(BaseSqlite(datos + "/CASA_CENTRAL.db").Valor("SELECT COUNT(*) FROM MV_TRANSMISIONESCFG WHERE Nombre = 'SINCRONIZACION'"),
              "1");
}

} // namespace

// Without a display it runs offscreen; this needs no virtual display, so it runs everywhere.
TEST(Intercambio, UnattendedRunEndsByItselfWithoutADisplay)
{
    QProcessEnvironment sinPantalla = QProcessEnvironment::systemEnvironment();
    sinPantalla.remove("DISPLAY");
    sinPantalla.remove("WAYLAND_DISPLAY");
    sinPantalla.insert("QT_QPA_PLATFORM", "offscreen");
    UnaCorridaDesatendidaTerminaSola(sinPantalla);
}

TEST(Intercambio, UnattendedRunEndsByItselfOnADisplay)
{
    PantallaVirtual pantalla;
    if (!pantalla.Lista())
        GTEST_SKIP() << pantalla.Motivo().toStdString();
    UnaCorridaDesatendidaTerminaSola(pantalla.Entorno());
}

// Without a display a run that needs a person says so and ends at once, holding no lock: it
// would otherwise wait for ever for a window nobody sees.
TEST(Intercambio, WithoutDisplayARunNeedingAPersonEndsWithStatus2)
{
    QTemporaryDir dir;
    QProcessEnvironment entorno = QProcessEnvironment::systemEnvironment();
    entorno.remove("DISPLAY");
    entorno.remove("WAYLAND_DISPLAY");
    entorno.insert("INTERCAMBIO_HOME", dir.path());
    const QString corvexa4 = dir.filePath("corvexa4");
    ASSERT_TRUE(QFile::link(QStringLiteral(INTERCAMBIO_BINARY_DIR "/app/intercambio"), corvexa4));
    for (const QString& programa : {QStringLiteral(INTERCAMBIO_BINARY_DIR "/app/intercambio"), corvexa4}) {
        SCOPED_TRACE(programa.toStdString());
        QProcess p;
        p.setProcessEnvironment(entorno);
        QElapsedTimer reloj;
        reloj.start();
        p.start(programa, {"@Server=sqlite:" + dir.path() + ";@DbName=SUCURSAL1;"});
        ASSERT_TRUE(p.waitForFinished(10000));
        EXPECT_LT(reloj.elapsed(), 5000);   // at once (about 50 ms), with room for a loaded machine
        EXPECT_EQ(p.exitCode(), 2);
        const QStringList lineas = QString::fromUtf8(p.readAllStandardError()).split('\n', Qt::SkipEmptyParts);
        ASSERT_EQ(lineas.size(), 1) << lineas.join('\n').toStdString();
        EXPECT_TRUE(lineas[0].contains("necesita pantalla")) << lineas[0].toStdString();
        EXPECT_TRUE(lineas[0].contains("@ParametroAdicional=AUTO;")) << lineas[0].toStdString();
    }
    EXPECT_TRUE(QDir(dir.path()).entryList({"*.lock"}, QDir::Files).isEmpty());
}

// A run that cannot start says why on standard error and in QLERR.LOG (unless the temporary
// folder is what is missing), and an unattended one still has its first and last lines: the
// program, database and time, then the outcome in the summaries' own form, with status 1. Run
// as cron runs it, naming no temporary folder, it keeps its log in the program folder, never in
// the /tmp every user shares; a log it cannot write leaves standard error to tell the error.
TEST(Intercambio, AStartThatFailsSaysWhyAndEndsWithItsLastLine)
{
    const QString sinBase = "intercambio: Error de Conexion a Base de Datos: No se pudo abrir la base de datos NO_EXISTE "
                            "del servidor sqlite:%1/datos: ";
    const QString finSinBase = "Fin del ciclo: no se pudo abrir la base de datos NO_EXISTE del servidor sqlite:%1/datos";
    const struct {
        const char* caso;
        const char* programa;
        const char* base;
        std::function<void(QTemporaryDir&, QProcessEnvironment&)> preparar;
        QString error;       // the reason, as standard error and the log give it
        QString ultima;      // the last line on standard output, without the status
        QString log;         // where the log is, in the test's folder; "" for nowhere
        QString aviso = {};  // the line after the reason on standard error, when there is one
    } casos[] = {
        {"temporary folder missing", "intercambio", "CASA_CENTRAL",
         [](QTemporaryDir& d, QProcessEnvironment& e) { e.insert("TEMP", d.filePath("no-existe")); },
         "intercambio: TEMP: la carpeta temporal %1/no-existe no existe", "Fin del ciclo: la carpeta temporal %1/no-existe no existe",
         ""},
        {"temporary folder a file", "intercambio", "CASA_CENTRAL",
         [](QTemporaryDir& d, QProcessEnvironment& e) {
             QFile(d.filePath("archivo")).open(QIODevice::WriteOnly);
             e.insert("TEMP", d.filePath("archivo"));
         },
         "intercambio: TEMP: la carpeta temporal %1/archivo no es una carpeta",
         "Fin del ciclo: la carpeta temporal %1/archivo no es una carpeta", ""},
        // A folder where the settings file should be: unreadable whoever runs the test.
        {"settings unreadable", "corvexa4", "SUCURSAL1",
         [](QTemporaryDir& d, QProcessEnvironment&) { QDir().mkpath(d.filePath("programa/intercambio.ini")); },
         "corvexa4: intercambio.ini: el archivo de ajustes %1/programa/intercambio.ini no se puede leer: es una carpeta (errno 21)",
         "Fin del envio: el archivo de ajustes %1/programa/intercambio.ini no se puede leer: es una carpeta (errno 21), nada enviado",
         "tmp/QLERR.LOG"},
        {"database missing", "intercambio", "NO_EXISTE", [](QTemporaryDir&, QProcessEnvironment&) {}, sinBase, finSinBase,
         "tmp/QLERR.LOG"},
        {"no temporary folder named", "intercambio", "NO_EXISTE",
         [](QTemporaryDir&, QProcessEnvironment& e) {
             for (const char* v : {"TEMP", "TMP", "TMPDIR"})
                 e.remove(v);
         },
         sinBase, finSinBase, "programa/QLERR.LOG"},
        // The database refuses the run's access record (a full disk, a lock held past the wait):
        // the lines say what failed and why.
        {"access record refused", "intercambio", "CASA_CENTRAL",
         [](QTemporaryDir& d, QProcessEnvironment&) {
             ASSERT_TRUE(CrearBasesDemo(d.filePath("datos")));
             BaseSqlite(d.filePath("datos/CASA_CENTRAL.db"))
                 .Correr("CREATE TRIGGER disco_lleno BEFORE INSERT ON Control_Acceso BEGIN SELECT RAISE(ABORT, 'disco lleno'); END");
         },
         "intercambio: InicializarSistema: No se pudo registrar el acceso del usuario ADMIN: 547 : disco lleno",
         "Fin del ciclo: no se pudo iniciar el sistema: no se pudo registrar el acceso del usuario ADMIN: 547 : disco lleno "
         "(ver %1/tmp/QLERR.LOG)",
         "tmp/QLERR.LOG"},
        {"log unwritable", "intercambio", "NO_EXISTE",
         [](QTemporaryDir& d, QProcessEnvironment&) { QDir().mkpath(d.filePath("tmp/QLERR.LOG")); }, sinBase, finSinBase, "",
         "intercambio: no se pudo escribir el registro de errores: Error de acceso a la ruta o el archivo: "
         "%1/tmp/QLERR.LOG: es una carpeta (errno 21)"},
    };
    for (const auto& c : casos) {
        SCOPED_TRACE(c.caso);
        QTemporaryDir dir;
        QDir().mkpath(dir.filePath("programa"));
        QDir().mkpath(dir.filePath("tmp"));
        QProcessEnvironment entorno = QProcessEnvironment::systemEnvironment();
        entorno.insert("INTERCAMBIO_HOME", dir.filePath("programa"));
        entorno.insert("TEMP", dir.filePath("tmp"));
        c.preparar(dir, entorno);
        const QString programa = dir.filePath(c.programa);
        ASSERT_TRUE(QFile::link(QStringLiteral(INTERCAMBIO_BINARY_DIR "/app/intercambio"), programa));
        QProcess p;
        p.setProcessEnvironment(entorno);
        p.start(programa, {"@Server=sqlite:" + dir.filePath("datos") + ";@DbName=" + c.base +
                           ";@Usuario=ADMIN;@Password=;@ParametroAdicional=AUTO;"});
        ASSERT_TRUE(p.waitForFinished(60000));
        EXPECT_EQ(p.exitCode(), 1);
        const QStringList salida = QString::fromUtf8(p.readAllStandardOutput()).split('\n', Qt::SkipEmptyParts);
        const QString error = QString::fromUtf8(p.readAllStandardError());
        ASSERT_EQ(salida.size(), 2) << salida.join('\n').toStdString();
        EXPECT_TRUE(salida[0].startsWith(QStringLiteral("Inicio del %1: %2, base %3 del servidor sqlite:%4/datos, ")
                                             .arg(QString(c.programa) == "corvexa4" ? "envio" : "ciclo", c.programa,
                                                  c.base, dir.path())))
            << salida[0].toStdString();
        EXPECT_TRUE(salida[0].endsWith(", carpeta del programa " + dir.filePath("programa"))) << salida[0].toStdString();
        EXPECT_EQ(salida[1], QString(c.ultima).arg(dir.path()) + "; estado 1");
        const QStringList lineas = error.split('\n', Qt::SkipEmptyParts);
        ASSERT_EQ(lineas.size(), c.aviso.isEmpty() ? 1 : 2) << error.toStdString();
        EXPECT_TRUE(lineas[0].startsWith(QString(c.error).arg(dir.path()))) << error.toStdString();
        if (!c.aviso.isEmpty()) {
            EXPECT_EQ(lineas[1], c.aviso.arg(dir.path()));
        }
        EXPECT_FALSE(error.contains("?")) << error.toStdString();   // a statement: nobody is there to answer
        for (const QString lugar : {"tmp/QLERR.LOG", "programa/QLERR.LOG"})
            EXPECT_EQ(QFileInfo(dir.filePath(lugar)).isFile(), lugar == c.log) << lugar.toStdString();
        QFile log(dir.filePath(c.log));
        if (!c.log.isEmpty() && log.open(QIODevice::ReadOnly)) {
            const QString linea = QString::fromLatin1(log.readAll());
            EXPECT_EQ(linea.count("\r\n"), 1) << linea.toStdString();
            EXPECT_TRUE(linea.contains(error.section(": ", 2).trimmed().left(40))) << linea.toStdString();
        }
    }
}

// A program folder the run cannot write (here a file where the folder should be): the start-up
// fails, and the unattended run ends there with status 1 and the reason in the log, instead of
// working the queue without its configuration.
TEST(Intercambio, AFailedStartUpEndsTheRun)
{
    QTemporaryDir dir;
    const QString datos = dir.filePath("datos");
    ASSERT_TRUE(CrearBasesDemo(datos));
    QFile(dir.filePath("programa")).open(QIODevice::WriteOnly);
    QDir().mkpath(dir.filePath("tmp"));
    QProcessEnvironment entorno = QProcessEnvironment::systemEnvironment();
    entorno.insert("INTERCAMBIO_HOME", dir.filePath("programa"));
    entorno.insert("TEMP", dir.filePath("tmp"));
    const Salida s = Correr({"@Server=sqlite:" + datos + ";@DbName=CASA_CENTRAL;@Usuario=ADMIN;@Password=;@ParametroAdicional=AUTO;"},
                            entorno);
    EXPECT_EQ(s.codigo, 1) << s.err.toStdString();
    QFile log(dir.filePath("tmp/QLERR.LOG"));
    ASSERT_TRUE(log.open(QIODevice::ReadOnly));
    const QList<QByteArray> lineas = log.readAll().split('\n');
    ASSERT_EQ(lineas.size(), 2) << lineas.join('\n').toStdString();   // one line and its end
    EXPECT_TRUE(lineas[0].contains("InicializarSistema")) << lineas[0].toStdString();
    EXPECT_TRUE(lineas[0].contains("consultas.qrx")) << lineas[0].toStdString();
    // The cycle never ran: it would have recorded its synchronisation template.
    EXPECT_EQ(BaseSqlite(datos + "/CASA_CENTRAL.db").Valor("SELECT COUNT(*) FROM MV_TRANSMISIONESCFG WHERE Nombre = 'SINCRONIZACION'"),
              "0");
}
