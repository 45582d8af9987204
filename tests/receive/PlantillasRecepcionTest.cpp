// Template encodings shared with the sending window, and loading a reception template.
#include "ControlesPrueba.h"
#include "EntornoCiclo.h"
#include "Plantillas.h"

#include <QCheckBox>
#include <QComboBox>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>

#include "Mensajes.h"

namespace {

// Builds a checkable list of unticked entries under `padre`, which as its Qt parent deletes it
// with itself.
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

} // namespace

TEST(Plantillas, BarListsAndBoxValues)
{
    QWidget padre;
    QListWidget* l = Lista(&padre, {"MA_CUENTAS", "V_MV_CPTE", "V_MV_CPTE_ELECTRONICOS"});
    // Only names between bars tick an entry, matched regardless of case ('ma_cuentas' ticks
    // MA_CUENTAS). Each call clears the ticks of the previous case, so a null or bar-less value
    // leaves none.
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
    // ListaEnBarras writes the ticked entries in the list's own order, each as |NAME|, whatever
    // order the bars came in; with no tick it gives an empty string.
    MarcarListaDesdeBarras(*l, Valor("|V_MV_CPTE_ELECTRONICOS||MA_CUENTAS|"));
    EXPECT_EQ(ListaEnBarras(*l), "|MA_CUENTAS||V_MV_CPTE_ELECTRONICOS|");   // list order
    MarcarListaDesdeBarras(*l, Valor());
    EXPECT_EQ(ListaEnBarras(*l), "");

    // Any nonzero number, 2 and -1 included, and the text "1" give 1; null, empty, zero, "0" and
    // other text give 0.
    const struct { Valor v; int casilla; } valores[] = {
        {Valor::Nulo(), 0}, {Valor(), 0}, {Valor(""), 0}, {Valor(0), 0}, {Valor(2), 1},
        {Valor(-1), 1},     {Valor("1"), 1}, {Valor("0"), 0}, {Valor("x"), 0}};
    for (const auto& c : valores)
        EXPECT_EQ(ValorCasilla(c.v), c.casilla) << (c.v.EsNuloOVacio() ? "null/empty" : c.v.Texto().toStdString());
}

class PlantillaRecepcion : public EntornoCiclo {};

TEST_F(PlantillaRecepcion, ChoosingATemplateLoadsItsPathBoxesAndTicks)
{
    // Diaria exists with both types R and T, and Envio only as T. Only the R row is listed and
    // loaded, so Envio stays out and Diaria brings the R row's path and lists.
    Sql("SUCURSAL1", "INSERT INTO MV_TRANSMISIONESCFG (Nombre, Tipo, RutaArchivos, EnviaMail, RetransMaestros, "
                     "RetransMovimientos, TMaestros, TMovimientos) VALUES "
                     "('Diaria', 'R', '/datos/p.rar', 2, 0, NULL, '|MA_CUENTAS||V_TA_UNIDAD|', '|V_MV_STOCK|'),"
                     "('Diaria', 'T', '/otra', 1, 1, 1, '|TA_PAISES|', '|MV_VIAJES|'),"
                     "('Envio', 'T', '/otra', 1, 1, 1, '', '')");
    Arrancar();
    FrmRecepcionC5 f;
    f.CargarPlantillas();
    // The placeholder entry plus Diaria, with no entry selected until one is chosen.
    ASSERT_EQ(f.cmbPlantilla->count(), 2);   // sending templates are not listed
    EXPECT_EQ(f.cmbPlantilla->itemText(0), QString::fromUtf8("(Ninguna Plantilla de Configuración)"));
    EXPECT_EQ(f.cmbPlantilla->currentIndex(), -1);

    // The name matches regardless of case; an unknown name returns false, as checked at the end.
    EXPECT_TRUE(f.ElegirPlantilla("diaria"));
    EXPECT_EQ(f.txtPlantilla->text(), "Diaria");
    EXPECT_EQ(f.CampoDe("Ubicacion_Archivo")->text(), "/datos/p.rar");
    // EnviaMail 2 ticks ChkSoloAltas, RetransMaestros 0 leaves ChkRemitosUNeg clear, and a NULL
    // RetransMovimientos leaves ChkVentas clear.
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

// The ticks and box states written by one form come back in a new form, and a tristate box's
// partial state returns as partial, not ticked.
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
    // A lowercase table name still counts as selected, while 'V_MV_CPTE ' with the group written
    // 'Mov' does not.
    EXPECT_TRUE(g.TablaSeleccionada("v_mv_cpte", "MOV"));
    EXPECT_FALSE(g.TablaSeleccionada("V_MV_CPTE ", "Mov"));
}

namespace {
// Every combo entry in order, so the placeholder and the names are compared in one assertion.
QStringList Entradas(const QComboBox* c)
{
    QStringList t;
    for (int i = 0; i < c->count(); ++i)
        t << c->itemText(i);
    return t;
}
} // namespace

TEST_F(PlantillaRecepcion, SaveLoadAndDeleteAsTyped)
{
    // O'Brien exists only as a sending row and Zeta as a reception row with NULL columns. The
    // quote in the name and in the path must come back unchanged through save and load.
    Sql("SUCURSAL1", "INSERT INTO MV_TRANSMISIONESCFG (Nombre, Tipo, RutaArchivos, TMaestros) VALUES "
                     "('O''Brien', 'T', '/envio', '|TA_PAISES|'), ('Zeta', 'R', NULL, NULL)");
    Arrancar();
    FrmRecepcionC5 f;
    f.CargarPlantillas();
    f.lstMaestros->findItems("MA_CUENTAS", Qt::MatchExactly).front()->setCheckState(Qt::Checked);
    f.lstMovimientos->findItems("V_MV_CPTE", Qt::MatchExactly).front()->setCheckState(Qt::Checked);
    f.CampoDe("Ubicacion_Archivo")->setText("/datos/d'Ors.rar");
    f.ChkSoloAltas->setChecked(true);
    // Typed with spaces around it; the row below is named O'Brien, so the name is saved trimmed.
    f.txtPlantilla->setText("  O'Brien ");
    // Saving twice under the same name still leaves a single O'Brien reception row below.
    for (int vez = 0; vez < 2; ++vez) {
        Mensajes::Responder(vbOK);
        f.cmdGuardarCfg->click();
        EXPECT_EQ(Mensajes::Preguntas().back().texto, QString::fromUtf8("Grabación Finalizada!!!"));
        EXPECT_EQ(Mensajes::Preguntas().back().titulo, "Aviso al Usuario");
    }
    // Unticked boxes store 0, the lists keep their |NAME| form inside the pipe-joined row, and
    // Zeta's NULL columns come out empty.
    EXPECT_EQ(Filas("SUCURSAL1", "SELECT Nombre, RutaArchivos, EnviaMail, RetransMaestros, TMaestros, TMovimientos "
                                 "FROM MV_TRANSMISIONESCFG WHERE Tipo = 'R' ORDER BY Nombre"),
              QStringList({"O'Brien|/datos/d'Ors.rar|1|0||MA_CUENTAS|||V_MV_CPTE|", "Zeta|||||"}));
    // The sending row that shares the name is left as it was.
    EXPECT_EQ(Filas("SUCURSAL1", "SELECT RutaArchivos, TMaestros FROM MV_TRANSMISIONESCFG WHERE Tipo = 'T'"),
              QStringList({"/envio||TA_PAISES|"}));
    // The combo is refilled after saving, with O'Brien once and nothing selected.
    EXPECT_EQ(Entradas(f.cmbPlantilla), QStringList({QString::fromUtf8("(Ninguna Plantilla de Configuración)"), "O'Brien", "Zeta"}));
    EXPECT_EQ(f.cmbPlantilla->currentIndex(), -1);

    // Loaded back; a template with NULL columns clears the boxes and the ticks.
    ASSERT_TRUE(f.ElegirPlantilla("Zeta"));
    EXPECT_TRUE(Marcadas(f.lstMaestros).isEmpty());
    EXPECT_FALSE(f.ChkSoloAltas->isChecked());
    EXPECT_EQ(f.CampoDe("Ubicacion_Archivo")->text(), "");
    ASSERT_TRUE(f.ElegirPlantilla("O'Brien"));
    EXPECT_EQ(Marcadas(f.lstMaestros), QStringList({"MA_CUENTAS"}));
    EXPECT_EQ(Marcadas(f.lstMovimientos), QStringList({"V_MV_CPTE"}));
    EXPECT_EQ(f.CampoDe("Ubicacion_Archivo")->text(), "/datos/d'Ors.rar");
    EXPECT_TRUE(f.ChkSoloAltas->isChecked());

    // Delete: No changes nothing; Yes removes the reception row only.
    Mensajes::Responder(vbNo);
    f.cmdEliminarCFG->click();
    EXPECT_EQ(Mensajes::Preguntas().back().titulo, QString::fromUtf8("Atención"));
    // No on the Yes/No question keeps all three entries.
    EXPECT_EQ(Mensajes::Preguntas().back().estilo, vbYesNo + vbQuestion);
    EXPECT_EQ(f.cmbPlantilla->count(), 3);
    Mensajes::Responder(vbYes);
    f.cmdEliminarCFG->click();
    EXPECT_EQ(Entradas(f.cmbPlantilla), QStringList({QString::fromUtf8("(Ninguna Plantilla de Configuración)"), "Zeta"}));
    // Yes removes O'Brien from the combo, while its sending row still counts one in the table.
    EXPECT_EQ(Filas("SUCURSAL1", "SELECT COUNT(*) FROM MV_TRANSMISIONESCFG WHERE Nombre = 'O''Brien'"), QStringList({"1"}));
}

// A name of only spaces is refused by both save and delete with an information box, and no row is
// written.
TEST_F(PlantillaRecepcion, BlankNamesUnknownNamesAndAFailedDelete)
{
    Arrancar();
    FrmRecepcionC5 f;
    f.Inicializa();
    f.CargarPlantillas();
    const QString aviso = QString::fromUtf8("Debe ingresar el nombre de la Plantilla de Configuración!!!");
    f.txtPlantilla->setText("   ");
    for (QPushButton* b : {f.cmdGuardarCfg, f.cmdEliminarCFG}) {
        Mensajes::Responder(vbOK);
        b->click();
        EXPECT_EQ(Mensajes::Preguntas().back().texto, aviso);
        EXPECT_EQ(Mensajes::Preguntas().back().titulo, "Aviso al operador...");
        EXPECT_EQ(Mensajes::Preguntas().back().estilo, vbInformation);
    }
    EXPECT_EQ(Filas("SUCURSAL1", "SELECT COUNT(*) FROM MV_TRANSMISIONESCFG"), QStringList({"0"}));

    // Yes on a name nobody carries: nothing deleted, the header reset and the combo refilled.
    f.txtPlantilla->setText("Nadie");
    f.txtFields[0]->setText("77");
    f.cmbPlantilla->setCurrentIndex(0);
    Mensajes::Responder(vbYes);
    f.cmdEliminarCFG->click();
    // The first field had been set to 77, so seeing 1 shows that the header was reset even though
    // no row matched.
    EXPECT_EQ(f.txtFields[0]->text(), "1");
    EXPECT_EQ(f.cmbPlantilla->currentIndex(), -1);

    // A trigger aborts every delete, so the delete fails and its message must reach a critical
    // box.
    Sql("SUCURSAL1", "INSERT INTO MV_TRANSMISIONESCFG (Nombre, Tipo) VALUES ('Fija', 'R');"
                     "CREATE TRIGGER fija BEFORE DELETE ON MV_TRANSMISIONESCFG BEGIN SELECT RAISE(ABORT, 'no se borra'); END");
    f.txtPlantilla->setText("Fija");
    Mensajes::Responder(vbYes);
    // The replies are used in order: the first answers the Yes/No question, the second the error
    // box.
    Mensajes::Responder(vbOK);
    f.cmdEliminarCFG->click();
    EXPECT_TRUE(Mensajes::Preguntas().back().texto.contains("no se borra"));
    EXPECT_EQ(Mensajes::Preguntas().back().estilo, vbCritical);
    // After the failed delete the combo holds two entries.
    EXPECT_EQ(f.cmbPlantilla->count(), 2);
}
