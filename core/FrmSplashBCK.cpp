/*
 * Builds the frameless backup window: a title, a state and a message line, and a clock whose four
 * pictures are painted once, at the clock label's size, when the window is built. ActualizarDatos
 * puts in the non-blank texts and starts a one-second timer. Each tick first serves pending
 * events, then shows the next picture, going 1, 2, 3, 4 and back to 1. Nothing turns the timer off
 * here, so the clock keeps turning until the window is gone.
 */
#include "FrmSplashBCK.h"

#include "GeometriaVB.h"

#include <QCoreApplication>
#include <QLabel>
#include <QPainter>
#include <QPointer>
#include <QTimer>

#include <cmath>

ObjetoGlobal<FrmSplashBCK> gFrmSplashBCK;

QPixmap PinturaReloj(int numero, const QSize& tamano)
{
    QPixmap reloj(tamano);
    reloj.fill(Qt::transparent);
    QPainter p(&reloj);
    p.setRenderHint(QPainter::Antialiasing);
    // The box is inset by 3 pixels so that the 3-pixel rim is drawn whole inside the pixmap.
    const QRectF caja = QRectF(QPointF(0, 0), tamano).adjusted(3, 3, -3, -3);
    p.setPen(QPen(QColor(60, 60, 60), 3));
    p.setBrush(Qt::white);
    p.drawEllipse(caja);
    // Qt's y axis points down, so picture 1 gives -π/2 (hand up), 2 gives 0 (right), 3 gives π/2
    // (down) and 4 gives π (left).
    const double angulo = (numero - 1) * M_PI / 2 - M_PI / 2;
    const QPointF centro = caja.center();
    // The hand reaches three quarters of the way from the centre to the rim.
    const double radio = caja.width() / 2 * 0.75;
    p.setPen(QPen(QColor(0, 90, 200), 4, Qt::SolidLine, Qt::RoundCap));
    p.drawLine(centro, centro + QPointF(std::cos(angulo), std::sin(angulo)) * radio);
    return reloj;
}

namespace {

QLabel* Etiqueta(QWidget* ventana, const char* nombre, double puntos, bool negrita)
{
    auto* l = new QLabel(QStringLiteral("..."), ventana);
    l->setObjectName(QString::fromLatin1(nombre));
    l->setAlignment(Qt::AlignCenter);
    QFont letra(QStringLiteral("Calibri"));
    letra.setPointSizeF(puntos);
    letra.setBold(negrita);
    l->setFont(letra);
    return l;
}

// A text that is blank leaves its label as it was; any other goes in untrimmed, at once.
void PonerSiHayTexto(QLabel* etiqueta, const QString& texto)
{
    if (texto.trimmed().isEmpty())
        return;
    etiqueta->setText(texto);
    // Painted at once rather than at the next event round, so the text shows while the caller
    // keeps the event loop busy.
    etiqueta->repaint();
}

} // namespace

FrmSplashBCK::FrmSplashBCK(QWidget* padre)
    : QWidget(padre, Qt::Tool | Qt::FramelessWindowHint)
{
    setObjectName(QStringLiteral("FrmSplashBCK"));
    setWindowTitle(QStringLiteral("Realizando BackUp"));
    TamanoTwips(*this, 3990, 1350);

    LblTitulo = Etiqueta(this, "LblTitulo", 12, true);
    UbicarTwips(*LblTitulo, 0, 120, 3975, 255);
    LblEstado = Etiqueta(this, "LblEstado", 8.25, false);
    UbicarTwips(*LblEstado, 0, 600, 3135, 375);
    LblMensaje = Etiqueta(this, "LblMensaje", 8.25, false);
    UbicarTwips(*LblMensaje, 0, 1080, 3135, 255);

    ImgReloj = new QLabel(this);
    ImgReloj->setObjectName(QStringLiteral("ImgReloj"));
    UbicarTwips(*ImgReloj, 3000, 360, 960, 960);
    // The pictures are painted after ImgReloj has been placed, so they take its pixel size.
    for (int n = 1; n <= 4; ++n)
        Iml1.push_back(PinturaReloj(n, ImgReloj->size()));
    ImgReloj->setPixmap(Iml1.front());

    Timer1 = new QTimer(this);
    Timer1->setObjectName(QStringLiteral("Timer1"));
    Timer1->setInterval(1000);
    connect(Timer1, &QTimer::timeout, this, [this] { Timer1_Timer(); });
}

void FrmSplashBCK::ActualizarDatos(const QString& titulo, const QString& estado, const QString& mensaje)
{
    PonerSiHayTexto(LblTitulo, titulo);
    PonerSiHayTexto(LblEstado, estado);
    PonerSiHayTexto(LblMensaje, mensaje);
    // Restarting a running timer pushes the next tick a full second away from this update.
    Timer1->start();
}

void FrmSplashBCK::Timer1_Timer()
{
    // siguiente_ starts at 0, so the first tick shows picture 1.
    if (siguiente_ == 0)
        siguiente_ = 1;
    // Taken before the events run, so that a window deleted meanwhile is noticed rather than
    // touched.
    const QPointer<FrmSplashBCK> vivo(this);
    QCoreApplication::processEvents();
    if (!vivo)   // unloaded while the events ran
        return;
    ImgReloj->setPixmap(Iml1[siguiente_ - 1]);
    mostrado_ = siguiente_;
    siguiente_ = siguiente_ == 4 ? 1 : siguiente_ + 1;
}
