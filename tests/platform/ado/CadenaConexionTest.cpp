// Which back end a connection string leads to, and the ODBC text built for it.
#include "CadenaConexion.h"
#include "Connection.h"
#include "Fixtures.h"
#include "Tipos.h"

#include <ErrorVB.h>

#include <QDir>
#include <QFile>
#include <QTemporaryDir>

#include <gtest/gtest.h>

using namespace ado;

// Each case passes its drivers in directly, so the expected ODBC text does not depend on any
// settings file. A SQLite result is compared after QDir::cleanPath, so "sqlite:/datos" with
// database "SUCURSAL1" becomes "/datos/SUCURSAL1.db".
TEST(CadenaConexion, CadaCadenaLlevaASuMotor)
{
    // As the expected texts show, the first name fills DRIVER for SQL Server strings and the
    // second fills it for Oracle strings.
    const DriversOdbc drivers{QStringLiteral("FreeTDS"), QStringLiteral("Oracle 19")};
    // Empty usuario and clave mean no log-in is given. When they are given, they replace the
    // string's UID and PWD. A value holding ";" or "}" is wrapped in braces with each "}" doubled,
    // so "a;b}c;DRIVER=x" becomes PWD={a;b}}c;DRIVER=x} and stays one value.
    const struct {
        const char* nombre;
        QString cadena, usuario, clave;
        DestinoConexion::Tipo tipo;
        QString esperado;   // the SQLite file, or the ODBC text
    } casos[] = {
        {"sqlite folder, blanks and case in keywords",
         "PROVIDER=SQLOLEDB;Server=sqlite:/datos;Database =SUCURSAL1;UId=sa;Pwd=x;", {}, {},
         DestinoConexion::Tipo::Sqlite, "/datos/SUCURSAL1.db"},
        {"sqlite folder, other spellings", "provider = sqloledb.1 ; data source = sqlite:/d ; initial catalog = B",
         {}, {}, DestinoConexion::Tipo::Sqlite, "/d/B.db"},
        {"jet file", "PROVIDER=Microsoft.Jet.OLEDB.4.0;Data Source =/x/base.mdb;User Id=admin;Password=;",
         {}, {}, DestinoConexion::Tipo::Sqlite, "/x/base.mdb"},
        {"odbc as it stands", "DRIVER=SQLite3;Database=/x/a.db;", {}, {}, DestinoConexion::Tipo::Odbc,
         "DRIVER=SQLite3;Database=/x/a.db;"},
        {"dsn as it stands", "dsn = central; uid=a", {}, {}, DestinoConexion::Tipo::Odbc, "dsn = central; uid=a"},
        {"sql server", "PROVIDER=SQLOLEDB;Server=SRV\\INST;Database =GESTION;UId=sa;Pwd=clave;",
         {}, {}, DestinoConexion::Tipo::Odbc,
         "DRIVER={FreeTDS};SERVER={SRV\\INST};DATABASE={GESTION};UID={sa};PWD={clave};"},
        {"host:port", "Provider=SQLOLEDB;Server=10.0.0.5:1433;Database=G;UId=u;Pwd=p;", {}, {},
         DestinoConexion::Tipo::Odbc, "DRIVER={FreeTDS};SERVER={10.0.0.5};PORT={1433};DATABASE={G};UID={u};PWD={p};"},
        {"host,port", "Provider=SQLOLEDB;Server=srv,1500;Database=G;UId=u;Pwd=p;", {}, {},
         DestinoConexion::Tipo::Odbc, "DRIVER={FreeTDS};SERVER={srv};PORT={1500};DATABASE={G};UID={u};PWD={p};"},
        {"password with ; and } given to Open", "Provider=SQLOLEDB;Server=srv;Database=G;", "sa", "a;b}c;DRIVER=x",
         DestinoConexion::Tipo::Odbc, "DRIVER={FreeTDS};SERVER={srv};DATABASE={G};UID={sa};PWD={a;b}}c;DRIVER=x};"},
        {"password quoted in the string", "Provider=SQLOLEDB;Server=srv;Database=G;UId=u;Pwd={a;b}}c};", {}, {},
         DestinoConexion::Tipo::Odbc, "DRIVER={FreeTDS};SERVER={srv};DATABASE={G};UID={u};PWD={a;b}}c};"},
        {"oracle", "Provider=OraOLEDB.Oracle.1;Data Source=ORCL;User Id=scott;Password=ti;ger;", {}, {},
         DestinoConexion::Tipo::Odbc, "DRIVER={Oracle 19};DBQ={ORCL};UID={scott};PWD={ti};"},
        {"log-in given to Open replaces an odbc string's", "DRIVER={SQLite3};Database=/a.db;UID=x;PWD=y;", "u", "p;q",
         DestinoConexion::Tipo::Odbc, "DRIVER=SQLite3;DATABASE=/a.db;UID=u;PWD={p;q};"},
    };
    for (const auto& c : casos) {
        SCOPED_TRACE(c.nombre);
        const DestinoConexion d = ResolverCadena(c.cadena, c.usuario, c.clave, drivers);
        EXPECT_EQ(d.tipo, c.tipo);
        // Only one field is compared: archivo for a SQLite target and odbc otherwise, chosen by
        // the resolved tipo.
        EXPECT_EQ(d.tipo == DestinoConexion::Tipo::Sqlite ? QDir::cleanPath(d.archivo) : d.odbc, c.esperado);
    }
    // A Jet string resolves to the SQLite kind on the named .mdb file. esJet marks that the string
    // named the Jet provider.
    EXPECT_TRUE(ResolverCadena("Provider=Microsoft.Jet.OLEDB.4.0;Data Source=/a.mdb").esJet);
}

TEST(CadenaConexion, SinMotorConocidoFalla)
{
    // Each of these has no provider or driver that resolves: an empty string, an unrecognised
    // provider, and plain keywords. Each must throw ErrorVB with a nonzero number instead of
    // returning a target.
    for (const char* cadena : {"", "Provider=MSDASQL.9;Server=x", "Server=x;Database=y"}) {
        SCOPED_TRACE(cadena);
        try {
            ResolverCadena(QString::fromUtf8(cadena));
            ADD_FAILURE() << "resolved";
        } catch (const ErrorVB& e) {
            EXPECT_NE(e.Numero(), 0);
        }
    }
}

// "SUCURSAL1" in the string finds Sucursal1.DB on disk, and the path returned keeps the spelling
// found on disk, not the one typed.
TEST(CadenaConexion, ArchivoSinImportarMayusculasYDriversDelArchivoDeAjustes)
{
    QTemporaryDir dir;
    // The file only has to exist, and opening it for writing creates it empty.
    QFile(dir.filePath("Sucursal1.DB")).open(QIODevice::WriteOnly);
    EXPECT_EQ(ResolverCadena("Provider=SQLOLEDB;Server=sqlite:" + dir.path() + ";Database=SUCURSAL1").archivo,
              dir.filePath("Sucursal1.DB"));

    // DriversDeAjustes takes the driver names from the [ODBC] section of the intercambio.ini
    // written into the test's current folder.
    QFile ini(QDir(CarpetaPruebaActual()).filePath("intercambio.ini"));
    ASSERT_TRUE(ini.open(QIODevice::WriteOnly));
    ini.write("[ODBC]\nSQLServer=ODBC Driver 18 for SQL Server\nOracle=OraClient\n");
    ini.close();
    const DriversOdbc d = DriversDeAjustes();
    EXPECT_EQ(d.sqlServer, "ODBC Driver 18 for SQL Server");
    EXPECT_EQ(d.oracle, "OraClient");
}

// The dialect follows the provider or driver that is named. A SQL Server string whose database,
// user and password all read "oracle" is still SqlServer.
TEST(CadenaConexion, DialectoDeUnaConexionCerradaSaleDelMotorNoDelTexto)
{
    const struct {
        QString cadena;
        Motor motor;
    } casos[] = {
        {"PROVIDER=SQLOLEDB;Server=srv;Database =oracle_db;UId=ORACLE;Pwd=oracle;", Motor::SqlServer},
        {"Provider=OraOLEDB.Oracle.1;Data Source=ORCL;User Id=a;Password=b;", Motor::Oracle},
        {"DRIVER={Oracle 19};DBQ=ORCL;", Motor::Oracle},
        {"Provider=SQLOLEDB;Server=sqlite:/nada;Database=X;", Motor::Sqlite},
        {"DRIVER=SQLite3;Database=/nada.db;", Motor::Sqlite},
    };
    for (const auto& c : casos) {
        SCOPED_TRACE(c.cadena.toStdString());
        Connection cn;
        cn.SetConnectionString(c.cadena);
        EXPECT_EQ(cn.Dialecto(), c.motor);
        // Setting the string only records it, so the dialect is known while the connection stays
        // closed.
        EXPECT_EQ(cn.State(), adStateClosed);
    }
}
