/*
 * Exercises the query-building helpers of ReglasConsulta through table-driven GoogleTest cases.
 * The helpers covered wrap a caller's condition, read a row limit, build SELECT statements from a
 * column mask or from a table's column list, and complete a statement with its WHERE. Others pick
 * default columns for known tables and add a LIKE filter to a tree query. Several helpers take the
 * search field or the WHERE by reference, so the tests check both the returned text and that
 * argument after the call. Each looped case streams its input into the failure message so a
 * failing row names itself.
 */
#include "ReglasConsulta.h"

#include "ImprimirQt.h"
#include "Lib_FrmCons3Tree.h"
#include "MotorConsultas.h"

#include <gtest/gtest.h>

TEST(ReglasConsulta, CondicionYLimite)
{
    // The cases show that a condition holding '=' that does not start with '(' is wrapped in " ("
    // and ") ". One that starts with '(' or holds no '=' comes back untouched, blanks and empty
    // text included. A leading space counts as not starting with '(', so " (A=1)" is wrapped
    // again.
    const struct {
        const char* where;
        const char* resultado;
    } condiciones[] = {{"X=1", " (X=1) "}, {"(A=1) OR (B=2)", "(A=1) OR (B=2)"}, {"x", "x"}, {" x ", " x "},
                       {"", ""},       {" (A=1)", " ( (A=1)) "}};
    for (const auto& c : condiciones)
        EXPECT_EQ(EnvolverCondicion(c.where), c.resultado) << c.where;

    // Blank, empty, zero or non-numeric text falls back to 1000. Numeric text is trimmed and read
    // up to its first non-digit ("12abc" gives 12), and a fraction rounds half to even: 2.5 gives
    // 2, 3.5 gives 4.
    const struct {
        const char* texto;
        int n;
    } limites[] = {{" ", 1000}, {"", 1000}, {"0", 1000}, {"abc", 1000}, {"250", 250},
                   {" 250 ", 250}, {"2.5", 2}, {"3.5", 4}, {"12abc", 12}};
    for (const auto& l : limites)
        EXPECT_EQ(LimiteFilas(l.texto), l.n) << l.texto;
}

TEST(ReglasConsulta, SentenciaDeMascara)
{
    // The mask's third field is a '|'-delimited column list and its fourth an optional filter.
    // With an empty search field the first listed column becomes the field and the ORDER BY. Some
    // tables are rewritten or get a fixed filter (V_MA_ARTICULOS becomes VT_MA_ARTICULOS with
    // SUSPENDIDO = 0). The mask's own filter beats the caller's WHERE, and the caller's WHERE
    // beats a table's fixed filter.
    const struct {
        const char* nombre;
        MascaraConsulta mascara;
        const char* campo;        // CampoBusqueda before
        const char* where;
        const char* sentencia;    // nullptr: the table must be configured
        const char* campoDespues;
    } casos[] = {
        {"articulos", {"ARTICULOS", "V_MA_ARTICULOS", "|DESCRIPCION|IDARTICULO|", {}}, "", "",
         "SELECT TOP 1000 DESCRIPCION,IDARTICULO FROM VT_MA_ARTICULOS  with(nolock)  WHERE SUSPENDIDO = 0 ORDER BY "
         "DESCRIPCION",
         "DESCRIPCION"},
        {"una columna", {"T", "TA_X", "|CODIGO|", {}}, "", "", nullptr, ""},
        {"una columna con campo", {"T", "TA_X", "|CODIGO|", {}}, "CODIGO", "",
         "SELECT TOP 1000 CODIGO FROM TA_X  with(nolock)  ORDER BY CODIGO", "CODIGO"},
        {"lista vacia", {"T", "TA_X", "", {}}, "X", "", "SELECT TOP 1000 * FROM TA_X  with(nolock)  ORDER BY X", "X"},
        {"primera vacia", {"T", "TA_X", "||A|", {}}, "", "", "SELECT TOP 1000 ,A FROM TA_X with(nolock) ", ""},
        {"filtro de la mascara", {"T", "TA_X", "|A|B|", "B = 1"}, "", " (C=2) ",
         "SELECT TOP 1000 A,B FROM TA_X  with(nolock)  WHERE B = 1 ORDER BY A", "A"},
        {"where del llamador", {"T", "TA_X", "|A|B|", {}}, "", " (C=2) ",
         "SELECT TOP 1000 A,B FROM TA_X  with(nolock)  WHERE  (C=2)  ORDER BY A", "A"},
        {"clientes", {"C", "vt_clientes", "|RAZON_SOCIAL|CODIGO|", {}}, "", "",
         "SELECT TOP 1000 RAZON_SOCIAL,CODIGO FROM vt_clientes  with(nolock)  WHERE Dada_De_Baja = 0 ORDER BY "
         "RAZON_SOCIAL",
         "RAZON_SOCIAL"},
        {"proveedores con where", {"P", "VT_PROVEEDORES", "|RAZON_SOCIAL|CODIGO|", {}}, "CODIGO", "X=1",
         "SELECT TOP 1000 RAZON_SOCIAL,CODIGO FROM VT_PROVEEDORES  with(nolock)  WHERE X=1 ORDER BY CODIGO", "CODIGO"},
    };
    for (const auto& c : casos) {
        // Copied into a mutable QString because SentenciaDeMascara may overwrite the search field
        // in place.
        QString campo = c.campo;
        const auto s = SentenciaDeMascara(c.mascara, 1000, campo, c.where);
        // A refused mask returns no statement; its search field is not checked.
        if (!c.sentencia) {
            EXPECT_FALSE(s.has_value()) << c.nombre;
            continue;
        }
        // ASSERT rather than EXPECT, so the dereference below is never reached on an empty
        // optional.
        ASSERT_TRUE(s.has_value()) << c.nombre;
        EXPECT_EQ(*s, c.sentencia) << c.nombre;
        EXPECT_EQ(campo, c.campoDespues) << c.nombre;
    }
}

TEST(ReglasConsulta, ColumnasDerivadasYSentencias)
{
    // Seeded with a value so the test shows that ColumnasDerivadas overwrites it. The columns come
    // back in reverse table order with a trailing comma, and the last description column becomes
    // the field.
    QString campo = "PREVIO";
    const QString columnas = ColumnasDerivadas({"IDRUBRO", "DESCRIPCION"}, "V_TA_RUBROS", campo);
    EXPECT_EQ(columnas, "DESCRIPCION,IDRUBRO,");
    EXPECT_EQ(campo, "DESCRIPCION");
    // SentenciaDerivada drops the trailing comma and adds no with(nolock). An empty WHERE adds
    // nothing; a non-empty one follows "WHERE " verbatim, its own spaces included.
    EXPECT_EQ(SentenciaDerivada("V_TA_RUBROS", columnas, 1000, campo, ""),
              "SELECT TOP 1000 DESCRIPCION,IDRUBRO FROM V_TA_RUBROS  ORDER BY DESCRIPCION");
    EXPECT_EQ(SentenciaDerivada("V_TA_RUBROS", columnas, 5, campo, " (X=1) "),
              "SELECT TOP 5 DESCRIPCION,IDRUBRO FROM V_TA_RUBROS WHERE   (X=1)  ORDER BY DESCRIPCION");

    // The bookkeeping columns stay out, but for the two tables that are looked up by them; the
    // last description column in table order is the one searched.
    campo.clear();
    EXPECT_EQ(ColumnasDerivadas({"ID", "CODIGO", "NOMBRE", "FECHAHORA_GRABACION", "DETALLE", "X"}, "T", campo),
              "X,DETALLE,NOMBRE,CODIGO,");
    EXPECT_EQ(campo, "DETALLE");
    campo.clear();
    EXPECT_EQ(ColumnasDerivadas({"ID", "CODIGO"}, "v_mv_mutuales", campo), "CODIGO,ID,");
    EXPECT_EQ(campo, "ID");
    campo = "DEL_LLAMADOR";
    // No columns yield an empty list, and the caller's field survives untouched.
    EXPECT_EQ(ColumnasDerivadas({}, "NO_EXISTE", campo), "");
    EXPECT_EQ(campo, "DEL_LLAMADOR");
    // With an empty list the statement selects " * " and still orders by the caller's field.
    EXPECT_EQ(SentenciaDerivada("NO_EXISTE", "", 1000, campo, ""),
              "SELECT TOP 1000  *  FROM NO_EXISTE  ORDER BY DEL_LLAMADOR");
    // The column case is kept as given, and the field passed as a literal orders the result.
    EXPECT_EQ(SentenciaDerivada("V_TA_DEPOSITO", "Descripcion,IdDeposito,UnidadNegocio,", 1000, "IDDEPOSITO", ""),
              "SELECT TOP 1000 Descripcion,IdDeposito,UnidadNegocio FROM V_TA_DEPOSITO  ORDER BY IDDEPOSITO");

    // SentenciaCompleta prefixes " WHERE " when the condition lacks it and writes that prefixed
    // form back into the caller's string.
    QString where = " (CODIGO = 1) ";
    EXPECT_EQ(SentenciaCompleta("SELECT * FROM V_TA_CPTE", where), "SELECT * FROM V_TA_CPTE WHERE  (CODIGO = 1) ");
    EXPECT_EQ(where, " WHERE  (CODIGO = 1) ");
    where = " where x = 1";
    // A condition that already starts with "where" is kept. The table name v_ma_articulos is
    // replaced case-insensitively by VT_MA_ARTICULOS.
    EXPECT_EQ(SentenciaCompleta("select a from v_ma_articulos", where), "select a from VT_MA_ARTICULOS where x = 1");
    where.clear();
    EXPECT_EQ(SentenciaCompleta("select a from T", where), "select a from T");
}

TEST(ReglasConsulta, ColumnasPorDefecto)
{
    // ColumnasPorDefecto matches the table name case-insensitively, and the bracketed
    // [MA_CAMIONES] is still recognised. For some tables the third output is set to an empty
    // string, and an unknown table leaves all three outputs as they came in.
    const struct {
        const char* tabla;
        const char* descripcion;
        const char* devuelto;
        const char* extra;
    } casos[] = {
        {"V_TA_RUBROS", "DESCRIPCION", "IDRUBRO", ""},
        {"v_ta_rubros", "DESCRIPCION", "IDrubro", ""},
        {"V_TA_Bancos", "DESCRIPCION", "IDBanco", ""},
        {"V_TA_RETENCIONES", "Descripcion", "IdRetencion", ""},
        {"V_TA_Cpte", "Descripcion", "CODIGO", ""},
        {"P_TA_Areas", "Descripcion", "IDAreas", ""},
        {"P_TA_TITULOs", "Descripcion", "IDTITULO", ""},
        {"P_TA_Funciones", "DESCRIPCION", "IDFunciones", ""},
        {"P_MA_Empresas", "NombreEmpresa", "IDEmpresa", ""},
        {"V_TA_TipoArticulo", "DESCRIPCION", "IDTIPO", ""},
        {"TA_TipoArticulo", "DESCRIPCION", "IDTIPO", ""},
        {"V_TA_CPRA_VTA", "DESCRIPCION", "IDCOND_CPRA_VTA", ""},
        {"TA_Rubros", "DESCRIPCION", "IDRubro", ""},
        {"TA_Cpte", "DESCRIPCION", "CODIGO", "DESCRIPCION"},
        {"TA_PAISES", "DESCRIPCION", "CODIGO", "DESCRIPCION"},
        {"V_MA_ARTICULOS", "DESCRIPCION", "IDARTICULO", "DESCRIPCION"},
        {"MA_ARTICULOS", "DESCRIPCION", "IDARTICULO", "DESCRIPCION"},
        {"ma_clientes", "Razon_Social", "Codigo", "Codigo_sucursal"},
        {"MA_PROVEEDORES", "Razon_Social", "Codigo", "Razon_Social"},
        {"MA_AGENTES", "Razon_Social", "Codigo", "Razon_Social"},
        {"MA_MARCAS", "Descripcion", "Codigo", "Descripcion"},
        {"MA_CHOFERES", "APELLIDO", "CODIGO", "NOMBRES"},
        {"[MA_CAMIONES]", "nombre", "Codigo", "nombre"},
        {"MV_PROMOCIONES", "ASUNTO", "ID", "ASUNTO"},
        {"TA_USUARIOS", "NOMBRE", "NOMBRE", ""},
        {"vt_proveedores", "d", "v", "e"},
        {"MV_STOCK", "d", "v", "e"},
        {"[MA_OTRA]", "d", "v", "e"},
    };
    for (const auto& c : casos) {
        // Seeding the outputs with "d", "v" and "e" makes any output the call leaves alone visible
        // in the comparison.
        QString d = "d", v = "v", e = "e";
        ColumnasPorDefecto(c.tabla, d, v, e);
        EXPECT_EQ(QStringList({d, v, e}), QStringList({c.descripcion, c.devuelto, c.extra})) << c.tabla;
    }
    // Without a run nothing is shown: the return column comes back.
    QString d, v, e;
    DefQConsulta("V_TA_RUBROS", d, v, e, false);
    EXPECT_EQ(v, "IDRUBRO");
}

TEST(ReglasConsulta, FiltroDelArbol)
{
    // The filter goes before ORDER BY as " where Descripcion like '%abc%'". Feeding the result
    // back in joins a second filter with " and ", and the apostrophe in "o'x" is doubled.
    const FiltroArbol uno = ArmarFiltroArbol("SELECT Codigo, Descripcion FROM T ORDER BY Codigo", "abc");
    EXPECT_EQ(uno.sql, "SELECT Codigo, Descripcion FROM T  where Descripcion like '%abc%' ORDER BY Codigo");
    const FiltroArbol dos = ArmarFiltroArbol(uno.sql, "o'x");
    EXPECT_EQ(dos.sql, "SELECT Codigo, Descripcion FROM T  where Descripcion like '%abc%'  and Descripcion like "
                       "'%o''x%' ORDER BY Codigo");
}
