// One request of the remote queue: download its archive (three tries), receive it through the
// window's GRABAR, report the received accounting totals and close the request.
#include "Arriendo.h"
#include "ColaRemota.h"
#include "FrmRecepcionC5.h"

#include "ControlesVB.h"
#include "Corrida.h"
#include "DB_Dll.h"
#include "FrmNotificacionRecepcioon.h"
#include "EstadisticasRecepcion.h"
#include "LogError.h"
#include "Mensajes.h"
#include "Pasos.h"
#include "RecepcionarPaquete.h"
#include "Terminar.h"
#include "TransferenciaFTP.h"
#include "Utilidades.h"
#include "ValoresGlobales.h"

#include <QFile>
#include <QFileInfo>
#include <QLabel>
#include <QLineEdit>

void FrmRecepcionC5::Avisar(const QString& linea)
{
    LineaLogError(ArchivoLogErrores(), QStringLiteral("PROCESAR"), linea, 0);
}

namespace {

// Whether request `id` is still pending and still names `archivo`. A request that cannot be
// read counts as still naming it: the closing checks again.
bool SolicitudNombra(long id, const QString& archivo)
{
    try {
        ado::Recordset rs = gDBRemota->gCnn.Execute(QStringLiteral("SELECT PENDIENTE, ARCHIVO FROM CONTROL_ENVIO WHERE ID = ?"),
                                                    {Valor(qint64(id))});
        if (rs.EOF_())
            return false;
        return rs.Fields(0).Value().Doble() != 0 && gUtil->NuloATexto(rs.Fields(1).Value()).trimmed() == archivo.trimmed();
    } catch (const ErrorVB&) {
        return true;
    }
}

} // namespace

void FrmRecepcionC5::PROCESAR(long& id, const QString& PC, const QString& RutaTmp, const QString& lArch,
                              ado::Recordset& rstmp)
{
    Pasos paso(QStringLiteral("PROCESAR"), Pasos::Regla::OmitirFallidos);
    const auto mostrar = [&](const QString& etiqueta, const QString& info) {
        paso([&] { Vista().FijarActualizando(etiqueta); });
        paso([&] { Vista().FijarInfoNotificacion(info); });
    };
    const auto deslizarFuera = [&] {
        paso([&] {
            FrmNotificacionRecepcioon& aviso = *gFrmNotificacionRecepcioon;
            UbicarNotificacion(gFrmNotificacionRecepcioon, 1, 230, 5, qint16(PixelesATwips(aviso.width())),
                               qint16(PixelesATwips(aviso.height())));
        });
    };
    const QString carpeta = gUtil->ConBarra(RutaTmp);
    const QString local = carpeta + lArch;

    if (PorArchivo) {
        paso([&] { Vista().FijarTextoCampo(QStringLiteral("Ubicacion_Archivo"), lArch); });
        mostrar(QStringLiteral("Leyendo Archivo"), QStringLiteral("Leyendo Archivo."));
    } else {
        bool descargado = false;
        bool vacio = false;
        // A request names a file of the work folder and a folder of the transfer server, never
        // a path elsewhere: anything else is a failed download, and the client never starts.
        if (!ArchivoSolicitudValido(lArch) || !RutaSolicitudValida(PC)) {
            Avisar(QStringLiteral("Solicitud ") + QString::number(id) +
                   QStringLiteral(" rechazada: nombre de archivo o ruta no validos"));
        } else {
            // Only what this call downloads counts: a stale or partial file of the same name is gone first.
            paso([&] {
                if (QFileInfo::exists(local))
                    QFile::remove(local);
            });
            while (IntentosDescarga < 3) {
                mostrar(QStringLiteral("Descargando..."), QStringLiteral("Descargando..."));
                bool ok = false;
                QString motivo;
                paso([&] {
                    const bool cliente = Descargar ? Descargar(carpeta, lArch, PC)
                                                   : TransferenciaFTP(false, carpeta, lArch, PC, false, &motivo);
                    const QFileInfo archivo(local);
                    ok = cliente && archivo.isFile() && archivo.size() > 0;
                    // The client gives a download its name only once it is whole: an empty file
                    // of that name is the server's own, and another try would fetch the same.
                    vacio = !ok && archivo.isFile() && archivo.size() == 0;
                });
                if (ok) {
                    paso([&] { Vista().FijarTextoCampo(QStringLiteral("Ubicacion_Archivo"), local); });
                    mostrar(QStringLiteral("Descargado Correcto"), QStringLiteral("Descargar Correcto."));
                    IntentosDescarga = 0;
                    descargado = true;
                    break;
                }
                ++IntentosDescarga;
                if (vacio)
                    break;
                // A server that never answers costs the time-out on each try: each is told as it ends.
                Avisar(QStringLiteral("Solicitud %1 %2 %3: descarga, intento %4 de 3 fallido: %5")
                           .arg(id)
                           .arg(PC, lArch)
                           .arg(IntentosDescarga)
                           .arg(motivo.isEmpty() ? QStringLiteral("el archivo no llego") : motivo));
                mostrar(QStringLiteral("Error al descargar reintentando"), QStringLiteral("Error al descargar. Reintentando."));
            }
        }
        if (!descargado) {
            ++SolicitudesPendientes;
            const QString solicitud =
                QStringLiteral("Solicitud ") + QString::number(id) + QStringLiteral(" ") + PC + QStringLiteral(": ") + lArch;
            if (vacio) {
                paso([&] { QFile::remove(local); });
                Resumen(solicitud + QStringLiteral(": el paquete tiene 0 bytes; queda pendiente"));
                Avisar(solicitud + QStringLiteral(": el paquete ") + lArch +
                       QStringLiteral(" tiene 0 bytes en el servidor; la solicitud queda pendiente"));
            } else {
                Resumen(solicitud + QStringLiteral(": no se pudo descargar; queda pendiente"));
                Avisar(QStringLiteral("Solicitud ") + QString::number(id) + QStringLiteral(" ") + PC + QStringLiteral(" ") +
                       lArch + QStringLiteral(": descarga: el archivo no llego entero en 3 intentos; la solicitud queda pendiente"));
            }
            mostrar(QStringLiteral("Error al descargar. El archivo no Existe"),
                    QStringLiteral("Error al Descargar. El archivo no existe."));
            IntentosDescarga = 0;
            HuboFallo = true;
            paso([&] {
                DB_Dll& remota = *gDBRemota;
                const auto campo = [&](const char* c) { return gUtil->NuloATexto(rstmp.Fields(c).Value()); };
                remota.EjecutaConsultaSQL(QStringLiteral("exec sp_ActualizaControl ") +
                                          remota.SQLValue(Valor(campo("IDCliente"))) + QStringLiteral(",''," ) +
                                          QString::number(rstmp.Fields("ID").Value().Entero()) + QLatin1Char(',') +
                                          remota.SQLValue(Valor(campo("Ruta").trimmed())) +
                                          QStringLiteral(",1,'','',1,'A',0"));
                if (remota.gCnn.Errors().Count() > 0)
                    MsgBox(remota.gCnn.Errors().Item(0).Description, vbOKOnly);
            });
            deslizarFuera();
            return;
        }
    }

    // The reception.
    mostrar(QStringLiteral("..."), QStringLiteral("..."));
    estado_.ProcesandoSolicitud = true;
    // The reception refuses a package built by another database than the one the route names.
    estado_.RutaSolicitud = PC;
    paso([&] { estado_.FechaHoraSolicitud = gUtil->NuloATexto(rstmp.Fields("FechaHora").Value()); });
    // The reception may wait for another run (a send of this installation, another reception of
    // this database); meanwhile the branch may have answered the request again with a new
    // package. The request is read again once the reception has its turn.
    if (id > 0)
        estado_.SigueVigente = [&] { return SolicitudNombra(id, lArch); };
    // The request's header comes before the reception, whose tables print as they are imported.
    Resumen(QStringLiteral("Solicitud ") + QString::number(id) + QStringLiteral(" ") + PC + QStringLiteral(": ") + lArch);
    paso([&] { Barrakit1_click(QStringLiteral("GRABAR")); });
    estado_.SigueVigente = nullptr;
    estado_.ProcesandoSolicitud = false;
    // A request answered again stays pending for its new package, which carries these rows too.
    const auto esperaOtroPaquete = [&](const QString& texto) {
        ++SolicitudesPendientes;
        Resumen(QStringLiteral("  ") + texto);
        mostrar(QStringLiteral("Finalizado..."), QStringLiteral("Finalizado..."));
        if (CorridaDesatendida())
            deslizarFuera();
    };
    if (estado_.Descartada) {
        esperaOtroPaquete(QStringLiteral("la sucursal la respondio con otro paquete; no se recibe este, queda pendiente"));
        return;
    }
    const QString recepcion = estado_.RecibidaAntes.isEmpty() ? estado_.NroRecepcion : estado_.RecibidaAntes;
    if (!recepcion.isEmpty())
        Resumen(QStringLiteral("  Recepcion ") + recepcion);
    // Received whole before, by a cycle that ended before closing the request: only the closing is left.
    if (!estado_.RecibidaAntes.isEmpty()) {
        const QString ya = QStringLiteral("el paquete ya se recibio entero en la recepcion ") + recepcion +
                           QStringLiteral("; no se recibe de nuevo y se cierra la solicitud");
        Resumen(QStringLiteral("  ") + ya);
        Avisar(QStringLiteral("Solicitud ") + QString::number(id) + QStringLiteral(" ") + PC + QStringLiteral(" ") + lArch +
               QStringLiteral(": ") + ya);
    }
    for (const QString& linea : ResumenConteos(estado_.Conteos))
        Resumen(linea);
    if (!estado_.UltimoInformeHTML.isEmpty())
        Resumen(QStringLiteral("  Informe: ") + estado_.UltimoInformeHTML);
    // The rows are in, but a run whose report is missing did not end well.
    if (!estado_.FalloInforme.isEmpty()) {
        HuboFallo = true;
        Avisar(QStringLiteral("Solicitud ") + QString::number(id) + QStringLiteral(": no se pudo escribir el informe de la recepcion: ") +
               estado_.FalloInforme);
    }

    // A request whose reception failed stays open, unreconciled, for the next cycle.
    const auto quedaPendiente = [&](const QString& motivo) {
        HuboFallo = true;
        ++SolicitudesPendientes;
        Resumen(QStringLiteral("  Solicitud pendiente: ") + (motivo.isEmpty() ? QStringLiteral("la recepcion fallo") : motivo));
        mostrar(QStringLiteral("Finalizado con error..."), QStringLiteral("Finalizado con error..."));
        Avisar(QStringLiteral("Solicitud ") + QString::number(id) + QStringLiteral(" ") + PC + QStringLiteral(" ") +
               lArch + QStringLiteral(": la recepcion fallo (") + (motivo.isEmpty() ? QStringLiteral("sin detalle") : motivo) +
               QStringLiteral("); la solicitud queda pendiente"));
        if (CorridaDesatendida())
            deslizarFuera();
    };
    if (estado_.ErrorEnProceso) {
        quedaPendiente(estado_.MotivoFallo);
        return;
    }

    // The package was received; lines refused for their content stay in their tables' error
    // files, and the request is closed all the same (receiving it again would refuse them again).
    for (const TablaConRechazos& t : estado_.TablasConRechazos)
        Avisar(QStringLiteral("Solicitud ") + QString::number(id) + QStringLiteral(" ") + PC + QStringLiteral(" ") + lArch +
               QStringLiteral(": ") + t.Tabla + QStringLiteral(": ") + QString::number(t.Rechazados) +
               QStringLiteral(" registros rechazados, ver ") + t.ArchivoErrores);

    // The received rows are on disk before the server is told of them (control totals, then
    // the closing): a closed request is never sent again, and rows a power failure took from
    // the system's cache would be lost for good. When that fails, the request stays pending
    // and is received again at the next cycle.
    if (id > 0) {
        try {
            gDBPrincipal->gCnn.AsegurarEnDisco();
        } catch (const ErrorVB& e) {
            quedaPendiente(e.Descripcion());
            return;
        }
    }

    // Control totals.
    mostrar(QStringLiteral("Insertando Control..."), QStringLiteral("Insertando Control..."));
    QString tpv;
    paso([&] {
        // A branch code may hold "-": the branch row is the one whose whole route this is.
        const QString base = BaseDeRuta(PC);
        const QString sucursal = PC.endsWith(QLatin1Char('-') + base) ? PC.chopped(base.size() + 1) : PC;
        tpv = gUtil->NuloATexto(gDBPrincipal->DatosTabla(QStringLiteral("V_TA_TPV"), sucursal.trimmed(),
                                                         QStringLiteral("Codigo"), QStringLiteral("Sucursal")));
    });
    paso([&] { CargarControlFTP(tpv, id); });

    // Closing the request. A closing the server refuses would leave a received package
    // pending for ever: the program stops, and says why in the log.
    // The branch may have answered the request again while its package was received: the
    // earlier send is then cancelled and its rows travel in the new package, which the request
    // now names. The request closes only while it still names the archive received, in one
    // statement; otherwise it stays pending for the new package.
    if (id > 0 && ArriendoCiclo) {
        // Another cycle that took this one's lease over may be receiving the request anew.
        bool nuestro = false;
        try {
            nuestro = ArriendoCiclo->Renovar();
        } catch (const ErrorVB&) {
            // Not confirmed: the request is not closed.
        }
        if (!nuestro) {
            quedaPendiente(RechazoPorArriendo(QStringLiteral("el ciclo perdio su arriendo en esta base de datos antes de "
                                                             "cerrar la solicitud"))
                               .Descripcion());
            return;
        }
    }
    if (id > 0) {
        DB_Dll& remota = *gDBRemota;
        QString cierre = QStringLiteral("UPDATE CONTROL_ENVIO SET PENDIENTE=0 WHERE ID=? AND PENDIENTE=1 AND Archivo=?");
        long cerradas = 0;
        remota.EjecutaConsultaSQL(cierre, {Valor(qint64(id)), Valor(lArch)}, &cerradas);
        if (remota.gCnn.Errors().Count() > 0) {
            const QString descripcion = remota.gCnn.Errors().Item(0).Description;
            Avisar(QStringLiteral("Solicitud ") + QString::number(id) + QStringLiteral(": no se pudo cerrar: ") + descripcion);
            MsgBox(descripcion, vbCritical + vbOKOnly, QStringLiteral("Aviso al Operador"));
            TerminarPrograma(1);
        }
        if (cerradas == 0) {
            esperaOtroPaquete(QStringLiteral("recibido, pero la sucursal respondio la solicitud con otro paquete; queda pendiente"));
            return;
        }
    }
    ++SolicitudesCerradas;
    Resumen(QStringLiteral("  Solicitud cerrada"));
    mostrar(QStringLiteral("Finalizado..."), QStringLiteral("Finalizado..."));
    if (CorridaDesatendida())
        deslizarFuera();
}
