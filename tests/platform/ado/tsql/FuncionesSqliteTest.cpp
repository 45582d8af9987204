/*
 * Runs the functions, the SQLSERVER collation and adapted batches on a real SQLite database to
 * check what RegistrarFuncionesTSql provides. Base opens a private in-memory database, registers
 * the functions on it, and returns each query's first value as text, so errors, NULL and empty
 * results become comparable strings. TSql first passes a batch through AdaptarLote and then runs
 * each resulting statement in order. The last test drives the sqlite3 shell with the loadable
 * extension named by RutaExtensionSqlite and is skipped when no shell is found.
 */
#include "AdaptacionTSql.h"
#include "FuncionesSqlite.h"

#include <gtest/gtest.h>

#include <QDateTime>
#include <QDir>
#include <QFileInfo>
#include <QProcess>
#include <QStandardPaths>

#include <sqlite3.h>

using namespace ado::tsql;

namespace {

// Marker for a NULL value, kept apart from the empty string Valor returns when a query yields no
// row.
const QString kNulo = QStringLiteral("<NULL>");

// A database in memory with what the layer registers on every connection.
class Base {
public:
    Base()
    {
        // :memory: gives each Base its own database, which disappears when the handle is closed.
        sqlite3_open(":memory:", &db_);
        // Registration comes before any query, since the cases rely on the T-SQL functions, LIKE
        // rules and the SQLSERVER collation.
        RegistrarFuncionesTSql(db_);
    }
    ~Base() { sqlite3_close(db_); }
    // Copies are deleted so the handle has a single owner and is closed once, by the destructor.
    Base(const Base&) = delete;
    Base& operator=(const Base&) = delete;

    // First column of the first row as text, kNulo for NULL, "ERROR: ..." when it fails.
    QString Valor(const QString& sql)
    {
        sqlite3_stmt* st = nullptr;
        const QByteArray utf8 = sql.toUtf8();
        // A prepare failure, such as an unknown function or collation, returns the library's
        // message; no statement exists then, so none is finalized.
        if (sqlite3_prepare_v2(db_, utf8.constData(), -1, &st, nullptr) != SQLITE_OK)
            return QStringLiteral("ERROR: ") + QString::fromUtf8(sqlite3_errmsg(db_));
        QString valor;
        // Only one step is taken: a query's first row alone is read, which is why the tests order
        // their rows to put the wanted one first.
        const int rc = sqlite3_step(st);
        // The NULL check comes first because sqlite3_column_text gives a null pointer for a NULL
        // value.
        if (rc == SQLITE_ROW)
            valor = sqlite3_column_type(st, 0) == SQLITE_NULL
                ? kNulo
                : QString::fromUtf8(reinterpret_cast<const char*>(sqlite3_column_text(st, 0)));
        else if (rc != SQLITE_DONE)
            valor = QStringLiteral("ERROR: ") + QString::fromUtf8(sqlite3_errmsg(db_));
        // Finalized on every path once prepare has succeeded.
        sqlite3_finalize(st);
        return valor;
    }

    // Adapts a T-SQL batch and runs its statements; the value of the last one.
    QString TSql(const QString& lote)
    {
        // Only the last statement's value is kept: earlier ones run for their effect, and an error
        // text from them is overwritten; an empty batch returns an empty string.
        QString ultimo;
        for (const Sentencia& s : AdaptarLote(lote))
            ultimo = Valor(s.sql);
        return ultimo;
    }

private:
    sqlite3* db_ = nullptr;
};

TEST(FuncionesSqlite, FuncionesTSql)
{
    // Each expression is run as SELECT followed by the expression; valor is the exact text
    // expected, or an ERROR: line carrying the registered function's message.
    const struct {
        const char* expresion;
        QString valor;
    } casos[] = {
        {"LEN('ab  ')", "2"},
        {"LEN('  ñú')", "4"},
        {"LEN('ñ  ')", "1"},
        {"LEN(' 	 ')", "2"},   // only blanks at the end go
        {"LEN(12.50)", "4"},
        {"LEN(NULL)", kNulo},
        {"SUBSTRING('abcdef', 2, 3)", "bcd"},
        {"SUBSTRING('abc', 0, 2)", "a"},
        {"SUBSTRING('abc', 3, 10)", "c"},
        {"SUBSTRING('abc', 5, 1)", ""},
        {"SUBSTRING('ñandú', 1, 2)", "ña"},
        {"SUBSTRING('abc', 1, -1)", "ERROR: Invalid length parameter passed to the substring function."},
        {"CHARINDEX('e', 'ABCDE')", "5"},
        {"CHARINDEX('b', 'abcb', 3)", "4"},
        {"CHARINDEX('z', 'abc')", "0"},
        {"CHARINDEX('', 'abc')", "0"},
        {"CHARINDEX('a', NULL)", kNulo},
        {"UPPER('ñandú')", "ÑANDÚ"},
        {"LOWER('ÉL')", "él"},
        {"\"ISNULL\"(NULL, 'x')", "x"},
        {"CONVERT('NVARCHAR', '2021-02-23 14:05:00', 103)", "23/02/2021"},
        {"CONVERT('VARCHAR(10)', '2021-02-23', 103)", "23/02/2021"},
        {"CONVERT('NVARCHAR', '2021-02-23 14:05:00', 108)", "14:05:00"},
        {"CONVERT('NVARCHAR', '2021-02-23 14:05:00', 112)", "20210223"},
        {"CONVERT('NVARCHAR', '2021-02-23 14:05:00', 999)", "ERROR: 999 is not a valid style number when converting from datetime to a character string."},
        {"CONVERT('NVARCHAR', 'texto', 103)", "texto"},
        {"CONVERT('VARCHAR(5)', 'abcdefg')", "abcde"},
        {"CONVERT('NVARCHAR', 12.5)", "12.5"},
        {"CONVERT('NVARCHAR', NULL, 103)", kNulo},
        {"CONVERT('DATETIME', '23/02/2021', 103)", "2021-02-23 00:00:00"},
        {"CONVERT('DATETIME', '02/23/2021 10:30', 101)", "2021-02-23 10:30:00"},
        {"CONVERT('DATETIME', '2021-02-23T10:11:12')", "2021-02-23 10:11:12"},
        {"CONVERT('DATE', '2021-02-23 10:11:12')", "2021-02-23 00:00:00"},
        {"CONVERT('DATETIME', '32/13/2021', 103)", "ERROR: Conversion failed when converting date and/or time from character string."},
        {"CONVERT('INT', ' 42 ')", "42"},
        {"CONVERT('INT', -12.9)", "-12"},
        {"CONVERT('INT', 'abc')", "ERROR: Conversion failed when converting the value 'abc' to data type int."},
        {"CONVERT('BIT', 5)", "1"},
        {"CONVERT('DECIMAL(10,2)', '12.346')", "12.35"},
        {"CONVERT('DECIMAL', 12.7)", "13"},
        {"CONVERT('MONEY', 1.23456)", "1.2346"},
        {"CONVERT('GEOGRAPHY', 1)", "ERROR: Type geography is not a defined system type."},
        {"'Peña' LIKE '%PEÑA%'", "1"},
        {"'abcabd' LIKE '%ab_'", "1"},
        {"'abcabd' LIKE '%ac%'", "0"},
        {"'1a' LIKE '[0-9]%'", "1"},
        {"'a1' LIKE '[0-9]%'", "0"},
        {"'x' LIKE '[^abc]'", "1"},
        {"'[a' LIKE '[a'", "1"},
        {"'10%' LIKE '10!%' ESCAPE '!'", "1"},
        {"'10x' LIKE '10!%' ESCAPE '!'", "0"},
        {"'' LIKE '%'", "1"},
        {"'Cuenta 1.10' LIKE 'cUENTA%1_'", "1"},
        {"'abc' LIKE 'AB'", "0"},
        {"'@' LIKE '`'", "0"},   // only letters fold
        {"NULL LIKE 'a'", kNulo},
        // A pattern that changes from row to row is read at each row, not kept from the first.
        {"(SELECT COUNT(*) FROM (SELECT 'ab' AS t, 'a%' AS p UNION ALL SELECT 'ba', 'B%' UNION ALL SELECT 'ca', 'c%') "
         "WHERE t LIKE p)", "3"},
    };
    // One database serves every case, so the cases must not depend on each other's state.
    Base db;
    for (const auto& c : casos)
        EXPECT_EQ(db.Valor(QStringLiteral("SELECT ") + QString::fromUtf8(c.expresion)), c.valor) << c.expresion;

    // GETDATE is checked apart because its value moves: it must parse as yyyy-MM-dd HH:mm:ss and
    // lie within 60 seconds of the local clock.
    const QString ahora = db.Valor(QStringLiteral("SELECT GETDATE()"));
    const QDateTime leida = QDateTime::fromString(ahora, QStringLiteral("yyyy-MM-dd HH:mm:ss"));
    // A failed parse stops the test here, before secsTo is asked of an invalid time.
    ASSERT_TRUE(leida.isValid()) << ahora.toStdString();
    EXPECT_LE(std::abs(leida.secsTo(QDateTime::currentDateTime())), 60);
}

// Text compares as SQL Server compares it: no regard to case or trailing blanks, in a WHERE
// and in the key index alike.
TEST(FuncionesSqlite, CollationSqlServer)
{
    Base db;
    // Declaring K with COLLATE SQLSERVER as the primary key makes the key index compare through
    // the collation as well as the WHERE clauses.
    db.Valor(QStringLiteral("CREATE TABLE T (K varchar(10) COLLATE SQLSERVER PRIMARY KEY, V int)"));
    db.Valor(QStringLiteral("INSERT INTO T VALUES ('abc', 1), ('Él', 2), ('b', 3), ('A', 4), ('abé', 6), "
                            "('Depósito central a', 7)"));

    // 'ABC  ' finds 'abc': case and trailing blanks are both ignored.
    EXPECT_EQ(db.Valor(QStringLiteral("SELECT V FROM T WHERE K = 'ABC  '")), "1");
    EXPECT_EQ(db.Valor(QStringLiteral("SELECT V FROM T WHERE K = 'él'")), "2");
    // No row matches, so Valor returns the empty string rather than kNulo.
    EXPECT_EQ(db.Valor(QStringLiteral("SELECT V FROM T WHERE K = 'ab'")), "");
    EXPECT_EQ(db.Valor(QStringLiteral("SELECT V FROM T WHERE K = 'ABÉ'")), "6");
    // A long shared start, letters beyond ASCII in it, then a difference of case only.
    EXPECT_EQ(db.Valor(QStringLiteral("SELECT V FROM T WHERE K = 'Depósito central A '")), "7");
    EXPECT_EQ(db.Valor(QStringLiteral("SELECT V FROM T WHERE K = 'Depósito central b'")), "");
    // 'ABC ' equals the stored 'abc' under the collation, so the key index rejects it and the
    // error text begins with ERROR: UNIQUE.
    EXPECT_TRUE(db.Valor(QStringLiteral("INSERT INTO T VALUES ('ABC ', 5)")).startsWith(QStringLiteral("ERROR: UNIQUE")));
    // ORDER BY sorts through the collation too: A and abc sit together regardless of case, and Él
    // comes after Depósito.
    EXPECT_EQ(db.Valor(QStringLiteral("SELECT group_concat(K, ',') FROM (SELECT K FROM T ORDER BY K)")),
              QStringLiteral("A,abc,abé,b,Depósito central a,Él"));
}

// The rewrites and the functions together, on statements as the program writes them.
TEST(FuncionesSqlite, LotesAdaptadosSobreSqlite)
{
    Base db;
    // Four statements split at the CR/LF breaks; each dd/mm/yyyy literal is stored in ISO form,
    // e.g. '05/11/2020 10:30' as 2020-11-05 10:30:00.
    db.TSql(QStringLiteral(
        "CREATE TABLE MV (ID int, FECHA datetime, NOMBRE varchar(20) COLLATE SQLSERVER, LOG varchar(20))\r\n"
        "INSERT INTO MV VALUES (1, '23/02/2021', 'Peña', NULL)\r\n"
        "INSERT INTO MV VALUES (2, '05/11/2020 10:30', 'O''Brien', NULL)\r\n"
        "INSERT INTO MV VALUES (3, '01/03/2021', 'ana', NULL)"));

    // Dates stored ISO compare in date order, whatever the dd/mm/yyyy text would say.
    EXPECT_EQ(db.TSql(QStringLiteral("SELECT COUNT(*) FROM MV with(nolock) WHERE FECHA >= '01/01/2021'")), "2");
    // ID 2 comes first because 2020-11-05 is the earliest date; sorted as the original text,
    // '01/03/2021' would have led.
    EXPECT_EQ(db.TSql(QStringLiteral("SELECT TOP 1 ID FROM dbo.MV WITH (NOLOCK) ORDER BY FECHA")), "2");
    // Style 103 turns the stored ISO date back into 23/02/2021, and the + beside a literal becomes
    // string concatenation.
    EXPECT_EQ(db.TSql(QStringLiteral("SELECT CONVERT(NVARCHAR,[FECHA],103) + ' ' + NOMBRE FROM MV WHERE ID = 1")),
              QStringLiteral("23/02/2021 Peña"));
    // The TOP inside the IN subquery becomes a LIMIT there, so only the highest ID, 3, qualifies.
    EXPECT_EQ(db.TSql(QStringLiteral("SELECT ID FROM MV WHERE ID IN (SELECT TOP 1 ID FROM MV ORDER BY ID DESC)")), "3");
    // A function's result compares as the server compares too (the lookups trim the column).
    EXPECT_EQ(db.TSql(QStringLiteral("SELECT TOP 1 ID FROM MV with(nolock)  WHERE LTRIM(RTRIM(NOMBRE)) ='peña'")), "1");
    // UPPER's result is compared through the server rule as well, so trailing blanks in 'PEÑA  '
    // do not matter.
    EXPECT_EQ(db.TSql(QStringLiteral("SELECT ID FROM MV WHERE UPPER(NOMBRE) = 'PEÑA  '")), "1");

    // The UPDATE loses its FROM of the same table and DELETE MV gains FROM, removing row 3.
    db.TSql(QStringLiteral("UPDATE MV SET LOG='a,b' FROM MV WHERE ID=2\r\nDELETE MV WHERE ID = 3"));
    // ISNULL becomes IFNULL and each + beside text concatenates; descending order puts row 2
    // first, the only row Valor reads: a,b plus | plus 2.
    EXPECT_EQ(db.TSql(QStringLiteral("SELECT ISNULL(LOG, '-') + '|' + ISNULL(CONVERT(VARCHAR(3), ID), '') "
                                     "FROM MV ORDER BY ID DESC")),
              QStringLiteral("a,b|2"));
    // Two rows remain, confirming that the DELETE in the previous batch ran.
    EXPECT_EQ(db.TSql(QStringLiteral("SELECT COUNT(*) FROM MV")), "2");
}

// The same source as a loadable extension: the sqlite3 shell can create and read a
// database whose text columns are declared COLLATE SQLSERVER.
TEST(FuncionesSqlite, ExtensionCargableEnLaConsola)
{
    // The shell is looked up on the search path; without it the test is skipped, not failed.
    const QString shell = QStandardPaths::findExecutable(QStringLiteral("sqlite3"));
    if (shell.isEmpty())
        GTEST_SKIP() << "sqlite3 no está instalado";
    // The path must be absolute and exist, since it is handed verbatim to the shell's .load
    // command.
    const QString ext = RutaExtensionSqlite();
    ASSERT_TRUE(QFileInfo(ext).isAbsolute()) << ext.toStdString();
    ASSERT_TRUE(QFileInfo::exists(ext)) << ext.toStdString();

    // Both shell runs use the same file, so the second sees the table created by the first.
    const QString archivo = QDir(qEnvironmentVariable("TEMP")).filePath(QStringLiteral("prueba.db"));
    // Starts the shell with the database file followed by each command as an argument, waits up to
    // 30 seconds, and returns the exit code with trimmed stdout and stderr joined.
    auto correr = [&](const QStringList& ordenes) {
        QProcess p;
        p.start(shell, QStringList{archivo} << ordenes);
        p.waitForFinished(30000);
        return std::make_pair(p.exitCode(), QString::fromUtf8(p.readAllStandardOutput()).trimmed()
                                                + QString::fromUtf8(p.readAllStandardError()).trimmed());
    };
    // .load comes first so the collation and LEN exist before the table that names SQLSERVER is
    // created.
    const auto creada = correr({QStringLiteral(".load ") + ext,
                                QStringLiteral("create table t(a varchar(5) collate SQLSERVER primary key)"),
                                QStringLiteral("insert into t values ('abc')"),
                                QStringLiteral("select count(*), len('ab  ') from t where a = 'ABC  '")});
    EXPECT_EQ(creada.first, 0);
    // 1|2: one row matches 'ABC  ' under the collation and LEN('ab  ') is 2, with the shell's |
    // separating the columns.
    EXPECT_EQ(creada.second, QStringLiteral("1|2"));

    // Without it the column's collation is unknown: the database cannot be queried.
    const auto sinExtension = correr({QStringLiteral("select * from t where a = 'x'")});
    // Run without .load, the query must fail with a non-zero exit code.
    EXPECT_NE(sinExtension.first, 0);
    // The error text must name the missing collation, showing the failure comes from SQLSERVER and
    // not from something else.
    EXPECT_TRUE(sinExtension.second.contains(QStringLiteral("SQLSERVER"))) << sinExtension.second.toStdString();
}

} // namespace
