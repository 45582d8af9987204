// A package file received by hand in the receiving window, as a person does it: the file chosen
// with the package box's button, GRABAR, and the boxes the reception asks.
#include "BasesDePrueba.h"
#include "EntornoCiclo.h"

#include "ControlesVB.h"
#include "Fixtures.h"
#include "GuionPrueba.h"
#include "Lib_ClsCons3.h"
#include "Mensajes.h"
#include "MotorConsultas.h"
#include "Procesos.h"
#include "ValoresGlobales.h"

#include <QCheckBox>
#include <QDir>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QRadioButton>

// A package file names only its database. Where two points of sale have it, the window asks
// which sent it and offers them in the list lookup: the one chosen is its sender, and the same
// file received again is told as received before, without a "Finalizado" that would read as a
// reception done; declining applies nothing.
TEST_F(EntornoCiclo, APackageFileOfADatabaseTwoPointsOfSaleShareNamesTheOneChosen)
{
    gUsuarioLogeado = QStringLiteral("ADMIN");
    ASSERT_NO_FATAL_FAILURE(InstalarHerramienta("rar"));
    // Beside the point of sale 0002-SUCURSAL1, another of the same database's name.
    Sql("SUCURSAL1", "INSERT INTO V_TA_TPV (CODIGO, DESCRIPCION, SUCURSAL, DBNAME) VALUES ('  22', 'Caja dos', '0022', 'SUCURSAL1')");
    const QString archivo = PaqueteNormal(QDir(home).filePath("caja.zip"));
    QStringList pedidas;
    const MotorConsultas antes = InstalarMotorConsultas([&](const PedidoConsulta& p) {
        pedidas << p.sql;
        return QStringLiteral("  22");
    });
    FrmRecepcionC5 f;
    f.LineaArranque = Linea();
    f.Load();
    const auto grabar = [&](int respuesta) {
        Mensajes::IniciarPrueba([](const QString& falta) { ADD_FAILURE() << falta.toStdString(); });
        f.txtFields_KeyDown(0, vbKeyReturn, 0);   // a new reception
        f.CampoDe("Responsable_Recepcion")->setText("ana");
        f.lstMaestros->findItems("TA_PAISES", Qt::MatchExactly).first()->setCheckState(Qt::Checked);
        f.ChkMaestros->setChecked(true);
        f.optZIP->click();
        Mensajes::ResponderRuta(archivo);
        f.CmdBuscar->click();
        Mensajes::Responder(respuesta);   // which point of sale sent it
        Mensajes::Responder(vbOK);        // the reception's last box
        f.Barrakit1_click("GRABAR");
        return Preguntado().mid(1);   // after the file dialog
    };
    const QString recepciones = QStringLiteral("SELECT RECEPCION, RUTA, TRANSMISION FROM QL_RECEPCIONES");

    QStringList cajas = grabar(vbOK);
    ASSERT_EQ(cajas.size(), 2) << cajas.join('\n').toStdString();
    EXPECT_TRUE(cajas[0].contains("que tienen 2 puntos de venta (0002-SUCURSAL1, 0022-SUCURSAL1): elija en la lista")) << cajas[0].toStdString();
    EXPECT_EQ(cajas[1], "Finalizado");
    ASSERT_EQ(pedidas.size(), 1);
    EXPECT_TRUE(pedidas[0].contains("CODIGO IN ('   2','  22')")) << pedidas[0].toStdString();
    const QStringList recibida = Filas("SUCURSAL1", recepciones);
    ASSERT_EQ(recibida.size(), 1);
    EXPECT_TRUE(recibida[0].endsWith("|0022-SUCURSAL1|15")) << recibida[0].toStdString();

    cajas = grabar(vbOK);
    ASSERT_EQ(cajas.size(), 2) << cajas.join('\n').toStdString();
    EXPECT_EQ(cajas[1], "El paquete " + archivo + QString::fromUtf8(" ya se recibió entero en la recepción ") +
                            recibida[0].section('|', 0, 0) + ": no se recibe de nuevo.");
    EXPECT_EQ(Filas("SUCURSAL1", recepciones), recibida);

    cajas = grabar(vbCancel);
    ASSERT_EQ(cajas.size(), 2) << cajas.join('\n').toStdString();
    EXPECT_EQ(cajas[1], QString::fromUtf8("La recepción del paquete no se completó."));
    EXPECT_EQ(Filas("SUCURSAL1", recepciones), recibida);
    EXPECT_EQ(Filas("SUCURSAL1", "SELECT COUNT(*) FROM MV_TRANSMISIONES WHERE TIPO = 'E'"), QStringList({"1"}));
    InstalarMotorConsultas(antes);
}
