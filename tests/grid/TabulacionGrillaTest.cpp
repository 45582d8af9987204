// Tab through the grid control goes as its bars stand: either bar may be above the grid or
// below it.
#include "ControlesPrueba.h"
#include "EntornoGrilla.h"

#include <QComboBox>
#include <QLineEdit>
#include <QPushButton>

TEST_F(PruebaGrilla, TabSigueLaDisposicionDeLasBarras)
{
    CrearLog(45);
    const struct {
        int comandos, filtros;   // 1 above, 2 below
        const char* antes;       // the control Tab leaves for the grid
        const char* despues;     // the one Shift+Tab leaves for it
    } casos[] = {
        {2, 1, "txtBuscar", "cboPagSelect"},
        {1, 2, "Orden", "CboRegistros"},
    };
    for (const auto& c : casos) {
        SCOPED_TRACE(c.antes);
        auto g = GrillaCargada(QStringLiteral("SELECT Nro, Tabla, Registros FROM MV_TRANSMISIONESLOG"), 20);
        g->SetAlignCommandBar(c.comandos);
        g->SetAlignFilterBar(c.filtros);
        g->resize(g->width() + 1, g->height());
        g->show();
        EXPECT_EQ(RecorridoTeclas(g->findChild<QWidget*>(c.antes), 1), QStringList({"MsFlexGrid1"}));
        EXPECT_EQ(RecorridoTeclas(g->findChild<QWidget*>(c.despues), 1, Qt::Key_Backtab), QStringList({"MsFlexGrid1"}));
    }
}
