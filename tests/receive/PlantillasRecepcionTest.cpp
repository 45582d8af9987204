// Template encodings shared with the sending window, and loading a reception template.
#include "EntornoCiclo.h"
#include "Plantillas.h"

#include <QCheckBox>
#include <QComboBox>
#include <QLineEdit>
#include <QListWidget>

namespace {

QListWidget* Lista(QWidget* padre, const QStringList& entradas)
{
    auto* l = new QListWidget(padre);
    for (const QString& e : entradas) {
        auto* item = new QListWidgetItem(e, l);
        item->setFlags(item->flags() | Qt::ItemIsUserCheckable);
        item->setCheckState(Qt::Unchecked);
    }
    return l;
}

QStringList Marcadas(const QListWidget* l)
{
    QStringList t;
    for (int i = 0; i < l->count(); ++i)
        if (l->item(i)->checkState() == Qt::Checked)
            t << l->item(i)->text();
    return t;
}

} // namespace

TEST(Plantillas, BarListsAndBoxValues)
{
    QWidget padre;
    QListWidget* l = Lista(&padre, {"MA_CUENTAS", "V_MV_CPTE", "V_MV_CPTE_ELECTRONICOS"});
    const struct { Valor barras; QStringList marcadas; } casos[] = {
        {Valor("|ma_cuentas||V_MV_CPTE_ELECTRONICOS|"), {"MA_CUENTAS", "V_MV_CPTE_ELECTRONICOS"}},
        {Valor("|V_MV_CPTEINSUMOS||V_MV_CPTE|"), {"V_MV_CPTE"}},   // unknown names ignored
        {Valor::Nulo(), {}},
        {Valor("MA_CUENTAS"), {}},                                   // only between bars
    };
    for (const auto& c : casos) {
        MarcarListaDesdeBarras(*l, c.barras);
        EXPECT_EQ(Marcadas(l), c.marcadas) << (c.barras.EsNulo() ? "NULL" : c.barras.Texto().toStdString());
    }
    MarcarListaDesdeBarras(*l, Valor("|V_MV_CPTE_ELECTRONICOS||MA_CUENTAS|"));
    EXPECT_EQ(ListaEnBarras(*l), "|MA_CUENTAS||V_MV_CPTE_ELECTRONICOS|");   // list order
    MarcarListaDesdeBarras(*l, Valor());
    EXPECT_EQ(ListaEnBarras(*l), "");

    const struct { Valor v; int casilla; } valores[] = {
        {Valor::Nulo(), 0}, {Valor(), 0}, {Valor(""), 0}, {Valor(0), 0}, {Valor(2), 1},
        {Valor(-1), 1},     {Valor("1"), 1}, {Valor("0"), 0}, {Valor("x"), 0}};
    for (const auto& c : valores)
        EXPECT_EQ(ValorCasilla(c.v), c.casilla) << (c.v.EsNuloOVacio() ? "null/empty" : c.v.Texto().toStdString());
}

class PlantillaRecepcion : public EntornoCiclo {};

TEST_F(PlantillaRecepcion, ChoosingATemplateLoadsItsPathBoxesAndTicks)
{
    Sql("SUCURSAL1", "INSERT INTO MV_TRANSMISIONESCFG (Nombre, Tipo, RutaArchivos, EnviaMail, RetransMaestros, "
                     "RetransMovimientos, TMaestros, TMovimientos) VALUES "
                     "('Diaria', 'R', '/datos/p.rar', 2, 0, NULL, '|MA_CUENTAS||V_TA_UNIDAD|', '|V_MV_STOCK|'),"
                     "('Diaria', 'T', '/otra', 1, 1, 1, '|TA_PAISES|', '|MV_VIAJES|'),"
                     "('Envio', 'T', '/otra', 1, 1, 1, '', '')");
    Arrancar();
    FrmRecepcionC5 f;
    f.CargarPlantillas();
    ASSERT_EQ(f.cmbPlantilla->count(), 2);   // sending templates are not listed
    EXPECT_EQ(f.cmbPlantilla->itemText(0), QString::fromUtf8("(Ninguna Plantilla de Configuración)"));
    EXPECT_EQ(f.cmbPlantilla->currentIndex(), -1);

    EXPECT_TRUE(f.ElegirPlantilla("diaria"));
    EXPECT_EQ(f.txtPlantilla->text(), "Diaria");
    EXPECT_EQ(f.CampoDe("Ubicacion_Archivo")->text(), "/datos/p.rar");
    EXPECT_TRUE(f.ChkSoloAltas->isChecked());          // a saved grey box loads ticked
    EXPECT_FALSE(f.ChkRemitosUNeg->isChecked());
    EXPECT_FALSE(f.ChkVentas->isChecked());
    EXPECT_EQ(Marcadas(f.lstMaestros), QStringList({"MA_CUENTAS", "V_TA_UNIDAD"}));
    EXPECT_EQ(Marcadas(f.lstMovimientos), QStringList({"V_MV_STOCK"}));

    // The first entry clears every tick and the name, and keeps the path and the boxes.
    f.cmbPlantilla->setCurrentIndex(0);
    f.cmbPlantilla_Click();
    EXPECT_EQ(f.txtPlantilla->text(), "");
    EXPECT_TRUE(Marcadas(f.lstMaestros).isEmpty());
    EXPECT_TRUE(Marcadas(f.lstMovimientos).isEmpty());
    EXPECT_EQ(f.CampoDe("Ubicacion_Archivo")->text(), "/datos/p.rar");
    EXPECT_TRUE(f.ChkSoloAltas->isChecked());
    EXPECT_FALSE(f.ElegirPlantilla("No existe"));
}

TEST_F(PlantillaRecepcion, SelectionIsSavedAndRestored)
{
    Arrancar();
    {
        FrmRecepcionC5 f;
        f.CargarListas();
        f.lstMovimientos->findItems("V_MV_CPTE", Qt::MatchExactly).front()->setCheckState(Qt::Checked);
        f.ChkVentas->setTristate(true);
        f.ChkVentas->setCheckState(Qt::PartiallyChecked);
        f.GrabarSeleccion();
    }
    FrmRecepcionC5 g;
    g.CargarListas();
    EXPECT_EQ(Marcadas(g.lstMovimientos), QStringList({"V_MV_CPTE"}));
    EXPECT_EQ(g.ChkVentas->checkState(), Qt::PartiallyChecked);
    EXPECT_EQ(g.ChkRemitosUNeg->checkState(), Qt::Unchecked);
    EXPECT_TRUE(g.TablaSeleccionada("v_mv_cpte", "MOV"));
    EXPECT_FALSE(g.TablaSeleccionada("V_MV_CPTE ", "Mov"));
}
