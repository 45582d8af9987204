#pragma once

#include "Valor.h"

#include <QString>

#include <functional>
#include <optional>

// The code of a lookup row found by its description, the row created with a new code when
// none has it. Kinds, by `tabla` (letter case ignored; the name as written goes into the
// statements): "v_ta_tipoarticulo", "v_ta_rubros", "v_ta_Unidad" (four-character codes),
// "v_ta_familias" (two characters per level of a path split at character 255), "Color" and
// "Talle" (counters in TA_CONFIGURACION) and "Sexo" (one letter, no table). Another name
// gives "" and runs nothing.
//
// `descripcion` comes back cleaned: double quotes and commas removed (apostrophes stay and
// are doubled in every literal); for a family, the last part of the path, trimmed.
// A failed insert is shown (its first error, OK box) and gives "". When a flat table has no
// free code left, nothing is inserted and an error naming the table is raised. Database and
// conversion errors reach the caller.
QString ElCodigo(const QString& tabla, QString& descripcion);

// The number of the error raised when a lookup table has no free code left.
inline constexpr long ErrorSinCodigoLibre = -2147221504L + 513;

// The prefix scan that gives a flat table's next code: `sonda(prefijo)` answers the highest
// code that begins with the prefix (nullopt: no row; Null: no such code). "" when every
// prefix is used up.
QString CodigoPorPrefijos(const std::function<std::optional<Valor>(const QString&)>& sonda);

// "Sexo": the normalised letter of a sex or side word.
QString CodigoSexo(const QString& descripcion);

// Runs one statement on gDBPrincipal; when it leaves errors, the first one's description is
// shown in a plain OK box. True when it ran clean.
bool EjecutarMostrandoError(const QString& sentencia);

// A text between apostrophes, every apostrophe inside doubled.
QString Literal(const QString& texto);
