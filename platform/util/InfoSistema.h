#pragma once

#include "ObjetoGlobal.h"

#include <QString>

class QWidget;

// Computer and user names and the system folder. Program-wide as gSistema.
class InfoSistema {
public:
    QString NombrePC() const;         // the host name
    QString NombreUsuario() const;    // the login name of the user running the program
    // A folder for the program's own scratch files: TMP, else TMPDIR, else /tmp. The
    // program never writes a real system folder.
    QString CarpetaSistema() const;
    // Opens a document or web address with the desktop's program for it (ShellExecute's
    // "open"); the other arguments of the original call are kept for the callers and unused.
    // Only an interactive run opens anything. True when the desktop took it.
    bool AbrirDocumento(QWidget* ventana, const QString& operacion, const QString& documento,
                        const QString& parametros = {}, const QString& carpeta = {},
                        int mostrar = 0) const;
};

extern ObjetoGlobal<InfoSistema> gSistema;
