#pragma once

#include "Recordset.h"
#include "Valor.h"

#include <QString>

// The arguments of BuscarArticuloPorCodigo, in and out, by name.
struct ArgumentosBusqueda {
    QString codigo{};                 // in: as typed; out: the article's IdArticulo when found
    ado::Recordset* rs = nullptr;   // out when given: the recordset of the last lookup, open
    bool solo_lectura = true;       // forward-only read-only lookups; else dynamic optimistic
    bool es_codigo_barra = false;   // first lookup by barcode; cleared for codes of 3 or fewer
    QString descripcion{};            // out: the found article's description
    QString cuenta_proveedor{};       // the supplier account of the supplier-code lookups
    QString unidad{};                 // out: the unit (UdBase) of the last lookup with a row
    QString lista{};                  // the price list of the supplier-code lookup
    double cantidad = 0;            // quantity prefix, scale label, unit rule
    Moneda importe{};                 // total of a scale label
    QString lote{};                   // batch number taken from the code
    QString tipo_cpte{};              // "FP", "NCFP" and "NP" skip the business-unit check
    qint16 aviso_uneg = 0;          // 0: warn and refuse; 1: becomes 2, found
};

// Resolves a typed or scanned code to an article of V_MA_ARTICULOS: takes apart a quantity
// prefix ("2,5*code"), a batch marker ("45A123") and a scale label, then tries the code as id,
// barcode, case barcode, further barcodes and supplier code. True when an article was found
// and not refused by the business-unit check. Database failures reach the caller.
bool BuscarArticuloPorCodigo(ArgumentosBusqueda& a);

// Whether the whole text reads as a decimal number: blanks around, a sign, "." or "," and an
// exponent accepted.
bool EsNumerico(const QString& texto);
