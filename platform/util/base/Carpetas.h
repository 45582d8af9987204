#pragma once

#include <QString>

// The program folder: INTERCAMBIO_HOME when set, else the folder of the running executable.
// Configuration files, the stand-in tools and the settings file live there.
QString CarpetaPrograma();

// The temporary folder: TEMP, else TMP, else TMPDIR, else /tmp (blank values count as unset).
QString CarpetaTemporal();

// A path inside a folder, with exactly one "/" between them.
QString EnCarpeta(const QString& carpeta, const QString& nombre);
