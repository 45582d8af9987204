/*
 * Checks the SQL text helpers against tables of expected strings: LiteralSql renders a Valor by
 * the quote kind given, the ADO type-code tests classify codes and pick a quote, and the name
 * helpers split, bracket and strip object names and paths. PartesNombre and SinPropietario also
 * rewrite the string passed to them, and the tests check that string after each call.
 */
#include "TextoSql.h"

#include <gtest/gtest.h>

TEST(LiteralSql, FormasYNulos)
{
    // Kind ' quotes text and doubles its apostrophes, and kind @ writes numbers with a dot and at
    // most four decimals, so 1.234567 gives 1.2346. Under @, null, empty and unreadable text all
    // become 0.
    const struct { Valor v; QString tipo; QString sql; } casos[] = {
        {Valor::Texto("O'Brien"), "'", "'O''Brien'"},
        {Valor::Nulo(), "'", "NULL"},
        {Valor::Nulo(), "@", "0"},
        {Valor::Nulo(), "", "NULL"},
        {Valor::Vacio(), "'", "''"},
        {Valor::Vacio(), "@", "0"},
        {Valor::Texto("12,5"), "@", "12.5"},
        {Valor::Entero(-3), "@", "-3"},
        {Valor::Doble(1.234567), "@", "1.2346"},
        {Valor::Texto("abc"), "@", "0"},
        {Valor::Entero(5), "x", "5"},
        {Valor::Texto("a'b"), "", "a'b"},
        {Valor::Fecha(QDateTime(QDate(2021, 2, 23), QTime(0, 0))), "'", "'23/02/2021'"},
    };
    for (const auto& c : casos)
        EXPECT_EQ(LiteralSql(c.v, c.tipo), c.sql) << c.sql.toStdString();
}

TEST(TiposAdo, ClasesYComilla)
{
    for (long c : {7, 64, 133, 134, 135, 137}) EXPECT_TRUE(EsTipoFechaAdo(c)) << c;
    for (long c : {8, 129, 130, 200, 201, 202, 203}) EXPECT_TRUE(EsTipoTextoAdo(c)) << c;
    for (long c : {2, 3, 4, 5, 14, 16, 17, 18, 19, 20, 21, 131}) EXPECT_TRUE(EsTipoNumericoAdo(c)) << c;
    EXPECT_FALSE(EsTipoNumericoAdo(6));   // currency is its own class
    EXPECT_TRUE(EsTipoMonedaAdo(6));
    EXPECT_TRUE(EsTipoBooleanoAdo(11));
    EXPECT_FALSE(EsTipoFechaAdo(8));
    EXPECT_EQ(ComillaTipoAdo(135), "'");
    EXPECT_EQ(ComillaTipoAdo(202), "'");
    EXPECT_EQ(ComillaTipoAdo(3), "");

    long codigo = 0;
    EXPECT_TRUE(CodigoTipoAdo(Valor::Texto("8"), codigo));
    EXPECT_EQ(codigo, 8);
    EXPECT_FALSE(CodigoTipoAdo(Valor::Nulo(), codigo));
    EXPECT_FALSE(CodigoTipoAdo(Valor::Texto("texto"), codigo));
}

TEST(NombresSql, Rutinas)
{
    QString n = "dbo.TABLA";
    EXPECT_EQ(PartesNombre(n, 0), "dbo");
    EXPECT_EQ(PartesNombre(n, 1), "TABLA");
    n = "TABLA";
    EXPECT_EQ(PartesNombre(n, 0), "");
    EXPECT_EQ(PartesNombre(n, 1), "TABLA");
    // With three parts, PartesNombre also drops the first part from n, so part 1 is dbo.TABLA and
    // n itself becomes dbo.TABLA.
    n = "base.dbo.TABLA";
    EXPECT_EQ(PartesNombre(n, 1), "dbo.TABLA");
    EXPECT_EQ(n, "dbo.TABLA");

    EXPECT_EQ(ConCorchetes("MI TABLA"), "[MI TABLA]");
    EXPECT_EQ(ConCorchetes("[MI TABLA]"), "[MI TABLA]");
    EXPECT_EQ(ConCorchetes("TABLA"), "TABLA");
    // The text before -> comes back trimmed; with nothing before the arrow the result is empty.
    EXPECT_EQ(SinConexion("CLIENTES -> CONEXION"), "CLIENTES");
    EXPECT_EQ(SinConexion("->CONEXION"), "");
    EXPECT_EQ(SinConexion("CLIENTES"), "CLIENTES");
    EXPECT_EQ(SinCorchetes("[MI TABLA]"), "MI TABLA");
    EXPECT_EQ(SinCorchetes("TABLA"), "TABLA");
    QString dueno = "dbo.T";
    EXPECT_EQ(SinPropietario(dueno), "T");
    EXPECT_EQ(dueno, "T");
    EXPECT_EQ(CarpetaDeRuta("C:\\DATOS\\BASE.MDB"), "C:\\DATOS");
    EXPECT_EQ(CarpetaDeRuta("BASE.MDB"), "");
    EXPECT_EQ(CarpetaDeRuta(""), "");
}
