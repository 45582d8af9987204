#pragma once

#include <exception>
#include <functional>

// The one way the program ends (VB's End). By default it flushes the standard streams and
// exits the process with `codigo`. Tests install their own function; when that function
// returns, TerminarPrograma throws ProgramaTerminado so that the caller's code stops there
// as it would in the real program.
[[noreturn]] void TerminarPrograma(int codigo);

// Installs the function TerminarPrograma calls; an empty function restores the default.
// Returns the one installed before.
std::function<void(int)> ReemplazarTerminarPrograma(std::function<void(int)> funcion);

struct ProgramaTerminado : std::exception {
    explicit ProgramaTerminado(int c) : codigo(c) {}
    const char* what() const noexcept override { return "TerminarPrograma"; }
    int codigo;
};
