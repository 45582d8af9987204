// A branch's packages received in the order the branch made them: each downloaded and read
// first, then received from the lowest transmission number up.
#include "CarpetaDeLectura.h"
#include "ColaRemota.h"
#include "FrmRecepcionC5.h"
#include "OrdenSucursal.h"
#include "SolicitudEnProceso.h"

#include "DB_Dll.h"
#include "RecepcionarPaquete.h"
#include "RutinasComunes.h"
#include "Utilidades.h"

#include <algorithm>
#include <memory>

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
    // A route as the control server compares it: blanks at the end and letter case aside.
    std::vector<std::vector<SolicitudDeSucursal>> grupos;
    std::vector<QString> rutas;
    for (SolicitudDeSucursal& s : solicitudes) {
        const QString ruta = ComoClaveComparada(s.ruta);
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

QString FrmRecepcionC5::EsperaDe(long otra, const QString& ruta, const QString& porQue)
{
    return QStringLiteral("espera la solicitud %1 de la sucursal %2, que %3; se recibe despues de ella")
        .arg(otra)
        .arg(ruta.trimmed(), porQue);
}

void FrmRecepcionC5::Esperar(long id, const QString& ruta, const QString& archivo, const QString& que)
{
    ++SolicitudesPendientes;
    Resumen(QStringLiteral("Solicitud %1 %2: %3: %4").arg(id).arg(ruta, archivo, que));
}

void FrmRecepcionC5::SucursalRetenida(const QString& ruta, long solicitud, int esperan, const QString& motivo)
{
    // Nothing of the branch is received until a person acts: a scheduler must learn of it.
    HuboFallo = true;
    Avisar(QStringLiteral("Sucursal %1: %2 la solicitud %3, que no se pudo leer%4 y sigue abierta: haga que la sucursal la "
                          "responda de nuevo, o cierre la solicitud %3 y haga que la sucursal retransmita el envio que la "
                          "respondio")
               .arg(ruta.trimmed(), esperan == 1 ? QStringLiteral("1 paquete espera")
                                                 : QString::number(esperan) + QStringLiteral(" paquetes esperan"))
               .arg(solicitud)
               .arg(motivo.isEmpty() ? QString() : QStringLiteral(" (") + motivo + QLatin1Char(')')));
}

void FrmRecepcionC5::PaquetePerdido(const NoLeida& n)
{
    // Told once, where it is known: the record goes once the line is written.
    HuboFallo = true;
    const QString linea =
        QStringLiteral("Solicitud %1 %2: %3: %4 sin que esta casa central recibiera su paquete, que no se pudo leer (%5): sus "
                       "registros no llegaron y no llegan con otro paquete; haga que la sucursal retransmita el envio que "
                       "respondio la solicitud %1")
            .arg(n.solicitud)
            .arg(n.ruta.trimmed(), n.archivo.trimmed().isEmpty() ? QStringLiteral("sin archivo") : n.archivo.trimmed(),
                 n.existe ? QStringLiteral("la solicitud se cerro") : QStringLiteral("la solicitud ya no existe en el servidor de control"),
                 n.motivo);
    Resumen(linea);
    Avisar(linea);
    const ado::MarcaEsperas marca;
    try {
        OlvidarNoLeida(n.solicitud);
    } catch (const ErrorVB& e) {
        Fallo(marca);
        Avisar(QStringLiteral("Solicitud %1: no se pudo borrar su registro de solicitud no leida: ").arg(n.solicitud) + e.Descripcion());
    }
}

void FrmRecepcionC5::NoLeidasPerdidas(const std::vector<long>& listadas)
{
    const ado::MarcaEsperas marca;
    try {
        for (const NoLeida& n : RevisarNoLeidas(QString(), {}, listadas).perdidas)
            PaquetePerdido(n);
    } catch (const ErrorVB& e) {
        Fallo(marca);
        Avisar(QStringLiteral("No se pudo leer el registro de las solicitudes no leidas: ") + e.Descripcion());
    }
}

void FrmRecepcionC5::TomarSolicitud(const SolicitudDeSucursal& s)
{
    IdSolicitud = s.id;
    RutaPuntoVenta = s.ruta;
    CarpetaSolicitud = RutaTrabajo;
    ArchivoSolicitud = s.archivo;
}

bool FrmRecepcionC5::RecibirEnOrden(std::vector<SolicitudDeSucursal>& grupo,
                                    const std::function<bool(const QString& linea)>& antes,
                                    const std::function<void()>& antesDeRecibir)
{
    if (grupo.empty())
        return true;
    const QString ruta = grupo.front().ruta;
    const QString carpeta = gUtil->ConBarra(RutaTrabajo);
    // Where a package is read before any of its branch is received: a folder of this run's
    // own, which no other run (a GRABAR in the window, a cycle of another database sharing the
    // work folder) empties or fills meanwhile. Nothing stays there.
    const CarpetaDeLectura lectura(carpeta);

    // Every package of the branch is downloaded and read first: its number orders it.
    std::vector<std::unique_ptr<SolicitudEnProceso>> procesos;
    std::vector<PaqueteDeSucursal> paquetes;
    for (SolicitudDeSucursal& sol : grupo) {
        if (!antes(sol.linea))
            return false;
        TomarSolicitud(sol);
        procesos.emplace_back(new SolicitudEnProceso{*this, sol.id, sol.ruta, sol.archivo, carpeta, sol.fila});
        SolicitudEnProceso& s = *procesos.back();
        // One taken off the queue, or answered again, since the list was read is no longer
        // this branch's package to read: told as it is now, it holds nothing.
        if (!SolicitudNombra(s.id, s.archivo)) {
            SolicitudCambiada(s, s.Nombre() + QStringLiteral(": "));
            continue;
        }
        PaqueteDeSucursal p{sol.id};
        if (DescargarSolicitud(s)) {
            PaqueteLeido leido;
            try {
                leido = LeerPaquete(s.Local(), lectura.Ruta(), Vista());
            } catch (const ErrorVB& e) {
                leido.fin = PaqueteLeido::Fin::DeLaComputadora;
                leido.motivo = QStringLiteral("el paquete ") + s.Local() + QStringLiteral(" no se pudo leer: ") + e.Descripcion();
            }
            // A package that cannot be read is told under its request's header, as a reception is.
            if (leido.fin != PaqueteLeido::Fin::Entero)
                Resumen(QStringLiteral("Solicitud %1 %2: %3").arg(s.id).arg(s.ruta, s.archivo));
            switch (leido.fin) {
            case PaqueteLeido::Fin::Entero:
                p.leido = true;
                p.transmision = leido.transmision;
                break;
            case PaqueteLeido::Fin::NoEntero:
                PaqueteNoEntero(s, leido.motivo);
                break;
            case PaqueteLeido::Fin::DeLaComputadora:
                // Not the package's fault: the request stays as it is, and the next run reads it.
                QuedaPendiente(s, leido.motivo, true);
                break;
            }
        }
        paquetes.push_back(p);
    }
    const auto proceso = [&](long id) -> SolicitudEnProceso& {
        return **std::find_if(procesos.begin(), procesos.end(), [&](const auto& s) { return s->id == id; });
    };
    // Answers how many waited.
    const auto esperanTodas = [&](const QString& que) {
        int esperan = 0;
        for (const PaqueteDeSucursal& p : paquetes)
            if (p.leido) {
                const SolicitudEnProceso& s = proceso(p.solicitud);
                Esperar(s.id, s.ruta, s.archivo, que);
                ++esperan;
            }
        return esperan;
    };

    // What this head office recorded earlier of the branch's requests it could not read; those
    // this run read whole no longer hold anyone.
    std::vector<long> listadas, leidas;
    for (const PaqueteDeSucursal& p : paquetes) {
        listadas.push_back(p.solicitud);
        if (p.leido)
            leidas.push_back(p.solicitud);
    }
    std::vector<NoLeida> noLeidas;
    const ado::MarcaEsperas marca;
    try {
        NoLeidas revisadas = RevisarNoLeidas(ruta, leidas, listadas);
        noLeidas = std::move(revisadas.abiertas);
        for (const NoLeida& n : revisadas.perdidas)
            PaquetePerdido(n);
    } catch (const ErrorVB& e) {
        // Not knowing, none of the branch's packages is received: one might come before an
        // unreadable one.
        Fallo(marca);
        Avisar(QStringLiteral("Sucursal ") + ruta.trimmed() +
               QStringLiteral(": no se pudo leer el registro de sus solicitudes no leidas: ") + e.Descripcion());
        esperanTodas(QStringLiteral("no se pudo saber si espera una solicitud de su sucursal que no se pudo leer (") +
                     e.Descripcion() + QStringLiteral("); queda pendiente"));
        return true;
    }
    std::vector<long> anotadas;
    for (const NoLeida& n : noLeidas)
        anotadas.push_back(n.solicitud);
    const OrdenSucursal orden = OrdenDeSucursal(paquetes, anotadas);
    if (orden.retenidaPor != 0) {
        const auto anotada = std::find_if(noLeidas.begin(), noLeidas.end(),
                                          [&](const NoLeida& n) { return n.solicitud == orden.retenidaPor; });
        const QString porQue = anotada == noLeidas.end()
                                   ? QStringLiteral("no se pudo leer")
                                   : QStringLiteral("no se pudo leer (") + anotada->motivo +
                                         QStringLiteral(") y sigue abierta: haga que la sucursal la responda de nuevo");
        if (const int esperan = esperanTodas(EsperaDe(orden.retenidaPor, ruta, porQue)); esperan > 0)
            SucursalRetenida(ruta, orden.retenidaPor, esperan, anotada == noLeidas.end() ? QString() : anotada->motivo);
        return true;
    }

    long noRecibida = 0;
    for (const long id : orden.recibir) {
        SolicitudEnProceso& s = proceso(id);
        if (noRecibida != 0) {
            Esperar(s.id, s.ruta, s.archivo, EsperaDe(noRecibida, ruta, QStringLiteral("no se recibio")));
            continue;
        }
        const SolicitudDeSucursal& sol = *std::find_if(grupo.begin(), grupo.end(), [&](const auto& g) { return g.id == id; });
        if (!antes(sol.linea))
            return false;
        TomarSolicitud(sol);
        antesDeRecibir();
        // Under the reception's turn: another computer may have found one of the branch's
        // other packages unreadable since this run read them.
        s.enOrden = [&] {
            const ado::MarcaEsperas marca;
            try {
                const NoLeidas ahora = RevisarNoLeidas(ruta, leidas, leidas);
                for (const NoLeida& n : ahora.perdidas)
                    PaquetePerdido(n);
                if (ahora.abiertas.empty())
                    return true;
                const NoLeida& otra = ahora.abiertas.front();
                const QString porQue = QStringLiteral("otra corrida no pudo leer (") + otra.motivo + QLatin1Char(')');
                s.porQueEspera = EsperaDe(otra.solicitud, ruta, porQue);
                SucursalRetenida(ruta, otra.solicitud, 1, otra.motivo);
            } catch (const ErrorVB& e) {
                Fallo(marca);
                s.porQueEspera = QStringLiteral("no se pudo saber si espera una solicitud de su sucursal que no se pudo leer (") +
                                 e.Descripcion() + QStringLiteral("); queda pendiente");
            }
            return false;
        };
        const int pendientes = SolicitudesPendientes;
        s.paso([&] { Vista().FijarTextoCampo(QStringLiteral("Ubicacion_Archivo"), s.Local()); });
        RecibirYCerrar(s);
        if (!MotivoOtraCorrida.isEmpty())
            return false;
        if (SolicitudesPendientes > pendientes)
            noRecibida = id;
    }
    return true;
}
