/*
 * Turns Qt events of a window's text boxes into the rules' GotFocus, LostFocus, MouseDown, KeyDown
 * and KeyPress calls, keyed by each box's place in the window's list. FiltrarCajasDeVentana makes
 * the window the application's event filter, and IndiceDeCaja tells which box an event belongs to.
 * DespacharEventoCaja then calls the handlers, and its result says whether Qt should still handle
 * the event.
 */
#include "EventosCaja.h"

#include "ControlesVB.h"

#include <QApplication>
#include <QKeyEvent>
#include <QLineEdit>
#include <QListWidget>
#include <QMouseEvent>
#include <QTabWidget>

#include <algorithm>

int IndiceDeCaja(const std::vector<QLineEdit*>& cajas, const QObject* objeto)
{
    // Boxes are compared by address, and the first match wins.
    const auto it = std::find(cajas.begin(), cajas.end(), objeto);
    return it == cajas.end() ? -1 : int(it - cajas.begin());
}

bool DespacharEventoCaja(QLineEdit& caja, int indice, QEvent& evento, const EventosCaja& eventos)
{
    switch (evento.type()) {
    case QEvent::FocusIn:
        if (eventos.GotFocus)
            eventos.GotFocus(indice);
        // Focus events are only reported, never used up, so Qt still moves the focus.
        return false;
    case QEvent::FocusOut:
        if (eventos.LostFocus)
            eventos.LostFocus(indice);
        return false;
    case QEvent::MouseButtonPress: {
        const auto& m = static_cast<const QMouseEvent&>(evento);
        // Other buttons give 0. Only the right button is used up, so Qt never acts on it.
        const int boton = m.button() == Qt::LeftButton ? 1 : m.button() == Qt::RightButton ? 2 : m.button() == Qt::MiddleButton ? 4 : 0;
        if (eventos.MouseDown)
            eventos.MouseDown(indice, boton);
        return boton == 2;
    }
    case QEvent::KeyPress: {
        const auto& k = static_cast<const QKeyEvent&>(evento);
        if (eventos.KeyDown)
            eventos.KeyDown(indice, CodigoTeclaVB(k), ShiftVB(k.modifiers()));
        const int tecleada = KeyAscii(k);
        // KeyDown has already run. Keys that type nothing, or that have no KeyPress handler, go on
        // to the box unchanged.
        if (tecleada == 0 || !eventos.KeyPress)
            return false;
        int ascii = tecleada;
        eventos.KeyPress(indice, ascii);
        // An unchanged character is left to the box, which types it itself.
        if (ascii == tecleada)
            return false;
        // A handler that sets 0 drops the key; any other change is inserted here in its place, so
        // 97 changed to 65 types "A".
        if (ascii != 0)
            caja.insert(TextoDeKeyAscii(ascii));
        return true;
    }
    default: return false;
    }
}

void PintarCaja(QLineEdit& caja, quint32 color)
{
    QPalette paleta = caja.palette();
    paleta.setColor(QPalette::Base, ColorVB(color));
    caja.setPalette(paleta);
}

void MarcarTodas(QListWidget& lista, bool marcar)
{
    for (int i = 0; i < lista.count(); ++i) {
        // Each entry becomes current before it is ticked, so the last one ends up current.
        lista.setCurrentRow(i);
        lista.item(i)->setCheckState(marcar ? Qt::Checked : Qt::Unchecked);
    }
}

void MarcarListaDelMenu(const QString& lista, QListWidget& maestros, QListWidget& movimientos, bool marcar)
{
    if (lista.compare(QLatin1String("Ma"), Qt::CaseInsensitive) == 0)
        MarcarTodas(maestros, marcar);
    else if (lista.compare(QLatin1String("Mov"), Qt::CaseInsensitive) == 0)
        MarcarTodas(movimientos, marcar);
    // Both lists end on their first entry, even when the name matched neither; empty lists are
    // skipped.
    for (QListWidget* l : {&maestros, &movimientos})
        if (l->count() > 0)
            l->setCurrentRow(0);
}

void FiltrarCajasDeVentana(QObject& ventana, const std::vector<QLineEdit*>& cajas)
{
    for (QLineEdit* caja : cajas)
        caja->setContextMenuPolicy(Qt::NoContextMenu);
    // The application's filter sees the boxes' events too; a filter of the window on each box
    // as well would hand it every event twice, and one Enter would check a box twice (and show
    // its message twice).
    if (qApp)
        qApp->installEventFilter(&ventana);
}

void AlCambiarPestana(QTabWidget& pestanas, QObject& contexto, std::function<void(int anterior)> accion)
{
    QObject::connect(&pestanas, &QTabWidget::currentChanged, &contexto,
                     [accion = std::move(accion), anterior = pestanas.currentIndex()](int actual) mutable {
                         const int antes = anterior;
                         anterior = actual;
                         accion(antes);
                     });
}
