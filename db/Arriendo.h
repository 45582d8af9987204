#pragma once

#include "Connection.h"

#include <QDateTime>
#include <QElapsedTimer>
#include <QString>

#include <optional>

class ErrorVB;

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
// A holder renews its leases as it works: every held lease of the process is renewed by a
// timer whenever the event loop runs (between rows, while an external program or a box waits),
// and Renovar renews at once. A run checks with Renovar, right before each step that cannot be
// undone, that the lease is still its own.
//
// The lease lives on the caller's connection: statements run there, so inside the caller's
// transaction when one is open. The connection must outlive the lease. The tables are made by
// the database's creation script (schema/arriendos.sql); one that lacks them, or a login that
// may not write them, fails with one line saying what to run.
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

    // Renews the lease now and tells whether it is still this run's: false when it was taken
    // over (its holder seen gone) or never held. The check before a step that cannot be undone.
    // Database errors come as ErrorVB.
    bool Renovar();
    // Gives it up. Database errors come as ErrorVB; the lease then counts as released here
    // and is freed as an abandoned one.
    void Soltar();

    // Whether someone alive holds `nombre` on cn (this process included); `ocupante`, when
    // given, is filled with who.
    static bool EnUso(ado::Connection& cn, const QString& nombre, Titular* ocupante = nullptr);

    // The holder written in this lease's row: "<host>|<boot>|<namespace>|<pid>|<start>|<n>";
    // empty when nothing is held.
    const QString& Dueno() const { return dueno_; }
    // A process of this host as written in a lease, without the lease's own number; empty when
    // the process is gone.
    static QString ProcesoDe(qint64 pid);
    // This computer as the watcher of other holders' renewals, and its clock for that (seconds,
    // counted from its boot).
    static QString Observador();
    static qint64 Reloj();

private:
    Arriendo(ado::Connection* cn, QString nombre, QString dueno, int segundos);
    void SoltarSinErrores() noexcept;
    void Registrar();
    void Olvidar();
    static void RenovarPendientes() noexcept;

    ado::Connection* cn_ = nullptr;
    QString nombre_;
    QString dueno_;
    int segundos_ = 0;
    QElapsedTimer renovado_;
};

// A run that does not start, or stops, because another holds its job: every such refusal comes
// through here, so that the run's end can tell it from a failure. The error's text is one line
// naming the job and its holder; the number is kErrorArriendo.
inline constexpr long kErrorArriendo = 5;
ErrorVB RechazoPorArriendo(const QString& linea);
// Whether `e` is such a refusal.
bool EsRechazoPorArriendo(const ErrorVB& e);
