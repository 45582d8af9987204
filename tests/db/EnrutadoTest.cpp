/*
 * Checks how table names in SQL text are routed. With default options, listed tables named as
 * whole identifiers get an SS_ prefix, except inside quoted text or brackets. An @Admin_ mark is
 * stripped instead of prefixed, and the option flags widen or narrow which names are routed. The
 * file also checks when a statement is routed at execution, and how exception lists are read from
 * the settings file.
 */
#include "Enrutado.h"

#include "Fixtures.h"

#include <gtest/gtest.h>

TEST(RutearTablas, NoAdministrador)
{
    // Default-constructed options are the non-administrator case: MV_ASIENTOS stays as written
    // here and is routed only with confidencialidad.
    const OpcionesEnrutado usuario;
    const struct { QString sql; QString ruteada; } casos[] = {
        {"SELECT * FROM MA_CUENTAS WHERE A = 1", "SELECT * FROM SS_MA_CUENTAS WHERE A = 1"},
        {"select * from ma_cuentas where", "select * from SS_MA_CUENTAS where"},
        {"FROM MV_ASIENTOS A, MA_CUENTAS C WHERE", "FROM MV_ASIENTOS A, MA_CUENTAS C WHERE"},
        {"SELECT (V_TA_CAJAS.IDCAJAS) FROM X", "SELECT (SS_V_TA_CAJAS.IDCAJAS) FROM X"},
        {"SELECT A,AC_CUENTASDIARIO.CUENTA FROM X", "SELECT A,SS_AC_CUENTASDIARIO.CUENTA FROM X"},
        {"FROM AC_CUENTASDIARIO_CCOSTO WHERE", "FROM SS_AC_CUENTAS_DIARIO_CCOSTO WHERE"},
        {"FROM AC_CUENTASDIARIO WHERE", "FROM SS_AC_CUENTASDIARIO WHERE"},
        {"FROM @Admin_V_TA_Cajas WHERE", "FROM V_TA_Cajas WHERE"},
        {"SELECT {MA_CUENTAS.CODIGO} FROM @admin_MA_CUENTAS", "SELECT {SS_MA_CUENTAS.CODIGO} FROM MA_CUENTAS"},
        // Forms the plain text patterns left unrouted: end of statement, after ",X", before a line break.
        {"SELECT * FROM MA_CUENTAS", "SELECT * FROM SS_MA_CUENTAS"},
        {"FROM T,V_TA_DEPOSITO D", "FROM T,SS_V_TA_DEPOSITO D"},
        {"FROM V_TA_FAMILIAS\r\nWHERE", "FROM SS_V_TA_FAMILIAS\r\nWHERE"},
        // Not whole identifiers, or bracketed: untouched.
        {"FROM [MA_CUENTAS] JOIN MA_CUENTASADIC ON 1=1 JOIN SS_MA_CUENTAS", "FROM [MA_CUENTAS] JOIN MA_CUENTASADIC ON 1=1 JOIN SS_MA_CUENTAS"},
        {"SELECT T_V_TA_CAJAS FROM X_MA_CUENTAS", "SELECT T_V_TA_CAJAS FROM X_MA_CUENTAS"},
        // Quoted text names a table, it does not read one: untouched, doubled quotes included.
        {"SELECT * FROM MV_TRANSMISIONESLOG WHERE TABLA = 'MA_CUENTAS'", "SELECT * FROM MV_TRANSMISIONESLOG WHERE TABLA = 'MA_CUENTAS'"},
        {"SELECT 'x''MA_CUENTAS', V_TA_CAJAS.A FROM MA_CUENTAS WHERE T IN ('V_TA_CAJAS','MA_CUENTAS ')",
         "SELECT 'x''MA_CUENTAS', SS_V_TA_CAJAS.A FROM SS_MA_CUENTAS WHERE T IN ('V_TA_CAJAS','MA_CUENTAS ')"},
        {"SELECT * FROM V_TA_DEPOSITO WHERE N = 'sin cierre MA_CUENTAS", "SELECT * FROM SS_V_TA_DEPOSITO WHERE N = 'sin cierre MA_CUENTAS"},
    };
    // Streaming the input SQL names the failing case in the test output.
    for (const auto& c : casos)
        EXPECT_EQ(RutearTablas(c.sql, usuario), c.ruteada) << c.sql.toStdString();

    OpcionesEnrutado confidencial;
    confidencial.confidencialidad = true;
    // The same input the default options leave untouched: confidencialidad adds MV_ASIENTOS to the
    // routed names.
    EXPECT_EQ(RutearTablas("FROM MV_ASIENTOS A, MA_CUENTAS C WHERE", confidencial),
              "FROM SS_MV_ASIENTOS A, SS_MA_CUENTAS C WHERE");

    OpcionesEnrutado excepciones;
    // The chained assignment sets both flags, so V_TA_DEPOSITO and V_TA_FAMILIAS stay unrouted
    // while V_TA_CAJAS is still prefixed.
    excepciones.excepcionDeposito = excepciones.excepcionFamilias = true;
    EXPECT_EQ(RutearTablas("FROM V_TA_DEPOSITO, V_TA_FAMILIAS, V_TA_CAJAS", excepciones),
              "FROM V_TA_DEPOSITO, V_TA_FAMILIAS, SS_V_TA_CAJAS");
    // Quoted names stay untouched whether or not their table is excepted.
    EXPECT_EQ(RutearTablas("FROM V_TA_CAJAS WHERE X = 'V_TA_DEPOSITO' AND Y = 'V_TA_CAJAS'", excepciones),
              "FROM SS_V_TA_CAJAS WHERE X = 'V_TA_DEPOSITO' AND Y = 'V_TA_CAJAS'");

    OpcionesEnrutado admin;
    admin.esAdmin = true;
    // For an administrator the marked name loses only its mark, and the bare MA_CUENTAS is not
    // prefixed.
    EXPECT_EQ(RutearTablas("SELECT * FROM @ADMIN_MA_CUENTAS, MA_CUENTAS", admin), "SELECT * FROM MA_CUENTAS, MA_CUENTAS");
}

TEST(RutearTablas, CuandoRuteaAlEjecutar)
{
    EXPECT_FALSE(RuteaAlEjecutar("INSERT INTO MA_CUENTAS VALUES (1)"));
    // A DROP VIEW then CREATE VIEW pair is routed at execution; a third statement or an @admin
    // mark makes the answer false.
    EXPECT_TRUE(RuteaAlEjecutar("DROP VIEW X\rCREATE VIEW X AS SELECT * FROM MA_CUENTAS"));
    EXPECT_FALSE(RuteaAlEjecutar("DROP VIEW X\rCREATE VIEW X AS SELECT * FROM MA_CUENTAS\rDELETE FROM Y"));
    EXPECT_FALSE(RuteaAlEjecutar("drop view X create view X as select * from @admin_MA_CUENTAS"));
    EXPECT_EQ(QuitarMarcaAdmin("INSERT INTO @Admin_V_TA_Cajas VALUES (1)"), "INSERT INTO V_TA_Cajas VALUES (1)");
}

TEST(RutearTablas, ListasDeExcepcionDelArchivoDeAjustes)
{
    // Expected empty before EscribirAjustes writes any settings.
    EXPECT_TRUE(ExcepcionesDeposito().isEmpty());
    // Values are split at commas and trimmed of blanks; an empty value yields an empty list.
    EscribirAjustes("[Enrutado]\r\nExcepcionesDeposito = Stock, Caja \r\nExcepcionesFamilias=\r\n");
    EXPECT_EQ(ExcepcionesDeposito(), QStringList({"Stock", "Caja"}));
    EXPECT_TRUE(ExcepcionesFamilias().isEmpty());
    // Matching a program name against the list ignores case.
    EXPECT_TRUE(ProgramaEnLista("STOCK", ExcepcionesDeposito()));
    EXPECT_FALSE(ProgramaEnLista("intercambio", ExcepcionesDeposito()));
}
