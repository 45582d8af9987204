#pragma once

#include "EnviosRecibidos.h"
#include "Valor.h"

#include <QString>

#include <optional>
#include <vector>

// Delivery of a packed send: the record of an upload on the remote control server, in the
// client folder CarpetaClienteEnvio names.

// What an upload reports, each value kept apart: the archive name is recorded exactly as it was
// uploaded, whatever its extension, and dates may hold any separator.
struct SubidaRealizada {
    qint32 solicitud = 0;   // idSincro; 0 for a send by hand
    QString cliente;        // FTP_CODIGOCTA
    QString archivo;
    QString desde;
    QString hasta;
    // The archive the request named when this run took it (its lease): the answer replaces
    // only that one. Unset: recorded as the procedure records it.
    std::optional<QString> anterior;
};

// "exec sp_ActualizaControl" with its ten arguments as literals: texts quoted with every
// apostrophe doubled, numbers bare.
QString SentenciaActualizaControl(const std::vector<Valor>& argumentos);

// The ten arguments of an upload: client, archive, request, client folder trimmed, 1, desde,
// hasta, 1, "A", 0.
std::vector<Valor> ArgumentosSubida(const SubidaRealizada& subida, const QString& carpetaCliente);

// Connects to the remote control server and records the upload. An upload nobody was told
// of is never downloaded: "" when the record was made, else why not (the server cannot be
// reached, or the server's own error). With `anterior` set, an existing request is answered in
// one statement that replaces its archive only while it still names that one, so that a run
// held up since it took the request never puts its package over a newer answer or reopens a
// request the head office closed; when the request names another archive by then, nothing is
// recorded and the refusal (RechazoPorArriendo) says so. A request that does not exist (any
// more) is recorded as one of its own, as the procedure does.
QString AnalizaSQL(const SubidaRealizada& subida);

// The archive request `solicitud` names now, pending or not ("" when none, or no such request);
// nullopt when the control server cannot be read.
std::optional<QString> ArchivoDeSolicitud(qint32 solicitud);
