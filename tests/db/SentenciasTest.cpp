/*
 * Pins the exact text returned by the builders declared in Sentencias.h: connection strings, SQL
 * lookup and schema statements, and the connection error messages shown in a box or logged by an
 * unattended run. Each test feeds literal inputs and compares whole strings, so spacing, doubled
 * blanks and separators are part of what is checked. The table-driven cases are checked in one
 * loop per test, and the first loop streams the expected string so a failure names its case.
 */
#include "Sentencias.h"

#include <gtest/gtest.h>

TEST(CadenasConexion, TextosExactos)
{
    // A '#' in the server name, leading or inner, selects the Oracle provider and drops the server
    // from the string. A database or user named oracle and a sqlite: server still get SQL Server.
    // A password holding ';' is braced with each '}' doubled, so 'a;b}c' becomes '{a;b}}c}'. One
    // starting with an apostrophe is braced too, while 'ab}c' stays bare.
    const struct { QString servidor, base, usuario, clave, cadena; } casos[] = {
        {"SRV\\INST", "NEGOCIO", "sa", "x",
         "PROVIDER=SQLOLEDB;Server=SRV\\INST;Database =NEGOCIO;UId=sa;Pwd=x;"},
        {"#ORA", "XE", "u", "p", "Provider=OraOLEDB.Oracle.1;Data Source=XE;User Id=u;Password=p;"},
        {"srv#1", "XE", "u", "p", "Provider=OraOLEDB.Oracle.1;Data Source=XE;User Id=u;Password=p;"},
        {"sqlite:/var/lib/x", "SUC1", "u", "a;b}c",
         "PROVIDER=SQLOLEDB;Server=sqlite:/var/lib/x;Database =SUC1;UId=u;Pwd={a;b}}c};"},
        {"srv", "oracle_db", "oracle", "ab}c", "PROVIDER=SQLOLEDB;Server=srv;Database =oracle_db;UId=oracle;Pwd=ab}c;"},
        {"srv", "b", "u", "'x", "PROVIDER=SQLOLEDB;Server=srv;Database =b;UId=u;Pwd={'x};"},
    };
    for (const auto& c : casos)
        EXPECT_EQ(CadenaServidor(c.servidor, c.base, c.usuario, c.clave, ""), c.cadena) << c.cadena.toStdString();
    // The last argument is appended verbatim after the password.
    EXPECT_EQ(CadenaSqlServer("s", "b", "u", "p", "App=X;"), "PROVIDER=SQLOLEDB;Server=s;Database =b;UId=u;Pwd=p;App=X;");
    // The caller supplies the key names for the user and the password, and each is written as
    // key=value.
    EXPECT_EQ(CadenaJet("Microsoft.Jet.OLEDB.4.0", "/d/base.mdb", "User Id", "adm", "Password", "", ""),
              "PROVIDER=Microsoft.Jet.OLEDB.4.0;Data Source =/d/base.mdb;User Id=adm;Password=;");
}

// SentenciaExisteEnTablaST drops TOP 1 and neither trims the value nor wraps the column.
// SentenciaDatosTabla trims only when its flag is true and appends a condition with AND, ignoring
// one made of blanks. SentenciaBuscaUltimoCodigo keeps the condition's leading blank while
// SentenciaBuscaMaximo trims it, and of the three only SentenciaBuscaMinimo adds with(nolock).
TEST(SentenciasBusqueda, PorOperacionYTipo)
{
    const QString t = "MA_CLIENTES";
    // Type 8 trims the value, doubles apostrophes and compares against LTRIM(RTRIM(column)), and
    // type 7 quotes the date. Type 5 keeps only the leading number, so '12.5abc' gives 12.5, and a
    // text Valor as type turns the non-numeric 'x' into 0. Type 11 writes column then value
    // unquoted. A non-empty condition replaces the key test, and one already holding 'where' is
    // inserted without a WHERE.
    const struct { QString obtenida, esperada; } casos[] = {
        {SentenciaExisteEnTabla(t, " D'Ors ", "Codigo", 8, ""),
         "SELECT TOP 1  * FROM MA_CLIENTES with(nolock)  WHERE LTRIM(RTRIM(Codigo)) ='D''Ors'"},
        {SentenciaExisteEnTabla(t, " 23/02/2021 ", "Fecha", 7, ""),
         "SELECT TOP 1 * FROM MA_CLIENTES with(nolock)  WHERE Fecha = '23/02/2021' "},
        {SentenciaExisteEnTabla(t, "12.5abc", "Saldo", 5, ""),
         "SELECT TOP 1 * FROM MA_CLIENTES with(nolock)  WHERE Saldo = 12.5"},
        {SentenciaExisteEnTabla(t, "x", "Saldo", Valor::Texto("3"), ""),
         "SELECT TOP 1 * FROM MA_CLIENTES with(nolock)  WHERE Saldo = 0"},
        {SentenciaExisteEnTabla(t, "Activo", "1", 11, ""),
         "SELECT TOP 1 * FROM MA_CLIENTES with(nolock)  WHERE 1 = Activo"},
        {SentenciaExisteEnTabla(t, "v", "c", 8, "Activo = 1"),
         "SELECT TOP 1 * FROM MA_CLIENTES with(nolock)  WHERE Activo = 1"},
        {SentenciaExisteEnTabla(t, "v", "c", 8, "A where Activo = 1"),
         "SELECT TOP 1 * FROM MA_CLIENTES with(nolock)  A where Activo = 1"},
        {SentenciaExisteEnTablaST(t, " D'Ors ", "Codigo", 8, ""),
         "SELECT * FROM MA_CLIENTES with(nolock)   WHERE Codigo =' D''Ors '"},
        {SentenciaExisteEnTablaST(t, "23/02/2021", "Fecha", 7, ""),
         "SELECT * FROM MA_CLIENTES with(nolock)   WHERE Fecha = '23/02/2021' "},
        {SentenciaExisteEnTablaST(t, "-4", "N", 3, ""), "SELECT * FROM MA_CLIENTES with(nolock)   WHERE N = -4"},
        {SentenciaExisteEnTablaST(t, "v", "c", 8, "Activo = 1"),
         "SELECT * FROM MA_CLIENTES with(nolock)   WHERE Activo = 1"},
        {SentenciaDatosTabla(t, " D'Ors ", "Codigo", 8, "", true),
         "SELECT TOP 1 * FROM MA_CLIENTES with(nolock)  WHERE LTRIM(RTRIM(Codigo)) ='D''Ors' "},
        {SentenciaDatosTabla(t, " 1 ", "Codigo", 8, "Activo = 1", false),
         "SELECT TOP 1 * FROM MA_CLIENTES with(nolock)  WHERE Codigo =' 1 '  AND Activo = 1"},
        {SentenciaDatosTabla(t, "23/02/2021", "Fecha", 7, "A = 1", true),
         "SELECT TOP 1 * FROM MA_CLIENTES with(nolock)  WHERE Fecha = '23/02/2021'  AND A = 1"},
        {SentenciaDatosTabla(t, "7", "N", 4, "  ", true), "SELECT TOP 1 * FROM MA_CLIENTES with(nolock)  WHERE N = 7  "},
        {SentenciaBuscaUltimoCodigo(t, "N", " A = 1"), "SELECT MAX(N) AS MAYOR FROM MA_CLIENTES WHERE  A = 1"},
        {SentenciaBuscaUltimoCodigo(t, "N", "  "), "SELECT MAX(N) AS MAYOR FROM MA_CLIENTES"},
        {SentenciaBuscaMaximo(t, "N", " A = 1"), "SELECT MAX(N) AS MAYOR FROM MA_CLIENTES WHERE A = 1"},
        {SentenciaBuscaMinimo(t, "N", " A = 1"), "SELECT MIN(N) AS MENOR FROM MA_CLIENTES  with(nolock)  WHERE A = 1"},
        {SentenciaBuscaMinimo(t, "N", ""), "SELECT MIN(N) AS MENOR FROM MA_CLIENTES  with(nolock) "},
        {CondicionSinCeroInicial(""), " substring(ltrim(idarticulo),1,1)<>'0'"},
        {CondicionSinCeroInicial("A = 1"), "A = 1 and substring(ltrim(idarticulo),1,1)<>'0'"},
        {SentenciaAddField(" T ", " C ", "varchar(10)", false, Valor()), "ALTER TABLE dbo. T  ADD  C  varchar(10) Not Null "},
        {SentenciaAddField("T", "C", "int", true, Valor::Entero(0)), "ALTER TABLE dbo.T ADD C int Null  CONSTRAINT DF_T_C DEFAULT (0)"},
    };
    // SentenciaAddField keeps names untrimmed. A non-nullable field with an empty Valor gets Not
    // Null, and a nullable one with a value gets a default constraint named from table and column,
    // DF_T_C here. CondicionSinCeroInicial joins a given condition with ' and '.
    for (const auto& c : casos)
        EXPECT_EQ(c.obtenida, c.esperada);
}

TEST(MensajesDb, TextosDeCajaYLinea)
{
    // Fields are separated by a bare '\r' and the advice lines by '\r\n'. The server name is
    // inserted into the instance example and the user name into the last check.
    EXPECT_EQ(MensajeErrorConexion("08001", -2147467259, "No se puede abrir", 0, "intercambio", "SRV", "sa"),
              " Estado de Sql: 08001\rNumero de Error: -2147467259\rDescripcion: No se puede abrir\r"
              "Codigo Nativo: 0\r\r\nNombre de Proceso: intercambio\r\r\n\r\n"
              "1. Verifique el Usuario, contraseña y base de datos\r\n"
              "2. Verifique el nombre del servidor, quizas necesite agregarle el nombre de la instancia, "
              "por ejemplo : SRV\\Zephran\r\n3. Verifique si el inicio de sesion para el usuario sa existe"
              "\r\n\r\n\r\n - Desea Intentarlo Nuevamente??? ");
    // Database and server names are inserted, and the text ends with the yes/no choice between
    // reconnecting and closing the application.
    EXPECT_EQ(MensajeConexionPerdida("NEGOCIO", "SRV"),
              "\r\n\r\n\r\nSe perdio la conexion con la base de datos NEGOCIO\r\n Servidor SRV\r\n\r\n"
              "Elija SI para reintentar conectarse\r\nElija NO para cerrar la aplicacion\r\n\r\n\r\n");
}

// A database another connection keeps locked is no wrong login: neither line sends the operator
// to check the user, the password or the server, and both say what holds it.
TEST(MensajesDb, UnaBaseBloqueadaNoEsUnUsuarioEquivocado)
{
    const QString bloqueada = "La base de datos CASA_CENTRAL sigue bloqueada por una escritura de otra conexión (database is locked)";
    const QString desatendida = MensajeErrorConexionDesatendida("HYT00", -2147217871, bloqueada, 1222, "CASA_CENTRAL", "sqlite:/d");
    // The unattended text names database and server, appends the description unchanged and closes
    // with a fixed clause saying no retry happens.
    EXPECT_EQ(desatendida, "No se pudo abrir la base de datos CASA_CENTRAL del servidor sqlite:/d: " + bloqueada +
                               ". Otra conexión tiene una escritura en curso en ella; la corrida desatendida no reintenta y la "
                               "próxima corrida la abre cuando esa escritura termine.");
    const QString caja = MensajeErrorConexion("HYT00", -2147217871, bloqueada, 1222, "intercambio", "SRV", "sa");
    // Unlike the login-failure box, which opens with ' Estado de Sql', this one opens with the
    // description itself.
    EXPECT_TRUE(caja.startsWith(bloqueada)) << caja.toStdString();
    for (const QString& texto : {desatendida, caja})
        EXPECT_FALSE(texto.contains("Verifique", Qt::CaseInsensitive)) << texto.toStdString();
    // A plain login failure in an unattended run still gets the checklist, so only the lock case
    // loses the advice.
    EXPECT_TRUE(MensajeErrorConexionDesatendida("08001", -2147467259, "No se puede abrir", 0, "B", "S").contains("Verifique el usuario"));
}
