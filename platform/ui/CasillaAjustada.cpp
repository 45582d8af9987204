/*
 * Reports a height for each width, so layouts give the box room for its wrapped caption. It then
 * paints the style's mark with no caption and draws the caption itself, wrapped, in the rest of
 * the box.
 */
#include "CasillaAjustada.h"

#include <QStyleOptionButton>
#include <QStylePainter>

#include <algorithm>

namespace {

// Measuring and painting share these flags, so the measured height fits what is drawn.
constexpr int kBanderasTexto = Qt::AlignLeft | Qt::AlignVCenter | Qt::TextWordWrap | Qt::TextShowMnemonic;

} // namespace

CasillaAjustada::CasillaAjustada(const QString& texto, QWidget* padre) : QCheckBox(texto, padre)
{
    QSizePolicy politica = sizePolicy();
    politica.setHeightForWidth(true);
    setSizePolicy(politica);
}

int CasillaAjustada::AnchoTexto(int ancho) const
{
    QStyleOptionButton o;
    initStyleOption(&o);
    // The mark's width plus its spacing is taken off. For example, 13 + 4 on a 200-pixel box
    // leaves 183, and the result is never below 1.
    const int marca = style()->pixelMetric(QStyle::PM_IndicatorWidth, &o, this) +
                      style()->pixelMetric(QStyle::PM_CheckBoxLabelSpacing, &o, this);
    return std::max(1, ancho - marca);
}

int CasillaAjustada::AltoTexto(int ancho) const
{
    // A very tall rectangle, so the wrapped caption is measured whole.
    return fontMetrics().boundingRect(QRect(0, 0, AnchoTexto(ancho), 100000), kBanderasTexto, text()).height();
}

int CasillaAjustada::heightForWidth(int ancho) const
{
    // Never shorter than a one-line check box.
    return std::max(QCheckBox::sizeHint().height(), AltoTexto(ancho));
}

void CasillaAjustada::paintEvent(QPaintEvent*)
{
    QStylePainter pintor(this);
    QStyleOptionButton o;
    initStyleOption(&o);
    const QString texto = o.text;
    // The mark as the style draws it, then the caption in the rest of the box, line by line.
    o.text.clear();
    pintor.drawControl(QStyle::CE_CheckBox, o);
    QStyleOptionButton conTexto;
    initStyleOption(&conTexto);
    QRect zona = style()->subElementRect(QStyle::SE_CheckBoxContents, &conTexto, this);
    zona.setTop(0);
    zona.setBottom(height() - 1);
    zona.setRight(width() - 1);
    pintor.drawItemText(zona, kBanderasTexto, palette(), isEnabled(), texto, QPalette::WindowText);
}

bool CasillaAjustada::hitButton(const QPoint& punto) const
{
    return rect().contains(punto);
}
