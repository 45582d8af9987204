#pragma once

#include "Enlace.h"

#include <functional>

namespace ado::detalle {

// Connects through the ODBC driver manager with the string as it stands (no prompt). A SQL
// Server connection gets the rules of ReglasSqlServer.h.
std::unique_ptr<Enlace> AbrirOdbc(const QString& cadena, long tiempo);

// For tests, where no server can run: a link that stands in for the driver manager. A string
// it answers (with a link, not null) connects to that link instead of a driver, and gets the
// same rules as a driver's link of that dialect. Empty: none.
using ConectorOdbc = std::function<std::unique_ptr<Enlace>(const QString& cadena, long tiempo)>;
void FijarConectorDePrueba(ConectorOdbc conector);

} // namespace ado::detalle
