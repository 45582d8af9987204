#pragma once

#include <QApplication>
#include <QKeyEvent>
#include <QListWidget>
#include <QStringList>
#include <QVariant>
#include <QWidget>

// What a window's check-box list shows ticked: the items' texts in list order.
inline QStringList Marcadas(const QListWidget& lista)
{
    QStringList marcadas;
    for (int i = 0; i < lista.count(); ++i)
        if (lista.item(i)->checkState() == Qt::Checked)
            marcadas << lista.item(i)->text();
    return marcadas;
}

inline QStringList Marcadas(const QListWidget* lista)
{
    return Marcadas(*lista);
}

// A control as the tests name it: its objectName, with its index in a control set
// ("txtFields(4)"); a part of a control without a name of its own (a combo box's line) is
// named by the control.
inline QString NombreControl(const QWidget* w)
{
    while (w && w->objectName().isEmpty())
        w = w->parentWidget();
    if (!w)
        return QStringLiteral("(ninguno)");
    const QVariant indice = w->property("Index");
    return indice.isValid() ? QStringLiteral("%1(%2)").arg(w->objectName()).arg(indice.toInt()) : w->objectName();
}

// The controls a key takes the focus to from `desde`, one press each, the key sent where a
// person's goes: to the control that has the focus.
inline QStringList RecorridoTeclas(QWidget* desde, int pulsaciones, Qt::Key tecla = Qt::Key_Tab)
{
    QStringList vistos;
    QWidget* ventana = desde->window();
    desde->setFocus(Qt::TabFocusReason);
    const QString texto = tecla == Qt::Key_Return ? QStringLiteral("\r") : tecla == Qt::Key_Tab ? QStringLiteral("\t") : QString();
    for (int i = 0; i < pulsaciones; ++i) {
        QWidget* foco = ventana->focusWidget();
        if (!foco) {
            vistos << NombreControl(nullptr);
            break;
        }
        QKeyEvent abajo(QEvent::KeyPress, tecla, Qt::NoModifier, texto);
        QApplication::sendEvent(foco, &abajo);
        QKeyEvent arriba(QEvent::KeyRelease, tecla, Qt::NoModifier, texto);
        QApplication::sendEvent(ventana->focusWidget(), &arriba);
        vistos << NombreControl(ventana->focusWidget());
    }
    return vistos;
}
