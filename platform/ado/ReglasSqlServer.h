#pragma once

#include "Enlace.h"

#include <functional>

namespace ado::detalle {

// What a SQL Server connection needs beyond running statements, as rules around the driver's
// link that runs them:
// - A wait for another connection's lock is bounded by the session's lock time-out (SET
//   LOCK_TIMEOUT, sent on connect and whenever the bound changes): kEsperaMaxima, or the
//   command's time-out when shorter, and none at all once a lock wait on that database gave up
//   (Esperas.h). A statement that met a lock past it fails alone (error 1222) and is a wait that
//   gave up, whether it met it as it ran or while its rows were read (a scan that reaches a row
//   another connection is writing); the statement itself is bounded by the command's time-out,
//   which the driver keeps.
// - A failure inside a transaction may have ended it on the server (a deadlock's victim, 1205;
//   an uncommittable transaction, 3998; a procedure's unbalanced count, 266): the server's
//   @@TRANCOUNT says so. Then the transaction counts as ended (TransaccionViva), and the driver
//   is put back in autocommit, so that what runs next is not held in a transaction nobody will
//   commit.
// - While the session reads committed rows (its isolation level read committed or above, as
//   Connection::LecturaConfirmada sets it), a statement's NOLOCK and READUNCOMMITTED table hints
//   are dropped, its other hints kept: such a hint reads its table uncommitted whatever the
//   session's level, and the program's lookups carry one by habit. A statement whose hint
//   cannot be dropped safely fails without reaching the server (PistasSql.h).
// `servidor`: the server as its waits are counted; the database's name follows it.
std::unique_ptr<Enlace> ConReglasDeSqlServer(std::unique_ptr<Enlace> enlace, QString servidor, long tiempo);

} // namespace ado::detalle
