#pragma once

#include <QCheckBox>

// A check box whose caption wraps at word breaks inside the box's own width, as a check box
// drawn taller than one line shows it, and which takes a click anywhere on its area. Its
// "wordWrap" property tells a caption check that the caption may take several lines.
class CasillaAjustada : public QCheckBox {
    Q_OBJECT
    Q_PROPERTY(bool wordWrap READ wordWrap CONSTANT)
public:
    explicit CasillaAjustada(const QString& texto, QWidget* padre = nullptr);

    bool wordWrap() const { return true; }
    bool hasHeightForWidth() const override { return true; }
    int heightForWidth(int ancho) const override;

protected:
    void paintEvent(QPaintEvent* evento) override;
    bool hitButton(const QPoint& punto) const override;

private:
    // Where the caption goes for a box of `ancho` pixels: right of the mark.
    int AnchoTexto(int ancho) const;
    int AltoTexto(int ancho) const;
};
