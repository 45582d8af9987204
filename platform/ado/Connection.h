#pragma once

#include "Errors.h"
#include "Recordset.h"
#include "Tipos.h"
#include "Valor.h"

#include <QString>

#include <functional>
#include <memory>
#include <vector>

namespace ado {

namespace detalle {
struct Sesion;
}

// The rows touched of a statement whose count the back end could not give: a write that a
// cancel reached as it ended is done, but the driver manager may have closed its result with the
// cancel, and its count with it. A caller that decides on the count reads the rows again instead.
inline constexpr long kCuentaDesconocida = -1;

// A statement to be run many times with new values (see Connection::Preparar).
struct SentenciaPreparada {
    QString sql;        // as given: what a run that cannot go straight runs
    QString directa;    // the back end's own text; empty when a run goes through Execute
    bool consulta = false;
    Motor motor = Motor::Sqlite;   // the dialect directa was made for
};

// One database connection: SQLite directly, or ODBC (SQL Server, Oracle, or the SQLite ODBC
// driver), chosen from the connection string (see CadenaConexion.h).
//
// Every operation clears Errors() when it starts; a failure records its entries there and
// throws them as ErrorVB (number, description, source, SQL state, native code of the first).
// Statements are T-SQL as the program writes it; on SQLite (directly or through ODBC) the
// layer adapts each batch before running it.
class Connection {
public:
    Connection();
    ~Connection();
    Connection(const Connection&) = delete;
    Connection& operator=(const Connection&) = delete;

    // Opens with the given string, or the one set with SetConnectionString when empty.
    // user / password, when not empty, replace those of the string. 3705 when already open.
    void Open(const QString& connectionString = {}, const QString& user = {},
              const QString& password = {});
    void Close();                              // 3704 when closed
    int State() const;                         // adStateClosed / adStateOpen

    // Runs a statement or a batch. Returns the first result that has columns (a streaming,
    // forward-only recordset), or a closed recordset; rows touched (summed over a batch)
    // go to registrosAfectados, kCuentaDesconocida when no statement's count was given.
    Recordset Execute(const QString& sql, long* registrosAfectados = nullptr);
    // The same with values bound to the statement's "?" markers, in order.
    Recordset Execute(const QString& sql, const std::vector<Valor>& parametros,
                      long* registrosAfectados = nullptr);

    // A statement run once per row with new values: its text is adapted here once, and each
    // run of a single plain statement that returns no rows goes straight to the back end,
    // which keeps it compiled. Anything else (a batch, a guarded statement, a procedure, a
    // query, a text the adaptation refuses) runs as Execute runs it. Never fails itself.
    SentenciaPreparada Preparar(const QString& sql);
    // Runs it as Execute would run its text, failures and Errors() alike; no rows come back.
    void Execute(const SentenciaPreparada& sentencia, const std::vector<Valor>& parametros,
                 long* registrosAfectados = nullptr);

    // Transactions nest as on SQL Server: only the outermost commit writes, a rollback undoes
    // them all. The same counting applies to "BEGIN TRANSACTION" texts run through Execute.
    long BeginTrans();
    void CommitTrans();
    void RollbackTrans();
    // How many BeginTrans are open (0 when closed, or when a failure ended the transaction).
    long NivelTransaccion() const;
    // What must still hold for a write of this connection to commit (the proof that the run
    // still owns what it writes under): run inside the transaction right before the outermost
    // commit. A text that may write (any of its statements, see detalle::EsConsulta), run
    // outside a transaction, gets a transaction of its own so that it carries the proof too.
    // When the proof throws, the transaction is rolled back and its error is the commit's.
    // While a proof is set, a text that begins or ends a transaction by itself (BEGIN TRAN,
    // COMMIT, ROLLBACK, ... see detalle::AbreOCierraTransaccion) is refused before any of it
    // runs (&H80040E14, state 25000): what ran after its own COMMIT would carry no proof.
    // BeginTrans, CommitTrans and RollbackTrans are the way to group writes under a proof.
    // While a proof is set, a transaction on SQLite takes the database's write lock with its
    // first statement (BEGIN IMMEDIATE): what it reads stays so until it commits, and another
    // writer waits for it (bounded) instead of making its first write fail as "locked".
    // Empty: nothing is checked.
    void FijarCerca(std::function<void()> cerca);
    // While it lives, the connection's statements and commits carry no proof: for the proof's
    // own bookkeeping (a lease taken, renewed or given up), which must not prove itself.
    class SinCerca {
    public:
        explicit SinCerca(Connection& cn);
        ~SinCerca();
        SinCerca(const SinCerca&) = delete;
        SinCerca& operator=(const SinCerca&) = delete;

    private:
        std::shared_ptr<detalle::Sesion> sesion_;
        bool antes_ = false;
    };

    // While it lives, the connection's reads see committed rows only (READ COMMITTED), whatever
    // level it was given; that level comes back after, quietly. For a check whose answer another
    // run's open transaction must not decide: on a server read uncommitted, a change that may yet
    // be rolled back would count. A read then waits, bounded by the command's time-out, for a row
    // another transaction is writing. SQLite and Oracle never read uncommitted rows.
    class LecturaConfirmada {
    public:
        explicit LecturaConfirmada(Connection& cn);
        ~LecturaConfirmada();
        LecturaConfirmada(const LecturaConfirmada&) = delete;
        LecturaConfirmada& operator=(const LecturaConfirmada&) = delete;

    private:
        Connection& cn_;
        long antes_;
    };

    // Alive while this connection object is: for work that outlives its caller (a release to
    // be retried later) and must not reach a connection that is gone.
    std::weak_ptr<const void> Vida() const;

    long CommandTimeout() const;               // seconds; 30 by default, 0 waits for ever
    // The time-out bounds each statement (a lock wait within it has a shorter bound, Esperas.h);
    // `origen` names where it is set, for the line of a statement that runs past it.
    void SetCommandTimeout(long segundos, const QString& origen = {});
    long IsolationLevel() const;
    void SetIsolationLevel(long nivel);
    QString DefaultDatabase() const;
    void SetDefaultDatabase(const QString& base);
    int CursorLocation() const;
    void SetCursorLocation(int ubicacion);

    // The string the connection was opened with (or will be), as given: opening again with
    // it reaches the same database. Never log or show it: it may hold a password.
    QString ConnectionString() const;
    void SetConnectionString(const QString& cadena);

    ado::Errors& Errors();
    const ado::Errors& Errors() const;

    // The dialect of the database behind the connection (for ODBC from the driver's DBMS
    // name). The one answer to "is this Oracle". Error 3704 when closed.
    Motor Dialecto() const;

    // The identity (rowid) of the last row this connection inserted.
    qint64 UltimoIdInsertado();

    // What the connection committed is on disk when this returns, so that it outlasts a
    // power failure: asked before another system is told the data is kept. Error 3704 when
    // closed.
    void AsegurarEnDisco();

    // adSchemaTables: TABLE_CATALOG, TABLE_SCHEMA, TABLE_NAME, TABLE_TYPE ("TABLE", "VIEW");
    // adSchemaColumns: TABLE_CATALOG, TABLE_SCHEMA, TABLE_NAME, COLUMN_NAME, ORDINAL_POSITION,
    // DATA_TYPE (ADO code), CHARACTER_MAXIMUM_LENGTH, IS_NULLABLE. Criteria follow the column
    // order; an Empty criterion matches all, names compare without regard to case.
    Recordset OpenSchema(int esquema, const std::vector<Valor>& criterios = {});

private:
    friend class Recordset;
    friend class Command;
    std::shared_ptr<detalle::Sesion> SesionAbierta();   // 3709 when not open
    struct Datos;
    std::unique_ptr<Datos> d_;
};

} // namespace ado
