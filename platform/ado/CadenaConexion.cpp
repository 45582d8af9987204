/*
 * Turns a connection string into a back end. Partir splits the string into pairs with lowercased
 * keys, and ResolverCadena reads those pairs to choose either an ODBC string or a SQLite file. A
 * string with a driver or dsn key goes to ODBC, and is rebuilt only when a user or password
 * replaces the string's own. Otherwise the provider key chooses one of three things: an ODBC
 * string for SQL Server or Oracle built from the settings' driver names, a folder of SQLite files
 * (Server=sqlite:...), or a Jet file opened as SQLite. ValorOdbc and ValorOdbcSiHaceFalta quote
 * values put into built strings, and ArchivoEnCarpeta finds a database file by name without regard
 * to case.
 */
#include "CadenaConexion.h"

#include "Sesion.h"

#include <Ajustes.h>
#include <ErrorVB.h>

#include <QDir>
#include <QFileInfo>

#include <utility>
#include <vector>

namespace ado {

namespace {

using Pares = std::vector<std::pair<QString, QString>>;

// Collapses blank runs and trims both ends before lowercasing, so "User  ID " and "user id" give
// the same key.
QString NormalizarClave(const QString& k)
{
    return k.simplified().toLower();
}

// "k=v;k={v;v};k='v'": keys without regard to case or blanks around "=", a value in braces
// (with "}}" for "}") or quotes may hold ";".
Pares Partir(const QString& cadena)
{
    Pares pares;
    const int n = int(cadena.size());
    // i is the start of the current pair; each pass leaves it just past the ';' that ended that
    // pair, or past n.
    int i = 0;
    while (i < n) {
        int igual = i;
        // The key runs up to the first '=' or ';'; reaching a ';' first means the piece has no '='
        // at all.
        while (igual < n && cadena[igual] != QLatin1Char('=') && cadena[igual] != QLatin1Char(';'))
            ++igual;
        const QString clave = NormalizarClave(cadena.mid(i, igual - i));
        // A piece without '=' is dropped: "a;b=1" skips "a" and goes on after its ';'.
        if (igual >= n || cadena[igual] == QLatin1Char(';')) {
            i = igual + 1;
            continue;
        }
        int j = igual + 1;
        // Only spaces after '=' are skipped before looking for an opening brace or quote.
        while (j < n && cadena[j] == QLatin1Char(' '))
            ++j;
        QString valor;
        if (j < n && (cadena[j] == QLatin1Char('{') || cadena[j] == QLatin1Char('"') || cadena[j] == QLatin1Char('\''))) {
            // A brace closes with '}', a quote with the same quote. Inside, a doubled closer
            // stands for one: "{a}}b}" gives a}b.
            const QChar cierre = cadena[j] == QLatin1Char('{') ? QLatin1Char('}') : cadena[j];
            ++j;
            while (j < n) {
                if (cadena[j] == cierre) {
                    if (j + 1 < n && cadena[j + 1] == cierre) {
                        valor += cierre;
                        j += 2;
                        continue;
                    }
                    // A single closer ends the value; a value never closed runs to the end of the
                    // string.
                    ++j;
                    break;
                }
                valor += cadena[j++];
            }
            // Whatever lies between the closing mark and the next ';' is skipped, so "k={x} junk;"
            // gives x.
            while (j < n && cadena[j] != QLatin1Char(';'))
                ++j;
        } else {
            int fin = j;
            while (fin < n && cadena[fin] != QLatin1Char(';'))
                ++fin;
            // An unquoted value keeps its inner blanks but loses those at either end.
            valor = cadena.mid(j, fin - j).trimmed();
            j = fin;
        }
        // Pairs with an empty key ("=v") are dropped. Duplicate keys are all kept in order, and
        // every lookup here returns the first.
        if (!clave.isEmpty())
            pares.emplace_back(clave, valor);
        // j is on the ';' or at n, so the next pair starts past it.
        i = j + 1;
    }
    return pares;
}

// Tries the aliases in the order given, so an earlier alias wins even when a later one comes first
// in the string. The aliases must be lowercase, because Partir lowercased every key. The result is
// empty when no alias is present.
QString Buscar(const Pares& pares, std::initializer_list<const char*> claves)
{
    for (const char* c : claves)
        for (const auto& [k, v] : pares)
            if (k == QLatin1String(c))
                return v;
    return {};
}

// Presence alone counts: "driver=" with an empty value still leads to the ODBC branch.
bool Tiene(const Pares& pares, const char* clave)
{
    for (const auto& p : pares)
        if (p.first == QLatin1String(clave))
            return true;
    return false;
}

} // namespace

// The key asked for is normalised like the string's keys. A key that is present but empty gives
// the same empty result as a missing one.
QString ValorClave(const QString& cadena, const QString& clave)
{
    const QString k = NormalizarClave(clave);
    for (const auto& [c, v] : Partir(cadena))
        if (c == k)
            return v;
    return {};
}

// For example, a}b becomes {a}}b}, which Partir reads back as a}b.
QString ValorOdbc(const QString& valor)
{
    QString v = valor;
    v.replace(QLatin1String("}"), QLatin1String("}}"));
    return QLatin1Char('{') + v + QLatin1Char('}');
}

// A caller's own ODBC string is rebuilt with braces only where a value needs them: some drivers
// (the SQLite one among them) do not read braced values, yet a ";" must never add a keyword.
QString ValorOdbcSiHaceFalta(const QString& valor)
{
    // Braces are needed for ';', for either brace, and for blanks at either end, which an unquoted
    // value would lose when read back.
    const bool hace = valor.contains(QLatin1Char(';')) || valor.contains(QLatin1Char('{'))
                      || valor.contains(QLatin1Char('}')) || valor != valor.trimmed();
    return hace ? ValorOdbc(valor) : valor;
}

QString ArchivoEnCarpeta(const QString& carpeta, const QString& base)
{
    const QDir dir(carpeta);
    // The base is trimmed before ".db" is added, so " Ventas " looks for Ventas.db.
    const QString nombre = base.trimmed() + QStringLiteral(".db");
    // The exact name wins whenever it exists.
    if (QFileInfo::exists(dir.filePath(nombre)))
        return dir.filePath(nombre);
    // Names are matched without regard to case: the one such file, never a guess among two.
    QString hallado;
    int cuantos = 0;
    for (const QString& f : dir.entryList(QDir::Files))
        if (f.compare(nombre, Qt::CaseInsensitive) == 0) {
            hallado = f;
            ++cuantos;
        }
    // With no match, or with two (Ventas.db and VENTAS.db), the exact name is returned even though
    // no such file exists, and the open reports it.
    return dir.filePath(cuantos == 1 ? hallado : nombre);
}

DriversOdbc DriversDeAjustes()
{
    // Both names come from the [ODBC] settings through Ajustes::Leer and replace the struct's
    // defaults, whatever Leer returns.
    return {Ajustes::Leer(QStringLiteral("ODBC"), QStringLiteral("SQLServer")),
            Ajustes::Leer(QStringLiteral("ODBC"), QStringLiteral("Oracle"))};
}

DestinoConexion ResolverCadena(const QString& cadena, const QString& usuario, const QString& clave,
                               const DriversOdbc& drivers)
{
    const Pares pares = Partir(cadena);
    DestinoConexion d;

    if (Tiene(pares, "driver") || Tiene(pares, "dsn")) {
        d.tipo = DestinoConexion::Tipo::Odbc;
        // Without a separate log-in, a string that already names a driver or DSN reaches the
        // driver manager untouched.
        if (usuario.isEmpty() && clave.isEmpty()) {
            d.odbc = cadena;
            return d;
        }
        // The log-in given to Open replaces the string's own.
        QString uid = Buscar(pares, {"uid", "user id", "user"});
        QString pwd = Buscar(pares, {"pwd", "password"});
        if (!usuario.isEmpty())
            uid = usuario;
        if (!clave.isEmpty())
            pwd = clave;
        // Every other key is written back uppercased, in the string's order, and braced only where
        // needed. All log-in aliases are dropped, so exactly one UID/PWD pair follows.
        for (const auto& [k, v] : pares)
            if (k != QLatin1String("uid") && k != QLatin1String("user id") && k != QLatin1String("user")
                && k != QLatin1String("pwd") && k != QLatin1String("password"))
                d.odbc += k.toUpper() + QLatin1Char('=') + ValorOdbcSiHaceFalta(v) + QLatin1Char(';');
        // UID and PWD are always written, even when both end up empty.
        d.odbc += QStringLiteral("UID=") + ValorOdbcSiHaceFalta(uid) + QStringLiteral(";PWD=")
                + ValorOdbcSiHaceFalta(pwd) + QLatin1Char(';');
        return d;
    }

    const QString proveedor = Buscar(pares, {"provider"}).toLower();
    // For OLE DB strings, an empty user or password argument falls back to the string's own value.
    const QString uid = usuario.isEmpty() ? Buscar(pares, {"uid", "user id", "user"}) : usuario;
    const QString pwd = clave.isEmpty() ? Buscar(pares, {"pwd", "password"}) : clave;

    // These providers are matched by prefix of the lowercased value; Oracle and Jet below are
    // matched by substring.
    if (proveedor.startsWith(QLatin1String("sqloledb")) || proveedor.startsWith(QLatin1String("sqlncli"))
        || proveedor.startsWith(QLatin1String("msoledbsql"))) {
        const QString servidor = Buscar(pares, {"server", "data source", "address", "addr"});
        const QString base = Buscar(pares, {"database", "initial catalog"});
        // A server such as "sqlite:/datos" leads to a folder of SQLite files, one per Database
        // name.
        if (servidor.startsWith(QLatin1String("sqlite:"), Qt::CaseInsensitive)) {
            d.tipo = DestinoConexion::Tipo::Sqlite;
            // mid(7) drops the seven characters of "sqlite:".
            d.carpeta = servidor.mid(7).trimmed();
            d.archivo = ArchivoEnCarpeta(d.carpeta, base);
            return d;
        }
        QString host = servidor;
        QString puerto;
        // The last ',' or ':' splits host from port: "srv,1433" gives srv and 1433. A separator at
        // position 0 leaves the whole text as the host.
        const int sep = int(std::max(servidor.lastIndexOf(QLatin1Char(',')), servidor.lastIndexOf(QLatin1Char(':'))));
        if (sep > 0) {
            host = servidor.left(sep).trimmed();
            puerto = servidor.mid(sep + 1).trimmed();
        }
        d.tipo = DestinoConexion::Tipo::Odbc;
        // Every value here goes through ValorOdbc, braced whether it needs it or not.
        d.odbc = QStringLiteral("DRIVER=") + ValorOdbc(drivers.sqlServer) + QStringLiteral(";SERVER=")
               + ValorOdbc(host) + QLatin1Char(';');
        if (!puerto.isEmpty())
            d.odbc += QStringLiteral("PORT=") + ValorOdbc(puerto) + QLatin1Char(';');
        d.odbc += QStringLiteral("DATABASE=") + ValorOdbc(base) + QStringLiteral(";UID=") + ValorOdbc(uid)
                + QStringLiteral(";PWD=") + ValorOdbc(pwd) + QLatin1Char(';');
        return d;
    }

    if (proveedor.contains(QLatin1String("oraoledb")) || proveedor.contains(QLatin1String("msdaora"))) {
        d.tipo = DestinoConexion::Tipo::Odbc;
        d.odbc = QStringLiteral("DRIVER=") + ValorOdbc(drivers.oracle) + QStringLiteral(";DBQ=")
               + ValorOdbc(Buscar(pares, {"data source"})) + QStringLiteral(";UID=") + ValorOdbc(uid)
               + QStringLiteral(";PWD=") + ValorOdbc(pwd) + QLatin1Char(';');
        return d;
    }

    // Jet or ACE strings open their Data Source file as SQLite; carpeta stays empty.
    if (proveedor.contains(QLatin1String("jet")) || proveedor.contains(QLatin1String("ace.oledb"))) {
        d.tipo = DestinoConexion::Tipo::Sqlite;
        d.esJet = true;
        d.archivo = Buscar(pares, {"data source"});
        return d;
    }

    // An empty provider, or one no branch knows, ends here. The two cases get different numbers
    // and texts, and both carry state IM002.
    throw AErrorVB(detalle::ErrorAdo(proveedor.isEmpty() ? err::FalloGeneral : Hresult(0x800A0E7Au),
                    proveedor.isEmpty()
                        ? QStringLiteral("La cadena de conexión no indica ninguna base de datos.")
                        : QStringLiteral("No se encuentra el proveedor especificado."),
                    QStringLiteral("IM002")));
}

} // namespace ado
