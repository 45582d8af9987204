#pragma once

#include "ObjetoGlobal.h"
#include "Valor.h"

#include <QPixmap>
#include <QWidget>

#include <vector>

class QLabel;
class QTimer;

// "Sincronizando...": fourteen data kinds, each shown with a state picture as its turn comes;
// the window slides out and unloads itself a minute after its last update.
class FrmSplashDatos : public QWidget {
    Q_OBJECT
public:
    explicit FrmSplashDatos(QWidget* padre = nullptr);

    QLabel* LblTitulo = nullptr;
    std::vector<QLabel*> LblDato;    // LblDato(0..13)
    std::vector<QLabel*> ImgDato;    // ImgDato(0..13)
    std::vector<QPixmap> ImageList1; // state pictures 1..4 at [0..3]
    QTimer* Timer1 = nullptr;

    // Returns Empty: callers get nothing back.
    Valor ActualizarInfo(qint16 indice, const QString& texto, const QString& titulo, const QString& estado);
    void Timer1_Timer();

    // The state picture an item shows (0: none yet).
    int EstadoMostrado(int indice) const;

private:
    std::vector<int> estados_;
};

extern ObjetoGlobal<FrmSplashDatos> gFrmSplashDatos;

// State picture `numero`: 1 waiting (grey), 2 working (yellow), 3 done (green), 4 failed (red).
QPixmap PinturaEstado(int numero, const QSize& tamano);
