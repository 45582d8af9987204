// A header box's lookup through the whole road: the receiving window, DefQConsulta, the engine
// and the real list window.
#include "EntornoCiclo.h"

#include "FrmRecepcionC5.h"
#include "Lib_FrmCons3.h"
#include "Mensajes.h"
#include "MotorConsulta.h"
#include "ValoresGlobales.h"

#include <QComboBox>
#include <QLineEdit>
#include <QPushButton>
#include <QTreeWidget>

namespace {

class ConsultaDeCampo : public EntornoCiclo {
protected:
    void SetUp() override
    {
        EntornoCiclo::SetUp();
        Arrancar();
        gUsuarioLogeado = QStringLiteral("ADMIN");
        // Installs AtenderConsulta as the lookup engine and keeps the one it replaces, so TearDown
        // can put that engine back.
        anterior_ = InstalarMotorConsultas(&AtenderConsulta);
    }
    void TearDown() override
    {
        // The engine is restored before the base TearDown, so no later test inherits this
        // fixture's engine.
        InstalarMotorConsultas(anterior_);
        EntornoCiclo::TearDown();
    }

private:
    MotorConsultas anterior_;
};

} // namespace

TEST_F(ConsultaDeCampo, LaCajaRecibeElCodigoElegido)
{
    Sql("SUCURSAL1", "INSERT INTO V_TA_RUBROS (IdRubro, DESCRIPCION) VALUES ('0007', 'TORNILLOS'), ('0008', 'TUERCAS')");
    FrmRecepcionC5 f;
    f.Inicializa();
    QLineEdit* caja = f.txtFields[5];
    caja->setProperty("Tag", "V_TA_RUBROS");
    f.CampoActual = 5;
    // The answer is registered before the button is pressed, because the list window opens inside
    // Barrakit1_click.
    Mensajes::ResponderVentana([](QDialog& d) {
        auto& lista = dynamic_cast<Lib_FrmCons3&>(d);
        lista.CmbSearch[0]->setEditText("TU");   // the description column comes first
        lista.CmdAceptar->click();
    });
    f.Barrakit1_click("CONSULTAR");
    // The search text "TU" matches only TUERCAS and not TORNILLOS, so the box gets 0008 rather
    // than 0007.
    EXPECT_EQ(caja->text(), "0008");
}
