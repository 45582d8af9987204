// The sending window offscreen: its controls and one table exported through it.
#include "FrmEnvioC4.h"

#include "AyudaCampos.h"
#include "BaseExportacion.h"
#include "CajaImagen.h"
#include "ListaCarpetas.h"

#include <QCheckBox>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QProgressBar>

#include <gtest/gtest.h>

// Opens a business database holding transmission 12 and one status row, builds the sending window
// and checks its starting controls. It then checks that each field name maps to the text box at
// its own position, and exports TA_ESTADOS through the window, checking the log, the data file,
// the stamped transmission and the progress bar.
TEST(FrmEnvioC4, ExportaUnaTablaLeyendoLasCajasPorCampo)
{
    AbrirBaseNegocio({"INSERT INTO MV_TRANSMISIONES (TRANSMISION, TIPO) VALUES (12, 'T')",
                      "INSERT INTO TA_ESTADOS (CODIGO, DESCRIPCION) VALUES ('01', 'Activo')"});
    FrmEnvioC4 ventana;
    EXPECT_EQ(ventana.windowTitle(), "Envío de Información");
    EXPECT_EQ(ventana.lblActualizando->text(), "...");
    EXPECT_TRUE(ventana.txtLog->isReadOnly());
    EXPECT_FALSE(ventana.ChkMaestros->isChecked());
    EXPECT_EQ(ventana.ChkMovimientos->text(), "&Retransmitir Movimientos");

    const QStringList campos = {"Transmision", "Responsable_Envio", "Fecha_Desde", "Fecha_Hasta",
                                "Ubicacion_Archivo", "UNEGOCIO", "TC"};
    // Names are looked up lowercased, so "tc" must resolve to box 6.
    for (int i = 0; i < campos.size(); ++i)
        EXPECT_EQ(gCampos->IndiceCampo(campos[i].toLower(), ventana.txtFields), i) << campos[i].toStdString();
    EXPECT_EQ(ventana.txtFields[6]->maxLength(), 10);

    // The padding is kept on purpose: the row below still reads 12.
    ventana.txtFields[0]->setText(" 12 ");
    ventana.Dir1->SetPath(CarpetaPaqueteDePrueba());
    ventana.FijarRangoPBExportar(0, 3500);
    QString tabla = "TA_ESTADOS";
    ventana.ExportarTabla(tabla);

    // The log holds a header, a rule of 143 dashes, then each exported table's name.
    EXPECT_EQ(ventana.txtLog->toPlainText(), "TABLAS TRANSMITIDAS\n" + QString(143, '-') + "\nTA_ESTADOS");
    EXPECT_EQ(Lineas("TA_ESTADOS.dat"), 1);
    EXPECT_EQ(Dato("SELECT TRANSMISION FROM TA_ESTADOS"), "12");
    EXPECT_EQ(ventana.PBExportar->value(), 100);
    EXPECT_FALSE(ventana.PicMsg->isVisible());
    CerrarBaseNegocio();
}
