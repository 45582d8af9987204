// Which texts may write: the fence of a connection (Connection::FijarCerca) goes by it, so a
// write anywhere in a batch counts, and what a literal, a quoted name or a comment holds never
// does.
#include "TiposSql.h"

#include <gtest/gtest.h>

using ado::detalle::AbreOCierraTransaccion;
using ado::detalle::EsConsulta;

TEST(TiposSql, UnTextoSoloLeeSiNingunaDeSusSentenciasEscribe)
{
    const struct {
        const char* sql;
        bool lee;
    } casos[] = {
        {"SELECT X FROM T", true},
        {"  (SELECT X FROM T) UNION (SELECT Y FROM U)", true},
        {"with c as (select 1 as x) select x from c", true},
        {"SELECT X FROM T WITH (NOLOCK) WHERE X = 'a; DELETE FROM T'", true},
        {"SELECT [INSERT], \"UPDATE\" FROM T", true},
        {"-- DELETE FROM T\nSELECT X FROM T", true},
        {"/* it's a DROP TABLE T; */ SELECT X FROM T", true},
        {"SELECT X FROM T; SELECT Y FROM U;", true},
        {"", true},
        {"SELECT 1; INSERT INTO T (X) VALUES (1)", false},
        {"SELECT 1 INSERT INTO T (X) VALUES (1)", false},   // T-SQL: the next statement needs no ";"
        {"SELECT 'x'; -- a comment\n UPDATE T SET X = 1", false},
        {"SELECT 'it''s'; DELETE FROM T", false},
        {"WITH c AS (SELECT X FROM T) DELETE FROM T WHERE X IN (SELECT X FROM c)", false},
        {"SELECT X INTO T2 FROM T", false},
        {"SELECT 1; exec sp_Hace 1", false},
        {"INSERT INTO T (X) SELECT X FROM U", false},
        {"/* SELECT */ UPDATE T SET X = 1", false},
        {"{call sp_Hace(1)}", false},
        {"PRAGMA foreign_keys = ON", false},
        // A line comment ends at a carriage return too, as the adaptation and the server end it;
        // "]]" is a "]" inside a bracketed name; a nested block comment is read by no rule.
        {"SELECT 1 -- c\rINSERT INTO T (X) VALUES (1)", false},
        {"SELECT 1 -- c\r\n", true},
        {"SELECT [a]]'] FROM T; INSERT INTO T (X) VALUES (1) -- '", false},
        {"SELECT 1 /* /* */ ' */ INSERT INTO T (X) VALUES (1) -- '", false},
    };
    for (const auto& c : casos)
        EXPECT_EQ(EsConsulta(QString::fromUtf8(c.sql)), c.lee) << c.sql;
}

// A text run under a fence may not end or begin the fenced transaction itself: what ran after its
// own COMMIT or ROLLBACK would carry no proof. Transaction words in the forms of T-SQL and of
// SQLite count; the same words as a block's or a CASE's, or in a literal, a name or a comment, do not.
TEST(TiposSql, TextosQueAbrenOCierranSuTransaccion)
{
    const struct {
        const char* sql;
        bool transaccion;
    } casos[] = {
        {"INSERT INTO T (X) VALUES ('a'); ROLLBACK; INSERT INTO T (X) VALUES ('b')", true},
        {"INSERT INTO T (X) VALUES ('a') COMMIT TRANSACTION", true},
        {"BEGIN TRANSACTION \r\r INSERT INTO T (X) VALUES (1)", true},
        {"begin tran x", true},
        {"BEGIN /* ya */ DISTRIBUTED TRANSACTION", true},
        {"BEGIN IMMEDIATE; INSERT INTO T (X) VALUES (1)", true},
        {"BEGIN", true},
        {"INSERT INTO T (X) VALUES (1); END", true},
        {"END TRANSACTION", true},
        {"SAVE TRAN punto", true},
        {"SAVEPOINT p; INSERT INTO T (X) VALUES (1); RELEASE p", true},
        {"INSERT OR ROLLBACK INTO T (X) VALUES (1)", true},
        {"UPDATE T SET X = 1 -- fin\rCOMMIT", true},
        {"INSERT INTO T (X) VALUES ('COMMIT'), ('ROLLBACK; BEGIN TRAN')", false},
        {"UPDATE [COMMIT] SET \"ROLLBACK\" = 1 -- COMMIT", false},
        {"/* BEGIN TRAN */ DELETE FROM T /* END TRANSACTION */", false},
        {"UPDATE T SET X = CASE WHEN Y = 1 THEN 2 ELSE 3 END WHERE Z = 1", false},
        {"IF EXISTS (SELECT 1 FROM T) BEGIN UPDATE T SET X = 1 END", false},
        {"CREATE TRIGGER G AFTER INSERT ON T BEGIN UPDATE U SET X = 1; END", true},
        {"SELECT SAVEPOINTS, RELEASED FROM T", false},
    };
    for (const auto& c : casos)
        EXPECT_EQ(AbreOCierraTransaccion(QString::fromUtf8(c.sql)), c.transaccion) << c.sql;
}
