#include "Programa.h"

#include <csignal>
#include <cstdio>

#include <QCoreApplication>
#include <QFileInfo>
#include <QStringList>

#include <clocale>
#include <ctime>
#include <optional>

namespace {

QString& NombreFijado()
{
    static QString nombre;
    return nombre;
}

std::optional<QString>& LineaFijada()
{
    static std::optional<QString> linea;
    return linea;
}

QByteArrayList& PausasPendientes()
{
    static QByteArrayList puntos;
    return puntos;
}

} // namespace

QString NombrePrograma()
{
    if (!NombreFijado().isEmpty())
        return NombreFijado();
    if (!QCoreApplication::instance())
        return {};
    // arguments()[0] is argv[0] as the program was called, link names included; the
    // application's file path would follow the link to the real executable.
    const QString llamado = QCoreApplication::arguments().value(0);
    return QFileInfo(llamado).completeBaseName();
}

void FijarNombrePrograma(const QString& nombre)
{
    NombreFijado() = nombre;
}

QString LineaComando()
{
    if (LineaFijada())
        return *LineaFijada();
    if (!QCoreApplication::instance())
        return {};
    return QCoreApplication::arguments().mid(1).join(QLatin1Char(' '));
}

void FijarLineaComando(const QString& linea)
{
    LineaFijada() = linea;
}

void FijarZonaLocal()
{
    // The same zone the C library takes when TZ is unset, named so that it is read once.
    if (!qEnvironmentVariableIsSet("TZ"))
        qputenv("TZ", ":/etc/localtime");
    tzset();
}

void NumerosEnFormaC()
{
    std::setlocale(LC_NUMERIC, "C");
}

void FijarPausasDePrueba(const QByteArray& puntos)
{
    PausasPendientes() = puntos.split(',');
    PausasPendientes().removeAll(QByteArray());
}

void PausaDePrueba(const char* punto)
{
    // Each point once: a point passed is no longer pending.
    if (PausasPendientes().removeOne(QByteArray(punto))) {
        std::fflush(nullptr);
        ::raise(SIGSTOP);
    }
}
