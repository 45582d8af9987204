#include "ErrorVB.h"
#include "Valor.h"

#include <gtest/gtest.h>

TEST(Valor, TextoDeCadaTipo)
{
    const struct { Valor v; QString texto; } casos[] = {
        {Valor(), ""},
        {Valor::Texto("D'Ors"), "D'Ors"},
        {Valor::Entero(-42), "-42"},
        {Valor::Doble(12.5), "12.5"},
        {Valor::Doble(0.1 + 0.2), "0.3"},
        {Valor::DeMoneda(Moneda{123400}), "12.34"},
        {Valor::DeMoneda(Moneda{-5}), "-0.0005"},
        {Valor::Fecha(QDateTime(QDate(2021, 2, 23), QTime(0, 0))), "23/02/2021"},
        {Valor::Fecha(QDateTime(QDate(2021, 2, 23), QTime(9, 5, 0))), "23/02/2021 09:05:00"},
        {Valor::Booleano(true), "True"},
    };
    for (const auto& c : casos)
        EXPECT_EQ(c.v.Texto(), c.texto) << c.texto.toStdString();
}

TEST(Valor, NuloComoTextoEsError94)
{
    try {
        (void)Valor::Nulo().Texto();
        FAIL();
    } catch (const ErrorVB& e) {
        EXPECT_EQ(e.Numero(), 94);
    }
}
