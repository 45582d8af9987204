#pragma once

#include "Arriendo.h"

#include <QString>

#include <optional>
#include <vector>

// Sends in doubt. A send ('T', or 'R' for a retransmission: both mark the unsent rows they
// export) is done when its package was packed, uploaded and announced, and only then is its
// register row closed (FECHAFIN). A row left open belongs to a send that failed or died on the
// way: its package may never arrive, so its marks are undone and its rows go with a later send.
// Nothing depends on the failing process surviving to do it.

// A send of the register: its number and the TIPO of its row.
struct EnvioRegistrado {
    qlonglong numero = 0;
    QString tipo;
    bool operator==(const EnvioRegistrado&) const = default;
};

// Several computers may send for one branch database (two tills, a till and a back office):
// what one of them holds while it runs is a lease in that database. A send holds the lease of
// its number from the moment it reserves it until it ends; a run answering a request holds the
// request's lease.
QString ArriendoEnvio(qlonglong numero);
QString ArriendoSolicitud(qint32 solicitud);
inline constexpr int kSegundosArriendoEnvio = 3600;   // renewed as the send goes on

// Reserves a number for a new send: its lease taken and no register row ('T' or 'R') holding
// it, so no other run, on any computer, can record a send under it. With `siguiente` the
// numbers from `numero` on are tried and the one reserved comes back in `numero`; without it
// only `numero`. Not held (Tomado() false) when it could not be reserved. Raises the database's
// error.
Arriendo ReservarEnvio(qlonglong& numero, bool siguiente);

// Whether send `numero` is still running on some computer: someone alive holds its lease.
bool EnvioEnCurso(qlonglong numero);

// The sends whose row is neither closed nor cancelled, in number order, but those still
// running on some computer. Raises the database's error.
std::vector<EnvioRegistrado> EnviosEnDuda();

// The closed, uncancelled sends ('T' and 'R') that packed the archive named `archivo` (the file name,
// letter case ignored), as their closing recorded it. Raises the database's error.
std::vector<EnvioRegistrado> EnviosDelArchivo(const QString& archivo);

// Whether a send of this database, in any state, named its archive `archivo` (the file name,
// letter case ignored). Raises the database's error.
bool ArchivoYaUsado(const QString& archivo);

// Cancels send `envio` so that its rows are sent again: the marks of the tables the export
// marks beyond the cancellation's own list are reset first, then AnulaTransmision. One line
// to the error log, saying `motivo` and the outcome. True when the send was flagged cancelled
// (nothing of it stayed marked); otherwise it stays in doubt and is tried again.
bool AnularEnvio(const EnvioRegistrado& envio, const QString& motivo);
