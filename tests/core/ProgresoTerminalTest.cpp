// The progress lines of an unattended run: only unattended, running lines only for a table that
// may be big, and the end line however the table ends.
#include "ProgresoTerminal.h"

#include "ValoresGlobales.h"

#include <gtest/gtest.h>

#include <stdexcept>

// gParametroAdicional set to "AUTO" marks an unattended run; with it empty, nothing is printed at
// all.
TEST(ProgresoTerminal, RunningLinesForBigTablesOfUnattendedRunsOnly)
{
    // Running lines are due for more than kFilasGrandes rows or for an unknown total (-1); a table
    // of exactly kFilasGrandes rows does not get them.
    const struct {
        const char* caso;
        const char* parametro;
        qint64 total;
        bool toca;
        const char* salida;
    } casos[] = {
        {"unattended, big table", "AUTO", ProgresoTerminal::kFilasGrandes + 1, true, "inicio\nfin\n"},
        {"unattended, size unknown", "AUTO", -1, true, "inicio\nfin\n"},
        {"unattended, small table", "AUTO", ProgresoTerminal::kFilasGrandes, false, "inicio\nfin\n"},
        {"a person at the window", "", ProgresoTerminal::kFilasGrandes + 1, false, ""},
    };
    for (const auto& c : casos) {
        gParametroAdicional = QString::fromLatin1(c.parametro);
        ::testing::internal::CaptureStdout();
        {
            // The start line is printed when the object is built, and the end line when it is
            // destroyed; the inner braces close it before the output is read.
            ProgresoTerminal progreso(QStringLiteral("inicio"), c.total, 0);
            progreso.AlTerminar([] { return QStringLiteral("fin"); });
            // Toca only reports whether running lines are due; the start and end lines come in
            // every unattended case.
            EXPECT_EQ(progreso.Toca(), c.toca) << c.caso;
        }
        EXPECT_EQ(::testing::internal::GetCapturedStdout(), c.salida) << c.caso;
    }
    // The flag is global, so it is cleared again to keep later tests attended.
    gParametroAdicional.clear();
}

TEST(ProgresoTerminal, TheEndLineComesAlsoWhenAnErrorLeavesTheTable)
{
    // The flag must be set before the object is built, because the test expects the start line to
    // be printed.
    gParametroAdicional = QStringLiteral("AUTO");
    ::testing::internal::CaptureStdout();
    try {
        ProgresoTerminal progreso(QStringLiteral("  Exportando T..."), 5);
        progreso.AlTerminar([] { return QStringLiteral("  T: 2 registros escritos"); });
        // The destructor runs while the stack unwinds, so the text returned by the AlTerminar
        // callback is still printed.
        throw std::runtime_error("falla");
    } catch (const std::runtime_error&) {
    }
    EXPECT_EQ(::testing::internal::GetCapturedStdout(), "  Exportando T...\n  T: 2 registros escritos\n");
    gParametroAdicional.clear();
}
