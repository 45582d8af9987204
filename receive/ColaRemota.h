#pragma once

#include <QString>

// The pending-request list of the remote queue CONTROL_ENVIO.

// One line: the request's date and time, four blanks, route, four blanks, archive, 100 blanks
// and the request number, which therefore stands in the line's last 10 characters.
QString LineaPendiente(const QString& fechaHora, const QString& ruta, const QString& archivo, const QString& id);
// The request number of a line: its last 10 characters, leading blanks allowed; 0 when none.
long IdDeLinea(const QString& linea);

// What a request may name: an archive that stays in the work folder (a plain file name: no
// "/", "\", ":", "..", ";" or control character) and a route that is one folder of the
// transfer server (no "/", "\" or "..").
bool ArchivoSolicitudValido(const QString& archivo);
bool RutaSolicitudValida(const QString& ruta);

// Whether a request of CONTROL_ENVIO names its archive (answered) or not yet, as conditions of a
// statement. The control server may hold "no archive" as NULL or as the empty text, and Oracle
// keeps the empty text as NULL, where ARCHIVO <> '' is never true: both conditions read NULL and
// '' alike on every engine, sent as written or through the Oracle translation.
QString CondicionRespondida();
QString CondicionSinResponder();

// Whether request `id` is still pending and still names `archivo`. A request that cannot be
// read counts as still naming it: the closing checks again.
bool SolicitudNombra(long id, const QString& archivo);
// Whether request `id` is closed (PENDIENTE=0) under `archivo`, as the closing compares it: what
// a closing whose count the driver could not give did, read again. A request that cannot be read,
// or is gone, open or closed under another archive, is not.
bool SolicitudCerradaCon(long id, const QString& archivo);
