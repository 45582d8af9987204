/*
 * Builds SQL text in steps. AgregarCampoValor turns each value into a literal and appends the pair
 * to the program-wide list. ArmarSentencia turns a list of pairs into one INSERT or UPDATE and
 * appends it, with an empty element, to a statement list. ScriptTransaccion then joins that list
 * behind BEGIN TRANSACTION. AdaptarSQLOracleTexto rewrites a statement's TOP clause as a ROWNUM
 * condition.
 */
#include "GeneradorSentencias.h"

#include "ErrorVB.h"
#include "TextoSql.h"
#include "Utilidades.h"

std::vector<CampoValor> gCamposValores;

void AgregarCampoValor(const QString& campo, const QString& valor, const QString& formato,
                       bool reiniciar)
{
    CampoValor par;
    par.Campo = campo;
    // The whole value is compared: "null" becomes Null, but " NULL" with a space becomes a quoted
    // literal.
    par.Valor = valor.compare(QLatin1String("NULL"), Qt::CaseInsensitive) == 0
                    ? QStringLiteral("Null")
                    : LiteralSql(Valor::Texto(valor), formato);
    // Cleared after the pair is built, so the list ends holding just this pair.
    if (reiniciar)
        gCamposValores.clear();
    gCamposValores.push_back(std::move(par));
}

void ArmarSentencia(std::vector<CampoValor>& pares, QStringList& sentencias, const QString& tabla,
                    bool actualizar, QString& condicion, bool conservarPares)
{
    QString sentencia;
    if (actualizar) {
        QStringList asignaciones;
        for (const CampoValor& p : pares)
            asignaciones << p.Campo + QStringLiteral(" = ") + p.Valor;
        // The test looks anywhere in the condition: "id = 5" becomes " WHERE id = 5", and the
        // caller's variable is changed too.
        if (!condicion.contains(QLatin1String("WHERE"), Qt::CaseInsensitive))
            condicion = QStringLiteral(" WHERE ") + condicion;
        sentencia = QStringLiteral("UPDATE ") + tabla + QStringLiteral(" SET ") +
                    asignaciones.join(QLatin1Char(',')) + QLatin1Char(' ') + condicion;
    } else {
        QStringList campos;
        QStringList valores;
        for (const CampoValor& p : pares) {
            campos << p.Campo;
            valores << p.Valor;
        }
        sentencia = QStringLiteral("INSERT INTO ") + tabla + QStringLiteral(" (") +
                    campos.join(QLatin1Char(',')) + QStringLiteral(") VALUES (") +
                    valores.join(QLatin1Char(',')) + QLatin1Char(')');
    }
    // The empty element after each statement is skipped later by ScriptTransaccion.
    sentencias << sentencia << QString();
    if (!conservarPares)
        pares.assign(1, CampoValor{});
}

QString ScriptTransaccion(const QStringList& sentencias)
{
    QString unidas;
    for (const QString& s : sentencias)
        if (!s.trimmed().isEmpty())
            unidas += QLatin1Char('\r') + s;
    if (unidas.isEmpty())
        return {};
    return QStringLiteral("BEGIN TRANSACTION \r\r") + unidas + QLatin1Char('\r');
}

QString AdaptarSQLOracleTexto(const QString& sentencia)
{
    // A single word is only checked for LEN: "len" gives "LENGTH", and any other word comes back
    // unchanged.
    if (gUtil->ContarPalabras(sentencia) <= 1)
        return sentencia.compare(QLatin1String("LEN"), Qt::CaseInsensitive) == 0 ? QStringLiteral("LENGTH")
                                                                                 : sentencia;
    if (!sentencia.contains(QLatin1String("top "), Qt::CaseInsensitive))
        return sentencia;
    // "SELECT TOP 10 * FROM t" gives p = 7, cabeza "SELECT " and resto " 10 * FROM t", with the
    // "*" at 4. The result is "SELECT  *  FROM t WHERE ROWNUM <=  10 ".
    const qsizetype p = sentencia.indexOf(QLatin1String("top"), 0, Qt::CaseInsensitive);
    const QString cabeza = sentencia.left(p);
    const QString resto = sentencia.mid(p + 3);
    const qsizetype asterisco = resto.indexOf(QLatin1Char('*'));
    if (asterisco < 0)
        throw ErrorVB(5, QStringLiteral("Llamada a procedimiento o argumento no válidos"));
    return cabeza + QStringLiteral(" * ") + resto.mid(asterisco + 1) + QStringLiteral(" WHERE ROWNUM <= ") +
           resto.left(asterisco);
}
