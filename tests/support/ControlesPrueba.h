#pragma once

#include <QListWidget>
#include <QStringList>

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
