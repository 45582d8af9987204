#pragma once

// Inside the layer: the state a connection shares with the recordsets it opened, so that a
// recordset can record its errors and write its rows while the connection object lives on
// elsewhere.

#include "CadenaConexion.h"
#include "Enlace.h"
#include "Errors.h"
#include "Tipos.h"
#include "Valor.h"

#include <ErrorVB.h>

#include <functional>
#include <memory>
#include <vector>

namespace ado::detalle {

class Cursor;

struct Sesion {
    std::unique_ptr<Enlace> enlace;
    std::shared_ptr<ado::Errors> errores = std::make_shared<ado::Errors>();   // the connection's
    DestinoConexion destino;
    long tiempo = 30;
    QString origenTiempo;   // where that time-out is set, for the line of a statement past it
    int nivelTransaccion = 0;
    std::vector<std::weak_ptr<Cursor>> cursores;   // open streaming cursors
    std::function<void()> cerca;   // see Connection::FijarCerca
    bool sinCerca = false;         // see Connection::SinCerca

    Enlace& Vivo() const;   // the link, or error 3709 when the connection was closed
    Motor Dialecto() const { return Vivo().Dialecto(); }
    bool Adapta() const { return enlace->Dialecto() == Motor::Sqlite; }

    // Runs a statement or batch (T-SQL adapted when SQLite is behind): the first result that
    // has columns, with the rows touched summed into afectados. Throws FalloBD or ErrorVB.
    Resultado EjecutarLote(const QString& sql, const std::vector<Valor>& parametros,
                           long* afectados);
    // One statement already in the back end's SQL, run as a single statement of a batch runs;
    // consulta: whether it reads only.
    Resultado EjecutarDirecta(const QString& sql, bool consulta, const std::vector<Valor>& parametros,
                              long* afectados);
    // Error before anything runs when the connection has a fence and the text begins or ends a
    // transaction by itself (see AbreOCierraTransaccion).
    void RechazarTransaccionPropia(const QString& sql) const;
    Resultado EjecutarLoteSinCerca(const QString& sql, const std::vector<Valor>& parametros, long* afectados);
    Resultado EjecutarDirectaSinCerca(const QString& sql, bool consulta, const std::vector<Valor>& parametros,
                                      long* afectados);
    // Runs a stored procedure with its arguments.
    Resultado EjecutarProcedimiento(const QString& nombre, const std::vector<Valor>& argumentos,
                                    long* afectados);

    void Comenzar();
    void Confirmar();
    void Deshacer();

    // The proof of the connection's fence inside the open transaction, right before its
    // outermost commit; when it throws, the transaction is rolled back and the error goes on.
    void ProbarCerca();
    // Runs `f` (a statement that writes when `escribe`) in a transaction of its own when the
    // connection has a fence and none is open, so that its commit carries the proof.
    template <typename F>
    Resultado Cercado(bool escribe, F&& f);

    // Before a statement runs: streaming recordsets still being read take the rest of their
    // rows now, so they keep showing what they showed when opened (see Connection.cpp).
    void Preparar(bool lectura);

    // Closes the streaming cursors (their statements go) and the link.
    void Cerrar();

    // After a failure of the back end, before it is recorded: a transaction the failure ended
    // stops counting; a statement past the command's time-out says so, naming the time-out and
    // where it is set; and a failure that is the run's own (past the time-out, a deadlock's
    // victim, a transaction the database ended; never a lock wait that gave up) is told to
    // Esperas.h, and so is a refusal for a reason of its own (detalle::EsRechazo).
    // `enTransaccion`: a transaction was open when the operation began.
    void AlFallar(std::vector<Error>& errores, bool enTransaccion);
};

template <typename F>
Resultado Sesion::Cercado(bool escribe, F&& f)
{
    if (!cerca || sinCerca || nivelTransaccion > 0 || !escribe)
        return f();
    Comenzar();
    Resultado r;
    try {
        r = f();
    } catch (...) {
        if (nivelTransaccion > 0) {
            nivelTransaccion = 0;
            try {
                Vivo().Deshacer();
            } catch (...) {
                // Already ended by the engine.
            }
        }
        throw;
    }
    // A batch may have ended the transaction itself.
    if (nivelTransaccion > 0)
        Confirmar();
    return r;
}

// Runs f with the errors of the session cleared first; a failure is seen to (AlFallar),
// recorded there and thrown as ErrorVB. Without a session the failure is only thrown.
template <typename F>
auto Operar(Sesion* s, F&& f) -> decltype(f())
{
    const bool enTransaccion = s && s->nivelTransaccion > 0;
    if (s)
        s->errores->Clear();
    try {
        return f();
    } catch (FalloBD& e) {
        if (s) {
            s->AlFallar(e.errores, enTransaccion);
            for (const Error& x : e.errores)
                s->errores->Agregar(x);
        }
        throw AErrorVB(e.errores.empty() ? Error{} : e.errores.front());
    } catch (const ErrorVB& e) {
        if (s)
            s->errores->Agregar(Error{e.Numero(), e.Descripcion(), e.Fuente(), e.EstadoSql(),
                                     e.CodigoNativo()});
        throw;
    }
}

[[noreturn]] void Lanzar(long numero, const QString& descripcion, const QString& estado = {},
                         long nativo = 0);

} // namespace ado::detalle
