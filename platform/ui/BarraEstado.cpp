/*
 * Keeps status-bar panels as QLabel children whose objectName is their key. Every accessor finds a
 * panel by scanning the direct child labels with a case-insensitive comparison.
 */
#include "BarraEstado.h"

#include <QLabel>

BarraEstado::BarraEstado(QWidget* padre) : QStatusBar(padre)
{
    setSizeGripEnabled(false);
}

QLabel* BarraEstado::AgregarPanel(const QString& clave, const QString& texto)
{
    if (QLabel* existente = Panel(clave))
        return existente;
    auto* panel = new QLabel(texto, this);
    panel->setObjectName(clave);
    // With a stretch of 1 for each panel, the panels share the bar's width evenly.
    addPermanentWidget(panel, 1);
    return panel;
}

QLabel* BarraEstado::Panel(const QString& clave) const
{
    // Only direct children are searched, and the first label whose name matches wins, so "Fecha"
    // and "FECHA" name the same panel.
    for (QLabel* panel : findChildren<QLabel*>(Qt::FindDirectChildrenOnly)) {
        if (panel->objectName().compare(clave, Qt::CaseInsensitive) == 0)
            return panel;
    }
    return nullptr;
}

QString BarraEstado::Texto(const QString& clave) const
{
    const QLabel* panel = Panel(clave);
    return panel ? panel->text() : QString();
}

void BarraEstado::FijarTexto(const QString& clave, const QString& texto)
{
    if (QLabel* panel = Panel(clave))
        panel->setText(texto);
}

QString BarraEstado::Tip(const QString& clave) const
{
    const QLabel* panel = Panel(clave);
    return panel ? panel->toolTip() : QString();
}

void BarraEstado::FijarTip(const QString& clave, const QString& tip)
{
    if (QLabel* panel = Panel(clave))
        panel->setToolTip(tip);
}
