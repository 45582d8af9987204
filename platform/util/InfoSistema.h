#pragma once

#include "ObjetoGlobal.h"

#include <QString>

// Computer and user names and the system folder. Program-wide as gSistema.
class InfoSistema {
public:
    QString NombrePC() const;         // the host name
    QString NombreUsuario() const;    // the login name of the user running the program
    // A folder for the program's own scratch files: TMP, else TMPDIR, else /tmp. The
    // program never writes a real system folder.
    QString CarpetaSistema() const;
};

extern ObjetoGlobal<InfoSistema> gSistema;
