/*
 * Turns the outcome of one request (a Desenlace) into summary lines, error-log lines, a count
 * class and a weight, and folds a run's outcomes into per-kind totals. LineasResumen and LineasLog
 * each put the outcome's aviso first and then its own line, chosen by fin. CuentaDe and PesoDe
 * classify by fin as well, and PesoDe lets a set falla override fin. FallosDeSolicitudes counts
 * only the outcomes PesoDe calls Propio, LineasRetenidas groups the held branches, and
 * NoAlcanzadas counts the requests never reached. None of these functions keeps state between
 * calls.
 */
#include "DesenlaceSolicitud.h"

#include "ErrorVB.h"
#include "RutinasComunes.h"
#include "Ruta.h"

#include <QSet>

#include <algorithm>

namespace {

// "Solicitud <id> <ruta>: <archivo>", as the summary heads a request.
QString Cabecera(const Desenlace& d)
{
    return QStringLiteral("Solicitud %1 %2: %3").arg(d.id).arg(d.ruta, d.archivo);
}

QString Nombre(const Desenlace& d)
{
    // Unlike Cabecera it puts no colon before the file, e.g. "Solicitud 12 R1 a.zip", and it
    // serves the log lines.
    return NombreSolicitud(d.id, d.ruta, d.archivo);
}

QString Espera(const Desenlace& d)
{
    // An espera of 0 means there is no earlier request to wait for, so the reason stands alone.
    if (d.espera == 0)
        return d.motivo;
    return QStringLiteral("espera la solicitud %1 de la sucursal %2, que %3; se recibe despues de ella")
        .arg(d.espera)
        .arg(d.ruta.trimmed(), d.motivo);
}

QString Perdida(const Desenlace& d)
{
    // The first arg fills every %1; the second fills %2 to %5, with ruta trimmed and a blank file
    // shown as "sin archivo".
    return QStringLiteral("Solicitud %1 %2: %3: %4 sin que esta casa central recibiera su paquete, que no se pudo leer (%5): sus "
                          "registros no llegaron. Si la sucursal responde sin marcar lo que envia (parametro de ejecucion 1@<solicitud>@...), "
                          "los envios siguientes que abarcan las fechas de la solicitud %1 los llevan de nuevo y no hace falta "
                          "nada mas; si marca lo que envia (0@... o AUTO), no llegan con otro paquete: haga que la sucursal "
                          "retransmita el envio que respondio la solicitud %1: SELECT TRANSMISION FROM QL_ENVIOS_SOLICITUD WHERE SOLICITUD = %1 lo nombra "
                          "en la base de la sucursal; en su ventana de envio, Enter sobre ese numero muestra sus fechas y tablas; "
                          "CANCELAR y Enter sobre el numero propuesto; marque Retransmitir Movimientos y esas tablas y pulse "
                          "GRABAR")
        .arg(d.id)
        .arg(d.ruta.trimmed(), d.archivo.trimmed().isEmpty() ? QStringLiteral("sin archivo") : d.archivo.trimmed(), d.motivo,
             d.razon);
}

// A pending request whose reception failed: the reception's reason, or none known.
QString Pendiente(const Desenlace& d)
{
    return QStringLiteral("  Solicitud pendiente: ") + (d.motivo.isEmpty() ? QStringLiteral("la recepcion fallo") : d.motivo);
}

QString RecepcionFallida(const Desenlace& d)
{
    // This is the log form of Pendiente: it names the request in full and says the request stays
    // pending.
    return Nombre(d) + QStringLiteral(": la recepcion fallo (") + (d.motivo.isEmpty() ? QStringLiteral("sin detalle") : d.motivo) +
           QStringLiteral("); la solicitud queda pendiente");
}

QString Cantidad(int n, const char* uno, const char* varios)
{
    // The singular is used only for exactly 1, e.g. (3, "recepcion fallida", "recepciones
    // fallidas") gives "3 recepciones fallidas"; callers never pass 0.
    return QString::number(n) + QLatin1Char(' ') + QString::fromLatin1(n == 1 ? uno : varios);
}

} // namespace

QString NombreSolicitud(long id, const QString& ruta, const QString& archivo)
{
    // Neither ruta nor archivo is trimmed here, so their padding shows in the name.
    return QStringLiteral("Solicitud ") + QString::number(id) + QLatin1Char(' ') + ruta + QLatin1Char(' ') + archivo;
}

namespace {

QStringList ResumenPropio(const Desenlace& d)
{
    // Each case gives exactly one line; the final empty list is reached only by a value outside
    // these cases.
    switch (d.fin) {
    case FinSolicitud::Recibida:
    case FinSolicitud::RecibidaAntes:
        return {QStringLiteral("  Solicitud cerrada")};
    case FinSolicitud::NoAplicada:
        return {QStringLiteral("  Solicitud cerrada sin aplicar su paquete")};
    case FinSolicitud::Espera:
    case FinSolicitud::Retenida:
        return {Cabecera(d) + QStringLiteral(": ") + Espera(d)};
    case FinSolicitud::NoDescargada:
        return {Cabecera(d) + QStringLiteral(": no se pudo descargar; queda pendiente")};
    case FinSolicitud::PaqueteVacio:
        return {Cabecera(d) + QStringLiteral(": el paquete tiene 0 bytes; queda pendiente")};
    case FinSolicitud::NoLeida:
    case FinSolicitud::SinRemitente:
        return {QStringLiteral("  ") + d.motivo};
    case FinSolicitud::DeEstaComputadora:
        return {Pendiente(d)};
    case FinSolicitud::Fallida:
    case FinSolicitud::Bloqueada:
        // With a fact recorded, the line reads fact, then the pending note for Bloqueada only,
        // then the reason; without one it falls back to Pendiente.
        if (!d.hecho.isEmpty())
            return {QStringLiteral("  ") + d.hecho +
                    (d.fin == FinSolicitud::Bloqueada ? QStringLiteral("la solicitud queda pendiente, no se pudo cerrar: ") : QString()) +
                    d.motivo};
        return {Pendiente(d)};
    case FinSolicitud::DeOtraCorrida:
        return {QStringLiteral("  Solicitud pendiente, ") + TrabajoDeOtraCorrida(d.motivo)};
    case FinSolicitud::CerradaEnOtraParte:
    case FinSolicitud::RespondidaDeNuevo:
        return {QStringLiteral("  ") + d.hecho + d.motivo};
    case FinSolicitud::Perdida:
        return {Perdida(d)};
    case FinSolicitud::NoAlcanzada:
        // When the request was never reached there may be no path or file yet, so only its id is
        // shown.
        return {(d.archivo.isEmpty() && d.ruta.isEmpty() ? QStringLiteral("Solicitud %1").arg(d.id) : Cabecera(d)) +
                QStringLiteral(": no alcanzada, la corrida se detuvo antes; queda pendiente")};
    }
    return {};
}

QString LogPropio(const Desenlace& d)
{
    // Closed, waiting, held, closed-elsewhere, answered-again and unreached outcomes fall to the
    // default, and the empty text they return makes LineasLog add no line of its own.
    switch (d.fin) {
    case FinSolicitud::NoDescargada:
        return Nombre(d) + QStringLiteral(": descarga: el archivo no llego entero en 3 intentos; la solicitud queda pendiente");
    case FinSolicitud::PaqueteVacio:
        return Cabecera(d) + QStringLiteral(": el paquete ") + d.archivo +
               QStringLiteral(" tiene 0 bytes en el servidor; la solicitud queda pendiente");
    case FinSolicitud::NoLeida:
    case FinSolicitud::SinRemitente:
        return Nombre(d) + QStringLiteral(": ") + d.motivo;
    case FinSolicitud::DeEstaComputadora:
        return RecepcionFallida(d);
    case FinSolicitud::Fallida:
    case FinSolicitud::Bloqueada:
        if (d.hecho.isEmpty())
            return RecepcionFallida(d);
        // A Bloqueada with a fact tells the log that the next cycle closes the request without
        // receiving it again.
        if (d.fin == FinSolicitud::Bloqueada)
            return Nombre(d) + QStringLiteral(": no se pudo cerrar: ") + d.motivo +
                   QStringLiteral("; queda pendiente y el proximo ciclo la cierra sin recibirla de nuevo");
        return Nombre(d) + QStringLiteral(": ") + d.hecho + d.motivo;
    case FinSolicitud::DeOtraCorrida:
        return d.motivo;
    case FinSolicitud::Perdida:
        return Perdida(d);
    default:
        return {};
    }
}

} // namespace

QStringList LineasResumen(const Desenlace& d)
{
    QStringList lineas;
    // The warning comes first, indented like the outcome's own lines.
    if (!d.aviso.isEmpty())
        lineas << QStringLiteral("  ") + d.aviso;
    return lineas + ResumenPropio(d);
}

QStringList LineasLog(const Desenlace& d)
{
    QStringList lineas;
    // Unlike the summary, the log names the request before the warning, since log lines stand
    // alone.
    if (!d.aviso.isEmpty())
        lineas << Nombre(d) + QStringLiteral(": ") + d.aviso;
    if (const QString linea = LogPropio(d); !linea.isEmpty())
        lineas << linea;
    return lineas;
}

Cuenta CuentaDe(const Desenlace& d)
{
    // Only the three received-or-not-applied outcomes count as closed, and Perdida counts as
    // neither closed nor pending; the remaining outcomes, including Espera, Retenida and
    // NoAlcanzada, count as pending.
    switch (d.fin) {
    case FinSolicitud::Recibida:
    case FinSolicitud::RecibidaAntes:
    case FinSolicitud::NoAplicada:
        return Cuenta::Cerrada;
    case FinSolicitud::CerradaEnOtraParte:
        return Cuenta::YaCerrada;
    case FinSolicitud::Perdida:
        return Cuenta::Ninguna;
    default:
        return Cuenta::Pendiente;
    }
}

Peso PesoDe(const Desenlace& d)
{
    // A set falla overrides fin, so an outcome that fin alone would weigh as Ninguno can still
    // weigh.
    if (d.falla != Peso::Ninguno)
        return d.falla;
    switch (d.fin) {
    case FinSolicitud::Recibida:
    case FinSolicitud::RecibidaAntes:
    case FinSolicitud::Espera:
    case FinSolicitud::CerradaEnOtraParte:
    case FinSolicitud::RespondidaDeNuevo:
    case FinSolicitud::NoAlcanzada:   // what stopped the run weighs, with its own outcome or step
        return Peso::Ninguno;
    // A request another run or another connection holds weighs as Ajeno, not against this run.
    case FinSolicitud::Bloqueada:
    case FinSolicitud::DeOtraCorrida:
        return Peso::Ajeno;
    // This default covers NoAplicada, Retenida, NoDescargada, PaqueteVacio, NoLeida, SinRemitente,
    // DeEstaComputadora, Fallida and Perdida, plus any falla set to Propio.
    default:
        return Peso::Propio;
    }
}

QString LineaRetenida(const QString& ruta, long solicitud, int esperan, const QString& motivo)
{
    // The first arg fills %1 and %2, the second fills both %3, and the third fills %4; for
    // example, esperan 2 gives "2 paquetes esperan", and an empty motivo leaves no parenthesis.
    return QStringLiteral("Sucursal %1: %2 la solicitud %3, que no se pudo leer%4 y sigue abierta: haga que la sucursal la "
                          "responda de nuevo, o cierre la solicitud %3 y haga que la sucursal retransmita el envio que la "
                          "respondio")
        .arg(ruta.trimmed(),
             esperan == 1 ? QStringLiteral("1 paquete espera") : QString::number(esperan) + QStringLiteral(" paquetes esperan"))
        .arg(solicitud)
        .arg(motivo.isEmpty() ? QString() : QStringLiteral(" (") + motivo + QLatin1Char(')'));
}

// The stored pointers point into desenlaces, which this function does not change while it runs.
QStringList LineasRetenidas(const std::vector<Desenlace>& desenlaces)
{
    // Per branch and the request that holds it, in the order they were met.
    std::vector<const Desenlace*> primeros;
    std::vector<int> esperan;
    for (const Desenlace& d : desenlaces) {
        if (d.fin != FinSolicitud::Retenida)
            continue;
        const auto igual = [&](const Desenlace* p) {
            return Ruta::Misma(p->ruta, d.ruta) && p->espera == d.espera;
        };
        // For example, two held packages of R1 waiting for request 7 and one of R2 waiting for 7
        // make two lines, counted 2 and 1; the first of each group supplies the reason shown.
        auto donde = std::find_if(primeros.begin(), primeros.end(), igual);
        if (donde == primeros.end()) {
            primeros.push_back(&d);
            esperan.push_back(1);
        } else {
            // primeros and esperan grow together, so the iterator's distance is also the count's
            // index.
            ++esperan[std::size_t(donde - primeros.begin())];
        }
    }
    QStringList lineas;
    for (std::size_t i = 0; i < primeros.size(); ++i)
        lineas << LineaRetenida(primeros[i]->ruta, primeros[i]->espera, esperan[i], primeros[i]->razon);
    return lineas;
}

QStringList FallosDeSolicitudes(const std::vector<Desenlace>& desenlaces)
{
    // In the order the kinds are named here, each with its count.
    struct Clase {
        const char* uno;
        const char* varios;
        int n = 0;
    };
    Clase anteriores{"paquete anterior a los ya recibidos", "paquetes anteriores a los ya recibidos"};
    Clase retenidas{"sucursal retenida", "sucursales retenidas"};
    Clase sinDescargar{"paquete sin descargar", "paquetes sin descargar"};
    Clase noEnteros{"paquete que no llego entero", "paquetes que no llegaron enteros"};
    Clase computadora{"paquete que esta computadora no pudo leer", "paquetes que esta computadora no pudo leer"};
    Clase sinRemitente{"paquete sin remitente decidido", "paquetes sin remitente decidido"};
    Clase perdidas{"solicitud cerrada sin recibir su paquete", "solicitudes cerradas sin recibir su paquete"};
    Clase fallidas{"recepcion fallida", "recepciones fallidas"};
    // A held branch is counted once by its key, however many requests it waits on, unlike
    // LineasRetenidas, which groups by branch and request.
    QSet<QString> sucursales;
    for (const Desenlace& d : desenlaces) {
        // Weight, not fin, decides what is counted, so a Recibida whose falla is Propio falls to
        // the default and counts as a failed reception.
        if (PesoDe(d) != Peso::Propio)
            continue;
        switch (d.fin) {
        case FinSolicitud::NoAplicada: ++anteriores.n; break;
        case FinSolicitud::Retenida:
            if (!sucursales.contains(Ruta::Clave(d.ruta))) {
                sucursales.insert(Ruta::Clave(d.ruta));
                ++retenidas.n;
            }
            break;
        case FinSolicitud::NoDescargada:
        case FinSolicitud::PaqueteVacio: ++sinDescargar.n; break;
        case FinSolicitud::NoLeida: ++noEnteros.n; break;
        case FinSolicitud::DeEstaComputadora: ++computadora.n; break;
        case FinSolicitud::SinRemitente: ++sinRemitente.n; break;
        case FinSolicitud::Perdida: ++perdidas.n; break;
        default: ++fallidas.n; break;
        }
    }
    QStringList r;
    // The output order differs from the declaration order: held branches come last, and kinds with
    // no count give no text.
    for (const Clase* c : {&anteriores, &sinDescargar, &noEnteros, &computadora, &sinRemitente, &perdidas, &fallidas, &retenidas})
        if (c->n > 0)
            r << Cantidad(c->n, c->uno, c->varios);
    return r;
}

QString NoAlcanzadas(const std::vector<Desenlace>& desenlaces)
{
    // Unreached requests are counted whatever their weight, apart from FallosDeSolicitudes, so the
    // two totals do not overlap.
    const auto n = std::count_if(desenlaces.begin(), desenlaces.end(),
                                 [](const Desenlace& d) { return d.fin == FinSolicitud::NoAlcanzada; });
    return n == 0 ? QString() : Cantidad(int(n), "no alcanzada", "no alcanzadas");
}
