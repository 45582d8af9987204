#pragma once

#include "BasesPrueba.h"
#include "DB_Dll.h"

#include <gtest/gtest.h>

#include <QString>
#include <QStringList>

// Database cases run on a SQLite file the test makes, reached directly (the system's own
// "Server=sqlite:<folder>" string) or through ODBC to the SQLite ODBC driver.
class BaseDePrueba : public ::testing::TestWithParam<Via> {
protected:
    void TearDown() override;

    // <program folder>/<nombre>.db made with the statements (SQL Server type names).
    static QString CrearBase(const QString& nombre, const QStringList& sentencias);
    // The ConnString for OpenServerADODB: "" on the direct way (the string is built from the
    // members), the driver's string on ODBC.
    QString CadenaDe(const QString& nombre) const;
    // Sets the members (user "ana", a password holding ";" and "}") and opens. A side
    // connection opens as the start-up opens them: diagnostics off, so no administrator lookup.
    void Abrir(DB_Dll& db, const QString& nombre, bool muestraError = true);
};
