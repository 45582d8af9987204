#pragma once

#include "ErrorVB.h"

#include <QDateTime>
#include <QString>

// The first and the last line of an unattended run on standard output, so that a cron mail or a
// log of many runs tells which run is which and how each ended.

// Whether the program runs as the sending program (CORVEXA4, letter case ignored): its run is a
// send ("envio"), any other a reception cycle ("ciclo").
bool CorridaDeEnvio(const QString& programa);

// "Inicio del ciclo: intercambio, base CASA_CENTRAL del servidor sqlite:/datos, 14/12/2026 23:30:05,
// carpeta del programa /var/lib/intercambio" ("Inicio del envio: ..." for the sending program).
// The server is the line's own text; the line's log-in and password are never shown. The
// folder tells a run that fell back to the default one (no INTERCAMBIO_HOME) from the one meant.
QString LineaInicioCorrida(const QString& programa, const QString& base, const QString& servidor,
                           const QDateTime& momento, const QString& carpetaPrograma);

// The last line of a run that ended before its work began, in the form of the summaries' own
// last line: "Fin del ciclo: <motivo>; estado 1", or "Fin del envio: <motivo>, nada enviado;
// estado 1" for the sending program.
QString LineaFinSinEmpezar(const QString& programa, const QString& motivo);

// A run that cannot start: the reason on standard error and, where the temporary folder lets
// it, in QLERR.LOG; then, for an unattended run, the last line on standard output.
void AvisarInicioFallido(const QString& rutina, const QString& motivo, bool desatendida);
