#include "Command.h"

#include "Connection.h"
#include "Cursor.h"
#include "Sesion.h"

#include <ErrorVB.h>

namespace ado {

namespace {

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
    for (Parameter& p : parametros_)
        if (p.Name.compare(nombre, Qt::CaseInsensitive) == 0)
            return p;
    SinElemento(nombre);
}

Parameter& Command::Parameters(long i)
{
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
    auto s = ActiveConnection->SesionAbierta();
    std::vector<Valor> valores;
    for (const Parameter& p : parametros_)
        if (p.Direction != adParamReturnValue)
            valores.push_back(p.Value);
    auto c = std::make_shared<detalle::Cursor>();
    const long antes = s->tiempo;
    detalle::Operar(s.get(), [&] {
        s->Vivo().FijarTiempo(CommandTimeout);
        struct Restaurar {
            detalle::Sesion& s;
            long t;
            ~Restaurar() { if (s.enlace) s.enlace->FijarTiempo(t); }
        } restaurar{*s, antes};
        if (registrosAfectados)
            *registrosAfectados = -1;
        detalle::Resultado r = CommandType == adCmdStoredProc
            ? s->Cercado(true, [&] { return s->EjecutarProcedimiento(CommandText, valores, registrosAfectados); })
            : s->EjecutarLote(CommandText, valores, registrosAfectados);
        if (r.filas) {
            if (CommandType != adCmdStoredProc)
                c->RecordarConsulta(CommandText, valores);
            c->Cargar(s, std::move(r), true, false);
        }
    });
    return Recordset(c);
}

} // namespace ado
