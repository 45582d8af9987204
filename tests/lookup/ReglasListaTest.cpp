/*
 * Tests the rules of ReglasLista behind a list lookup window. They cover reading the table and
 * article kind from a statement, column widths in characters and their headers, stock levels and
 * default checkmarks. They also cover the saved column-width file, window measurements and layout,
 * the server-side LIKE filter, keystroke text, quantity stepping and entry under several locales,
 * and the maintenance program and missing-article insert for a table. Most helpers are checked
 * against tables of input and expected output. The width test instead writes CONSULTASLEN.QRX in
 * the program folder and depends on the order of its writes.
 */
#include "ReglasLista.h"

#include "ArchivosTexto.h"
#include "Carpetas.h"
#include "ErrorVB.h"
#include "Fixtures.h"
#include "ImprimirQt.h"

#include <gtest/gtest.h>

#include <QFile>

TEST(ReglasLista, TablaYClaseDeLaSentencia)
{
    // TablaDeSentencia returns the trimmed word after FROM, stopping before any WHERE; a statement
    // without FROM gives an empty string.
    EXPECT_EQ(TablaDeSentencia("SELECT IdRubro, DESCRIPCION FROM V_TA_RUBROS  "), "V_TA_RUBROS");
    EXPECT_EQ(TablaDeSentencia("select * from VT_CLIENTES where X=1 "), "VT_CLIENTES");
    EXPECT_EQ(TablaDeSentencia("SELECT 1 "), "");
    // VT_MA_ARTICULOS is an article lookup, yet no statement of the article views.
    EXPECT_TRUE(EsConsultaArticulo("select * from VT_MA_ARTICULOS"));
    EXPECT_FALSE(EsSentenciaArticulo("select * from VT_MA_ARTICULOS"));
    EXPECT_TRUE(EsSentenciaArticulo("select * from stk_ma_articulos"));
    EXPECT_FALSE(EsConsultaArticulo("select * from V_TA_RUBROS"));
}

TEST(ReglasLista, LetrasYEncabezadosDeColumna)
{
    // Type 200 is capped at 60 letters, a smaller size is kept, and types 6 and 131 give 12. A
    // default of "@10" adds 10 letters, except for article columns, which stay at 60. The size-10
    // case with "@100" stays at 10.
    const struct {
        int tipo;
        long tamano;
        bool articulo;
        const char* defecto;
        int letras;
    } casos[] = {
        {200, 200, false, "", 60}, {200, 4, false, "", 4},   {6, 8, false, "", 12},
        {131, 19, false, "", 12},  {200, 200, false, "@10", 70}, {131, 19, false, "@10", 22},
        {200, 200, true, "@10", 60}, {200, 10, false, "@100", 10},
    };
    for (const auto& c : casos)
        EXPECT_EQ(LetrasColumna(c.tipo, c.tamano, c.articulo, c.defecto), c.letras) << c.tipo << " " << c.tamano;

    // The stub answers "Lista" only for NOM_PCLASE1 and a single space for every other key. A
    // header that comes back as that space shows a blank answer is used as given, not replaced by
    // the column name.
    auto cfg = [](const QString& clave) { return clave == "NOM_PCLASE1" ? QString("Lista") : QString(" "); };
    EXPECT_EQ(EncabezadoColumna("PRECIO1", true, cfg), "Lista");
    EXPECT_EQ(EncabezadoColumna("precio8", true, cfg), " ");
    // Only PRECIO1 to PRECIO8, in any case, are looked up, and only when the flag is true; any
    // other name is returned unchanged.
    EXPECT_EQ(EncabezadoColumna("PRECIO9", true, cfg), "PRECIO9");
    EXPECT_EQ(EncabezadoColumna("PRECIO1", false, cfg), "PRECIO1");
}

TEST(ReglasLista, NivelDeStock)
{
    // A zero reorder point gives 1, stock above the point 2, below it 3, and equal stock 4. An
    // empty text reads as 0, and a negative point or stock gives 4. Both zero gives 4, not 1.
    const struct {
        const char* punto;
        const char* stock;
        int nivel;
    } casos[] = {
        {"0", "5", 1}, {"10", "15", 2}, {"10", "3", 3}, {"10", "10", 4}, {"0", "0", 4},
        {"", "5", 1},  {"10", "", 3},   {"-1", "5", 4}, {"0", "-2", 4},
    };
    for (const auto& c : casos)
        EXPECT_EQ(NivelStock(c.punto, c.stock), c.nivel) << c.punto << "," << c.stock;
    // A value that is not a number raises ErrorVB rather than reading as 0.
    EXPECT_THROW(NivelStock("x", "1"), ErrorVB);
}

TEST(ReglasLista, MarcasPorDefectoComparanValoresEnteros)
{
    // The list is split on commas and each item trimmed. Numbers compare by value, so "0005"
    // matches " 0005 " but "0" matches nothing. Non-numeric text compares case-insensitively, and
    // an empty value is never marked.
    const QString lista = " 0001 ,0005";
    EXPECT_TRUE(MarcadaPorDefecto("0001", lista));
    EXPECT_TRUE(MarcadaPorDefecto(" 0005 ", lista));
    EXPECT_FALSE(MarcadaPorDefecto("0", lista));
    EXPECT_FALSE(MarcadaPorDefecto("", lista));
    EXPECT_FALSE(MarcadaPorDefecto("", ""));
    EXPECT_TRUE(MarcadaPorDefecto("abc", "X,ABC"));
}

TEST(ReglasLista, AnchosGuardados)
{
    const QString carpeta = CarpetaPrograma();
    const QString ruta = EnCarpeta(carpeta, "CONSULTASLEN.QRX");
    // Flattens the optional widths into text, with "-" for a column that has no saved width.
    auto leer = [&](int columnas, const QString& tabla = "V_TA_RUBROS") {
        QStringList r;
        for (const auto& a : LeerAnchosGuardados(ruta, tabla, columnas))
            r << (a ? QString::number(*a) : QString("-"));
        return r;
    };
    EXPECT_EQ(leer(2), QStringList({"-", "-"}));   // no file

    // Each record holds two quoted CSV fields: the table, compared case-insensitively, and
    // '|'-terminated widths. A later record overwrites only the widths it lists, so "300|"
    // replaces 100 but keeps 200. Reading stops at a record with a bad width or one cut short, so
    // records after it are ignored. A comma inside quotes does not split a field, and either
    // decimal mark is read.
    const struct {
        const char* nombre;
        QByteArray contenido;
        QStringList anchos;
    } casos[] = {
        {"dos", "\"V_TA_RUBROS\",\"2535|1290|\"\r\n", {"2535", "1290"}},
        {"solo el primero", "\"V_TA_RUBROS\",\"2535|\"\r\n", {"2535", "-"}},
        {"el ultimo gana", "\"v_ta_rubros\",\"100|200|\"\r\n\"OTRA\",\"1|1|\"\r\n\"V_TA_RUBROS\",\"300|\"\n",
         {"300", "200"}},
        {"linea rota", "\"V_TA_RUBROS\",\"2535|1290|\"\r\n\"V_TA_RUBROS\",\"abc|\"\r\n\"V_TA_RUBROS\",\"1|1|\"\r\n",
         {"2535", "1290"}},
        {"registro cortado", "\"V_TA_RUBROS\",\"2535|1290|\"\r\n\"V_TA_RUBROS\"", {"2535", "1290"}},
        {"coma entre comillas", "\"A,B\",\"7|8|\"\r\n\"V_TA_RUBROS\",\"9|10|\"\r\n", {"9", "10"}},
        {"decimales con punto o coma", "\"V_TA_RUBROS\",\"2535.5|1290,25|\"\r\n", {"2535.5", "1290.25"}},
    };
    for (const auto& c : casos) {
        // Each case rewrites the whole file, so no case sees an earlier case's records.
        EscribirArchivo(ruta, c.contenido);
        EXPECT_EQ(leer(2), c.anchos) << c.nombre;
    }

    EscribirArchivo(ruta, "\"A\",\"1|\"\r\n\"V_TA_RUBROS\",\"5|\"\r\n\"B\",\"2|3|\"\r\n");
    // Saving removes every earlier record of the table, keeps other tables in order, and appends
    // the new record last with a CRLF. The auxiliary CONSULTASLEN.AUX must not be left behind.
    GrabarAnchosGuardados(carpeta, "V_TA_RUBROS", {2535, 1290});
    EXPECT_EQ(LeerArchivo(ruta), "\"A\",\"1|\"\r\n\"B\",\"2|3|\"\r\n\"V_TA_RUBROS\",\"2535|1290|\"\r\n");
    EXPECT_FALSE(QFile::exists(EnCarpeta(carpeta, "CONSULTASLEN.AUX")));

    QFile::remove(ruta);
    // With the file removed, saving creates it holding just the one record.
    GrabarAnchosGuardados(carpeta, "VT_MA_ARTICULOS", {900});
    EXPECT_EQ(LeerArchivo(ruta), "\"VT_MA_ARTICULOS\",\"900|\"\r\n");

    // Written in the C form whatever the locale, and read back as written.
    GrabarAnchosGuardados(carpeta, "V_TA_RUBROS", {2535.5, 123456});
    EXPECT_TRUE(LeerArchivo(ruta).endsWith("\"V_TA_RUBROS\",\"2535.5|123456|\"\r\n")) << LeerArchivo(ruta).toStdString();
    EXPECT_EQ(leer(2), QStringList({"2535.5", "123456"}));
}

TEST(ReglasLista, MedidasYDisposicion)
{
    // List and picture widths are the column sum plus 360 (5000 gives 5360), and the window adds
    // 280 more (5640). A single 40000 column caps the maximum at 32700 and the window at 19520.
    const MedidasLista m = CalcularMedidas({2000, 3000}, 20000);
    EXPECT_EQ(m.lista, 5360);
    EXPECT_EQ(m.picFields, 5360);
    EXPECT_EQ(m.barra, 5000);
    EXPECT_EQ(m.maximo, 3504);
    EXPECT_EQ(m.ventana, 5640);
    EXPECT_EQ(CalcularMedidas({40000}, 20000).maximo, 32700);
    EXPECT_EQ(CalcularMedidas({40000}, 20000).ventana, 19520);
    EXPECT_EQ(CalcularMedidas({2000.5}, 20000).picFields, 2360);   // halves to even

    EntradaDisposicion e;
    e.ancho = 5640;
    e.alto = 5115;
    // With these inputs the picture is the window width minus 120 and the list the width minus
    // 140. Cancel is centred as (5640 - 1695) / 2, and "&Nueva Busqueda" sits 1845 from the right
    // edge.
    Disposicion d = CalcularDisposicion(e);
    EXPECT_EQ(d.anchoPic, 5520);
    EXPECT_EQ(d.anchoLista, 5500);
    EXPECT_EQ(d.altoPic, 5115 - 375 - 480);
    EXPECT_EQ(d.altoLista, d.altoPic - 375 - 600);
    EXPECT_EQ(d.arribaFrame, 5115 - 375 - 520);
    EXPECT_EQ(d.arribaBarra, d.altoPic - 255 - 120);
    EXPECT_EQ(d.izqCancelar, (5640 - 1695) / 2.0);
    EXPECT_EQ(d.izqNueva, 5640 - 1845);
    EXPECT_EQ(d.anchoLabel, 5500 - 1095);

    // Without "&Nueva Busqueda" the cancel button takes its place, or both halve in a narrow window.
    e.nuevaVisible = false;
    d = CalcularDisposicion(e);
    EXPECT_EQ(d.izqCancelar, d.izqNueva);
    // At 3000 wide both buttons shrink to 847.5, and cancel sits 150 past its own width from the
    // right edge.
    e.ancho = 3000;
    d = CalcularDisposicion(e);
    EXPECT_EQ(d.anchoAceptar, 847.5);
    EXPECT_EQ(d.anchoCancelar, 847.5);
    EXPECT_EQ(d.izqCancelar, 3000 - (847.5 + 150));
}

TEST(ReglasLista, FiltroDelServidor)
{
    // A plain search is a prefix match ('mes%'). With the like flag, spaces become '%' and the
    // text is wrapped in '%'. A '*' becomes '%' in both the SQL and the box text, and an
    // apostrophe is doubled only in the SQL. An existing WHERE is joined with " and ", and the
    // filter goes before GROUP BY or ORDER BY. The field gains the stk_ma_articulos. or
    // v_ma_articulos. prefix that appears in the statement; with both present, the case pins
    // v_ma_articulos.
    const QString base = "SELECT IdRubro, DESCRIPCION FROM V_TA_RUBROS ";
    const struct {
        const char* nombre;
        QString sql;
        const char* campo;
        const char* texto;
        bool like;
        QString esperado;
        const char* caja;
    } casos[] = {
        {"simple", base, "DESCRIPCION", "mes", false, base + " where DESCRIPCION like 'mes%' ", "mes"},
        {"like", base, "DESCRIPCION", "mesa de pino", true, base + " where DESCRIPCION like '%mesa%de%pino%' ",
         "mesa de pino"},
        {"comodin", base, "CODIGO", "00*", false, base + " where CODIGO like '00%%' ", "00%"},
        {"apostrofo", base, "DESCRIPCION", "O'HIGGINS", false, base + " where DESCRIPCION like 'O''HIGGINS%' ",
         "O'HIGGINS"},
        {"order by", "SELECT A FROM T WHERE X=1 ORDER BY A ", "A", "b", false,
         "SELECT A FROM T WHERE X=1  and A like 'b%' ORDER BY A ", "b"},
        {"group y order", "SELECT A FROM T GROUP BY A ORDER BY A ", "A", "b", false,
         "SELECT A FROM T  where A like 'b%' GROUP BY A ORDER BY A ", "b"},
        {"prefijo stk", "SELECT stk_ma_articulos.X FROM stk_ma_articulos ", "X", "1", false,
         "SELECT stk_ma_articulos.X FROM stk_ma_articulos  where stk_ma_articulos.X like '1%' ", "1"},
        {"ambos prefijos", "SELECT stk_ma_articulos.X, v_ma_articulos.Y FROM v_ma_articulos ", "Y", "1", false,
         "SELECT stk_ma_articulos.X, v_ma_articulos.Y FROM v_ma_articulos  where v_ma_articulos.Y like '1%' ",
         "1"},
    };
    for (const auto& c : casos) {
        const FiltroServidor f = ArmarFiltroServidor(c.sql, c.sql, c.campo, c.texto, c.like);
        EXPECT_EQ(f.sql, c.esperado) << c.nombre;
        // After filtering, the returned base equals the returned SQL, which lets the next filter
        // build on it.
        EXPECT_EQ(f.base, f.sql) << c.nombre;
        EXPECT_EQ(f.textoCaja, c.caja) << c.nombre;
    }
    // A second filter joins the first with " and ".
    const FiltroServidor uno = ArmarFiltroServidor(base, base, "DESCRIPCION", "m", false);
    const FiltroServidor dos = ArmarFiltroServidor(uno.sql + " ", uno.base + " ", "IdRubro", "0", false);
    EXPECT_EQ(dos.sql, base + " where DESCRIPCION like 'm%'   and IdRubro like '0%' ");
}

TEST(ReglasLista, TeclasQueEscriben)
{
    // Letter and digit codes append their character, and codes 96 to 105 append digits 0 to 9.
    // Code 106 appends '*' and 109 appends '-'. Code 8 removes the last character, and the other
    // listed codes type nothing. A space types nothing when the checks flag is set.
    const struct {
        int codigo;
        bool checks;
        const char* resultado;   // nullptr: types nothing
    } casos[] = {
        {65, false, "abA"}, {48, false, "ab0"},  {32, false, "ab "}, {32, true, nullptr},
        {97, false, "ab1"}, {96, false, "ab0"},  {105, false, "ab9"}, {106, false, "ab*"},
        {109, false, "ab-"}, {8, false, "a"},    {114, false, nullptr}, {123, false, nullptr},
        {125, false, nullptr}, {40, false, nullptr},
    };
    for (const auto& c : casos) {
        const auto r = TextoTecleado("ab", c.codigo, c.checks);
        if (c.resultado)
            EXPECT_EQ(r.value_or("<nada>"), c.resultado) << c.codigo;
        else
            EXPECT_FALSE(r.has_value()) << c.codigo;
    }
    // Code 8 on empty text still answers with an empty string rather than nothing.
    EXPECT_EQ(TextoTecleado("", 8, false).value_or("<nada>"), "");
}

TEST(ReglasLista, Cantidades)
{
    // The regional decimal mark, except the quantity 0, which stays "0.00"; a quantity shown in
    // either form reads back whole.
    const struct {
        QLocale local;
        QStringList pasos;
    } locales[] = {
        {QLocale(QLocale::English, QLocale::UnitedStates), {"1.0+", "2.0+", "1.0+", "0.00-", "0.00-"}},
        {QLocale(QLocale::Spanish, QLocale::Argentina), {"1,0+", "2,0+", "1,0+", "0.00-", "0.00-"}},
        {QLocale(QLocale::German, QLocale::Germany), {"1,0+", "2,0+", "1,0+", "0.00-", "0.00-"}},
    };
    for (const auto& l : locales) {
        const QString coma = l.local.decimalPoint();
        // Stepping up from "0" gives "1.0" then "2.0", marked, with the regional decimal mark.
        // Stepping down reaches "0.00", unmarked, and stays there.
        Cantidad c{"0", false};
        QStringList pasos;
        c = CantidadMas(c.texto, l.local);
        pasos << c.texto + (c.marcada ? "+" : "-");
        c = CantidadMas(c.texto, l.local);
        pasos << c.texto + (c.marcada ? "+" : "-");
        for (int i = 0; i < 3; ++i) {
            c = CantidadMenos(c.texto, c.marcada, l.local);
            pasos << c.texto + (c.marcada ? "+" : "-");
        }
        EXPECT_EQ(pasos, l.pasos) << l.local.name().toStdString();
        // Both steps accept either decimal mark on input and answer in the regional one.
        EXPECT_EQ(CantidadMas("2,5", l.local).texto, "3" + coma + "5") << l.local.name().toStdString();
        EXPECT_EQ(CantidadMenos("2.5", true, l.local).texto, "1" + coma + "5") << l.local.name().toStdString();

        // A text that is no number is refused (nothing), never read as its leading number.
        const struct {
            const char* respuesta;
            const char* texto;   // "." stands for the regional mark; "" when refused
            bool marcada;
        } respuestas[] = {{"7.5", "7.50", true},         {"7,5", "7.50", true},   {"", "0.00", false},
                          {"0", "0.00", false},          {"abc", "", false},      {"12abc", "", false},
                          {"-2", "-2.00", true},         {"1.234,5", "1234.50", true},
                          {"1,234.5", "1234.50", true},  {"1.2.3", "", false}};
        for (const auto& r : respuestas) {
            const std::optional<Cantidad> q = CantidadIngresada(r.respuesta, l.local);
            // The expected text is empty exactly when the entry must be refused.
            ASSERT_EQ(q.has_value(), *r.texto != 0) << r.respuesta;
            if (!q)
                continue;
            // Only marked quantities use the regional mark; an unmarked zero stays "0.00" in every
            // locale.
            const QString esperado =
                q->marcada ? QString(r.texto).replace('.', coma) : QString(r.texto);
            EXPECT_EQ(q->texto, esperado) << r.respuesta << " " << l.local.name().toStdString();
            EXPECT_EQ(q->marcada, r.marcada) << r.respuesta;
        }
        // The regional group mark before three digits groups thousands; the quantity a row
        // took from the database ("1.500") is offered in the regional form, so that accepting
        // it keeps the row's quantity.
        const bool comaDecimal = coma == ",";
        // In a comma-decimal locale "1.000" groups thousands and "1,000" is one; in the US locale
        // it is the other way round.
        EXPECT_EQ(CantidadIngresada("1.000", l.local)->texto, comaDecimal ? "1000,00" : "1.00") << l.local.name().toStdString();
        EXPECT_EQ(CantidadIngresada("1,000", l.local)->texto, comaDecimal ? "1,00" : "1000.00") << l.local.name().toStdString();
        // CantidadOfrecida turns the database form " 1.500" into the regional form, so reading it
        // back keeps 1.5.
        EXPECT_EQ(CantidadIngresada(CantidadOfrecida(" 1.500", l.local), l.local)->texto, "1" + coma + "50")
            << l.local.name().toStdString();
        // Zero is offered in the regional form, although stepping shows it as "0.00".
        EXPECT_EQ(CantidadOfrecida("0.00", l.local), "0" + coma + "00");
    }
}

TEST(ReglasLista, ProgramaDeMantenimientoYFaltante)
{
    // Table names are trimmed before matching. Several V_TA_ tables share SHELL:V_TA_TABLAS and
    // pass the trimmed name, case kept, as the argument. Customers and suppliers share
    // SHELL:V_MA_CLIENTES with "1" or "0", and the other listed tables get their own key with no
    // argument.
    const struct {
        const char* tabla;
        const char* clave;
        const char* argumento;
    } casos[] = {
        {"V_TA_RUBROS", "SHELL:V_TA_TABLAS", "V_TA_RUBROS"}, {" v_ta_unidad ", "SHELL:V_TA_TABLAS", "v_ta_unidad"},
        {"VT_CLIENTES", "SHELL:V_MA_CLIENTES", "1"},         {"VT_PROVEEDORES", "SHELL:V_MA_CLIENTES", "0"},
        {"V_TA_TECNICOS", "SHELL:V_TA_Tecnicos", ""},        {"V_TA_VENDEDORES", "SHELL:V_TA_VENDEDORES", ""},
        {"VT_MA_ARTICULOS", "SHELL:V_MA_ARTICULOS", ""},     {"V_TA_FAMILIAS", "SHELL:V_TA_TABLAS", "V_TA_FAMILIAS"},
    };
    for (const auto& c : casos) {
        const ProgramaMantenimiento p = ProgramaDeTabla(c.tabla);
        EXPECT_EQ(p.clave, c.clave) << c.tabla;
        EXPECT_EQ(p.argumento, c.argumento) << c.tabla;
    }
    // The article id is right-aligned in a space-padded field. The description is trimmed and its
    // apostrophe doubled, and the timestamp and user go in as given.
    EXPECT_EQ(SentenciaFaltante("01/02/2026 10:00:00", "77", " Te d'oro ", "ANA"),
              "INSERT INTO V_MV_FALTANTES (FechaHora, IdArticulo, Descripcion, Usuario) VALUES ('01/02/2026 "
              "10:00:00', '                       77', 'Te d''oro', 'ANA')");
}
