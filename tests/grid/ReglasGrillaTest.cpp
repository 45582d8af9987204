/*
 * Checks the grid's SQL rules on an EstadoGrilla value: the sort clause, the search condition, the
 * page and count statements for each engine, reading and applying column aliases, building the
 * column lists, rejecting statements, and writing and restoring saved choices. The page functions
 * pass their results through the state. ArmarOrden leaves OrderBy and ArmarWhere leaves
 * WhereConsulta. The FROM text that ArmarConsultaPagina returns carries both, so the calls run in
 * that order before SentenciaPagina.
 */
#include "ReglasGrilla.h"

#include "ImprimirQt.h"
#include "LineaSesion.h"

#include <gtest/gtest.h>

using ado::Motor;

namespace {

const QString Ejemplo = "SELECT Codigo, Nombre, Alta FROM CLIENTES WHERE Activo=1 ORDER BY Nombre ";

// With 20 rows a page, page "3" spans rows 41 to 60: (3 - 1) * 20 = 40 is kept out by ">", and 3 *
// 20 = 60 is kept in by "<=". The key Codigo follows the sort column inside OVER, as the expected
// texts show.
EstadoGrilla EstadoEjemplo()
{
    EstadoGrilla e;
    e.sql = Ejemplo;
    e.PrimaryKey = "Codigo";
    e.PageSize = 20;
    e.Campos = "[Nombre], Codigo";
    return e;
}

struct Armado {
    QString desde, pagina;
};

// The clauses in the order the page read builds them.
Armado Armar(EstadoGrilla& e, Motor motor, const QString& pagina, const QString& encabezado = "Nombre")
{
    ArmarOrden(e, encabezado);
    ArmarWhere(e);
    const QString desde = ArmarConsultaPagina(e, motor, pagina);
    // SentenciaPagina puts the chosen columns before this FROM text and closes with ORDER BY
    // Paginacion.FilaPaginacion, so the rows come back in their numbered order.
    return {desde, SentenciaPagina(e, desde)};
}

} // namespace

// Whether every row lands on exactly one page is run against a database in the control's
// tests; here the texts: SQL Server and Oracle differ only in the derived table's name.
TEST(SentenciasPagina, EjemploEnLasTresFormas)
{
    // The inner query numbers every row of the filtered statement by the sort plus the key, and
    // the outer WHERE keeps only the page's range. The statement's own condition sits inside, in
    // parentheses.
    const QString numeradas = " FROM (SELECT * FROM (SELECT CLIENTES.*, ROW_NUMBER() OVER (ORDER BY Nombre, Codigo) "
                              "AS FilaPaginacion FROM CLIENTES WHERE (Activo=1) ) Numeradas "
                              "WHERE FilaPaginacion > 40 AND FilaPaginacion <= 60";
    // For SQLite, LIMIT 20 OFFSET 40 cuts the page first with the same sort, and ROW_NUMBER then
    // numbers only the 20 rows left, so the final ORDER BY on FilaPaginacion still holds.
    const struct { Motor motor; QString desde; } casos[] = {
        {Motor::SqlServer, numeradas + ") AS Paginacion "},
        {Motor::Oracle, numeradas + ")  Paginacion "},
        {Motor::Sqlite, " FROM (SELECT *, ROW_NUMBER() OVER (ORDER BY Nombre, Codigo) AS FilaPaginacion FROM (SELECT * "
                        "FROM CLIENTES WHERE (Activo=1)  ORDER BY Nombre, Codigo LIMIT 20 OFFSET 40) Pagina) AS Paginacion "},
    };
    for (const auto& c : casos) {
        EstadoGrilla e = EstadoEjemplo();
        const Armado a = Armar(e, c.motor, "3");
        EXPECT_EQ(e.OrderBy, " ORDER BY Nombre ");
        EXPECT_EQ(e.WhereConsulta, "WHERE (Activo=1) ");
        EXPECT_EQ(a.desde, c.desde) << int(c.motor);
        EXPECT_EQ(a.pagina, "SELECT  [Nombre], Codigo " + c.desde + " ORDER BY Paginacion.FilaPaginacion");
        // With no search text, the count statement is the statement without its ORDER BY, and its
        // WHERE stays as written, not wrapped.
        EXPECT_EQ(SentenciaConteo(e), "SELECT Codigo, Nombre, Alta FROM CLIENTES WHERE Activo=1 ");
    }
}

TEST(SentenciasPagina, CondicionOrdenYClave)
{
    // sent is the starting OrdenSent, over is the sort expected inside OVER (...), and conteo is
    // the expected count statement.
    const struct {
        const char* caso;
        QString sql, clave, filtro, orderBy;
        int sent;
        QString where, over, conteo;
    } casos[] = {
        {"busqueda y orden del ejemplo", Ejemplo, "Codigo", " CONVERT(NVARCHAR,[Nombre]) LIKE '%ana%'", "", 1,
         "WHERE (Activo=1)  AND  CONVERT(NVARCHAR,[Nombre]) LIKE '%ana%'", "[Nombre] Asc, Codigo",
         "SELECT Codigo, Nombre, Alta FROM CLIENTES WHERE (Activo=1)  and  CONVERT(NVARCHAR,[Nombre]) LIKE '%ana%'"},
        // An OR of the statement keeps the search condition and the page's range outside it.
        {"OR de la sentencia", "SELECT A FROM T WHERE A=1 OR B=2 ", "ID", " CONVERT(NVARCHAR,[N]) LIKE '%x%'", "", 0,
         "WHERE (A=1 OR B=2)  AND  CONVERT(NVARCHAR,[N]) LIKE '%x%'", "ID",
         "SELECT [N], ID FROM T WHERE (A=1 OR B=2)  and  CONVERT(NVARCHAR,[N]) LIKE '%x%'"},
        {"sin WHERE con condicion", "SELECT * FROM T ", "ID", " CONVERT(NVARCHAR,[N]) LIKE '%x%'", "", 0,
         " where  CONVERT(NVARCHAR,[N]) LIKE '%x%'", "ID", "SELECT [N], ID FROM T  where  CONVERT(NVARCHAR,[N]) LIKE '%x%'"},
        // The key is not repeated when the sort already names it, bracketed or not.
        {"clave ya en el orden", "SELECT * FROM T ORDER BY A, id DESC ", "ID", "", "", 0, "", "A, id DESC", "SELECT * FROM T "},
        {"clave entre corchetes", "SELECT * FROM T ", "ID", "", " Order by [ID] Desc ", 3, "", "[ID] Desc", "SELECT * FROM T "},
        {"clave vacia", "SELECT * FROM T ", "", "", "", 0, "", "ID", "SELECT * FROM T "},
    };
    // In the first case, OrdenSent 1 on the heading Nombre gives "[Nombre] Asc", followed by the
    // key. The search condition joins the wrapped WHERE with " AND " in the page text but with "
    // and " in the count statement. A statement with no WHERE gets " where ". The key is left out
    // of the sort when the sort already names it, as "[ID]" or as "id" in any case.
    for (const auto& c : casos) {
        EstadoGrilla e;
        e.sql = c.sql;
        e.PrimaryKey = c.clave;
        e.PageSize = 20;
        e.FiltroBusqueda = c.filtro;
        e.OrderBy = c.orderBy;
        e.OrdenSent = c.sent;
        e.Campos = "[N], ID";
        const Armado a = Armar(e, Motor::SqlServer, "1");
        EXPECT_EQ(e.WhereConsulta, c.where) << c.caso;
        EXPECT_TRUE(a.desde.contains("OVER (ORDER BY " + c.over + ") AS FilaPaginacion FROM "))
            << c.caso << ": " << a.desde.toStdString();
        // Page "1" gives the range > 0 and <= 20, and the expected WHERE ends right where the
        // derived table Numeradas closes.
        EXPECT_TRUE(a.desde.contains(" " + c.where + ") Numeradas WHERE FilaPaginacion > 0 AND FilaPaginacion <= 20)"))
            << c.caso << ": " << a.desde.toStdString();
        EXPECT_EQ(SentenciaConteo(e), c.conteo) << c.caso;
        // The build sets an empty PrimaryKey to "ID", which then stands alone as the sort.
        EXPECT_EQ(e.PrimaryKey, c.clave.isEmpty() ? "ID" : c.clave) << c.caso;
    }
}

TEST(SentenciasPagina, ProcedimientoYConteos)
{
    EstadoGrilla e;
    // An "exec" call is not paged: the page statement and the count statement are both the text as
    // given.
    e.sql = "exec sp_Log 12 ";
    e.PageSize = 20;
    EXPECT_EQ(Armar(e, Motor::Sqlite, "1").pagina, "exec sp_Log 12 ");
    EXPECT_EQ(SentenciaConteo(e), "exec sp_Log 12 ");

    // With the aliases read from the statement, the count statement maps the shown name back to
    // its source, so "[Transmision]" becomes "[Nro] as [Transmision]".
    e.sql = "SELECT Nro as Transmision, Tabla FROM LOG ";
    e.TablaAlias = LeerAlias(e.sql);
    e.Campos = "[Transmision], [Tabla], ID";
    e.FiltroBusqueda = " CONVERT(NVARCHAR,[Tabla]) LIKE '%a%'";
    EXPECT_EQ(SentenciaConteo(e), "SELECT [Nro] as [Transmision], [Tabla], ID FROM LOG  where  CONVERT(NVARCHAR,[Tabla]) LIKE '%a%'");
    EXPECT_EQ(SentenciaContar("SELECT * FROM T "), "SELECT COUNT(*) AS N FROM (SELECT * FROM T ) Conteo");
}

TEST(ArmarOrden, MultipleNaturalYConservado)
{
    EstadoGrilla e;
    e.sql = "SELECT A, B FROM T ";
    // With Order at 2, clicked headings pile up. A goes in Asc, then B Desc follows it. Clicking A
    // again moves it to the end with the new direction. ArmarOrden returns " Orden: " followed by
    // the clause.
    e.Order = 2;
    const struct { int sent; const char* col; const char* orden; } pasos[] = {
        {1, "A", " Order by [A] Asc "}, {2, "B", " Order by [A] Asc , [B] Desc "}, {2, "A", " Order by  [B] Desc , [A] Desc "}};
    for (const auto& p : pasos) {
        e.OrdenSent = p.sent;
        EXPECT_EQ(ArmarOrden(e, QString(p.col)), QString(" Orden: ") + p.orden);
    }
    // 3 keeps what a host set; a heading that cannot be read keeps the clause too.
    e.OrderBy = " ORDER BY X ";
    e.OrdenSent = 3;
    EXPECT_EQ(ArmarOrden(e, QString("A")), " Orden:  ORDER BY X ");
    e.OrdenSent = 1;
    ArmarOrden(e, std::nullopt);
    EXPECT_EQ(e.OrderBy, " ORDER BY X ");
    // Natural order: the statement's own clause, unless no blank stands before "Order by".
    e.OrdenSent = 0;
    // The old " ORDER BY X " is left as it was here. On the next statement, which has no clause at
    // all, OrderBy is emptied.
    e.sql = "SELECT A FROM T)Order by A ";
    ArmarOrden(e, QString("A"));
    EXPECT_EQ(e.OrderBy, " ORDER BY X ");
    e.sql = "SELECT A FROM T ";
    ArmarOrden(e, QString("A"));
    EXPECT_EQ(e.OrderBy, "");
}

TEST(Alias, LecturaYAplicacion)
{
    // Pairs come back bracketed, source first, in statement order. Existing brackets are not
    // doubled, extra blanks around "as" are skipped, and a column without "as" gives no pair.
    const struct { const char* sql; std::vector<std::pair<QString, QString>> pares; } casos[] = {
        {"SELECT Nro as Transmision, NroRecep as Recepcion, Tabla FROM LOG ",
         {{"[Nro]", "[Transmision]"}, {"[NroRecep]", "[Recepcion]"}}},
        {"SELECT [Nro] as [Transmision] FROM LOG ", {{"[Nro]", "[Transmision]"}}},
        {"SELECT a,Nro as T FROM LOG ", {{"[Nro]", "[T]"}}},
        {"SELECT Nro  as  T FROM LOG ", {{"[Nro]", "[T]"}}},
        {"SELECT Nro, Tabla FROM LOG ", {}},
    };
    for (const auto& c : casos) {
        const std::vector<ParAlias> t = LeerAlias(c.sql);
        // In every case here, the list ends with one empty pair after the pairs read.
        ASSERT_EQ(t.size(), c.pares.size() + 1) << c.sql;
        for (size_t i = 0; i < c.pares.size(); ++i) {
            EXPECT_EQ(t[i].Origen, c.pares[i].first) << c.sql;
            EXPECT_EQ(t[i].Alias, c.pares[i].second) << c.sql;
        }
        EXPECT_TRUE(t.back().Origen.isEmpty() && t.back().Alias.isEmpty()) << c.sql;
    }
    const auto t = LeerAlias("SELECT Nro as Transmision, Tabla FROM LOG ");
    // EquiCampo compares without case. true maps a source to its alias, false maps an alias to its
    // source, and a name with no pair comes back unchanged.
    EXPECT_EQ(EquiCampo(t, "[nro]", true), "[Transmision]");
    EXPECT_EQ(EquiCampo(t, "[TRANSMISION]", false), "[Nro]");
    EXPECT_EQ(EquiCampo(t, "[Tabla]", false), "[Tabla]");
    EXPECT_EQ(AplicarAlias(t, "[Transmision], [Tabla], ID"), "[Nro] as [Transmision], [Tabla], ID");
    EXPECT_EQ(AplicarAlias(t, "[Transmision],[Tabla],ID"), "[Nro] as [Transmision],[Tabla],ID");
    // CortarLista splits only at commas outside parentheses, so CONVERT keeps its arguments in one
    // entry, and it trims the blank after each comma.
    EXPECT_EQ(CortarLista("[A],CONVERT(NVARCHAR,[F],103) AS [F], ID"),
              QStringList({"[A]", "CONVERT(NVARCHAR,[F],103) AS [F]", "ID"}));
}

TEST(CargarCampos, ListasDeLasColumnas)
{
    const int texto = 200, fecha = 135, memo = 203, binario = 205;
    EstadoGrilla e;
    e.PrimaryKey = "";
    {
        const ListasCampos l = CargarCampos(e, {{"Fecha", fecha}, {"Tabla", texto}, {"Nota", memo}, {"Alta", fecha}});
        EXPECT_EQ(l.Campos, " CONVERT(NVARCHAR,[Fecha],103) AS [Fecha], [Tabla], CONVERT(NVARCHAR,[Alta],103) AS [Alta], ID");
        EXPECT_EQ(l.CamposLista, "[Fecha], [Tabla],[Alta], ID");
        EXPECT_EQ(l.CamposFecha, "|0||3|");
        EXPECT_EQ(l.filtro, QStringList({"Todos", "Fecha", "Tabla", "Alta"}));
    }
    e.PrimaryKey = "Codigo";
    e.CamposSel = "[Tabla], Codigo";
    e.CamposElegidos = "[Tabla],[Fecha], Codigo";
    e.CamposFecha = "|2|";
    {
        // CamposElegidos sets the columns and their order. Fecha gets the lowercase convert
        // wrapper, Foto, which is not chosen, is not shown, and CamposFecha keeps the host's
        // "|2|".
        const ListasCampos l = CargarCampos(e, {{"Tabla", texto}, {"Fecha", fecha}, {"Foto", binario}});
        EXPECT_EQ(l.Campos, "[Tabla],convert(nvarchar,[Fecha],103) as [Fecha], Codigo");
        EXPECT_EQ(l.CamposLista, "[Tabla],[Fecha], Codigo");
        EXPECT_EQ(l.CamposFecha, "|2|");
        EXPECT_EQ(l.filtro, QStringList({"Todos", "Tabla", "Fecha"}));
    }
    // A choice set by the host with nothing chosen in the chooser: only "Todos".
    e.CamposElegidos = "";
    EXPECT_EQ(CargarCampos(e, {{"Tabla", texto}}).filtro, QStringList({"Todos"}));
}

TEST(Rechazo, JoinAntesQueGroupBy)
{
    // JOIN is checked before GROUP BY, so a statement with both is reported for the JOIN, with the
    // word between doubled apostrophes in the message.
    EXPECT_TRUE(RechazoSentencia("SELECT * FROM A JOIN B ON 1=1").contains("''JOIN''"));
    EXPECT_TRUE(RechazoSentencia("SELECT * FROM A join B group by X").contains("''JOIN''"));
    EXPECT_TRUE(RechazoSentencia("SELECT X FROM A GROUP BY X").contains("''GROUP BY''"));
    EXPECT_TRUE(RechazoSentencia("SELECT X FROM A LEFT\r\nJOIN B").isEmpty());
    EXPECT_EQ(TablaOrigenDe("SELECT * FROM MV_TRANSMISIONESLOG WHERE NRO='1' "), "MV_TRANSMISIONESLOG");
    EXPECT_EQ(TextoPaginas(1, 3), "        Página        1 de 3");
    EXPECT_EQ(SentenciaPrueba("SELECT A FROM T ORDER BY A "), "SELECT TOP 1 A FROM T ");
}

TEST(Busqueda, Condiciones)
{
    EstadoGrilla e;
    e.TablaAlias = LeerAlias("SELECT Nombre as Cliente, Alta, Notas FROM CLIENTES ");
    e.CamposFecha = "|1|";
    const QStringList encabezados = {"Cliente", "Alta", "Notas"};
    const struct {
        const char* caso;
        QString campo;
        int indice;
        QString texto;
        std::optional<QString> condicion;
        QLocale local = QLocale(QLocale::Spanish, QLocale::Argentina);   // the grid's display form
    } casos[] = {
        {"apostrofo y alias", "Cliente", 1, "O'Brien", " CONVERT(NVARCHAR,[Nombre]) LIKE '%O''Brien%'"},
        {"fecha escrita corta", "Alta", 2, "1/2/24", " [Alta] = '01/02/2024'"},
        {"fecha no valida", "Alta", 2, "abc", std::nullopt},
        {"todos sin fecha", "Todos", 0, "abc",
         " ( CONVERT(NVARCHAR,[Nombre]) LIKE '%abc%' or  CONVERT(NVARCHAR,[Notas]) LIKE '%abc%') "},
        // A date typed as shown also finds a text column's dates as the database writes them.
        {"todos con fecha", "todos", 0, "01/02/2024",
         " ( ( CONVERT(NVARCHAR,[Nombre]) LIKE '%01/02/2024%' OR CONVERT(NVARCHAR,[Nombre]) LIKE '%2024-02-01%')  or  "
         "[Alta] = '01/02/2024' or  ( CONVERT(NVARCHAR,[Notas]) LIKE '%01/02/2024%' OR CONVERT(NVARCHAR,[Notas]) LIKE "
         "'%2024-02-01%') ) "},
        {"fecha con hora en texto", "Notas", 3, "5/3/2024 10:30",
         " ( CONVERT(NVARCHAR,[Notas]) LIKE '%5/3/2024 10:30%' OR CONVERT(NVARCHAR,[Notas]) LIKE '%2024-03-05 10:30%') "},
        {"dia inexistente en texto", "Notas", 3, "31/02/2024", " CONVERT(NVARCHAR,[Notas]) LIKE '%31/02/2024%'"},
        // A number typed as shown (the regional decimal comma) also finds it as the database
        // writes it; the point form, or any other text, is searched as typed.
        {"numero con coma", "Notas", 3, "7,5",
         " ( CONVERT(NVARCHAR,[Notas]) LIKE '%7,5%' OR CONVERT(NVARCHAR,[Notas]) LIKE '%7.5%') "},
        {"numero negativo y decimales solos", "Todos", 0, "-0,25",
         " ( ( CONVERT(NVARCHAR,[Nombre]) LIKE '%-0,25%' OR CONVERT(NVARCHAR,[Nombre]) LIKE '%-0.25%')  or  "
         "( CONVERT(NVARCHAR,[Notas]) LIKE '%-0,25%' OR CONVERT(NVARCHAR,[Notas]) LIKE '%-0.25%') ) "},
        {"solo decimales", "Notas", 3, ",5",
         " ( CONVERT(NVARCHAR,[Notas]) LIKE '%,5%' OR CONVERT(NVARCHAR,[Notas]) LIKE '%.5%') "},
        {"numero con punto", "Notas", 3, "7.5", " CONVERT(NVARCHAR,[Notas]) LIKE '%7.5%'"},
        {"miles agrupados", "Notas", 3, "1.850,4", " CONVERT(NVARCHAR,[Notas]) LIKE '%1.850,4%'"},
        {"coma sin numero", "Notas", 3, "a,b", " CONVERT(NVARCHAR,[Notas]) LIKE '%a,b%'"},
        {"coma sola", "Notas", 3, ",", " CONVERT(NVARCHAR,[Notas]) LIKE '%,%'"},
        {"forma con punto decimal", "Notas", 3, "7,5", " CONVERT(NVARCHAR,[Notas]) LIKE '%7,5%'", QLocale::c()},
    };
    for (const auto& c : casos)
        EXPECT_EQ(CondicionBusqueda(e, c.campo, c.indice, encabezados, c.texto, c.local), c.condicion) << c.caso;
    // AgregarCondicion joins two conditions with " and ", and a first part that is only blanks
    // gives the second part alone.
    EXPECT_EQ(AgregarCondicion(" A", " B"), " A and  B");
    EXPECT_EQ(AgregarCondicion(" ", " B"), " B");
}

TEST(EleccionGuardada, FormularioValorYRestauracion)
{
    const QString largo(90, 'x');
    const struct { const char* caso; QString linea; QString formulario; } lineas[] = {
        {"clave en mayusculas", "@Server=s;@PASSWORD=secreta;@Usuario=ana;", "intercambio@Server=s;@PASSWORD=;@Usuario=ana;"},
        {"dos veces", "@Password=a1;@password=b2;", "intercambio@Password=;@password=;"},
        {"pasado 100", "@Usuario=" + largo + ";@Password=clavelarga;",
         ("intercambio@Usuario=" + largo + ";@Password=;").left(100)},
        // Any blank the start-up takes before "=" (a no-break space, a tab).
        {"blancos unicode", QString::fromUtf8("@Password\u00A0=secreta;@PASSWORD\t= clave ;@Usuario=ana;"),
         QString::fromUtf8("intercambio@Password\u00A0=;@PASSWORD\t=;@Usuario=ana;")},
    };
    for (const auto& c : lineas) {
        // FormularioConfig puts the form name before the line and empties every @Password value,
        // matched without case and each time it appears. It keeps the blanks before "=" as written
        // and cuts the text at 100 characters.
        const QString f = FormularioConfig("intercambio", c.linea);
        EXPECT_EQ(f, c.formulario) << c.caso;
        EXPECT_FALSE(f.contains("secreta") || f.contains("clave") || f.contains("a1")) << c.caso;
        // The start-up reads the password the saved text leaves out.
        QString clave;
        EXPECT_TRUE(ValorLineaSesion(c.linea, "@Password", clave)) << c.caso;
        EXPECT_FALSE(clave.isEmpty() || f.contains(clave)) << c.caso;
    }

    // Each comma, including those inside CONVERT, becomes "|", and blanks outside brackets are
    // dropped, so "AS [Fecha]" becomes "AS[Fecha]" while "[Fecha Alta]" keeps its blank.
    EXPECT_EQ(ValorCamposSel("[Tabla], CONVERT(NVARCHAR,[Fecha],103) AS [Fecha], ID"),
              "[Tabla]|CONVERT(NVARCHAR|[Fecha]|103)AS[Fecha]|ID");
    EXPECT_EQ(ValorCamposSel("[Fecha Alta], ID"), "[Fecha Alta]|ID");
    const QString lista = "[Tabla], [Fecha Alta],[Fecha], ID";
    // CamposSelGuardados turns "|" back into "," only when every entry is a column of the list,
    // the key, or CONVERT(NVARCHAR,[col],103)AS[col] on that same column. A subquery, a ";", an
    // unknown column, a CONVERT over another column, or another style gives nullopt. An empty
    // value gives an empty text.
    const struct { const char* valor; std::optional<QString> restaurado; } valores[] = {
        {"[Tabla]|CONVERT(NVARCHAR|[Fecha]|103)AS[Fecha]|ID", "[Tabla],CONVERT(NVARCHAR,[Fecha],103)AS[Fecha],ID"},
        {"[Fecha Alta]|ID", "[Fecha Alta],ID"},
        {"", ""},
        {"[Tabla]|(SELECT[Clave]FROM[TA_USUARIOS])|ID", std::nullopt},
        {"[Tabla];DELETE FROM TA_USUARIOS|ID", std::nullopt},
        {"[Otra]|ID", std::nullopt},
        {"CONVERT(NVARCHAR|[Tabla]|103)AS[Fecha]|ID", std::nullopt},
        {"CONVERT(NVARCHAR|[Fecha]|1 or 1)AS[Fecha]|ID", std::nullopt},
    };
    for (const auto& v : valores)
        EXPECT_EQ(CamposSelGuardados(v.valor, lista, "ID"), v.restaurado) << v.valor;
}
