#pragma once

#include <QString>

#include <functional>

// Which window a run starts in, and the lock that tells a second run of the same program that
// one is running already.

// The program's lock file: <program folder>/<program name in lower case>.lock.
QString RutaBloqueoPrograma();

// An exclusive, non-blocking lock on a file, held until the object goes.
class BloqueoInstancia {
public:
    explicit BloqueoInstancia(const QString& ruta);
    ~BloqueoInstancia();
    BloqueoInstancia(const BloqueoInstancia&) = delete;
    BloqueoInstancia& operator=(const BloqueoInstancia&) = delete;
    bool Obtenido() const { return obtenido_; }
    // Another open of the file holds the lock. A file that cannot be opened (a read-only
    // program folder) tells nothing about other runs: neither obtained nor held elsewhere.
    bool OtroLoTiene() const { return otroLoTiene_; }

private:
    int fd_ = -1;
    bool obtenido_ = false;
    bool otroLoTiene_ = false;
};

// Takes the program's lock for the rest of the process (the first call only); false when
// another process holds it.
bool TomarBloqueoPrograma();
// Whether the lock was found held by another process (false before TomarBloqueoPrograma).
bool OtraInstanciaActiva();
// Tests: forget the process's lock, or pretend another run holds it.
void SoltarBloqueoPrograma();
void SimularOtraInstancia(bool activa);

// True when the program runs as CORVEXA4 (letter case ignored): its start-up window is the
// sending window.
bool EsProgramaEnvio();

// The whole run: takes the program's lock, then starts the sending window under CORVEXA4 and
// otherwise hands over to `recibir` (the receiving window's run). Returns the exit status.
int ArrancarPrograma(int argc, char** argv, const std::function<int(int, char**)>& recibir);
