#pragma once

#include <QString>

// What a run checks and says before its work begins.

// Prints the first line of an unattended run on the start-up line `linea`: the program, the
// database, the date and time and the program folder.
void AnunciarCorrida(const QString& linea);

// The set-up a run needs before it opens anything: the program folder (created when it is the
// default one), the temporary folder that TEMP names, a readable intercambio.ini. Each failure
// is said on standard error and, where the temporary folder allows, in QLERR.LOG; an unattended
// run then ends with its last line. Returns 0, or the exit status of the failed run.
int VerificarArranque(bool desatendida);
