#pragma once

#include <QString>
#include <QToolBar>

#include <array>

// The main windows' toolbar: eight buttons keyed NUEVO, BORRAR, GRABAR, PLANILLA, CONSULTAR,
// REPORTE, CERRAR and CANCELAR, each raising `click` with its key. Eight availability
// positions: 1 to 6 govern NUEVO .. REPORTE in that order; 7 and 8 govern no button, so that
// CERRAR and CANCELAR are available in every state.
class Barrakit : public QToolBar {
    Q_OBJECT
public:
    explicit Barrakit(QWidget* padre = nullptr);

    static constexpr int Posiciones = 8;

    // Position 1 to 8; other positions are ignored / read False.
    void FijarDisponible(int posicion, bool valor);
    bool Disponible(int posicion) const;

    // The button of a key (letter case ignored); nullptr when none.
    QAction* Boton(const QString& clave) const;

    // The window hands every key code here before its controls see it. This toolbar acts on
    // no key, so the code is left as it came.
    void ProcesarTecla(int& codigo);

    // Never narrower than its eight buttons: a window laid out around the bar leaves room for
    // all of them, none hidden behind the overflow arrow.
    QSize minimumSizeHint() const override { return sizeHint(); }

signals:
    void click(const QString& clave);

private:
    std::array<bool, Posiciones> disponible_{};
};
