#pragma once

#include "ArmarConsultaClave.h"
#include "CamposImportacion.h"
#include "EstadoRecepcion.h"
#include "ImportacionAsientos.h"
#include "Recordset.h"
#include "VistaRecepcion.h"

#include <QDateTime>
#include <QString>

#include <functional>

class ErrorVB;

// Loads one <TABLE>.DAT of an unpacked package into the business database (gDBPrincipal):
// the column list from CONTROL.DAT, the line loop with its blank test and business-unit filter,
// the per-line import (accounting entries entry by entry, every other table by its key), the
// statistics, and the table's error file <TABLE>_Err.TXT in `Carpeta`.
//
// It writes estado.NroTransmisionOrigen, RegistrosRecibidos, ErrorEnProceso, LineasRechazadas
// (emptied first: the entries of this call), the table's count in estado.Conteos and the errors
// of its statistics slot; it reads the boxes and check boxes through `vista`.
void ImportarTabla(EstadoRecepcion& estado, VistaRecepcion& vista, const QString& Carpeta,
                   const QString& Tabla);

// The same frame for a table the package carries and this reception was not asked for: its
// lines are read and counted as left out, on the summary and on the reception log rows, and
// nothing of them is written. So every table the sender counted is counted on receipt.
void ContarTablaSinRecibir(EstadoRecepcion& estado, VistaRecepcion& vista, const QString& Carpeta,
                           const QString& Tabla);

// The state of one ImportarTabla call, shared by the per-line imports, and its failure policy.
class ImportacionTabla {
public:
    ImportacionTabla(EstadoRecepcion& estado, VistaRecepcion& vista, QString carpeta, QString tabla);
    // The summary's count of this table: an index, not a reference, since another table's
    // first count may move the entries.
    ConteoTabla& Conteo() { return estado.Conteos[IndiceConteo]; }

    void Ejecutar();

    EstadoRecepcion& estado;
    VistaRecepcion& vista;
    QString Carpeta;                 // with one trailing "/"
    QString Tabla;
    bool EsTablaEsp = false;         // ESP_MA_CUENTAS or ESP_MA_CUENTASADIC
    bool SoloContar = false;         // a table not asked for: every line is left out
    QString UnidadNegocioFiltro;
    QString CamposTabla;             // names separated by SeparadorCampos, blanks kept
    QString LineaDatos;              // the current line as received
    short IndiceTabla = 0;
    std::size_t IndiceConteo = 0;    // this table's entry in estado.Conteos, found once per run
    long RegistrosProcesados = 0;
    long LineasLeidas = 0;
    long CantidadErrores = 0;
    long LineasSinCabecera = 0;      // of CantidadErrores, refused for their voucher's missing header
    // Lines a failure that was not theirs kept unwritten (another connection's lock, a full
    // disk): no refusal, and not in the error file; a reception of the package again writes them.
    long CantidadNoGrabadas = 0;
    bool SinLineas = true;
    QString ConsultaLinea;
    std::vector<Valor> ValoresConsulta;   // bound to ConsultaLinea's "?" markers
    ado::Recordset RecordsetLinea;
    bool EdicionPendiente = false;
    // The columns of CamposTabla with their copy rules, read once per column list.
    struct ColumnaCopia {
        QString nombre;
        ReglaColumna regla;
    };
    std::vector<ColumnaCopia> ColumnasCopia;
    QString ColumnasCopiaDe;         // the column list and table they were worked out for
    QString ColumnasCopiaTabla;
    GrupoTabla GrupoCopia = GrupoTabla::Otras;
    bool CopiaFranquicia = false;    // the franchise tables that note the stock date
    bool SelloRecepcion = false;     // Recepcion and transmision take the reception number
    EstadoNormaliza Normalizacion;   // the quote map of the accounting INSERT
    FormaGuardada FormaClaves;       // how the looked-up table stores its keys
    ImportacionAsientos Asientos;

    const QString& Separador() const { return estado.SeparadorCampos; }
    bool EsAsientos() const;

    // How a guarded step ended.
    enum class Desenlace {
        Hecho,     // the step ran
        Fallado,   // it failed; the failure was handled and the caller abandons what depends on it
        Terminar,  // a file went missing: the routine ends
    };

    // Runs one step under the import's failure policy, in this order: a pending edit of
    // RecordsetLinea is cancelled; a transaction end without a transaction (native 3903) is
    // passed over; otherwise "ERR" is posted with the description, ErrorEnProceso is set and the
    // line is recorded for the error file (a line of an accounting entry instead marks its batch
    // failed, which records it when the batch closes); a missing file (53) ends the routine.
    // `registrarLinea` false: the failure is counted but no line is recorded (steps after a
    // batch's commit, and the statistics of the account repair).
    Desenlace Guardar(const std::function<void()>& paso, bool registrarLinea = true);

    // Records one rejected line with its message (CR LF after each text). `deContenido` false:
    // the line failed for no fault of its own and is only counted as not written.
    void RegistrarRechazo(const QString& mensaje, const QString& linea, bool deContenido = true);
    // A line a rule leaves unwritten (the current one by default): counted apart, with its
    // motive, in the summary and the report, and on the reception log rows as the sender
    // counted it.
    void Omitir(MotivoOmision motivo);
    void Omitir(MotivoOmision motivo, const QString& linea);
    // The current line names a voucher that V_MV_CPTE does not hold and that this reception did
    // not leave out: it is refused like a line refused for its content, with `comprobante`
    // ("TC IDCOMPROBANTE") in its message.
    void RechazarSinCabecera(const QString& comprobante);
    // The current V_MV_CPTE line is left out by a unit rule: its voucher's lines are left out
    // too, not refused for a missing header.
    void RecordarComprobanteOmitido();
    // "ERR" on this table's slot, the pointer restored, and ErrorEnProceso set unless the
    // failure is a line refused for its content (the line then goes to the error file and the
    // package still counts as received).
    void RegistrarError(const QString& descripcion, bool deContenido = false);
    // Whether the failure just caught refused the line for its content, judged by the
    // connection's state and its first error: not a lost connection, time-out or busy database.
    static bool RechazoDeContenido();
    // The message of a rejected line: the provider's first error, else the failure's own
    // description, else the column list.
    QString MensajeDe(const ErrorVB& e) const;

    // Adds this call's entries to <TABLE>_Err.TXT as one block below what earlier receptions
    // left there, beginning with the line that names this reception (nothing when no entry);
    // a table with entries joins estado.TablasConRechazos.
    void EscribirArchivoErrores();
    QString RutaArchivoErrores;      // the error file, once this call wrote to it

private:
    bool LeerColumnas();                 // false: the routine ends (no section, no file)
    bool LineaEnBlanco(const QString& linea) const;
    bool PasaFiltroUnidad(const QString& linea) const;
    void ImportarLinea();
    // The lines counted so far in one of the five ends of a line.
    qint64 Contadas();
    // A line the per-line import left without an end: refused, never counted as unchanged.
    void SinDestino();
    void ActualizarLeyendas();
    bool terminado_ = false;
};

// Whether a file of the unpack folder is a table's error file, <TABLE>_Err.TXT (any case).
bool EsArchivoErrores(const QString& nombre);

// The exact bytes of one reception's block of an error file: the line `cabecera`, then these
// entries (Windows-1252, CR LF).
QByteArray ContenidoArchivoErrores(const QString& cabecera, const std::vector<RegistroRechazado>& entradas);

// The line a reception's block of an error file begins with: the reception's number, the
// moment, the sender's transmission and, for a request of the queue, the request as the log
// names it: "Recepción 9 del 05/03/2021 09:07:02 - transmisión de origen 15 - Solicitud 12 ...".
QString CabeceraArchivoErrores(const QString& recepcion, const QDateTime& momento, const QString& transmisionOrigen,
                               const QString& solicitud);
