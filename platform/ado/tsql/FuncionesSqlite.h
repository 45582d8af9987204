#pragma once

#include <QString>

struct sqlite3;

namespace ado::tsql {

// Registers on `db` what T-SQL statements expect of the server: the collation "SQLSERVER"
// (no regard to letter case or trailing blanks, as SQL Server compares text) and the
// functions GETDATE, ISNULL, LEN, SUBSTRING, CHARINDEX, UPPER, LOWER, CONVERT and the LIKE
// operator with their T-SQL meaning. The database layer calls it on every connection it opens.
void RegistrarFuncionesTSql(sqlite3* db);

// Absolute path of the SQLite loadable extension that registers the same collation and
// functions (for the SQLite ODBC driver's LoadExt= and the sqlite3 shell's .load): beside
// the running executable, else where the build made it.
QString RutaExtensionSqlite();

} // namespace ado::tsql
