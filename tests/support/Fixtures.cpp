#include "Fixtures.h"

#include <QDir>

QString Fixture(const QString& nombre)
{
    return QDir(QStringLiteral(INTERCAMBIO_SOURCE_DIR "/tests/fixtures")).filePath(nombre);
}

QString Herramienta(const QString& nombre)
{
    return QDir(QStringLiteral(INTERCAMBIO_BINARY_DIR "/tools")).filePath(nombre);
}

QString CarpetaEsquema()
{
    return QStringLiteral(INTERCAMBIO_SOURCE_DIR "/schema");
}

QString CarpetaPruebaActual()
{
    return qEnvironmentVariable("INTERCAMBIO_HOME");
}
