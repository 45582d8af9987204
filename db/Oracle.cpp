#include "Oracle.h"

#include "ComentariosSql.h"
#include "Connection.h"
#include "ErrorVB.h"
#include "PistasSql.h"
#include "Valor.h"

#include <QRegularExpression>
#include <QStringList>

#include <algorithm>
#include <functional>

namespace {

constexpr auto CI = Qt::CaseInsensitive;

[[noreturn]] void ArgumentoInvalido()
{
    throw ErrorVB(5, QStringLiteral("Llamada a procedimiento o argumento no válidos"));
}

// A statement named in a refusal, on one line.
QString EnUnaLinea(QString sentencia)
{
    sentencia.replace(QLatin1String("\r\n"), QLatin1String(" ")).replace(QLatin1Char('\r'), QLatin1Char(' '))
        .replace(QLatin1Char('\n'), QLatin1Char(' '));
    return sentencia;
}

int ContarPalabras(const QString& texto)
{
    return int(texto.split(QLatin1Char(' '), Qt::SkipEmptyParts).size());
}

// A statement with what is not its own text set aside, so that no rule can take a search text,
// a name or a comment for a keyword, a condition or the start of a statement. Each text literal
// that is not empty, each quoted name and each comment stands in the form as one mark:
// characters of the private-use area, which no rule looks for, holding its index. The empty
// literal stays, since the empty-text rule is about it. A character of the statement that
// marks are made of is set aside the same way, as itself: every mark in the form is then one
// written here, and a name or a search text holding such a character keeps it.
enum class Clase { Literal, Corchetes, Comillas, Linea, Bloque, Caracter };

struct Apartado {
    Clase clase;
    QString texto;   // as written: quotes, doubled quotes and an N prefix included
};

struct TextoPropio {
    QString forma;
    QList<Apartado> apartados;
};

constexpr char16_t kInicioMarca = 0xE000;   // then the index in digits kDigito + 0..9
constexpr char16_t kDigito = 0xE010;
constexpr char16_t kFinMarca = 0xE001;

bool EsDeMarca(QChar c)
{
    const char16_t u = c.unicode();
    return u == kInicioMarca || u == kFinMarca || (u >= kDigito && u < kDigito + 10);
}

QString Marca(qsizetype indice)
{
    QString marca(1, QChar(kInicioMarca));
    for (const QChar d : QString::number(indice))
        marca += QChar(char16_t(kDigito + (d.unicode() - u'0')));
    return marca + QChar(kFinMarca);
}

// The index held by the mark that starts at `inicio`.
int IndiceDeMarca(const QString& forma, qsizetype inicio)
{
    int indice = 0;
    for (qsizetype i = inicio + 1; forma[i] != QChar(kFinMarca); ++i)
        indice = indice * 10 + (forma[i].unicode() - kDigito);
    return indice;
}

bool EsComentario(Clase clase)
{
    return clase == Clase::Linea || clase == Clase::Bloque;
}

// Where the quoted text that opens at `inicio` closes with `cierre`; a doubled `cierre` is part
// of it (the server reads it as one such character).
qsizetype FinDeCita(const QString& s, qsizetype inicio, QChar cierre)
{
    for (qsizetype fin = inicio + 1; fin < s.size(); ++fin) {
        if (s[fin] != cierre)
            continue;
        if (fin + 1 < s.size() && s[fin + 1] == cierre) {
            ++fin;
            continue;
        }
        return fin;
    }
    ArgumentoInvalido();
}

// A character of a T-SQL name.
bool EsDeNombre(QChar c)
{
    return c.isLetterOrNumber() || c == QLatin1Char('_') || c == QLatin1Char('@') || c == QLatin1Char('#') ||
           c == QLatin1Char('$');
}

// An N right before a literal's quote, not ending a longer word, makes it a national-character
// literal: it belongs to the literal.
bool PrefijoNacional(const QString& s, qsizetype comilla)
{
    return comilla > 0 && s[comilla - 1].toUpper() == QLatin1Char('N') && (comilla == 1 || !EsDeNombre(s[comilla - 2]));
}

// Throws ErrorVB 5 when a literal, a quoted name or a block comment is not closed, or a block
// comment holds another: the server would refuse the whole text, or read it otherwise, so no
// part of it is taken for a statement.
TextoPropio Apartar(const QString& s)
{
    TextoPropio r;
    const auto apartar = [&r](Clase clase, const QString& texto) {
        r.forma += Marca(r.apartados.size());
        r.apartados.append({clase, texto});
    };
    for (qsizetype i = 0; i < s.size();) {
        const QChar c = s[i];
        qsizetype fin = -1;   // where what is set aside from `i` ends (exclusive)
        Clase clase = Clase::Caracter;
        if (EsDeMarca(c)) {
            fin = i + 1;
        } else if (c == QLatin1Char('\'')) {
            fin = FinDeCita(s, i, c) + 1;
            const bool nacional = PrefijoNacional(s, i) && r.forma.endsWith(s[i - 1]);
            const QString literal = s.mid(i, fin - i);
            if (nacional)
                r.forma.chop(1);
            if (literal.size() == 2)
                r.forma += (nacional ? QString(s[i - 1]) : QString()) + literal;
            else
                apartar(Clase::Literal, (nacional ? QString(s[i - 1]) : QString()) + literal);
            i = fin;
            continue;
        } else if (c == QLatin1Char('[')) {
            fin = FinDeCita(s, i, QLatin1Char(']')) + 1;
            clase = Clase::Corchetes;
        } else if (c == QLatin1Char('"')) {
            fin = FinDeCita(s, i, c) + 1;
            clase = Clase::Comillas;
        } else if (const ComentarioSql comentario = LeerComentario(s, i);
                   comentario.clase != ComentarioSql::Clase::Ninguno) {
            // Oracle does not nest block comments: what T-SQL reads as one comment would end at
            // its first "*/" there, and the rest would run.
            if (comentario.abierto || comentario.anidado)
                ArgumentoInvalido();
            fin = comentario.fin;
            clase = comentario.clase == ComentarioSql::Clase::Linea ? Clase::Linea : Clase::Bloque;
        }
        if (fin < 0) {
            r.forma += c;
            ++i;
            continue;
        }
        apartar(clase, s.mid(i, fin - i));
        i = fin;
    }
    return r;
}

// The text back, each mark as what `devolver` (index, what was set aside) makes of it. A line
// comment that the form does not follow with a line feed (normalisation turns a carriage return
// into a blank, and Oracle ends such a comment at a line feed only) gets one, so that it never
// takes in the text after it.
QString Devolver(const TextoPropio& t, const std::function<QString(int, const Apartado&)>& devolver)
{
    QString r;
    const QString& forma = t.forma;
    for (qsizetype i = 0; i < forma.size(); ++i) {
        if (forma[i] != QChar(kInicioMarca)) {
            r += forma[i];
            continue;
        }
        const int indice = IndiceDeMarca(forma, i);
        i = forma.indexOf(QChar(kFinMarca), i);
        const Apartado& apartado = t.apartados[indice];
        r += devolver(indice, apartado);
        if (apartado.clase == Clase::Linea && FaltaSaltoTrasComentario(forma, i + 1))
            r += QLatin1Char('\n');
    }
    return r;
}

QString ComoSeEscribio(const TextoPropio& t)
{
    return Devolver(t, [](int, const Apartado& a) { return a.texto; });
}

// Where the statement's own text ends: the comments after it, and the blanks among them, are
// not part of it. The end of the form when no comment trails it.
qsizetype FinDeLoPropio(const TextoPropio& t)
{
    const QString& forma = t.forma;
    qsizetype fin = forma.size();
    bool hayComentario = false;
    for (;;) {
        while (fin > 0 && forma[fin - 1].isSpace())
            --fin;
        if (fin == 0 || forma[fin - 1] != QChar(kFinMarca))
            break;
        const qsizetype inicio = forma.lastIndexOf(QChar(kInicioMarca), fin - 1);
        if (!EsComentario(t.apartados[IndiceDeMarca(forma, inicio)].clase))
            break;
        hayComentario = true;
        fin = inicio;
    }
    return hayComentario ? fin : forma.size();
}

// A date literal becomes Oracle's date of that day, unless it already is the first argument of
// a TO_DATE the statement wrote. A national-character date is the same day: its N goes.
QString LiteralOracle(const QString& forma, int indice, const QString& literal)
{
    const qsizetype comilla = literal.indexOf(QLatin1Char('\''));
    const QString contenido = literal.mid(comilla + 1, literal.size() - comilla - 2);
    if (!EsFecha(contenido))
        return literal;
    static const QRegularExpression dentroDeToDate(QStringLiteral("TO_DATE\\s*\\(\\s*$"),
                                                   QRegularExpression::CaseInsensitiveOption);
    if (dentroDeToDate.match(forma.left(forma.indexOf(Marca(indice)))).hasMatch())
        return literal;
    return QStringLiteral("TO_DATE('") + AFecha(contenido).date().toString(QStringLiteral("dd/MM/yyyy"))
           + QStringLiteral("','DD/MM/YYYY')");
}

// A bracketed name is the same column on every engine: Oracle keeps unquoted names in capitals,
// so the quoted name is written in capitals too (a quoted name is taken letter for letter).
// "]]" is how T-SQL writes a "]" in it; Oracle writes a double quote in it doubled.
QString NombreOracle(const QString& corchetes)
{
    QString nombre = corchetes.mid(1, corchetes.size() - 2).toUpper();
    nombre.replace(QLatin1String("]]"), QLatin1String("]"));
    nombre.replace(QLatin1String("\""), QLatin1String("\"\""));
    return QLatin1Char('"') + nombre + QLatin1Char('"');
}

// Where the row-limit word TOP stands in the form, followed by a blank: a word of its own, not
// the end of a name (FROM LAPTOP). -1 when there is none.
qsizetype PalabraTop(const QString& s)
{
    for (qsizetype p = 0; (p = s.indexOf(QLatin1String("top"), p, CI)) >= 0; p += 3) {
        if ((p == 0 || !EsDeNombre(s[p - 1])) && p + 3 < s.size() && s[p + 3].isSpace())
            return p;
    }
    return -1;
}

// TOP n becomes a ROWNUM condition. The count is the first thing after TOP that is no comment:
// a comment between them stays where TOP was.
QString LimiteDeFilas(const TextoPropio& t, const QString& s, qsizetype top)
{
    const QString cabeza = s.left(top);
    const QString tras = s.mid(top + 3);
    QString comentarios;
    qsizetype k = 0;
    for (;;) {
        while (k < tras.size() && tras[k].isSpace())
            ++k;
        if (k >= tras.size() || tras[k] != QChar(kInicioMarca) || !EsComentario(t.apartados[IndiceDeMarca(tras, k)].clase))
            break;
        const qsizetype finMarca = tras.indexOf(QChar(kFinMarca), k) + 1;
        comentarios += tras.mid(k, finMarca - k) + QLatin1Char(' ');
        k = finMarca;
    }
    const QString resto = tras.mid(k).trimmed();
    qsizetype blanco = 0;
    while (blanco < resto.size() && !resto[blanco].isSpace())
        ++blanco;
    if (blanco == resto.size())
        ArgumentoInvalido();
    const QString cantidad = resto.left(blanco);
    QString cuerpo = comentarios + resto.mid(blanco + 1);

    QString grupo, orden;
    if (const int g = s.indexOf(QLatin1String(" GROUP BY "), 0, CI); g >= 0)
        grupo = s.mid(g);
    else if (const int o = s.indexOf(QLatin1String("ORDER BY "), 0, CI); o >= 0)
        orden = s.mid(o);
    if (!grupo.isEmpty())
        cuerpo.replace(grupo.trimmed(), QStringLiteral(" "), CI);
    if (!orden.isEmpty())
        cuerpo.replace(orden.trimmed(), QStringLiteral(" "), CI);

    const QString limite = (s.contains(QLatin1String(" WHERE "), CI) ? QStringLiteral(" AND ROWNUM <= ")
                                                                      : QStringLiteral(" WHERE ROWNUM <= ")) +
                           cantidad;
    return cabeza + QLatin1Char(' ') + cuerpo + QLatin1Char(' ') + limite + QLatin1Char(' ') + grupo +
           QLatin1Char(' ') + orden;
}

// The form without its comments: what decides what a statement is, and what a refusal names.
QString SinComentarios(const TextoPropio& t, const QString& forma)
{
    QString r;
    for (qsizetype i = 0; i < forma.size(); ++i) {
        if (forma[i] != QChar(kInicioMarca)) {
            r += forma[i];
            continue;
        }
        const qsizetype fin = forma.indexOf(QChar(kFinMarca), i);
        if (!EsComentario(t.apartados[IndiceDeMarca(forma, i)].clase))
            r += forma.mid(i, fin - i + 1);
        i = fin;
    }
    return r;
}

// Oracle keeps the empty text as NULL, so a comparison with '' is never true there, wherever it
// stands: a condition, a join's ON, a CASE in the column list or in a SET. A comparison whose
// meaning is plain is written as what it asks of an empty text: "= ''" and "LIKE ''" become
// IS NULL, "<> ''" (or "!=", "^=") and "NOT LIKE ''" IS NOT NULL, and an '' in an IN list an
// IS NULL beside the list of the rest (NOT IN: IS NOT NULL and the rest). Any other comparison
// with it (">= ''", "'' = A", BETWEEN '', a simple CASE's WHEN '', an IN whose left side is not
// a plain name or call, or holds a parameter marker) has no such counterpart and is refused, not
// sent to be never true.
// An '' that is a value (VALUES, SET A = '', a column of the result) compares nothing: Oracle
// stores or reads it as NULL, as it always did. But what a CASE gives (THEN '', ELSE ''), what a
// subquery selects and what ISNULL or COALESCE give for NULL is compared when that CASE,
// subquery or call is: such a comparison is refused unless it is one with '' itself, written as
// IS [NOT] NULL as for a column. What any other call or an operator makes of '' is refused
// wherever it is compared (see ValorComparado).
// The empty text is the empty literal (with its N or not) or what gives it back unchanged: a
// group around it, a CAST or CONVERT to a text type, LTRIM, RTRIM, UPPER or LOWER, in any
// nesting and with blanks and comments inside. Each rule above takes it whole, as the literal
// alone. Cast to a number or a date it is no text (SQL Server reads 0 or a date where Oracle
// has NULL), nor cast to a type this rule does not know: any comparison with it is refused.
// An empty literal is the only "''" of the form (every other literal is a mark), with its N when
// it has one.
class TextoVacio {
public:
    TextoVacio(const TextoPropio& t, QString& s, const QString& sentencia) : t_(t), s_(s), sentencia_(sentencia) {}

    void Traducir()
    {
        static const QString kAritmetica = QStringLiteral("+-*/%|&");
        for (qsizetype p = 0; (p = s_.indexOf(QLatin1String("''"), p)) >= 0;) {
            Vacio vacio;
            const qsizetype literal = Envoltura(PrefijoNacional(s_, p) ? p - 1 : p, vacio);
            const qsizetype fin = vacio.fin;
            const auto escrito = [&] { return Escrito(literal, fin); };
            const qsizetype b = Atras(literal);
            const qsizetype d = Adelante(fin);
            const QChar antes = b > 0 ? s_[b - 1] : QChar();
            const QChar despues = d < s_.size() ? s_[d] : QChar();
            p = fin;
            // An operand of an expression: what is compared is the expression.
            if (kAritmetica.contains(antes) || kAritmetica.contains(despues)) {
                ValorComparado(literal, fin);
                continue;
            }
            qsizetype op = b;
            while (op > 0 && b - op < 2 && kComparacion.contains(s_[op - 1]))
                --op;
            if (op < b) {
                const QStringView operador = QStringView(s_).mid(op, b - op);
                if (operador == u"=" && EsAsignacion(b - 1))
                    continue;
                if (vacio.texto && operador == u"=")
                    p = Reemplazar(op, fin, QStringLiteral(" IS NULL "));
                else if (vacio.texto && (operador == u"<>" || operador == u"!=" || operador == u"^="))
                    p = Reemplazar(op, fin, QStringLiteral(" IS NOT NULL "));
                else
                    Rechazar(operador.toString() + QLatin1Char(' ') + escrito());
                continue;
            }
            const qsizetype palabra = InicioDePalabra(b);
            const qsizetype finSiguiente = FinDeLoSiguiente(d);
            if (Es(palabra, b, "LIKE")) {
                // An escape character has nothing to escape in an empty pattern: no text rule
                // writes the pair away.
                if (Es(d, finSiguiente, "ESCAPE"))
                    Rechazar(QStringLiteral("LIKE ") + escrito() + QStringLiteral(" ESCAPE"));
                if (!vacio.texto)
                    Rechazar(QStringLiteral("LIKE ") + escrito());
                const qsizetype finNot = Atras(palabra);
                const qsizetype inicioNot = InicioDePalabra(finNot);
                p = Es(inicioNot, finNot, "NOT") ? Reemplazar(inicioNot, fin, QStringLiteral(" IS NOT NULL "))
                                                  : Reemplazar(palabra, fin, QStringLiteral(" IS NULL "));
                continue;
            }
            // The empty text on the left of a comparison.
            if (kComparacion.contains(despues) || EsUnaDe(d, finSiguiente, {"LIKE", "NOT", "IN", "BETWEEN", "IS"}))
                Rechazar(escrito() + QLatin1Char(' ') + s_.mid(d, finSiguiente - d).toUpper());
            if (EsUnaDe(palabra, b, {"BETWEEN", "AND", "WHEN"}))
                Rechazar(s_.mid(palabra, b - palabra).toUpper() + QLatin1Char(' ') + escrito());
            if ((antes == QLatin1Char('(') || antes == QLatin1Char(',')) &&
                (despues == QLatin1Char(',') || despues == QLatin1Char(')'))) {
                if (const qsizetype sigue = ListaIn(literal); sigue >= 0) {
                    p = sigue;
                    continue;
                }
            }
            // A value: it compares nothing, unless it is what a compared CASE or subquery gives.
            ValorComparado(literal, fin);
        }
    }

private:
    static inline const QString kComparacion = QStringLiteral("<>=!^");

    const TextoPropio& t_;
    QString& s_;
    const QString& sentencia_;

    // Where the comparison operator or the word that begins at `d` ends.
    qsizetype FinDeLoSiguiente(qsizetype d) const
    {
        qsizetype fin = d;
        if (fin < s_.size() && kComparacion.contains(s_[fin])) {
            while (fin < s_.size() && fin - d < 2 && kComparacion.contains(s_[fin]))
                ++fin;
        } else {
            while (fin < s_.size() && EsDeNombre(s_[fin]))
                ++fin;
        }
        return fin;
    }

    bool EsComentarioEn(qsizetype inicioMarca) const
    {
        return EsComentario(t_.apartados[IndiceDeMarca(s_, inicioMarca)].clase);
    }

    // Where the text before `b` ends, blanks and comments passed over.
    qsizetype Atras(qsizetype b) const
    {
        for (;;) {
            while (b > 0 && s_[b - 1].isSpace())
                --b;
            if (b == 0 || s_[b - 1] != QChar(kFinMarca))
                return b;
            const qsizetype m = s_.lastIndexOf(QChar(kInicioMarca), b - 1);
            if (!EsComentarioEn(m))
                return b;
            b = m;
        }
    }

    // Where the text from `d` on goes on, blanks and comments passed over.
    qsizetype Adelante(qsizetype d) const
    {
        for (;;) {
            while (d < s_.size() && s_[d].isSpace())
                ++d;
            if (d >= s_.size() || s_[d] != QChar(kInicioMarca) || !EsComentarioEn(d))
                return d;
            d = s_.indexOf(QChar(kFinMarca), d) + 1;
        }
    }

    // Where the word that ends at `fin` begins (`fin` when none ends there).
    qsizetype InicioDePalabra(qsizetype fin) const
    {
        while (fin > 0 && EsDeNombre(s_[fin - 1]))
            --fin;
        return fin;
    }

    bool Es(qsizetype inicio, qsizetype fin, const char* palabra) const
    {
        return QStringView(s_).mid(inicio, fin - inicio).compare(QLatin1String(palabra), CI) == 0;
    }

    bool EsUnaDe(qsizetype inicio, qsizetype fin, std::initializer_list<const char*> palabras) const
    {
        return std::any_of(palabras.begin(), palabras.end(), [&](const char* p) { return Es(inicio, fin, p); });
    }

    // The comments that stand between `desde` and `hasta`, one after the other.
    QString ComentariosEntre(qsizetype desde, qsizetype hasta) const
    {
        QString r;
        for (qsizetype i = desde; i < hasta; ++i) {
            if (s_[i] != QChar(kInicioMarca))
                continue;
            const qsizetype fin = s_.indexOf(QChar(kFinMarca), i);
            if (EsComentarioEn(i))
                r += s_.mid(i, fin - i + 1);
            i = fin;
        }
        return r;
    }

    // Writes `por` over `desde`..`hasta`, keeping the comments that stood there after it; where
    // the text goes on.
    qsizetype Reemplazar(qsizetype desde, qsizetype hasta, QString por)
    {
        por += ComentariosEntre(desde, hasta);
        s_.replace(desde, hasta - desde, por);
        return desde + por.size();
    }

    // A word of the statement's own text, standing as a word, from `desde` on; -1 when none.
    qsizetype PalabraEn(const char* palabra, qsizetype desde) const
    {
        const QLatin1String buscada(palabra);
        for (qsizetype p = desde; (p = s_.indexOf(buscada, p, CI)) >= 0; ++p) {
            const qsizetype fin = p + buscada.size();
            if ((p == 0 || !EsDeNombre(s_[p - 1])) && (fin == s_.size() || !EsDeNombre(s_[fin])))
                return p;
        }
        return -1;
    }

    // Whether the "=" at `q` gives a column its value in a SET (the first "=" of each of the
    // SET's items) rather than compares.
    bool EsAsignacion(qsizetype q) const
    {
        for (qsizetype p = 0; (p = PalabraEn("SET", p)) >= 0 && p < q;) {
            int nivel = 0;
            bool primero = true;
            qsizetype i = p + 3;
            for (; i < s_.size(); ++i) {
                const QChar c = s_[i];
                if (c == QLatin1Char('(')) {
                    ++nivel;
                } else if (c == QLatin1Char(')')) {
                    if (--nivel < 0)
                        break;
                } else if (nivel > 0) {
                    continue;
                } else if (c == QLatin1Char(',')) {
                    primero = true;
                } else if (c == QLatin1Char('=') && primero) {
                    if (i == q)
                        return true;
                    primero = false;
                } else if (EsDeNombre(c) && !EsDeNombre(s_[i - 1])) {
                    qsizetype fin = i;
                    while (fin < s_.size() && EsDeNombre(s_[fin]))
                        ++fin;
                    if (EsUnaDe(i, fin, {"WHERE", "FROM", "OUTPUT", "OPTION"}))
                        break;
                    i = fin - 1;
                }
            }
            p = i;
        }
        return false;
    }

    // The empty text as it stands from `i` on, `fin` past it (-1 when none begins there) and
    // `texto` false when a cast on the way makes it no text.
    struct Vacio {
        qsizetype fin = -1;
        bool texto = true;
    };

    Vacio VacioEn(qsizetype i) const
    {
        // The ")" that closes what began at `i`, after what stands in it up to `k`.
        const auto cierra = [this](qsizetype k, bool texto) {
            k = Adelante(k);
            return k < s_.size() && s_[k] == QLatin1Char(')') ? Vacio{k + 1, texto} : Vacio{};
        };
        if (i >= s_.size())
            return {};
        if (i + 1 < s_.size() && s_[i].toUpper() == QLatin1Char('N') && s_[i + 1] == QLatin1Char('\''))
            ++i;
        if (QStringView(s_).mid(i, 2) == u"''")
            return {i + 2, true};
        if (s_[i] == QLatin1Char('(')) {
            const Vacio dentro = VacioEn(Adelante(i + 1));
            return dentro.fin < 0 ? Vacio{} : cierra(dentro.fin, dentro.texto);
        }
        qsizetype finNombre = i;
        while (finNombre < s_.size() && EsDeNombre(s_[finNombre]))
            ++finNombre;
        const qsizetype abre = Adelante(finNombre);
        if (finNombre == i || abre >= s_.size() || s_[abre] != QLatin1Char('('))
            return {};
        if (Es(i, finNombre, "CAST")) {
            const Vacio dentro = VacioEn(Adelante(abre + 1));
            if (dentro.fin < 0)
                return {};
            const qsizetype as = Adelante(dentro.fin);
            if (!Es(as, FinDeLoSiguiente(as), "AS"))
                return {};
            const Vacio tipo = TipoEn(Adelante(as + 2));
            return tipo.fin < 0 ? Vacio{} : cierra(tipo.fin, dentro.texto && tipo.texto);
        }
        if (Es(i, finNombre, "CONVERT")) {
            const Vacio tipo = TipoEn(Adelante(abre + 1));
            const qsizetype coma = tipo.fin < 0 ? -1 : Adelante(tipo.fin);
            if (coma < 0 || coma >= s_.size() || s_[coma] != QLatin1Char(','))
                return {};
            const Vacio dentro = VacioEn(Adelante(coma + 1));
            if (dentro.fin < 0)
                return {};
            // A style number after it changes nothing for a text.
            qsizetype fin = Adelante(dentro.fin);
            if (fin < s_.size() && s_[fin] == QLatin1Char(',')) {
                const qsizetype estilo = Adelante(fin + 1);
                for (fin = estilo; fin < s_.size() && s_[fin].isDigit();)
                    ++fin;
                if (fin == estilo)
                    return {};
            }
            return cierra(fin, dentro.texto && tipo.texto);
        }
        if (EsUnaDe(i, finNombre, {"LTRIM", "RTRIM", "UPPER", "LOWER"})) {
            const Vacio dentro = VacioEn(Adelante(abre + 1));
            return dentro.fin < 0 ? Vacio{} : cierra(dentro.fin, dentro.texto);
        }
        return {};
    }

    // The type a CAST or a CONVERT names from `i` on, up to the ")" or "," after it: `fin` there,
    // -1 when nothing stands before it, and whether it is a text type (by its first word, bare or
    // bracketed; one this rule does not know counts as no text).
    Vacio TipoEn(qsizetype i) const
    {
        qsizetype fin = i;
        while (fin < s_.size() && s_[fin] != QLatin1Char(')') && s_[fin] != QLatin1Char(',')) {
            if (s_[fin] == QLatin1Char('(') && (fin = Cierra(fin)) < 0)
                return {};
            ++fin;
        }
        if (fin == i || fin >= s_.size())
            return {};
        QString nombre;
        if (s_[i] == QChar(kInicioMarca)) {
            const Apartado& a = t_.apartados[IndiceDeMarca(s_, i)];
            if (a.clase == Clase::Corchetes || a.clase == Clase::Comillas)
                nombre = a.texto.mid(1, a.texto.size() - 2);
        } else {
            nombre = s_.mid(i, FinDeLoSiguiente(i) - i);
        }
        static const QStringList textos = {"CHAR", "VARCHAR", "NCHAR", "NVARCHAR", "TEXT",
                                           "NTEXT", "SYSNAME", "CHARACTER", "NATIONAL"};
        return {fin, textos.contains(nombre.trimmed(), CI)};
    }

    // The empty literal at `literal` with what wraps it and gives it back (CAST('' AS
    // VARCHAR(10)), ((N'')), UPPER('')): where that begins; `vacio` says where it ends and
    // whether it still is a text.
    qsizetype Envoltura(qsizetype literal, Vacio& vacio) const
    {
        qsizetype inicio = literal;
        vacio = VacioEn(literal);
        for (qsizetype abre; (abre = AbreDelNivel(inicio)) >= 0;) {
            const qsizetype desde = EsGrupo(abre) ? abre : InicioDePalabra(Atras(abre));
            const Vacio mayor = VacioEn(desde);
            if (mayor.fin < 0 || mayor.fin != Cierra(abre) + 1)
                break;
            inicio = desde;
            vacio = mayor;
        }
        return inicio;
    }

    // Whether the "(" at `abre` opens a group of its own, whose value is what it holds, rather
    // than a call's arguments, an IN list or VALUES.
    bool EsGrupo(qsizetype abre) const
    {
        const qsizetype finNombre = Atras(abre);
        const qsizetype nombre = InicioDePalabra(finNombre);
        return nombre == finNombre || EsUnaDe(nombre, finNombre, {"WHERE", "AND", "OR", "NOT", "ON", "WHEN", "THEN", "ELSE",
                                                                  "HAVING", "SELECT", "LIKE", "BETWEEN", "IS", "RETURN"});
    }

    // The text from `desde` to `hasta` as a refusal names it: its comments out, blanks as one,
    // its literals and names as written.
    QString Escrito(qsizetype desde, qsizetype hasta) const
    {
        return ComoSeEscribio({SinComentarios(t_, s_.mid(desde, hasta - desde)).simplified(), t_.apartados});
    }

    // Where the left side of a comparison that ends at `fin` begins: a name (dotted, quoted) or
    // a call, standing where a condition begins; -1 when it is anything else (A + B IN ...),
    // whose extent a text rule cannot tell.
    qsizetype InicioDeOperando(qsizetype fin) const
    {
        const qsizetype i = InicioDeNombreOLlamada(fin);
        if (i < 0)
            return -1;
        const qsizetype j = Atras(i);
        if (j == 0 || s_[j - 1] == QLatin1Char('('))
            return i;
        return EsUnaDe(InicioDePalabra(j), j, {"WHERE", "AND", "OR", "NOT", "ON", "WHEN", "HAVING"}) ? i : -1;
    }

    // Where the name (dotted, quoted) or the call that ends at `fin` begins; -1 when none ends there.
    qsizetype InicioDeNombreOLlamada(qsizetype fin) const
    {
        qsizetype i = fin;
        const auto deNombre = [&](qsizetype k) { return EsDeNombre(s_[k]) || s_[k] == QLatin1Char('.'); };
        if (i > 0 && s_[i - 1] == QLatin1Char(')')) {
            i = Abre(i - 1);
            if (i < 0)
                return -1;
            while (i > 0 && deNombre(i - 1))
                --i;
        } else {
            for (;;) {
                if (i > 0 && deNombre(i - 1)) {
                    --i;
                } else if (i > 0 && s_[i - 1] == QChar(kFinMarca)) {
                    const qsizetype m = s_.lastIndexOf(QChar(kInicioMarca), i - 1);
                    if (EsComentarioEn(m))
                        break;
                    i = m;
                } else {
                    break;
                }
            }
            if (i == fin)
                return -1;
        }
        return i;
    }

    // Where the operand of an operator that ends at `fin` begins: a name or a call, a number, a
    // literal, a group or a CASE; -1 when none ends there.
    qsizetype InicioDeTermino(qsizetype fin) const
    {
        if (fin >= 2 && QStringView(s_).mid(fin - 2, 2) == u"''")
            return PrefijoNacional(s_, fin - 2) ? fin - 3 : fin - 2;
        const qsizetype i = InicioDeNombreOLlamada(fin);
        if (i >= 0 && Es(InicioDePalabra(fin), fin, "END"))
            return InicioDeCase(InicioDePalabra(fin));
        return i;
    }

    // Where the operand of an operator that begins at `i` ends; -1 when none begins there.
    qsizetype FinDeTermino(qsizetype i) const
    {
        if (i >= s_.size())
            return -1;
        if (const Vacio vacio = VacioEn(i); vacio.fin >= 0)
            return vacio.fin;
        if (s_[i] == QLatin1Char('(')) {
            const qsizetype cierra = Cierra(i);
            return cierra < 0 ? -1 : cierra + 1;
        }
        qsizetype fin = i;
        for (;;) {
            if (fin < s_.size() && (EsDeNombre(s_[fin]) || s_[fin] == QLatin1Char('.')))
                ++fin;
            else if (fin < s_.size() && s_[fin] == QChar(kInicioMarca) && !EsComentarioEn(fin))
                fin = s_.indexOf(QChar(kFinMarca), fin) + 1;
            else
                break;
        }
        if (fin == i)
            return -1;
        if (Es(i, fin, "CASE"))
            return FinDeCase(fin);
        if (const qsizetype abre = Adelante(fin); abre < s_.size() && s_[abre] == QLatin1Char('(')) {
            const qsizetype cierra = Cierra(abre);
            return cierra < 0 ? -1 : cierra + 1;
        }
        return fin;
    }

    // The expression of operators ('' + A, B || '' || C, -'') that the value from `desde` to
    // `hasta` is an operand of, as [desde, hasta): the value itself when it is no operand.
    void Expresion(qsizetype& desde, qsizetype& hasta) const
    {
        static const QString kOperador = QStringLiteral("+-*/%|&");
        for (;;) {
            const qsizetype b = Atras(desde);
            if (b == 0 || !kOperador.contains(s_[b - 1]))
                break;
            qsizetype op = b - 1;
            while (op > 0 && kOperador.contains(s_[op - 1]))
                --op;   // "||", or a sign after an operator
            const qsizetype inicio = InicioDeTermino(Atras(op));
            if (inicio < 0) {
                desde = b - 1;   // a sign
                break;
            }
            desde = inicio;
        }
        for (;;) {
            const qsizetype d = Adelante(hasta);
            if (d >= s_.size() || !kOperador.contains(s_[d]))
                break;
            qsizetype k = d;
            while (k < s_.size() && kOperador.contains(s_[k]))
                ++k;
            const qsizetype fin = FinDeTermino(Adelante(k));
            if (fin < 0)
                break;
            hasta = fin;
        }
    }

    // The empty literal at `literal` as an item of an IN list: the whole "X [NOT] IN (...)"
    // written as what it asks; where the text goes on. -1 when the literal is in another list
    // (VALUES, a call's arguments). X is written twice, so an X that holds a parameter marker is
    // refused: the values bound to the statement would shift.
    qsizetype ListaIn(qsizetype literal)
    {
        const qsizetype abre = AbreDelNivel(literal);
        if (abre < 0)
            return -1;
        const qsizetype finIn = Atras(abre);
        const qsizetype inicioIn = InicioDePalabra(finIn);
        if (!Es(inicioIn, finIn, "IN"))
            return -1;
        const qsizetype finNot = Atras(inicioIn);
        const qsizetype inicioNot = InicioDePalabra(finNot);
        const bool negada = Es(inicioNot, finNot, "NOT");
        const qsizetype finOperando = negada ? Atras(inicioNot) : finNot;
        const qsizetype inicioOperando = InicioDeOperando(finOperando);
        qsizetype cierra = abre + 1;
        QList<qsizetype> comas;
        for (int nivel = 0; cierra < s_.size(); ++cierra) {
            if (s_[cierra] == QLatin1Char('('))
                ++nivel;
            else if (s_[cierra] == QLatin1Char(')') && nivel-- == 0)
                break;
            else if (s_[cierra] == QLatin1Char(',') && nivel == 0)
                comas << cierra;
        }
        if (inicioOperando < 0 || cierra >= s_.size())
            Rechazar(negada ? QStringLiteral("NOT IN ('')") : QStringLiteral("IN ('')"));
        comas << cierra;

        QStringList quedan;
        QString comentarios = ComentariosEntre(finOperando, abre);
        for (qsizetype desde = abre + 1; const qsizetype hasta : comas) {
            const qsizetype inicio = Adelante(desde);
            if (const Vacio vacio = VacioEn(inicio); vacio.fin >= 0 && Adelante(vacio.fin) >= hasta) {
                if (!vacio.texto)
                    Rechazar((negada ? QStringLiteral("NOT IN (") : QStringLiteral("IN (")) + Escrito(inicio, vacio.fin) +
                             QLatin1Char(')'));
                comentarios += ComentariosEntre(desde, hasta);
            } else {
                quedan << s_.mid(desde, hasta - desde).trimmed();
            }
            desde = hasta + 1;
        }
        const QString x = s_.mid(inicioOperando, finOperando - inicioOperando);
        if (x.contains(QLatin1Char('?')))
            throw ErrorVB(5, QStringLiteral("La comparación con el texto vacío \"%1\" no se puede escribir para Oracle sin "
                                            "repetir su lado izquierdo, que lleva un parámetro (?); la sentencia no se "
                                            "ejecuta: %2")
                                 .arg(negada ? QStringLiteral("NOT IN ('')") : QStringLiteral("IN ('')"), EnUnaLinea(sentencia_)));
        QString por = QLatin1Char('(') + x + (negada ? QStringLiteral(" IS NOT NULL") : QStringLiteral(" IS NULL"));
        if (!quedan.isEmpty())
            por += (negada ? QStringLiteral(" AND ") : QStringLiteral(" OR ")) + x +
                   (negada ? QStringLiteral(" NOT IN (") : QStringLiteral(" IN (")) + quedan.join(QStringLiteral(", ")) +
                   QLatin1Char(')');
        por += QLatin1Char(')') + comentarios;
        s_.replace(inicioOperando, cierra + 1 - inicioOperando, por);
        return inicioOperando + por.size();
    }

    // Where the group whose "(" or ")" stands at `i` ends or begins; -1 when it is not closed.
    qsizetype Cierra(qsizetype abre) const
    {
        for (qsizetype i = abre, nivel = 0; i < s_.size(); ++i) {
            if (s_[i] == QLatin1Char('('))
                ++nivel;
            else if (s_[i] == QLatin1Char(')') && --nivel == 0)
                return i;
        }
        return -1;
    }
    qsizetype Abre(qsizetype cierra) const
    {
        for (qsizetype i = cierra, nivel = 0; i >= 0; --i) {
            if (s_[i] == QLatin1Char(')'))
                ++nivel;
            else if (s_[i] == QLatin1Char('(') && --nivel == 0)
                return i;
        }
        return -1;
    }

    // The CASE whose WHEN, THEN, ELSE or END stands at `desde`, or after it at its level; -1
    // when there is none.
    qsizetype InicioDeCase(qsizetype desde) const
    {
        int nivel = 0;
        for (qsizetype j = desde; j > 0;) {
            const QChar c = s_[j - 1];
            if (c == QLatin1Char(')')) {
                j = Abre(j - 1);
                if (j < 0)
                    return -1;
            } else if (c == QLatin1Char('(')) {
                return -1;
            } else if (c == QChar(kFinMarca)) {
                j = s_.lastIndexOf(QChar(kInicioMarca), j - 1);
            } else if (EsDeNombre(c)) {
                const qsizetype i = InicioDePalabra(j);
                if (Es(i, j, "END"))
                    ++nivel;
                else if (Es(i, j, "CASE") && nivel-- == 0)
                    return i;
                j = i;
            } else {
                --j;
            }
        }
        return -1;
    }

    // Past the END of the CASE that a THEN or ELSE before `desde` belongs to; -1 when there is none.
    qsizetype FinDeCase(qsizetype desde) const
    {
        int nivel = 0;
        for (qsizetype j = desde; j < s_.size();) {
            const QChar c = s_[j];
            if (c == QLatin1Char('(')) {
                const qsizetype cierra = Cierra(j);
                if (cierra < 0)
                    return -1;
                j = cierra + 1;
            } else if (c == QLatin1Char(')')) {
                return -1;
            } else if (c == QChar(kInicioMarca)) {
                j = s_.indexOf(QChar(kFinMarca), j) + 1;
            } else if (EsDeNombre(c)) {
                qsizetype fin = j;
                while (fin < s_.size() && EsDeNombre(s_[fin]))
                    ++fin;
                if (Es(j, fin, "CASE"))
                    ++nivel;
                else if (Es(j, fin, "END") && nivel-- == 0)
                    return fin;
                j = fin;
            } else {
                ++j;
            }
        }
        return -1;
    }

    // Whether the value that begins at `desde` is an item of a SELECT's column list; `abre` then
    // holds the "(" of the subquery that SELECT begins, -1 for the statement's own.
    bool ElementoDeSelect(qsizetype desde, qsizetype& abre) const
    {
        for (qsizetype j = desde; j > 0;) {
            const QChar c = s_[j - 1];
            if (c == QLatin1Char(')')) {
                j = Abre(j - 1);
                if (j < 0)
                    return false;
            } else if (c == QLatin1Char('(') || kComparacion.contains(c)) {
                return false;
            } else if (c == QChar(kFinMarca)) {
                j = s_.lastIndexOf(QChar(kInicioMarca), j - 1);
            } else if (EsDeNombre(c)) {
                const qsizetype i = InicioDePalabra(j);
                if (Es(i, j, "END")) {
                    j = InicioDeCase(i);   // the CASE of an item before
                    if (j < 0)
                        return false;
                    continue;
                }
                if (Es(i, j, "SELECT")) {
                    abre = AbreDelNivel(i);
                    return true;
                }
                if (EsUnaDe(i, j, {"FROM", "WHERE", "SET", "VALUES", "ON", "BY", "HAVING", "WHEN", "THEN", "ELSE", "AND",
                                   "OR", "NOT", "LIKE", "IN", "IS", "BETWEEN", "CASE", "UNION", "EXISTS", "ANY", "ALL",
                                   "SOME", "INTO"}))
                    return false;
                j = i;
            } else {
                --j;
            }
        }
        return false;
    }

    // The "(" that opens the level `desde` stands at; -1 at the statement's top.
    qsizetype AbreDelNivel(qsizetype desde) const
    {
        for (qsizetype j = desde, nivel = 0; j > 0; --j) {
            if (s_[j - 1] == QLatin1Char(')'))
                ++nivel;
            else if (s_[j - 1] == QLatin1Char('(') && nivel-- == 0)
                return j - 1;
        }
        return -1;
    }

    // Whether the empty text is what comes next from `desde` on.
    bool VacioTras(qsizetype desde) const
    {
        const Vacio vacio = VacioEn(Adelante(desde));
        return vacio.fin >= 0 && vacio.texto;
    }

    // The empty literal at [desde, hasta) stands as a value. What a CASE gives (THEN '', ELSE ''),
    // what a subquery selects and what ISNULL or COALESCE give for NULL is compared when the
    // CASE, the subquery or the call is, and that comparison would never be true on Oracle, where
    // the value is NULL: it is refused, unless it is a comparison with '' itself, which is written
    // as IS [NOT] NULL as for a column. So is what LTRIM, RTRIM, UPPER or LOWER give of such a
    // value. Any other call of it or expression with it ('' + A, SUBSTRING('', 1, 1), NULLIF('',
    // '')) gives on Oracle what nobody can tell from SQL Server's: compared with anything, '' too,
    // it is refused. A value that nothing compares (VALUES, SET, DEFAULT, the statement's own
    // columns, a call's argument whose call is not compared) stays, and so does the text that
    // REPLACE puts in place of what it finds: Oracle reads NULL there as the empty text.
    void ValorComparado(qsizetype desde, qsizetype hasta) const
    {
        QString lugar;           // what gives the value, once it is in a CASE, a subquery, a call...
        bool cambiado = false;   // once an operator or a call other than those above made something else of it
        for (;;) {
            const qsizetype valor = desde, finValor = hasta;
            Expresion(desde, hasta);
            if (desde != valor || hasta != finValor) {
                if (lugar.isEmpty())
                    lugar = Escrito(desde, hasta);
                cambiado = true;
            }
            const qsizetype b = Atras(desde);
            const qsizetype d = Adelante(hasta);
            const QChar antes = b > 0 ? s_[b - 1] : QChar();
            const QChar despues = d < s_.size() ? s_[d] : QChar();
            const qsizetype palabra = InicioDePalabra(b);
            const qsizetype finSiguiente = FinDeLoSiguiente(d);
            if (!lugar.isEmpty()) {
                qsizetype op = b;
                while (op > 0 && b - op < 2 && kComparacion.contains(s_[op - 1]))
                    --op;
                if (op < b && !(s_.mid(op, b - op) == QLatin1String("=") && EsAsignacion(b - 1)))
                    Rechazar(s_.mid(op, b - op) + QStringLiteral(" ... ") + lugar);
                if (EsUnaDe(palabra, b, {"LIKE", "BETWEEN", "IN", "ANY", "ALL", "SOME"}))
                    Rechazar(s_.mid(palabra, b - palabra).toUpper() + QStringLiteral(" ... ") + lugar);
                if (kComparacion.contains(despues) || EsUnaDe(d, finSiguiente, {"LIKE", "NOT", "IN", "BETWEEN", "IS"})) {
                    const QString operador = s_.mid(d, finSiguiente - d).toUpper();
                    bool conVacio = false;
                    if (operador == QLatin1String("NOT")) {
                        const qsizetype d2 = Adelante(finSiguiente);
                        const qsizetype f2 = FinDeLoSiguiente(d2);
                        conVacio = Es(d2, f2, "LIKE") && VacioTras(f2);
                    } else if (operador == QLatin1String("=") || operador == QLatin1String("<>") ||
                               operador == QLatin1String("!=") || operador == QLatin1String("^=") ||
                               operador == QLatin1String("LIKE")) {
                        conVacio = VacioTras(finSiguiente);
                    }
                    if (!conVacio || cambiado)
                        Rechazar(lugar + QStringLiteral(" ... ") + operador);
                    return;
                }
                // Compared by what stands before it: the bound of a BETWEEN, a simple CASE's WHEN.
                if (EsUnaDe(palabra, b, {"AND", "WHEN"}))
                    Rechazar(s_.mid(palabra, b - palabra).toUpper() + QStringLiteral(" ... ") + lugar);
            }
            if (EsUnaDe(palabra, b, {"THEN", "ELSE"})) {
                const qsizetype inicio = InicioDeCase(palabra);
                const qsizetype fin = FinDeCase(hasta);
                if (inicio < 0 || fin < 0)
                    return;
                if (lugar.isEmpty())
                    lugar = s_.mid(palabra, b - palabra).toUpper() + QStringLiteral(" ''");
                desde = inicio;
                hasta = fin;
                continue;
            }
            if (qsizetype abre = -1; ElementoDeSelect(desde, abre)) {
                const qsizetype cierra = abre < 0 ? -1 : Cierra(abre);
                if (cierra < 0)
                    return;   // the statement's own columns, or a group never closed
                if (lugar.isEmpty())
                    lugar = QStringLiteral("SELECT ''");
                desde = abre;
                hasta = cierra + 1;
                continue;
            }
            const bool argumento = (antes == QLatin1Char('(') || antes == QLatin1Char(',')) &&
                                   (despues == QLatin1Char(')') || despues == QLatin1Char(','));
            // What CAST('' + A AS ...) casts.
            const bool casteado = antes == QLatin1Char('(') && Es(d, finSiguiente, "AS");
            if (!argumento && !casteado)
                return;
            const qsizetype abre = AbreDelNivel(b);
            if (abre < 0)
                return;
            const qsizetype finNombre = Atras(abre);
            const qsizetype nombre = InicioDePalabra(finNombre);
            if (EsUnaDe(nombre, finNombre, {"IN", "ANY", "ALL", "SOME"})) {
                if (!lugar.isEmpty())
                    Rechazar(s_.mid(nombre, finNombre - nombre).toUpper() + QStringLiteral(" ... ") + lugar);
                return;
            }
            // A group of its own is what it holds.
            if (antes == QLatin1Char('(') && despues == QLatin1Char(')') && EsGrupo(abre)) {
                desde = abre;
                hasta = d + 1;
                continue;
            }
            // An item of VALUES, of a row or list with no name, or a column's default: compared nowhere.
            if (nombre == finNombre || EsGrupo(abre) || EsUnaDe(nombre, finNombre, {"VALUES", "DEFAULT"}))
                return;
            if (Es(nombre, finNombre, "REPLACE") && antes == QLatin1Char(',') && despues == QLatin1Char(')') &&
                lugar.isEmpty())
                return;
            const qsizetype cierra = Cierra(abre);
            if (cierra < 0)
                return;
            // What ISNULL and its like give when the first argument is NULL is the call's value;
            // LTRIM and its like give back the empty text they are given.
            const bool reemplazoDeNulo =
                antes == QLatin1Char(',') && EsUnaDe(nombre, finNombre, {"ISNULL", "COALESCE", "NVL", "IFNULL"});
            const bool igual = antes == QLatin1Char('(') && despues == QLatin1Char(')') &&
                               EsUnaDe(nombre, finNombre, {"LTRIM", "RTRIM", "UPPER", "LOWER"});
            if (lugar.isEmpty())
                lugar = reemplazoDeNulo ? s_.mid(nombre, finNombre - nombre).toUpper() + QStringLiteral("(..., '')")
                                        : Escrito(nombre, cierra + 1);
            cambiado = cambiado || !(reemplazoDeNulo || igual);
            desde = nombre;
            hasta = cierra + 1;
        }
    }

    [[noreturn]] void Rechazar(const QString& comparacion) const
    {
        throw ErrorVB(5, QStringLiteral("La comparación con el texto vacío \"%1\" no tiene equivalente en Oracle, que "
                                        "guarda el texto vacío como NULL; la sentencia no se ejecuta: %2")
                             .arg(comparacion, EnUnaLinea(sentencia_)));
    }
};

QString Estilo103(QString s)
{
    for (int desde = 0, p; (p = s.indexOf(QLatin1String("103"), desde)) >= 0; desde = p + 3) {
        const int parentesis = s.lastIndexOf(QLatin1Char('('), p);
        if (parentesis < 0)
            continue;
        const int inicio = std::max(0, parentesis - 7);
        if (s.mid(inicio, parentesis - inicio + 1).toUpper() == QLatin1String("TO_CHAR("))
            s.replace(p, 3, QStringLiteral("'DD/MM/YYYY'"));
    }
    return s;
}

} // namespace

QString TraducirOracle(const QString& valor)
{
    if (ContarPalabras(valor) <= 1)
        return valor.toUpper() == QLatin1String("LEN") ? QStringLiteral("LENGTH") : valor;

    // SQL Server's table hints have no Oracle counterpart, and one is in nearly every query.
    const TextoSinPistas sinPistas = QuitarPistasDeTabla(valor, PistasQueSeQuitan::Todas);
    if (!sinPistas.rechazo.isEmpty())
        throw ErrorVB(5, QStringLiteral("No se puede traducir la sentencia para Oracle: %1; la sentencia no se ejecuta: %2")
                             .arg(sinPistas.rechazo, EnUnaLinea(valor)));
    // The rules rewrite the statement's own text only: what a literal holds (a typed search
    // text with "top " or "= '" in it) is data, a quoted name is a name and a comment is a
    // comment, and each goes back as it came (a bracketed name in Oracle's quotes).
    TextoPropio partes = Apartar(sinPistas.sql);
    QString& s = partes.forma;
    // What a rule adds at the end goes before the comments that close the statement, not into them.
    const QString cola = s.mid(FinDeLoPropio(partes));
    s.chop(cola.size());

    if (const qsizetype top = PalabraTop(s); top >= 0)
        s = LimiteDeFilas(partes, s, top);
    for (const char* len : {" LEN(", " LEN (", " LEN  (", " LEN   (", " LEN    ("})
        s.replace(QLatin1String(len), QLatin1String(" LENGTH("), CI);
    // A "]" left in the statement's own text is a stray one: bracketed names are set aside whole.
    s.replace(QLatin1Char(']'), QLatin1Char('"'));
    // Before CONVERT becomes TO_CHAR or TO_NUMBER: the empty-text rules tell a cast to a text
    // from one to a number by the type CONVERT names.
    TextoVacio(partes, s, valor).Traducir();
    s.replace(QLatin1String("Charindex"), QLatin1String("InStr"), CI);
    s.replace(QLatin1String("CONVERT(NVARCHAR,"), QLatin1String("TO_CHAR("), CI);
    s.replace(QLatin1String("CONVERT(INT,"), QLatin1String("TO_NUMBER("), CI);
    s = Estilo103(s);
    s.replace(QLatin1String("SUBSTRING("), QLatin1String("SUBSTR("), CI);
    s.replace(QLatin1String("ISNULL("), QLatin1String("NVL("), CI);
    s += cola;
    return Devolver(partes, [&](int indice, const Apartado& a) {
        if (a.clase == Clase::Literal)
            return LiteralOracle(s, indice, a.texto);
        return a.clase == Clase::Corchetes ? NombreOracle(a.texto) : a.texto;
    });
}

QString FiltraSentenciaOracle(QString& sentencia)
{
    const TextoPropio partes = Apartar(sentencia);
    const QString propio = SinComentarios(partes, partes.forma);
    if (propio.contains(QLatin1String("SET NOCOUNT"), CI) || propio.contains(QLatin1String("IF NOT EXIST"), CI))
        sentencia.clear();
    return sentencia;
}

namespace {

// The first step of the runner on a script's own text (its literals, names and comments set aside).
QString NormalizarForma(QString s)
{
    s.replace(QLatin1String("SET NOCOUNT ON"), QString(), CI);
    s.replace(QLatin1String("SET NOCOUNT OFF"), QString(), CI);
    s.replace(QLatin1String(" GO "), QLatin1String(" "), CI);
    s.replace(QLatin1String("\r\nGO "), QLatin1String(" "), CI);
    s.replace(QLatin1String("\r\nGO\r\n"), QLatin1String(" "), CI);
    s.replace(QLatin1Char('\r'), QLatin1Char(' '));
    s.replace(QLatin1String("BEGIN TRANSACTION"), QLatin1String("SET TRANSACTION"), CI);
    s.replace(QLatin1String("BEGIN TRANS"), QLatin1String("SET TRANSACTION"), CI);
    s.replace(QLatin1String("COMMIT TRANSACTION"), QLatin1String("COMMIT"), CI);
    s.replace(QLatin1String("COMMIT TRANS"), QLatin1String("COMMIT"), CI);
    s.replace(QLatin1String("ROLLBACK TRANSACTION"), QLatin1String("ROLLBACK"), CI);
    s.replace(QLatin1String("ROLLBACK TRANS"), QLatin1String("ROLLBACK"), CI);
    return s;
}

} // namespace

QString NormalizarScriptOracle(QString s)
{
    // Batch separators, transaction words and line breaks are the script's own: a literal or a
    // comment that holds " GO " or a line break keeps it.
    TextoPropio partes = Apartar(s);
    partes.forma = NormalizarForma(partes.forma);
    return ComoSeEscribio(partes);
}

namespace {

// Where the next statement begins: a keyword standing as a word, so that a name holding one
// (LASTUPDATE, COMMITTED, BACKDROP) never cuts a statement in two.
int ProximaPalabraClave(const QString& s, int desde)
{
    static const char* const claves[] = {"INSERT ", "DELETE ", "UPDATE ", "CREATE ", "DROP ", "ALTER ",
                                         "SET TRANSACTION", "COMMIT", "ROLLBACK", "IF NOT EXIST",
                                         "IF EXIST", "GRANT "};
    int mejor = -1;
    for (const char* clave : claves) {
        const QLatin1String k(clave);
        for (qsizetype p = s.indexOf(k, desde, CI); p >= 0; p = s.indexOf(k, p + 1, CI)) {
            if (mejor >= 0 && p >= mejor)
                break;
            qsizetype fin = p + k.size();
            if (k.endsWith(QLatin1String("EXIST")) && fin < s.size() && s[fin].toUpper() == QLatin1Char('S'))
                ++fin;
            const bool solaAntes = p == 0 || !EsDeNombre(s[p - 1]);
            const bool solaDespues = k.endsWith(QLatin1Char(' ')) || fin >= s.size() || !EsDeNombre(s[fin]);
            if (solaAntes && solaDespues) {
                mejor = int(p);
                break;
            }
        }
    }
    return mejor;
}

QString SinBlancos(const QString& s)
{
    int i = 0, j = int(s.size());
    while (i < j && s[i] == QLatin1Char(' '))
        ++i;
    while (j > i && s[j - 1] == QLatin1Char(' '))
        --j;
    return s.mid(i, j - i);
}

// The query between the guard's first "(" and its matching ")", parentheses inside text
// literals, names and comments not counted; empty when there is none.
QString ConsultaDeGuardia(const QString& guardia)
{
    TextoPropio partes = Apartar(guardia);
    const QString forma = partes.forma;
    const qsizetype abre = forma.indexOf(QLatin1Char('('));
    if (abre < 0)
        return {};
    int nivel = 0;
    for (qsizetype i = abre; i < forma.size(); ++i) {
        if (forma[i] == QLatin1Char('('))
            ++nivel;
        else if (forma[i] == QLatin1Char(')') && --nivel == 0)
        {
            partes.forma = forma.mid(abre + 1, i - abre - 1).trimmed();
            return ComoSeEscribio(partes);
        }
    }
    return {};
}

// An "IF [NOT] EXISTS (query)" guard, by what the statement is.
bool EsGuardia(const QString& palabra)
{
    return palabra.startsWith(QLatin1String("IF NOT EXIST")) || palabra.startsWith(QLatin1String("IF EXIST"));
}

// A statement's count added to the script's: a count the driver could not give makes the total
// unknown, never a sum short by one.
void Sumar(long& total, long filas)
{
    total = total == ado::kCuentaDesconocida || filas == ado::kCuentaDesconocida ? ado::kCuentaDesconocida
                                                                                   : total + filas;
}

} // namespace

void EjecutaScriptOracle(QString& sentencia, long& registros, EjecutorOracle& ejecutor)
{
    // The script is cut where its own text starts a statement: a literal that holds "DROP " or
    // "COMMIT" is data and a commented-out statement is a comment, not the start of one.
    TextoPropio partes = Apartar(sentencia);
    partes.forma = NormalizarForma(partes.forma);
    const QString forma = partes.forma;
    QString& script = partes.forma;
    // What is left of the script reaches the caller however the run ends.
    struct Resto {
        QString& sentencia;
        const TextoPropio& partes;
        ~Resto() { sentencia = ComoSeEscribio(partes); }
    } resto{sentencia, partes};

    // Every statement is translated before the first one runs: a statement the translation
    // refuses stops the script with nothing of it done, not halfway.
    struct Paso {
        QString palabra;     // what the statement is, its comments aside ("COMMIT -- fin" is a commit)
        QString orden;       // as the script wrote it
        QString traducida;   // what Oracle gets: the statement, or a guard's query
        int siguiente;       // where the rest of the script begins; -1 at its end
    };
    QList<Paso> pasos;
    for (int inicio = ProximaPalabraClave(forma, 0); inicio >= 0;) {
        const int siguiente = ProximaPalabraClave(forma, inicio + 1);
        const int fin = siguiente < 0 ? int(forma.size()) : siguiente;
        const QString trozo = SinBlancos(forma.mid(inicio, fin - inicio));
        Paso paso{SinComentarios(partes, trozo).trimmed().toUpper(), ComoSeEscribio({trozo, partes.apartados}), {},
                  siguiente};
        if (EsGuardia(paso.palabra)) {
            if (const QString consulta = ConsultaDeGuardia(paso.orden); !consulta.isEmpty())
                paso.traducida = TraducirOracle(consulta);
        } else if (paso.palabra != QLatin1String("SET TRANSACTION") && paso.palabra != QLatin1String("COMMIT") &&
                   paso.palabra != QLatin1String("ROLLBACK")) {
            paso.traducida = TraducirOracle(paso.orden);
            FiltraSentenciaOracle(paso.traducida);
        }
        pasos.append(paso);
        inicio = siguiente;
    }

    bool correSiguiente = true;   // a guard decides whether the statement after it runs
    for (const Paso& paso : pasos) {
        script = paso.siguiente < 0 ? QString() : forma.mid(paso.siguiente);
        const bool corre = correSiguiente;
        correSiguiente = true;
        const QString& palabra = paso.palabra;
        if (EsGuardia(palabra)) {
            if (!corre) {
                correSiguiente = false;   // a skipped guard skips what it guards
                continue;
            }
            if (paso.traducida.isEmpty()) {
                ejecutor.Anotar(QStringLiteral("Condicion sin consulta, se omite la sentencia siguiente: ") + paso.orden);
                correSiguiente = false;
                continue;
            }
            const bool hay = ejecutor.HayFilas(paso.traducida);
            correSiguiente = palabra.startsWith(QLatin1String("IF NOT EXIST")) ? !hay : hay;
            continue;
        }
        if (!corre)
            continue;
        if (palabra == QLatin1String("SET TRANSACTION"))
            ejecutor.Comenzar();
        else if (palabra == QLatin1String("COMMIT"))
            ejecutor.Confirmar();
        else if (palabra == QLatin1String("ROLLBACK"))
            ejecutor.Deshacer();
        else if (!paso.traducida.trimmed().isEmpty())
            Sumar(registros, ejecutor.Ejecutar(paso.traducida));
    }
    // A command that returns no result leaves this one status behind; it is no failure.
    if (ejecutor.CantidadErrores() == 1 && ejecutor.NumeroPrimerError() == 265929)
        ejecutor.LimpiarErrores();
}
