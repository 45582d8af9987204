#pragma once

#include "DB_Dll.h"

#include <QString>

#include <functional>

// The start-up every run passes through, and the end of an interactive run.

// The connection dialog the start-up hands to DB_Dll::PedirDatosConexion before it opens the
// business connection: frmAcceso unless replaced (tests); empty, a missing log-in fails. An
// unattended run never calls it.
extern std::function<bool(DB_Dll::DatosConexion&)> gDialogoConexion;

// The program's help file, set by the start-up.
extern QString gArchivoAyuda;

// The start-up. Reads the start-up line (`lineaSustituta` when not empty, else the command
// line; with `leerIni` and an empty line, the one built from KR482vd.INI), opens the business
// connection unless it is open already, then the statistics connection, prepares the lookup
// engine and consultas.qrx, loads the configuration and records the access.
//  - In an unattended run (run parameter, host-name run, no display) the message service turns
//    unattended first; a host-name run's parameter becomes "AUTO".
//  - A log-in that fails (or an empty server or login in an unattended run) writes a line to
//    QLERR.LOG and ends the program with status 1 through TerminarPrograma.
//  - An error 5 in a step is passed over; any other stops the start-up, is logged under
//    "InicializarSistema" and gives False. True once the access is recorded.
//  - An unattended run that the start-up ends from inside (a connection lost for good once the
//    database opened) still says one last line, "Fin del ...: no se pudo iniciar el sistema
//    (ver <QLERR.LOG>)...". The caller's pending last line (FijarUltimaLinea) is set again
//    when the start-up returns.
// `cadenaConexion` may give the connection string and receives the one used.
bool InicializarSistema(bool leerIni, const QString& lineaSustituta, QString& cadenaConexion,
                        long ubicacionCursor = 3);

// The end of a run whose start-up failed: no run may go on without its configuration. The
// start-up logged its reason; a manual run shows the error box first. Ends with status 1.
[[noreturn]] void TerminarPorInicioFallido();

// The start-up line built from KR482vd.INI for this computer and user.
QString LineaDesdeIni();

// Closes this run's access record and releases the program-wide objects.
void FinalizarSistema();

// One Control_Acceso row for this start (process name "" is the program's name); gIdAcceso
// gets its id. True when the row was written.
bool RegistrarAcceso(const QString& proceso = {});
// Writes the end time into this run's Control_Acceso row when it has none yet.
void RegistrarEgreso();

// The task Control_Acceso records when the menu gives none.
QString TareaSinMenu(const QString& programa, const QString& usuario, const QString& base);

// Whether the user is an administrator in TA_USUARIOS. Errors reach the caller.
bool EsAdministrador(const QString& usuario);

class QTabWidget;
// The tab guard of the exchange windows: when tab 1 (the tables) was just chosen and the logged
// user is no administrator, "Usted no tiene permisos para ingresar a esta solapa!" is shown and
// the tab control goes back to `anterior`. A failing look-up is reported and counts as "no".
void GuardaSolapaTablas(QTabWidget& tabulador, int anterior, const QString& rutina);
