#pragma once

#include "ObjetoGlobal.h"

#include <QPixmap>
#include <QWidget>

#include <vector>

class QLabel;
class QTimer;

// "Realizando BackUp": title, state and message lines and a clock that turns once a second
// from the first update on.
class FrmSplashBCK : public QWidget {
    Q_OBJECT
public:
    explicit FrmSplashBCK(QWidget* padre = nullptr);

    QLabel* LblTitulo = nullptr;
    QLabel* LblEstado = nullptr;
    QLabel* LblMensaje = nullptr;
    QLabel* ImgReloj = nullptr;
    std::vector<QPixmap> Iml1;       // clock pictures 1..4 at [0..3]
    QTimer* Timer1 = nullptr;        // 1000 ms, off until the first update

    void ActualizarDatos(const QString& titulo, const QString& estado, const QString& mensaje);
    void Timer1_Timer();

    int RelojSiguiente() const { return siguiente_; }   // the picture the next tick shows
    int RelojMostrado() const { return mostrado_; }     // 0 before the first tick

private:
    qint16 siguiente_ = 0;
    int mostrado_ = 0;
};

extern ObjetoGlobal<FrmSplashBCK> gFrmSplashBCK;

// Clock picture `numero` (1..4): the hand at 12, 3, 6 and 9 o'clock.
QPixmap PinturaReloj(int numero, const QSize& tamano);
