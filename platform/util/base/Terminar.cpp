#include "Terminar.h"

#include <cstdio>
#include <cstdlib>

namespace {

std::function<void(int)>& Funcion()
{
    static std::function<void(int)> funcion;
    return funcion;
}

} // namespace

void TerminarPrograma(int codigo)
{
    if (const auto& f = Funcion()) {
        f(codigo);
        throw ProgramaTerminado(codigo);
    }
    std::fflush(nullptr);
    std::exit(codigo);
}

std::function<void(int)> ReemplazarTerminarPrograma(std::function<void(int)> funcion)
{
    auto anterior = std::move(Funcion());
    Funcion() = std::move(funcion);
    return anterior;
}
