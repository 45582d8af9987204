#pragma once

#include <QString>

// A branch's route, "<branch>-<database>": how the request queue names the point of sale that
// answers a request, and so the sender of its packages. The control server compares routes
// without regard to letter case; a route typed with a blank at either end is the same route.
// Grouping a run's requests by branch, the lines of a held branch, the record of unread requests
// and the memory of receptions all compare routes by the one key Clave gives.
struct Ruta {
    // The key a route is compared and kept by: blanks at both ends and letter case aside (in
    // upper case, the form the memory of receptions has always stored).
    static QString Clave(const QString& ruta) { return ruta.trimmed().toUpper(); }
    static bool Misma(const QString& a, const QString& b) { return Clave(a) == Clave(b); }

    // A point of sale's route, from its V_TA_TPV columns SUCURSAL and DBNAME as stored.
    static QString De(const QString& sucursal, const QString& dbname) { return sucursal + QLatin1Char('-') + dbname; }
    // The same over V_TA_TPV's columns, as a SQL expression.
    static QString EnSql() { return QStringLiteral("SUCURSAL+'-'+DBNAME"); }
};
