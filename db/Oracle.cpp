#include "Oracle.h"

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

QString LimiteDeFilas(const QString& s)
{
    const int top = s.indexOf(QLatin1String("top"), 0, CI);
    const QString cabeza = s.left(top);
    const QString resto = s.mid(top + 3).trimmed();
    const int blanco = resto.indexOf(QLatin1Char(' '));
    if (blanco < 0)
        ArgumentoInvalido();
    const QString cantidad = resto.left(blanco);
    QString cuerpo = resto.mid(blanco + 1);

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

// A statement with its text literals set aside, so that no rule can take a search text for a
// keyword, a condition or a name. Each literal that is not empty stands in the form as one
// mark: characters of the private-use area, which no rule looks for, holding its index. The
// empty literal stays, since the empty-text rule is about it. A character of the statement
// that marks are made of is set aside the same way, as itself: every mark in the form is then
// one written here, and a name or a search text holding such a character keeps it.
struct SinLiterales {
    QString forma;
    QStringList literales;   // each with its quotes, doubled quotes as written; or one such character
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

// Where the literal that opens at `inicio` closes; a doubled quote is part of it.
qsizetype FinDeLiteral(const QString& s, qsizetype inicio)
{
    for (qsizetype fin = inicio + 1; fin < s.size(); ++fin) {
        if (s[fin] != QLatin1Char('\''))
            continue;
        if (fin + 1 < s.size() && s[fin + 1] == QLatin1Char('\'')) {
            ++fin;
            continue;
        }
        return fin;
    }
    ArgumentoInvalido();
}

SinLiterales ApartarLiterales(const QString& s)
{
    SinLiterales r;
    const auto apartar = [&r](const QString& texto) {
        r.forma += Marca(r.literales.size());
        r.literales << texto;
    };
    // An apostrophe opens a literal in the statement's own text only: in a quoted name or a
    // comment it is one of its letters.
    enum class Zona { Sentencia, Corchetes, Comillas, Linea, Bloque } zona = Zona::Sentencia;
    for (qsizetype i = 0; i < s.size();) {
        const QChar c = s[i];
        if (EsDeMarca(c)) {
            apartar(QString(c));
            ++i;
            continue;
        }
        const QStringView par = QStringView(s).mid(i, 2);
        switch (zona) {
        case Zona::Sentencia:
            if (c == QLatin1Char('\'')) {
                const qsizetype fin = FinDeLiteral(s, i);
                const QString literal = s.mid(i, fin - i + 1);
                i = fin + 1;
                if (literal.size() == 2)
                    r.forma += literal;
                else
                    apartar(literal);
                continue;
            }
            if (c == QLatin1Char('['))
                zona = Zona::Corchetes;
            else if (c == QLatin1Char('"'))
                zona = Zona::Comillas;
            else if (par == u"--")
                zona = Zona::Linea;
            else if (par == u"/*") {
                zona = Zona::Bloque;
                r.forma += par;   // its "*" opens, it does not also close ("/*/")
                i += 2;
                continue;
            }
            break;
        case Zona::Corchetes:
            if (c == QLatin1Char(']'))
                zona = Zona::Sentencia;
            break;
        case Zona::Comillas:
            if (c == QLatin1Char('"'))
                zona = Zona::Sentencia;
            break;
        case Zona::Linea:
            if (c == QLatin1Char('\n') || c == QLatin1Char('\r'))
                zona = Zona::Sentencia;
            break;
        case Zona::Bloque:
            if (par == u"*/") {
                zona = Zona::Sentencia;
                r.forma += par;
                i += 2;
                continue;
            }
            break;
        }
        r.forma += c;
        ++i;
    }
    return r;
}

// Each mark of the form as what it stands for: a literal through `literal` (index, literal)
// -> text, a character of the statement as itself.
QString DevolverLiterales(const SinLiterales& s, const std::function<QString(int, const QString&)>& literal)
{
    QString r;
    for (qsizetype i = 0; i < s.forma.size(); ++i) {
        if (s.forma[i] != QChar(kInicioMarca)) {
            r += s.forma[i];
            continue;
        }
        int indice = 0;
        for (++i; s.forma[i] != QChar(kFinMarca); ++i)
            indice = indice * 10 + (s.forma[i].unicode() - kDigito);
        const QString& apartado = s.literales[indice];
        r += apartado.startsWith(QLatin1Char('\'')) ? literal(indice, apartado) : apartado;
    }
    return r;
}

// A date literal becomes Oracle's date of that day, unless it already is the first argument of
// a TO_DATE the statement wrote.
QString LiteralOracle(const QString& forma, int indice, const QString& literal)
{
    const QString contenido = literal.mid(1, literal.size() - 2);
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
QString NombresEntreCorchetes(const QString& s)
{
    static const QRegularExpression corchetes(QStringLiteral("\\[([^\\]]*)\\]"));
    QString r;
    qsizetype desde = 0;
    for (auto it = corchetes.globalMatch(s); it.hasNext();) {
        const QRegularExpressionMatch m = it.next();
        r += s.mid(desde, m.capturedStart() - desde) + QLatin1Char('"') + m.captured(1).toUpper() + QLatin1Char('"');
        desde = m.capturedEnd();
    }
    r += s.mid(desde);
    r.replace(QLatin1Char('['), QLatin1Char('"'));
    r.replace(QLatin1Char(']'), QLatin1Char('"'));
    return r;
}

QString PruebasDeTextoVacio(const QString& s)
{
    const int where = s.indexOf(QLatin1String("WHERE "), 0, CI);
    if (where < 0)
        return s;
    QString resto = s.mid(where);
    resto.replace(QLatin1String("= ''"), QLatin1String(" IS NULL "), CI);
    resto.replace(QLatin1String("=''"), QLatin1String(" IS NULL "), CI);
    return s.left(where) + resto;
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
    // text with "top " or "= '" in it) is data, and goes back as it came.
    SinLiterales partes = ApartarLiterales(valor);
    QString& s = partes.forma;
    s.replace(sinBloqueo, QString());

    if (s.contains(QLatin1String("top "), CI))
        s = LimiteDeFilas(s);
    for (const char* len : {" LEN(", " LEN (", " LEN  (", " LEN   (", " LEN    ("})
        s.replace(QLatin1String(len), QLatin1String(" LENGTH("), CI);
    s = NombresEntreCorchetes(s);
    s.replace(QLatin1String("Charindex"), QLatin1String("InStr"), CI);
    s.replace(QLatin1String("CONVERT(NVARCHAR,"), QLatin1String("TO_CHAR("), CI);
    s.replace(QLatin1String("CONVERT(INT,"), QLatin1String("TO_NUMBER("), CI);
    s = PruebasDeTextoVacio(s);
    s = Estilo103(s);
    s.replace(QLatin1String("SUBSTRING("), QLatin1String("SUBSTR("), CI);
    s.replace(QLatin1String("ISNULL("), QLatin1String("NVL("), CI);
    return DevolverLiterales(partes, [&](int indice, const QString& literal) { return LiteralOracle(s, indice, literal); });
}

QString FiltraSentenciaOracle(QString& sentencia)
{
    if (sentencia.contains(QLatin1String("SET NOCOUNT"), CI) ||
        sentencia.contains(QLatin1String("IF NOT EXIST"), CI))
        sentencia.clear();
    return sentencia;
}

namespace {

// The first step of the runner on a script's own text (its literals set aside).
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

QString ConLiterales(const QString& forma, const QStringList& literales)
{
    return DevolverLiterales({forma, literales}, [](int, const QString& literal) { return literal; });
}

} // namespace

QString NormalizarScriptOracle(QString s)
{
    // Batch separators, transaction words and line breaks are the script's own: a literal that
    // holds " GO " or a line break keeps it.
    const SinLiterales partes = ApartarLiterales(s);
    return ConLiterales(NormalizarForma(partes.forma), partes.literales);
}

namespace {

int ProximaPalabraClave(const QString& s, int desde)
{
    static const char* const claves[] = {"INSERT ", "DELETE ", "UPDATE ", "CREATE ", "DROP ", "ALTER ",
                                         "SET TRANSACTION", "COMMIT", "ROLLBACK", "IF NOT EXIST",
                                         "IF EXIST", "GRANT "};
    int mejor = -1;
    for (const char* clave : claves) {
        const int p = s.indexOf(QLatin1String(clave), desde, CI);
        if (p >= 0 && (mejor < 0 || p < mejor))
            mejor = p;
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
// literals not counted; empty when there is none.
QString ConsultaDeGuardia(const QString& guardia)
{
    const SinLiterales partes = ApartarLiterales(guardia);
    const QString& forma = partes.forma;
    const qsizetype abre = forma.indexOf(QLatin1Char('('));
    if (abre < 0)
        return {};
    int nivel = 0;
    for (qsizetype i = abre; i < forma.size(); ++i) {
        if (forma[i] == QLatin1Char('('))
            ++nivel;
        else if (forma[i] == QLatin1Char(')') && --nivel == 0)
            return ConLiterales(forma.mid(abre + 1, i - abre - 1).trimmed(), partes.literales);
    }
    return {};
}

} // namespace

void EjecutaScriptOracle(QString& sentencia, long& registros, EjecutorOracle& ejecutor)
{
    // The script is cut where its own text starts a statement: a literal that holds "DROP " or
    // "COMMIT" is data, not the start of one.
    const SinLiterales partes = ApartarLiterales(sentencia);
    QString script = NormalizarForma(partes.forma);
    // What is left of the script reaches the caller however the run ends.
    struct Resto {
        QString& sentencia;
        const QString& script;
        const QStringList& literales;
        ~Resto() { sentencia = ConLiterales(script, literales); }
    } resto{sentencia, script, partes.literales};
    bool correSiguiente = true;   // a guard decides whether the statement after it runs
    for (int inicio; (inicio = ProximaPalabraClave(script, 0)) >= 0;) {
        const int siguiente = ProximaPalabraClave(script, inicio + 1);
        const int fin = siguiente < 0 ? int(script.size()) : siguiente;
        const QString orden = ConLiterales(SinBlancos(script.mid(inicio, fin - inicio)), partes.literales);
        script = siguiente < 0 ? QString() : script.mid(siguiente);

        const bool corre = correSiguiente;
        correSiguiente = true;
        const QString palabra = orden.trimmed().toUpper();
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
