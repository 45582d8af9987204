#pragma once

#include <exception>
#include <functional>

// The exit status of a run refused because another run holds its job: another cycle on the
// database, another run answering the request, another instance in the program folder. It is
// sysexits' temporary failure, so that a monitor tells an overlap from a failure: nothing was
// done and the next run does the job.
inline constexpr int kEstadoOtraCorrida = 75;

// The one way the program ends (VB's End). By default it flushes the standard streams and
// exits the process with `codigo`. The program and the tests install their own function; when
// that function returns, TerminarPrograma throws ProgramaTerminado, so that the caller's code
// stops there and the run unwinds to its top, which ends with `codigo`: what the run holds
// (its leases, its work folder) is given back on the way.
[[noreturn]] void TerminarPrograma(int codigo);

// Installs the function TerminarPrograma calls; an empty function restores the default.
// Returns the one installed before.
std::function<void(int)> ReemplazarTerminarPrograma(std::function<void(int)> funcion);

// The last line a run owes whoever reads its output (an unattended send's summary), however
// it ends: while one is set, TerminarPrograma says it, with the status the run ends with,
// before anything else happens (an end from deep inside the work, such as a lost connection
// the database layer gave up on), and the run's top says it for an error nobody caught
// (DecirUltimaLinea). Said once: saying it, or setting another, forgets it. The run sets an
// empty one once it said its summary itself. Returns the one set before, for a part of the run
// that owes a line of its own while it works (the start-up) to give it back when it is done.
std::function<void(int estado)> FijarUltimaLinea(std::function<void(int estado)> decir);
void DecirUltimaLinea(int estado) noexcept;

struct ProgramaTerminado : std::exception {
    explicit ProgramaTerminado(int c) : codigo(c) {}
    const char* what() const noexcept override { return "TerminarPrograma"; }
    int codigo;
};
