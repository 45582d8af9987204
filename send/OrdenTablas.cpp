/*
 * Builds the ordered list of table names a send uses, in one of two orders: the sections of
 * CONTROL.DAT or the export order. Constant groups pair a list ("Ma" or "Mov") and the entry the
 * caller ticks with the tables that entry brings in. TablasDelEnvio walks them in a fixed sequence
 * and asks the caller's predicate about each group. The master groups come first, then the ledger
 * entries, then the movement groups. A flag shared across the walk makes sure the voucher header
 * tables go in only once.
 */
#include "OrdenTablas.h"

#include <vector>

namespace {

// The tables are held in a vector: an initializer_list member would point at an array that
// lives only as long as the full expression that made the group.
struct Grupo {
    // The list ("Ma" or "Mov") whose tick decides the group.
    const char* lista;
    // The entry name looked up in that list; it is often the group's first table.
    const char* entrada;
    // Every table the group adds, in order, when its entry is ticked.
    std::vector<const char*> tablas;
    bool comprobantes = false;   // preceded by TA_COMPROBANTES and V_TA_CPTE once per send
};

// One ticked entry brings in the account table and its two companion tables.
const Grupo kCuentas{"Ma", "MA_CUENTAS", {"MA_CUENTAS", "MA_CUENTASADIC", "MA_CUENTASSUC"}};
const Grupo kVendedores{"Ma", "V_TA_VENDEDORES", {"V_TA_VENDEDORES"}};

// A master group of a single table, whose entry and only table share one name.
#define MAESTRO(t) Grupo{"Ma", t, {t}}
const Grupo kMaestrosMedio[] = {
    MAESTRO("TA_ESTADOS"),       MAESTRO("V_TA_MOTIVOCPRA"),  MAESTRO("V_TA_MOTIVOVTA"),
    MAESTRO("V_TA_MOTIVOSTOCK"), MAESTRO("V_TA_UNIDAD"),      MAESTRO("V_TA_UNIDADNEGOCIO"),
    MAESTRO("V_TA_CATEGORIA"),   MAESTRO("V_TA_CPRA_VTA"),    MAESTRO("TA_PAISES"),
    MAESTRO("TA_TIPODOCUMENTO"), MAESTRO("V_TA_PERCEPCION"),  MAESTRO("V_TA_BANCOS"),
};
const Grupo kMaestrosFin[] = {MAESTRO("MV_EJERCICIOS"), MAESTRO("TA_CONFIGURACION"), MAESTRO("TA_CCOSTO")};
#undef MAESTRO

// Only the two voucher groups set `comprobantes`, so TA_COMPROBANTES and V_TA_CPTE go in right
// before whichever of them is ticked first.
const Grupo kMovimientos[] = {
    {"Mov", "V_MV_CPTEACCIONES", {"V_MV_CPTEACCIONES"}},
    {"Mov", "MV_APLICACION", {"MV_APLICACION"}},
    {"Mov", "V_MV_STOCK", {"V_MV_STOCK"}},
    {"Mov", "V_MV_CPTE",
     {"V_MV_CPTE", "V_MV_CPTE_OBSERV", "V_MV_CPTEDOC", "V_MV_CPTEENCOMISION", "V_MV_CPTEINSUMOS",
      "V_MV_CPTETAREAS", "V_MV_CPTETERCEROS", "V_MV_CPTE_ELECTRONICOS"},
     true},
    {"Mov", "C_MV_CPTE", {"C_MV_CPTE", "C_MV_CPTE_OBSERV", "C_MV_CPTEINSUMOS", "C_MV_CPTETAREAS"}, true},
    {"Mov", "MV_VIAJES", {"MV_VIAJES"}},
};

} // namespace

QStringList TablasDelEnvio(OrdenTablas orden, bool franquicia, const TablaMarcada& seleccionada)
{
    // Franchise mode never calls `seleccionada`; it always returns these three tables.
    if (franquicia)
        return {QStringLiteral("VT_DETALLEIVAPROFORMA_COMPLETO"), QStringLiteral("TMP_FRANQUICIA"),
                QStringLiteral("TMP_CAJA_FRANQUICIA")};

    QStringList tablas;
    // This is shared by every call of `agregar`. If both V_MV_CPTE and C_MV_CPTE are ticked, the
    // output is TA_COMPROBANTES, V_TA_CPTE, the eight V_ tables, then the four C_ tables, with no
    // second header pair.
    bool comprobantesHechos = false;
    const auto agregar = [&](const Grupo& g) {
        // An unticked entry adds nothing, not even the header pair.
        if (!seleccionada(QLatin1String(g.entrada), QLatin1String(g.lista)))
            return;
        if (g.comprobantes && !comprobantesHechos) {
            tablas << QStringLiteral("TA_COMPROBANTES") << QStringLiteral("V_TA_CPTE");
            comprobantesHechos = true;
        }
        for (const char* t : g.tablas)
            tablas << QLatin1String(t);
    };

    // The two orders differ only in where the account and seller groups sit relative to the middle
    // masters; kMaestrosFin and everything after them are shared.
    if (orden == OrdenTablas::Control) {
        agregar(kCuentas);
        agregar(kVendedores);
        for (const Grupo& g : kMaestrosMedio)
            agregar(g);
    } else {
        for (const Grupo& g : kMaestrosMedio)
            agregar(g);
        agregar(kCuentas);
        agregar(kVendedores);
    }
    for (const Grupo& g : kMaestrosFin)
        agregar(g);

    // The ledger entries are not a Grupo. A ticked MV_ASIENTOS adds its two tables, and only when
    // it is unticked is the customer-account entry consulted.
    if (seleccionada(QStringLiteral("MV_ASIENTOS"), QStringLiteral("Mov")))
        tablas << QStringLiteral("MV_ASIENTOS") << QStringLiteral("MV_ASIENTOSCCOSTO");
    else if (seleccionada(QStringLiteral("CTA.CTE. CLIENTES"), QStringLiteral("Mov")))
        tablas << QStringLiteral("CTA.CTE. CLIENTES");
    // The movement groups follow the ledger entries, so the ledger tables always come before them.
    for (const Grupo& g : kMovimientos)
        agregar(g);
    return tablas;
}
