#pragma once

#include "EstadoRecepcion.h"
#include "Esperas.h"
#include "VistaRecepcion.h"

#include <QString>
#include <QStringList>

#include <functional>
#include <vector>

// The table import the run hands each table to: (unpack folder, table name).
using ImportadorTabla = std::function<void(const QString& carpeta, const QString& tabla)>;

// The reception of the package named in the window's "Ubicacion_Archivo" box: unpack, check
// the package whole against its CONTROL.DAT and its origin (against the database a request's
// route names, else the last reception), write the reception header row under a number of its
// own (every run), record the sender's LOG.DAT, import the ticked tables in their fixed order,
// write the HTML report, compare received with sent totals and show the result sheet (manual
// runs outside a pending request). A package that did not arrive whole writes nothing and comes
// to Incompleta. The package's sender is the request's route; by hand, the point of sale
// whose database it names, or the one a person chooses when several share that name
// (MemoriaRecepciones.h). The very package a finished reception received from that sender is
// not received again: it comes to YaRecibida, naming that reception, and nothing else is done. A
// package not above the last its sender's receptions brought is not applied (Anterior); one
// whose sender or order cannot be settled is not applied either (SinRemitente). Within a
// request the work folder is handed over in CarpetaRetenida, for the request's closing. What it
// came to is returned (ResultadoRecepcion); the window's ErrorEnProceso tells a failure to the
// window's own boxes. Lines refused for their content fail nothing: their tables are listed in
// TablasConRechazos. A call while a run is under way fails at once. The run's boxes (a package
// not whole, one this computer could not unpack, the origin question) wait for a person only
// once the run has let its turn and the work folder go: after a Yes to the origin it takes them
// again and unpacks anew. `contar`, when given, counts the
// lines of each table LOG.DAT names that `importar` was not called for (a table not ticked), so
// that the totals check meets every sent table.
ResultadoRecepcion RecepcionarPaquete(EstadoRecepcion& estado, VistaRecepcion& vista, const ImportadorTabla& importar,
                                      const ImportadorTabla& contar = {});
// The same with the table import engine, ImportarTabla.
ResultadoRecepcion RecepcionarPaquete(EstadoRecepcion& estado, VistaRecepcion& vista);
// A reception that failed before or after the run (its checks declined, an error outside the
// run's own guard), as the state tells it; `desde` made where the reception began.
ResultadoRecepcion ResultadoFallido(const EstadoRecepcion& estado, const ado::MarcaEsperas& desde);

// ---- Steps, each usable on its own ----

// Line 7 of CONTROL.DAT in `ruta` exactly as stored; "" when it cannot be read or is shorter.
QString BaseTransmitida(const QString& ruta);
// Line 2 of CONTROL.DAT in `ruta`, trimmed: the sender's transmission number. "" when it cannot
// be read or is shorter.
QString TransmisionDeclarada(const QString& ruta);

// What a package declares of itself, read before anything of it is written anywhere: whether
// it arrived whole (it unpacks whole and holds every file its CONTROL.DAT names), and the
// sender's transmission number, which orders a branch's packages.
struct PaqueteLeido {
    enum class Fin {
        Entero,
        NoEntero,          // damaged, or a file it declares is missing: the branch sends it again
        DeLaComputadora,   // this computer could not unpack it (no room, no permission, no
                           // archiver): nothing is known of the package, which may be whole
    };
    Fin fin = Fin::NoEntero;
    QString motivo;        // why it is not whole, or why it could not be read, as the reception says it
    qint64 transmision = 0;   // line 2 of its CONTROL.DAT, when Entero
    QString digesto;          // the digest of the archive read, when Entero
};
// Unpacks `paquete` into the folder `carpeta` (emptied first) as an unattended reception does,
// and checks it as the reception checks it. A CONTROL.DAT whose line 2 is no number cannot be
// ordered among the branch's packages: that package is not whole either. The folder is removed
// after, unless `conservar` and the package is whole: its files are then in
// `carpeta`/TMPSINCROAUTOMATICA, for the reception to import from there (EstadoRecepcion::
// CarpetaLeida, with the digest as DigestoLeido).
PaqueteLeido LeerPaquete(const QString& paquete, const QString& carpeta, VistaRecepcion& vista, bool conservar = false);

// The database part of a request's route "<branch>-<database>": the DBNAME of the V_TA_TPV row
// whose SUCURSAL + "-" + DBNAME is the route, else the text after the route's first "-" ("" when
// it has none).
QString BaseDeRuta(const QString& ruta);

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

// How an unpack ended. A package counts as unpacked only when the archiver wrote every entry
// (refused unsafe entries aside) and CONTROL.DAT is there: the control files come first in an
// archive, so they alone prove nothing, and LOG.DAT without CONTROL.DAT declares no table.
struct Descompresion {
    enum class Fin {
        Hecha,
        SinArchivador,     // the archiver could not be started: nothing is known of the package
        DeLaComputadora,   // this computer could not write the entries (no room, no permission):
                           // nothing is known of the package, which may be whole
        Danada,            // the archiver ran and could not write every entry (a cut or damaged archive)
        SinControl,        // every entry written, and no CONTROL.DAT among them
    };
    Fin fin = Fin::SinArchivador;
    QString motivo;        // the archiver's own last error line, when it gave one; why it could not
                           // be started
};

// Unpacks with gRutaRar: at most four runs, until it counts as unpacked; the status line keeps
// the last retry text when it does not. A computer that could not write ends it at the first
// run. Nothing is shown: the caller tells the outcome.
Descompresion Descomprimir(const PlanDescompresion& plan, const QString& paquete, VistaRecepcion& vista);

// The files the package unpacked in `carpeta` lacks of what its CONTROL.DAT declares: the file
// of every table it has a section for (the section's name + ".DAT", however many sections the
// table has) and, when it names any table, LOG.DAT, which every send with a table writes.
// CONTROL.DAT itself when it is missing. Names are matched without regard to letter case. A
// CONTROL.DAT of its seven header lines alone declares nothing more: an empty send.
QStringList ArchivosFaltantes(const QString& carpeta);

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
