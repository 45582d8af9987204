#pragma once

#include <QString>

// The program's own name: the base name of argv[0] without folder and extension. It is the
// name the program was started under, not the file it resolves to, so a link named
// "Quintrelo" to the executable runs as the host program it stands in for.
QString NombrePrograma();
// Replaces the name (tests, or a caller that knows better); "" returns to argv[0].
void FijarNombrePrograma(const QString& nombre);

// The start-up line the suite's programs hand over: the one the program's command line gave
// (FijarLineaComando), else the arguments after the program name joined by one blank. It
// carries the password: never log or show it.
QString LineaComando();
// The start-up line read from the command line, its options left out.
void FijarLineaComando(const QString& linea);

// Called before the first date is read or written: the local time zone is taken once for the
// whole run. Without TZ the C library looks at the zone file again at every local time
// conversion, and the exchange converts one or more dates for every row it moves.
void FijarZonaLocal();
