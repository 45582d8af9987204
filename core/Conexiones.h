#pragma once

#include <QString>

#include <optional>

// The statistics connection (gDBEstadisticas: QL_ESTADISTICAS on the business server; on the
// embedded default QL_ESTADISTICAS.db in the business database's folder) and the remote control
// server (gDBRemota).

extern qint16 gTimeOut;            // command time-out of the business connection, 360 by default
// The remote server last connected from the configuration; empty until then.
extern QString gServidorRemoto;
extern QString gBaseRemota;
extern QString gUsuarioRemoto;
extern QString gClaveRemota;       // never logged or shown

// Reopens the statistics connection and sets gTimeOut from its key TimeOut (written with 0 in
// group "BaseDeDatos" when missing; 0 counts as 360). Shows nothing of its own; a database that
// cannot be opened leaves the connection closed and the time-out 360.
void ConectarEstadisticas();

// Opens gDBRemota. With an empty server, from the statistics configuration: first the keys
// grServer, grdbname, gruser, grpass, then the same keys ending in 1; a blank key takes its
// default from intercambio.ini [Remoto] and is written back, except the passwords, which are
// never stored and are read from intercambio.ini on every call. The set that connects is kept
// in gServidorRemoto and its companions. With a server given, it connects to the four values
// as they are. Port "3306" gives False at once. Errors other than 3704 go to AvisoError with
// Retry and Cancel ("Conexion Base Remota"). True when gDBRemota is connected.
bool ConectarServidorRemoto(QString& servidor, QString& base, QString& usuario, QString& clave,
                            const QString& codigoTpv = {}, const QString& puerto = {});

// Request `id` of the remote queue CONTROL_ENVIO (gDBRemota) as it is now: whether it is still
// there, open, and the archive it names (trimmed). SolicitudActual throws ErrorVB when the
// control server cannot say; LeerSolicitud gives none then.
struct SolicitudLeida {
    bool existe = false;
    bool pendiente = false;
    QString archivo;
};
SolicitudLeida SolicitudActual(long id);
std::optional<SolicitudLeida> LeerSolicitud(long id);
