// The sending window as the operator uses it offscreen: toolbar states by mode, the number box,
// the field checks, lookups, lists and menu, the tables tab's guard, closing, the busy flag,
// templates and the host-name routine.
#include "FrmEnvioC4.h"

#include "Arriendo.h"
#include "BaseExportacion.h"
#include "Barrakit.h"
#include "Connection.h"
#include "ControlesPrueba.h"
#include "ControlesVB.h"
#include "DB_Dll.h"
#include "Empaquetado.h"
#include "EnviosEnDuda.h"
#include "EntornoEnvio.h"
#include "EnvioC4.h"
#include "ListaCarpetas.h"
#include "GuionPrueba.h"
#include "Mensajes.h"
#include "MotorConsultas.h"
#include "ParametroEjecucion.h"
#include "PlanillaDatos.h"
#include "PlantillasEnvio.h"
#include "Programa.h"
#include "Terminar.h"
#include "ValoresGlobales.h"

#include <QAction>
#include <QApplication>
#include <QCheckBox>
#include <QCloseEvent>
#include <QComboBox>
#include <QDate>
#include <QDir>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QMenu>
#include <QPlainTextEdit>
#include <QProgressBar>
#include <QPushButton>
#include <QSignalBlocker>
#include <QSysInfo>
#include <QTabWidget>
#include <QTimer>

#include <gtest/gtest.h>

#include <optional>

namespace {

void Tecla(QWidget* w, int tecla, const QString& texto = {})
{
    QKeyEvent e(QEvent::KeyPress, tecla, Qt::NoModifier, texto);
    QApplication::sendEvent(w, &e);
}

class VentanaEnvio : public ::testing::Test {
protected:
    void SetUp() override
    {
        ReiniciarGlobales();
        FijarNombrePrograma(QStringLiteral("intercambio"));
        anterior = ReemplazarTerminarPrograma([this](int c) { terminado = c; });
        gUsuarioLogeado = QStringLiteral("ADMIN");
    }
    void TearDown() override
    {
        ventana.reset();
        ReemplazarTerminarPrograma(anterior);
        FijarNombrePrograma({});
        CerrarBaseNegocio();
        ReiniciarGlobales();
        BorrarPlanillasMostradas();
        gUsuarioLogeado.clear();
    }

    // The business database with `extra`, then the window loaded as a person starts it.
    FrmEnvioC4& Cargar(const QStringList& extra = {})
    {
        AbrirBaseNegocio(extra);
        InstalarHerramientas();
        ventana = std::make_unique<FrmEnvioC4>();
        ventana->Form_Load();
        return *ventana;
    }

    QLineEdit* Caja(int i) const { return ventana->txtFields[size_t(i)]; }
    void Enter(int i) { ventana->txtFields_KeyDown(i, vbKeyReturn, 0); }

    std::unique_ptr<FrmEnvioC4> ventana;
    std::optional<int> terminado;
    std::function<void(int)> anterior;
};

} // namespace

TEST_F(VentanaEnvio, ModesFollowTheNumberBox)
{
    FrmEnvioC4& v = Cargar({"INSERT INTO MV_TRANSMISIONES (TRANSMISION, TIPO, FECHA, Responsable_Envio, LOG) VALUES "
                            "(12, 'T', '2021-03-05', 'ana', 'TA_ESTADOS,MV_ASIENTOS'), (20, 'R', NULL, NULL, NULL)"});
    const auto estados = [&] { return std::vector<bool>{v.Disponible(1), v.Disponible(2), v.Disponible(3)}; };
    EXPECT_EQ(Caja(0)->text(), "21");
    EXPECT_EQ(estados(), (std::vector<bool>{true, false, false}));
    EXPECT_FALSE(Caja(1)->isEnabled());

    // A new number becomes the next free one, editing.
    for (const char* nuevo : {"55"}) {
        Caja(0)->setText(nuevo);
        Enter(0);
        EXPECT_EQ(Caja(0)->text(), "21") << nuevo;
        EXPECT_EQ(estados(), (std::vector<bool>{false, true, true})) << nuevo;
        EXPECT_EQ(Caja(1)->text(), "ADMIN");
        EXPECT_FALSE(Caja(1)->isEnabled());
        EXPECT_TRUE(Caja(2)->isEnabled());
        EXPECT_FALSE(Caja(4)->isEnabled());
        EXPECT_TRUE(Caja(4)->text().endsWith("*.dat"));
    }

    // A stored retransmission is shown as a send is: the two share one sequence.
    Caja(0)->setText("20");
    Mensajes::Responder(vbOK);
    Enter(0);
    EXPECT_EQ(Preguntado(), QStringList({"El numero informado ya existe"}));

    // A stored send is shown, browsing, with its log.
    Caja(0)->setText("12");
    Mensajes::Responder(vbOK);
    Enter(0);
    EXPECT_EQ(Preguntado(), QStringList({"El numero informado ya existe", "El numero informado ya existe"}));
    EXPECT_EQ(Mensajes::Preguntas().back().titulo, "Atencion");
    EXPECT_EQ(Caja(1)->text(), "ana");
    EXPECT_FALSE(Caja(1)->isEnabled());
    EXPECT_TRUE(v.txtLog->toPlainText().endsWith("TA_ESTADOS\nMV_ASIENTOS"));
    EXPECT_EQ(estados(), (std::vector<bool>{false, false, true}));

    // Keys are upper-cased; unknown keys do nothing; CANCELAR prepares a new number.
    v.Barrakit1_click("xyz");
    v.Barrakit1_click("cancelar");
    EXPECT_EQ(Caja(0)->text(), "21");
    EXPECT_EQ(estados(), (std::vector<bool>{true, false, false}));
    EXPECT_EQ(Mensajes::Preguntas().size(), 2u);
}

TEST_F(VentanaEnvio, GrabarChecksTheBoxesAndSignalsEveryEnd)
{
    FrmEnvioC4& v = Cargar({"INSERT INTO TA_CONFIGURACION (Grupo, Clave, Valor) VALUES ('DATOS', 'CorvexaEnvioUnegocio', ' 1 ')"});
    std::vector<bool> fines;
    QObject::connect(&v.Envio(), &EnvioC4::GrabarTerminado, [&](bool exito) { fines.push_back(exito); });
    gUsuarioLogeado.clear();
    Enter(0);   // editing

    const struct { const char* nombre; const char* responsable; const char* desde; QString mensaje; } casos[] = {
        {"blank responsible", " ", "", QString::fromUtf8("Debe ingresar un Responsable de envío!!!")},
        {"impossible date", "Ana", "32/13/2021", QString::fromUtf8("Debe ingresar un formato de fecha válido!!!")},
    };
    for (const auto& c : casos) {
        Caja(1)->setText(c.responsable);
        Caja(2)->setText(c.desde);
        Mensajes::Responder(vbOK);
        v.Barrakit1_click("grabar");
        EXPECT_EQ(Mensajes::Preguntas().back().texto, c.mensaje) << c.nombre;
        EXPECT_EQ(Mensajes::Preguntas().back().titulo, "Aviso al operador...") << c.nombre;
        EXPECT_TRUE(v.Envio().ErrorEnProceso) << c.nombre;
    }
    EXPECT_EQ(fines, (std::vector<bool>{false, false}));
    EXPECT_EQ(Dato("SELECT COUNT(*) FROM MV_TRANSMISIONES"), "0");

    // A blank date passes the check of a send.
    Caja(2)->clear();
    v.Envio().Grabando = true;
    EXPECT_TRUE(v.Envio().CampoValida("Fecha_Desde"));
    v.Envio().Grabando = false;

    // The fixed business unit comes back, with its message, when another is typed.
    EXPECT_EQ(Caja(5)->text(), "1");
    Caja(5)->setFocus();
    Caja(5)->setText("2");
    Mensajes::Responder(vbOK);
    Tecla(Caja(5), Qt::Key_Return, "\r");
    EXPECT_EQ(Caja(5)->text(), "1");
    EXPECT_EQ(Mensajes::Preguntas().back().texto,
              "La unidad de negocio solo puede modificarse desde configuracion del sistema, otros parametros, opciones");
}

// Every session starts with no table ticked: GRABAR then asks before a package without data
// goes out. No sends nothing; Yes sends CONTROL.DAT alone (no rows, so no LOG.DAT).
TEST_F(VentanaEnvio, GrabarWithNoTableTickedAsksBeforeSending)
{
    FrmEnvioC4& v = Cargar();
    std::vector<bool> fines;
    QObject::connect(&v.Envio(), &EnvioC4::GrabarTerminado, [&](bool exito) { fines.push_back(exito); });
    v.Dir1->SetPath(CarpetaPaqueteDePrueba());
    Enter(0);   // editing
    const QString pregunta =
        QString::fromUtf8("No hay ninguna tabla marcada: el envío no llevará datos.\r\n¿Desea enviarlo de todos modos?");

    Mensajes::Responder(vbNo);
    v.Barrakit1_click("GRABAR");
    EXPECT_EQ(Preguntado(), QStringList({pregunta}));
    EXPECT_EQ(Mensajes::Preguntas().back().estilo, vbYesNo + vbQuestion + vbDefaultButton2);
    EXPECT_EQ(Dato("SELECT COUNT(*) FROM MV_TRANSMISIONES"), "0");
    EXPECT_FALSE(v.Envio().PFinalizado);

    Mensajes::Responder(vbYes);
    v.Barrakit1_click("GRABAR");
    EXPECT_EQ(Preguntado(), QStringList({pregunta, pregunta}));
    EXPECT_EQ(fines, (std::vector<bool>{false, true}));
    EXPECT_EQ(Dato("SELECT COUNT(*) FROM MV_TRANSMISIONES WHERE TIPO = 'T' AND FECHAFIN IS NOT NULL"), "1");
    EXPECT_EQ(QDir(CarpetaPaqueteEnvio(CarpetaPaqueteDePrueba())).entryList({"*.dat"}, QDir::Files),
              QStringList({"Control.dat"}));
    EXPECT_FALSE(v.Envio().PaqueteArmado().isEmpty());
}

TEST_F(VentanaEnvio, LookupsByTag)
{
    FrmEnvioC4& v = Cargar();
    Enter(0);
    std::vector<PedidoConsulta> pedidos;
    QString respuesta;
    MotorGuion motor([&](const PedidoConsulta& p) {
        pedidos.push_back(p);
        return respuesta;
    });
    const struct { int caja; const char* tag; QString respuesta; const char* sql; const char* devuelto; QString queda; } casos[] = {
        {5, "UNEGOCIO", " 3 ", "V_TA_UNIDADNEGOCIO", "CODIGO", "3"},
        {6, "TC", "FC", "VT_TA_CPTE", "CODIGO", "FC"},
        {6, "TC", "", "VT_TA_CPTE", "CODIGO", ""},   // cancelled: the box is emptied
    };
    for (const auto& c : casos) {
        pedidos.clear();
        respuesta = c.respuesta;
        Caja(c.caja)->setText("antes");
        v.txtFields_MouseDown(c.caja, 2);
        ASSERT_EQ(pedidos.size(), 1u) << c.tag;
        EXPECT_EQ(pedidos[0].sql, c.sql);
        EXPECT_EQ(pedidos[0].campoDevuelto, c.devuelto);
        EXPECT_EQ(Caja(c.caja)->text(), c.queda) << c.tag;
    }
    EXPECT_EQ(v.IndiceCampoActual, 6);

    // A date box takes the picker's date; a box without Tag looks nothing up.
    // The picker opens on the box's date, and "Cancelar" leaves the box as it was.
    Mensajes::ResponderFecha(QDate(2026, 12, 3));
    v.txtFields_MouseDown(2, 2);
    EXPECT_EQ(Caja(2)->text(), "03/12/2026");
    Mensajes::ResponderFecha(QDate());
    v.txtFields_MouseDown(2, 2);
    EXPECT_EQ(Mensajes::Preguntas().back().texto, "03/12/2026");
    EXPECT_EQ(Caja(2)->text(), "03/12/2026");
    pedidos.clear();
    Caja(1)->setText("x");
    v.IndiceCampoActual = 1;
    v.Barrakit1_click("CONSULTAR");
    EXPECT_TRUE(pedidos.empty());
    EXPECT_EQ(Caja(1)->text(), "x");
    EXPECT_EQ(Mensajes::Preguntas().size(), 2u);

    // Focus colours and the lookup state follow the box.
    v.txtFields_GotFocus(3);
    EXPECT_TRUE(v.Disponible(5));
    EXPECT_EQ(Caja(3)->palette().color(QPalette::Base), ColorVB(0x00FFFF00));
    v.txtFields_LostFocus(3);
    EXPECT_EQ(Caja(3)->palette().color(QPalette::Base), ColorVB(0x00FFFFFF));
    v.txtFields_GotFocus(1);
    EXPECT_FALSE(v.Disponible(5));
}

TEST_F(VentanaEnvio, ListsMenuTabGuardAndClosing)
{
    FrmEnvioC4& v = Cargar({"INSERT INTO TA_USUARIOS (NOMBRE, GRUPO, ADMINISTRADOR, UNegocio, verproforma) VALUES "
                            "('PEPE', 'G', 0, '   2', 0), ('ADMIN', 'G', 1, '   2', 0)"});
    emit v.lstMovimientos->customContextMenuRequested(QPoint(2, 2));
    v.men->close();
    EXPECT_EQ(v.ListaMenu, "Mov");
    v.men->findChild<QAction*>("SelectAll")->trigger();
    EXPECT_EQ(Marcadas(v.lstMovimientos).size(), 9);
    EXPECT_TRUE(Marcadas(v.lstMaestros).isEmpty());
    EXPECT_TRUE(v.Envio().TablaSeleccionada("MV_VIAJES", "Mov"));   // the send's lists follow
    v.lstMaestros->item(2)->setCheckState(Qt::Checked);

    gUsuarioLogeado = "PEPE";
    Mensajes::Responder(vbOK);
    v.Tabulador->setCurrentIndex(1);
    EXPECT_EQ(v.Tabulador->currentIndex(), 0);
    EXPECT_EQ(Mensajes::Preguntas().back().texto, "Usted no tiene permisos para ingresar a esta solapa!");
    gUsuarioLogeado = "ADMIN";
    v.Tabulador->setCurrentIndex(1);
    EXPECT_EQ(v.Tabulador->currentIndex(), 1);

    // CERRAR stores all 26 ticks and, in a person's run, ends the program.
    EXPECT_THROW(v.Barrakit1_click("CERRAR"), ProgramaTerminado);
    EXPECT_EQ(terminado, std::optional<int>(0));
    EXPECT_EQ(Dato("SELECT COUNT(*) FROM TA_CONFIGURACION WHERE Clave LIKE 'CORV4_%'"), "26");
    EXPECT_EQ(Dato("SELECT COUNT(*) FROM TA_CONFIGURACION WHERE Clave LIKE 'CORV4_%' AND Valor = '1'"), "10");
    EXPECT_EQ(Dato("SELECT Valor FROM TA_CONFIGURACION WHERE Clave = 'CORV4_CTA.CTE. CLIENTES'"), "1");
}

TEST_F(VentanaEnvio, ClosingHidesWithARunParameterOrForTheReceivingWindow)
{
    Cargar();
    for (const bool porRecepcion : {true, false}) {
        FrmEnvioC4 v;
        v.Form_Load();
        int cerradas = 0;
        QObject::connect(&v, &FrmEnvioC4::Cerrada, [&] { ++cerradas; });
        v.AbiertaPorRecepcion = porRecepcion;
        gParametroAdicional = porRecepcion ? "" : "1";
        v.show();
        if (porRecepcion)
            EXPECT_TRUE(v.close());
        else
            v.Barrakit1_click("CERRAR");
        EXPECT_FALSE(v.isVisible()) << porRecepcion;
        EXPECT_EQ(cerradas, porRecepcion ? 1 : 0);
        EXPECT_FALSE(terminado.has_value()) << porRecepcion;
    }
}

TEST_F(VentanaEnvio, TabFollowsTheLayout)
{
    FrmEnvioC4& v = Cargar();
    v.show();
    Enter(0);   // editing: the boxes open
    EXPECT_EQ(RecorridoTeclas(v.cmbPlantilla, 7),
              QStringList({"txtFields(0)", "txtFields(2)", "txtFields(3)", "Drive1", "Dir1", "ChkMaestros",
                           "ChkMovimientos"}));
    {
        const QSignalBlocker sinGuardia(v.Tabulador);   // the tab's guard is not under test here
        v.Tabulador->setCurrentIndex(1);
    }
    EXPECT_EQ(RecorridoTeclas(Caja(5), 8),
              QStringList({"txtFields(6)", "lstMaestros", "lstMovimientos", "txtPlantilla", "cmdGuardarCfg",
                           "cmdEliminarCFG", "chkMail", "ChkFtp"}));
}

// A send whose upload failed: its number is taken (the send is recorded, cancelled), so the
// window offers the next one, the bar no longer reads as full, and the number typed again is
// told once per Enter.
TEST_F(VentanaEnvio, AfterAFailedSendTheNextNumberIsOffered)
{
    FrmEnvioC4& v = Cargar({"INSERT INTO TA_ESTADOS (CODIGO, DESCRIPCION) VALUES ('01', 'Activo')"});
    CrearEstadisticasYRemota("127.0.0.1:1");   // nobody listens there
    v.lstMaestros->findItems("TA_ESTADOS", Qt::MatchExactly).first()->setCheckState(Qt::Checked);
    v.Dir1->SetPath(CarpetaPaqueteDePrueba());
    v.ChkFtp->setChecked(true);
    v.show();
    Enter(0);
    ASSERT_EQ(Caja(0)->text(), "1");
    Mensajes::Responder(vbOK);   // "Error al subir el archivo ..."
    v.Barrakit1_click("GRABAR");
    ASSERT_TRUE(Preguntado().value(0).startsWith("Error al subir el archivo")) << Preguntado().join("|").toStdString();
    EXPECT_EQ(v.LblDestinoFTP->text(), "Error al subir el archivo.");
    EXPECT_FALSE(v.Envio().PFinalizado);
    EXPECT_EQ(Dato("SELECT COUNT(*) FROM MV_TRANSMISIONES WHERE TRANSMISION = 1"), "1");
    EXPECT_EQ(Caja(0)->text(), "2");
    EXPECT_EQ(v.PBExportar->value(), v.PBExportar->minimum());

    Caja(0)->setFocus();
    Caja(0)->setText("1");
    Mensajes::Responder(vbOK);
    Tecla(Caja(0), Qt::Key_Return, "\r");
    EXPECT_EQ(Preguntado().mid(1), QStringList({"El numero informado ya existe"}));
}

TEST_F(VentanaEnvio, CommandsArrivingDuringASendAreIgnored)
{
    FrmEnvioC4& v = Cargar({"INSERT INTO TA_ESTADOS (CODIGO, DESCRIPCION) VALUES ('01', 'Activo')"});
    v.lstMaestros->findItems("TA_ESTADOS", Qt::MatchExactly).first()->setCheckState(Qt::Checked);
    v.Dir1->SetPath(CarpetaPaqueteDePrueba());
    v.show();
    Enter(0);
    std::vector<bool> ocupada;
    QObject::connect(v.Barrakit1, &Barrakit::click, [&](const QString&) { ocupada.push_back(v.Ocupada()); });
    // What event processing delivers while the send runs.
    QMetaObject::invokeMethod(v.Barrakit1->Boton("GRABAR"), "trigger", Qt::QueuedConnection);
    QMetaObject::invokeMethod(v.Barrakit1->Boton("CERRAR"), "trigger", Qt::QueuedConnection);
    QCoreApplication::postEvent(&v, new QCloseEvent);
    v.Barrakit1->Boton("GRABAR")->trigger();
    QCoreApplication::processEvents();

    // The two queued clicks arrived during the send; this recorder runs after the command's
    // own slot, so the operator's click is recorded last, once the send is over.
    EXPECT_EQ(ocupada, (std::vector<bool>{true, true, false}));
    EXPECT_EQ(Dato("SELECT COUNT(*) FROM MV_TRANSMISIONES"), "1");
    EXPECT_TRUE(v.isVisible());
    EXPECT_FALSE(terminado.has_value());
    EXPECT_TRUE(v.Envio().PFinalizado);
}

// A send waiting for the branch's send turn shows who holds it on the status line, without
// widening the window, shows no box, and is given up by CANCELAR, CERRAR, Esc or the close
// box, which end neither the window nor the program: nothing of the send was done.
TEST_F(VentanaEnvio, AWaitForTheBranchsSendTurnShowsTheHolderAndCanBeGivenUp)
{
    FrmEnvioC4& v = Cargar({"INSERT INTO TA_ESTADOS (CODIGO, DESCRIPCION) VALUES ('01', 'Activo')"});
    v.lstMaestros->findItems("TA_ESTADOS", Qt::MatchExactly).first()->setCheckState(Qt::Checked);
    v.Dir1->SetPath(CarpetaPaqueteDePrueba());
    v.show();
    const Arriendo otro = Arriendo::Tomar(gDBPrincipal->gCnn, ArriendoTurnoEnvio(), 60);
    ASSERT_TRUE(otro.Tomado());
    const QString espera = QStringLiteral("Esperando el turno: otro envio esta en curso en esta base de datos, en la computadora ") +
                           QSysInfo::machineHostName() + QStringLiteral(" (proceso ") +
                           QString::number(QCoreApplication::applicationPid());
    const struct {
        const char* como;
        std::function<void()> desistir;
    } formas[] = {
        {"CANCELAR", [&] { v.Barrakit1->Boton("CANCELAR")->trigger(); }},
        {"CERRAR", [&] { v.Barrakit1->Boton("CERRAR")->trigger(); }},
        {"Esc", [&] { Tecla(&v, Qt::Key_Escape); }},
        {"the close box", [&] { v.close(); }},
    };
    QCoreApplication::processEvents();
    const QSize tamano = v.size();
    for (const auto& f : formas) {
        SCOPED_TRACE(f.como);
        Enter(0);
        QString visto;
        // Once the wait shows on the status line, the person gives it up.
        QTimer mirar;
        QObject::connect(&mirar, &QTimer::timeout, [&] {
            if (!v.lblActualizando->text().startsWith(QStringLiteral("Esperando el turno")))
                return;
            mirar.stop();
            visto = v.lblActualizando->text();
            EXPECT_TRUE(v.Ocupada());
            // The line, wider than the window, names the holder in full within the window's size.
            QCoreApplication::processEvents();
            EXPECT_EQ(v.size(), tamano);
            const QLabel& linea = *v.lblActualizando;
            EXPECT_GT(linea.fontMetrics().horizontalAdvance(visto), linea.width());
            EXPECT_LE(linea.fontMetrics().boundingRect(QRect(0, 0, linea.width(), 10000), Qt::TextWordWrap, visto).height(),
                      linea.height());
            f.desistir();
        });
        mirar.start(10);
        v.Barrakit1->Boton("GRABAR")->trigger();
        EXPECT_TRUE(visto.startsWith(espera)) << visto.toStdString();
        EXPECT_EQ(v.lblActualizando->text(), QStringLiteral("Espera cancelada: no se envi\u00f3 nada"));
        EXPECT_TRUE(Preguntado().isEmpty()) << Preguntado().join("|").toStdString();
        EXPECT_FALSE(v.Envio().PFinalizado);
        EXPECT_EQ(Dato("SELECT COUNT(*) FROM MV_TRANSMISIONES"), "0");
        EXPECT_EQ(Dato("SELECT COUNT(*) FROM QL_ARRIENDOS"), "1");
        EXPECT_TRUE(v.isVisible());
        EXPECT_FALSE(terminado.has_value());
    }
}

TEST_F(VentanaEnvio, TemplatesSaveLoadAndDelete)
{
    FrmEnvioC4& v = Cargar({"INSERT INTO MV_TRANSMISIONESCFG (Nombre, Tipo, TMovimientos) VALUES ('O''Brien', 'R', '|X|')"});
    const auto filas = [] {
        return Filas("SELECT Nombre, Tipo, UNegocio, TC, EnviaMail, RetransMaestros, RetransMovimientos, TMaestros, "
                     "TMovimientos FROM MV_TRANSMISIONESCFG WHERE Nombre = 'O''Brien' ORDER BY Tipo");
    };
    Enter(0);
    v.txtPlantilla->setText(" O'Brien ");
    v.txtFields[5]->setText("3");
    v.ChkMaestros->setChecked(true);
    v.lstMovimientos->findItems("V_MV_STOCK", Qt::MatchExactly).first()->setCheckState(Qt::Checked);
    v.lstMovimientos->findItems("MV_ASIENTOS", Qt::MatchExactly).first()->setCheckState(Qt::Checked);
    v.ChkFtp->setChecked(true);
    for (int vez = 0; vez < 2; ++vez) {
        Mensajes::Responder(vbOK);
        v.cmdGuardarCfg->click();
        EXPECT_EQ(Mensajes::Preguntas().back().texto, QString::fromUtf8("Grabación Finalizada!!!"));
        EXPECT_EQ(Mensajes::Preguntas().back().titulo, "Aviso al Usuario");
    }
    EXPECT_EQ(filas(), (std::vector<QStringList>{{"O'Brien", "R", "", "", "", "", "", "", "|X|"},
                                                 {"O'Brien", "T", "3", "", "0", "1", "0", "", "|MV_ASIENTOS||V_MV_STOCK|"}}));
    EXPECT_EQ(Dato("SELECT Valor FROM TA_CONFIGURACION WHERE Clave = 'ENVIAFTPZEPHRAN'"), "SI");
    EXPECT_GE(v.cmbPlantilla->findText("O'Brien"), 1);

    // Loaded back onto other choices.
    v.txtFields[5]->clear();
    v.ChkMaestros->setChecked(false);
    v.lstMovimientos->findItems("MV_VIAJES", Qt::MatchExactly).first()->setCheckState(Qt::Checked);
    ASSERT_TRUE(v.ElegirPlantilla("O'Brien"));
    EXPECT_EQ(v.txtPlantilla->text(), "O'Brien");
    EXPECT_EQ(v.txtFields[5]->text(), "3");
    EXPECT_TRUE(v.ChkMaestros->isChecked());
    EXPECT_EQ(Marcadas(v.lstMovimientos), (QStringList{"MV_ASIENTOS", "V_MV_STOCK"}));

    // Delete asks; No keeps the row, Yes removes the send template only.
    Mensajes::Responder(vbNo);
    v.cmdEliminarCFG->click();
    EXPECT_EQ(filas().size(), 2u);
    EXPECT_EQ(Mensajes::Preguntas().back().texto,
              QString::fromUtf8("¿Realmente desea eliminar la Plantilla de Configuración seleccionada?"));
    Mensajes::Responder(vbYes);
    v.cmdEliminarCFG->click();
    EXPECT_EQ(filas().size(), 1u);
    EXPECT_EQ(v.cmbPlantilla->findText("O'Brien"), -1);
}

TEST_F(VentanaEnvio, ARefusedSaveIsShownAndStillStoresTheFtpChoice)
{
    FrmEnvioC4& v = Cargar({"CREATE TRIGGER no_plantillas BEFORE INSERT ON MV_TRANSMISIONESCFG WHEN NEW.Nombre = 'Mala' "
                            "BEGIN SELECT RAISE(ABORT, 'plantilla rechazada'); END"});
    const int entradas = v.cmbPlantilla->count();
    v.txtPlantilla->setText("Mala");
    v.ChkFtp->setChecked(false);
    Mensajes::Responder(vbOK);
    v.cmdGuardarCfg->click();
    EXPECT_TRUE(Mensajes::Preguntas().back().texto.contains("plantilla rechazada"));
    EXPECT_EQ(Mensajes::Preguntas().back().estilo, vbCritical);
    EXPECT_TRUE(v.Envio().ErrorEnProceso);
    EXPECT_EQ(v.cmbPlantilla->count(), entradas);
    EXPECT_EQ(Dato("SELECT COUNT(*) FROM MV_TRANSMISIONESCFG WHERE Nombre = 'Mala'"), "0");
    EXPECT_EQ(Dato("SELECT Valor FROM TA_CONFIGURACION WHERE Clave = 'ENVIAFTPZEPHRAN'"), "NO");
}

TEST_F(VentanaEnvio, FirstActivationAsksAboutIncompleteSends)
{
    // 12 and the retransmission 15 are incomplete; the others ended, exported nothing, were
    // cancelled, are receptions or are older than the check.
    FrmEnvioC4& v = Cargar({"INSERT INTO MV_TRANSMISIONES (TRANSMISION, TIPO, FECHA, Hora, Responsable_Envio, LOG, "
                            "FECHAFIN, ANULADO) VALUES "
                            "(12, 'T', '2021-03-05', '10:00', 'ana', 'TA_PAISES', NULL, 0), "
                            "(13, 'T', '2021-03-05', '', '', 'X', '2021-03-05', 0), "
                            "(14, 'T', '2021-03-05', '', '', NULL, NULL, 0), "
                            "(15, 'R', '2021-03-06', '11:00', 'luis', 'X', NULL, NULL), "
                            "(16, 'T', '2021-03-05', '', '', 'X', NULL, 1), "
                            "(17, 'E', '2021-03-05', '', '', 'X', NULL, 0), "
                            "(18, 'T', '2005-09-27', '', '', 'X', NULL, 0)",
                            "INSERT INTO TA_PAISES (CODIGO, TRANSMISION) VALUES ('AR', 12)"});
    const auto registro = [] {
        return Filas("SELECT TRANSMISION, FECHAFIN IS NOT NULL, ANULADO FROM MV_TRANSMISIONES "
                     "WHERE TRANSMISION IN (12, 15) ORDER BY TRANSMISION");
    };
    FijarFechaComputadora(QDate(2026, 12, 14));
    // 12: No, then keep being asked; 15: No, then stop asking.
    for (int r : {vbNo, vbYes, vbNo, vbNo})
        Mensajes::Responder(r);
    v.show();
    ASSERT_EQ(Mensajes::Preguntas().size(), 4u);
    EXPECT_EQ(Mensajes::Preguntas()[0].texto, "Se ha detectado una transmision incompleta!\r\n Numero: 12 Fecha: 05/03/2021"
                                              " 10:00 Usuario:ana\r\n-Desea anular los registros incompletos?");
    EXPECT_EQ(Mensajes::Preguntas()[0].titulo, "Atencion!");
    EXPECT_EQ(Mensajes::Preguntas()[0].estilo, vbCritical + vbYesNo);
    EXPECT_EQ(Mensajes::Preguntas()[1].texto, "Desea seguir recibiendo este aviso!");
    EXPECT_TRUE(Mensajes::Preguntas()[2].texto.contains("Numero: 15 "));
    EXPECT_EQ(Dato("SELECT FECHAFIN FROM MV_TRANSMISIONES WHERE TRANSMISION = 15"), "2026-12-14 00:00:00");
    EXPECT_EQ(registro(), (std::vector<QStringList>{{"12", "0", "0"}, {"15", "1", "1"}}));
    EXPECT_FALSE(v.PrimeraActivacion);
    v.hide();
    v.show();
    EXPECT_EQ(Mensajes::Preguntas().size(), 4u);

    // While a send holds the branch's send turn, Yes leaves 12 as it is and says why: the
    // cancelling unmarks rows under that send's export. Asked again at the next load.
    {
        // Held on a connection of its own, as the other send's is: its fence is not this run's.
        ado::Connection suya;
        suya.Open(gDBPrincipal->gCnn.ConnectionString());
        const Arriendo turno = Arriendo::Tomar(suya, ArriendoTurnoEnvio(), 60);
        ASSERT_TRUE(turno.Tomado());
        FrmEnvioC4 ocupada;
        ocupada.Form_Load();
        Mensajes::Responder(vbYes);
        Mensajes::Responder(vbOK);
        ocupada.show();
        ASSERT_EQ(Mensajes::Preguntas().size(), 6u);
        EXPECT_TRUE(Mensajes::Preguntas()[5].texto.startsWith(
            "La transmision 12 no se anula ahora: otro envio esta en curso en esta base de datos, en la computadora "))
            << Mensajes::Preguntas()[5].texto.toStdString();
        EXPECT_EQ(registro(), (std::vector<QStringList>{{"12", "0", "0"}, {"15", "1", "1"}}));
        EXPECT_EQ(Dato("SELECT TRANSMISION FROM TA_PAISES WHERE CODIGO = 'AR'"), "12");
    }

    // The next load asks about 12 again; Yes cancels it, its rows unmarked.
    FrmEnvioC4 otra;
    otra.Form_Load();
    Mensajes::Responder(vbYes);
    otra.show();
    EXPECT_EQ(Mensajes::Preguntas().size(), 7u);
    EXPECT_EQ(Dato("SELECT ANULADO FROM MV_TRANSMISIONES WHERE TRANSMISION = 12"), "1");
    EXPECT_EQ(Dato("SELECT TRANSMISION FROM TA_PAISES WHERE CODIGO = 'AR'"), "0");

    // Unattended, or with a run parameter, nobody is asked.
    for (const bool desatendido : {true, false}) {
        Ejecutar("UPDATE MV_TRANSMISIONES SET ANULADO = 0, FECHAFIN = NULL WHERE TRANSMISION = 15");
        FrmEnvioC4 sola;
        sola.Form_Load();
        if (desatendido)
            Mensajes::FijarModo(Mensajes::Modo::Desatendido);
        else
            gParametroAdicional = "1";
        sola.show();
        Mensajes::FijarModo(Mensajes::Modo::Guion);
        gParametroAdicional.clear();
        EXPECT_EQ(Mensajes::Preguntas().size(), 7u) << desatendido;
    }
    FijarFechaComputadora({});
}

TEST(NombreHost, OnlyADottedAddressIsResolved)
{
    FrmEnvioC4 v;
    EXPECT_EQ(v.recuperar_Nombre_Host("servidor"), "servidor");
    EXPECT_EQ(v.recuperar_Nombre_Host("127.0.0.1"), "localhost");
    EXPECT_TRUE(v.Socket());
}

// The date boxes show the suite's dd/mm/yyyy, also after the window state saved at closing
// brought them back on the next start.
TEST_F(VentanaEnvio, DateBoxesKeepTheSuitesFormAcrossAStart)
{
    Cargar();
    Caja(2)->setText("01/11/2026");
    Caja(3)->setText("30/11/2026");
    EXPECT_THROW(ventana->Form_Unload(0), ProgramaTerminado);   // a person's run ends with its window
    ventana = std::make_unique<FrmEnvioC4>();
    ventana->Form_Load();
    EXPECT_EQ(Caja(2)->text(), "01/11/2026");
    EXPECT_EQ(Caja(3)->text(), "30/11/2026");
}

// The window state saved at closing holds the number the box showed then. Sends made since on
// another computer (one recorded, one still running under its reservation) have used it: the
// window opens with the next free number, the rest of the saved state back as it was.
TEST_F(VentanaEnvio, TheSavedStateComesBackWithTheNextFreeNumber)
{
    Cargar({"INSERT INTO MV_TRANSMISIONES (TRANSMISION, TIPO, FECHAFIN, ANULADO) VALUES (1, 'T', '2021-11-01 10:00:00', 0)"});
    ASSERT_EQ(Caja(0)->text(), "2");
    Caja(2)->setText("01/11/2026");
    EXPECT_THROW(ventana->Form_Unload(0), ProgramaTerminado);
    ASSERT_EQ(Dato("SELECT VALOR FROM TA_CONFIG_FORM WHERE UPPER(DATAFIELD) = 'TRANSMISION' AND PROPIEDAD = 'Text'"), "2")
        << "the number is saved with the window";

    Ejecutar("INSERT INTO MV_TRANSMISIONES (TRANSMISION, TIPO, FECHAFIN, ANULADO) VALUES (5, 'T', '2021-11-02 10:00:00', 0)");
    ado::Connection otra;
    otra.Open(gDBPrincipal->gCnn.ConnectionString());
    const Arriendo enCurso = Arriendo::Tomar(otra, ArriendoEnvio(6));
    ASSERT_TRUE(enCurso.Tomado());
    ventana = std::make_unique<FrmEnvioC4>();
    ventana->Form_Load();
    EXPECT_EQ(Caja(0)->text(), "7");
    EXPECT_EQ(Caja(0)->selectedText(), "7");
    EXPECT_EQ(Caja(2)->text(), "01/11/2026");
}
