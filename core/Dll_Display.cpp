/*
 * Drives the progress window, which is built on first use by Ventana(), so any of the calls may be
 * the one that creates it. CartelCerrar hides the window and destroys it, so the next call builds
 * a fresh one with default texts.
 */
#include "Dll_Display.h"

#include "ErrorVB.h"
#include "Lbf_CtrlDisplay.h"

#include <QCoreApplication>
#include <QLabel>
#include <QPushButton>

ObjetoGlobal<Dll_Display> gDisplay;

QString TextoLinea(const Valor& valor)
{
    // A Null value, and one whose Texto() throws ErrorVB, both show as an empty line.
    if (valor.EsNulo())
        return {};
    try {
        return valor.Texto();
    } catch (const ErrorVB&) {
        return {};
    }
}

Dll_Display::Dll_Display() = default;
Dll_Display::~Dll_Display() = default;

Lbf_CtrlDisplay& Dll_Display::Ventana()
{
    if (!ventana_)
        ventana_ = std::make_unique<Lbf_CtrlDisplay>();
    return *ventana_;
}

void Dll_Display::CartelInicio(const QString& titulo, bool permitirCancelar)
{
    Lbf_CtrlDisplay& v = Ventana();
    v.setWindowTitle(titulo);
    v.CmdDisplayCancelar->setVisible(permitirCancelar);
    v.show();
}

void Dll_Display::CartelMostrar(bool& cancelado, const std::optional<Valor>& linea1,
                                const std::optional<Valor>& linea2, const std::optional<Valor>& linea3)
{
    Lbf_CtrlDisplay& v = Ventana();
    const std::optional<Valor>* lineas[] = {&linea1, &linea2, &linea3};
    for (int i = 0; i < 3; ++i) {
        if (*lineas[i])
            v.LblCtrol[i]->setText(TextoLinea(**lineas[i]));
    }
    v.repaint();
    emit v.LineasMostradas();
    // Cancellation is read from the cancel button's caption, and only the exact text "Abortado"
    // counts. It is read before the events below run, so a click handled in this call is seen by
    // the next one.
    cancelado = v.CmdDisplayCancelar->text() == QLatin1String("Abortado");
    QCoreApplication::processEvents();
}

void Dll_Display::CartelCerrar()
{
    if (ventana_)
        ventana_->hide();
    ventana_.reset();
}

void Dll_Display::SetSiempre_Visible(bool siempre)
{
    Lbf_CtrlDisplay& v = Ventana();
    const QRect lugar = v.geometry();
    // Visibility is noted before the flag changes, since the change hides the window; a window
    // that was never shown is not shown here.
    const bool visible = v.isVisible();
    v.setWindowFlag(Qt::WindowStaysOnTopHint, siempre);
    // Changing a window flag hides the window; it comes back where it was.
    v.setGeometry(lugar);
    if (visible)
        v.show();
}
