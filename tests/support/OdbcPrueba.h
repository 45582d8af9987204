#pragma once

// The test process's half of the stand-in server's ODBC driver (PuenteOdbc.h): handles,
// parameters, results and diagnostics as a driver keeps them, over a session of the server
// (ServidorPrueba.cpp) that runs the statements.

#include <Enlace.h>

#include <QString>
#include <QStringList>

#include <functional>
#include <memory>
#include <vector>

class SesionPrueba {
public:
    virtual ~SesionPrueba() = default;
    // Runs a statement with its parameters; throws FalloBD (or ErrorVB) as a server fails it.
    virtual ado::detalle::Resultado Ejecutar(const QString& sql, const std::vector<Valor>& parametros) = 0;
    // The program fetches row `fila` (from 0) of the statement `sql`'s result; throws FalloBD as
    // a server fails the reading there (a row another connection holds).
    virtual void Leer(const QString& sql, long fila) = 0;
    // The program cancels the statement `sql` while it runs: called from the canceling thread.
    virtual void Cancelar(const QString& sql) = 0;
    // Manual commit (a transaction begins with the next statement that reads or writes data) or
    // autocommit, which commits what is open.
    virtual void Autocommit(bool si) = 0;
    virtual void Terminar(bool confirmar) = 0;   // ends the transaction, if one is open
    virtual void FijarAislamiento(long nivel) = 0;
    virtual QStringList ClavesPrimarias(const QString& tabla) = 0;
    virtual void FijarBase(const QString& base) = 0;
    virtual QString Base() const = 0;
};

// The server the driver connects to from now on: a session for a connection string (or a
// throw of FalloBD, as a refused log-in); empty: none, and a connection is refused. Loads the
// driver's module into this process the first time.
using ConectorPrueba = std::function<std::unique_ptr<SesionPrueba>(const QString& cadena)>;
void FijarServidorOdbc(ConectorPrueba conector);

// The driver's module, as a connection string names it in DRIVER=.
QString ControladorOdbcPrueba();
