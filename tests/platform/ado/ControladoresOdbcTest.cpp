// The ODBC drivers the program names by default are registered with unixODBC, so the start-up
// lines of the README reach them as written (no server is needed to find a driver).
#include "Connection.h"
#include "Recordset.h"

#include <ErrorVB.h>
#include <Programa.h>

#include <gtest/gtest.h>

#include <QTemporaryDir>

#include <sql.h>
#include <sqlext.h>

#include <algorithm>
#include <clocale>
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

// unixODBC matches keywords and driver names without regard to case through the C library,
// which under tr_TR lowers "I" to a dotless i: a connection string as a person types it still
// opens there, as it does under the users' es_AR.
TEST(ControladoresOdbc, AConnectionStringAsTypedOpensUnderEveryLocale)
{
    QTemporaryDir carpeta;
    const QString base = carpeta.filePath("prueba.db");
    const QString escritas[] = {"DRIVER=SQLite3;Database=%1;", "Driver=SQLite3;Database=%1;",
                                "driver=sqlite3;database=%1;", "Driver={SQLITE3};DATABASE=%1;"};
    for (const char* local : {"tr_TR.UTF-8", "es_AR.UTF-8"}) {
        SCOPED_TRACE(local);
        // As a Qt application leaves the C library: the machine's locale, numbers in the C form.
        if (std::setlocale(LC_ALL, local) == nullptr) {
            ADD_FAILURE() << "locale " << local << " missing (scripts/test makes it)";
            continue;
        }
        NumerosEnFormaC();
        for (const QString& escrita : escritas) {
            ado::Connection cn;
            try {
                cn.Open(escrita.arg(base));
                EXPECT_EQ(cn.Execute("SELECT 1 AS N").Fields("N").Value().Entero(), 1);
            } catch (const ErrorVB& e) {
                ADD_FAILURE() << escrita.toStdString() << ": " << e.Descripcion().toStdString();
            }
        }
    }
    std::setlocale(LC_ALL, "");
    NumerosEnFormaC();
}
