#pragma once

// How long a statement waits for a database that another connection holds, and what it says
// meanwhile.
//
// A run that waits does not renew its leases (db/Arriendo.h): the event loop does not run. So
// one wait lasts at most the command's time-out and never more than kEsperaMaxima, which,
// added to the longest gap between renewals, stays below a lease. And once a wait on a
// database gave up, no later statement of the run waits on that database again: a writer that
// stands still costs a run one wait, not one per step (writing down the failure into the same
// locked database, say). A wait that lasts kAvisoEspera seconds is told once on standard
// output, naming the database and how long it may last.

#include <QString>

#include <QtGlobal>

namespace ado {

inline constexpr long kEsperaMaxima = 120;   // seconds
inline constexpr long kAvisoEspera = 5;      // seconds

// Why the first wait of this run that gave up did ("la base de datos X sigue bloqueada por una
// escritura de otra conexión: se esperaron N s"); empty when none gave up. A run that cannot go
// on for it ends as one that found its job held by another run.
QString EsperaAgotada();

namespace detalle {

// How long the next wait on the database `clave` (its file, or its server and name) may last,
// in milliseconds, for a command time-out of `segundos` (0: none): 0 once a wait there gave up.
qint64 PlazoEspera(const QString& clave, long segundos);
// A wait on `clave` that gave up, and why, in the words EsperaAgotada gives.
void EsperaVencida(const QString& clave, const QString& motivo);
// "Esperando la base de datos <base>: <motivo> (se espera hasta <n> s)"
QString LineaEspera(const QString& base, const QString& motivo, qint64 plazoMs);

// For a call that blocks inside a driver: while it lives, another thread prints `linea` once
// if it lives kAvisoEspera seconds.
class AvisoDemora {
public:
    explicit AvisoDemora(QString linea);
    ~AvisoDemora();
    AvisoDemora(const AvisoDemora&) = delete;
    AvisoDemora& operator=(const AvisoDemora&) = delete;

private:
    quint64 id_;
};

} // namespace detalle

} // namespace ado
