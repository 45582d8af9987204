#pragma once

#include "ObjetoGlobal.h"

#include <QString>

// Reader of the suite's INI files (KR482vd.INI): Windows-1252, found in the program folder
// under any letter case, sections such as "PC|USUARIO", names compared without regard to
// case. Program-wide as gIni. The program never writes these files.
class ArchivoIni {
public:
    // The value of [seccion] clave of `archivo` (a name in the program folder, or a full
    // path), or `defecto` when the file, the section or the key is missing.
    QString LeerIni(const QString& archivo, const QString& seccion, const QString& clave,
                    const QString& defecto = {}) const;
};

extern ObjetoGlobal<ArchivoIni> gIni;
