#pragma once

#include "ErrorVB.h"
#include "Recordset.h"
#include "Valor.h"

#include <QString>
#include <QStringList>

#include <vector>

namespace ado {
class Connection;
}

// The program's own tables of a business database beside the leases (schema/arriendos.sql): the
// request each send answered, the requests the head office could not read.

// A failure on the table `tabla` in words that say what to do: the table comes with the
// database's script, and a login that may not write it cannot run the job. Any other failure,
// a lease's refusal among them, goes on as it came.
[[noreturn]] void RelanzarTablaPropia(const ErrorVB& e, const QString& tabla);

// Runs `sql` with `valores` on the program's table `tabla`; throws as RelanzarTablaPropia.
ado::Recordset EjecutarEnTablaPropia(ado::Connection& cn, const QString& tabla, const QString& sql,
                                     const std::vector<Valor>& valores = {});

// Writes the row of `tabla` whose `columnaClave` is `clave` again as a whole (`columnas` and
// their `valores`, the key among them), in one transaction: on a connection with a fence its
// commit carries the proof that the run still holds its leases. Throws as RelanzarTablaPropia.
void ReemplazarFila(ado::Connection& cn, const QString& tabla, const QString& columnaClave, const Valor& clave,
                    const QStringList& columnas, const std::vector<Valor>& valores);
