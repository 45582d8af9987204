/*
 * Maps declared SQL type names and sample values to ADO field descriptions, converts raw database
 * values to the type an ADO code asks for, writes and reads dates as ISO text, and scans statement
 * texts outside literals and comments. Every scan goes through RecorrerCodigo: its callback gets
 * the index of a code character and returns the last index it consumed, so a whole word or a
 * marker's digits are passed over, and returning the text's length ends the scan. LeerFechaIso
 * keeps a per-thread cache of the last text and date it read, and Convertir calls it for each date
 * column value.
 */
#include "TiposSql.h"

#include "CodigoSql.h"

#include "Tipos.h"

#include <QRegularExpression>

#include <cmath>
#include <limits>

namespace ado::detalle {

namespace {

// One row of kTipos: a lower-case name and the ADO code, size, precision and scale that
// TipoDeclarado copies before any numbers in parentheses change them.
struct TipoConocido {
    const char* nombre;
    int tipo;
    long tamano;
    int precision;
    int escala;
};

// Sizes as SQL Server's provider reports them.
constexpr TipoConocido kTipos[] = {
    {"varchar", adVarChar, 1, 0, 0},          {"nvarchar", adVarWChar, 1, 0, 0},
    {"varchar2", adVarChar, 1, 0, 0},         {"nvarchar2", adVarWChar, 1, 0, 0},
    {"char", adChar, 1, 0, 0},                {"nchar", adWChar, 1, 0, 0},
    {"character", adChar, 1, 0, 0},
    {"text", adLongVarChar, 2147483647, 0, 0}, {"ntext", adLongVarWChar, 1073741823, 0, 0},
    {"clob", adLongVarChar, 2147483647, 0, 0}, {"nclob", adLongVarWChar, 1073741823, 0, 0},
    {"int", adInteger, 4, 10, 0},             {"integer", adInteger, 4, 10, 0},
    {"smallint", adSmallInt, 2, 5, 0},        {"tinyint", adUnsignedTinyInt, 1, 3, 0},
    {"bigint", adBigInt, 8, 19, 0},           {"bit", adBoolean, 2, 255, 0},
    {"money", adCurrency, 8, 19, 4},          {"smallmoney", adCurrency, 4, 10, 4},
    {"decimal", adNumeric, 19, 18, 0},        {"numeric", adNumeric, 19, 18, 0},
    {"number", adNumeric, 19, 38, 0},
    {"float", adDouble, 8, 15, 0},            {"double", adDouble, 8, 15, 0},
    {"double precision", adDouble, 8, 15, 0}, {"real", adSingle, 4, 7, 0},
    {"datetime", adDBTimeStamp, 16, 23, 3},   {"smalldatetime", adDBTimeStamp, 16, 16, 0},
    {"datetime2", adDBTimeStamp, 16, 27, 7},  {"date", adDBTimeStamp, 16, 10, 0},
    {"timestamp", adDBTimeStamp, 16, 23, 3},
    {"uniqueidentifier", adGUID, 16, 0, 0},
    {"binary", adBinary, 1, 0, 0},            {"varbinary", adVarBinary, 1, 0, 0},
    {"image", adLongVarBinary, 2147483647, 0, 0}, {"blob", adLongVarBinary, 2147483647, 0, 0},
};

// The codes whose size is a declared length; the same set that Convertir's text case lists.
bool EsTexto(int tipo)
{
    switch (tipo) {
    case adBSTR: case adChar: case adWChar: case adVarChar: case adLongVarChar:
    case adVarWChar: case adLongVarWChar: case adGUID:
        return true;
    default:
        return false;
    }
}

} // namespace

bool TipoDeclarado(const QString& declarado, DescripcionCampo& d)
{
    // Anchored only at the start, so anything after the parentheses is ignored: "decimal(12,2) not
    // null" captures "decimal", "12" and "2". Spaces are allowed in the name, so "int identity" is
    // captured whole.
    static const QRegularExpression forma(
        QStringLiteral(R"(^\s*([a-z_][a-z0-9_ ]*)\s*(?:\(\s*(max|\d+)\s*(?:,\s*(\d+)\s*)?\))?)"),
        QRegularExpression::CaseInsensitiveOption);
    const auto m = forma.match(declarado);
    if (!m.hasMatch())
        return false;
    // simplified trims the blank caught before "(" ("varchar (4)" gives "varchar") and collapses
    // repeated inner blanks, so "double   precision" still matches.
    QString nombre = m.captured(1).toLower().simplified();
    // "int identity", "integer primary key", "unsigned big int": the first word that names
    // a type decides, "double precision" being the one two-word name.
    if (nombre != QLatin1String("double precision"))
        nombre = nombre.section(QLatin1Char(' '), 0, 0);
    // Linear search on the exact name; when no row matches, d is left untouched and the result is
    // false.
    for (const auto& t : kTipos) {
        if (nombre != QLatin1String(t.nombre))
            continue;
        d.tipo = t.tipo;
        d.tamano = t.tamano;
        d.precision = t.precision;
        d.escala = t.escala;
        const QString n1 = m.captured(2).toLower();
        const QString n2 = m.captured(3);
        // "max" turns the type into its long form: nvarchar(max) becomes adLongVarWChar with size
        // 1073741823, varbinary(max) becomes adLongVarBinary, and every other name becomes
        // adLongVarChar; both of the last two get size 2147483647.
        if (n1 == QLatin1String("max")) {
            d.tipo = d.tipo == adVarWChar ? adLongVarWChar
                   : d.tipo == adVarBinary ? adLongVarBinary : adLongVarChar;
            d.tamano = d.tipo == adLongVarWChar ? 1073741823 : 2147483647;
        } else if (!n1.isEmpty()) {
            // The capture holds digits only, so toLong cannot see a sign or a fraction.
            const long n = n1.toLong();
            // decimal(12,2) gives precision 12 and scale 2 and keeps size 19; number(5) becomes
            // adInteger of size 4, while number(10) stays adNumeric.
            if (d.tipo == adNumeric) {
                d.precision = int(n);
                d.escala = n2.isEmpty() ? 0 : n2.toInt();
                if (nombre == QLatin1String("number") && d.escala == 0 && d.precision <= 9) {
                    d.tipo = adInteger;   // Oracle's whole numbers
                    d.tamano = 4;
                }
            } else if (d.tipo == adDouble && nombre == QLatin1String("float")) {
                // float(24) becomes a single of size 4; float(53) stays a double.
                if (n <= 24) { d.tipo = adSingle; d.tamano = 4; d.precision = 7; }
            } else if (EsTexto(d.tipo) || d.tipo == adBinary || d.tipo == adVarBinary) {
                // varchar(4) gets size 4; a number after a type such as int(11) changes nothing.
                d.tamano = n;
            }
        } else if (nombre == QLatin1String("number")) {
            d.tipo = adNumeric;   // NUMBER without precision: any number
        }
        return true;
    }
    return false;
}

// Only the fields named in each case are written; the others, the scale of an integer among them,
// keep what d held before.
void TipoDeValor(const Valor& v, DescripcionCampo& d)
{
    switch (v.tipo()) {
    case Valor::Tipo::Entero: {
        const qint64 n = v.Entero();
        // 3000000000 exceeds qint32's maximum, so it gets adBigInt, size 8, precision 19; 42 gets
        // adInteger, size 4, precision 10.
        const bool ancho = n > std::numeric_limits<qint32>::max() || n < std::numeric_limits<qint32>::min();
        d.tipo = ancho ? adBigInt : adInteger;
        d.tamano = ancho ? 8 : 4;
        d.precision = ancho ? 19 : 10;
        break;
    }
    case Valor::Tipo::Doble:
        d.tipo = adDouble; d.tamano = 8; d.precision = 15; break;
    case Valor::Tipo::Moneda:
        d.tipo = adCurrency; d.tamano = 8; d.precision = 19; d.escala = 4; break;
    case Valor::Tipo::Fecha:
        d.tipo = adDBTimeStamp; d.tamano = 16; d.precision = 23; d.escala = 3; break;
    case Valor::Tipo::Booleano:
        d.tipo = adBoolean; d.tamano = 2; break;
    default:
        d.tipo = adVarWChar;
        // The text's length with a floor of 1, so an empty text gives 1; a value that is not text
        // gives 255.
        d.tamano = v.SiTexto() ? std::max<long>(1, v.SiTexto()->size()) : 255;
        break;
    }
}

// Each field is written as two digits into a fixed 19-character buffer; the year as two pairs, so
// 987 is written "09" then "87", giving "0987".
QString TextoIsoFecha(const QDateTime& f)
{
    // By hand, not by pattern nor printf: every date bound or written goes through here.
    const QDate d = f.date();
    const QTime t = f.time();
    // Four digits cannot hold these years, and an invalid value has no fields to write, so Qt's
    // own pattern formats them instead.
    if (!f.isValid() || d.year() < 0 || d.year() > 9999)
        return f.toString(QStringLiteral("yyyy-MM-dd HH:mm:ss"));
    // The separators are set here and the zeros are overwritten by dos.
    char16_t texto[19] = {u'0', u'0', u'0', u'0', u'-', u'0', u'0', u'-', u'0', u'0',
                          u' ', u'0', u'0', u':', u'0', u'0', u':', u'0', u'0'};
    const auto dos = [&](int desde, int valor) {
        texto[desde] = char16_t(u'0' + valor / 10);
        texto[desde + 1] = char16_t(u'0' + valor % 10);
    };
    dos(0, d.year() / 100);
    dos(2, d.year() % 100);
    dos(5, d.month());
    dos(8, d.day());
    dos(11, t.hour());
    dos(14, t.minute());
    dos(17, t.second());
    // The buffer is reinterpreted as QChar, which holds a single UTF-16 unit.
    return QString(reinterpret_cast<const QChar*>(texto), 19);
}

// Accepts a four-digit year, a month and day of one or two digits, then optionally a space or "T",
// an hour, two-digit minutes, optional seconds and a fraction of 1 to 9 digits. Nothing may
// follow; on failure f is left untouched.
bool LeerFechaIso(const QString& t, QDateTime& f)
{
    // By hand, not by pattern: every date of every row read goes through here. The rows of a
    // package mostly repeat their dates, and a local date costs a look at the time zone: the
    // last text read is remembered with its date.
    thread_local QString ultimoTexto;
    thread_local QDateTime ultimaFecha;
    // The cache compares the untrimmed text, and only a successful read fills it, so a text that
    // fails is parsed again each time. thread_local keeps threads from sharing it.
    if (!ultimoTexto.isNull() && t == ultimoTexto) {
        f = ultimaFecha;
        return true;
    }
    const QString s = t.trimmed();
    const int n = int(s.size());
    int i = 0;
    // Reads from minimo to maximo digits; with nine digits at most the value stays below 10^9 and
    // fits an int.
    auto numero = [&](int minimo, int maximo, int& valor) {
        const int inicio = i;
        valor = 0;
        while (i < n && i - inicio < maximo && s[i] >= QLatin1Char('0') && s[i] <= QLatin1Char('9'))
            valor = valor * 10 + (s[i++].unicode() - '0');
        return i - inicio >= minimo;
    };
    auto signo = [&](char c) {
        if (i < n && s[i] == QLatin1Char(c)) {
            ++i;
            return true;
        }
        return false;
    };
    int anio = 0, mes = 0, dia = 0, hh = 0, mm = 0, ss = 0, ms = 0;
    if (!numero(4, 4, anio) || !signo('-') || !numero(1, 2, mes) || !signo('-') || !numero(1, 2, dia))
        return false;
    // A text with only the date gives midnight.
    if (i < n) {
        if (!signo(' ') && !signo('T'))
            return false;
        if (!numero(1, 2, hh) || !signo(':') || !numero(2, 2, mm))
            return false;
        if (signo(':')) {
            if (!numero(2, 2, ss))
                return false;
            if (signo('.')) {
                const int inicio = i;
                int fraccion = 0;
                if (!numero(1, 9, fraccion))
                    return false;
                int digitos = i - inicio;
                // The fraction becomes milliseconds by cutting, not rounding: ".5" gives 500,
                // ".1234567" gives 123 after four divisions, ".9999" gives 999.
                while (digitos > 3) {
                    fraccion /= 10;
                    --digitos;
                }
                while (digitos < 3) {
                    fraccion *= 10;
                    ++digitos;
                }
                ms = fraccion;
            }
        }
        if (i != n)
            return false;
    }
    // QDate and QTime reject a month 13, a day past the month's end or an hour 24.
    const QDate fecha(anio, mes, dia);
    const QTime hora(hh, mm, ss, ms);
    if (!fecha.isValid() || !hora.isValid())
        return false;
    f = QDateTime(fecha, hora);
    ultimoTexto = t;
    ultimaFecha = f;
    return true;
}

Valor Convertir(const Valor& bruto, int tipo)
{
    // Null and empty values return null before the type is looked at, so an empty text in a
    // numeric column reads as null.
    if (bruto.EsNuloOVacio())
        return Valor::Nulo();
    const QString* texto = bruto.SiTexto();
    switch (tipo) {
    case adBSTR: case adChar: case adWChar: case adVarChar: case adLongVarChar:
    case adVarWChar: case adLongVarWChar: case adGUID:
        if (texto)
            return bruto;
        // Doubles go through TextoDoble; other values that are not text through Texto().
        if (bruto.tipo() == Valor::Tipo::Doble)
            return Valor(TextoDoble(bruto.Doble()));
        return Valor(bruto.Texto());
    case adSmallInt: case adInteger: case adTinyInt: case adUnsignedTinyInt: case adBigInt:
        if (bruto.tipo() == Valor::Tipo::Entero)
            return bruto;
        if (bruto.tipo() == Valor::Tipo::Doble) {
            const double d = bruto.Doble();
            // Only whole doubles within qint64's range become integers: 3.0 gives 3, 3.5 stays a
            // double.
            if (d == std::floor(d) && std::abs(d) < 9.2e18)
                return Valor(qint64(d));
            return bruto;
        }
        if (texto) {
            bool ok = false;
            // "12.0" or "abc" fails toLongLong, and the text is kept as it came.
            const qint64 n = texto->trimmed().toLongLong(&ok);
            return ok ? Valor(n) : bruto;
        }
        return bruto;
    case adSingle: case adDouble: case adDecimal: case adNumeric:
        if (bruto.tipo() == Valor::Tipo::Doble)
            return bruto;
        if (bruto.tipo() == Valor::Tipo::Entero)
            return Valor(double(bruto.Entero()));
        if (texto) {
            bool ok = false;
            const double d = texto->trimmed().toDouble(&ok);
            return ok ? Valor(d) : bruto;
        }
        return bruto;
    case adCurrency:
        // An integer, a double or a text parsed as a double becomes currency through Moneda; any
        // other value is kept.
        if (bruto.tipo() == Valor::Tipo::Entero)
            return Valor(Moneda::DesdeEntero(bruto.Entero()));
        if (bruto.tipo() == Valor::Tipo::Doble)
            return Valor(Moneda::DesdeDoble(bruto.Doble()));
        if (texto) {
            bool ok = false;
            const double d = texto->trimmed().toDouble(&ok);
            return ok ? Valor(Moneda::DesdeDoble(d)) : bruto;
        }
        return bruto;
    case adBoolean:
        if (bruto.tipo() == Valor::Tipo::Entero)
            return Valor(bruto.Entero() != 0);
        if (bruto.tipo() == Valor::Tipo::Doble)
            return Valor(bruto.Doble() != 0.0);
        if (texto) {
            const QString t = texto->trimmed().toLower();
            // "-1" also reads as true; a text such as "yes" is kept as text, and any nonzero
            // number is true.
            if (t == QLatin1String("1") || t == QLatin1String("true") || t == QLatin1String("-1"))
                return Valor(true);
            if (t == QLatin1String("0") || t == QLatin1String("false"))
                return Valor(false);
        }
        return bruto;
    case adDate: case adDBTimeStamp:
        // Only text becomes a date; a value of any other kind passes unchanged.
        if (texto) {
            QDateTime f;
            if (LeerFechaIso(*texto, f))
                return Valor(f);
        }
        return bruto;
    default:
        return bruto;
    }
}

// The checks run in order: NULL or empty, quoted text, N-quoted text, integer, double, and finally
// the trimmed text itself. "-1.5" fails as an integer and reads as a double.
Valor ValorDeLiteral(const QString& literal)
{
    const QString t = literal.trimmed();
    if (t.compare(QLatin1String("NULL"), Qt::CaseInsensitive) == 0 || t.isEmpty())
        return Valor::Nulo();
    // The size test keeps a lone "'" from counting as a quoted empty text; 'O''Neil' gives O'Neil.
    if (t.size() >= 2 && t.startsWith(QLatin1Char('\'')) && t.endsWith(QLatin1Char('\''))) {
        QString s = t.mid(1, t.size() - 2);
        s.replace(QLatin1String("''"), QLatin1String("'"));
        return Valor(s);
    }
    // Dropping the N leaves a plain quoted literal for the recursive call.
    if (t.size() >= 3 && (t.startsWith(QLatin1String("N'")) || t.startsWith(QLatin1String("n'")))
        && t.endsWith(QLatin1Char('\'')))
        return ValorDeLiteral(t.mid(1));
    bool ok = false;
    const qint64 n = t.toLongLong(&ok);
    if (ok)
        return Valor(n);
    const double d = t.toDouble(&ok);
    if (ok)
        return Valor(d);
    return Valor(t);
}

namespace {

// The same for each "?" marker.
template <typename F>
void RecorrerMarcadores(const QString& sql, F&& f)
{
    // Non-"?" indexes are returned unchanged; f's returned index lets a caller skip past a
    // marker's digits.
    RecorrerCodigo(sql, [&](int i) { return sql[i] == QLatin1Char('?') ? f(i) : i; });
}

} // namespace

// "a=?2 and b=? and c=?1" gives "a=? and b=? and c=?" and appends 2, 3, 1 to orden, since a plain
// "?" takes the previous number plus one. orden is appended to, not cleared.
QString MarcadoresPlanos(const QString& sql, std::vector<int>& orden)
{
    QString salida;
    int desde = 0;
    int ultimo = 0;
    RecorrerMarcadores(sql, [&](int i) {
        int j = i + 1;
        while (j < sql.size() && sql[j].isDigit())
            ++j;
        const int numero = j > i + 1 ? sql.mid(i + 1, j - i - 1).toInt() : ultimo + 1;
        ultimo = numero;
        orden.push_back(numero);
        salida += sql.mid(desde, i - desde) + QLatin1Char('?');
        // desde skips the digits so they are left out of the output, and returning j-1 resumes the
        // scan past them.
        desde = j;
        return j - 1;
    });
    salida += sql.mid(desde);
    return salida;
}

bool EsConsulta(const QString& sql)
{
    // Words that write, or begin a statement that may: a T-SQL batch may go on to its next
    // statement without ";", and SELECT ... INTO makes a table.
    static constexpr const char16_t* kEscriben[] = {
        u"INSERT", u"UPDATE", u"DELETE", u"MERGE",  u"INTO",   u"TRUNCATE", u"CREATE", u"DROP",
        u"ALTER",  u"EXEC",   u"EXECUTE", u"DECLARE", u"SET",  u"BEGIN",    u"COMMIT", u"ROLLBACK",
        u"SAVE",   u"GRANT",  u"REVOKE", u"DENY",   u"DBCC",
    };
    // Once lee is false the callback returns n and the scan ends.
    bool lee = true;
    bool inicio = true;   // the next word begins a statement
    const int n = int(sql.size());
    const bool claro = RecorrerCodigo(sql, [&](int i) {
        const QChar c = sql[i];
        if (c == QLatin1Char(';')) {
            inicio = true;
            return i;
        }
        if (!LetraSql(c)) {
            // A statement may begin with "(", as a query does: "(SELECT ...) UNION ...".
            if (inicio && !BlancoSql(c) && c != QLatin1Char('('))
                lee = false;
            return lee ? i : n;
        }
        int fin = i;
        while (fin < n && LetraSql(sql[fin]))
            ++fin;
        const QStringView palabra = QStringView(sql).mid(i, fin - i);
        // Words end at the first non-LetraSql character, so "x_INTO" is one word and matches
        // nothing; "SELECT a INTO t FROM b" fails on INTO.
        if (inicio && palabra.compare(u"SELECT", Qt::CaseInsensitive) != 0 && palabra.compare(u"WITH", Qt::CaseInsensitive) != 0)
            lee = false;
        inicio = false;
        for (const char16_t* e : kEscriben)
            if (palabra.compare(QStringView(e), Qt::CaseInsensitive) == 0)
                lee = false;
        return lee ? fin - 1 : n;
    });
    // RecorrerCodigo's own result is also needed, the one ComentarioAnidado negates, so a text
    // with a nested block comment never reads as a query.
    return claro && lee;
}

bool AbreOCierraTransaccion(const QString& sql)
{
    const auto es = [](QStringView palabra, QStringView clave) { return palabra.compare(clave, Qt::CaseInsensitive) == 0; };
    // A BEGIN, END or SAVE is told by what follows it: the next word, a symbol (empty) or the
    // statement's end (";" or the text's).
    enum class Previa { Nada, Begin, End, EndAlInicio, Save };
    // Holds a BEGIN, END or SAVE until the next word or symbol decides it; resolver always clears
    // it.
    Previa previa = Previa::Nada;
    bool hay = false;
    const auto resolver = [&](QStringView siguiente, bool finDeSentencia) {
        const bool tran = es(siguiente, u"TRAN") || es(siguiente, u"TRANSACTION");
        switch (previa) {
        case Previa::Nada:
            break;
        // BEGIN TRAN[SACTION], BEGIN DISTRIBUTED TRAN; SQLite's BEGIN [DEFERRED | IMMEDIATE |
        // EXCLUSIVE] [TRANSACTION]. A BEGIN that opens a block (BEGIN ... END, BEGIN TRY) is none.
        case Previa::Begin:
            // "BEGIN TRAN" and "BEGIN;" count; "BEGIN TRY" and "BEGIN SELECT" do not.
            hay = hay || tran || finDeSentencia || es(siguiente, u"DISTRIBUTED") || es(siguiente, u"DEFERRED") ||
                  es(siguiente, u"IMMEDIATE") || es(siguiente, u"EXCLUSIVE");
            break;
        // SQLite's END [TRANSACTION] commits; the END of a CASE or of a block is none.
        case Previa::EndAlInicio:
            // "END" at the start of a statement counts when TRAN follows or the statement ends;
            // the END of a CASE is Previa::End and counts only before TRAN.
            hay = hay || tran || finDeSentencia;
            break;
        case Previa::End:
        case Previa::Save:
            hay = hay || tran;
            break;
        }
        previa = Previa::Nada;
    };
    bool inicio = true;   // the next word begins a statement
    const int n = int(sql.size());
    RecorrerCodigo(sql, [&](int i) {
        const QChar c = sql[i];
        if (BlancoSql(c))
            return i;
        if (!LetraSql(c)) {
            // Any symbol decides a pending word with an empty next word, which matches no keyword,
            // so only the end of a statement can make it count; only ";" starts a new statement.
            inicio = c == QLatin1Char(';');
            resolver({}, inicio);
            return hay ? n : i;
        }
        int fin = i;
        while (fin < n && LetraSql(sql[fin]))
            ++fin;
        const QStringView palabra = QStringView(sql).mid(i, fin - i);
        // The previous pending word is decided by this one before this one may set a new pending
        // word.
        resolver(palabra, false);
        // COMMIT and ROLLBACK in any form (a savepoint's, SQLite's "OR ROLLBACK" too); SAVE
        // TRAN[SACTION]; SQLite's SAVEPOINT and RELEASE, each a statement of its own.
        if (es(palabra, u"COMMIT") || es(palabra, u"ROLLBACK") ||
            (inicio && (es(palabra, u"SAVEPOINT") || es(palabra, u"RELEASE"))))
            hay = true;
        else if (es(palabra, u"BEGIN"))
            previa = Previa::Begin;
        else if (es(palabra, u"END"))
            previa = inicio ? Previa::EndAlInicio : Previa::End;
        else if (es(palabra, u"SAVE"))
            previa = Previa::Save;
        inicio = false;
        // The scan stops as soon as a transaction word is found.
        return hay ? n : fin - 1;
    });
    // The end of the text ends the last statement, so a text that is just "BEGIN" or "END" counts.
    resolver({}, true);
    return hay;
}

bool ComentarioAnidado(const QString& sql)
{
    // The identity callback consumes nothing, so the result is RecorrerCodigo's own verdict alone.
    return !RecorrerCodigo(sql, [](int i) { return i; });
}

int ContarMarcadores(const QString& sql)
{
    int n = 0;
    // Digits after a "?" are not markers, so "?12" counts once.
    RecorrerMarcadores(sql, [&](int i) { ++n; return i; });
    return n;
}

} // namespace ado::detalle
