#include "EntornoGrilla.h"

#include "ControlesVB.h"
#include "DB_Dll.h"
#include "ImprimirQt.h"
#include "Mensajes.h"
#include "Oracle.h"
#include "Regional.h"

#include <gtest/gtest.h>

#include <QApplication>
#include <QComboBox>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QProgressBar>
#include <QPushButton>
#include <QTest>
#include <QTimer>
#include <QToolButton>

#include <set>

namespace {

const QString Log = "SELECT Nro as Transmision, Tabla, TC, Fecha, Registros, Importe FROM MV_TRANSMISIONESLOG";

void Tecla(QWidget* w, int tecla, const QString& texto = {})
{
    QKeyEvent evento(QEvent::KeyPress, tecla, Qt::NoModifier, texto);
    QCoreApplication::sendEvent(w, &evento);
}

} // namespace

class Paginado : public ::testing::TestWithParam<Via> {
protected:
    void TearDown() override { LiberarConexionesPrograma(); }
};

TEST_P(Paginado, PaginasListaEtiquetaYNumeros)
{
    const struct { int filas; QStringList paginas; int ultimaFilas; } casos[] = {
        {45, {"1", "2", "3"}, 5}, {40, {"1", "2"}, 20}, {0, {"1"}, 1}};
    for (const auto& c : casos) {
        CrearLog(c.filas);
        auto g = GrillaCargada(Log, 20, GetParam());
        EXPECT_TRUE(g->isEnabled());
        EXPECT_EQ(ItemsCombo(*g->cboPagSelect), c.paginas) << c.filas;
        EXPECT_EQ(g->lblPaginas->text(), TextoPaginas(1, int(c.paginas.size()))) << c.filas;
        EXPECT_EQ(Encabezados(*g->MsFlexGrid1).value(0), "Transmision") << c.filas;
        g->cmdUltimo->click();
        EXPECT_EQ(g->MsFlexGrid1->Rows() - 1, c.ultimaFilas) << c.filas;
        if (c.filas == 45) {
            EXPECT_EQ(Columna(*g->MsFlexGrid1, 0), QStringList({"41", "42", "43", "44", "45"}));
            EXPECT_EQ(g->lblPaginas->text(), "        Página        3 de 3");
        }
        if (c.filas == 0) {
            EXPECT_EQ(Columna(*g->MsFlexGrid1, 1), QStringList({""}));
        }
    }
}

INSTANTIATE_TEST_SUITE_P(Vias, Paginado, ::testing::Values(Via::Directa, Via::Odbc), NombreVia);

// Every row once, in order, over the pages, for any row count and page size, in the SQL Server,
// the Oracle and the SQLite form (all run here: the T-SQL adaptation takes the first, and the
// second differs from it only in how the derived table is named): without ORDER BY, with ties in the sort
// column, with a condition, with an OR in the statement's own condition, and with a key that
// is not unique.
TEST_F(PruebaGrilla, PaginasCadaFilaUnaVezEnOrden)
{
    CrearLog(2500);
    CadenaNegocio();
    DB_Dll& db = *gDBPrincipal;
    ASSERT_TRUE(db.gOpenFlag);
    auto ids = [&](QString sql) {
        QStringList l;
        ado::Recordset rs;
        db.AbrirRecordset(sql, rs);
        EXPECT_EQ(rs.State(), ado::adStateOpen) << sql.toStdString();
        for (; !rs.EOF_(); rs.MoveNext())
            l << rs.Fields("ID").Value().Texto();
        return l;
    };
    const struct {
        const char* caso;
        QString sql;
        int sent;
        QString filtro;
        QString donde;   // the rows and the order the pages must give together
        QString orden;
        QString clave = "ID";
    } variantes[] = {
        {"natural", "SELECT ID, Tabla FROM MV_TRANSMISIONESLOG ", 0, "", "", "ID"},
        {"WHERE y ORDER BY", "SELECT ID, Tabla FROM MV_TRANSMISIONESLOG WHERE TIPO='T' ORDER BY Tabla ", 0, "",
         "WHERE TIPO='T'", "TABLA, ID"},
        {"descendente repetido", "SELECT ID, Tabla FROM MV_TRANSMISIONESLOG WHERE TIPO='T' ", 2, "", "WHERE TIPO='T'",
         "TABLA DESC, ID"},
        {"condicion", "SELECT ID, Tabla FROM MV_TRANSMISIONESLOG ", 1, " CONVERT(NVARCHAR,[Tabla]) LIKE '%3%'",
         "WHERE TABLA LIKE '%3%'", "TABLA, ID"},
        {"OR de la sentencia",
         "SELECT ID, Tabla FROM MV_TRANSMISIONESLOG WHERE TIPO='R' OR TABLA='TABLA3' ORDER BY Tabla DESC ", 0,
         " CONVERT(NVARCHAR,[ID]) LIKE '%1%'", "WHERE (TIPO='R' OR TABLA='TABLA3') AND ID LIKE '%1%'", "TABLA DESC, ID"},
        {"orden por la clave", "SELECT ID, Tabla FROM MV_TRANSMISIONESLOG ORDER BY ID DESC ", 0, "", "", "ID DESC"},
        {"clave repetida", "SELECT ID, Tabla FROM MV_TRANSMISIONESLOG WHERE TIPO='T' ", 0, "", "WHERE TIPO='T'",
         "TABLA", "TABLA"},
        {"orden por columna con su tabla",
         "SELECT ID, Tabla FROM MV_TRANSMISIONESLOG ORDER BY MV_TRANSMISIONESLOG.Tabla DESC ", 0, "", "", "TABLA DESC, ID"},
    };
    for (const int n : {2500, 21, 20, 1, 0}) {   // rows are deleted down to n
        db.EjecutaConsultaSQL(QString("DELETE FROM MV_TRANSMISIONESLOG WHERE ID > %1").arg(n));
        for (const long tamano : {1L, 20L, 2000L}) {
            for (const auto& v : variantes) {
                if (tamano == 1 && n > 21)
                    continue;   // 2,500 pages of one row prove no more than 21 do
                const QStringList esperado = ids("SELECT ID FROM MV_TRANSMISIONESLOG " + v.donde + " ORDER BY " + v.orden);
                for (const ado::Motor motor : {ado::Motor::SqlServer, ado::Motor::Oracle, ado::Motor::Sqlite}) {
                    EstadoGrilla e;
                    e.sql = v.sql;
                    e.PrimaryKey = v.clave;
                    e.PageSize = tamano;
                    e.OrdenSent = v.sent;
                    e.FiltroBusqueda = v.filtro;
                    e.Campos = "[ID], [Tabla], " + v.clave;
                    QStringList juntas;
                    const int paginas = std::max(1, CantidadPaginas(long(esperado.size()), tamano));
                    for (int p = 1; p <= paginas; ++p) {
                        ArmarOrden(e, QString("Tabla"));
                        ArmarWhere(e);
                        QString sentencia = SentenciaPagina(e, ArmarConsultaPagina(e, motor, QString::number(p)));
                        // What an Oracle connection sends, run here with a stand-in for TO_CHAR,
                        // which SQLite lacks.
                        if (motor == ado::Motor::Oracle)
                            sentencia = TraducirOracle(sentencia).replace("TO_CHAR(", "TRIM(");
                        const QStringList pagina = ids(sentencia);
                        EXPECT_LE(pagina.size(), tamano);
                        juntas += pagina;
                    }
                    const char* forma = motor == ado::Motor::Oracle   ? "Oracle"
                                        : motor == ado::Motor::Sqlite ? "SQLite"
                                                                      : "SQL Server";
                    if (v.clave == "ID") {
                        EXPECT_EQ(juntas, esperado) << v.caso << " " << forma << " n=" << n << " tamano=" << tamano;
                    } else {
                        // Rows whose sort and key are both equal may come in any order, but once.
                        QStringList a = juntas, b = esperado;
                        a.sort();
                        b.sort();
                        EXPECT_EQ(a, b) << v.caso << " " << forma << " n=" << n << " tamano=" << tamano;
                    }
                }
            }
        }
    }
}

// A typed search text is data on every back end: keywords, quotes and brackets in it neither
// change the Oracle statement (run here through its translation) nor what is searched.
TEST_F(PruebaGrilla, BusquedasConComillasYPalabrasClave)
{
    CrearLog(0, {"INSERT INTO MV_TRANSMISIONESLOG (ID, NRO, TIPO, TABLA) VALUES (1, 7, 'T', 'laptop 15'), "
                 "(2, 7, 'T', 'x = ''y'''), (3, 7, 'T', 'top 5 ventas'), (4, 7, 'T', 'nada'), (5, 7, 'T', '[Nro] = '''''), "
                 "(6, 7, 'T', 'Nro where 103')"});
    CadenaNegocio();
    const struct { const char* texto; QStringList ids; } busquedas[] = {
        {"top ", {"1", "3"}},     {"top 5", {"3"}},         {"= '", {"2", "5"}},     {"'", {"2", "5"}},
        {"= ''", {"5"}},          {"where 103", {"6"}},     {"order by", {}},
    };
    for (const auto& b : busquedas) {
        for (const ado::Motor motor : {ado::Motor::SqlServer, ado::Motor::Oracle, ado::Motor::Sqlite}) {
            EstadoGrilla e;
            e.sql = "SELECT Nro as Transmision, Tabla FROM MV_TRANSMISIONESLOG ";
            e.TablaAlias = LeerAlias(e.sql);
            e.Campos = "[Transmision], [Tabla], ID";
            e.PageSize = 20;
            e.FiltroBusqueda = CondicionBusqueda(e, "Tabla", 2, {"Transmision", "Tabla"}, b.texto, LocalRegional()).value();
            QStringList ids = ValoresPagina(e, motor, "ID");
            ids.sort();
            EXPECT_EQ(ids, b.ids) << b.texto << " " << int(motor);
        }
    }
}

TEST_F(PruebaGrilla, UnaLecturaPorCargaYNavegacion)
{
    CrearLog(45);
    auto g = std::make_unique<QlDbGridUDB>();
    int lecturas = 0;
    QObject::connect(g.get(), &QlDbGridUDB::PaginaCargada, g.get(), [&](int&) { ++lecturas; });
    g->Setsql(Log);
    g->SetPageSize(20);
    g->pConnString = CadenaNegocio();
    g->LoadQlDBGrid();
    EXPECT_EQ(lecturas, 1);
    EXPECT_EQ(g->PaginaActual(), 1);

    // Buttons at the ends and pages out of range read nothing.
    g->cmdPrimero->click();
    g->cmdAnterior->click();
    g->CargarPagina(4);
    g->CargarPagina(0);
    EXPECT_EQ(lecturas, 1);
    g->CargarPagina(2);
    EXPECT_EQ(lecturas, 2);
    EXPECT_EQ(g->MsFlexGrid1->TextMatrix(1, 0), "21");
    g->cmdUltimo->click();
    g->cmdSiguiente->click();
    EXPECT_EQ(lecturas, 3);
    EXPECT_EQ(g->PaginaActual(), 3);

    // A host that changes the page number while handling the event changes the control's page.
    QObject::connect(g.get(), &QlDbGridUDB::PaginaCargada, g.get(), [](int& pagina) { pagina = 2; });
    g->cmdPrimero->click();
    EXPECT_EQ(g->PaginaActual(), 2);
}

TEST_F(PruebaGrilla, TeclasDeLaGrilla)
{
    CrearLog(45);
    auto g = GrillaCargada(Log, 20);
    FlexGridInterno* grilla = g->MsFlexGrid1;
    grilla->SetRow(20);
    Tecla(grilla, Qt::Key_Down);
    EXPECT_EQ(g->PaginaActual(), 1);
    grilla->SetRow(20);
    Tecla(grilla, Qt::Key_Up);     // starts the count again
    grilla->SetRow(20);
    Tecla(grilla, Qt::Key_Down);
    EXPECT_EQ(g->PaginaActual(), 1);
    grilla->SetRow(20);
    Tecla(grilla, Qt::Key_Down);
    EXPECT_EQ(g->PaginaActual(), 2);
    EXPECT_EQ(grilla->TextMatrix(1, 0), "21");

    Tecla(grilla, Qt::Key_PageDown);
    EXPECT_EQ(g->PaginaActual(), 3);
    // A host that takes the key stops the paging.
    QObject::connect(g.get(), &QlDbGridUDB::MSFlexGridKeyDown, g.get(), [](int& codigo, int&) { codigo = 0; });
    Tecla(grilla, Qt::Key_PageUp);
    EXPECT_EQ(g->PaginaActual(), 3);
}

TEST_F(PruebaGrilla, TamanoEscrito)
{
    CrearLog(45);
    auto g = GrillaCargada(Log, 20);
    QLineEdit* texto = g->CboRegistros->lineEdit();
    const QString menor = "El tamaño de la página en registos no puede ser menor a 1 por página.";
    const QString mayor = "El tamaño de la página en registros no puede superar los 2000 por página.";
    const struct { QString escrito; QString mensaje; int tamano; int paginas; } casos[] = {
        {"0", menor, 1, 45}, {"2500", mayor, 2000, 1}, {"", menor, 1, 45}, {"15", "", 15, 3}};
    for (const auto& c : casos) {
        texto->clear();
        for (const QChar ch : c.escrito)
            Tecla(texto, Qt::Key_0 + ch.digitValue(), QString(ch));
        const size_t antes = Mensajes::Preguntas().size();
        if (!c.mensaje.isEmpty())
            Mensajes::Responder(vbOK);
        Tecla(texto, Qt::Key_Return);
        if (!c.mensaje.isEmpty()) {
            ASSERT_EQ(Mensajes::Preguntas().size(), antes + 1);
            EXPECT_EQ(Mensajes::Preguntas().back().texto, c.mensaje);
            EXPECT_EQ(Mensajes::Preguntas().back().titulo, "Aviso al Usuario");
        }
        EXPECT_EQ(g->PageSize(), c.tamano) << c.escrito.toStdString();
        EXPECT_EQ(g->UltimaPagina(), c.paginas) << c.escrito.toStdString();
        EXPECT_EQ(texto->text(), QString::number(c.tamano));
    }
    // A pasted size that is no number is refused, not read as 12: the size in force stays.
    texto->setText("12abc");
    Mensajes::Responder(vbOK);
    Tecla(texto, Qt::Key_Return);
    EXPECT_EQ(Mensajes::Preguntas().back().texto, AvisoNoEsNumero("12abc", "Registros por página", LocalRegional()));
    EXPECT_EQ(g->PageSize(), 15);
    EXPECT_EQ(g->UltimaPagina(), 3);
    EXPECT_EQ(texto->text(), "15");
    // Letters (and Backspace) are discarded; digits are typed.
    texto->setText("1");
    Tecla(texto, Qt::Key_A, "a");
    Tecla(texto, Qt::Key_Backspace, "\b");
    Tecla(texto, Qt::Key_5, "5");
    EXPECT_EQ(texto->text(), "15");
    // A pasted size follows the regional form: "1.000" is a thousand where "." groups
    // thousands, one where it is the decimal mark.
    const QLocale antes = LocalRegional();
    for (const auto& [local, tamano] : {std::pair{QLocale(QLocale::Spanish, QLocale::Argentina), 1000},
                                        std::pair{QLocale::c(), 1}}) {
        FijarLocalRegional(local);
        texto->setText("1.000");
        Tecla(texto, Qt::Key_Return);
        EXPECT_EQ(g->PageSize(), tamano) << local.name().toStdString();
    }
    FijarLocalRegional(antes);
}

// What the page-size box shows after it was edited is the whole number, "2000" included.
TEST_F(PruebaGrilla, TamanoEscritoSeVeEntero)
{
    CrearLog(45);
    auto g = GrillaCargada(Log, 20);
    g->show();
    QLineEdit* texto = g->CboRegistros->lineEdit();
    for (const QString escrito : {"2000", "2500", "15", "1000"}) {
        texto->setFocus();
        texto->clear();
        for (const QChar ch : escrito)
            Tecla(texto, Qt::Key_0 + ch.digitValue(), QString(ch));
        if (escrito == "2500")
            Mensajes::Responder(vbOK);
        Tecla(texto, Qt::Key_Return);
        QApplication::processEvents();
        // The caret stands after the last digit: the first one starts inside the box.
        const QRect caret = texto->inputMethodQuery(Qt::ImCursorRectangle).toRect();
        const int fin = caret.left() + caret.width() / 2;
        EXPECT_GE(fin - texto->fontMetrics().horizontalAdvance(texto->text()), 0) << escrito.toStdString();
        EXPECT_LE(fin, texto->width()) << escrito.toStdString();
    }
    g->hide();
}

// A grid taken down while it is shown and a person is editing its page-size box: the box's
// last signals (its edit ends as the focus goes) reach no handler of the grid.
TEST_F(PruebaGrilla, DestruidaMientrasSeEditaElTamano)
{
    CrearLog(45);
    auto g = GrillaCargada(Log, 20);
    g->show();
    g->activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(g.get()));
    QLineEdit* texto = g->CboRegistros->lineEdit();
    texto->setFocus();
    texto->clear();
    Tecla(texto, Qt::Key_1, "1");
    Tecla(texto, Qt::Key_5, "5");
    ASSERT_EQ(texto->text(), "15");
    g.reset();
}

TEST_F(PruebaGrilla, SentenciasEspeciales)
{
    CrearLog(45, {"INSERT INTO PROCEDIMIENTOS (NOMBRE, CUERPO) VALUES ('sp_Log', "
                  "'SELECT ID, Tabla FROM MV_TRANSMISIONESLOG WHERE ID <= ?1')",
                  "CREATE TABLE FECHAS (ID INTEGER PRIMARY KEY, ALTA datetime)",
                  "INSERT INTO FECHAS VALUES (1, '2024-01-05 00:00:00'), (2, '2023-12-31 00:00:00'), "
                  "(3, '2024-02-01 00:00:00')"});
    {
        // A statement that names a missing key column: the layer reports it, then the caller's
        // statement shows whole.
        Mensajes::Responder(vbIgnore);
        auto g = GrillaCargada(Log, 20, Via::Directa, "NOEXISTE");
        EXPECT_EQ(g->MsFlexGrid1->Rows() - 1, 45);
    }
    {
        auto g = GrillaCargada("exec sp_Log 30", 20);
        EXPECT_EQ(g->MsFlexGrid1->Rows() - 1, 30);
        EXPECT_EQ(g->UltimaPagina(), 2);
    }
    {
        Mensajes::Responder(vbOK);
        auto g = GrillaCargada("SELECT Tabla, COUNT(*) FROM MV_TRANSMISIONESLOG group by Tabla", 20);
        EXPECT_FALSE(g->isEnabled());
        EXPECT_TRUE(Mensajes::Preguntas().back().texto.contains("''GROUP BY''"));
    }
    {
        // A date column is shown as text but sorts as a date.
        auto g = GrillaCargada("SELECT ID, ALTA FROM FECHAS", 2);
        EXPECT_EQ(Columna(*g->MsFlexGrid1, 2), QStringList({"05/01/2024", "31/12/2023"}));
        g->MsFlexGrid1->SetCol(2);
        g->ImgOrdenAsc_Click();
        EXPECT_EQ(Columna(*g->MsFlexGrid1, 2), QStringList({"31/12/2023", "05/01/2024"}));
        EXPECT_EQ(g->MsFlexGrid1->CellBackColorEn(0, 2), QColor(217, 246, 210));
        g->CargarPagina(2);
        EXPECT_EQ(Columna(*g->MsFlexGrid1, 2), QStringList({"01/02/2024"}));
    }
}

TEST_F(PruebaGrilla, CancelarYOcupado)
{
    CrearLog(5000);
    auto g = GrillaCargada(Log, 2000);
    ASSERT_EQ(g->UltimaPagina(), 3);
    int lecturas = 0;
    QObject::connect(g.get(), &QlDbGridUDB::PaginaCargada, g.get(), [&](int&) { ++lecturas; });

    // A page button pressed while the control rebuilds its list is ignored.
    QMetaObject::invokeMethod(g->cmdSiguiente, "click", Qt::QueuedConnection);
    g->CboRegistros->setEditText("1");
    Tecla(g->CboRegistros->lineEdit(), Qt::Key_Return);
    EXPECT_EQ(g->PaginaActual(), 1);
    EXPECT_EQ(lecturas, 1);
    EXPECT_EQ(g->UltimaPagina(), 5000);
    EXPECT_EQ(g->cboPagSelect->count(), 5000);

    // "Cancelar carga..." during the walk of the page list stops it there; the page is shown,
    // the caption counts every page and the pages after the list are still reached.
    g->CargarPagina(1);
    QObject::connect(g->Pbar, &QProgressBar::valueChanged, g.get(), [&](int v) {
        if (v == 70)
            QMetaObject::invokeMethod(g->CmdCancel, "click", Qt::QueuedConnection);
    });
    g->CboRegistros->setEditText("1");
    Tecla(g->CboRegistros->lineEdit(), Qt::Key_Return);
    EXPECT_EQ(g->UltimaPagina(), 5000);
    EXPECT_LT(g->cboPagSelect->count(), 5000);
    EXPECT_GT(g->cboPagSelect->count(), 0);
    EXPECT_EQ(g->PaginaActual(), 1);
    EXPECT_EQ(g->lblPaginas->text(), TextoPaginas(1, 5000));
    g->cmdUltimo->click();
    EXPECT_EQ(g->PaginaActual(), 5000);
    EXPECT_EQ(g->cboPagSelect->count(), 5000);
    EXPECT_EQ(g->cboPagSelect->currentText(), "5000");
    EXPECT_EQ(Columna(*g->MsFlexGrid1, 0), QStringList({"5000"}));
    EXPECT_EQ(g->lblPaginas->text(), TextoPaginas(5000, 5000));
}

TEST(Control, PropiedadesGuardadas)
{
    QlDbGridUDB g;
    g.InitProperties();
    EXPECT_EQ(g.PageSize(), 4000);
    EXPECT_FALSE(g.AnchoColFijo());
    EXPECT_EQ(g.PaginaActual(), 1);
    EXPECT_EQ(g.UltimaPagina(), 0);
    QStringList avisos;
    QObject::connect(&g, &QlDbGridUDB::PropertyChanged, &g, [&](const QString& n) { avisos << n; });
    g.Setsql("SELECT * FROM T");
    EXPECT_EQ(g.sql(), "SELECT * FROM T ");
    EXPECT_EQ(avisos, QStringList({"SQL"}));

    BolsaPropiedades bolsa;
    g.WriteProperties(bolsa);
    EXPECT_FALSE(bolsa.Tiene("Find"));
    EXPECT_FALSE(bolsa.Tiene("AlignCommandBar"));
    EXPECT_TRUE(bolsa.Tiene("PageSize"));
    EXPECT_TRUE(bolsa.Tiene("OcultarOrdenar"));

    // A stored set read back: names in any case, defaults for what is missing.
    BolsaPropiedades guardada;
    guardada.Escribir("sql", "SELECT * FROM T");
    guardada.Escribir("ORDER", 2);
    QlDbGridUDB h;
    h.ReadProperties(guardada);
    EXPECT_EQ(h.sql(), "SELECT * FROM T");
    EXPECT_EQ(h.Order(), 2);
    EXPECT_EQ(h.PageSize(), 5);
    EXPECT_TRUE(h.AnchoColFijo());
    EXPECT_EQ(h.FormatDate(), 103);
}

TEST(Control, Disposicion)
{
    const GeometriaGrilla base;
    const struct { int W, H, cmd, fil; RectTwips grilla, comandos, filtros; } casos[] = {
        {9000, 6000, 2, 1, {45, 465, 8900, 4745}, {60, 5145, 8900, 600}, {45, -60, 8900, 540}},
        {9000, 6000, 1, 2, {45, 600, 8900, 4745}, {60, 0, 8900, 600}, {45, 5345, 8900, 540}},
        // Unknown bar places leave the bars; a size below zero is skipped.
        {9000, 6000, 5, 7, {45, 465, 8175, 4125}, {60, 4530, 8145, 600}, {45, -60, 8205, 540}},
        {50, 900, 2, 1, {45, 465, 8175, 4125}, {60, 4525, 8175, 600}, {45, -60, 8175, 540}},
    };
    for (const auto& c : casos) {
        const GeometriaGrilla g = DisponerGrilla(base, c.W, c.H, c.cmd, c.fil);
        EXPECT_EQ(g.grilla, c.grilla) << c.W << "x" << c.H << " " << c.cmd << c.fil;
        EXPECT_EQ(g.comandos, c.comandos) << c.W << "x" << c.H << " " << c.cmd << c.fil;
        EXPECT_EQ(g.filtros, c.filtros) << c.W << "x" << c.H << " " << c.cmd << c.fil;
        EXPECT_EQ(g.pbar.left, c.W - 1320 - 100);
        EXPECT_EQ(g.cancelar.left, c.W - 1320 - 100 - 1320 - 100);
    }
}
