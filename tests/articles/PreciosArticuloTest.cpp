// The price rules of the article window, without a window.
#include "Configuracion.h"
#include "PreciosArticulo.h"
#include "Regional.h"

#include <gtest/gtest.h>

#include <QLocale>

#include <map>

namespace {

// The regional form for one test; the money texts take their separators from it.
struct LocalPorDefecto {
    explicit LocalPorDefecto(const QLocale& l) : antes_(LocalRegional()) { FijarLocalRegional(l); }
    ~LocalPorDefecto() { FijarLocalRegional(antes_); }
    QLocale antes_;
};

Moneda M(const char* t)
{
    return MonedaInicial(QString::fromLatin1(t));
}

TEST(FmtMoneda, RoundsHalfToEvenAndWritesTheLocaleSeparators)
{
    LocalPorDefecto local(QLocale(QLocale::English, QLocale::UnitedStates));
    gCantidadDecimales = QStringLiteral("3");
    const struct { const char* valor; int decimales; bool miles; const char* texto; } casos[] = {
        {"1234.5", -2, false, "1234"},      {"1235.5", -2, false, "1236"},  {"1234.5", 2, true, "1,234.50"},
        {"abc", -3, false, "abc"},          {"2.345", 0, false, "2.34"},    {"2.3455", -1, false, "2.346"},
        {"1234567.125", 2, true, "1,234,567.12"}, {"-0.5", -2, false, "0"}, {"", 2, false, "0.00"}};
    for (const auto& c : casos)
        EXPECT_EQ(FmtMoneda(QString::fromLatin1(c.valor), c.decimales, c.miles), QString::fromLatin1(c.texto))
            << c.valor << " " << c.decimales;
    gCantidadDecimales.clear();

    LocalPorDefecto espanol(QLocale(QLocale::Spanish, QLocale::Spain));
    EXPECT_EQ(FmtMoneda(QStringLiteral("1234.5"), 2, true), QStringLiteral("1.234,50"));
}

TEST(CalcularPrecios, KeepsCostMarginAndPriceConsistent)
{
    LocalPorDefecto local(QLocale::c());
    gCantidadDecimales = QStringLiteral("2");
    const struct {
        const char* nombre;
        const char* campo;
        bool modo;
        const char *costo, *precio, *tasa, *margen;
        bool exento, maestroConIva;
        const char* precioSale;   // "-" the box is left alone
        const char* margenSale;
        const char* margenUtilidad;
    } casos[] = {
        {"margen con IVA", "Utl_P1", true, "100", "", "21", "30", false, true, "157.30", "-", "-"},
        {"margen sin IVA", "UTL_P1", true, "100", "", "21", "30", false, false, "130.00", "-", "-"},
        {"exento no suma IVA", "Utl_P1", true, "100", "", "21", "30", true, true, "130.00", "-", "-"},
        {"costo recalcula el precio", "Costo", false, "200", "1", "21", "10", false, false, "220.00", "-", "-"},
        {"margen 0 no cambia nada", "Utl_P1", true, "100", "5", "21", "0", false, true, "-", "-", "-"},
        {"margen negativo no cambia nada", "Costo", false, "100", "5", "21", "-5", false, true, "-", "-", "-"},
        {"precio con IVA da el margen", "Precio", false, "100", "157.30", "21", "", false, true, "-", "30", "30"},
        {"precio sin IVA", "Precio", false, "100", "130", "21", "", false, false, "-", "30", "30"},
        {"tasa 0 toma la de configuracion", "Precio", false, "100", "157.30", "0", "", false, true, "-", "30", "30"},
        {"costo cero", "Precio", false, "0", "50", "21", "", false, false, "-", "0", "0"},
        {"costo sobre el precio", "Precio", false, "100", "80", "21", "", false, false, "-", "0", "-20"},
        {"otro campo", "TasaIVA", false, "100", "80", "21", "", false, false, "-", "-", "-"},
        {"costo con separador de miles", "Costo", false, "1.234,50", "1", "21", "10", false, false, "1357.95", "-", "-"},
    };
    for (const auto& c : casos) {
        EntradaPrecios e;
        e.campo = QString::fromLatin1(c.campo);
        e.modo = c.modo;
        e.costo = QString::fromLatin1(c.costo);
        e.precio = QString::fromLatin1(c.precio);
        e.tasa = QString::fromLatin1(c.tasa);
        e.margen = QString::fromLatin1(c.margen);
        e.tasaDefecto = M("21");
        e.exento = c.exento;
        e.maestroConIva = c.maestroConIva;
        const SalidaPrecios s = CalcularPrecios(e);
        const auto texto = [](const std::optional<QString>& t) { return t ? t->toStdString() : std::string("-"); };
        EXPECT_EQ(texto(s.precio), c.precioSale) << c.nombre;
        EXPECT_EQ(texto(s.margen), c.margenSale) << c.nombre;
        EXPECT_EQ(s.margenUtilidad ? s.margenUtilidad->Texto().toStdString() : std::string("-"), c.margenUtilidad) << c.nombre;
        if (s.precio) {
            EXPECT_EQ(s.precioVenta, M(c.precioSale)) << c.nombre;
        }
    }
    // A box that is no number refuses the change: no price from its leading number.
    EntradaPrecios e;
    e.campo = QStringLiteral("Utl_P1");
    e.modo = true;
    e.costo = QStringLiteral("100");
    e.tasa = QStringLiteral("21x");
    e.margen = QStringLiteral("30");
    const SalidaPrecios s = CalcularPrecios(e);
    EXPECT_EQ(s.rechazo, AvisoNoEsNumero("21x", "Alicuota de IVA"));
    EXPECT_FALSE(s.precio || s.margen || s.precioVenta || s.margenUtilidad);
    gCantidadDecimales.clear();
}

TEST(EsTasaIva, ComparesTheRateAsAnAmount)
{
    const std::map<QString, QString> claves{{"PIVA", "21"}, {"PIVAREC", "10.5"}, {"PIVADIF2", "10.7"}};
    const auto leer = [&](const QString& k) {
        const auto i = claves.find(k);
        return i == claves.end() ? QStringLiteral(" ") : i->second;
    };
    for (const char* si : {"21", "10.5", "10.7", "10,70"})
        EXPECT_TRUE(EsTasaIva(M(si), leer)) << si;
    for (const char* no : {"12", "10.71", "0.5"})
        EXPECT_FALSE(EsTasaIva(M(no), leer)) << no;
}

} // namespace
