#pragma once

#include "Pasos.h"
#include "Terminar.h"

#include <QString>

#include <functional>

class FrmRecepcionC5;

// The road a start takes after the receiving window's Load.
enum class CaminoArranque { Manual, PorArchivo, Ciclo };

// The mode chosen from the program's name and the run parameter the start-up left.
struct ModoArranque {
    bool anfitrion = false;        // "Quintrelo" or "DOLVENAR", any case: no skin, parameter "AUTO"
    bool esManual = true;
    bool conSkin = true;
    bool listasCompletas = true;   // company list and template list (not for "AUTO")
    CaminoArranque camino = CaminoArranque::Manual;
    bool ventanaOculta = false;    // hidden when Load ends
};

// `parametro` is the run parameter after the start-up routine ("AUTO" for a host-name run).
ModoArranque ElegirModo(const QString& nombrePrograma, const QString& parametro, bool porArchivo);

// Whether this run ends after its cycle: every unattended run, with a display or without. A
// scheduled agent that stayed with its window hidden would leave one process behind per run
// and never tell how it ended. Known once the start-up read the run parameter.
bool TerminaTrasElCiclo();

// The end of an unattended run: the selection saved and the program's objects released, as a
// manual close does. The status: 1 when anything of the run's own failed (a request, a step
// outside the requests, the control server's silence), else kEstadoOtraCorrida when another
// run's lease or lock stopped something, else 0. Its last line, "Fin del ciclo: ...; estado
// N", is the run's: from the start-up on, a run that ends after its cycle owes it however it
// ends (Load leaves one pending with what the cycle had done, which this one replaces).
int CerrarCorridaDesatendida(FrmRecepcionC5& ventana);

// The Load event's error treatment: a failing step is logged and the next one runs; error
// 3704 (an operation on a closed object) unloads the window and ends the program.
class PasosCarga {
public:
    explicit PasosCarga(FrmRecepcionC5& f, const QString& rutina = QStringLiteral("Form_Load"))
        : f_(f), pasos_(rutina, Pasos::Regla::OmitirFallidos)
    {
    }

    bool operator()(const std::function<void()>& paso);

    // A test whose evaluation fails runs the first step under it.
    bool Prueba(const std::function<bool()>& prueba)
    {
        bool resultado = true;
        (*this)([&] { resultado = prueba(); });
        return resultado;
    }

private:
    FrmRecepcionC5& f_;
    Pasos pasos_;
};

