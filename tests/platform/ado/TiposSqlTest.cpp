// Which texts may write: the fence of a connection (Connection::FijarCerca) goes by it, so a
// write anywhere in a batch counts, and what a literal, a quoted name or a comment holds never
// does.
#include "TiposSql.h"

#include <gtest/gtest.h>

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
