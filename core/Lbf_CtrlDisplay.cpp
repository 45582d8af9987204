/*
 * Builds a frameless, translucent progress window that centres itself on its screen and loops a
 * twelve-frame spinner. The frames are drawn once in the constructor at the picture label's size,
 * so the label must be placed before they are made. The timer then steps a counter through the
 * frames every 100 ms. The Cancel button only swaps its caption, and that caption is the state
 * that others read.
 */
#include "Lbf_CtrlDisplay.h"

#include "ControlesVB.h"
#include "GeometriaVB.h"

#include <QGuiApplication>
#include <QLabel>
#include <QPainter>
#include <QPushButton>
#include <QScreen>
#include <QTimer>

#include <cmath>

namespace {
// The number of frames, and also of spokes in each frame.
constexpr int CantidadCuadros = 12;
}

QPixmap CuadroAnimacion(int numero, const QSize& tamano)
{
    QPixmap cuadro(tamano);
    cuadro.fill(Qt::white);
    QPainter p(&cuadro);
    p.setRenderHint(QPainter::Antialiasing);
    const QPointF centro(tamano.width() / 2.0, tamano.height() / 2.0);
    const double radio = std::min(tamano.width(), tamano.height()) / 2.0 - 4;
    for (int i = 1; i <= CantidadCuadros; ++i) {
        // Spoke 1 points straight up and the later ones follow clockwise in 30° steps, because
        // screen y grows downwards. Spoke 4 has angle 0 and points right.
        const double angulo = (i - 1) * 2 * M_PI / CantidadCuadros - M_PI / 2;
        const QPointF dir(std::cos(angulo), std::sin(angulo));
        QPen lapiz(i == numero ? QColor(0, 90, 200) : QColor(200, 200, 200));
        lapiz.setWidthF(radio / 5);
        lapiz.setCapStyle(Qt::RoundCap);
        p.setPen(lapiz);
        // Each spoke runs from 45% of the radius out to the full radius, leaving the centre empty.
        p.drawLine(centro + dir * radio * 0.45, centro + dir * radio);
    }
    return cuadro;
}

Lbf_CtrlDisplay::Lbf_CtrlDisplay(QWidget* padre)
    : QWidget(padre, Qt::Tool | Qt::FramelessWindowHint)
{
    setObjectName(QStringLiteral("Lbf_CtrlDisplay"));
    setWindowTitle(QStringLiteral("Procesando Datos"));
    setAutoFillBackground(true);
    QPalette fondo = palette();
    fondo.setColor(QPalette::Window, Qt::white);
    setPalette(fondo);
    TamanoFijoTwips(*this, 7845, 2970);

    QFont letra(QStringLiteral("MS Sans Serif"));
    letra.setPointSize(12);
    letra.setBold(true);
    for (int i = 0; i < 3; ++i) {
        auto* linea = new QLabel(this);
        MarcarEnArreglo(*linea, QStringLiteral("LblCtrol"), i);
        linea->setAlignment(Qt::AlignCenter);
        linea->setFont(letra);
        UbicarTwips(*linea, 0, 240 + 360 * i, 7815, 255);
        LblCtrol.push_back(linea);
    }

    Image1 = new QLabel(this);
    Image1->setObjectName(QStringLiteral("Image1"));
    UbicarTwips(*Image1, 3480, 1320, 1095, 975);
    // UbicarTwips has already sized Image1, so every frame is drawn at the label's size.
    for (int n = 1; n <= CantidadCuadros; ++n)
        ImageList1.push_back(CuadroAnimacion(n, Image1->size()));

    CmdDisplayCancelar = new QPushButton(this);
    CmdDisplayCancelar->setObjectName(QStringLiteral("CmdDisplayCancelar"));
    UbicarTwips(*CmdDisplayCancelar, 3120, 2400, 1695, 375);
    connect(CmdDisplayCancelar, &QPushButton::clicked, this, [this] { CmdDisplayCancelar_Click(); });

    Timer1 = new QTimer(this);
    Timer1->setObjectName(QStringLiteral("Timer1"));
    Timer1->setInterval(100);
    connect(Timer1, &QTimer::timeout, this, [this] { Timer1_Timer(); });

    // Load.
    if (const QScreen* pantalla = screen() ? screen() : QGuiApplication::primaryScreen()) {
        const QRect area = pantalla->geometry();
        // The window is centred on the whole screen geometry, not on the area left free by task
        // bars.
        move(area.x() + (area.width() - width()) / 2, area.y() + (area.height() - height()) / 2);
    }
    CmdDisplayCancelar->setText(QStringLiteral("&Cancelar"));
    MostrarCuadro(1);
    // 200 of 255 makes the window about 78% opaque.
    setWindowOpacity(200.0 / 255.0);
    Timer1->start();
}

void Lbf_CtrlDisplay::CmdDisplayCancelar_Click()
{
    CmdDisplayCancelar->setText(QStringLiteral("Abortado"));
}

void Lbf_CtrlDisplay::Timer1_Timer()
{
    // At load cuadro_ is 0 and frame 1 already shows, so the first tick shows frame 1 again. After
    // frame 12 the counter returns to 0 and the next tick shows frame 1.
    ++cuadro_;
    MostrarCuadro(cuadro_);
    if (cuadro_ == CantidadCuadros)
        cuadro_ = 0;
}

void Lbf_CtrlDisplay::MostrarCuadro(int numero)
{
    // A number outside 1..12 changes neither the picture nor mostrado_.
    if (numero < 1 || numero > int(ImageList1.size()))
        return;
    Image1->setPixmap(ImageList1[numero - 1]);
    mostrado_ = numero;
}
