// What one request came to, and what is drawn from it alone: its closing lines in the summary,
// its line in the error log, where it counts in the run's last line and how it weighs on the
// run's status; the held branches' lines and the run's own failures as the last line names them.
#include "DesenlaceSolicitud.h"

#include "ImprimirQt.h"

#include <gtest/gtest.h>

namespace {

// Builds an outcome for request 7 of route "0002-SUCURSAL1" with package "siete.rar", so every
// case can be checked against the fixed `nombre` and `cabecera` texts. `motivo` goes to the
// constructor, while `espera` and `razon` are set afterwards; in the cases, `espera` is the
// request number the summary says is awaited and `razon` is the text shown in brackets.
Desenlace Un(FinSolicitud fin, const QString& motivo = {}, long espera = 0, const QString& razon = {})
{
    Desenlace d(fin, 7, QStringLiteral("0002-SUCURSAL1"), QStringLiteral("siete.rar"), motivo);
    d.espera = espera;
    d.razon = razon;
    return d;
}

} // namespace

TEST(DesenlaceSolicitud, EachOutcomeGivesItsLinesItsCountAndItsWeight)
{
    // The two spellings the expected lines start with. `nombre` (all spaces) opens most error-log
    // lines, and `cabecera` (colon before the file) opens the one-line summaries of requests left
    // pending; the 0-bytes case uses `cabecera` in its log line as well.
    const QString nombre = QStringLiteral("Solicitud 7 0002-SUCURSAL1 siete.rar");
    const QString cabecera = QStringLiteral("Solicitud 7 0002-SUCURSAL1: siete.rar");
    // A refused package whose request another run closed meanwhile. A plain CerradaEnOtraParte
    // weighs Ninguno (see "a told closing"), but setting `falla` to Propio makes it weigh Propio
    // and still count as YaCerrada. `hecho` is prefixed to the closing's summary line.
    Desenlace noAplicadaCerradaPorOtra =
        Un(FinSolicitud::CerradaEnOtraParte, QStringLiteral("la solicitud ya estaba cerrada: la cerro otra corrida"));
    noAplicadaCerradaPorOtra.hecho = QStringLiteral("no aplicado; ");
    noAplicadaCerradaPorOtra.falla = Peso::Propio;
    // With `hecho` set to "recibido; ", the summary line of a closing held by a lock starts with
    // what was done before the closing failed.
    Desenlace cierreBloqueado = Un(FinSolicitud::Bloqueada, QStringLiteral("la base de datos CONTROL sigue bloqueada"));
    cierreBloqueado.hecho = QStringLiteral("recibido; ");
    // What the reception said of its package is told once, whatever its closing came to.
    const QString anterior = QStringLiteral("el paquete siete.rar declara la transmision 4, no posterior a la 9 ...");
    const QString yaRecibido =
        QStringLiteral("el paquete ya se recibio entero en la recepcion 12; no se recibe de nuevo y se cierra la solicitud");
    // `motivo` and `aviso` carry the same text, yet the expected summary tells it once, as the
    // aviso line, followed by "Solicitud cerrada sin aplicar su paquete" rather than the motivo
    // again.
    Desenlace noAplicada = Un(FinSolicitud::NoAplicada, anterior);
    noAplicada.aviso = anterior;
    noAplicadaCerradaPorOtra.aviso = anterior;
    Desenlace recibidaAntes = Un(FinSolicitud::RecibidaAntes);
    recibidaAntes.aviso = yaRecibido;
    // A copy of the blocked closing with an aviso added. Its expected summary and log both gain
    // the aviso line first, and its count and weight stay those of the blocked closing (Pendiente,
    // Ajeno).
    Desenlace recibidaAntesBloqueada = cierreBloqueado;
    recibidaAntesBloqueada.aviso = yaRecibido;
    // Built from kind and id only, with no route or file, so its summary reads "Solicitud 9: ..."
    // with no route or package name.
    Desenlace noAlcanzadaSinLeer(FinSolicitud::NoAlcanzada, 9);
    // Each row gives a case's expected summary lines, error-log lines, count in the run's last
    // line and weight on the run's status. An empty log list means the outcome writes nothing to
    // the error log.
    const struct {
        const char* caso;
        Desenlace d;
        QStringList resumen;
        QStringList log;
        Cuenta cuenta;
        Peso peso;
    } casos[] = {
        {"received", Un(FinSolicitud::Recibida), {"  Solicitud cerrada"}, {}, Cuenta::Cerrada, Peso::Ninguno},
        {"received before: only closed", recibidaAntes, {"  " + yaRecibido, "  Solicitud cerrada"}, {nombre + ": " + yaRecibido},
         Cuenta::Cerrada, Peso::Ninguno},
        {"received before, its closing held by a lock", recibidaAntesBloqueada,
         {"  " + yaRecibido,
          "  recibido; la solicitud queda pendiente, no se pudo cerrar: la base de datos CONTROL sigue bloqueada"},
         {nombre + ": " + yaRecibido,
          nombre + ": no se pudo cerrar: la base de datos CONTROL sigue bloqueada; queda pendiente y el proximo ciclo la "
                   "cierra sin recibirla de nuevo"},
         Cuenta::Pendiente, Peso::Ajeno},
        {"older than one applied: closed, and the run fails", noAplicada,
         {"  " + anterior, "  Solicitud cerrada sin aplicar su paquete"}, {nombre + ": " + anterior}, Cuenta::Cerrada,
         Peso::Propio},
        {"refused, and closed by another run meanwhile: the refusal still fails the run", noAplicadaCerradaPorOtra,
         {"  " + anterior, "  no aplicado; la solicitud ya estaba cerrada: la cerro otra corrida"}, {nombre + ": " + anterior},
         Cuenta::YaCerrada, Peso::Propio},
        {"not reached by a run that stopped", Un(FinSolicitud::NoAlcanzada),
         {cabecera + ": no alcanzada, la corrida se detuvo antes; queda pendiente"}, {}, Cuenta::Pendiente, Peso::Ninguno},
        {"not reached, not even read from the queue", noAlcanzadaSinLeer,
         {"Solicitud 9: no alcanzada, la corrida se detuvo antes; queda pendiente"}, {}, Cuenta::Pendiente, Peso::Ninguno},
        {"waits for an earlier one that is only late", Un(FinSolicitud::Espera, QStringLiteral("no se recibio"), 5),
         {cabecera + ": espera la solicitud 5 de la sucursal 0002-SUCURSAL1, que no se recibio; se recibe despues de ella"}, {},
         Cuenta::Pendiente, Peso::Ninguno},
        {"held for a person", Un(FinSolicitud::Retenida, QStringLiteral("no se pudo leer"), 5, QStringLiteral("no se pudo descargar")),
         {cabecera + ": espera la solicitud 5 de la sucursal 0002-SUCURSAL1, que no se pudo leer; se recibe despues de ella"}, {},
         Cuenta::Pendiente, Peso::Propio},
        {"not downloaded", Un(FinSolicitud::NoDescargada), {cabecera + ": no se pudo descargar; queda pendiente"},
         {nombre + ": descarga: el archivo no llego entero en 3 intentos; la solicitud queda pendiente"}, Cuenta::Pendiente,
         Peso::Propio},
        {"0 bytes on the server", Un(FinSolicitud::PaqueteVacio), {cabecera + ": el paquete tiene 0 bytes; queda pendiente"},
         {cabecera + ": el paquete siete.rar tiene 0 bytes en el servidor; la solicitud queda pendiente"}, Cuenta::Pendiente,
         Peso::Propio},
        {"not whole", Un(FinSolicitud::NoLeida, QStringLiteral("el paquete siete.rar está dañado; haga ...")),
         {"  el paquete siete.rar está dañado; haga ..."}, {nombre + ": el paquete siete.rar está dañado; haga ..."},
         Cuenta::Pendiente, Peso::Propio},
        {"this computer could not read it", Un(FinSolicitud::DeEstaComputadora, QStringLiteral("no queda espacio")),
         {"  Solicitud pendiente: no queda espacio"},
         {nombre + ": la recepcion fallo (no queda espacio); la solicitud queda pendiente"}, Cuenta::Pendiente, Peso::Propio},
        {"its reception failed", Un(FinSolicitud::Fallida), {"  Solicitud pendiente: la recepcion fallo"},
         {nombre + ": la recepcion fallo (sin detalle); la solicitud queda pendiente"}, Cuenta::Pendiente, Peso::Propio},
        {"its closing held by a lock", cierreBloqueado,
         {"  recibido; la solicitud queda pendiente, no se pudo cerrar: la base de datos CONTROL sigue bloqueada"},
         {nombre + ": no se pudo cerrar: la base de datos CONTROL sigue bloqueada; queda pendiente y el proximo ciclo la cierra "
                   "sin recibirla de nuevo"},
         Cuenta::Pendiente, Peso::Ajeno},
        {"another run's turn", Un(FinSolicitud::DeOtraCorrida, QStringLiteral("otra recepcion esta en curso")),
         {"  Solicitud pendiente, otra corrida tiene el trabajo: otra recepcion esta en curso"}, {"otra recepcion esta en curso"},
         Cuenta::Pendiente, Peso::Ajeno},
        {"a told closing", Un(FinSolicitud::CerradaEnOtraParte, QStringLiteral("la solicitud ya no existe en el servidor de control")),
         {"  la solicitud ya no existe en el servidor de control"}, {}, Cuenta::YaCerrada, Peso::Ninguno},
        {"answered again meanwhile",
         Un(FinSolicitud::RespondidaDeNuevo,
            QStringLiteral("la sucursal respondio la solicitud con otro paquete (b.rar); queda pendiente")),
         {"  la sucursal respondio la solicitud con otro paquete (b.rar); queda pendiente"}, {}, Cuenta::Pendiente, Peso::Ninguno},
        {"its sender not settled", Un(FinSolicitud::SinRemitente, QStringLiteral("el paquete ... no se aplica")),
         {"  el paquete ... no se aplica"}, {nombre + ": el paquete ... no se aplica"}, Cuenta::Pendiente, Peso::Propio},
    };
    // SCOPED_TRACE tags every failed expectation with the row's `caso`, so a mismatch names the
    // case that broke.
    for (const auto& c : casos) {
        SCOPED_TRACE(c.caso);
        EXPECT_EQ(LineasResumen(c.d), c.resumen);
        EXPECT_EQ(LineasLog(c.d), c.log);
        EXPECT_EQ(CuentaDe(c.d), c.cuenta);
        EXPECT_EQ(PesoDe(c.d), c.peso);
    }
    // Lost: told once, in both, with the branch's way out; it counts as no request of this run.
    Desenlace perdida = Un(FinSolicitud::Perdida, QStringLiteral("la solicitud se cerro"), 0, QStringLiteral("no se pudo descargar"));
    // Exactly one line, and the summary gives the very same line as the log.
    ASSERT_EQ(LineasLog(perdida).size(), 1);
    EXPECT_EQ(LineasResumen(perdida), LineasLog(perdida));
    EXPECT_TRUE(LineasLog(perdida).front().startsWith(cabecera + ": la solicitud se cerro sin que esta casa central recibiera su paquete, "
                                                        "que no se pudo leer (no se pudo descargar)"));
    // The line embeds a query with the request's id (7) plugged in, naming the table where the
    // transmission that answered it can be looked up.
    EXPECT_TRUE(LineasLog(perdida).front().contains("SELECT TRANSMISION FROM QL_ENVIOS_SOLICITUD WHERE SOLICITUD = 7"));
    // It counts as no request of this run, yet it still weighs Propio on the run's status.
    EXPECT_EQ(CuentaDe(perdida), Cuenta::Ninguna);
    EXPECT_EQ(PesoDe(perdida), Peso::Propio);
}

// One line per held branch, with the count of its packages that wait; a branch that only waits
// (for a package this computer could not read, or one only late) is held for nobody. The run's
// own failures are named by kind with their counts.
TEST(DesenlaceSolicitud, HeldBranchesAndTheRunsFailuresAreDrawnFromTheOutcomes)
{
    // Outcomes of one run, gathered for the drawing functions below.
    std::vector<Desenlace> d;
    // One branch however its route is spelt: a blank at either end, another letter case.
    const QString rutas[] = {"0002-SUCURSAL1", " 0002-sucursal1", "0002-Sucursal1  "};
    // Three held requests, ids 8 to 10, whose routes differ only by blanks and letter case. The
    // single expected line, "3 paquetes", shows they are grouped as one branch, named
    // "0002-SUCURSAL1".
    for (long id : {8, 9, 10}) {
        Desenlace r = Un(FinSolicitud::Retenida, QStringLiteral("no se pudo leer"), 5, QStringLiteral("no se pudo descargar"));
        r.id = id;
        // `id - 8` maps ids 8, 9, 10 to indexes 0, 1, 2 of `rutas`.
        r.ruta = rutas[id - 8];
        d.push_back(r);
    }
    // A branch that only waits for request 3. It yields no held-branch line and, as the check
    // after FallosDeSolicitudes shows, no failure.
    Desenlace otra = Un(FinSolicitud::Espera, QStringLiteral("no se pudo leer en esta computadora"), 3);
    otra.ruta = QStringLiteral("0003-SUCURSAL2");
    d.push_back(otra);
    // Adds one package this computer could not read, two packages older than ones already received
    // and one received request. The received one contributes to nothing below.
    d.push_back(Un(FinSolicitud::DeEstaComputadora));
    d.push_back(Un(FinSolicitud::NoAplicada));
    d.push_back(Un(FinSolicitud::NoAplicada));
    d.push_back(Un(FinSolicitud::Recibida));
    EXPECT_EQ(LineasRetenidas(d),
              QStringList({"Sucursal 0002-SUCURSAL1: 3 paquetes esperan la solicitud 5, que no se pudo leer (no se pudo "
                           "descargar) y sigue abierta: haga que la sucursal la responda de nuevo, o cierre la solicitud 5 y "
                           "haga que la sucursal retransmita el envio que la respondio"}));
    // Failures come out in a fixed order by kind, not in push order (the held requests were pushed
    // first but come last). Wording follows the count, e.g. "1 paquete" versus "2 paquetes", and
    // the three held requests make "1 sucursal retenida".
    EXPECT_EQ(FallosDeSolicitudes(d),
              QStringList({"2 paquetes anteriores a los ya recibidos", "1 paquete que esta computadora no pudo leer",
                           "1 sucursal retenida"}));
    // A received request and a branch that only waits give no failure at all, so the list is
    // empty.
    EXPECT_TRUE(FallosDeSolicitudes({Un(FinSolicitud::Recibida), otra}).isEmpty());
    // Requests a stopped run did not reach fail nothing of their own; the last line names them.
    EXPECT_EQ(NoAlcanzadas(d), "");
    d.push_back(Un(FinSolicitud::NoAlcanzada));
    d.push_back(Un(FinSolicitud::NoAlcanzada));
    EXPECT_EQ(NoAlcanzadas(d), "2 no alcanzadas");
    // The two unreached requests add nothing to the failures, which stay at 3.
    EXPECT_EQ(FallosDeSolicitudes(d).size(), 3);
}
