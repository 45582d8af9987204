// Lookup codes found by their description, or created with a new code.
#include "BaseArticulos.h"
#include "ElCodigo.h"

namespace {

// Uses BaseArticulos unchanged: the schema, no extra rows, and the Sql and Valor1 helpers.
class ElCodigoTest : public BaseArticulos {};

// Each case empties V_TA_RUBROS, fills it, then asks for a description that is not there, so
// ElCodigo must insert a row. An empty table starts at 1000. Blank-led '   7' and '  12' give '
// 013', keeping four characters with a blank and a leading zero. With 1000..1999 full the scan
// moves on to the 2 run and takes 2006 after 2005. With every digit prefix ending in 999 the next
// code is A001.
TEST_F(ElCodigoTest, NewCategoryCodesComeFromThePrefixScan)
{
    const struct { const char* nombre; QStringList codigos; const char* nuevo; } casos[] = {
        // Codes as the rows hold them; "a..b" is a run of numbers.
        {"tabla vacia", {}, "1000"},
        {"blancos a la izquierda", {"   7", "  12"}, " 013"},
        {"el 1 lleno pasa al 2", {"1000..1999", "2000..2005"}, "2006"},
        {"todos los digitos llenos", {"1999", "2999", "3999", "4999", "5999", "6999", "7999", "8999", "9999"}, "A001"},
    };
    for (const auto& c : casos) {
        Sql(QStringLiteral("DELETE FROM V_TA_RUBROS"));
        for (const QString& codigo : c.codigos) {
            if (codigo.contains(QLatin1String(".."))) {
                const QStringList r = codigo.split(QStringLiteral(".."));
                // Expands 'a..b' into every integer from a to b with a recursive CTE, each
                // described as R plus its number.
                Sql(QStringLiteral("WITH RECURSIVE n(i) AS (SELECT %1 UNION ALL SELECT i + 1 FROM n WHERE i < %2) "
                                   "INSERT INTO V_TA_RUBROS (IdRubro, DESCRIPCION) SELECT i, 'R' || i FROM n")
                        .arg(r[0], r[1]));
            } else {
                Sql(QStringLiteral("INSERT INTO V_TA_RUBROS (IdRubro, DESCRIPCION) VALUES ('%1', 'R%1')").arg(codigo));
            }
        }
        QString descripcion = QStringLiteral("Nuevo");
        EXPECT_EQ(S(ElCodigo(QStringLiteral("v_ta_rubros"), descripcion)), c.nuevo) << c.nombre;
        // Reads back the inserted row to check that the returned code is the one stored.
        EXPECT_EQ(S(Valor1(QStringLiteral("SELECT IdRubro FROM V_TA_RUBROS WHERE DESCRIPCION = 'Nuevo'"))), c.nuevo)
            << c.nombre;
    }
    // The next new code follows the one just made.
    Sql(QStringLiteral("DELETE FROM V_TA_RUBROS; INSERT INTO V_TA_RUBROS (IdRubro, DESCRIPCION) VALUES ('  12', 'a'), (' 013', 'b')"));
    QString otra = QStringLiteral("Otra");
    // Follows ' 013' in the same blank-led form.
    EXPECT_EQ(S(ElCodigo(QStringLiteral("V_TA_RUBROS"), otra)), " 014");
}

TEST_F(ElCodigoTest, AFoundDescriptionGivesItsStoredCodeAndTheCleanedTextComesBack)
{
    // The stored id keeps a trailing blank, and the code must come back exactly as stored.
    Sql(QStringLiteral("INSERT INTO V_TA_TIPOARTICULO (IDTIPO, DESCRIPCION) VALUES ('  7 ', 'O''Brien Hnos')"));
    // This differs from the row in case and adds quotes and a comma, yet must match it without
    // inserting a second row.
    QString descripcion = QStringLiteral("o'brien, \"hnos\"");
    // Quotes and commas go; the apostrophe stays and is searched literally.
    EXPECT_EQ(S(ElCodigo(QStringLiteral("V_TA_TipoArticulo"), descripcion)), "  7 ");
    EXPECT_EQ(S(descripcion), "o'brien hnos");
    EXPECT_EQ(Valor1(QStringLiteral("SELECT COUNT(*) FROM V_TA_TIPOARTICULO")), "1");

    // A new unit starts at 1000, and its apostrophe is stored as typed.
    QString nueva = QStringLiteral("D'Ors");
    const QString codigo = ElCodigo(QStringLiteral("v_ta_unidad"), nueva);
    EXPECT_EQ(S(codigo), "1000");
    EXPECT_EQ(S(Valor1(QStringLiteral("SELECT DESCRIPCION FROM V_TA_UNIDAD WHERE IdUnidad = '1000'"))), "D'Ors");

    // A table name ElCodigo does not handle gives an empty code.
    QString otra = QStringLiteral("x");
    EXPECT_EQ(S(ElCodigo(QStringLiteral("v_ta_desconocida"), otra)), "");
}

TEST_F(ElCodigoTest, NoFreeCodeOrARefusedInsertWritesNothingAndGivesNoCode)
{
    // ' 999', 1..9 and A..Z followed by 999 fill every prefix, so no free code remains.
    QStringList llenos{QStringLiteral(" 999")};
    for (char c = '1'; c <= '9'; ++c)
        llenos << QString(QLatin1Char(c)) + QStringLiteral("999");
    for (char c = 'A'; c <= 'Z'; ++c)
        llenos << QString(QLatin1Char(c)) + QStringLiteral("999");
    for (const QString& c : llenos)
        Sql(QStringLiteral("INSERT INTO V_TA_RUBROS (IdRubro, DESCRIPCION) VALUES ('%1', 'R%1')").arg(c));
    QString descripcion = QStringLiteral("Sin lugar");
    // ElCodigo must throw ErrorSinCodigoLibre with the table name in its description and insert
    // nothing.
    try {
        ElCodigo(QStringLiteral("v_ta_rubros"), descripcion);
        ADD_FAILURE() << "no error";
    } catch (const ErrorVB& e) {
        EXPECT_EQ(e.Numero(), ErrorSinCodigoLibre);
        EXPECT_TRUE(e.Descripcion().contains(QLatin1String("v_ta_rubros")));
    }
    EXPECT_EQ(Valor1(QStringLiteral("SELECT COUNT(*) FROM V_TA_RUBROS")), QString::number(llenos.size()));

    // RAISE(ABORT) makes every insert into V_TA_UNIDAD fail with this message.
    Sql(QStringLiteral("CREATE TRIGGER NO_UNIDAD BEFORE INSERT ON V_TA_UNIDAD BEGIN SELECT RAISE(ABORT, 'unidad rechazada'); END"));
    // Queues the answer for the single OK-only box expected to carry the database message. The
    // code comes back empty.
    Mensajes::Responder(vbOK);
    QString unidad = QStringLiteral("Caja");
    EXPECT_EQ(S(ElCodigo(QStringLiteral("v_ta_unidad"), unidad)), "");
    ASSERT_EQ(Mensajes::Preguntas().size(), 1u);
    EXPECT_TRUE(Mensajes::Preguntas()[0].texto.contains(QLatin1String("unidad rechazada")));
    EXPECT_EQ(Mensajes::Preguntas()[0].estilo, vbOKOnly);
}

TEST_F(ElCodigoTest, FamiliesColoursSizesAndSex)
{
    // Family paths are split at U+00FF. The parent Bebidas gets 01 and the child 0101, and camino
    // is rewritten to the trimmed last part. A second child under the same parent reuses 01 and
    // takes 0102.
    QString camino = QStringLiteral("Bebidas") + QChar(0xFF) + QStringLiteral(" Gaseosas ");
    EXPECT_EQ(S(ElCodigo(QStringLiteral("v_ta_familias"), camino)), "0101");
    EXPECT_EQ(S(camino), "Gaseosas");
    QString otra = QStringLiteral("Bebidas") + QChar(0xFF) + QStringLiteral("Aguas");
    EXPECT_EQ(S(ElCodigo(QStringLiteral("V_TA_FAMILIAS"), otra)), "0102");
    EXPECT_EQ(Lineas(QStringLiteral("SELECT IdFamilia, DESCRIPCION FROM V_TA_FAMILIAS ORDER BY 1")),
              (QStringList{"01|Bebidas", "0101|Gaseosas", "0102|Aguas"}));

    // Colours and sizes are kept in TA_CONFIGURACION under DATOS, with key name_ART_description
    // and the code in Descripcion. A blank colour gives no code. Rojo is 1, Azul is 2 padded to
    // 25, and ' Rojo ' trims to the existing Rojo. Sizes number separately, so XL is 1.
    QString blanco = QStringLiteral("  ");
    EXPECT_EQ(S(ElCodigo(QStringLiteral("Color"), blanco)), "");
    QString rojo = QStringLiteral("Rojo"), azul = QStringLiteral("Azul"), otroRojo = QStringLiteral(" Rojo ");
    EXPECT_EQ(ElCodigo(QStringLiteral("Color"), rojo).trimmed(), "1");
    EXPECT_EQ(ElCodigo(QStringLiteral("COLOR"), azul), QString(24, QLatin1Char(' ')) + QStringLiteral("2"));
    EXPECT_EQ(ElCodigo(QStringLiteral("Color"), otroRojo).trimmed(), "1");
    QString talle = QStringLiteral("XL");
    EXPECT_EQ(ElCodigo(QStringLiteral("Talle"), talle).trimmed(), "1");
    EXPECT_EQ(Lineas(QStringLiteral("SELECT Grupo, Clave, Valor, trim(Descripcion) FROM TA_CONFIGURACION ORDER BY Clave")),
              (QStringList{"DATOS|COLOR_ART_Azul|Azul|2", "DATOS|COLOR_ART_Rojo|Rojo|1", "DATOS|TALLE_ART_XL|XL|1"}));

    // The empty word gives F, and a word outside the table gives U.
    const struct { const char* palabra; const char* letra; } sexos[] = {
        {"masculino", "M"}, {"MEN", "M"}, {"", "F"}, {"Femenino", "F"}, {"derecha", "D"}, {"I", "I"}, {"X", "U"}};
    for (const auto& s : sexos) {
        QString d = QString::fromLatin1(s.palabra);
        EXPECT_EQ(S(ElCodigo(QStringLiteral("Sexo"), d)), s.letra) << s.palabra;
    }
}

} // namespace
