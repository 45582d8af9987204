/*
 * Shows one SQL statement in a grid control inside a resizable dialog. The constructor sizes the
 * window, centres it and gives the grid its stored property set. The first SetCaption call runs
 * Form_Load, which hands the grid its statement, key, page size and connection string and then
 * loads it. The first showing widens the window toward the screen's width when the loaded columns
 * overflow. Every resize keeps the grid 100 twips short of the outer frame each way, and
 * MostrarFrmPlanillaDatos puts these steps together for one modal showing.
 */
#include "frmPlanillaDatos.h"

#include "ControlesVB.h"
#include "DB_Dll.h"
#include "GeometriaVB.h"
#include "Mensajes.h"
#include "Pasos.h"
#include "PlanillaDatos.h"
#include "QlDbGridUDB.h"

#include <QApplication>
#include <QHeaderView>
#include <QGuiApplication>
#include <QScreen>
#include <QStyle>

// Builds the window at 10560 by 6135 twips and places the grid 120 twips from the top. Nothing is
// read yet, because sql and PrimaryKey are still unset at this point.
frmPlanillaDatos::frmPlanillaDatos(QWidget* padre) : QDialog(padre)
{
    setObjectName(QStringLiteral("frmPlanillaDatos"));
    setWindowTitle(QStringLiteral("Planilla de Datos"));
    // Uses a style icon when the application has none, so the title bar does not show a blank one.
    setWindowIcon(QApplication::windowIcon().isNull() ? style()->standardIcon(QStyle::SP_FileDialogDetailedView)
                                                      : QApplication::windowIcon());
    setWindowFlags(windowFlags() | Qt::WindowMaximizeButtonHint | Qt::WindowMinimizeButtonHint);
    TamanoTwips(*this, 10560, 6135);
    // Centring depends on the size set on the line above. Without a primary screen the window
    // keeps its default position.
    if (const QScreen* pantalla = QGuiApplication::primaryScreen())
        move(pantalla->availableGeometry().center() - rect().center());

    QlDbGridUDB1 = new QlDbGridUDB(this);
    QlDbGridUDB1->setObjectName(QStringLiteral("QlDbGridUDB1"));
    UbicarTwips(*QlDbGridUDB1, 0, 120, 10455, 6015);
    // The values the window keeps for its grid; the rest at the control's read defaults.
    BolsaPropiedades guardadas;
    guardadas.Escribir(QStringLiteral("SQL"), QString());
    guardadas.Escribir(QStringLiteral("PrimaryKey"), QStringLiteral("ID"));
    // Form_Load later calls SetPageSize(2000), which replaces this value before the grid loads.
    guardadas.Escribir(QStringLiteral("PageSize"), 4000);
    guardadas.Escribir(QStringLiteral("AnchoColFijo"), false);
    guardadas.Escribir(QStringLiteral("CamposSel"), QString());
    guardadas.Escribir(QStringLiteral("Campos"), QString());
    guardadas.Escribir(QStringLiteral("OrdinalSel"), QString());
    guardadas.Escribir(QStringLiteral("Columnas"), false);
    guardadas.Escribir(QStringLiteral("OrderBy"), QString());
    guardadas.Escribir(QStringLiteral("OrdenSent"), 0);
    guardadas.Escribir(QStringLiteral("FormatDate"), 103);
    QlDbGridUDB1->ReadProperties(guardadas);
}

// The first caption also loads the grid, so sql and PrimaryKey must already hold their values.
// Later calls only retitle the window.
void frmPlanillaDatos::SetCaption(const QString& caption)
{
    setWindowTitle(caption);
    if (!cargada_) {
        cargada_ = true;
        Form_Load();
    }
}

void frmPlanillaDatos::Form_Load()
{
    // Each step on its own, silently: a grid that cannot be reached leaves the rest to run.
    Pasos pasos(QStringLiteral("frmPlanillaDatos.Load"), Pasos::Regla::OmitirFallidos, false);
    // LoadQlDBGrid runs last, after the statement, key, page size and connection string have been
    // handed to the grid.
    QlDbGridUDB& g = *QlDbGridUDB1;
    pasos([&] { g.pColorIntercalado = true; });
    pasos([&] { g.SetColumnas(true); });
    pasos([&] { g.SetPrimaryKey(PrimaryKey); });
    pasos([&] { g.SetPageSize(2000); });
    pasos([&] { g.Setsql(sql); });
    pasos([&] { g.pConnString = gDBPrincipal->gConnString; });
    // The grid reads on a connection of its own: what the run still holds open is written first.
    pasos([&] { Mensajes::PrepararEspera(); });
    pasos([&] { g.LoadQlDBGrid(); });
}

// Widening waits until the base class has shown the window, so the grid and its header have their
// real widths. ensanchada_ limits this to the first showing.
void frmPlanillaDatos::showEvent(QShowEvent* evento)
{
    QDialog::showEvent(evento);
    if (!ensanchada_) {
        ensanchada_ = true;
        Pasos pasos(QStringLiteral("frmPlanillaDatos.Show"), Pasos::Regla::OmitirFallidos, false);
        pasos([&] { Ensanchar(); });
    }
}

void frmPlanillaDatos::Ensanchar()
{
    // Wider, up to the screen, when the page's columns do not fit: the counts at the right of
    // the log are what the sheet is opened for.
    const FlexGridInterno& grilla = *QlDbGridUDB1->MsFlexGrid1;
    // This is the width left for columns: the grid's width less both frame edges, the row header
    // and the breadth of a vertical scroll bar.
    const int visible = grilla.width() - 2 * grilla.frameWidth() - grilla.verticalHeader()->width()
                        - grilla.style()->pixelMetric(QStyle::PM_ScrollBarExtent, nullptr, &grilla);
    // A few pixels more for what the twip roundings of the two nested layouts take.
    const int falta = grilla.horizontalHeader()->length() - visible + 4;
    const QScreen* pantalla = screen() ? screen() : QGuiApplication::primaryScreen();
    // Example: a 1200 px header against 1000 px visible gives falta 204. A header of 1000 px or
    // less gives 4 or less, and the window stays as it is.
    if (falta <= 4 || !pantalla)
        return;
    const QRect area = pantalla->availableGeometry();
    const int marco = frameGeometry().width() - width();
    // The new width is capped at the screen's free width less the frame borders. For example, a
    // 1500 px area with 16 px of frame allows at most 1484 px. If the capped width is not wider
    // than the current one, nothing changes.
    const int ancho = std::min(width() + falta, area.width() - marco);
    if (ancho <= width())
        return;
    resize(ancho, height());
    // Re-centres the window horizontally on the free area after it grows, keeping the current top.
    move(area.center().x() - frameGeometry().width() / 2, y());
}

// The grid is sized from the outer frame, borders included. The frame is converted to twips,
// reduced, then converted back to pixels.
void frmPlanillaDatos::resizeEvent(QResizeEvent* evento)
{
    QDialog::resizeEvent(evento);
    const QSize exterior = frameGeometry().size();
    const QSize actual = QlDbGridUDB1->size();
    const QSize twips = TamanoGrillaPlanilla(QSize(PixelesATwips(exterior.width()), PixelesATwips(exterior.height())),
                                             QSize(PixelesATwips(actual.width()), PixelesATwips(actual.height())));
    QlDbGridUDB1->resize(TwipsAPixeles(twips.width()), TwipsAPixeles(twips.height()));
}

// Example: a 10560 by 6135 twip frame gives a 10460 by 6035 grid. A frame only 90 twips wide keeps
// the grid's current width and changes only its height.
QSize TamanoGrillaPlanilla(const QSize& exterior, const QSize& actual)
{
    QSize tamano = actual;
    if (exterior.width() - 100 >= 0)
        tamano.setWidth(exterior.width() - 100);
    if (exterior.height() - 100 >= 0)
        tamano.setHeight(exterior.height() - 100);
    return tamano;
}

// The dialog lives on the stack, so each request builds, loads and shows a new window, which is
// destroyed when the modal showing returns. sql and PrimaryKey are set before SetCaption because
// SetCaption starts the load.
void MostrarFrmPlanillaDatos(const PedidoPlanilla& pedido)
{
    frmPlanillaDatos ventana;
    ventana.sql = pedido.sql;
    ventana.PrimaryKey = pedido.PrimaryKey;
    ventana.SetCaption(pedido.caption);
    Mensajes::MostrarModal(ventana);
}
