// The receiving window's commands: GRABAR with its three package sources and its busy guard,
// the header boxes' checks and lookups, the lists' menu and the selection tab's guard.
#include "BasesDePrueba.h"
#include "EntornoCiclo.h"

#include "Arriendo.h"
#include "Barrakit.h"
#include "ColaRemota.h"
#include "Conexiones.h"
#include "ControlesPrueba.h"
#include "ControlesVB.h"
#include "DB_Dll.h"
#include "Fixtures.h"
#include "GuionPrueba.h"
#include "Mensajes.h"
#include "Lib_ClsCons3.h"
#include "MotorConsultas.h"
#include "Terminar.h"
#include "ValoresGlobales.h"

#include <QAction>
#include <QApplication>
#include <QKeyEvent>
#include <QCheckBox>
#include <QComboBox>
#include <QDir>
#include <QFile>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QMenu>
#include <QMouseEvent>
#include <QPushButton>
#include <QSysInfo>
#include <QTimer>
#include <QRadioButton>
#include <QRegularExpression>
#include <QTabWidget>
#include <QTest>

TEST(Barrakit, PositionsGovernTheFirstSixButtonsAndKeysPassUnchanged)
{
    Barrakit b;
    QStringList claves;
    QObject::connect(&b, &Barrakit::click, [&](const QString& c) { claves << c; });
    for (int p = 1; p <= 8; ++p)
        b.FijarDisponible(p, false);
    const char* botones[] = {"NUEVO", "BORRAR", "GRABAR", "PLANILLA", "CONSULTAR", "REPORTE", "CERRAR", "CANCELAR"};
    for (int i = 0; i < 8; ++i) {
        EXPECT_EQ(b.Boton(botones[i])->isEnabled(), i >= 6) << botones[i];
        EXPECT_FALSE(b.Disponible(i + 1));
    }
    b.FijarDisponible(5, true);
    EXPECT_TRUE(b.Boton("consultar")->isEnabled());
    b.Boton("CANCELAR")->trigger();
    b.Boton("GRABAR")->trigger();   // disabled: no click
    EXPECT_EQ(claves, QStringList({"CANCELAR"}));
    for (int codigo : {0, vbKeyReturn, vbKeyF5, vbKeyEscape}) {
        int c = codigo;
        b.ProcesarTecla(c);
        EXPECT_EQ(c, codigo);
    }
}

class Comandos : public EntornoCiclo {
protected:
    void SetUp() override
    {
        EntornoCiclo::SetUp();
        Arrancar();
        gUsuarioLogeado = QStringLiteral("ADMIN");
        trabajo = QDir(home).filePath("TMPSINCROAUTOMATICA");
        QDir().mkpath(trabajo);
    }
    void TearDown() override
    {
        gParametroAdicional.clear();
        EntornoCiclo::TearDown();
    }
    QString Pendiente(long id) const
    {
        return bases::Valor("CONTROL", "SELECT Pendiente FROM CONTROL_ENVIO WHERE ID = " + QString::number(id));
    }
    QString trabajo;
};

TEST_F(Comandos, GrabarWithThePackageBox)
{
    FrmRecepcionC5 f;
    f.Inicializa();
    f.Barrakit1_click("xyz");
    EXPECT_TRUE(Mensajes::Preguntas().empty());

    // Blank company, no pending lines, empty package box: the box's message, and no "Finalizado"
    // that would read as a reception done.
    const struct { const char* nombre; const char* usuario; const char* parametro; QStringList mensajes; } casos[] = {
        {"logged-in user", "ADMIN", "", {QString::fromUtf8("Debe ingresar un archivo con extensión .ZIP!!!")}},
        {"nobody logged in", "", "", {QString::fromUtf8("Debe ingresar un Responsable de envío!!!")}},
        {"run parameter", "ADMIN", "1", {QString::fromUtf8("Debe ingresar un archivo con extensión .ZIP!!!")}},
    };
    for (const auto& c : casos) {
        Mensajes::TerminarPrueba();
        Mensajes::IniciarPrueba([](const QString& fallo) { ADD_FAILURE() << fallo.toStdString(); });
        gUsuarioLogeado = c.usuario;
        gParametroAdicional = c.parametro;
        f.CampoDe("Responsable_Recepcion")->clear();
        f.CampoDe("Ubicacion_Archivo")->clear();
        f.txtFields[0]->setText("1");
        for (int i = 0; i < c.mensajes.size(); ++i)
            Mensajes::Responder(vbOK);
        f.Barrakit1_click("grabar");
        EXPECT_EQ(Preguntado(), c.mensajes) << c.nombre;
        EXPECT_TRUE(f.Disponible(1)) << c.nombre;
        EXPECT_FALSE(f.Grabando) << c.nombre;
        EXPECT_FALSE(f.txtFields[1]->isEnabled()) << c.nombre;   // browsing again
        EXPECT_FALSE(f.optDB->isChecked()) << c.nombre;
    }
}

TEST_F(Comandos, DatosValidosDuringGrabar)
{
    FrmRecepcionC5 f;
    f.Inicializa();
    const QString otro = QDir(home).filePath("no_es_zip.txt");
    QFile(otro).open(QIODevice::WriteOnly);
    f.Grabando = true;
    f.txtFields[0]->setText("1");
    f.CampoDe("Ubicacion_Archivo")->setText(otro);
    EXPECT_TRUE(f.DatosValidos());
    EXPECT_EQ(f.CampoDe("Responsable_Recepcion")->text(), "ADMIN");   // the logged-in user, locked
    EXPECT_FALSE(f.CampoDe("Responsable_Recepcion")->isEnabled());

    f.CampoDe("Ubicacion_Archivo")->setText(otro + ".falta");
    Mensajes::Responder(vbOK);
    EXPECT_FALSE(f.DatosValidos());
    EXPECT_EQ(Preguntado(), QStringList({"Ruta o nombre de archivo inexistente!!!"}));
    EXPECT_EQ(Mensajes::Preguntas().back().titulo, "Aviso al operador...");
}

TEST_F(Comandos, NumberCheckShowsEditsOrRefuses)
{
    FrmRecepcionC5 f;
    f.Inicializa();
    EXPECT_EQ(f.txtFields[0]->text(), "1");   // no reception rows
    Sql("SUCURSAL1", "INSERT INTO MV_TRANSMISIONES (TRANSMISION, TIPO, Responsable_Recepcion) VALUES "
                     "(7, 'E', 'ana'), (12, 'T', 'x')");
    f.Inicializa();
    EXPECT_EQ(f.txtFields[0]->text(), "8");   // send rows are not counted

    f.txtFields[0]->setText("7");
    f.txtFields_KeyDown(0, vbKeyReturn, 0);
    EXPECT_TRUE(f.MostrandoRegistro);
    EXPECT_EQ(f.CampoDe("Responsable_Recepcion")->text(), "ana");
    for (int i = 1; i < 6; ++i)
        EXPECT_FALSE(f.txtFields[i]->isEnabled()) << i;
    EXPECT_FALSE(f.Disponible(1));
    EXPECT_TRUE(f.Disponible(3));

    for (const char* nuevo : {"12", "55", "9999999999999999999995"}) {
        f.txtFields[0]->setText(nuevo);
        f.txtFields_KeyDown(0, vbKeyReturn, 0);
        EXPECT_FALSE(f.MostrandoRegistro) << nuevo;
        EXPECT_EQ(f.txtFields[0]->text(), "8") << nuevo;   // the next free number, editing
        EXPECT_TRUE(f.txtFields[2]->isEnabled()) << nuevo;
        EXPECT_TRUE(f.Disponible(3)) << nuevo;
    }

    f.txtFields[0]->setText("  ");
    Mensajes::Responder(vbOK);
    f.txtFields_KeyDown(0, vbKeyReturn, 0);
    EXPECT_EQ(Preguntado(), QStringList({QString::fromUtf8(" Debe informar el Número de Recepción!!!")}));
    EXPECT_TRUE(f.Estado().ErrorEnProceso);
}

TEST_F(Comandos, BoxEventsColoursFrameAndLookups)
{
    FrmRecepcionC5 f;
    f.Inicializa();
    QLineEdit* paquete = f.CampoDe("Ubicacion_Archivo");
    f.txtFields_GotFocus(2);
    EXPECT_EQ(f.CampoActual, 2);
    EXPECT_TRUE(f.Disponible(5));
    EXPECT_EQ(paquete->palette().color(QPalette::Base), ColorVB(0x00FFFF00));
    paquete->setText("/x/p.zip");
    f.txtFields_LostFocus(2);
    EXPECT_EQ(paquete->palette().color(QPalette::Base), ColorVB(0x00FFFFC0));
    EXPECT_FALSE(f.FrmDb->isEnabled());
    paquete->setText("  ");
    f.txtFields_GotFocus(1);
    EXPECT_FALSE(f.Disponible(5));
    f.txtFields_LostFocus(1);
    EXPECT_EQ(f.txtFields[1]->palette().color(QPalette::Base), ColorVB(0x00FFFFFF));
    EXPECT_TRUE(f.FrmDb->isEnabled());

    // A date box: the picker, then validated as on Enter.
    Mensajes::ResponderFecha(QDate(2026, 12, 3));
    f.txtFields_MouseDown(4, 2);
    EXPECT_EQ(f.CampoDe("Fecha_Desde")->text(), "03/12/2026");
    // The picker opens on the box's date, and "Cancelar" leaves the box as it was.
    Mensajes::ResponderFecha(QDate());
    f.txtFields_MouseDown(4, 2);
    EXPECT_EQ(Mensajes::Preguntas().back().texto, "03/12/2026");
    EXPECT_EQ(f.CampoDe("Fecha_Desde")->text(), "03/12/2026");
    f.txtFields_MouseDown(1, 2);   // no tag: nothing asked
    EXPECT_EQ(Mensajes::Preguntas().size(), 2u);

    // The package box: filter by run parameter; a cancelled dialog keeps the last choice.
    Mensajes::ResponderRuta("/datos/Paquete.zip");
    f.CmdBuscar->click();
    EXPECT_EQ(paquete->text(), "/datos/Paquete.zip");
    EXPECT_EQ(Mensajes::Preguntas().back().texto, "Archivos comprimidos  *.ZIP|*.ZIP;*.zip");
    EXPECT_FALSE(f.Estado().DirTmpSincroAutomatica.isEmpty());
    EXPECT_EQ(f.CommonDialog1.CarpetaInicial, f.Estado().DirTmpSincroAutomatica);   // it opens in the work folder
    gParametroAdicional = "1";
    Mensajes::ResponderRuta("");
    paquete->clear();
    f.CmdBuscar->click();
    EXPECT_EQ(paquete->text(), "/datos/Paquete.zip");
    EXPECT_EQ(Mensajes::Preguntas().back().texto, "Archivos comprimidos  *.RAR|*.RAR;*.rar");
    EXPECT_EQ(Mensajes::FiltroQt(Mensajes::Preguntas().back().texto), "Archivos comprimidos  *.RAR (*.RAR *.rar)");
    gParametroAdicional.clear();

    // Table lookups go through the engine's hook (the default columns as a full statement); a
    // cancelled one empties and validates the box.
    std::vector<PedidoConsulta> pedidos;
    MotorGuion motor([&](const PedidoConsulta& p) {
        pedidos.push_back(p);
        return p.campoDevuelto == "NOMBRE" ? QStringLiteral(" pepe ") : QString();
    });
    f.txtFields[5]->setProperty("Tag", "TA_PAISES");
    f.txtFields[5]->setText("algo");
    f.CampoActual = 5;
    f.Barrakit1_click("CONSULTAR");
    EXPECT_EQ(f.txtFields[5]->text(), "");
    f.txtFields[1]->setProperty("Tag", "ta_usuarios");
    f.CampoActual = 1;
    f.Barrakit1_click("CONSULTAR");
    EXPECT_EQ(f.txtFields[1]->text(), "pepe");
    ASSERT_EQ(pedidos.size(), 2u);
    EXPECT_EQ(pedidos[0].sql, "select DESCRIPCION,CODIGO from TA_PAISES ");
    EXPECT_EQ(pedidos[0].campoDevuelto, "CODIGO");
    EXPECT_EQ(pedidos[1].sql, "SELECT NOMBRE,SISTEMA  FROM TA_USUARIOS WHERE SISTEMA = 'KR482VD' ORDER BY NOMBRE ");
    EXPECT_EQ(pedidos[1].campoDevuelto, "NOMBRE");
    EXPECT_FALSE(f.Estado().ErrorEnProceso);
}

namespace {
void Tecla(QWidget* w, int tecla, const QString& texto = {})
{
    QKeyEvent e(QEvent::KeyPress, tecla, Qt::NoModifier, texto);
    QApplication::sendEvent(w, &e);
}
} // namespace

TEST_F(Comandos, TypedKeysPassTheToolbarThenTheBoxRules)
{
    Sql("SUCURSAL1", "INSERT INTO MV_TRANSMISIONES (TRANSMISION, TIPO) VALUES (7, 'E')");
    FrmRecepcionC5 f;
    f.Inicializa();
    f.txtFields[0]->setText("55");
    Tecla(f.txtFields[0], Qt::Key_Return, "\r");   // a new number: editing
    EXPECT_TRUE(f.txtFields[4]->isEnabled());
    QLineEdit* desde = f.CampoDe("Fecha_Desde");
    Tecla(desde, Qt::Key_A, "a");                  // a date box takes digits and "/" only
    Tecla(desde, Qt::Key_5, "5");
    EXPECT_EQ(desde->text(), "5");
    f.txtFields[0]->setText("7");
    Tecla(f.txtFields[0], Qt::Key_Return, "\r");
    EXPECT_TRUE(f.MostrandoRegistro);
    EXPECT_FALSE(f.txtFields[4]->isEnabled());
}

// A person moves through the boxes as the tabs read, and each box of a tab answers to its own
// Alt letter.
TEST_F(Comandos, TabEnterAndLettersFollowTheLayout)
{
    FrmRecepcionC5 f;
    f.Inicializa();
    f.show();
    f.activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(&f));
    f.txtFields[0]->setText("55");
    Tecla(f.txtFields[0], Qt::Key_Return, "\r");   // a new reception: the boxes open
    ASSERT_TRUE(f.CampoDe("Fecha_Desde")->isEnabled());
    EXPECT_EQ(RecorridoTeclas(f.cmbPlantilla, 12),
              QStringList({"txtFields(0)", "txtFields(2)", "CmdBuscar", "txtFields(4)", "txtFields(3)", "CmbEmpresas",
                           "ChkMaestros", "ChkMovimientos", "txtFields(5)", "optZIP", "ChkSoloAltas", "LstPendientes"}));
    EXPECT_EQ(RecorridoTeclas(f.CampoDe("Fecha_Desde"), 2, Qt::Key_Return), QStringList({"txtFields(3)", "CmbEmpresas"}));

    const auto letra = [&](Qt::Key tecla, QCheckBox* marcada, QCheckBox* otra) {
        SCOPED_TRACE(marcada->objectName().toStdString());
        QTest::keyClick(&f, tecla, Qt::AltModifier);
        EXPECT_TRUE(QTest::qWaitFor([&] { return marcada->isChecked(); }));
        EXPECT_FALSE(otra->isChecked());
        marcada->setChecked(false);
    };
    letra(Qt::Key_R, f.ChkMaestros, f.ChkMovimientos);
    letra(Qt::Key_M, f.ChkMovimientos, f.ChkMaestros);
    f.Tabulador->setCurrentIndex(1);
    ASSERT_EQ(f.Tabulador->currentIndex(), 1);
    EXPECT_EQ(RecorridoTeclas(f.txtPlantilla, 7),
              QStringList({"cmdGuardarCfg", "cmdEliminarCFG", "lstMaestros", "lstMovimientos", "ChkRemitosUNeg",
                           "ChkVentas", "LstPendientes"}));
    letra(Qt::Key_R, f.ChkRemitosUNeg, f.ChkVentas);
    letra(Qt::Key_V, f.ChkVentas, f.ChkRemitosUNeg);
}

TEST_F(Comandos, CancelOptionsAndClose)
{
    FrmRecepcionC5 f;
    f.Inicializa();
    f.txtFields[0]->setText("77");
    f.Grabando = true;
    f.Barrakit1_click("Cancelar");
    EXPECT_EQ(f.txtFields[0]->text(), "1");
    EXPECT_FALSE(f.Grabando);

    f.optDB->click();
    EXPECT_TRUE(f.FrmDb->isEnabled());
    EXPECT_FALSE(f.frmZIP->isEnabled());
    f.optZIP->click();
    EXPECT_TRUE(f.frmZIP->isEnabled());
    EXPECT_FALSE(f.FrmDb->isEnabled());

    // With a run parameter CERRAR only hides; a manual run ends the program.
    gParametroAdicional = "1";
    f.show();
    f.Barrakit1_click("CERRAR");
    EXPECT_FALSE(f.isVisible());
    EXPECT_EQ(terminado, -1);
    gParametroAdicional.clear();
    EXPECT_THROW(f.Barrakit1_click("cerrar"), ProgramaTerminado);
    EXPECT_EQ(terminado, 0);
}

TEST_F(Comandos, WithoutAnEngineALookupIsCancelled)
{
    Lib_ClsCons3 c;
    c.ValorDevuelto = "viejo";
    c.ConsultaSearch("TA_PAISES");
    EXPECT_EQ(c.ValorDevuelto, "");
    QString d, v = "CODIGO", e;
    DefQConsulta("TA_PAISES", d, v, e, true);
    EXPECT_EQ(v, "");
}

class FuentePendientes : public Comandos {
protected:
    void SetUp() override
    {
        Comandos::SetUp();
        Grabadora("sp_ActualizaControl", 10);
        Grabadora("sp_ActualizaControlTransmision", 13);
        paquete = PaqueteNormal(QDir(home).filePath("origen.rar"));
        Sql("SUCURSAL1", "INSERT INTO V_TA_TPV (CODIGO, DESCRIPCION, SUCURSAL, DBNAME, UNEGOCIO, Franquicia, intervalo) "
                         "VALUES ('   3', 'Franq', '0003', 'FRANQ', '   3', 'SI', '60')");
    }
    void Listar(FrmRecepcionC5& f)
    {
        f.CodigoCtaFtp = "C0042";
        f.RutaTrabajo = trabajo;
        f.Inicializa();
        f.CargarListPendientes();
        ASSERT_TRUE(f.ConectadoRemoto);
    }
    void Marcar(FrmRecepcionC5& f, long id)
    {
        for (int i = 0; i < f.LstPendientes->count(); ++i)
            if (IdDeLinea(f.LstPendientes->item(i)->text()) == id)
                f.LstPendientes->item(i)->setCheckState(Qt::Checked);
    }
    QString paquete;
};

TEST_F(FuentePendientes, TickedRequestsAreReceivedInListOrder)
{
    // Of another branch than the one received after it: no request waits for an earlier one.
    const long falla = Solicitud("0004-OTRA", "falla.rar", "2026-12-13 09:00:00");
    const long franquicia = Solicitud("0003-FRANQ", "franq.rar", "2026-12-13 09:30:00");
    const long buena = Solicitud("0002-SUCURSAL1", "buena.rar", "2026-12-13 10:00:00");
    const long sinMarcar = Solicitud("0009-OTRA", "otra.rar", "2026-12-13 11:00:00");
    FrmRecepcionC5 f;
    Listar(f);
    ASSERT_EQ(f.LstPendientes->count(), 4);
    Marcar(f, falla);
    Marcar(f, franquicia);
    Marcar(f, buena);
    f.CmbEmpresas->setEditText("OTRA_EMPRESA");   // a company typed does not replace a request's package
    QStringList visitadas;
    std::vector<std::pair<bool, QString>> puntos;
    f.Descargar = [&](const QString& carpeta, const QString& archivo, const QString& ruta) {
        if (visitadas.isEmpty() || visitadas.back() != archivo) {
            visitadas << archivo;
            puntos.emplace_back(f.Estado().Franquicia, f.Estado().CodigoPuntoVenta);
        }
        return archivo == "buena.rar" && QFile::copy(paquete, carpeta + archivo);
    };
    f.lstMaestros->findItems("TA_PAISES", Qt::MatchExactly).first()->setCheckState(Qt::Checked);
    Mensajes::Responder(vbOK);   // the typed company is not registered
    Mensajes::Responder(vbOK);
    f.Barrakit1_click("GRABAR");
    ASSERT_EQ(Preguntado().size(), 2);
    EXPECT_EQ(Preguntado()[0], "Debe seleccionar una empresa...");
    // What became of each request, in list order, under the system's own text: one was received.
    const QStringList caja = Preguntado()[1].split("\r\n");
    EXPECT_EQ(caja.mid(0, 7),
              QStringList({"PROCESO FINALIZADO...", "",
                           QString("Solicitud %1 0004-OTRA: falla.rar: no se pudo descargar; queda pendiente").arg(falla),
                           QString("Solicitud %1 0003-FRANQ: franq.rar: no se pudo descargar; queda pendiente").arg(franquicia),
                           QString("Solicitud %1 0002-SUCURSAL1: buena.rar").arg(buena), "  Recepcion 1",
                           "  TA_PAISES: 1 leidos, 0 insertados, 0 actualizados, 0 sin cambios, 0 omitidos, 1 rechazados"}));
    EXPECT_EQ(caja.last(), "  Solicitud cerrada");
    // The refused line waits in its table's error file, in a block naming the request.
    ASSERT_EQ(f.Estado().TablasConRechazos.size(), 1u);
    EXPECT_TRUE(LeerArchivo(f.Estado().TablasConRechazos[0].ArchivoErrores)
                    .contains(QString(" - Solicitud %1 0002-SUCURSAL1 buena.rar\r\n").arg(buena).toLatin1()));
    EXPECT_EQ(Mensajes::Preguntas().back().titulo, "ATENCION");
    EXPECT_EQ(visitadas, QStringList({"falla.rar", "franq.rar", "buena.rar"}));
    ASSERT_EQ(puntos.size(), 3u);
    EXPECT_EQ(puntos[1], std::make_pair(true, QString("   3")));     // the franchise branch
    EXPECT_EQ(puntos[2], std::make_pair(false, QString("   2")));
    EXPECT_EQ(Pendiente(falla), "1");
    EXPECT_EQ(Pendiente(buena), "0");   // received after a failing one
    EXPECT_EQ(Pendiente(sinMarcar), "1");
    EXPECT_TRUE(f.optDB->isChecked());
    EXPECT_EQ(bases::Valor("SUCURSAL1", "SELECT COUNT(*) FROM MV_TRANSMISIONES WHERE TIPO = 'E'"), "1");
    EXPECT_EQ(f.LstPendientes->count(), 3);   // reloaded
    EXPECT_FALSE(f.lblActualizando->font().bold());

    // An unknown branch: no franchise, no code.
    f.RutaPuntoVenta = "0009-OTRA";
    f.DatosPuntoVenta();
    EXPECT_FALSE(f.Estado().Franquicia);
    EXPECT_EQ(f.Estado().CodigoPuntoVenta, "");
}

TEST_F(FuentePendientes, NoneTickedOrServerGone)
{
    Solicitud("0002-SUCURSAL1", "p.rar");
    FrmRecepcionC5 f;
    Listar(f);
    f.Descargar = [](const QString&, const QString&, const QString&) {
        ADD_FAILURE() << "nothing is ticked";
        return false;
    };
    f.CampoDe("Ubicacion_Archivo")->setText("/no/usado.rar");
    Mensajes::Responder(vbOK);
    f.Barrakit1_click("GRABAR");
    // Nothing was received, and the box says so.
    ASSERT_EQ(Preguntado().size(), 1);
    EXPECT_TRUE(Preguntado()[0].startsWith(QString::fromUtf8("No se recepcionó nada"))) << Preguntado()[0].toStdString();
    EXPECT_EQ(f.CampoDe("Ubicacion_Archivo")->text(), "/no/usado.rar");
    EXPECT_EQ(f.LstPendientes->count(), 1);

    // The server did not answer at the last listing: the lines are ignored, the box is used.
    f.LstPendientes->item(0)->setCheckState(Qt::Checked);
    f.ConectadoRemoto = false;
    Mensajes::Responder(vbOK);
    f.Barrakit1_click("GRABAR");
    EXPECT_EQ(Preguntado().mid(1), QStringList({"Ruta o nombre de archivo inexistente!!!"}));
}

TEST_F(FuentePendientes, CommandsArrivingDuringAReceptionAreIgnored)
{
    const long id = Solicitud("0002-SUCURSAL1", "buena.rar");
    FrmRecepcionC5 f;
    Listar(f);
    Marcar(f, id);
    int descargas = 0;
    f.Descargar = [&](const QString& carpeta, const QString& archivo, const QString&) {
        ++descargas;
        // What event processing could deliver while the reception runs.
        EXPECT_TRUE(f.Ocupada());
        f.Barrakit1->Boton("GRABAR")->trigger();
        f.Barrakit1->Boton("CERRAR")->trigger();
        f.close();
        f.CmdDesmarcar->click();
        EXPECT_TRUE(f.txtFields[5]->isEnabled());
        Tecla(f.txtFields[5], Qt::Key_X, "x");
        EXPECT_EQ(f.txtFields[5]->text(), "");
        return QFile::copy(paquete, carpeta + archivo);
    };
    // Browsing leaves GRABAR unavailable; a new number is editing and offers it.
    f.Barrakit1->Boton("GRABAR")->trigger();
    EXPECT_EQ(descargas, 0);
    f.txtFields_KeyDown(0, vbKeyReturn, 0);
    ASSERT_TRUE(f.Barrakit1->Boton("GRABAR")->isEnabled());
    Mensajes::Responder(vbOK);
    f.Barrakit1->Boton("GRABAR")->trigger();
    EXPECT_EQ(descargas, 1);
    EXPECT_EQ(terminado, -1);          // no close ran
    EXPECT_EQ(Pendiente(id), "0");     // the nested GRABAR of the request received it
    EXPECT_FALSE(f.Ocupada());
    ASSERT_EQ(Preguntado().size(), 1);
    EXPECT_TRUE(Preguntado()[0].startsWith("PROCESO FINALIZADO...\r\n")) << Preguntado()[0].toStdString();
}

namespace {
// Whether a label of a shown window shows its whole text: its lines fit its contents, and no
// frame or page around it cuts it off.
bool MuestraEntero(const QLabel& l)
{
    const QRect adentro = l.contentsRect();
    const QRect necesario = l.fontMetrics().boundingRect(QRect(0, 0, adentro.width(), 100000),
                                                         l.wordWrap() ? int(Qt::TextWordWrap) : 0, l.text());
    const QWidget* ventana = l.window();
    QRect visible(l.mapTo(ventana, QPoint(0, 0)), l.size());
    for (const QWidget* p = l.parentWidget(); p && p != ventana; p = p->parentWidget())
        visible &= QRect(p->mapTo(ventana, QPoint(0, 0)), p->size());
    visible &= ventana->rect();
    return l.isVisible() && necesario.width() <= adentro.width() && necesario.height() <= adentro.height() &&
           visible.size() == l.size();
}
} // namespace

// A reception kept waiting by another one (here a lease this very process holds) says who
// holds the turn and until when, whole on the shown window, and CANCELAR gives the wait up:
// nothing is received, the request stays pending, and the last box says so.
TEST_F(FuentePendientes, AWaitForTheTurnNamesItsHolderAndCancelarGivesItUp)
{
    const long id = Solicitud("0002-SUCURSAL1", "buena.rar");
    FrmRecepcionC5 f;
    Listar(f);
    Marcar(f, id);
    f.show();
    Arriendo otra = Arriendo::Tomar(gDBPrincipal->gCnn, "RECEPCION");
    ASSERT_TRUE(otra.Tomado());
    f.Descargar = [&](const QString& carpeta, const QString& archivo, const QString&) {
        return QFile::copy(paquete, carpeta + archivo);
    };
    QString visto;
    bool entero = false;
    QTimer vigia;
    QObject::connect(&vigia, &QTimer::timeout, [&] {
        if (visto.isEmpty() && f.lblActualizando->text().startsWith("Esperando el turno")) {
            visto = f.lblActualizando->text();
            entero = MuestraEntero(*f.lblActualizando);
            f.Barrakit1->Boton("CANCELAR")->trigger();
        }
    });
    vigia.start(10);
    Mensajes::Responder(vbOK);
    f.Barrakit1_click("GRABAR");
    EXPECT_TRUE(visto.contains("la computadora " + QSysInfo::machineHostName() + " (proceso " + QString::number(::getpid())))
        << visto.toStdString();
    EXPECT_TRUE(visto.contains(", hasta ")) << visto.toStdString();
    EXPECT_TRUE(entero) << visto.toStdString();
    // No error box to answer; the last one says the wait was given up and nothing came.
    ASSERT_EQ(Preguntado().size(), 1);
    const QStringList caja = Preguntado()[0].split("\r\n");
    EXPECT_EQ(caja.mid(0, 3), QStringList({QString::fromUtf8("No se cerró ninguna solicitud: quedan pendientes."), "",
                                           QString("Solicitud %1 0002-SUCURSAL1: buena.rar").arg(id)}));
    EXPECT_TRUE(caja.last().startsWith("  Solicitud pendiente, otra corrida tiene el trabajo: otra recepcion esta en curso en esta base de datos, "
                                       "en la computadora "))
        << caja.last().toStdString();
    EXPECT_TRUE(caja.last().endsWith("; la espera se cancelo y no se recibe nada")) << caja.last().toStdString();
    EXPECT_EQ(caja.size(), 4);   // no reception was recorded
    EXPECT_EQ(Pendiente(id), "1");
    EXPECT_EQ(bases::Valor("SUCURSAL1", "SELECT COUNT(*) FROM MV_TRANSMISIONES WHERE TIPO = 'E'"), "0");
    EXPECT_FALSE(f.Ocupada());
}

// A request whose package cannot be unpacked is handled as a failed download: it stays pending,
// reported without an archive, and the last box names the package and why.
TEST_F(FuentePendientes, AFailedReceptionIsToldWithItsReason)
{
    const long id = Solicitud("0002-SUCURSAL1", "danado.rar");
    FrmRecepcionC5 f;
    Listar(f);
    Marcar(f, id);
    f.Descargar = [&](const QString& carpeta, const QString& archivo, const QString&) {
        QFile danado(carpeta + archivo);
        return danado.open(QIODevice::WriteOnly) && danado.write("no es un archivo") > 0;
    };
    Mensajes::Responder(vbOK);
    f.Barrakit1_click("GRABAR");
    ASSERT_EQ(Preguntado().size(), 1);
    const QStringList caja = Preguntado()[0].split("\r\n");
    EXPECT_EQ(caja.mid(0, 3), QStringList({QString::fromUtf8("No se cerró ninguna solicitud: quedan pendientes."), "",
                                           QString("Solicitud %1 0002-SUCURSAL1: danado.rar").arg(id)}));
    // The package as the run downloaded it, to a folder of its own.
    EXPECT_TRUE(caja.last().startsWith("  el paquete " + trabajo + "/VERIFICACION-") &&
                caja.last().contains(QString::fromUtf8("/danado.rar está dañado: no se pudo descomprimir entero (rar: ")))
        << Preguntado()[0].toStdString();
    // What the operator does: the branch answers the request again (the request names no range).
    EXPECT_TRUE(caja.last().endsWith(QString("; no se recibio nada y la solicitud queda pendiente: haga que la sucursal "
                                             "responda de nuevo la solicitud %1 (un envio con el parametro de ejecucion "
                                             "1@%1@dd/mm/aaaa-dd/mm/aaaa)")
                                         .arg(id)))
        << caja.last().toStdString();
    EXPECT_EQ(Mensajes::Preguntas().back().estilo, vbExclamation);
    EXPECT_EQ(Pendiente(id), "1");
    EXPECT_EQ(Llamadas(), QStringList({QString("C0042||%1|0002-SUCURSAL1|1|||1|A|0").arg(id)}));
    EXPECT_EQ(bases::Valor("SUCURSAL1", "SELECT COUNT(*) FROM MV_TRANSMISIONES"), "0");
}

// A ticked request waits while another answered request of its branch is listed and not
// ticked, and the box says which: a branch's packages are received together, in the order the
// branch made them. Both ticked, both are downloaded first, then received in that order
// (the numbers their packages declare), whatever the list's order (by date, the later request
// first).
TEST_F(FuentePendientes, ATickedRequestWaitsForTheEarlierOneOfItsBranch)
{
    const long primera = Solicitud("0002-SUCURSAL1", "uno.rar", "2026-12-13 10:00:00");
    const long segunda = Solicitud("0002-SUCURSAL1", "dos.rar", "2026-12-13 09:00:00");
    const struct {
        const char* caso;
        std::vector<long> marcadas;
        QStringList caja;          // its first line and its request lines
        QStringList bajadas;
        const char* pendientes;    // of the first and the second
    } casos[] = {
        {"the earlier one not ticked", {segunda},
         {QString::fromUtf8("No se cerró ninguna solicitud: quedan pendientes."),
          QString("Solicitud %1 0002-SUCURSAL1: dos.rar: espera la solicitud %2 de la sucursal 0002-SUCURSAL1, que no esta "
                  "marcada: marque juntas las solicitudes de una sucursal; se recibe despues de ella")
              .arg(segunda)
              .arg(primera)},
         {}, "1|1"},
        {"both ticked", {segunda, primera},
         {"PROCESO FINALIZADO...", QString("Solicitud %1 0002-SUCURSAL1: uno.rar").arg(primera),
          QString("Solicitud %1 0002-SUCURSAL1: dos.rar").arg(segunda)},
         {"dos.rar", "uno.rar"}, "0|0"},
    };
    for (const auto& c : casos) {
        SCOPED_TRACE(c.caso);
        Mensajes::IniciarPrueba([](const QString& falta) { ADD_FAILURE() << falta.toStdString(); });
        FrmRecepcionC5 f;
        Listar(f);
        for (long id : c.marcadas)
            Marcar(f, id);
        QStringList bajadas;
        f.Descargar = [&](const QString& carpeta, const QString& archivo, const QString&) {
            bajadas << archivo;
            return QFile::copy(PaqueteNormal(QDir(home).filePath("origen.rar"), archivo == "uno.rar" ? 15 : 16),
                               carpeta + archivo);
        };
        f.lstMaestros->findItems("TA_PAISES", Qt::MatchExactly).first()->setCheckState(Qt::Checked);
        Mensajes::Responder(vbOK);
        f.Barrakit1_click("GRABAR");
        ASSERT_EQ(Preguntado().size(), 1);
        const QStringList caja = Preguntado()[0].split("\r\n");
        EXPECT_EQ(caja.first(), c.caja.first());
        EXPECT_EQ(caja.filter(QRegularExpression("^Solicitud ")), c.caja.mid(1)) << Preguntado()[0].toStdString();
        EXPECT_EQ(bajadas, c.bajadas);
        EXPECT_EQ(Pendiente(primera) + "|" + Pendiente(segunda), c.pendientes);
        EXPECT_FALSE(f.HuboFallo);
    }
}

// A route is one branch however the queue spells it (a blank at either end, another letter
// case): a ticked request waits for the unticked one of its branch spelt otherwise.
TEST_F(FuentePendientes, ARouteSpeltOtherwiseIsTheSameBranch)
{
    const long sinMarcar = Solicitud(" 0002-sucursal1", "uno.rar", "2026-12-13 09:00:00");
    const long marcada = Solicitud("0002-SUCURSAL1 ", "dos.rar", "2026-12-13 10:00:00");
    FrmRecepcionC5 f;
    Listar(f);
    Marcar(f, marcada);
    f.Descargar = [&](const QString&, const QString& archivo, const QString&) {
        ADD_FAILURE() << "downloaded " << archivo.toStdString();
        return false;
    };
    Mensajes::Responder(vbOK);
    f.Barrakit1_click("GRABAR");
    ASSERT_EQ(Preguntado().size(), 1);
    EXPECT_TRUE(Preguntado()[0].contains(QString("espera la solicitud %1 de la sucursal").arg(sinMarcar))) << Preguntado()[0].toStdString();
    EXPECT_EQ(Pendiente(marcada), "1");
}

// A package older than one received from its branch is not applied and its request is closed:
// the box that ends GRABAR says nothing was received, with the package's line once, instead of
// reading as a reception done.
TEST_F(FuentePendientes, ARefusedOlderPackageDoesNotEndGrabarAsFinished)
{
    const auto grabar = [&](long id, int numero) {
        Mensajes::IniciarPrueba([](const QString& falta) { ADD_FAILURE() << falta.toStdString(); });
        FrmRecepcionC5 f;
        Listar(f);
        Marcar(f, id);
        f.Descargar = [&](const QString& carpeta, const QString& archivo, const QString&) {
            return QFile::copy(PaqueteNormal(QDir(home).filePath(archivo), numero), carpeta + archivo);
        };
        f.lstMaestros->findItems("TA_PAISES", Qt::MatchExactly).first()->setCheckState(Qt::Checked);
        Mensajes::Responder(vbOK);
        f.Barrakit1_click("GRABAR");
        EXPECT_EQ(Preguntado().size(), 1);
        return std::pair{Preguntado().value(0), f.HuboFallo};
    };
    const long nueva = Solicitud("0002-SUCURSAL1", "nueva.rar", "2026-12-13 09:00:00");
    EXPECT_TRUE(grabar(nueva, 16).first.startsWith("PROCESO FINALIZADO...\r\n"));
    const long vieja = Solicitud("0002-SUCURSAL1", "vieja.rar", "2026-12-13 10:00:00");
    const auto [caja, fallo] = grabar(vieja, 15);
    EXPECT_TRUE(caja.startsWith(QString::fromUtf8("No se recibió ningún paquete: se cerraron solicitudes sin aplicar el suyo.\r\n")))
        << caja.toStdString();
    EXPECT_EQ(caja.split("\r\n").filter(QString::fromUtf8("ya recibió la transmisión 16")).size(), 1) << caja.toStdString();
    EXPECT_TRUE(caja.endsWith("  Solicitud cerrada sin aplicar su paquete")) << caja.toStdString();
    EXPECT_TRUE(fallo);
    EXPECT_EQ(Pendiente(vieja), "0");
}

// A branch held until a person acts (an earlier request this head office recorded unreadable is
// still open) is told in the box that ends GRABAR, with the way out, as the cycle tells it.
TEST_F(FuentePendientes, ABranchHeldForAPersonIsToldInTheBoxWithTheWayOut)
{
    const long rota = Solicitud("0002-SUCURSAL1", "", "2026-12-13 08:00:00");
    bases::Ejecutar("SUCURSAL1", QString("INSERT INTO QL_SOLICITUDES_NO_LEIDAS (SOLICITUD, RUTA, ARCHIVO, MOTIVO) VALUES "
                                         "(%1, '0002-SUCURSAL1', 'rota.rar', 'no se pudo descargar')")
                                     .arg(rota));
    const long id = Solicitud("0002-SUCURSAL1", "uno.rar", "2026-12-13 10:00:00");
    FrmRecepcionC5 f;
    Listar(f);
    Marcar(f, id);
    f.Descargar = [&](const QString& carpeta, const QString& archivo, const QString&) {
        return QFile::copy(PaqueteNormal(QDir(home).filePath("origen.rar")), carpeta + archivo);
    };
    Mensajes::Responder(vbOK);
    f.Barrakit1_click("GRABAR");
    ASSERT_EQ(Preguntado().size(), 1);
    const QStringList caja = Preguntado()[0].split("\r\n");
    EXPECT_EQ(caja.last(), QString("Sucursal 0002-SUCURSAL1: 1 paquete espera la solicitud %1, que no se pudo leer (no se pudo "
                                   "descargar) y sigue abierta: haga que la sucursal la responda de nuevo, o cierre la solicitud "
                                   "%1 y haga que la sucursal retransmita el envio que la respondio")
                               .arg(rota))
        << Preguntado()[0].toStdString();
    EXPECT_EQ(Pendiente(id), "1");
    EXPECT_TRUE(f.HuboFallo);
}

// A request found no longer open under the package downloaded for it (another run closed it,
// or the branch answered it again meanwhile) is told as it is now, and nothing is received.
TEST_F(FuentePendientes, ARequestChangedMeanwhileIsToldAsItIsNow)
{
    const struct {
        const char* caso;
        const char* cambio;
        const char* caja;
        const char* linea;
        const char* pendiente;
    } casos[] = {
        {"closed by another run", "Pendiente = 0", "No se cerró ninguna solicitud y ninguna quedó pendiente.",
         "  no se recibe este paquete; la solicitud ya estaba cerrada: la cerro otra corrida", "0"},
        {"answered again", "Archivo = 'nueva.rar'", "No se cerró ninguna solicitud: quedan pendientes.",
         "  no se recibe este paquete; la sucursal respondio la solicitud con otro paquete (nueva.rar); queda pendiente", "1"},
    };
    for (const auto& c : casos) {
        SCOPED_TRACE(c.caso);
        Mensajes::IniciarPrueba([](const QString& f) { ADD_FAILURE() << f.toStdString(); });
        const long id = Solicitud("0002-SUCURSAL1", "p.rar");
        FrmRecepcionC5 f;
        Listar(f);
        Marcar(f, id);
        f.Descargar = [&](const QString& carpeta, const QString& archivo, const QString&) {
            Sql("CONTROL", QString("UPDATE CONTROL_ENVIO SET %1 WHERE ID = %2").arg(c.cambio).arg(id));
            return QFile::copy(paquete, carpeta + archivo);
        };
        Mensajes::Responder(vbOK);
        f.Barrakit1_click("GRABAR");
        ASSERT_EQ(Preguntado().size(), 1);
        const QStringList caja = Preguntado()[0].split("\r\n");
        EXPECT_EQ(caja.first(), QString::fromUtf8(c.caja));
        EXPECT_EQ(caja.last(), c.linea);
        EXPECT_EQ(Pendiente(id), c.pendiente);
        EXPECT_EQ(bases::Valor("SUCURSAL1", "SELECT COUNT(*) FROM MV_TRANSMISIONES"), "0");
        Sql("CONTROL", "DELETE FROM CONTROL_ENVIO");
        QFile::remove(trabajo + "/p.rar");
    }
}

// A request whose reception the header checks refuse (nobody responsible) names no reception,
// not even the one an earlier request of the same press was received in.
TEST_F(FuentePendientes, ARequestRefusedByTheChecksNamesNoReception)
{
    const long buena = Solicitud("0002-SUCURSAL1", "buena.rar", "2026-12-13 09:00:00");
    // Another branch's, whose package is downloaded once the first branch's was received.
    const long sinResponsable = Solicitud("0003-SUCURSAL1", "otra.rar", "2026-12-13 10:00:00");
    FrmRecepcionC5 f;
    Listar(f);
    Marcar(f, buena);
    Marcar(f, sinResponsable);
    f.Descargar = [&](const QString& carpeta, const QString& archivo, const QString&) {
        if (archivo == "otra.rar") {
            gUsuarioLogeado.clear();
            f.CampoDe("Responsable_Recepcion")->clear();
        }
        return QFile::copy(paquete, carpeta + archivo);
    };
    Mensajes::Responder(vbOK);   // "Debe ingresar un Responsable ..."
    Mensajes::Responder(vbOK);
    f.Barrakit1_click("GRABAR");
    ASSERT_EQ(Preguntado().size(), 2);
    const QStringList caja = Preguntado()[1].split("\r\n");
    const qsizetype otra = caja.indexOf(QString("Solicitud %1 0003-SUCURSAL1: otra.rar").arg(sinResponsable));
    ASSERT_GT(otra, 0) << Preguntado()[1].toStdString();
    EXPECT_EQ(caja.mid(otra + 1), QStringList({"  Solicitud pendiente: la recepcion fallo"}));
    EXPECT_EQ(Pendiente(buena), "0");
    EXPECT_EQ(Pendiente(sinResponsable), "1");
}

namespace {
void Raton(QWidget* w, Qt::MouseButton boton)
{
    const QPointF centro(w->width() / 2.0, w->height() / 2.0);
    for (QEvent::Type tipo : {QEvent::MouseButtonPress, QEvent::MouseButtonRelease}) {
        QMouseEvent e(tipo, centro, w->mapToGlobal(centro), boton, tipo == QEvent::MouseButtonPress ? boton : Qt::NoButton,
                      Qt::NoModifier);
        QApplication::sendEvent(w, &e);
    }
}
} // namespace

// What a person does while a reception runs reaches nothing: a right click on a date box would
// open its picker and validate the box, clearing the failure flag of the import; a template or
// an option would change what the next ticked request receives.
TEST_F(FuentePendientes, InputDuringAReceptionChangesNothing)
{
    const long id = Solicitud("0002-SUCURSAL1", "buena.rar");
    FrmRecepcionC5 f;
    Listar(f);
    Marcar(f, id);
    f.show();
    f.activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(&f));
    f.txtFields_KeyDown(0, vbKeyReturn, 0);   // a new number: the boxes are editable
    QLineEdit* desde = f.CampoDe("Fecha_Desde");
    ASSERT_TRUE(desde->isEnabled());
    const int plantilla = f.cmbPlantilla->currentIndex();
    const bool zip = f.optZIP->isChecked();
    // Outside a command the shortcut presses the box, which ticks itself a moment later.
    const bool soloAltas = f.ChkSoloAltas->isChecked();
    QTest::keyClick(&f, Qt::Key_P, Qt::AltModifier);
    EXPECT_TRUE(f.ChkSoloAltas->isDown());
    EXPECT_TRUE(QTest::qWaitFor([&] { return f.ChkSoloAltas->isChecked() != soloAltas; }));
    f.ChkSoloAltas->setChecked(soloAltas);
    f.Descargar = [&](const QString& carpeta, const QString& archivo, const QString&) {
        EXPECT_TRUE(f.Ocupada());
        f.Estado().ErrorEnProceso = true;   // as a failed import leaves it
        const size_t preguntas = Mensajes::Preguntas().size();
        Raton(desde, Qt::RightButton);
        QKeyEvent abajo(QEvent::KeyPress, Qt::Key_Down, Qt::NoModifier);
        QApplication::sendEvent(f.cmbPlantilla, &abajo);
        Raton(zip ? f.optDB : f.optZIP, Qt::LeftButton);
        // The import reads "&Permitir Solo ALTAS" row by row: its shortcut ticks nothing now.
        f.activateWindow();
        EXPECT_TRUE(QTest::qWaitForWindowActive(&f));
        QTest::keyClick(&f, Qt::Key_P, Qt::AltModifier);
        EXPECT_FALSE(f.ChkSoloAltas->isDown());
        EXPECT_EQ(f.ChkSoloAltas->isChecked(), soloAltas);
        EXPECT_EQ(Mensajes::Preguntas().size(), preguntas);   // no picker
        EXPECT_TRUE(f.Estado().ErrorEnProceso);
        EXPECT_EQ(f.cmbPlantilla->currentIndex(), plantilla);
        EXPECT_EQ(f.optZIP->isChecked(), zip);
        return QFile::copy(paquete, carpeta + archivo);
    };
    Mensajes::Responder(vbOK);
    f.Barrakit1->Boton("GRABAR")->trigger();
    EXPECT_EQ(Pendiente(id), "0");
    ASSERT_EQ(Preguntado().size(), 1);
    EXPECT_TRUE(Preguntado()[0].startsWith("PROCESO FINALIZADO...\r\n")) << Preguntado()[0].toStdString();

    // Outside a command a disabled box is still out of the mouse's reach.
    f.Inicializa();
    ASSERT_FALSE(desde->isEnabled());
    f.CampoActual = 0;
    Raton(desde, Qt::RightButton);
    EXPECT_EQ(f.CampoActual, 0);
    EXPECT_EQ(Mensajes::Preguntas().size(), 1u);
}

TEST_F(Comandos, MenuTicksOneListAndTheTabNeedsAnAdministrator)
{
    FrmRecepcionC5 f;
    const auto textos = [](const QListWidget* l) {
        QStringList t;
        for (int i = 0; i < l->count(); ++i)
            t << l->item(i)->text();
        return t;
    };
    const QStringList movimientos = textos(f.lstMovimientos);
    f.CargarListas();
    // Loading keeps the order the window was made with ("V_MV_CPTE_ELECTRONICOS" before
    // "V_MV_CPTEACCIONES"): the lists are copied entry by entry between the windows.
    EXPECT_EQ(textos(f.lstMovimientos), movimientos);
    EXPECT_LT(movimientos.indexOf("V_MV_CPTE_ELECTRONICOS"), movimientos.indexOf("V_MV_CPTEACCIONES"));
    emit f.lstMovimientos->customContextMenuRequested(QPoint(2, 2));
    f.men->close();
    EXPECT_EQ(f.ListaActiva, "Mov");
    f.men->findChild<QAction*>("SelectAll")->trigger();
    EXPECT_EQ(Marcadas(f.lstMovimientos).size(), 8);
    EXPECT_TRUE(Marcadas(f.lstMaestros).isEmpty());
    EXPECT_EQ(f.lstMovimientos->currentRow(), 0);
    EXPECT_EQ(f.lstMaestros->currentRow(), 0);
    f.men->findChild<QAction*>("UnSelectAll")->trigger();
    EXPECT_TRUE(Marcadas(f.lstMovimientos).isEmpty());

    Sql("SUCURSAL1", "INSERT INTO TA_USUARIOS (NOMBRE, GRUPO, ADMINISTRADOR, UNegocio, verproforma) VALUES "
                     "('PEPE', 'G', 0, '   2', 0), ('NADIE', 'G', NULL, '   2', 0)");
    for (const char* usuario : {"PEPE", "NADIE", ""}) {
        gUsuarioLogeado = usuario;
        Mensajes::Responder(vbOK);
        f.Tabulador->setCurrentIndex(1);
        EXPECT_EQ(f.Tabulador->currentIndex(), 0) << usuario;
        EXPECT_EQ(Mensajes::Preguntas().back().texto, "Usted no tiene permisos para ingresar a esta solapa!");
        EXPECT_EQ(Mensajes::Preguntas().back().estilo, vbCritical);
    }
    gUsuarioLogeado = "ADMIN";
    f.Tabulador->setCurrentIndex(1);
    EXPECT_EQ(f.Tabulador->currentIndex(), 1);
    EXPECT_EQ(Mensajes::Preguntas().size(), 3u);
}

TEST_F(Comandos, SavedSelectionAndTickQueries)
{
    Sql("SUCURSAL1", "INSERT INTO TA_CONFIGURACION (Grupo, Clave, Valor) VALUES ('DATOS', 'CORV5_MA_CUENTAS', '0'), "
                     "('DATOS', 'CORV5_TA_PAISES', ' '), ('DATOS', 'CORV5_V_TA_BANCOS', 'TRUE'), "
                     "('DATOS', 'CORV5_V_MV_STOCK', '1'), ('DATOS', 'CORV5_CHKREMITOSUNEG', '2')");
    FrmRecepcionC5 f;
    f.CargarListas();
    EXPECT_TRUE(Marcadas(f.lstMaestros).isEmpty());
    EXPECT_EQ(Marcadas(f.lstMovimientos), QStringList({"V_MV_STOCK"}));
    EXPECT_EQ(f.ChkRemitosUNeg->checkState(), Qt::PartiallyChecked);
    EXPECT_EQ(f.ChkVentas->checkState(), Qt::Unchecked);
    const struct { const char* tabla; const char* lista; bool marcada; } casos[] = {
        {"v_mv_stock", "MOV", true}, {"V_MV_STOCK ", "Mov", false}, {"MV_ASIENTOS", "Ma", false},
        {"V_MV_STOCK", "", false},   {"V_MV_STOCK", "Maestros", false}};
    for (const auto& c : casos)
        EXPECT_EQ(f.TablaSeleccionada(c.tabla, c.lista), c.marcada) << c.tabla << "/" << c.lista;
}
