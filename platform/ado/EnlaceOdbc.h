#pragma once

#include "Enlace.h"

namespace ado::detalle {

// Connects through the ODBC driver manager with the string as it stands (no prompt).
std::unique_ptr<Enlace> AbrirOdbc(const QString& cadena, long tiempo);

} // namespace ado::detalle
