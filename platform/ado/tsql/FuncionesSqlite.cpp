// Built twice: into the tsql library (registered by the database layer on each connection)
// and, with INTERCAMBIO_EXTENSION_SQLITE, as the loadable extension that the SQLite ODBC
// driver and the sqlite3 shell load, so that the schema's COLLATE SQLSERVER columns can be
// created and read outside the program too.
#ifdef INTERCAMBIO_EXTENSION_SQLITE
#include <sqlite3ext.h>
SQLITE_EXTENSION_INIT1
#else
#include <sqlite3.h>
#endif

#include "FuncionesSqlite.h"

#include <QDate>
#include <QDateTime>
#include <QRegularExpression>

#include <cmath>
#include <cstdint>
#include <cstring>
#include <memory>
#include <optional>

namespace ado::tsql {

namespace {

QString TextoDe(sqlite3_value* v)
{
    const auto* datos = reinterpret_cast<const char*>(sqlite3_value_text(v));
    return QString::fromUtf8(datos, sqlite3_value_bytes(v));
}

void ResultadoTexto(sqlite3_context* ctx, const QString& texto)
{
    const QByteArray utf8 = texto.toUtf8();
    sqlite3_result_text(ctx, utf8.constData(), static_cast<int>(utf8.size()), SQLITE_TRANSIENT);
}

void ResultadoError(sqlite3_context* ctx, const QString& mensaje)
{
    const QByteArray utf8 = mensaje.toUtf8();
    sqlite3_result_error(ctx, utf8.constData(), static_cast<int>(utf8.size()));
}

bool HayNulo(int argc, sqlite3_value** argv)
{
    for (int i = 0; i < argc; ++i)
        if (sqlite3_value_type(argv[i]) == SQLITE_NULL)
            return true;
    return false;
}

bool EsAscii(const unsigned char* p, int n)
{
    for (int k = 0; k < n; ++k)
        if (p[k] >= 0x80)
            return false;
    return true;
}

QString SinBlancosFinales(QString s)
{
    qsizetype n = s.size();
    while (n > 0 && s[n - 1] == u' ')
        --n;
    s.truncate(n);
    return s;
}

// ---- Collation SQLSERVER ---------------------------------------------------------------

int CompararSqlServer(void*, int largoA, const void* a, int largoB, const void* b)
{
    const auto* pa = static_cast<const unsigned char*>(a);
    const auto* pb = static_cast<const unsigned char*>(b);
    while (largoA > 0 && pa[largoA - 1] == ' ')
        --largoA;
    while (largoB > 0 && pb[largoB - 1] == ' ')
        --largoB;
    // Every index look-up of a text key runs through here. Identical bytes compare equal
    // whatever they hold, so a shared start (keys padded alike) is passed over eight bytes at
    // a time. After it, ASCII is compared as it is walked: up to the first difference the
    // folded comparison below gives the same order. A byte beyond ASCII before that hands the
    // whole comparison to it.
    const int n = std::min(largoA, largoB);
    int i = 0;
    for (; i + 8 <= n; i += 8) {
        std::uint64_t x = 0, y = 0;
        std::memcpy(&x, pa + i, 8);
        std::memcpy(&y, pb + i, 8);
        if (x != y)
            break;
    }
    for (; i < n; ++i) {
        const int ca = pa[i], cb = pb[i];
        if ((ca | cb) >= 0x80)
            break;
        const int fa = ca >= 'A' && ca <= 'Z' ? ca + 32 : ca;
        const int fb = cb >= 'A' && cb <= 'Z' ? cb + 32 : cb;
        if (fa != fb)
            return fa < fb ? -1 : 1;
    }
    if (i == n)
        return largoA == largoB ? 0 : (largoA < largoB ? -1 : 1);
    const QString fa = QString::fromUtf8(reinterpret_cast<const char*>(pa), largoA).toCaseFolded();
    const QString fb = QString::fromUtf8(reinterpret_cast<const char*>(pb), largoB).toCaseFolded();
    const int r = fa.compare(fb);
    return r < 0 ? -1 : (r > 0 ? 1 : 0);
}

// ---- Text functions --------------------------------------------------------------------

void GetDate(sqlite3_context* ctx, int, sqlite3_value**)
{
    ResultadoTexto(ctx, QDateTime::currentDateTime().toString(QStringLiteral("yyyy-MM-dd HH:mm:ss")));
}

void IsNull(sqlite3_context* ctx, int, sqlite3_value** argv)
{
    sqlite3_result_value(ctx, sqlite3_value_type(argv[0]) == SQLITE_NULL ? argv[1] : argv[0]);
}

// LEN counts the characters without the trailing blanks.
void Len(sqlite3_context* ctx, int argc, sqlite3_value** argv)
{
    if (HayNulo(argc, argv))
        return sqlite3_result_null(ctx);
    // ASCII text, as most codes and keys are, has one character a byte.
    const auto* bytes = sqlite3_value_text(argv[0]);
    int largo = sqlite3_value_bytes(argv[0]);
    if (bytes && EsAscii(bytes, largo)) {
        while (largo > 0 && bytes[largo - 1] == ' ')
            --largo;
        return sqlite3_result_int64(ctx, largo);
    }
    sqlite3_result_int64(ctx, SinBlancosFinales(TextoDe(argv[0])).size());
}

// SUBSTRING(s, start, length): the characters at positions start .. start+length-1 that
// exist (a start below 1 eats into the length); a negative length is an error.
void Substring(sqlite3_context* ctx, int argc, sqlite3_value** argv)
{
    if (HayNulo(argc, argv))
        return sqlite3_result_null(ctx);
    const QString s = TextoDe(argv[0]);
    const sqlite3_int64 inicio = sqlite3_value_int64(argv[1]);
    const sqlite3_int64 largo = sqlite3_value_int64(argv[2]);
    if (largo < 0)
        return ResultadoError(ctx, QStringLiteral("Invalid length parameter passed to the substring function."));
    const sqlite3_int64 desde = std::max<sqlite3_int64>(inicio, 1);
    const sqlite3_int64 hasta = std::min<sqlite3_int64>(inicio + largo, s.size() + 1);
    ResultadoTexto(ctx, hasta > desde ? s.mid(desde - 1, hasta - desde) : QString());
}

// CHARINDEX(find, s[, start]): 1-based position of find in s from start, 0 when absent;
// without regard to case, as the server's collation compares.
void CharIndex(sqlite3_context* ctx, int argc, sqlite3_value** argv)
{
    if (HayNulo(argc, argv))
        return sqlite3_result_null(ctx);
    const QString buscado = TextoDe(argv[0]);
    const QString s = TextoDe(argv[1]);
    const sqlite3_int64 inicio = argc > 2 ? std::max<sqlite3_int64>(sqlite3_value_int64(argv[2]), 1) : 1;
    if (buscado.isEmpty() || inicio > s.size())
        return sqlite3_result_int(ctx, 0);
    sqlite3_result_int64(ctx, s.indexOf(buscado, inicio - 1, Qt::CaseInsensitive) + 1);
}

// SQLite's own UPPER and LOWER only know ASCII; "ñ" must become "Ñ".
void Upper(sqlite3_context* ctx, int argc, sqlite3_value** argv)
{
    if (HayNulo(argc, argv))
        return sqlite3_result_null(ctx);
    ResultadoTexto(ctx, TextoDe(argv[0]).toUpper());
}

void Lower(sqlite3_context* ctx, int argc, sqlite3_value** argv)
{
    if (HayNulo(argc, argv))
        return sqlite3_result_null(ctx);
    ResultadoTexto(ctx, TextoDe(argv[0]).toLower());
}

// ---- LIKE ------------------------------------------------------------------------------

// One element of a LIKE pattern at p[j]: whether it matches c, and how long it is. "_" is any
// character, "[abc]", "[a-c]" and "[^abc]" are sets, the escape character makes the next one
// plain; all without regard to case.
bool ElementoCoincide(const QString& p, qsizetype j, QChar escape, QChar c, qsizetype& largo)
{
    const QChar cc = c.toCaseFolded();
    if (!escape.isNull() && p[j] == escape && j + 1 < p.size()) {
        largo = 2;
        return p[j + 1].toCaseFolded() == cc;
    }
    if (p[j] == u'_') {
        largo = 1;
        return true;
    }
    if (p[j] == u'[') {
        const qsizetype cierre = p.indexOf(u']', j + 2);
        if (cierre > 0) {
            largo = cierre - j + 1;
            qsizetype k = j + 1;
            const bool negado = p[k] == u'^' && k + 1 < cierre;
            if (negado)
                ++k;
            bool dentro = false;
            for (; k < cierre; ++k) {
                if (k + 2 < cierre && p[k + 1] == u'-') {
                    dentro = dentro || (cc >= p[k].toCaseFolded() && cc <= p[k + 2].toCaseFolded());
                    k += 2;
                } else {
                    dentro = dentro || p[k].toCaseFolded() == cc;
                }
            }
            return dentro != negado;
        }
    }
    largo = 1;
    return p[j].toCaseFolded() == cc;
}

// The matching of LIKE over any kind of text: esComodin(j) says whether the pattern has a "%"
// at j; coincide(j, i, largo) whether its element at j takes the text's character at i, and
// how many pattern characters that element spans.
template <typename EsComodin, typename Coincide>
bool Comparar(qsizetype largoTexto, qsizetype largoPatron, EsComodin esComodin, Coincide coincide)
{
    qsizetype i = 0;
    qsizetype j = 0;
    qsizetype comodinJ = -1;  // pattern position after the last "%", to go back to
    qsizetype comodinI = 0;
    while (i < largoTexto) {
        if (j < largoPatron && esComodin(j)) {
            while (j < largoPatron && esComodin(j))
                ++j;
            comodinJ = j;
            comodinI = i;
            continue;
        }
        qsizetype largo = 1;
        if (j < largoPatron && coincide(j, i, largo)) {
            ++i;
            j += largo;
            continue;
        }
        if (comodinJ < 0)
            return false;
        i = ++comodinI;
        j = comodinJ;
    }
    while (j < largoPatron && esComodin(j))
        ++j;
    return j == largoPatron;
}

bool Like(const QString& texto, const QString& patron, QChar escape)
{
    return Comparar(
        texto.size(), patron.size(), [&](qsizetype j) { return patron[j] == u'%'; },
        [&](qsizetype j, qsizetype i, qsizetype& largo) { return ElementoCoincide(patron, j, escape, texto[i], largo); });
}

// Like for ASCII text and a pattern without sets or escape: on the bytes, folding A-Z as the
// case folding of the characters would.
bool LikeAscii(const unsigned char* texto, int largoTexto, const unsigned char* patron, int largoPatron)
{
    const auto plegar = [](unsigned char c) { return c >= 'A' && c <= 'Z' ? c + 32 : int(c); };
    return Comparar(
        largoTexto, largoPatron, [&](qsizetype j) { return patron[j] == '%'; },
        [&](qsizetype j, qsizetype i, qsizetype& largo) {
            largo = 1;
            return patron[j] == '_' || plegar(patron[j]) == plegar(texto[i]);
        });
}

// "x LIKE y [ESCAPE z]" calls like(y, x[, z]). SQLite's own folds only ASCII letters and
// knows no [sets]; the server's "ñ" matches "Ñ" and "[0-9]%" is a digit first.
void LikeTSql(sqlite3_context* ctx, int argc, sqlite3_value** argv)
{
    if (HayNulo(argc, argv))
        return sqlite3_result_null(ctx);
    QChar escape;
    if (argc > 2) {
        const QString e = TextoDe(argv[2]);
        if (e.size() != 1)
            return ResultadoError(ctx, QStringLiteral("The invalid escape character \"%1\" was specified in a LIKE predicate.").arg(e));
        escape = e[0];
    }
    if (argc == 2) {
        const auto* patron = sqlite3_value_text(argv[0]);
        const int largoPatron = sqlite3_value_bytes(argv[0]);
        const auto* texto = sqlite3_value_text(argv[1]);
        const int largoTexto = sqlite3_value_bytes(argv[1]);
        if (patron && texto && !std::memchr(patron, '[', size_t(largoPatron)) && EsAscii(patron, largoPatron) &&
            EsAscii(texto, largoTexto))
            return sqlite3_result_int(ctx, LikeAscii(texto, largoTexto, patron, largoPatron) ? 1 : 0);
    }
    // A pattern written into the statement is the same at every row: it is read once and kept
    // with the statement while it runs.
    if (const auto* guardado = static_cast<const QString*>(sqlite3_get_auxdata(ctx, 0)))
        return sqlite3_result_int(ctx, Like(TextoDe(argv[1]), *guardado, escape) ? 1 : 0);
    auto patron = std::make_unique<QString>(TextoDe(argv[0]));
    sqlite3_result_int(ctx, Like(TextoDe(argv[1]), *patron, escape) ? 1 : 0);
    sqlite3_set_auxdata(ctx, 0, patron.release(), [](void* p) { delete static_cast<QString*>(p); });
}

// ---- CONVERT ---------------------------------------------------------------------------

// Dates are stored as ISO text: "yyyy-mm-dd[ hh:mm[:ss[.fff]]]" (also with a "T").
std::optional<QDateTime> LeerIso(const QString& s)
{
    static const QRegularExpression re(QStringLiteral(
        "^(\\d{4})-(\\d{2})-(\\d{2})(?:[ T](\\d{2}):(\\d{2})(?::(\\d{2})(?:\\.(\\d{1,3}))?)?)?$"));
    const QRegularExpressionMatch m = re.match(s.trimmed());
    if (!m.hasMatch())
        return std::nullopt;
    const QDate fecha(m.captured(1).toInt(), m.captured(2).toInt(), m.captured(3).toInt());
    const QTime hora(m.captured(4).toInt(), m.captured(5).toInt(), m.captured(6).toInt(),
                     m.captured(7).leftJustified(3, u'0').toInt());
    if (!fecha.isValid() || !hora.isValid())
        return std::nullopt;
    return QDateTime(fecha, hora);
}

// A date written by a person, in the order the style gives (day first when none).
std::optional<QDateTime> LeerFecha(const QString& s, int estilo)
{
    if (auto iso = LeerIso(s))
        return iso;
    const QString t = s.trimmed();
    if (estilo == 112) {
        const QDate d = QDate::fromString(t, QStringLiteral("yyyyMMdd"));
        return d.isValid() ? std::optional<QDateTime>(QDateTime(d, QTime(0, 0))) : std::nullopt;
    }
    static const QRegularExpression re(QStringLiteral(
        "^(\\d{1,2})[/.-](\\d{1,2})[/.-](\\d{2}|\\d{4})(?: +(\\d{1,2}):(\\d{2})(?::(\\d{2}))?)?$"));
    const QRegularExpressionMatch m = re.match(t);
    if (!m.hasMatch())
        return std::nullopt;
    const bool mesPrimero = estilo == 1 || estilo == 101;
    int anio = m.captured(3).toInt();
    if (m.capturedLength(3) == 2)
        anio += anio < 50 ? 2000 : 1900;
    const int dia = m.captured(mesPrimero ? 2 : 1).toInt();
    const int mes = m.captured(mesPrimero ? 1 : 2).toInt();
    const QDate fecha(anio, mes, dia);
    const QTime hora(m.captured(4).toInt(), m.captured(5).toInt(), m.captured(6).toInt());
    if (!fecha.isValid() || !hora.isValid())
        return std::nullopt;
    return QDateTime(fecha, hora);
}

// A date as text in one of the server's styles; empty for a style it does not know.
QString FormatoEstilo(const QDateTime& f, int estilo)
{
    static const char* const meses[] = {"Jan", "Feb", "Mar", "Apr", "May", "Jun",
                                        "Jul", "Aug", "Sep", "Oct", "Nov", "Dec"};
    switch (estilo) {
    case 0:
    case 100: {
        const int h = f.time().hour() % 12 == 0 ? 12 : f.time().hour() % 12;
        return QStringLiteral("%1 %2 %3 %4:%5%6")
            .arg(QLatin1String(meses[f.date().month() - 1]))
            .arg(f.date().day(), 2, 10, QLatin1Char(' '))
            .arg(f.date().year())
            .arg(h, 2, 10, QLatin1Char(' '))
            .arg(f.time().minute(), 2, 10, QLatin1Char('0'))
            .arg(f.time().hour() < 12 ? QLatin1String("AM") : QLatin1String("PM"));
    }
    case 1: return f.toString(QStringLiteral("MM/dd/yy"));
    case 101: return f.toString(QStringLiteral("MM/dd/yyyy"));
    case 3: return f.toString(QStringLiteral("dd/MM/yy"));
    case 103: return f.toString(QStringLiteral("dd/MM/yyyy"));
    case 104: return f.toString(QStringLiteral("dd.MM.yyyy"));
    case 105: return f.toString(QStringLiteral("dd-MM-yyyy"));
    case 108: return f.toString(QStringLiteral("HH:mm:ss"));
    case 112: return f.toString(QStringLiteral("yyyyMMdd"));
    case 23: return f.toString(QStringLiteral("yyyy-MM-dd"));
    case 20:
    case 120: return f.toString(QStringLiteral("yyyy-MM-dd HH:mm:ss"));
    case 21:
    case 121: return f.toString(QStringLiteral("yyyy-MM-dd HH:mm:ss.zzz"));
    case 126: return f.toString(QStringLiteral("yyyy-MM-ddTHH:mm:ss.zzz"));
    default: return {};
    }
}

void ErrorConversion(sqlite3_context* ctx, const QString& valor, const QString& tipo)
{
    ResultadoError(ctx, QStringLiteral("Conversion failed when converting the value '%1' to data type %2.")
                            .arg(valor, tipo.toLower()));
}

// CONVERT('type', x[, style]), what the adaptation makes of CONVERT(type, x[, style]) and
// CAST(x AS type). Dates are ISO text here, so a text that reads as an ISO date is taken
// for a date when a style asks for one.
void Convert(sqlite3_context* ctx, int argc, sqlite3_value** argv)
{
    if (sqlite3_value_type(argv[1]) == SQLITE_NULL)
        return sqlite3_result_null(ctx);
    const QString tipoCompleto = TextoDe(argv[0]).toUpper().remove(u' ');
    const qsizetype abre = tipoCompleto.indexOf(u'(');
    const QString tipo = abre < 0 ? tipoCompleto : tipoCompleto.left(abre);
    const QStringList medidas = abre < 0 ? QStringList()
        : tipoCompleto.mid(abre + 1, tipoCompleto.size() - abre - 2).split(u',');
    const bool conEstilo = argc > 2 && sqlite3_value_type(argv[2]) != SQLITE_NULL;
    const int estilo = conEstilo ? sqlite3_value_int(argv[2]) : 0;
    const int clase = sqlite3_value_type(argv[1]);
    sqlite3_value* x = argv[1];

    static const QStringList textos = {QStringLiteral("CHAR"), QStringLiteral("VARCHAR"),
                                       QStringLiteral("NCHAR"), QStringLiteral("NVARCHAR"),
                                       QStringLiteral("TEXT"), QStringLiteral("NTEXT")};
    static const QStringList fechas = {QStringLiteral("DATETIME"), QStringLiteral("SMALLDATETIME"),
                                       QStringLiteral("DATE"), QStringLiteral("DATETIME2")};
    static const QStringList enteros = {QStringLiteral("INT"), QStringLiteral("BIGINT"),
                                        QStringLiteral("SMALLINT"), QStringLiteral("TINYINT"),
                                        QStringLiteral("BIT")};
    static const QStringList reales = {QStringLiteral("DECIMAL"), QStringLiteral("NUMERIC"),
                                       QStringLiteral("MONEY"), QStringLiteral("SMALLMONEY"),
                                       QStringLiteral("FLOAT"), QStringLiteral("REAL")};

    if (textos.contains(tipo)) {
        QString s = TextoDe(x);
        if (conEstilo && clase == SQLITE_TEXT) {
            if (const auto fecha = LeerIso(s)) {
                s = FormatoEstilo(*fecha, estilo);
                if (s.isNull())
                    return ResultadoError(ctx, QStringLiteral("%1 is not a valid style number when converting from datetime to a character string.").arg(estilo));
            }
        }
        int largo = tipo.endsWith(QLatin1String("TEXT")) ? -1 : 30;
        if (!medidas.isEmpty())
            largo = medidas[0] == QLatin1String("MAX") ? -1 : medidas[0].toInt();
        if (largo >= 0)
            s.truncate(largo);
        return ResultadoTexto(ctx, s);
    }
    if (fechas.contains(tipo)) {
        if (clase != SQLITE_TEXT)
            return ErrorConversion(ctx, TextoDe(x), tipo);
        const auto fecha = LeerFecha(TextoDe(x), estilo);
        if (!fecha)
            return ResultadoError(ctx, QStringLiteral("Conversion failed when converting date and/or time from character string."));
        QDateTime f = *fecha;
        if (tipo == QLatin1String("DATE"))
            f.setTime(QTime(0, 0));
        return ResultadoTexto(ctx, f.toString(QStringLiteral("yyyy-MM-dd HH:mm:ss")));
    }
    if (enteros.contains(tipo)) {
        sqlite3_int64 n = 0;
        if (clase == SQLITE_INTEGER) {
            n = sqlite3_value_int64(x);
        } else if (clase == SQLITE_FLOAT) {
            n = static_cast<sqlite3_int64>(std::trunc(sqlite3_value_double(x)));
        } else {
            const QString s = TextoDe(x).trimmed();
            bool ok = false;
            n = s.toLongLong(&ok);
            if (!ok && tipo == QLatin1String("BIT")
                && (s.compare(u"TRUE", Qt::CaseInsensitive) == 0 || s.compare(u"FALSE", Qt::CaseInsensitive) == 0)) {
                n = s.compare(u"TRUE", Qt::CaseInsensitive) == 0;
                ok = true;
            }
            if (!ok)
                return ErrorConversion(ctx, s, tipo);
        }
        if (tipo == QLatin1String("BIT"))
            n = n != 0;
        return sqlite3_result_int64(ctx, n);
    }
    if (reales.contains(tipo)) {
        double d = 0;
        if (clase == SQLITE_INTEGER || clase == SQLITE_FLOAT) {
            d = sqlite3_value_double(x);
        } else {
            const QString s = TextoDe(x).trimmed();
            bool ok = false;
            d = s.toDouble(&ok);
            if (!ok)
                return ErrorConversion(ctx, s, tipo);
        }
        int escala = -1;
        if (tipo == QLatin1String("DECIMAL") || tipo == QLatin1String("NUMERIC"))
            escala = medidas.size() > 1 ? medidas[1].toInt() : 0;
        else if (tipo.endsWith(QLatin1String("MONEY")))
            escala = 4;
        if (escala == 0)
            return sqlite3_result_int64(ctx, static_cast<sqlite3_int64>(std::round(d)));
        if (escala > 0) {
            const double factor = std::pow(10.0, escala);
            d = std::round(d * factor) / factor;
        }
        return sqlite3_result_double(ctx, d);
    }
    ResultadoError(ctx, QStringLiteral("Type %1 is not a defined system type.").arg(tipo.toLower()));
}

struct Funcion {
    const char* nombre;
    int argumentos;
    bool determinista;
    void (*cuerpo)(sqlite3_context*, int, sqlite3_value**);
};

const Funcion kFunciones[] = {
    {"GETDATE", 0, false, GetDate},
    {"ISNULL", 2, true, IsNull},
    {"LEN", 1, true, Len},
    {"SUBSTRING", 3, true, Substring},
    {"CHARINDEX", 2, true, CharIndex},
    {"CHARINDEX", 3, true, CharIndex},
    {"UPPER", 1, true, Upper},
    {"LOWER", 1, true, Lower},
    {"CONVERT", 2, true, Convert},
    {"CONVERT", 3, true, Convert},
    {"LIKE", 2, true, LikeTSql},
    {"LIKE", 3, true, LikeTSql},
};

} // namespace

void RegistrarFuncionesTSql(sqlite3* db)
{
    sqlite3_create_collation(db, "SQLSERVER", SQLITE_UTF8, nullptr, CompararSqlServer);
    for (const Funcion& f : kFunciones)
        sqlite3_create_function(db, f.nombre, f.argumentos,
                                SQLITE_UTF8 | (f.determinista ? SQLITE_DETERMINISTIC : 0),
                                nullptr, f.cuerpo, nullptr, nullptr);
}

} // namespace ado::tsql

#ifdef INTERCAMBIO_EXTENSION_SQLITE
// The name SQLite asks for by default is made from the file name's letters
// ("intercambio_sqlite.so" gives sqlite3_intercambiosqlite_init); both are given.
extern "C" __attribute__((visibility("default"))) int
sqlite3_intercambio_init(sqlite3* db, char**, const sqlite3_api_routines* api)
{
    SQLITE_EXTENSION_INIT2(api);
    ado::tsql::RegistrarFuncionesTSql(db);
    return SQLITE_OK;
}

extern "C" __attribute__((visibility("default"))) int
sqlite3_intercambiosqlite_init(sqlite3* db, char** error, const sqlite3_api_routines* api)
{
    return sqlite3_intercambio_init(db, error, api);
}
#endif
