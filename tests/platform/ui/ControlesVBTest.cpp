/*
 * Tests the helpers that carry Visual Basic conventions onto Qt widgets. They cover twip and pixel
 * conversion, colour values, key codes and KeyAscii characters, control arrays kept as widget
 * names and properties, and the VB type name reported for a widget. Each test runs a table of
 * cases through one helper and prints the input when a result differs from the expected value.
 */
#include "ControlesVB.h"

#include <gtest/gtest.h>

#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QFrame>
#include <QGroupBox>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QRadioButton>
#include <QTextEdit>

#include <memory>

namespace {

TEST(ControlesVB, TwipsAndPixels)
{
    // The cases imply 15 twips per pixel, with results rounded to the nearest pixel: 7 twips is
    // 0.47 px and gives 0, 8 is 0.53 and gives 1, 1440 gives 96, and -30 gives -2, so negative
    // values scale the same way.
    const struct { double twips; int px; } casos[] = {{0, 0}, {7, 0}, {8, 1}, {15, 1}, {1440, 96}, {-30, -2}};
    for (const auto& c : casos)
        EXPECT_EQ(TwipsAPixeles(c.twips), c.px) << c.twips;
    EXPECT_EQ(PixelesATwips(96), 1440);
}

TEST(ControlesVB, ColoursAreBlueGreenRed)
{
    // The low byte is red and the high byte blue, so 0x80FF40 splits into red 0x40, green 0xFF and
    // blue 0x80.
    EXPECT_EQ(ColorVB(0x0000FF), QColor(255, 0, 0));
    EXPECT_EQ(ColorVB(0xFF0000), QColor(0, 0, 255));
    EXPECT_EQ(ColorVB(0x80FF40), QColor(0x40, 0xFF, 0x80));
    // Values with the top bit set are not read as colours; these two cases expect a palette role
    // of the running application instead.
    EXPECT_EQ(ColorVB(0x8000000F), QApplication::palette().color(QPalette::Button));   // button face
    EXPECT_EQ(ColorVB(0x80000005), QApplication::palette().color(QPalette::Base));     // window
}

TEST(ControlesVB, KeyCodesFromQtKeys)
{
    // Keypad keys take their own codes: 5 gives 53 from the main row but 101 with the keypad
    // modifier, and minus has a code only on the keypad. Shift does not change a letter's code
    // (Shift+A is 65), and Backtab comes back as Tab. A key with no VB code, such as volume up,
    // gives 0.
    const struct { int qt; Qt::KeyboardModifiers mod; int vb; } casos[] = {
        {Qt::Key_Return, {}, vbKeyReturn},
        {Qt::Key_Enter, Qt::KeypadModifier, vbKeyReturn},
        {Qt::Key_Down, {}, vbKeyDown},
        {Qt::Key_Up, {}, vbKeyUp},
        {Qt::Key_F2, {}, vbKeyF2},
        {Qt::Key_F12, {}, vbKeyF12},
        {Qt::Key_Escape, {}, vbKeyEscape},
        {Qt::Key_Delete, {}, vbKeyDelete},
        {Qt::Key_A, Qt::ShiftModifier, 65},
        {Qt::Key_Z, {}, 90},
        {Qt::Key_5, {}, 53},
        {Qt::Key_5, Qt::KeypadModifier, 101},
        {Qt::Key_Minus, Qt::KeypadModifier, vbKeySubtract},
        {Qt::Key_Minus, {}, 0},
        {Qt::Key_Backtab, Qt::ShiftModifier, vbKeyTab},
        {Qt::Key_VolumeUp, {}, 0},
    };
    for (const auto& c : casos)
        EXPECT_EQ(CodigoTeclaVB(c.qt, c.mod), c.vb) << std::hex << c.qt;
    // ShiftVB turns a set of Qt modifiers into the matching VB mask bits, one bit for each
    // modifier held.
    EXPECT_EQ(ShiftVB(Qt::ShiftModifier | Qt::AltModifier), vbShiftMask | vbAltMask);
}

TEST(ControlesVB, KeyAsciiIsTheWindowsCharacterCode)
{
    // KeyAscii goes by the event's text, not only its key. The euro sign, which Qt reports as an
    // unknown key, still gives 128 as in the Windows character set, and a key with no text, such
    // as Shift, gives 0.
    const struct { int qt; QString texto; int ascii; } casos[] = {
        {Qt::Key_Return, QStringLiteral("\r"), 13},
        {Qt::Key_Backspace, QStringLiteral("\b"), 8},
        {Qt::Key_A, QStringLiteral("a"), 97},
        {Qt::Key_Ntilde, QStringLiteral("ñ"), 241},
        {Qt::Key_unknown, QStringLiteral("€"), 128},
        {Qt::Key_Shift, QString(), 0},
    };
    for (const auto& c : casos) {
        const QKeyEvent e(QEvent::KeyPress, c.qt, Qt::NoModifier, c.texto);
        EXPECT_EQ(KeyAscii(e), c.ascii) << c.texto.toStdString();
    }
    // TextoDeKeyAscii goes the other way, and 0 gives an empty string rather than a NUL character.
    EXPECT_EQ(TextoDeKeyAscii(128), QStringLiteral("€"));
    EXPECT_EQ(TextoDeKeyAscii(0), QString());
}

TEST(ControlesVB, IndexedControlSet)
{
    QLineEdit a, b, suelto;
    // The optional fourth argument stores the column name in the DataField property; b is marked
    // without one.
    MarcarEnArreglo(a, QStringLiteral("txtFields"), 0, QStringLiteral("CODIGO"));
    MarcarEnArreglo(b, QStringLiteral("txtFields"), 1);
    // Members of one array share an object name and are told apart only by the index that
    // IndiceControl returns; an unmarked widget gives -1.
    EXPECT_EQ(a.objectName(), b.objectName());
    EXPECT_TRUE(EsArregloControles(a));
    EXPECT_EQ(IndiceControl(b), 1);
    EXPECT_EQ(a.property("DataField").toString(), QStringLiteral("CODIGO"));
    EXPECT_FALSE(EsArregloControles(suelto));
    EXPECT_EQ(IndiceControl(suelto), -1);
}

TEST(ControlesVB, ControlKinds)
{
    // Each widget is owned by a unique_ptr, so every case is freed when the test ends.
    std::vector<std::pair<std::unique_ptr<QWidget>, QString>> casos;
    casos.emplace_back(std::make_unique<QLineEdit>(), QStringLiteral("TextBox"));
    casos.emplace_back(std::make_unique<QTextEdit>(), QStringLiteral("TextBox"));
    casos.emplace_back(std::make_unique<QCheckBox>(), QStringLiteral("CheckBox"));
    casos.emplace_back(std::make_unique<QComboBox>(), QStringLiteral("ComboBox"));
    casos.emplace_back(std::make_unique<QLabel>(), QStringLiteral("Label"));
    casos.emplace_back(std::make_unique<QPushButton>(), QStringLiteral("CommandButton"));
    casos.emplace_back(std::make_unique<QRadioButton>(), QStringLiteral("OptionButton"));
    casos.emplace_back(std::make_unique<QListWidget>(), QStringLiteral("ListBox"));
    casos.emplace_back(std::make_unique<QGroupBox>(), QStringLiteral("Frame"));
    // QLabel, QTextEdit and QListWidget all derive from QFrame, so the earlier cases check that
    // the more specific name is reported rather than PictureBox.
    casos.emplace_back(std::make_unique<QFrame>(), QStringLiteral("PictureBox"));
    auto propio = std::make_unique<QLabel>();
    // A TipoVB property on the widget takes precedence over the name its class would give.
    propio->setProperty("TipoVB", QStringLiteral("Image"));
    casos.emplace_back(std::move(propio), QStringLiteral("Image"));
    for (const auto& [w, tipo] : casos)
        EXPECT_EQ(TipoControlVB(*w), tipo) << w->metaObject()->className();
}

} // namespace
