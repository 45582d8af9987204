#pragma once

#include <QColor>
#include <QString>
#include <Qt>

#include <vector>

class QKeyEvent;
class QWidget;

// Sizes in the rules are written in twips; the widgets take pixels (15 twips a pixel).
inline constexpr int TwipsPorPixel = 15;
int TwipsAPixeles(double twips);   // rounded to the nearest pixel
int PixelesATwips(int pixeles);

// The look the windows' twip layouts were made for, set once on the application: the faces the
// rules name are drawn with fonts of the same widths (Calibri with Carlito, MS Sans Serif and
// Verdana with Liberation Sans), MS Sans Serif 8 is every control's font, and Qt's own dialogs
// speak Spanish (the qtbase translation, when installed).
void PrepararAparienciaQt();

// A colour written as &HBBGGRR (red in the low byte). The system colours (&H800000nn) take
// the matching colour of the application's palette.
QColor ColorVB(quint32 bbggrr);

// Key codes as the rules test them (KeyCode of KeyDown/KeyUp).
inline constexpr int vbKeyBack = 8;
inline constexpr int vbKeyTab = 9;
inline constexpr int vbKeyReturn = 13;
inline constexpr int vbKeyShift = 16;
inline constexpr int vbKeyControl = 17;
inline constexpr int vbKeyMenu = 18;
inline constexpr int vbKeyEscape = 27;
inline constexpr int vbKeySpace = 32;
inline constexpr int vbKeyPageUp = 33;
inline constexpr int vbKeyPageDown = 34;
inline constexpr int vbKeyEnd = 35;
inline constexpr int vbKeyHome = 36;
inline constexpr int vbKeyLeft = 37;
inline constexpr int vbKeyUp = 38;
inline constexpr int vbKeyRight = 39;
inline constexpr int vbKeyDown = 40;
inline constexpr int vbKeyInsert = 45;
inline constexpr int vbKeyDelete = 46;
inline constexpr int vbKey0 = 48;      // vbKey0..vbKey9 are 48..57
inline constexpr int vbKeyA = 65;      // vbKeyA..vbKeyZ are 65..90
inline constexpr int vbKeyNumpad0 = 96;   // 96..105
inline constexpr int vbKeyMultiply = 106;
inline constexpr int vbKeyAdd = 107;
inline constexpr int vbKeySubtract = 109;
inline constexpr int vbKeyDecimal = 110;
inline constexpr int vbKeyDivide = 111;
inline constexpr int vbKeyF1 = 112;    // vbKeyF1..vbKeyF12 are 112..123
inline constexpr int vbKeyF2 = 113;
inline constexpr int vbKeyF3 = 114;
inline constexpr int vbKeyF4 = 115;
inline constexpr int vbKeyF5 = 116;
inline constexpr int vbKeyF6 = 117;
inline constexpr int vbKeyF7 = 118;
inline constexpr int vbKeyF8 = 119;
inline constexpr int vbKeyF9 = 120;
inline constexpr int vbKeyF10 = 121;
inline constexpr int vbKeyF11 = 122;
inline constexpr int vbKeyF12 = 123;

// Shift argument of the key events: 1 Shift, 2 Ctrl, 4 Alt.
inline constexpr int vbShiftMask = 1;
inline constexpr int vbCtrlMask = 2;
inline constexpr int vbAltMask = 4;

// The one mapper from Qt keys to the rules' key codes; 0 for a key that has none.
int CodigoTeclaVB(int teclaQt, Qt::KeyboardModifiers modificadores = Qt::NoModifier);
int CodigoTeclaVB(const QKeyEvent& evento);
int ShiftVB(Qt::KeyboardModifiers modificadores);

// KeyAscii of KeyPress: the Windows-1252 code of the character typed (Enter 13, Backspace 8,
// Escape 27, Tab 9); 0 when the key types nothing.
int KeyAscii(const QKeyEvent& evento);
// The character of a KeyAscii a rule changed (e.g. to upper case); empty for 0.
QString TextoDeKeyAscii(int keyAscii);

// An indexed control set: its widgets share one objectName, each carries its "Index" and,
// when bound to a column, its "DataField".
void MarcarEnArreglo(QWidget& control, const QString& nombre, int indice, const QString& campo = {});
bool EsArregloControles(const QWidget& control);
int IndiceControl(const QWidget& control);   // -1 when not in a set

// Tab and Enter visit a window's controls in the order its layout reads, not in the order the
// controls were made: each control of `orden` follows the one before it.
void OrdenTabulacion(const std::vector<QWidget*>& orden);

// The control's kind by the rules' names: "TextBox", "CheckBox", "ComboBox", "Label",
// "CommandButton", "OptionButton", "ListBox", "Frame", "PictureBox", ... A window may set
// the dynamic property "TipoVB" where the Qt class says too little.
QString TipoControlVB(const QWidget& control);
