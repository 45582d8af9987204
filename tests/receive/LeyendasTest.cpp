// Every caption fits its control at the window's design size, measured with the control's own
// font (the fonts the twip layouts assume), and the toolbar fits its window.
#include "FrmNotificacionRecepcioon.h"
#include "FrmRecepcionC5.h"
#include "FrmSplashBCK.h"
#include "FrmSplashDatos.h"
#include "frmAcceso.h"
#include "frmMsgBox.h"

#include "Barrakit.h"

#include <gtest/gtest.h>

#include <QAbstractButton>
#include <QCheckBox>
#include <QFontMetrics>
#include <QGroupBox>
#include <QLabel>
#include <QPushButton>
#include <QRadioButton>
#include <QStyle>
#include <QStyleOptionButton>

#include <functional>
#include <memory>

namespace {

QString SinAtajo(QString texto)
{
    return texto.replace(QLatin1String("&&"), QLatin1String("\x01")).remove(QLatin1Char('&')).replace(QLatin1Char('\x01'), QLatin1Char('&'));
}

// The width a caption needs inside its control: the text, and for a check or option box its mark.
int AnchoNecesario(const QWidget* w, const QString& texto)
{
    const int ancho = w->fontMetrics().horizontalAdvance(SinAtajo(texto));
    if (qobject_cast<const QCheckBox*>(w) || qobject_cast<const QRadioButton*>(w)) {
        QStyleOptionButton o;
        o.initFrom(w);
        const auto marca = qobject_cast<const QCheckBox*>(w) ? QStyle::PM_IndicatorWidth : QStyle::PM_ExclusiveIndicatorWidth;
        return ancho + w->style()->pixelMetric(marca, &o, w) +
               w->style()->pixelMetric(QStyle::PM_CheckBoxLabelSpacing, &o, w);
    }
    if (qobject_cast<const QPushButton*>(w))
        return ancho + 2 * w->style()->pixelMetric(QStyle::PM_ButtonMargin, nullptr, w) / 2;
    return ancho;
}

// The captions of `ventana` wider than their controls, "objectName: text (need > have)".
QStringList Cortadas(QWidget& ventana)
{
    QStringList cortadas;
    const auto revisar = [&](QWidget* w, const QString& texto) {
        if (texto.trimmed().isEmpty() || texto.contains(QLatin1Char('\n')))
            return;
        const int necesario = AnchoNecesario(w, texto);
        if (necesario > w->width())
            cortadas << QStringLiteral("%1/%2: \"%3\" (%4 > %5)")
                            .arg(ventana.objectName(), w->objectName(), texto)
                            .arg(necesario)
                            .arg(w->width());
    };
    for (QLabel* l : ventana.findChildren<QLabel*>())
        if (!l->wordWrap() && !l->text().startsWith(QLatin1Char('<')))
            revisar(l, l->text());
    for (QAbstractButton* b : ventana.findChildren<QAbstractButton*>())
        if (!b->parent()->inherits("QToolBar") && !b->inherits("QToolButton"))
            revisar(b, b->text());
    return cortadas;
}

} // namespace

// The sending window is left to its own rework, whose branch adds it here. FrmInfo2's
// two-line check box ("&Ver Actividad Actual" in 1395 twips) needs a wrapping caption first.
TEST(Leyendas, EveryCaptionFitsItsControl)
{
    const std::vector<std::pair<const char*, std::function<std::unique_ptr<QWidget>()>>> ventanas = {
        {"FrmRecepcionC5", [] { return std::make_unique<FrmRecepcionC5>(); }},
        {"frmAcceso", [] { return std::make_unique<frmAcceso>(); }},
        {"frmMsgBox", [] { return std::make_unique<frmMsgBox>(); }},
        {"FrmNotificacionRecepcioon", [] { return std::make_unique<FrmNotificacionRecepcioon>(); }},
        {"FrmSplashBCK", [] { return std::make_unique<FrmSplashBCK>(); }},
        {"FrmSplashDatos", [] { return std::make_unique<FrmSplashDatos>(); }},
    };
    for (const auto& [nombre, crear] : ventanas) {
        SCOPED_TRACE(nombre);
        std::unique_ptr<QWidget> v = crear();
        v->show();   // laid out at its design size (offscreen)
        EXPECT_EQ(Cortadas(*v), QStringList());
    }
}

TEST(Leyendas, TheReceivingToolbarFitsItsWindow)
{
    FrmRecepcionC5 f;
    f.show();
    EXPECT_LE(f.Barrakit1->sizeHint().width(), f.width());
}
