/*
 * Tests the program's notice windows: the progress window with its Cancel button and animation,
 * the yes/no box answered through Mensajes callbacks, and the activity information window with its
 * log. It also covers the notification pop-up, whose placement is split into helpers for the
 * taskbar strip, edge, offset, position and sliding, and the two splash windows. Each window is a
 * global that is loaded when dereferenced and unloaded by Liberar in the fixture's TearDown, so
 * each test starts with a fresh one. One test reruns this binary as a child under openbox on a
 * virtual display and reads back, through a file, the frame the child measured.
 */
#include "BaseVentanas.h"
#include "Dll_Display.h"
#include "FrmInfo2.h"
#include "FrmNotificacionRecepcioon.h"
#include "FrmSplashBCK.h"
#include "FrmSplashDatos.h"
#include "Lbf_CtrlDisplay.h"
#include "Mensajes.h"
#include "ArchivosTexto.h"
#include "Carpetas.h"
#include "ControlesVB.h"
#include "Fixtures.h"
#include "PantallaVirtual.h"
#include "frmMsgBox.h"

#include "ImprimirQt.h"

#include <gtest/gtest.h>

#include <QCheckBox>
#include <QCoreApplication>
#include <QDir>
#include <QGuiApplication>
#include <QLabel>
#include <QListWidget>
#include <QProcess>
#include <QPushButton>
#include <QRegularExpression>
#include <QScreen>
#include <QTest>
#include <QTimer>

// ---- Progress window ----

class Progreso : public ::testing::Test {
protected:
    // Liberar drops the progress window so the cancel state, texts and timer do not reach the next
    // test; a fresh window is what brings the cancel flag back to false.
    void TearDown() override { gDisplay.Liberar(); }
    // Reads the text of one of the window's status labels, indexed from 0.
    QString Linea(int i) { return gDisplay->Ventana().LblCtrol[i]->text(); }
};

TEST_F(Progreso, LineasPasadasYTextos)
{
    // Starts true so each check proves that CartelMostrar itself wrote false when nothing was
    // cancelled.
    bool cancelado = true;
    gDisplay->CartelInicio("Anulando Transmision...", true);
    gDisplay->CartelMostrar(cancelado, Valor("uno"), Valor("dos"), Valor("tres"));
    gDisplay->CartelMostrar(cancelado, std::nullopt, Valor("medio"));
    EXPECT_EQ(Linea(0), "uno");
    EXPECT_EQ(Linea(1), "medio");
    EXPECT_EQ(Linea(2), "tres");
    // Valor::Nulo() is not the same as std::nullopt: it clears the line to empty text. Numbers are
    // shown in plain form, as 12.5 and 7.
    gDisplay->CartelMostrar(cancelado, Valor::Nulo(), Valor(12.5), Valor(qint64(7)));
    EXPECT_EQ(Linea(0), "");
    EXPECT_EQ(Linea(1), "12.5");
    EXPECT_EQ(Linea(2), "7");
    EXPECT_FALSE(cancelado);
    EXPECT_EQ(gDisplay->Ventana().windowTitle(), "Anulando Transmision...");
    EXPECT_TRUE(gDisplay->Ventana().isVisible());
    // Opacity of 200 out of 255, about 0.78, with a 0.01 margin for the platform's rounding.
    EXPECT_NEAR(gDisplay->Ventana().windowOpacity(), 200.0 / 255.0, 0.01);
}

TEST_F(Progreso, CancelarHastaCerrarYVentanaNueva)
{
    bool cancelado = true;
    // With false the Cancel button stays hidden, so the flag reads false whatever it held before.
    gDisplay->CartelInicio("Exportando a Excel", false);
    gDisplay->CartelMostrar(cancelado, Valor("x"));
    EXPECT_FALSE(cancelado) << "hidden Cancel";
    EXPECT_FALSE(gDisplay->Ventana().CmdDisplayCancelar->isVisibleTo(&gDisplay->Ventana()));

    gDisplay->CartelInicio("Exportando a Excel", true);
    // One click latches the cancel, and every later CartelMostrar keeps reporting true until the
    // window is closed.
    gDisplay->Ventana().CmdDisplayCancelar->click();
    for (int i = 0; i < 3; ++i) {
        gDisplay->CartelMostrar(cancelado);
        EXPECT_TRUE(cancelado);
    }
    gDisplay->CartelInicio("otra vez", true);   // a second start keeps the cancelled state
    gDisplay->CartelMostrar(cancelado);
    EXPECT_TRUE(cancelado);

    // Only CartelCerrar drops the window. The next CartelInicio builds a new one whose button text
    // and cancel flag start over.
    gDisplay->CartelCerrar();
    EXPECT_FALSE(gDisplay->HayVentana());
    gDisplay->CartelInicio("de nuevo", true);
    EXPECT_EQ(gDisplay->Ventana().CmdDisplayCancelar->text(), "&Cancelar");
    gDisplay->CartelMostrar(cancelado);
    EXPECT_FALSE(cancelado);
}

TEST_F(Progreso, MostrarSinInicioNoMuestraNada)
{
    bool cancelado = true;
    // Without CartelInicio the call still clears the flag, and the window it is read from is never
    // shown.
    gDisplay->CartelMostrar(cancelado, Valor("a"));
    EXPECT_FALSE(cancelado);
    EXPECT_FALSE(gDisplay->Ventana().isVisible());
}

TEST_F(Progreso, AnimacionUnCuadroPorTick)
{
    Lbf_CtrlDisplay& v = gDisplay->Ventana();
    // Checked before any start: the animation already runs on a 100 ms timer from the window's
    // creation, beginning at frame 1.
    EXPECT_EQ(v.CuadroMostrado(), 1);
    EXPECT_EQ(v.Timer1->interval(), 100);
    EXPECT_TRUE(v.Timer1->isActive());
    EXPECT_EQ(v.ImageList1.size(), 12u);
    std::vector<int> vistos;
    // Ticks are driven by hand rather than waited for. Thirteen ticks walk frames 2 to 12 and wrap
    // back to 1, which proves a cycle of 12.
    for (int i = 0; i < 13; ++i) {
        v.Timer1_Timer();
        vistos.push_back(v.CuadroMostrado());
    }
    EXPECT_EQ(vistos, (std::vector<int>{1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12, 1}));
    // Neighbouring frames must hold different pictures, or the animation would show no motion.
    EXPECT_NE(v.ImageList1[0].toImage(), v.ImageList1[1].toImage());
}

TEST_F(Progreso, SiempreVisibleConservaElLugar)
{
    gDisplay->CartelInicio("t", false);
    const QRect antes = gDisplay->Ventana().geometry();
    // In Qt, changing the stay-on-top flag hides the window and can reset its place. The check is
    // therefore that position, size and visibility come back as they were.
    gDisplay->SetSiempre_Visible(true);
    EXPECT_TRUE(gDisplay->Ventana().windowFlags() & Qt::WindowStaysOnTopHint);
    EXPECT_EQ(gDisplay->Ventana().geometry(), antes);
    EXPECT_TRUE(gDisplay->Ventana().isVisible());
    gDisplay->SetSiempre_Visible(false);
    EXPECT_FALSE(gDisplay->Ventana().windowFlags() & Qt::WindowStaysOnTopHint);
}

// ---- Question box ----

class CajaSiNo : public ::testing::Test {
protected:
    // Unloads the box so each test starts from a fresh load, which matters because a loaded box
    // keeps its first texts.
    void TearDown() override { gFrmMsgBox.Liberar(); }
};

TEST_F(CajaSiNo, SiYNoGuionadosYDesatendido)
{
    frmMsgBox& caja = *gFrmMsgBox;
    caja.Mensaje = "Falta configurar la carpeta FTP";
    caja.Titulo = "FTP";
    caja.Espera = 10;
    // ResponderVentana registers a callback that runs on the dialog while it is shown. The test
    // uses it to read the labels and click in place of a user, and Mostrar returns once that click
    // closes the box.
    Mensajes::ResponderVentana([](QDialog& d) {
        auto& c = static_cast<frmMsgBox&>(d);
        EXPECT_EQ(c.lblTexto->text(), "Falta configurar la carpeta FTP");
        EXPECT_EQ(c.windowTitle(), "FTP");
        c.cmdSi->click();
    });
    caja.Mostrar();
    // Opcion holds true after Si and false after NO, and the box is hidden again after answering.
    EXPECT_TRUE(caja.Opcion);
    EXPECT_FALSE(caja.isVisible());

    Mensajes::ResponderVentana([](QDialog& d) { static_cast<frmMsgBox&>(d).cmdNO->click(); });
    caja.Mostrar();
    EXPECT_FALSE(caja.Opcion);

    // Still loaded: a second showing keeps the texts of the first load.
    caja.Mensaje = "otro";
    Mensajes::ResponderVentana([](QDialog& d) {
        auto& c = static_cast<frmMsgBox&>(d);
        EXPECT_EQ(c.lblTexto->text(), "Falta configurar la carpeta FTP");
        // Toggling the check box is read back as MostrarNuevamente being false once the box is
        // answered.
        c.chkMostrar->click();
        c.cmdSi->click();
    });
    caja.Mostrar();
    EXPECT_FALSE(caja.MostrarNuevamente);

    // Unattended (the test main scripts the next test again): not shown, No, logged.
    Mensajes::FijarModo(Mensajes::Modo::Desatendido);
    caja.Mostrar();
    EXPECT_FALSE(caja.Opcion);
    // The error log in the temporary folder must name the box that was refused a showing.
    const QString log = LeerLineas(EnCarpeta(CarpetaTemporal(), "QLERR.LOG")).join('\n');
    EXPECT_TRUE(log.contains("frmMsgBox")) << log.toStdString();
}

// ---- Information window ----

class Informacion : public ::testing::Test {
protected:
    // Besides unloading the window, this resets the global activity flag, closes the activity log
    // and drops the database globals a test sets, since all of them outlive a single test.
    void TearDown() override
    {
        gFrmInfo2.Liberar();
        gVerActividad = false;
        CerrarRegistroActividad();
        gDBPrincipal.Liberar();
    }
};

TEST(GiroActividad, SieteTextosYVuelta)
{
    // The spinner step is passed by reference; each call advances it and returns the text and
    // colour for that step.
    qint16 paso = 0;
    QStringList textos;
    for (int i = 0; i < 8; ++i)
        textos << AvanzarGiro(paso).texto;
    // Each text fills one more bar. The seventh ends with a blank instead of a dot, and the eighth
    // call wraps back to the first text.
    EXPECT_EQ(textos, QStringList({"|......", "||.....", "|||....", "||||...", "|||||..", "||||||.", "||||||| ",
                                   "|......"}));
    qint16 tres = 2;
    // Starting from step 2, the colour returned is a light green.
    EXPECT_EQ(AvanzarGiro(tres).color, QColor(192, 255, 192));
}

TEST_F(Informacion, LineasDelSistemaYTamanos)
{
    gDBPrincipal->gServidor = "SRV";
    gDBPrincipal->gDBName = "EMPRESA";
    FrmInfo2& v = *gFrmInfo2;
    // The message label holds the system lines separated by CR LF, and eight of them are expected.
    const QStringList lineas = v.LblMensaje->text().split("\r\n");
    ASSERT_EQ(lineas.size(), 8);
    EXPECT_EQ(lineas[0], "ZEPHRAN PLUS - Monitor de Actividades ");
    EXPECT_TRUE(lineas[1].startsWith(" VERSION....: ")) << lineas[1].toStdString();
    EXPECT_TRUE(lineas[1].contains("  revision: "));
    EXPECT_EQ(lineas[2], " SERVIDOR...: SRV");
    EXPECT_EQ(lineas[3], " BASE.......: EMPRESA");
    EXPECT_EQ(lineas[4], " TAMAÑO.....:");   // no server to ask the size of
    // The collapsed height, 2385 twips converted to pixels, applies while the activity display is
    // off.
    EXPECT_EQ(v.height(), TwipsAPixeles(2385));
    EXPECT_FALSE(gVerActividad);
    EXPECT_TRUE(v.CmdAceptar->isDefault());
}

TEST_F(Informacion, AvisoConYSinActividad)
{
    FrmInfo2& v = *gFrmInfo2;
    const QString log = EnCarpeta(CarpetaPrograma(), "ControlTimer.log");
    // These notices come with activity off and not in background: no list entry, no spinner text
    // and no log file. They still turn the spinner.
    for (int i = 0; i < 7; ++i)
        v.Aviso("nada", false);
    EXPECT_EQ(v.LstActividad->count(), 0);
    EXPECT_EQ(v.LblInfo->text(), "...");
    EXPECT_FALSE(QFile::exists(log));

    // Turning activity on grows the window to 6240 twips and opens the log, and the toggle itself
    // becomes the log's first line.
    v.ChkActividad->click();
    EXPECT_TRUE(gVerActividad);
    EXPECT_EQ(v.height(), TwipsAPixeles(6240));
    // The seven calls above left the spinner at its first step again.
    EXPECT_EQ(v.LblInfo->text(), "|......");
    // A background notice (true) shows its text after the spinner, which has moved on one step.
    v.Aviso("segundo plano", true);
    EXPECT_EQ(v.LblInfo->text(), "||..... segundo plano");
    v.Aviso("Ñandú", false);
    // The list holds the two notices but not the toggle, which only the log records.
    ASSERT_EQ(v.LstActividad->count(), 2);
    // A list entry reads hh:mm:ss, a bar, then the notice text.
    const QRegularExpression forma("^\\d\\d:\\d\\d:\\d\\d \\| Ñandú$");
    EXPECT_TRUE(forma.match(v.LstActividad->item(1)->text()).hasMatch()) << v.LstActividad->item(1)->text().toStdString();

    // Written through line by line while the file stays open.
    QFile archivo(log);
    ASSERT_TRUE(archivo.open(QIODevice::ReadOnly));
    const QByteArray bytes = archivo.readAll();
    const QList<QByteArray> lineas = bytes.split('\n');
    ASSERT_EQ(lineas.size(), 4) << bytes.toStdString();   // three lines and the end
    // Each line ends in CR LF. Splitting on LF leaves the CR on each line and an empty piece after
    // the last one.
    EXPECT_TRUE(lineas[0].endsWith(" | *** MOSTRAR ACTIVIDAD = True\r"));
    EXPECT_TRUE(lineas[1].endsWith(" | segundo plano\r"));
    // The comparison is on raw bytes, so it fixes how the accented text is encoded in the file and
    // not only what it reads.
    EXPECT_TRUE(lineas[2].endsWith(QByteArray(" | \xD1" "and\xFA\r")));

    // Turned off again, the window shrinks back and later notices are no longer listed.
    v.ChkActividad->click();
    EXPECT_EQ(v.height(), TwipsAPixeles(2385));
    v.Aviso("tras apagar", false);
    EXPECT_EQ(v.LstActividad->count(), 2);

    v.ChkActividad->click();
    // With activity on, Aceptar turns it off and unloads the window.
    v.CmdAceptar_Click();
    EXPECT_FALSE(gVerActividad);
    EXPECT_FALSE(gFrmInfo2.Existe());
}

// ---- Notification pop-up ----

TEST(Notificacion, BordeYDesplazamientoPorBarra)
{
    // Each case gives the taskbar strip in pixels as left, top, right, bottom, plus the expected
    // edge and offset in twips. The offsets are the strip's thickness times 15: for example, 768 −
    // 728 = 40 px at the bottom gives 600.
    const struct {
        const char* caso;
        std::optional<RectanguloPx> barra;
        BordeBarra borde;
        int desplazamiento;
    } casos[] = {
        {"abajo 40 px", RectanguloPx{0, 728, 1024, 768}, BordeBarra::Abajo, 600},
        {"izquierda 62 px", RectanguloPx{0, 0, 62, 768}, BordeBarra::Izquierda, 930},
        {"derecha", RectanguloPx{974, 0, 1024, 768}, BordeBarra::Derecha, 750},
        {"arriba", RectanguloPx{0, 0, 1024, 30}, BordeBarra::Arriba, 450},
        {"derecha justo 600", RectanguloPx{0, 0, 600, 768}, BordeBarra::Ninguno, 0},
        {"ambos positivos", RectanguloPx{10, 10, 100, 100}, BordeBarra::Ninguno, 0},
        {"sin barra", std::nullopt, BordeBarra::Abajo, 0},
    };
    // Apart from the real edges there are two other results. A 600-px-wide strip from the left and
    // a strip touching no screen edge both give Ninguno with offset 0, while no strip at all gives
    // Abajo with offset 0.
    for (const auto& c : casos) {
        const UbicacionBarra u = UbicacionPorBarra(c.barra);
        EXPECT_EQ(u.borde, c.borde) << c.caso;
        EXPECT_EQ(u.desplazamiento, c.desplazamiento) << c.caso;
    }
}

TEST(Notificacion, FranjaDeLaPantalla)
{
    const QRect p(1920, 0, 1024, 768);   // a second screen: coordinates relative to it
    // The strip is the part of the screen outside the available area, in screen-relative pixels.
    // An available area that ends 40 px short of 768 gives the bottom strip {0, 728, 1024, 768}.
    EXPECT_EQ(FranjaBarraTareas(p, QRect(1920, 0, 1024, 728)), (RectanguloPx{0, 728, 1024, 768}));
    EXPECT_EQ(FranjaBarraTareas(p, QRect(1982, 0, 962, 768)), (RectanguloPx{0, 0, 62, 768}));
    EXPECT_EQ(FranjaBarraTareas(p, QRect(1920, 0, 974, 768)), (RectanguloPx{974, 0, 1024, 768}));
    EXPECT_EQ(FranjaBarraTareas(p, QRect(1920, 30, 1024, 738)), (RectanguloPx{0, 0, 1024, 30}));
    // When the available area is the whole screen, there is no strip.
    EXPECT_EQ(FranjaBarraTareas(p, p), std::nullopt);
}

TEST(Notificacion, PosicionPorBorde)
{
    // All sizes are in twips; a 15360 × 11520 screen is 1024 × 768 pixels at 15 twips each.
    const QSize pantalla(15360, 11520), ventana(6285, 1830);
    // Bottom edge: x = 15360 − 6285 = 9075 and y = 11520 − 1830 − 600 = 9090, which lifts the
    // window above the strip.
    EXPECT_EQ(PosicionNotificacion({BordeBarra::Abajo, 600}, pantalla, ventana), QPoint(9075, 9090));
    // Right edge: x = 15360 − 6285 − 750 = 8325, with y at the bottom, 11520 − 1830 = 9690. The
    // left and top edges put the offset directly on x or y.
    EXPECT_EQ(PosicionNotificacion({BordeBarra::Derecha, 750}, pantalla, ventana), QPoint(8325, 9690));
    EXPECT_EQ(PosicionNotificacion({BordeBarra::Izquierda, 930}, pantalla, ventana), QPoint(930, 9690));
    EXPECT_EQ(PosicionNotificacion({BordeBarra::Arriba, 450}, pantalla, ventana), QPoint(9075, 450));
    // No edge gives no position, so the caller must handle the empty optional.
    EXPECT_EQ(PosicionNotificacion({BordeBarra::Ninguno, 0}, pantalla, ventana), std::nullopt);
}

class Emergente : public ::testing::Test {
protected:
    void TearDown() override { gFrmNotificacionRecepcioon.Liberar(); }
    // The primary screen's geometry in pixels, which the pop-up is measured against.
    QRect Pantalla() { return QGuiApplication::primaryScreen()->geometry(); }
};

TEST_F(Emergente, AbreAbajoYCreceHaciaArriba)
{
    FrmNotificacionRecepcioon& v = *gFrmNotificacionRecepcioon;
    // Among the arguments are an opacity of 230 out of 255, a growth step of 5 and a starting
    // height of 500 twips; also passed are an empty callback and a 40-px bottom strip.
    UbicarNotificacion(v, 0, 230, 5, 6285, 500, [] {}, std::optional<RectanguloPx>(RectanguloPx{0, 728, 1024, 768}));
    EXPECT_TRUE(v.isVisible());
    EXPECT_TRUE(v.windowFlags() & Qt::WindowStaysOnTopHint);
    EXPECT_TRUE(v.testAttribute(Qt::WA_ShowWithoutActivating));
    EXPECT_NEAR(v.windowOpacity(), 230.0 / 255.0, 0.01);
    // 500 twips grown 5 at a time up to 1520; the lower edge stayed 600 twips (40 px) above the
    // screen's bottom, at the right edge (within the border the window system adds).
    EXPECT_EQ(v.height(), TwipsAPixeles(1520));
    EXPECT_NEAR(v.geometry().bottom() + 1, Pantalla().bottom() + 1 - 40, 4);
    EXPECT_NEAR(v.geometry().right() + 1, Pantalla().right() + 1, 4);
}

TEST_F(Emergente, SinBarraAbajoALaDerechaConSuTamano)
{
    FrmNotificacionRecepcioon& v = *gFrmNotificacionRecepcioon;
    v.resize(TwipsAPixeles(6285), TwipsAPixeles(1830));
    UbicarNotificacion(v, 0, 230, 5, 4080, 500, [] {}, std::optional<RectanguloPx>());
    EXPECT_EQ(v.size(), QSize(TwipsAPixeles(6285), TwipsAPixeles(1830))) << "above 1515: no slide";
    // Without a strip the window sits in the bottom right corner with no offset.
    EXPECT_NEAR(v.geometry().bottom(), Pantalla().bottom(), 4);
    EXPECT_NEAR(v.geometry().right(), Pantalla().right(), 4);
    // Its frame too stays inside the screen, however the window system draws it.
    EXPECT_TRUE(Pantalla().contains(v.frameGeometry())) << v.frameGeometry().bottom() << " " << v.frameGeometry().right();
}

TEST_F(Emergente, ArribaCreceHaciaAbajo)
{
    FrmNotificacionRecepcioon& v = *gFrmNotificacionRecepcioon;
    UbicarNotificacion(v, 0, 230, 5, 6285, 500, [] {}, std::optional<RectanguloPx>(RectanguloPx{0, 0, 1024, 30}));
    // Placed at the taskbar's height and grown downwards from there.
    EXPECT_NEAR(v.geometry().y(), Pantalla().y() + 30, 4);
    // The final height is the same as at the bottom; only the direction of growth changes.
    EXPECT_EQ(v.height(), TwipsAPixeles(1520));
}

TEST_F(Emergente, CierreDeslizaYDescarga)
{
    (void)*gFrmNotificacionRecepcioon;
    // With 1 as the first argument the call closes the pop-up instead of showing it, and leaves it
    // unloaded.
    UbicarNotificacion(gFrmNotificacionRecepcioon, 1, 220, 5, 4080, 1350);
    EXPECT_FALSE(gFrmNotificacionRecepcioon.Existe());

    FrmNotificacionRecepcioon& v = *gFrmNotificacionRecepcioon;
    // The height is set to 1350 twips; the width does not affect the slide.
    v.resize(100, TwipsAPixeles(1350));
    const int pie = v.y() + v.height();
    // Closing shrinks the window by 5 twips per pass until it is under 520. The first such height
    // is 1350 − 5 × 167 = 515, so there are 167 passes, and the bottom edge stays where it was.
    EXPECT_EQ(DeslizarNotificacion(v, true, BordeBarra::Abajo, 5, 1350), 167);
    EXPECT_LT(PixelesATwips(v.height()), 520);
    EXPECT_EQ(v.y() + v.height(), pie);
    EXPECT_EQ(DeslizarNotificacion(v, true, BordeBarra::Abajo, 5, 510), 0) << "below 520: closes at once";
}

TEST_F(Emergente, PasoCeroDaLasMilUnaPasadasSinCambio)
{
    FrmNotificacionRecepcioon& v = *gFrmNotificacionRecepcioon;
    v.resize(200, 40);
    // A zero step never reaches the target, so the loop stops at its cap of 1001 passes and leaves
    // the size unchanged.
    EXPECT_EQ(DeslizarNotificacion(v, false, BordeBarra::Abajo, 0, 600), 1001);
    EXPECT_EQ(v.size(), QSize(200, 40));
}

// ---- The pop-up under a window manager ----

namespace {

// The role of a child of this test binary started on a virtual display under a window manager:
// the pop-up placed as the reception's start places it, then the screen and the frame written
// to the file this variable names, and the window manager told to end.
constexpr char kArchivoMarco[] = "INTERCAMBIO_PRUEBA_MARCO";

// Writes a rectangle as x, y, width and height separated by spaces, the form that RectDeTexto
// reads back.
QString TextoRect(const QRect& r)
{
    return QStringLiteral("%1 %2 %3 %4").arg(r.x()).arg(r.y()).arg(r.width()).arg(r.height());
}

QRect RectDeTexto(const QString& t)
{
    const QStringList n = t.split(QLatin1Char(' '));
    // Anything other than four fields gives a null QRect, and a field that is not a number reads
    // as 0. Either way the later containment checks fail.
    return n.size() == 4 ? QRect(n[0].toInt(), n[1].toInt(), n[2].toInt(), n[3].toInt()) : QRect();
}

void UbicarYMedirMarco(const QString& salida)
{
    // However this ends, the window manager ends with it, and with it the parent's wait.
    struct TerminarGestor {
        // Running this in a destructor means that a failed ASSERT, which returns early, still asks
        // openbox to exit. That in turn ends the parent's waitForFinished.
        ~TerminarGestor() { QProcess::execute(QStringLiteral("openbox"), {QStringLiteral("--exit")}); }
    } terminarGestor;
    // The frame check needs the xcb platform that the virtual display provides.
    ASSERT_EQ(QGuiApplication::platformName(), "xcb");
    FrmNotificacionRecepcioon& v = *gFrmNotificacionRecepcioon;
    // The pop-up is placed with its current size converted to twips and no strip argument.
    UbicarNotificacion(gFrmNotificacionRecepcioon, 0, 230, 5, qint16(PixelesATwips(v.width())),
                       qint16(PixelesATwips(v.height())));
    const QRect pantalla = v.screen()->geometry();
    // The window manager answers in its own time: its frame, and the placing that follows it.
    // What stands when the frame reached the corner (or the wait gave up) is reported.
    const auto enLaEsquina = [&] {
        const QRect marco = v.frameGeometry();
        // "In the corner" means the frame encloses the client area and differs from it, so a frame
        // was drawn, and the frame's bottom right pixel is the screen's.
        return marco.contains(v.geometry()) && marco != v.geometry() && marco.bottomRight() == pantalla.bottomRight();
    };
    // A window manager that answers late may still take the place asked for as the client
    // area's, and leave the frame a title bar above the corner: the pop-up must come back.
    if (QTest::qWaitFor(enLaEsquina, 8000))
        v.setGeometry(QRect(v.frameGeometry().topLeft(), v.size()));
    (void)QTest::qWaitFor(enLaEsquina, 8000);
    // Writes three lines for the parent: screen, frame and client area. Whatever stands after the
    // waits is written, even if the corner was never reached.
    EscribirArchivo(salida, (TextoRect(pantalla) + QLatin1Char('\n') + TextoRect(v.frameGeometry()) + QLatin1Char('\n') +
                             TextoRect(v.geometry()))
                                .toLatin1());
    // The pop-up is unloaded before the guard's destructor tells the window manager to exit.
    gFrmNotificacionRecepcioon.Liberar();
}

} // namespace

// The offscreen platform draws no frame: on a virtual display a window manager draws one around
// the pop-up, and the whole frame must be inside the screen (a 1000-pixel-high one here).
TEST(EmergenteConMarco, ElMarcoQuedaDentroDeLaPantalla)
{
    // This variable is set only in the child, which takes the measuring role and returns; the
    // parent goes on to the code below.
    if (qEnvironmentVariableIsSet(kArchivoMarco)) {
        UbicarYMedirMarco(qEnvironmentVariable(kArchivoMarco));
        return;
    }
    const PantallaVirtual pantalla;
    // Without a usable virtual display the test is skipped, with the reason the display reports.
    if (!pantalla.Lista())
        GTEST_SKIP() << pantalla.Motivo().toStdString();
    const QString salida = QDir(CarpetaPruebaActual()).filePath(QStringLiteral("marco.txt"));
    QProcessEnvironment entorno = pantalla.Entorno();
    // The child inherits the display's environment plus the output path, and that path is what
    // switches it into the child role.
    entorno.insert(QString::fromLatin1(kArchivoMarco), salida);
    QProcess gestor;
    gestor.setProcessEnvironment(entorno);
    gestor.setProcessChannelMode(QProcess::MergedChannels);
    // The window manager starts the child once it manages the display; the child ends it.
    gestor.start(QStringLiteral("openbox"),
                 {QStringLiteral("--sm-disable"), QStringLiteral("--startup"),
                  QStringLiteral("\"%1\" --gtest_filter=EmergenteConMarco.ElMarcoQuedaDentroDeLaPantalla")
                      .arg(QCoreApplication::applicationFilePath())});
    ASSERT_TRUE(gestor.waitForStarted()) << gestor.errorString().toStdString();
    // The window manager, and the child with it, get two minutes to finish. On timeout the process
    // is killed and its merged output shown.
    const bool termino = gestor.waitForFinished(120000);
    const QString salidaGestor = QString::fromLocal8Bit(gestor.readAll());
    if (!termino)
        gestor.kill();
    ASSERT_TRUE(termino) << salidaGestor.toStdString();

    const QStringList medidas = QString::fromLatin1(LeerArchivo(salida)).split(QLatin1Char('\n'));
    // Fewer than three lines means the child stopped before writing, and the window manager's
    // output is shown to tell why.
    ASSERT_EQ(medidas.size(), 3) << salidaGestor.toStdString();
    const QRect area = RectDeTexto(medidas[0]), marco = RectDeTexto(medidas[1]), cliente = RectDeTexto(medidas[2]);
    // 1000 px is the virtual display's height, so this confirms the measures came from that
    // screen.
    EXPECT_EQ(area.height(), 1000);
    EXPECT_NE(marco, cliente) << "the window manager drew no frame";
    EXPECT_TRUE(area.contains(marco)) << medidas[1].toStdString();
    // No taskbar: the bottom right corner, the frame's edges on the screen's.
    EXPECT_EQ(marco.bottom(), area.bottom()) << medidas.join(" / ").toStdString();
    EXPECT_EQ(marco.right(), area.right()) << medidas.join(" / ").toStdString();
}

// ---- Splash windows ----

class Splash : public ::testing::Test {
protected:
    void TearDown() override
    {
        // Unloading both splash globals means each test starts with a freshly loaded window whose
        // timer is not yet running.
        gFrmSplashBCK.Liberar();
        gFrmSplashDatos.Liberar();
    }
};

TEST_F(Splash, BackupSoloCambiaLoQueTraeTexto)
{
    FrmSplashBCK& v = *gFrmSplashBCK;
    EXPECT_FALSE(v.Timer1->isActive());
    // Empty and blank texts leave their labels at "...", and a text with content is kept with its
    // spaces.
    v.ActualizarDatos("", "   ", " copiando ");
    EXPECT_EQ(v.LblTitulo->text(), "...");
    EXPECT_EQ(v.LblEstado->text(), "...");
    EXPECT_EQ(v.LblMensaje->text(), " copiando ");
    // The first update starts the one-second clock animation.
    EXPECT_TRUE(v.Timer1->isActive());
    EXPECT_EQ(v.Timer1->interval(), 1000);
    std::vector<int> vistos;
    // There are four clock pictures, so five ticks show 1 to 4 and then wrap to 1.
    for (int i = 0; i < 5; ++i) {
        v.Timer1_Timer();
        vistos.push_back(v.RelojMostrado());
    }
    EXPECT_EQ(vistos, (std::vector<int>{1, 2, 3, 4, 1}));
}

TEST_F(Splash, DatosListaEstadosYCierre)
{
    FrmSplashDatos& v = *gFrmSplashDatos;
    // There are fourteen rows, 0 to 13, and row 7's label has its own caption from the load.
    ASSERT_EQ(v.LblDato.size(), 14u);
    EXPECT_EQ(v.LblDato[7]->text(), "U. Negocio");
    EXPECT_FALSE(v.Timer1->isActive());

    // The arguments are the row, the name (trimmed for display), the title (empty keeps the
    // current one) and the state picture number as text.
    v.ActualizarInfo(1, " Precios ", "Recibiendo", "2");
    v.ActualizarInfo(2, "Listas", "", "3");
    EXPECT_EQ(v.LblTitulo->text(), "Recibiendo");
    EXPECT_TRUE(v.LblDato[1]->isVisibleTo(&v));
    EXPECT_EQ(v.LblDato[1]->text(), "Precios");
    EXPECT_EQ(v.EstadoMostrado(1), 2);
    EXPECT_TRUE(v.ImgDato[2]->isVisibleTo(&v));

    // Updating row 0 hides what rows 1 and 2 were showing, both label and picture.
    v.ActualizarInfo(0, "Articulos", "", "1");
    EXPECT_FALSE(v.LblDato[1]->isVisibleTo(&v));
    EXPECT_FALSE(v.ImgDato[2]->isVisibleTo(&v));
    EXPECT_TRUE(v.LblDato[0]->isVisibleTo(&v));

    v.ActualizarInfo(3, "Cuentas", "", "9");   // no such picture
    EXPECT_TRUE(v.LblDato[3]->isVisibleTo(&v));
    // A state with no picture still shows the label and records state 0.
    EXPECT_EQ(v.EstadoMostrado(3), 0);

    // The timer is stopped first so the check proves that the call starts it again.
    v.Timer1->stop();
    // Row 14 is past the last row, so only the title changes, and the timer is set to 60 seconds
    // before the window closes.
    v.ActualizarInfo(14, "fuera", "Final", "1");
    EXPECT_EQ(v.LblTitulo->text(), "Final");
    EXPECT_TRUE(v.Timer1->isActive());
    EXPECT_EQ(v.Timer1->interval(), 60000);

    // One tick of that timer unloads the window.
    v.Timer1_Timer();
    EXPECT_FALSE(gFrmSplashDatos.Existe());
}
