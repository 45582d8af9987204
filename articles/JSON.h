#pragma once

#include "ValorJSON.h"

#include <QString>

// The lenient JSON reader: single-quoted strings, unquoted keys, comments, parentheses and
// missing commas are accepted, and nothing is ever thrown to the caller of LeerJSON: what cannot
// be read is described in the error text (ErroresJSON) and what was read is returned.
// Positions are 1-based over QString's 16-bit units; every reader advances `posicion` past
// what it read. The error text is one for the whole program, as the callers fetch it after.
namespace JSON {

// The top-level map or list; none (ValorJSON::Tipo::Nada) when the text starts with neither.
ValorJSON LeerJSON(const QString& texto);
// The error text of the last LeerJSON; "" when it read without fault.
QString ErroresJSON();

ValorJSON LeerObjetoJSON(const QString& texto, int& posicion);
ValorJSON LeerArregloJSON(const QString& texto, int& posicion);
ValorJSON LeerValorJSON(const QString& texto, int& posicion);
QString LeerCadenaJSON(const QString& texto, int& posicion);
// A decimal value, or the empty value when the number runs to the end of the text. A text that
// is no number raises ErrorVB 13 (the enclosing object or array reader reports it).
ValorJSON LeerNumeroJSON(const QString& texto, int& posicion);
bool LeerBooleanoJSON(const QString& texto, int& posicion);
ValorJSON LeerNuloJSON(const QString& texto, int& posicion);
QString LeerClaveJSON(const QString& texto, int& posicion);
void SaltarBlancosJSON(const QString& texto, int& posicion);

} // namespace JSON
