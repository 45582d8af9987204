/*
 * Tests GrabarConfigForm and LeerConfigForm, which save the state of a window's controls to
 * TA_CONFIG_FORM and restore it, keyed by logged user and by form name plus a suffix.
 * VentanaPrueba builds one window with a control of each kind handled. EstadoVentana opens a fresh
 * SQLite file holding only that table, and Filas reads its rows back as pipe-joined text. Each
 * test first saves from one VentanaPrueba, checks the rows, then reads into a new VentanaPrueba,
 * so saving must precede restoring.
 */
#include "BaseVentanas.h"
#include "ConfigForm.h"
#include "ControlesVB.h"
#include "QlDbGridBase.h"
#include "ValoresGlobales.h"

#include "ImprimirQt.h"

#include <gtest/gtest.h>

#include <QCheckBox>
#include <QComboBox>
#include <QLineEdit>
#include <QRadioButton>
#include <QTreeWidget>
#include <QWidget>

namespace {

// A window with one control of every kind the state keeps.
struct VentanaPrueba {
    // Every control below is parented to ventana and dies with it; the raw pointers own nothing.
    QWidget ventana;
    QLineEdit* txtNombre;
    QLineEdit* txtLargo;
    std::vector<QLineEdit*> Txtfields;
    QCheckBox* chkA;
    std::vector<QCheckBox*> chkSet;
    QRadioButton* optX;
    QRadioButton* optY;
    QComboBox* cboTipo;
    QComboBox* CboPlantilla;
    QlDbGridBase* grilla;
    QTreeWidget* lvwLista;

    // campoTxt0 sets the DataField of Txtfields[0], so a test can try which fields keep element 0
    // from being saved.
    explicit VentanaPrueba(const QString& campoTxt0 = "Codigo")
    {
        ventana.setObjectName("FrmPrueba");
        // Named line edits carry their field in the DataField property, which shows up in the
        // DATAFIELD column of their rows.
        auto linea = [&](const char* nombre, const char* campo) {
            auto* l = new QLineEdit(&ventana);
            l->setObjectName(nombre);
            l->setProperty("DataField", campo);
            return l;
        };
        txtNombre = linea("txtNombre", "Nombre");
        txtLargo = linea("txtLargo", "Observaciones");
        for (int i = 0; i < 2; ++i) {
            auto* t = new QLineEdit(&ventana);
            // Txtfields and chkSet are control arrays: their rows carry the array name, and for
            // chkSet DATAFIELD holds the index, 0 or 1.
            MarcarEnArreglo(*t, "Txtfields", i, i == 0 ? campoTxt0 : QString("Descripcion"));
            Txtfields.push_back(t);
        }
        chkA = new QCheckBox(&ventana);
        chkA->setObjectName("chkA");
        chkA->setProperty("DataField", "A");
        for (int i = 0; i < 2; ++i) {
            auto* c = new QCheckBox(&ventana);
            MarcarEnArreglo(*c, "chkSet", i);
            chkSet.push_back(c);
        }
        optX = new QRadioButton(&ventana);
        optX->setObjectName("optX");
        optY = new QRadioButton(&ventana);
        optY->setObjectName("optY");
        // optX starts checked, so checking optY before saving gives one False row and one True
        // row.
        optX->setChecked(true);
        cboTipo = new QComboBox(&ventana);
        cboTipo->setObjectName("cboTipo");
        cboTipo->addItems({"a", "b", "c"});
        CboPlantilla = new QComboBox(&ventana);
        CboPlantilla->setObjectName("CboPlantilla");
        CboPlantilla->addItems({"p0", "p1"});
        grilla = new QlDbGridBase(&ventana);
        grilla->setObjectName("grilla");
        // Three columns give three ColWidth rows; a column whose width was never set is saved as
        // 0.
        grilla->MsFlexGrid()->SetCols(3);
        lvwLista = new QTreeWidget(&ventana);
        lvwLista->setObjectName("lvwLista");
        // TipoVB marks the tree as a ListView, and its header labels become the DATAFIELD of its
        // ColWidth and ColPosition rows.
        lvwLista->setProperty("TipoVB", "ListView");
        lvwLista->setHeaderLabels({"Tabla", "Filas"});
    }
};

class EstadoVentana : public ::testing::Test {
protected:
    void SetUp() override
    {
        // Rows are saved and read under this user name, so it shows in the USUARIO column.
        gUsuarioLogeado = "ana";
        AbrirBaseDePrueba("negocio", {"CREATE TABLE TA_CONFIG_FORM (id INTEGER PRIMARY KEY AUTOINCREMENT, "
                                      "FORMULARIO varchar(100) COLLATE SQLSERVER, USUARIO varchar(50) COLLATE SQLSERVER, "
                                      "TIPOOBJETO varchar(50) COLLATE SQLSERVER, NOMBRE varchar(50) COLLATE SQLSERVER, "
                                      "PROPIEDAD varchar(50) COLLATE SQLSERVER, DATAFIELD varchar(50) COLLATE SQLSERVER, "
                                      "VALOR text COLLATE SQLSERVER)"});
    }
    void TearDown() override
    {
        // Releasing the connection lets the next SetUp truncate and recreate the file, so each
        // test starts with an empty table.
        gDBPrincipal.Liberar();
        gUsuarioLogeado.clear();
    }

    // "USUARIO|TIPOOBJETO|NOMBRE|PROPIEDAD|DATAFIELD|VALOR" of the rows, in id order.
    static QStringList Filas(const QString& condicion = "1=1")
    {
        QStringList filas;
        // condicion is pasted into the SQL text, so callers write their own quotes.
        ado::Recordset rs = gDBPrincipal->gCnn.Execute(
            "SELECT * FROM TA_CONFIG_FORM WHERE " + condicion + " ORDER BY id");
        for (; !rs.EOF_(); rs.MoveNext()) {
            QStringList f;
            for (const char* c : {"USUARIO", "TIPOOBJETO", "NOMBRE", "PROPIEDAD", "DATAFIELD", "VALOR"})
                f << rs.Fields(c).Value().Texto();
            filas << f.join('|');
        }
        return filas;
    }
};

} // namespace

TEST_F(EstadoVentana, IdaYVueltaDeLosControles)
{
    // A 60-character value checks that long text is saved and restored whole.
    const QString largo = QString(60, 'x');
    {
        VentanaPrueba v;
        // The blanks are kept in the saved row, but the restore below gives "Juan", trimmed.
        v.txtNombre->setText("  Juan  ");
        v.txtLargo->setText(largo);
        // Txtfields[0] has DataField Codigo, so it gets no row and only element 1 of the array is
        // saved.
        v.Txtfields[0]->setText("0001");
        v.Txtfields[1]->setText("Una");
        v.chkA->setChecked(true);
        v.chkSet[1]->setChecked(true);
        v.optY->setChecked(true);
        v.cboTipo->setCurrentIndex(2);
        v.CboPlantilla->setCurrentIndex(1);
        v.grilla->SetPageSize(25);
        v.grilla->SetCamposSel("Codigo,Nombre");
        v.grilla->MsFlexGrid()->SetColWidth(0, 1500);
        v.grilla->MsFlexGrid()->SetColWidth(1, 900);
        // The block destroys v before the checks. The form is saved as FrmPrueba with EMPRESA
        // appended, which is what the FORMULARIO check below relies on.
        GrabarConfigForm(v.ventana, "EMPRESA");
    }
    const QStringList filas = Filas();
    // Rows follow the control order of VentanaPrueba. Combo and grid rows have an empty DATAFIELD,
    // and option buttons repeat their own name there. The ListView widths are the header's own, so
    // the expectation copies the saved numbers back in.
    EXPECT_EQ(filas, QStringList({
                         "ana|TextBox|txtNombre|Text|Nombre|  Juan  ",
                         "ana|TextBox|txtLargo|Text|Observaciones|" + largo,
                         "ana|TextBox|Txtfields|Text|Descripcion|Una",
                         "ana|CheckBox|chkA|Value|A|1",
                         "ana|CheckBox|chkSet|Value|0|0",
                         "ana|CheckBox|chkSet|Value|1|1",
                         "ana|OptionButton|optX|Value|optX|False",
                         "ana|OptionButton|optY|Value|optY|True",
                         "ana|ComboBox|cboTipo|ListIndex||2",
                         "ana|ComboBox|CboPlantilla|ListIndex||1",
                         "ana|QlDbGrid|grilla|PageSize||25",
                         "ana|QlDbGrid|grilla|CamposSel||Codigo,Nombre",
                         "ana|QlDbGrid|grilla|ColWidth||1500",
                         "ana|QlDbGrid|grilla|ColWidth||900",
                         "ana|QlDbGrid|grilla|ColWidth||0",
                         QString("ana|ListView|lvwLista|ColWidth|Tabla|") +
                             filas.value(15).section('|', 5),   // the header's own width
                         QString("ana|ListView|lvwLista|ColWidth|Filas|") + filas.value(16).section('|', 5),
                         "ana|ListView|lvwLista|ColPosition|Tabla|1",
                         "ana|ListView|lvwLista|ColPosition|Filas|2",
                     }));
    // Every saved row has FORMULARIO FrmPruebaEMPRESA.
    EXPECT_EQ(Filas("FORMULARIO <> 'FrmPruebaEMPRESA'"), QStringList());

    VentanaPrueba w;
    // The preset 600 of column 2 is replaced by the saved 0, so zero widths are restored too.
    w.grilla->MsFlexGrid()->SetColWidth(2, 600);
    LeerConfigForm(w.ventana, "EMPRESA");
    EXPECT_EQ(w.txtNombre->text(), "Juan");
    EXPECT_EQ(w.txtLargo->text(), largo);
    EXPECT_EQ(w.Txtfields[0]->text(), "");
    EXPECT_EQ(w.Txtfields[1]->text(), "Una");
    EXPECT_TRUE(w.chkA->isChecked());
    EXPECT_FALSE(w.chkSet[0]->isChecked());
    EXPECT_TRUE(w.chkSet[1]->isChecked());
    EXPECT_TRUE(w.optY->isChecked());
    EXPECT_EQ(w.cboTipo->currentIndex(), 2);
    EXPECT_EQ(w.CboPlantilla->currentIndex(), 0) << "never restored";
    EXPECT_EQ(w.grilla->PageSize(), 25);
    EXPECT_EQ(w.grilla->CamposSel(), "Codigo,Nombre");
    EXPECT_EQ(w.grilla->MsFlexGrid()->ColWidth(0), 1500);
    EXPECT_EQ(w.grilla->MsFlexGrid()->ColWidth(1), 900);
    EXPECT_EQ(w.grilla->MsFlexGrid()->ColWidth(2), 0);

    // Another user or another database finds nothing.
    gUsuarioLogeado = "luis";
    // For another logged user no rows match, so the controls keep their defaults: empty text and
    // index 0.
    VentanaPrueba otro;
    LeerConfigForm(otro.ventana, "EMPRESA");
    EXPECT_EQ(otro.txtNombre->text(), "");
    EXPECT_EQ(otro.cboTipo->currentIndex(), 0);
}

TEST_F(EstadoVentana, CamposDeTxtfieldsCeroQueNoSeGuardan)
{
    // Among these DataFields only Nombre gives a row for element 0 of Txtfields; Codigo, cuenta
    // and IDx give none.
    for (const char* campo : {"Codigo", "cuenta", "IDx", "Nombre"}) {
        VentanaPrueba v(campo);
        v.Txtfields[0]->setText("valor");
        // The third argument limits saving to the named controls, here the Txtfields array.
        GrabarConfigForm(v.ventana, "X", "Txtfields");
        const QStringList filas = Filas("NOMBRE = 'Txtfields' AND DATAFIELD = '" + QString(campo) + "'");
        EXPECT_EQ(filas.size(), QByteArray(campo) == "Nombre" ? 1 : 0) << campo;
    }
}

TEST_F(EstadoVentana, ArrobaYFiltro)
{
    VentanaPrueba v;
    v.txtNombre->setText("compartido");
    v.cboTipo->setCurrentIndex(1);
    // A suffix starting with @ saves the rows with an empty USUARIO, so they are shared by every
    // user.
    GrabarConfigForm(v.ventana, "@EMP");
    EXPECT_EQ(Filas("USUARIO <> ''"), QStringList());
    const int todas = int(Filas().size());

    v.txtNombre->setText("nuevo");
    v.cboTipo->setCurrentIndex(2);
    // The filter matches txtNombre despite its letter case, and only that row is rewritten. The
    // count is unchanged, so the row is updated rather than added, and cboTipo keeps its saved
    // index 1.
    GrabarConfigForm(v.ventana, "@EMP", "TXTNOMBRE");
    EXPECT_EQ(Filas().size(), todas);
    EXPECT_EQ(Filas("NOMBRE = 'txtNombre'"), QStringList({"|TextBox|txtNombre|Text|Nombre|nuevo"}));
    EXPECT_EQ(Filas("NOMBRE = 'cboTipo'"), QStringList({"|ComboBox|cboTipo|ListIndex||1"}));

    gUsuarioLogeado = "luis";   // shared by every user; the filter limits what is restored
    VentanaPrueba w;
    // A different user still reads the shared rows. The filter cbotipo restores only the combo, so
    // txtNombre stays empty.
    LeerConfigForm(w.ventana, "@EMP", "cbotipo");
    EXPECT_EQ(w.cboTipo->currentIndex(), 1);
    EXPECT_EQ(w.txtNombre->text(), "");
}

TEST_F(EstadoVentana, LugarDeLaVentana)
{
    {
        VentanaPrueba v;
        // Geometry is stored in units of 15 per pixel: top 40 gives 600, left 5000 gives 75000,
        // and 300 by 200 gives 4500 by 3000.
        v.ventana.setGeometry(5000, 40, 300, 200);   // left edge beyond the screen
        // With no suffix, the window rows use FrmPrueba as both TIPOOBJETO and NOMBRE.
        GrabarConfigForm(v.ventana);
    }
    EXPECT_EQ(Filas("PROPIEDAD IN ('Top','Left','Width','Height')"),
              QStringList({"ana|FrmPrueba|FrmPrueba|Top||600", "ana|FrmPrueba|FrmPrueba|Left||75000",
                           "ana|FrmPrueba|FrmPrueba|Width||4500", "ana|FrmPrueba|FrmPrueba|Height||3000"}));

    VentanaPrueba libre;
    libre.ventana.setGeometry(10, 10, 100, 100);
    // The filter names no control, yet the window's place is restored. The off-screen left edge
    // comes back as 0, while top, width and height keep their saved values.
    LeerConfigForm(libre.ventana, "", "ningun control");
    EXPECT_EQ(libre.ventana.geometry(), QRect(0, 40, 300, 200));

    VentanaPrueba fija;
    // A fixed-size window gets the saved position but keeps its own 120 by 80 size.
    fija.ventana.setFixedSize(120, 80);
    LeerConfigForm(fija.ventana);
    EXPECT_EQ(fija.ventana.pos(), QPoint(0, 40));
    EXPECT_EQ(fija.ventana.size(), QSize(120, 80));
}
