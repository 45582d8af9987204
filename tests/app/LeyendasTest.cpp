// Every caption of every window fits its control at the window's design size, measured with the
// control's own font (the fonts the twip layouts assume), and every toolbar fits its window.
#include "BasesDePrueba.h"
#include "FrmArtAlta.h"
#include "FrmCampos.h"
#include "FrmEnvioC4.h"
#include "FrmInfo2.h"
#include "FrmMvVentas.h"
#include "FrmNotificacionRecepcioon.h"
#include "FrmRecepcionC5.h"
#include "FrmSplashBCK.h"
#include "FrmSplashDatos.h"
#include "Lbf_CtrlDisplay.h"
#include "Lib_FrmCons3.h"
#include "Lib_FrmCons3Tree.h"
#include "QlDbGridUDB.h"
#include "frmAcceso.h"
#include "frmMailC4.h"
#include "frmMsgBox.h"
#include "frmPlanillaDatos.h"

#include <gtest/gtest.h>

#include <QAbstractButton>
#include <QApplication>
#include <QCheckBox>
#include <QFontMetrics>
#include <QGroupBox>
#include <QLabel>
#include <QPushButton>
#include <QRadioButton>
#include <QStyle>
#include <QStyleOptionButton>
#include <QStyleOptionGroupBox>
#include <QTabWidget>
#include <QToolBar>

#include <functional>
#include <memory>

namespace {

QString SinAtajo(QString texto)
{
    return texto.replace(QLatin1String("&&"), QLatin1String("\x01")).remove(QLatin1Char('&')).replace(QLatin1Char('\x01'), QLatin1Char('&'));
}

// The room a control gives its caption: a label's contents, a push button less its margin, a
// check or option box less its mark.
QSize Espacio(const QWidget* w)
{
    QSize espacio = w->size();
    if (const auto* l = qobject_cast<const QLabel*>(w))
        espacio = l->contentsRect().size();
    if (qobject_cast<const QCheckBox*>(w) || qobject_cast<const QRadioButton*>(w)) {
        QStyleOptionButton o;
        o.initFrom(w);
        const auto marca = qobject_cast<const QCheckBox*>(w) ? QStyle::PM_IndicatorWidth : QStyle::PM_ExclusiveIndicatorWidth;
        espacio.rwidth() -= w->style()->pixelMetric(marca, &o, w) + w->style()->pixelMetric(QStyle::PM_CheckBoxLabelSpacing, &o, w);
    }
    if (qobject_cast<const QPushButton*>(w))
        espacio.rwidth() -= w->style()->pixelMetric(QStyle::PM_ButtonMargin, nullptr, w);
    return espacio;
}

// How much of `w`'s right and bottom its window or a container cuts off.
QSize Recorte(const QWidget& ventana, const QWidget* w)
{
    const QRect control(w->mapTo(&ventana, QPoint(0, 0)), w->size());
    QRect visible = control;
    for (const QWidget* p = w->parentWidget(); p && p != &ventana; p = p->parentWidget())
        visible &= QRect(p->mapTo(&ventana, QPoint(0, 0)), p->size());
    visible &= ventana.rect();
    if (visible.isEmpty())
        return w->size();
    return {control.right() - visible.right(), control.bottom() - visible.bottom()};
}

// The captions of `ventana`'s visible controls that do not fit the controls, "window/objectName:
// text (need WxH > have WxH)", and every toolbar that cannot show all its buttons inside its
// parent. A caption that wraps at word breaks (a label's or a control's "wordWrap") needs the
// height of its lines and the width of its longest word; any other needs its widest line.
QStringList Cortadas(QWidget& ventana)
{
    QStringList cortadas;
    const auto informar = [&](const QWidget* w, const QString& texto, QSize necesario, QSize disponible) {
        if (necesario.width() > disponible.width() || necesario.height() > disponible.height())
            cortadas << QStringLiteral("%1/%2: \"%3\" (%4x%5 > %6x%7)")
                            .arg(ventana.objectName(), w->objectName(), texto)
                            .arg(necesario.width())
                            .arg(necesario.height())
                            .arg(disponible.width())
                            .arg(disponible.height());
    };
    const auto revisar = [&](const QWidget* w, const QString& texto) {
        // A control placed wholly outside its window is never seen, nor its caption.
        if (!w->isVisibleTo(&ventana) || texto.trimmed().isEmpty() || Recorte(ventana, w) == w->size())
            return;
        const QSize espacio = Espacio(w);
        const bool envuelve = w->property("wordWrap").toBool();
        const QRect limite(0, 0, envuelve ? espacio.width() : 100000, 100000);
        const QFontMetrics letra = w->fontMetrics();
        QSize necesario = letra.boundingRect(limite, envuelve ? int(Qt::TextWordWrap) : 0, SinAtajo(texto)).size();
        // One line shows whole in a control a pixel or two lower than the font's line; of
        // several lines, the last would be lost.
        if (necesario.height() <= letra.boundingRect(limite, 0, QStringLiteral("Áy")).height())
            necesario.setHeight(0);
        informar(w, texto, necesario, espacio - Recorte(ventana, w));
    };
    for (const QLabel* l : ventana.findChildren<QLabel*>())
        if (l->textFormat() != Qt::RichText && !l->text().startsWith(QLatin1Char('<')))
            revisar(l, l->text());
    for (const QAbstractButton* b : ventana.findChildren<QAbstractButton*>())
        if (!b->parent()->inherits("QToolBar") && !b->inherits("QToolButton"))
            revisar(b, b->text());
    for (const QGroupBox* g : ventana.findChildren<QGroupBox*>()) {
        if (!g->isVisibleTo(&ventana) || g->title().trimmed().isEmpty())
            continue;
        QStyleOptionGroupBox o;
        o.initFrom(g);
        o.text = g->title();
        o.subControls = QStyle::SC_GroupBoxLabel | (g->isCheckable() ? QStyle::SC_GroupBoxCheckBox : QStyle::SC_None);
        const QRect titulo = g->style()->subControlRect(QStyle::CC_GroupBox, &o, QStyle::SC_GroupBoxLabel, g);
        informar(g, g->title(), {titulo.right() + 1, 0}, {g->width() - Recorte(ventana, g).width(), 0});
    }
    for (const QToolBar* t : ventana.findChildren<QToolBar*>())
        if (t->isVisibleTo(&ventana))
            informar(t, QStringLiteral("(toolbar)"), {t->sizeHint().width(), 0},
                     {t->width() - Recorte(ventana, t).width(), 0});
    return cortadas;
}

// Shown offscreen at its design size; each page of a tabbed control is brought forward in turn,
// since a page's layout places its controls only while the page is shown. The window is not
// told of the change: its own tab handler would act on data.
QStringList CortadasEnCadaSolapa(QWidget& ventana)
{
    ventana.show();
    QStringList cortadas = Cortadas(ventana);
    for (QTabWidget* solapas : ventana.findChildren<QTabWidget*>())
        for (int i = 0; i < solapas->count(); ++i) {
            const QSignalBlocker callada(solapas);
            solapas->setCurrentIndex(i);
            QApplication::sendPostedEvents(nullptr, QEvent::LayoutRequest);
            for (const QString& c : Cortadas(ventana))
                if (!cortadas.contains(c))
                    cortadas << c;
        }
    return cortadas;
}

} // namespace

TEST(Leyendas, EveryCaptionAndToolbarFitsItsWindow)
{
    // A started run, so that the windows that read data as they are shown find it; the grids
    // show a log of many pages, as their page caption is widest then.
    bases::Arrancar({"INSERT INTO V_TA_RUBROS (IdRubro, DESCRIPCION) VALUES ('0001','MARTILLO')",
                     "WITH RECURSIVE n(i) AS (SELECT 1 UNION ALL SELECT i + 1 FROM n WHERE i < 2400) "
                     "INSERT INTO MV_TRANSMISIONESLOG (ID, NRO, NRORECEP, TIPO, TABLA, TC, FECHA, REGISTROS, IMPORTE) "
                     "SELECT i, 7, 12, 'T', 'STK_MA_ARTICULOS', 'TC', '01/02/2024', i, i * 1.5 FROM n"});
    const QString registro = QStringLiteral("SELECT ID, NRO, TABLA, FECHA, REGISTROS FROM MV_TRANSMISIONESLOG");
    const auto rubros = [](auto v) {
        v->sql = QStringLiteral("SELECT IdRubro, DESCRIPCION FROM V_TA_RUBROS ORDER BY IdRubro");
        return v;
    };
    const auto grilla = [&] {
        auto g = std::make_unique<QlDbGridUDB>();
        g->Setsql(registro);
        g->SetPrimaryKey(QStringLiteral("ID"));
        g->SetPageSize(5);
        g->pConnString = gDBPrincipal->gConnString;
        g->LoadQlDBGrid();
        g->CargarPagina(g->UltimaPagina());
        return g;
    };
    const auto planilla = [&] {
        auto p = std::make_unique<frmPlanillaDatos>();
        p->sql = registro;
        p->PrimaryKey = QStringLiteral("ID");
        p->SetCaption(QStringLiteral("Log de Transmisión"));
        return p;
    };
    const std::vector<std::pair<const char*, std::function<std::unique_ptr<QWidget>()>>> ventanas = {
        {"FrmRecepcionC5", [] { return std::make_unique<FrmRecepcionC5>(); }},
        {"FrmEnvioC4", [] { return std::make_unique<FrmEnvioC4>(); }},
        {"frmMailC4", [] { return std::make_unique<frmMailC4>(QStringLiteral("Archivos_2026.zip")); }},
        {"frmAcceso", [] { return std::make_unique<frmAcceso>(); }},
        {"frmMsgBox", [] { return std::make_unique<frmMsgBox>(); }},
        {"FrmNotificacionRecepcioon", [] { return std::make_unique<FrmNotificacionRecepcioon>(); }},
        {"FrmSplashBCK", [] { return std::make_unique<FrmSplashBCK>(); }},
        {"FrmSplashDatos", [] { return std::make_unique<FrmSplashDatos>(); }},
        {"FrmInfo2", [] { return std::make_unique<FrmInfo2>(); }},
        {"FrmMvVentas", [] { return std::make_unique<FrmMvVentas>(); }},
        {"Lbf_CtrlDisplay", [] { return std::make_unique<Lbf_CtrlDisplay>(); }},
        {"Lib_FrmCons3", [&] { return rubros(std::make_unique<Lib_FrmCons3>()); }},
        {"Lib_FrmCons3Tree", [&] { return rubros(std::make_unique<Lib_FrmCons3Tree>()); }},
        {"QlDbGridUDB", grilla},
        {"FrmCampos", [] { return std::make_unique<FrmCampos>(); }},
        {"frmPlanillaDatos", planilla},
        {"FrmArtAlta", [] { return std::make_unique<FrmArtAlta>(); }},
    };
    for (const auto& [nombre, crear] : ventanas) {
        SCOPED_TRACE(nombre);
        std::unique_ptr<QWidget> v = crear();
        const QStringList cortadas = CortadasEnCadaSolapa(*v);
        EXPECT_TRUE(cortadas.isEmpty()) << cortadas.join(QLatin1Char('\n')).toStdString();
    }
    bases::Reiniciar();
}
