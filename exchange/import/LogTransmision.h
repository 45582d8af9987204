#pragma once

#include "EstadoRecepcion.h"
#include "Recordset.h"
#include "VistaRecepcion.h"

#include <QString>

// Counts one stored record of `tabla` on the reception's log rows of MV_TRANSMISIONESLOG:
// the row keyed by NRO, NRORECEP, TIPO 'R', TABLA, TC and FECHA gets REGISTROS + 1 and
// IMPORTE + the record's "Importe" (a credit entry of MV_ASIENTOS adds no amount), or is
// inserted with REGISTROS 1. `registro` is positioned on the record just stored.
//
// A statement the database refuses posts "ERR" with its description on the table's
// statistics slot, without a box. Any other error goes to the utility library's error box:
// Retry runs the step again, Ignore goes on with the next step, any other answer returns.
void ActualizaLogTransmision(EstadoRecepcion& estado, const VistaRecepcion& vista,
                             const QString& tabla, ado::Recordset& registro);

// The same for a received line that no stored row stands for (a line a rule left unwritten, a
// line of a voucher): its type, date, amount and debit-credit mark are read from the line by
// the names of `campos`, as the sender counted the row it came from. The count is the line's,
// so that a line received and left out by a rule still meets the sender's count.
void ActualizaLogLinea(EstadoRecepcion& estado, const VistaRecepcion& vista, const QString& tabla,
                       const QString& campos, const QString& linea, const QString& separador);

// The six key values of a record and its amount, as the log row is written.
struct ClaveLogRecepcion {
    QString nro, nroRecep, tabla, tc, fecha;
    Valor importe;            // the record's amount (empty when it has none)
    bool esCredito = false;   // MV_ASIENTOS entry whose DEBE-HABER is not "D"
};

// The statements of the log row: the key's values are literals, the amount is bound to the one
// "?" (0 for a credit entry or a record without amount).
QString SentenciaInsertarLog(const ClaveLogRecepcion& clave);
QString SentenciaActualizarLog(const ClaveLogRecepcion& clave);
