// The e-mail form and its mail: the mail file's bytes, the sender's arguments, the archive
// store, the form driven offscreen, and whole sends delivered to an SMTP sink on loopback.
#include "CorreoC4.h"
#include "frmMailC4.h"

#include "BaseExportacion.h"
#include "Carpetas.h"
#include "EntornoEnvio.h"
#include "EnvioC4.h"
#include "Fixtures.h"
#include "LogError.h"
#include "Mensajes.h"
#include "Pasos.h"

#include <QApplication>
#include <QClipboard>
#include <QDir>
#include <QDirIterator>
#include <QFileInfo>
#include <QGroupBox>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QKeyEvent>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>

#include <gtest/gtest.h>

#include <memory>

namespace {

// The SMTP password written into the settings; SinClave checks that it never shows up in the mail
// file, the error log or the sender's arguments.
const QString kClaveCorreo = QStringLiteral("Cl4ve-SMTP-secreta");

QString EnPrograma(const QString& nombre) { return EnCarpeta(CarpetaPrograma(), nombre); }

QString CfgMail() { return EnPrograma("cfgMail.txt"); }

// A mail sender that only ends: the store and the mail file are the form's, not the sender's.
void RemitenteQueTermina() { EscribirPrograma(EnPrograma("plumaro"), "#!/bin/sh\nexit 0\n"); }

// Lists every file and folder under carpeta, at any depth, as paths relative to it. The list is
// sorted, so comparisons do not depend on the iterator's order.
QStringList Arbol(const QString& carpeta)
{
    QStringList rutas;
    QDirIterator it(carpeta, QDir::AllEntries | QDir::NoDotAndDotDot, QDirIterator::Subdirectories);
    while (it.hasNext())
        rutas << QDir(carpeta).relativeFilePath(it.next());
    rutas.sort();
    return rutas;
}

// Sends a press and then a release of one key straight to the widget. The text is what the key
// types, so a shifted letter is passed as its capital.
void Tecla(QWidget* caja, Qt::Key tecla, const QString& texto = {}, Qt::KeyboardModifiers mod = Qt::NoModifier)
{
    QKeyEvent pulsada(QEvent::KeyPress, tecla, mod, texto);
    QApplication::sendEvent(caja, &pulsada);
    QKeyEvent soltada(QEvent::KeyRelease, tecla, mod, texto);
    QApplication::sendEvent(caja, &soltada);
}

// Reads the background colour the form gives a box through its palette; the tests use it to see
// which box is highlighted.
QColor Fondo(QWidget* caja) { return caja->palette().color(QPalette::Base); }

} // namespace

// ContenidoCfgMail trims the address and subject and writes Latin-1 bytes with CRLF after each
// line. Both CRLF and LF split the message, and each message line gets its own MENSAJE key; every
// key after the first starts with a bare LF. A message of only spaces gives one empty MENSAJE.
TEST(CorreoC4, MailFileBytesSenderArgumentsAndStoreFolder)
{
    const struct {
        const char* caso;
        DatosCorreo datos;
        QByteArray bytes;
    } casos[] = {
        {"two message lines",
         {" central@casa.test ", " Env\u00edo \u00f1 ", "L1\nL2", "/datos/Archivos_1.zip"},
         "DESTINATARIO=central@casa.test\r\nASUNTO=Env\xed" "o \xf1\r\nMENSAJE=L1\r\nMENSAJE=\nL2\r\n"
         "ARCHIVO=/datos/Archivos_1.zip\r\n"},
        {"Windows line breaks and three lines",
         {"a@b.test", "", "uno\r\ndos\ntres", "/x/A.Rar"},
         "DESTINATARIO=a@b.test\r\nASUNTO=\r\nMENSAJE=uno\r\nMENSAJE=\ndos\r\nMENSAJE=\ntres\r\nARCHIVO=/x/A.Rar\r\n"},
        {"empty subject and message", {"a@b.test", "", "  ", "/x/A.Rar"},
         "DESTINATARIO=a@b.test\r\nASUNTO=\r\nMENSAJE=\r\nARCHIVO=/x/A.Rar\r\n"},
    };
    for (const auto& c : casos)
        EXPECT_EQ(ContenidoCfgMail(c.datos), c.bytes) << c.caso;

    // OrdenRemitente gives three arguments. The first two are the sender and the mail file inside
    // the program folder, taken as it is even with a space or a semicolon. The third is the mark
    // prefixed with a semicolon, which is just ';' when the mark is empty.
    EXPECT_EQ(OrdenRemitente("/opt/mi programa;x", "QLX"),
              (QStringList{"/opt/mi programa;x/plumaro", "/opt/mi programa;x/cfgMail.txt", ";QLX"}));
    EXPECT_EQ(OrdenRemitente("/opt/p", ""), (QStringList{"/opt/p/plumaro", "/opt/p/cfgMail.txt", ";"}));
    // The store folder is E-MAILS/ENVIOS, then the day as dd-MM-yyyy, then the time as hh.mm.ss.
    EXPECT_EQ(CarpetaCopiaCorreo("/opt/p", QDateTime(QDate(2021, 2, 23), QTime(14, 35, 7))),
              "/opt/p/E-MAILS/ENVIOS/23-02-2021/14.35.07");
}

// Several sends go into one store, each part checking what EnviarCorreo still does when one step
// fails. The running size of Preguntas counts the boxes shown so far.
TEST(CorreoC4, StoreKeepsTheArchiveAndFailuresAreShownOnce)
{
    const QString archivo = EnCarpeta(CarpetaPruebaActual(), "destino/Archivos_2021.zip");
    EscribirArchivo(archivo, "paquete uno");
    const QDateTime momento(QDate(2021, 2, 23), QTime(14, 35, 7));
    const QString copia = EnPrograma("E-MAILS/ENVIOS/23-02-2021/14.35.07/Archivos_2021.zip");
    const DatosCorreo datos{"central@casa.test", "", "", archivo};

    // No sender: shown once, and the mail file and the copy are still made.
    Mensajes::Responder(vbOK);
    // Responder(vbOK) scripts the reply to the box this failure raises. The send is not accepted,
    // yet the copy and the mail file are still written.
    EXPECT_FALSE(EnviarCorreo(datos, momento).aceptado);
    ASSERT_EQ(Mensajes::Preguntas().size(), 1u);
    EXPECT_EQ(Mensajes::Preguntas()[0].titulo, "Aviso al Usuario");
    EXPECT_EQ(Mensajes::Preguntas()[0].estilo, vbOKOnly + vbCritical);
    EXPECT_EQ(Mensajes::Preguntas()[0].texto, EnPrograma("plumaro") + ": Archivo no encontrado");
    EXPECT_EQ(LeerArchivo(copia), "paquete uno");
    EXPECT_TRUE(LeerArchivo(CfgMail()).startsWith("DESTINATARIO=central@casa.test\r\n"));

    // The same second again: folders reused, the copy replaced.
    RemitenteQueTermina();
    EscribirArchivo(archivo, "paquete dos");
    EXPECT_TRUE(EnviarCorreo(datos, momento).aceptado);
    EXPECT_EQ(LeerArchivo(copia), "paquete dos");
    // Only the folders of that one moment exist; no second time folder was made.
    EXPECT_EQ(Arbol(EnPrograma("E-MAILS")),
              (QStringList{"ENVIOS", "ENVIOS/23-02-2021", "ENVIOS/23-02-2021/14.35.07",
                           "ENVIOS/23-02-2021/14.35.07/Archivos_2021.zip"}));

    // A missing archive is not copied, and that is no failure.
    EXPECT_TRUE(EnviarCorreo({"central@casa.test", "", "", archivo + ".no"}, momento.addSecs(1)).aceptado);
    // One second later the folder is 14.35.08. The missing archive leaves it without a copy, and
    // the count of boxes stays at one.
    EXPECT_TRUE(QDir(EnPrograma("E-MAILS/ENVIOS/23-02-2021/14.35.08")).isEmpty());
    EXPECT_EQ(Mensajes::Preguntas().size(), 1u);

    // A mail file that cannot be written starts nothing; the copy is still kept.
    ASSERT_TRUE(QFile::remove(CfgMail()));
    // A folder put where cfgMail.txt goes makes the mail file impossible to write.
    ASSERT_TRUE(QDir().mkdir(CfgMail()));
    Mensajes::Responder(vbOK);
    EXPECT_FALSE(EnviarCorreo(datos, momento.addSecs(2)).aceptado);
    ASSERT_EQ(Mensajes::Preguntas().size(), 2u);
    EXPECT_TRUE(Mensajes::Preguntas()[1].texto.startsWith(CfgMail() + ": "));
    // The copy for 14.35.09 exists even though writing the mail file failed.
    EXPECT_EQ(LeerArchivo(EnPrograma("E-MAILS/ENVIOS/23-02-2021/14.35.09/Archivos_2021.zip")), "paquete dos");

    // A store level that is a file: shown once, nothing copied.
    EscribirArchivo(EnPrograma("E-MAILS/ENVIOS/24-02-2021"), "estorbo");
    // Removing that folder lets the mail file be written again, so only the blocked day level
    // fails.
    ASSERT_TRUE(QDir().rmdir(CfgMail()));
    Mensajes::Responder(vbOK);
    // One day later needs 24-02-2021 as a folder, but a file holds that name. The box names that
    // path, yet the send is still accepted.
    EXPECT_TRUE(EnviarCorreo(datos, momento.addDays(1)).aceptado);
    ASSERT_EQ(Mensajes::Preguntas().size(), 3u);
    EXPECT_TRUE(Mensajes::Preguntas()[2].texto.startsWith(EnPrograma("E-MAILS/ENVIOS/24-02-2021") + ": "));
}

// Each form test first opens the business database, where the form looks up C4_MAIL; with no such
// row the address box starts blank.
class FormularioCorreo : public ::testing::Test {
protected:
    void SetUp() override { ASSERT_NO_FATAL_FAILURE(AbrirBaseNegocio()); }
    void TearDown() override { CerrarBaseNegocio(); }

    // Casts box i of txtMails to a line edit; the tests call it only for box 0, whose text they
    // clear and whose selection they read.
    QLineEdit* Linea(frmMailC4& f, int i) { return static_cast<QLineEdit*>(f.txtMails[std::size_t(i)]); }
};

TEST_F(FormularioCorreo, AddressKeysFocusAndEnter)
{
    frmMailC4 f("/x/Archivos_1.zip");
    EXPECT_EQ(f.windowTitle(), "Enviar E-Mail");
    EXPECT_EQ(f.Frame1[0]->title(), " Direcci\u00f3n de E-Mail ");
    EXPECT_EQ(f.cmdAceptar->text(), "&Aceptar");
    EXPECT_TRUE(f.windowFlags() & Qt::Tool);
    EXPECT_TRUE(f.Texto(0).trimmed().isEmpty());   // no C4_MAIL

    // Aceptar without an address: told, and the form stays with nothing written.
    Mensajes::Responder(vbOK);
    // Clicking Aceptar with an empty address raises an information box. The dialog is left without
    // a result and no mail file is written.
    f.cmdAceptar->click();
    ASSERT_EQ(Mensajes::Preguntas().size(), 1u);
    EXPECT_EQ(Mensajes::Preguntas()[0].texto, "Debe informar una cuenta de E-Mail!!!");
    EXPECT_EQ(Mensajes::Preguntas()[0].titulo, "Aviso al Usuario");
    EXPECT_EQ(Mensajes::Preguntas()[0].estilo, vbInformation);
    EXPECT_EQ(f.result(), 0);
    EXPECT_FALSE(QFileInfo::exists(CfgMail()));

    // The form is shown, activated and focused, and queued events are processed, before key events
    // reach the box as typing would.
    f.show();
    f.activateWindow();
    f.txtMails[0]->setFocus();
    QApplication::processEvents();
    Linea(f, 0)->clear();
    // Letters typed into the address box are lowered as they go in, so Shift+A, b and Shift+C give
    // abc.
    Tecla(f.txtMails[0], Qt::Key_A, "A", Qt::ShiftModifier);
    Tecla(f.txtMails[0], Qt::Key_B, "b");
    Tecla(f.txtMails[0], Qt::Key_C, "C", Qt::ShiftModifier);
    EXPECT_EQ(f.Texto(0), "abc");
    QApplication::clipboard()->setText("@CASA.test");
    // A paste is inserted as it is, so the capitals of @CASA.test stay. The focused box is cyan.
    Tecla(f.txtMails[0], Qt::Key_V, QString(QChar(22)), Qt::ControlModifier);   // pasted as it is
    EXPECT_EQ(f.Texto(0), "abc@CASA.test");
    EXPECT_EQ(Fondo(f.txtMails[0]), QColor(Qt::cyan));

    // Return in the address box moves focus to the subject box, and the cyan highlight moves with
    // it; the box left behind turns white.
    Tecla(f.txtMails[0], Qt::Key_Return, "\r");
    QApplication::processEvents();
    EXPECT_EQ(QApplication::focusWidget(), f.txtMails[1]);
    EXPECT_EQ(Fondo(f.txtMails[0]), QColor(Qt::white));
    EXPECT_EQ(Fondo(f.txtMails[1]), QColor(Qt::cyan));
    Tecla(f.txtMails[1], Qt::Key_Q, "Q", Qt::ShiftModifier);   // only the address is lower-cased
    EXPECT_EQ(f.Texto(1), "Q");
    // Keypad Enter does the same in the subject box. In the message box, Return is kept as a line
    // break and focus stays.
    Tecla(f.txtMails[1], Qt::Key_Enter, "\r");
    QApplication::processEvents();
    EXPECT_EQ(QApplication::focusWidget(), f.txtMails[2]);
    Tecla(f.txtMails[2], Qt::Key_X, "X", Qt::ShiftModifier);
    Tecla(f.txtMails[2], Qt::Key_Return, "\r");
    Tecla(f.txtMails[2], Qt::Key_Y, "y");
    EXPECT_EQ(f.Texto(2), "X\ny");
    EXPECT_EQ(QApplication::focusWidget(), f.txtMails[2]);

    // Focus back on a box selects its text.
    f.txtMails[0]->setFocus(Qt::MouseFocusReason);
    QApplication::processEvents();
    EXPECT_EQ(Linea(f, 0)->selectedText(), "abc@CASA.test");
}

TEST_F(FormularioCorreo, CancelAsksAndLeavesNothingBehind)
{
    // C4_MAIL fills the address box. Answering No to the cancel question keeps the form and its
    // text. Yes hides it with Rejected, and closing by the window's box is Rejected too. Neither
    // path writes the mail file or creates the E-MAILS store.
    Ejecutar("INSERT INTO TA_CONFIGURACION (Grupo, Clave, Valor) VALUES ('DATOS', 'C4_MAIL', 'central@casa.test')");
    RemitenteQueTermina();
    const QString archivo = EnCarpeta(CarpetaPruebaActual(), "Archivos_1.zip");
    EscribirArchivo(archivo, "paquete");

    frmMailC4 f(archivo);
    EXPECT_EQ(f.Texto(0), "central@casa.test");
    f.show();
    f.FijarTexto(2, "hola");
    Mensajes::Responder(vbNo);
    f.cmdCancelar->click();
    ASSERT_EQ(Mensajes::Preguntas().size(), 1u);
    EXPECT_EQ(Mensajes::Preguntas()[0].texto, "Est\u00e1 seguro de cancelar en env\u00edo de E-Mail!!!");
    EXPECT_EQ(Mensajes::Preguntas()[0].titulo, "ATENCI\u00d3N");
    EXPECT_EQ(Mensajes::Preguntas()[0].estilo, vbYesNo + vbQuestion + vbDefaultButton2);
    EXPECT_TRUE(f.isVisible());
    EXPECT_EQ(f.Texto(2), "hola");

    Mensajes::Responder(vbYes);
    f.cmdCancelar->click();
    EXPECT_FALSE(f.isVisible());
    EXPECT_EQ(f.result(), QDialog::Rejected);

    frmMailC4 g(archivo);
    g.show();
    g.close();   // the close box
    EXPECT_EQ(g.result(), QDialog::Rejected);
    EXPECT_FALSE(QFileInfo::exists(CfgMail()));
    EXPECT_FALSE(QFileInfo::exists(EnPrograma("E-MAILS")));
}

// Whole sends through the run, delivered by the real mail sender to an SMTP sink.
class CorreoEntregado : public ::testing::Test {
protected:
    // Installs the tools and the real mail sender, then starts a Python SMTP sink that stores each
    // message in recibidos. It writes settings that point at the sink's port, with no transport
    // security and the suite mark QLX that SinClave also passes to OrdenRemitente.
    void SetUp() override
    {
        ReiniciarGlobales();
        InstalarHerramientas();
        ASSERT_NO_FATAL_FAILURE(InstalarHerramienta("plumaro"));
        QDir().mkpath(Recibidos());
        sumidero = std::make_unique<ServidorPython>("sumidero_smtp.py", QStringList{Recibidos()});
        // A port of zero or less means the sink did not start; the diagnostic is printed with the
        // failure.
        ASSERT_GT(sumidero->Puerto(), 0) << sumidero->Diagnostico().toStdString();
        EscribirAjustes(QString("[Correo]\nServidor=127.0.0.1:%1\nUsuario=envios\nClave=%2\nRemitente=envios@sucursal.test\n"
                                "Seguridad=ninguna\n[General]\nMarcaSuite=QLX\n")
                            .arg(sumidero->Puerto())
                            .arg(kClaveCorreo));
    }
    void TearDown() override
    {
        // Tests switch to unattended mode, so teardown puts Mensajes back in Modo::Guion before
        // closing the database.
        Mensajes::FijarModo(Mensajes::Modo::Guion);
        CerrarBaseNegocio();
        ReiniciarGlobales();
    }

    QString Recibidos() const { return EnCarpeta(CarpetaPruebaActual(), "recibidos"); }

    // Runs one whole send through the grabar button. Only the TA_ESTADOS master is marked, the
    // responsible person and a one-day range are filled in, and mail is the way out. The result is
    // true only when GrabarTerminado arrived with true; if the signal never comes, terminado stays
    // empty and the result is false.
    bool Grabar()
    {
        std::optional<bool> terminado;
        // Only for this call: the lambda holds this frame's variable.
        const QMetaObject::Connection aviso =
            QObject::connect(&envio, &EnvioC4::GrabarTerminado, [&](bool exito) { terminado = exito; });
        envio.Inicializa();
        vista.campos["RESPONSABLE_ENVIO"] = "Ana";
        vista.campos["FECHA_DESDE"] = "01/11/2021";
        vista.campos["FECHA_HASTA"] = "01/11/2021";
        for (auto& e : envio.lstMaestros)
            e.marcada = e.texto == "TA_ESTADOS";
        vista.mail = 1;
        envio.Barrakit1_click("grabar");
        QObject::disconnect(aviso);
        return terminado == std::optional<bool>(true);
    }

    // The message the sink took, waited for by its line (bounded: the sender gives up on a
    // silent server within a minute).
    QJsonObject Recibido()
    {
        // The sink prints one line per stored message, naming its .json file. With no line within
        // 90 seconds the name is empty, and the empty object makes the caller's assertion fail.
        const QString nombre = sumidero->SiguienteLinea(90000);
        if (nombre.isEmpty())
            return {};
        return QJsonDocument::fromJson(LeerArchivo(EnCarpeta(Recibidos(), nombre + ".json"))).object();
    }

    void SinClave()
    {
        // The password must appear in neither file after the send, nor in the sender's command
        // line.
        for (const QString& ruta : {CfgMail(), ArchivoLogErrores()})
            EXPECT_FALSE(LeerArchivo(ruta).contains(kClaveCorreo.toUtf8())) << ruta.toStdString();
        EXPECT_FALSE(OrdenRemitente(CarpetaPrograma(), "QLX").join(' ').contains(kClaveCorreo));
    }

    std::unique_ptr<ServidorPython> sumidero;
    VistaEnvioPrueba vista;
    // envio is built from vista, so vista must stay declared above it for member initialisation
    // order.
    EnvioC4 envio{vista};
};

TEST_F(CorreoEntregado, ByHandTheFormsMailArrivesWithTheArchive)
{
    ASSERT_NO_FATAL_FAILURE(AbrirBaseNegocio({"INSERT INTO TA_ESTADOS (CODIGO, DESCRIPCION) VALUES ('01', 'Activo')"}));
    // Scripts the form shown during the send: it fills the address, the subject and a two-line
    // message, then accepts.
    Mensajes::ResponderVentana([](QDialog& d) {
        auto& f = dynamic_cast<frmMailC4&>(d);
        f.FijarTexto(0, "central@casa.test");
        f.FijarTexto(1, "Env\u00edo de la sucursal");
        f.FijarTexto(2, "L\u00ednea uno\nL\u00ednea dos");
        f.cmdAceptar->click();
    });
    ASSERT_TRUE(Grabar());
    const QJsonObject m = Recibido();
    ASSERT_FALSE(m.isEmpty()) << sumidero->Diagnostico().toStdString()
                              << LeerArchivo(ArchivoLogErrores()).toStdString();
    EXPECT_EQ(m["destinatarios"].toArray(), QJsonArray({"central@casa.test"}));
    EXPECT_EQ(m["asunto"].toString(), "Env\u00edo de la sucursal");
    // The LF between the form's message lines reaches the mail as CRLF.
    EXPECT_EQ(m["cuerpo"].toString().trimmed(), "L\u00ednea uno\r\nL\u00ednea dos");
    const QJsonArray adjuntos = m["adjuntos"].toArray();
    ASSERT_EQ(adjuntos.size(), 1);
    // The one attachment bears the generated archive's name and, after base64 decoding, its exact
    // bytes.
    EXPECT_EQ(adjuntos[0]["nombre"].toString(), QFileInfo(envio.RutaArchivoGenerado).fileName());
    EXPECT_EQ(QByteArray::fromBase64(adjuntos[0]["datos"].toString().toLatin1()), LeerArchivo(envio.RutaArchivoGenerado));
    // Exactly one copy of the archive sits in the dated store, whatever moment the send ran at,
    // and it matches the archive.
    const QStringList copias = Arbol(EnPrograma("E-MAILS/ENVIOS")).filter(QFileInfo(envio.RutaArchivoGenerado).fileName());
    ASSERT_EQ(copias.size(), 1);
    EXPECT_EQ(LeerArchivo(EnPrograma("E-MAILS/ENVIOS/" + copias[0])), LeerArchivo(envio.RutaArchivoGenerado));
    SinClave();
}

TEST_F(CorreoEntregado, UnattendedMailsToTheConfiguredAddress)
{
    ASSERT_NO_FATAL_FAILURE(AbrirBaseNegocio(
        {"INSERT INTO TA_ESTADOS (CODIGO, DESCRIPCION) VALUES ('01', 'Activo')",
         "INSERT INTO TA_CONFIGURACION (Grupo, Clave, Valor) VALUES ('DATOS', 'C4_MAIL', ' central@casa.test ')"}));
    // Unattended, no form is shown. The address comes from C4_MAIL with its spaces trimmed and
    // ends up in envio.CorreoA.
    Mensajes::FijarModo(Mensajes::Modo::Desatendido);
    ASSERT_TRUE(Grabar());
    const QJsonObject m = Recibido();
    ASSERT_FALSE(m.isEmpty()) << LeerArchivo(ArchivoLogErrores()).toStdString();
    EXPECT_EQ(m["destinatarios"].toArray(), QJsonArray({"central@casa.test"}));
    EXPECT_EQ(m["adjuntos"].toArray().size(), 1);
    EXPECT_EQ(envio.CorreoA, "central@casa.test");
    SinClave();
}

// Where the mail is the only way out, a mail the SMTP server did not take fails the send, which
// undoes its marks like any failed send; the person is told of the mail and of the send.
TEST_F(CorreoEntregado, AMailOnlySendIsDoneOnlyWhenTheServerTookTheMail)
{
    // Builds the form script for one case. With an address it tries Aceptar, which must fail and
    // leave the form unsent, then cancels; without one it only cancels.
    const auto formulario = [](const QString& direccion) {
        return [direccion](QDialog& d) {
            auto& f = dynamic_cast<frmMailC4&>(d);
            if (!direccion.isEmpty()) {
                f.FijarTexto(0, direccion);
                f.cmdAceptar->click();   // fails: told, and the form stays
                EXPECT_FALSE(f.Enviado());
            }
            f.cmdCancelar->click();
        };
    };
    // avisos holds the beginnings of each recorded box, in order. In an attended case the first
    // entry is the form's own window, recorded as frmMailC4; unattended cases record no box.
    const struct {
        const char* caso;
        bool desatendido;
        QString direccion;           // the form's address, or C4_MAIL unattended
        bool sinRemitente = false;   // no mail sender in the program folder
        QStringList avisos;          // the beginnings of what the person is told, in order
        bool sinServidor = false;    // no SMTP server listens where the settings say
    } casos[] = {
        {"the server refuses the recipient", false, "rechazo@casa.test", false,
         {"frmMailC4", "El correo a rechazo@casa.test no se envi\u00f3: el servidor de correo no acept\u00f3 el mensaje",
          "Est\u00e1 seguro de cancelar", "El paquete "}},
        {"no mail server reached", false, "central@casa.test", false,
         {"frmMailC4", "El correo a central@casa.test no se envi\u00f3: no se lleg\u00f3 al servidor de correo "
                       "(127.0.0.1:1: no se pudo conectar con el servidor (libcurl 7))",
          "Est\u00e1 seguro de cancelar", "El paquete "},
         true},
        {"the form is cancelled", false, "", false, {"frmMailC4", "Est\u00e1 seguro de cancelar", "El paquete "}},
        {"unattended, refused", true, "rechazo@casa.test", false, {}},
        {"unattended, no address", true, " ", false, {}},
        {"unattended, no mail sender", true, "central@casa.test", true, {}},
    };
    ASSERT_NO_FATAL_FAILURE(AbrirBaseNegocio({"INSERT INTO TA_ESTADOS (CODIGO, DESCRIPCION) VALUES ('01', 'Activo')",
                                              "INSERT INTO TA_CONFIGURACION (Grupo, Clave, Valor) VALUES ('DATOS', 'C4_MAIL', '')"}));
    for (const auto& c : casos) {
        SCOPED_TRACE(c.caso);
        // Each case writes its own C4_MAIL, down to empty or a single space.
        Ejecutar("UPDATE TA_CONFIGURACION SET Valor = '" + c.direccion + "' WHERE Clave = 'C4_MAIL'");
        if (c.sinRemitente)
            QFile::remove(EnPrograma("plumaro"));
        // Port 1 takes no connection: nothing listens there and only root could.
        const QString ajustes = QString::fromUtf8(LeerArchivo(QDir(CarpetaPruebaActual()).filePath("intercambio.ini")));
        if (c.sinServidor)
            EscribirAjustes(QString(ajustes).replace(QString(":%1\n").arg(sumidero->Puerto()), ":1\n"));
        // Each case starts with no error log and remembers how many boxes came before, so only its
        // own boxes are checked.
        QFile::remove(ArchivoLogErrores());
        const qsizetype preguntas = qsizetype(Mensajes::Preguntas().size());
        if (c.desatendido) {
            Mensajes::FijarModo(Mensajes::Modo::Desatendido);
        } else {
            Mensajes::ResponderVentana(formulario(c.direccion));
            // The failed mail's box (when one was tried), the cancel's question, the send's box.
            if (!c.direccion.isEmpty())
                Mensajes::Responder(vbOK);
            Mensajes::Responder(vbYes);
            Mensajes::Responder(vbOK);
        }
        // Every case fails the send.
        EXPECT_FALSE(Grabar());
        Mensajes::FijarModo(Mensajes::Modo::Guion);
        QStringList avisos;
        for (size_t i = size_t(preguntas); i < Mensajes::Preguntas().size(); ++i)
            avisos << Mensajes::Preguntas()[i].texto;
        ASSERT_EQ(avisos.size(), c.avisos.size()) << avisos.join("\n").toStdString();
        for (qsizetype i = 0; i < avisos.size(); ++i)
            EXPECT_TRUE(avisos[i].startsWith(c.avisos[i])) << avisos[i].toStdString();
        if (c.desatendido) {
            // Unattended, the error log tells of the mail and of the send.
            const QString log = QString::fromLatin1(LeerArchivo(ArchivoLogErrores()));
            EXPECT_TRUE(log.contains("Aviso al Usuario")) << log.toStdString();
            EXPECT_TRUE(log.contains("El paquete ")) << log.toStdString();
        }
        // Nothing stays marked by the failed send, which is cancelled.
        EXPECT_EQ(Dato("SELECT TRANSMISION FROM TA_ESTADOS"), "0");
        // A row with ANULADO = 0 or a set FECHAFIN would be a send left standing; there must be
        // none, and the TA_ESTADOS mark must be back to 0.
        EXPECT_EQ(Dato("SELECT COUNT(*) FROM MV_TRANSMISIONES WHERE ANULADO = 0 OR FECHAFIN IS NOT NULL"), "0");
        // The sender removed for this case is installed again and the settings are restored, so
        // the next case starts as SetUp left it.
        if (c.sinRemitente) {
            ASSERT_NO_FATAL_FAILURE(InstalarHerramienta("plumaro"));
        }
        if (c.sinServidor)
            EscribirAjustes(ajustes);
    }
    // Across all cases the sink stored no message, including the case whose recipient the server
    // refused.
    EXPECT_EQ(Arbol(Recibidos()).filter(".json").size(), 0);
}
