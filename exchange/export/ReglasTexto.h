#pragma once

#include <QString>

namespace reglas_texto {

// The shared TextoABooleano rule: with the default flag true only FALSE, FALSO, 0, NO and N (any
// case, blanks not removed) are false; with it false only TRUE, VERDADERO, 1, SI and S are true.
// Kept here until the shared routine is available to this library; callers move to it then.
bool TextoABooleano(const QString& texto, bool porDefecto);

} // namespace reglas_texto
