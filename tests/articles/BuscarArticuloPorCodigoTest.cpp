/*
 * Tests BuscarArticuloPorCodigo against a SQLite business database named SUCURSAL1, built in the
 * test folder's datos subfolder and holding seven articles whose ids are right-justified to 25
 * characters. Each test fills an ArgumentosBusqueda, calls the resolver, and checks the boolean it
 * returns along with the fields it rewrites in place: code, quantity, lot, amount, unit,
 * description and the barcode flag. The resolver also reads program-wide values: the scale mask
 * and decimals, the automatic-lot flags, the per-business-unit flag, the current business unit and
 * the kilogram unit. The fixture resets all of them before and after each test, so a setting made
 * in one test cannot carry into the next. On tear-down it also clears the program name and
 * releases the program's connections.
 */
#include "BuscarArticuloPorCodigo.h"

#include "BasesPrueba.h"
#include "Configuracion.h"
#include "DB_Dll.h"
#include "Fixtures.h"
#include "Mensajes.h"
#include "Programa.h"

#include <gtest/gtest.h>

#include <QDir>

namespace {

// Pads a code on the left with blanks to 25 characters, the width these tests store ids and
// barcodes in; "ABC" becomes 22 blanks followed by "ABC".
QString A25(const QString& t) { return t.rightJustified(25, QLatin1Char(' ')); }

// The program-wide values the resolver reads, set for each test and cleared after it.
class Resolver : public ::testing::Test {
protected:
    void SetUp() override
    {
        const QString carpeta = QDir(CarpetaPruebaActual()).filePath(QStringLiteral("datos"));
        // Builds one article INSERT. columnas and valores are appended after the three fixed
        // columns, so each is empty or starts with a comma. The description is "Articulo " plus
        // the trimmed id, which CantidadYLote compares against, and every article's unit is UN.
        auto articulo = [](const QString& id, const QString& columnas, const QString& valores) {
            return QStringLiteral("INSERT INTO V_MA_ARTICULOS (IDARTICULO, DESCRIPCION, IDUNIDAD%1) VALUES ('%2', "
                                  "'Articulo %3', 'UN'%4)")
                .arg(columnas, A25(id), id.trimmed(), valores);
        };
        // ABC, 123 and 12345 are plain articles. X3's extra barcode sits in CODIGOBARRA3 with unit
        // CAJ. B1's barcode holds an apostrophe, doubled here only for the SQL text. P1 is reached
        // by supplier code AB.12 under account P001. U2 has IDTIPO '   2', unlike the '   1' that
        // Limpiar puts in gUNegocio.
        CrearBaseSqlite(QDir(carpeta).filePath(QStringLiteral("SUCURSAL1.db")), QStringLiteral("negocio.sql"),
                        {articulo(QStringLiteral("ABC"), {}, {}),
                         articulo(QStringLiteral("123"), {}, {}),
                         articulo(QStringLiteral("12345"), {}, {}),
                         articulo(QStringLiteral("X3"), QStringLiteral(", CODIGOBARRA3, UMCB3"),
                                  QStringLiteral(", '%1', 'CAJ'").arg(A25(QStringLiteral("7790003")))),
                         articulo(QStringLiteral("B1"), QStringLiteral(", CODIGOBARRA"),
                                  QStringLiteral(", '%1'").arg(A25(QStringLiteral("O'Brien")).replace(QLatin1Char('\''), QStringLiteral("''")))),
                         articulo(QStringLiteral("P1"), QStringLiteral(", CODIGOARTPROVEEDOR, CUENTAPROVEEDOR"),
                                  QStringLiteral(", 'AB.12', 'P001'")),
                         articulo(QStringLiteral("U2"), QStringLiteral(", CODIGOBARRA, IDTIPO"),
                                  QStringLiteral(", '%1', '   2'").arg(A25(QStringLiteral("7790002"))))});
        // Admin validation and error display are switched off for this open, so the ASSERT below
        // is what reports a failed open.
        AbrirBaseSqlite(*gDBPrincipal, carpeta, QStringLiteral("SUCURSAL1"), Via::Directa,
                        {.validaAdmin = false, .muestraError = false});
        ASSERT_TRUE(gDBPrincipal->gOpenFlag);
        // Runs after the open so every test starts from the same global values.
        Limpiar();
    }

    void TearDown() override
    {
        Limpiar();
        // Clears the program name that CantidadYLote and UnidadDeNegocioEnProgramaDeVentas set, so
        // a later test does not run under a master or sales program name.
        FijarNombrePrograma({});
        LiberarConexionesPrograma();
    }

    // Scale mask and decimals become empty, both automatic-lot flags off, the per-business-unit
    // flag off, the business unit '   1' (the one U2 does not carry) and the kilogram unit empty.
    static void Limpiar()
    {
        gMascaraBalanza.clear();
        gDecimalesBalanza.clear();
        gLoteAutomaticoING = gLoteAutomaticoINGOP = false;
        gRazonSocialPorUneg = false;
        gUNegocio = QStringLiteral("   1");
        gUnidadMedidaKG.clear();
    }
};

// Automatic lots are on. Every case starts with quantity 7 and lot "-", so a field the resolver
// leaves alone still reads 7 or "-". "2,5*ABC" splits at '*' into quantity 2.5, read with a
// decimal comma, and code ABC. "0*ABC" stays whole and is not found. "45A123" gives lot 45 and
// code 123 and keeps the quantity. "A123" gives an empty lot, while "12AB3" stays whole. Under the
// master program neither prefix is taken apart.
TEST_F(Resolver, CantidadYLote)
{
    gLoteAutomaticoING = true;
    const struct {
        const char* codigo;
        bool maestro;   // run under the article-master program's name
        bool hallado;
        const char* despues;
        double cantidad;
        const char* lote;
    } casos[] = {
        {"2,5*ABC", false, true, "ABC", 2.5, "-"},
        {"0*ABC", false, false, "0*ABC", 0, "-"},
        {"45A123", false, true, "123", 7, "45"},
        {"A123", false, true, "123", 7, ""},
        {"12AB3", false, false, "12AB3", 7, "-"},
        {"45a123", false, true, "123", 7, "45"},
        {"2,5*ABC", true, false, "2,5*ABC", 7, "-"},
        {"45A123", true, false, "45A123", 7, "-"},
    };
    // 'Maestro' is listed here only as lower-case 'maestro', yet the master cases expect it to
    // count as a master program.
    EscribirAjustes(QStringLiteral("[Programas]\nMaestroArticulos=otro, maestro\n"));
    for (const auto& c : casos) {
        FijarNombrePrograma(c.maestro ? QStringLiteral("Maestro") : QStringLiteral("intercambio"));
        ArgumentosBusqueda a{.codigo = QString::fromUtf8(c.codigo), .cantidad = 7, .lote = QStringLiteral("-")};
        EXPECT_EQ(BuscarArticuloPorCodigo(a), c.hallado) << c.codigo;
        EXPECT_EQ(a.codigo.trimmed(), QString::fromUtf8(c.despues)) << c.codigo;
        EXPECT_EQ(a.cantidad, c.cantidad) << c.codigo;
        EXPECT_EQ(a.lote, QString::fromUtf8(c.lote)) << c.codigo;
        // Unit and description are checked only on a hit.
        if (c.hallado) {
            EXPECT_EQ(a.unidad, QStringLiteral("UN")) << c.codigo;
            EXPECT_EQ(a.descripcion, QStringLiteral("Articulo ") + a.codigo.trimmed()) << c.codigo;
        }
    }
}

// Scale labels are read through gMascaraBalanza, with the mask laid over the code after its first
// digit and the last digit left over. In the first case, mask 0CCCCCTTTTT over 2012345123458 gives
// code 12345 and T digits 12345, which divided by 10^2 become 123.45, with quantity 1. A leading
// '-' negates both quantity and amount. P digits 01250 give quantity 1.25 with 3 decimals and also
// with the lower-case mask and 0 decimals. Q digits 00001 give 1, and the six C digits 000123
// become 123.
TEST_F(Resolver, EtiquetasDeBalanza)
{
    const struct {
        const char* mascara;
        const char* decimales;
        const char* codigo;
        const char* despues;
        double cantidad;
        const char* importe;
    } casos[] = {
        {"0CCCCCTTTTT", "2", "2012345123458", "12345", 1, "123.45"},
        {"0CCCCCTTTTT", "2", "-2012345123458", "12345", -1, "-123.45"},
        {"0CCCCCPPPPP", "3", "2012345012508", "12345", 1.25, "9"},
        {"0cccccppppp", "0", "2012345012508", "12345", 1.25, "9"},
        {"CCCCCCQQQQQ", "", "2000123000018", "123", 1, "9"},
        {"", "2", "-2012345123458", "2012345123458", 7, "9"},   // no mask: only the "-" goes
        {"0CCCCCTTTTT", "7", "2012345123458", "12345", 1, "12345"},   // decimals beyond 4 divide by 1
    };
    for (const auto& c : casos) {
        gMascaraBalanza = QString::fromUtf8(c.mascara);
        gDecimalesBalanza = QString::fromUtf8(c.decimales);
        // Quantity 7 and amount 9 show which fields a label leaves alone: T masks replace both,
        // while P and Q masks keep the amount at 9.
        ArgumentosBusqueda a{.codigo = QString::fromUtf8(c.codigo), .es_codigo_barra = true, .cantidad = 7,
                             .importe = Moneda::DesdeEntero(9)};
        BuscarArticuloPorCodigo(a);
        EXPECT_EQ(a.codigo.trimmed(), QString::fromUtf8(c.despues)) << c.mascara << " " << c.codigo;
        EXPECT_EQ(a.cantidad, c.cantidad) << c.mascara << " " << c.codigo;
        EXPECT_EQ(a.importe.Texto(), QString::fromUtf8(c.importe)) << c.mascara << " " << c.codigo;
    }
}

// The Q digits here, 00150, would be a quantity. The expected -1 shows they are dropped for an
// article whose unit is not gUnidadMedidaKG.
TEST_F(Resolver, UnidadDelKiloConMascaraDeCantidad)
{
    gMascaraBalanza = QStringLiteral("0CCCCCQQQQQ");
    gUnidadMedidaKG = QStringLiteral("KG");
    // Found, unit UN, not the kilogram: the quantity becomes the label's sign.
    ArgumentosBusqueda a{.codigo = QStringLiteral("-2012345001508"), .es_codigo_barra = true};
    EXPECT_TRUE(BuscarArticuloPorCodigo(a));
    EXPECT_EQ(a.cantidad, -1);
    // Not found, a quantity prefix included.
    ArgumentosBusqueda b{.codigo = QStringLiteral("3*NADA")};
    EXPECT_FALSE(BuscarArticuloPorCodigo(b));
    EXPECT_EQ(b.cantidad, 1);
}

// 7790003 exists only in X3's CODIGOBARRA3. The hit rewrites the code to X3's full padded id and
// sets the unit to the article's own UN. The barcode's CAJ is reachable only through the recordset
// passed in.
TEST_F(Resolver, BarrasAdicionalesProveedorYApostrofo)
{
    ado::Recordset rs;
    ArgumentosBusqueda a{.codigo = QStringLiteral("7790003"), .rs = &rs, .es_codigo_barra = true};
    EXPECT_TRUE(BuscarArticuloPorCodigo(a));
    EXPECT_EQ(a.codigo, A25(QStringLiteral("X3")));
    EXPECT_EQ(a.unidad, QStringLiteral("UN"));
    ASSERT_FALSE(rs.EOF_());
    // By name the first IDUNIDAD, the article's; the barcode's unit is the last column.
    EXPECT_EQ(rs.Fields("IDUNIDAD").Value().Texto(), QStringLiteral("UN"));
    EXPECT_EQ(rs.Fields(rs.Fields().Count() - 1).Value().Texto(), QStringLiteral("CAJ"));

    // The account has blanks around it and must still match the stored 'P001'.
    ArgumentosBusqueda proveedor{.codigo = QStringLiteral("AB.12"), .cuenta_proveedor = QStringLiteral(" P001 ")};
    EXPECT_TRUE(BuscarArticuloPorCodigo(proveedor));
    EXPECT_EQ(proveedor.codigo.trimmed(), QStringLiteral("P1"));

    // A single quote is passed as typed and must still find B1, whose stored barcode holds one.
    ArgumentosBusqueda apostrofo{.codigo = QStringLiteral("O'Brien"), .es_codigo_barra = true};
    EXPECT_TRUE(BuscarArticuloPorCodigo(apostrofo));
    EXPECT_EQ(apostrofo.codigo.trimmed(), QStringLiteral("B1"));

    // A blank code finds nothing and leaves the caller's unit as it was.
    ArgumentosBusqueda blanco{.codigo = QStringLiteral("   "), .unidad = QStringLiteral("U")};
    EXPECT_FALSE(BuscarArticuloPorCodigo(blanco));
    EXPECT_EQ(blanco.unidad, QStringLiteral("U"));

    // 123 is an article id. Found that way, the barcode flag comes back false.
    ArgumentosBusqueda corto{.codigo = QStringLiteral("123"), .es_codigo_barra = true};
    EXPECT_TRUE(BuscarArticuloPorCodigo(corto));
    EXPECT_FALSE(corto.es_codigo_barra);
}

// CAJA is listed, in lower case, under Ventas, and per-business-unit checking is on. U2's '   2'
// differs from the current '   1'. A plain lookup asks once, answered OK, and returns false, but
// still rewrites the code to U2. With aviso_uneg 1 the lookup succeeds and marks 2. With tipo_cpte
// 'np' it also succeeds. The question count is still 1 after both, so neither asked again.
TEST_F(Resolver, UnidadDeNegocioEnProgramaDeVentas)
{
    EscribirAjustes(QStringLiteral("[Programas]\nVentas=caja\n"));
    FijarNombrePrograma(QStringLiteral("CAJA"));
    gRazonSocialPorUneg = true;

    Mensajes::Responder(vbOK);
    ArgumentosBusqueda avisa{.codigo = QStringLiteral("7790002"), .es_codigo_barra = true};
    EXPECT_FALSE(BuscarArticuloPorCodigo(avisa));
    ASSERT_EQ(Mensajes::Preguntas().size(), 1u);
    EXPECT_EQ(Mensajes::Preguntas()[0].texto,
              QStringLiteral("Este articulo pertenece a una unidad de negocio distinta a la seleccionada"));
    EXPECT_EQ(avisa.codigo.trimmed(), QStringLiteral("U2"));

    ArgumentosBusqueda marca{.codigo = QStringLiteral("7790002"), .es_codigo_barra = true, .aviso_uneg = 1};
    EXPECT_TRUE(BuscarArticuloPorCodigo(marca));
    EXPECT_EQ(marca.aviso_uneg, 2);

    ArgumentosBusqueda exento{.codigo = QStringLiteral("7790002"), .es_codigo_barra = true, .tipo_cpte = QStringLiteral("np")};
    EXPECT_TRUE(BuscarArticuloPorCodigo(exento));
    EXPECT_EQ(Mensajes::Preguntas().size(), 1u);
}

} // namespace
