#pragma once

#include "ObjetoGlobal.h"
#include "Valor.h"

#include <QString>

#include <memory>
#include <optional>

class Lbf_CtrlDisplay;

// The progress window's driver: CartelInicio opens it, CartelMostrar writes its lines, tells
// whether the user cancelled and lets pending window events run, CartelCerrar closes it.
class Dll_Display {
public:
    Dll_Display();
    ~Dll_Display();

    void CartelInicio(const QString& titulo, bool permitirCancelar);
    // A line not passed (nullopt) keeps its text.
    void CartelMostrar(bool& cancelado, const std::optional<Valor>& linea1 = std::nullopt,
                       const std::optional<Valor>& linea2 = std::nullopt,
                       const std::optional<Valor>& linea3 = std::nullopt);
    void CartelCerrar();
    void SetSiempre_Visible(bool siempre);

    // The window, made on first use.
    Lbf_CtrlDisplay& Ventana();
    bool HayVentana() const { return ventana_ != nullptr; }

private:
    std::unique_ptr<Lbf_CtrlDisplay> ventana_;
};

// The text a line shows: "" for Null and for a value with no text form.
QString TextoLinea(const Valor& valor);

extern ObjetoGlobal<Dll_Display> gDisplay;
