// "intercambio --articulo": the arguments, and the window opened after the start-up.
#include "BasesDePrueba.h"
#include "EntradaArticulo.h"
#include "FrmArtAlta.h"
#include "Inicio.h"
#include "Mensajes.h"
#include "Programa.h"

#include <gtest/gtest.h>

#include <QCoreApplication>
#include <QKeyEvent>
#include <QLineEdit>

namespace {

// An order needs exactly one '@' connection argument, placed anywhere. --codigo and --lista are
// optional, each with its value. A missing connection, a flag without its value, two connections
// or an unknown flag such as --precio give no order.
TEST(EntradaArticulo, ArgumentsFollowTheUsageLine)
{
    const struct { QStringList args; bool valida; const char* codigo; const char* lista; } casos[] = {
        {{"@Server=x;"}, true, "", ""},
        {{"--codigo", "779", "--lista", "1", "@Server=x;"}, true, "779", "1"},
        {{"@Server=x;", "--lista", "2"}, true, "", "2"},
        {{}, false, "", ""},
        {{"--codigo"}, false, "", ""},
        {{"--codigo", "779"}, false, "", ""},
        {{"@Server=x;", "@Server=y;"}, false, "", ""},
        {{"--precio", "1", "@Server=x;"}, false, "", ""},
    };
    for (const auto& c : casos) {
        const auto orden = LeerOrdenArticulo(c.args);
        ASSERT_EQ(orden.has_value(), c.valida) << c.args.join(' ').toStdString();
        if (orden) {
            EXPECT_EQ(orden->codigo, QString::fromLatin1(c.codigo));
            EXPECT_EQ(orden->lista, QString::fromLatin1(c.lista));
        }
    }
}

class Entrada : public ::testing::Test {
protected:
    // Each test starts from fresh databases. SUCURSAL1 has an administrator on business unit '
    // 2' and sale list '   1', and a statistics database is created beside it. Any connection
    // dialog fails the test, since the run must connect from the given line alone.
    void SetUp() override
    {
        bases::Reiniciar();
        FijarNombrePrograma(QStringLiteral("intercambio"));
        gDialogoConexion = [](DB_Dll::DatosConexion&) {
            ADD_FAILURE() << "no dialog may be shown";
            return false;
        };
        bases::CrearNegocio(QStringLiteral("SUCURSAL1"),
                            {"INSERT INTO TA_USUARIOS (NOMBRE, GRUPO, ADMINISTRADOR, UNegocio, verproforma) "
                             "VALUES ('ADMIN', 'G', 1, '   2', 0)",
                             "INSERT INTO V_MA_PRECIOSCAB (IDLISTA, TIPOLISTA, NOMBRE) VALUES ('   1', 'V', 'Lista Uno')"});
        bases::CrearEstadisticas();
    }
    void TearDown() override
    {
        gDialogoConexion = nullptr;
        FijarNombrePrograma({});
        bases::Reiniciar();
    }
    // Runs AltaDirectaArticulo with its standard and error streams written into salida and
    // errores, and returns its exit status.
    int Correr(const OrdenArticulo& orden)
    {
        QTextStream s(&salida), e(&errores);
        return AltaDirectaArticulo(orden, s, e);
    }
    QString salida, errores;
};

// Status 2 is expected both for a connection line that asks for AUTO and when messages are
// unattended. errores names the reason, nothing is printed, and the main database stays closed.
TEST_F(Entrada, WithoutAnOperatorNothingIsShown)
{
    EXPECT_EQ(Correr({{}, {}, bases::Linea(QStringLiteral("SUCURSAL1"), QStringLiteral("@ParametroAdicional=AUTO;"))}), 2);
    EXPECT_TRUE(errores.contains(QLatin1String("parametro de corrida")));
    Mensajes::FijarModo(Mensajes::Modo::Desatendido);
    errores.clear();
    EXPECT_EQ(Correr({{}, {}, bases::Linea()}), 2);
    EXPECT_TRUE(errores.contains(QLatin1String("no hay pantalla")));
    EXPECT_TRUE(salida.isEmpty());
    EXPECT_FALSE(gDBPrincipal->gOpenFlag);   // no start-up was made
}

TEST_F(Entrada, SavingPrintsTheNewArticle)
{
    // The window opens with the --codigo barcode trimmed into field 8. The lambda types
    // description, category, cost and price, then sends F2 to field 1 to save.
    Mensajes::ResponderVentana([](QDialog& d) {
        auto& f = dynamic_cast<FrmArtAlta&>(d);
        EXPECT_EQ(f.txtFields[8]->text(), "7790001234567");
        f.Caja("Descripcion")->setText(QStringLiteral("Galletitas"));
        f.CajaDescripcion("IdRubro")->setText(QStringLiteral("Almacen"));
        f.Caja("Costo")->setText(QStringLiteral("100"));
        f.Caja("Precio")->setText(QStringLiteral("150"));
        QKeyEvent f2(QEvent::KeyPress, Qt::Key_F2, Qt::NoModifier);
        QCoreApplication::sendEvent(f.txtFields[1], &f2);
    });
    // Status 0 prints the new id 1. The article row carries price 150, and list '   1' gets a
    // price row.
    EXPECT_EQ(Correr({QStringLiteral(" 7790001234567 "), QStringLiteral("1"), bases::Linea()}), 0) << errores.toStdString();
    EXPECT_EQ(salida, "1\n");
    EXPECT_EQ(bases::Lineas(QStringLiteral("SUCURSAL1"),
                            QStringLiteral("SELECT trim(IDARTICULO), trim(CODIGOBARRA), DESCRIPCION, PRECIO1 FROM V_MA_ARTICULOS")),
              (QStringList{"1|7790001234567|Galletitas|150"}));
    EXPECT_EQ(bases::Lineas(QStringLiteral("SUCURSAL1"), QStringLiteral("SELECT IDLISTA, PRECIO1 FROM V_MA_PRECIOS")),
              (QStringList{"   1|150"}));

    // F2 that writes nothing (no description): status 1, nothing printed, and said.
    Mensajes::ResponderVentana([](QDialog& d) {
        auto& f = dynamic_cast<FrmArtAlta&>(d);
        f.Caja("Descripcion")->clear();
        QKeyEvent f2(QEvent::KeyPress, Qt::Key_F2, Qt::NoModifier);
        QCoreApplication::sendEvent(f.txtFields[1], &f2);
    });
    salida.clear();
    EXPECT_EQ(Correr({QStringLiteral("7790009"), {}, bases::Linea()}), 1);
    EXPECT_TRUE(salida.isEmpty());
    EXPECT_TRUE(errores.contains(QString::fromUtf8("no se grabó ningún artículo"))) << errores.toStdString();

    // Closed with ESC: status 1, nothing printed.
    Mensajes::ResponderVentana([](QDialog& d) { dynamic_cast<FrmArtAlta&>(d).cmdCancelar_Click(); });
    salida.clear();
    EXPECT_EQ(Correr({{}, {}, bases::Linea()}), 1);
    EXPECT_TRUE(salida.isEmpty());
}

} // namespace
