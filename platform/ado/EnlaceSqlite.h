#pragma once

#include "CadenaConexion.h"
#include "Enlace.h"

struct sqlite3;

namespace ado::detalle {

// The numbers the program tests, from a SQLite failure (its extended code when known, else
// 0, and its message): unique or primary key 2627, foreign key or check 547, not null 515,
// no such table &H80040E37, syntax &H80040E14, a lock still held when the wait ran out 1222 (as
// SQL Server's lock time-out). Also used for the SQLite ODBC driver, whose
// messages are SQLite's own. A lock names the database `base`, when given, as its wait did.
Error ErrorDeSqlite(int codigoExtendido, const QString& mensaje, const QString& fuente, const QString& base = {});

// Opens the destination's SQLite file (never creating it) with WAL, synchronous=NORMAL,
// foreign keys and the T-SQL functions registered.
std::unique_ptr<Enlace> AbrirSqlite(const DestinoConexion& destino, long tiempo);

} // namespace ado::detalle
