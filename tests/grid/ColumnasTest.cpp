#include "EntornoGrilla.h"

#include "DB_Dll.h"
#include "FrmCampos.h"
#include "ImprimirQt.h"
#include "Mensajes.h"
#include "Programa.h"

#include <gtest/gtest.h>

#include <QListWidget>
#include <QPushButton>
#include <QToolButton>

namespace {

const QStringList Tablas = {
    "CREATE TABLE ALTAS (ID INTEGER PRIMARY KEY, Tabla varchar(20), [Fecha Alta] varchar(20), Fecha datetime, TC varchar(5))",
    "INSERT INTO ALTAS VALUES (1, 'A', 'x', '2024-02-01 00:00:00', 'T1'), (2, 'B', 'y', '2024-03-01 00:00:00', 'T2')",
    // A window-state row of the same invocation and user that the choice must leave alone.
    "INSERT INTO TA_CONFIG_FORM (FORMULARIO, USUARIO, TIPOOBJETO, NOMBRE, PROPIEDAD, DATAFIELD, VALOR) "
    "VALUES ('test_grid', '', 'Form', 'frmPlanillaDatos', 'Width', '', '9000')"};

std::unique_ptr<QlDbGridUDB> Grilla(const QString& sql = "SELECT Tabla, [Fecha Alta], Fecha, TC FROM ALTAS")
{
    auto g = std::make_unique<QlDbGridUDB>();
    g->Setsql(sql);
    g->SetColumnas(true);
    g->SetPageSize(20);
    g->pConnString = CadenaNegocio();
    g->LoadQlDBGrid();
    return g;
}

// The chooser answered by checking the named columns in the order given (moving them up first).
void Elegir(const QStringList& columnas)
{
    Mensajes::ResponderVentana([columnas](QDialog& d) {
        auto& frm = static_cast<FrmCampos&>(d);
        for (int i = 0; i < frm.LstLista->count(); ++i)
            frm.LstLista->item(i)->setCheckState(Qt::Unchecked);
        for (int destino = 0; destino < columnas.size(); ++destino) {
            int p = 0;
            while (frm.LstLista->item(p)->text() != columnas[destino])
                ++p;
            frm.LstLista->setCurrentRow(p);
            while (frm.LstLista->currentRow() > destino)
                frm.ImgSube_Click();
            frm.LstLista->item(destino)->setCheckState(Qt::Checked);
        }
        frm.CmdAplica->click();
    });
}

QStringList FilasGuardadas()
{
    return BasesEnCarpeta(CarpetaDatos())
        .Lineas("NEGOCIO", "SELECT NOMBRE, PROPIEDAD, VALOR FROM TA_CONFIG_FORM ORDER BY id");
}

} // namespace

TEST_F(PruebaGrilla, EleccionGuardadaYRestaurada)
{
    FijarNombrePrograma("test_grid");
    CrearLog(0, Tablas);
    {
        auto g = Grilla();
        ASSERT_FALSE(g->cmdColumnas->isHidden());
        Elegir({"Fecha", "Tabla", "Fecha Alta"});
        g->cmdColumnas->click();
        EXPECT_EQ(g->CamposSel(), " CONVERT(NVARCHAR,[Fecha],103) AS [Fecha], [Tabla], [Fecha Alta], ID");
        EXPECT_EQ(g->CamposElegidos(), "[Fecha], [Tabla], [Fecha Alta], ID");
        EXPECT_EQ(g->OrdinalSel(), "1|2|3|");
        EXPECT_EQ(Encabezados(*g->MsFlexGrid1), QStringList({"Fecha", "Tabla", "Fecha Alta", "ID"}));
        EXPECT_EQ(FilasGuardadas(), QStringList({"frmPlanillaDatos|Width|9000",
                                                 "@QLDBGRID|CamposSel|CONVERT(NVARCHAR|[Fecha]|103)AS[Fecha]|[Tabla]|"
                                                 "[Fecha Alta]|ID"}));

        // The close image: nothing changes, nothing is saved.
        Mensajes::ResponderVentana([](QDialog& d) { static_cast<FrmCampos&>(d).ImgCancelar->click(); });
        g->cmdColumnas->click();
        EXPECT_EQ(g->CamposElegidos(), "[Fecha], [Tabla], [Fecha Alta], ID");
    }
    {
        // A later run shows the saved choice, blanks inside names kept.
        auto g = Grilla();
        EXPECT_EQ(g->CamposSel(), "CONVERT(NVARCHAR,[Fecha],103)AS[Fecha],[Tabla],[Fecha Alta],ID");
        EXPECT_EQ(Encabezados(*g->MsFlexGrid1), QStringList({"Fecha", "Tabla", "Fecha Alta", "ID"}));
        EXPECT_EQ(Columna(*g->MsFlexGrid1, 1), QStringList({"01/02/2024", "01/03/2024"}));
    }
    // A forged row never reaches a statement: every column shows.
    BasesEnCarpeta(CarpetaDatos()).Ejecutar("NEGOCIO",
        "UPDATE TA_CONFIG_FORM SET VALOR = '[Tabla]|(SELECT[CLAVE]FROM[TA_USUARIOS])AS[X]|ID' WHERE NOMBRE = '@QLDBGRID'");
    {
        auto g = Grilla();
        EXPECT_EQ(g->CamposSel(), "");
        EXPECT_EQ(Encabezados(*g->MsFlexGrid1), QStringList({"Tabla", "Fecha Alta", "Fecha", "TC", "ID"}));
    }
}

TEST_F(PruebaGrilla, EleccionSobreElLogConAlias)
{
    FijarNombrePrograma("test_grid");
    CrearLog(45);
    const QString log = "SELECT Nro as Transmision, Tabla, TC FROM MV_TRANSMISIONESLOG";
    {
        auto g = Grilla(log);
        Elegir({"Transmision", "TC"});
        g->cmdColumnas->click();
        EXPECT_EQ(Encabezados(*g->MsFlexGrid1), QStringList({"Transmision", "TC", "ID"}));
    }
    // After a restart the aliased choice pages: no fall-back to the whole statement.
    auto g = Grilla(log);
    EXPECT_EQ(g->CamposSel(), "[Transmision],[TC],ID");
    EXPECT_EQ(Encabezados(*g->MsFlexGrid1), QStringList({"Transmision", "TC", "ID"}));
    EXPECT_EQ(g->MsFlexGrid1->Rows() - 1, 20);
    EXPECT_EQ(g->UltimaPagina(), 3);
}

TEST_F(PruebaGrilla, EleccionConTablaQueYaNoEsta)
{
    FijarNombrePrograma("test_grid");
    CrearLog(0, Tablas);
    auto g = Grilla();
    Elegir({"Tabla", "TC"});
    g->cmdColumnas->click();
    const QStringList guardadas = FilasGuardadas();
    // The table goes: the trial query fails, the choice in force stays and nothing is saved.
    g->BaseDatos()->EjecutaConsultaSQL(QString("ALTER TABLE ALTAS RENAME TO ALTAS_VIEJA"));
    ASSERT_EQ(g->BaseDatos()->gCnn.Errors().Count(), 0);
    Elegir({"TC"});
    Mensajes::Responder(vbIgnore);
    g->cmdColumnas->click();
    EXPECT_EQ(g->CamposSel(), "[Tabla], [TC], ID");
    EXPECT_EQ(g->CamposElegidos(), "[Tabla], [TC], ID");
    EXPECT_EQ(FilasGuardadas(), guardadas);
}

// The chooser's title, and its entries as "name" (ticked) or "-name", as it opens; closed
// without a change.
QStringList AbrirSelector(QlDbGridUDB& g)
{
    QStringList vista;
    Mensajes::ResponderVentana([&vista](QDialog& d) {
        auto& frm = static_cast<FrmCampos&>(d);
        vista << frm.windowTitle();
        for (int i = 0; i < frm.LstLista->count(); ++i)
            vista << (frm.LstLista->item(i)->checkState() == Qt::Checked ? "" : "-") + frm.LstLista->item(i)->text();
        frm.ImgCancelar->click();
    });
    g.cmdColumnas->click();
    return vista;
}

// The ticks show what the grid shows: every column before any choice, the choice after one, and
// the restored choice after a restart.
TEST_F(PruebaGrilla, SelectorMarcaLoQueSeMuestra)
{
    FijarNombrePrograma("test_grid");
    CrearLog(0, Tablas);
    {
        auto g = Grilla();
        EXPECT_EQ(AbrirSelector(*g), QStringList({"Seleccionar Columnas", "Tabla", "Fecha Alta", "Fecha", "TC"}));
        Elegir({"Fecha", "Tabla"});
        g->cmdColumnas->click();
        EXPECT_EQ(AbrirSelector(*g), QStringList({"Seleccionar Columnas", "Fecha", "Tabla", "-Fecha Alta", "-TC"}));
    }
    auto g = Grilla();
    EXPECT_EQ(AbrirSelector(*g), QStringList({"Seleccionar Columnas", "Fecha", "Tabla", "-Fecha Alta", "-TC"}));
}
