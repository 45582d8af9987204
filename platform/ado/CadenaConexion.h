#pragma once

#include <QString>

namespace ado {

// Where a connection string leads. The program writes OLE DB strings (SQLOLEDB, OraOLEDB,
// Jet); this is the one place that turns them into a back end here.
struct DestinoConexion {
    enum class Tipo { Sqlite, Odbc };
    Tipo tipo = Tipo::Odbc;
    QString archivo;          // Sqlite: the database file
    QString carpeta;          // Sqlite from "Server=sqlite:<folder>": the folder of databases
    bool crearProhibido = true;
    bool esJet = false;       // a Jet string: open failures are reported with Jet's states
    QString odbc;             // Odbc: the string handed to the driver manager
};

// Driver names of the settings file ([ODBC] SQLServer / Oracle).
struct DriversOdbc {
    QString sqlServer = QStringLiteral("FreeTDS");
    QString oracle = QStringLiteral("Oracle");
};
DriversOdbc DriversDeAjustes();

// Keywords are read without regard to case or blanks around "="; user and password given to
// Open replace those of the string when not empty. Every value put into a built ODBC string
// is wrapped in braces with "}" doubled, so a ";" in a password cannot add a keyword.
// Error &H80004005 for a string that names no back end.
DestinoConexion ResolverCadena(const QString& cadena, const QString& usuario = {},
                               const QString& clave = {}, const DriversOdbc& drivers = {});

// The value of a keyword of a "k=v;k=v" string (case and blanks ignored), empty when missing.
QString ValorClave(const QString& cadena, const QString& clave);

// The file of database <base> in a folder: "<base>.db", found without regard to case (the
// exact name first, then the one case-insensitive match).
QString ArchivoEnCarpeta(const QString& carpeta, const QString& base);

// An ODBC attribute value: "{" + value with "}" doubled + "}".
QString ValorOdbc(const QString& valor);

} // namespace ado
