#include "EntornoGrilla.h"

#include "DB_Dll.h"
#include "ImprimirQt.h"
#include "Mensajes.h"
#include "Regional.h"

#include <gtest/gtest.h>

#include <QComboBox>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QToolBar>
#include <QToolButton>

namespace {

const QStringList Clientes = {
    "CREATE TABLE CLIENTES (ID INTEGER PRIMARY KEY, Nombre varchar(50), Alta datetime, Activo int)",
    "INSERT INTO CLIENTES VALUES (1, 'Ana', '2024-02-01 00:00:00', 1), (2, 'Juan', '2024-03-01 00:00:00', 1), "
    "(3, 'MARIANA', '2024-02-01 00:00:00', 1), (4, 'O''Brien', '2023-01-05 00:00:00', 1), "
    "(5, 'Luciana', '2024-04-01 00:00:00', 1), (6, 'Pedro', '2024-05-01 00:00:00', 1)"};
const QString Consulta = "SELECT Nombre as Cliente, Alta, Activo FROM CLIENTES";
const QColor Marca(192, 232, 232);

std::unique_ptr<QlDbGridUDB> Grilla(int find, long pageSize = 20)
{
    auto g = GrillaCargada(Consulta, pageSize);
    g->SetFind(find);
    return g;
}

void Buscar(QlDbGridUDB& g, const QString& campo, const QString& texto)
{
    g.CboFiltroCampo->setCurrentIndex(g.CboFiltroCampo->findText(campo));
    g.txtBuscar->setText(texto);
    QKeyEvent enter(QEvent::KeyPress, Qt::Key_Return, Qt::NoModifier);
    QCoreApplication::sendEvent(g.txtBuscar, &enter);
}

QStringList Marcadas(const FlexGridInterno& g)
{
    QStringList l;
    for (int r = 1; r < g.Rows(); ++r)
        for (int c = 1; c < g.Cols(); ++c)
            if (g.CellBackColorEn(r, c) == Marca)
                l << g.TextMatrix(r, c);
    return l;
}

} // namespace

TEST_F(PruebaGrilla, BuscarEnLaPagina)
{
    CrearLog(0, Clientes);
    auto g = Grilla(1);
    ASSERT_EQ(ItemsCombo(*g->CboFiltroCampo), QStringList({"Todos", "Cliente", "Alta", "Activo"}));
    Buscar(*g, "Cliente", "ana");
    EXPECT_EQ(Marcadas(*g->MsFlexGrid1), QStringList({"Ana", "MARIANA", "Luciana"}));
    EXPECT_EQ(g->txtBuscar->text(), "");

    // A field with no column of that heading: the text goes, nothing is marked.
    auto h = Grilla(1);
    h->CboFiltroCampo->addItem("Otro");
    Buscar(*h, "Otro", "ana");
    EXPECT_TRUE(Marcadas(*h->MsFlexGrid1).isEmpty());
    EXPECT_EQ(h->txtBuscar->text(), "");
    // The input box cancelled: every cell that holds text is marked.
    Mensajes::ResponderTexto("");
    Buscar(*h, "Todos", "");
    EXPECT_EQ(Marcadas(*h->MsFlexGrid1).size(), 6 * 4);   // the key column too
}

TEST_F(PruebaGrilla, BuscarEnTodasLasPaginas)
{
    CrearLog(0, Clientes);
    auto g = Grilla(2, 2);
    ASSERT_EQ(g->UltimaPagina(), 3);
    Buscar(*g, "Cliente", "ana");
    EXPECT_EQ(g->FiltroBusqueda(), " CONVERT(NVARCHAR,[Nombre]) LIKE '%ana%'");
    EXPECT_EQ(g->TotalRegistros(), 3);
    EXPECT_EQ(g->UltimaPagina(), 2);
    EXPECT_EQ(Columna(*g->MsFlexGrid1, 1), QStringList({"Ana", "MARIANA"}));
    g->cmdSiguiente->click();
    EXPECT_EQ(Columna(*g->MsFlexGrid1, 1), QStringList({"Luciana"}));

    // A second search narrows the first; a typed date finds the date column whatever its form.
    Buscar(*g, "Alta", "1/2/24");
    EXPECT_EQ(g->FiltroBusqueda(), " CONVERT(NVARCHAR,[Nombre]) LIKE '%ana%' and  [Alta] = '01/02/2024'");
    EXPECT_EQ(g->TotalRegistros(), 2);
    EXPECT_EQ(g->PaginaActual(), 1);

    // A date field with no date: the message, nothing read again, the text stays.
    Mensajes::Responder(vbOK);
    Buscar(*g, "Alta", "ayer");
    EXPECT_EQ(Mensajes::Preguntas().back().texto, "Debe Ingresar un Formato de Fecha Válido.");
    EXPECT_EQ(g->txtBuscar->text(), "ayer");
    EXPECT_EQ(g->TotalRegistros(), 2);

    // Refresh drops every condition.
    g->Toolbar1->actions().at(1)->trigger();
    EXPECT_EQ(g->FiltroBusqueda(), "");
    EXPECT_EQ(g->TotalRegistros(), 6);

    // Nothing found: the headings alone, the message, the condition dropped and no page read.
    int lecturas = 0;
    QObject::connect(g.get(), &QlDbGridUDB::PaginaCargada, g.get(), [&](int&) { ++lecturas; });
    Mensajes::Responder(vbOK);
    Buscar(*g, "Cliente", "zzz");
    EXPECT_EQ(Mensajes::Preguntas().back().texto, "No se encontraron registros que cumplan con la búsqueda.");
    EXPECT_EQ(Mensajes::Preguntas().back().estilo, vbInformation);
    EXPECT_EQ(lecturas, 0);
    EXPECT_EQ(g->MsFlexGrid1->Rows(), 2);
    EXPECT_EQ(Encabezados(*g->MsFlexGrid1).mid(0, 3), QStringList({"Cliente", "Alta", "Activo"}));
    EXPECT_EQ(g->FiltroBusqueda(), "");
    EXPECT_EQ(g->lblPaginas->text(), TextoPaginas(1, 1));

    // The input box cancelled: no condition, but a new count.
    Mensajes::ResponderTexto("");
    Buscar(*g, "Cliente", "");
    EXPECT_EQ(g->TotalRegistros(), 6);
    EXPECT_EQ(g->UltimaPagina(), 3);
}

TEST_F(PruebaGrilla, MenusYOrden)
{
    CrearLog(0, Clientes);
    auto g = Grilla(2, 20);
    QStringList avisos;
    QObject::connect(g.get(), &QlDbGridUDB::PropertyChanged, g.get(), [&](const QString& n) { avisos << n; });
    g->SetFind(1);
    EXPECT_EQ(g->MenuBuscar->actions()[0]->text(), "» Buscar en Página Actual");
    EXPECT_EQ(g->MenuBuscar->actions()[1]->text(), "Buscar en todas las Páginas");
    EXPECT_EQ(avisos, QStringList({"Find"}));
    // The menu: the marked entry changes nothing; the other one moves the mark, unnotified.
    g->MenuBuscar->actions()[0]->trigger();
    EXPECT_EQ(g->Find(), 1);
    g->MenuBuscar->actions()[1]->trigger();
    EXPECT_EQ(g->Find(), 2);
    EXPECT_EQ(g->MenuBuscar->actions()[0]->text(), "  Buscar en Página Actual");
    EXPECT_EQ(g->MenuBuscar->actions()[1]->text(), "» Buscar en todas las Páginas");
    g->MenuOrden->actions()[1]->trigger();
    EXPECT_EQ(g->Order(), 2);
    EXPECT_EQ(avisos, QStringList({"Find"}));

    // Two columns sorted together: descending on Activo, then ascending on the names.
    g->MsFlexGrid1->SetCol(3);
    g->ImgOrdenDesc->click();
    EXPECT_EQ(g->MsFlexGrid1->CellBackColorEn(0, 3), QColor(238, 214, 238));
    g->MsFlexGrid1->SetCol(1);
    g->ImgOrdenAsc->click();
    EXPECT_EQ(g->OrdenSent(), 1);
    EXPECT_EQ(g->OrderBy(), " Order by [Activo] Desc , [Nombre] Asc ");
    EXPECT_EQ(g->StatusBar1Panel1->text(), " Orden:  Order by [Activo] Desc , [Nombre] Asc ");
    EXPECT_EQ(g->MsFlexGrid1->CellBackColorEn(0, 1), QColor(217, 246, 210));
    EXPECT_EQ(Columna(*g->MsFlexGrid1, 1), QStringList({"Ana", "Juan", "Luciana", "MARIANA", "O'Brien", "Pedro"}));
    g->ImgOrdenN->click();
    EXPECT_EQ(g->OrderBy(), "");

    int ajustes = 0;
    QObject::connect(g.get(), &QlDbGridUDB::ColumnasAjustadas, g.get(), [&] { ++ajustes; });
    g->Toolbar1->actions().at(2)->trigger();
    EXPECT_EQ(ajustes, 1);
}

// The grid shows numbers in the regional form ("7,5" under es-AR) while the database compares
// what it holds ("7.5"): a number typed either way finds its rows, through both back ends, on
// the three page forms (the Oracle one run here through its translation) and in the grid's own
// search box.
TEST_F(PruebaGrilla, BuscarUnNumeroComoSeMuestra)
{
    const QStringList filas = {"INSERT INTO MV_TRANSMISIONESLOG (ID, NRO, TIPO, TABLA, IMPORTE) VALUES "
                               "(1, 7, 'T', 'A', 7.5), (2, 7, 'T', 'B', 17.25), (3, 7, 'T', 'C', 75), "
                               "(4, 7, 'T', 'D', -0.5), (5, 7, 'T', 'precio 7,5', 0)"};
    const QString sql = "SELECT Tabla, Importe FROM MV_TRANSMISIONESLOG ";
    const QLocale esAR(QLocale::Spanish, QLocale::Argentina);
    const struct { const char* texto; QStringList tablas; } busquedas[] = {
        {"7,5", {"A", "precio 7,5"}}, {"7.5", {"A"}}, {",25", {"B"}}, {"-0,5", {"D"}}};
    for (const Via via : {Via::Directa, Via::Odbc}) {
        SCOPED_TRACE(via == Via::Directa ? "directa" : "odbc");
        CrearLog(0, filas);
        CadenaNegocio(via);
        for (const auto& b : busquedas)
            for (const ado::Motor motor : {ado::Motor::SqlServer, ado::Motor::Oracle, ado::Motor::Sqlite}) {
                EstadoGrilla e;
                e.sql = sql;
                e.Campos = "[Tabla], [Importe], ID";
                e.PageSize = 20;
                e.FiltroBusqueda = CondicionBusqueda(e, "Todos", 0, {"Tabla", "Importe"}, b.texto, esAR).value();
                EXPECT_EQ(ValoresPagina(e, motor, "Tabla"), b.tablas) << b.texto << " " << int(motor);
            }

        // The grid's own search, the amount typed as its cell shows it.
        auto g = GrillaCargada(sql, 20, via);
        g->SetFind(2);
        g->show();
        const QString mostrado = Columna(*g->MsFlexGrid1, 2).first();
        EXPECT_EQ(mostrado, NumeroRegional("7.5"));
        for (const QString& texto : {mostrado, QString("7.5")}) {
            g->Toolbar1->actions().at(1)->trigger();   // "Actualizar": the previous search goes
            Buscar(*g, "IMPORTE", texto);
            EXPECT_EQ(Columna(*g->MsFlexGrid1, 1), QStringList({"A"})) << texto.toStdString();
        }
    }
}
