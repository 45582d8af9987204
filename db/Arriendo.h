#pragma once

#include "Connection.h"

#include <QString>

// A named lease kept in the database itself (table QL_ARRIENDOS), so that every computer that
// works one database knows whether a job is still running there: a folder or a lock file of
// one installation is not seen by another.
//
// The holder is named by host, boot, process and lease: two leases of one process are two
// holders, so a run never takes over a lease it holds elsewhere. A lease counts as abandoned when its holder
// ran on this host and its process is gone (at once, whatever its expiry), or, for a holder
// elsewhere, once its expiry has passed; an abandoned lease can be taken over. A holder that
// works longer than the lease's seconds renews it.
//
// The lease lives on the caller's connection: statements run there, so inside the caller's
// transaction when one is open. The connection must outlive the lease.
class Arriendo {
public:
    Arriendo() = default;   // holds nothing
    ~Arriendo();            // releases, never throws
    Arriendo(Arriendo&& otro) noexcept;
    Arriendo& operator=(Arriendo&& otro) noexcept;
    Arriendo(const Arriendo&) = delete;
    Arriendo& operator=(const Arriendo&) = delete;

    // Takes the lease `nombre` for `segundos` seconds: held when nobody alive holds it (this
    // process included, through another Arriendo). Not held: Tomado() is false.
    // Database errors come as ErrorVB.
    static Arriendo Tomar(ado::Connection& cn, const QString& nombre, int segundos = 900);

    bool Tomado() const { return cn_ != nullptr; }
    const QString& Nombre() const { return nombre_; }

    // Extends the lease by its seconds from now; false when it is no longer this process's
    // (taken over after it expired) or was never held.
    bool Renovar();
    // Gives it up. Database errors come as ErrorVB; the lease then counts as released here
    // and expires on its own.
    void Soltar();

    // Whether someone alive holds `nombre` on cn (this process included).
    static bool EnUso(ado::Connection& cn, const QString& nombre);

    // The holder written in this lease's row: "<host>|<boot>|<pid>|<start>|<n>"; empty when
    // nothing is held.
    const QString& Dueno() const { return dueno_; }
    // A process of this host as written in a lease, without the lease's own number; empty when
    // the process is gone.
    static QString ProcesoDe(qint64 pid);
    // Whether a lease held by `dueno` until `vence` (seconds since the epoch) is abandoned.
    static bool Abandonado(const QString& dueno, qint64 vence);

private:
    Arriendo(ado::Connection* cn, QString nombre, QString dueno, int segundos)
        : cn_(cn), nombre_(std::move(nombre)), dueno_(std::move(dueno)), segundos_(segundos) {}
    void SoltarSinErrores() noexcept;

    ado::Connection* cn_ = nullptr;
    QString nombre_;
    QString dueno_;
    int segundos_ = 0;
};
