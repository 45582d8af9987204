#pragma once

#include "ErrorVB.h"
#include "Pasos.h"

#include <QString>

#include <functional>

// The central error reporter. Shows the error in a box titled with the error's source, " - "
// and the routine, and " Aviso al operador!!! - 2 " (Abort, Retry, Ignore and the critical
// icon unless `botones` says otherwise), appends one line to the error log QLERR.LOG
// and returns the answer: 4 run the failing statement again, 5 go on with the next, any other
// leave the routine. Error 0 shows and writes nothing and gives 0 (the log file is still
// created). Unattended the box is not shown, the answer is the service's fixed one, and the
// log still gets exactly one line. Never raises.
int AvisoError(const ErrorVB& error, int botones = 18, const QString& rutina = {});

// The box title for an error and a routine.
QString TituloAvisoError(const ErrorVB& error, const QString& rutina);

// ConReintento with AvisoError as the reporter.
Paso ConAviso(const QString& rutina, const std::function<void()>& paso, int botones = 18);
