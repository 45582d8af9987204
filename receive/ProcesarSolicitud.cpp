// One request of the remote queue: download its archive (three tries), receive it through the
// window's GRABAR, report the received accounting totals and close the request.
#include "Arriendo.h"
#include "ColaRemota.h"
#include "FrmRecepcionC5.h"
#include "OrdenSucursal.h"
#include "SolicitudEnProceso.h"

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
    // The request reads as its phases: its package downloaded (or left pending when it cannot
    // be), received, and the request closed.
    SolicitudEnProceso s{*this, id, PC, lArch, gUtil->ConBarra(RutaTmp), rstmp};
    if (PorArchivo) {
        s.paso([&] { Vista().FijarTextoCampo(QStringLiteral("Ubicacion_Archivo"), lArch); });
        s.Mostrar(QStringLiteral("Leyendo Archivo"), QStringLiteral("Leyendo Archivo."));
    } else if (!DescargarSolicitud(s)) {
        return;
    }
    RecibirYCerrar(s);
}

void FrmRecepcionC5::RecibirYCerrar(SolicitudEnProceso& s)
{
    {
        // The reception hands its work folder over: it is let go once the request is closed or
        // left open, so that a send of this installation waiting for the folder never reads
        // a request whose package was just received as still waiting for it.
        const auto soltarCarpeta = qScopeGuard([&] { estado_.CarpetaRetenida.reset(); });
        if (RecibirSolicitud(s))
            CerrarSolicitud(s);
    }
    if (!s.rechazoDelServidor.isEmpty())
        s.paso([&] { MsgBox(s.rechazoDelServidor, vbOKOnly, {}, {.rutina = QStringLiteral("PROCESAR")}); });
}

bool FrmRecepcionC5::DescargarSolicitud(SolicitudEnProceso& s)
{
    bool descargado = false;
    bool vacio = false;
    // A request names a file of the work folder and a folder of the transfer server, never a
    // path elsewhere: anything else is a failed download, and the client never starts.
    if (!ArchivoSolicitudValido(s.archivo) || !RutaSolicitudValida(s.ruta)) {
        Avisar(QStringLiteral("Solicitud ") + QString::number(s.id) +
               QStringLiteral(" rechazada: nombre de archivo o ruta no validos"));
    } else {
        // Only what this call downloads counts: a stale or partial file of the same name is gone first.
        s.paso([&] {
            if (QFileInfo::exists(s.Local()))
                QFile::remove(s.Local());
        });
        while (IntentosDescarga < 3) {
            s.Mostrar(QStringLiteral("Descargando..."), QStringLiteral("Descargando..."));
            bool ok = false;
            QString motivo;
            s.paso([&] {
                const bool cliente = Descargar ? Descargar(s.carpeta, s.archivo, s.ruta)
                                               : TransferenciaFTP(false, s.carpeta, s.archivo, s.ruta, false, &motivo);
                const QFileInfo archivo(s.Local());
                ok = cliente && archivo.isFile() && archivo.size() > 0;
                // The client gives a download its name only once it is whole: an empty file
                // of that name is the server's own, and another try would fetch the same.
                vacio = !ok && archivo.isFile() && archivo.size() == 0;
            });
            if (ok) {
                s.paso([&] { Vista().FijarTextoCampo(QStringLiteral("Ubicacion_Archivo"), s.Local()); });
                s.Mostrar(QStringLiteral("Descargado Correcto"), QStringLiteral("Descargar Correcto."));
                IntentosDescarga = 0;
                descargado = true;
                break;
            }
            ++IntentosDescarga;
            if (vacio)
                break;
            // A server that never answers costs the time-out on each try: each is told as it ends.
            Avisar(QStringLiteral("Solicitud %1 %2 %3: descarga, intento %4 de 3 fallido: %5")
                       .arg(s.id)
                       .arg(s.ruta, s.archivo)
                       .arg(IntentosDescarga)
                       .arg(motivo.isEmpty() ? QStringLiteral("el archivo no llego") : motivo));
            s.Mostrar(QStringLiteral("Error al descargar reintentando"), QStringLiteral("Error al descargar. Reintentando."));
        }
    }
    if (!descargado)
        DejarSinDescargar(s, vacio);
    return descargado;
}

void FrmRecepcionC5::DejarSinDescargar(SolicitudEnProceso& s, bool vacio)
{
    ++SolicitudesPendientes;
    const QString solicitud = QStringLiteral("Solicitud ") + QString::number(s.id) + QStringLiteral(" ") + s.ruta +
                              QStringLiteral(": ") + s.archivo;
    if (vacio) {
        s.paso([&] { QFile::remove(s.Local()); });
        Resumen(solicitud + QStringLiteral(": el paquete tiene 0 bytes; queda pendiente"));
        Avisar(solicitud + QStringLiteral(": el paquete ") + s.archivo +
               QStringLiteral(" tiene 0 bytes en el servidor; la solicitud queda pendiente"));
    } else {
        Resumen(solicitud + QStringLiteral(": no se pudo descargar; queda pendiente"));
        Avisar(s.Nombre() + QStringLiteral(": descarga: el archivo no llego entero en 3 intentos; la solicitud queda pendiente"));
    }
    s.Mostrar(QStringLiteral("Error al descargar. El archivo no Existe"), QStringLiteral("Error al Descargar. El archivo no existe."));
    IntentosDescarga = 0;
    HuboFallo = true;
    AnotarSinLeer(s, vacio ? QStringLiteral("el paquete tiene 0 bytes en el servidor")
                           : QStringLiteral("no se pudo descargar"));
    if (const QString rechazo = InformarSinPaquete(s); !rechazo.isEmpty())
        s.paso([&] { MsgBox(rechazo, vbOKOnly, {}, {.rutina = QStringLiteral("PROCESAR")}); });
    s.DeslizarFuera();
}

void FrmRecepcionC5::AnotarSinLeer(SolicitudEnProceso& s, const QString& motivo)
{
    // Whatever the control server keeps of the request now, this record holds the branch's
    // other packages until the request is answered again and read, or closed.
    const ado::MarcaEsperas marca;
    try {
        AnotarNoLeida(s.id, s.ruta, s.archivo, motivo);
    } catch (const ErrorVB& e) {
        Fallo(marca);
        Avisar(s.Nombre() + QStringLiteral(": no se pudo anotar que su paquete no se pudo leer (") + e.Descripcion() +
               QStringLiteral("): los demas paquetes de su sucursal esperan solo mientras la solicitud siga respondida"));
    }
}

QString FrmRecepcionC5::InformarSinPaquete(SolicitudEnProceso& s)
{
    QString rechazo;
    s.paso([&] {
        DB_Dll& remota = *gDBRemota;
        const auto campo = [&](const char* c) { return gUtil->NuloATexto(s.fila.Fields(c).Value()); };
        remota.EjecutaConsultaSQL(QStringLiteral("exec sp_ActualizaControl ") + remota.SQLValue(Valor(campo("IDCliente"))) +
                                  QStringLiteral(",''," ) + QString::number(s.fila.Fields("ID").Value().Entero()) +
                                  QLatin1Char(',') + remota.SQLValue(Valor(campo("Ruta").trimmed())) +
                                  QStringLiteral(",1,'','',1,'A',0"));
        if (remota.gCnn.Errors().Count() > 0)
            rechazo = remota.gCnn.Errors().Item(0).Description;
    });
    return rechazo;
}

// A package that did not arrive whole is handled as a download that failed: nothing of it was
// written, the request stays open and is reported without an archive, and the branch's next
// answer, which cancels the send of this package, carries its rows again. The line says what
// the operator does for that: the branch's send that answers this request, with its run parameter.
void FrmRecepcionC5::PaqueteNoEntero(SolicitudEnProceso& s, const QString& motivo)
{
    HuboFallo = true;
    ++SolicitudesPendientes;
    const QString linea =
        motivo +
        (s.id > 0 ? QStringLiteral("; no se recibio nada y la solicitud queda pendiente: haga que la sucursal responda de "
                                   "nuevo la solicitud %1 (un envio con el parametro de ejecucion %2)")
                        .arg(s.id)
                        .arg(s.ParametroRespuesta())
                  : QStringLiteral("; no se recibio nada: haga que la sucursal envie el paquete de nuevo"));
    Resumen(QStringLiteral("  ") + linea);
    Avisar(s.Nombre() + QStringLiteral(": ") + linea);
    if (s.id > 0) {
        AnotarSinLeer(s, motivo);
        s.rechazoDelServidor = InformarSinPaquete(s);
    }
    s.Terminar(QStringLiteral("Finalizado con error..."));
}

bool FrmRecepcionC5::RecibirSolicitud(SolicitudEnProceso& s)
{
    s.Mostrar(QStringLiteral("..."), QStringLiteral("..."));
    estado_.ProcesandoSolicitud = true;
    // The reception refuses a package built by another database than the one the route names.
    estado_.RutaSolicitud = s.ruta;
    estado_.Solicitud = s.Nombre();
    s.paso([&] { estado_.FechaHoraSolicitud = gUtil->NuloATexto(s.fila.Fields("FechaHora").Value()); });
    // The reception may wait for another run (another reception of this database, a send of
    // this installation); meanwhile the branch may have answered the request again with a new
    // package. The request is read again once the reception has its turn.
    s.esperas = ado::MarcaEsperas();
    if (s.id > 0)
        estado_.SigueVigente = [&] { return SolicitudNombra(s.id, s.archivo) && (!s.enOrden || s.enOrden()); };
    // The request's header comes before the reception, whose tables print as they are imported.
    Resumen(QStringLiteral("Solicitud ") + QString::number(s.id) + QStringLiteral(" ") + s.ruta + QStringLiteral(": ") + s.archivo);
    s.paso([&] { Barrakit1_click(QStringLiteral("GRABAR")); });
    estado_.SigueVigente = nullptr;
    estado_.ProcesandoSolicitud = false;
    // A reception that failed for a reason of its own (a file, the disk, the report, a box
    // answered for it) fails the run, whatever lock it met too and however the request ends.
    if (estado_.FalloPropio)
        HuboFallo = true;
    // Another run has this request's work (it took this reception's turn or the cycle's lease,
    // or this one gave its wait up): the request is that run's, and this cycle stops.
    if (estado_.OtraCorrida) {
        SolicitudAOtraCorrida(s, estado_.MotivoFallo);
        return false;
    }
    if (estado_.Descartada) {
        if (!s.porQueEspera.isEmpty()) {
            Esperar(s.id, s.ruta, s.archivo, s.porQueEspera);
            s.Terminar(QStringLiteral("Finalizado..."));
        } else {
            SolicitudCambiada(s, QStringLiteral("no se recibe este paquete; "));
        }
        return false;
    }
    if (estado_.PaqueteIncompleto) {
        PaqueteNoEntero(s, estado_.MotivoFallo);
        return false;
    }
    if (estado_.AnteriorARecibida) {
        PaqueteAnterior(s);
        return false;
    }
    const QString recepcion = estado_.RecibidaAntes.isEmpty() ? estado_.NroRecepcion : estado_.RecibidaAntes;
    if (!recepcion.isEmpty())
        Resumen(QStringLiteral("  Recepcion ") + recepcion);
    // Received whole before, by a cycle that ended before closing the request: only the closing is left.
    if (!estado_.RecibidaAntes.isEmpty()) {
        const QString ya = QStringLiteral("el paquete ya se recibio entero en la recepcion ") + recepcion +
                           QStringLiteral("; no se recibe de nuevo y se cierra la solicitud");
        Resumen(QStringLiteral("  ") + ya);
        Avisar(s.Nombre() + QStringLiteral(": ") + ya);
    }
    for (const QString& linea : ResumenConteos(estado_.Conteos))
        Resumen(linea);
    if (!estado_.UltimoInformeHTML.isEmpty())
        Resumen(QStringLiteral("  Informe: ") + estado_.UltimoInformeHTML);
    // The rows are in, but a run whose report is missing did not end well.
    if (!estado_.FalloInforme.isEmpty()) {
        HuboFallo = true;
        Avisar(QStringLiteral("Solicitud ") + QString::number(s.id) + QStringLiteral(": no se pudo escribir el informe de la recepcion: ") +
               estado_.FalloInforme);
    }
    if (estado_.ErrorEnProceso) {
        QuedaPendiente(s, estado_.MotivoFallo);
        return false;
    }
    // The package was received; lines refused for their content stay in their tables' error
    // files, and the request is closed all the same (receiving it again would refuse them again).
    for (const TablaConRechazos& t : estado_.TablasConRechazos)
        Avisar(s.Nombre() + QStringLiteral(": ") + t.Tabla + QStringLiteral(": ") + QString::number(t.Rechazados) +
               QStringLiteral(" registros rechazados, ver ") + t.ArchivoErrores);
    return true;
}

void FrmRecepcionC5::CerrarSolicitud(SolicitudEnProceso& s)
{
    // The received rows are on disk before the server is told of them (control totals, then
    // the closing): a closed request is never sent again, and rows a power failure took from
    // the system's cache would be lost for good. When that fails, the request stays pending
    // and is received again at the next cycle.
    if (s.id > 0) {
        try {
            gDBPrincipal->gCnn.AsegurarEnDisco();
        } catch (const ErrorVB& e) {
            QuedaPendiente(s, e.Descripcion(), ErrorDeLaCorrida(e));
            return;
        }
    }

    // Control totals.
    s.Mostrar(QStringLiteral("Insertando Control..."), QStringLiteral("Insertando Control..."));
    QString tpv;
    s.paso([&] {
        // A branch code may hold "-": the branch row is the one whose whole route this is.
        const QString base = BaseDeRuta(s.ruta);
        const QString sucursal = s.ruta.endsWith(QLatin1Char('-') + base) ? s.ruta.chopped(base.size() + 1) : s.ruta;
        tpv = gUtil->NuloATexto(gDBPrincipal->DatosTabla(QStringLiteral("V_TA_TPV"), sucursal.trimmed(),
                                                         QStringLiteral("Codigo"), QStringLiteral("Sucursal")));
    });
    s.paso([&] { CargarControlFTP(tpv, s.id); });

    if (s.id > 0 && !CerrarEnControl(s, QStringLiteral("recibido; ")))
        return;
    ++SolicitudesCerradas;
    // Received: the package no longer holds its branch's others.
    if (s.id > 0)
        s.paso([&] { OlvidarNoLeida(s.id); });
    Resumen(QStringLiteral("  Solicitud cerrada"));
    s.Terminar(QStringLiteral("Finalizado..."));
}

bool FrmRecepcionC5::CerrarEnControl(SolicitudEnProceso& s, const QString& hecho)
{
    // Another cycle that took this one's lease over may be receiving the request anew: the
    // request is then its to close.
    if (ArriendoCiclo) {
        try {
            ArriendoCiclo->Confirmar(QStringLiteral("cerrar la solicitud ") + QString::number(s.id));
        } catch (const ErrorVB& e) {
            if (EsRechazoPorArriendo(e))
                SolicitudAOtraCorrida(s, e.Descripcion());
            else
                QuedaPendiente(s, e.Descripcion());
            return false;
        }
    }
    // Closing the request. A closing the server refuses would leave a received package
    // pending for ever: the program stops, and says why in the log. One that another
    // connection's lock held past the wait is no refusal: the request stays pending, and the
    // next cycle finds its package received and only closes it.
    // The branch may have answered the request again while its package was received: the
    // earlier send is then cancelled and its rows travel in the new package, which the request
    // now names. The request closes only while it still names the archive received, in one
    // statement; otherwise it stays pending for the new package.
    PausaDePrueba("cerrar-solicitud");
    DB_Dll& remota = *gDBRemota;
    QString cierre = QStringLiteral("UPDATE CONTROL_ENVIO SET PENDIENTE=0 WHERE ID=? AND PENDIENTE=1 AND Archivo=?");
    long cerradas = 0;
    const ado::MarcaEsperas marca;
    remota.EjecutaConsultaSQL(cierre, {Valor(qint64(s.id)), Valor(s.archivo)}, &cerradas);
    if (remota.gCnn.Errors().Count() > 0 && ado::FalloPorBloqueo(remota.gCnn.Errors())) {
        const QString descripcion = remota.gCnn.Errors().Item(0).Description;
        Fallo(marca);
        ++SolicitudesPendientes;
        Resumen(QStringLiteral("  ") + hecho + QStringLiteral("la solicitud queda pendiente, no se pudo cerrar: ") + descripcion);
        Avisar(s.Nombre() + QStringLiteral(": no se pudo cerrar: ") + descripcion +
               QStringLiteral("; queda pendiente y el proximo ciclo la cierra sin recibirla de nuevo"));
        s.Terminar(QStringLiteral("Finalizado: la solicitud queda pendiente"));
        return false;
    }
    if (remota.gCnn.Errors().Count() > 0) {
        const QString descripcion = remota.gCnn.Errors().Item(0).Description;
        Avisar(QStringLiteral("Solicitud ") + QString::number(s.id) + QStringLiteral(": no se pudo cerrar: ") + descripcion);
        MsgBox(descripcion, vbCritical + vbOKOnly, QStringLiteral("Aviso al Operador"));
        TerminarPrograma(1);
    }
    if (cerradas == 0) {
        SolicitudCambiada(s, hecho);
        return false;
    }
    return true;
}

// A package older than one this head office received is never applied: its rows would go over
// newer ones. Nothing of it was written. Its request is closed as not applied (answered again,
// it would only bring the same package), and the run fails: the line says which numbers and
// the way out.
void FrmRecepcionC5::PaqueteAnterior(SolicitudEnProceso& s)
{
    HuboFallo = true;
    Resumen(QStringLiteral("  ") + estado_.MotivoFallo);
    Avisar(s.Nombre() + QStringLiteral(": ") + estado_.MotivoFallo);
    if (s.id > 0 && CerrarEnControl(s, QStringLiteral("no aplicado; "))) {
        ++SolicitudesCerradas;
        s.paso([&] { OlvidarNoLeida(s.id); });
        Resumen(QStringLiteral("  Solicitud cerrada sin aplicar su paquete"));
    }
    s.Terminar(QStringLiteral("Finalizado con error..."));
}

// The request no longer open under the archive this run took: read again, it is told as it is
// now. Closed by another run, it is neither this run's closing nor pending; answered again, it
// stays pending for its new package, which carries these rows too.
void FrmRecepcionC5::SolicitudCambiada(SolicitudEnProceso& s, const QString& hecho)
{
    const std::optional<SolicitudLeida> ahora = LeerSolicitud(s.id);
    const auto nombre = [](const QString& archivo) { return archivo.isEmpty() ? QStringLiteral("ninguno") : archivo; };
    QString texto;
    bool pendiente = true;
    if (!ahora) {
        HuboFallo = true;
        texto = QStringLiteral("la solicitud no se pudo leer de nuevo; queda pendiente");
    } else if (!ahora->existe) {
        pendiente = false;
        texto = QStringLiteral("la solicitud ya no existe en el servidor de control");
    } else if (!ahora->pendiente) {
        pendiente = false;
        texto = QStringLiteral("la solicitud ya estaba cerrada: la cerro otra corrida") +
                (ahora->archivo.compare(s.archivo.trimmed(), Qt::CaseInsensitive) == 0
                     ? QString()
                     : QStringLiteral(", con el paquete ") + nombre(ahora->archivo));
    } else if (ahora->archivo.compare(s.archivo.trimmed(), Qt::CaseInsensitive) != 0) {
        texto = QStringLiteral("la sucursal respondio la solicitud con otro paquete (") + nombre(ahora->archivo) +
                QStringLiteral("); queda pendiente");
    } else {
        texto = QStringLiteral("la solicitud sigue abierta con este paquete; queda pendiente");
    }
    ++(pendiente ? SolicitudesPendientes : SolicitudesYaCerradas);
    Resumen(QStringLiteral("  ") + hecho + texto);
    s.Terminar(QStringLiteral("Finalizado..."));
}

// A request whose reception failed stays open, unreconciled, for the next cycle.
void FrmRecepcionC5::QuedaPendiente(SolicitudEnProceso& s, const QString& motivo, bool propio)
{
    // Another connection's lock held past the wait is another run's work, not a failure of
    // this run: the next cycle receives the request. A failure of the run's own fails it all
    // the same, and a lock it met too is told beside it.
    if (propio)
        HuboFallo = true;
    Fallo(s.esperas);
    ++SolicitudesPendientes;
    Resumen(QStringLiteral("  Solicitud pendiente: ") + (motivo.isEmpty() ? QStringLiteral("la recepcion fallo") : motivo));
    Avisar(s.Nombre() + QStringLiteral(": la recepcion fallo (") + (motivo.isEmpty() ? QStringLiteral("sin detalle") : motivo) +
           QStringLiteral("); la solicitud queda pendiente"));
    s.Terminar(QStringLiteral("Finalizado con error..."));
}

void FrmRecepcionC5::Fallo(const ado::MarcaEsperas& desde)
{
    if (!desde.SoloBloqueo()) {
        HuboFallo = true;
        return;
    }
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

// The request stays pending for the run that took this one's work over.
void FrmRecepcionC5::SolicitudAOtraCorrida(SolicitudEnProceso& s, const QString& motivo)
{
    Resumen(QStringLiteral("  Solicitud pendiente, ") + TrabajoDeOtraCorrida(motivo));
    DejarAOtraCorrida(motivo);
    s.Terminar(QStringLiteral("Finalizado: la solicitud queda para otra corrida"));
}
