#pragma once

#include <QPixmap>
#include <QWidget>

#include <vector>

class QLabel;
class QPushButton;
class QTimer;

// The progress window: three centred text lines, a looping animation and an optional Cancel
// button whose caption is the cancel state ("&Cancelar" running, "Abortado" cancelled).
class Lbf_CtrlDisplay : public QWidget {
    Q_OBJECT
public:
    explicit Lbf_CtrlDisplay(QWidget* padre = nullptr);

    std::vector<QLabel*> LblCtrol;         // LblCtrol(0..2): the three lines
    QLabel* Image1 = nullptr;              // the animation frame shown
    std::vector<QPixmap> ImageList1;       // frames 1..12 at [0..11]
    QTimer* Timer1 = nullptr;              // 100 ms, running from load
    QPushButton* CmdDisplayCancelar = nullptr;

    // The frame shown last by the timer (0 at load, when frame 1 shows).
    int CuadroActual() const { return cuadro_; }
    // The number of the frame the picture shows now (1..12).
    int CuadroMostrado() const { return mostrado_; }

    void CmdDisplayCancelar_Click();
    void Timer1_Timer();

signals:
    // The lines were just written, and the Cancel state is about to be read: the moment a
    // person's click on Cancel is seen.
    void LineasMostradas();

private:
    void MostrarCuadro(int numero);

    qint16 cuadro_ = 0;
    int mostrado_ = 0;
};

// Frame `numero` (1..12) of the animation: twelve spokes, the numbered one highlighted.
QPixmap CuadroAnimacion(int numero, const QSize& tamano);
