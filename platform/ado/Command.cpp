/*
 * Gives Command its parameter lookups and its run. Parameters are found by name without regard to
 * case, or by zero-based position. Execute binds the value of every parameter except the return
 * value, in order. It then runs the text as a batch or as a stored procedure on the connection's
 * open session and wraps any rows in a Recordset. While the command runs, the session carries the
 * command's own time-out, which is put back however Execute leaves.
 */
#include "Command.h"

#include "Connection.h"
#include "Cursor.h"
#include "Sesion.h"

#include <ErrorVB.h>

namespace ado {

namespace {

// Shared by both lookups; the name or ordinal asked for goes into the text.
[[noreturn]] void SinElemento(const QString& que)
{
    throw ErrorVB(err::ElementoNoEncontrado,
                  QStringLiteral("No se encontró el elemento en la colección que corresponde con el "
                                 "nombre o el ordinal pedido: %1").arg(que),
                  QStringLiteral("ADODB.Parameters"));
}

} // namespace

Parameter& Command::Parameters(const QString& nombre)
{
    // When two parameters share a name, the first match wins.
    for (Parameter& p : parametros_)
        if (p.Name.compare(nombre, Qt::CaseInsensitive) == 0)
            return p;
    SinElemento(nombre);
}

Parameter& Command::Parameters(long i)
{
    // Zero-based: negative indexes and those past the end both fail.
    if (i < 0 || size_t(i) >= parametros_.size())
        SinElemento(QString::number(i));
    return parametros_[size_t(i)];
}

Parameter Command::CreateParameter(const QString& nombre, int tipo, int direccion, long tamano, const Valor& valor)
{
    return Parameter{nombre, tipo, direccion, tamano, valor};
}

Recordset Command::Execute(long* registrosAfectados)
{
    if (!ActiveConnection)
        throw ErrorVB(err::ConexionInvalida,
                      QStringLiteral("La conexión no se puede usar para realizar esta operación. Está "
                                     "cerrada o no es válida en este contexto."),
                      QStringLiteral("ADODB.Command"));
    // SesionAbierta throws while the connection is closed, before anything here changes.
    auto s = ActiveConnection->SesionAbierta();
    std::vector<Valor> valores;
    // A return-value parameter has no marker, so it is left out; output parameters are bound with
    // their input value.
    for (const Parameter& p : parametros_)
        if (p.Direction != adParamReturnValue)
            valores.push_back(p.Value);
    auto c = std::make_shared<detalle::Cursor>();
    // The command's own time-out while it runs, set where the layer reads it when a statement
    // fails past it: set by the program, not by a setting.
    struct Restaurar {
        // Restores the session's previous time-out, its source and the link's time-out on every
        // way out, including a throw from Operar.
        detalle::Sesion& s;
        long t;
        QString origen;
        ~Restaurar()
        {
            s.tiempo = t;
            s.origenTiempo = origen;
            if (s.enlace)
                s.enlace->FijarTiempo(t);
        }
    } restaurar{*s, s->tiempo, s->origenTiempo};
    s->tiempo = CommandTimeout;
    // An empty source means the time-out message adds no origin after the seconds.
    s->origenTiempo.clear();
    if (s->enlace)
        s->enlace->FijarTiempo(CommandTimeout);
    detalle::Operar(s.get(), [&] {
        // Starts at -1 until a statement reports a count.
        if (registrosAfectados)
            *registrosAfectados = -1;
        // A procedure is always fenced as a write; a batch lets EjecutarLote decide.
        detalle::Resultado r = CommandType == adCmdStoredProc
            ? s->Cercado(true, [&] { return s->EjecutarProcedimiento(CommandText, valores, registrosAfectados); })
            : s->EjecutarLote(CommandText, valores, registrosAfectados);
        if (r.filas) {
            // Only text commands remember their query; procedure rows keep none.
            if (CommandType != adCmdStoredProc)
                c->RecordarConsulta(CommandText, valores);
            c->Cargar(s, std::move(r), true, false);
        }
    });
    return Recordset(c);
}

} // namespace ado
