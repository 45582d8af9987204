#pragma once

// The receiving window's own view of one request while it is worked: where its package is,
// and what every phase shows. For the window's sources only.

#include "FrmRecepcionC5.h"

#include "DesenlaceSolicitud.h"
#include "Esperas.h"
#include "Pasos.h"
#include "Recordset.h"

#include <QString>

#include <functional>
#include <optional>

struct FrmRecepcionC5::SolicitudEnProceso {
    FrmRecepcionC5& ventana;
    long id;
    QString ruta;       // the point of sale's route
    QString archivo;    // the request's archive
    QString carpeta;    // the work folder, ending in "/"
    ado::Recordset& fila;
    Pasos paso{QStringLiteral("PROCESAR"), Pasos::Regla::OmitirFallidos};

    // What the control server answered to the report of a package that did not arrive whole,
    // shown once the work folder is free.
    QString rechazoDelServidor{};
    // Asked under the reception's turn, besides whether the request still names its archive:
    // false when the package must wait after all (another computer found an earlier package
    // of its branch unreadable meanwhile); `espera` then says what it came to.
    std::function<bool()> enOrden{};
    std::optional<Desenlace> espera{};
    // The folder its package was read in, whole, before any of its branch was received: the
    // reception imports it from there instead of unpacking it again. "" when not read.
    QString leida{};
    // The folder of the run's own its package is downloaded to, ending in "/": no other run
    // of this computer writes there, so what the run checks, reads, hashes and receives is the
    // copy it downloaded. "" for a package at hand.
    QString descarga{};
    // The digest of the archive that read found whole, taken as it was read.
    QString digesto{};
    // Made as the reception begins: whether what failed since failed only for another
    // connection's lock.
    ado::MarcaEsperas esperas{};

    QString Local() const { return (descarga.isEmpty() ? carpeta : descarga) + archivo; }
    // The branch's send that answers this request again: "1@<id>@<from>-<to>", its range as
    // the request asks it and the movements ticked.
    QString ParametroRespuesta();
    // "Solicitud <id> <route> <archive>", as the log names it.
    QString Nombre() const { return NombreSolicitud(id, ruta, archivo); }
    // An outcome of this request.
    Desenlace Fin(FinSolicitud fin, const QString& motivo = {}) const { return Desenlace(fin, id, ruta, archivo, motivo); }
    // `molde`, another request's or none's, as this request's outcome.
    Desenlace Fin(Desenlace molde) const
    {
        molde.id = id;
        molde.ruta = ruta;
        molde.archivo = archivo;
        return molde;
    }
    void Mostrar(const QString& etiqueta, const QString& info)
    {
        paso([&] { ventana.Vista().FijarActualizando(etiqueta); });
        paso([&] { ventana.Vista().FijarInfoNotificacion(info); });
    }
    void DeslizarFuera();
    // The request's end on the status line; unattended, the notice slides away.
    void Terminar(const QString& etiqueta);
};
