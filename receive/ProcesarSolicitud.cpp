// One request of the remote queue worked on its own, and what a request came to told and counted.
#include "Arriendo.h"
#include "ColaRemota.h"
#include "FrmRecepcionC5.h"
#include "OrdenSucursal.h"
#include "SolicitudEnProceso.h"
#include "TrabajoSucursal.h"

#include "Conexiones.h"
#include "ControlesVB.h"
#include "Corrida.h"
#include "DB_Dll.h"
#include "FrmNotificacionRecepcioon.h"
#include "EstadisticasRecepcion.h"
#include "LogError.h"
#include "Mensajes.h"
#include "Pasos.h"
#include "Programa.h"
#include "RecepcionarPaquete.h"
#include "Terminar.h"
#include "TransferenciaFTP.h"
#include "Utilidades.h"
#include "ValoresGlobales.h"

#include <QFile>
#include <QFileInfo>
#include <QScopeGuard>
#include <QLabel>
#include <QLineEdit>

#include <optional>

void FrmRecepcionC5::Avisar(const QString& linea)
{
    LineaLogError(ArchivoLogErrores(), QStringLiteral("PROCESAR"), linea, 0);
}

namespace {

// A date of the request as the send's run parameter takes it; the form's own placeholder when
// the request has none.
QString FechaParametro(ado::Recordset& fila, const char* campo)
{
    try {
        const Valor v = fila.Fields(campo).Value();
        const std::optional<QDateTime> fecha =
            v.EsFecha() ? std::optional<QDateTime>(v.Fecha()) : FechaDeTexto(gUtil->NuloATexto(v).trimmed());
        if (fecha && fecha->isValid())
            return fecha->toString(QStringLiteral("dd/MM/yyyy"));
    } catch (const ErrorVB&) {
        // A row without the column: the placeholder.
    }
    return QStringLiteral("dd/mm/aaaa");
}

} // namespace

QString FrmRecepcionC5::SolicitudEnProceso::ParametroRespuesta()
{
    return QStringLiteral("1@%1@%2-%3").arg(id).arg(FechaParametro(fila, "FhDesde"), FechaParametro(fila, "FhHasta"));
}

void FrmRecepcionC5::SolicitudEnProceso::DeslizarFuera()
{
    paso([&] {
        FrmNotificacionRecepcioon& aviso = *gFrmNotificacionRecepcioon;
        UbicarNotificacion(gFrmNotificacionRecepcioon, 1, 230, 5, qint16(PixelesATwips(aviso.width())),
                           qint16(PixelesATwips(aviso.height())));
    });
}

void FrmRecepcionC5::SolicitudEnProceso::Terminar(const QString& etiqueta)
{
    Mostrar(etiqueta, etiqueta);
    if (CorridaDesatendida())
        DeslizarFuera();
}

void FrmRecepcionC5::PROCESAR(long& id, const QString& PC, const QString& RutaTmp, const QString& lArch,
                              ado::Recordset& rstmp)
{
    // The request reads as its phases: its package downloaded (or at hand, a host's package
    // file), received, and the request closed; what it came to is told once.
    SolicitudEnProceso s{*this, id, PC, lArch, gUtil->ConBarra(RutaTmp), rstmp};
    TrabajoSucursal(*this).Una(s, !PorArchivo);
}

void FrmRecepcionC5::Anotar(const Desenlace& d)
{
    for (const QString& linea : LineasResumen(d))
        Resumen(linea);
    for (const QString& linea : LineasLog(d))
        Avisar(linea);
    switch (CuentaDe(d)) {
    case Cuenta::Cerrada: ++SolicitudesCerradas; break;
    case Cuenta::Pendiente: ++SolicitudesPendientes; break;
    case Cuenta::YaCerrada: ++SolicitudesYaCerradas; break;
    case Cuenta::Ninguna: break;
    }
    Pesar(PesoDe(d) == Peso::Propio, d.bloqueo);
    // The request is that run's: the cycle stops (its line was told above).
    if (d.fin == FinSolicitud::DeOtraCorrida) {
        OtraCorridaEnCurso = true;
        MotivoOtraCorrida = d.motivo;
    }
    Desenlaces.push_back(d);
}

void FrmRecepcionC5::Perdida(const NoLeida& n)
{
    Desenlace d(FinSolicitud::Perdida, n.solicitud, n.ruta, n.archivo,
                n.existe ? QStringLiteral("la solicitud se cerro") : QStringLiteral("la solicitud ya no existe en el servidor de control"));
    d.razon = n.motivo;
    Anotar(d);
    const ado::MarcaEsperas marca;
    try {
        OlvidarNoLeida(n.solicitud);
    } catch (const ErrorVB& e) {
        Fallo(marca);
        Avisar(QStringLiteral("Solicitud %1: no se pudo borrar su registro de solicitud no leida: ").arg(n.solicitud) + e.Descripcion());
    }
}

void FrmRecepcionC5::Fallo(const ado::MarcaEsperas& desde)
{
    Pesar(!desde.SoloBloqueo(), desde.ConBloqueo());
}

void FrmRecepcionC5::Pesar(bool propio, bool bloqueo)
{
    if (propio)
        HuboFallo = true;
    if (!bloqueo)
        return;
    ++Bloqueos;
    if (MotivoBloqueo.isEmpty())
        MotivoBloqueo = ado::EsperaAgotada();
}

void FrmRecepcionC5::DejarAOtraCorrida(const QString& motivo)
{
    OtraCorridaEnCurso = true;
    MotivoOtraCorrida = motivo;
    Avisar(motivo);
}
