#pragma once

#include "Valor.h"

#include <QString>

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
