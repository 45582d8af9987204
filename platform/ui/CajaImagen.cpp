/*
 * Keeps every drawing in an opaque image sized to the widget and paints that image as it is. A
 * resize keeps the old content at the top-left over BackColor.
 */
#include "CajaImagen.h"

#include <QResizeEvent>

CajaImagen::CajaImagen(QWidget* padre) : QWidget(padre)
{
    setObjectName(QStringLiteral("CajaImagen"));
    setProperty("TipoVB", QStringLiteral("PictureBox"));
    imagen_ = QImage(QSize(1, 1), QImage::Format_RGB32);
    imagen_.fill(BackColor);
}

void CajaImagen::Cls()
{
    // When the widget's size is empty, the old image is kept and only refilled.
    if (imagen_.size() != size() && !size().isEmpty())
        imagen_ = QImage(size(), QImage::Format_RGB32);
    imagen_.fill(BackColor);
    update();
}

double CajaImagen::UnidadesAPixeles(double x) const
{
    // For example, with ScaleWidth 1000 on a 200-pixel image, 500 units give 100 pixels.
    return ScaleWidth > 0 ? x * imagen_.width() / ScaleWidth : x;
}

void CajaImagen::paintEvent(QPaintEvent*)
{
    QPainter p(this);
    p.drawImage(0, 0, imagen_);
}

void CajaImagen::resizeEvent(QResizeEvent* evento)
{
    QImage nueva(evento->size().expandedTo(QSize(1, 1)), QImage::Format_RGB32);
    nueva.fill(BackColor);
    QPainter p(&nueva);
    p.drawImage(0, 0, imagen_);
    p.end();
    imagen_ = nueva;
    QWidget::resizeEvent(evento);
}
