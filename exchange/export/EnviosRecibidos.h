#pragma once

#include <QHash>
#include <QString>

#include <optional>

// Whether the head office has received an earlier send of this branch, as far as the branch can
// tell: a package is received once its send ended and the head office closed the request it
// answered (CONTROL_ENVIO.Pendiente 0 on the remote control server). The archive's name alone
// cannot say which request that was (a name given by file is the same for every send, and a
// refused package may leave its request with no name at all), so each send records the request
// it answered in the branch database itself (QL_ENVIOS_SOLICITUD) once the control server took
// its announcement; a send outside the request queue (by mail, to a folder) records that it
// answered none when it ends.

// The branch's folder on the transfer server and its route on the control server: the branch
// code (TPV_SUCURSAL), "-" and the business database's name (a missing branch code reads as one
// blank, so the folder then starts with " -").
QString CarpetaClienteEnvio();

// Records on the business connection which request send `transmision` answered (or made), or
// that it answered none (nullopt), and the archive it delivered. Written under the send's leases
// like every write of the run (the connection's fence). Raises the database's error, in words
// that name the script to run when the table is missing.
void RegistrarSolicitudEnvio(qlonglong transmision, std::optional<qint32> solicitud, const QString& archivo);
// Whether the business database holds QL_ENVIOS_SOLICITUD as the program uses it: raises as
// RegistrarSolicitudEnvio does when it does not, so that a send fails before it marks anything.
void ComprobarRegistroSolicitudes();

// The newest request of the client account `cliente` (FTP_CODIGOCTA) for this branch's route
// that names `archivo` on the control server; 0 when none does, nullopt when the server cannot
// be read. gDBRemota must be connected.
std::optional<qint32> SolicitudDelArchivo(const QString& cliente, const QString& archivo);
// Whether request `solicitud` is still open on the control server: false when it was closed
// or no longer exists, nullopt when the server cannot be read. gDBRemota must be connected.
std::optional<bool> SolicitudAbierta(qint32 solicitud);

// What became of a send, for the lines of a voucher whose header it marked.
enum class EstadoEnvio {
    Recibido,       // received: ended and its request closed or gone, or ended outside the queue;
                    // also a number the register does not know (marked by the other side's program)
    SinRecibir,     // ended, but the head office has not closed its request yet
    EnDuda,         // it never ended and was not cancelled
    Anulado,        // cancelled before it ended, yet its number still marks the header
    SinRespuesta,   // ended, but the control server could not be read to tell
};

// The sends the lines of one package wait on, each looked up once: the register, the record of
// its request and the control server (connected at the first send that needs it). A package may
// hold thousands of lines of a few vouchers.
class EnviosRecibidos {
public:
    // A send ended when its row was closed, by its run or by a person who closed it as it stood
    // (its marks kept): either way its package is as delivered as its request says. A send
    // made before this branch recorded requests is found by its archive's name on the control
    // server; when no request names it, or the branch never uploaded a package, it counts as
    // received once it ended. Reading the business database raises its error.
    EstadoEnvio Estado(qlonglong transmision);

private:
    EstadoEnvio Leer(qlonglong transmision);
    bool Conectada();

    QHash<qlonglong, EstadoEnvio> vistos_;
    std::optional<bool> conectada_;
};
