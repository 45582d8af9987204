#pragma once

#include "Connection.h"
#include "ErrorVB.h"

#include <QDateTime>
#include <QElapsedTimer>
#include <QString>
#include <QStringList>

#include <functional>
#include <optional>

// A named lease kept in the database itself (table QL_ARRIENDOS), so that every computer that
// works one database knows whether a job is still running there: a folder or a lock file of
// one installation is not seen by another.
//
// The holder is named by host, boot, process and lease: two leases of one process are two
// holders, so a run never takes over a lease it holds elsewhere. Whether a holder is gone:
// - a holder that is provably this computer in this boot (same host name, same boot id, same
//   process namespace) is gone at once when its process is gone, and alive while it lives;
// - any other holder (another computer, a clone of this one with the same host name, this one
//   before it last started) is judged by its renewals alone, watched with this computer's own
//   clock: a lease whose renewal has not moved for its length, as this computer saw it
//   (table QL_ARRIENDOS_VISTOS keeps what each computer saw and when), is abandoned. No two
//   computers' clocks are ever compared; the times written in a lease only tell a person who
//   holds it and until when, by the holder's clock.
// An abandoned lease can be taken over.
//
// A holder renews its leases as it works: a timer ticks every quarter of the shortest lease
// whenever the event loop runs (between rows, while an external program or a box waits), and
// each tick renews every held lease not renewed in the last eighth of its length; Renovar, and
// every commit on its connection (below), renew at once. So while the event loop runs, a lease
// goes at most three eighths of its length unrenewed (a commit renewed it just under an eighth
// before a tick, which then skips it); a statement that waits for the database adds its wait. A run checks with Confirmar,
// right before each step that cannot be undone, that the lease is still its own.
//
// A check is not a fence: a run can stall between the check and its write for longer than the
// lease. So the leases of a connection are its fence too: every transaction committed on it
// renews them inside that same transaction, right before the commit, and a transaction whose
// lease is gone is rolled back instead (the refusal of Confirmar). A write that would otherwise
// commit on its own carries that proof too: the connection runs a statement that may write,
// met outside a transaction, in a transaction of its own (Connection::FijarCerca), and a group
// of writes commits through the caller's transaction or LoteTransaccion. A lease once lost
// stays lost: a run that lost one changes nothing on that connection until it gives the lease
// up.
//
// The lease lives on the caller's connection: statements run there, so inside the caller's
// transaction when one is open. The connection must outlive the lease; a release that failed
// is tried again at each renewal while the connection lives, and this process counts that
// lease as free meanwhile. The tables are made by the database's creation script
// (schema/arriendos.sql); one that lacks them, or a login that may not write them, fails with
// one line saying what to run.
class Arriendo {
public:
    Arriendo() = default;   // holds nothing
    ~Arriendo();            // releases, never throws
    Arriendo(Arriendo&& otro) noexcept;
    Arriendo& operator=(Arriendo&& otro) noexcept;
    Arriendo(const Arriendo&) = delete;
    Arriendo& operator=(const Arriendo&) = delete;

    // Who holds a lease, as its row says: for the line that tells a person why a run waits or
    // was refused.
    struct Titular {
        QString computadora;
        qint64 proceso = 0;
        QDateTime desde, hasta;   // by the holder's own clock
        // "la computadora <c> (proceso <p>, desde <fecha hora>, hasta <hora> de su reloj)"
        QString Texto() const;
    };

    // Minutes: a holder that died frees its leases that soon after another computer first sees them.
    static constexpr int kSegundos = 300;

    // Takes the lease `nombre` for `segundos` seconds: held when nobody alive holds it (this
    // process included, through another Arriendo). Not held: Tomado() is false and `ocupante`,
    // when given, says who holds it. Database errors come as ErrorVB.
    static Arriendo Tomar(ado::Connection& cn, const QString& nombre, int segundos = kSegundos,
                          Titular* ocupante = nullptr);

    bool Tomado() const { return cn_ != nullptr; }
    const QString& Nombre() const { return nombre_; }
    // The holder whose lease this take replaced, seen gone; empty for a lease that was free.
    const std::optional<Titular>& Relevado() const { return relevado_; }

    // Renews the lease now and tells whether it is still this run's: false when it was taken
    // over (its holder seen gone), lost before, or never held. Database errors come as ErrorVB.
    bool Renovar();
    // Right before the step `paso` (words that follow "antes de"): renewed and still this run's,
    // or the refusal (RechazoPorArriendo) saying the run lost the lease and stops there, and how
    // as far as the row tells: taken by the holder it names now, or gone or held by a run that
    // ended, with nobody holding it (kNadieLoTiene). Database errors come as ErrorVB.
    void Confirmar(const QString& paso);
    // Gives it up. Database errors come as ErrorVB; the lease then counts as released in this
    // process, and its row is deleted at a later renewal tick.
    void Soltar();

    // Whether someone alive holds `nombre` on cn (this process included); `ocupante`, when
    // given, is filled with who.
    static bool EnUso(ado::Connection& cn, const QString& nombre, Titular* ocupante = nullptr);
    // The names of the leases someone alive holds on cn (this process included) that begin
    // with `prefijo`, in no particular order.
    static QStringList EnUsoConPrefijo(ado::Connection& cn, const QString& prefijo);

    // The holder written in this lease's row: "<host>|<boot>|<namespace>|<pid>|<start>|<n>";
    // empty when nothing is held.
    const QString& Dueno() const { return dueno_; }
    // A process of this host as written in a lease, without the lease's own number; empty when
    // the process is gone.
    static QString ProcesoDe(qint64 pid);
    // Whether the process `proceso` (as ProcesoDe wrote it, or a lease's holder) is provably
    // gone: a process of this computer in this boot, in this process namespace, that ended.
    // Any other (another computer, a clone of this one, this one before it last started) may be
    // alive, and only its renewals could tell.
    static bool ProcesoTerminado(const QString& proceso);
    // This computer as the watcher of other holders' renewals, and its clock for that (seconds,
    // counted from its boot).
    static QString Observador();
    static qint64 Reloj();

    // Every lease this process holds on `cn` confirmed (Confirmar) before the step `paso`. Inside
    // the transaction about to commit, it is the connection's fence (see FijarCerca).
    static void ConfirmarEn(ado::Connection& cn, const QString& paso);

private:
    Arriendo(ado::Connection* cn, QString nombre, QString dueno, int segundos);
    void SoltarSinErrores() noexcept;
    // How this lease, no longer this run's, was lost: what its row says now.
    QString ComoSePerdio() const;
    void Registrar();
    void Olvidar();
    // The renewal timer ticking at least every `ms` milliseconds.
    static void Latir(int ms);
    static void RenovarPendientes() noexcept;
    static void Cercar(ado::Connection& cn);

    ado::Connection* cn_ = nullptr;
    QString nombre_;
    QString dueno_;
    int segundos_ = 0;
    bool perdido_ = false;   // taken over: it is never this run's again
    QElapsedTimer renovado_;
    std::optional<Titular> relevado_;
};

// A turn: a lease that the runs of one job on a database take one after the other (a
// reception's RECEPCION, a send's ENVIO). Taken at once when free; otherwise the run waits,
// saying who holds it on the window's status line and, unattended, on standard output when the
// wait begins and whenever another holder has it. The event loop runs between looks, so the
// run's other leases stay renewed and a window stays alive. Unattended the wait gives up after
// twice a lease's length (a holder that died is taken over within one) with the refusal
// (RechazoPorArriendo) naming the holder; a person gives it up through `desistir`, and then an
// empty Arriendo comes back. Database errors come as ErrorVB.
struct EsperaDeTurno {
    static constexpr qint64 kMaximaMs = 2 * qint64(Arriendo::kSegundos) * 1000;
    QString nombre;        // the lease
    QString ocupado;       // what the holder does: "otro envio esta en curso en esta base de datos"
    QString relevado;      // "el envio que tenia %1 se dio por abandonado", %1 the holder gone
    QString desistido;     // added to the refusal: "; este no envia ahora"
    bool desatendido = false;
    std::function<void(const QString&)> mostrar;                 // the window's status line
    std::function<bool(const QString& ocupado)> desistir;       // the person gave the wait up
    std::function<void()> procesarEventos;   // the window's event processing; by default Qt's
};
Arriendo EsperarTurno(ado::Connection& cn, const EsperaDeTurno& espera);
