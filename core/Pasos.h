#pragma once

#include "ErrorVB.h"

#include <QString>

#include <functional>
#include <optional>

// Runs a routine's steps one after another under the error rule the routine has:
//  - OmitirFallidos: a failing step is skipped and the next one runs (the windows' Load);
//  - PasarError5: error 5 (invalid procedure call or argument) is passed over and the next step
//    runs; any other error stops the routine, so the later steps do not run (the start-up).
// Every error caught is appended to the error log QLERR.LOG under the routine's name,
// so a failing step is never silent. Only ErrorVB is caught: ProgramaTerminado and other
// exceptions pass through.
//
//   Pasos pasos("InicializarSistema", Pasos::Regla::PasarError5);
//   pasos([&] { AbrirConexion(); });
//   pasos([&] { CargarConfiguracion(carpeta); });
//   if (pasos.Detenido()) return false;
class Pasos {
public:
    enum class Regla { OmitirFallidos, PasarError5 };

    // `registrar` false: the routine's errors are passed over without a log line (a routine
    // whose rules say it reports nothing).
    Pasos(QString rutina, Regla regla, bool registrar = true);

    // Runs the step unless the sequence has stopped. True when it ran without error.
    bool operator()(const std::function<void()>& paso);

    // Stops the sequence by the caller's own decision.
    void Detener() { detenido_ = true; }
    bool Detenido() const { return detenido_; }
    int Fallidos() const { return fallidos_; }
    // The last error caught, if any.
    const std::optional<ErrorVB>& UltimoError() const { return ultimo_; }

private:
    QString rutina_;
    Regla regla_;
    bool registrar_;
    bool detenido_ = false;
    int fallidos_ = 0;
    std::optional<ErrorVB> ultimo_;
};

// One step under the operator's answers to an error box: 4 (Retry) runs the step again,
// 5 (Ignore) skips it and lets the caller go on, any other answer leaves the routine.
enum class Paso { Hecho, Ignorado, Abortado };

// `reportar` shows the error and returns the answer (usually AvisoError with the routine's
// name; see ConAviso in AvisoError.h). An unattended run never answers Retry, so this ends.
Paso ConReintento(const std::function<void()>& paso,
                  const std::function<int(const ErrorVB&)>& reportar);

// An operator's command of a window (a toolbar key, a button): ignored while another runs,
// the window's busy flag held while it runs, an error reported under the routine's name.
void ComandoDeVentana(bool& ocupada, const QString& rutina, const std::function<void()>& accion);
