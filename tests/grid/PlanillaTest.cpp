#include "EntornoGrilla.h"

#include "DB_Dll.h"
#include "LoteTransaccion.h"
#include "ImprimirQt.h"
#include "ControlesVB.h"
#include "Mensajes.h"
#include "PlanillaDatos.h"
#include "RecepcionarPaquete.h"
#include "frmPlanillaDatos.h"

#include <gtest/gtest.h>

#include <QApplication>
#include <QComboBox>
#include <QHeaderView>
#include <QLabel>
#include <QScrollBar>
#include <QToolBar>
#include <QKeyEvent>
#include <QLineEdit>
#include <QToolButton>

namespace {

// The statement the reception run shows its sheet with.
const QString Recepcion = ConsultaPlanillaRecepcion("7", "12");

struct Vista {
    QString titulo;
    QStringList encabezados;
    int filas = 0;
    int paginas = 0;
    int pagina = 0;
    QStringList tamanos;
};

// The registered window shown once; what its grid held when it was shown.
Vista Mostrar(const QString& sql, const QString& caption)
{
    Vista v;
    Mensajes::ResponderVentana([&](QDialog& d) {
        auto& w = static_cast<frmPlanillaDatos&>(d);
        v.titulo = w.windowTitle();
        v.encabezados = Encabezados(*w.QlDbGridUDB1->MsFlexGrid1);
        v.filas = w.QlDbGridUDB1->MsFlexGrid1->Rows() - 1;
        v.paginas = w.QlDbGridUDB1->UltimaPagina();
        v.pagina = w.QlDbGridUDB1->PaginaActual();
        v.tamanos = ItemsCombo(*w.QlDbGridUDB1->CboRegistros);
        w.QlDbGridUDB1->cmdUltimo->click();
        d.reject();
    });
    MostrarFrmPlanillaDatos({sql, "ID", caption});
    return v;
}

} // namespace

TEST_F(PruebaGrilla, PlanillaDeUnaRecepcion)
{
    CrearLog(5000);   // half of them receptions: 2,500 log rows
    CadenaNegocio();
    const Vista v = Mostrar(Recepcion, "Recepción Nro: 12");
    EXPECT_EQ(v.titulo, "Recepción Nro: 12");
    EXPECT_EQ(v.encabezados, QStringList({"Transmision", "Recepcion", "TABLA", "TC", "FECHA", "REGISTROS", "IMPORTE",
                                          "REGISTROSENVIADOS", "IMPORTEENVIADO", "ID"}));
    EXPECT_EQ(v.filas, 2000);
    EXPECT_EQ(v.paginas, 2);
    EXPECT_TRUE(v.tamanos.contains("500"));
    // A second showing starts afresh: page 1 again.
    EXPECT_EQ(Mostrar(Recepcion, "Recepción Nro: 12").pagina, 1);
}

TEST_F(PruebaGrilla, PlanillaMuestraLoQueLaCorridaAunTieneAbierto)
{
    CrearLog(0);
    CadenaNegocio();
    // A send's log rows still in its open group of writes when the sheet is shown.
    DB_Dll& db = *gDBPrincipal;
    LoteTransaccion lote(db.gCnn);
    db.EjecutaConsultaSQL(QString("INSERT INTO MV_TRANSMISIONESLOG (NRO, TIPO, TABLA) VALUES (9, 'T', 'MA_CUENTAS')"));
    lote.Escritura();
    const Vista v = Mostrar("SELECT Nro as Transmision, Tabla, TC, Fecha, Registros, Importe FROM MV_TRANSMISIONESLOG "
                            "WHERE NRO='9' AND TIPO='T'",
                            "Transmisión Nro: 9");
    EXPECT_EQ(v.filas, 1);
    EXPECT_EQ(v.encabezados.value(1), "TABLA");
}

TEST_F(PruebaGrilla, PlanillaRedimensionada)
{
    CrearLog(0);
    CadenaNegocio();
    frmPlanillaDatos w;
    w.sql = "SELECT Tabla FROM MV_TRANSMISIONESLOG";
    w.PrimaryKey = "ID";
    w.SetCaption("Transmisión Nro: 1");
    EXPECT_EQ(w.QlDbGridUDB1->PageSize(), 2000);
    EXPECT_TRUE(w.QlDbGridUDB1->isEnabled());
    w.show();
    w.resize(600, 400);
    const QSize exterior = w.frameGeometry().size();
    EXPECT_EQ(w.QlDbGridUDB1->size(), QSize(TwipsAPixeles(PixelesATwips(exterior.width()) - 100),
                                            TwipsAPixeles(PixelesATwips(exterior.height()) - 100)));
    // Under 100 twips a side keeps its size.
    const struct { QSize exterior, actual, grilla; } casos[] = {
        {{9000, 6000}, {1, 1}, {8900, 5900}}, {{99, 6000}, {700, 400}, {700, 5900}},
        {{9000, 50}, {700, 400}, {8900, 400}}, {{100, 100}, {700, 400}, {0, 0}}};
    for (const auto& c : casos)
        EXPECT_EQ(TamanoGrillaPlanilla(c.exterior, c.actual), c.grilla) << c.exterior.width() << "x" << c.exterior.height();
}

namespace {

// A key typed where the focus is, as the keyboard does it: an event the focused control leaves
// goes on to its parents, the window last.
void Teclear(int tecla, const QString& texto = {})
{
    QWidget* foco = QApplication::focusWidget();
    ASSERT_NE(foco, nullptr);
    QKeyEvent abajo(QEvent::KeyPress, tecla, Qt::NoModifier, texto);
    QApplication::sendEvent(foco, &abajo);
    QKeyEvent arriba(QEvent::KeyRelease, tecla, Qt::NoModifier, texto);
    QApplication::sendEvent(foco, &arriba);
}

void Escribir(const QString& texto)
{
    for (const QChar c : texto)
        Teclear(c.isDigit() ? Qt::Key_0 + c.digitValue() : Qt::Key_A + (c.toUpper().unicode() - 'A'), QString(c));
}

// The reception's sheet as its run loads it, shown and active.
void MostrarRecepcion(frmPlanillaDatos& w)
{
    w.sql = Recepcion;
    w.PrimaryKey = "ID";
    w.SetCaption("Recepción Nro: 12");
    w.show();
    w.activateWindow();
    QApplication::processEvents();
}

bool SeAbrioElSelector()
{
    for (const Mensajes::Pregunta& p : Mensajes::Preguntas())
        if (p.texto == "FrmCampos")
            return true;
    return false;
}

} // namespace

// Enter in the page-size box and in the search box does what each box does, and nothing else.
TEST_F(PruebaGrilla, PlanillaDesdeElTeclado)
{
    CrearLog(45);
    CadenaNegocio();
    frmPlanillaDatos w;
    MostrarRecepcion(w);   // 22 rows
    QlDbGridUDB& g = *w.QlDbGridUDB1;
    ASSERT_EQ(g.UltimaPagina(), 1);

    g.CboRegistros->setFocus();
    g.CboRegistros->lineEdit()->clear();
    Escribir("10");
    Teclear(Qt::Key_Return);
    EXPECT_EQ(g.PageSize(), 10);
    EXPECT_EQ(g.UltimaPagina(), 3);
    EXPECT_FALSE(SeAbrioElSelector());

    g.CboFiltroCampo->setCurrentText("TABLA");
    g.txtBuscar->setFocus();
    Escribir("TABLA3");
    Teclear(Qt::Key_Return);
    EXPECT_FALSE(g.FiltroBusqueda().isEmpty());
    EXPECT_EQ(g.TotalRegistros(), 3);
    EXPECT_EQ(g.txtBuscar->text(), "");
    EXPECT_FALSE(SeAbrioElSelector());
}

// The sheet reads as the suite writes: dates dd/mm/yyyy (the time only when not midnight), each
// column wide enough for its longest text, the page caption on one line, and the reception's
// columns in view.
TEST_F(PruebaGrilla, PlanillaSeLeeEntera)
{
    CrearLog(960, {"INSERT INTO MV_TRANSMISIONESLOG (ID, NRO, NRORECEP, TIPO, TABLA, TC, FECHA, REGISTROS, IMPORTE, "
                   "REGISTROSENVIADOS, IMPORTEENVIADO) VALUES (2000, 7, 12, 'R', 'V_TA_UNIDADNEGOCIO_DETALLE', 'TC', "
                   "'2024-03-05 10:30:00', 1234567, 98765.43, 1234567, 98765.43)"});
    CadenaNegocio();
    frmPlanillaDatos w;
    MostrarRecepcion(w);   // 481 rows
    QlDbGridUDB& g = *w.QlDbGridUDB1;
    FlexGridInterno& grilla = *g.MsFlexGrid1;
    const QStringList encabezados = Encabezados(grilla);
    const int fecha = int(encabezados.indexOf("FECHA")) + 1, tabla = int(encabezados.indexOf("TABLA")) + 1;
    EXPECT_EQ(Columna(grilla, fecha).first(), "01/02/2024");
    EXPECT_EQ(Columna(grilla, fecha).last(), "05/03/2024 10:30:00");
    for (int c = 1; c < grilla.Cols(); ++c)
        for (int f = 0; f < grilla.Rows(); ++f) {
            if (f == 0) {
                EXPECT_GE(grilla.columnWidth(c - 1), grilla.horizontalHeader()->sectionSizeHint(c - 1));
            }
            ASSERT_GE(grilla.columnWidth(c - 1), grilla.fontMetrics().horizontalAdvance(grilla.TextMatrix(f, c)))
                << grilla.TextMatrix(f, c).toStdString();
        }
    // "Ajustar Columnas" fits them again after a change.
    grilla.SetColWidth(tabla, 300);
    for (QAction* a : g.Toolbar1->actions())
        if (a->objectName() == "AJUSTACOL")
            a->trigger();
    EXPECT_GE(grilla.columnWidth(tabla - 1), grilla.fontMetrics().horizontalAdvance("V_TA_UNIDADNEGOCIO_DETALLE"));
    QApplication::processEvents();
    // The window grew to show every column, as far as the screen lets it (the test screen is
    // 800 pixels wide).
    EXPECT_GT(w.width(), TwipsAPixeles(10560));
    EXPECT_TRUE(grilla.horizontalScrollBar()->maximum() == 0
                || w.frameGeometry().width() >= w.screen()->availableGeometry().width() - 4)
        << w.frameGeometry().width() << " " << grilla.horizontalScrollBar()->maximum();

    for (const int tamano : {1, 1000}) {
        g.SetPageSize(tamano);
        g.CargarPaginas();
        g.CargarPagina(g.UltimaPagina());
        QApplication::processEvents();
        EXPECT_EQ(g.lblPaginas->text(), TextoPaginas(g.UltimaPagina(), g.UltimaPagina()));
        EXPECT_LE(g.lblPaginas->sizeHint().width(), g.lblPaginas->width()) << tamano;
        EXPECT_LE(g.lblPaginas->sizeHint().height(), g.lblPaginas->height()) << tamano;
    }
}

// The sheet shows the log's dates as the suite writes them; a date searched as shown, with or
// without its time, finds the rows that show it.
TEST_F(PruebaGrilla, PlanillaBuscaLaFechaComoSeMuestra)
{
    CrearLog(6, {"INSERT INTO MV_TRANSMISIONESLOG (ID, NRO, NRORECEP, TIPO, TABLA, TC, FECHA) VALUES "
                 "(100, 7, 12, 'R', 'MA_CUENTAS', 'TC', '2024-03-05 10:30:00'), "
                 "(101, 7, 12, 'R', 'MA_CUENTAS', 'TC', '2024-03-05 18:00:00')"});
    CadenaNegocio();
    frmPlanillaDatos w;
    MostrarRecepcion(w);   // 5 rows
    QlDbGridUDB& g = *w.QlDbGridUDB1;
    ASSERT_EQ(g.TotalRegistros(), 5);
    const struct { const char* campo; const char* texto; QStringList fechas; } busquedas[] = {
        {"FECHA", "05/03/2024", {"05/03/2024 10:30:00", "05/03/2024 18:00:00"}},
        {"FECHA", "5/3/2024 10:30", {"05/03/2024 10:30:00"}},
        {"Todos", "05/03/2024 18:00:00", {"05/03/2024 18:00:00"}},
        {"FECHA", "01/02/2024", {"01/02/2024", "01/02/2024", "01/02/2024"}},
    };
    const int fecha = int(Encabezados(*g.MsFlexGrid1).indexOf("FECHA")) + 1;
    for (const auto& b : busquedas) {
        g.Toolbar1->actions().at(1)->trigger();   // "Actualizar": the previous search goes
        g.CboFiltroCampo->setCurrentText(b.campo);
        g.txtBuscar->setText(b.texto);
        QKeyEvent enter(QEvent::KeyPress, Qt::Key_Return, Qt::NoModifier);
        QCoreApplication::sendEvent(g.txtBuscar, &enter);
        EXPECT_EQ(Columna(*g.MsFlexGrid1, fecha), b.fechas) << b.texto;
    }
}
