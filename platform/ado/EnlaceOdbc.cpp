#include "EnlaceOdbc.h"

#include "CadenaConexion.h"
#include "EnlaceSqlite.h"
#include "Esperas.h"
#include "ReglasSqlServer.h"
#include "Sesion.h"
#include "TiposSql.h"

#include <QElapsedTimer>
#include <QFileInfo>

#include <sql.h>
#include <sqlext.h>

#include <locale.h>

#include <algorithm>
#include <chrono>
#include <utility>

namespace ado::detalle {

namespace {

const QString kFuente = QStringLiteral("ODBC");

// The driver manager and the drivers match keywords ("Driver", "DSN") and the driver's section
// in odbcinst.ini without regard to case through the C library, which follows the locale: under
// tr_TR the lower case of "I" is a dotless i, and "Driver=SQLite3" names nothing. While it is
// alive, this thread classifies characters as the C locale does (UTF-8 kept); other threads and
// the rest of the locale are untouched.
class LetrasSinLocale {
public:
    LetrasSinLocale()
    {
        locale_t actual = uselocale(nullptr);
        locale_t base = actual == LC_GLOBAL_LOCALE ? duplocale(LC_GLOBAL_LOCALE) : duplocale(actual);
        if (base == nullptr)
            return;
        propio_ = newlocale(LC_CTYPE_MASK, "C.UTF-8", base);
        if (propio_ == nullptr)
            propio_ = newlocale(LC_CTYPE_MASK, "C", base);
        if (propio_ == nullptr) {
            freelocale(base);
            return;
        }
        anterior_ = uselocale(propio_);
    }
    ~LetrasSinLocale()
    {
        if (propio_ == nullptr)
            return;
        uselocale(anterior_);
        freelocale(propio_);
    }
    LetrasSinLocale(const LetrasSinLocale&) = delete;
    LetrasSinLocale& operator=(const LetrasSinLocale&) = delete;

private:
    locale_t propio_ = nullptr;
    locale_t anterior_ = nullptr;
};

// Statements and text go to the SQLite driver in UTF-8 (it has no wide entry points) and to
// any other driver in UTF-16 through the wide calls.
QByteArray Utf8(const QString& s)
{
    return s.toUtf8();
}

SQLWCHAR* Ancho(const QString& s)
{
    static_assert(sizeof(SQLWCHAR) == sizeof(char16_t), "unixODBC's SQLWCHAR is UTF-16");
    return reinterpret_cast<SQLWCHAR*>(const_cast<char16_t*>(reinterpret_cast<const char16_t*>(s.utf16())));
}

// Every diagnostic record of a handle, first one first. The numbers follow the SQL state as
// an OLE DB provider reports them; behind SQLite the driver's messages are SQLite's, so they
// map as on the direct back end.
std::vector<Error> Diagnosticos(SQLSMALLINT tipo, SQLHANDLE h, bool sqlite)
{
    std::vector<Error> lista;
    for (SQLSMALLINT i = 1;; ++i) {
        SQLCHAR estado[8] = {0};
        SQLINTEGER nativo = 0;
        SQLCHAR mensaje[2048] = {0};
        SQLSMALLINT largo = 0;
        const SQLRETURN rc = SQLGetDiagRec(tipo, h, i, estado, &nativo, mensaje, sizeof mensaje, &largo);
        if (!SQL_SUCCEEDED(rc))
            break;
        const QString desc = QString::fromUtf8(reinterpret_cast<const char*>(mensaje));
        const QString st = QString::fromLatin1(reinterpret_cast<const char*>(estado));
        Error e;
        if (sqlite && !st.startsWith(QLatin1String("08")) && !st.startsWith(QLatin1String("IM"))) {
            e = ErrorDeSqlite(0, desc, kFuente);
        } else {
            e.Description = desc;
            e.Source = kFuente;
            e.SQLState = st;
            e.NativeError = long(nativo);
            if (st == QLatin1String("23000"))
                e.Number = err::ViolacionIntegridad;
            else if (st == QLatin1String("42S02"))
                e.Number = err::TablaNoExiste;
            else if (st == QLatin1String("HYT00") || st == QLatin1String("HYT01"))
                e.Number = err::TiempoAgotado;
            else if (st.startsWith(QLatin1String("08")) || st.startsWith(QLatin1String("IM"))
                     || st.startsWith(QLatin1String("28")))
                e.Number = err::FalloGeneral;
            else
                e.Number = err::ErroresEnComando;
        }
        lista.push_back(e);
    }
    if (lista.empty())
        lista.push_back(ErrorAdo(err::FalloGeneral, QStringLiteral("Error no especificado del controlador ODBC."),
                                 QStringLiteral("HY000")));
    return lista;
}

// A server as its waits are counted (Esperas.h): the database's name follows it.
QString ServidorDeCadena(const QString& cadena)
{
    return QStringLiteral("odbc:") + ValorClave(cadena, QStringLiteral("SERVER")) + ValorClave(cadena, QStringLiteral("DBQ")) +
           QLatin1Char(',') + ValorClave(cadena, QStringLiteral("PORT")) + QLatin1Char('/');
}

[[noreturn]] void Fallar(SQLSMALLINT tipo, SQLHANDLE h, bool sqlite)
{
    throw FalloBD(Diagnosticos(tipo, h, sqlite));
}

int TipoDeSql(SQLSMALLINT t)
{
    switch (t) {
    case SQL_CHAR: return adChar;
    case SQL_VARCHAR: return adVarChar;
    case SQL_LONGVARCHAR: return adLongVarChar;
    case SQL_WCHAR: return adWChar;
    case SQL_WVARCHAR: return adVarWChar;
    case SQL_WLONGVARCHAR: return adLongVarWChar;
    case SQL_SMALLINT: return adSmallInt;
    case SQL_INTEGER: return adInteger;
    case SQL_TINYINT: return adUnsignedTinyInt;
    case SQL_BIGINT: return adBigInt;
    case SQL_BIT: return adBoolean;
    case SQL_DECIMAL: case SQL_NUMERIC: return adNumeric;
    case SQL_REAL: return adSingle;
    case SQL_FLOAT: case SQL_DOUBLE: return adDouble;
    case SQL_TYPE_DATE: case SQL_TYPE_TIMESTAMP: case SQL_DATE: case SQL_TIMESTAMP: return adDBTimeStamp;
    case SQL_BINARY: return adBinary;
    case SQL_VARBINARY: return adVarBinary;
    case SQL_LONGVARBINARY: return adLongVarBinary;
    case SQL_GUID: return adGUID;
    default: return 0;
    }
}

class FilasOdbc final : public Filas {
public:
    // `linea`: what a fetch that waits kAvisoEspera seconds says (a row another connection holds
    // is waited for as the statement waited).
    FilasOdbc(SQLHSTMT st, bool sqlite, QString linea) : st_(st), sqlite_(sqlite), linea_(std::move(linea))
    {
        SQLSMALLINT n = 0;
        SQLNumResultCols(st, &n);
        std::vector<DescripcionCampo> campos(static_cast<size_t>(n));
        for (SQLUSMALLINT i = 1; i <= SQLUSMALLINT(n); ++i) {
            DescripcionCampo& d = campos[i - 1];
            SQLCHAR nombre[512] = {0};
            SQLSMALLINT largo = 0, tipoSql = 0, decimales = 0, nulo = 0;
            SQLULEN tam = 0;
            SQLDescribeCol(st, i, nombre, sizeof nombre, &largo, &tipoSql, &tam, &decimales, &nulo);
            d.nombre = QString::fromUtf8(reinterpret_cast<const char*>(nombre));
            const QString tipoNombre = Atributo(i, SQL_DESC_TYPE_NAME);
            d.tabla = Atributo(i, SQL_DESC_BASE_TABLE_NAME);
            d.columnaBase = Atributo(i, SQL_DESC_BASE_COLUMN_NAME);
            if (d.columnaBase.isEmpty() && !d.tabla.isEmpty())
                d.columnaBase = d.nombre;
            // The declared type name says what the schema says (money, bit, varchar(4));
            // the ODBC type only when the name is not one the layer knows.
            if (!tipoNombre.isEmpty() && TipoDeclarado(tipoNombre, d)) {
                if (!tipoNombre.contains(QLatin1Char('(')) && tam > 0
                    && (d.tipo == adVarChar || d.tipo == adVarWChar || d.tipo == adChar || d.tipo == adWChar
                        || d.tipo == adBinary || d.tipo == adVarBinary))
                    d.tamano = long(tam);
                if (!tipoNombre.contains(QLatin1Char('(')) && d.tipo == adNumeric && tam > 0) {
                    d.precision = int(tam);
                    d.escala = decimales;
                    // The SQLite driver reports decimal(12,2) as size 12 and "precision" 2.
                    SQLLEN p = 0;
                    if (sqlite && d.escala == 0
                        && SQL_SUCCEEDED(SQLColAttribute(st, i, SQL_DESC_PRECISION, nullptr, 0, nullptr, &p))
                        && p > 0 && SQLULEN(p) < tam)
                        d.escala = int(p);
                }
            } else if (const int t = TipoDeSql(tipoSql)) {
                d.tipo = t;
                d.tamano = long(tam);
                d.precision = int(tam);
                d.escala = decimales;
            } else {
                d.desdeValor = true;
            }
            // An expression behind SQLite has no declared type: its values say what it is.
            if (sqlite && d.tabla.isEmpty() && tipoNombre.isEmpty())
                d.desdeValor = true;
        }
        columnas_ = std::make_shared<const Columnas>(std::move(campos));
    }
    ~FilasOdbc() override { Soltar(); }

    bool Siguiente(std::vector<Valor>& fila) override
    {
        if (!st_)
            return false;
        SQLRETURN rc;
        {
            const AvisoDemora aviso(linea_);
            rc = SQLFetch(st_);
        }
        if (rc == SQL_NO_DATA) {
            Soltar();
            return false;
        }
        if (!SQL_SUCCEEDED(rc)) {
            auto errores = Diagnosticos(SQL_HANDLE_STMT, st_, sqlite_);
            Soltar();
            throw FalloBD(errores);
        }
        const std::vector<DescripcionCampo>& campos = columnas_->campos;
        fila.resize(campos.size());
        for (SQLUSMALLINT i = 1; i <= SQLUSMALLINT(campos.size()); ++i)
            fila[i - 1] = Leer(i, campos[i - 1]);
        return true;
    }

    void Soltar() override
    {
        if (st_) {
            SQLFreeHandle(SQL_HANDLE_STMT, st_);
            st_ = nullptr;
        }
    }

private:
    QString Atributo(SQLUSMALLINT i, SQLUSMALLINT campo)
    {
        SQLCHAR buf[512] = {0};
        SQLSMALLINT largo = 0;
        if (!SQL_SUCCEEDED(SQLColAttribute(st_, i, campo, buf, sizeof buf, &largo, nullptr)))
            return {};
        return QString::fromUtf8(reinterpret_cast<const char*>(buf)).trimmed();
    }

    Valor Leer(SQLUSMALLINT i, const DescripcionCampo& d)
    {
        SQLLEN ind = 0;
        switch (d.desdeValor ? 0 : d.tipo) {
        case adSmallInt: case adInteger: case adTinyInt: case adUnsignedTinyInt: case adBigInt:
        case adBoolean: {
            SQLBIGINT n = 0;
            if (!SQL_SUCCEEDED(SQLGetData(st_, i, SQL_C_SBIGINT, &n, sizeof n, &ind)))
                break;   // not a number after all: read it as text below
            if (ind == SQL_NULL_DATA)
                return Valor::Nulo();
            return Convertir(Valor(qint64(n)), d.tipo);
        }
        case adSingle: case adDouble: {
            double x = 0;
            if (!SQL_SUCCEEDED(SQLGetData(st_, i, SQL_C_DOUBLE, &x, sizeof x, &ind)))
                break;
            if (ind == SQL_NULL_DATA)
                return Valor::Nulo();
            return Valor(x);
        }
        case adDate: case adDBTimeStamp:
            if (!sqlite_) {
                // A server's date, not its text, which follows the server's language.
                SQL_TIMESTAMP_STRUCT f{};
                if (!SQL_SUCCEEDED(SQLGetData(st_, i, SQL_C_TYPE_TIMESTAMP, &f, sizeof f, &ind)))
                    break;
                if (ind == SQL_NULL_DATA)
                    return Valor::Nulo();
                return Valor(QDateTime(QDate(f.year, f.month, f.day),
                                       QTime(f.hour, f.minute, f.second, int(f.fraction / 1000000u))));
            }
            break;
        default:
            break;
        }
        if (!sqlite_)
            return Convertir(Valor(LeerTextoAncho(i)), d.tipo);
        // Text in pieces, whatever its length.
        QByteArray datos;
        char buf[4096];
        for (;;) {
            ind = 0;
            const SQLRETURN rc = SQLGetData(st_, i, SQL_C_CHAR, buf, sizeof buf, &ind);
            if (rc == SQL_NO_DATA)
                break;
            if (!SQL_SUCCEEDED(rc))
                Fallar(SQL_HANDLE_STMT, st_, sqlite_);
            if (ind == SQL_NULL_DATA)
                return Valor::Nulo();
            if (rc == SQL_SUCCESS_WITH_INFO && (ind == SQL_NO_TOTAL || ind >= SQLLEN(sizeof buf))) {
                datos.append(buf, int(sizeof buf) - 1);
                continue;
            }
            datos.append(buf, int(ind));
            break;
        }
        const Valor texto(QString::fromUtf8(datos));
        if (d.desdeValor) {
            // Behind SQLite an expression's text may be a number: keep numbers numbers.
            bool ok = false;
            const qint64 n = texto.SiTexto()->toLongLong(&ok);
            if (ok)
                return Valor(n);
            const double x = texto.SiTexto()->toDouble(&ok);
            if (ok && !texto.SiTexto()->trimmed().isEmpty())
                return Valor(x);
            return texto;
        }
        return Convertir(texto, d.tipo);
    }

    // Text from a server in UTF-16, so that no client character set stands between.
    Valor LeerTextoAncho(SQLUSMALLINT i)
    {
        QString texto;
        char16_t buf[2048];
        for (;;) {
            SQLLEN ind = 0;
            const SQLRETURN rc = SQLGetData(st_, i, SQL_C_WCHAR, buf, sizeof buf, &ind);
            if (rc == SQL_NO_DATA)
                break;
            if (!SQL_SUCCEEDED(rc))
                Fallar(SQL_HANDLE_STMT, st_, false);
            if (ind == SQL_NULL_DATA)
                return Valor::Nulo();
            if (rc == SQL_SUCCESS_WITH_INFO && (ind == SQL_NO_TOTAL || ind >= SQLLEN(sizeof buf))) {
                texto += QStringView(buf, qsizetype(sizeof buf / 2 - 1));
                continue;
            }
            texto += QStringView(buf, qsizetype(ind / 2));
            break;
        }
        return Valor(texto);
    }

    SQLHSTMT st_;
    bool sqlite_;
    QString linea_;
};

class EnlaceOdbc final : public Enlace {
public:
    ~EnlaceOdbc() override { Cerrar(); }

    void Conectar(const QString& cadena, long tiempo)
    {
        if (!SQL_SUCCEEDED(SQLAllocHandle(SQL_HANDLE_ENV, SQL_NULL_HANDLE, &env_)))
            Lanzar(err::FalloGeneral, QStringLiteral("No se pudo iniciar ODBC."), QStringLiteral("HY001"));
        SQLSetEnvAttr(env_, SQL_ATTR_ODBC_VERSION, reinterpret_cast<SQLPOINTER>(SQL_OV_ODBC3), 0);
        SQLAllocHandle(SQL_HANDLE_DBC, env_, &dbc_);
        SQLSetConnectAttr(dbc_, SQL_ATTR_LOGIN_TIMEOUT, reinterpret_cast<SQLPOINTER>(SQLLEN(15)), 0);
        // The SQLite driver waits on a locked file by the Timeout= of its string alone (one
        // hundred seconds unless given), whatever the query time-out, and a statement waits it
        // twice over (its step's wait, then its retry's): half the bound of Esperas.h is given,
        // so that the bound holds for each of its waits.
        const QFileInfo archivo(ValorClave(cadena, QStringLiteral("Database")));
        const bool sqlite = ValorClave(cadena, QStringLiteral("Driver")).contains(QLatin1String("sqlite"), Qt::CaseInsensitive);
        QString conTiempo = cadena;
        if (sqlite && ValorClave(cadena, QStringLiteral("Timeout")).isEmpty()) {
            const qint64 mitad = PlazoEspera(ClaveDeArchivo(archivo), tiempo) / 2;
            esperaDelControlador_ = 2 * mitad;
            conTiempo += (conTiempo.endsWith(QLatin1Char(';')) ? QString() : QStringLiteral(";")) + QStringLiteral("Timeout=") +
                         QString::number(mitad) + QLatin1Char(';');
        } else if (sqlite) {
            esperaDelControlador_ = 2 * ValorClave(cadena, QStringLiteral("Timeout")).toLongLong();
        }
        QByteArray c = Utf8(conTiempo);
        SQLCHAR salida[2048];
        SQLSMALLINT largo = 0;
        const LetrasSinLocale letras;
        const SQLRETURN rc = SQLDriverConnect(dbc_, nullptr, reinterpret_cast<SQLCHAR*>(c.data()), SQL_NTS,
                                              salida, sizeof salida, &largo, SQL_DRIVER_NOPROMPT);
        if (!SQL_SUCCEEDED(rc)) {
            auto errores = Diagnosticos(SQL_HANDLE_DBC, dbc_, false);
            for (Error& e : errores)
                e.Number = err::FalloGeneral;   // whatever the driver says, the open failed
            Cerrar();
            throw FalloBD(errores);
        }
        conectado_ = true;
        SQLCHAR dbms[256] = {0};
        SQLGetInfo(dbc_, SQL_DBMS_NAME, dbms, sizeof dbms, nullptr);
        const QString nombre = QString::fromUtf8(reinterpret_cast<const char*>(dbms)).toLower();
        motor_ = nombre.contains(QLatin1String("oracle")) ? Motor::Oracle
               : nombre.contains(QLatin1String("sqlite")) ? Motor::Sqlite : Motor::SqlServer;
        tiempo_ = tiempo;
        if (motor_ == Motor::Sqlite) {
            // The database of a file is its name, as on the direct back end, and its waits are
            // counted by its file.
            base_ = archivo.completeBaseName();
            servidor_ = ClaveDeArchivo(archivo);
            // As on the direct back end: foreign keys hold as on the server.
            size_t u = 0;
            Ejecutar(QStringLiteral("PRAGMA foreign_keys=ON"), {}, u);
        } else {
            servidor_ = ServidorDeCadena(cadena);
        }
        nombre_ = Base();
    }

    Motor Dialecto() const override { return motor_; }

    Resultado Ejecutar(const QString& sql, const std::vector<Valor>& parametros, size_t& usados) override
    {
        SoltarTrabadas();
        if (reserva_ == Reserva::Pendiente) {
            reserva_ = Reserva::NoComenzo;   // busy: it never began, as TransaccionViva says
            Propia("BEGIN IMMEDIATE");
            reserva_ = Reserva::Abierta;
        }
        SQLHSTMT st = SQL_NULL_HSTMT;
        if (!SQL_SUCCEEDED(SQLAllocHandle(SQL_HANDLE_STMT, dbc_, &st)))
            Fallar(SQL_HANDLE_DBC, dbc_, false);
        struct Liberar {
            SQLHSTMT& h;
            ~Liberar() { if (h) SQLFreeHandle(SQL_HANDLE_STMT, h); }
        } liberar{st};
        // The driver bounds the statement by the command's time-out. A driver that keeps no such
        // bound (the SQLite one) is cancelled a second after it, from a thread of the watch: a
        // cancelled statement failed as one past its time-out. A cancel that does not return
        // (Esperas.h) leaves the statement's handle to it: the handle is freed once it returned,
        // never reused by a later statement while it may still reach it.
        if (tiempo_ > 0)
            SQLSetStmtAttr(st, SQL_ATTR_QUERY_TIMEOUT, reinterpret_cast<SQLPOINTER>(SQLULEN(tiempo_)), 0);
        QElapsedTimer desde;
        desde.start();
        const QString linea = LineaDemora();
        // The driver's call blocks this thread: another one tells the wait, and cancels it.
        const auto vigilar = [&] {
            return tiempo_ > 0 ? AvisoDemora(linea, 1000 * qint64(tiempo_) + 1000, [st] { SQLCancel(st); },
                                             LineaCancelacionTrabada())
                               : AvisoDemora(linea);
        };
        Corte corte = Corte::Ninguno;
        const auto terminar = [&](AvisoDemora& aviso) {
            corte = aviso.Terminar();
            if (corte == Corte::Trabado) {
                trabadas_.push_back({st, aviso.Pendiente()});
                st = SQL_NULL_HSTMT;
            }
        };
        const auto fallar = [&] { FallarEsperando(st, desde.elapsed(), corte); };

        QByteArray texto = Utf8(sql);
        const int marcadores = ContarMarcadores(sql);
        // Values bound by address: they must live until the statement has run.
        const size_t cuantos = static_cast<size_t>(marcadores);
        std::vector<QByteArray> textos(cuantos);
        std::vector<SQLBIGINT> enteros(cuantos);
        std::vector<double> dobles(cuantos);
        std::vector<SQL_TIMESTAMP_STRUCT> fechas(cuantos);
        std::vector<SQLLEN> indicadores(cuantos);
        SQLRETURN rc;
        if (marcadores > 0) {
            rc = motor_ == Motor::Sqlite
                ? SQLPrepare(st, reinterpret_cast<SQLCHAR*>(texto.data()), SQL_NTS)
                : SQLPrepareW(st, Ancho(sql), SQL_NTS);
            if (!SQL_SUCCEEDED(rc))
                fallar();
            for (int k = 0; k < marcadores; ++k) {
                if (usados >= parametros.size())
                    Lanzar(Hresult(0x80040E10u),
                           QStringLiteral("No se especificó valor para algún parámetro requerido."),
                           QStringLiteral("07002"));
                Enlazar(st, SQLUSMALLINT(k + 1), parametros[usados++], textos[size_t(k)],
                        enteros[size_t(k)], dobles[size_t(k)], fechas[size_t(k)], indicadores[size_t(k)]);
            }
            AvisoDemora aviso = vigilar();
            rc = SQLExecute(st);
            terminar(aviso);
        } else {
            AvisoDemora aviso = vigilar();
            rc = motor_ == Motor::Sqlite
                ? SQLExecDirect(st, reinterpret_cast<SQLCHAR*>(texto.data()), SQL_NTS)
                : SQLExecDirectW(st, Ancho(sql), SQL_NTS);
            terminar(aviso);
        }
        // A cancel reaches a call only while it runs (Esperas.h Puerta), but it may reach one
        // as it ends, and then the driver still says the statement finished. A statement that may
        // write did what it says: an autocommit write is done, and telling it failed would have a
        // caller that retries write it twice. The driver manager may have closed its result with
        // the cancel (a cancel of a statement no longer running is a close): then its count is
        // not known and it gives no rows. A statement that only reads gives rows the cancel may
        // have cut, so it fails as one past its time-out: reading again loses nothing. A cancel
        // that did not return leaves the handle to it, and so nothing of the statement can be
        // read.
        bool cancelada = corte != Corte::Ninguno;
        if (corte == Corte::Trabado || (cancelada && !SQL_SUCCEEDED(rc) && rc != SQL_NO_DATA))
            fallar();
        if (cancelada && EsConsulta(sql))
            throw FalloBD(ErrorCancelada());
        Resultado r;
        if (rc == SQL_NO_DATA) {
            r.afectados = 0;
            return r;
        }
        if (!SQL_SUCCEEDED(rc))
            fallar();
        // A batch may give several results: the first one with columns is the answer, the
        // counts before it are summed.
        for (;;) {
            SQLSMALLINT columnas = 0;
            if (!SQL_SUCCEEDED(SQLNumResultCols(st, &columnas)) && cancelada)
                return r;   // closed by the cancel
            if (columnas > 0) {
                r.filas = std::make_unique<FilasOdbc>(st, motor_ == Motor::Sqlite, linea);
                st = SQL_NULL_HSTMT;   // the rows own it now
                return r;
            }
            SQLLEN n = -1;
            if (SQL_SUCCEEDED(SQLRowCount(st, &n)) && n >= 0)
                r.afectados = (r.afectados < 0 ? 0 : r.afectados) + long(n);
            {
                AvisoDemora aviso = vigilar();
                rc = SQLMoreResults(st);
                terminar(aviso);
            }
            cancelada = cancelada || corte != Corte::Ninguno;
            if (corte == Corte::Trabado || (cancelada && !SQL_SUCCEEDED(rc) && rc != SQL_NO_DATA)) {
                corte = corte == Corte::Trabado ? corte : Corte::Hecho;
                fallar();
            }
            if (rc == SQL_NO_DATA)
                return r;
            if (!SQL_SUCCEEDED(rc))
                fallar();
        }
    }

    // The SQLite driver begins its transactions deferred, and a BEGIN IMMEDIATE of ours inside
    // one is refused: a reserved transaction is the connection's own, begun, committed and
    // rolled back by statements while the driver stays in autocommit (see Enlace::Comenzar).
    void Comenzar(bool reservada) override
    {
        if (reservada && motor_ == Motor::Sqlite) {
            reserva_ = Reserva::Pendiente;
            return;
        }
        reserva_ = Reserva::Ninguna;
        if (!SQL_SUCCEEDED(SQLSetConnectAttr(dbc_, SQL_ATTR_AUTOCOMMIT,
                                             reinterpret_cast<SQLPOINTER>(SQL_AUTOCOMMIT_OFF), 0)))
            Fallar(SQL_HANDLE_DBC, dbc_, motor_ == Motor::Sqlite);
    }
    void Confirmar() override
    {
        switch (reserva_) {
        case Reserva::Ninguna:
            Terminar(SQL_COMMIT);
            return;
        case Reserva::Abierta:
            Propia("COMMIT");   // refused (busy), the transaction stays open
            break;
        default:
            break;
        }
        reserva_ = Reserva::Ninguna;
    }
    void Deshacer() override
    {
        const Reserva antes = std::exchange(reserva_, Reserva::Ninguna);
        if (antes == Reserva::Ninguna) {
            Terminar(SQL_ROLLBACK);
        } else if (antes == Reserva::Abierta) {
            try {
                Propia("ROLLBACK");
            } catch (const FalloBD&) {
                // Already ended by the engine: nothing of it stays either way.
            }
        }
    }
    bool TransaccionViva() const override { return reserva_ != Reserva::NoComenzo; }

    QStringList ClavesPrimarias(const QString& tabla) override
    {
        QStringList claves;
        SQLHSTMT st = SQL_NULL_HSTMT;
        if (!SQL_SUCCEEDED(SQLAllocHandle(SQL_HANDLE_STMT, dbc_, &st)))
            return claves;
        QByteArray t = Utf8(tabla);
        if (SQL_SUCCEEDED(SQLPrimaryKeys(st, nullptr, 0, nullptr, 0, reinterpret_cast<SQLCHAR*>(t.data()), SQL_NTS))) {
            while (SQL_SUCCEEDED(SQLFetch(st))) {
                SQLCHAR col[256] = {0};
                SQLLEN ind = 0;
                if (SQL_SUCCEEDED(SQLGetData(st, 4, SQL_C_CHAR, col, sizeof col, &ind)) && ind > 0)
                    claves << QString::fromUtf8(reinterpret_cast<const char*>(col));
            }
        }
        SQLFreeHandle(SQL_HANDLE_STMT, st);
        return claves;
    }

    qint64 UltimoId() override
    {
        const QString sql = motor_ == Motor::Sqlite ? QStringLiteral("SELECT last_insert_rowid()")
                          : motor_ == Motor::SqlServer ? QStringLiteral("SELECT @@IDENTITY")
                          : QString();
        if (sql.isEmpty())
            return 0;
        size_t u = 0;
        Resultado r = Ejecutar(sql, {}, u);
        std::vector<Valor> fila;
        if (r.filas && r.filas->Siguiente(fila) && !fila.empty() && !fila[0].EsNuloOVacio())
            return qint64(fila[0].Doble());
        return 0;
    }

    // The command's time-out bounds each statement (see Ejecutar). The wait for another
    // connection's lock has a bound of its own: the SQLite driver's, set at the open (see
    // Conectar), which it keeps, and so waits again after a wait of its gave up; a server's, set
    // by the rules of its dialect (ReglasSqlServer.h).
    void FijarTiempo(long segundos) override { tiempo_ = segundos; }

    void FijarAislamiento(long nivel) override
    {
        SQLULEN odbc = SQL_TXN_READ_COMMITTED;
        switch (nivel) {
        case adXactReadUncommitted: odbc = SQL_TXN_READ_UNCOMMITTED; break;
        case adXactRepeatableRead: odbc = SQL_TXN_REPEATABLE_READ; break;
        case adXactSerializable: odbc = SQL_TXN_SERIALIZABLE; break;
        default: break;
        }
        const SQLRETURN rc = SQLSetConnectAttr(dbc_, SQL_ATTR_TXN_ISOLATION, reinterpret_cast<SQLPOINTER>(odbc), 0);
        // SQLite has one writer and no dirty reads to ask for: its driver may refuse.
        if (!SQL_SUCCEEDED(rc) && motor_ != Motor::Sqlite)
            Fallar(SQL_HANDLE_DBC, dbc_, false);
    }

    void FijarBase(const QString& base) override
    {
        if (base.trimmed().isEmpty() || base.compare(Base(), Qt::CaseInsensitive) == 0)
            return;
        QByteArray b = Utf8(base);
        const SQLRETURN rc = SQLSetConnectAttr(dbc_, SQL_ATTR_CURRENT_CATALOG, b.data(), SQL_NTS);
        if (!SQL_SUCCEEDED(rc) && motor_ != Motor::Sqlite)
            Fallar(SQL_HANDLE_DBC, dbc_, false);
        base_ = base;
        nombre_ = base;
    }

    QString Base() const override
    {
        if (!base_.isEmpty())
            return base_;
        SQLCHAR buf[512] = {0};
        SQLINTEGER largo = 0;
        if (SQL_SUCCEEDED(SQLGetConnectAttr(dbc_, SQL_ATTR_CURRENT_CATALOG, buf, sizeof buf, &largo)))
            return QString::fromUtf8(reinterpret_cast<const char*>(buf));
        return {};
    }

    void Cerrar() override
    {
        reserva_ = Reserva::Ninguna;
        // A cancel still running may reach its statement, and so the connection and the driver
        // behind it: they are given its bound, then left to it.
        const auto hasta = std::chrono::steady_clock::now() + std::chrono::seconds(kEsperaCancelacion);
        if (dbc_ && std::any_of(trabadas_.begin(), trabadas_.end(),
                                [&](const Trabada& t) { return !t.cancelacion->EsperarHasta(hasta); })) {
            dbc_ = SQL_NULL_HDBC;
            env_ = SQL_NULL_HENV;
            conectado_ = false;
        }
        SoltarTrabadas();
        if (dbc_) {
            if (conectado_)
                SQLDisconnect(dbc_);
            SQLFreeHandle(SQL_HANDLE_DBC, dbc_);
            dbc_ = nullptr;
        }
        if (env_) {
            SQLFreeHandle(SQL_HANDLE_ENV, env_);
            env_ = nullptr;
        }
        conectado_ = false;
    }

private:
    // The handles of statements whose cancel did not return in its bound, kept until it did.
    struct Trabada {
        SQLHSTMT st;
        std::shared_ptr<const Cancelacion> cancelacion;
    };

    void SoltarTrabadas()
    {
        std::erase_if(trabadas_, [&](const Trabada& t) {
            if (!t.cancelacion->Volvio())
                return false;
            if (dbc_)
                SQLFreeHandle(SQL_HANDLE_STMT, t.st);
            return true;
        });
    }

    // Told once when a statement's cancel has not returned in its bound.
    QString LineaCancelacionTrabada() const
    {
        return QStringLiteral("Esperando la base de datos %1: el controlador no responde a la cancelaci\u00f3n de la "
                              "sentencia (se esperaron %2 s); se da por fallida y la corrida sigue")
            .arg(nombre_)
            .arg(kEsperaCancelacion);
    }

    void Propia(const char* sql)
    {
        size_t u = 0;
        Ejecutar(QString::fromLatin1(sql), {}, u);
    }

    // What a statement that runs kAvisoEspera seconds says: it may be waiting for another
    // connection (as long as that wait's bound) or just be slow (as long as the time-out).
    QString LineaDemora() const
    {
        const qint64 bloqueo = motor_ == Motor::Sqlite      ? esperaDelControlador_
                               : motor_ == Motor::SqlServer ? PlazoEspera(Clave(), tiempo_)
                                                            : -1;   // no bound of its own
        const QString sentencia = tiempo_ > 0 ? QStringLiteral("hasta %1 s").arg(tiempo_) : QStringLiteral("sin l\u00edmite");
        const QString cuanto = bloqueo >= 0 ? QStringLiteral("se espera a otra conexi\u00f3n hasta %1 s y a la sentencia %2")
                                                  .arg(bloqueo / 1000)
                                                  .arg(sentencia)
                                            : QStringLiteral("se espera a la sentencia ") + sentencia;
        return QStringLiteral("Esperando la base de datos %1: la sentencia no termina, quiz\u00e1 por una escritura de otra "
                              "conexi\u00f3n (%2)")
            .arg(nombre_, cuanto);
    }

    static QString ClaveDeArchivo(const QFileInfo& archivo)
    {
        return archivo.canonicalFilePath().isEmpty() ? archivo.absoluteFilePath() : archivo.canonicalFilePath();
    }

    // The database as its waits are counted: a file is one whatever its name.
    QString Clave() const { return motor_ == Motor::Sqlite ? servidor_ : servidor_ + nombre_.toCaseFolded(); }

    // A statement's failure. One cancelled past the command's time-out says so first (the layer
    // names the time-out); one whose cancel did not return says only that, since its handle is
    // the cancel's until then; one behind SQLite that met the database still locked when the
    // driver's wait ran out is a wait that gave up on this database. A server's lock waits are
    // its dialect's rules to tell.
    [[noreturn]] void FallarEsperando(SQLHSTMT st, qint64 ms, Corte corte)
    {
        if (corte == Corte::Trabado)
            throw FalloBD(ErrorAdo(err::TiempoAgotado,
                                   QStringLiteral("Se cancel\u00f3 la sentencia al vencer el tiempo de espera de los comandos; el "
                                                  "controlador no respondi\u00f3 a la cancelaci\u00f3n en %1 s.")
                                       .arg(kEsperaCancelacion),
                                   QStringLiteral("HYT00")));
        std::vector<Error> errores = Diagnosticos(SQL_HANDLE_STMT, st, motor_ == Motor::Sqlite);
        if (corte == Corte::Hecho) {
            errores.insert(errores.begin(), ErrorCancelada());
        } else if (motor_ == Motor::Sqlite && std::any_of(errores.begin(), errores.end(), [](const Error& e) {
                       return e.NativeError == nativo::BloqueoAgotado;
                   })) {
            EsperaVencida(Clave(), QStringLiteral("la base de datos %1 sigue bloqueada por una escritura de otra "
                                                  "conexi\u00f3n (se esperaron %2 s)")
                                       .arg(nombre_)
                                       .arg((ms + 500) / 1000));
        }
        throw FalloBD(std::move(errores));
    }

    static Error ErrorCancelada()
    {
        return ErrorAdo(err::TiempoAgotado,
                        QStringLiteral("Se cancel\u00f3 la sentencia al vencer el tiempo de espera de los comandos."),
                        QStringLiteral("HYT00"));
    }

    void Terminar(SQLSMALLINT como)
    {
        const SQLRETURN rc = SQLEndTran(SQL_HANDLE_DBC, dbc_, como);
        SQLSetConnectAttr(dbc_, SQL_ATTR_AUTOCOMMIT, reinterpret_cast<SQLPOINTER>(SQL_AUTOCOMMIT_ON), 0);
        if (!SQL_SUCCEEDED(rc))
            Fallar(SQL_HANDLE_DBC, dbc_, motor_ == Motor::Sqlite);
    }

    void Enlazar(SQLHSTMT st, SQLUSMALLINT i, const Valor& v, QByteArray& texto, SQLBIGINT& entero,
                 double& doble, SQL_TIMESTAMP_STRUCT& fecha, SQLLEN& ind)
    {
        SQLRETURN rc;
        switch (v.tipo()) {
        case Valor::Tipo::Vacio:
        case Valor::Tipo::Nulo:
            ind = SQL_NULL_DATA;
            rc = SQLBindParameter(st, i, SQL_PARAM_INPUT, SQL_C_CHAR, SQL_VARCHAR, 1, 0, nullptr, 0, &ind);
            break;
        case Valor::Tipo::Entero:
        case Valor::Tipo::Booleano:
            entero = v.tipo() == Valor::Tipo::Booleano ? (v.Booleano() ? 1 : 0) : v.Entero();
            ind = 0;
            rc = SQLBindParameter(st, i, SQL_PARAM_INPUT, SQL_C_SBIGINT, SQL_BIGINT, 0, 0, &entero, 0, &ind);
            break;
        case Valor::Tipo::Doble:
        case Valor::Tipo::Moneda:
            doble = v.tipo() == Valor::Tipo::Moneda ? v.AMoneda().ADoble() : v.Doble();
            ind = 0;
            rc = SQLBindParameter(st, i, SQL_PARAM_INPUT, SQL_C_DOUBLE, SQL_DOUBLE, 0, 0, &doble, 0, &ind);
            break;
        case Valor::Tipo::Fecha:
            if (motor_ != Motor::Sqlite) {
                // A server reads a date text by its own date format: send the date itself.
                const QDateTime f = v.Fecha();
                fecha = SQL_TIMESTAMP_STRUCT{SQLSMALLINT(f.date().year()), SQLUSMALLINT(f.date().month()),
                                             SQLUSMALLINT(f.date().day()), SQLUSMALLINT(f.time().hour()),
                                             SQLUSMALLINT(f.time().minute()), SQLUSMALLINT(f.time().second()),
                                             SQLUINTEGER(f.time().msec()) * 1000000u};
                ind = 0;
                rc = SQLBindParameter(st, i, SQL_PARAM_INPUT, SQL_C_TYPE_TIMESTAMP, SQL_TYPE_TIMESTAMP, 23, 3,
                                      &fecha, 0, &ind);
                break;
            }
            [[fallthrough]];
        default:
            if (motor_ != Motor::Sqlite) {
                const QString t = v.tipo() == Valor::Tipo::Fecha ? TextoIsoFecha(v.Fecha()) : *v.SiTexto();
                texto = QByteArray(reinterpret_cast<const char*>(t.utf16()), t.size() * 2);
                ind = SQLLEN(texto.size());
                rc = SQLBindParameter(st, i, SQL_PARAM_INPUT, SQL_C_WCHAR, SQL_WVARCHAR,
                                      SQLULEN(std::max<qsizetype>(1, t.size())), 0, texto.data(),
                                      SQLLEN(texto.size()), &ind);
                break;
            }
            texto = Utf8(v.tipo() == Valor::Tipo::Fecha ? TextoIsoFecha(v.Fecha()) : *v.SiTexto());
            ind = SQLLEN(texto.size());
            rc = SQLBindParameter(st, i, SQL_PARAM_INPUT, SQL_C_CHAR, SQL_VARCHAR,
                                  SQLULEN(std::max<qsizetype>(1, texto.size())), 0, texto.data(),
                                  SQLLEN(texto.size()), &ind);
            break;
        }
        if (!SQL_SUCCEEDED(rc))
            Fallar(SQL_HANDLE_STMT, st, motor_ == Motor::Sqlite);
    }

    SQLHENV env_ = SQL_NULL_HENV;
    SQLHDBC dbc_ = SQL_NULL_HDBC;
    bool conectado_ = false;
    Motor motor_ = Motor::SqlServer;
    long tiempo_ = 30;
    QString base_;
    // A reserved transaction on SQLite: to begin at the next statement, open, or one whose begin
    // failed (no transaction at all).
    enum class Reserva { Ninguna, Pendiente, Abierta, NoComenzo };
    Reserva reserva_ = Reserva::Ninguna;
    qint64 esperaDelControlador_ = -1;   // the SQLite driver's own wait, as set at the open
    QString servidor_;        // the server or file, as its waits are counted
    QString nombre_;          // the database's name, as the waits tell it
    std::vector<Trabada> trabadas_;
};

} // namespace

std::unique_ptr<Enlace> AbrirOdbc(const QString& cadena, long tiempo)
{
    auto odbc = std::make_unique<EnlaceOdbc>();
    odbc->Conectar(cadena, tiempo);
    std::unique_ptr<Enlace> e = std::move(odbc);
    if (e->Dialecto() == Motor::SqlServer)
        e = ConReglasDeSqlServer(std::move(e), ServidorDeCadena(cadena), tiempo);
    return e;
}

} // namespace ado::detalle
