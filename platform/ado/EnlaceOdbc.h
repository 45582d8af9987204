#pragma once

#include "Enlace.h"

namespace ado::detalle {

// Connects through the ODBC driver manager with the string as it stands (no prompt). A SQL
// Server connection gets the rules of ReglasSqlServer.h.
std::unique_ptr<Enlace> AbrirOdbc(const QString& cadena, long tiempo);

} // namespace ado::detalle
