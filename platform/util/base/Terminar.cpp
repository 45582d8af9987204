/*
 * Ends the program: the last-line callback runs at most once, then a replacement set by
 * ReemplazarTerminarPrograma runs and a ProgramaTerminado is thrown, or else output is flushed and
 * the process exits.
 */
#include "Terminar.h"

#include <cstdio>
#include <cstdlib>
#include <utility>

namespace {

std::function<void(int)>& Funcion()
{
    static std::function<void(int)> funcion;
    return funcion;
}

std::function<void(int)>& UltimaLinea()
{
    static std::function<void(int)> decir;
    return decir;
}

} // namespace

std::function<void(int)> FijarUltimaLinea(std::function<void(int)> decir)
{
    return std::exchange(UltimaLinea(), std::move(decir));
}

void DecirUltimaLinea(int estado) noexcept
{
    // The callback is taken out before it runs, so a second end, or one the callback itself
    // starts, says nothing again.
    if (auto decir = std::exchange(UltimaLinea(), {})) {
        try {
            decir(estado);
        } catch (...) {
            // The end goes on all the same: a line that cannot be said is not a reason to stay.
        }
    }
}

void TerminarPrograma(int codigo)
{
    DecirUltimaLinea(codigo);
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
