#include "Herramientas.h"

#include "Fixtures.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>

#include <arpa/inet.h>
#include <netinet/in.h>
#include <sys/socket.h>
#include <unistd.h>

namespace {

QString Python()
{
    // The Debian interpreter: another python3 first on PATH lacks the Debian modules.
    return QFileInfo::exists(QStringLiteral("/usr/bin/python3")) ? QStringLiteral("/usr/bin/python3")
                                                                  : QStringLiteral("python3");
}

} // namespace

Corrida Correr(const QString& programa, const QStringList& argumentos, const QByteArray& entrada)
{
    QProcess p;
    p.start(programa, argumentos);
    Corrida r;
    if (!p.waitForStarted(10000))
        return r;
    p.write(entrada);
    p.closeWriteChannel();
    if (!p.waitForFinished(120000)) {
        p.kill();
        p.waitForFinished();
        return r;
    }
    r.salida = p.readAllStandardOutput();
    r.error = p.readAllStandardError();
    if (p.exitStatus() == QProcess::NormalExit)
        r.codigo = p.exitCode();
    return r;
}

ServidorPython::ServidorPython(const QString& script, const QStringList& argumentos)
    : proceso_(std::make_unique<QProcess>())
{
    const QString ruta = QStringLiteral(INTERCAMBIO_SOURCE_DIR "/tests/tools/") + script;
    proceso_->start(Python(), QStringList{ruta} + argumentos);
    if (!proceso_->waitForStarted(10000))
        return;
    while (!proceso_->canReadLine() && proceso_->state() == QProcess::Running)
        proceso_->waitForReadyRead(10000);
    puerto_ = proceso_->readLine().trimmed().toInt();
}

ServidorPython::~ServidorPython()
{
    proceso_->closeWriteChannel();
    if (!proceso_->waitForFinished(10000)) {
        proceso_->kill();
        proceso_->waitForFinished();
    }
}

QString ServidorPython::Diagnostico() const
{
    return QString::fromLocal8Bit(proceso_->readAllStandardError());
}

void EscribirAjustes(const QString& contenido)
{
    QFile f(QDir(CarpetaPruebaActual()).filePath(QStringLiteral("intercambio.ini")));
    if (f.open(QIODevice::WriteOnly | QIODevice::Truncate))
        f.write(contenido.toUtf8());
}

int PuertoCerrado()
{
    const int s = ::socket(AF_INET, SOCK_STREAM, 0);
    sockaddr_in a{};
    a.sin_family = AF_INET;
    a.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    socklen_t largo = sizeof a;
    ::bind(s, reinterpret_cast<sockaddr*>(&a), sizeof a);
    ::getsockname(s, reinterpret_cast<sockaddr*>(&a), &largo);
    ::close(s);
    return ntohs(a.sin_port);
}
