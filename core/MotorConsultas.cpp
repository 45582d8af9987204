#include "MotorConsultas.h"

#include <utility>

namespace {
MotorConsultas& Motor()
{
    static MotorConsultas motor;
    return motor;
}
} // namespace

MotorConsultas InstalarMotorConsultas(MotorConsultas motor)
{
    return std::exchange(Motor(), std::move(motor));
}

QString ResolverConsulta(const PedidoConsulta& pedido)
{
    return Motor() ? Motor()(pedido) : QString();
}

void DefQConsulta(const QString& tabla, QString&, QString& campoDevuelto, QString&, bool ejecutar,
                  const QString& clausula)
{
    if (!ejecutar)
        return;
    PedidoConsulta p;
    p.clase = PedidoConsulta::Clase::Predeterminada;
    p.tabla = tabla;
    p.campoDevuelto = campoDevuelto;
    p.clausula = clausula;
    campoDevuelto = ResolverConsulta(p);
}
