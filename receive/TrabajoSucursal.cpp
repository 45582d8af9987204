#include "TrabajoSucursal.h"

#include "Arriendo.h"
#include "CarpetaDeLectura.h"
#include "ColaRemota.h"

#include "Conexiones.h"
#include "Corrida.h"
#include "DB_Dll.h"
#include "EstadisticasRecepcion.h"
#include "LogError.h"
#include "Mensajes.h"
#include "Programa.h"
#include "RecepcionarPaquete.h"
#include "Ruta.h"
#include "RutinasComunes.h"
#include "Terminar.h"
#include "TransferenciaFTP.h"
#include "Utilidades.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QScopeGuard>

#include <algorithm>

namespace {

// How the request's end shows on the status line.
QString Etiqueta(const Desenlace& d)
{
    switch (d.fin) {
    case FinSolicitud::Bloqueada:
        return QStringLiteral("Finalizado: la solicitud queda pendiente");
    case FinSolicitud::DeOtraCorrida:
        return QStringLiteral("Finalizado: la solicitud queda para otra corrida");
    default:
        return PesoDe(d) == Peso::Propio ? QStringLiteral("Finalizado con error...") : QStringLiteral("Finalizado...");
    }
}

// A request of a branch whose record of unread requests could not be read: not knowing, it is
// not received (an unreadable earlier one may hold it). It only waits, never tried: the run
// failed, or met a lock, reading the record (RegistroIlegible).
Desenlace SinSaberSiEspera(const ErrorVB& e)
{
    Desenlace d(FinSolicitud::Espera);
    d.motivo = QStringLiteral("no se pudo saber si espera una solicitud de su sucursal que no se pudo leer (") + e.Descripcion() +
               QStringLiteral("); queda pendiente");
    return d;
}

// The folder of the run's own folder `lectura` that request `id`'s package is downloaded to,
// made and ending in "/"; an ErrorVB says why there is none.
QString CarpetaDeDescarga(const CarpetaDeLectura& lectura, long id)
{
    const QString carpeta = QDir(lectura.Ruta()).filePath(QString::number(id) + QStringLiteral("-descarga"));
    if (!QDir().mkpath(carpeta))
        throw ErrorVB(75, QStringLiteral("no se pudo crear la carpeta ") + carpeta);
    return gUtil->ConBarra(carpeta);
}

// A request whose package this computer has no folder of the run's own to download to: not
// the package's fault, the request stays as it is and the next run downloads it.
QString SinCarpetaDeDescarga(const ErrorVB& e)
{
    return QStringLiteral("el paquete no se pudo descargar: ") + e.Descripcion();
}

} // namespace

void FrmRecepcionC5::TrabajoSucursal::RegistroIlegible(const ado::MarcaEsperas& desde)
{
    const QString paso = QStringLiteral("la lectura del registro de solicitudes no leidas");
    ventana_.Fallo(desde);
    if (!desde.SoloBloqueo() && !ventana_.PasosFallidos.contains(paso))
        ventana_.PasosFallidos << paso;
}

FrmRecepcionC5::TrabajoSucursal::TrabajoSucursal(FrmRecepcionC5& ventana, std::function<bool(const QString& linea)> antes,
                                                 std::function<void()> antesDeRecibir)
    : ventana_(ventana), antes_(std::move(antes)), antesDeRecibir_(std::move(antesDeRecibir))
{
}

void FrmRecepcionC5::TrabajoSucursal::Terminar(SolicitudEnProceso& s, const Desenlace& d)
{
    ventana_.Anotar(d);
    desenlaces_.push_back(d);
    // A request that waits was never taken up: its package was read, nothing shows it; one
    // not downloaded showed so already.
    if (d.fin != FinSolicitud::Espera && d.fin != FinSolicitud::Retenida && d.fin != FinSolicitud::NoDescargada &&
        d.fin != FinSolicitud::PaqueteVacio)
        s.Terminar(Etiqueta(d));
}

bool FrmRecepcionC5::TrabajoSucursal::Trabajar(std::vector<SolicitudDeSucursal>& grupo)
{
    if (grupo.empty())
        return true;
    ruta_ = grupo.front().ruta;
    const QString carpeta = gUtil->ConBarra(ventana_.RutaTrabajo);
    // Where each package is downloaded and read before any of its branch is received: a folder
    // of this run's own, which no other run (a GRABAR in the window, a cycle of another database
    // sharing the work folder) empties or fills meanwhile, and from which its reception imports
    // it. Nothing stays there.
    const CarpetaDeLectura lectura(carpeta);

    // Every package of the branch is downloaded and read first: its number orders it.
    std::vector<std::unique_ptr<SolicitudEnProceso>> procesos;
    std::vector<Leido> leidos;
    for (SolicitudDeSucursal& sol : grupo) {
        if (antes_ && !antes_(sol.linea))
            return false;
        ventana_.TomarSolicitud(sol);
        procesos.emplace_back(new SolicitudEnProceso{ventana_, sol.id, sol.ruta, sol.archivo, carpeta, sol.fila});
        SolicitudEnProceso& s = *procesos.back();
        // One taken off the queue, or answered again, since the list was read is no longer
        // this branch's package to read: told as it is now, it holds nothing.
        if (!SolicitudNombra(s.id, s.archivo)) {
            Terminar(s, Cambiada(s, s.Nombre() + QStringLiteral(": ")));
            continue;
        }
        Leido l = Leer(s, lectura);
        if (l.fin)
            Terminar(s, *l.fin);
        leidos.push_back(std::move(l));
    }
    const auto proceso = [&](long id) -> SolicitudEnProceso& {
        return **std::find_if(procesos.begin(), procesos.end(), [&](const auto& s) { return s->id == id; });
    };
    std::vector<PaqueteDeSucursal> paquetes;
    for (const Leido& l : leidos)
        paquetes.push_back({l.solicitud, !l.fin, l.transmision});
    // Those read whole, in the order they wait, all with the same outcome but their own request.
    const auto esperanTodas = [&](const Desenlace& molde) {
        for (const Leido& l : leidos)
            if (!l.fin) {
                SolicitudEnProceso& s = proceso(l.solicitud);
                Terminar(s, s.Fin(molde));
            }
    };

    // What this head office recorded earlier of the branch's requests it could not read; those
    // this run read whole no longer hold anyone.
    std::vector<long> listadas, enteras;
    for (const Leido& l : leidos) {
        listadas.push_back(l.solicitud);
        if (!l.fin)
            enteras.push_back(l.solicitud);
    }
    NoLeidas revisadas;
    const ado::MarcaEsperas marca;
    try {
        revisadas = RevisarNoLeidas(ruta_, enteras, listadas);
    } catch (const ErrorVB& e) {
        // Not knowing, none of the branch's packages is received: one might come before an
        // unreadable one.
        ventana_.Avisar(QStringLiteral("Sucursal ") + ruta_.trimmed() +
                        QStringLiteral(": no se pudo leer el registro de sus solicitudes no leidas: ") + e.Descripcion());
        RegistroIlegible(marca);
        esperanTodas(SinSaberSiEspera(e));
        return true;
    }
    for (const NoLeida& n : revisadas.perdidas)
        ventana_.Perdida(n);
    if (const std::optional<Desenlace> retenida = Retencion(leidos, revisadas.abiertas)) {
        esperanTodas(*retenida);
        for (const QString& linea : LineasRetenidas(desenlaces_))
            ventana_.Avisar(linea);
        return true;
    }

    std::optional<Desenlace> espera;
    for (const long id : OrdenDeSucursal(paquetes, {}).recibir) {
        SolicitudEnProceso& s = proceso(id);
        // After one that was not received, or one held meanwhile, the later ones wait the same.
        if (espera) {
            Terminar(s, s.Fin(*espera));
            continue;
        }
        const SolicitudDeSucursal& sol = *std::find_if(grupo.begin(), grupo.end(), [&](const auto& g) { return g.id == id; });
        if (antes_ && !antes_(sol.linea))
            return false;
        ventana_.TomarSolicitud(sol);
        if (antesDeRecibir_)
            antesDeRecibir_();
        // Under the reception's turn: another computer may have found one of the branch's
        // other packages unreadable since this run read them.
        s.enOrden = [&] {
            const ado::MarcaEsperas marca;
            try {
                const NoLeidas ahora = RevisarNoLeidas(ruta_, enteras, enteras);
                for (const NoLeida& n : ahora.perdidas)
                    ventana_.Perdida(n);
                if (ahora.abiertas.empty())
                    return true;
                const NoLeida& otra = ahora.abiertas.front();
                Desenlace d = s.Fin(FinSolicitud::Retenida,
                                    QStringLiteral("otra corrida no pudo leer (") + otra.motivo + QLatin1Char(')'));
                d.espera = otra.solicitud;
                d.razon = otra.motivo;
                s.espera = d;
            } catch (const ErrorVB& e) {
                RegistroIlegible(marca);
                s.espera = s.Fin(SinSaberSiEspera(e));
            }
            return false;
        };
        s.leida = QDir(lectura.Ruta()).filePath(QString::number(id));
        s.paso([&] { ventana_.Vista().FijarTextoCampo(QStringLiteral("Ubicacion_Archivo"), s.Local()); });
        const Desenlace d = RecibirYCerrar(s);
        Terminar(s, d);
        if (d.fin == FinSolicitud::DeOtraCorrida)
            return false;
        if (d.fin == FinSolicitud::Retenida) {
            espera = d;
        } else if (CuentaDe(d) == Cuenta::Pendiente) {
            espera = s.Fin(FinSolicitud::Espera, QStringLiteral("no se recibio"));
            espera->espera = id;
        }
    }
    for (const QString& linea : LineasRetenidas(desenlaces_))
        ventana_.Avisar(linea);
    return true;
}

std::optional<Desenlace> FrmRecepcionC5::TrabajoSucursal::Retencion(const std::vector<Leido>& leidos,
                                                                    const std::vector<NoLeida>& anotadas) const
{
    // The first of the branch's requests that could not be read holds every other: this run's,
    // else the earliest of this head office's records.
    const Leido* propia = nullptr;
    for (const Leido& l : leidos)
        if (l.fin && (!propia || l.solicitud < propia->solicitud))
            propia = &l;
    Desenlace d;
    d.ruta = ruta_;
    if (propia && propia->fin->fin != FinSolicitud::DeEstaComputadora) {
        // One that did not come whole needs the branch to answer again. Its own line, just told,
        // says what to do.
        d.espera = propia->solicitud;
        d.fin = FinSolicitud::Retenida;
        d.razon = propia->fin->razon;
        d.motivo = QStringLiteral("no se pudo leer");
        return d;
    }
    // One this computer could not read is read by the next run by itself: its branch's others
    // only wait for it, unless a request recorded unreadable holds them too, which waits for a
    // person whatever this computer reads: its line is told then.
    if (propia && anotadas.empty()) {
        d.espera = propia->solicitud;
        d.fin = FinSolicitud::Espera;
        d.motivo = QStringLiteral("no se pudo leer en esta computadora");
        return d;
    }
    if (anotadas.empty())
        return std::nullopt;
    const NoLeida& n = *std::min_element(anotadas.begin(), anotadas.end(),
                                         [](const NoLeida& a, const NoLeida& b) { return a.solicitud < b.solicitud; });
    d.fin = FinSolicitud::Retenida;
    d.espera = n.solicitud;
    d.razon = n.motivo;
    d.motivo = QStringLiteral("no se pudo leer (") + n.motivo + QStringLiteral(") y sigue abierta: haga que la sucursal la responda de nuevo");
    return d;
}

FrmRecepcionC5::TrabajoSucursal::Leido FrmRecepcionC5::TrabajoSucursal::Leer(SolicitudEnProceso& s,
                                                                            const CarpetaDeLectura& lectura)
{
    Leido l;
    l.solicitud = s.id;
    try {
        s.descarga = CarpetaDeDescarga(lectura, s.id);
    } catch (const ErrorVB& e) {
        ventana_.Resumen(QStringLiteral("Solicitud %1 %2: %3").arg(s.id).arg(s.ruta, s.archivo));
        l.fin = s.Fin(FinSolicitud::DeEstaComputadora, SinCarpetaDeDescarga(e));
        return l;
    }
    if (std::optional<Desenlace> d = Descargar(s)) {
        l.fin = std::move(d);
        return l;
    }
    PaqueteLeido leido;
    try {
        leido = LeerPaquete(s.Local(), QDir(lectura.Ruta()).filePath(QString::number(s.id)), ventana_.Vista(), true);
    } catch (const ErrorVB& e) {
        leido.fin = PaqueteLeido::Fin::DeLaComputadora;
        leido.motivo = QStringLiteral("el paquete ") + s.Local() + QStringLiteral(" no se pudo leer: ") + e.Descripcion();
    }
    // A package that cannot be read is told under its request's header, as a reception is.
    if (leido.fin != PaqueteLeido::Fin::Entero)
        ventana_.Resumen(QStringLiteral("Solicitud %1 %2: %3").arg(s.id).arg(s.ruta, s.archivo));
    switch (leido.fin) {
    case PaqueteLeido::Fin::Entero:
        l.transmision = leido.transmision;
        s.digesto = leido.digesto;
        break;
    case PaqueteLeido::Fin::NoEntero:
        l.fin = NoLlego(s, s.Fin(FinSolicitud::NoLeida, leido.motivo));
        break;
    case PaqueteLeido::Fin::DeLaComputadora:
        // Not the package's fault: the request stays as it is, and the next run reads it.
        l.fin = s.Fin(FinSolicitud::DeEstaComputadora, leido.motivo);
        break;
    }
    return l;
}

std::optional<Desenlace> FrmRecepcionC5::TrabajoSucursal::Descargar(SolicitudEnProceso& s)
{
    // A request names a file of the work folder and a folder of the transfer server, never a
    // path elsewhere: anything else is a failed download, and the client never starts.
    const bool valida = ArchivoSolicitudValido(s.archivo) && RutaSolicitudValida(s.ruta);
    if (!valida)
        ventana_.Avisar(QStringLiteral("Solicitud ") + QString::number(s.id) +
                        QStringLiteral(" rechazada: nombre de archivo o ruta no validos"));
    // Only what this call downloads counts: a stale or partial file of the same name is gone first.
    else
        s.paso([&] {
            if (QFileInfo::exists(s.Local()))
                QFile::remove(s.Local());
        });
    bool vacio = false;
    int& intentos = ventana_.IntentosDescarga;
    while (valida && intentos < 3) {
        s.Mostrar(QStringLiteral("Descargando..."), QStringLiteral("Descargando..."));
        bool ok = false;
        QString motivo;
        s.paso([&] {
            const QString destino = s.descarga.isEmpty() ? s.carpeta : s.descarga;
            const bool cliente = ventana_.Descargar ? ventana_.Descargar(destino, s.archivo, s.ruta)
                                                    : TransferenciaFTP(false, destino, s.archivo, s.ruta, false, &motivo);
            const QFileInfo archivo(s.Local());
            ok = cliente && archivo.isFile() && archivo.size() > 0;
            // The client gives a download its name only once it is whole: an empty file of that
            // name is the server's own, and another try would fetch the same.
            vacio = !ok && archivo.isFile() && archivo.size() == 0;
        });
        if (ok) {
            s.paso([&] { ventana_.Vista().FijarTextoCampo(QStringLiteral("Ubicacion_Archivo"), s.Local()); });
            s.Mostrar(QStringLiteral("Descargado Correcto"), QStringLiteral("Descargar Correcto."));
            intentos = 0;
            return std::nullopt;
        }
        ++intentos;
        if (vacio)
            break;
        // A server that never answers costs the time-out on each try: each is told as it ends.
        ventana_.Avisar(QStringLiteral("Solicitud %1 %2 %3: descarga, intento %4 de 3 fallido: %5")
                            .arg(s.id)
                            .arg(s.ruta, s.archivo)
                            .arg(intentos)
                            .arg(motivo.isEmpty() ? QStringLiteral("el archivo no llego") : motivo));
        s.Mostrar(QStringLiteral("Error al descargar reintentando"), QStringLiteral("Error al descargar. Reintentando."));
    }
    intentos = 0;
    if (vacio)
        s.paso([&] { QFile::remove(s.Local()); });
    s.Mostrar(QStringLiteral("Error al descargar. El archivo no Existe"), QStringLiteral("Error al Descargar. El archivo no existe."));
    Desenlace d = NoLlego(s, s.Fin(vacio ? FinSolicitud::PaqueteVacio : FinSolicitud::NoDescargada));
    if (!s.rechazoDelServidor.isEmpty())
        s.paso([&] { MsgBox(s.rechazoDelServidor, vbOKOnly, {}, {.rutina = QStringLiteral("PROCESAR")}); });
    s.rechazoDelServidor.clear();
    s.DeslizarFuera();
    return d;
}

Desenlace FrmRecepcionC5::TrabajoSucursal::NoLlego(SolicitudEnProceso& s, Desenlace d)
{
    switch (d.fin) {
    case FinSolicitud::NoDescargada:
        d.razon = QStringLiteral("no se pudo descargar");
        break;
    case FinSolicitud::PaqueteVacio:
        d.razon = QStringLiteral("el paquete tiene 0 bytes en el servidor");
        break;
    default:
        d.razon = d.motivo;
        // The line says what the operator does: the branch's send that answers this request,
        // with its run parameter, which cancels the send of this package and carries its rows.
        d.motivo += s.id > 0 ? QStringLiteral("; no se recibio nada y la solicitud queda pendiente: haga que la sucursal responda "
                                              "de nuevo la solicitud %1 (un envio con el parametro de ejecucion %2)")
                                   .arg(s.id)
                                   .arg(s.ParametroRespuesta())
                             : QStringLiteral("; no se recibio nada: haga que la sucursal envie el paquete de nuevo");
        break;
    }
    if (s.id <= 0)
        return d;
    // Whatever the control server keeps of the request now, this record holds the branch's
    // other packages until the request is answered again and read, or closed.
    try {
        AnotarNoLeida(s.id, s.ruta, s.archivo, d.razon);
    } catch (const ErrorVB& e) {
        ventana_.Avisar(s.Nombre() + QStringLiteral(": no se pudo anotar que su paquete no se pudo leer (") + e.Descripcion() +
                        QStringLiteral("): los demas paquetes de su sucursal esperan solo mientras la solicitud siga respondida"));
    }
    // The control server is told of a request whose package did not come: with an empty
    // archive and range, as a failed download.
    s.paso([&] {
        DB_Dll& remota = *gDBRemota;
        const auto campo = [&](const char* c) { return gUtil->NuloATexto(s.fila.Fields(c).Value()); };
        remota.EjecutaConsultaSQL(QStringLiteral("exec sp_ActualizaControl ") + remota.SQLValue(Valor(campo("IDCliente"))) +
                                  QStringLiteral(",''," ) + QString::number(s.fila.Fields("ID").Value().Entero()) +
                                  QLatin1Char(',') + remota.SQLValue(Valor(campo("Ruta").trimmed())) +
                                  QStringLiteral(",1,'','',1,'A',0"));
        if (remota.gCnn.Errors().Count() > 0)
            s.rechazoDelServidor = remota.gCnn.Errors().Item(0).Description;
    });
    return d;
}

Desenlace FrmRecepcionC5::TrabajoSucursal::Una(SolicitudEnProceso& s, bool descargar)
{
    // The package is downloaded to a folder of this run's own, received from there and gone
    // with it.
    std::optional<CarpetaDeLectura> lectura;
    if (!descargar) {
        s.paso([&] { ventana_.Vista().FijarTextoCampo(QStringLiteral("Ubicacion_Archivo"), s.archivo); });
        s.Mostrar(QStringLiteral("Leyendo Archivo"), QStringLiteral("Leyendo Archivo."));
    } else {
        lectura.emplace(s.carpeta);
        try {
            s.descarga = CarpetaDeDescarga(*lectura, s.id);
        } catch (const ErrorVB& e) {
            const Desenlace d = s.Fin(FinSolicitud::DeEstaComputadora, SinCarpetaDeDescarga(e));
            Terminar(s, d);
            return d;
        }
        if (std::optional<Desenlace> d = Descargar(s)) {
            Terminar(s, *d);
            return *d;
        }
    }
    const Desenlace d = RecibirYCerrar(s);
    Terminar(s, d);
    return d;
}

Desenlace FrmRecepcionC5::TrabajoSucursal::RecibirYCerrar(SolicitudEnProceso& s)
{
    Desenlace d;
    {
        // The reception hands its work folder over: it is let go once the request is closed or
        // left open, so that a send of this installation waiting for the folder never reads a
        // request whose package was just received as still waiting for it.
        const auto soltarCarpeta = qScopeGuard([&] { ventana_.estado_.CarpetaRetenida.reset(); });
        d = Recibir(s);
        if (d.fin == FinSolicitud::Recibida || d.fin == FinSolicitud::RecibidaAntes || d.fin == FinSolicitud::NoAplicada)
            d = Cerrar(s, d);
    }
    if (!s.rechazoDelServidor.isEmpty())
        s.paso([&] { MsgBox(s.rechazoDelServidor, vbOKOnly, {}, {.rutina = QStringLiteral("PROCESAR")}); });
    return d;
}

Desenlace FrmRecepcionC5::TrabajoSucursal::Recibir(SolicitudEnProceso& s)
{
    EstadoRecepcion& estado = ventana_.estado_;
    s.Mostrar(QStringLiteral("..."), QStringLiteral("..."));
    estado.ProcesandoSolicitud = true;
    // The reception refuses a package built by another database than the one the route names.
    estado.RutaSolicitud = s.ruta;
    estado.Solicitud = s.Nombre();
    estado.NumeroSolicitud = s.id;
    estado.CarpetaLeida = s.leida.isEmpty() ? QString() : QDir(s.leida).filePath(QStringLiteral("TMPSINCROAUTOMATICA"));
    estado.DigestoLeido = s.leida.isEmpty() ? QString() : s.digesto;
    estado.TrabajoSolicitud = s.descarga.isEmpty() ? QString() : s.carpeta;
    s.paso([&] { estado.FechaHoraSolicitud = gUtil->NuloATexto(s.fila.Fields("FechaHora").Value()); });
    // The reception may wait for another run (another reception of this database, a send of
    // this installation); meanwhile the branch may have answered the request again with a new
    // package. The request is read again once the reception has its turn.
    s.esperas = ado::MarcaEsperas();
    if (s.id > 0)
        estado.SigueVigente = [&] { return SolicitudNombra(s.id, s.archivo) && (!s.enOrden || s.enOrden()); };
    // The request's header comes before the reception, whose tables print as they are imported.
    ventana_.Resumen(QStringLiteral("Solicitud ") + QString::number(s.id) + QStringLiteral(" ") + s.ruta + QStringLiteral(": ") +
                     s.archivo);
    ventana_.resultadoGrabar_.reset();
    s.paso([&] { ventana_.Barrakit1_click(QStringLiteral("GRABAR")); });
    estado.SigueVigente = nullptr;
    estado.ProcesandoSolicitud = false;
    estado.CarpetaLeida.clear();
    estado.DigestoLeido.clear();
    estado.TrabajoSolicitud.clear();
    if (std::optional<ResultadoRecepcion> r = std::exchange(ventana_.resultadoGrabar_, std::nullopt))
        return RecibidoComo(s, *r);
    // A press that never reached the reception failed as its step did.
    ResultadoRecepcion r = ResultadoFallido(estado, s.esperas);
    if (s.paso.UltimoError())
        r.motivo = s.paso.UltimoError()->Descripcion();
    return RecibidoComo(s, r);
}

Desenlace FrmRecepcionC5::TrabajoSucursal::RecibidoComo(SolicitudEnProceso& s, const ResultadoRecepcion& r)
{
    const EstadoRecepcion& estado = ventana_.estado_;
    // The reception's own lines, under the request's header: its number, its tables, its report.
    const auto lineasDeRecepcion = [&] {
        if (!r.recepcion.isEmpty())
            ventana_.Resumen(QStringLiteral("  Recepcion ") + r.recepcion);
        for (const QString& linea : ResumenConteos(estado.Conteos))
            ventana_.Resumen(linea);
        if (!estado.UltimoInformeHTML.isEmpty())
            ventana_.Resumen(QStringLiteral("  Informe: ") + estado.UltimoInformeHTML);
        // The rows are in, but a run whose report is missing did not end well.
        if (!estado.FalloInforme.isEmpty())
            ventana_.Avisar(QStringLiteral("Solicitud ") + QString::number(s.id) +
                            QStringLiteral(": no se pudo escribir el informe de la recepcion: ") + estado.FalloInforme);
    };
    Desenlace d;
    switch (r.fin) {
    case ResultadoRecepcion::Fin::OtraCorrida:
        // Another run has this request's work (it took this reception's turn or the cycle's
        // lease, or this one gave its wait up): the request is that run's, and this cycle stops.
        d = s.Fin(FinSolicitud::DeOtraCorrida, r.motivo);
        break;
    case ResultadoRecepcion::Fin::Descartada:
        d = s.espera ? *s.espera : Cambiada(s, QStringLiteral("no se recibe este paquete; "));
        break;
    case ResultadoRecepcion::Fin::Incompleta:
        d = NoLlego(s, s.Fin(FinSolicitud::NoLeida, r.motivo));
        break;
    case ResultadoRecepcion::Fin::SinRemitente:
        d = s.Fin(FinSolicitud::SinRemitente, r.motivo);
        break;
    case ResultadoRecepcion::Fin::Anterior:
        // A package older than one this head office received is never applied: its rows would go
        // over newer ones. Nothing of it was written. Its request is closed as not applied
        // (answered again, it would only bring the same package), and the run fails.
        d = s.Fin(FinSolicitud::NoAplicada, r.motivo);
        d.aviso = r.motivo;
        d.falla = Peso::Propio;
        break;
    case ResultadoRecepcion::Fin::YaRecibida:
        // Received whole before, by a cycle that ended before closing the request: only the
        // closing is left.
        lineasDeRecepcion();
        d = s.Fin(FinSolicitud::RecibidaAntes);
        d.aviso = QStringLiteral("el paquete ya se recibio entero en la recepcion ") + r.recepcion +
                  QStringLiteral("; no se recibe de nuevo y se cierra la solicitud");
        break;
    case ResultadoRecepcion::Fin::Fallida:
        lineasDeRecepcion();
        // Another connection's lock held past the wait is another run's work, not a failure of
        // this run: the next cycle receives the request.
        d = s.Fin(r.propio ? FinSolicitud::Fallida : FinSolicitud::Bloqueada, r.motivo);
        d.bloqueo = r.bloqueo;
        break;
    case ResultadoRecepcion::Fin::Recibida:
        lineasDeRecepcion();
        d = s.Fin(FinSolicitud::Recibida);
        // The package was received; lines refused for their content stay in their tables' error
        // files, and the request is closed all the same (receiving it again would refuse them again).
        for (const TablaConRechazos& t : estado.TablasConRechazos)
            ventana_.Avisar(s.Nombre() + QStringLiteral(": ") + t.Tabla + QStringLiteral(": ") + QString::number(t.Rechazados) +
                            QStringLiteral(" registros rechazados, ver ") + t.ArchivoErrores);
        break;
    }
    // A reception that failed for a reason of its own (a file, the disk, the report, a box
    // answered for it) fails the run, whatever lock it met too and however the request ends.
    if (r.propio)
        d.falla = Peso::Propio;
    return d;
}

Desenlace FrmRecepcionC5::TrabajoSucursal::Cerrar(SolicitudEnProceso& s, Desenlace recibida)
{
    const auto pendiente = [&](Desenlace d) {
        if (recibida.falla == Peso::Propio)
            d.falla = Peso::Propio;
        d.aviso = recibida.aviso;
        return d;
    };
    // The received rows are on disk before the server is told of them (control totals, then
    // the closing): a closed request is never sent again, and rows a power failure took from
    // the system's cache would be lost for good. When that fails, the request stays pending
    // and is received again at the next cycle.
    if (s.id > 0) {
        try {
            gDBPrincipal->gCnn.AsegurarEnDisco();
        } catch (const ErrorVB& e) {
            Desenlace d = s.Fin(FinSolicitud::Fallida, e.Descripcion());
            d.bloqueo = s.esperas.ConBloqueo();
            if (!ErrorDeLaCorrida(e) && s.esperas.SoloBloqueo())
                d.fin = FinSolicitud::Bloqueada;
            return pendiente(d);
        }
    }
    // Control totals, of the request's point of sale.
    if (recibida.fin != FinSolicitud::NoAplicada) {
        s.Mostrar(QStringLiteral("Insertando Control..."), QStringLiteral("Insertando Control..."));
        QString tpv;
        s.paso([&] {
            // The point of sale is the one of the request's route: a branch may have several,
            // each with its own database. Only a route no row answers to is looked up by its branch.
            tpv = ventana_.estado_.CodigoPuntoVenta;
            if (!tpv.trimmed().isEmpty())
                return;
            // A branch code may hold "-": the branch row is the one whose whole route this is.
            const QString base = BaseDeRuta(s.ruta);
            const QString sucursal = s.ruta.endsWith(QLatin1Char('-') + base) ? s.ruta.chopped(base.size() + 1) : s.ruta;
            tpv = gUtil->NuloATexto(gDBPrincipal->DatosTabla(QStringLiteral("V_TA_TPV"), sucursal.trimmed(),
                                                             QStringLiteral("Codigo"), QStringLiteral("Sucursal")));
        });
        s.paso([&] { ventana_.CargarControlFTP(tpv, s.id); });
    }
    if (s.id > 0) {
        const QString hecho = recibida.fin == FinSolicitud::NoAplicada ? QStringLiteral("no aplicado; ") : QStringLiteral("recibido; ");
        if (std::optional<Desenlace> abierta = CerrarEnControl(s, hecho))
            return pendiente(*abierta);
        // Received, or refused for good: the package no longer holds its branch's others.
        s.paso([&] { OlvidarNoLeida(s.id); });
    }
    return recibida;
}

std::optional<Desenlace> FrmRecepcionC5::TrabajoSucursal::CerrarEnControl(SolicitudEnProceso& s, const QString& hecho)
{
    // Another cycle that took this one's lease over may be receiving the request anew: the
    // request is then its to close.
    if (ventana_.ArriendoCiclo) {
        const ado::MarcaEsperas marca;
        try {
            ventana_.ArriendoCiclo->Confirmar(QStringLiteral("cerrar la solicitud ") + QString::number(s.id));
        } catch (const ErrorVB& e) {
            if (EsRechazoPorArriendo(e))
                return s.Fin(FinSolicitud::DeOtraCorrida, e.Descripcion());
            Desenlace d = s.Fin(FinSolicitud::Fallida, e.Descripcion());
            d.bloqueo = marca.ConBloqueo();
            if (marca.SoloBloqueo())
                d.fin = FinSolicitud::Bloqueada;
            return d;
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
        Desenlace d = s.Fin(FinSolicitud::Bloqueada, remota.gCnn.Errors().Item(0).Description);
        d.hecho = hecho;
        d.bloqueo = marca.ConBloqueo();
        if (!marca.SoloBloqueo())
            d.falla = Peso::Propio;
        return d;
    }
    if (remota.gCnn.Errors().Count() > 0) {
        const QString descripcion = remota.gCnn.Errors().Item(0).Description;
        ventana_.Avisar(QStringLiteral("Solicitud ") + QString::number(s.id) + QStringLiteral(": no se pudo cerrar: ") + descripcion);
        MsgBox(descripcion, vbCritical + vbOKOnly, QStringLiteral("Aviso al Operador"));
        TerminarPrograma(1);
    }
    // A closing that a cancel reached as it ended is done but may come back without its count.
    if (cerradas == ado::kCuentaDesconocida)
        cerradas = SolicitudCerradaCon(s.id, s.archivo) ? 1 : 0;
    if (cerradas == 0)
        return Cambiada(s, hecho);
    return std::nullopt;
}

Desenlace FrmRecepcionC5::TrabajoSucursal::Cambiada(SolicitudEnProceso& s, const QString& hecho)
{
    const ado::MarcaEsperas marca;
    const std::optional<SolicitudLeida> ahora = LeerSolicitud(s.id);
    const auto nombre = [](const QString& archivo) { return archivo.isEmpty() ? QStringLiteral("ninguno") : archivo; };
    Desenlace d = s.Fin(FinSolicitud::RespondidaDeNuevo);
    d.hecho = hecho;
    if (!ahora && marca.SoloBloqueo()) {
        // Another connection's lock kept it from being read: another run's work, as any lock.
        d.fin = FinSolicitud::Bloqueada;
        d.bloqueo = true;
        d.motivo = QStringLiteral("no se pudo saber como quedo (") + ado::EsperaAgotada() + QLatin1Char(')');
    } else if (!ahora) {
        d.fin = FinSolicitud::Fallida;
        d.bloqueo = marca.ConBloqueo();
        d.motivo = QStringLiteral("la solicitud no se pudo leer de nuevo; queda pendiente");
    } else if (!ahora->existe) {
        d.fin = FinSolicitud::CerradaEnOtraParte;
        d.motivo = QStringLiteral("la solicitud ya no existe en el servidor de control");
    } else if (!ahora->pendiente) {
        d.fin = FinSolicitud::CerradaEnOtraParte;
        d.motivo = QStringLiteral("la solicitud ya estaba cerrada: la cerro otra corrida") +
                   (ahora->archivo.compare(s.archivo.trimmed(), Qt::CaseInsensitive) == 0
                        ? QString()
                        : QStringLiteral(", con el paquete ") + nombre(ahora->archivo));
    } else if (ahora->archivo.compare(s.archivo.trimmed(), Qt::CaseInsensitive) != 0) {
        d.motivo = QStringLiteral("la sucursal respondio la solicitud con otro paquete (") + nombre(ahora->archivo) +
                   QStringLiteral("); queda pendiente");
    } else {
        d.motivo = QStringLiteral("la solicitud sigue abierta con este paquete; queda pendiente");
    }
    return d;
}

// ---- The listed requests, by branch ----

bool FrmRecepcionC5::LeerSolicitudListada(const QString& linea, SolicitudDeSucursal& s)
{
    s.linea = linea;
    s.id = IdDeLinea(linea);
    QString sql = QStringLiteral("SELECT * FROM CONTROL_ENVIO WHERE ID =") + QString::number(s.id);
    gDBRemota->AbrirRecordset(sql, s.fila, nullptr, 2, 3);
    if (s.fila.State() != ado::adStateOpen || s.fila.EOF_())
        return false;
    const auto campo = [&](const char* c) { return gUtil->NuloATexto(s.fila.Fields(c).Value()); };
    s.id = long(s.fila.Fields("ID").Value().Entero());
    s.ruta = campo("Ruta");
    s.archivo = campo("Archivo");
    return true;
}

std::vector<std::vector<FrmRecepcionC5::SolicitudDeSucursal>>
FrmRecepcionC5::PorSucursal(std::vector<SolicitudDeSucursal> solicitudes)
{
    // A route as the control server compares it (Ruta).
    std::vector<std::vector<SolicitudDeSucursal>> grupos;
    std::vector<QString> rutas;
    for (SolicitudDeSucursal& s : solicitudes) {
        const QString ruta = Ruta::Clave(s.ruta);
        const auto donde = std::find(rutas.begin(), rutas.end(), ruta);
        if (donde == rutas.end()) {
            rutas.push_back(ruta);
            grupos.emplace_back();
            grupos.back().push_back(std::move(s));
        } else {
            grupos[std::size_t(donde - rutas.begin())].push_back(std::move(s));
        }
    }
    return grupos;
}

void FrmRecepcionC5::TomarSolicitud(const SolicitudDeSucursal& s)
{
    IdSolicitud = s.id;
    RutaPuntoVenta = s.ruta;
    CarpetaSolicitud = RutaTrabajo;
    ArchivoSolicitud = s.archivo;
}

void FrmRecepcionC5::RevisarPerdidas(const std::vector<long>& listadas)
{
    const ado::MarcaEsperas marca;
    try {
        for (const NoLeida& n : RevisarNoLeidas(QString(), {}, listadas).perdidas)
            Perdida(n);
    } catch (const ErrorVB& e) {
        Fallo(marca);
        Avisar(QStringLiteral("No se pudo leer el registro de las solicitudes no leidas: ") + e.Descripcion());
    }
}
