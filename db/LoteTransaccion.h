#pragma once

#include <QElapsedTimer>

#include <functional>

namespace ado {
class Connection;
}

// The many small writes of one long run (the rows of a table being exported or imported)
// grouped into few transactions. In autocommit every write is its own commit, which costs more
// than the write; a group is committed after a number of writes or a fraction of a second, so
// that other programs writing to the same database never wait long for it.
//
// What a caller's own transaction holds is left to the caller: under one, the group does
// nothing. A failed statement leaves the group's other writes in place, as autocommit would,
// except where the engine answers the failure by rolling the whole transaction back; the next
// Escritura then reports the loss. Before any box or window waits for a person, the open group
// is committed, so that no one else waits for the database while the box is read.
class LoteTransaccion {
public:
    explicit LoteTransaccion(ado::Connection& cn, int escriturasPorGrupo = 500, int msPorGrupo = 250);
    // Commits the open group, quietly: what was written stays, as it would have in autocommit.
    ~LoteTransaccion();
    LoteTransaccion(const LoteTransaccion&) = delete;
    LoteTransaccion& operator=(const LoteTransaccion&) = delete;

    // After each unit of work: commits the group when it is full or old and opens the next.
    // Throws ErrorVB when the group's transaction was lost, that is, the writes since the last
    // commit are not in the database (a new group is open by then).
    void Escritura();
    // Commits the open group and ends the grouping; throws when the commit fails or the group
    // was lost.
    void Terminar();
    // Writes the caller holds back to make several at once (the marks of many rows in one
    // statement) belong to the group they were made in: `f` runs before each commit of the
    // group, and what it writes goes into that commit.
    void AntesDeConfirmar(std::function<void()> f) { antesDeConfirmar_ = std::move(f); }

private:
    void Abrir();
    bool Perdido() const;
    void Retenidas();

    ado::Connection& cn_;
    int espera_ = 0;   // the key of the commit before a box
    const int escriturasPorGrupo_;
    const int msPorGrupo_;
    bool activo_ = false;
    long nivel_ = 0;   // the transaction level the group's BeginTrans reached
    int escrituras_ = 0;
    QElapsedTimer reloj_;
    std::function<void()> antesDeConfirmar_;
};
