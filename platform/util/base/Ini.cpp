/*
 * Reads INI text line by line. Both functions share the same cleaning and comment rules, so
 * LineasExtranasIni reports exactly the lines that ValorIni passes over. Lines are split on line
 * feeds only, and Limpia strips the blanks, carriage returns and byte order mark left around them.
 */
#include "Ini.h"

#include <QList>
#include <QStringView>

namespace {

QStringView Limpia(QStringView linea)
{
    linea = linea.trimmed();  // also drops the CR of a CR LF line and a leading BOM blank
    // The BOM is tested after trimming, and the rest is trimmed again since blanks may follow it.
    if (linea.startsWith(QChar(0xFEFF)))
        linea = linea.mid(1).trimmed();
    return linea;
}

bool EsBlancoOComentario(QStringView linea)
{
    return linea.isEmpty() || linea.startsWith(QLatin1Char(';')) || linea.startsWith(QLatin1Char('#'));
}

} // namespace

std::vector<int> LineasExtranasIni(const QString& contenido)
{
    std::vector<int> extranas;
    int numero = 0;
    for (QStringView linea : QStringView(contenido).split(QLatin1Char('\n'))) {
        ++numero;
        linea = Limpia(linea);
        if (EsBlancoOComentario(linea))
            continue;
        // "[x]" counts as a section; a "[" with no later "]" does not, so it is reported.
        const bool seccion = linea.startsWith(QLatin1Char('[')) && linea.indexOf(QLatin1Char(']')) > 0;
        const qsizetype igual = linea.indexOf(QLatin1Char('='));
        // "=x" has no key and is reported; a line starting with "[" is never a setting, even when
        // it holds "=".
        const bool ajuste = !linea.startsWith(QLatin1Char('[')) && igual > 0 && !linea.left(igual).trimmed().isEmpty();
        if (!seccion && !ajuste)
            extranas.push_back(numero);
    }
    return extranas;
}

std::optional<QString> ValorIni(const QString& contenido, const QString& seccion,
                                const QString& clave)
{
    const QString buscada = seccion.trimmed();
    const QString claveBuscada = clave.trimmed();
    bool enSeccion = false;
    for (QStringView linea : QStringView(contenido).split(QLatin1Char('\n'))) {
        linea = Limpia(linea);
        if (EsBlancoOComentario(linea))
            continue;
        if (linea.startsWith(QLatin1Char('['))) {
            const qsizetype fin = linea.indexOf(QLatin1Char(']'));
            // An unclosed "[" line is skipped and leaves the current section as it was.
            if (fin < 0)
                continue;
            // For "[ PC|USUARIO ]", fin is 13 and mid(1, 12) gives " PC|USUARIO ", which trimming
            // reduces to the name.
            enSeccion = linea.mid(1, fin - 1).trimmed().compare(buscada, Qt::CaseInsensitive) == 0;
            continue;
        }
        if (!enSeccion)
            continue;
        const qsizetype igual = linea.indexOf(QLatin1Char('='));
        if (igual < 0 || linea.left(igual).trimmed().compare(claveBuscada, Qt::CaseInsensitive) != 0)
            continue;
        QStringView valor = linea.mid(igual + 1).trimmed();
        // Only a matching pair is removed: "\"a\"" gives a, while a lone quote, of size 1, is
        // kept.
        if (valor.size() >= 2 && valor.startsWith(QLatin1Char('"')) && valor.endsWith(QLatin1Char('"')))
            valor = valor.mid(1, valor.size() - 2);
        // Returning at the first match makes the first occurrence win, even when a later section
        // of the same name repeats the key.
        return valor.toString();
    }
    return std::nullopt;
}
