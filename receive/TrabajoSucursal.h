#pragma once

// The work on one branch's answered requests in one run, the cycle's or GRABAR's over the
// ticked requests, from the download of each package to the closing of its request. For the
// window's sources only.

#include "FrmRecepcionC5.h"

#include "DesenlaceSolicitud.h"
#include "OrdenSucursal.h"
#include "SolicitudEnProceso.h"

#include <QString>

#include <functional>
#include <memory>
#include <optional>
#include <vector>

class CarpetaDeLectura;

// A branch's packages are applied in the order the branch made them, the transmission number
// each declares (OrdenSucursal.h), never by request number. The branch's answered requests are
// downloaded and read first, each in a folder of this run's own, then received from the lowest
// number up, each from the folder it was read in, and closed. While one of them cannot be read,
// here or by this head office's record of an earlier run, they all wait; after one that is not
// received the later ones wait. Each request comes to one outcome (Desenlace), decided where it
// happens and handed to the window (Anotar), which tells and counts it.
class FrmRecepcionC5::TrabajoSucursal {
public:
    // `antes` runs before each request is taken up: false stops the run there (its work is
    // another run's). `antesDeRecibir` runs before each reception.
    explicit TrabajoSucursal(FrmRecepcionC5& ventana, std::function<bool(const QString& linea)> antes = {},
                             std::function<void()> antesDeRecibir = {});

    // The branch's requests `grupo`. False when the run stops.
    bool Trabajar(std::vector<SolicitudDeSucursal>& grupo);
    // One request on its own, outside its branch's order (a host's package file, which is at
    // hand, or a request named directly): downloaded unless `descargar` is false, received and
    // closed, and what it came to told.
    Desenlace Una(SolicitudEnProceso& s, bool descargar);

private:
    // What a read left of a package.
    struct Leido {
        long solicitud = 0;
        std::optional<Desenlace> fin;   // it ended there: not downloaded, not whole, not readable here
        qint64 transmision = 0;         // the number its CONTROL.DAT declares, when read whole
    };

    // ---- Reading: every package of the branch, before any is received ----
    Leido Leer(SolicitudEnProceso& s, const CarpetaDeLectura& lectura);
    // The archive downloaded into the work folder (three tries); the outcome when it was not.
    std::optional<Desenlace> Descargar(SolicitudEnProceso& s);
    // A package that did not come whole (not downloaded, damaged, incomplete): recorded here as
    // unreadable, so that the branch's others wait for it whatever the control server keeps of
    // it, and reported to the control server as a download that failed.
    Desenlace NoLlego(SolicitudEnProceso& s, Desenlace d);

    // ---- What holds the branch ----
    // Why every package of the branch waits, when one does: for a package that could not be
    // read in this run, or one this head office recorded unreadable and still open.
    std::optional<Desenlace> Retencion(const std::vector<Leido>& leidos, const std::vector<NoLeida>& anotadas) const;

    // ---- Receiving, in order, and closing ----
    Desenlace RecibirYCerrar(SolicitudEnProceso& s);
    Desenlace Recibir(SolicitudEnProceso& s);
    // What the window's reception of the request's package came to, as the request's outcome.
    Desenlace RecibidoComo(SolicitudEnProceso& s, const ResultadoRecepcion& r);
    Desenlace Cerrar(SolicitudEnProceso& s, Desenlace recibida);
    // The request closed on the control server, under the cycle's lease and while it still
    // names the archive this run took: none when it was; else what it came to (left to another
    // run, pending, or changed meanwhile: `hecho` says what this run did of its package).
    std::optional<Desenlace> CerrarEnControl(SolicitudEnProceso& s, const QString& hecho);
    // The request read again, as it is now: found closed or deleted, answered again, or
    // unreadable. `hecho` says what this run did of its package.
    Desenlace Cambiada(SolicitudEnProceso& s, const QString& hecho);

    // The record of the branch's unread requests could not be read (since `desde`): a step of
    // the run that failed, or met another connection's lock, once however many requests wait.
    void RegistroIlegible(const ado::MarcaEsperas& desde);

    // The outcome told and counted, and shown on the status line.
    void Terminar(SolicitudEnProceso& s, const Desenlace& d);

    FrmRecepcionC5& ventana_;
    std::function<bool(const QString& linea)> antes_;
    std::function<void()> antesDeRecibir_;
    QString ruta_;
    std::vector<Desenlace> desenlaces_;   // the branch's, for its held line
};
