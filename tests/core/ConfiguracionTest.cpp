/*
 * Tests CargarValoresConfiguracion without a database. Cargar feeds it a lookup over a QMap that
 * returns one blank for a missing key, plus an optional step for the user row. TablaAjustes lists
 * the settings, each with a destination global and an optional default text; Texto renders a
 * destination so it can be compared with that default. The globals keep their values between
 * tests, so each test sets first whatever it checks.
 */
#include "Configuracion.h"
#include "ErrorVB.h"
#include "ValoresGlobales.h"

#include "ImprimirQt.h"

#include <gtest/gtest.h>

#include <QMap>

namespace {

// DestinoAjuste is a variant of pointers to globals, and the visitor reads through whichever
// pointer it holds.
QString Texto(const DestinoAjuste& d)
{
    struct {
        QString operator()(bool* b) const { return *b ? "True" : "False"; }
        QString operator()(QString* t) const { return *t; }
        QString operator()(qint16* n) const { return QString::number(*n); }
        QString operator()(qint32* n) const { return QString::number(*n); }
        QString operator()(Moneda* m) const { return m->Texto(); }
    } texto;
    return std::visit(texto, d);
}

// Loads from a table held in a map, as Cfg reads it: one blank for a missing key.
void Cargar(const QMap<QString, QString>& tabla, const std::function<void()>& filaUsuario = [] {})
{
    CargarValoresConfiguracion(QStringLiteral("/prog/"), [&](const QString& clave) {
        // The key is upper-cased before lookup, so the map's keys must be written in upper case.
        return tabla.value(clave.toUpper(), QStringLiteral(" "));
    }, filaUsuario);
}

TEST(Configuracion, TablaVaciaDaLosValoresPorDefecto)
{
    gUNegocio.clear();
    Cargar({});
    // Every row that has a default text must load exactly that text from an empty table.
    ASSERT_EQ(TablaAjustes().size(), 45u);
    for (const FilaAjuste& fila : TablaAjustes()) {
        if (fila.faltante) {
            EXPECT_EQ(Texto(fila.destino), QString::fromUtf8(fila.faltante)) << fila.clave;
        }
    }
    EXPECT_EQ(gTablaConfiguracion, "ta_configuracion");
    EXPECT_EQ(gRutaDocTareas, "/prog/QLDOCTareas.qrx");
    // With no keys, the business unit becomes "   1" and gCantidadDecimales keeps the lookup's
    // single blank.
    EXPECT_EQ(gUNegocio, "   1");
    EXPECT_EQ(gCantidadDecimales, " ");
}

TEST(Configuracion, ClasesDeValores)
{
    // A PERIODO out of the 16-bit range must leave this 7 unchanged.
    gPeriodo = 7;
    Cargar({
        {"MOSTRARSTOCKENCONSULTAS", "si"},       // SI in any case
        {"USAMULTILESMONEDAS", "SI "},           // SI with a blank: no
        {"RAZONSOCIALPORUNEG", " SI "},          // trimmed: yes
        {"V_MODIFICACPRECIO", "N"},              // anything but NO or blank
        {"C_MODIFICACPRECIO", "no"},
        {"MADERERA", "   "},
        {"MODULOORDENDETRABAJO", "NO"},
        {"PERIODO", "40000"},                    // out of the 16-bit range: unchanged
        {"CLETRA", "255"},
        {"CFONDO", "0"},
        {"MAXDTO", " 12,34567 "},
        {"CONDIVA", "3"},                        // CONDIVAEMPRESA missing
        {"TOP_DEFAULT", "   "},
        {"TITULOCLIENTES", "  Clientes  "},
    });
    EXPECT_TRUE(gMostrarStockConsultas);
    EXPECT_FALSE(gUsaMultilesMonedas);
    EXPECT_TRUE(gRazonSocialPorUneg);
    EXPECT_TRUE(gVModificaCPrecio);
    EXPECT_FALSE(gCModificaCPrecio);
    EXPECT_FALSE(gMaderera);
    EXPECT_FALSE(gModuloOrdenDeTrabajo);
    EXPECT_EQ(gPeriodo, 7);
    EXPECT_EQ(gColorLetra, 255);
    EXPECT_EQ(gColorFondo, 0xFFFF00);
    // MAXDTO accepts a comma and surrounding blanks and keeps four decimals, so " 12,34567 "
    // becomes 12.3457.
    EXPECT_EQ(gMaxDto.Texto(), "12.3457");
    // CONDIVA fills gCondIvaEmpresa only when CONDIVAEMPRESA is missing; the second load shows
    // CONDIVAEMPRESA taking precedence when both are present.
    EXPECT_EQ(gCondIvaEmpresa, 3);
    // A blank TOP_DEFAULT gives 1000.
    EXPECT_EQ(gTopDefault, "1000");
    EXPECT_EQ(gTituloClientes, "Clientes");

    Cargar({{"PERIODO", "2.5"}, {"CONDIVAEMPRESA", "2"}, {"CONDIVA", "3"}});
    EXPECT_EQ(gPeriodo, 2);   // a half goes to the even neighbour
    EXPECT_EQ(gCondIvaEmpresa, 2);
}

TEST(Configuracion, UnaFilaDeUsuarioQueFallaNoDetieneLaCarga)
{
    gUNegocio = QStringLiteral("viejo");
    // The user-row step clears gUNegocio and throws, yet the load still finishes: gUNegocio gets
    // its default and TOP_DEFAULT is read.
    Cargar({{"TOP_DEFAULT", "50"}}, [] { gUNegocio.clear(); throw ErrorVB(94, QStringLiteral("nulo")); });
    EXPECT_EQ(gUNegocio, "   1");
    EXPECT_EQ(gTopDefault, "50");
}

} // namespace
