/*
 * Tests ConectarServidorRemoto against SQLite files made by bases. The remote settings come from
 * an ini written by EscribirAjustes. The results land in the four remote globals passed by
 * reference and in gDBRemota, and the settings used are written to TA_CONFIGURACION of
 * QL_ESTADISTICAS. TearDown calls bases::Reiniciar so that the next test starts with those globals
 * cleared.
 */
#include "BasesDePrueba.h"
#include "Carpetas.h"
#include "Conexiones.h"
#include "ConfiguracionTabla.h"
#include "DB_Dll.h"
#include "Fixtures.h"
#include "Mensajes.h"

#include "ImprimirQt.h"

#include <gtest/gtest.h>

namespace {

class ServidorRemoto : public ::testing::Test {
protected:
    void TearDown() override { bases::Reiniciar(); }
};

TEST_F(ServidorRemoto, PrimerIntentoFallaYElSegundoQueda)
{
    bases::Arrancar();
    bases::CrearRemota();
    // The first address names a folder without the database; the second, the real one.
    EscribirAjustes("[Remoto]\nServidor=sqlite:" + bases::Carpeta().toUtf8() + "/no_existe\nServidor2=" +
                    bases::Servidor().toUtf8() + "\nBase=CONTROL\nUsuario=CONTROL\nClave=secreto\n");

    // This first call reads the ini written above: opening the first address fails, and the call
    // connects with Servidor2.
    ASSERT_TRUE(ConectarServidorRemoto(gServidorRemoto, gBaseRemota, gUsuarioRemoto, gClaveRemota, {}, {}));
    EXPECT_TRUE(gDBRemota->gOpenFlag);
    EXPECT_EQ(gServidorRemoto, bases::Servidor());
    EXPECT_EQ(gBaseRemota, "CONTROL");
    EXPECT_EQ(gUsuarioRemoto, "CONTROL");
    EXPECT_EQ(gClaveRemota, "secreto");
    EXPECT_EQ(gDBRemota->gCnn.CommandTimeout(), 360);
    // Both sets written with their defaults, except the passwords.
    const auto filas = bases::Filas("QL_ESTADISTICAS", "select Clave, Valor from TA_CONFIGURACION "
                                                       "where Clave like 'GR%' order by Clave");
    // Each setting is stored twice, without a suffix for the first address and with 1 for the
    // second. The rows come back ordered by Clave, and no password key appears.
    EXPECT_EQ(filas, (std::vector<QStringList>{{"GRDBNAME", "CONTROL"},
                                               {"GRDBNAME1", "CONTROL"},
                                               {"GRSERVER", "sqlite:" + bases::Carpeta() + "/no_existe"},
                                               {"GRSERVER1", bases::Servidor()},
                                               {"GRUSER", "CONTROL"},
                                               {"GRUSER1", "CONTROL"}}));

    // Later calls go straight to the values kept, whatever the configuration says now.
    bases::Ejecutar("QL_ESTADISTICAS", "UPDATE TA_CONFIGURACION SET Valor = 'sqlite:/nada' WHERE Clave like 'GRSERVER%'");
    // The call still succeeds on the working address even though both GRSERVER rows now hold
    // sqlite:/nada, because the globals passed in are already filled.
    EXPECT_TRUE(ConectarServidorRemoto(gServidorRemoto, gBaseRemota, gUsuarioRemoto, gClaveRemota, {}, {}));
    EXPECT_EQ(gServidorRemoto, bases::Servidor());

    // Port 3306: False, and the open connection is left as it is.
    EXPECT_FALSE(ConectarServidorRemoto(gServidorRemoto, gBaseRemota, gUsuarioRemoto, gClaveRemota, {}, " 3306 "));
    EXPECT_TRUE(gDBRemota->gOpenFlag);
    EXPECT_TRUE(Mensajes::Preguntas().empty());
}

TEST_F(ServidorRemoto, ServidorDadoQueNoAbreNoTocaElNegocio)
{
    bases::Arrancar();
    QString servidor = QStringLiteral("sqlite:/no/existe");
    QString base = QStringLiteral("CONTROL");
    QString usuario = QStringLiteral("u");
    QString clave = QStringLiteral("c");
    // The arguments are used as given. A failed open leaves servidor unchanged and adds no rows to
    // V_TA_TPV of the business database.
    EXPECT_FALSE(ConectarServidorRemoto(servidor, base, usuario, clave, {}, {}));
    EXPECT_EQ(servidor, "sqlite:/no/existe");
    EXPECT_EQ(bases::Valor("SUCURSAL1", "select count(*) from V_TA_TPV"), "0");
    EXPECT_TRUE(Mensajes::Preguntas().empty());
}

} // namespace
