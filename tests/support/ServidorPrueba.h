#pragma once

#include <Errors.h>

#include <QString>
#include <QStringList>

#include <functional>
#include <memory>
#include <optional>
#include <vector>

// A SQL Server for tests, where none can run. The program connects to it through the ODBC
// driver manager and a driver of the tests (ServidorPrueba::Cadena names it), as to a driver's
// SQL Server, so the layer's rules for that server apply to it as they would to the real one;
// it keeps its rows in a SQLite file and runs the program's T-SQL as the layer adapts it for
// SQLite. It answers what those rules ask of a server (SET LOCK_TIMEOUT, @@TRANCOUNT,
// @@IDENTITY), writes down every statement it was sent with the isolation level its session
// had, and fails a statement as a server does when the test says so.
class ServidorPrueba {
public:
    // A statement as the server received it.
    struct Recibida {
        QString sql;
        long aislamiento = 0;   // the session's level when it ran (ado::adXact*)
        bool enTransaccion = false;
    };
    // How a statement fails: the server's error and whether the server ended the session's
    // transaction with it (a deadlock's victim does).
    struct Fallo {
        ado::Error error;
        bool terminaTransaccion = false;
    };

    // The server new connections reach while it lives.
    ServidorPrueba();
    ~ServidorPrueba();
    ServidorPrueba(const ServidorPrueba&) = delete;
    ServidorPrueba& operator=(const ServidorPrueba&) = delete;

    // The connection string of the server's database kept in `archivo` (<folder>/<name>.db).
    static QString Cadena(const QString& archivo);

    // Asked of every statement, before it runs: the failure it meets, or none. Called on the
    // thread that runs the statement.
    std::function<std::optional<Fallo>(const QString& sql)> fallar;
    // Asked before each row of a statement's result is fetched (`fila` from 0): the failure the
    // reading meets there, or none (a scan that reaches a row another connection holds).
    std::function<std::optional<Fallo>(const QString& sql, long fila)> fallarAlLeer;
    // Told when the program cancels a running statement, on the thread that cancels it. A
    // statement runs on regardless, unless `fallar`, waiting for this, ends it.
    std::function<void(const QString& sql)> cancelar;
    // Asked once a statement ran: whether its count is lost on the way back (the program reads
    // -1), as when a cancel reached it as it ended and the driver manager closed its result with
    // the cancel, which it does or not as the two threads fall.
    std::function<bool(const QString& sql)> perderCuenta;

    // A cancel that reaches a statement as it ends, and its count lost with it: the first
    // statement that names `texto` runs `antes` (what another connection does meanwhile), waits
    // for the program's cancel (a second past the command time-out, which the test sets short),
    // then runs to its end. Sets fallar, cancelar and perderCuenta.
    void CancelarAlTerminar(const QString& texto, std::function<void()> antes = {});
    // Whether the cancel CancelarAlTerminar waits for came.
    bool CanceladaAlTerminar() const;

    // Where a database named without its file (DATABASE=CONTROL, as the program names one it
    // reaches by its server's and its own name) is kept: <carpeta>/<name>.db.
    void GuardarBasesEn(const QString& carpeta);

    std::vector<Recibida> Recibidas() const;
    QStringList Textos() const;   // the statements' texts alone
    void Olvidar();               // forgets what was received so far

    // The errors the server gives for a lock held past the session's lock time-out, for a
    // statement past its query time-out (as the driver tells it), and for a deadlock's victim.
    static ado::Error BloqueoAgotado();
    static ado::Error TiempoAgotado();
    static ado::Error Interbloqueo();
    // The error a driver gives once the server's end of the connection is gone (a network that
    // dropped it, a server restarted).
    static ado::Error EnlacePerdido();

    // The server goes away at the first statement that names `texto`: its database file
    // `archivo` is set aside and that statement fails as a lost link does; `perdido` is set then.
    void PerderEnlaceEn(const QString& texto, const QString& archivo, bool& perdido);

    struct Estado;

private:
    struct Tarde;
    std::shared_ptr<Estado> estado_;
    std::shared_ptr<Tarde> tarde_;
};
