/*
 * Finds an INI file whatever its letter case, decodes it from Windows-1252 and returns one key of
 * one section, giving the caller's default on any failure.
 */
#include "ArchivoIni.h"

#include "ArchivosTexto.h"
#include "Carpetas.h"
#include "ErrorVB.h"
#include "Ini.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>

ObjetoGlobal<ArchivoIni> gIni;

QString ArchivoIni::LeerIni(const QString& archivo, const QString& seccion, const QString& clave,
                            const QString& defecto) const
{
    const QFileInfo info(archivo);
    // A relative name is looked up in the program folder, not the working directory; an absolute
    // path is split into its own folder and name.
    const QString carpeta = info.isAbsolute() ? info.path() : CarpetaPrograma();
    const QString nombre = info.isAbsolute() ? info.fileName() : archivo;
    QString ruta;
    try {
        ruta = ResolverArchivo(carpeta, nombre);
    } catch (const ErrorVB&) {
        return defecto;  // two files of that name in different case: neither is read
    }
    QFile f(ruta);
    if (!f.open(QIODevice::ReadOnly))
        return defecto;
    return ValorIni(DeCp1252(f.readAll()), seccion, clave).value_or(defecto);
}
