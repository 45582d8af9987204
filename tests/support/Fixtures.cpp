#include "Fixtures.h"

#include <gtest/gtest.h>

#include <QDir>
#include <QFile>
#include <QFileInfo>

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

void InstalarHerramienta(const QString& nombre)
{
    const QString origen = Herramienta(nombre);
    ASSERT_TRUE(QFileInfo::exists(origen)) << "build the tool " << nombre.toStdString();
    const QString destino = QDir(CarpetaPruebaActual()).filePath(nombre);
    QFile::remove(destino);
    ASSERT_TRUE(QFile::copy(origen, destino)) << destino.toStdString();
}

QByteArray LeerArchivo(const QString& ruta, const QByteArray& siFalta)
{
    QFile f(ruta);
    return f.open(QIODevice::ReadOnly) ? f.readAll() : siFalta;
}

void EscribirArchivo(const QString& ruta, const QByteArray& datos)
{
    QDir().mkpath(QFileInfo(ruta).absolutePath());
    QFile f(ruta);
    if (!f.open(QIODevice::WriteOnly | QIODevice::Truncate) || f.write(datos) != datos.size())
        ADD_FAILURE() << "cannot write " << ruta.toStdString();
}

void EscribirPrograma(const QString& ruta, const QByteArray& texto)
{
    EscribirArchivo(ruta, texto);
    QFile::setPermissions(ruta, QFile::permissions(ruta) | QFile::ExeOwner);
}

VariableEntorno::VariableEntorno(const char* nombre, const QByteArray& valor)
    : nombre_(nombre), habia_(qEnvironmentVariableIsSet(nombre)), antes_(qgetenv(nombre))
{
    if (valor.isNull())
        qunsetenv(nombre);
    else
        qputenv(nombre, valor);
}

VariableEntorno::~VariableEntorno()
{
    if (habia_)
        qputenv(nombre_, antes_);
    else
        qunsetenv(nombre_);
}
