#include "EnviosRecibidos.h"

#include "Carpetas.h"
#include "Conexiones.h"
#include "ConfiguracionTabla.h"
#include "DB_Dll.h"
#include "Errors.h"
#include "Recordset.h"
#include "TablasPropias.h"
#include "Utilidades.h"

namespace {

Valor Numero(qlonglong n)
{
    return Valor::Entero(n);
}

} // namespace

QString CarpetaClienteEnvio()
{
    return Cfg(QStringLiteral("TPV_SUCURSAL")) + QLatin1Char('-') + gDBPrincipal->gDBName;
}

void RegistrarSolicitudEnvio(qlonglong transmision, std::optional<qint32> solicitud, const QString& archivo)
{
    // One row per send, written again as a whole when a step is tried again; the commit carries
    // the proof that the send still holds its leases.
    ReemplazarFila(gDBPrincipal->gCnn, QStringLiteral("QL_ENVIOS_SOLICITUD"), QStringLiteral("TRANSMISION"), Numero(transmision),
                   {QStringLiteral("TRANSMISION"), QStringLiteral("SOLICITUD"), QStringLiteral("ARCHIVO")},
                   {Numero(transmision), solicitud ? Numero(*solicitud) : Valor::Nulo(), Valor::Texto(archivo)});
}

void ComprobarRegistroSolicitudes()
{
    EjecutarEnTablaPropia(gDBPrincipal->gCnn, QStringLiteral("QL_ENVIOS_SOLICITUD"),
                          QStringLiteral("SELECT TRANSMISION, SOLICITUD, ARCHIVO FROM QL_ENVIOS_SOLICITUD WHERE TRANSMISION = 0"));
}

std::optional<qint32> SolicitudDelArchivo(const QString& cliente, const QString& archivo)
{
    try {
        ado::Recordset rs = gDBRemota->gCnn.Execute(
            QStringLiteral("SELECT MAX(ID) FROM CONTROL_ENVIO WHERE IDCliente = ? AND Ruta = ? AND Archivo = ?"),
            {Valor::Texto(cliente), Valor::Texto(CarpetaClienteEnvio().trimmed()), Valor::Texto(archivo)});
        return rs.EOF_() || rs.Fields(0).Value().EsNuloOVacio() ? 0 : qint32(rs.Fields(0).Value().Entero());
    } catch (const ErrorVB&) {
        return std::nullopt;
    }
}

std::optional<bool> SolicitudAbierta(qint32 solicitud)
{
    const std::optional<SolicitudLeida> s = LeerSolicitud(solicitud);
    return s ? std::optional(s->pendiente) : std::nullopt;
}

EstadoEnvio EnviosRecibidos::Estado(qlonglong transmision)
{
    const auto visto = vistos_.constFind(transmision);
    if (visto != vistos_.constEnd())
        return *visto;
    const EstadoEnvio estado = Leer(transmision);
    vistos_.insert(transmision, estado);
    return estado;
}

bool EnviosRecibidos::Conectada()
{
    if (!conectada_) {
        ConectarEstadisticas();
        conectada_ = ConectarServidorRemoto(gServidorRemoto, gBaseRemota, gUsuarioRemoto, gClaveRemota, {}, {});
    }
    return *conectada_;
}

EstadoEnvio EnviosRecibidos::Leer(qlonglong transmision)
{
    ado::Connection& cn = gDBPrincipal->gCnn;
    ado::Recordset envio = cn.Execute(QStringLiteral("SELECT FECHAFIN, ANULADO, UBICACION_ARCHIVO FROM MV_TRANSMISIONES "
                                                     "WHERE TRANSMISION = ? AND (TIPO = 'T' OR TIPO = 'R')"),
                                      {Numero(transmision)});
    // A mark the register does not know was made by the other side's program.
    if (envio.EOF_())
        return EstadoEnvio::Recibido;
    if (envio.Fields("FECHAFIN").Value().EsNuloOVacio())
        return envio.Fields("ANULADO").Value().Doble() != 0 ? EstadoEnvio::Anulado : EstadoEnvio::EnDuda;
    const QString archivo = NombreEnRuta(gUtil->NuloATexto(envio.Fields("UBICACION_ARCHIVO").Value()));

    std::optional<qint32> solicitud;
    ado::Recordset registro =
        cn.Execute(QStringLiteral("SELECT SOLICITUD FROM QL_ENVIOS_SOLICITUD WHERE TRANSMISION = ?"), {Numero(transmision)});
    if (!registro.EOF_()) {
        const Valor v = registro.Fields(0).Value();
        if (v.EsNuloOVacio() || v.Entero() == 0)
            return EstadoEnvio::Recibido;   // outside the request queue: delivered once it ended
        solicitud = qint32(v.Entero());
    } else {
        // Sent before the branch recorded requests: the request that names its archive. A branch
        // that never uploaded (an upload switches the key on for good) answered none.
        if (archivo.isEmpty() || archivo.contains(QLatin1Char('*')) ||
            Cfg(QStringLiteral("EnviaFTPZephran")).trimmed().compare(QLatin1String("SI"), Qt::CaseInsensitive) != 0)
            return EstadoEnvio::Recibido;
        if (!Conectada())
            return EstadoEnvio::SinRespuesta;
        const std::optional<qint32> delArchivo = SolicitudDelArchivo(CfgQL(QStringLiteral("FTP_CODIGOCTA")), archivo);
        if (!delArchivo)
            return EstadoEnvio::SinRespuesta;
        if (*delArchivo == 0)
            return EstadoEnvio::Recibido;
        solicitud = *delArchivo;
    }
    if (!Conectada())
        return EstadoEnvio::SinRespuesta;
    const std::optional<bool> abierta = SolicitudAbierta(*solicitud);
    if (!abierta)
        return EstadoEnvio::SinRespuesta;
    // A request the head office deleted can no longer be received: nothing would ever close it.
    return *abierta ? EstadoEnvio::SinRecibir : EstadoEnvio::Recibido;
}
