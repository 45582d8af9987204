/*
 * Paints three layers in order: the background colour, the box's own picture when it is set and
 * shown, then a transparent drawing layer. Cls and resizeEvent rebuild only the drawing layer at
 * the widget's size, and neither touches the picture.
 */
#include "CajaFoto.h"

#include <QPainter>
#include <QResizeEvent>

CajaFoto::CajaFoto(QWidget* padre) : QWidget(padre)
{
    setProperty("TipoVB", QStringLiteral("PictureBox"));
    // A 1x1 transparent layer, so painting before the first resize draws nothing over the picture.
    dibujo_ = QImage(QSize(1, 1), QImage::Format_ARGB32_Premultiplied);
    dibujo_.fill(Qt::transparent);
}

void CajaFoto::SetPicture(const QImage& imagen, bool mostrar)
{
    picture_ = imagen;
    mostrarPicture_ = mostrar;
    update();
}

void CajaFoto::Cls()
{
    dibujo_ = QImage(size().expandedTo(QSize(1, 1)), QImage::Format_ARGB32_Premultiplied);
    dibujo_.fill(Qt::transparent);
    update();
}

void CajaFoto::PaintPicture(const QImage& imagen, int x, int y, int ancho, int alto)
{
    QPainter p(&dibujo_);
    p.setRenderHint(QPainter::SmoothPixmapTransform);
    p.drawImage(QRect(x, y, ancho, alto), imagen);
    update();
}

void CajaFoto::paintEvent(QPaintEvent*)
{
    QPainter p(this);
    p.fillRect(rect(), BackColor);
    if (!picture_.isNull() && mostrarPicture_)
        p.drawImage(0, 0, picture_);
    p.drawImage(0, 0, dibujo_);
}

void CajaFoto::resizeEvent(QResizeEvent* evento)
{
    // The old drawing stays at the top-left: growing adds transparent room and shrinking crops it.
    QImage nuevo(evento->size().expandedTo(QSize(1, 1)), QImage::Format_ARGB32_Premultiplied);
    nuevo.fill(Qt::transparent);
    QPainter p(&nuevo);
    p.drawImage(0, 0, dibujo_);
    p.end();
    dibujo_ = nuevo;
    QWidget::resizeEvent(evento);
}
