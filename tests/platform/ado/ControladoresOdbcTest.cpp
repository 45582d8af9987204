// The ODBC drivers the program names by default are registered with unixODBC, so the start-up
// lines of the README reach them as written (no server is needed to find a driver).
#include <gtest/gtest.h>

#include <sql.h>
#include <sqlext.h>

#include <algorithm>
#include <string>
#include <vector>

namespace {

std::vector<std::string> ControladoresRegistrados()
{
    std::vector<std::string> nombres;
    SQLHENV entorno = SQL_NULL_HENV;
    if (!SQL_SUCCEEDED(SQLAllocHandle(SQL_HANDLE_ENV, SQL_NULL_HANDLE, &entorno)))
        return nombres;
    SQLSetEnvAttr(entorno, SQL_ATTR_ODBC_VERSION, reinterpret_cast<SQLPOINTER>(SQL_OV_ODBC3), 0);
    SQLCHAR nombre[256];
    SQLCHAR atributos[1024];
    SQLSMALLINT largoNombre = 0, largoAtributos = 0;
    for (SQLUSMALLINT direccion = SQL_FETCH_FIRST;
         SQL_SUCCEEDED(SQLDrivers(entorno, direccion, nombre, sizeof nombre, &largoNombre, atributos, sizeof atributos,
                                  &largoAtributos));
         direccion = SQL_FETCH_NEXT)
        nombres.emplace_back(reinterpret_cast<const char*>(nombre));
    SQLFreeHandle(SQL_HANDLE_ENV, entorno);
    return nombres;
}

} // namespace

TEST(ControladoresOdbc, FreeTdsIsFoundByName)
{
    const std::vector<std::string> nombres = ControladoresRegistrados();
    EXPECT_NE(std::find(nombres.begin(), nombres.end(), "FreeTDS"), nombres.end())
        << "scripts/lib.sh installs tdsodbc and registers it with odbcinst";
}
