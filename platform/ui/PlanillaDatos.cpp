/*
 * Routes a data-sheet request by the current message mode: a scripted test only records it in a
 * function-local list, an unattended run drops it, and an interactive run hands it to the
 * registered window hook.
 */
#include "PlanillaDatos.h"

#include "Mensajes.h"

namespace {

std::function<void(const PedidoPlanilla&)>& Ventana()
{
    static std::function<void(const PedidoPlanilla&)> f;
    return f;
}

std::vector<PedidoPlanilla>& Registro()
{
    static std::vector<PedidoPlanilla> r;
    return r;
}

} // namespace

void MostrarPlanillaDatos(const QString& sql, const QString& PrimaryKey, const QString& caption)
{
    const PedidoPlanilla pedido{sql, PrimaryKey, caption};
    switch (Mensajes::ModoActual()) {
    case Mensajes::Modo::Guion:
        Registro().push_back(pedido);
        return;
    case Mensajes::Modo::Desatendido:
        return;
    case Mensajes::Modo::Interactivo:
        break;
    }
    // An interactive run with no registered window shows nothing and returns at once.
    if (Ventana())
        Ventana()(pedido);
}

void RegistrarPlanillaDatos(std::function<void(const PedidoPlanilla&)> mostrar) { Ventana() = std::move(mostrar); }
const std::vector<PedidoPlanilla>& PlanillasMostradas() { return Registro(); }
void BorrarPlanillasMostradas() { Registro().clear(); }
