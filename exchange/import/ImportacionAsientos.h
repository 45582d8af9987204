#pragma once

#include "CamposImportacion.h"

#include <QHash>
#include <QString>
#include <QStringList>

#include <vector>

class ImportacionTabla;

// Accounting entries (MV_ASIENTOS) are imported voucher by voucher: consecutive lines with the
// same PERIODO, TIPO_REG, MES_OPERATIVO and [NUMERO ASIENTO] form one voucher, written in one
// transaction (its DELETE unless "Permitir Solo ALTAS", then one INSERT per line), so a
// voucher is stored whole or not at all.

// Voucher types whose lines are looked up by date (list A), and those deleted by entry number
// instead of date (list B). Letter case and surrounding blanks ignored.
bool EsTcListaA(const QString& tc);
bool EsTcListaB(const QString& tc);

// The statements of one line, from the column list and the line (TAB-separated). Values are
// literals: texts quoted with apostrophes doubled, SECUENCIA only as a validated number, TIPO_REG
// fitted to four characters. A missing column or a SECUENCIA that is no number raises ErrorVB.
QString ClaveAsiento(const QString& campos, const QString& linea, const QString& sep);
QString ConsultaLineaAsiento(const QString& campos, const QString& linea, const QString& sep);
QString BorradoAsiento(const QString& campos, const QString& primeraLinea, const QString& sep);

class ImportacionAsientos {
public:
    // The per-line step: the line joins the pending voucher or closes it and starts the next.
    void Linea(ImportacionTabla& imp);
    // After the last line: closes the pending voucher, if any.
    void FinDeArchivo(ImportacionTabla& imp);

    // A line of the pending voucher is being read: a failure now fails the whole voucher.
    bool EnComprobante() const { return enLinea_ && pendiente_; }
    // Marks the pending voucher failed; the first message is the one its lines are recorded with.
    // `deContenido`: the database refused the voucher for what it holds (see
    // ImportacionTabla::RechazoDeContenido), so the rest of the package is still received.
    void MarcarFallido(const QString& mensaje, bool deContenido);

private:
    struct Comprobante {
        QString clave;
        QStringList lineas;          // the voucher's lines as received, in file order
        std::vector<bool> insertadas;   // per line: its INSERT is in the voucher ("Permitir
                                        // Solo ALTAS" leaves out a line whose row is held)
        QStringList sentencias;      // DELETE (unless Solo ALTAS), then one INSERT per line
        QStringList lineasInsert;    // the line of each INSERT, for the account repair
        QString columnasInsert;      // the INSERT's column list, "," separated
        bool fallido = false;
        bool deContenido = true;
        QString mensaje;
    };

    void CerrarLote(ImportacionTabla& imp);
    // Runs the voucher in one transaction; false with the first error when a statement fails,
    // `deContenido` then telling whether the database refused the voucher for what it holds.
    // `borradas`: the rows its DELETE removed.
    bool Ejecutar(QString& mensaje, long& nativo, bool& deContenido, long& borradas);
    int CompletarCuentas(ImportacionTabla& imp);
    // The voucher's lines on the reception log rows, and those "Permitir Solo ALTAS" left out
    // counted as such.
    void RegistrarLogAsiento(ImportacionTabla& imp);
    void Rechazar(ImportacionTabla& imp, const QString& mensaje, bool deContenido);

    // The fiscal period of a line's date. A file's lines share a few dates, and the periods
    // cannot change while its vouchers are written (they write no period), so each date is
    // looked up once per file.
    QString Periodo(const QString& fecha);

    Comprobante actual_;
    QHash<QString, QString> periodos_;   // by the date's text as received
    bool pendiente_ = false;
    bool enLinea_ = false;
};
