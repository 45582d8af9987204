/*
 * Keeps the single installed engine in a function-local static made on first use; every function
 * here reads or swaps that one object.
 */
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

bool HayMotorConsultas()
{
    return bool(Motor());
}

QString ResolverConsulta(const PedidoConsulta& pedido)
{
    return Motor() ? Motor()(pedido) : QString();
}
