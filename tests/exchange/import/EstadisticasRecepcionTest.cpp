// Import statistics and the reception report.
#include "ArchivosTexto.h"
#include "ErrorVB.h"
#include "EstadisticasRecepcion.h"
#include "Fixtures.h"

#include <gtest/gtest.h>

#include <QDir>
#include <QFile>

namespace {

TablaEstadisticas Nuevas()
{
    TablaEstadisticas e;
    InicializaEstadisticas(e);
    return e;
}

TEST(Estadisticas, SlotsByNameIgnoringCaseAndTheSpareSlot)
{
    const TablaEstadisticas e = Nuevas();
    EXPECT_EQ(IndiceEstadistica(e, "ma_cuentas"), 11);
    EXPECT_EQ(IndiceEstadistica(e, "TA_PAISES"), 0);
    EXPECT_EQ(IndiceEstadistica(e, "V_TA_UNIDADNEGOCIO"), 36);
    EXPECT_EQ(IndiceEstadistica(e, "MV_VIAJES"), 37);
    EXPECT_EQ(IndiceEstadistica(e, ""), 37);   // the spare slot's empty name is never matched
    EXPECT_TRUE(e[37].NombreTabla.isEmpty());
}

TEST(Estadisticas, EventsCountReplaceAndAppend)
{
    TablaEstadisticas e = Nuevas();
    RegistraEstadistica(e, 3, "ins", "");
    RegistraEstadistica(e, 3, "INS", "");
    RegistraEstadistica(e, 3, "Upd", "");
    RegistraEstadistica(e, 3, "TOT", "7");
    RegistraEstadistica(e, 3, "TOT", "12");
    RegistraEstadistica(e, 3, "ERR", "uno");
    RegistraEstadistica(e, 3, "ERR", "dos");
    RegistraEstadistica(e, 3, "XYZ", "9");
    EXPECT_EQ(e[3].Insertados, 2);
    EXPECT_EQ(e[3].Actualizados, 1);
    EXPECT_EQ(e[3].TotalRegistros, 12);
    EXPECT_EQ(e[3].Errores, QStringList({"uno", "dos"}));

    try {
        RegistraEstadistica(e, 3, "TOT", "doce");
        FAIL() << "a count that is no number must raise";
    } catch (const ErrorVB& error) {
        EXPECT_EQ(error.Numero(), 13);
    }
    e[4].Insertados = 2147483647;
    EXPECT_THROW(RegistraEstadistica(e, 4, "INS", ""), ErrorVB);
}

TEST(Estadisticas, ANewRunForgetsThePreviousCounts)
{
    TablaEstadisticas e = Nuevas();
    RegistraEstadistica(e, 0, "INS", "");
    RegistraEstadistica(e, 37, "ERR", "x");
    InicializaEstadisticas(e);
    EXPECT_EQ(e[0].Insertados, 0);
    EXPECT_TRUE(e[37].Errores.isEmpty());
    EXPECT_EQ(e[0].NombreTabla, "TA_PAISES");
}

} // namespace
