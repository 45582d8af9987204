#pragma once

#include <QString>

#include <optional>

// The value of a key in the text of an INI file: "[section]" lines and "key=value" lines,
// section and key names compared without regard to case and surrounding blanks (a section
// name may hold any character but "]", e.g. "PC|USUARIO"); lines starting with ";" or "#"
// are comments; the first occurrence of a key wins; the value is trimmed and loses one pair
// of surrounding double quotes. No value when the section or the key is missing.
std::optional<QString> ValorIni(const QString& contenido, const QString& seccion,
                                const QString& clave);
