/*
 * Test helpers that build paths from the compile-time source and build folders and from
 * INTERCAMBIO_HOME, read and write files in them, and pack branch packages by running the built
 * rar over a list file. Failures go to GoogleTest: InstalarHerramienta uses fatal assertions,
 * which return from it at once, while the writers and the packer use ADD_FAILURE, so the test goes
 * on. VariableEntorno changes one variable for its lifetime, and its destructor puts back the
 * earlier state.
 */
#include "Fixtures.h"

#include <gtest/gtest.h>

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QProcess>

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
    // QFile::copy will not overwrite an existing file, so a copy left by an earlier install is
    // removed first.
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
    // The parent folder is made first, so a path several folders deep can be written in one call.
    QDir().mkpath(QFileInfo(ruta).absolutePath());
    QFile f(ruta);
    // A short write fails the test just as a failed open does.
    if (!f.open(QIODevice::WriteOnly | QIODevice::Truncate) || f.write(datos) != datos.size())
        ADD_FAILURE() << "cannot write " << ruta.toStdString();
}

void EscribirPrograma(const QString& ruta, const QByteArray& texto)
{
    EscribirArchivo(ruta, texto);
    // Adds the owner's execute bit to the permissions the file already has.
    QFile::setPermissions(ruta, QFile::permissions(ruta) | QFile::ExeOwner);
}

void EscribirAjustes(const QString& contenido)
{
    EscribirArchivo(QDir(CarpetaPruebaActual()).filePath(QStringLiteral("intercambio.ini")), contenido.toUtf8());
}

QString PaqueteDeSucursal(const QString& archivo, const QMap<QString, QByteArray>& archivos)
{
    // Counts packages across the whole process, so each call gets its own folders: the first call
    // uses origen1 and lista1.lst, the second origen2 and lista2.lst, and earlier packages are not
    // mixed into later ones.
    static int paquetes = 0;
    const QDir home(CarpetaPruebaActual());
    const QString origen = home.filePath(QStringLiteral("origen%1/TMPSINCROAUTOMATICA").arg(++paquetes));
    for (auto it = archivos.begin(); it != archivos.end(); ++it)
        EscribirArchivo(QDir(origen).filePath(it.key()), it.value());
    // The archiver's list file, as the sending run writes it: one pattern, CR LF.
    const QString lista = home.filePath(QStringLiteral("lista%1.lst").arg(paquetes));
    EscribirArchivo(lista, (origen + QStringLiteral("/*\r\n")).toLatin1());
    QDir().mkpath(QFileInfo(archivo).path());
    QProcess rar;
    rar.start(Herramienta(QStringLiteral("rar")), {QStringLiteral("a"), archivo, QStringLiteral("@") + lista});
    // Waits up to two minutes; a timeout, a crash or a nonzero exit code all count as a failed
    // packing.
    const bool bien = rar.waitForFinished(120000) && rar.exitStatus() == QProcess::NormalExit && rar.exitCode() == 0;
    if (!bien)
        ADD_FAILURE() << "rar a " << archivo.toStdString() << ": " << rar.readAllStandardError().toStdString();
    return archivo;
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
    // The variable is unset again when it was unset before, not left set to empty.
    if (habia_)
        qputenv(nombre_, antes_);
    else
        qunsetenv(nombre_);
}
