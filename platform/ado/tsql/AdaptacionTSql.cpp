#include "AdaptacionTSql.h"

#include "ErrorVB.h"
#include "PistasSql.h"
#include "TokensTSql.h"

#include <QDate>
#include <QRegularExpression>
#include <QTime>

#include <algorithm>
#include <iterator>
#include <optional>
#include <span>

namespace ado::tsql {

namespace {

using Tipo = Token::Tipo;
using Tramo = std::span<const Token>;

// The description names what could not be adapted, not the statement: a statement can hold
// values (a password being changed) that have no place in an error log.
[[noreturn]] void Falla(const QString& motivo)
{
    throw ErrorVB(ErrorAdaptacion, QStringLiteral("No se puede adaptar la sentencia a SQLite: ") + motivo,
                  QStringLiteral("AdaptacionTSql"));
}

// Whether `t` is one of the words, written in the code as literals.
template <std::size_t... N>
bool EsUnaDe(const Token& t, const char16_t (&... palabras)[N])
{
    return (t.EsPalabra(palabras) || ...);
}

// Words that cannot be the name of a function or column in what the callers write; the
// "+" rewrite uses them as the edges of an operand.
bool EsClave(const Token& t)
{
    return EsUnaDe(t, u"SELECT", u"FROM",   u"WHERE",   u"AND",    u"OR",     u"NOT",
                      u"AS",     u"ON",     u"JOIN",    u"INNER",  u"LEFT",   u"RIGHT",
                      u"FULL",   u"OUTER",  u"CROSS",   u"GROUP",  u"BY",     u"ORDER",
                      u"HAVING", u"UNION",  u"ALL",     u"DISTINCT", u"LIKE", u"IN",
                      u"IS",     u"BETWEEN", u"CASE",   u"WHEN",   u"THEN",   u"ELSE",
                      u"END",    u"SET",    u"VALUES",  u"INTO",   u"INSERT", u"UPDATE",
                      u"DELETE", u"ASC",    u"DESC",    u"LIMIT",  u"EXISTS", u"ESCAPE",
                      u"COLLATE", u"TOP",   u"EXCEPT",  u"INTERSECT");
}

bool EsTipoTexto(const QString& tipo)
{
    static const QRegularExpression re(QStringLiteral("^N?(VAR)?CHAR\\b|^N?TEXT$"),
                                       QRegularExpression::CaseInsensitiveOption);
    return re.match(tipo).hasMatch();
}

// Two words brought together by a removal get their blank back when written.
void Borrar(Tokens& s, std::size_t desde, std::size_t hasta)
{
    s.erase(s.begin() + static_cast<std::ptrdiff_t>(desde), s.begin() + static_cast<std::ptrdiff_t>(hasta));
}

// ---- Splitting a batch -----------------------------------------------------------------

// For "IF [NOT] EXISTS ( ... )" at the head of `s`: the index just past the ")"; 0 otherwise.
std::size_t FinGuardia(Tramo s)
{
    if (s.empty() || !s[0].EsPalabra(u"IF"))
        return 0;
    std::size_t i = 1;
    if (i < s.size() && s[i].EsPalabra(u"NOT"))
        ++i;
    if (i + 1 >= s.size() || !s[i].EsPalabra(u"EXISTS") || !s[i + 1].EsSimbolo(u"("))
        return 0;
    const std::size_t cierre = Cierre(s, i + 1);
    return cierre < s.size() ? cierre + 1 : 0;
}

template <std::size_t... N>
bool HayPalabraArriba(Tramo s, std::size_t desde, const char16_t (&... palabras)[N])
{
    int nivel = 0;
    for (std::size_t i = desde; i < s.size(); ++i) {
        if (s[i].EsSimbolo(u"("))
            ++nivel;
        else if (s[i].EsSimbolo(u")"))
            --nivel;
        else if (nivel == 0 && EsUnaDe(s[i], palabras...))
            return true;
    }
    return false;
}

// Whether `t` begins a new statement after the statement `actual` gathered so far (at the
// outer level). T-SQL needs no separator between statements, so this is how a batch written
// on one line, or a statement running over several lines, is split where the server would.
bool EmpiezaSentencia(Tramo actual, const Token& t)
{
    if (t.tipo != Tipo::Palabra)
        return false;
    const std::size_t inicio = FinGuardia(actual);
    if (inicio == actual.size() && inicio > 0)
        return false;  // the guard's own statement begins here
    const Token& clase = actual[inicio];
    const Token& previo = actual.back();
    if (EsUnaDe(t, u"INSERT", u"UPDATE", u"DELETE"))
        return !previo.EsPalabra(u"ON");  // ON DELETE / ON UPDATE of a foreign key
    if (t.EsPalabra(u"SELECT")) {
        if (EsUnaDe(previo, u"UNION", u"ALL", u"EXCEPT", u"INTERSECT", u"AS"))
            return false;
        if (clase.EsPalabra(u"INSERT") && !HayPalabraArriba(actual, inicio, u"VALUES", u"SELECT"))
            return false;
        return true;
    }
    if (t.EsPalabra(u"SET")) {
        if (EsUnaDe(previo, u"DELETE", u"UPDATE"))
            return false;  // ON DELETE SET NULL
        return !(clase.EsPalabra(u"UPDATE") && !HayPalabraArriba(actual, inicio, u"SET"));
    }
    if (t.EsPalabra(u"DROP"))
        return !clase.EsPalabra(u"ALTER");
    return EsUnaDe(t, u"BEGIN", u"COMMIT", u"ROLLBACK", u"IF", u"EXEC", u"EXECUTE", u"TRUNCATE",
                      u"CREATE", u"ALTER", u"DECLARE", u"PRINT", u"WHILE", u"RETURN", u"GRANT",
                      u"USE");
}

// "GO" alone on its line separates batches in scripts made for the server's tools.
bool EsGo(const Tokens& todos, std::size_t i)
{
    return todos[i].EsPalabra(u"GO") && (i == 0 || todos[i].TrasSaltoDeLinea())
        && (i + 1 == todos.size() || todos[i + 1].TrasSaltoDeLinea());
}

// The rewrites walk a group once per level around it, so a statement text nested without end
// would stall the program; none of the program's own statements comes near this depth.
constexpr int kNivelesMaximos = 200;

// Each statement's tokens are moved out of `todos`, which is left with moved-from tokens.
std::vector<Tokens> Dividir(Tokens&& todos)
{
    std::vector<Tokens> sentencias;
    // The statement gathered so far is todos[inicio, i).
    std::size_t inicio = 0;
    int nivel = 0;
    auto cerrar = [&](std::size_t fin) {
        if (fin == inicio)
            return;
        if (inicio == 0 && fin == todos.size())
            sentencias.push_back(std::move(todos));  // the usual batch of one statement
        else
            sentencias.emplace_back(std::make_move_iterator(todos.begin() + static_cast<std::ptrdiff_t>(inicio)),
                                    std::make_move_iterator(todos.begin() + static_cast<std::ptrdiff_t>(fin)));
        inicio = fin;
    };
    for (std::size_t i = 0; i < todos.size(); ++i) {
        const Token& t = todos[i];
        if (nivel == 0) {
            if (t.EsSimbolo(u";") || EsGo(todos, i)) {
                cerrar(i);
                inicio = i + 1;
                continue;
            }
            if (i > inicio && EmpiezaSentencia(Tramo(todos).subspan(inicio, i - inicio), t))
                cerrar(i);
        }
        if (t.EsSimbolo(u"(") && ++nivel > kNivelesMaximos)
            Falla(QStringLiteral("más de %1 niveles de paréntesis").arg(kNivelesMaximos));
        else if (t.EsSimbolo(u")") && --nivel < 0)
            Falla(QStringLiteral("paréntesis de cierre sin apertura"));
    }
    if (nivel != 0)
        Falla(QStringLiteral("paréntesis sin cerrar"));
    cerrar(todos.size());
    return sentencias;
}

// ---- Rewrites of one statement ---------------------------------------------------------

void QuitarDbo(Tokens& s)
{
    for (std::size_t i = 0; i + 1 < s.size(); ++i) {
        if (s[i].EsNombre() && IgualesSinCaja(s[i].texto, u"dbo")
            && s[i + 1].EsSimbolo(u"."))
            Borrar(s, i, i + 2);
    }
}

// Parses the type of CONVERT / CAST, e.g. "varchar ( 10 )", from s[desde, hasta); empty
// when it is not a type.
QString LeerTipo(const Tokens& s, std::size_t desde, std::size_t hasta)
{
    if (desde >= hasta || s[desde].tipo != Tipo::Palabra)
        return {};
    QString tipo = s[desde].texto.toUpper();
    std::size_t i = desde + 1;
    if (i < hasta && s[i].EsSimbolo(u"(")) {
        tipo += QLatin1Char('(');
        for (++i; i < hasta && !s[i].EsSimbolo(u")"); ++i) {
            if (!(s[i].tipo == Tipo::Numero || s[i].EsSimbolo(u",") || s[i].EsPalabra(u"MAX")))
                return {};
            tipo += s[i].texto.toUpper();
        }
        if (i == hasta)
            return {};
        tipo += QLatin1Char(')');
        ++i;
    }
    return i == hasta ? tipo : QString();
}

// Length given to a character type, as the server applies it to a conversion: 30 when the
// type has none, -1 for MAX and the unbounded types.
int LargoTipo(const QString& tipo)
{
    const qsizetype abre = tipo.indexOf(u'(');
    if (abre < 0)
        return tipo.endsWith(QLatin1String("TEXT")) ? -1 : 30;
    const QString dentro = tipo.mid(abre + 1, tipo.size() - abre - 2);
    return dentro == QLatin1String("MAX") ? -1 : dentro.toInt();
}

// CONVERT(type, x[, style]) and CAST(x AS type) become the registered CONVERT('type', x[,
// style]). A text literal converted to a character type is that literal, cut to the type's
// length: the server ignores the style for text, and the date literal rule then stores it
// as a date, where the function would have to guess.
void Conversiones(Tokens& s)
{
    for (std::size_t i = 0; i + 1 < s.size(); ++i) {
        if (!s[i + 1].EsSimbolo(u"(") || !EsUnaDe(s[i], u"CONVERT", u"CAST", u"ISNULL"))
            continue;
        if (s[i].EsPalabra(u"ISNULL")) {
            s[i].texto = QStringLiteral("IFNULL");  // ISNULL is an operator word in SQLite
            continue;
        }
        const std::size_t abre = i + 1;
        const std::size_t cierre = Cierre(s, abre);
        // Top-level commas (CONVERT) or the last top-level AS (CAST) inside the parentheses.
        std::vector<std::size_t> cortes;
        int nivel = 0;
        for (std::size_t j = abre + 1; j < cierre; ++j) {
            if (s[j].EsSimbolo(u"("))
                ++nivel;
            else if (s[j].EsSimbolo(u")"))
                --nivel;
            else if (nivel == 0 && (s[i].EsPalabra(u"CAST") ? s[j].EsPalabra(u"AS") : s[j].EsSimbolo(u",")))
                cortes.push_back(j);
        }
        Tokens exprTokens;
        QString tipo;
        Tokens estilo;
        if (s[i].EsPalabra(u"CAST")) {
            if (cortes.empty())
                Falla(QStringLiteral("CAST sin AS"));
            tipo = LeerTipo(s, cortes.back() + 1, cierre);
            exprTokens.assign(s.begin() + static_cast<std::ptrdiff_t>(abre + 1),
                              s.begin() + static_cast<std::ptrdiff_t>(cortes.back()));
        } else {
            if (cortes.empty() || cortes.size() > 2)
                Falla(QStringLiteral("CONVERT necesita un tipo, un valor y opcionalmente un estilo"));
            tipo = LeerTipo(s, abre + 1, cortes[0]);
            const std::size_t finExpr = cortes.size() == 2 ? cortes[1] : cierre;
            exprTokens.assign(s.begin() + static_cast<std::ptrdiff_t>(cortes[0] + 1),
                              s.begin() + static_cast<std::ptrdiff_t>(finExpr));
            if (cortes.size() == 2) {
                estilo.assign(s.begin() + static_cast<std::ptrdiff_t>(cortes[1] + 1),
                              s.begin() + static_cast<std::ptrdiff_t>(cierre));
                if (estilo.size() != 1 || estilo[0].tipo != Tipo::Numero)
                    Falla(QStringLiteral("el estilo de CONVERT debe ser un número"));
            }
        }
        if (tipo.isEmpty())
            Falla(QStringLiteral("tipo de conversión no reconocido"));
        if (exprTokens.empty())
            Falla(QStringLiteral("conversión sin valor"));

        Tokens nuevo;
        if (exprTokens.size() == 1 && exprTokens[0].tipo == Tipo::Texto && EsTipoTexto(tipo)) {
            Token literal = exprTokens[0];
            const int largo = LargoTipo(tipo);
            if (largo >= 0)
                literal.texto.truncate(largo);
            literal.espacio = s[i].espacio;
            nuevo.push_back(literal);
        } else {
            nuevo.push_back(NuevaPalabra(QStringLiteral("CONVERT"), s[i].espacio));
            nuevo.push_back(Token{Tipo::Simbolo, QStringLiteral("("), {}});
            nuevo.push_back(NuevoTexto(tipo, {}));
            nuevo.push_back(Token{Tipo::Simbolo, QStringLiteral(","), {}});
            if (exprTokens[0].espacio.isEmpty())
                exprTokens[0].espacio = QStringLiteral(" ");
            nuevo.insert(nuevo.end(), exprTokens.begin(), exprTokens.end());
            if (!estilo.empty()) {
                nuevo.push_back(Token{Tipo::Simbolo, QStringLiteral(","), {}});
                nuevo.push_back(estilo[0]);
            }
            nuevo.push_back(Token{Tipo::Simbolo, QStringLiteral(")"), s[cierre].espacio});
        }
        s.erase(s.begin() + static_cast<std::ptrdiff_t>(i), s.begin() + static_cast<std::ptrdiff_t>(cierre + 1));
        s.insert(s.begin() + static_cast<std::ptrdiff_t>(i), nuevo.begin(), nuevo.end());
    }
}

// "DELETE table WHERE ..." as T-SQL allows it; SQLite wants FROM.
void DeleteConFrom(Tokens& s)
{
    if (s.size() < 2 || !s[0].EsPalabra(u"DELETE"))
        return;
    if (s[1].EsPalabra(u"TOP"))
        Falla(QStringLiteral("DELETE TOP no se admite"));
    if (!s[1].EsPalabra(u"FROM"))
        s.insert(s.begin() + 1, NuevaPalabra(QStringLiteral("FROM")));
}

// "UPDATE T SET ... FROM T WHERE ...": in T-SQL the FROM names the updated table itself, in
// SQLite it would add a second copy of it (every row updated, or an ambiguous column). The
// lone FROM T is dropped; a FROM that joins the updated table to others cannot be adapted.
void UpdateFrom(Tokens& s)
{
    if (s.size() < 2 || !s[0].EsPalabra(u"UPDATE"))
        return;
    if (s[1].EsPalabra(u"TOP"))
        Falla(QStringLiteral("UPDATE TOP no se admite"));
    const Token& destino = s[1];
    int nivel = 0;
    std::size_t desde = 0;
    std::size_t hasta = s.size();
    for (std::size_t i = 2; i < s.size(); ++i) {
        if (s[i].EsSimbolo(u"("))
            ++nivel;
        else if (s[i].EsSimbolo(u")"))
            --nivel;
        else if (nivel == 0 && desde == 0 && s[i].EsPalabra(u"FROM"))
            desde = i;
        else if (nivel == 0 && desde != 0 && s[i].EsPalabra(u"WHERE")) {
            hasta = i;
            break;
        }
    }
    if (desde == 0)
        return;
    auto mismo = [&](const Token& t) {
        return t.EsNombre() && IgualesSinCaja(t.texto, destino.texto);
    };
    if (hasta == desde + 2 && mismo(s[desde + 1])) {
        Borrar(s, desde, hasta);
        return;
    }
    for (std::size_t i = desde + 1; i < hasta; ++i)
        if (mismo(s[i]))
            Falla(QStringLiteral("UPDATE ... FROM que une la tabla actualizada con otras"));
}

// "SELECT [DISTINCT] TOP n ..." becomes "SELECT ... LIMIT n" at the end of that SELECT, in
// subqueries too. TOP 100 PERCENT (a view's way of allowing ORDER BY) just goes.
void TopALimit(Tokens& s)
{
    for (std::size_t i = 0; i < s.size(); ++i) {
        if (!s[i].EsPalabra(u"SELECT"))
            continue;
        std::size_t top = i + 1;
        if (top < s.size() && EsUnaDe(s[top], u"DISTINCT", u"ALL"))
            ++top;
        if (top >= s.size() || !s[top].EsPalabra(u"TOP"))
            continue;
        std::size_t j = top + 1;
        QString cuenta;
        if (j < s.size() && s[j].tipo == Tipo::Numero) {
            cuenta = s[j].texto;
            ++j;
        } else if (j + 2 < s.size() && s[j].EsSimbolo(u"(") && s[j + 1].tipo == Tipo::Numero
                   && s[j + 2].EsSimbolo(u")")) {
            cuenta = s[j + 1].texto;
            j += 3;
        }
        bool ok = false;
        const qlonglong filas = cuenta.toLongLong(&ok);
        if (!ok || filas < 0)
            Falla(QStringLiteral("TOP sin un número de filas entero"));
        bool porciento = false;
        if (j < s.size() && s[j].EsPalabra(u"PERCENT")) {
            porciento = true;
            ++j;
        }
        if (j < s.size() && s[j].EsPalabra(u"WITH"))
            Falla(QStringLiteral("TOP ... WITH TIES no se admite"));
        if (porciento && filas != 100)
            Falla(QStringLiteral("TOP n PERCENT no se admite"));
        Borrar(s, top, j);

        // The end of this SELECT: the ")" that closes its group, or the end of the statement.
        std::size_t fin = top;
        int nivel = 0;
        for (; fin < s.size(); ++fin) {
            if (s[fin].EsSimbolo(u"("))
                ++nivel;
            else if (s[fin].EsSimbolo(u")") && --nivel < 0)
                break;
            else if (nivel == 0 && EsUnaDe(s[fin], u"UNION", u"EXCEPT", u"INTERSECT"))
                Falla(QStringLiteral("TOP en una consulta con UNION"));
        }
        if (!porciento) {
            const Token limite[] = {NuevaPalabra(QStringLiteral("LIMIT")),
                                    Token{Tipo::Numero, QString::number(filas), QStringLiteral(" ")}};
            s.insert(s.begin() + static_cast<std::ptrdiff_t>(fin), std::begin(limite), std::end(limite));
        }
    }
    for (const Token& t : s)
        if (t.EsPalabra(u"TOP"))
            Falla(QStringLiteral("TOP fuera de un SELECT"));
}

bool EsFuncionDeTexto(const Token& nombre)
{
    return EsUnaDe(nombre, u"LTRIM", u"RTRIM", u"SUBSTRING", u"UPPER", u"LOWER", u"LEFT",
                           u"RIGHT", u"REPLACE", u"CHAR", u"NCHAR", u"SPACE", u"REPLICATE");
}

bool EsSimboloDeOperando(const Token& t)
{
    return t.EsSimbolo(u".") || t.EsSimbolo(u"*") || t.EsSimbolo(u"/") || t.EsSimbolo(u"%")
        || t.EsSimbolo(u"?");
}

struct Concatenacion {
    bool texto = false;            // the whole range is one text chain
    std::ptrdiff_t insertados = 0; // tokens added to the range
};

// T-SQL joins texts with "+", SQLite with "||" ("+" would add them as numbers: 'A' + 'B' is
// 0). Works on s[desde, hasta), one parenthesis level: an operand is a run of names, numbers,
// literals, calls and groups; a chain is operands joined by "+". A chain with an operand
// known to be text (a literal, a text function, CONVERT to a character type, a group that
// is such a chain) is a concatenation. "||" binds tighter than "*" in SQLite, so an operand
// of several parts ("b * 2", "T.COL") is put between parentheses.
Concatenacion Concatenar(Tokens& s, std::size_t desde, std::size_t hasta)
{
    struct Operando {
        std::size_t inicio = 0;
        std::size_t fin = 0;
        int unidades = 0;
        bool texto = false;
    };
    std::vector<Operando> cadena;
    std::vector<std::size_t> mases;
    bool rangoEsTexto = true;
    bool hayFrontera = false;
    bool abierto = false;  // the last operand may still gather units
    std::ptrdiff_t total = 0;

    auto cerrarCadena = [&]() -> std::ptrdiff_t {
        bool texto = false;
        for (const Operando& o : cadena)
            texto = texto || (o.unidades == 1 && o.texto);
        std::ptrdiff_t insertados = 0;
        if (texto && !mases.empty()) {
            for (std::size_t m : mases)
                s[m].texto = QStringLiteral("||");
            for (auto o = cadena.rbegin(); o != cadena.rend(); ++o) {
                if (o->unidades < 2)
                    continue;
                s.insert(s.begin() + static_cast<std::ptrdiff_t>(o->fin),
                         Token{Tipo::Simbolo, QStringLiteral(")"), {}});
                s.insert(s.begin() + static_cast<std::ptrdiff_t>(o->inicio),
                         Token{Tipo::Simbolo, QStringLiteral("("), s[o->inicio].espacio});
                s[o->inicio + 1].espacio.clear();
                insertados += 2;
            }
        }
        rangoEsTexto = rangoEsTexto && texto;
        cadena.clear();
        mases.clear();
        abierto = false;
        return insertados;
    };
    auto unidad = [&](std::size_t inicio, std::size_t fin, bool texto) {
        if (!abierto) {
            cadena.push_back({inicio, fin, 0, false});
            abierto = true;
        }
        Operando& o = cadena.back();
        o.fin = fin;
        o.unidades++;
        o.texto = texto;
    };

    std::size_t i = desde;
    while (i < hasta) {
        const Token& t = s[i];
        const bool nombre = t.tipo == Tipo::Palabra && !EsClave(t);
        const bool llamada = nombre && i + 1 < hasta && s[i + 1].EsSimbolo(u"(");
        if (t.EsSimbolo(u"(") || llamada) {
            const std::size_t abre = llamada ? i + 1 : i;
            std::size_t cierre = Cierre(s, abre);
            const Concatenacion dentro = Concatenar(s, abre + 1, cierre);
            cierre += dentro.insertados;
            hasta += dentro.insertados;
            total += dentro.insertados;
            bool texto = dentro.texto;
            if (llamada) {
                texto = EsFuncionDeTexto(s[i]);
                if (s[i].EsPalabra(u"CONVERT") && abre + 1 < cierre && s[abre + 1].tipo == Tipo::Texto)
                    texto = EsTipoTexto(s[abre + 1].texto);
            }
            unidad(i, cierre + 1, texto);
            i = cierre + 1;
        } else if (t.tipo == Tipo::Texto) {
            unidad(i, i + 1, true);
            ++i;
        } else if (nombre || t.tipo == Tipo::Citado
                   || t.tipo == Tipo::Numero || EsSimboloDeOperando(t)) {
            unidad(i, i + 1, false);
            ++i;
        } else if (t.EsSimbolo(u"+") && abierto) {
            mases.push_back(i);
            abierto = false;
            ++i;
        } else {
            hayFrontera = true;
            const std::ptrdiff_t insertados = cerrarCadena();
            i += static_cast<std::size_t>(insertados) + 1;
            hasta += static_cast<std::size_t>(insertados);
            total += insertados;
        }
    }
    total += cerrarCadena();
    return {rangoEsTexto && !hayFrontera, total};
}

bool EsComparacion(const Token& t)
{
    return t.EsSimbolo(u"=") || t.EsSimbolo(u"<>") || t.EsSimbolo(u"!=") || t.EsSimbolo(u"<")
        || t.EsSimbolo(u">") || t.EsSimbolo(u"<=") || t.EsSimbolo(u">=");
}

// SQLite compares a column with the column's collation, but a function's result (the
// lookups' "LTRIM(RTRIM(F)) = 'x'") with BINARY: case and trailing blanks would count. A text
// literal beside a comparison carries the server's way of comparing explicitly. Literals
// without letters or trailing blanks (numbers, ISO dates) compare the same either way and
// are left bare, so that an index on a BINARY column still serves them.
void CompararComoElServidor(Tokens& s)
{
    // The "=" of UPDATE's SET list assigns; it compares nothing.
    std::vector<bool> asigna;
    if (!s.empty() && s[0].EsPalabra(u"UPDATE")) {
        asigna.assign(s.size(), false);
        int nivel = 0;
        bool enSet = false;
        for (std::size_t i = 0; i < s.size(); ++i) {
            if (s[i].EsSimbolo(u"("))
                ++nivel;
            else if (s[i].EsSimbolo(u")"))
                --nivel;
            else if (nivel == 0 && EsUnaDe(s[i], u"SET", u"FROM", u"WHERE"))
                enSet = s[i].EsPalabra(u"SET");
            else if (nivel == 0 && enSet && s[i].EsSimbolo(u"="))
                asigna[i] = true;
        }
    }
    auto compara = [&](std::size_t j) {
        return j < s.size() && EsComparacion(s[j]) && (asigna.empty() || !asigna[j]);
    };
    for (std::size_t i = 0; i < s.size(); ++i) {
        if (s[i].tipo != Tipo::Texto)
            continue;
        const bool junto = (i > 0 && compara(i - 1)) || compara(i + 1);
        if (!junto || (i + 1 < s.size() && s[i + 1].EsPalabra(u"COLLATE")))
            continue;
        char16_t iso[kLargoFechaIso];
        const QStringView valor = FechaIso(s[i].texto, iso) ? QStringView(iso) : QStringView(s[i].texto);
        const bool importa = valor.endsWith(u' ')
            || std::any_of(valor.begin(), valor.end(), [](QChar c) { return c.isLetter(); });
        if (!importa)
            continue;
        const Token collate[] = {NuevaPalabra(QStringLiteral("COLLATE")), NuevaPalabra(QStringLiteral("SQLSERVER"))};
        s.insert(s.begin() + static_cast<std::ptrdiff_t>(i + 1), std::begin(collate), std::end(collate));
        if (!asigna.empty())
            asigna.insert(asigna.begin() + static_cast<std::ptrdiff_t>(i + 1), 2, false);
        i += 2;
    }
}

void SinVariables(const Tokens& s)
{
    for (const Token& t : s)
        if (t.tipo == Tipo::Palabra && t.texto.startsWith(u'@'))
            Falla(QStringLiteral("las variables (%1) no se admiten").arg(t.texto));
}

// A SELECT, INSERT, UPDATE, DELETE or DDL statement as SQLite text.
QString AdaptarSql(Tokens s)
{
    if (!EsUnaDe(s[0], u"SELECT", u"INSERT", u"UPDATE", u"DELETE", u"CREATE", u"DROP", u"ALTER"))
        Falla(QStringLiteral("sentencia no admitida"));
    SinVariables(s);
    QuitarDbo(s);
    Conversiones(s);
    DeleteConFrom(s);
    UpdateFrom(s);
    TopALimit(s);
    Concatenar(s, 0, s.size());
    CompararComoElServidor(s);
    return Escribir(s).trimmed();
}

// "BEGIN TRAN[SACTION] [name]", "COMMIT [TRAN[SACTION] [name] | WORK]", and ROLLBACK alike.
std::optional<Sentencia::Clase> Transaccion(const Tokens& s)
{
    Sentencia::Clase clase;
    if (s[0].EsPalabra(u"BEGIN"))
        clase = Sentencia::Clase::Comenzar;
    else if (s[0].EsPalabra(u"COMMIT"))
        clase = Sentencia::Clase::Confirmar;
    else if (s[0].EsPalabra(u"ROLLBACK"))
        clase = Sentencia::Clase::Deshacer;
    else
        return std::nullopt;
    const bool conPalabra = s.size() > 1 && EsUnaDe(s[1], u"TRAN", u"TRANSACTION");
    const bool valida = (s.size() == 1 && clase != Sentencia::Clase::Comenzar)
                     || (s.size() == 2 && s[1].EsPalabra(u"WORK") && clase != Sentencia::Clase::Comenzar)
                     || (conPalabra && s.size() == 2)
                     || (conPalabra && s.size() == 3 && s[2].EsNombre() && !s[2].texto.startsWith(u'@'));
    if (!valida)
        Falla(s[0].EsPalabra(u"BEGIN") ? QStringLiteral("bloques BEGIN ... END no se admiten")
                                       : QStringLiteral("transacción mal escrita"));
    return clase;
}

// "exec[ute] [dbo.]name arg, arg, ...": each argument a literal (text, number or NULL).
Sentencia Procedimiento(Tokens s)
{
    Sentencia p;
    p.clase = Sentencia::Clase::Procedimiento;
    QuitarDbo(s);
    if (s.size() < 2 || !s[1].EsNombre() || s[1].texto.startsWith(u'@'))
        Falla(QStringLiteral("EXEC sin nombre de procedimiento"));
    p.sql = Propio(s[1].texto);
    std::size_t i = 2;
    while (i < s.size()) {
        QString signo;
        if (s[i].EsSimbolo(u"-") || s[i].EsSimbolo(u"+")) {
            signo = s[i].EsSimbolo(u"-") ? QStringLiteral("-") : QString();
            ++i;
        }
        if (i >= s.size())
            Falla(QStringLiteral("argumento de EXEC incompleto"));
        const Token& a = s[i];
        if (a.tipo == Tipo::Numero)
            p.argumentos << signo + Propio(a.texto);
        else if (signo.isEmpty() && a.tipo == Tipo::Texto)
            p.argumentos << Escribir(a);
        else if (signo.isEmpty() && a.EsPalabra(u"NULL"))
            p.argumentos << QStringLiteral("NULL");
        else
            Falla(QStringLiteral("argumento de EXEC no admitido"));
        ++i;
        if (i < s.size()) {
            if (!s[i].EsSimbolo(u",") || i + 1 == s.size())
                Falla(QStringLiteral("argumentos de EXEC mal separados"));
            ++i;
        }
    }
    return p;
}

// One statement of the batch; nothing for those SQLite has no use for (SET NOCOUNT).
std::optional<Sentencia> AdaptarSentencia(Tokens s)
{
    if (const std::size_t finGuardia = FinGuardia(s); finGuardia > 0) {
        if (finGuardia == s.size())
            Falla(QStringLiteral("IF EXISTS sin sentencia"));
        const bool negada = s[1].EsPalabra(u"NOT");
        const std::size_t abre = negada ? 3 : 2;
        const Tokens consulta(s.begin() + static_cast<std::ptrdiff_t>(abre + 1),
                              s.begin() + static_cast<std::ptrdiff_t>(finGuardia - 1));
        if (consulta.empty() || !consulta[0].EsPalabra(u"SELECT"))
            Falla(QStringLiteral("la condición de IF EXISTS debe ser un SELECT"));
        Tokens resto(s.begin() + static_cast<std::ptrdiff_t>(finGuardia), s.end());
        std::optional<Sentencia> guardada = AdaptarSentencia(std::move(resto));
        if (!guardada || !guardada->guardia.isEmpty()
            || (guardada->clase != Sentencia::Clase::Sql && guardada->clase != Sentencia::Clase::Procedimiento))
            Falla(QStringLiteral("IF EXISTS solo puede guardar una sentencia de datos"));
        guardada->guardia = AdaptarSql(consulta);
        guardada->guardiaNegada = negada;
        return guardada;
    }
    if (s[0].EsPalabra(u"IF"))
        Falla(QStringLiteral("solo se admite IF [NOT] EXISTS (...)"));
    if (const auto clase = Transaccion(s)) {
        Sentencia t;
        t.clase = *clase;
        return t;
    }
    if (s[0].EsPalabra(u"SET")) {
        if (s.size() == 3 && s[1].EsPalabra(u"NOCOUNT") && EsUnaDe(s[2], u"ON", u"OFF"))
            return std::nullopt;
        Falla(QStringLiteral("opción SET no admitida"));
    }
    if (EsUnaDe(s[0], u"EXEC", u"EXECUTE"))
        return Procedimiento(std::move(s));
    Sentencia sql;
    sql.sql = AdaptarSql(std::move(s));
    return sql;
}

} // namespace

bool FechaIso(QStringView texto, char16_t (&iso)[kLargoFechaIso])
{
    // dd/mm/yyyy [hh:mm[:ss]], read by hand: every text literal and every key value of an
    // import is asked, and most are no date, which the first characters tell.
    qsizetype n = texto.size();
    if (n > 0 && texto[n - 1] == QLatin1Char('\n'))
        --n;   // a final line break is let through, as a pattern's "$" lets it
    qsizetype i = 0;
    const auto numero = [&](int minimo, int maximo, int& valor) {
        const qsizetype inicio = i;
        valor = 0;
        while (i < n && i - inicio < maximo && texto[i] >= QLatin1Char('0') && texto[i] <= QLatin1Char('9'))
            valor = valor * 10 + (texto[i++].unicode() - u'0');
        return i - inicio >= minimo;
    };
    const auto signo = [&](char c) {
        if (i >= n || texto[i] != QLatin1Char(c))
            return false;
        ++i;
        return true;
    };
    int dia = 0, mes = 0, anio = 0, hh = 0, mm = 0, ss = 0;
    if (!numero(1, 2, dia) || !signo('/') || !numero(1, 2, mes) || !signo('/') || !numero(4, 4, anio))
        return false;
    if (i < n) {
        if (!signo(' '))
            return false;
        while (signo(' ')) {
        }
        if (!numero(1, 2, hh) || !signo(':') || !numero(2, 2, mm))
            return false;
        if (signo(':') && !numero(2, 2, ss))
            return false;
        if (i != n)
            return false;
    }
    if (!QDate::isValid(anio, mes, dia) || !QTime::isValid(hh, mm, ss))
        return false;
    iso[4] = iso[7] = u'-';
    iso[10] = u' ';
    iso[13] = iso[16] = u':';
    const auto dos = [&](int desde, int valor) {
        iso[desde] = char16_t(u'0' + valor / 10);
        iso[desde + 1] = char16_t(u'0' + valor % 10);
    };
    dos(0, anio / 100);
    dos(2, anio % 100);
    dos(5, mes);
    dos(8, dia);
    dos(11, hh);
    dos(14, mm);
    dos(17, ss);
    return true;
}

QString FechaIso(const QString& texto)
{
    char16_t iso[kLargoFechaIso];
    return FechaIso(texto, iso) ? QString(reinterpret_cast<const QChar*>(iso), kLargoFechaIso) : QString();
}

std::vector<Sentencia> AdaptarLote(const QString& tsql)
{
    // SQLite knows no table hints, and its readers never block writers under WAL: every hint
    // goes, a NOLOCK in a form that cannot go is refused as everywhere.
    const TextoSinPistas sinPistas = QuitarPistasDeTabla(tsql, PistasQueSeQuitan::Todas);
    if (!sinPistas.rechazo.isEmpty())
        Falla(sinPistas.rechazo);
    std::vector<Sentencia> lote;
    for (Tokens& s : Dividir(Tokenizar(sinPistas.sql)))
        if (std::optional<Sentencia> adaptada = AdaptarSentencia(std::move(s)))
            lote.push_back(std::move(*adaptada));
    return lote;
}

} // namespace ado::tsql
