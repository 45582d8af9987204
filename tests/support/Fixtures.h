#pragma once

#include <QString>

// Paths the tests need: a fixture file, a built stand-in tool, the schema folder,
// and the per-test program folder (INTERCAMBIO_HOME, fresh for every test).
QString Fixture(const QString& nombre);
QString Herramienta(const QString& nombre);
QString CarpetaEsquema();
QString CarpetaPruebaActual();
