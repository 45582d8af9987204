#pragma once

#include "Valor.h"

#include <QString>

#include <functional>
#include <optional>

// The article window's price rules, on currency amounts (four decimals, ties to even); the
// window reads its boxes into these structs and writes the answers back.

// The product of two amounts, rounded to the fourth decimal (ties to even).
Moneda ProductoMoneda(Moneda a, Moneda b);
// An amount as the window shows it: no grouping, no trailing zeros, the regional decimal mark.
QString TextoMoneda(Moneda m);

// The amount in one of the window's boxes, read whole in the regional form as a person typed
// it (MonedaEscrita; a blank box is 0): error 13 for a text that is no number, 6 beyond the
// range of an amount. The boxes never go through the leading-number reading of files, which
// would read "1.000" as 1.
Moneda ImporteEscrito(const QString& texto);

// The money text: `decimales` -3 gives `valor` unchanged; -1 the configured decimals
// (gCantidadDecimales); 0 the currency digits (2); -2 none; n > 0 n. The number in `valor` is
// rounded to them (ties to even) and written with the default locale's decimal mark, grouped
// in thousands with `separarMiles`.
QString FmtMoneda(const QString& valor, int decimales, bool separarMiles);

struct EntradaPrecios {
    QString campo;            // "Costo", "Precio" or "Utl_P1" (letter case ignored)
    bool modo = false;        // the margin changed: the price is computed from it
    QString costo, precio, tasa, margen;   // the boxes' texts
    Moneda tasaDefecto;       // the rate when the box reads 0 (PIVA)
    bool exento = false;
    bool clase2ConIva = false;
    bool maestroConIva = false;
};

// What changes; an empty member leaves its box or value as it is.
struct SalidaPrecios {
    std::optional<QString> precio;     // the sale price box
    std::optional<QString> margen;     // the margin box
    std::optional<Moneda> precioVenta;
    std::optional<Moneda> margenUtilidad;
    QString rechazo;   // why the change is refused (nothing else changes); "" when it is not
};

// Whether the field is one of the window's amounts ("Costo", "Precio", "Utl_P1", "TasaIVA",
// letter case ignored), and the name the window shows beside its box.
bool EsImporte(const QString& campo);
QString NombreImporte(const QString& campo);

// Whether a price of the field includes VAT: not exempt, and the field of price class 2 under
// Clase2ConIva, or every price under MaestroArticuloConIva.
bool PrecioIncluyeIva(const QString& campo, bool exento, bool clase2ConIva, bool maestroConIva);

// Cost, margin and price kept consistent after one of them changed. A margin or cost change
// with a margin above 0 gives the price (with VAT when included); a price change gives the
// margin over the net price ("0" in the box when the cost is not below it). A step that fails
// (a zero cost) is passed over, except a box whose text is no number and a price too large for
// the money columns, which are refused.
SalidaPrecios CalcularPrecios(const EntradaPrecios& e);

// Whether `tasa` is one of the configured VAT rates (PIVA, PIVAREC, PIVADIF, PIVADIF1,
// PIVADIF2), compared as amounts so that 10.7 matches 10.7. `leer` gives a key's value.
bool EsTasaIva(Moneda tasa, const std::function<QString(const QString&)>& leer);
