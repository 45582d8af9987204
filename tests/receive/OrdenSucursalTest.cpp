// The order in which a branch's packages are applied: the order the branch made them.
#include "OrdenSucursal.h"

#include <gtest/gtest.h>

// Each package is given as three values, and the expected order sorts by the third, breaking a tie
// by the first: {9,40},{7,40} gives 7 then 9.
TEST(OrdenSucursal, PackagesGoByTheNumberTheyDeclareAndAnUnreadOneHoldsThemAll)
{
    const struct {
        const char* caso;
        std::vector<PaqueteDeSucursal> paquetes;
        std::vector<long> noLeidas;
        std::vector<long> recibir;
        long retenidaPor;
    } casos[] = {
        {"one package", {{7, true, 40}}, {}, {7}, 0},
        {"answered in the branch's order", {{7, true, 40}, {8, true, 41}}, {}, {7, 8}, 0},
        {"a request answered late", {{7, true, 41}, {8, true, 40}}, {}, {8, 7}, 0},
        {"answered again after a later one", {{7, true, 43}, {8, true, 41}, {9, true, 42}}, {}, {8, 9, 7}, 0},
        {"the same number keeps the requests' order", {{9, true, 40}, {7, true, 40}}, {}, {7, 9}, 0},
        {"one not downloaded or damaged", {{7, true, 40}, {8, false, 0}, {9, false, 0}}, {}, {}, 8},
        {"one unread in an earlier run, still open", {{7, true, 40}}, {5, 3}, {}, 3},
        {"an unread one of this run comes first", {{7, false, 0}}, {3}, {}, 7},
        {"nothing listed", {}, {}, {}, 0},
    };
    // A package whose second value is false, or any entry in noLeidas, leaves recibir empty.
    // retenidaPor is then the earliest such package of this list ({8,9} gives 8), or otherwise the
    // smallest of noLeidas ({5,3} gives 3).
    for (const auto& c : casos) {
        SCOPED_TRACE(c.caso);
        const OrdenSucursal orden = OrdenDeSucursal(c.paquetes, c.noLeidas);
        EXPECT_EQ(orden.recibir, c.recibir);
        EXPECT_EQ(orden.retenidaPor, c.retenidaPor);
    }
}
