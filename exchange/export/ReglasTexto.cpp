/*
 * Turns a text into a boolean: upper-cased but not trimmed, it is checked against the false words
 * when the default is true, and against the true words otherwise, so any other text keeps the
 * default.
 */
#include "ReglasTexto.h"

#include <QStringList>

namespace reglas_texto {

bool TextoABooleano(const QString& texto, bool porDefecto)
{
    static const QStringList no = {QStringLiteral("FALSE"), QStringLiteral("FALSO"), QStringLiteral("0"),
                                   QStringLiteral("NO"), QStringLiteral("N")};
    static const QStringList si = {QStringLiteral("TRUE"), QStringLiteral("VERDADERO"), QStringLiteral("1"),
                                   QStringLiteral("SI"), QStringLiteral("S")};
    const QString t = texto.toUpper();
    return porDefecto ? !no.contains(t) : si.contains(t);
}

} // namespace reglas_texto
