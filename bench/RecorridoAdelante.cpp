// A forward-only, read-only scan of 1,000,000 rows must keep memory flat: the recordset
// streams rows instead of reading them all. Prints the peak resident size before and after
// the scan on each back end (SQLite directly, and the SQLite ODBC driver when present).
//
//   bench_recorrido_adelante [rows]
#include "Memoria.h"
#include "Programa.h"
#include "Connection.h"
#include "Recordset.h"

#include <ErrorVB.h>
#include <FuncionesSqlite.h>

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QFile>
#include <QTemporaryDir>
#include <QTextStream>

#include <sqlite3.h>

namespace {

// Builds the test file with `filas` rows of MV_STOCK in a single transaction. It returns false
// when the file cannot be opened or the DDL fails; otherwise it returns whether the final COMMIT
// succeeded.
bool Crear(const QString& archivo, long filas)
{
    sqlite3* db = nullptr;
    if (sqlite3_open(QFile::encodeName(archivo).constData(), &db) != SQLITE_OK)
        return false;
    // This runs before the DDL, which names the collation SQLSERVER. SQLite refuses a CREATE TABLE
    // whose collation the connection does not know.
    ado::tsql::RegistrarFuncionesTSql(db);
    // The script ends with BEGIN, so the million inserts below share one transaction that the
    // COMMIT closes. Otherwise each insert would commit on its own.
    const char* ddl = "PRAGMA journal_mode=WAL; CREATE TABLE MV_STOCK (ID int PRIMARY KEY, "
                      "IDARTICULO varchar(25) COLLATE SQLSERVER, CANTIDAD decimal(12,2), "
                      "FECHA datetime, OBSERVACION varchar(60) COLLATE SQLSERVER); BEGIN;";
    if (sqlite3_exec(db, ddl, nullptr, nullptr, nullptr) != SQLITE_OK)
        return false;
    sqlite3_stmt* st = nullptr;
    // All four parameters get the row number i. For i = 7: ID is 7, IDARTICULO is 7 right-aligned
    // in 25 characters, CANTIDAD is 1.75, and OBSERVACION ends in 7.
    sqlite3_prepare_v2(db, "INSERT INTO MV_STOCK VALUES (?, printf('%25d', ?), ? * 0.25, "
                           "'2021-02-23 10:00:00', 'Movimiento de depósito Nº ' || ?)", -1, &st, nullptr);
    for (long i = 1; i <= filas; ++i) {
        for (int p = 1; p <= 4; ++p)
            sqlite3_bind_int64(st, p, i);
        sqlite3_step(st);
        // The reset lets the one prepared statement run again with the next row's bindings.
        sqlite3_reset(st);
    }
    sqlite3_finalize(st);
    const bool ok = sqlite3_exec(db, "COMMIT;", nullptr, nullptr, nullptr) == SQLITE_OK;
    sqlite3_close(db);
    return ok;
}

void Recorrer(const QString& nombre, const QString& cadena, long esperadas)
{
    QTextStream out(stdout);
    ado::Connection cn;
    cn.Open(cadena);
    // The peak resident size (VmHWM) is taken after the connection is open, so the connection's
    // own memory does not count as growth of the scan.
    const long antes = KbDe("VmHWM:");
    QElapsedTimer reloj;
    reloj.start();
    ado::Recordset rs;
    rs.Open(QStringLiteral("SELECT * FROM MV_STOCK WITH (NOLOCK) ORDER BY ID"), cn);
    long n = 0;
    double suma = 0;
    long aMitad = 0;
    for (; !rs.EOF_(); rs.MoveNext()) {
        // Reading and converting CANTIDAD on every row makes each row actually be fetched. The sum
        // is printed so the work is seen.
        suma += rs.Fields("CANTIDAD").Value().Doble();
        // The resident size is sampled once, when the count reaches a tenth of the expected rows
        // (row 100,000 of 1,000,000). With fewer than 10 rows, esperadas / 10 is 0, the condition
        // never holds, and aMitad stays 0.
        if (++n == esperadas / 10)
            aMitad = KbDe("VmRSS:");
    }
    // A recordset that streams keeps despues − antes close to zero whatever the row count.
    const long despues = KbDe("VmHWM:");
    out << nombre << ": " << n << " rows in " << reloj.elapsed() << " ms (sum " << qint64(suma) << ")\n"
        << "  peak RSS before " << antes << " kB, RSS after 10% " << aMitad << " kB, peak RSS after "
        << despues << " kB, growth " << (despues - antes) << " kB\n";
    out.flush();
}

} // namespace

int main(int argc, char** argv)
{
    const auto app = CrearAplicacion(argc, argv);
    // A non-numeric argument gives 0 from atol, so no rows are created.
    const long filas = argc > 1 ? std::atol(argv[1]) : 1000000;
    QTemporaryDir dir;
    const QString archivo = dir.filePath(QStringLiteral("BENCH.db"));
    QTextStream(stdout) << "creating " << filas << " rows..." << Qt::endl;
    if (!Crear(archivo, filas)) {
        QTextStream(stderr) << "bench_recorrido_adelante: creating the database failed" << Qt::endl;
        return 1;
    }
    // An ErrorVB from either back end ends the run with status 1. The sqlite line is already
    // printed when only the ODBC open fails.
    try {
        // The database name BENCH matches the file BENCH.db created in the same temporary folder.
        Recorrer(QStringLiteral("sqlite"),
                 QStringLiteral("Provider=SQLOLEDB;Server=sqlite:") + dir.path() + QStringLiteral(";Database=BENCH;"),
                 filas);
        // The same file is opened through the ODBC driver. LoadExt loads the program's SQLite
        // extension into the driver's connection, and StepAPI=1 is passed to the driver.
        Recorrer(QStringLiteral("odbc"),
                 QStringLiteral("DRIVER=SQLite3;Database=") + archivo + QStringLiteral(";StepAPI=1;LoadExt=")
                     + ado::tsql::RutaExtensionSqlite() + QLatin1Char(';'),
                 filas);
    } catch (const ErrorVB& e) {
        QTextStream(stderr) << "bench_recorrido_adelante: " << e.Descripcion() << Qt::endl;
        return 1;
    }
    return 0;
}
