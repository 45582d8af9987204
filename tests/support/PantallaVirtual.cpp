#include "PantallaVirtual.h"

#include <QStringList>

PantallaVirtual::PantallaVirtual()
{
    xvfb_.setProgram(QStringLiteral("Xvfb"));
    // The server picks a free display and writes its number once it takes clients.
    xvfb_.setArguments({QStringLiteral("-displayfd"), QStringLiteral("1"), QStringLiteral("-screen"), QStringLiteral("0"),
                        QStringLiteral("1280x1000x24"), QStringLiteral("-nolisten"), QStringLiteral("tcp")});
    xvfb_.start();
    bool listo = xvfb_.waitForStarted();
    while (listo && !xvfb_.canReadLine())
        listo = xvfb_.waitForReadyRead(20000);
    if (!listo) {
        motivo_ = QStringLiteral("Xvfb no arranca: ") + xvfb_.errorString() + QLatin1Char(' ') +
                  QString::fromLocal8Bit(xvfb_.readAllStandardError());
        xvfb_.kill();
        xvfb_.waitForFinished();
        return;
    }
    nombre_ = QStringLiteral(":") + QString::fromLatin1(xvfb_.readLine()).trimmed();
}

PantallaVirtual::~PantallaVirtual()
{
    if (xvfb_.state() == QProcess::NotRunning)
        return;
    xvfb_.terminate();
    if (!xvfb_.waitForFinished(10000)) {
        xvfb_.kill();
        xvfb_.waitForFinished();
    }
}

QProcessEnvironment PantallaVirtual::Entorno(QProcessEnvironment entorno) const
{
    entorno.insert(QStringLiteral("DISPLAY"), nombre_);
    entorno.insert(QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("xcb"));
    entorno.remove(QStringLiteral("WAYLAND_DISPLAY"));
    // Under the address sanitizer: the X keyboard library copies a counted, unterminated name
    // with strndup, which the strict string checks take for an overflow.
    if (entorno.contains(QStringLiteral("ASAN_OPTIONS")))
        entorno.insert(QStringLiteral("ASAN_OPTIONS"),
                       entorno.value(QStringLiteral("ASAN_OPTIONS")) + QStringLiteral(":strict_string_checks=0"));
    return entorno;
}
