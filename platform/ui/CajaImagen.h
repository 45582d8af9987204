#pragma once

#include <QColor>
#include <QImage>
#include <QPainter>
#include <QWidget>

// The picture box the progress bars are drawn on: a widget that keeps its drawing in an
// image (so it redraws itself and can be drawn on offscreen) and shows it.
class CajaImagen : public QWidget {
    Q_OBJECT
public:
    explicit CajaImagen(QWidget* padre = nullptr);

    bool AutoRedraw = false;          // drawings are kept in the image (always so here)
    QColor BackColor = Qt::white;
    QColor ForeColor = Qt::black;
    double ScaleWidth = 0;            // 0: pixels; else the width in user units
    // The raster operation of later drawings: R2_NOTXORPEN (10) inverts what lies below.
    QPainter::CompositionMode DrawMode = QPainter::CompositionMode_SourceOver;

    void Cls();                       // the image filled with BackColor
    // The picture at the widget's size.
    const QImage& Imagen() const { return imagen_; }
    QImage& Imagen() { return imagen_; }
    // Horizontal user units to pixels.
    double UnidadesAPixeles(double x) const;

protected:
    void paintEvent(QPaintEvent* evento) override;
    void resizeEvent(QResizeEvent* evento) override;

private:
    QImage imagen_;
};
