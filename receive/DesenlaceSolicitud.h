#pragma once

#include <QString>
#include <QStringList>

#include <utility>
#include <vector>

// What one request came to in a run: decided once, where it happened, and returned. The
// request's closing lines in the summary, its line in the error log, where it counts in the
// run's last line and how it weighs on the run's status are drawn from it alone.
enum class FinSolicitud {
    Recibida,            // received, and closed
    RecibidaAntes,       // the very package a finished reception received: only closed
    NoAplicada,          // older than a package applied from its sender: closed without applying it
    Espera,              // waits for an earlier package of its branch that is only late
    Retenida,            // waits for a request this head office recorded unreadable and still open
    NoDescargada,        // its archive did not download
    PaqueteVacio,        // its archive has 0 bytes on the server
    NoLeida,             // its package did not arrive whole: the branch answers the request again
    DeEstaComputadora,   // this computer could not read it (disk, archiver, folder): the next run does
    Fallida,             // its reception or closing failed on the run's own account
    Bloqueada,           // another connection's lock held past the wait stopped it: another run's work
    DeOtraCorrida,       // another run has its work (the cycle's lease, the reception's turn)
    CerradaEnOtraParte,  // closed or deleted meanwhile, by another run or by hand
    RespondidaDeNuevo,   // the branch answered it again with another package meanwhile
    SinRemitente,        // a package file whose sender or order could not be settled: not applied
    Perdida,             // recorded unreadable and closed or deleted unreceived: its rows never arrive
    NoAlcanzada,         // listed, and the run stopped before it took it up: it waits for the next run
};

// How it weighs on the run's status: none, the run's own failure (status 1), or another run's
// work (status 75 when nothing of the run's own failed).
enum class Peso { Ninguno, Propio, Ajeno };

struct Desenlace {
    Desenlace() = default;
    explicit Desenlace(FinSolicitud f, long solicitud = 0, QString r = {}, QString a = {}, QString m = {})
        : fin(f), id(solicitud), ruta(std::move(r)), archivo(std::move(a)), motivo(std::move(m))
    {
    }

    FinSolicitud fin = FinSolicitud::Fallida;
    long id = 0;
    QString ruta;
    QString archivo;
    // Why, in the words of its lines: the reception's own line (NoLeida, DeEstaComputadora,
    // Fallida, SinRemitente), why the request it waits for holds it ("no se pudo leer"), how it
    // stands now (CerradaEnOtraParte, RespondidaDeNuevo: "la solicitud ya estaba cerrada: ...";
    // Perdida: "la solicitud se cerro"), the lock's or the other run's line.
    QString motivo;
    // What this run did of its package when the request did not end as that ("recibido; ").
    QString hecho;
    // What the reception said of its package, whatever its closing then came to: why it was not
    // applied (older than one received from its sender), or that it had been received whole
    // before. Told in the summary and in the error log, before the request's own lines.
    QString aviso;
    long espera = 0;      // Espera, Retenida: the request it waits for
    // Retenida, Perdida: why the request recorded unreadable could not be read ("no se pudo
    // descargar"), as the line that holds its branch says it.
    QString razon;
    // How the run's work in it failed, besides where it stands, when that weighs otherwise than
    // its end does: on the run's own account (a refused package whose closing another run then
    // did, a received package whose report could not be written), or for another connection's
    // lock (a wait that could not tell whether an earlier package holds it).
    Peso falla = Peso::Ninguno;
    // Another connection's lock held past the wait stopped part of its work (told in the run's
    // last line as another run's work, beside any failure of the run's own).
    bool bloqueo = false;
};

// "Solicitud <id> <ruta> <archivo>", as the error log names a request.
QString NombreSolicitud(long id, const QString& ruta, const QString& archivo);

// The request's closing lines in the run's summary (after the lines of its reception).
QStringList LineasResumen(const Desenlace& d);
// Its lines in the error log; none when nothing is to be told there.
QStringList LineasLog(const Desenlace& d);

// Where it counts in the run's last line.
enum class Cuenta { Cerrada, Pendiente, YaCerrada, Ninguna };
Cuenta CuentaDe(const Desenlace& d);
Peso PesoDe(const Desenlace& d);

// One line per branch held until a person acts: its packages wait for request `solicitud`,
// which this head office recorded as unreadable (`motivo`) and is still open.
QString LineaRetenida(const QString& ruta, long solicitud, int esperan, const QString& motivo);
// The held branches among `desenlaces` (their Retenida outcomes), one line each.
QStringList LineasRetenidas(const std::vector<Desenlace>& desenlaces);

// The run's own failures among `desenlaces`, counted by kind, as its last line names them
// ("1 paquete anterior a los ya recibidos", "2 sucursales retenidas").
QStringList FallosDeSolicitudes(const std::vector<Desenlace>& desenlaces);
// The requests among `desenlaces` that the run did not reach, as its last line names them among
// the pending ones ("1 no alcanzada"); "" when none.
QString NoAlcanzadas(const std::vector<Desenlace>& desenlaces);
