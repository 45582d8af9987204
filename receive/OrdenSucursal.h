#pragma once

#include <QString>

#include <vector>

// The order in which the head office applies a branch's packages: the order the branch made
// them, which the transmission number each package declares tells, never the order of the
// requests they answer (a request may be answered late, or answered again after a later one).
// A log is replayed in the order it was written: a package that cannot be read yet holds the
// branch's others, since it may be older than any of them.

// One answered request of a branch, once this run tried to read its package.
struct PaqueteDeSucursal {
    long solicitud = 0;
    bool leido = false;         // downloaded and whole
    qint64 transmision = 0;     // the number its CONTROL.DAT declares, when read
};

// What this run does with a branch's packages: receive `recibir`, in this order; or, when
// `retenidaPor` is not 0, receive none: they all wait for that request, whose package could not
// be read in this run or, by this head office's own record, earlier and is still open.
struct OrdenSucursal {
    std::vector<long> recibir;
    long retenidaPor = 0;
};

// `paquetes`: the branch's requests this run listed; `noLeidas`: the branch's other requests
// this head office recorded as unreadable and that are still open. Packages that declare the
// same number keep the order of their requests.
OrdenSucursal OrdenDeSucursal(const std::vector<PaqueteDeSucursal>& paquetes, const std::vector<long>& noLeidas);

// ---- The head office's record of the requests whose package it could not read ----
// (QL_SOLICITUDES_NO_LEIDAS of the head office database, gDBPrincipal; the control server is
// gDBRemota.) The control server may keep a refused request with its archive or without it:
// this record is what holds the branch's other packages either way.

// Records request `solicitud` of the branch `ruta` as unreadable, with its archive and why.
void AnotarNoLeida(long solicitud, const QString& ruta, const QString& archivo, const QString& motivo);
// Forgets it: received, closed or gone.
void OlvidarNoLeida(long solicitud);
// The requests recorded as unreadable, of the branch `ruta` ("" for every branch): the records
// of those in `leidas` (read whole by this run) are forgotten, those in `listadas` (listed by
// this run, which tries them itself) are passed over, and each of the others is still open on
// the control server, and holds its branch, or is lost: closed or gone without this head office
// receiving its package (a request closed by hand after its package was refused), so that its
// rows will never arrive unless the branch retransmits them. The caller tells a lost one and
// then forgets it. The record of one closed on an archive this head office received is
// forgotten. Throws ErrorVB when either database cannot say.
struct NoLeida {
    long solicitud = 0;
    QString ruta;
    QString archivo;
    QString motivo;
    bool existe = true;   // false: gone from the control server
};
struct NoLeidas {
    std::vector<NoLeida> abiertas;
    std::vector<NoLeida> perdidas;
};
NoLeidas RevisarNoLeidas(const QString& ruta, const std::vector<long>& leidas, const std::vector<long>& listadas);
