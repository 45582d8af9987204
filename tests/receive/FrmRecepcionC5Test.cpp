// The receiving window as the reception run sees it.
#include "BasesPrueba.h"
#include "DB_Dll.h"
#include "Fixtures.h"
#include "FrmRecepcionC5.h"

#include <gtest/gtest.h>

#include <QCheckBox>
#include <QDir>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QProgressBar>
#include <QSignalBlocker>
#include <QTabWidget>

namespace {

// The item texts of a list, in display order.
QStringList Textos(const QListWidget* l)
{
    QStringList t;
    for (int i = 0; i < l->count(); ++i)
        t << l->item(i)->text();
    return t;
}

// Ticks every item whose text equals `tabla` exactly, letter case included.
void Marcar(QListWidget* l, const QString& tabla)
{
    for (int i = 0; i < l->count(); ++i)
        if (l->item(i)->text() == tabla)
            l->item(i)->setCheckState(Qt::Checked);
}

TEST(FrmRecepcionC5, HeaderBoxesAreFoundByTheirColumnInAnyCase)
{
    FrmRecepcionC5 f;
    ASSERT_EQ(f.txtFields.size(), 6u);
    const char* campos[] = {"Transmision", "Responsable_Recepcion", "Ubicacion_Archivo", "Fecha_Hasta", "Fecha_Desde",
                            "Unidad_Negocio"};
    const char* tags[] = {"", "", "Ruta", "FECHA", "FECHA", ""};
    for (int i = 0; i < 6; ++i) {
        EXPECT_EQ(f.txtFields[i]->objectName(), "txtFields");
        EXPECT_EQ(f.txtFields[i]->property("DataField").toString(), campos[i]);
        EXPECT_EQ(f.txtFields[i]->property("Tag").toString(), tags[i]);
        // Looking a box up by its column name in upper case finds the box whose DataField is in
        // mixed case.
        EXPECT_EQ(f.CampoDe(QString::fromLatin1(campos[i]).toUpper()), f.txtFields[i]);
    }
    // The Fecha_Hasta box holds at most 10 characters, the length of "30/11/2026".
    EXPECT_EQ(f.txtFields[3]->maxLength(), 10);
    f.Vista().FijarTextoCampo("ubicacion_archivo", "/x/p.rar");
    EXPECT_EQ(f.txtFields[2]->text(), "/x/p.rar");
    EXPECT_EQ(f.Vista().TextoCampo("NoExiste"), "");
    EXPECT_EQ(f.windowTitle(), QString::fromUtf8("Recepción de Información"));
    EXPECT_EQ(f.size(), QSize(480, 554));
}

TEST(FrmRecepcionC5, ListsAreSortedAndAnswerForTheirTicks)
{
    FrmRecepcionC5 f;
    const QStringList maestros = Textos(f.lstMaestros), movimientos = Textos(f.lstMovimientos);
    EXPECT_EQ(maestros.size(), 17);
    EXPECT_EQ(movimientos.size(), 8);
    // The master tables must already be in case-insensitive alphabetical order. For the movement
    // tables only the first entry is checked.
    QStringList ordenados = maestros;
    std::sort(ordenados.begin(), ordenados.end(),
              [](const QString& a, const QString& b) { return a.compare(b, Qt::CaseInsensitive) < 0; });
    EXPECT_EQ(maestros, ordenados);
    EXPECT_EQ(movimientos.front(), "C_MV_CPTE");

    Marcar(f.lstMaestros, "MA_CUENTAS");
    Marcar(f.lstMovimientos, "V_MV_CPTE");
    // Each case gives a table name, a list selector and whether it counts as ticked. Table names
    // match in any case, "Ma" or "ma" picks the masters, "Mov" the movements, and an unknown
    // selector gives false.
    const struct { const char* tabla; const char* lista; bool marcada; } casos[] = {
        {"ma_cuentas", "Ma", true},   {"MA_CUENTAS", "ma", true},   {"MA_CUENTAS", "Mov", false},
        {"TA_PAISES", "Ma", false},   {"V_MV_CPTE", "Mov", true},   {"NO_HAY", "Mov", false},
        {"XXX", "V_TA_CATEGORIA", false}};
    for (const auto& c : casos)
        EXPECT_EQ(f.TablaSeleccionada(c.tabla, c.lista), c.marcada) << c.tabla << " " << c.lista;
    EXPECT_TRUE(f.Vista().TablaSeleccionada("MA_CUENTAS", "Ma"));
}

TEST(FrmRecepcionC5, TheViewDrivesTheWidgets)
{
    FrmRecepcionC5 f;
    VistaRecepcion& v = f.Vista();
    f.ChkSoloAltas->setChecked(true);
    EXPECT_EQ(v.ChkSoloAltas(), 1);
    EXPECT_EQ(v.ChkVentas(), 0);
    // Blocking the selection disables tab 1 and puts the tabs back on tab 0.
    v.BloquearSeleccion(true);
    EXPECT_FALSE(f.Tabulador->isTabEnabled(1));
    EXPECT_EQ(f.Tabulador->currentIndex(), 0);
    v.BloquearSeleccion(false);
    EXPECT_TRUE(f.Tabulador->isTabEnabled(1));
    v.FijarProgreso(0, 3, 0);
    // Five steps past a maximum of 3 leave the bar at 3.
    for (int i = 0; i < 5; ++i)    // more steps than the maximum never stop the bar
        v.FijarValorProgreso(v.ValorProgreso() + 1);
    EXPECT_EQ(f.PBImportar->value(), 3);
    v.FijarActualizando("Descomprimiendo...");
    EXPECT_EQ(f.lblActualizando->text(), "Descomprimiendo...");
}

TEST(FrmRecepcionC5, BaseTransmitidaIsLineSevenAsStored)
{
    FrmRecepcionC5 f;
    QDir dir(CarpetaPruebaActual());
    // With no Control.dat the answer is empty, and it is also empty when the file stops after six
    // lines.
    EXPECT_EQ(f.BaseTransmitida(dir.path()), "");
    const auto escribir = [&](const QByteArray& contenido) { EscribirArchivo(dir.filePath("Control.dat"), contenido); };
    escribir("Trasmision\r\n12\r\nana\r\n01/11/2026\r\n30/11/2026\r\nC:\\x\\Control.dat\r\n");
    EXPECT_EQ(f.BaseTransmitida(dir.path()), "");
    escribir("Trasmision\r\n12\r\nana\r\n01/11/2026\r\n30/11/2026\r\nC:\\x\\Control.dat\r\n  Sucursal1 \r\nTA_PAISES\r\n");
    // Line seven comes back exactly as stored, blanks and letter case included.
    EXPECT_EQ(f.BaseTransmitida(dir.path()), "  Sucursal1 ");
}

TEST(FrmRecepcionC5, InicializaProposesTheNextReception)
{
    const QString carpeta = CarpetaPruebaActual();
    // History with transmissions 4 and 2 of type 'E' and 9 of type 'T'. The proposed 5 is the
    // highest 'E' (4) plus one, so the 'T' row's 9 is not counted.
    ASSERT_NO_FATAL_FAILURE(CrearBaseSqlite(QDir(carpeta).filePath("NEGOCIO.db"), "negocio.sql",
                                            {"INSERT INTO MV_TRANSMISIONES (TRANSMISION, TIPO) VALUES (4, 'E'), (9, 'T'), (2, 'E')"}));
    AbrirBaseSqlite(*gDBPrincipal, carpeta, "NEGOCIO", Via::Directa, {.validaAdmin = false, .muestraError = false});

    FrmRecepcionC5 f;
    f.Estado().RegistrosRecibidos = 40;
    f.PBImportar->setValue(7);
    {
        // Blocks the tab widget's signals only within this scope, so the switch to tab 1 skips the
        // guard that refuses it when no user is logged in.
        const QSignalBlocker sinGuardia(f.Tabulador);   // no user: the selection tab's guard would refuse
        f.Tabulador->setCurrentIndex(1);
    }
    // Inicializa must clear the counts, progress bar, label and tab set just above.
    f.Inicializa();
    EXPECT_EQ(f.txtFields[0]->text(), "5");
    EXPECT_EQ(f.Estado().RegistrosRecibidos, 0);
    EXPECT_EQ(f.PBImportar->value(), 0);
    EXPECT_EQ(f.lblActualizando->text(), "...");
    EXPECT_EQ(f.Tabulador->currentIndex(), 0);
    EXPECT_EQ(f.Estado().rsCabecera.State(), ado::adStateOpen);
    EXPECT_TRUE(f.Estado().rsCabecera.EOF_());   // a handle: no row of the history is loaded
    // Releases the main database so later tests start without it open.
    gDBPrincipal.Liberar();
}

} // namespace
