#pragma once

#include "MascarasConsultas.h"

#include <QString>
#include <QStringList>

#include <optional>

// The statement of a lookup, free of windows and of the database: steps a ConsultaSearch takes
// before it shows anything.

// Where wrapped in parentheses with blanks around when it is longer than one character
// (trimmed) and does not start with "(".
QString EnvolverCondicion(const QString& where);

// The row limit from the "TopConsArt" text: its leading number rounded half to even, 1000
// when that is 0 (missing, blank or no number).
int LimiteFilas(const QString& topConsArt);

// The statement from a mask. `campoBusqueda` is taken from the column list when empty; nullopt
// when it stays unknown (a list of fewer than two columns): the table must be configured first.
std::optional<QString> SentenciaDeMascara(const MascaraConsulta& mascara, int n, QString& campoBusqueda,
                                          const QString& where);

// The column list of a table from its fields in table order, reversed, leaving out the
// bookkeeping columns; `campoBusqueda` becomes the description column, else the first field.
QString ColumnasDerivadas(const QStringList& campos, const QString& tabla, QString& campoBusqueda);

// The statement over a table's derived columns (`columnas` as ColumnasDerivadas gives them).
QString SentenciaDerivada(const QString& tabla, QString columnas, int n, const QString& campoBusqueda,
                          const QString& where);

// A full statement: V_MA_ARTICULOS read through VT_MA_ARTICULOS and the caller's condition
// added, with " WHERE " put before it when it has none (`where` comes back so).
QString SentenciaCompleta(const QString& sql, QString& where);
