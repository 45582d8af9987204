#pragma once

#include <QString>

// Small text rules the package writer needs. Each follows the shared routine it is named after
// (the utility library's LimpiarTexto, FormatoCodigo and ConBarra, TextoABooleano of the shared
// routines); they live here until the shared ones are available, and callers move to those then.
namespace reglas_texto {

// CR, LF and TAB removed, so that a value stays one field of one line.
QString LimpiarTexto(const QString& texto);

// Trimmed text right-aligned with blanks to the width; a longer text is kept whole.
QString FormatoCodigo(const QString& texto, int ancho);

// With the default flag true only FALSE, FALSO, 0, NO and N (any case, blanks not removed) are
// false; with it false only TRUE, VERDADERO, 1, SI and S are true.
bool TextoABooleano(const QString& texto, bool porDefecto);

// The folder with exactly one trailing "/" (nothing added to an empty text).
QString ConBarra(const QString& carpeta);

} // namespace reglas_texto
