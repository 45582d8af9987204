/*
 * Tests how database connections are registered in and looked up from the connection file in the
 * program folder, and how the frmAcceso login dialog reads, fills and returns its boxes.
 * LBM_Common keeps the file path, port and server prefix in shared static fields, so the fixture
 * clears them around every test. Dialog tests first register a callback with
 * Mensajes::ResponderVentana; PedirDatosConexionConDialogo then shows the dialog, the callback
 * acts on it, and the call's result and the DatosConexion it fills are checked afterwards.
 * Mensajes::Responder supplies answers for message boxes the dialog raises, and
 * Mensajes::Preguntas records what those boxes said.
 */
#include "ArchivosTexto.h"
#include "BaseVentanas.h"
#include "Carpetas.h"
#include "Cifrado.h"
#include "LBM_Common.h"
#include "Mensajes.h"
#include "frmAcceso.h"

#include "ImprimirQt.h"

#include <gtest/gtest.h>

#include <QApplication>
#include <QComboBox>
#include <QCoreApplication>
#include <QFile>
#include <QFocusEvent>
#include <QFontMetrics>
#include <QKeyEvent>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QStyle>
#include <QTemporaryDir>
#include <QTest>

#include <functional>

namespace {

// Each test starts with no path, port or prefix left by an earlier one, and the main database
// object opened by the registering tests is released at the end.
class ConexionesRegistradas : public ::testing::Test {
protected:
    void SetUp() override
    {
        LBM_Common::RutaBases.clear();
        LBM_Common::PuertoServidor.clear();
        LBM_Common::PrefijoServidor.clear();
    }
    void TearDown() override
    {
        LBM_Common::RutaBases.clear();
        LBM_Common::PuertoServidor.clear();
        gDBPrincipal.Liberar();
    }

    // Builds the path of the connection file in the program folder; the default is the upper-case
    // name, and a test passes "bases.txt" to reach the lower-case file.
    static QString Bases(const QString& nombre = "BASES.TXT") { return EnCarpeta(CarpetaPrograma(), nombre); }
    static QByteArray Bytes(const QString& ruta)
    {
        QFile f(ruta);
        // A file that cannot be opened reads as an empty array, so a comparison against a missing
        // file sees no bytes.
        return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
    }
};


} // namespace

TEST_F(ConexionesRegistradas, AgregarBaseEscribeLaLineaYCifraLaClave)
{
    // Every field is trimmed before it is written, and the text is stored as Latin-1, so Ñ becomes
    // byte 0xD1 and ñ becomes 0xF1. The port is still empty at this point, so the server field
    // gets no ":port".
    LBM_Common::AgregarBase(" CAÑA / SRV ", " caña ", " caña ", "clave", " srv\\sql2008 ", "", false);
    // The shared port set here is appended to the server field of every later entry.
    LBM_Common::PuertoServidor = "1500";
    // With the flag true and an instance given, the server field is written as "#s/INST:1500"; the
    // next call, with the flag false and no instance, gives "s:1500".
    LBM_Common::AgregarBase("B / S", "b", "u", "", "s", "INST", true);
    LBM_Common::AgregarBase("C / S", "c", "u", "", "s", "", false);

    const QByteArray bytes = Bytes(Bases());
    const QList<QByteArray> lineas = bytes.split('\n');
    // Each line ends in CR LF and the file ends with a newline, so splitting on '\n' gives three
    // lines plus an empty fourth part, and the last field of each line keeps its '\r'.
    ASSERT_EQ(lineas.size(), 4) << bytes.toStdString();
    const QList<QByteArray> campos = lineas[0].split(',');
    ASSERT_EQ(campos.size(), 5);
    EXPECT_EQ(campos[0], QByteArray("CA\xD1" "A / SRV"));
    EXPECT_EQ(campos[1], QByteArray("ca\xF1" "a"));
    EXPECT_EQ(campos[2], QByteArray("ca\xF1" "a"));
    // The key field is stored encrypted and only has to decrypt back to the key that was given.
    EXPECT_EQ(Descifrar(QString::fromLatin1(campos[3])), "clave");
    EXPECT_EQ(campos[4], QByteArray("srv\\sql2008\r"));
    EXPECT_TRUE(lineas[1].endsWith(",#s/INST:1500\r")) << lineas[1].toStdString();
    EXPECT_TRUE(lineas[2].endsWith(",s:1500\r")) << lineas[2].toStdString();
    EXPECT_TRUE(lineas[3].isEmpty());
}

TEST_F(ConexionesRegistradas, AgregarBaseSigueElArchivoEnOtraLetra)
{
    // When only the lower-case file exists, the new entry is appended to it instead of creating a
    // second file with the upper-case name.
    EscribirLineas(Bases("bases.txt"), {"A / S,a,a,x,s"});
    LBM_Common::AgregarBase("B / S", "b", "b", "b", "s", "", false);
    EXPECT_FALSE(QFile::exists(Bases()));
    EXPECT_EQ(LeerLineas(Bases("bases.txt")).size(), 2);
}

TEST_F(ConexionesRegistradas, BuscarBase)
{
    // Only lines with exactly five fields can match: the four-field and six-field lines are
    // skipped even though their names are looked up below.
    EscribirLineas(Bases(), {
                                "CUATRO / S,cuatro,u,c",             // four fields: skipped
                                "SEIS / S,seis,u,c,s,extra",         // six fields: skipped
                                " Emp / SRV , emp , usu , Q1abc , SRV:1500 ",
                            });
    // The name is matched ignoring case and surrounding spaces, and the fields returned are
    // trimmed. Any name with no valid line clears all five outputs to empty strings.
    const struct {
        const char* buscado;
        QStringList salida;   // nombre, base, usuario, clave, servidor
    } casos[] = {
        {"EMP / srv", {"Emp / SRV", "emp", "usu", "Q1abc", "SRV:1500"}},
        {"  emp / SRV  ", {"Emp / SRV", "emp", "usu", "Q1abc", "SRV:1500"}},
        {"OTRA / SRV", {"", "", "", "", ""}},
        {"CUATRO / S", {"", "", "", "", ""}},
        {"SEIS / S", {"", "", "", "", ""}},
    };
    for (const auto& c : casos) {
        // The outputs start non-empty so that clearing them on a miss shows up in the comparison,
        // and the path starts empty and comes back as the connection file's path.
        QString n = "n", b = "b", u = "u", k = "k", s = "s", ruta;
        LBM_Common::BuscarBase(c.buscado, n, b, u, k, s, ruta);
        EXPECT_EQ(QStringList({n, b, u, k, s}), c.salida) << c.buscado;
        EXPECT_EQ(ruta, Bases());
    }

    // With the path set to a file that does not exist, nothing is read and all five outputs keep
    // their earlier values.
    QString n = "n", b = "b", u = "u", k = "k", s = "s", ruta = EnCarpeta(CarpetaPrograma(), "NINGUNO.TXT");
    LBM_Common::BuscarBase("EMP / SRV", n, b, u, k, s, ruta);
    EXPECT_EQ(QStringList({n, b, u, k, s}), QStringList({"n", "b", "u", "k", "s"})) << "missing file";
}

TEST_F(ConexionesRegistradas, SepararServidor)
{
    // The cases run in order on the shared port, which is never reset between them. For example,
    // "SRV" has no colon and leaves the port at the "1433" set by the case before it.
    // "PRE/INST:1500" sets the port to 1500, rewrites the server to "PRE/PRE" and returns "PRE".
    // "A:1:2" sets the port to "1" and leaves the server as it was.
    const struct {
        const char* servidor;
        const char* puerto;
        const char* servidorDespues;
        const char* resultado;
    } casos[] = {
        {"SRV:1433", "1433", "SRV:1433", "SRV:1433"},
        {"SRV", "1433", "SRV", "SRV"},
        {"PRE/INST:1500", "1500", "PRE/PRE", "PRE"},
        {"A:1:2", "1", "A:1:2", "A:1:2"},
        {"sqlite:/x/y", "1", "sqlite:/x/y", "sqlite:/x/y"},   // a folder: the port is left as it was
    };
    for (const auto& c : casos) {
        QString servidor = c.servidor;
        EXPECT_EQ(LBM_Common::SepararServidor(servidor, "base"), c.resultado) << c.servidor;
        EXPECT_EQ(servidor, c.servidorDespues) << c.servidor;
        EXPECT_EQ(LBM_Common::PuertoServidor, c.puerto) << c.servidor;
    }
    // The prefix set by the "PRE/INST" case remains after the later cases have run.
    EXPECT_EQ(LBM_Common::PrefijoServidor, "PRE");
}

TEST_F(ConexionesRegistradas, EjecutarCmdRegDB)
{
    QString error;
    // A command whose program runs and succeeds returns true and leaves the error empty; a program
    // that cannot be started returns false with a fixed message.
    EXPECT_TRUE(LBM_Common::EjecutarCmdRegDB("true --x 'a b'", &error));
    EXPECT_TRUE(error.isEmpty());
    EXPECT_FALSE(LBM_Common::EjecutarCmdRegDB("/no/existe/programa arg", &error));
    EXPECT_EQ(error, "Error al ejecutar el comando");
}

// ---- The dialog ----

namespace {

// The callbacks only ever receive the dialog that PedirDatosConexionConDialogo shows, so the
// downcast depends on that dialog being a frmAcceso.
frmAcceso& Dialogo(QDialog& d) { return static_cast<frmAcceso&>(d); }

// In order: base EMPRESA, server SERVIDOR, user ana, key secreta, platform 0.
DB_Dll::DatosConexion Datos() { return {"EMPRESA", "SERVIDOR", "ana", "secreta", 0}; }

} // namespace

TEST_F(ConexionesRegistradas, AceptarDevuelveLasCajas)
{
    Mensajes::ResponderVentana([](QDialog& d) {
        frmAcceso& f = Dialogo(d);
        EXPECT_EQ(f.windowTitle(), "Control de Acceso");
        EXPECT_EQ(f.TxtDbName->text(), "EMPRESA");
        EXPECT_EQ(f.TxtUserPassword->text(), "secreta");
        EXPECT_EQ(f.TxtUserPassword->echoMode(), QLineEdit::Password);
        f.TxtUserId->setText("luis");
        f.TxtUserPassword->setText("p;w");
        f.TxtDbName->setText("OTRA");
        f.TxtServidor->setText("SRV\\INST");
        // Choosing index 1 comes back as platform 1, so the combo box index is returned as it
        // stands.
        f.CboPlataformaDB->setCurrentIndex(1);
        f.bcAceptar->click();
    });
    DB_Dll::DatosConexion datos = Datos();
    EXPECT_TRUE(PedirDatosConexionConDialogo(datos));
    EXPECT_EQ(datos.usuario, "luis");
    EXPECT_EQ(datos.clave, "p;w");
    EXPECT_EQ(datos.base, "OTRA");
    EXPECT_EQ(datos.servidor, "SRV\\INST");
    EXPECT_EQ(datos.plataforma, 1);

    // Cancelling returns false and leaves the caller's data exactly as it was passed in.
    Mensajes::ResponderVentana([](QDialog& d) { Dialogo(d).bcCancelar->click(); });
    datos = Datos();
    EXPECT_FALSE(PedirDatosConexionConDialogo(datos));
    EXPECT_EQ(datos.base, "EMPRESA");
}

TEST_F(ConexionesRegistradas, CajaConSuAyudaPasaLaAyuda)
{
    Mensajes::ResponderVentana([](QDialog& d) {
        frmAcceso& f = Dialogo(d);
        // Focusing an empty box selects its hint text, so typing over it replaces the hint.
        QFocusEvent foco(QEvent::FocusIn);
        QCoreApplication::sendEvent(f.TxtUserId, &foco);
        EXPECT_EQ(f.TxtUserId->selectedText(), "Ingrese el usuario");
        f.bcAceptar->click();
    });
    // Empty user and base fields get hint texts; the password box gets none, so its key comes back
    // empty.
    DB_Dll::DatosConexion datos{"", "SRV", "", "", 0};
    ASSERT_TRUE(PedirDatosConexionConDialogo(datos));
    // Accepting without typing anything returns the hint texts themselves as the user and base.
    EXPECT_EQ(datos.usuario, "Ingrese el usuario");
    EXPECT_EQ(datos.base, "ingrese el nombre de la base de datos");
    EXPECT_EQ(datos.clave, "");
}

TEST_F(ConexionesRegistradas, LaAyudaSeVeEnteraYLoQueSeEscribeLaReemplaza)
{
    frmAcceso f;
    f.show();
    for (QLineEdit* caja : {f.TxtUserId, f.TxtDbName, f.TxtServidor}) {
        SCOPED_TRACE(caja->objectName().toStdString());
        caja->clear();
        f.MensajeInicial(caja);
        ASSERT_EQ(caja->text(), HintDeCaja(caja->objectName()));
        // The room for text: the box less its frame and the line edit's own margins.
        const int marco = caja->style()->pixelMetric(QStyle::PM_DefaultFrameWidth, nullptr, caja);
        const QMargins m = caja->textMargins();
        // The measured width of the hint must fit inside the space this formula leaves, so the
        // hint is never cut off.
        const int espacio = caja->width() - 2 * marco - m.left() - m.right() - 4;
        EXPECT_LE(QFontMetrics(caja->font()).horizontalAdvance(caja->text()), espacio);

        // A click drops the selection; the typed text still replaces the hint.
        caja->setFocus();
        // Moving the cursor drops the selection made on focus, so it is the dialog's own handling,
        // not overwriting of selected text, that makes typing replace the hint.
        caja->setCursorPosition(3);
        for (const QChar c : QStringLiteral("SRV")) {
            QKeyEvent tecla(QEvent::KeyPress, c.unicode(), Qt::NoModifier, QString(c));
            QCoreApplication::sendEvent(caja, &tecla);
        }
        EXPECT_EQ(caja->text(), "SRV");
    }
}

TEST_F(ConexionesRegistradas, ElegirUnaConexionRegistrada)
{
    // The third line has an empty first field, so only two connections are listed.
    EscribirLineas(Bases(), {"OTRA / SRV2,otra,otra,Q1y,SRV2", "EMP / SRV,emp,emp,Q1x,srv:1500", ",sin,clave,x,y"});
    Mensajes::ResponderVentana([](QDialog& d) {
        frmAcceso& f = Dialogo(d);
        ASSERT_EQ(f.lstBases->count(), 2) << "an empty key is not listed";
        // Loading chose the first entry (the caller's data then replaced the boxes): no ":" in
        // its server, so no port yet.
        EXPECT_EQ(f.TxtServidor->text(), "SERVIDOR");
        EXPECT_EQ(f.TxtPuerto->text(), "");
        // Row 1's server "srv:1500" fills the server box with "SRV" and the port box with 1500.
        // Row 0's server has no colon, so the port box keeps 1500.
        f.lstBases->setCurrentRow(1);
        EXPECT_EQ(f.TxtServidor->text(), "SRV");
        EXPECT_EQ(f.TxtPuerto->text(), "1500");
        f.lstBases->setCurrentRow(0);   // keeps the last port set
        EXPECT_EQ(f.TxtServidor->text(), "SRV2");
        EXPECT_EQ(f.TxtPuerto->text(), "1500");
        f.lstBases->setCurrentRow(1);
        // A double click accepts the dialog with the chosen base and server, and with the user and
        // key boxes empty.
        emit f.lstBases->itemDoubleClicked(f.lstBases->item(1));
    });
    DB_Dll::DatosConexion datos = Datos();
    ASSERT_TRUE(PedirDatosConexionConDialogo(datos));
    EXPECT_EQ(datos.servidor, "SRV");
    EXPECT_EQ(datos.base, "emp");
    EXPECT_EQ(datos.usuario, "");
    EXPECT_EQ(datos.clave, "");
}

// What was typed stays when the focus leaves the registered list; a choice in the list fills
// the boxes, and Enter on a focused button presses it, on the shown dialog.
TEST_F(ConexionesRegistradas, SoloUnaEleccionEnLaListaCambiaLoEscrito)
{
    EscribirLineas(Bases(), {"SUCURSAL1 / SRV,sucursal1,x,Q1x,SRV", "CASA / SRV2,casa_central,x,Q1y,SRV2:1500"});
    frmAcceso f;
    f.show();
    f.activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(&f));
    ASSERT_EQ(f.lstBases->count(), 2);
    const QStringList escrito = {"CASA_CENTRAL", "OTRO", "ADMIN"};
    const auto cajas = [&] { return QStringList{f.TxtDbName->text(), f.TxtServidor->text(), f.TxtUserId->text()}; };
    const auto escribir = [&] {
        // Row 0 is selected before the typing, so in every case the typed text has replaced what
        // row 0 put in the boxes.
        f.lstBases->setCurrentRow(0);
        f.TxtDbName->setText(escrito[0]);
        f.TxtServidor->setText(escrito[1]);
        f.TxtUserId->setText(escrito[2]);
        f.lstBases->setFocus();
    };
    const auto clic = [&](int fila) {
        QTest::mouseClick(f.lstBases->viewport(), Qt::LeftButton, {},
                          f.lstBases->visualItemRect(f.lstBases->item(fila)).center());
    };
    // Moving the focus away with Tab or Shift+Tab keeps the typed text. An arrow key, Enter, a
    // letter key or a click fills the boxes from the row it lands on. Enter and a click on the
    // selected row refill the boxes from row 0, and the letter C moves the selection to CASA.
    const struct {
        const char* caso;
        std::function<void()> accion;
        QStringList cajas;
    } casos[] = {
        {"Tab", [&] { QTest::keyClick(f.lstBases, Qt::Key_Tab); }, escrito},
        {"Mayusculas Tab", [&] { QTest::keyClick(f.lstBases, Qt::Key_Backtab, Qt::ShiftModifier); }, escrito},
        {"flecha", [&] { QTest::keyClick(f.lstBases, Qt::Key_Down); }, {"casa_central", "SRV2", ""}},
        {"Enter", [&] { QTest::keyClick(f.lstBases, Qt::Key_Return); }, {"sucursal1", "SRV", ""}},
        {"letra", [&] { QTest::keyClick(f.lstBases, Qt::Key_C, Qt::NoModifier); }, {"casa_central", "SRV2", ""}},
        {"clic en la elegida", [&] { clic(0); }, {"sucursal1", "SRV", ""}},
        {"clic en otra", [&] { clic(1); }, {"casa_central", "SRV2", ""}},
    };
    for (const auto& c : casos) {
        SCOPED_TRACE(c.caso);
        escribir();
        c.accion();
        EXPECT_EQ(cajas(), c.cajas);
    }
    escribir();
    QTest::keyClick(f.lstBases, Qt::Key_Tab);
    EXPECT_NE(QApplication::focusWidget(), f.lstBases) << "Tab takes the focus on";

    // Enter in a box presses nothing; on a focused button it presses that one.
    f.TxtDbName->setFocus();
    // Enter in a text box leaves the dialog open; Enter on the focused accept button sets Aceptar
    // and hides the dialog.
    QTest::keyClick(f.TxtDbName, Qt::Key_Return);
    EXPECT_TRUE(f.isVisible());
    f.bcAceptar->setFocus();
    QTest::keyClick(f.bcAceptar, Qt::Key_Return);
    EXPECT_TRUE(f.Aceptar);
    EXPECT_FALSE(f.isVisible());
}

TEST_F(ConexionesRegistradas, RegistrarEnSqlite)
{
    const QString carpeta = CarpetaPrograma();
    // Creates the test database named miempresa in the program folder, and the sqlite: server
    // below points at that folder.
    AbrirBaseDePrueba("miempresa", {});
    const QString servidor = "sqlite:" + carpeta;
    Mensajes::ResponderVentana([&](QDialog& d) {
        frmAcceso& f = Dialogo(d);
        // The surrounding spaces are trimmed. The name is written in upper case with " / SQLITE",
        // and the base, user and key are all the name itself.
        f.TxtDbName->setText(" miempresa ");
        f.TxtServidor->setText(servidor);
        f.CmdRegistrar->click();
        EXPECT_EQ(f.lstBases->count(), 1);
        f.bcCancelar->click();
    });
    DB_Dll::DatosConexion datos = Datos();
    PedirDatosConexionConDialogo(datos);

    const QStringList lineas = LeerLineas(Bases());
    ASSERT_EQ(lineas.size(), 1);
    const QStringList campos = lineas[0].split(',');
    ASSERT_EQ(campos.size(), 5);
    EXPECT_EQ(campos[0], "MIEMPRESA / SQLITE");
    EXPECT_EQ(campos[1], "miempresa");
    EXPECT_EQ(campos[2], "miempresa");
    EXPECT_EQ(Descifrar(campos[3]), "miempresa");
    EXPECT_EQ(campos[4], servidor);
    // Registering leaves the main connection closed.
    EXPECT_EQ(gDBPrincipal->gCnn.State(), ado::adStateClosed);

    // The same again in other letter case: the notice, and the file untouched.
    const QByteArray antes = Bytes(Bases());
    Mensajes::ResponderVentana([&](QDialog& d) {
        frmAcceso& f = Dialogo(d);
        f.TxtDbName->setText("MiEmpresa");
        f.TxtServidor->setText(servidor.toUpper());
        f.CmdRegistrar->click();
        f.bcCancelar->click();
    });
    // Answers the notice box the duplicate entry raises. The file has to stay byte for byte the
    // same, because the name and server are compared ignoring case.
    Mensajes::Responder(vbOK);
    PedirDatosConexionConDialogo(datos);
    EXPECT_EQ(Bytes(Bases()), antes);
    ASSERT_FALSE(Mensajes::Preguntas().empty());
    EXPECT_EQ(Mensajes::Preguntas().back().texto, "La conexion que intenta registrar ya existe ");
    EXPECT_EQ(Mensajes::Preguntas().back().titulo, "Atencion");
}

TEST_F(ConexionesRegistradas, RegistrarSinConexionAvisa)
{
    const QString servidor = "sqlite:" + CarpetaPrograma();
    Mensajes::ResponderVentana([&](QDialog& d) {
        frmAcceso& f = Dialogo(d);
        f.TxtDbName->setText("noexiste");
        f.TxtServidor->setText(servidor);
        f.CmdRegistrar->click();
        f.bcCancelar->click();
    });
    // Two message-box answers are supplied in the order the boxes come: first the connection
    // error, then the notice whose text and title are checked below.
    Mensajes::Responder(vbNo);   // the layer's connection error: do not retry
    Mensajes::Responder(vbOK);
    DB_Dll::DatosConexion datos = Datos();
    PedirDatosConexionConDialogo(datos);
    EXPECT_FALSE(QFile::exists(Bases()));
    ASSERT_FALSE(Mensajes::Preguntas().empty());
    EXPECT_EQ(Mensajes::Preguntas().back().texto, "NO SE PUDO CONECTAR AL SERVIDOR " + servidor +
                                                        " VERIFIQUE EL NOMBRE DE USUARIO Y PASSWORD INGRESADO");
    EXPECT_EQ(Mensajes::Preguntas().back().titulo, "AVISO AL OPERADOR");
}

TEST(AccesoDirecto, ArchivoDeEscritorio)
{
    QTemporaryDir dir;
    // The destination folder does not exist yet. The returned path is the .desktop file inside it,
    // whose Exec value is quoted because the path contains spaces.
    const QString ruta = CrearAccesoDirecto(dir.filePath("Escritorio"), "/opt/mi programa/intercambio");
    EXPECT_EQ(ruta, dir.filePath("Escritorio/Vigilia Tareas.desktop"));
    QFile f(ruta);
    ASSERT_TRUE(f.open(QIODevice::ReadOnly));
    EXPECT_EQ(f.readAll(), QByteArray("[Desktop Entry]\nType=Application\nName=Vigilia Tareas\n"
                                      "Exec=\"/opt/mi programa/intercambio\"\nIcon=/opt/mi programa/intercambio\n"));
    // Masking with 0x7077 keeps the owner, group and other bits and drops Qt's current-user bits,
    // so the expected mode is rwxr-xr-x.
    EXPECT_EQ(f.permissions() & 0x7077, QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner | QFile::ReadGroup |
                                            QFile::ExeGroup | QFile::ReadOther | QFile::ExeOther);

    // A plain file named "archivo" prevents the folder "archivo/sub" from being created, so
    // CrearAccesoDirecto throws ErrorVB.
    QFile tapon(dir.filePath("archivo"));
    ASSERT_TRUE(tapon.open(QIODevice::WriteOnly));
    tapon.close();
    EXPECT_THROW(CrearAccesoDirecto(dir.filePath("archivo/sub"), "/x"), ErrorVB);
}
