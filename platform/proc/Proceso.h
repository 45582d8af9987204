#pragma once

#include <QByteArray>
#include <QString>
#include <QStringList>

#include <optional>

#include <sys/types.h>

// Starting outside programs. A program gets its arguments as a vector, never through a shell,
// so no path or password is ever read by one; what a program must not see on its command
// line (a password, the FTP parameters) goes on its standard input.
namespace proc {

struct Orden {
    QStringList argumentos{};             // [0] the program (a path, or a name looked up in PATH)
    std::optional<QByteArray> entrada{};  // written to its standard input, then closed; never
                                         // logged. Without it the standard input is /dev/null.
    int tiempoMaximoMs = 0;              // 0: wait as long as it runs; else kill it then
    bool capturarErrores = false;        // its standard error kept for Resultado::ultimoError
                                         // (Ejecutar only) instead of shown on ours
};

struct Resultado {
    int errorInicio = 0;         // errno when the program could not be started (ENOENT, EACCES...)
    int codigo = -1;             // exit code when it ended by itself
    int senal = 0;               // the signal that ended it, 0 when it exited
    bool tiempoAgotado = false;  // killed after tiempoMaximoMs
    QString ultimoError{};       // with capturarErrores: the last non-blank line it wrote there

    bool Iniciado() const { return errorInicio == 0; }
    bool Exito() const { return errorInicio == 0 && senal == 0 && !tiempoAgotado && codigo == 0; }
};

// Starts the program and waits for its end. While it waits the event loop keeps running
// (windows repaint, timers fire), woken by the end of the process itself, not by polling.
// Without a Qt application it simply blocks until the end.
Resultado Ejecutar(const Orden& orden);

struct Inicio {
    pid_t pid = -1;
    int errorInicio = 0;    // errno when it could not be started
};

// Starts the program and returns at once. Its standard input is written from the event loop
// and the ended process is reaped there, so a long run leaves no zombies behind.
Inicio Lanzar(const Orden& orden);

} // namespace proc
