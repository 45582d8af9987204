#pragma once

#include "ErrorVB.h"

#include <QDateTime>
#include <QString>

// What kind of run this is, asked by every part of the program: unattended or with a person,
// under a host program's name, with a display or not; and the first and the last line of an
// unattended run on standard output, so that a cron mail or a log of many runs tells which run
// is which and how each ended.

// Whether `programa` is the name of a host program of the suite (Quintrelo, dolvenar; letter
// case ignored): run under it, the program works the request queue unattended, as with "AUTO".
bool EsNombreAnfitrion(const QString& programa);
// The same for the name this run was started under.
bool EsCorridaAnfitrion();

// Whether the run works without a person: a run parameter that is not blank. A host-name run
// has one ("AUTO") once the start-up has read its line.
bool CorridaDesatendida();

// Whether the run on the start-up line `linea` will work without a person: a run parameter on
// the line, or a host program's name. Asked before the start-up reads the line.
bool LineaDesatendida(const QString& linea);

// Whether a display can show a window: an interactive run needs one.
bool HayPantalla();

// Error 3704 as the database layer words it, for an operation on a recordset that did not
// open; `detalle` is added between brackets.
ErrorVB ErrorObjetoCerrado(const QString& detalle = {}, const QString& fuente = {});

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
// estado 1" for the sending program (`estado` when the run ends with another).
QString LineaFinSinEmpezar(const QString& programa, const QString& motivo, int estado = 1);
// The same for a run that could not start because another connection held its database past
// the wait: "Fin del ciclo: no se pudo iniciar el sistema, otra corrida tiene el trabajo:
// <motivo>; estado 75" ("..., nada enviado, otra corrida ..." for the sending program).
QString LineaFinOtraCorrida(const QString& programa, const QString& motivo);

// A run that cannot start: the reason on standard error and, where the log's folder lets
// it, in QLERR.LOG; then, for an unattended run, the last line on standard output.
void AvisarInicioFallido(const QString& rutina, const QString& motivo, bool desatendida);

// An error nobody caught, at the top of a run: the run ends as a failure (status 1), told in
// the error log under `rutina`, with its summary's last line (DecirUltimaLinea) when it owes one.
int FinPorErrorNoAtrapado(const QString& rutina, const std::exception& e);

// Prints the first line of an unattended run on the start-up line `linea`: the program, the
// database, the date and time and the program folder.
void AnunciarCorrida(const QString& linea);

// The set-up a run needs before it opens anything: the program folder (created when it is the
// default one), the temporary folder that TEMP names, a readable intercambio.ini. Each failure
// is said on standard error and, where the log's folder allows, in QLERR.LOG; an unattended
// run then ends with its last line. Returns 0, or the exit status of the failed run.
int VerificarArranque(bool desatendida);
