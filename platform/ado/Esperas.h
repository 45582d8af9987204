#pragma once

// How long a statement may wait for a database that another connection holds, how long it may
// run, and what it says meanwhile.
//
// Two bounds, for two different things. A statement runs at most the command's time-out (the
// connection's CommandTimeout): one that runs past it failed on its own account, whatever held
// it. Within that, a wait for another connection's lock lasts at most kEsperaMaxima (the
// time-out when it is shorter): a run that waits does not renew its leases (db/Arriendo.h), the
// event loop does not run, and this bound, added to the longest gap between renewals, stays
// below a lease. Once a lock wait on a database gave up, no later statement of the run waits on
// that database again: a writer that stands still costs a run one wait, not one per step
// (writing down the failure into the same locked database, say). A wait that lasts kAvisoEspera
// seconds is told once on standard output, naming the database and how long it may last.
//
// A run that failed because another connection held a lock past its bound ends as one that
// found its job held by another run; one that failed on its own account (a statement past the
// time-out, a transaction the database ended) ends as a failure, whatever it waited for too.

#include <QString>

#include <QtGlobal>

#include <functional>

namespace ado {

inline constexpr long kEsperaMaxima = 120;   // seconds
inline constexpr long kAvisoEspera = 5;      // seconds

// Why the first lock wait of this run that gave up did ("la base de datos X sigue bloqueada por
// una escritura de otra conexión: se esperaron N s"); empty when none gave up.
QString EsperaAgotada();
// Why the first statement of this run that failed on its own account did: past the command's
// time-out, chosen as a deadlock's victim, its transaction ended by the database. Empty when
// none did.
QString FalloPropio();
// What a run that failed tells as its reason for ending as an overlap: EsperaAgotada, when no
// statement failed on its own account; empty otherwise, and then the run's failure is its own.
QString MotivoDeSolapamiento();

// The same question asked of one part of a run (one request of a cycle): made where the part
// begins, SoloBloqueo tells whether, since then, a lock wait gave up (or a statement met a
// database whose wait had given up already) and no statement failed on the run's own account.
// A part that failed so failed for another connection's work.
class MarcaEsperas {
public:
    MarcaEsperas() : desde_(Ahora()) {}
    bool SoloBloqueo() const;

    struct Cuenta {
        qint64 agotadas = 0;
        qint64 propios = 0;
    };

private:
    static Cuenta Ahora();
    Cuenta desde_;
};

namespace detalle {

// How long the next lock wait on the database `clave` (its file, or its server and name) may
// last, in milliseconds, for a command time-out of `segundos` (0: none): 0 once a wait there
// gave up.
qint64 PlazoEspera(const QString& clave, long segundos);
// A lock wait on `clave` that gave up, and why, in the words EsperaAgotada gives.
void EsperaVencida(const QString& clave, const QString& motivo);
// A statement that failed on its own account, and why, in the words FalloPropio gives.
void FalloPropioDe(const QString& motivo);
// Forgets every wait and failure told so far, as a new run starts without them: for tests,
// which run many "runs" in one process.
void OlvidarEsperas();
// "Esperando la base de datos <base>: <motivo> (se espera hasta <n> s)"
QString LineaEspera(const QString& base, const QString& motivo, qint64 plazoMs);

// For a call that blocks inside a driver: while it lives, another thread prints `linea` once
// if it lives kAvisoEspera seconds and, given a `cancelar`, calls it once from that thread if
// it lives `corteMs` milliseconds. Terminar (or the destructor) ends the watch; from then on
// `cancelar` is never called, so what it reaches must live until then.
class AvisoDemora {
public:
    explicit AvisoDemora(QString linea);
    AvisoDemora(QString linea, qint64 corteMs, std::function<void()> cancelar);
    ~AvisoDemora();
    AvisoDemora(const AvisoDemora&) = delete;
    AvisoDemora& operator=(const AvisoDemora&) = delete;

    // Ends the watch: whether `cancelar` was called.
    bool Terminar();

private:
    quint64 id_;
    bool terminado_ = false;
    bool cancelado_ = false;
};

} // namespace detalle

} // namespace ado
