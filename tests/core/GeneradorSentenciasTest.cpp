/*
 * Checks the statement builder without a database: AgregarCampoValor collects field/value pairs in
 * gCamposValores, ArmarSentencia turns them into an INSERT or UPDATE appended to a list,
 * ScriptTransaccion joins statements into one transaction, and AdaptarSQLOracleTexto rewrites SQL
 * text for Oracle.
 */
#include "ErrorVB.h"
#include "GeneradorSentencias.h"

#include "ImprimirQt.h"

#include <gtest/gtest.h>

namespace {

TEST(GeneradorSentencias, InsertYUpdate)
{
    QString valor = QStringLiteral("O'Brien");
    // With the quote delimiter and true, apostrophes are doubled in the literal; "@" writes a bare
    // number with its decimal comma turned into a point; "null" becomes Null.
    AgregarCampoValor(QStringLiteral("Nombre"), valor, QStringLiteral("'"), true);
    AgregarCampoValor(QStringLiteral("Importe"), QStringLiteral("12,5"), QStringLiteral("@"));
    AgregarCampoValor(QStringLiteral("Baja"), QStringLiteral("null"));
    EXPECT_EQ(valor, "O'Brien");   // the caller's variable is not changed

    QStringList sentencias{QString()};
    QString condicion;
    ArmarSentencia(gCamposValores, sentencias, QStringLiteral("CLIENTES"), false, condicion);
    // One call appends the statement and then an empty string, so the list grows from one entry to
    // three.
    ASSERT_EQ(sentencias.size(), 3);
    EXPECT_EQ(sentencias[1], "INSERT INTO CLIENTES (Nombre,Importe,Baja) VALUES ('O''Brien',12.5,Null)");
    EXPECT_EQ(sentencias[2], "");
    ASSERT_EQ(gCamposValores.size(), 1u);   // cut back to one empty pair
    EXPECT_TRUE(gCamposValores[0].Campo.isEmpty());

    AgregarCampoValor(QStringLiteral("Nombre"), QStringLiteral("Ana"), QStringLiteral("'"), true);
    AgregarCampoValor(QStringLiteral("Cuota"), QStringLiteral("3"), QStringLiteral("@"));
    condicion = QStringLiteral("Codigo = 'A1'");
    // The last true keeps the pairs, and the condition is changed in place to begin with " WHERE
    // ", which gives the double space after the last value.
    ArmarSentencia(gCamposValores, sentencias, QStringLiteral("CLIENTES"), true, condicion, true);
    EXPECT_EQ(condicion, " WHERE Codigo = 'A1'");
    EXPECT_EQ(sentencias[3], "UPDATE CLIENTES SET Nombre = 'Ana',Cuota = 3  WHERE Codigo = 'A1'");
    EXPECT_EQ(gCamposValores.size(), 2u);   // kept

    QString conWhere = QStringLiteral("where X=1");
    QString vacia;
    // A condition that already starts with where is used as it stands; each call adds two entries,
    // so these two land at 5 and 7.
    ArmarSentencia(gCamposValores, sentencias, QStringLiteral("T"), true, conWhere);
    // The call before had no keeping flag, so only one empty pair is left: this UPDATE has an
    // empty field and value, and the empty condition still gets " WHERE ".
    ArmarSentencia(gCamposValores, sentencias, QStringLiteral("T"), true, vacia);
    EXPECT_EQ(sentencias[5], "UPDATE T SET Nombre = 'Ana',Cuota = 3 where X=1");
    EXPECT_EQ(sentencias[7], "UPDATE T SET  =   WHERE ");
}

TEST(GeneradorSentencias, ScriptDeUnaTransaccion)
{
    // Empty and blank entries are skipped and each kept statement ends with \r; when nothing is
    // left, the script is empty.
    EXPECT_EQ(ScriptTransaccion({"", "A", "  ", "B", ""}), "BEGIN TRANSACTION \r\r\rA\rB\r");
    EXPECT_EQ(ScriptTransaccion({"", "   "}), "");
}

TEST(GeneradorSentencias, AdaptarSQLOracleTexto)
{
    EXPECT_EQ(AdaptarSQLOracleTexto(QStringLiteral("Select TOP 1 * from Control_Acceso  with(nolock) ")),
              "Select  *  from Control_Acceso  with(nolock)  WHERE ROWNUM <=  1 ");
    EXPECT_EQ(AdaptarSQLOracleTexto(QStringLiteral("len")), "LENGTH");
    EXPECT_EQ(AdaptarSQLOracleTexto(QStringLiteral("LENGTH")), "LENGTH");
    EXPECT_EQ(AdaptarSQLOracleTexto(QStringLiteral("select a from t")), "select a from t");
    // TOP 5 throws ErrorVB rather than being rewritten.
    EXPECT_THROW(AdaptarSQLOracleTexto(QStringLiteral("select top 5 a from t")), ErrorVB);
}

} // namespace
