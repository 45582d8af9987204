#pragma once

#include <QString>
#include <QStringList>

#include <vector>

namespace ado::tsql {

// &H80040E14 as a VB Long: the number a statement that cannot be adapted fails with,
// the same one SQL Server gives for a statement it cannot parse.
inline constexpr long ErrorAdaptacion = -2147217900;

// One statement of a batch, ready for SQLite.
struct Sentencia {
    enum class Clase { Sql, Comenzar, Confirmar, Deshacer, Procedimiento };
    Clase clase = Clase::Sql;
    QString sql;              // Sql: the statement for SQLite; Procedimiento: the procedure name
    QStringList argumentos;   // Procedimiento: each argument as a SQLite literal text
    QString guardia;          // not empty: "IF [NOT] EXISTS (guardia)" — run only when it holds
    bool guardiaNegada = false;
};

// Turns a T-SQL batch, as the callers write it, into the statements SQLite runs, in order.
// Throws ErrorVB(ErrorAdaptacion, description) when a statement cannot be adapted: such a
// statement must fail, never run as something else.
std::vector<Sentencia> AdaptarLote(const QString& tsql);

// "dd/mm/yyyy [hh:mm[:ss]]" as the ISO text dates are stored in ("yyyy-mm-dd hh:mm:ss");
// an empty string when the text is not such a date.
QString FechaIso(const QString& texto);

} // namespace ado::tsql
