#pragma once

#include "CamposImportacion.h"

#include <QHash>
#include <QString>
#include <QStringList>

#include <vector>

class ImportacionTabla;

// Accounting entries (MV_ASIENTOS) are imported entry by entry: consecutive lines with the same
// PERIODO, TIPO_REG, MES_OPERATIVO and [NUMERO ASIENTO] form one batch, written in one
// transaction, so an entry is stored whole or not at all.
//
// The head office replaces entries by voucher (TC, SUCURSAL, NUMERO, LETRA and FECHA, or
// [NUMERO ASIENTO] for the types of list B), and a voucher's entries may carry several entry
// numbers, as an entry number may serve several vouchers. So unless "Permitir Solo ALTAS" is
// ticked, a voucher's stored entries are deleted once per reception: at the voucher's first
// line, in the transaction of the batch that holds it. A later batch with more entries of a
// voucher already replaced adds them and deletes nothing, or it would delete the entries this
// reception just wrote.

// Voucher types whose lines are looked up by date (list A), and those deleted by entry number
// instead of date (list B). Letter case and surrounding blanks ignored.
bool EsTcListaA(const QString& tc);
bool EsTcListaB(const QString& tc);

// The statements of one line, from the column list and the line (TAB-separated). Values are
// literals: texts quoted with apostrophes doubled, SECUENCIA and (in the per-line lookup)
// [NUMERO ASIENTO] only as validated numbers, TIPO_REG fitted to four characters. A missing
// column or such a number that is no number raises ErrorVB.
QString ClaveAsiento(const QString& campos, const QString& linea, const QString& sep);
QString ConsultaLineaAsiento(const QString& campos, const QString& linea, const QString& sep);
QString BorradoAsiento(const QString& campos, const QString& primeraLinea, const QString& sep);
// The voucher a line belongs to, as BorradoAsiento names it and the database compares it:
// texts without trailing blanks or letter case, the date by its day and time, the entry number
// by its value. Two lines that one DELETE removes together give the same text.
QString ComprobanteAsiento(const QString& campos, const QString& linea, const QString& sep);

class ImportacionAsientos {
public:
    // The per-line step: the line joins the pending batch or closes it and starts the next.
    void Linea(ImportacionTabla& imp);
    // After the last line: closes the pending batch, if any.
    void FinDeArchivo(ImportacionTabla& imp);

    // A line of the pending batch is being read: a failure now fails the whole batch.
    bool EnLote() const { return enLinea_ && pendiente_; }
    // Marks the pending batch failed; the first message is the one its lines are recorded with.
    // `deContenido`: the database refused the batch for what it holds (see
    // ImportacionTabla::RechazoDeContenido), so the rest of the package is still received.
    void MarcarFallido(const QString& mensaje, bool deContenido);

private:
    // A voucher with lines in the pending batch.
    struct ComprobanteEnLote {
        QString clave;               // ComprobanteAsiento
        qsizetype borrado = -1;      // its DELETE among the batch's statements; -1: none, this
                                     // reception replaced the voucher before
        qint64 escritas = 0;         // its lines the batch INSERTs
    };

    struct Lote {
        QString clave;
        QStringList lineas;          // the batch's lines as received, in file order
        std::vector<bool> insertadas;   // per line: its INSERT is in the batch ("Permitir
                                        // Solo ALTAS" leaves out a line whose row is held)
        QStringList sentencias;      // one INSERT per line, each voucher's DELETE (unless Solo
                                     // ALTAS) right before its first line's INSERT
        QStringList lineasInsert;    // the line of each INSERT, for the account repair
        QString columnasInsert;      // the INSERT's column list, "," separated
        std::vector<ComprobanteEnLote> comprobantes;   // in the order of their first lines
        QHash<QString, qsizetype> indiceComprobante;   // by clave
        bool fallido = false;
        bool deContenido = true;
        QString mensaje;
    };

    // The batch's entry for the line's voucher; at the voucher's first line in the batch, its
    // DELETE joins the statements unless this reception replaced it already.
    qsizetype ComprobanteDe(const QString& campos, const QString& linea, const QString& sep);
    void CerrarLote(ImportacionTabla& imp);
    // Runs the batch in one transaction; false with the first error when a statement fails,
    // `deContenido` then telling whether the database refused the batch for what it holds.
    // `afectadas`: the rows each statement changed.
    bool Ejecutar(QString& mensaje, long& nativo, bool& deContenido, std::vector<long>& afectadas);
    // After the batch's commit: its vouchers deleted now count as replaced, and its lines as
    // updated or inserted.
    void ContarEscritas(ImportacionTabla& imp, const std::vector<long>& afectadas);
    int CompletarCuentas(ImportacionTabla& imp);
    // The batch's lines on the reception log rows, and those "Permitir Solo ALTAS" left out
    // counted as such.
    void RegistrarLogAsiento(ImportacionTabla& imp);
    void Rechazar(ImportacionTabla& imp, const QString& mensaje, bool deContenido);

    // The fiscal period of a line's date. A file's lines share a few dates, and the periods
    // cannot change while its entries are written (they write no period), so each date is
    // looked up once per file.
    QString Periodo(const QString& fecha);

    Lote actual_;
    // The vouchers whose stored entries a committed batch of this reception deleted, each with
    // the rows deleted that its written lines have not yet been counted against
    // (ado::kCuentaDesconocida when the database did not give its DELETE's count). Only a commit
    // adds one: a batch rolled back undid its deletes, so the next batch with lines of its
    // vouchers deletes them, and each voucher ends as the package's lines of it less those
    // refused, whichever of its batches failed.
    QHash<QString, qint64> reemplazados_;
    QHash<QString, QString> periodos_;   // by the date's text as received
    bool pendiente_ = false;
    bool enLinea_ = false;
};
