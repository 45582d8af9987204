#include "FrmCampos.h"

#include "ImprimirQt.h"

#include <gtest/gtest.h>

#include <QListWidget>

namespace {

QStringList Textos(const std::vector<EntradaCampo>& e, bool soloMarcadas)
{
    QStringList l;
    for (const EntradaCampo& x : e)
        if (!soloMarcadas || x.marcada)
            l << x.texto;
    return l;
}

} // namespace

TEST(Selector, CargaAplicaYMueve)
{
    // The chosen ones first, checked, in their order; the others in statement order; the key apart.
    const ListaCampos l = ListaInicialCampos("[Tabla]|[TC]|[Fecha]|[Registros]|ID|", "[Fecha],[Tabla], ID", "3|1|");
    EXPECT_EQ(Textos(l.entradas, false), QStringList({"Fecha", "Tabla", "TC", "Registros"}));
    EXPECT_EQ(Textos(l.entradas, true), QStringList({"Fecha", "Tabla"}));
    EXPECT_EQ(l.clave, "ID");
    // A list whose last entry lacks its "|" ends before it.
    EXPECT_EQ(ListaInicialCampos("[A]|[B]|ID", "", "").clave, "B");

    const CamposAplicados a = AplicarCampos({{"Fecha", true}, {"TC", false}, {"Tabla", true}}, "ID");
    EXPECT_EQ(a.gCamposSel, "[Fecha], [Tabla], [ID]");
    EXPECT_EQ(a.gOrdinalSel, "1|3|");
    EXPECT_EQ(a.gCamposOrden, "[Fecha], [TC], [Tabla], [ID]");
    const CamposAplicados ninguno = AplicarCampos({{"Fecha", false}}, "ID");
    EXPECT_EQ(ninguno.gCamposSel, "");
    EXPECT_EQ(ninguno.gOrdinalSel, "");

    FrmCampos frm;
    frm.gCampos = "[A]|[B]|[C]|ID|";
    frm.Form_Load();
    ASSERT_EQ(frm.LstLista->count(), 3);
    frm.LstLista->item(0)->setCheckState(Qt::Checked);
    frm.LstLista->setCurrentRow(0);
    frm.ImgSube_Click();   // the first one cannot go up
    EXPECT_EQ(frm.LstLista->item(0)->text(), "A");
    EXPECT_EQ(frm.LstLista->item(0)->checkState(), Qt::Checked);
    frm.ImgBaja_Click();   // down one, unchecked, still selected
    EXPECT_EQ(frm.LstLista->item(1)->text(), "A");
    EXPECT_EQ(frm.LstLista->item(1)->checkState(), Qt::Unchecked);
    EXPECT_EQ(frm.LstLista->currentRow(), 1);
    frm.LstLista->setCurrentRow(2);
    frm.ImgBaja_Click();   // the last one cannot go down
    EXPECT_EQ(frm.LstLista->item(2)->text(), "C");
    frm.CmdAll_Click();
    EXPECT_EQ(frm.gCamposSel, "[B], [A], [C], [ID]");
    EXPECT_EQ(frm.gOrdinalSel, "1|2|3|");
    EXPECT_FALSE(frm.Cancelar);
}
