#pragma once

#include "ObjetoGlobal.h"

#include <QByteArray>
#include <QString>
#include <QStringList>

class cFindFiles;

// Outside programs: start one and wait for its end, and find the archiver.

// Full paths of the archiver ("rar") and of its unpacker ("unrar") as BuscarRar found them,
// "" when not found. The windows fill them when they load; packing and unpacking read gRutaRar.
extern QString gRutaRar;
extern QString gRutaUnrar;

// The finder of the last BuscarRar, made anew by every call.
extern ObjetoGlobal<cFindFiles> gBuscador;

// Starts the program (orden[0], a path or a name looked up in PATH; the rest its arguments,
// each one argument as it stands, no shell reads them) and waits for its end. Window events
// keep running meanwhile, woken by the end of the process itself, and there is no time-out.
// True when it started and ended, `mensaje` then empty; false when it could not be started,
// `mensaje` then the text of its start failure (MensajeInicio). `codigoSalida` receives the
// program's exit status (128 + the signal when a signal ended it), -1 when it did not start;
// the caller judges it. With `ultimoError`, the program's standard error is kept rather than
// shown, and its last non-blank line lands there (the reason a failed program gives).
bool EjecutarYEsperar(const QStringList& orden, QString& mensaje, int* codigoSalida = nullptr,
                      QString* ultimoError = nullptr);
// The same, with `entrada` written to the program's standard input (what must not show on a
// command line travels there).
bool EjecutarYEsperar(const QStringList& orden, const QByteArray& entrada, QString& mensaje,
                      int* codigoSalida = nullptr, QString* ultimoError = nullptr);

// The wall-clock time, in nanoseconds, that this process has spent waiting for the programs
// EjecutarYEsperar started (the transfer client, the archiver), added up since it began: what
// the outside programs cost a run, apart from the program's own work.
qint64 TiempoProgramasExternosNs();

// The start failure code of an errno: ENOENT 2, ENOTDIR 3, EACCES and EPERM 5, ENOMEM 8,
// ENOEXEC 11, any other 0 (unknown).
int CodigoInicio(int numeroError);
// The operator's text of a start failure code: 2 "Archivo no encontrado", 3 "Carpeta no
// existe", 5 "Acceso denegado", ..., any other code "Error desconocido".
QString MensajeInicio(int codigo);

// Full path of "unrar" (modo 1) or "rar" (any other modo), "" when not found. The program
// folder is searched first (where the stand-ins are installed), then each folder of PATH in
// order; only an executable file counts.
QString BuscarRar(qint32 modo);
