// Tab through the grid control goes as its bars stand: either bar may be above the grid or
// below it.
#include "ControlesPrueba.h"
#include "QlDbGridUDB.h"

#include <gtest/gtest.h>

#include <QComboBox>
#include <QLineEdit>
#include <QPushButton>

TEST(Control, TabSigueLaDisposicionDeLasBarras)
{
    const struct {
        int comandos, filtros;   // 1 above, 2 below
        const char* antes;       // the control Tab leaves for the grid
        const char* despues;     // the one Shift+Tab leaves for it
    } casos[] = {
        {2, 1, "txtBuscar", "cmdPrimero"},
        {1, 2, "cmdColumnas", "CboRegistros"},
    };
    for (const auto& c : casos) {
        SCOPED_TRACE(c.antes);
        QlDbGridUDB g;
        g.SetAlignCommandBar(c.comandos);
        g.SetAlignFilterBar(c.filtros);
        g.resize(g.width() + 1, g.height());
        g.show();
        EXPECT_EQ(RecorridoTeclas(g.findChild<QWidget*>(c.antes), 1), QStringList({"MsFlexGrid1"}));
        EXPECT_EQ(RecorridoTeclas(g.findChild<QWidget*>(c.despues), 1, Qt::Key_Backtab), QStringList({"MsFlexGrid1"}));
    }
}
