#pragma once

#include <QtGlobal>

#include <functional>
#include <vector>

class QEvent;
class QLineEdit;
class QListWidget;
class QObject;
class QTabWidget;

// The events of an indexed set of text boxes as the windows' rules are written: GotFocus,
// LostFocus, KeyDown with the key code and Shift, KeyPress with the typed character (which the
// handler may change or drop), and MouseDown with the button (1 left, 2 right, 4 middle).
struct EventosCaja {
    std::function<void(int indice)> GotFocus;
    std::function<void(int indice)> LostFocus;
    std::function<void(int indice, int codigo, int shift)> KeyDown;
    std::function<void(int indice, int& keyAscii)> KeyPress;
    std::function<void(int indice, int boton)> MouseDown;
};

// The place of `objeto` among a window's boxes, -1 when it is none of them.
int IndiceDeCaja(const std::vector<QLineEdit*>& cajas, const QObject* objeto);

// Hands one Qt event of box `indice` to its handler. True when the event is used up: a right
// click (the box's lookup, never Qt's menu) and a typed character the handler changed, whose
// replacement is inserted here.
bool DespacharEventoCaja(QLineEdit& caja, int indice, QEvent& evento, const EventosCaja& eventos);

// The box's background colour (&HBBGGRR).
void PintarCaja(QLineEdit& caja, quint32 color);

// Ticks or unticks every entry of a check-box list, each becoming the current entry in turn.
void MarcarTodas(QListWidget& lista, bool marcar);

class QString;
// The table lists' menu: every entry of the list it was opened on ("Ma" the masters, "Mov" the
// movements, letter case ignored; any other name none) ticked or unticked, then the first entry
// of both lists current.
void MarcarListaDelMenu(const QString& lista, QListWidget& maestros, QListWidget& movimientos, bool marcar);

// A window's text boxes go through its event filter, with Qt's own menu off (their right button
// is their lookup); so does every key of the program, which the window sees before its controls.
void FiltrarCajasDeVentana(QObject& ventana, const std::vector<QLineEdit*>& cajas);

// Qt reports only the tab now shown; the windows' tab rule is written for the one shown before.
void AlCambiarPestana(QTabWidget& pestanas, QObject& contexto, std::function<void(int anterior)> accion);
