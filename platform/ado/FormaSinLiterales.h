#pragma once

// Inside the layer: a SQLite statement with its values taken out of the text.

#include <QString>

#include <optional>
#include <vector>

namespace ado::detalle {

// Statements built with their values written in (a lookup by key, a voucher's DELETE or INSERT)
// are a new text at every line, and SQLite compiled each one afresh. With the values taken out,
// such statements share one text, so one prepared statement, and the values are bound.
//
// A value is taken out only where a bound parameter means exactly what the literal meant: a
// text in single quotes or a whole decimal number that fits 64 bits, in the WHERE, SET or
// VALUES part of a SELECT, INSERT, UPDATE or DELETE, and not past an ORDER BY, GROUP BY, LIMIT,
// compound, ON or RETURNING of the statement itself that follows that part. A number is never taken out of a statement
// that orders or groups anywhere (ORDER BY 1 names a column, ORDER BY ? does not), nor a text
// that follows AS or COLLATE. Reals stay in the text: SQLite's reading of a decimal may differ
// in its last bit from any other, and the stored value must be the one the text gave. Texts
// that already have parameters, more than one statement, a NUL, a lone surrogate, digits right
// after a text literal or anything this reading does not know are left whole.
struct FormaSinLiterales {
    struct Literal {
        bool esTexto = false;
        QString texto;       // esTexto: the text, quotes undone
        qint64 entero = 0;   // otherwise
    };
    QString forma;                  // the statement with "?" where each value was
    std::vector<Literal> valores;   // in the order of their "?"
};

// The statement's form and values; none when no value can be taken out.
std::optional<FormaSinLiterales> SacarLiterales(const QString& sql);

} // namespace ado::detalle
