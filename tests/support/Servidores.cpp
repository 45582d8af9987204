/*
 * Starts the helper servers the tests talk to. ServidorPython runs a script from tests/tools under
 * python3 and takes the port it reports on its first output line; on destruction it closes the
 * script's standard input, waits up to 10 s, and kills it after that. ServidorFtp only turns its
 * settings into that script's arguments. ServidorMudo instead opens a listening loopback socket
 * itself and never accepts, so clients connect into the kernel's queue and get no greeting. Both
 * report a port of 0 when they could not start.
 */
#include "Servidores.h"

#include <arpa/inet.h>
#include <netinet/in.h>
#include <sys/socket.h>
#include <unistd.h>

#include <QDeadlineTimer>
#include <QFileInfo>

QString Python()
{
    // The Debian interpreter: another python3 first on PATH lacks the Debian modules.
    return QFileInfo::exists(QStringLiteral("/usr/bin/python3")) ? QStringLiteral("/usr/bin/python3")
                                                                  : QStringLiteral("python3");
}

ServidorPython::ServidorPython(const QString& script, const QStringList& argumentos)
    : proceso_(std::make_unique<QProcess>())
{
    // The script runs from the source tree, so INTERCAMBIO_SOURCE_DIR must be a string literal for
    // this concatenation to compile.
    const QString ruta = QStringLiteral(INTERCAMBIO_SOURCE_DIR "/tests/tools/") + script;
    proceso_->start(Python(), QStringList{ruta} + argumentos);
    // If the process does not start within 10 s, puerto_ stays 0, which the tests check with
    // ASSERT_GT.
    if (!proceso_->waitForStarted(10000))
        return;
    // Bounded: a server that never tells its port fails the test instead of holding it.
    puerto_ = SiguienteLinea(60000).toInt();
}

ServidorPython::~ServidorPython()
{
    // End of input is the script's signal to stop; the kill comes only after 10 s.
    proceso_->closeWriteChannel();
    if (!proceso_->waitForFinished(10000)) {
        proceso_->kill();
        // Reaps the killed process, so the QProcess is not destroyed while its child still runs.
        proceso_->waitForFinished();
    }
}

QString ServidorPython::SiguienteLinea(int msMaximo)
{
    QDeadlineTimer plazo(msMaximo);
    // waitForReadyRead can return with only part of a line, so this loops until a whole line is
    // there, the process ends, or the deadline passes.
    while (!proceso_->canReadLine() && proceso_->state() == QProcess::Running && !plazo.hasExpired())
        proceso_->waitForReadyRead(int(plazo.remainingTime()));
    // A partial line left at the deadline is not returned; the caller gets "" instead.
    return proceso_->canReadLine() ? QString::fromLocal8Bit(proceso_->readLine()).trimmed() : QString();
}

QString ServidorPython::Diagnostico() const
{
    return QString::fromLocal8Bit(proceso_->readAllStandardError());
}

ServidorFtp::ServidorFtp(const QString& raiz, const QString& usuario, const QString& clave, int bytesPorSegundo,
                         int subidaPorSegundo)
    : ServidorPython(QStringLiteral("servidor_ftp.py"),
                     {raiz, usuario, clave, QString::number(bytesPorSegundo), QString::number(subidaPorSegundo)})
{
}

ServidorFtp::ServidorFtp(const QString& raiz, const QString& usuario, const QString& clave, LineaLenta linea,
                         const QStringList& desconocidas)
    : ServidorPython(QStringLiteral("servidor_ftp.py"), {raiz, usuario, clave, QStringLiteral("0"), QStringLiteral("0"),
                                                          QString::number(linea.bytesPorSegundo),
                                                          QString::number(linea.silencioTras),
                                                          linea.congelado ? QStringLiteral("1")
                                                          : linea.cortado ? QStringLiteral("2")
                                                                          : QStringLiteral("0"),
                                                          desconocidas.join(QLatin1Char(','))})
{
}

QString ServidorFtp::Direccion() const
{
    return QStringLiteral("127.0.0.1:") + QString::number(Puerto());
}

ServidorMudo::ServidorMudo()
{
    // SOCK_CLOEXEC keeps the tools the tests start from inheriting the socket.
    fd_ = ::socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
    if (fd_ < 0)
        return;
    // sin_port is left at 0, so the kernel picks a free port, and getsockname reads it back.
    sockaddr_in direccion{};
    direccion.sin_family = AF_INET;
    direccion.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    socklen_t largo = sizeof direccion;
    // Up to 16 connections complete without accept(). On any failure puerto_ stays 0, and the
    // descriptor is still closed by the destructor.
    if (::bind(fd_, reinterpret_cast<sockaddr*>(&direccion), largo) != 0 || ::listen(fd_, 16) != 0 ||
        ::getsockname(fd_, reinterpret_cast<sockaddr*>(&direccion), &largo) != 0)
        return;
    puerto_ = ntohs(direccion.sin_port);
}

ServidorMudo::~ServidorMudo()
{
    if (fd_ >= 0)
        ::close(fd_);
}

QString ServidorMudo::Direccion() const
{
    return QStringLiteral("127.0.0.1:%1").arg(puerto_);
}
