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
// So does a part of a run (a request, a step) where a statement was refused for a reason of
// its own: another run's lock says nothing of a key, a check or a syntax the database refused.

#include "Errors.h"
#include "Tipos.h"

#include <QHash>
#include <QString>
#include <QStringList>

#include <QtGlobal>

#include <chrono>
#include <condition_variable>
#include <functional>
#include <memory>
#include <mutex>

namespace ado {

inline constexpr long kEsperaMaxima = 120;   // seconds
inline constexpr long kAvisoEspera = 5;      // seconds
// How long a statement waits for the driver's cancel of it to return. A cancel is a message to
// the server that a driver answers at once; one that has not returned by then may never
// (a driver that blocks in it, a server gone): the statement fails without it, and it is told.
inline constexpr long kEsperaCancelacion = 5;   // seconds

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

// While it lives, a refusal that a statement of this thread meets and that `cual` accepts (any
// refusal, without one) is one its caller looks for and answers: a key another run inserted
// first, a line the reception refuses and reports as the package's, a table whose absence
// leaves nothing to do. It is no failure of the run's own, and MarcaEsperas does not count it.
// Kept to the statements whose refusal the caller answers; scopes nest.
class RechazoPrevisto {
public:
    RechazoPrevisto();
    explicit RechazoPrevisto(std::function<bool(const Error&)> cual);
    ~RechazoPrevisto();
    RechazoPrevisto(const RechazoPrevisto&) = delete;
    RechazoPrevisto& operator=(const RechazoPrevisto&) = delete;

    // Whether this scope, or one it lies in, takes `e` as looked for.
    bool Acepta(const Error& e) const;

private:
    std::function<bool(const Error&)> cual_;
    const RechazoPrevisto* anterior_;
};

// The same question asked of one part of a run (one request of a cycle, one step): made where
// the part begins, SoloBloqueo tells whether, since then, a lock wait gave up (or a statement
// met a database whose wait had given up already), no statement failed on the run's own
// account and none was refused for a reason of its own (detalle::EsRechazo) unless its caller
// looked for that refusal (RechazoPrevisto). A part that failed so failed for another
// connection's work.
class MarcaEsperas {
public:
    MarcaEsperas() : desde_(Ahora()) {}
    bool SoloBloqueo() const;
    // Whether, since then, a lock wait gave up, whatever else failed: a part that failed on its
    // own account too names both.
    bool ConBloqueo() const;

    struct Cuenta {
        qint64 agotadas = 0;
        qint64 propios = 0;
        qint64 rechazos = 0;
    };

private:
    static Cuenta Ahora();
    Cuenta desde_;
};

// Whether the failure `errores` hold refused the statement for what it holds on engine `motor`
// (detalle::EsRechazo): a value, a key, a check, a null, a syntax. A lock held past the wait, a
// time-out, a lost link or a full disk says nothing of the statement.
bool RechazoPorContenido(const Errors& errores, Motor motor);

// The lines a routine writes about its statements that failed because a database stayed locked
// past the wait. Once a wait on a database gave up, every later statement there fails at once
// (see above), so a routine that works row by row would write the same lock once a row. As the
// wait itself is told once and its later give-ups only counted, the routine tells the first
// failure of each kind (Decir is true), naming itself, and only counts the others; when the
// object goes, each count is one line of the error log under the routine's name ("<n> veces
// más: <the failure>"). Any other failure is told every time. A routine called once per
// item (a key, a row) finds the one its caller made around the loop with Activo.
class AvisoDeBloqueos {
public:
    explicit AvisoDeBloqueos(QString rutina);
    ~AvisoDeBloqueos();
    AvisoDeBloqueos(const AvisoDeBloqueos&) = delete;
    AvisoDeBloqueos& operator=(const AvisoDeBloqueos&) = delete;

    // Whether the failure `errores` hold is to be told now; false when it is counted instead.
    bool Decir(const Errors& errores);
    bool Decir(const ErrorVB& e);
    const QString& Rutina() const { return rutina_; }
    // The innermost one of this thread living for `rutina`; null when none.
    static AvisoDeBloqueos* Activo(const QString& rutina);

private:
    bool Contar(const QString& fallo);

    QString rutina_;
    AvisoDeBloqueos* anterior_;
    QHash<QString, qint64> callados_;   // each lock failure told, and how many times more it came
    QStringList orden_;                 // those failures in the order they were told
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
// Whether a failed statement's error is a refusal for a reason of its own on engine `motor`: a
// value its column cannot hold (SQLSTATE class 22: too long, out of range, not a date), a
// constraint (class 23: a key, a foreign key or check, a null), a syntax or access
// error (class 42, which also holds what the layer refuses before it reaches the server), or
// the error a trigger or procedure raises itself (SQL Server's RAISERROR and THROW, native
// 50000 and up; Oracle's RAISE_APPLICATION_ERROR, 20000 to 20999; SQLite's RAISE comes as a
// constraint). A lock wait that gave up, a time-out or a lost link is none.
bool EsRechazo(const Error& e, Motor motor);
// A statement refused so: counted for MarcaEsperas unless a RechazoPrevisto of this thread
// takes it.
void Rechazado(const Error& e);
// Forgets every wait and failure told so far, as a new run starts without them: for tests,
// which run many "runs" in one process.
void OlvidarEsperas();
// "Esperando la base de datos <base>: <motivo> (se espera hasta <n> s)"
QString LineaEspera(const QString& base, const QString& motivo, qint64 plazoMs);

// A cancel that the watching thread called (AvisoDemora): whether it has returned.
class Cancelacion {
public:
    bool Volvio() const;
    // Waits until it returned or `hasta` came: whether it returned.
    bool EsperarHasta(std::chrono::steady_clock::time_point hasta) const;
    void Marcar();   // it returned

private:
    mutable std::mutex cerrojo_;
    mutable std::condition_variable volvio_;
    bool vuelta_ = false;
};

// How a watched call's cancel went: it never reached the call (and never will), reached it and
// returned, or reached it and did not return within kEsperaCancelacion (it may still be running).
enum class Corte { Ninguno, Hecho, Trabado };

// Whether a watched call still runs, as its cancel and the call's own thread decide it between
// them: a cancel is passed on only while the call has not been seen to return, so that a cancel
// that comes once the call is over never reaches a statement that finished (a driver manager
// takes a cancel of a statement no longer running as a close of its result).
class Puerta {
public:
    // The cancel's side: whether the call still runs; then the cancel is passed on.
    bool Entrar();
    // The call's side, as it returns: whether a cancel was passed on before.
    bool Cerrar();

private:
    std::mutex cerrojo_;
    bool cerrada_ = false;
    bool entrada_ = false;
};

// For a call that blocks inside a driver: while it lives, another thread prints `linea` once
// if it lives kAvisoEspera seconds and, given a `cancelar`, calls it once, on a thread of its
// own, if it lives `corteMs` milliseconds and has not ended yet (Puerta); a cancel that has not
// returned kEsperaCancelacion seconds later has `trabada` printed once. Lines are printed by a
// thread of their own, so a terminal that does not take them holds up no call and no cancel;
// the watch waits for its own lines to be printed at most a second when it ends.
class AvisoDemora {
public:
    explicit AvisoDemora(QString linea);
    AvisoDemora(QString linea, qint64 corteMs, std::function<void()> cancelar, QString trabada);
    ~AvisoDemora();
    AvisoDemora(const AvisoDemora&) = delete;
    AvisoDemora& operator=(const AvisoDemora&) = delete;

    // Ends the watch; called as soon as the watched call returned. From then on `cancelar` is
    // never called. A cancel that was called and not yet returned is waited for until its bound.
    // After Ninguno or Hecho `cancelar` is done with what it reaches; after Trabado it may still
    // use it until Pendiente() says it returned.
    Corte Terminar();
    // The cancel, once called; null before.
    std::shared_ptr<const Cancelacion> Pendiente() const { return cancelacion_; }

private:
    quint64 id_ = 0;
    bool terminado_ = false;
    Corte corte_ = Corte::Ninguno;
    std::shared_ptr<Puerta> puerta_;   // null without a cancel
    std::shared_ptr<const Cancelacion> cancelacion_;
};

} // namespace detalle

} // namespace ado
