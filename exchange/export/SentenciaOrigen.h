#pragma once

#include <initializer_list>

#include <QString>

// What the export of one table reads: the source statement and the row filter, from the table
// name, the two check boxes, the TC, UNEGOCIO and date boxes, the customer title of the
// configuration and the send's transmission number. No database is touched here.
struct PedidoOrigen {
    QString tabla;                           // as the sending run passes it
    bool retransmitirMovimientos = false;    // ChkMovimientos ticked
    bool retransmitirMaestros = false;       // ChkMaestros ticked
    QString tc;                              // box TC, as typed
    QString unegocio;                        // box UNEGOCIO, as typed
    QString fechaDesde;                      // box Fecha_Desde, as typed (not trimmed)
    QString fechaHasta;                      // box Fecha_Hasta, as typed (not trimmed)
    QString tituloClientes;                  // configuration value TituloClientes, as read
    QString transmision;                     // box Transmision
};

struct SentenciaOrigen {
    QString tabla;                           // "CTA.CTE. CLIENTES" becomes "MV_ASIENTOS"
    bool cuentasCliente = false;             // the customer-account entries were asked for
    QString filtroFilas;                     // voucher-type and business-unit conditions
    QString sentencia;
    bool cursorDinamico = false;             // TMP_FRANQUICIA, TMP_CAJA_FRANQUICIA
};

// No statement reads with a NOLOCK hint: what a package carries is committed data. The hint
// would read a table uncommitted on a server whatever the session's level, so a voucher, a stock
// movement or a master row still inside another transaction could be sent and then rolled back.
// Throws ErrorVB 13 when the statement needs the transmission number and the box holds no whole
// number.
SentenciaOrigen ArmarSentenciaOrigen(const PedidoOrigen& pedido);

// The date fragment of the two date boxes on FECHA, and on FECHA_CPTE for the electronic vouchers:
// empty, or beginning with " AND FECHA".
QString Generawhere(const QString& fechaDesde, const QString& fechaHasta);
QString GenerawhereElec(const QString& fechaDesde, const QString& fechaHasta);

// A text literal: apostrophes doubled, between apostrophes. Every value typed in a box or read
// from the configuration enters the statements through it.
QString LiteralTexto(const QString& valor);

// The accounting entries (table T, MV_ASIENTOS) of every voucher that has an entry meeting
// `condicion` (a condition on T's own columns, unqualified or qualified by T): a FROM part,
// "T INNER JOIN (...) CPTE ON ...", whose rows are T's entries. A voucher is named as the
// receiver replaces it: TC, SUCURSAL, NUMERO and LETRA, and FECHA, or [NUMERO ASIENTO] for the
// types EsTcAsientoPorNumero names.
QString AsientosDeComprobantes(const QString& tabla, const QString& condicion);
// The entries' transmission condition that every row meets (a retransmission's).
QString CondicionTodosLosAsientos();
// The voucher types whose entries are replaced by entry number instead of date (blanks around
// the type and letter case aside).
bool EsTcAsientoPorNumero(const QString& tc);

// MV, V_MV, C_MV and P_MV tables: the ones whose rows "Retransmitir Movimientos" sends again.
bool EsTablaMovimiento(const QString& tabla);
// Whether the table is one of the names, letter case ignored.
bool EsUna(const QString& tabla, std::initializer_list<const char*> nombres);
