#pragma once

#include "Recordset.h"

#include <QSet>
#include <QString>

// The control rows (their ID on the control server) refused in this cycle. Both of the cycle's
// steps after the requests walk the rows not copied yet, so the copy step meets again every row
// the franchise step had refused: told once, it is passed over until the next cycle.
using FilasControlRechazadas = QSet<QString>;

// The local copy of one remote control row (positioned in `remota`): looked up in the local
// MV_TRANSMISIONESCTROL by TRANSMISION, FECHA, CODIGO, SUCURSAL and TPV fitted to 4, inserted
// with its thirteen columns or updated in its four counts and amounts; every value bound, never
// written into the statement. When the local statement left no error the remote row is marked
// SINCRONIZADO 1 and saved. True when it was marked. A refused row is told in the error log and
// added to `rechazadas`; a row already there is not tried again (false).
bool CopiarFilaControl(ado::Recordset& remota, FilasControlRechazadas& rechazadas);

// Opens in `remotas` the control server's control rows of the account `cliente` not copied yet.
// False when another connection held them past the wait: the step waits for the next cycle, as
// another run's work. Throws a closed object when they cannot be read for any other reason.
bool AbrirFilasControlSinCopiar(const QString& cliente, ado::Recordset& remotas);
