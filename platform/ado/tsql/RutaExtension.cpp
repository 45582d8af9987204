#include "FuncionesSqlite.h"

#include "Carpetas.h"

#include <QCoreApplication>
#include <QDir>
#include <QFileInfo>

namespace ado::tsql {

QString RutaExtensionSqlite()
{
    const QString nombre = QFileInfo(QStringLiteral(INTERCAMBIO_RUTA_EXTENSION)).fileName();
    // An installed program carries the module among its tools; a program folder laid out by
    // hand, beside its executable.
    if (const QString instaladas = CarpetaHerramientasInstaladas(); !instaladas.isEmpty())
        return QDir(instaladas).absoluteFilePath(nombre);
    const QString carpeta = QCoreApplication::instance()
        ? QCoreApplication::applicationDirPath()
        : QFileInfo(QStringLiteral("/proc/self/exe")).canonicalFilePath().section(u'/', 0, -2);
    const QString junto = QDir(carpeta).absoluteFilePath(nombre);
    if (QFileInfo::exists(junto))
        return junto;
    return QStringLiteral(INTERCAMBIO_RUTA_EXTENSION);
}

} // namespace ado::tsql
