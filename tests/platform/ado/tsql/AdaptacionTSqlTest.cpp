/*
 * Checks AdaptarLote, which turns a T-SQL batch into a list of Sentencia records meant to run on
 * SQLite, against expected renderings and expected failures. Describir flattens each Sentencia
 * into one comparable line, so the table test compares whole batches as newline-joined text. The
 * length test reads the sql of a single statement directly, with no flattening. The failure tests
 * require an ErrorVB carrying ErrorAdaptacion and a non-empty description, and the nesting test
 * fixes the depth bound: 200 levels must adapt, 100000 must throw.
 */
#include "AdaptacionTSql.h"
#include "ErrorVB.h"

#include <gtest/gtest.h>

#include <QRegularExpression>

using namespace ado::tsql;

namespace {

// One line per statement: the SQL (blanks collapsed), "BEGIN"/"COMMIT"/"ROLLBACK", or
// "EXEC name(arg|arg)", after "IF [NOT] EXISTS(guard) " when guarded.
QStringList Describir(const std::vector<Sentencia>& lote)
{
    // Any run of whitespace, CR and LF included, becomes one space, so expectations need not copy
    // the input's spacing; being static, the pattern is built once for every call.
    static const QRegularExpression blancos(QStringLiteral("\\s+"));
    QStringList lineas;
    for (const Sentencia& s : lote) {
        QString linea;
        // A guard is printed only when its text is non-empty; guardiaNegada picks the NOT form,
        // and the trailing space separates the guard from the statement it protects.
        if (!s.guardia.isEmpty())
            linea = (s.guardiaNegada ? QStringLiteral("IF NOT EXISTS(") : QStringLiteral("IF EXISTS("))
                  + s.guardia + QStringLiteral(") ");
        // Each class prints its own text: the transaction classes print a fixed keyword whatever
        // T-SQL spelling produced them, so BEGIN TRAN and BEGIN TRANSACTION, or COMMIT WORK and
        // commit tran x, compare alike.
        switch (s.clase) {
        case Sentencia::Clase::Sql: linea += s.sql; break;
        case Sentencia::Clase::Comenzar: linea += QStringLiteral("BEGIN"); break;
        case Sentencia::Clase::Confirmar: linea += QStringLiteral("COMMIT"); break;
        case Sentencia::Clase::Deshacer: linea += QStringLiteral("ROLLBACK"); break;
        case Sentencia::Clase::Procedimiento:
            // Name and arguments joined by '|': sql sp_X with arguments {"1"} gives EXEC sp_X(1),
            // and no arguments give EXEC sp_Limpiar().
            linea += QStringLiteral("EXEC %1(%2)").arg(s.sql, s.argumentos.join(u'|'));
            break;
        }
        // replace changes linea in place and returns it, so the collapsed text is what is
        // appended; a CR/LF inside a literal collapses too, which is why 'línea\r\notra' is
        // expected as 'línea otra'.
        lineas << linea.replace(blancos, QStringLiteral(" "));
    }
    return lineas;
}

// One table row: nombre labels failures through SCOPED_TRACE, tsql is the input batch, and
// esperado holds one Describir line per statement, in order; an empty list means the batch must
// yield no statement at all.
struct Caso {
    const char* nombre;
    const char* tsql;
    QStringList esperado;
};

// Built from the statements the program sends.
const Caso kCasos[] = {
    {"nolock y TOP 1 sin ORDER BY", "SELECT TOP 1 * FROM AUX_ERR  with(nolock) ",
     {"SELECT * FROM AUX_ERR LIMIT 1"}},
    {"NOLOCK en otra forma y caja", "Select TOP 1 * from T WITH ( NoLock )  where a = 1",
     {"Select * from T where a = 1 LIMIT 1"}},
    {"nolock pegado al WHERE y a la vieja usanza", "SELECT a FROM T with(nolock)WHERE b IN (SELECT c FROM U (nolock))",
     {"SELECT a FROM T WHERE b IN (SELECT c FROM U)"}},
    // SQLite knows no table hint: every one goes, in every form, and no literal, quoted name or
    // comment is taken for one.
    {"pistas de toda forma",
     "SELECT a FROM T WITH (NOLOCK, INDEX(IX_T)) INNER JOIN U AS V (nolock) ON V.b = T.b, W with /* c */ (readuncommitted) "
     "WHERE a = 'with(nolock)' AND [x (nolock)] = 1",
     {"SELECT a FROM T INNER JOIN U AS V ON V.b = T.b, W WHERE a = 'with(nolock)' COLLATE SQLSERVER AND \"x (nolock)\" = 1"}},
    {"pistas que no leen sin confirmar", "UPDATE T WITH (ROWLOCK, UPDLOCK) SET a = 1 WHERE b IN (SELECT b FROM U WITH (INDEX = IX_U))",
     {"UPDATE T SET a = 1 WHERE b IN (SELECT b FROM U)"}},
    {"TOP con columnas y ORDER BY",
     "SELECT TOP 1000 DESCRIPCION,IDARTICULO FROM VT_MA_ARTICULOS  with(nolock)  WHERE SUSPENDIDO = 0 ORDER BY DESCRIPCION",
     {"SELECT DESCRIPCION,IDARTICULO FROM VT_MA_ARTICULOS WHERE SUSPENDIDO = 0 ORDER BY DESCRIPCION LIMIT 1000"}},
    {"TOP (n) y DISTINCT TOP", "SELECT DISTINCT TOP (3) a FROM t ORDER BY a",
     {"SELECT DISTINCT a FROM t ORDER BY a LIMIT 3"}},
    {"TOP en subconsultas anidadas (paginación)",
     "SELECT * FROM (SELECT TOP 20 *  FROM CLIENTES WHERE Codigo NOT IN (SELECT TOP 40 Codigo FROM CLIENTES "
     "WHERE Activo=1 Order by [Nombre] Asc )  and Activo=1   Order by [Nombre] Asc ) AS Paginacion",
     {"SELECT * FROM (SELECT * FROM CLIENTES WHERE Codigo NOT IN (SELECT Codigo FROM CLIENTES WHERE Activo=1 "
      "Order by \"Nombre\" Asc LIMIT 40 ) and Activo=1 Order by \"Nombre\" Asc LIMIT 20 ) AS Paginacion"}},
    {"TOP 100 PERCENT, subconsulta con TOP 1, dbo. y corchetes",
     "SELECT     TOP 100 PERCENT IdFamilia, (SELECT     TOP 1 idfamilia FROM v_ta_familias a "
     " Where Len(LTrim(RTrim(a.IdFamilia))) < 3 ORDER BY idfamilia DESC) AS [relative] "
     "FROM dbo.V_TA_FAMILIAS b Where IdFamilia<>'' ORDER BY IdFamilia",
     {"SELECT IdFamilia, (SELECT idfamilia FROM v_ta_familias a Where Len(LTrim(RTrim(a.IdFamilia))) < 3 "
      "ORDER BY idfamilia DESC LIMIT 1) AS \"relative\" FROM V_TA_FAMILIAS b Where IdFamilia<>'' ORDER BY IdFamilia"}},
    {"nombres con blancos entre corchetes",
     "Select * from MV_EJERCICIOS  with(nolock)  where [FECHA DESDE] <= '01/03/2021' and [FECHA HASTA] >= '01/03/2021'",
     {"Select * from MV_EJERCICIOS where \"FECHA DESDE\" <= '2021-03-01 00:00:00' and \"FECHA HASTA\" >= '2021-03-01 00:00:00'"}},
    {"fechas con hora, y textos que no son fechas",
     "UPDATE T SET F = '23/02/2021 14:35', G = '1/2/2021 8:05:09', H = '32/13/2021', I = '23/02/21', J = ' 23/02/2021'",
     {"UPDATE T SET F = '2021-02-23 14:35:00', G = '2021-02-01 08:05:09', H = '32/13/2021', I = '23/02/21', J = ' 23/02/2021'"}},
    {"los literales no se tocan",
     "INSERT INTO T VALUES ('SELECT TOP 5 * FROM dbo.X with(nolock) [a] + b; GETDATE()', N'D''Ors', 'línea\r\notra')",
     {"INSERT INTO T VALUES ('SELECT TOP 5 * FROM dbo.X with(nolock) [a] + b; GETDATE()', 'D''Ors', 'línea otra')"}},
    {"+ junto a texto es ||; entre números sigue siendo suma",
     "SELECT 'A' + CODIGO + 'B' AS X, T.A + 'x', 'a' + b * 2, IMPORTE + 1, (N'p' + q) + r FROM T",
     {"SELECT 'A' || CODIGO || 'B' AS X, (T.A) || 'x', 'a' || (b * 2), IMPORTE + 1, ('p' || q) || r FROM T"}},
    {"+ junto a funciones de texto", "SELECT LTRIM(a) + b, CONVERT(NVARCHAR, n) + c, d + e FROM T",
     {"SELECT LTRIM(a) || b, CONVERT('NVARCHAR', n) || c, d + e FROM T"}},
    {"CONVERT con estilo 103 y CONVERT(INT)",
     "SELECT CONVERT(NVARCHAR,[Fecha],103) AS [Fecha], convert(int, x) FROM T WHERE CONVERT(NVARCHAR,[Nombre]) LIKE '%ana%'",
     {"SELECT CONVERT('NVARCHAR', \"Fecha\",103) AS \"Fecha\", CONVERT('INT', x) FROM T WHERE CONVERT('NVARCHAR', \"Nombre\") LIKE '%ana%'"}},
    {"CONVERT de un literal a texto es el literal (luego fecha ISO)",
     "INSERT INTO L (FECHA, C) VALUES ( convert(varchar(10),'23/02/2021',103), CONVERT(char(2), 'abc'))",
     {"INSERT INTO L (FECHA, C) VALUES ( '2021-02-23 00:00:00', 'ab')"}},
    {"CAST e ISNULL", "SELECT CAST(a AS varchar(3)), CAST('23/02/2021' AS datetime), ISNULL(UD_TTE,IDUNIDAD) AS IDUNIDAD FROM T",
     {"SELECT CONVERT('VARCHAR(3)', a), CONVERT('DATETIME', '2021-02-23 00:00:00'), IFNULL(UD_TTE,IDUNIDAD) AS IDUNIDAD FROM T"}},
    {"funciones registradas pasan tal cual",
     "SELECT MAX(IDARTICULO) FROM V WHERE SUBSTRING(IDARTICULO,1,1) = ' ' AND CHARINDEX('e',IDARTIculo,1) = 0 AND LEN(x) > getDate()",
     {"SELECT MAX(IDARTICULO) FROM V WHERE SUBSTRING(IDARTICULO,1,1) = ' ' COLLATE SQLSERVER AND CHARINDEX('e',IDARTIculo,1) = 0 AND LEN(x) > getDate()"}},
    {"un texto comparado compara como el servidor; fechas, números y asignaciones no",
     "SELECT TOP 1 * FROM T WHERE LTRIM(RTRIM(C)) ='abc' AND 'x' <> D AND F >= '01/03/2021' AND N = '12' AND E = 'a' COLLATE BINARY",
     {"SELECT * FROM T WHERE LTRIM(RTRIM(C)) ='abc' COLLATE SQLSERVER AND 'x' COLLATE SQLSERVER <> D "
      "AND F >= '2021-03-01 00:00:00' AND N = '12' AND E = 'a' COLLATE BINARY LIMIT 1"}},
    {"DELETE sin FROM", "DELETE TA_CONFIG_FORM WHERE FORMULARIO = 'f'; delete from T",
     {"DELETE FROM TA_CONFIG_FORM WHERE FORMULARIO = 'f' COLLATE SQLSERVER", "delete from T"}},
    {"UPDATE ... FROM la misma tabla",
     "UPDATE MV_TRANSMISIONES SET LOG='a,b' FROM MV_TRANSMISIONES WHERE TRANSMISION=3",
     {"UPDATE MV_TRANSMISIONES SET LOG='a,b' WHERE TRANSMISION=3"}},
    {"guion de transacción en varias líneas",
     "BEGIN TRANSACTION \r\r INSERT INTO T VALUES (1, 'a;b')\r\nINSERT INTO T VALUES (2)\r\nCOMMIT TRANSACTION",
     {"BEGIN", "INSERT INTO T VALUES (1, 'a;b')", "INSERT INTO T VALUES (2)", "COMMIT"}},
    {"formas de transacción", "BEGIN TRAN\nROLLBACK TRANSACTION\nCOMMIT\nROLLBACK\ncommit tran x\nCOMMIT WORK",
     {"BEGIN", "ROLLBACK", "COMMIT", "ROLLBACK", "COMMIT", "COMMIT"}},
    {"una sentencia en varias líneas no se corta",
     "INSERT INTO T (A)\r\nSELECT A FROM U\r\nUNION\r\nSELECT B FROM V\r\nUPDATE T SET A = 1\r\nWHERE B = 2\r\nSELECT 1 SELECT 2",
     {"INSERT INTO T (A) SELECT A FROM U UNION SELECT B FROM V", "UPDATE T SET A = 1 WHERE B = 2", "SELECT 1", "SELECT 2"}},
    {"SET NOCOUNT, GO y líneas vacías", "SET NOCOUNT ON\r\n\r\nSELECT 1\rGO\rSELECT 2;;\nSET NOCOUNT OFF\nSELECT GO",
     {"SELECT 1", "SELECT 2", "SELECT GO"}},
    {"IF NOT EXISTS en la misma línea",
     "IF NOT EXISTS(SELECT * FROM MV_TransmisionesCFG WHERE Nombre='SINCRONIZACION' AND Tipo='R') "
     "INSERT INTO MV_TransmisionesCFG (Nombre,Tipo) VALUES ('SINCRONIZACION','R')",
     {"IF NOT EXISTS(SELECT * FROM MV_TransmisionesCFG WHERE Nombre='SINCRONIZACION' COLLATE SQLSERVER "
      "AND Tipo='R' COLLATE SQLSERVER) "
      "INSERT INTO MV_TransmisionesCFG (Nombre,Tipo) VALUES ('SINCRONIZACION','R')"}},
    {"if exists en dos líneas, con TOP en la guarda",
     "if exists(select top 1 idrubro from v_ta_rubros with(nolock) where idrubro = '01') \r\n"
     " update v_ta_rubros set descripcion = 'Bebidas' where idrubro = '01' \r\nSELECT 1",
     {"IF EXISTS(select idrubro from v_ta_rubros where idrubro = '01' LIMIT 1) "
      "update v_ta_rubros set descripcion = 'Bebidas' where idrubro = '01'",
      "SELECT 1"}},
    {"exec con argumentos de texto, número, fecha, negativo y NULL",
     " exec sp_ActualizaControlTransmision 'V','C1-37','23/02/2021','O''Brien',0,-12.5,NULL,N'x'",
     {"EXEC sp_ActualizaControlTransmision('V'|'C1-37'|'2021-02-23 00:00:00'|'O''Brien'|0|-12.5|NULL|'x')"}},
    {"execute dbo. sin argumentos, y guardado", "EXECUTE dbo.sp_Limpiar\nIF EXISTS (SELECT 1 FROM T) EXEC [sp_X] 1",
     {"EXEC sp_Limpiar()", "IF EXISTS(SELECT 1 FROM T) EXEC sp_X(1)"}},
    {"comentarios", "SELECT a -- TOP 5 'x\n FROM t /* ; */ WHERE b = 1", {"SELECT a FROM t WHERE b = 1"}},
    {"lote vacío", " \r\n ; \r\n", {}},
};

// Runs every row of kCasos, so one failing row still lets the others report.
TEST(AdaptacionTSql, TablaDeCasos)
{
    for (const Caso& c : kCasos) {
        SCOPED_TRACE(c.nombre);
        // An ErrorVB thrown by a row that should adapt is recorded as a failure with its message,
        // and the loop goes on with the next row instead of leaving the test.
        try {
            // Both sides are joined with newlines before comparing, so a mismatch prints the whole
            // batch statement by statement; e.g. the transaction script must read BEGIN, two
            // INSERT lines, then COMMIT.
            EXPECT_EQ(Describir(AdaptarLote(QString::fromUtf8(c.tsql))).join(u'\n').toStdString(),
                      c.esperado.join(u'\n').toStdString());
        } catch (const ErrorVB& e) {
            ADD_FAILURE() << e.what();
        }
    }
}

// The text written back can be longer than the text read (quotes doubled, a short date made
// ISO, a blank put back between words), and letters, digits and blanks of other alphabets count
// as such: each case written exactly, never cut short or run past.
TEST(AdaptacionTSql, EscrituraMasLargaQueLaLeidaYOtrosAlfabetos)
{
    // Each input holds one statement whose adapted text must match exactly, including the blanks
    // that Describir would otherwise collapse.
    const struct {
        const char* tsql;
        const char* esperado;
    } casos[] = {
        {"SELECT '',[\"\"],\"\"\"\"\"\" FROM t", "SELECT '',\"\"\"\"\"\",\"\"\"\"\"\" FROM t"},
        {"SELECT '1/2/2021','1/2/2021 1:02' FROM t", "SELECT '2021-02-01 00:00:00','2021-02-01 01:02:00' FROM t"},
        {"SELECT a FROM t with(nolock)WHERE b=1", "SELECT a FROM t WHERE b=1"},
        {"SELECT\u00a0año,\u0661\u0662 FROM t WHERE ñ = 'Ñu'", "SELECT\u00a0año,\u0661\u0662 FROM t WHERE ñ = 'Ñu' COLLATE SQLSERVER"},
    };
    for (const auto& c : casos) {
        SCOPED_TRACE(c.tsql);
        const auto lote = AdaptarLote(QString::fromUtf8(c.tsql));
        // ASSERT leaves the whole test at the first input that splits into several statements or
        // vanishes, because lote[0] below would then be out of range or meaningless.
        ASSERT_EQ(lote.size(), 1u);
        // The sql is compared without Describir, so the non-ASCII blank after SELECT must survive
        // unchanged and doubled quotes must come out complete: [""] becomes a six-quote name.
        EXPECT_EQ(lote[0].sql.toStdString(), c.esperado);
    }
}

// What cannot be adapted fails: run as something else it would give wrong data silently.
TEST(AdaptacionTSql, LoQueNoSePuedeAdaptarFalla)
{
    // Each text must throw instead of adapting; the trailing notes name the construct each row
    // exercises.
    const char* const casos[] = {
        "SELECT 'abc",                                        // literal sin cerrar
        "SELECT [abc FROM t",                                 // corchete sin cerrar
        "SELECT (a FROM t",                                   // paréntesis sin cerrar
        "SELECT a) FROM t",
        "SELECT a FROM t WHERE b = #23/02/2021#",             // fecha al estilo Jet
        "SELECT @x",                                          // variables
        "DECLARE @x INT",
        "SELECT TOP 5 a FROM t UNION SELECT b FROM u",        // TOP de una parte de un UNION
        "SELECT TOP 10 PERCENT a FROM t",
        "SELECT TOP 5 WITH TIES a FROM t ORDER BY a",
        "SELECT TOP x a FROM t",
        "DELETE TOP (5) FROM t",
        "UPDATE A SET LOG='x' FROM A INNER JOIN B ON A.X=B.X",  // UPDATE ... FROM con unión
        "IF @x = 1 SELECT 1",
        "IF EXISTS (SELECT 1 FROM t)",                        // guarda sin sentencia
        "IF EXISTS (SELECT 1 FROM t) BEGIN TRANSACTION",
        "BEGIN SELECT 1 END",
        "SET DATEFORMAT dmy",
        "EXEC('SELECT 1')",
        "EXEC sp_X @p = 1",
        "EXEC sp_X 1,",
        "EXEC sp_X a",
        "SELECT CONVERT(NVARCHAR, a, estilo) FROM t",
        "SELECT CONVERT(a) FROM t",
        "PRINT 'x'",
        "SELECT a /* x /* y */ FROM t */",                   // comentario dentro de otro
        "SELECT a FROM t /* sin cerrar",
        "SELECT a FROM t WITH (NOLOCK, ?)",                  // pista que no se sabe quitar
        "SELECT ABS(nolock) FROM t",
    };
    // SCOPED_TRACE puts the offending text into any failure message from this iteration.
    for (const char* c : casos) {
        SCOPED_TRACE(c);
        try {
            // If no exception comes, the case adapted when it should not have; the failure message
            // shows what it turned into.
            const auto lote = AdaptarLote(QString::fromUtf8(c));
            ADD_FAILURE() << "adaptada: " << Describir(lote).join(u'\n').toStdString();
        } catch (const ErrorVB& e) {
            // Only an ErrorVB with ErrorAdaptacion passes; an exception of another type escapes
            // the catch and fails the test.
            EXPECT_EQ(e.Numero(), ErrorAdaptacion);
            EXPECT_FALSE(e.Descripcion().isEmpty());
        }
    }
}

// Nesting is bounded: a deep but sensible statement adapts, an absurd one fails at once
// instead of taking time that grows with the square of its depth.
TEST(AdaptacionTSql, AnidamientoAcotado)
{
    // Builds SELECT, then niveles opening parentheses, 'a' + b, the same number of closing ones,
    // then FROM t; e.g. niveles 2 gives SELECT (('a' + b)) FROM t.
    const auto anidada = [](int niveles) {
        return QStringLiteral("SELECT ") + QString(niveles, u'(') + QStringLiteral("'a' + b")
             + QString(niveles, u')') + QStringLiteral(" FROM t");
    };
    // 200 nested levels, with a + that must be rewritten beside a literal, must adapt without
    // throwing.
    EXPECT_NO_THROW(AdaptarLote(anidada(200)));
    try {
        // 100000 levels must throw ErrorAdaptacion; if the call returns, ADD_FAILURE marks the
        // test failed.
        AdaptarLote(anidada(100000));
        ADD_FAILURE() << "adaptada";
    } catch (const ErrorVB& e) {
        EXPECT_EQ(e.Numero(), ErrorAdaptacion);
    }
}

} // namespace
