#include "Connection.h"
#include "ErrorVB.h"
#include "ImprimirQt.h"
#include "Oracle.h"

#include <gtest/gtest.h>

#include <QRegularExpression>
#include <QStringList>

namespace {

QString Compacto(QString s)
{
    return s.replace(QRegularExpression("\\s+"), " ").trimmed();
}

} // namespace

TEST(TraducirOracle, Reglas)
{
    const struct { QString entrada; QString salida; } exactos[] = {
        {"len", "LENGTH"},
        {"SUBSTRING(A,1,2)", "SUBSTRING(A,1,2)"},
        {"SELECT * FROM T WHERE A = '' AND B=''", "SELECT * FROM T WHERE A  IS NULL  AND B IS NULL "},
        {"SELECT [NRO DOC] FROM T", "SELECT \"NRO DOC\" FROM T"},
        {"SELECT COUNT(LEN(A)), X LEN(B) FROM T", "SELECT COUNT(LEN(A)), X LENGTH(B) FROM T"},
        {"SELECT A FROM T WHERE F = '23/02/2021'",
         "SELECT A FROM T WHERE F = TO_DATE('23/02/2021','DD/MM/YYYY')"},
        {"SELECT A FROM T WHERE F = TO_DATE('23/02/2021','DD/MM/YYYY')",
         "SELECT A FROM T WHERE F = TO_DATE('23/02/2021','DD/MM/YYYY')"},
        {"SELECT A FROM T WHERE N = 'hola'", "SELECT A FROM T WHERE N = 'hola'"},
        {"SELECT CONVERT(NVARCHAR, FECHA, 103) FROM T", "SELECT TO_CHAR( FECHA, 'DD/MM/YYYY') FROM T"},
        {"SELECT CONVERT(INT, A), Charindex('x', B) FROM T", "SELECT TO_NUMBER( A), InStr('x', B) FROM T"},
        {"SELECT SUBSTRING(A,1,1), ISNULL(B,0) FROM T", "SELECT SUBSTR(A,1,1), NVL(B,0) FROM T"},
        // Oracle knows no table hint: every one goes, in every form; literals, quoted names and
        // comments keep theirs.
        {"SELECT A FROM T with(nolock) WHERE B = 1", "SELECT A FROM T  WHERE B = 1"},
        {"SELECT A FROM T WITH ( NoLock ) WHERE B = 1", "SELECT A FROM T  WHERE B = 1"},
        {"SELECT A FROM T with(nolock, index(IX_T)) INNER JOIN U (NOLOCK) ON U.K = T.K WHERE B = 1",
         "SELECT A FROM T  INNER JOIN U  ON U.K = T.K WHERE B = 1"},
        {"SELECT A FROM T AS X with /* c */ (readuncommitted), U WITH (UPDLOCK) WHERE B = 'with(nolock)'",
         "SELECT A FROM T AS X /* c */, U  WHERE B = 'with(nolock)'"},
        {"SELECT [A (nolock)] FROM T(nolock)WHERE B = 1 -- with(nolock)", "SELECT \"A (NOLOCK)\" FROM T WHERE B = 1 -- with(nolock)"},
        // A bracketed name is the column an unquoted name is: Oracle keeps those in capitals.
        {"SELECT [Nro] as [Transmision], [nro doc] FROM T", "SELECT \"NRO\" as \"TRANSMISION\", \"NRO DOC\" FROM T"},
        // What a literal holds is never rewritten, whatever it looks like.
        {"SELECT A FROM T WHERE B LIKE '%laptop 5 = ''%' AND C = '' AND D = 'x [y] ISNULL( 103'",
         "SELECT A FROM T WHERE B LIKE '%laptop 5 = ''%' AND C  IS NULL  AND D = 'x [y] ISNULL( 103'"},
        {"SELECT TO_CHAR(F, 103) FROM T WHERE G = 'CONVERT(NVARCHAR, 103)' AND H = '23/02/2021'",
         "SELECT TO_CHAR(F, 'DD/MM/YYYY') FROM T WHERE G = 'CONVERT(NVARCHAR, 103)' AND H = TO_DATE('23/02/2021','DD/MM/YYYY')"},
    };
    for (const auto& c : exactos)
        EXPECT_EQ(TraducirOracle(c.entrada), c.salida) << c.entrada.toStdString();

    const struct { QString entrada; QString compacta; } limites[] = {
        {"SELECT TOP 5 CODIGO, NOMBRE FROM MA_CLIENTES ORDER BY NOMBRE",
         "SELECT CODIGO, NOMBRE FROM MA_CLIENTES WHERE ROWNUM <= 5 ORDER BY NOMBRE"},
        {"SELECT TOP 5 CODIGO FROM MA_CLIENTES WHERE ACTIVO = 1 ORDER BY CODIGO",
         "SELECT CODIGO FROM MA_CLIENTES WHERE ACTIVO = 1 AND ROWNUM <= 5 ORDER BY CODIGO"},
        {"SELECT TOP 1 * FROM MA_CLIENTES with(nolock)  WHERE LTRIM(RTRIM(Codigo)) ='1'",
         "SELECT * FROM MA_CLIENTES WHERE LTRIM(RTRIM(Codigo)) ='1' AND ROWNUM <= 1"},
        {"SELECT TOP 3 A, COUNT(*) FROM T GROUP BY A",
         "SELECT A, COUNT(*) FROM T WHERE ROWNUM <= 3 GROUP BY A"},
        {"SELECT TOP 2 A FROM T WHERE B = 'top 9 ORDER BY x' ORDER BY A",
         "SELECT A FROM T WHERE B = 'top 9 ORDER BY x' AND ROWNUM <= 2 ORDER BY A"},
    };
    for (const auto& c : limites)
        EXPECT_EQ(Compacto(TraducirOracle(c.entrada)), c.compacta) << c.entrada.toStdString();

    for (const QString& roto : {QString("SELECT A FROM T WHERE B = 'abierto"), QString("SELECT TOP 5"),
                                QString("SELECT A FROM T WITH (NOLOCK, ?)"), QString("SELECT ABS(nolock) FROM T")})
        EXPECT_THROW(TraducirOracle(roto), ErrorVB)
            << roto.toStdString();
}

namespace {

// Records what the script runner asks of the connection.
class Grabador : public EjecutorOracle {
public:
    QStringList registro;
    QStringList consultasConFilas;  // guard queries that find a row
    int errores = 0;
    long numeroError = 0;

    QList<long> cuentas;            // what the statements report, in order; then the record's size

    long Ejecutar(const QString& s) override
    {
        registro << "EXEC " + s;
        return cuentas.isEmpty() ? long(registro.size()) : cuentas.takeFirst();
    }
    bool HayFilas(const QString& c) override { registro << "GUARDA " + c; return consultasConFilas.contains(c); }
    void Comenzar() override { registro << "BEGIN"; }
    void Confirmar() override { registro << "COMMIT"; }
    void Deshacer() override { registro << "ROLLBACK"; }
    int CantidadErrores() override { return errores; }
    long NumeroPrimerError() override { return numeroError; }
    void LimpiarErrores() override { errores = 0; }
    void Anotar(const QString& nota) override { registro << "NOTA " + nota.left(30); }
};

} // namespace

// The translation sets literals aside under marks of the private-use area: the statement's own
// characters of that area are never taken for one, and an apostrophe in a quoted name or a
// comment opens no literal. Each hostile statement keeps its name's text in the name and its
// literal's in the literal.
TEST(TraducirOracle, LoEscritoNuncaSeTomaPorMarca)
{
    const QString inicio(QChar(0xE000)), fin(QChar(0xE001)), cero(QChar(0xE010)), uno(QChar(0xE011));
    const QString marca = inicio + cero + fin;   // what the first literal's mark looks like
    const struct { QString entrada; QString salida; } casos[] = {
        {"SELECT A" + inicio + " FROM T WHERE B = 'x'", "SELECT A" + inicio + " FROM T WHERE B = 'x'"},
        {"SELECT [A" + inicio + fin + "] FROM T WHERE B = 'x'", "SELECT \"A" + inicio + fin + "\" FROM T WHERE B = 'x'"},
        {"SELECT [A" + marca + "], " + inicio + uno + fin + " FROM T WHERE B = 'secreto'",
         "SELECT \"A" + marca + "\", " + inicio + uno + fin + " FROM T WHERE B = 'secreto'"},
        {"SELECT A" + cero + fin + " FROM T WHERE B = '" + inicio + "'", "SELECT A" + cero + fin + " FROM T WHERE B = '" + inicio + "'"},
        // A search text typed with marks in it, after an apostrophe that opens no literal.
        {"SELECT [O'Brien] FROM T WHERE B = 'x" + marca + "'", "SELECT \"O'BRIEN\" FROM T WHERE B = 'x" + marca + "'"},
        {"SELECT \"O'Brien\" FROM T WHERE B = 'top 5 " + marca + "'", "SELECT \"O'Brien\" FROM T WHERE B = 'top 5 " + marca + "'"},
        {"SELECT A -- it's\nFROM T WHERE B = '" + marca + " = '''", "SELECT A -- it's\nFROM T WHERE B = '" + marca + " = '''"},
        {"SELECT A /* it's */ FROM T WHERE B = 'ISNULL(" + marca + "' /*/ it's */ AND C = ''",
         "SELECT A /* it's */ FROM T WHERE B = 'ISNULL(" + marca + "' /*/ it's */ AND C  IS NULL "},
        {"SELECT TOP 1 A FROM T WHERE [B'] = '" + marca + "' AND F = '23/02/2021'",
         "SELECT A FROM T WHERE \"B'\" = '" + marca + "' AND F = TO_DATE('23/02/2021','DD/MM/YYYY') AND ROWNUM <= 1"},
    };
    for (const auto& c : casos)
        EXPECT_EQ(Compacto(TraducirOracle(c.entrada)), Compacto(c.salida)) << c.entrada.toStdString();

    // The script runner cuts and hands back the same way.
    Grabador g;
    QString script = "UPDATE T SET [A" + marca + "] = 'b" + inicio + "'\rDELETE FROM T WHERE [O'B] = 'c" + marca + "'\r"
                     "IF NOT EXISTS (SELECT 1 FROM T WHERE [O'B] = ')') INSERT INTO T VALUES (1)";
    long filas = 0;
    EjecutaScriptOracle(script, filas, g);
    EXPECT_EQ(g.registro, QStringList({"EXEC UPDATE T SET \"A" + marca + "\" = 'b" + inicio + "'",
                                       "EXEC DELETE FROM T WHERE \"O'B\" = 'c" + marca + "'",
                                       "GUARDA SELECT 1 FROM T WHERE \"O'B\" = ')'", "EXEC INSERT INTO T VALUES (1)"}));
    EXPECT_EQ(NormalizarScriptOracle("SELECT [A" + marca + "] FROM T WHERE B = 'x'"), "SELECT [A" + marca + "] FROM T WHERE B = 'x'");
}

namespace {

// What reaches the connection: a query through the translation, as it is opened; anything else
// through the script runner. Runs of blanks are one blank; line breaks stay, since a line
// comment ends at one.
QStringList LoQueCorre(const QString& entrada)
{
    Grabador g;
    try {
        if (entrada.startsWith("SELECT")) {
            g.registro << "QUERY " + TraducirOracle(entrada);
        } else {
            QString script = entrada;
            long filas = 0;
            EjecutaScriptOracle(script, filas, g);
        }
    } catch (const ErrorVB& e) {
        g.registro << "ERROR " + QString::number(e.Numero());
    }
    for (QString& linea : g.registro)
        linea = linea.replace(QRegularExpression(" +"), " ").trimmed();
    return g.registro;
}

} // namespace

// A comment is never a statement, never cuts one, never opens a literal, and no rule acts inside
// it; a quoted name or a literal is never cut either. What a rule adds goes before a trailing
// comment.
TEST(EjecutaScriptOracle, ComentariosNombresYLiterales)
{
    const struct { QString entrada; QStringList corre; } casos[] = {
        {"-- DROP TABLE VIEJA\rINSERT INTO T VALUES (1)", {"EXEC INSERT INTO T VALUES (1)"}},
        {"/* DROP it's */ INSERT INTO T VALUES ('it''s')", {"EXEC INSERT INTO T VALUES ('it''s')"}},
        {"/* INSERT INTO T VALUES (1) */ -- DELETE FROM T", {}},
        {"INSERT INTO T VALUES ('--', '/*', '[')\rDELETE FROM T", {"EXEC INSERT INTO T VALUES ('--', '/*', '[')", "EXEC DELETE FROM T"}},
        // Batch and transaction words in a comment stay in it; one after a transaction word
        // leaves it a transaction word.
        {"BEGIN TRANSACTION\r/* GO\r\nCOMMIT TRANSACTION\r\nDELETE FROM T */\rUPDATE T SET A = 1 -- IF NOT EXISTS, SET NOCOUNT ON\r"
         "COMMIT TRANSACTION -- fin",
         {"BEGIN", "EXEC UPDATE T SET A = 1 -- IF NOT EXISTS, SET NOCOUNT ON", "COMMIT"}},
        // A line comment that normalisation leaves without its line break gets one back.
        {"INSERT INTO T -- it's [x]\r VALUES (N'23/02/2021', N'', N'x')",
         {"EXEC INSERT INTO T -- it's [x]\n VALUES (TO_DATE('23/02/2021','DD/MM/YYYY'), N'', N'x')"}},
        {"UPDATE [DROP TABLE] SET [A\"B] = 'x', [C]]D] = 1 WHERE \"DELETE \" = N''",
         {"EXEC UPDATE \"DROP TABLE\" SET \"A\"\"B\" = 'x', \"C]D\" = 1 WHERE \"DELETE \" IS NULL"}},
        {"IF NOT EXISTS (SELECT 1 FROM T /* ) */ WHERE A = ')') -- DROP X\rINSERT INTO T VALUES (1)",
         {"GUARDA SELECT 1 FROM T /* ) */ WHERE A = ')'", "EXEC INSERT INTO T VALUES (1)"}},
        // An unclosed comment or name is refused whole, as the server would: nothing runs.
        {"INSERT INTO T VALUES (1) /* DROP TABLE T", {"ERROR 5"}},
        {"INSERT INTO T VALUES (1)\rDELETE FROM [T", {"ERROR 5"}},
        {"SELECT TOP 5 A FROM T WHERE B = 'x' -- newest first",
         {"QUERY SELECT A FROM T WHERE B = 'x' AND ROWNUM <= 5 -- newest first"}},
        {"SELECT TOP 2 A FROM T ORDER BY A /* top 9 */ -- [y]", {"QUERY SELECT A FROM T WHERE ROWNUM <= 2 ORDER BY A /* top 9 */ -- [y]"}},
        {"SELECT TOP 3 A -- top 9\nFROM T /* WHERE */", {"QUERY SELECT A -- top 9\nFROM T WHERE ROWNUM <= 3 /* WHERE */"}},
        {"SELECT A FROM T WHERE B = 1 -- top 5 rows, [x] = '', ISNULL(", {"QUERY SELECT A FROM T WHERE B = 1 -- top 5 rows, [x] = '', ISNULL("}},
        {"SELECT A FROM T WHERE F = N'23/02/2021' AND G = N'' AND H=n'' AND I = N'abc' AND J = 'N'",
         {"QUERY SELECT A FROM T WHERE F = TO_DATE('23/02/2021','DD/MM/YYYY') AND G IS NULL AND H IS NULL AND I = N'abc' AND J = 'N'"}},
    };
    for (const auto& c : casos)
        EXPECT_EQ(LoQueCorre(c.entrada), c.corre) << c.entrada.toStdString();
}

// What Oracle would read otherwise than the statement says is refused before anything runs, or
// written so that Oracle reads it as the statement says: a nested comment (Oracle ends it at the
// first "*/"), a comparison with the empty text (NULL there), a line comment ended by a carriage
// return (Oracle ends it at a line feed). TOP is the row limit only as a word, and its count is
// never a comment.
TEST(EjecutaScriptOracle, LoQueOracleLeeriaDeOtraForma)
{
    const struct { QString entrada; QStringList corre; } casos[] = {
        {"DELETE FROM T /* keep: /* x */ -- */ WHERE A = 1", {"ERROR 5"}},
        {"INSERT INTO T VALUES (1)\rDELETE FROM T /* /* */ */ WHERE A = 1", {"ERROR 5"}},
        {"SELECT A FROM T /* a /* b */ */", {"ERROR 5"}},
        {"DELETE FROM T WHERE A <> '' AND B != N'' AND C^='' AND D = '<>'",
         {"EXEC DELETE FROM T WHERE A IS NOT NULL AND B IS NOT NULL AND C IS NOT NULL AND D = '<>'"}},
        {"SELECT A FROM T WHERE B<>'' OR C =  ''", {"QUERY SELECT A FROM T WHERE B IS NOT NULL OR C IS NULL"}},
        {"DELETE FROM T WHERE A >= ''", {"ERROR 5"}},
        {"UPDATE T SET A = 1 WHERE B > N''", {"ERROR 5"}},
        {"SELECT A FROM T WHERE B <= ''", {"ERROR 5"}},
        {"DELETE FROM T WHERE '' = A", {"ERROR 5"}},
        {"DELETE FROM T WHERE A = /* vacío */ '' AND B > -- x\n ''", {"ERROR 5"}},
        {"DELETE FROM T WHERE A <> /* vacío */ ''", {"EXEC DELETE FROM T WHERE A IS NOT NULL /* vacío */"}},
        {"UPDATE T SET A = '' WHERE B = 1", {"EXEC UPDATE T SET A = '' WHERE B = 1"}},
        {"SELECT A FROM LAPTOP WHERE STOP = 1", {"QUERY SELECT A FROM LAPTOP WHERE STOP = 1"}},
        {"SELECT TOP 2 A FROM LAPTOP", {"QUERY SELECT A FROM LAPTOP WHERE ROWNUM <= 2"}},
        {"SELECT TOP /* n */ 5 A FROM T", {"QUERY SELECT /* n */ A FROM T WHERE ROWNUM <= 5"}},
        {"SELECT TOP -- n\n 5 A FROM T ORDER BY A", {"QUERY SELECT -- n\n A FROM T WHERE ROWNUM <= 5 ORDER BY A"}},
        {"SELECT A -- c\rFROM T", {"QUERY SELECT A -- c\n\rFROM T"}},
        {"DELETE FROM T -- c\rWHERE A = 1", {"EXEC DELETE FROM T -- c\n WHERE A = 1"}},
        // A name holding a keyword cuts no statement.
        {"UPDATE T SET COMMITTED = 1 WHERE LASTUPDATE = 2\rDELETE FROM BACKDROP WHERE XINSERT = 1",
         {"EXEC UPDATE T SET COMMITTED = 1 WHERE LASTUPDATE = 2", "EXEC DELETE FROM BACKDROP WHERE XINSERT = 1"}},
    };
    for (const auto& c : casos)
        EXPECT_EQ(LoQueCorre(c.entrada), c.corre) << c.entrada.toStdString();
}

// Oracle keeps the empty text as NULL: every comparison with '' is written as what it asks of an
// empty text, wherever it stands, or refused; an '' that is a value stays.
TEST(TraducirOracle, ComparacionesConTextoVacio)
{
    const struct { QString entrada; QStringList corre; } casos[] = {
        {"SELECT A FROM T WHERE B LIKE '' OR C NOT LIKE N'' OR NOT D LIKE ''",
         {"QUERY SELECT A FROM T WHERE B IS NULL OR C IS NOT NULL OR NOT D IS NULL"}},
        {"SELECT A FROM T WHERE B IN ('', 'x', N'') AND T.C NOT IN ('y', '') AND [NRO DOC] IN ('')",
         {"QUERY SELECT A FROM T WHERE (B IS NULL OR B IN ('x')) AND (T.C IS NOT NULL AND T.C NOT IN ('y')) AND (\"NRO DOC\" IS NULL)"}},
        {"DELETE FROM T WHERE NOT UPPER(LTRIM(B)) IN ('X', '') AND C IN (1, 2)",
         {"EXEC DELETE FROM T WHERE NOT (UPPER(LTRIM(B)) IS NULL OR UPPER(LTRIM(B)) IN ('X')) AND C IN (1, 2)"}},
        // Before the first WHERE: a column list's CASE, a join's ON, a CASE in a SET.
        {"SELECT CASE WHEN A = '' THEN 0 ELSE 1 END AS X FROM T INNER JOIN U ON U.K = T.K AND U.C <> '' WHERE T.B = 1",
         {"QUERY SELECT CASE WHEN A IS NULL THEN 0 ELSE 1 END AS X FROM T INNER JOIN U ON U.K = T.K AND U.C IS NOT NULL WHERE T.B = 1"}},
        {"UPDATE T SET A = '', B = CASE WHEN C = '' THEN 1 END, D = (SELECT MAX(E) FROM U WHERE U.F = '') WHERE G <> ''",
         {"EXEC UPDATE T SET A = '', B = CASE WHEN C IS NULL THEN 1 END, D = (SELECT MAX(E) FROM U WHERE U.F IS NULL ) WHERE G IS NOT NULL"}},
        // Values: Oracle stores and reads NULL for them, as it always did.
        {"INSERT INTO T (A, B, C) VALUES ('', N'', ISNULL(X, ''))", {"EXEC INSERT INTO T (A, B, C) VALUES ('', N'', NVL(X, ''))"}},
        {"SELECT CASE WHEN A = 1 THEN '' ELSE B END AS X, '' AS Y FROM T WHERE ISNULL(C, '') = ''",
         {"QUERY SELECT CASE WHEN A = 1 THEN '' ELSE B END AS X, '' AS Y FROM T WHERE NVL(C, '') IS NULL"}},
        // What a literal holds, and a comment, is no comparison; a comment stays.
        {"DELETE FROM T WHERE 'O''Brien' = A AND B = 'x = '''' ' AND C /* = '' */ NOT LIKE -- ''\n'' AND D IN (/* v */ '', 'x')",
         {"EXEC DELETE FROM T WHERE 'O''Brien' = A AND B = 'x = '''' ' AND C /* = '' */ IS NOT NULL -- ''\n AND (D IS NULL OR D IN ('x'))/* v */"}},
        // The program's own statements.
        {"INSERT INTO CONTROL_ENVIO (IDCliente,Archivo,Ruta) SELECT 'c','','p' FROM DUAL WHERE NOT EXISTS (SELECT 1 FROM "
         "CONTROL_ENVIO WHERE PENDIENTE=1 AND (ARCHIVO IS NULL OR ARCHIVO = '') AND IDCLIENTE='c')",
         {"EXEC INSERT INTO CONTROL_ENVIO (IDCliente,Archivo,Ruta) SELECT 'c','','p' FROM DUAL WHERE NOT EXISTS (SELECT 1 FROM "
          "CONTROL_ENVIO WHERE PENDIENTE=1 AND (ARCHIVO IS NULL OR ARCHIVO IS NULL ) AND IDCLIENTE='c')"}},
        {"UPDATE MV_TRANSMISIONESLOG SET REGISTROS = REGISTROS + ? WHERE NRO = ? AND TC = '' AND FECHA = ''",
         {"EXEC UPDATE MV_TRANSMISIONESLOG SET REGISTROS = REGISTROS + ? WHERE NRO = ? AND TC IS NULL AND FECHA IS NULL"}},
        // A CASE or a subquery that gives '' compared with '' itself: as a column would be.
        {"SELECT A FROM T WHERE CASE WHEN B = 1 THEN '' ELSE C END = '' AND (SELECT '' FROM DUAL) <> N''",
         {"QUERY SELECT A FROM T WHERE CASE WHEN B = 1 THEN '' ELSE C END IS NULL AND (SELECT '' FROM DUAL) IS NOT NULL"}},
        // The empty text in brackets, a cast or a call that gives it back is still the empty text,
        // on either side where the bare one is written; a comment in it stays.
        {"SELECT A FROM T WHERE B = ('') AND C <> (( N'' )) AND D = ( /* v */ '' ) AND E = UPPER(LTRIM(''))",
         {"QUERY SELECT A FROM T WHERE B IS NULL AND C IS NOT NULL AND D IS NULL /* v */ AND E IS NULL"}},
        {"DELETE FROM T WHERE B = CAST('' AS varchar(10)) OR C != CONVERT(nvarchar(5), N'') OR D LIKE CAST(('') AS char(1)) "
         "OR E NOT LIKE (CONVERT(varchar, CAST('' AS national character varying(2)), 121)) OR F = CONVERT(NVARCHAR, '')",
         {"EXEC DELETE FROM T WHERE B IS NULL OR C IS NOT NULL OR D IS NULL OR E IS NOT NULL OR F IS NULL"}},
        {"SELECT A FROM T WHERE B IN (CAST('' AS varchar(3)), 'x') AND C NOT IN (('')) AND D IN ('y', CONVERT(char(1), ''))",
         {"QUERY SELECT A FROM T WHERE (B IS NULL OR B IN ('x')) AND (C IS NOT NULL) AND (D IS NULL OR D IN ('y'))"}},
        {"SELECT A FROM T WHERE CASE WHEN B = 1 THEN CAST('' AS varchar(1)) ELSE C END = ('') AND ISNULL(D, ('')) <> CAST(N'' AS nvarchar(1))",
         {"QUERY SELECT A FROM T WHERE CASE WHEN B = 1 THEN CAST('' AS varchar(1)) ELSE C END IS NULL AND NVL(D, ('')) IS NOT NULL"}},
        // Given as a value, it is a value as the bare one is.
        {"UPDATE T SET A = CAST('' AS varchar(10)), B = (''), C = CASE WHEN D = 1 THEN CONVERT(varchar, '') END WHERE E = 1",
         {"EXEC UPDATE T SET A = CAST('' AS varchar(10)), B = (''), C = CASE WHEN D = 1 THEN CONVERT(varchar, '') END WHERE E = 1"}},
        {"INSERT INTO T VALUES (CAST('' AS varchar(1)), (N''), CONVERT(NVARCHAR, ''), CAST('' AS int))",
         {"EXEC INSERT INTO T VALUES (CAST('' AS varchar(1)), (N''), TO_CHAR( ''), CAST('' AS int))"}},
        {"SELECT CAST('' AS varchar(1)) AS X, LEFT(CONVERT(varchar(5), ('')), 1) FROM T WHERE F(G) = 1",
         {"QUERY SELECT CAST('' AS varchar(1)) AS X, LEFT(CONVERT(varchar(5), ('')), 1) FROM T WHERE F(G) = 1"}},
        // A CASE or a subquery that gives '' compared nowhere, or tested by EXISTS: a value.
        {"UPDATE T SET A = CASE WHEN B = 1 THEN '' ELSE C END, D = (SELECT '' FROM DUAL) WHERE EXISTS (SELECT '' FROM U)",
         {"EXEC UPDATE T SET A = CASE WHEN B = 1 THEN '' ELSE C END, D = (SELECT '' FROM DUAL) WHERE EXISTS (SELECT '' FROM U)"}},
        {"SELECT (SELECT '' FROM DUAL) AS X, COALESCE(A, '') AS Y FROM T", {"QUERY SELECT (SELECT '' FROM DUAL) AS X, COALESCE(A, '') AS Y FROM T"}},
        // No plain counterpart: refused, and nothing of the script runs.
        {"SELECT A FROM T WHERE B = CASE WHEN C = 1 THEN '' ELSE D END", {"ERROR 5"}},
        {"SELECT A FROM T WHERE CASE WHEN C = 1 THEN 'x' ELSE N'' END <> B", {"ERROR 5"}},
        {"SELECT A FROM T WHERE (CASE C WHEN 1 THEN 'x' ELSE '' END) IS NULL", {"ERROR 5"}},
        {"SELECT A FROM T WHERE B IN ('x', CASE WHEN C = 1 THEN '' END)", {"ERROR 5"}},
        {"SELECT A FROM T WHERE B IN (SELECT '' FROM DUAL UNION SELECT C FROM U)", {"ERROR 5"}},
        {"SELECT A FROM T WHERE B NOT IN (SELECT C FROM U UNION SELECT '' FROM DUAL)", {"ERROR 5"}},
        {"SELECT A FROM T WHERE B = (SELECT CASE WHEN C = 1 THEN '' END FROM U WHERE U.K = T.K)", {"ERROR 5"}},
        {"SELECT A FROM T WHERE B = ANY (SELECT '' FROM DUAL)", {"ERROR 5"}},
        {"SELECT A FROM T WHERE B LIKE ISNULL(C, '')", {"ERROR 5"}},
        {"INSERT INTO T VALUES (1)\rDELETE FROM T WHERE B = (SELECT ISNULL(MAX(C), '') FROM U)", {"ERROR 5"}},
        // The left side of an IN is written twice: a parameter marker in it would be bound twice
        // and shift every value after it. One in the list stays one.
        {"UPDATE T SET A = ? WHERE B IN ('', ?)", {"EXEC UPDATE T SET A = ? WHERE (B IS NULL OR B IN (?))"}},
        {"UPDATE T SET A = ? WHERE UPPER(?) IN ('', 'x')", {"ERROR 5"}},
        {"UPDATE T SET A = ? WHERE ? NOT IN ('', 'x')", {"ERROR 5"}},
        {"SELECT A FROM T WHERE B BETWEEN '' AND 'z'", {"ERROR 5"}},
        {"SELECT A FROM T WHERE B BETWEEN 'a' AND N''", {"ERROR 5"}},
        {"SELECT CASE A WHEN '' THEN 0 ELSE 1 END FROM T", {"ERROR 5"}},
        {"SELECT CASE WHEN A >= '' THEN 1 END FROM T", {"ERROR 5"}},
        {"SELECT A FROM T WHERE '' IN (A, B)", {"ERROR 5"}},
        {"SELECT A FROM T WHERE '' LIKE A", {"ERROR 5"}},
        {"SELECT A FROM T WHERE B LIKE '' ESCAPE '!'", {"ERROR 5"}},
        {"SELECT A FROM T WHERE A + B IN ('', 'x')", {"ERROR 5"}},
        {"INSERT INTO T VALUES (1)\rUPDATE T SET A = CASE WHEN B < '' THEN 1 END", {"ERROR 5"}},
        {"DELETE FROM T\rIF NOT EXISTS (SELECT 1 FROM T WHERE A > '') INSERT INTO T VALUES (1)", {"ERROR 5"}},
        // Wrapped, the same: refused where the bare one is.
        {"SELECT A FROM T WHERE B >= CAST('' AS varchar(1))", {"ERROR 5"}},
        {"SELECT A FROM T WHERE ('' ) = B", {"ERROR 5"}},
        {"SELECT A FROM T WHERE CONVERT(varchar(2), '') LIKE B", {"ERROR 5"}},
        {"SELECT A FROM T WHERE B = CASE WHEN C = 1 THEN CAST(('') AS varchar(1)) END", {"ERROR 5"}},
        {"SELECT A FROM T WHERE B IN (SELECT CAST('' AS varchar(1)) FROM DUAL)", {"ERROR 5"}},
        {"SELECT A FROM T WHERE B = ISNULL(C, CONVERT(varchar, ''))", {"ERROR 5"}},
        {"SELECT CASE A WHEN ('') THEN 0 END FROM T", {"ERROR 5"}},
        {"SELECT A FROM T WHERE B BETWEEN CONVERT(varchar, '') AND 'z'", {"ERROR 5"}},
        {"UPDATE T SET A = ? WHERE ? IN (CAST('' AS varchar(1)), 'x')", {"ERROR 5"}},
        // Cast to a number or a date it is no text: SQL Server reads 0 or a date where Oracle has NULL.
        {"SELECT A FROM T WHERE B = CAST('' AS int)", {"ERROR 5"}},
        {"SELECT A FROM T WHERE B IN (1, CONVERT(INT, ''))", {"ERROR 5"}},
        {"SELECT A FROM T WHERE B <> CAST(CAST('' AS datetime) AS varchar(20))", {"ERROR 5"}},
    };
    for (const auto& c : casos)
        EXPECT_EQ(LoQueCorre(c.entrada), c.corre) << c.entrada.toStdString();

    // The refusal names the comparison and the statement, on one line.
    const struct { QString entrada; QString descripcion; } rechazos[] = {
        {"SELECT A\r\nFROM T WHERE B >= ''",
         "La comparación con el texto vacío \">= ''\" no tiene equivalente en Oracle, que guarda el texto vacío como NULL; "
         "la sentencia no se ejecuta: SELECT A FROM T WHERE B >= ''"},
        {"SELECT A FROM T WHERE B = CAST( /* c */ '' AS int)",
         "La comparación con el texto vacío \"= CAST( '' AS int)\" no tiene equivalente en Oracle, que guarda el texto vacío "
         "como NULL; la sentencia no se ejecuta: SELECT A FROM T WHERE B = CAST( /* c */ '' AS int)"},
        // What an operator or a call makes of it, named with its literals and names as written.
        {"DELETE FROM T WHERE X = REPLACE( /* c */ '', 'a', [b])",
         "La comparación con el texto vacío \"= ... REPLACE( '', 'a', [b])\" no tiene equivalente en Oracle, que guarda "
         "el texto vacío como NULL; la sentencia no se ejecuta: DELETE FROM T WHERE X = REPLACE( /* c */ '', 'a', [b])"},
        {"DELETE FROM T WHERE '' + C >= D",
         "La comparación con el texto vacío \"'' + C ... >=\" no tiene equivalente en Oracle, que guarda el texto vacío "
         "como NULL; la sentencia no se ejecuta: DELETE FROM T WHERE '' + C >= D"},
        {"DELETE FROM T WHERE LTRIM(?) NOT IN ('', 'x')",
         "La comparación con el texto vacío \"NOT IN ('')\" no se puede escribir para Oracle sin repetir su lado izquierdo, "
         "que lleva un parámetro (?); la sentencia no se ejecuta: DELETE FROM T WHERE LTRIM(?) NOT IN ('', 'x')"},
    };
    for (const auto& r : rechazos) {
        try {
            TraducirOracle(r.entrada);
            ADD_FAILURE() << "refused nothing: " << r.entrada.toStdString();
        } catch (const ErrorVB& e) {
            EXPECT_EQ(e.Numero(), 5);
            EXPECT_EQ(e.Descripcion().toStdString(), r.descripcion.toStdString());
        }
    }
}

// An '' that an operator or a call makes something else of gives on Oracle what nobody can tell
// from SQL Server's (a NULL, or what the function makes of one): compared with anything, wherever
// it stands, it is refused before anything of its script runs. Compared nowhere, it stays.
TEST(TraducirOracle, TextoVacioEnExpresionesYLlamadas)
{
    const QString refusadas[] = {
        "SELECT A FROM T WHERE X = '' + ''",
        "SELECT A FROM T WHERE X = SUBSTRING('',1,1)",
        "SELECT A FROM T WHERE X = REPLACE('','a','b')",
        "SELECT A FROM T WHERE X = LEFT('',3)",
        "SELECT A FROM T WHERE X = TRIM('')",
        "SELECT A FROM T WHERE X = STR('')",
        "SELECT A FROM T WHERE X = NULLIF('','')",
        // Wherever the comparison stands, and with '' itself too.
        "SELECT A FROM T WHERE LEFT('', 3) <> X",
        "SELECT A FROM T WHERE B = 1 AND '' + C = D",
        "SELECT A FROM T WHERE X = B + N'' + C",
        "SELECT A FROM T WHERE X = - ''",
        "SELECT A FROM T WHERE TRIM('') = ''",
        "SELECT A FROM T WHERE X IN ('y', SUBSTRING('', 1, 1))",
        "SELECT A FROM T WHERE X LIKE LEFT('', 1) + '%'",
        "SELECT A FROM T WHERE X BETWEEN 'a' AND REPLACE('', 'a', 'b')",
        "SELECT CASE X WHEN STR('') THEN 1 END FROM T",
        "SELECT A FROM T INNER JOIN U ON U.K = T.K AND U.C = UPPER(LEFT('', 2))",
        "SELECT A FROM T WHERE X = CASE WHEN B = 1 THEN NULLIF('', '') END",
        "SELECT A FROM T WHERE X = (SELECT MAX(C) + '' FROM U)",
        "SELECT A FROM T WHERE X = CAST('' + B AS varchar(5))",
        "SELECT A FROM T WHERE F(CAST('' AS varchar(2))) = 1",
        "UPDATE T SET A = 1 WHERE X = LTRIM(ISNULL(B, '') + C)",
    };
    for (const QString& entrada : refusadas) {
        try {
            const QString salida = TraducirOracle(entrada);
            ADD_FAILURE() << "refused nothing: " << entrada.toStdString() << " -> " << salida.toStdString();
        } catch (const ErrorVB& e) {
            EXPECT_EQ(e.Numero(), 5) << entrada.toStdString();
            EXPECT_TRUE(e.Descripcion().startsWith("La comparación con el texto vacío \"")) << e.Descripcion().toStdString();
        }
    }

    const struct { QString entrada; QString salida; } quedan[] = {
        {"SELECT LEFT('', 3) AS X, '' + A, NULLIF('', '') FROM T WHERE B = 1",
         "SELECT LEFT('', 3) AS X, '' + A, NULLIF('', '') FROM T WHERE B = 1"},
        {"UPDATE T SET A = '' + B, C = SUBSTRING('', 1, 1) WHERE D = 1", "UPDATE T SET A = '' + B, C = SUBSTR('', 1, 1) WHERE D = 1"},
        {"INSERT INTO T VALUES ('' + A, TRIM(''), 1), (STR(''), '', 2)", "INSERT INTO T VALUES ('' + A, TRIM(''), 1), (STR(''), '', 2)"},
        {"CREATE TABLE T (A VARCHAR(5) DEFAULT ('') NOT NULL, B INT)", "CREATE TABLE T (A VARCHAR(5) DEFAULT ('') NOT NULL, B INT)"},
        // REPLACE's replacement: Oracle reads NULL there as the empty text.
        {"SELECT A FROM T WHERE REPLACE(B, '-', '') = 'x'", "SELECT A FROM T WHERE REPLACE(B, '-', '') = 'x'"},
        // ISNULL's '' through LTRIM, RTRIM, UPPER, LOWER is still the empty text for NULL.
        {"SELECT A FROM T WHERE LTRIM(RTRIM(ISNULL(B, ''))) <> '' AND UPPER(COALESCE(C, '')) = ''",
         "SELECT A FROM T WHERE LTRIM(RTRIM(NVL(B, ''))) IS NOT NULL AND UPPER(COALESCE(C, '')) IS NULL"},
    };
    for (const auto& c : quedan)
        EXPECT_EQ(Compacto(TraducirOracle(c.entrada)), Compacto(c.salida)) << c.entrada.toStdString();

    // The third statement refused: none of the script runs.
    EXPECT_EQ(LoQueCorre("BEGIN TRANSACTION\rINSERT INTO T VALUES (1)\rUPDATE T SET A = 2\r"
                         "DELETE FROM T WHERE X = LEFT('', 3)\rCOMMIT TRANSACTION"),
              QStringList({"ERROR 5"}));
}

TEST(EjecutaScriptOracle, SentenciasTransaccionesYGuardas)
{
    Grabador g;
    QString script = "SET NOCOUNT ON\rBEGIN TRANSACTION INSERT INTO T VALUES (1)\rINSERT INTO T VALUES (2)\r"
                     "COMMIT TRANSACTION";
    long filas = 10;
    EjecutaScriptOracle(script, filas, g);
    EXPECT_EQ(g.registro, QStringList({"BEGIN", "EXEC INSERT INTO T VALUES (1)", "EXEC INSERT INTO T VALUES (2)",
                                       "COMMIT"}));
    EXPECT_EQ(filas, 10 + 2 + 3);  // both counts added, the commit adds none
    EXPECT_EQ(script, "");

    Grabador guardas;
    guardas.consultasConFilas << "SELECT 1 FROM T WHERE A = 1";
    script = "IF NOT EXISTS (SELECT 1 FROM T WHERE A = 1) INSERT INTO T VALUES (1)\r"
             "IF NOT EXISTS (SELECT 1 FROM T WHERE A = 2) INSERT INTO T VALUES (2)\r"
             "IF EXISTS (SELECT 1 FROM T WHERE A = 1) DELETE FROM T WHERE A = 3\r"
             "IF NOT EXISTS INSERT INTO T VALUES (4)\rUPDATE T SET A = 5";
    filas = 0;
    EjecutaScriptOracle(script, filas, guardas);
    EXPECT_EQ(guardas.registro,
              QStringList({"GUARDA SELECT 1 FROM T WHERE A = 1", "GUARDA SELECT 1 FROM T WHERE A = 2",
                           "EXEC INSERT INTO T VALUES (2)", "GUARDA SELECT 1 FROM T WHERE A = 1",
                           "EXEC DELETE FROM T WHERE A = 3", "NOTA Condicion sin consulta, se omi",
                           "EXEC UPDATE T SET A = 5"}));

    // A literal is data: keywords, batch separators and line breaks in it neither cut the
    // script nor change.
    Grabador literales;
    script = "INSERT INTO T VALUES ('DROP TABLE X GO\r\nCOMMIT TRANSACTION', 'laptop 1')\rUPDATE T SET A = 'IF EXISTS (x'";
    filas = 0;
    EjecutaScriptOracle(script, filas, literales);
    EXPECT_EQ(literales.registro,
              QStringList({"EXEC INSERT INTO T VALUES ('DROP TABLE X GO\r\nCOMMIT TRANSACTION', 'laptop 1')",
                           "EXEC UPDATE T SET A = 'IF EXISTS (x'"}));
    EXPECT_EQ(script, "");

    Grabador nada;
    script = "SELECT 1\r\nFROM DUAL";
    EjecutaScriptOracle(script, filas, nada);
    EXPECT_TRUE(nada.registro.isEmpty());
    EXPECT_EQ(script, "SELECT 1 \nFROM DUAL");
}

// A statement whose count the driver could not give makes the script's total unknown, whatever the
// others add: never the sum short by one.
TEST(EjecutaScriptOracle, CuentaDesconocidaNoSeSuma)
{
    const struct { long antes; QList<long> cuentas; long total; } casos[] = {
        {0, {4, 2, 3}, 9},
        {0, {4, ado::kCuentaDesconocida, 3}, ado::kCuentaDesconocida},
        {5, {ado::kCuentaDesconocida, 0, 0}, ado::kCuentaDesconocida},
        {ado::kCuentaDesconocida, {1, 1, 1}, ado::kCuentaDesconocida},
    };
    for (const auto& c : casos) {
        Grabador g;
        g.cuentas = c.cuentas;
        QString script = "INSERT INTO T VALUES (1)\rUPDATE T SET A = 2\rDELETE FROM T WHERE A = 3";
        long filas = c.antes;
        EjecutaScriptOracle(script, filas, g);
        EXPECT_EQ(g.registro.size(), 3);
        EXPECT_EQ(filas, c.total) << c.antes << " " << c.cuentas.size();
    }
}

TEST(EjecutaScriptOracle, EstadoSinResultadoSeLimpiaSolo)
{
    const struct { int errores; long numero; int quedan; } casos[] = {{1, 265929, 0}, {2, 265929, 2}, {1, 5, 1}};
    for (const auto& c : casos) {
        Grabador g;
        g.errores = c.errores;
        g.numeroError = c.numero;
        QString script = "DELETE FROM T";
        long filas = 0;
        EjecutaScriptOracle(script, filas, g);
        EXPECT_EQ(g.errores, c.quedan) << c.errores << " " << c.numero;
    }
}

TEST(FiltraSentenciaOracle, SinEquivalente)
{
    QString s = "set nocount on";
    EXPECT_EQ(FiltraSentenciaOracle(s), "");
    EXPECT_EQ(s, "");
    s = "INSERT INTO T VALUES (1)";
    EXPECT_EQ(FiltraSentenciaOracle(s), "INSERT INTO T VALUES (1)");
}
