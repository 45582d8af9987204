#pragma once

#include "PaqueteEnvio.h"
#include "Valor.h"
#include "VistaExportacion.h"

#include <QHash>
#include <QString>

#include <array>
#include <optional>
#include <vector>

namespace ado {
class Recordset;
}

// The export side of a send: the state the sending window keeps while a send runs and the
// routines that write one table into the package folder, mark its rows as sent and record the
// send's per-table statistics. Everything on the window is reached through the view; the
// database is gDBPrincipal. The sending run extends this class.
class ExportacionEnvio {
public:
    explicit ExportacionEnvio(VistaExportacion& vista);
    virtual ~ExportacionEnvio();
    ExportacionEnvio(const ExportacionEnvio&) = delete;
    ExportacionEnvio& operator=(const ExportacionEnvio&) = delete;

    // ---- State of a send (the sending run sets it up before the first table) ----
    bool Franquicia = false;                     // franchise mode; set by a host program only
    // The TIPO of the send's register row ('T' or 'R'), fixed by the run when it writes the
    // row: the export flips the retransmit box for franchise rows, so the box cannot say it
    // afterwards. Empty outside a run: the boxes decide.
    QString TipoFila;
    // Tables whose rows were counted as newly sent, in order of their first row; the last
    // element is always empty. RegistrosPorTabla holds their counts, index for index.
    std::vector<QString> TablasEnviadas{QString()};
    std::vector<double> RegistrosPorTabla{0.0};
    QString TablasTransmitidas;                  // exported tables joined by ",", each followed by
                                                 // "<table>: <why>" for the lines it held back
    qint32 TotalRegistrosEnviados = 0;           // lines written to table files
    // Tables whose export ended on an error: their rows may be marked without their lines
    // having reached the file, so the send that carries them has failed.
    int TablasConFalla = 0;
    // Of those, the tables that a lock another connection held past the wait stopped: another
    // run's write was in the way, not a fault of the send.
    int TablasBloqueadas = 0;
    std::array<QString, 4> TitulosCuentaCliente; // account-code prefixes of customer accounts
    // Running statistics since the last closing call of RegistrarLogTransmision.
    qint32 RegistrosTablaLog = 0;
    Moneda ImporteTablaLog;

    // Exports one table into <package folder>/<table>.dat. "CTA.CTE. CLIENTES" exports the
    // entries of customer accounts as MV_ASIENTOS; the caller's variable may come back renamed
    // ("MV_ASIENTOS", "ESP_MA_CUENTASADIC" after entries with accounts, "V_MV_CPTEINSUMOS" after
    // VT_DETALLEIVAPROFORMA_COMPLETO outside franchise mode). A run-time error is shown once and
    // ends the table with what was written; it never reaches the caller.
    // The table goes into the package open on this export (PaqueteEnvio), or into one of its
    // own. A line of a voucher (V_MV_CPTE_OBSERV, V_MV_CPTEINSUMOS, V_MV_CPTETAREAS and their
    // purchase twins) goes only with its header in the same package, or once the package that
    // carried its header was received; the lines held back are told, table by table, with the
    // table's name in TablasTransmitidas.
    void ExportarTabla(QString& tabla);

    // The date condition of the two date boxes, on FECHA and on FECHA_CPTE.
    QString Generawhere() const;
    QString GenerawhereElec() const;

    // A row call (final false) counts the row just written and adds its amount (for MV_ASIENTOS
    // only debit entries); a closing call (final true) writes or adds to the send's statistics
    // row of the table in MV_TRANSMISIONESLOG and resets the running values.
    void RegistrarLogTransmision(const QString& tabla, ado::Recordset& filas, bool final);

protected:
    VistaExportacion& vista_;

    // The trimmed text of the box Transmision, and the same as the value bound to statements
    // (a whole number when it is one).
    QString NumeroTransmision() const;
    Valor ValorTransmision() const;

    // The end of every exported table: its name added to TablasTransmitidas, written into the
    // LOG of the send's MV_TRANSMISIONES row and shown in txtLog.
    void PasoTablaEnviada(const QString& nombre);

    // Sets PBExportar, kept within the bar's range.
    void FijarProgreso(float valor);

private:
    friend class PaqueteEnvio;
    PaqueteEnvio* paquete_ = nullptr;   // the package being written, while one is

    struct Llamada;
    struct PlanMarca;
    // Where a row call finds Importe and DEBE-HABER among the columns of a table's rows (-1:
    // none), found once per table.
    struct ColumnasLog {
        int importe = -1;
        int debeHaber = -1;
    };
    static ColumnasLog ColumnasDeLog(ado::Recordset& filas);
    void RegistrarFila(const QString& tabla, ado::Recordset& filas, const ColumnasLog& columnas);

    bool ExportarFilas(QString& tabla, Llamada& ll);   // false when the source could not be read
    void PasoCuentas(QString& tabla, Llamada& ll);
    void CerrarCuentas(QString& tabla, Llamada& ll);
    void TerminarTrasError(QString& tabla, Llamada& ll);
    // The header table of a voucher's rows (V_MV_CPTE for sales, C_MV_CPTE for purchases) and
    // where a table's rows hold the columns that name their voucher (-1: none; a purchase has
    // no IDCOMPLEMENTO).
    struct ColumnasComprobante {
        QString cabecera;
        int tc = -1;
        int comprobante = -1;
        int complemento = -1;
    };
    static ColumnasComprobante ColumnasDeComprobante(const QString& cabecera, ado::Recordset& filas);
    static QString ClaveComprobante(ado::Recordset& fila, const ColumnasComprobante& columnas);
    // Nothing when the line `linea` may go in this package (its header is in it, or was
    // received); else why it waits. `vistas` keeps the answers of this table's headers looked up.
    std::optional<Espera> EsperaDeLinea(ado::Recordset& linea, const ColumnasComprobante& columnas,
                                        const Valor& numero, QHash<QString, std::optional<Espera>>& vistas);
    // The unsent lines of `tabla` whose header the branch does not hold: never read by the
    // table's statement (it joins them to their header), they are counted apart.
    static qint64 LineasSinCabecera(const QString& tabla, const ColumnasComprobante& columnas);
    static PlanMarca PlanDeMarca(const QString& tabla, ado::Recordset& fila);
    void MarcarFila(const QString& tabla, ado::Recordset& fila, const Valor& numero, PlanMarca& plan);
    static void MarcarRetenidas(PlanMarca& plan);
    bool EsVoucherDeCliente(ado::Recordset& fila);
    bool AsientoDeAccionExiste(ado::Recordset& fila);
};
