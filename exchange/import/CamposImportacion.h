#pragma once

#include "Recordset.h"
#include "RutinasComunes.h"

#include <QString>
#include <QStringList>

#include <vector>

// The list routines of the table import: column lists of CONTROL.DAT and data lines of a
// <TABLE>.DAT (TAB-separated), and the column list of an accounting INSERT ("," separated).
// Positions are 1-based; names compare without regard to case after removing blanks (never
// TABs) at both ends.

// The number of elements: one per separator, plus one when something other than blanks follows
// the last separator. A text without separator counts 1, the empty text included.
int ExtraeTotPos(const QString& Lista, const QString& Separador);

// The position of Nombre in Lista; 0 when the list does not hold it. Each element and Nombre
// lose one pair of enclosing brackets before comparing, since the sender brackets names such as
// [NUMERO ASIENTO] except when they are last.
int ExtraePosicion(const QString& Lista, const QString& Nombre, const QString& Separador);

// The element at NumeroCampo exactly as it stands (blanks kept). Beyond the last element, or
// below 1: "" when Texto does not end with the separator, else the last element.
QString ExtraeCadena3(const QString& Texto, long NumeroCampo, const QString& Separador);

// The element at NumeroCampo without blanks at its ends, as ExtraerToken gives it (null beyond
// the last element), read from the split ExtraeCadena3 keeps of the same line: a line's values
// are taken both ways, and for a one-character separator both split at the same places.
QString ExtraeRecortado(const QString& Texto, long NumeroCampo, const QString& Separador);

// The position of Nombre in the trimmed Lista. The last element is never compared: when no
// element before it matches, its position is returned. An empty list gives 0.
long PosicionCampo(const QString& Lista, const QString& Nombre, const QString& Separador);


// A received column name as the table's field would be named: blanks removed at both ends and
// one pair of enclosing brackets removed ("[NUMERO ASIENTO]" is NUMERO ASIENTO).
QString NombreRecibido(const QString& nombre);

// Whether a received text may stand in a statement as a bare number: optional sign, digits,
// optionally "." and digits, nothing else (blanks around it allowed and dropped by the caller).
bool EsNumeroEstricto(const QString& texto);

// A received value bound for a numeric or currency column or a bare key: "," read as the
// decimal mark, blanks removed at both ends, then checked with EsNumeroEstricto. A text that
// is no number raises ErrorVB 13 "Valor no numérico en la columna <columna>: <valor>".
QString NumeroRecibido(const QString& valor, const QString& columna);

// The quote map of the accounting INSERT: for each listed column, the table's own field name
// and whether its literal is quoted (text and date fields). It belongs to one column list and is
// rebuilt whenever the list changes, so a package with another column order is quoted rightly.
struct EstadoNormaliza {
    QString Campos;                 // the column list the map was built from
    bool EsAsiento = false;
    std::vector<QString> Comillas;  // index = position - 1: "'" or ""
    QStringList Nombres;            // the table's field names, in list order
    bool Preparado = false;
    int PosRecepcion = 0;           // 0: the list has no RECEPCION
    int PosPeriodo = 0;             // 0: no PERIODO, or not accounting entries
};

// Prepares the map for Campos against the fields of Registro (an open recordset on the target
// table). A listed name that the table lacks raises ErrorVB 3265 and leaves the map as it was.
void PrepararNormaliza(EstadoNormaliza& estado, const QString& Campos, ado::Recordset& Registro,
                       bool EsAsiento, const QString& Separador);

// The value list of one INSERT, values separated by Separador, one per listed column:
// RECEPCION takes Recepcion, PERIODO of accounting entries takes Periodo, a "NULL" value (any
// case) is NULL, a text or date value is quoted with its apostrophes doubled, any other value
// must be a number (NumeroRecibido). A line holding another number of values than the list
// has columns raises ErrorVB 13. LineaValores is not changed.
QString Normaliza(EstadoNormaliza& estado, const QString& Campos, const QString& LineaValores,
                  ado::Recordset& Registro, bool EsAsiento, const QString& Periodo,
                  const QString& Recepcion, const QString& Separador);
