#pragma once

#include <QDateTime>
#include <QString>

// The error log QLERR.LOG, one line per reported error, shared by every reporter of the
// program (the error boxes and the unattended message service):
//   03-25-2021 14:05:09 Rutina: - Cfg Mensaje Ha ocurrido el Siguiente Error (13) ... Respondió : Ignorar

// "Ha ocurrido el Siguiente Error (" + number + ") " + the description trimmed.
QString MensajeError(long numero, const QString& descripcion);

// The word the log gives an answer code: 4 "Reintentar", 5 "Ignorar", 3 "Abortar",
// 2 "Cancelar", 6 "Sí", 7 "No"; "" for any other code (1, OK, among them).
QString PalabraRespuesta(int respuesta);

// The log line (without its line end). The routine part is "- " + routine with trailing
// blanks removed, nothing when no routine is given; the message loses surrounding blanks.
QString TextoLineaLogError(const QDateTime& momento, const QString& rutina, const QString& mensaje,
                           int respuesta);

// The error log of the program and its tools: QLERR.LOG in the temporary folder the
// environment names (TEMP, TMP, TMPDIR), else in the program folder, never in the /tmp every
// user shares: a log another user made there first refuses every line of this one.
QString ArchivoLogErrores();

// Appends the line for now to the log file `archivo` (created when missing), Windows-1252
// with CR LF, whole or not at all, and tells it on standard error as "program: routine:
// message" for whoever reads the terminal or a cron mail. Never raises: a log that cannot be
// written leaves the line unwritten (false), and standard error is then all there is of it.
bool LineaLogError(const QString& archivo, const QString& rutina, const QString& mensaje,
                   int respuesta);

// How many lines were reported since the program started, each on standard error and, unless
// it failed, in its log.
int LineasLogError();

// How many lines could not be written to their log since the program started (the first such
// failure is told on standard error, with its reason).
int FallosLogError();

// Where a summary sends its reader for the run's errors: "ver <path of QLERR.LOG>", or, once a line
// could not be written there, standard error, where every error was told as well.
QString DondeVerErrores();

// One line for a person at a terminal or reading a cron mail, in the terminal's encoding: on
// standard output, or on standard error when `error`. Written at once.
void LineaTerminal(const QString& texto, bool error = false);
