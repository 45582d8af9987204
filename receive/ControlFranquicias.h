#pragma once

#include "Recordset.h"

#include <QString>

// The local copy of one remote control row (positioned in `remota`): looked up in the local
// MV_TRANSMISIONESCTROL by TRANSMISION, FECHA, CODIGO, SUCURSAL and TPV fitted to 4, inserted
// with its thirteen columns or updated in its four counts and amounts; every value bound, never
// written into the statement. When the local statement left no error the remote row is marked
// SINCRONIZADO 1 and saved. True when it was marked.
bool CopiarFilaControl(ado::Recordset& remota);

// Opens in `remotas` the control server's control rows of the account `cliente` not copied yet.
// False when another connection held them past the wait: the step waits for the next cycle, as
// another run's work. Throws a closed object when they cannot be read for any other reason.
bool AbrirFilasControlSinCopiar(const QString& cliente, ado::Recordset& remotas);
