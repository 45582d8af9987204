// The unattended synchronisation cycle: every answered request of this client account is
// downloaded, received, reconciled and closed, each branch's in the order the branch made its
// packages; then
// a host's request is queued, and the control rows are corrected and copied into the business
// database.
#include "ArranqueRecepcion.h"
#include "Arriendo.h"
#include "ColaRemota.h"
#include "ControlFranquicias.h"
#include "FrmRecepcionC5.h"
#include "TrabajoSucursal.h"

#include "Conexiones.h"
#include "ControlesVB.h"
#include "Corrida.h"
#include "DB_Dll.h"
#include "Esperas.h"
#include "FrmNotificacionRecepcioon.h"
#include "LogError.h"
#include "Pasos.h"
#include "RutinasComunes.h"
#include "Utilidades.h"

#include <QFont>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QScopeGuard>

#include <algorithm>

namespace {

// The lease of the cycle on the head office database. A cycle renews it as it works, so it
// lasts as long as the cycle does; a cycle that died on another computer frees it within the
// lease's length of another computer's first sight of it.
const QString kArriendoCiclo = QStringLiteral("CICLO");

void DeslizarNotificacion(qint32 cerrar)
{
    FrmNotificacionRecepcioon& aviso = *gFrmNotificacionRecepcioon;
    UbicarNotificacion(gFrmNotificacionRecepcioon, cerrar, 230, 5, qint16(PixelesATwips(aviso.width())),
                       qint16(PixelesATwips(aviso.height())));
}

} // namespace

void FrmRecepcionC5::CicloSincronizacion()
{
    PasosCarga paso(*this);
    OtraCorridaEnCurso = false;
    MotivoOtraCorrida.clear();
    if (!PorArchivo)
        paso([&] {
            ConectadoRemoto =
                ConectarServidorRemoto(gServidorRemoto, gBaseRemota, gUsuarioRemoto, gClaveRemota, QString(), QString());
        });
    // Without the control server there is nothing to work on: the cycle ends as it always does,
    // and the run is reported as failed.
    if (!ConectadoRemoto) {
        HuboFallo = true;
        hide();
        paso([] { DeslizarNotificacion(1); });
        return;
    }
    // One cycle at a time per head office database, whatever computer runs it: two would
    // receive one package twice.
    Arriendo ciclo;
    if (!PorArchivo) {
        QString motivo;
        const ado::MarcaEsperas marca;
        try {
            Arriendo::Titular quien;
            ciclo = Arriendo::Tomar(gDBPrincipal->gCnn, kArriendoCiclo, Arriendo::kSegundos, &quien);
            if (!ciclo.Tomado()) {
                OtraCorridaEnCurso = true;
                motivo = RechazoPorArriendo(QStringLiteral("otro ciclo de sincronizacion esta en curso en esta base de datos, en ") +
                                            quien.Texto() + QStringLiteral("; este termina sin recibir"))
                             .Descripcion();
            }
        } catch (const ErrorVB& e) {
            motivo = QStringLiteral("no se pudo saber si otro ciclo esta en curso: ") + e.Descripcion();
        }
        if (!motivo.isEmpty()) {
            // Not knowing because another connection held the database past the wait is
            // another run's work too.
            if (!OtraCorridaEnCurso && marca.SoloBloqueo()) {
                OtraCorridaEnCurso = true;
                MotivoOtraCorrida = ado::EsperaAgotada();
            } else if (!OtraCorridaEnCurso) {
                HuboFallo = true;
            }
            LineaLogError(ArchivoLogErrores(), QStringLiteral("CicloSincronizacion"), motivo, 0);
            // The queue is only read, so that the run's last line counts what waits for the
            // other cycle.
            if (OtraCorridaEnCurso) {
                paso([&] { ColaSinLeer = !CargarListPendientes(); });
                SolicitudesPendientes = LstPendientes->count();
            }
            hide();
            paso([] { DeslizarNotificacion(1); });
            return;
        }
    }
    ArriendoCiclo = ciclo.Tomado() ? &ciclo : nullptr;
    const auto sinCiclo = qScopeGuard([this] { ArriendoCiclo = nullptr; });
    // A step outside any request that fails is the run's own failure, named in its last line,
    // unless another connection's lock held past the wait alone stopped it (an overlap). Its
    // reason is in the error log: the step's error, or the step's own line.
    const auto pasoDelCiclo = [&](const QString& que, const std::function<bool()>& hacer) {
        const ado::MarcaEsperas marca;
        bool hecho = false;
        if (paso([&] { hecho = hacer(); }) && hecho)
            return true;
        if (!marca.SoloBloqueo())
            PasosFallidos << que;
        Fallo(marca);
        return false;
    };
    bool listado = false;
    // A queue that cannot be read holds requests all the same: nothing of it is "no request".
    const bool colaLeida =
        PorArchivo || pasoDelCiclo(QStringLiteral("la lectura de la cola de solicitudes"), [&] { return CargarListPendientes(); });
    ColaSinLeer = !colaLeida;

    // A cycle whose lease another computer took over (it saw this one stand still) no longer
    // owns the work: it stops before `paso`, leaving it to the cycle that took over.
    const auto sigueSiendoSuyo = [&](const QString& paso) {
        if (!ciclo.Tomado())
            return true;
        const ado::MarcaEsperas marca;
        try {
            ciclo.Confirmar(paso);
            return true;
        } catch (const ErrorVB& e) {
            if (EsRechazoPorArriendo(e)) {
                DejarAOtraCorrida(e.Descripcion());
            } else {
                Fallo(marca);
                LineaLogError(ArchivoLogErrores(), QStringLiteral("CicloSincronizacion"), e.Descripcion(), 0);
            }
            return false;
        }
    };

    // Each request is shown as it is taken up; the cycle stops where its work became another's.
    bool detenido = false;
    const auto mostrar = [&](const QString& linea) {
        listado = true;
        if (!sigueSiendoSuyo(QStringLiteral("tomar la solicitud siguiente"))) {
            detenido = true;
            return false;
        }
        paso([] { DeslizarNotificacion(0); });
        paso([&] { Vista().FijarInfoNotificacion(QStringLiteral("Procesando...") + linea.trimmed()); });
        paso([&] {
            ResaltarActualizando(true);
            lblActualizando->setText(QStringLiteral("Procesando...") + linea);
        });
        return true;
    };
    // Every request this cycle took up ends told once, closed, pending or found closed; one the
    // cycle did not reach before it stopped is still open, and ends told so at the end.
    const std::size_t desenlacesAntes = Desenlaces.size();
    std::vector<long> cerradasSinDescarga;
    std::vector<Desenlace> sinAlcanzar;
    std::vector<SolicitudDeSucursal> listadas;
    for (int i = 0; i < LstPendientes->count() && !detenido; ++i) {
        const QString linea = LstPendientes->item(i)->text();
        if (!mostrar(linea)) {
            // Not even read: the queue's line names it.
            for (int j = i; j < LstPendientes->count(); ++j)
                sinAlcanzar.emplace_back(FinSolicitud::NoAlcanzada, IdDeLinea(LstPendientes->item(j)->text()));
            break;
        }
        SolicitudDeSucursal s;
        // A request no longer in the queue (or one that cannot be read now) is passed over.
        if (paso.Prueba([&] { return LeerSolicitudListada(linea, s); }))
            listadas.push_back(std::move(s));
        paso([&] { ResaltarActualizando(false); });
    }
    std::vector<long> ids;
    std::vector<Desenlace> tomadas;
    for (const SolicitudDeSucursal& s : listadas) {
        ids.push_back(s.id);
        tomadas.emplace_back(FinSolicitud::NoAlcanzada, s.id, s.ruta, s.archivo);
    }
    for (std::vector<SolicitudDeSucursal>& grupo : PorSucursal(std::move(listadas))) {
        if (detenido || !MotivoOtraCorrida.isEmpty())
            break;
        RutaPuntoVenta = grupo.front().ruta;
        bool sinDescarga = false;
        paso([&] {
            // A branch that sends nothing by itself and is no franchise: closed unfetched.
            // Nothing of it is received, so its requests wait for nothing.
            const std::optional<QString> intervalo = DatosPuntoVenta();
            sinDescarga = intervalo && (*intervalo == QLatin1String("0") || intervalo->isEmpty()) && !estado_.Franquicia;
        });
        if (sinDescarga) {
            for (SolicitudDeSucursal& s : grupo) {
                if (!mostrar(s.linea))
                    break;
                TomarSolicitud(s);
                cerradasSinDescarga.push_back(s.id);
                paso([&] {
                    s.fila.Fields("pendiente").SetValue(Valor(0));
                    s.fila.Update();
                });
                paso([&] { ResaltarActualizando(false); });
            }
            continue;
        }
        // Each reception starts on a new header, with the next free reception number.
        const auto nuevaRecepcion = [&] {
            paso([] { DeslizarNotificacion(0); });
            paso([&] {
                QLineEdit* numero = CampoDe(QStringLiteral("Transmision"));
                numero->setText(QStringLiteral("9999999999999999999995"));
                CampoValida(numero);
            });
        };
        const auto tomar = [&](const QString& linea) {
            paso([&] { ResaltarActualizando(false); });
            return mostrar(linea);
        };
        bool sigue = true;
        paso([&] { sigue = TrabajoSucursal(*this, tomar, nuevaRecepcion).Trabajar(grupo); });
        paso([&] { ResaltarActualizando(false); });
        // The branch's work stopped where it became another run's: so does the cycle.
        if (!sigue)
            detenido = true;
    }
    // A request whose package could not be read may have been closed or deleted by hand since,
    // at a branch that has nothing listed now: its rows will not arrive, and this is where it
    // is known.
    if (!PorArchivo && !detenido && MotivoOtraCorrida.isEmpty())
        RevisarPerdidas(ids);

    // A cycle that gave its work to another writes nothing more: the other one does all of it.
    // What follows writes on the control server (the host's request, the control rows), where
    // this database's transactions carry no proof of the lease: it is confirmed right before.
    if (!MotivoOtraCorrida.isEmpty() || detenido ||
        !sigueSiendoSuyo(QStringLiteral("pedir la solicitud del programa anfitrion y copiar las filas de control"))) {
        // The requests it took and did not reach before it stopped, then those it never read.
        const auto tuvoDesenlace = [&](long id) {
            return std::any_of(Desenlaces.begin() + std::ptrdiff_t(desenlacesAntes), Desenlaces.end(),
                               [&](const Desenlace& d) { return d.id == id; }) ||
                   std::find(cerradasSinDescarga.begin(), cerradasSinDescarga.end(), id) != cerradasSinDescarga.end();
        };
        for (const Desenlace& d : tomadas)
            if (!tuvoDesenlace(d.id))
                Anotar(d);
        for (const Desenlace& d : sinAlcanzar)
            Anotar(d);
        hide();
        paso([] { DeslizarNotificacion(1); });
        return;
    }
    if (!jPC.isEmpty() && !listado)
        pasoDelCiclo(QStringLiteral("la solicitud del programa anfitrion"), [&] {
            if (!fhd.isEmpty() && FHH.isEmpty())
                FHH = QStringLiteral("01/01/2050");
            if (fhd.isEmpty() && !FHH.isEmpty())
                fhd = QStringLiteral("01/01/1980");
            return InsertaSolicitudSincroj(fhd, FHH, jPC, true);
        });
    if (colaLeida)
        paso([&] { CargarListPendientes(); });
    // A row refused by the first step is not copied by the second either: both steps fail, and
    // the row is told once.
    FilasControlRechazadas rechazadas;
    pasoDelCiclo(QStringLiteral("las filas de control de franquicias"), [&] { return SincronizaControlFranquicia(rechazadas); });
    pasoDelCiclo(QStringLiteral("la copia de las filas de control"), [&] { return CopiarControlesRemotos(rechazadas); });
    hide();
    paso([] { DeslizarNotificacion(1); });
}

bool FrmRecepcionC5::CopiarControlesRemotos(FilasControlRechazadas& rechazadas)
{
    // A blank account is no account: no rows are read for it.
    if (CodigoCtaFtp.trimmed().isEmpty())
        return true;
    ado::Recordset remotas;
    if (!AbrirFilasControlSinCopiar(CodigoCtaFtp, remotas))
        return false;
    bool copiadas = true;
    for (; !remotas.EOF_(); remotas.MoveNext())
        copiadas = CopiarFilaControl(remotas, rechazadas) && copiadas;
    remotas.Close();
    return copiadas;
}
