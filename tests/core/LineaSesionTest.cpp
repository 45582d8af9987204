/*
 * Tests the start-up line helpers: LeerLineaSesion reads @Key=value; pairs into DatosLineaSesion,
 * AplicarMarcaOracle turns a server marked with '#' into an Oracle connection string, and
 * LimpiarServidor takes prefixes and ports off a server name.
 */
#include "LineaSesion.h"

#include "ImprimirQt.h"

#include <gtest/gtest.h>

namespace {

TEST(LineaSesion, ClavesDeLaLinea)
{
    // Each expected value lists parametroAdicional, menu, servidor, base, usuario, clave,
    // usuarioLogeado and caja in that order. Keys match in any letter case and blanks around the
    // equals sign and the value are dropped. The first of a repeated key wins, @UsuarioLogeado is
    // not read as @Usuario, and a last key with no ';' runs to the end of the line. Caja is 1 only
    // when @Caja is absent; given empty, it stays empty.
    const struct {
        const char* nombre;
        QString linea;
        DatosLineaSesion esperado;
    } casos[] = {
        {"minusculas y blancos",
         " @server=SRV; @dbname= BASE ; @usuario= ana; @Password= s3cr; @ParametroAdicional=; @Caja=3;zeph@",
         {"", "", "SRV", "BASE", "ana", "s3cr", "", "3"}},
        {"sin @Caja da 1", "@Server=S;@DbName=D;", {"", "", "S", "D", "", "", "", "1"}},
        {"blancos alrededor del igual", "@UsuarioLogeado = Pedro ;@Menu =M1;",
         {"", "M1", "", "", "", "", "Pedro", "1"}},
        {"@UsuarioLogeado antes de @Usuario", "@UsuarioLogeado=Logeado;@Usuario=Login;",
         {"", "", "", "", "Login", "", "Logeado", "1"}},
        {"@UsuarioLogeado sin @Usuario", "@UsuarioLogeado=Logeado;", {"", "", "", "", "", "", "Logeado", "1"}},
        {"clave repetida: la primera", "@DbName=UNA;@DbName=OTRA;", {"", "", "", "UNA", "", "", "", "1"}},
        {"ultima clave sin punto y coma", "@Server=S;@Caja=12345", {"", "", "S", "", "", "", "", "12345"}},
        {"linea vacia", "", {"", "", "", "", "", "", "", "1"}},
        {"parametro de corrida", "@ParametroAdicional=AUTO;@Caja=;", {"AUTO", "", "", "", "", "", "", ""}},
    };
    for (const auto& c : casos) {
        const DatosLineaSesion d = LeerLineaSesion(c.linea);
        SCOPED_TRACE(c.nombre);
        EXPECT_EQ(d.parametroAdicional, c.esperado.parametroAdicional);
        EXPECT_EQ(d.menu, c.esperado.menu);
        EXPECT_EQ(d.servidor, c.esperado.servidor);
        EXPECT_EQ(d.base, c.esperado.base);
        EXPECT_EQ(d.usuario, c.esperado.usuario);
        EXPECT_EQ(d.clave, c.esperado.clave);
        EXPECT_EQ(d.usuarioLogeado, c.esperado.usuarioLogeado);
        EXPECT_EQ(d.caja, c.esperado.caja);
    }
}

TEST(LineaSesion, MarcaOracle)
{
    QString servidor = QStringLiteral("#ORA1");
    QString cadena;
    // The '#' is removed and, since cadena is empty, an OraOLEDB connection string is built from
    // the data source, user and password.
    AplicarMarcaOracle(servidor, cadena, QStringLiteral("XE"), QStringLiteral("ana"), QStringLiteral("pw"));
    EXPECT_EQ(servidor, "ORA1");
    EXPECT_EQ(cadena, "Provider=OraOLEDB.Oracle.1;Data Source=XE;User Id=ana;Password=pw;");

    servidor = QStringLiteral("#ORA1");
    // A connection string that was already given is kept, and only the mark is removed.
    cadena = QStringLiteral("DSN=propio;");
    AplicarMarcaOracle(servidor, cadena, QStringLiteral("XE"), QStringLiteral("ana"), QStringLiteral("pw"));
    EXPECT_EQ(servidor, "ORA1");
    EXPECT_EQ(cadena, "DSN=propio;");

    servidor = QStringLiteral("SQL1");
    cadena.clear();
    // Without the mark, neither argument changes.
    AplicarMarcaOracle(servidor, cadena, QStringLiteral("XE"), QStringLiteral("ana"), QStringLiteral("pw"));
    EXPECT_EQ(servidor, "SQL1");
    EXPECT_TRUE(cadena.isEmpty());
}

TEST(LineaSesion, LimpiarServidor)
{
    // A port after ':' and one leading segment before '/' are dropped, so "a/b/c" keeps "b/c" and
    // "tcp:SRV" keeps "tcp"; a sqlite: server, in any letter case, comes back whole.
    const struct { const char* entrada; const char* salida; } casos[] = {
        {"SRV", "SRV"},
        {"SRV:1433", "SRV"},
        {"tcp/SRV:1433", "SRV"},
        {"a/b/c", "b/c"},
        {"tcp:SRV", "tcp"},
        {"", ""},
        {"sqlite:/x/y", "sqlite:/x/y"},
        {"SQLite:/var/lib/intercambio", "SQLite:/var/lib/intercambio"},
    };
    for (const auto& c : casos)
        EXPECT_EQ(LimpiarServidor(QString::fromUtf8(c.entrada)), QString::fromUtf8(c.salida)) << c.entrada;
}

} // namespace
