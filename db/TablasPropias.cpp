/*
 * Wraps statements on the program's own tables so that a missing table or a missing grant surfaces
 * as an error that says what to run or grant, while any other failure passes through as it came.
 * RelanzarTablaPropia does the rewording and never returns, and both EjecutarEnTablaPropia and
 * ReemplazarFila send every ErrorVB they catch to it.
 */
#include "TablasPropias.h"

#include "Connection.h"
#include "Errors.h"

void RelanzarTablaPropia(const ErrorVB& e, const QString& tabla)
{
    // A lease refusal is tested first and rethrown untouched, so it is never reworded into a
    // schema or grant hint.
    if (EsRechazoPorArriendo(e))
        throw e;
    QString que;
    if (ado::FaltaTablaOColumna(e))
        que = QStringLiteral("la base de datos no tiene la tabla %1 como este programa la usa: ejecute en ella su CREATE "
                             "TABLE de schema/arriendos.sql (en Oracle, schema/arriendos-oracle.sql) [")
                  .arg(tabla);
    else if (ado::FaltaPermiso(e))
        que = QStringLiteral("el usuario de la base de datos no puede escribir %1: otorguele SELECT, INSERT, UPDATE y "
                             "DELETE sobre ella (ver schema/arriendos.sql) [")
                  .arg(tabla);
    else
        throw e;
    // The new error keeps the number, SQL state and native code, names the table as its source,
    // and puts the driver's own text inside the brackets the hint opened.
    throw ErrorVB(e.Numero(), que + e.Descripcion() + QLatin1Char(']'), tabla, e.EstadoSql(), e.CodigoNativo());
}

ado::Recordset EjecutarEnTablaPropia(ado::Connection& cn, const QString& tabla, const QString& sql,
                                     const std::vector<Valor>& valores)
{
    try {
        return cn.Execute(sql, valores);
    } catch (const ErrorVB& e) {
        RelanzarTablaPropia(e, tabla);
    }
}

void ReemplazarFila(ado::Connection& cn, const QString& tabla, const QString& columnaClave, const Valor& clave,
                    const QStringList& columnas, const std::vector<Valor>& valores)
{
    // One placeholder per column: three columns give "?, ?, ?".
    const QString marcadores = QStringList(columnas.size(), QStringLiteral("?")).join(QStringLiteral(", "));
    try {
        cn.BeginTrans();
        try {
            // Delete, then insert: a key with no row yet is simply inserted, and one already
            // present is replaced as a whole.
            cn.Execute(QStringLiteral("DELETE FROM %1 WHERE %2 = ?").arg(tabla, columnaClave), {clave});
            cn.Execute(QStringLiteral("INSERT INTO %1 (%2) VALUES (%3)").arg(tabla, columnas.join(QStringLiteral(", ")), marcadores),
                       valores);
            cn.CommitTrans();
        } catch (const ErrorVB&) {
            // RollbackTrans is called only while a transaction is still open; the rethrow then
            // reaches the outer handler, which rewords it.
            if (cn.NivelTransaccion() > 0)
                cn.RollbackTrans();
            throw;
        }
    } catch (const ErrorVB& e) {
        RelanzarTablaPropia(e, tabla);
    }
}
