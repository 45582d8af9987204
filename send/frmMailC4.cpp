/*
 * Builds a fixed-size tool dialog with three framed boxes (address, subject, message) and two
 * buttons, placed in twips, and preloads the address from the C4_MAIL setting. Every box sends its
 * focus and key events through the dialog's eventFilter, which finds the box's index and calls the
 * matching handler. Focus paints a box cyan and selects its text, leaving paints it white, Enter
 * in the two line boxes moves on, and keys typed in the address box are lowercased. Aceptar needs
 * an address, runs EnviarCorreo with the three texts and the archive path, and closes the dialog
 * only when the send was accepted. Cancelar closes it only after a Yes. MostrarFormularioCorreo
 * skips the dialog in an unattended run, and otherwise shows it modally and copies the trimmed
 * address into the send on success.
 */
#include "frmMailC4.h"

#include "ArchivosTexto.h"
#include "ConfiguracionTabla.h"
#include "CorreoC4.h"
#include "EnvioC4.h"
#include "GeometriaVB.h"
#include "Mensajes.h"

#include <QGroupBox>
#include <QGuiApplication>
#include <QKeyEvent>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QScreen>

#include <utility>

namespace {

// Read as 0x00BBGGRR, the order Colorear's parameter names: blue and green full, red zero.
constexpr quint32 kCian = 0x00FFFF00;
constexpr quint32 kBlanco = 0x00FFFFFF;

} // namespace

frmMailC4::frmMailC4(QString archivo, QWidget* padre)
    : QDialog(padre, Qt::Tool | Qt::WindowTitleHint | Qt::WindowCloseButtonHint), archivo_(std::move(archivo))
{
    setObjectName(QStringLiteral("frmMailC4"));
    setWindowTitle(QStringLiteral("Enviar E-Mail"));
    // MostrarFormularioCorreo keeps the dialog on the stack and reads Texto(0) after it closes, so
    // closing must not delete it.
    setAttribute(Qt::WA_DeleteOnClose, false);
    TamanoFijoTwips(*this, 6195, 3255);

    const struct {
        const char* titulo;
        int arriba, alto;
    } marcos[] = {{" Direcci\u00f3n de E-Mail ", 60, 615}, {" Asunto ", 720, 615}, {" Mensaje ", 1380, 1215}};
    // Frame i holds box i: indexes 0 and 1 get a QLineEdit, index 2 gets the QPlainTextEdit that
    // Texto, FijarTexto and the filter's casts rely on.
    for (int i = 0; i < 3; ++i) {
        auto* marco = new QGroupBox(QString::fromUtf8(marcos[i].titulo), this);
        MarcarEnArreglo(*marco, QStringLiteral("Frame1"), i);
        UbicarTwips(*marco, 120, marcos[i].arriba, 5955, marcos[i].alto);
        Frame1.push_back(marco);
        QWidget* caja = nullptr;
        if (i < 2) {
            caja = new QLineEdit(marco);
        } else {
            auto* mensaje = new QPlainTextEdit(marco);
            mensaje->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
            mensaje->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
            mensaje->setLineWrapMode(QPlainTextEdit::NoWrap);
            caja = mensaje;
        }
        MarcarEnArreglo(*caja, QStringLiteral("txtMails"), i);
        // The box fills its frame less 330 twips, for example 615 - 330 = 285 for a line box and
        // 1215 - 330 = 885 for the message.
        UbicarTwips(*caja, 120, 240, 5715, marcos[i].alto - 330);
        caja->installEventFilter(this);
        // The push order makes each vector slot match the index MarcarEnArreglo gave its box,
        // which eventFilter checks.
        txtMails.push_back(caja);
    }

    cmdAceptar = new QPushButton(QStringLiteral("&Aceptar"), this);
    cmdAceptar->setObjectName(QStringLiteral("cmdAceptar"));
    UbicarTwips(*cmdAceptar, 3300, 2700, 1335, 375);
    // Enter then never presses a button by itself; the filter turns Enter in the line boxes into a
    // move to the next control.
    cmdAceptar->setAutoDefault(false);
    connect(cmdAceptar, &QPushButton::clicked, this, [this] { cmdAceptar_Click(); });

    cmdCancelar = new QPushButton(QStringLiteral("&Cancelar"), this);
    cmdCancelar->setObjectName(QStringLiteral("cmdCancelar"));
    UbicarTwips(*cmdCancelar, 4740, 2700, 1335, 375);
    cmdCancelar->setAutoDefault(false);
    connect(cmdCancelar, &QPushButton::clicked, this, [this] { cmdCancelar_Click(); });

    Form_Load();
}

void frmMailC4::Form_Load()
{
    FijarTexto(0, Cfg(QStringLiteral("C4_MAIL")));
}

void frmMailC4::showEvent(QShowEvent* evento)
{
    // A widget not yet on a screen falls back to the primary one, and the dialog is centred before
    // the base class shows it.
    const QScreen* pantalla = screen() ? screen() : QGuiApplication::primaryScreen();
    if (pantalla) {
        QRect marco = frameGeometry();
        marco.moveCenter(pantalla->availableGeometry().center());
        move(marco.topLeft());
    }
    QDialog::showEvent(evento);
}

QString frmMailC4::Texto(int Index) const
{
    // at() throws std::out_of_range for any Index outside 0..2.
    const QWidget* caja = txtMails.at(std::size_t(Index));
    if (const auto* linea = qobject_cast<const QLineEdit*>(caja))
        return linea->text();
    return static_cast<const QPlainTextEdit*>(caja)->toPlainText();
}

void frmMailC4::FijarTexto(int Index, const QString& texto)
{
    QWidget* caja = txtMails.at(std::size_t(Index));
    if (auto* linea = qobject_cast<QLineEdit*>(caja))
        linea->setText(texto);
    else
        static_cast<QPlainTextEdit*>(caja)->setPlainText(texto);
}

void frmMailC4::cmdAceptar_Click()
{
    // trimmed() makes an address of only spaces count as missing.
    if (Texto(0).trimmed().isEmpty()) {
        MsgBox(QStringLiteral("Debe informar una cuenta de E-Mail!!!"), vbInformation, QStringLiteral("Aviso al Usuario"));
        return;
    }
    // The buttons wait with the sender: the windows stay alive meanwhile, and a second click
    // would start a second mail.
    cmdAceptar->setEnabled(false);
    cmdCancelar->setEnabled(false);
    // Kept in a member so that Enviado() can still be read after the modal loop ends.
    enviado_ = EnviarCorreo({.destinatario = Texto(0), .asunto = Texto(1), .mensaje = Texto(2), .archivo = archivo_})
                   .aceptado;
    cmdAceptar->setEnabled(true);
    cmdCancelar->setEnabled(true);
    // After a failure the dialog stays open for another address or Cancelar.
    if (enviado_)
        accept();
}

void frmMailC4::cmdCancelar_Click()
{
    // vbDefaultButton2 makes No the default, so Enter does not cancel.
    if (MsgBox(QStringLiteral("Est\u00e1 seguro de cancelar en env\u00edo de E-Mail!!!"),
               vbYesNo + vbQuestion + vbDefaultButton2, QStringLiteral("ATENCI\u00d3N")) == vbYes)
        reject();
}

void frmMailC4::Colorear(int Index, quint32 bbggrr)
{
    QWidget* caja = txtMails.at(std::size_t(Index));
    QPalette paleta = caja->palette();
    paleta.setColor(QPalette::Base, ColorVB(bbggrr));
    caja->setPalette(paleta);
}

void frmMailC4::txtMails_GotFocus(int Index)
{
    Colorear(Index, kCian);
    // Selected after the box's own focus handling, which would otherwise drop the selection
    // where a click put the cursor.
    QMetaObject::invokeMethod(this, [this, Index] {
        QWidget* caja = txtMails.at(std::size_t(Index));
        // If focus moved on before this queued call ran, the new box's selection is left alone.
        if (!caja->hasFocus())
            return;
        if (auto* linea = qobject_cast<QLineEdit*>(caja))
            linea->selectAll();
        else
            static_cast<QPlainTextEdit*>(caja)->selectAll();
    }, Qt::QueuedConnection);
}

void frmMailC4::txtMails_LostFocus(int Index)
{
    Colorear(Index, kBlanco);
}

int frmMailC4::txtMails_KeyPress(int Index, int KeyAscii)
{
    // Only the address box changes keys; subject and message get every key as typed.
    if (Index != 0)
        return KeyAscii;
    const QByteArray minuscula = ACp1252(TextoDeKeyAscii(KeyAscii).toLower());
    // For example 'A' (65) becomes "a", one byte, so 97 is returned; a character whose lowercase
    // is not a single cp1252 byte keeps its code.
    return minuscula.size() == 1 ? int(quint8(minuscula[0])) : KeyAscii;
}

bool frmMailC4::eventFilter(QObject* objeto, QEvent* evento)
{
    auto* caja = qobject_cast<QWidget*>(objeto);
    const int i = caja ? IndiceControl(*caja) : -1;
    // The object must be the very box stored at its index; any other object goes to the base
    // filter.
    if (i < 0 || std::size_t(i) >= txtMails.size() || txtMails[std::size_t(i)] != caja)
        return QDialog::eventFilter(objeto, evento);
    switch (evento->type()) {
    case QEvent::FocusIn: txtMails_GotFocus(i); break;
    case QEvent::FocusOut: txtMails_LostFocus(i); break;
    case QEvent::KeyPress: {
        auto* tecla = static_cast<QKeyEvent*>(evento);
        if (i < 2 && CodigoTeclaVB(*tecla) == vbKeyReturn) {
            focusNextChild();   // Enter moves on, as Tab would
            return true;
        }
        const int tecleada = KeyAscii(*tecla);
        if (tecleada == 0)
            return false;
        const int ascii = txtMails_KeyPress(i, tecleada);
        // An unchanged code lets the box handle the key itself.
        if (ascii == tecleada)
            return false;
        // A changed code is inserted by hand and the original key is eaten, while 0 drops it. Only
        // index 0 changes codes, so the QLineEdit cast holds.
        if (ascii != 0)
            static_cast<QLineEdit*>(caja)->insert(TextoDeKeyAscii(ascii));
        return true;
    }
    default: break;
    }
    return QDialog::eventFilter(objeto, evento);
}

bool MostrarFormularioCorreo(EnvioC4& envio)
{
    if (Mensajes::ModoActual() == Mensajes::Modo::Desatendido) {
        // No dialog here: the address is taken from the result only when the mail was accepted.
        const ResultadoCorreo r = CorreoDesatendido(envio.RutaArchivoGenerado);
        if (r.aceptado)
            envio.CorreoA = r.destinatario;
        return r.aceptado;
    }
    // The trimmed address is read from the closed, still living dialog only when the send was
    // accepted.
    frmMailC4 formulario(envio.RutaArchivoGenerado);
    Mensajes::MostrarModal(formulario);
    if (formulario.Enviado())
        envio.CorreoA = formulario.Texto(0).trimmed();
    return formulario.Enviado();
}
