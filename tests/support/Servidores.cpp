#include "Servidores.h"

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

ServidorFtp::ServidorFtp(const QString& raiz, const QString& usuario, const QString& clave)
    : ServidorPython(QStringLiteral("servidor_ftp.py"), {raiz, usuario, clave})
{
}

QString ServidorFtp::Direccion() const
{
    return QStringLiteral("127.0.0.1:") + QString::number(Puerto());
}
