/*
 * Builds the SQL Server text, connection strings and user messages that the rest of the suite
 * sends or shows, each function working only on its arguments with no shared state. Every user
 * value placed in a connection string passes through ValorCadena, and CadenaServidor chooses
 * between the Oracle and SQL Server builders. The lookup builders use Clase to sort the type code
 * into text, date, number or other, and each class formats the key value its own way. The lookups
 * are written with TOP and with(nolock), which other layers adapt for other engines. The messages
 * take a separate, shorter branch when the native code is a lock timeout.
 */
#include "Sentencias.h"

#include "TextoSql.h"
#include "Tipos.h"

namespace {

// Used by EnlaceCondicion so that "where" in any case counts as a WHERE already written.
constexpr auto CI = Qt::CaseInsensitive;

// Otro covers both codes outside the three classes and a type CodigoTipoAdo cannot read, and in
// either case the value is copied without quoting.
enum class ClaseValor { Texto, Fecha, Numero, Otro };

// Only 8, 7 and 3, 4 and 5 get special formatting, and any other code or an unreadable type falls
// to Otro.
ClaseValor Clase(const Valor& tipo)
{
    long codigo = 0;
    if (!CodigoTipoAdo(tipo, codigo))
        return ClaseValor::Otro;
    switch (codigo) {
    case 8: return ClaseValor::Texto;
    case 7: return ClaseValor::Fecha;
    case 3: case 4: case 5: return ClaseValor::Numero;
    default: return ClaseValor::Otro;
    }
}

// Quotes the value with single quotes through LiteralSql; text keys and the date keys below both
// go through it.
QString Texto(const QString& v) { return LiteralSql(Valor(v), QStringLiteral("'")); }
// Keeps only the number the text begins with and writes it with TextoDoble, so the key is never
// quoted.
QString Numero(const QString& v) { return TextoDoble(NumeroInicial(v)); }

// A date key is written as a quoted text: SQL Server reads dd/mm/yyyy day first, the SQLite
// adaptation turns it into ISO, the Oracle translation into TO_DATE.
QString Fecha(const QString& v) { return Texto(v.trimmed()); }

// Looks for " WHERE " with its blanks: "ESTADO = 1" gets " WHERE " in front, and a condition that
// already holds " WHERE " gets a single blank.
QString EnlaceCondicion(const QString& condicion)
{
    return condicion.contains(QLatin1String(" WHERE "), CI) ? QStringLiteral(" ") : QStringLiteral(" WHERE ");
}

} // namespace

// Returns the value as typed unless it holds ";" or starts with "{", "'" or '"', so the empty text
// comes back empty.
QString ValorCadena(const QString& valor)
{
    const bool comillaInicial = !valor.isEmpty() && (valor[0] == QLatin1Char('{') || valor[0] == QLatin1Char('\'') ||
                                                     valor[0] == QLatin1Char('"'));
    if (!valor.contains(QLatin1Char(';')) && !comillaInicial)
        return valor;
    // Works on a copy because replace changes the string in place: "a;b}c" becomes "{a;b}}c}".
    QString v = valor;
    return QLatin1Char('{') + v.replace(QLatin1Char('}'), QLatin1String("}}")) + QLatin1Char('}');
}

QString CadenaOracle(const QString& base, const QString& usuario, const QString& clave)
{
    return QStringLiteral("Provider=OraOLEDB.Oracle.1;Data Source=") + ValorCadena(base) +
           QStringLiteral(";User Id=") + ValorCadena(usuario) + QStringLiteral(";Password=") +
           ValorCadena(clave) + QStringLiteral(";");
}

// `extendido` goes after the last ";" as it is, without ValorCadena, so it can carry further
// keywords.
QString CadenaSqlServer(const QString& servidor, const QString& base, const QString& usuario,
                        const QString& clave, const QString& extendido)
{
    return QStringLiteral("PROVIDER=") + QStringLiteral("SQLOLEDB") + QStringLiteral(";") +
           QStringLiteral("Server=") + ValorCadena(servidor) + QStringLiteral(";") +
           QStringLiteral("Database =") + ValorCadena(base) + QStringLiteral(";") + QStringLiteral("UId=") +
           ValorCadena(usuario) + QStringLiteral(";") + QStringLiteral("Pwd=") + ValorCadena(clave) +
           QStringLiteral(";") + extendido;
}

// `proveedor`, the two keyword names and `extendido` are written as given, and only the file, user
// and password values go through ValorCadena.
QString CadenaJet(const QString& proveedor, const QString& archivo, const QString& claveUsuario,
                  const QString& usuario, const QString& claveClave, const QString& clave,
                  const QString& extendido)
{
    return QStringLiteral("PROVIDER=") + proveedor + QStringLiteral(";") + QStringLiteral("Data Source =") +
           ValorCadena(archivo) + QStringLiteral(";") + claveUsuario + QStringLiteral("=") +
           ValorCadena(usuario) + QStringLiteral(";") + claveClave + QStringLiteral("=") + ValorCadena(clave) +
           QStringLiteral(";") + extendido;
}

QString CadenaServidor(const QString& servidor, const QString& base, const QString& usuario,
                       const QString& clave, const QString& extendido)
{
    // Any "#" in the server selects Oracle, and then the server and `extendido` are not used.
    if (servidor.contains(QLatin1Char('#')))
        return CadenaOracle(base, usuario, clave);
    return CadenaSqlServer(servidor, base, usuario, clave, extendido);
}

QString SentenciaExisteEnTabla(const QString& tabla, const QString& valor, const QString& campo,
                               const Valor& tipo, const QString& condicion)
{
    // Any condition other than exactly "" replaces the key test, so `valor`, `campo` and `tipo`
    // are ignored, and a condition made only of blanks still takes this branch.
    if (condicion != QLatin1String(""))
        return QStringLiteral("SELECT TOP 1 * FROM ") + tabla + QStringLiteral(" with(nolock) ") +
               EnlaceCondicion(condicion) + condicion;
    const QString base = QStringLiteral("SELECT TOP 1 * FROM ") + tabla + QStringLiteral(" with(nolock)  WHERE ") + campo;
    switch (Clase(tipo)) {
    case ClaseValor::Texto:
        // Trims both the column and the value, so a key stored with padding blanks still matches.
        return QStringLiteral("SELECT TOP 1  * FROM ") + tabla + QStringLiteral(" with(nolock)  WHERE LTRIM(RTRIM(") +
               campo + QStringLiteral(")) =") + Texto(valor.trimmed());
    case ClaseValor::Fecha: return base + QStringLiteral(" = ") + Fecha(valor) + QStringLiteral(" ");
    case ClaseValor::Numero: return base + QStringLiteral(" = ") + Numero(valor);
    case ClaseValor::Otro: break;
    }
    // For Otro the value is pasted into the statement unquoted, just as the caller wrote it.
    return base + QStringLiteral(" = ") + valor;
}

// The same lookup without TOP 1, so every matching row comes back, and text keys are compared
// without trimming.
QString SentenciaExisteEnTablaST(const QString& tabla, const QString& valor, const QString& campo,
                                 const Valor& tipo, const QString& condicion)
{
    if (condicion != QLatin1String(""))
        return QStringLiteral("SELECT * FROM ") + tabla + QStringLiteral(" with(nolock)  ") +
               EnlaceCondicion(condicion) + condicion;
    const QString base = QStringLiteral("SELECT * FROM ") + tabla + QStringLiteral(" with(nolock)   WHERE ") + campo;
    switch (Clase(tipo)) {
    case ClaseValor::Texto: return base + QStringLiteral(" =") + Texto(valor);
    case ClaseValor::Fecha: return base + QStringLiteral(" = ") + Fecha(valor) + QStringLiteral(" ");
    case ClaseValor::Numero: return base + QStringLiteral(" = ") + Numero(valor);
    case ClaseValor::Otro: break;
    }
    return base + QStringLiteral(" = ") + valor;
}

QString SentenciaDatosTabla(const QString& tabla, const QString& valor, const QString& campo,
                            const Valor& tipo, const QString& condicion, bool usaTrim)
{
    // The caller's condition is joined with AND after the key test, and a blank condition adds
    // nothing, not even AND.
    const QString y = condicion.trimmed().isEmpty() ? QString() : QStringLiteral(" AND ");
    const QString cabeza = QStringLiteral("SELECT TOP 1 * FROM ") + tabla + QStringLiteral(" with(nolock)  WHERE ");
    switch (Clase(tipo)) {
    case ClaseValor::Texto:
        // With usaTrim the column and the value are trimmed as in SentenciaExisteEnTabla, and
        // without it they are compared exactly.
        if (usaTrim)
            return cabeza + QStringLiteral("LTRIM(RTRIM(") + campo + QStringLiteral(")) =") +
                   Texto(valor.trimmed()) + QStringLiteral(" ") + y + condicion;
        return cabeza + campo + QStringLiteral(" =") + Texto(valor) + QStringLiteral(" ") + y + condicion;
    case ClaseValor::Fecha:
        return cabeza + campo + QStringLiteral(" = ") + Fecha(valor) + QStringLiteral(" ") + y + condicion;
    // Number and Otro add no blank before `y`, which already starts with one when a condition is
    // given.
    case ClaseValor::Numero: return cabeza + campo + QStringLiteral(" = ") + Numero(valor) + y + condicion;
    case ClaseValor::Otro: break;
    }
    return cabeza + campo + QStringLiteral(" = ") + valor + y + condicion;
}

QString SentenciaBuscaUltimoCodigo(const QString& tabla, const QString& campo, const QString& condicion)
{
    // The maximum comes back in the column MAYOR, and the condition is added untrimmed.
    QString s = QStringLiteral("SELECT MAX(") + campo + QStringLiteral(") AS MAYOR FROM ") + tabla;
    if (!condicion.trimmed().isEmpty())
        s += QStringLiteral(" WHERE ") + condicion;
    return s;
}

QString SentenciaBuscaMaximo(const QString& tabla, const QString& campo, const QString& condicion)
{
    // Same statement as SentenciaBuscaUltimoCodigo, except that the condition is trimmed before it
    // is added.
    QString s = QStringLiteral("SELECT MAX(") + campo + QStringLiteral(") AS MAYOR FROM ") + tabla;
    if (!condicion.trimmed().isEmpty())
        s += QStringLiteral(" WHERE ") + condicion.trimmed();
    return s;
}

QString SentenciaBuscaMinimo(const QString& tabla, const QString& campo, const QString& condicion)
{
    // Unlike the two MAX builders, this one puts the hint after the table, ahead of any WHERE.
    QString s = QStringLiteral("SELECT MIN(") + campo + QStringLiteral(") AS MENOR FROM ") + tabla +
                QStringLiteral("  with(nolock) ");
    if (!condicion.trimmed().isEmpty())
        s += QStringLiteral(" WHERE ") + condicion.trimmed();
    return s;
}

QString CondicionSinCeroInicial(const QString& condicion)
{
    // A blank condition gives the clause alone with a leading blank, and otherwise the clause is
    // joined with "and".
    if (condicion.trimmed().isEmpty())
        return QStringLiteral(" substring(ltrim(idarticulo),1,1)<>'0'");
    return condicion + QStringLiteral(" and substring(ltrim(idarticulo),1,1)<>'0'");
}

QString SentenciaAddField(const QString& tabla, const QString& campo, const QString& tipo,
                          bool permiteNulos, const Valor& valorDefault)
{
    // Null or Not Null is always written, so the column's nullability is never left to the server
    // default.
    const QString nulos = permiteNulos ? QStringLiteral(" Null ") : QStringLiteral(" Not Null ");
    QString porDefecto;
    // An empty default writes no constraint, and a null one writes DEFAULT (NULL). The constraint
    // is named from the trimmed names, so table "ART" and column "PRECIO" give DF_ART_PRECIO.
    if (!valorDefault.EsVacio())
        porDefecto = QStringLiteral(" CONSTRAINT DF_") + tabla.trimmed() + QStringLiteral("_") + campo.trimmed() +
                     QStringLiteral(" DEFAULT (") + (valorDefault.EsNulo() ? QStringLiteral("NULL") : valorDefault.Texto()) +
                     QStringLiteral(")");
    return QStringLiteral("ALTER TABLE dbo.") + tabla + QStringLiteral(" ADD ") + campo + QStringLiteral(" ") + tipo +
           nulos + porDefecto;
}

QString MensajeErrorConexion(const QString& estadoSql, long numero, const QString& descripcion,
                             long nativo, const QString& proceso, const QString& servidorPrincipal,
                             const QString& usuarioPrincipal)
{
    const QString cr = QStringLiteral("\r");
    const QString crlf = QStringLiteral("\r\n");
    // A database another connection keeps locked: the user, the password and the server are
    // right, and trying again once that write ended is all there is to do.
    if (nativo == ado::nativo::BloqueoAgotado)
        return descripcion.trimmed() + crlf + crlf +
               QStringLiteral("Otra conexi\u00f3n tiene una escritura en curso en la base de datos; espere a que termine.") +
               crlf + crlf + QStringLiteral(" - Desea Intentarlo Nuevamente??? ");
    // Fields are separated by a bare "\r", while the numbered hints are separated by "\r\n".
    return QStringLiteral(" Estado de Sql: ") + estadoSql + cr + QStringLiteral("Numero de Error: ") +
           QString::number(numero) + cr + QStringLiteral("Descripcion: ") + descripcion + cr +
           QStringLiteral("Codigo Nativo: ") + QString::number(nativo) + cr + crlf +
           QStringLiteral("Nombre de Proceso: ") + proceso + cr + crlf + crlf +
           QStringLiteral("1. Verifique el Usuario, contraseña y base de datos") + crlf +
           QStringLiteral("2. Verifique el nombre del servidor, quizas necesite agregarle el nombre de la "
                          "instancia, por ejemplo : ") +
           servidorPrincipal + QStringLiteral("\\Zephran") + crlf +
           QStringLiteral("3. Verifique si el inicio de sesion para el usuario ") + usuarioPrincipal +
           QStringLiteral(" existe") + crlf + crlf + crlf + QStringLiteral(" - Desea Intentarlo Nuevamente??? ");
}

QString MensajeErrorConexionDesatendida(const QString& estadoSql, long numero, const QString& descripcion,
                                        long nativo, const QString& base, const QString& servidor)
{
    // The lock case drops the state and codes, since only waiting for the other write helps.
    if (nativo == ado::nativo::BloqueoAgotado)
        return QStringLiteral("No se pudo abrir la base de datos %1 del servidor %2: %3. Otra conexi\u00f3n tiene una "
                              "escritura en curso en ella; la corrida desatendida no reintenta y la pr\u00f3xima corrida "
                              "la abre cuando esa escritura termine.")
            .arg(base, servidor, descripcion.simplified());
    // The first arg fills %1 to %4 with the four texts, and the next two fill %5 and %6 with the
    // numbers. The description is simplified so the message stays on one line.
    return QStringLiteral("No se pudo abrir la base de datos %1 del servidor %2: %3 (estado de Sql %4, error %5, "
                          "codigo nativo %6). Verifique el usuario, la contraseña, la base de datos y el nombre "
                          "del servidor; la corrida desatendida no reintenta.")
        .arg(base, servidor, descripcion.simplified(), estadoSql)
        .arg(numero)
        .arg(nativo);
}

QString MensajeConexionPerdida(const QString& basePrincipal, const QString& servidorPrincipal)
{
    const QString crlf = QStringLiteral("\r\n");
    // The blank lines before and after the text set it apart inside the box that asks the yes or
    // no question.
    return crlf + crlf + crlf + QStringLiteral("Se perdio la conexion con la base de datos ") + basePrincipal +
           crlf + QStringLiteral(" Servidor ") + servidorPrincipal + crlf + crlf +
           QStringLiteral("Elija SI para reintentar conectarse") + crlf +
           QStringLiteral("Elija NO para cerrar la aplicacion") + crlf + crlf + crlf;
}
