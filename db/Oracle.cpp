#include "Oracle.h"

#include "ComentariosSql.h"
#include "ErrorVB.h"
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

// Oracle keeps the empty text as NULL, so a comparison with '' is never true there. In the
// conditions, "= ''" is written IS NULL and "<> ''" (or "!=", "^=") IS NOT NULL, which is what
// the statement asks of an empty text; any other comparison with it (">= ''", "'' = A") has no
// such counterpart and is refused, not sent to be never true or invalid. An empty literal is the
// only "''" of the form (every other literal is a mark), with its N when it has one.
QString PruebasDeTextoVacio(const TextoPropio& t, const QString& s)
{
    const int where = s.indexOf(QLatin1String("WHERE "), 0, CI);
    if (where < 0)
        return s;
    // Blanks and comments between the operator and the literal do not count.
    const auto comentario = [&](qsizetype inicioMarca) { return EsComentario(t.apartados[IndiceDeMarca(s, inicioMarca)].clase); };
    const auto atras = [&](qsizetype b, qsizetype limite) {
        for (;;) {
            while (b > limite && s[b - 1].isSpace())
                --b;
            if (b <= limite || s[b - 1] != QChar(kFinMarca))
                return b;
            const qsizetype m = s.lastIndexOf(QChar(kInicioMarca), b - 1);
            if (m < limite || !comentario(m))
                return b;
            b = m;
        }
    };
    const auto adelante = [&](qsizetype d) {
        for (;;) {
            while (d < s.size() && s[d].isSpace())
                ++d;
            if (d >= s.size() || s[d] != QChar(kInicioMarca) || !comentario(d))
                return d;
            d = s.indexOf(QChar(kFinMarca), d) + 1;
        }
    };
    static const QString kOperador = QStringLiteral("<>=!^");
    QString r = s.left(where);
    qsizetype hecho = where;
    for (qsizetype p = where; (p = s.indexOf(QLatin1String("''"), p)) >= 0; p += 2) {
        const qsizetype literal = PrefijoNacional(s, p) ? p - 1 : p;
        const qsizetype b = atras(literal, hecho);
        qsizetype op = b;
        while (op > hecho && b - op < 2 && kOperador.contains(s[op - 1]))
            --op;
        const QStringView operador = QStringView(s).mid(op, b - op);
        if (operador.isEmpty()) {
            if (const qsizetype d = adelante(p + 2); d < s.size() && kOperador.contains(s[d]))
                ArgumentoInvalido();
            continue;
        }
        if (operador == u"=")
            r += s.mid(hecho, op - hecho) + QStringLiteral(" IS NULL ");
        else if (operador == u"<>" || operador == u"!=" || operador == u"^=")
            r += s.mid(hecho, op - hecho) + QStringLiteral(" IS NOT NULL ");
        else
            ArgumentoInvalido();
        if (const QString entre = s.mid(b, literal - b); entre.contains(QChar(kInicioMarca)))
            r += entre;   // the comments that stood before the literal
        hecho = p + 2;
    }
    return r + s.mid(hecho);
}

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

    // SQL Server's table hint has no Oracle counterpart and is in nearly every query.
    static const QRegularExpression sinBloqueo(QStringLiteral("with\\s*\\(\\s*nolock\\s*\\)"),
                                               QRegularExpression::CaseInsensitiveOption);
    // The rules rewrite the statement's own text only: what a literal holds (a typed search
    // text with "top " or "= '" in it) is data, a quoted name is a name and a comment is a
    // comment, and each goes back as it came (a bracketed name in Oracle's quotes).
    TextoPropio partes = Apartar(valor);
    QString& s = partes.forma;
    // What a rule adds at the end goes before the comments that close the statement, not into them.
    const QString cola = s.mid(FinDeLoPropio(partes));
    s.chop(cola.size());
    s.replace(sinBloqueo, QString());

    if (const qsizetype top = PalabraTop(s); top >= 0)
        s = LimiteDeFilas(partes, s, top);
    for (const char* len : {" LEN(", " LEN (", " LEN  (", " LEN   (", " LEN    ("})
        s.replace(QLatin1String(len), QLatin1String(" LENGTH("), CI);
    // A "]" left in the statement's own text is a stray one: bracketed names are set aside whole.
    s.replace(QLatin1Char(']'), QLatin1Char('"'));
    s.replace(QLatin1String("Charindex"), QLatin1String("InStr"), CI);
    s.replace(QLatin1String("CONVERT(NVARCHAR,"), QLatin1String("TO_CHAR("), CI);
    s.replace(QLatin1String("CONVERT(INT,"), QLatin1String("TO_NUMBER("), CI);
    s = PruebasDeTextoVacio(partes, s);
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

namespace {

// The form without its comments: what decides what a statement is.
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

} // namespace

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

} // namespace

void EjecutaScriptOracle(QString& sentencia, long& registros, EjecutorOracle& ejecutor)
{
    // The script is cut where its own text starts a statement: a literal that holds "DROP " or
    // "COMMIT" is data and a commented-out statement is a comment, not the start of one.
    TextoPropio partes = Apartar(sentencia);
    partes.forma = NormalizarForma(partes.forma);
    QString& script = partes.forma;
    // What is left of the script reaches the caller however the run ends.
    struct Resto {
        QString& sentencia;
        const TextoPropio& partes;
        ~Resto() { sentencia = ComoSeEscribio(partes); }
    } resto{sentencia, partes};
    bool correSiguiente = true;   // a guard decides whether the statement after it runs
    for (int inicio; (inicio = ProximaPalabraClave(script, 0)) >= 0;) {
        const int siguiente = ProximaPalabraClave(script, inicio + 1);
        const int fin = siguiente < 0 ? int(script.size()) : siguiente;
        const QString trozo = SinBlancos(script.mid(inicio, fin - inicio));
        const QString orden = ComoSeEscribio({trozo, partes.apartados});
        script = siguiente < 0 ? QString() : script.mid(siguiente);

        const bool corre = correSiguiente;
        correSiguiente = true;
        // What the statement is, its comments aside ("COMMIT -- fin" is a commit).
        const QString palabra = SinComentarios(partes, trozo).trimmed().toUpper();
        const bool esGuardia = palabra.startsWith(QLatin1String("IF NOT EXIST")) ||
                               palabra.startsWith(QLatin1String("IF EXIST"));
        if (esGuardia) {
            if (!corre) {
                correSiguiente = false;   // a skipped guard skips what it guards
                continue;
            }
            const QString consulta = ConsultaDeGuardia(orden);
            if (consulta.isEmpty()) {
                ejecutor.Anotar(QStringLiteral("Condicion sin consulta, se omite la sentencia siguiente: ") + orden);
                correSiguiente = false;
                continue;
            }
            const bool hay = ejecutor.HayFilas(TraducirOracle(consulta));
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
        else {
            QString traducida = TraducirOracle(orden);
            FiltraSentenciaOracle(traducida);
            if (!traducida.trimmed().isEmpty())
                registros += ejecutor.Ejecutar(traducida);
        }
    }
    // A command that returns no result leaves this one status behind; it is no failure.
    if (ejecutor.CantidadErrores() == 1 && ejecutor.NumeroPrimerError() == 265929)
        ejecutor.LimpiarErrores();
}
