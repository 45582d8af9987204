#pragma once

#include "Valor.h"

#include <QString>

#include <vector>

class QListWidget;

// How a template row keeps a table list and a check box; the sending and the receiving
// windows read and write their templates through these.

// The ticked entries in list order, each between two bars: "|A||B|"; "" when none is ticked.
QString ListaEnBarras(const QListWidget& lista);

// Ticks each entry exactly when "|entry|" occurs in `barras` (letter case ignored); names no
// entry carries are ignored, and Null reads as an empty list.
void MarcarListaDesdeBarras(QListWidget& lista, const Valor& barras);

// A stored check-box value: Null, empty or a zero number 0; any other number 1; a text that
// is no number 0.
int ValorCasilla(const Valor& v);

// One column of a template row and its value: "'" quoted text, "@" a number.
struct CampoPlantilla {
    const char* campo;
    QString valor;
    const char* formato;
};

// Writes the template row of (`nombre`, `tipo`) on gDBPrincipal in one statement: an update
// of `campos` when `existe`, else an insert of Nombre, `campos` and Tipo. Values are stored as
// given (the literal helper doubles apostrophes). Returns the description of the first error
// the connection reported, "" when it reported none.
QString GrabarPlantilla(const QString& nombre, const QString& tipo, bool existe,
                        const std::vector<CampoPlantilla>& campos);
