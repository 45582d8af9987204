#include "Proceso.h"

#include <gtest/gtest.h>

#include <QCoreApplication>
#include <QDeadlineTimer>
#include <QDir>
#include <QFile>
#include <QTimer>

#include <cerrno>
#include <csignal>

#include <sys/types.h>
#include <unistd.h>

namespace {

QString EnTemp(const QString& nombre)
{
    return QDir(qEnvironmentVariable("TEMP")).filePath(nombre);
}

TEST(Proceso, ExitCodeSignalAndStartFailure)
{
    const QString noEjecutable = EnTemp(QStringLiteral("datos.sh"));
    {
        QFile f(noEjecutable);
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        f.write("exit 0\n");
    }
    const struct {
        QStringList argumentos;
        int errorInicio, codigo, senal;
        bool exito;
    } casos[] = {
        {{QStringLiteral("/bin/true")}, 0, 0, 0, true},
        {{QStringLiteral("/bin/false")}, 0, 1, 0, false},
        {{QStringLiteral("sh"), QStringLiteral("-c"), QStringLiteral("exit 7")}, 0, 7, 0, false},   // found in PATH
        {{QStringLiteral("/bin/sh"), QStringLiteral("-c"), QStringLiteral("kill -TERM $$")}, 0, -1, SIGTERM, false},
        {{QStringLiteral("/no/existe/programa")}, ENOENT, -1, 0, false},
        {{QStringLiteral("programa-que-no-existe-en-path")}, ENOENT, -1, 0, false},
        {{noEjecutable}, EACCES, -1, 0, false},   // not executable
    };
    for (const auto& c : casos) {
        const proc::Resultado r = proc::Ejecutar({.argumentos = c.argumentos});
        const std::string que = c.argumentos.join(' ').toStdString();
        EXPECT_EQ(r.errorInicio, c.errorInicio) << que;
        EXPECT_EQ(r.codigo, c.codigo) << que;
        EXPECT_EQ(r.senal, c.senal) << que;
        EXPECT_EQ(r.Exito(), c.exito) << que;
    }
}

TEST(Proceso, ArgumentsAreNotReadByAShell)
{
    // One argument with blanks, quotes and a ";" reaches the program as it stands.
    const QString destino = EnTemp(QStringLiteral("con blancos; 'y' \"comillas\".txt"));
    const auto r = proc::Ejecutar({.argumentos = {QStringLiteral("/usr/bin/touch"), destino}});
    EXPECT_TRUE(r.Exito());
    EXPECT_TRUE(QFile::exists(destino));
}

TEST(Proceso, StandardInputArrivesAndIsClosed)
{
    const QString destino = EnTemp(QStringLiteral("entrada.txt"));
    // Larger than a socket buffer: the writer must keep feeding while the program reads.
    QByteArray datos = "DOWNLOAD=a.rar;SERVER=localhost;PASSWORD=x;\n";
    datos += QByteArray(1 << 20, 'z');
    const auto r = proc::Ejecutar({.argumentos = {QStringLiteral("/bin/sh"), QStringLiteral("-c"),
                                                  QStringLiteral("cat > \"$1\""), QStringLiteral("sh"), destino},
                                   .entrada = datos});
    ASSERT_TRUE(r.Exito());
    QFile f(destino);
    ASSERT_TRUE(f.open(QIODevice::ReadOnly));
    EXPECT_EQ(f.readAll(), datos);

    // Without input the program reads an empty /dev/null, never the terminal.
    EXPECT_TRUE(proc::Ejecutar({.argumentos = {QStringLiteral("/bin/sh"), QStringLiteral("-c"),
                                               QStringLiteral("test -z \"$(cat)\"")}}).Exito());
}

TEST(Proceso, InputToAProgramThatDoesNotReadIt)
{
    // The program ends without reading: the rest of the input is dropped, no SIGPIPE for us.
    const auto r = proc::Ejecutar({.argumentos = {QStringLiteral("/bin/true")}, .entrada = QByteArray(4 << 20, 'x')});
    EXPECT_TRUE(r.Exito());
}

TEST(Proceso, EventsRunWhileItWaits)
{
    // The program ends only once the timer has made the file, so it ends only if the event
    // loop ran during the wait; the time limit keeps a broken wait from hanging the test.
    const QString senal = EnTemp(QStringLiteral("senal"));
    bool disparado = false;
    QTimer::singleShot(20, [&] {
        disparado = true;
        QFile f(senal);
        (void)f.open(QIODevice::WriteOnly);
    });
    const auto r = proc::Ejecutar(
        {.argumentos = {QStringLiteral("/bin/sh"), QStringLiteral("-c"),
                        QStringLiteral("while [ ! -e \"$1\" ]; do sleep 0.01; done"), QStringLiteral("sh"), senal},
         .tiempoMaximoMs = 10000});
    EXPECT_TRUE(disparado);
    EXPECT_TRUE(r.Exito());
}

TEST(Proceso, TimeLimitKillsTheProgram)
{
    const auto r = proc::Ejecutar({.argumentos = {QStringLiteral("/bin/sleep"), QStringLiteral("30")},
                                   .tiempoMaximoMs = 100});
    EXPECT_TRUE(r.tiempoAgotado);
    EXPECT_EQ(r.senal, SIGKILL);
    EXPECT_FALSE(r.Exito());
}

TEST(Proceso, StartWithoutWaitGivesThePidAndReapsIt)
{
    EXPECT_EQ(proc::Lanzar({.argumentos = {QStringLiteral("/no/existe")}}).errorInicio, ENOENT);

    const proc::Inicio i = proc::Lanzar({.argumentos = {QStringLiteral("/bin/true")}});
    ASSERT_EQ(i.errorInicio, 0);
    ASSERT_GT(i.pid, 0);
    // Once the event loop has seen its end, the process is gone, not left as a zombie.
    QDeadlineTimer limite(10000);
    while (::kill(i.pid, 0) == 0 && !limite.hasExpired())
        QCoreApplication::processEvents(QEventLoop::AllEvents, 50);
    EXPECT_NE(::kill(i.pid, 0), 0);
}

} // namespace
