#pragma once

#include <QString>

#include <optional>
#include <vector>

// The value of a key in the text of an INI file: "[section]" lines and "key=value" lines,
// section and key names compared without regard to case and surrounding blanks (a section
// name may hold any character but "]", e.g. "PC|USUARIO"); lines starting with ";" or "#"
// are comments; the first occurrence of a key wins; the value is trimmed and loses one pair
// of surrounding double quotes. No value when the section or the key is missing.
std::optional<QString> ValorIni(const QString& contenido, const QString& seccion,
                                const QString& clave);

// The 1-based numbers of the lines that are no section, no "key=value" setting, no comment
// and not blank: text the reader passes over, which its owner should hear about.
std::vector<int> LineasExtranasIni(const QString& contenido);
