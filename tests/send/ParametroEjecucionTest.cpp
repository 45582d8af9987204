// The three forms of the unattended send's run parameter.
#include "ParametroEjecucion.h"

#include <gtest/gtest.h>

namespace {

TEST(ParametroEnvio, FormsDatesAndRefusals)
{
    struct Caso {
        const char* parametro;
        QDate hoy;
        ModoEnvio modo;
        const char* desde;
        const char* hasta;
        qint32 id;
        std::optional<bool> movimientos;
    };
    // feb falls in a leap year, so the current month ends on the 29th; ene makes "auto" reach back
    // to the previous year's last day.
    const QDate feb(2024, 2, 15), nov(2023, 11, 3), ene(2024, 1, 1);
    // The range form is "<flag>@<id>@<from>-<to>": flag 1 gives true, 0 gives false, and 2 is
    // still a range with no value. The dates are split at "-" but not checked, so "x" and "y"
    // pass. A two-character flag, a non-numeric or negative id, or a missing part or dash gives
    // Invalido, as does any word other than AUTOM or auto, in any case and trimmed.
    const Caso casos[] = {
        {"", feb, ModoEnvio::Interactivo, "", "", 0, {}},
        {"   ", feb, ModoEnvio::Interactivo, "", "", 0, {}},
        {"AUTOM", feb, ModoEnvio::MesActual, "01/02/2024", "29/02/2024", 0, {}},
        {"AUTOM", nov, ModoEnvio::MesActual, "01/11/2023", "30/11/2023", 0, {}},
        {" Autom ", nov, ModoEnvio::MesActual, "01/11/2023", "30/11/2023", 0, {}},
        {"auto", ene, ModoEnvio::AyerYHoy, "31/12/2023", "01/01/2024", 0, {}},
        {"1@37@01/03/2021-31/03/2021", feb, ModoEnvio::Rango, "01/03/2021", "31/03/2021", 37, true},
        {"0@5@x-y", feb, ModoEnvio::Rango, "x", "y", 5, false},
        {"2@5@a-b", feb, ModoEnvio::Rango, "a", "b", 5, {}},
        {"1@37@37@-b", feb, ModoEnvio::Rango, "37@", "b", 37, true},   // only the second "@" splits
        {"AUTOMATICO", feb, ModoEnvio::Invalido, "", "", 0, {}},
        {"1@37", feb, ModoEnvio::Invalido, "", "", 0, {}},
        {"1@37@0103", feb, ModoEnvio::Invalido, "", "", 0, {}},
        {"12@3@a-b", feb, ModoEnvio::Invalido, "", "", 0, {}},
        {"1@x@a-b", feb, ModoEnvio::Invalido, "", "", 0, {}},
        {"1@-4@a-b", feb, ModoEnvio::Invalido, "", "", 0, {}},
    };
    for (const Caso& c : casos) {
        SCOPED_TRACE(c.parametro);
        const ParametroEnvio p = LeerParametroEnvio(QString::fromLatin1(c.parametro), c.hoy);
        EXPECT_EQ(p.modo, c.modo);
        EXPECT_EQ(p.desde.toStdString(), c.desde);
        EXPECT_EQ(p.hasta.toStdString(), c.hasta);
        EXPECT_EQ(p.idSincro, c.id);
        EXPECT_EQ(p.movimientos, c.movimientos);
    }
}

} // namespace
