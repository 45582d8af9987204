#pragma once

#include <QString>

// Whether a text a person would read is English: it holds a word only English uses (lower
// case, or capitalised as at the start of a sentence or a heading: "Folder", "Failed"). Words
// shared with SQL ("and", "not", "from", "set") or with Spanish ("no", "error", "local") are not
// in the list, so statements and Spanish pass; identifiers in camel or upper case pass too.
bool EsIngles(const QString& texto);
