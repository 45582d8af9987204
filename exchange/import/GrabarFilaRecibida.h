#pragma once

#include <QString>

class ImportacionTabla;
struct EntradaClave;

// The column groups of the keyed write, which decide how a received column is copied.
enum class GrupoTabla {
    CuentasYAsientos,   // MA_CUENTAS, ESP_MA_CUENTAS, MA_CUENTASADIC, ESP_MA_CUENTASADIC,
                        // MA_CUENTASSUC, MV_ASIENTOSCCOSTO
    Franquicia,         // VT_DETALLEIVAPROFORMA_COMPLETO, TMP_FRANQUICIA, TMP_CAJA_FRANQUICIA
    Otras,
};
GrupoTabla GrupoDe(const QString& tabla);

enum class ReglaColumna {
    ComoLlega,         // the value as received ("NULL" stores a null)
    NumeroRecepcion,   // RECEPCION and TRANSMISION take the reception number
    PuntoVenta,        // CodigoTPV takes the point of sale being processed, fitted to 4
    DebeHaber,         // DEBE-HABER as received, a "NULL" leaves it alone
    General,           // by the field's type; a "NULL" leaves the field alone
    Omitida,           // TRANSMISION: the receiver keeps its own transmission state
};
// The rule for a received column name (trimmed, brackets ignored, letter case ignored).
ReglaColumna ReglaDe(GrupoTabla grupo, const QString& nombre);

// Looks the row up with imp.ConsultaLinea and inserts it when nothing matches, or updates the
// first match unless "Permitir Solo ALTAS" is ticked; ESP_ account files only overwrite
// placeholder accounts ("A Completar"), voucher types are never overwritten: those lines are
// counted as left out. The first step of a row that fails cancels its edit and ends the row:
// the stored row keeps its values, one "ERR" is posted and the line goes to the error file.
// Each stored row counts "INS" or "UPD" and adds to the reception log rows; the summary counts
// a match written over with the values it held as unchanged.
void GrabarFilaRecibida(ImportacionTabla& imp);

// Copies the listed columns of imp.LineaDatos into the current row of imp.RecordsetLinea.
// Raises on the first column that cannot be copied.
void CopiarColumnas(ImportacionTabla& imp);
