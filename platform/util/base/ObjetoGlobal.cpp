#include "ObjetoGlobal.h"

#include <vector>

namespace {

std::vector<std::function<void()>>& Registrados()
{
    static std::vector<std::function<void()>> lista;
    return lista;
}

} // namespace

namespace detalle {

void RegistrarObjetoGlobal(std::function<void()> liberar)
{
    Registrados().push_back(std::move(liberar));
}

} // namespace detalle

void LiberarObjetosGlobales()
{
    // Releasing a window may make another program-wide object, which registers itself and can
    // move the list: each entry is copied before it runs.
    for (std::size_t i = Registrados().size(); i-- > 0;) {
        const std::function<void()> liberar = Registrados()[i];
        liberar();
    }
}
