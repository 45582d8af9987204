#pragma once

#include <QColor>
#include <QImage>
#include <QWidget>

// A picture box that holds a picture of its own (shown unscaled from its top-left corner) under
// a drawing layer that Cls clears and PaintPicture draws on. The picture is what a window saves
// and tests for; the drawing is only what the operator sees, so clearing one leaves the other.
class CajaFoto : public QWidget {
    Q_OBJECT
public:
    explicit CajaFoto(QWidget* padre = nullptr);

    QColor BackColor = Qt::white;

    // The box's own picture; a null image means none (the picture's handle is 0).
    const QImage& Picture() const { return picture_; }
    // `mostrar` false keeps the picture without drawing it at its own size: a window that shows
    // it fitted on the drawing layer instead.
    void SetPicture(const QImage& imagen, bool mostrar = true);
    bool TieneFoto() const { return !picture_.isNull(); }

    // The drawing layer emptied (the picture stays).
    void Cls();
    // `imagen` drawn scaled into the rectangle (pixels) of the drawing layer.
    void PaintPicture(const QImage& imagen, int x, int y, int ancho, int alto);
    const QImage& Dibujo() const { return dibujo_; }

protected:
    void paintEvent(QPaintEvent* evento) override;
    void resizeEvent(QResizeEvent* evento) override;

private:
    QImage picture_;
    bool mostrarPicture_ = true;
    QImage dibujo_;   // transparent where nothing was drawn
};
