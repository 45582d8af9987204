/*
 * Exercises the lookup window Lib_FrmCons3 over a SQLite base that each test creates as SUCURSAL1
 * and opens as the main connection; every program connection is freed afterwards. Ventana sets the
 * statement, lets a test set fields, then calls Cargar, which builds the columns, one search box
 * per column, and the rows. Tests then drive buttons, header clicks and keys, and read what the
 * window leaves in Valores, ValorDevuelto, Cantidades and CmpsDevueltos. Mensajes hands queued
 * answers to the message boxes in the order they are asked and records each box for the checks.
 */
#include "Lib_FrmCons3.h"

#include "BasesDePrueba.h"
#include "BasesPrueba.h"
#include "Carpetas.h"
#include "ControlesVB.h"
#include "DB_Dll.h"
#include "Fixtures.h"
#include "GeometriaVB.h"
#include "ImprimirQt.h"
#include "Mensajes.h"
#include "Regional.h"

#include <gtest/gtest.h>

#include <QComboBox>
#include <QFile>
#include <QFontMetrics>
#include <QHeaderView>
#include <QLineEdit>
#include <QPushButton>
#include <QTest>
#include <QTreeWidget>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace {

// Five rubros: 0005 has an apostrophe and 0006 an empty description, which the search and sort
// tests rely on.
const QString kRubros = QStringLiteral("SELECT IdRubro, DESCRIPCION FROM V_TA_RUBROS ORDER BY IdRubro");

class VentanaLista : public ::testing::Test {
protected:
    void SetUp() override
    {
        // The seven articles cover stock above, below and equal to the reorder point, a zero
        // point, and NULL in either column. Stk_ma_articulos stays empty for the table-name test.
        bases::CrearNegocio(QStringLiteral("SUCURSAL1"),
                            {"INSERT INTO V_TA_RUBROS (IdRubro, DESCRIPCION) VALUES ('0001','MARTILLO'),"
                             "('0002','MESA'),('0003','MESADA'),('0005','O''HIGGINS'),('0006','')",
                             "CREATE TABLE ARTICULOS_PRUEBA (IDARTICULO varchar(25), DESCRIPCION varchar(200),"
                             " PUNTOPEDIDO money, Stock money, PRECIO1 money, TASA decimal(9,4))",
                             "INSERT INTO ARTICULOS_PRUEBA VALUES ('A1','ROJO',0,5,1,1),('A2','VERDE',10,15,1,1),"
                             "('A3','AZUL',10,3,1,1),('A4','NEGRO',10,10,1,1),('A5','CERO',0,0,1,1),"
                             "('A6','SINPUNTO',NULL,5,1,1),('A7','SINSTOCK',10,NULL,1,1)",
                             "CREATE TABLE Stk_ma_articulos (IDARTICULO varchar(25))"});
        AbrirBaseSqlite(*gDBPrincipal, bases::Carpeta(), QStringLiteral("SUCURSAL1"), Via::Directa);
        // Stops the test when the base did not open.
        ASSERT_TRUE(gDBPrincipal->gOpenFlag);
    }
    void TearDown() override { LiberarConexionesPrograma(); }

    // A fresh window over a statement, loaded.
    std::unique_ptr<Lib_FrmCons3> Ventana(const QString& sql, const std::function<void(Lib_FrmCons3&)>& preparar = {})
    {
        auto v = std::make_unique<Lib_FrmCons3>();
        v->sql = sql;
        // preparar runs before Cargar, so fields such as CheckBoxes, ValoresDefault or GrabarCfg
        // take effect in the load itself.
        if (preparar)
            preparar(*v);
        v->Cargar();
        return v;
    }
};

// Reads the texts in the order the rows stand, so after a header click it gives the sorted order.
QStringList Columna(const QTreeWidget& lista, int c = 0)
{
    QStringList r;
    for (int i = 0; i < lista.topLevelItemCount(); ++i)
        r << lista.topLevelItem(i)->text(c);
    return r;
}

// First-column texts of the checked rows, in row order.
QStringList Marcadas(const QTreeWidget& lista)
{
    QStringList r;
    for (int i = 0; i < lista.topLevelItemCount(); ++i)
        if (lista.topLevelItem(i)->checkState(0) == Qt::Checked)
            r << lista.topLevelItem(i)->text(0);
    return r;
}

QString Actual(const Lib_FrmCons3& v)
{
    return v.ListView1->currentItem() ? v.ListView1->currentItem()->text(0) : QStringLiteral("<ninguna>");
}

// Width in twips of the given number of capital X letters in the window's font, the unit
// AnchosColumnas reports.
double LetrasTwips(const Lib_FrmCons3& v, int letras)
{
    return PixelesATwips(QFontMetrics(v.font()).horizontalAdvance(QString(letras, QLatin1Char('X'))));
}

} // namespace

TEST_F(VentanaLista, CargaColumnasCajasYFilas)
{
    auto v = Ventana("SELECT DESCRIPCION, PRECIO1, TASA FROM ARTICULOS_PRUEBA");
    EXPECT_EQ(v->windowTitle(), "Consulta...");
    ASSERT_EQ(v->ListView1->columnCount(), 3);
    ASSERT_EQ(v->AnchosColumnas().size(), 3u);
    // A text column gets 60 letters, and the numeric ones get at least 12.
    EXPECT_EQ(v->AnchosColumnas()[0], LetrasTwips(*v, 60));
    EXPECT_GE(v->AnchosColumnas()[1], LetrasTwips(*v, 12));
    EXPECT_GE(v->AnchosColumnas()[2], LetrasTwips(*v, 12));
    ASSERT_EQ(v->CmbSearch.size(), 3u);
    EXPECT_EQ(v->CmbSearch[2]->property("DataField").toString(), "TASA");
    // Each box carries its column's field name and its index, counted from 0.
    EXPECT_EQ(v->CmbSearch[2]->property("Index").toInt(), 2);
    EXPECT_EQ(v->ListView1->topLevelItemCount(), 7);
    EXPECT_EQ(v->NombreTabla(), "ARTICULOS_PRUEBA");
    // Not an article statement for the headers: PRECIO1 keeps its name.
    EXPECT_EQ(v->ListView1->headerItem()->text(1), "PRECIO1");
    // Boxes sit over their columns, 50 twips narrower.
    EXPECT_EQ(v->CmbSearch[1]->x(), TwipsAPixeles(v->AnchosColumnas()[0]));
    EXPECT_EQ(v->CmbSearch[1]->width(), TwipsAPixeles(v->AnchosColumnas()[1] - 50));

    // With ValoresDefault "@10", the first column is at least 14 letters wide and the second 70.
    auto ancha = Ventana("SELECT IdRubro, DESCRIPCION FROM V_TA_RUBROS", [](Lib_FrmCons3& w) { w.ValoresDefault = "@10"; });
    EXPECT_GE(ancha->AnchosColumnas()[0], LetrasTwips(*ancha, 14));
    EXPECT_EQ(ancha->AnchosColumnas()[1], LetrasTwips(*ancha, 70));

    // The NOM_PCLASE1 setting renames PRECIO1 for a statement on V_MA_ARTICULOS. PRECIO2 has no
    // setting and gets a single blank heading.
    gDBPrincipal->EjecutaConsultaSQL(QStringLiteral("INSERT INTO TA_CONFIGURACION (Grupo, Clave, Valor) VALUES ('DATOS', 'NOM_PCLASE1', 'Mayorista')"));
    auto articulos = Ventana("SELECT IDARTICULO, PRECIO1, PRECIO2 FROM V_MA_ARTICULOS");
    EXPECT_EQ(articulos->ListView1->headerItem()->text(1), "Mayorista");
    EXPECT_EQ(articulos->ListView1->headerItem()->text(2), " ");
    EXPECT_EQ(articulos->ListView1->topLevelItemCount(), 0);   // no rows: columns and boxes still built
    EXPECT_EQ(articulos->CmbSearch.size(), 3u);

    // A blank statement builds no columns but still leaves empty Valores and Cantidades
    // collections.
    auto vacia = Ventana("  ");
    EXPECT_EQ(vacia->ListView1->columnCount(), 0);
    EXPECT_TRUE(vacia->Valores && vacia->Valores->isEmpty());
    EXPECT_TRUE(vacia->Cantidades && vacia->Cantidades->isEmpty());
}

TEST_F(VentanaLista, ColoresDeStock)
{
    auto preparar = [](Lib_FrmCons3& w) {
        // "si" in lower case turns the colours on, so the check ignores case.
        w.MuestraStock = "si";
        // Levels are colour numbers with red in the low byte, as the expected QColors show: 255
        // red, 65280 green, 16711680 blue, 0 black. A level may also come as text.
        w.StkNivel1 = Valor(255);
        w.StkNivel2 = Valor("65280");
        w.StkNivel3 = Valor(16711680);
        w.StkNivel4 = Valor(0);
    };
    auto v = Ventana("SELECT IDARTICULO, DESCRIPCION, PUNTOPEDIDO, Stock FROM ARTICULOS_PRUEBA", preparar);
    ASSERT_EQ(v->ListView1->topLevelItemCount(), 7);
    // Per row: A1 and A6 (stock 5, zero or NULL point) take level 1. A2 (15 over 10) takes level
    // 2. A3, and A7 with its NULL stock, fall under the point and take level 3. A4 and A5 (stock
    // equal to the point) take level 4. Column 1 is coloured and bold on every row.
    const QColor esperado[] = {QColor(255, 0, 0), QColor(0, 255, 0), QColor(0, 0, 255), QColor(0, 0, 0),
                               QColor(0, 0, 0), QColor(255, 0, 0), QColor(0, 0, 255)};
    for (int i = 0; i < 7; ++i) {
        const QTreeWidgetItem* fila = v->ListView1->topLevelItem(i);
        EXPECT_EQ(fila->foreground(1).color(), esperado[i]) << fila->text(0).toStdString();
        EXPECT_TRUE(fila->font(1).bold()) << fila->text(0).toStdString();
    }

    // A blank level leaves its rows plain; without a PUNTOPEDIDO column nothing is coloured.
    auto blanco = Ventana("SELECT IDARTICULO, PUNTOPEDIDO, Stock FROM ARTICULOS_PRUEBA", [&](Lib_FrmCons3& w) {
        preparar(w);
        w.StkNivel1 = Valor(" ");
    });
    // With level 1 blank, its row gets no brush, while the level 2 row keeps its green.
    EXPECT_EQ(blanco->ListView1->topLevelItem(0)->foreground(1).style(), Qt::NoBrush);
    EXPECT_EQ(blanco->ListView1->topLevelItem(1)->foreground(1).color(), QColor(0, 255, 0));
    auto sinPunto = Ventana("SELECT IDARTICULO, Stock FROM ARTICULOS_PRUEBA", preparar);
    EXPECT_EQ(sinPunto->ListView1->topLevelItem(0)->foreground(1).style(), Qt::NoBrush);
    // Without "SI" there is no colour at all.
    auto apagado = Ventana("SELECT IDARTICULO, DESCRIPCION, PUNTOPEDIDO, Stock FROM ARTICULOS_PRUEBA",
                           [&](Lib_FrmCons3& w) { preparar(w); w.MuestraStock = "NO"; });
    EXPECT_EQ(apagado->ListView1->topLevelItem(0)->foreground(1).style(), Qt::NoBrush);
}

TEST_F(VentanaLista, MarcasInicialesYAceptarConChecks)
{
    auto v = Ventana(kRubros, [](Lib_FrmCons3& w) {
        w.CheckBoxes = true;
        w.CampoDevuelto = "IdRubro";
        w.ValoresDefault = " 0001 ,0005";
    });
    EXPECT_EQ(Marcadas(*v->ListView1), QStringList({"0001", "0005"}));
    auto otra = Ventana(kRubros, [](Lib_FrmCons3& w) {
        w.CheckBoxes = true;
        w.CampoDevuelto = "NOEXISTE";
        w.ValoresDefault = "0001";
    });
    EXPECT_TRUE(Marcadas(*otra->ListView1).isEmpty());

    // Accept with an empty CampoDevuelto: the first column's values of the ticked rows.
    v->CampoDevuelto.clear();
    v->ListView1->topLevelItem(2)->setCheckState(0, Qt::Checked);
    // The newly ticked 0003 joins 0001 and 0005 in row order. CampoDevuelto takes the first
    // column's name, and ValorDevuelto stays empty when checks are on.
    v->CmdAceptar_Click();
    EXPECT_EQ(v->CampoDevuelto, "IdRubro");
    EXPECT_EQ(*v->Valores, QStringList({"0001", "0003", "0005"}));
    EXPECT_TRUE(v->ValorDevuelto.EsVacio());
    EXPECT_EQ(v->result(), QDialog::Accepted);

    // "&Marcar" inverts every row.
    v->CmdTodos_Click();
    // Inverting ticks only the two rows that were unticked.
    EXPECT_EQ(Marcadas(*v->ListView1), QStringList({"0002", "0006"}));
}

TEST_F(VentanaLista, AceptarCancelarYCerrar)
{
    auto v = Ventana(kRubros, [](Lib_FrmCons3& w) {
        w.CampoDevuelto = "IdRubro";
        w.CmpsDevueltos = NuevaColeccion();
        *w.CmpsDevueltos << "IDRUBRO" << "descripcion";
    });
    v->CmdAceptar_Click();   // nothing selected
    EXPECT_TRUE(v->ValorDevuelto.EsVacio());
    EXPECT_TRUE(v->Valores->isEmpty());

    v->ListView1->setCurrentItem(v->ListView1->topLevelItem(1));
    v->CmdAceptar_Click();
    EXPECT_EQ(*v->Valores, QStringList({"0002", "MESA"}));
    EXPECT_EQ(v->ValorDevuelto.Texto(), "0002");

    // Without CampoDevuelto the result is the value last added.
    v->CampoDevuelto.clear();
    // A fresh collection, so the last value added is this row's description, MESA.
    v->Valores = NuevaColeccion();
    v->CmdAceptar_Click();
    EXPECT_EQ(v->ValorDevuelto.Texto(), "MESA");

    // Cancel empties ValorDevuelto, releases Valores and CmpsDevueltos, and leaves an empty
    // Cantidades.
    v->CmdCancelar_Click();
    EXPECT_EQ(v->ValorDevuelto.Texto(), "");
    EXPECT_FALSE(v->Valores);
    EXPECT_FALSE(v->CmpsDevueltos);
    EXPECT_TRUE(v->Cantidades && v->Cantidades->isEmpty());
    EXPECT_EQ(v->result(), QDialog::Rejected);

    // The close box only unloads: the results stay as the last load left them.
    auto w = Ventana(kRubros);
    w->show();
    w->close();
    EXPECT_TRUE(w->ValorDevuelto.EsVacio());
    ASSERT_TRUE(w->Valores);
    EXPECT_TRUE(w->Valores->isEmpty());
    EXPECT_EQ(w->ListView1->topLevelItemCount(), 0);
}

TEST_F(VentanaLista, BusquedaIncrementalYOrden)
{
    auto v = Ventana(kRubros);
    v->show();
    QComboBox* caja = v->CmbSearch[1];
    const struct {
        const char* texto;
        const char* fila;
    } casos[] = {{"ME", "0002"}, {"me", "0002"}, {"MESAD", "0003"}, {"X", "0003"}, {"", "0001"}, {" o'h ", "0005"}};
    // Typing makes current the first row whose description starts with the text, ignoring case and
    // outer blanks. Text that matches nothing leaves the row where it was ("X" keeps 0003), and
    // empty text goes back to the first row.
    for (const auto& c : casos) {
        caja->setEditText(c.texto);
        EXPECT_EQ(Actual(*v), c.fila) << c.texto;
    }
    // Busqueda counts rows from 1 and returns 0 when nothing matches. IndiceColumna counts columns
    // from 1, trims, ignores case, and returns 0 for an unknown name.
    EXPECT_EQ(v->Busqueda(1, "MES"), 2);
    EXPECT_EQ(v->Busqueda(0, "0003"), 3);
    EXPECT_EQ(v->Busqueda(1, "ZZ"), 0);
    EXPECT_EQ(v->IndiceColumna(" descripcion "), 2);
    EXPECT_EQ(v->IndiceColumna("OTRA"), 0);

    // Header clicks: descending first, then ascending.
    v->ListView1->header()->sectionClicked(1);
    EXPECT_EQ(Columna(*v->ListView1, 1), QStringList({"O'HIGGINS", "MESADA", "MESA", "MARTILLO", ""}));
    v->ListView1->header()->sectionClicked(1);
    // Ascending puts the empty description first.
    EXPECT_EQ(Columna(*v->ListView1, 1), QStringList({"", "MARTILLO", "MESA", "MESADA", "O'HIGGINS"}));
}

TEST_F(VentanaLista, CodigosYEncabezadosEnteros)
{
    // Voucher-type codes: a column of three letters whose heading is longer than its codes.
    gDBPrincipal->EjecutaConsultaSQL(QStringLiteral("CREATE TABLE TIPOS_PRUEBA (TC varchar(3), DESCRIPCION varchar(30))"));
    gDBPrincipal->EjecutaConsultaSQL(QStringLiteral("INSERT INTO TIPOS_PRUEBA VALUES ('FCA', 'Factura A'), ('NCB', 'Nota de crédito B')"));
    // The heading CODIGO_COMPROBANTE is much longer than its three-letter codes.
    auto v = Ventana("SELECT TC AS CODIGO_COMPROBANTE, DESCRIPCION FROM TIPOS_PRUEBA");
    v->show();
    const QHeaderView* encabezado = v->ListView1->header();
    for (int c = 0; c < v->ListView1->columnCount(); ++c) {
        const QString titulo = v->ListView1->headerItem()->text(c);
        // Each column must be wider than its heading and than each of its cells' texts, so no text
        // is cut.
        EXPECT_GT(encabezado->sectionSize(c), QFontMetrics(encabezado->font()).horizontalAdvance(titulo)) << c;
        for (int f = 0; f < v->ListView1->topLevelItemCount(); ++f) {
            const QTreeWidgetItem* fila = v->ListView1->topLevelItem(f);
            const QRect celda = v->ListView1->visualRect(v->ListView1->indexFromItem(fila, c));
            const int texto = QFontMetrics(fila->font(c)).horizontalAdvance(fila->text(c));
            EXPECT_GT(celda.width(), texto) << fila->text(c).toStdString();
        }
    }
}

TEST_F(VentanaLista, AbajoYEnterDesdeLaBusquedaDevuelveLaFilaDelCursor)
{
    // With no search text, Down lands on the first row. After "mesa", the list keeps the row the
    // search made current (0002), and Return accepts that row's IdRubro.
    for (const char* buscado : {"", "mesa"}) {
        auto v = Ventana(kRubros, [](Lib_FrmCons3& w) { w.CampoDevuelto = "IdRubro"; });
        v->show();
        v->activateWindow();
        ASSERT_TRUE(QTest::qWaitForWindowActive(v.get()));
        v->CmbSearch[1]->setFocus();
        QTest::keyClicks(v->CmbSearch[1], buscado);
        QTest::keyClick(v->CmbSearch[1], Qt::Key_Down);
        ASSERT_TRUE(v->ListView1->hasFocus());
        QTest::keyClick(v->ListView1, Qt::Key_Return);
        EXPECT_EQ(v->result(), QDialog::Accepted);
        EXPECT_EQ(v->ValorDevuelto.Texto(), *buscado ? "0002" : "0001") << buscado;
    }
}

TEST_F(VentanaLista, ElOrdenElegidoSigueTrasF5YNuevaBusqueda)
{
    auto v = Ventana(kRubros);
    v->show();
    v->ListView1->header()->sectionClicked(1);   // descending
    QComboBox* caja = v->CmbSearch[1];
    caja->setEditText("me");
    QTest::keyClick(caja, Qt::Key_F5);
    // F5 keeps the descending order on the filtered rows, and New search brings all the rows back
    // in that same order.
    EXPECT_EQ(Columna(*v->ListView1, 1), QStringList({"MESADA", "MESA"}));
    v->CmdNueva->click();
    EXPECT_EQ(Columna(*v->ListView1, 1), QStringList({"O'HIGGINS", "MESADA", "MESA", "MARTILLO", ""}));
    v->ListView1->header()->sectionClicked(1);   // and the next click still flips it
    EXPECT_EQ(Columna(*v->ListView1, 1), QStringList({"", "MARTILLO", "MESA", "MESADA", "O'HIGGINS"}));
}

TEST_F(VentanaLista, FiltroF5YNuevaBusqueda)
{
    auto v = Ventana(kRubros);
    v->show();
    QComboBox* caja = v->CmbSearch[1];
    caja->setFocus();
    QTest::keyClicks(caja, "mes");
    QTest::keyClick(caja, Qt::Key_F5);
    EXPECT_EQ(Columna(*v->ListView1), QStringList({"0002", "0003"}));
    // F5 adds " where <field> like '<text>%'" before the ORDER BY and clears the box.
    EXPECT_TRUE(v->sql.contains(" where DESCRIPCION like 'mes%' ORDER BY IdRubro")) << v->sql.toStdString();
    EXPECT_EQ(caja->currentText(), "");

    QTest::keyClicks(v->CmbSearch[0], "0003");
    // A second filter, on the code box, narrows the already filtered rows.
    QTest::keyClick(v->CmbSearch[0], Qt::Key_F5);
    EXPECT_EQ(Columna(*v->ListView1), QStringList({"0003"}));

    // New search drops the condition and reloads all five rows.
    v->CmdNueva->click();
    EXPECT_EQ(Columna(*v->ListView1).size(), 5);
    EXPECT_FALSE(v->sql.contains("like"));

    // An apostrophe in the text still finds O'HIGGINS.
    caja->setEditText("o'hig");
    QTest::keyClick(caja, Qt::Key_F5);
    EXPECT_EQ(Columna(*v->ListView1), QStringList({"0005"}));

    // A list filled without a statement has nothing to filter: F5 leaves it as it is.
    auto opciones = Ventana("");
    opciones->ListView1->setColumnCount(1);
    new QTreeWidgetItem(opciones->ListView1, QStringList{"Alfa"});
    opciones->CmbSearch[0]->setEditText("A");
    QTest::keyClick(opciones->CmbSearch[0], Qt::Key_F5);
    EXPECT_EQ(Columna(*opciones->ListView1), QStringList({"Alfa"}));
}

TEST_F(VentanaLista, TeclasDeLaLista)
{
    auto v = Ventana(kRubros);
    v->show();
    v->activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(v.get()));
    v->CmbSearch[1]->setFocus();
    // Down moves the focus from the box to the list.
    QTest::keyClick(v->CmbSearch[1], Qt::Key_Down);
    EXPECT_TRUE(v->ListView1->hasFocus());
    const struct {
        Qt::Key tecla;
        Qt::KeyboardModifiers mod;
        const char* texto;
    } casos[] = {{Qt::Key_M, Qt::NoModifier, "M"},     {Qt::Key_1, Qt::KeypadModifier, "M1"},
                 {Qt::Key_Backspace, Qt::NoModifier, "M"}, {Qt::Key_F3, Qt::NoModifier, "M"},
                 {Qt::Key_E, Qt::NoModifier, "ME"}};
    // Each key typed in the list goes to the DESCRIPCION box and sends the focus back there. M is
    // added, the keypad 1 is added, Backspace removes the last letter, F3 changes nothing, and
    // "ME" makes 0002 current.
    for (const auto& c : casos) {
        v->ListView1->setFocus();
        QTest::keyClick(v->ListView1, c.tecla, c.mod);
        EXPECT_EQ(v->CmbSearch[1]->currentText(), c.texto) << c.texto;
        EXPECT_TRUE(v->CmbSearch[1]->hasFocus());
    }
    EXPECT_EQ(Actual(*v), "0002");
    // Return in the box accepts the current row.
    QTest::keyClick(v->CmbSearch[1], Qt::Key_Return);
    EXPECT_EQ(v->result(), QDialog::Accepted);

    // Esc in the list runs the cancel command.
    v->show();
    QTest::keyClick(v->ListView1, Qt::Key_Escape);
    EXPECT_EQ(v->result(), QDialog::Rejected);
    EXPECT_EQ(v->ValorDevuelto.Texto(), "");
    EXPECT_FALSE(v->Valores);
}

TEST_F(VentanaLista, Cantidades)
{
    // The [**Cantidad**] heading marks the quantity column that the keys edit.
    auto v = Ventana("SELECT IdRubro, DESCRIPCION, '0' AS [**Cantidad**] FROM V_TA_RUBROS ORDER BY IdRubro",
                     [](Lib_FrmCons3& w) {
                         w.CheckBoxes = true;
                         w.UsaCantidades = true;
                     });
    v->show();
    v->ListView1->setFocus();
    v->ListView1->setCurrentItem(v->ListView1->topLevelItem(0));
    QTreeWidgetItem* fila = v->ListView1->topLevelItem(0);
    QStringList pasos;
    auto anotar = [&] { pasos << fila->text(2) + (fila->checkState(0) == Qt::Checked ? "+" : "-"); };
    // Insert adds 1 and ticks the row, and Delete takes 1 away. At zero the row shows "0.00" and
    // is unticked, and a further Delete leaves it there.
    for (Qt::Key k : {Qt::Key_Insert, Qt::Key_Insert, Qt::Key_Delete, Qt::Key_Delete, Qt::Key_Delete}) {
        QTest::keyClick(v->ListView1, k);
        anotar();
    }
    // The machine's regional decimal mark (the suite runs under es_AR.UTF-8 and C.UTF-8), the
    // quantity 0 as "0.00".
    const QString marca = LocalRegional().decimalPoint();
    EXPECT_EQ(pasos, QStringList({"1" + marca + "0+", "2" + marca + "0+", "1" + marca + "0+", "0.00-", "0.00-"}));

    // A typed quantity that is no number is refused with a line and the row keeps its own.
    pasos.clear();
    // Shift+Insert asks for a quantity and accepts either decimal mark. "7.5" and "2,5" give 7,50
    // and 2,50 in the regional form, "" and "0" clear the row, "1.234,5" gives 1234,50, and
    // "12abc" draws a warning and the row keeps 2,50. The closing Insert adds 1 and shows one
    // decimal.
    for (const char* respuesta : {"7.5", "", "0", "2,5", "12abc", "1.000", "1.234,5"}) {
        Mensajes::ResponderTexto(respuesta);
        const bool rechazada = QString(respuesta) == "12abc";
        if (rechazada)
            Mensajes::Responder(vbOK);
        QTest::keyClick(v->ListView1, Qt::Key_Insert, Qt::ShiftModifier);
        anotar();
        if (rechazada) {
            EXPECT_EQ(Mensajes::Preguntas().back().texto, AvisoNoEsNumero("12abc", "Cantidad", LocalRegional()));
            EXPECT_EQ(Mensajes::Preguntas().back().titulo, "Aviso al Operador");
        } else {
            EXPECT_EQ(Mensajes::Preguntas().back().texto, "Ingrese la Cantidad del Articulo...");
            EXPECT_EQ(Mensajes::Preguntas().back().titulo, "Carga de Datos");
        }
    }
    QTest::keyClick(v->ListView1, Qt::Key_Insert);
    anotar();
    // "1.000" is a thousand where "." groups thousands, one where it is the decimal mark.
    const QString mil = marca == "," ? "1000,00+" : "1.00+";
    EXPECT_EQ(pasos, QStringList({"7" + marca + "50+", "0.00-", "0.00-", "2" + marca + "50+", "2" + marca + "50+", mil,
                                  "1234" + marca + "50+", "1235" + marca + "5+"}));
    // These keys change only the rows; Cantidades is not filled.
    EXPECT_TRUE(v->Cantidades->isEmpty());

    // A quantity key without the quantity column reports its error.
    auto sin = Ventana(kRubros, [](Lib_FrmCons3& w) { w.UsaCantidades = true; });
    sin->ListView1->setCurrentItem(sin->ListView1->topLevelItem(0));
    Mensajes::Responder(vbIgnore);
    // Called directly with the Insert key code; vbIgnore answers the error box it raises.
    sin->ListView1_KeyDown(vbKeyInsert, 0);
    EXPECT_TRUE(Mensajes::Preguntas().back().titulo.contains("ListView1_KeyDown"));
}

TEST_F(VentanaLista, AnchosDelArchivo)
{
    const QString archivo = EnCarpeta(CarpetaPrograma(), "consultaslen.qrx");
    // Each line holds a table name and its column widths in twips, each width ended by "|".
    EscribirArchivo(archivo, "\"V_TA_RUBROS\",\"2535|1290|\"\r\n\"VT_MA_ARTICULOS\",\"3000|\"\r\n");
    auto v = Ventana("SELECT IdRubro, DESCRIPCION FROM V_TA_RUBROS", [](Lib_FrmCons3& w) { w.GrabarCfg = true; });
    // With GrabarCfg on, the widths come from the file. The boxes stay 50 twips narrower, the
    // window is the widths plus 360 and 280 twips, and picFields is 120 twips less.
    EXPECT_EQ(v->AnchosColumnas(), std::vector<double>({2535, 1290}));
    EXPECT_EQ(v->CmbSearch[0]->width(), TwipsAPixeles(2485));
    EXPECT_EQ(v->CmbSearch[1]->width(), TwipsAPixeles(1240));
    EXPECT_EQ(v->ListView1->header()->sectionSize(0), TwipsAPixeles(2535));
    EXPECT_EQ(v->width(), TwipsAPixeles(2535 + 1290 + 360 + 280));
    EXPECT_EQ(v->picFields->width(), TwipsAPixeles(2535 + 1290 + 360 + 280 - 120));

    auto stk = Ventana("SELECT IDARTICULO FROM Stk_ma_articulos", [](Lib_FrmCons3&) {});
    // Stk_ma_articulos is looked up as VT_MA_ARTICULOS and gets its widths from the file even with
    // GrabarCfg off.
    EXPECT_EQ(stk->NombreTabla(), "VT_MA_ARTICULOS");
    EXPECT_EQ(stk->AnchosColumnas(), std::vector<double>({3000}));
    stk->Descargar();   // GrabarCfg off: nothing written

    // 100 pixels are saved as 1500 twips.
    v->ListView1->header()->resizeSection(1, 100);
    v->Descargar();
    // The rewritten file keeps the other table's line first and puts the updated V_TA_RUBROS line
    // last.
    EXPECT_EQ(LeerArchivo(archivo), "\"VT_MA_ARTICULOS\",\"3000|\"\r\n\"V_TA_RUBROS\",\"2535|1500|\"\r\n");
    EXPECT_FALSE(v->UsarUDBC);
}

TEST_F(VentanaLista, SentenciaQueNoAbre)
{
    // The layer's box, Encolumnar's box and the load's report; the window still shows, empty.
    Mensajes::Responder(vbIgnore);
    Mensajes::Responder(vbOK);
    Mensajes::Responder(vbIgnore);
    auto v = Ventana("SELECT * FROM NO_EXISTE");
    EXPECT_EQ(v->ListView1->topLevelItemCount(), 0);
    ASSERT_EQ(Mensajes::Preguntas().size(), 3u);
    EXPECT_TRUE(Mensajes::Preguntas()[2].titulo.contains("FORM_LOAD"));
}

TEST_F(VentanaLista, NuevoAbreElProgramaSinEsperar)
{
    // A program that is not there: MenuExes' own boxes.
    auto v = Ventana("SELECT IdRubro, DESCRIPCION FROM V_TA_RUBROS");
    // With no program file there, the first box names V_TA_TABLAS and the second reports the
    // option as not available.
    Mensajes::Responder(vbIgnore);
    Mensajes::Responder(vbOK);
    v->CmdNuevo_Click();
    ASSERT_EQ(Mensajes::Preguntas().size(), 2u);
    EXPECT_TRUE(Mensajes::Preguntas()[0].texto.contains("V_TA_TABLAS"));
    EXPECT_TRUE(Mensajes::Preguntas()[1].texto.startsWith("Opcion no Implementada!"));

    const QString carpeta = CarpetaPrograma();
    const QString fifo = EnCarpeta(carpeta, "argumentos");
    // The script's write blocks on this named pipe until the test opens it for reading, so
    // reaching the read shows that the click did not wait for the program.
    ASSERT_EQ(mkfifo(QFile::encodeName(fifo).constData(), 0600), 0);
    // The stand-in blocks on the pipe until the test reads it: the click returned first.
    EscribirPrograma(EnCarpeta(carpeta, "V_TA_TABLAS"),
                     "#!/bin/sh\nprintf '%s\\n' \"$(basename \"$0\")\" \"$@\" > '" + fifo.toUtf8() + "'\n");
    v->CmdNuevo->click();
    QFile tubo(fifo);
    ASSERT_TRUE(tubo.open(QIODevice::ReadOnly));
    const QString leido = QString::fromUtf8(tubo.readAll());
    EXPECT_TRUE(leido.startsWith("V_TA_TABLAS\n")) << leido.toStdString();
    // The program gets the lookup's table name as @ParametroAdicional.
    EXPECT_TRUE(leido.contains("@ParametroAdicional=V_TA_RUBROS;")) << leido.toStdString();
    EXPECT_EQ(v->ListView1->topLevelItemCount(), 5);   // still open, not reloaded
}

TEST_F(VentanaLista, FaltanteConF12)
{
    auto v = Ventana("SELECT IDARTICULO, DESCRIPCION FROM ARTICULOS_PRUEBA");
    v->show();
    v->ListView1->setFocus();
    v->ListView1->setCurrentItem(v->ListView1->topLevelItem(0));
    // Answering vbNo leaves V_MV_FALTANTES empty.
    Mensajes::Responder(vbNo);
    QTest::keyClick(v->ListView1, Qt::Key_F12);
    EXPECT_EQ(bases::Valor("SUCURSAL1", "SELECT COUNT(*) FROM V_MV_FALTANTES"), "0");

    gDBPrincipal->EjecutaConsultaSQL(QStringLiteral("UPDATE ARTICULOS_PRUEBA SET DESCRIPCION = 'D''ORO' WHERE IDARTICULO = 'A1'"));
    // A new search reloads the row with its changed description.
    v->CmdNueva_Click();
    v->ListView1->setCurrentItem(v->ListView1->topLevelItem(0));
    Mensajes::Responder(vbYes);
    QTest::keyClick(v->ListView1, Qt::Key_F12);
    // The question names the code and the description. The insert records them with the user, the
    // code padded on the left to 25 characters.
    EXPECT_EQ(Mensajes::Preguntas().back().texto, "Desea informar el articulo A1 D'ORO\r\ncomo un faltante de stock?");
    EXPECT_EQ(Mensajes::Preguntas().back().titulo, "Atención!");
    EXPECT_EQ(bases::Lineas("SUCURSAL1", "SELECT IdArticulo, Descripcion, Usuario FROM V_MV_FALTANTES"),
              QStringList({"                       A1|D'ORO|ADMIN"}));

    // A refused insert is shown; a lookup that is no article one ignores F12.
    bases::Ejecutar("SUCURSAL1", "DROP TABLE V_MV_FALTANTES");
    Mensajes::Responder(vbYes);
    Mensajes::Responder(vbOK);
    QTest::keyClick(v->ListView1, Qt::Key_F12);
    EXPECT_EQ(Mensajes::Preguntas().back().estilo, vbCritical);

    auto rubros = Ventana(kRubros);
    rubros->show();
    // A rubros lookup is not an article lookup, so F12 asks nothing.
    const auto antes = Mensajes::Preguntas().size();
    QTest::keyClick(rubros->ListView1, Qt::Key_F12);
    EXPECT_EQ(Mensajes::Preguntas().size(), antes);
}
