#include "FormaSinLiterales.h"

#include "ComentariosSql.h"

#include <cstring>

namespace ado::detalle {

namespace {

bool EsBlanco(QChar c)
{
    return c == u' ' || c == u'\t' || c == u'\n' || c == u'\r' || c == u'\f';
}

bool EsDigito(QChar c) { return c >= u'0' && c <= u'9'; }

// SQLite's name characters: ASCII letters and digits, "_", "$", and every character past ASCII.
bool EsDeNombre(QChar c)
{
    const char16_t u = c.unicode();
    return u >= 0x80 || (u >= u'a' && u <= u'z') || (u >= u'A' && u <= u'Z') || EsDigito(c) || u == u'_' || u == u'$';
}

// The words the reading looks for. Any other word is Otra.
enum class Palabra { Otra, Inicio, Parte, Fin, OrdenOGrupo, Nombre };

struct Clave {
    const char* texto;
    Palabra clase;
};

Palabra Clasificar(QStringView w)
{
    // Upper case ASCII in a small buffer: no keyword is longer, and a word past ASCII is none.
    char b[10];
    const qsizetype n = w.size();
    if (n < 2 || n > 9)
        return Palabra::Otra;
    for (qsizetype i = 0; i < n; ++i) {
        const char16_t u = w[i].unicode();
        if (u >= 0x80)
            return Palabra::Otra;
        b[i] = char(u >= u'a' && u <= u'z' ? u - (u'a' - u'A') : u);
    }
    b[n] = '\0';
    // Inicio: the statements read; Parte: where values are taken from; Fin: where that ends;
    // Nombre: a text after it names something.
    static constexpr Clave kClaves[] = {
        {"SELECT", Palabra::Inicio}, {"INSERT", Palabra::Inicio},  {"UPDATE", Palabra::Inicio},
        {"DELETE", Palabra::Inicio}, {"WHERE", Palabra::Parte},    {"SET", Palabra::Parte},
        {"VALUES", Palabra::Parte},  {"ORDER", Palabra::OrdenOGrupo}, {"GROUP", Palabra::OrdenOGrupo},
        {"HAVING", Palabra::Fin},    {"LIMIT", Palabra::Fin},      {"UNION", Palabra::Fin},
        {"EXCEPT", Palabra::Fin},    {"INTERSECT", Palabra::Fin},  {"WINDOW", Palabra::Fin},
        {"RETURNING", Palabra::Fin}, {"ON", Palabra::Fin},         {"AS", Palabra::Nombre},
        {"COLLATE", Palabra::Nombre}, {"FROM", Palabra::Nombre},   {"JOIN", Palabra::Nombre},
        {"INTO", Palabra::Nombre},   {"TABLE", Palabra::Nombre},
    };
    for (const Clave& c : kClaves)
        if (c.texto[0] == b[0] && std::strcmp(c.texto, b) == 0)
            return c.clase;
    return Palabra::Otra;
}

// Where a closing character ends a quoted run from `desde` (the opening one); a doubled closing
// character is part of the run. -1 when the text ends first.
qsizetype FinCitado(const QChar* p, qsizetype n, qsizetype desde, QChar cierre, bool doblado)
{
    for (qsizetype j = desde + 1; j < n; ++j) {
        if (p[j] != cierre)
            continue;
        if (doblado && j + 1 < n && p[j + 1] == cierre) {
            ++j;
            continue;
        }
        return j;
    }
    return -1;
}

struct Candidato {
    qsizetype desde, hasta;
    bool esTexto;
};

} // namespace

std::optional<FormaSinLiterales> SacarLiterales(const QString& sql)
{
    const QChar* p = sql.constData();
    const qsizetype n = sql.size();
    // SQLite reads a text only up to a NUL, and refuses a lone surrogate in it; a bound value
    // holding either would be taken whole instead. Such a text runs as it is, to fail as it is.
    for (qsizetype i = 0; i < n; ++i) {
        if (p[i].isNull())
            return std::nullopt;
        if (p[i].isHighSurrogate() && i + 1 < n && p[i + 1].isLowSurrogate())
            ++i;
        else if (p[i].isSurrogate())
            return std::nullopt;
    }
    std::vector<Candidato> candidatos;
    int profundidad = 0;
    bool primera = true;     // the statement's first word is still to come
    bool activo = false;     // in its WHERE, SET or VALUES part
    bool detenido = false;   // past its own ORDER BY, LIMIT, compound...
    bool ordena = false;     // it or a subquery orders or groups
    Palabra previa = Palabra::Otra;   // the word just before, if the last token was one
    bool trasPunto = false;
    const auto tomable = [&] { return activo && !detenido && !trasPunto; };

    qsizetype i = 0;
    while (i < n) {
        const QChar c = p[i];
        if (EsBlanco(c)) {
            ++i;
            continue;
        }
        if (const ComentarioSql comentario = LeerComentario(sql, i); comentario.clase != ComentarioSql::Clase::Ninguno) {
            if (comentario.anidado || comentario.abierto)
                return std::nullopt;
            i = comentario.fin;
            continue;
        }
        if (primera && !(c.isLetter() && c.unicode() < 0x80))
            return std::nullopt;
        if (c == u'\'') {
            const qsizetype fin = FinCitado(p, n, i, u'\'', true);
            if (fin < 0)
                return std::nullopt;
            // Digits right after it would join its "?" as a numbered parameter ("?1").
            if (fin + 1 < n && EsDigito(p[fin + 1]))
                return std::nullopt;
            if (tomable() && previa != Palabra::Nombre)
                candidatos.push_back({i, fin + 1, true});
            i = fin + 1;
        } else if (c == u'"' || c == u'`' || c == u'[') {
            const qsizetype fin = FinCitado(p, n, i, c == u'[' ? QChar(u']') : c, c != u'[');
            if (fin < 0)
                return std::nullopt;
            i = fin + 1;
        } else if ((c == u'x' || c == u'X') && i + 1 < n && p[i + 1] == u'\'') {
            const qsizetype fin = FinCitado(p, n, i + 1, u'\'', false);   // a blob stays as it is
            if (fin < 0)
                return std::nullopt;
            i = fin + 1;
        } else if (EsDigito(c) || (c == u'.' && i + 1 < n && EsDigito(p[i + 1]))) {
            qsizetype j = i;
            bool entero = true;
            while (j < n && EsDigito(p[j]))
                ++j;
            if (j < n && p[j] == u'.') {
                entero = false;
                for (++j; j < n && EsDigito(p[j]);)
                    ++j;
            }
            if (j < n && (p[j] == u'e' || p[j] == u'E')) {
                entero = false;
                ++j;
                if (j < n && (p[j] == u'+' || p[j] == u'-'))
                    ++j;
                while (j < n && EsDigito(p[j]))
                    ++j;
            }
            // A hexadecimal, a digit separator or a name that starts with digits: left whole.
            if (j < n && EsDeNombre(p[j]))
                return std::nullopt;
            if (entero && tomable())
                candidatos.push_back({i, j, false});
            i = j;
        } else if (EsDeNombre(c) && !EsDigito(c) && c != u'$') {
            qsizetype j = i + 1;
            while (j < n && EsDeNombre(p[j]))
                ++j;
            const Palabra palabra = Clasificar(QStringView(p + i, j - i));
            if (primera && palabra != Palabra::Inicio)
                return std::nullopt;
            primera = false;
            if (palabra == Palabra::OrdenOGrupo)
                ordena = true;
            if (profundidad == 0) {
                if (palabra == Palabra::Parte)
                    activo = true;
                else if (activo && (palabra == Palabra::Fin || palabra == Palabra::OrdenOGrupo))
                    detenido = true;
            }
            previa = palabra;
            trasPunto = false;
            i = j;
            continue;
        } else if (c == u'?' || c == u':' || c == u'@' || c == u'$' || c == u'#' || c == u';') {
            return std::nullopt;   // parameters of its own, or more than one statement
        } else {
            if (c == u'(')
                ++profundidad;
            else if (c == u')' && --profundidad < 0)
                return std::nullopt;
            trasPunto = c == u'.';
            previa = Palabra::Otra;
            ++i;
            continue;
        }
        previa = Palabra::Otra;
        trasPunto = false;
    }

    FormaSinLiterales f;
    f.forma.reserve(n);
    f.valores.reserve(candidatos.size());
    qsizetype hecho = 0;
    for (const Candidato& k : candidatos) {
        const QStringView token(p + k.desde, k.hasta - k.desde);
        FormaSinLiterales::Literal literal;
        literal.esTexto = k.esTexto;
        if (k.esTexto) {
            literal.texto = token.mid(1, token.size() - 2).toString();
            if (literal.texto.contains(QLatin1Char('\'')))
                literal.texto.replace(QLatin1String("''"), QLatin1String("'"));
        } else {
            bool cabe = false;
            literal.entero = token.toLongLong(&cabe);
            if (ordena || !cabe)
                continue;
        }
        f.forma.append(QStringView(p + hecho, k.desde - hecho));
        f.forma.append(QLatin1Char('?'));
        hecho = k.hasta;
        f.valores.push_back(std::move(literal));
    }
    if (f.valores.empty())
        return std::nullopt;
    f.forma.append(QStringView(p + hecho, n - hecho));
    return f;
}

} // namespace ado::detalle
