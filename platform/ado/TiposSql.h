#pragma once

// Column types and values between the databases and the program (inside the layer).

#include "Field.h"
#include "Valor.h"

#include <QDateTime>
#include <QString>

#include <vector>

namespace ado::detalle {

// Sets type, size, precision and scale from a declared SQL Server (or Oracle, or SQLite)
// type name such as "varchar(4)", "decimal(12,2)", "money", "int identity".
// False when the name says nothing the layer knows.
bool TipoDeclarado(const QString& declarado, DescripcionCampo& d);

// The type of an expression column (COUNT(*), MAX(x)) from a value it gave.
void TipoDeValor(const Valor& v, DescripcionCampo& d);

// A value read from the database, in the program's type for an ADO type code: dates stored
// as ISO text become dates, money becomes currency, bit becomes Boolean. A value that does
// not read as the type is kept as it came, never lost.
Valor Convertir(const Valor& bruto, int tipo);

// Dates are stored as ISO text "yyyy-mm-dd hh:mm:ss".
QString TextoIsoFecha(const QDateTime& f);
bool LeerFechaIso(const QString& t, QDateTime& f);

// The value of a SQLite literal: 'O''Neil', 12, -1.5, NULL.
Valor ValorDeLiteral(const QString& literal);

// Turns the numbered markers ?1..?n of a statement (outside literals) into plain "?" and
// gives, for each marker in order, its number (1-based); plain "?" count on from the last.
QString MarcadoresPlanos(const QString& sql, std::vector<int>& orden);

// Whether the text holds a "?" marker outside literals and quoted names.
int ContarMarcadores(const QString& sql);

// The characters of a word and of a blank in the layer's own scans of statement texts: ASCII
// only, as SQL keywords are.
inline bool LetraSql(QChar c)
{
    const char16_t u = c.unicode();
    return (u >= u'a' && u <= u'z') || (u >= u'A' && u <= u'Z') || (u >= u'0' && u <= u'9') || u == u'_';
}
inline bool BlancoSql(QChar c)
{
    const char16_t u = c.unicode();
    return u == u' ' || (u >= u'\t' && u <= u'\r');
}

// Whether a text only reads: each of its statements begins with SELECT or WITH (after blanks,
// comments and "("), and none of its words is one that writes or begins a statement that may
// (INSERT, UPDATE, INTO, EXEC, SET, ...). Literals, quoted names and comments are passed over,
// so that what they hold decides nothing. A text that may write carries the connection's
// fence (see Connection::FijarCerca).
bool EsConsulta(const QString& sql);

// Whether a text holds a block comment with another "/*" in it (see ComentariosSql.h): such a
// text is refused, since SQL Server reads it nested and SQLite and Oracle do not.
bool ComentarioAnidado(const QString& sql);

// Whether a text begins, ends or marks a transaction by itself (BEGIN TRAN, COMMIT, ROLLBACK,
// SAVE TRAN, and SQLite's BEGIN, END, SAVEPOINT and RELEASE), read as EsConsulta reads it. A
// connection with a fence refuses such a text, since what ran after its own COMMIT or ROLLBACK
// would carry no proof. (A text with a nested block comment is refused on every connection.)
bool AbreOCierraTransaccion(const QString& sql);

} // namespace ado::detalle
