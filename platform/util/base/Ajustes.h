#pragma once

#include <QString>

// The settings file intercambio.ini in the program folder. It holds what the Windows platform
// gave the program by itself (work folder, ODBC driver names, mail server, key file, log-ins).
// The program only reads it (UTF-8); the demo and install scripts write it.
namespace Ajustes {

// Full path of the settings file.
QString Archivo();

// The value of [seccion] clave in the settings file, read afresh on every call (the program
// folder changes between tests). A missing file, section or key, or a blank value, gives the
// default of the table in Ajustes.cpp; a key the table does not know gives "".
QString Leer(const QString& seccion, const QString& clave);

// The default of a key as the table gives it ("" for a key the table does not know).
QString Defecto(const QString& seccion, const QString& clave);

// [FTP] TiempoEspera: the FTP client's time-out in seconds (60 when absent); 0 when the file
// holds no positive number there, which a caller must report: a typing slip must not quietly
// become the default.
long SegundosEsperaFtp();

} // namespace Ajustes
