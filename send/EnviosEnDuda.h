#pragma once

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

// The sends whose row is neither closed nor cancelled, in number order. Raises the database's
// error.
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
