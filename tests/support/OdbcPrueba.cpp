#include "OdbcPrueba.h"

#include "PuenteOdbc.h"

#include <ErrorVB.h>
#include <Tipos.h>
#include <TiposSql.h>

#include <QDateTime>

#include <gtest/gtest.h>

#include <dlfcn.h>

#include <algorithm>
#include <cstring>
#include <map>
#include <mutex>
#include <optional>

using namespace ado;
using namespace ado::detalle;

namespace {

// ---- Handles, as the driver manager holds them.

struct Manejador {
    // The kind of handle. The handle values given to the caller point to these objects, so
    // Responder and the diagnostic calls can treat any handle as a Manejador.
    explicit Manejador(SQLSMALLINT t) : tipo(t) {}
    // Virtual, so SQLFreeHandle can delete any kind of handle through a Manejador pointer.
    virtual ~Manejador() = default;
    const SQLSMALLINT tipo;
    std::vector<Error> diagnosticos;   // of the last call on the handle
};

struct Entorno final : Manejador {
    Entorno() : Manejador(SQL_HANDLE_ENV) {}
};

struct Conexion final : Manejador {
    Conexion() : Manejador(SQL_HANDLE_DBC) {}
    std::unique_ptr<SesionPrueba> sesion;   // null until connected
};

// A result column: the session's field description, plus the ODBC type code and server type name
// that Describir derives from it. A type not found in kTipos keeps SQL_WVARCHAR.
struct Columna {
    DescripcionCampo d;
    SQLSMALLINT tipoSql = SQL_WVARCHAR;
    QString nombreTipo;
};

// A parameter as SQLBindParameter records it: pointers to the caller's own buffer and indicator.
// They are read only when the statement executes (ValorDe), so the values sent are whatever the
// caller holds at that moment.
struct Parametro {
    SQLSMALLINT tipoC = SQL_C_CHAR;
    SQLPOINTER valor = nullptr;
    SQLLEN tamano = 0;
    SQLLEN* indicador = nullptr;
};

struct Sentencia final : Manejador {
    explicit Sentencia(Conexion* c) : Manejador(SQL_HANDLE_STMT), conexion(c) {}
    // Fixed when the handle is allocated; Ejecutar, SQLFetch and SQLCancel reach the session
    // through it.
    Conexion* const conexion;
    std::mutex cerrojo;   // guards sql: a cancel reads it from another thread
    QString sql;
    std::map<SQLUSMALLINT, Parametro> parametros;
    bool abierta = false;   // executed, its result not yet closed
    std::vector<Columna> columnas;
    std::vector<std::vector<Valor>> filas;
    // The current row: -1 before the first SQLFetch, and filas.size() once SQLFetch has passed the
    // last row.
    qsizetype fila = -1;
    std::vector<qsizetype> leido;   // of the row, per column: chars (or bytes) given; -1 none
    // Rows affected as the session reported them; -1 when there is no count, before an execute or
    // after Cerrar.
    SQLLEN afectados = -1;

    // Drops the result but keeps sql and the bound parameters, so the same statement can run
    // again. leido is left as it is; the next SQLFetch resets it.
    void Cerrar()
    {
        abierta = false;
        columnas.clear();
        filas.clear();
        fila = -1;
        afectados = -1;
    }
};

// ---- Errors and diagnostics.

Error ErrorOdbc(const char* estado, const QString& texto)
{
    Error e;
    e.Description = QStringLiteral("[ServidorPrueba]") + texto;
    e.Source = QStringLiteral("ODBC");
    e.SQLState = QString::fromLatin1(estado);
    return e;
}

// Throws instead of returning, so it belongs in code run inside Responder, which catches the
// FalloBD and stores its records on the handle.
[[noreturn]] void Fallar(const char* estado, const QString& texto)
{
    throw FalloBD(ErrorOdbc(estado, texto));
}

// An error of the layer under the server (the T-SQL adaptation), as a server states it.
Error DeErrorVB(const ErrorVB& e)
{
    Error r;
    r.Description = e.Descripcion();
    r.Source = QStringLiteral("ODBC");
    r.NativeError = e.CodigoNativo();
    r.SQLState = e.EstadoSql();
    // Errors that carry no SQLSTATE get one from their number: a missing table gives 42S02, an
    // integrity violation 23000, a timeout HYT00, a general failure 08S01, and any other number
    // 42000.
    if (r.SQLState.isEmpty())
        r.SQLState = e.Numero() == err::TablaNoExiste          ? QStringLiteral("42S02")
                     : e.Numero() == err::ViolacionIntegridad ? QStringLiteral("23000")
                     : e.Numero() == err::TiempoAgotado       ? QStringLiteral("HYT00")
                     : e.Numero() == err::FalloGeneral        ? QStringLiteral("08S01")
                                                               : QStringLiteral("42000");
    return r;
}

// Runs a call on a handle as a driver does: its diagnostics are the call's own, a failure is
// SQL_ERROR with its records.
template <typename F>
SQLRETURN Responder(SQLHANDLE h, F&& f)
{
    // A null handle gets SQL_INVALID_HANDLE without running the call, and has no diagnostics to
    // keep.
    if (h == SQL_NULL_HANDLE)
        return SQL_INVALID_HANDLE;
    Manejador& m = *static_cast<Manejador*>(h);
    // Cleared before the call, so the records afterwards are this call's alone; a clean success
    // leaves none.
    m.diagnosticos.clear();
    try {
        return f();
    } catch (const FalloBD& e) {
        m.diagnosticos = e.errores;
    } catch (const ErrorVB& e) {
        m.diagnosticos = {DeErrorVB(e)};
    } catch (const std::exception& e) {
        m.diagnosticos = {ErrorOdbc("HY000", QString::fromLocal8Bit(e.what()))};
    }
    return SQL_ERROR;
}

// Text into a caller's buffer of `tamano` bytes, NUL-terminated; its whole length in `largo`.
// Whether it was cut.
template <typename L>
bool Copiar(const QByteArray& texto, SQLPOINTER destino, SQLLEN tamano, L* largo)
{
    // The full length is reported even when the text is cut, so the caller can grow its buffer and
    // ask again.
    if (largo)
        *largo = L(texto.size());
    // With no buffer the text counts as cut whenever it is not empty, so DarTexto adds a 01004
    // record.
    if (!destino || tamano <= 0)
        return !texto.isEmpty();
    // One byte is kept for the terminator: with a buffer of 4 and the text "abcdef", n is 3, "abc"
    // plus NUL is written, and the result is true (cut).
    const qsizetype n = std::min<qsizetype>(texto.size(), qsizetype(tamano) - 1);
    std::memcpy(destino, texto.constData(), size_t(n));
    static_cast<char*>(destino)[n] = 0;
    return n < texto.size();
}

template <typename L>
SQLRETURN DarTexto(Manejador& m, const QString& texto, SQLPOINTER destino, SQLLEN tamano, L* largo)
{
    // The text goes out as UTF-8; a cut text still succeeds, as SQL_SUCCESS_WITH_INFO with a 01004
    // record, which SQL_SUCCEEDED counts as success.
    if (!Copiar(texto.toUtf8(), destino, tamano, largo))
        return SQL_SUCCESS;
    m.diagnosticos.push_back(ErrorOdbc("01004", QStringLiteral("String data, right truncated")));
    return SQL_SUCCESS_WITH_INFO;
}

QString TextoDe(const SQLCHAR* texto, SQLLEN largo)
{
    if (!texto)
        return {};
    const char* t = reinterpret_cast<const char*>(texto);
    // SQL_NTS means the text ends at its NUL; any other length is a count of bytes.
    return QString::fromUtf8(t, largo == SQL_NTS ? qsizetype(std::strlen(t)) : qsizetype(largo));
}

QString TextoDe(const SQLWCHAR* texto, SQLLEN largo)
{
    if (!texto)
        return {};
    const auto* t = reinterpret_cast<const char16_t*>(texto);
    // Here the length counts UTF-16 units, not bytes; SQL_NTS makes the loop count up to the
    // terminating zero.
    qsizetype n = qsizetype(largo);
    if (largo == SQL_NTS)
        for (n = 0; t[n] != 0;)
            ++n;
    return QString(reinterpret_cast<const QChar*>(t), n);
}

// ---- Types: a column as a server describes it.

struct TipoServidor {
    int ado;
    SQLSMALLINT sql;
    const char* nombre;
};

// Searched in order by Describir and the first match wins. Several ADO types share one server
// type: adDate is reported as datetime just as adDBTimeStamp is, and both tinyint entries name the
// same type.
constexpr TipoServidor kTipos[] = {
    {adVarChar, SQL_VARCHAR, "varchar"},          {adChar, SQL_CHAR, "char"},
    {adLongVarChar, SQL_LONGVARCHAR, "text"},     {adVarWChar, SQL_WVARCHAR, "nvarchar"},
    {adWChar, SQL_WCHAR, "nchar"},                {adLongVarWChar, SQL_WLONGVARCHAR, "ntext"},
    {adInteger, SQL_INTEGER, "int"},              {adSmallInt, SQL_SMALLINT, "smallint"},
    {adTinyInt, SQL_TINYINT, "tinyint"},          {adUnsignedTinyInt, SQL_TINYINT, "tinyint"},
    {adBigInt, SQL_BIGINT, "bigint"},             {adBoolean, SQL_BIT, "bit"},
    {adCurrency, SQL_DECIMAL, "money"},           {adNumeric, SQL_NUMERIC, "decimal"},
    {adDecimal, SQL_DECIMAL, "decimal"},          {adDouble, SQL_FLOAT, "float"},
    {adSingle, SQL_REAL, "real"},                 {adDBTimeStamp, SQL_TYPE_TIMESTAMP, "datetime"},
    {adDate, SQL_TYPE_TIMESTAMP, "datetime"},     {adGUID, SQL_GUID, "uniqueidentifier"},
    {adBinary, SQL_BINARY, "binary"},             {adVarBinary, SQL_VARBINARY, "varbinary"},
    {adLongVarBinary, SQL_LONGVARBINARY, "image"},
};

Columna Describir(DescripcionCampo d, const std::vector<std::vector<Valor>>& filas, size_t i)
{
    // A server types every column; an expression behind SQLite is typed by what it gave.
    if (d.desdeValor || d.tipo == 0) {
        // Takes the first value in column i that is neither null nor empty; if all of them are,
        // TipoDeValor is given a null value.
        Valor primero = Valor::Nulo();
        for (const auto& f : filas)
            if (!f[i].EsNulo() && !f[i].EsVacio()) {
                primero = f[i];
                break;
            }
        TipoDeValor(primero, d);
        // Cleared so the column is then reported with a fixed type, like a column the server typed
        // itself.
        d.desdeValor = false;
    }
    Columna c;
    c.d = d;
    c.nombreTipo = QStringLiteral("nvarchar");
    for (const TipoServidor& t : kTipos)
        if (t.ado == d.tipo) {
            c.tipoSql = t.sql;
            c.nombreTipo = QString::fromLatin1(t.nombre);
            break;
        }
    return c;
}

// ---- Values, from the caller's buffers and into them.

Valor ValorDe(const Parametro& p)
{
    // Without an indicator pointer the buffer is read as NUL-terminated text.
    const SQLLEN indicador = p.indicador ? *p.indicador : SQL_NTS;
    if (indicador == SQL_NULL_DATA)
        return Valor::Nulo();
    switch (p.tipoC) {
    case SQL_C_CHAR:
        return Valor(TextoDe(static_cast<const SQLCHAR*>(p.valor), indicador));
    case SQL_C_WCHAR:
        // For wide text the indicator counts bytes, so it is halved into UTF-16 units: an
        // indicator of 10 gives 5 characters.
        return Valor(TextoDe(static_cast<const SQLWCHAR*>(p.valor), indicador == SQL_NTS ? SQL_NTS : indicador / 2));
    case SQL_C_SBIGINT:
        return Valor(qint64(*static_cast<const SQLBIGINT*>(p.valor)));
    case SQL_C_DOUBLE:
        return Valor(*static_cast<const double*>(p.valor));
    case SQL_C_TYPE_TIMESTAMP: {
        const auto& f = *static_cast<const SQL_TIMESTAMP_STRUCT*>(p.valor);
        // The fraction is in nanoseconds and QTime takes milliseconds: a fraction of 250000000
        // gives 250 ms, and anything finer is lost.
        return Valor(QDateTime(QDate(f.year, f.month, f.day),
                               QTime(f.hour, f.minute, f.second, int(f.fraction / 1000000u))));
    }
    default:
        // Any other C type fails with HYC00 when the statement executes, not when it is bound.
        Fallar("HYC00", QStringLiteral("Parameter C type %1 not supported").arg(p.tipoC));
    }
}

std::optional<qint64> EnteroDe(const Valor& v)
{
    switch (v.tipo()) {
    case Valor::Tipo::Entero: return v.Entero();
    case Valor::Tipo::Booleano: return v.Booleano() ? 1 : 0;
    // The cast drops the fraction toward zero: 2.9 gives 2 and -2.9 gives -2.
    case Valor::Tipo::Doble: return qint64(v.Doble());
    // Integer division of the scaled amount: an escalado of 12345 gives 1.
    case Valor::Tipo::Moneda: return v.AMoneda().escalado / 10000;
    case Valor::Tipo::Texto: {
        bool ok = false;
        // Text is trimmed and must be a whole integer: " 42 " gives 42, while "4.2" or "abc" give
        // nothing, which DarDato turns into 22018.
        const qint64 n = v.SiTexto()->trimmed().toLongLong(&ok);
        return ok ? std::optional<qint64>(n) : std::nullopt;
    }
    default: return std::nullopt;
    }
}

std::optional<double> DobleDe(const Valor& v)
{
    switch (v.tipo()) {
    // Integers and booleans go through EnteroDe, so true becomes 1.0.
    case Valor::Tipo::Entero: case Valor::Tipo::Booleano: return double(*EnteroDe(v));
    case Valor::Tipo::Doble: return v.Doble();
    case Valor::Tipo::Moneda: return v.AMoneda().ADoble();
    case Valor::Tipo::Texto: {
        bool ok = false;
        const double x = v.SiTexto()->trimmed().toDouble(&ok);
        return ok ? std::optional<double>(x) : std::nullopt;
    }
    default: return std::nullopt;
    }
}

QString TextoValor(const Valor& v)
{
    switch (v.tipo()) {
    case Valor::Tipo::Texto: return *v.SiTexto();
    case Valor::Tipo::Entero: return QString::number(v.Entero());
    case Valor::Tipo::Booleano: return v.Booleano() ? QStringLiteral("1") : QStringLiteral("0");
    // Seventeen significant digits are enough to read the same double back from the text.
    case Valor::Tipo::Doble: return QString::number(v.Doble(), 'g', 17);
    case Valor::Tipo::Moneda: return v.AMoneda().Texto();
    case Valor::Tipo::Fecha: return TextoIsoFecha(v.Fecha());
    default: return {};
    }
}

// SQLGetData of the current row's column i: fixed types at once, text in pieces.
SQLRETURN DarDato(Sentencia& s, size_t i, SQLSMALLINT tipoC, SQLPOINTER destino, SQLLEN tamano, SQLLEN* indicador)
{
    // leido[i] records how much of this column SQLGetData has given for the current row: -1 means
    // nothing yet, so the first piece starts at offset 0.
    const Valor& v = s.filas[size_t(s.fila)][i];
    qsizetype& leido = s.leido[i];
    // A null or empty value is given once as SQL_NULL_DATA; leido then becomes 0 and a second call
    // on the same column returns SQL_NO_DATA.
    if (v.EsNulo() || v.EsVacio()) {
        if (leido >= 0)
            return SQL_NO_DATA;
        // A null has nowhere to be reported without an indicator, so the call fails with 22002.
        if (!indicador)
            Fallar("22002", QStringLiteral("Indicator variable required but not supplied"));
        *indicador = SQL_NULL_DATA;
        leido = 0;
        return SQL_SUCCESS;
    }
    const auto noConvierte = [] { Fallar("22018", QStringLiteral("Invalid character value for cast specification")); };
    switch (tipoC) {
    case SQL_C_SBIGINT: {
        const auto n = EnteroDe(v);
        if (!n)
            noConvierte();
        *static_cast<SQLBIGINT*>(destino) = *n;
        if (indicador)
            *indicador = sizeof(SQLBIGINT);
        return SQL_SUCCESS;
    }
    case SQL_C_DOUBLE: {
        const auto x = DobleDe(v);
        if (!x)
            noConvierte();
        *static_cast<double*>(destino) = *x;
        if (indicador)
            *indicador = sizeof(double);
        return SQL_SUCCESS;
    }
    case SQL_C_TYPE_TIMESTAMP: {
        // A value that is not already a date is converted to a timestamp first; if the conversion
        // does not give a valid date the call fails with 22018.
        const Valor f = v.EsFecha() ? v : Convertir(v, adDBTimeStamp);
        if (!f.EsFecha() || !f.Fecha().isValid())
            noConvierte();
        const QDateTime t = f.Fecha();
        *static_cast<SQL_TIMESTAMP_STRUCT*>(destino) =
            SQL_TIMESTAMP_STRUCT{SQLSMALLINT(t.date().year()),  SQLUSMALLINT(t.date().month()),
                                 SQLUSMALLINT(t.date().day()),  SQLUSMALLINT(t.time().hour()),
                                 SQLUSMALLINT(t.time().minute()), SQLUSMALLINT(t.time().second()),
                                 SQLUINTEGER(t.time().msec()) * 1000000u};
        if (indicador)
            *indicador = sizeof(SQL_TIMESTAMP_STRUCT);
        return SQL_SUCCESS;
    }
    case SQL_C_WCHAR:
    case SQL_C_CHAR: {
        const QString texto = TextoValor(v);
        const bool ancho = tipoC == SQL_C_WCHAR;
        // Wide text is sent as its UTF-16 bytes, two per character; narrow text as UTF-8.
        const QByteArray bytes = ancho ? QByteArray(reinterpret_cast<const char*>(texto.utf16()), texto.size() * 2)
                                       : texto.toUtf8();
        const qsizetype unidad = ancho ? 2 : 1;
        const qsizetype desde = std::max<qsizetype>(0, leido);
        // A column already given whole returns SQL_NO_DATA. An empty text still succeeds once:
        // with leido at -1 the check fails, nothing is copied but the terminator, and leido
        // becomes 0.
        if (leido >= bytes.size())
            return SQL_NO_DATA;
        const qsizetype resto = bytes.size() - desde;
        // Room in the buffer in whole units, keeping one unit for the terminator. Narrow with a
        // buffer of 4 and "abcdef": cabe is 3, so the first call gives "abc", reports 6 and
        // returns 01004; the second gives "def", reports 3 and succeeds; the third returns
        // SQL_NO_DATA. Wide with a buffer of 7 bytes: 7 / 2 - 1 = 2 units, so 4 bytes.
        const qsizetype cabe = std::max<qsizetype>(0, (qsizetype(tamano) / unidad - 1) * unidad);
        const qsizetype n = std::min(resto, cabe);
        if (destino && tamano >= unidad) {
            std::memcpy(destino, bytes.constData() + desde, size_t(n));
            std::memset(static_cast<char*>(destino) + n, 0, size_t(unidad));
        }
        if (indicador)
            *indicador = SQLLEN(resto);
        leido = desde + n;
        if (n < resto) {
            s.diagnosticos.push_back(ErrorOdbc("01004", QStringLiteral("String data, right truncated")));
            return SQL_SUCCESS_WITH_INFO;
        }
        leido = bytes.size();
        return SQL_SUCCESS;
    }
    default:
        // Any other C type fails with HYC00.
        Fallar("HYC00", QStringLiteral("Target C type %1 not supported").arg(tipoC));
    }
}

// ---- The server the next connection reaches.

std::mutex gCerrojoConector;
// The connector the next SQLDriverConnect uses. It is set from the test thread and read at each
// connect, always under gCerrojoConector.
ConectorPrueba gConector;

void Ejecutar(Sentencia& s)
{
    if (!s.conexion->sesion)
        Fallar("08003", QStringLiteral("Connection not open"));
    std::vector<Valor> valores;
    // Parameters must be numbered from 1 to the highest bound with no gap: binding only 1 and 3
    // fails with 07002. Each value is read from the caller's buffers now.
    if (!s.parametros.empty()) {
        const SQLUSMALLINT ultimo = s.parametros.rbegin()->first;
        for (SQLUSMALLINT k = 1; k <= ultimo; ++k) {
            const auto it = s.parametros.find(k);
            if (it == s.parametros.end())
                Fallar("07002", QStringLiteral("COUNT field incorrect"));
            valores.push_back(ValorDe(it->second));
        }
    }
    // The text is copied under the lock because SQLCancel reads it from another thread while the
    // statement runs.
    QString sql;
    {
        const std::lock_guard<std::mutex> l(s.cerrojo);
        sql = s.sql;
    }
    // The old result is dropped before running, so a failed execute leaves no result open (abierta
    // stays false).
    s.Cerrar();
    Resultado r = s.conexion->sesion->Ejecutar(sql, valores);
    s.afectados = r.afectados;
    // All rows are read at once; the columns are described after the rows so Describir can type
    // untyped columns from their values.
    if (r.filas) {
        std::vector<Valor> fila;
        while (r.filas->Siguiente(fila))
            s.filas.push_back(fila);
        const auto& campos = r.filas->Campos();
        for (size_t i = 0; i < campos.size(); ++i)
            s.columnas.push_back(Describir(campos[i], s.filas, i));
    }
    // Set even when no rows came back, so SQLNumResultCols then reports 0 columns instead of
    // failing.
    s.abierta = true;
}

// Fails with 24000 unless the statement has run and its result has not been closed.
Sentencia& ConResultado(SQLHSTMT h)
{
    Sentencia& s = *static_cast<Sentencia*>(h);
    if (!s.abierta)
        Fallar("24000", QStringLiteral("Invalid cursor state"));
    return s;
}

const Columna& ColumnaDe(Sentencia& s, SQLUSMALLINT n)
{
    // Column numbers start at 1: 0 (the bookmark column) or a number past the last fails with
    // 07009.
    if (n < 1 || n > s.columnas.size())
        Fallar("07009", QStringLiteral("Invalid descriptor index"));
    return s.columnas[n - 1];
}

// ---- The calls, named as the driver manager calls them (PuenteOdbc.h).

namespace respuesta {

// Each handle is a new heap object that the caller owns until SQLFreeHandle. A statement keeps the
// connection handle it was allocated on. An unknown handle type gets a null handle and SQL_ERROR
// with no diagnostics.
SQLRETURN SQLAllocHandle(SQLSMALLINT tipo, SQLHANDLE de, SQLHANDLE* h)
{
    if (!h)
        return SQL_ERROR;
    switch (tipo) {
    case SQL_HANDLE_ENV: *h = new Entorno; return SQL_SUCCESS;
    case SQL_HANDLE_DBC: *h = new Conexion; return SQL_SUCCESS;
    case SQL_HANDLE_STMT: *h = new Sentencia(static_cast<Conexion*>(de)); return SQL_SUCCESS;
    default: *h = SQL_NULL_HANDLE; return SQL_ERROR;
    }
}

SQLRETURN SQLFreeHandle(SQLSMALLINT, SQLHANDLE h)
{
    // A connection's session is destroyed with it, through its unique_ptr.
    delete static_cast<Manejador*>(h);
    return SQL_SUCCESS;
}

SQLRETURN SQLFreeStmt(SQLHSTMT h, SQLUSMALLINT opcion)
{
    // SQL_DROP frees the handle; SQL_CLOSE drops the result; SQL_RESET_PARAMS forgets the
    // bindings; any other option succeeds with nothing to do, since no columns are bound here.
    if (opcion == SQL_DROP)
        return SQLFreeHandle(SQL_HANDLE_STMT, h);
    return Responder(h, [&]() -> SQLRETURN {
        Sentencia& s = *static_cast<Sentencia*>(h);
        if (opcion == SQL_CLOSE)
            s.Cerrar();
        else if (opcion == SQL_RESET_PARAMS)
            s.parametros.clear();
        return SQL_SUCCESS;
    });
}

SQLRETURN SQLCloseCursor(SQLHSTMT h)
{
    return Responder(h, [&]() -> SQLRETURN {
        // Unlike SQLFreeStmt with SQL_CLOSE, this fails with 24000 when no result is open.
        ConResultado(h).Cerrar();
        return SQL_SUCCESS;
    });
}

SQLRETURN SQLSetEnvAttr(SQLHENV h, SQLINTEGER, SQLPOINTER, SQLINTEGER)
{
    // Environment attributes are accepted and ignored; Responder still clears the handle's
    // records.
    return Responder(h, []() -> SQLRETURN { return SQL_SUCCESS; });
}

SQLRETURN SQLSetConnectAttr(SQLHDBC h, SQLINTEGER atributo, SQLPOINTER valor, SQLINTEGER largo)
{
    return Responder(h, [&]() -> SQLRETURN {
        // Before SQLDriverConnect there is no session, so attributes set then are accepted but not
        // kept.
        SesionPrueba* sesion = static_cast<Conexion*>(h)->sesion.get();
        // Integer attributes arrive in the pointer value itself, not behind it.
        const auto numero = SQLULEN(reinterpret_cast<uintptr_t>(valor));
        switch (atributo) {
        case SQL_ATTR_AUTOCOMMIT:
            if (sesion)
                sesion->Autocommit(numero == SQL_AUTOCOMMIT_ON);
            break;
        case SQL_ATTR_TXN_ISOLATION:
            // Any level not named here, read committed among them, becomes read committed.
            if (sesion)
                sesion->FijarAislamiento(numero == SQL_TXN_READ_UNCOMMITTED ? adXactReadUncommitted
                                         : numero == SQL_TXN_REPEATABLE_READ ? adXactRepeatableRead
                                         : numero == SQL_TXN_SERIALIZABLE    ? adXactSerializable
                                                                             : adXactReadCommitted);
            break;
        case SQL_ATTR_CURRENT_CATALOG:
            if (sesion)
                sesion->FijarBase(TextoDe(static_cast<const SQLCHAR*>(valor), largo));
            break;
        default:
            break;
        }
        return SQL_SUCCESS;
    });
}

SQLRETURN SQLGetConnectAttr(SQLHDBC h, SQLINTEGER atributo, SQLPOINTER valor, SQLINTEGER tamano, SQLINTEGER* largo)
{
    return Responder(h, [&]() -> SQLRETURN {
        Conexion& c = *static_cast<Conexion*>(h);
        // Only the current catalog can be read, and only while connected; anything else fails with
        // HY092.
        if (atributo != SQL_ATTR_CURRENT_CATALOG || !c.sesion)
            Fallar("HY092", QStringLiteral("Invalid attribute/option identifier"));
        return DarTexto(c, c.sesion->Base(), valor, tamano, largo);
    });
}

SQLRETURN SQLDriverConnect(SQLHDBC h, SQLHWND, SQLCHAR* cadena, SQLSMALLINT largoCadena, SQLCHAR* salida,
                           SQLSMALLINT tamanoSalida, SQLSMALLINT* largoSalida, SQLUSMALLINT)
{
    return Responder(h, [&]() -> SQLRETURN {
        Conexion& c = *static_cast<Conexion*>(h);
        const QString texto = TextoDe(cadena, largoCadena);
        // The connector is copied under the lock and called outside it, so a slow connect does not
        // block a test that changes the server.
        ConectorPrueba conector;
        {
            const std::lock_guard<std::mutex> l(gCerrojoConector);
            conector = gConector;
        }
        // With no server set, connecting fails with 08001.
        if (!conector)
            Fallar("08001", QStringLiteral("No server is running"));
        c.sesion = conector(texto);
        // The completed connection string is the input, unchanged.
        return DarTexto(c, texto, salida, tamanoSalida, largoSalida);
    });
}

SQLRETURN SQLDisconnect(SQLHDBC h)
{
    return Responder(h, [&]() -> SQLRETURN {
        // After this, executing a statement on the connection fails with 08003 until it connects
        // again.
        static_cast<Conexion*>(h)->sesion.reset();
        return SQL_SUCCESS;
    });
}

SQLRETURN SQLGetInfo(SQLHDBC h, SQLUSMALLINT tipo, SQLPOINTER valor, SQLSMALLINT tamano, SQLSMALLINT* largo)
{
    return Responder(h, [&]() -> SQLRETURN {
        Conexion& c = *static_cast<Conexion*>(h);
        // Two-byte answers go through corto and four-byte answers through largoEntero; the
        // caller's length gets the size of the value written.
        const auto corto = [&](SQLUSMALLINT n) -> SQLRETURN {
            if (valor)
                *static_cast<SQLUSMALLINT*>(valor) = n;
            if (largo)
                *largo = sizeof n;
            return SQL_SUCCESS;
        };
        const auto largoEntero = [&](SQLUINTEGER n) -> SQLRETURN {
            if (valor)
                *static_cast<SQLUINTEGER*>(valor) = n;
            if (largo)
                *largo = sizeof n;
            return SQL_SUCCESS;
        };
        const auto texto = [&](const QString& t) { return DarTexto(c, t, valor, tamano, largo); };
        switch (tipo) {
        case SQL_DBMS_NAME: return texto(QStringLiteral("ServidorPrueba"));
        case SQL_DBMS_VER: case SQL_DRIVER_VER: return texto(QStringLiteral("01.00.0000"));
        case SQL_DRIVER_NAME: return texto(QStringLiteral("servidor_prueba_odbc.so"));
        case SQL_DRIVER_ODBC_VER: return texto(QStringLiteral("03.80"));
        case SQL_SERVER_NAME: return texto(QStringLiteral("prueba"));
        case SQL_DATA_SOURCE_READ_ONLY: return texto(QStringLiteral("N"));
        case SQL_DATABASE_NAME: return texto(c.sesion ? c.sesion->Base() : QString());
        case SQL_CURSOR_COMMIT_BEHAVIOR: case SQL_CURSOR_ROLLBACK_BEHAVIOR: return corto(SQL_CB_PRESERVE);
        case SQL_TXN_CAPABLE: return corto(SQL_TC_ALL);
        // Zero states that there is no limit.
        case SQL_MAX_CONCURRENT_ACTIVITIES: case SQL_MAX_DRIVER_CONNECTIONS: return corto(0);
        // SQLGetData may read any column in any order, which DarDato supports since each row is
        // held whole in memory.
        case SQL_GETDATA_EXTENSIONS: return largoEntero(SQL_GD_ANY_COLUMN | SQL_GD_ANY_ORDER);
        case SQL_DEFAULT_TXN_ISOLATION: return largoEntero(SQL_TXN_READ_COMMITTED);
        case SQL_TXN_ISOLATION_OPTION:
            return largoEntero(SQL_TXN_READ_UNCOMMITTED | SQL_TXN_READ_COMMITTED | SQL_TXN_REPEATABLE_READ |
                               SQL_TXN_SERIALIZABLE);
        // Any other information type fails with HY096, so a caller that asks for more must be
        // ready for the failure.
        default: Fallar("HY096", QStringLiteral("Information type %1 out of range").arg(tipo));
        }
    });
}

SQLRETURN SQLSetStmtAttr(SQLHSTMT h, SQLINTEGER, SQLPOINTER, SQLINTEGER)
{
    // The query time-out among them: the server's statements end at once, or as a test says.
    return Responder(h, []() -> SQLRETURN { return SQL_SUCCESS; });
}

SQLRETURN SQLGetStmtAttr(SQLHSTMT h, SQLINTEGER, SQLPOINTER, SQLINTEGER, SQLINTEGER*)
{
    // Every statement attribute read fails with HY092.
    return Responder(h, []() -> SQLRETURN { Fallar("HY092", QStringLiteral("Invalid attribute/option identifier")); });
}

SQLRETURN SQLPrepareW(SQLHSTMT h, SQLWCHAR* texto, SQLINTEGER largo)
{
    return Responder(h, [&]() -> SQLRETURN {
        Sentencia& s = *static_cast<Sentencia*>(h);
        // Preparing drops any open result; the new text is stored under the lock that SQLCancel
        // also takes.
        s.Cerrar();
        const std::lock_guard<std::mutex> l(s.cerrojo);
        s.sql = TextoDe(texto, largo);
        return SQL_SUCCESS;
    });
}

SQLRETURN SQLExecute(SQLHSTMT h)
{
    return Responder(h, [&]() -> SQLRETURN {
        Ejecutar(*static_cast<Sentencia*>(h));
        return SQL_SUCCESS;
    });
}

SQLRETURN SQLExecDirectW(SQLHSTMT h, SQLWCHAR* texto, SQLINTEGER largo)
{
    // Prepares, then executes; a failed prepare returns its own code and leaves its records on the
    // handle.
    const SQLRETURN rc = SQLPrepareW(h, texto, largo);
    return SQL_SUCCEEDED(rc) ? SQLExecute(h) : rc;
}

SQLRETURN SQLBindParameter(SQLHSTMT h, SQLUSMALLINT n, SQLSMALLINT, SQLSMALLINT tipoC, SQLSMALLINT, SQLULEN,
                           SQLSMALLINT, SQLPOINTER valor, SQLLEN tamanoValor, SQLLEN* indicador)
{
    return Responder(h, [&]() -> SQLRETURN {
        // Number 0 fails with 07009. The SQL type, column size and decimal digits are not kept,
        // and binding the same number again replaces the earlier binding.
        if (n < 1)
            Fallar("07009", QStringLiteral("Invalid descriptor index"));
        static_cast<Sentencia*>(h)->parametros[n] = Parametro{tipoC, valor, tamanoValor, indicador};
        return SQL_SUCCESS;
    });
}

SQLRETURN SQLNumResultCols(SQLHSTMT h, SQLSMALLINT* columnas)
{
    return Responder(h, [&]() -> SQLRETURN {
        *columnas = SQLSMALLINT(ConResultado(h).columnas.size());
        return SQL_SUCCESS;
    });
}

SQLRETURN SQLDescribeCol(SQLHSTMT h, SQLUSMALLINT n, SQLCHAR* nombre, SQLSMALLINT tamano, SQLSMALLINT* largo,
                         SQLSMALLINT* tipo, SQLULEN* columna, SQLSMALLINT* decimales, SQLSMALLINT* nulo)
{
    return Responder(h, [&]() -> SQLRETURN {
        Sentencia& s = ConResultado(h);
        const Columna& c = ColumnaDe(s, n);
        const bool numerico = c.d.tipo == adNumeric || c.d.tipo == adDecimal;
        if (tipo)
            *tipo = c.tipoSql;
        if (columna)
            *columna = SQLULEN(std::max<long>(0, numerico ? c.d.precision : c.d.tamano));
        if (decimales)
            *decimales = SQLSMALLINT(c.d.escala);
        if (nulo)
            *nulo = SQL_NULLABLE_UNKNOWN;
        return DarTexto(s, c.d.nombre, nombre, tamano, largo);
    });
}

SQLRETURN SQLColAttribute(SQLHSTMT h, SQLUSMALLINT n, SQLUSMALLINT campo, SQLPOINTER texto, SQLSMALLINT tamano,
                          SQLSMALLINT* largo, SQLLEN* numero)
{
    return Responder(h, [&]() -> SQLRETURN {
        Sentencia& s = ConResultado(h);
        // The column count is answered before the column number is checked, so it works with
        // column 0.
        if (campo == SQL_DESC_COUNT) {
            if (numero)
                *numero = SQLLEN(s.columnas.size());
            return SQL_SUCCESS;
        }
        const Columna& c = ColumnaDe(s, n);
        const auto cifra = [&](SQLLEN x) -> SQLRETURN {
            if (numero)
                *numero = x;
            return SQL_SUCCESS;
        };
        switch (campo) {
        case SQL_DESC_TYPE_NAME: return DarTexto(s, c.nombreTipo, texto, tamano, largo);
        case SQL_DESC_BASE_TABLE_NAME: case SQL_DESC_TABLE_NAME: return DarTexto(s, c.d.tabla, texto, tamano, largo);
        case SQL_DESC_BASE_COLUMN_NAME: return DarTexto(s, c.d.columnaBase, texto, tamano, largo);
        case SQL_DESC_NAME: case SQL_DESC_LABEL: return DarTexto(s, c.d.nombre, texto, tamano, largo);
        case SQL_DESC_PRECISION: return cifra(c.d.precision);
        case SQL_DESC_SCALE: return cifra(c.d.escala);
        case SQL_DESC_LENGTH: case SQL_DESC_OCTET_LENGTH: return cifra(c.d.tamano);
        case SQL_DESC_TYPE: case SQL_DESC_CONCISE_TYPE: return cifra(c.tipoSql);
        case SQL_DESC_NULLABLE: return cifra(SQL_NULLABLE_UNKNOWN);
        // Any other field succeeds with 0.
        default: return cifra(0);
        }
    });
}

SQLRETURN SQLFetch(SQLHSTMT h)
{
    return Responder(h, [&]() -> SQLRETURN {
        Sentencia& s = ConResultado(h);
        // Past the last row, fila stays at filas.size(), so every later fetch returns SQL_NO_DATA
        // and SQLGetData fails with 24000.
        if (s.fila + 1 >= qsizetype(s.filas.size())) {
            s.fila = qsizetype(s.filas.size());
            return SQL_NO_DATA;
        }
        QString sql;
        {
            const std::lock_guard<std::mutex> l(s.cerrojo);
            sql = s.sql;
        }
        // The session is told of each row about to become current, by its 0-based index, before
        // fila moves; if it throws, the fetch fails and the cursor stays where it was.
        s.conexion->sesion->Leer(sql, long(s.fila + 1));
        ++s.fila;
        // Every column of the new row starts at -1, so SQLGetData gives it from the start.
        s.leido.assign(s.columnas.size(), -1);
        return SQL_SUCCESS;
    });
}

SQLRETURN SQLGetData(SQLHSTMT h, SQLUSMALLINT n, SQLSMALLINT tipoC, SQLPOINTER valor, SQLLEN tamano,
                     SQLLEN* indicador)
{
    return Responder(h, [&]() -> SQLRETURN {
        Sentencia& s = ConResultado(h);
        // Called only for its 07009 check.
        ColumnaDe(s, n);
        // Before the first fetch or after the last row there is no current row: 24000.
        if (s.fila < 0 || s.fila >= qsizetype(s.filas.size()))
            Fallar("24000", QStringLiteral("Invalid cursor state"));
        return DarDato(s, n - 1, tipoC, valor, tamano, indicador);
    });
}

SQLRETURN SQLRowCount(SQLHSTMT h, SQLLEN* filas)
{
    return Responder(h, [&]() -> SQLRETURN {
        *filas = static_cast<Sentencia*>(h)->afectados;
        return SQL_SUCCESS;
    });
}

SQLRETURN SQLMoreResults(SQLHSTMT h)
{
    return Responder(h, [&]() -> SQLRETURN {
        static_cast<Sentencia*>(h)->Cerrar();
        // Each statement gives one result, so asking for more closes it and reports that none
        // follows.
        return SQL_NO_DATA;
    });
}

// From another thread while the statement runs: its diagnostics are the running call's.
SQLRETURN SQLCancel(SQLHSTMT h)
{
    // Not run through Responder: clearing records here would touch the records the running call is
    // filling. The session is given the statement's text to pick what to cancel.
    Sentencia& s = *static_cast<Sentencia*>(h);
    QString sql;
    {
        const std::lock_guard<std::mutex> l(s.cerrojo);
        sql = s.sql;
    }
    if (s.conexion->sesion)
        s.conexion->sesion->Cancelar(sql);
    return SQL_SUCCESS;
}

SQLRETURN SQLEndTran(SQLSMALLINT tipo, SQLHANDLE h, SQLSMALLINT como)
{
    return Responder(h, [&]() -> SQLRETURN {
        // Only a connection-level end reaches the session, which commits on SQL_COMMIT and rolls
        // back on anything else; an environment-level end succeeds with nothing done.
        if (tipo == SQL_HANDLE_DBC && static_cast<Conexion*>(h)->sesion)
            static_cast<Conexion*>(h)->sesion->Terminar(como == SQL_COMMIT);
        return SQL_SUCCESS;
    });
}

SQLRETURN SQLPrimaryKeys(SQLHSTMT h, SQLCHAR*, SQLSMALLINT, SQLCHAR*, SQLSMALLINT, SQLCHAR* tabla,
                         SQLSMALLINT largoTabla)
{
    return Responder(h, [&]() -> SQLRETURN {
        Sentencia& s = *static_cast<Sentencia*>(h);
        if (!s.conexion->sesion)
            Fallar("08003", QStringLiteral("Connection not open"));
        const QString nombre = TextoDe(tabla, largoTabla);
        // The keys are asked for before the old result is dropped, so a failing lookup leaves the
        // earlier result open.
        const QStringList claves = s.conexion->sesion->ClavesPrimarias(nombre);
        s.Cerrar();
        {
            const std::lock_guard<std::mutex> l(s.cerrojo);
            s.sql.clear();   // its rows are no statement's
        }
        // The six columns of the standard primary-key result; every column but KEY_SEQ is wide
        // text.
        for (const char* c : {"TABLE_CAT", "TABLE_SCHEM", "TABLE_NAME", "COLUMN_NAME", "KEY_SEQ", "PK_NAME"}) {
            DescripcionCampo d;
            d.nombre = QString::fromLatin1(c);
            d.tipo = d.nombre == QLatin1String("KEY_SEQ") ? adSmallInt : adVarWChar;
            d.tamano = 128;
            // The types are set here, so Describir infers nothing and the empty row list is never
            // read.
            s.columnas.push_back(Describir(d, {}, 0));
        }
        // One row per key column, with KEY_SEQ counting from 1 in the order the session gave the
        // keys.
        for (qsizetype k = 0; k < claves.size(); ++k)
            s.filas.push_back({Valor::Nulo(), Valor::Nulo(), Valor(nombre), Valor(claves[k]), Valor(qint64(k + 1)),
                               Valor::Nulo()});
        s.abierta = true;
        return SQL_SUCCESS;
    });
}

SQLRETURN SQLGetDiagRec(SQLSMALLINT, SQLHANDLE h, SQLSMALLINT n, SQLCHAR* estado, SQLINTEGER* nativo, SQLCHAR* mensaje,
                        SQLSMALLINT tamano, SQLSMALLINT* largo)
{
    // Reads the records without going through Responder, so reading them does not clear them.
    if (h == SQL_NULL_HANDLE)
        return SQL_INVALID_HANDLE;
    const Manejador& m = *static_cast<Manejador*>(h);
    if (n < 1)
        return SQL_ERROR;
    // Records count from 1; a number past the last returns SQL_NO_DATA.
    if (size_t(n) > m.diagnosticos.size())
        return SQL_NO_DATA;
    const Error& e = m.diagnosticos[size_t(n - 1)];
    if (estado)
        Copiar(e.SQLState.toLatin1().left(5), estado, 6, static_cast<SQLSMALLINT*>(nullptr));
    if (nativo)
        *nativo = SQLINTEGER(e.NativeError);
    // A cut message gives SQL_SUCCESS_WITH_INFO, with no new record added.
    return Copiar(e.Description.toUtf8(), mensaje, tamano, largo) ? SQL_SUCCESS_WITH_INFO : SQL_SUCCESS;
}

SQLRETURN SQLGetDiagField(SQLSMALLINT, SQLHANDLE h, SQLSMALLINT n, SQLSMALLINT campo, SQLPOINTER valor,
                          SQLSMALLINT tamano, SQLSMALLINT* largo)
{
    if (h == SQL_NULL_HANDLE)
        return SQL_INVALID_HANDLE;
    const Manejador& m = *static_cast<Manejador*>(h);
    const auto entero = [&](SQLINTEGER x) -> SQLRETURN {
        if (valor)
            *static_cast<SQLINTEGER*>(valor) = x;
        return SQL_SUCCESS;
    };
    // Record 0 is the header, and only its record count can be read.
    if (n == 0)
        return campo == SQL_DIAG_NUMBER ? entero(SQLINTEGER(m.diagnosticos.size())) : SQL_ERROR;
    if (n < 0)
        return SQL_ERROR;
    if (size_t(n) > m.diagnosticos.size())
        return SQL_NO_DATA;
    const Error& e = m.diagnosticos[size_t(n - 1)];
    const auto texto = [&](const QByteArray& t) -> SQLRETURN {
        return Copiar(t, valor, tamano, largo) ? SQL_SUCCESS_WITH_INFO : SQL_SUCCESS;
    };
    switch (campo) {
    case SQL_DIAG_SQLSTATE: return texto(e.SQLState.toLatin1().left(5));
    case SQL_DIAG_NATIVE: return entero(SQLINTEGER(e.NativeError));
    case SQL_DIAG_MESSAGE_TEXT: return texto(e.Description.toUtf8());
    // The class origin and subclass origin are fixed texts, and the connection and server names
    // are empty.
    case SQL_DIAG_CLASS_ORIGIN: case SQL_DIAG_SUBCLASS_ORIGIN: return texto("ODBC 3.0");
    case SQL_DIAG_CONNECTION_NAME: case SQL_DIAG_SERVER_NAME: return texto("");
    default: return SQL_ERROR;
    }
}

} // namespace respuesta

// One entry per call in the PUENTE_ODBC list, each pointing to the respuesta function of the same
// name.
const PuenteOdbc kPuente = {
#define PUENTE_ODBC_RESPUESTA(nombre, parametros, argumentos) .nombre = &respuesta::nombre,
    PUENTE_ODBC(PUENTE_ODBC_RESPUESTA)
#undef PUENTE_ODBC_RESPUESTA
};

// The driver manager loads the module by its path, and gets this same copy of it.
bool CargarControlador()
{
    // Loads the same path the driver manager loads, so FijarPuenteOdbc sets the table in the copy
    // the manager calls.
    void* modulo = dlopen(INTERCAMBIO_CONTROLADOR_PRUEBA, RTLD_NOW | RTLD_LOCAL);
    const auto fijar = modulo ? reinterpret_cast<FijarPuenteOdbcFn>(dlsym(modulo, "FijarPuenteOdbc")) : nullptr;
    if (!fijar) {
        // A failed load is a non-fatal test failure carrying dlerror's text.
        ADD_FAILURE() << "the stand-in server's driver: " << dlerror();
        return false;
    }
    fijar(&kPuente);
    return true;
}

} // namespace

void FijarServidorOdbc(ConectorPrueba conector)
{
    // A function-level static, so the module is loaded once per process on first use; a failed
    // load is not tried again.
    static const bool cargado = CargarControlador();
    (void)cargado;
    const std::lock_guard<std::mutex> l(gCerrojoConector);
    // Only later connections use the new connector; sessions already open keep theirs.
    gConector = std::move(conector);
}

QString ControladorOdbcPrueba()
{
    // The path of the driver module, the same one CargarControlador loads.
    return QStringLiteral(INTERCAMBIO_CONTROLADOR_PRUEBA);
}
