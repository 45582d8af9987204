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

#include <vector>

// A package file names only its database. Where two points of sale have it, the window asks
// which sent it and offers them in the list lookup, titled with what to choose: the one chosen is
// its sender. The same file received again is told as received before, naming the reception and
// its sender, before anything is asked and without a "Finalizado" that would read as a reception
// done, whichever point of sale the list would give. Declining, or choosing none in the list,
// applies nothing and the box says why and what to do.
TEST_F(EntornoCiclo, APackageFileOfADatabaseTwoPointsOfSaleShareNamesTheOneChosen)
{
    gUsuarioLogeado = QStringLiteral("ADMIN");
    ASSERT_NO_FATAL_FAILURE(InstalarHerramienta("rar"));
    // Beside the point of sale 0002-SUCURSAL1, another of the same database's name.
    Sql("SUCURSAL1", "INSERT INTO V_TA_TPV (CODIGO, DESCRIPCION, SUCURSAL, DBNAME) VALUES ('  22', 'Caja dos', '0022', 'SUCURSAL1')");
    const QString archivo = PaqueteNormal(QDir(home).filePath("caja.zip"));
    QStringList pedidas;
    QStringList titulos;
    QString elegido = QStringLiteral("  22");
    const MotorConsultas antes = InstalarMotorConsultas([&](const PedidoConsulta& p) {
        pedidas << p.sql;
        titulos << p.titulo;
        return elegido;
    });
    FrmRecepcionC5 f;
    f.LineaArranque = Linea();
    f.Load();
    // The boxes after the file dialog; `respuestas` answer them in their order.
    const auto grabar = [&](const QString& paquete, const std::vector<int>& respuestas) {
        Mensajes::IniciarPrueba([](const QString& falta) { ADD_FAILURE() << falta.toStdString(); });
        f.txtFields_KeyDown(0, vbKeyReturn, 0);   // a new reception
        f.CampoDe("Responsable_Recepcion")->setText("ana");
        f.lstMaestros->findItems("TA_PAISES", Qt::MatchExactly).first()->setCheckState(Qt::Checked);
        f.ChkMaestros->setChecked(true);
        f.optZIP->click();
        Mensajes::ResponderRuta(paquete);
        f.CmdBuscar->click();
        for (const int r : respuestas)
            Mensajes::Responder(r);
        f.Barrakit1_click("GRABAR");
        return Preguntado().mid(1);
    };
    const QString recepciones = QStringLiteral("SELECT RECEPCION, RUTA, TRANSMISION FROM QL_RECEPCIONES");

    QStringList cajas = grabar(archivo, {vbOK, vbOK});   // which point of sale sent it; "Finalizado"
    ASSERT_EQ(cajas.size(), 2) << cajas.join('\n').toStdString();
    EXPECT_TRUE(cajas[0].contains("que tienen 2 puntos de venta (0002-SUCURSAL1, 0022-SUCURSAL1): elija en la lista")) << cajas[0].toStdString();
    EXPECT_EQ(cajas[1], "Finalizado");
    ASSERT_EQ(pedidas.size(), 1);
    EXPECT_TRUE(pedidas[0].contains("CODIGO IN ('   2','  22')")) << pedidas[0].toStdString();
    EXPECT_EQ(titulos[0], QString::fromUtf8("Elija el punto de venta que envió el paquete caja.zip"));
    const QStringList recibida = Filas("SUCURSAL1", recepciones);
    ASSERT_EQ(recibida.size(), 1);
    EXPECT_TRUE(recibida[0].endsWith("|0022-SUCURSAL1|15")) << recibida[0].toStdString();

    // The same file again, where the list would now give the other point of sale: nothing is asked.
    elegido = QStringLiteral("   2");
    cajas = grabar(archivo, {vbOK});
    ASSERT_EQ(cajas.size(), 1) << cajas.join('\n').toStdString();
    EXPECT_EQ(cajas[0], "El paquete " + archivo + QString::fromUtf8(" ya se recibió entero en la recepción ") +
                            recibida[0].section('|', 0, 0) + ", de la sucursal 0022-SUCURSAL1: no se recibe de nuevo.");
    EXPECT_EQ(pedidas.size(), 1);
    EXPECT_EQ(Filas("SUCURSAL1", recepciones), recibida);

    // Another package of that database, declined at the question or with no row chosen in the list.
    const QString otro = PaqueteNormal(QDir(home).filePath("otro.zip"), 16);
    const struct {
        const char* caso;
        std::vector<int> respuestas;
        const char* porQue;
    } declinados[] = {
        {"declined", {vbCancel, vbOK, vbOK}, "no se eligió cuál lo envió: a la pregunta se respondió Cancelar"},
        {"none chosen", {vbOK, vbOK, vbOK}, "en la lista no se eligió ninguno"},
    };
    elegido.clear();
    for (const auto& d : declinados) {
        SCOPED_TRACE(d.caso);
        cajas = grabar(otro, d.respuestas);
        ASSERT_EQ(cajas.size(), 3) << cajas.join('\n').toStdString();
        EXPECT_TRUE(cajas[1].startsWith(QString::fromUtf8("No se recibió nada: el paquete ") + otro)) << cajas[1].toStdString();
        EXPECT_TRUE(cajas[1].contains(QString::fromUtf8(d.porQue))) << cajas[1].toStdString();
        EXPECT_TRUE(cajas[1].contains(QString::fromUtf8("Para recibirlo, pulse GRABAR de nuevo"))) << cajas[1].toStdString();
        EXPECT_EQ(cajas[2], QString::fromUtf8("La recepción del paquete no se completó."));
        EXPECT_EQ(Filas("SUCURSAL1", recepciones), recibida);
    }
    EXPECT_EQ(pedidas.size(), 2);
    EXPECT_EQ(Filas("SUCURSAL1", "SELECT COUNT(*) FROM MV_TRANSMISIONES WHERE TIPO = 'E'"), QStringList({"1"}));
    InstalarMotorConsultas(antes);
}
