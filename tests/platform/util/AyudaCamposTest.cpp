/*
 * Tests the gCampos field helper on a shown window. It checks four things: finding a box in an
 * indexed set by its field name, which keys move focus, moving focus past widgets that take none,
 * and filtering typed keys by a box's kind of field. Each test builds its own Ventana, whose boxes
 * are tagged with MarcarEnArreglo before the layout places them.
 */
#include "AyudaCampos.h"
#include "ControlesVB.h"

#include <gtest/gtest.h>

#include <QApplication>
#include <QLineEdit>
#include <QPushButton>
#include <QVBoxLayout>
#include <QWidget>

namespace {

// A window with an indexed set of three boxes and a button between the second and third.
struct Ventana {
    QWidget w;
    std::vector<QLineEdit*> txtFields;
    QPushButton* boton = nullptr;

    Ventana()
    {
        auto* capa = new QVBoxLayout(&w);
        const char* campos[] = {"Codigo", "Fecha_Desde", "IMPORTE"};
        for (int i = 0; i < 3; ++i) {
            auto* t = new QLineEdit(&w);
            MarcarEnArreglo(*t, "txtFields", i, campos[i]);
            txtFields.push_back(t);
        }
        boton = new QPushButton("x", &w);
        // The button cannot take focus, so focus moves must step over it; it sits between boxes 1
        // and 2 for that reason.
        boton->setFocusPolicy(Qt::NoFocus);
        capa->addWidget(txtFields[0]);
        capa->addWidget(txtFields[1]);
        capa->addWidget(boton);
        capa->addWidget(txtFields[2]);
        // Shown so that focus can really land on the boxes; each move is checked through
        // focusWidget.
        w.show();
    }
};

} // namespace

TEST(AyudaCampos, IndiceCampoYTeclas)
{
    Ventana v;
    // Name lookups ignore case and a trailing blank. A name not in the set gives -1.
    EXPECT_EQ(gCampos->IndiceCampo("fecha_desde", v.txtFields), 1);
    EXPECT_EQ(gCampos->IndiceCampo("Importe ", v.txtFields), 2);
    EXPECT_EQ(gCampos->IndiceCampo("Falta", v.txtFields), -1);
    EXPECT_TRUE(gCampos->EsTeclaAvance(vbKeyReturn));
    EXPECT_TRUE(gCampos->EsTeclaAvance(vbKeyDown));
    EXPECT_FALSE(gCampos->EsTeclaAvance(vbKeyTab));
}

TEST(AyudaCampos, PasarFocoSaltaLoQueNoTomaFoco)
{
    Ventana v;
    // Return moves forward from box 1 past the button to box 2. Shift turns Return backward, and
    // Up also moves back.
    gCampos->PasarFoco(vbKeyReturn, 0, v.txtFields[1]);
    EXPECT_EQ(v.w.focusWidget(), v.txtFields[2]);
    gCampos->PasarFoco(vbKeyReturn, vbShiftMask, v.txtFields[2]);
    EXPECT_EQ(v.w.focusWidget(), v.txtFields[1]);
    gCampos->PasarFoco(vbKeyUp, 0, v.txtFields[1]);
    EXPECT_EQ(v.w.focusWidget(), v.txtFields[0]);
}

TEST(AyudaCampos, FiltrarTecla)
{
    Ventana v;
    // Box 2 becomes currency and takes digits, ',', '.' and '-'. Box 1 takes digits, '/' and
    // backspace. Box 0 lets anything through. A rejected key comes back as 0.
    v.txtFields[2]->setProperty("TipoCampo", 6);  // currency
    const struct { int cuadro; char tecla; bool pasa; } casos[] = {
        {1, '5', true}, {1, '/', true}, {1, 'a', false}, {1, '-', false}, {1, '\b', true},
        {2, '7', true}, {2, ',', true}, {2, '.', true}, {2, '-', true}, {2, 'x', false}, {2, '/', false},
        {0, 'x', true}, {0, '/', true},
    };
    for (const auto& c : casos) {
        int k = c.tecla;
        gCampos->FiltrarTecla(v.txtFields[c.cuadro], k);
        EXPECT_EQ(k, c.pasa ? int(c.tecla) : 0) << c.cuadro << " " << c.tecla;
    }
}
