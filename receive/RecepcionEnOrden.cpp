// A branch's packages received in the order the branch made them: each downloaded and read
// first, then received from the lowest transmission number up.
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
    // Where a package is read before any of its branch is received; nothing stays there.
    const QString lectura = carpeta + QStringLiteral("VERIFICACION");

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
                leido = LeerPaquete(s.Local(), lectura, Vista());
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
    const auto esperanTodas = [&](const QString& que) {
        for (const PaqueteDeSucursal& p : paquetes)
            if (p.leido) {
                const SolicitudEnProceso& s = proceso(p.solicitud);
                Esperar(s.id, s.ruta, s.archivo, que);
            }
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
        noLeidas = NoLeidasAbiertas(ruta, leidas, listadas);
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
        esperanTodas(EsperaDe(orden.retenidaPor, ruta,
                              anotada == noLeidas.end()
                                  ? QStringLiteral("no se pudo leer")
                                  : QStringLiteral("no se pudo leer (") + anotada->motivo +
                                        QStringLiteral(") y sigue abierta: haga que la sucursal la responda de nuevo")));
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
                const std::vector<NoLeida> ahora = NoLeidasAbiertas(ruta, leidas, leidas);
                if (ahora.empty())
                    return true;
                s.porQueEspera = EsperaDe(ahora.front().solicitud, ruta,
                                          QStringLiteral("otra corrida no pudo leer (") + ahora.front().motivo + QLatin1Char(')'));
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
