#pragma once

#include <QString>
#include <QStringList>

#include <functional>

// Which tables a send writes into CONTROL.DAT and exports, in their fixed orders. `seleccionada`
// answers whether an entry is ticked in the list "Ma" or "Mov". TA_COMPROBANTES and V_TA_CPTE
// come once, before the first voucher group ticked. "CTA.CTE. CLIENTES" stands for the
// customer-account entries when MV_ASIENTOS itself is not ticked. In franchise mode the lists
// are not consulted.
using TablaMarcada = std::function<bool(const QString& tabla, const QString& lista)>;

enum class OrdenTablas {
    Control,    // the sections of CONTROL.DAT
    Exportacion // the tables exported (the masters in another order)
};

QStringList TablasDelEnvio(OrdenTablas orden, bool franquicia, const TablaMarcada& seleccionada);
