#pragma once

#include <QString>
#include <QStringList>

#include <functional>
#include <vector>

// The data sheet of one query (a transmission's or reception's log rows). The grid window
// registers itself behind this hook from the application, so that the sending and receiving
// runs can show it without depending on the grid.
struct PedidoPlanilla {
    QString sql;
    QString PrimaryKey;
    QString caption;
};

// Shows the sheet modally and returns when it is closed. Scripted mode records the call and
// returns at once; an unattended run shows nothing.
void MostrarPlanillaDatos(const QString& sql, const QString& PrimaryKey, const QString& caption);

// The window that shows the sheet (the paged grid); without one nothing is shown.
void RegistrarPlanillaDatos(std::function<void(const PedidoPlanilla&)> mostrar);

// Scripted mode: the sheets asked for, in order, and the reset of that list.
const std::vector<PedidoPlanilla>& PlanillasMostradas();
void BorrarPlanillasMostradas();
