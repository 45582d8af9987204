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
    bool cerrado = false;   // its row was closed (FECHAFIN) when it was listed
    bool operator==(const EnvioRegistrado&) const = default;
};

// Several computers may send for one branch database (two tills, a till and a back office):
// what one of them holds while it runs is a lease in that database. A send holds the lease of
// its number from the moment it reserves it until it ends; a run answering a request holds the
// request's lease.
QString ArriendoEnvio(qlonglong numero);
QString ArriendoSolicitud(qint32 solicitud);
// And every send holds the branch's send turn for its whole run: one send at a time works a
// branch database (see ReservaEnvio::TomarTurno).
QString ArriendoTurnoEnvio();

// The head office applies a branch's packages in the order of their numbers, so a new send
// goes above the branch's last: the highest number of its send rows ('T' and 'R', cancelled
// ones too) and of the numbers running sends reserved, on any computer; 0 when there is none.
// `salvo`, the caller's own reservation, is left out. Raises the database's error.
qlonglong UltimoEnvio(qlonglong salvo = 0);
// The number the sending window proposes: the one after the branch's last. Raises the
// database's error.
qlonglong SiguienteTransmision();

// Reserves a number for a new send: its lease taken, no register row ('T' or 'R') holding it
// and above the branch's last (UltimoEnvio), so no other run, on any computer, can record a
// send under it or one that overtakes it. With `siguiente` the numbers from `numero` on are
// tried, passing over those not above the last, and the one reserved comes back in `numero`;
// without it only `numero`. Not held (Tomado() false) when it could not be reserved. Raises
// the database's error.
Arriendo ReservarEnvio(qlonglong& numero, bool siguiente);

// Whether send `numero` is still running on some computer: someone alive holds its lease.
bool EnvioEnCurso(qlonglong numero);

// The sends whose row is neither closed nor cancelled, in number order, but those still
// running on some computer. Raises the database's error.
std::vector<EnvioRegistrado> EnviosEnDuda();

// The closed, uncancelled sends ('T' and 'R') that answered request `solicitud` as the branch
// recorded it (QL_ENVIOS_SOLICITUD), and those that packed the archive named `archivo` (the file
// name, letter case ignored) as their closing recorded it, in number order: while the request is
// open, none of them was received. Raises the database's error.
std::vector<EnvioRegistrado> EnviosSinRecibir(qint32 solicitud, const QString& archivo);

// Whether a send of this database, in any state, named its archive `archivo` (the file name,
// letter case ignored). Raises the database's error.
bool ArchivoYaUsado(const QString& archivo);

// Cancels send `envio` of another run, as it was listed, so that its rows are sent again. Its
// lease is taken first and its row read again: a send that runs on some computer, or whose row
// was closed or cancelled since it was listed, is left as it is. Then the marks of the tables
// the export marks beyond the cancellation's own list are reset, then AnulaTransmision. One
// line to the error log, saying `motivo` and the outcome. True when the send was flagged
// cancelled (nothing of it stayed marked); otherwise it stays as it is and is tried again.
bool AnularEnvio(const EnvioRegistrado& envio, const QString& motivo);
// The same for this run's own send, whose lease it holds (or held until another computer took
// it over: the marks are undone all the same, as that computer would).
bool AnularEnvioPropio(const EnvioRegistrado& envio, const QString& motivo);
