/*
 * Translates what the windows' rules are written in to Qt and back: twips to pixels, &HBBGGRR and
 * system colours to QColor, Qt keys and modifiers to the rules' key codes and Shift masks, and
 * typed characters to and from single-byte codes. Control sets and kinds live in dynamic
 * properties ("Index", "DataField", "TipoVB") that the helpers set and read. ElegirPlataformaQt
 * must run before the application object exists, while PrepararAparienciaQt parents its translator
 * to it.
 */
#include "ControlesVB.h"
#include "AplicacionVentanas.h"


#include "ArchivosTexto.h"

#include <QAbstractSlider>
#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QDateTimeEdit>
#include <QFont>
#include <QGroupBox>
#include <QKeyEvent>
#include <QLabel>
#include <QLibraryInfo>
#include <QLineEdit>
#include <QListView>
#include <QLocale>
#include <QPalette>
#include <QPlainTextEdit>
#include <QProgressBar>
#include <QPushButton>
#include <QRadioButton>
#include <QScrollBar>
#include <QStatusBar>
#include <QTabWidget>
#include <QTableView>
#include <QTextEdit>
#include <QToolBar>
#include <QTreeView>
#include <QTranslator>

#include <cmath>

int TwipsAPixeles(double twips)
{
    // Rounds to the nearest pixel: 100 twips / 15 = 6.67 gives 7 pixels, and halves go away from
    // zero.
    return int(std::lround(twips / TwipsPorPixel));
}

int PixelesATwips(int pixeles)
{
    // An exact multiple of 15, so a round trip from twips can move by up to half a pixel: 100
    // twips come back as 105.
    return pixeles * TwipsPorPixel;
}

QColor ColorVB(quint32 bbggrr)
{
    // The high bit marks a system colour. Only its low byte picks the palette role; the bits
    // between are not looked at.
    if (bbggrr & 0x80000000u) {
        // The system colours the forms use, by their index in the Windows table.
        const QPalette p = QApplication::palette();
        switch (bbggrr & 0xFFu) {
        case 0x05: return p.color(QPalette::Base);            // window background
        case 0x06: return p.color(QPalette::Dark);            // window frame
        case 0x08: return p.color(QPalette::Text);            // window text
        case 0x0D: return p.color(QPalette::Highlight);
        case 0x0E: return p.color(QPalette::HighlightedText);
        case 0x10: return p.color(QPalette::Mid);             // button shadow
        case 0x11: return p.color(QPalette::PlaceholderText); // grey text
        case 0x12: return p.color(QPalette::ButtonText);
        case 0x14: return p.color(QPalette::Light);           // button highlight
        case 0x17: return p.color(QPalette::ToolTipText);
        case 0x18: return p.color(QPalette::ToolTipBase);
        default: return p.color(QPalette::Button);            // 0x0F button face and the rest
        }
    }
    // Red comes from the low byte and blue from the third, so &H0000FF is red and &HFF0000 is
    // blue.
    return QColor(int(bbggrr & 0xFF), int((bbggrr >> 8) & 0xFF), int((bbggrr >> 16) & 0xFF));
}

int CodigoTeclaVB(int teclaQt, Qt::KeyboardModifiers modificadores)
{
    // The keypad flag splits the digits and the arithmetic keys: Key_5 gives 53, or 101 on the
    // keypad.
    const bool tecladoNumerico = modificadores.testFlag(Qt::KeypadModifier);
    if (teclaQt >= Qt::Key_0 && teclaQt <= Qt::Key_9)
        return tecladoNumerico ? vbKeyNumpad0 + (teclaQt - Qt::Key_0) : vbKey0 + (teclaQt - Qt::Key_0);
    // Letters map by position, and Qt reports one key for both cases, so a and A both give 65.
    if (teclaQt >= Qt::Key_A && teclaQt <= Qt::Key_Z)
        return vbKeyA + (teclaQt - Qt::Key_A);
    // F1 to F12 map in a run: Key_F3 gives 112 + 2 = 114.
    if (teclaQt >= Qt::Key_F1 && teclaQt <= Qt::Key_F12)
        return vbKeyF1 + (teclaQt - Qt::Key_F1);
    switch (teclaQt) {
    case Qt::Key_Backspace: return vbKeyBack;
    // Shift+Tab reports as Tab; its Shift shows up through ShiftVB.
    case Qt::Key_Tab: case Qt::Key_Backtab: return vbKeyTab;
    case Qt::Key_Return: case Qt::Key_Enter: return vbKeyReturn;
    case Qt::Key_Shift: return vbKeyShift;
    case Qt::Key_Control: return vbKeyControl;
    case Qt::Key_Alt: return vbKeyMenu;
    case Qt::Key_Escape: return vbKeyEscape;
    case Qt::Key_Space: return vbKeySpace;
    case Qt::Key_PageUp: return vbKeyPageUp;
    case Qt::Key_PageDown: return vbKeyPageDown;
    case Qt::Key_End: return vbKeyEnd;
    case Qt::Key_Home: return vbKeyHome;
    case Qt::Key_Left: return vbKeyLeft;
    case Qt::Key_Up: return vbKeyUp;
    case Qt::Key_Right: return vbKeyRight;
    case Qt::Key_Down: return vbKeyDown;
    case Qt::Key_Insert: return vbKeyInsert;
    case Qt::Key_Delete: return vbKeyDelete;
    // The operator keys count only on the keypad: the main row's + or * gives 0.
    case Qt::Key_Asterisk: return tecladoNumerico ? vbKeyMultiply : 0;
    case Qt::Key_Plus: return tecladoNumerico ? vbKeyAdd : 0;
    case Qt::Key_Minus: return tecladoNumerico ? vbKeySubtract : 0;
    case Qt::Key_Period: case Qt::Key_Comma: return tecladoNumerico ? vbKeyDecimal : 0;
    case Qt::Key_Slash: return tecladoNumerico ? vbKeyDivide : 0;
    // Any other key, such as F13 and beyond, gives 0.
    default: return 0;
    }
}

int CodigoTeclaVB(const QKeyEvent& evento)
{
    return CodigoTeclaVB(evento.key(), evento.modifiers());
}

int ShiftVB(Qt::KeyboardModifiers modificadores)
{
    // The bits add up: Shift+Ctrl gives 1 | 2 = 3. Meta is never reported.
    return (modificadores.testFlag(Qt::ShiftModifier) ? vbShiftMask : 0) |
           (modificadores.testFlag(Qt::ControlModifier) ? vbCtrlMask : 0) |
           (modificadores.testFlag(Qt::AltModifier) ? vbAltMask : 0);
}

int KeyAscii(const QKeyEvent& evento)
{
    // These four keys give fixed codes whatever text the event carries.
    switch (evento.key()) {
    case Qt::Key_Return: case Qt::Key_Enter: return 13;
    case Qt::Key_Backspace: return 8;
    case Qt::Key_Escape: return 27;
    case Qt::Key_Tab: return 9;
    default: break;
    }
    const QString texto = evento.text();
    if (texto.isEmpty())
        return 0;
    // Only the first typed character counts, and the result is 0 when the conversion yields no
    // byte.
    const QByteArray b = ACp1252(texto.left(1));
    return b.isEmpty() ? 0 : int(static_cast<unsigned char>(b.at(0)));
}

QString TextoDeKeyAscii(int keyAscii)
{
    // Codes outside 1..255 have no character, so a rule that set 0 gets empty text.
    if (keyAscii <= 0 || keyAscii > 255)
        return {};
    return DeCp1252(QByteArray(1, char(keyAscii)));
}

void MarcarEnArreglo(QWidget& control, const QString& nombre, int indice, const QString& campo)
{
    // Every member of a set shares the same objectName; only its Index tells them apart.
    control.setObjectName(nombre);
    control.setProperty("Index", indice);
    // Without a column, the property is left unset rather than set to empty.
    if (!campo.isEmpty())
        control.setProperty("DataField", campo);
}

void OrdenTabulacion(const std::vector<QWidget*>& orden)
{
    // Links each widget to the one before it; fewer than two widgets set no order.
    for (size_t i = 1; i < orden.size(); ++i)
        QWidget::setTabOrder(orden[i - 1], orden[i]);
}

bool EsArregloControles(const QWidget& control)
{
    // Any valid Index counts, even one that does not read as a number.
    return control.property("Index").isValid();
}

int IndiceControl(const QWidget& control)
{
    bool ok = false;
    const int i = control.property("Index").toInt(&ok);
    // Also -1 when Index is set but is not a whole number.
    return ok ? i : -1;
}

QString TipoControlVB(const QWidget& control)
{
    const QVariant propio = control.property("TipoVB");
    // A window's explicit kind wins over the class checks, as CajaFoto and CajaImagen set it.
    if (propio.isValid())
        return propio.toString();
    // Most derived classes first: a QLabel is a QFrame, a QDateEdit a QAbstractSpinBox, ...
    const QWidget* w = &control;
    if (qobject_cast<const QCheckBox*>(w)) return QStringLiteral("CheckBox");
    if (qobject_cast<const QRadioButton*>(w)) return QStringLiteral("OptionButton");
    if (qobject_cast<const QPushButton*>(w)) return QStringLiteral("CommandButton");
    if (qobject_cast<const QLineEdit*>(w) || qobject_cast<const QTextEdit*>(w) ||
        qobject_cast<const QPlainTextEdit*>(w))
        return QStringLiteral("TextBox");
    if (qobject_cast<const QComboBox*>(w)) return QStringLiteral("ComboBox");
    if (qobject_cast<const QDateTimeEdit*>(w)) return QStringLiteral("DTPicker");
    if (qobject_cast<const QLabel*>(w)) return QStringLiteral("Label");
    if (qobject_cast<const QGroupBox*>(w)) return QStringLiteral("Frame");
    if (qobject_cast<const QTableView*>(w)) return QStringLiteral("MSHFlexGrid");
    if (qobject_cast<const QTreeView*>(w)) return QStringLiteral("TreeView");
    if (qobject_cast<const QListView*>(w)) return QStringLiteral("ListBox");
    if (qobject_cast<const QProgressBar*>(w)) return QStringLiteral("ProgressBar");
    if (const auto* s = qobject_cast<const QScrollBar*>(w))
        return s->orientation() == Qt::Horizontal ? QStringLiteral("HScrollBar") : QStringLiteral("VScrollBar");
    if (qobject_cast<const QTabWidget*>(w)) return QStringLiteral("SSTab");
    if (qobject_cast<const QToolBar*>(w)) return QStringLiteral("Toolbar");
    if (qobject_cast<const QStatusBar*>(w)) return QStringLiteral("StatusBar");
    // A plain frame or widget that holds other controls or a picture.
    if (w->metaObject() == &QFrame::staticMetaObject || w->metaObject() == &QWidget::staticMetaObject)
        return QStringLiteral("PictureBox");
    // A QFrame or QWidget of exactly that class was taken as a PictureBox just above; any other
    // class, such as a QSpinBox, comes back by its Qt class name.
    return QString::fromLatin1(w->metaObject()->className());
}

void PrepararAparienciaQt()
{
    // A substitute is used only where the named face is missing from the system.
    QFont::insertSubstitution(QStringLiteral("Calibri"), QStringLiteral("Carlito"));
    QFont::insertSubstitution(QStringLiteral("MS Sans Serif"), QStringLiteral("Liberation Sans"));
    QFont::insertSubstitution(QStringLiteral("Verdana"), QStringLiteral("Liberation Sans"));
    QApplication::setFont(QFont(QStringLiteral("MS Sans Serif"), 8));
    // The windows speak Spanish whatever the machine's locale: month and day names, Qt's
    // dialogs and their texts.
    const QLocale espanol(QLocale::Spanish, QLocale::Argentina);
    // Also sets the number and date formats of every QLocale made afterwards without arguments.
    QLocale::setDefault(espanol);
    auto* traduccion = new QTranslator(qApp);
    // The translator is installed only when the qtbase file loads; otherwise Qt's texts stay
    // untranslated.
    if (traduccion->load(espanol, QStringLiteral("qtbase"), QStringLiteral("_"),
                         QLibraryInfo::path(QLibraryInfo::TranslationsPath)))
        QCoreApplication::installTranslator(traduccion);
}

void ElegirPlataformaQt()
{
    // Applies only when nothing names a platform or a display, so an explicit QT_QPA_PLATFORM
    // always wins.
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM") && qEnvironmentVariableIsEmpty("DISPLAY") &&
        qEnvironmentVariableIsEmpty("WAYLAND_DISPLAY"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
}
