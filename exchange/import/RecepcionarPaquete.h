#pragma once

#include "EstadoRecepcion.h"
#include "VistaRecepcion.h"

#include <QString>
#include <QStringList>

#include <functional>
#include <vector>

// The table import the run hands each table to: (unpack folder, table name).
using ImportadorTabla = std::function<void(const QString& carpeta, const QString& tabla)>;

// The reception of the package named in the window's "Ubicacion_Archivo" box: unpack, check
// the origin (against the database a request's route names, else the last reception), write
// the reception header row under a number of its own (every run), record the sender's LOG.DAT,
// import the ticked tables in their fixed order, write the HTML report, compare received with
// sent totals and show the result sheet (manual runs outside a pending request). A pending
// request's package that a finished reception already received is not received again:
// RecibidaAntes names that reception and nothing else is done. Its outcome is
// the window's ErrorEnProceso; lines refused for their content do not set it, their tables are
// listed in TablasConRechazos. A call while a run is under way sets it and returns at once.
void RecepcionarPaquete(EstadoRecepcion& estado, VistaRecepcion& vista, const ImportadorTabla& importar);
// The same with the table import engine, ImportarTabla.
void RecepcionarPaquete(EstadoRecepcion& estado, VistaRecepcion& vista);

// ---- Steps, each usable on its own ----

// Line 7 of CONTROL.DAT in `ruta` exactly as stored; "" when it cannot be read or is shorter.
QString BaseTransmitida(const QString& ruta);

// The database part of a request's route "<branch>-<database>": the DBNAME of the V_TA_TPV row
// whose SUCURSAL + "-" + DBNAME is the route, else the text after the route's first "-" ("" when
// it has none).
QString BaseDeRuta(const QString& ruta);

// The number of a finished reception (valid, with its end) that received a package of the
// name `paquete` ends with (its folder aside, letter case aside) from the database the
// request's route names; "" when none did. A reception records the archive it received. Only
// committed rows count, whatever the connection reads otherwise.
QString RecepcionTerminadaDe(const QString& paquete, const QString& ruta);

// The next reception number: the largest Transmision among the MV_TRANSMISIONES rows of
// Tipo "E", plus 1.
qint64 ProximaRecepcion();

// Where a package is unpacked.
struct PlanDescompresion {
    char variante = 'A';       // A: manual ".rar"; B: manual, any other extension; C: unattended
    QString orden;             // "x" keeps the stored folder names, "e" drops them
    QString carpetaComando;    // where the archiver runs
    QString destino;           // the archiver's target folder
    QString descomprimido;     // the folder that holds CONTROL.DAT and the data files
};
PlanDescompresion PlanificarDescompresion(const QString& paquete, bool esManual, const QString& dirTrabajo);

// Unpacks with gRutaRar: at most four runs, until Control.dat or Log.dat is found. False when
// the package did not unpack; the status line then keeps the last retry text and `motivo` the
// archiver's own last error line, when it gave one ("No space left on device", a damaged archive).
bool Descomprimir(const PlanDescompresion& plan, const QString& paquete, VistaRecepcion& vista, QString& motivo);

// One record of LOG.DAT: the seven fields as read.
struct RegistroLog {
    QStringList campos;        // NRO, TIPO, TABLA, TC, FECHA, REGISTROS, IMPORTE
};
// The complete records of LOG.DAT, read as a stream of comma-separated fields (double quotes
// allowed, a line end ends a field); an incomplete last record is passed over.
std::vector<RegistroLog> LeerLogDat(const QString& archivo);

// The ImportarTabla calls of this run, in order: the franchise tables, or the ticked tables
// of the fixed list (the voucher types once, before the first voucher group) and the
// accounts files found in `carpeta`.
QStringList TablasAImportar(const VistaRecepcion& vista, bool franquicia, const QString& carpeta);

// Removes the log rows of every reception that did not finish (its header void and without
// an end); their header rows stay, void. Only while no other reception of the database runs.
void AnularRecepcionesInconclusas();

// Whether this reception's 'R' rows (NRO, NRORECEP) differ from the sent figures: per table,
// the sums of REGISTROS and IMPORTE against those of REGISTROSENVIADOS and IMPORTEENVIADO; a
// null sum agrees only with a null sum. A reception that did not finish has no rows to compare.
bool HayDiferenciasRecepcion(const QString& nro, const QString& nroRecep);

// The result sheet's query; the run shows it only for a reception that finished or wrote nothing.
QString ConsultaPlanillaRecepcion(const QString& nro, const QString& nroRecep);
