// Statements whose values were written into their text run as one prepared form with the values
// bound: where that is done, and that it gives what the text itself gives.
#include "EnlaceSqlite.h"
#include "FormaSinLiterales.h"
#include "FuncionesSqlite.h"

#include <QTemporaryDir>

#include <gtest/gtest.h>
#include <sqlite3.h>

using namespace ado::detalle;

namespace {

// The form and its values, each value as text ("'..." for a text, the number otherwise); "-"
// when the statement stays whole.
QString Describir(const QString& sql)
{
    const std::optional<FormaSinLiterales> f = SacarLiterales(sql);
    if (!f)
        return QStringLiteral("-");
    QString d = f->forma;
    for (const FormaSinLiterales::Literal& v : f->valores)
        d += QStringLiteral(" | ") + (v.esTexto ? QLatin1Char('\'') + v.texto : QString::number(v.entero));
    return d;
}

} // namespace

TEST(FormaSinLiterales, SoloDondeUnParametroSignificaLoMismo)
{
    const struct {
        const char* sql;
        const char* esperado;
    } casos[] = {
        {"SELECT * FROM T WHERE A = 'x''y' AND B = 12 AND C = 'é'",
         "SELECT * FROM T WHERE A = ? AND B = ? AND C = ? | 'x'y | 12 | 'é"},
        // The result columns before WHERE keep their literals: they name the columns.
        {"SELECT 'a', 1 FROM T WHERE C = 'b'", "SELECT 'a', 1 FROM T WHERE C = ? | 'b"},
        {"insert into T ([A'], B, C, D, E, F) values ('x', -3, 1.5, 1e3, NULL, X'00')",
         "insert into T ([A'], B, C, D, E, F) values (?, -?, 1.5, 1e3, NULL, X'00') | 'x | 3"},
        {"UPDATE T SET A = 'x', B = 0 WHERE \"C'\" = 'y' -- 'z'\n",
         "UPDATE T SET A = ?, B = ? WHERE \"C'\" = ? -- 'z'\n | 'x | 0 | 'y"},
        {"DELETE FROM T WHERE A = '' /* 'c' */ AND B = 007", "DELETE FROM T WHERE A = ? /* 'c' */ AND B = ? | ' | 7"},
        // ORDER BY 1 names a column: no number is taken out of a statement that orders or groups.
        {"SELECT * FROM T WHERE A = 'x' AND B = 2 ORDER BY 1", "SELECT * FROM T WHERE A = ? AND B = 2 ORDER BY 1 | 'x"},
        {"SELECT * FROM T WHERE A IN (SELECT B FROM U GROUP BY 1) AND C = 5", "-"},
        {"SELECT * FROM T WHERE A = 'x' LIMIT 1 OFFSET 'y'", "SELECT * FROM T WHERE A = ? LIMIT 1 OFFSET 'y' | 'x"},
        {"INSERT INTO T VALUES ('x') ON CONFLICT DO UPDATE SET A = 'y'",
         "INSERT INTO T VALUES (?) ON CONFLICT DO UPDATE SET A = 'y' | 'x"},
        {"SELECT * FROM T JOIN U ON T.A = 'x' WHERE B = 'y'", "SELECT * FROM T JOIN U ON T.A = 'x' WHERE B = ? | 'y"},
        {"SELECT * FROM T WHERE A IN (SELECT B AS 'n' FROM U) AND C = 'd' COLLATE NOCASE",
         "SELECT * FROM T WHERE A IN (SELECT B AS 'n' FROM U) AND C = ? COLLATE NOCASE | 'd"},
        // Left whole: parameters of its own, more than one statement, no statement of rows, a
        // number that does not fit, a hexadecimal, an unended literal, nothing to take.
        {"SELECT * FROM T WHERE A = ? AND B = 'x'", "-"},
        {"SELECT * FROM T WHERE A = :a AND B = 'x'", "-"},
        {"SELECT * FROM T WHERE A = 'x'; DELETE FROM T", "-"},
        {"CREATE TABLE T (A DEFAULT 'x')", "-"},
        {"WITH W AS (SELECT 1) SELECT * FROM W WHERE 1 = 1", "-"},
        {"SELECT * FROM T WHERE A = 99999999999999999999", "-"},
        {"SELECT * FROM T WHERE A = 0x1F AND B = 'x'", "-"},
        {"SELECT * FROM T WHERE A = 'x", "-"},
        {"SELECT * FROM T WHERE A = 'x' /* a /* b */", "-"},
        {"SELECT * FROM T", "-"},
        // Digits right after a text literal would make its "?" a numbered parameter.
        {"UPDATE T SET A = 'tres'1 WHERE B IN (SELECT B FROM U ORDER BY 1)", "-"},
        {"SELECT * FROM T WHERE A = 'x'2", "-"},
    };
    for (const auto& c : casos)
        EXPECT_EQ(Describir(QString::fromUtf8(c.sql)), QString::fromUtf8(c.esperado)) << c.sql;
    // SQLite stops reading at a NUL and refuses a lone surrogate: neither may become a bound value.
    const QChar nul(0), suelto(char16_t(0xD800));
    EXPECT_EQ(Describir(QStringLiteral("INSERT INTO T VALUES (3, 'a") + nul + QStringLiteral("b')")), "-");
    EXPECT_EQ(Describir(QStringLiteral("DELETE FROM T WHERE X <> 'a") + suelto + QStringLiteral("'")), "-");
    EXPECT_EQ(Describir(QStringLiteral("DELETE FROM T WHERE X <> 'a") + suelto + QChar(char16_t(0xDC00)) +
                        QStringLiteral("'")),
              QStringLiteral("DELETE FROM T WHERE X <> ? | 'a") + suelto + QChar(char16_t(0xDC00)));
}

namespace {

const char* const kEsquema =
    "CREATE TABLE K (I INTEGER, T TEXT, R REAL, N NUMERIC, B BLOB, X, U TEXT UNIQUE);"
    "INSERT INTO K VALUES ('12', 12, '12', '1.50', '7', '7', 'a'), (5, 'Abc', 3, 'x', 4, 4, 'b'),"
    "                     (NULL, 'a''b', 2.5, 10, X'37', '0012', 'c');";

// Every row of a result, a line each, or the error.
std::string Lineas(const QStringList& filas) { return filas.join(QLatin1Char('\n')).toStdString(); }

QStringList Leer(sqlite3* db, const QString& sql)
{
    sqlite3_stmt* st = nullptr;
    if (sqlite3_prepare16_v2(db, sql.utf16(), int(sql.size() * 2), &st, nullptr) != SQLITE_OK)
        return {QStringLiteral("error: ") + QString::fromUtf8(sqlite3_errmsg(db))};
    QStringList filas;
    int rc;
    while ((rc = sqlite3_step(st)) == SQLITE_ROW) {
        QStringList fila;
        for (int i = 0; i < sqlite3_column_count(st); ++i)
            fila << QString::fromUtf8(reinterpret_cast<const char*>(sqlite3_column_text(st, i)));
        filas << fila.join(QLatin1Char(','));
    }
    if (rc != SQLITE_DONE)
        filas << QStringLiteral("error: ") + QString::fromUtf8(sqlite3_errmsg(db));
    sqlite3_finalize(st);
    return filas;
}

QStringList Leer(Enlace& e, const QString& sql)
{
    QStringList filas;
    try {
        size_t usados = 0;
        Resultado r = e.Ejecutar(sql, {}, usados);
        std::vector<Valor> fila;
        while (r.filas && r.filas->Siguiente(fila)) {
            QStringList valores;
            for (const Valor& v : fila)
                valores << v.Texto();
            filas << valores.join(QLatin1Char(','));
        }
    } catch (const FalloBD& f) {
        filas << QStringLiteral("error: ") + f.errores.front().Description;
    }
    return filas;
}

} // namespace

// The same statements on two copies of one database: through the layer, which runs them as
// their forms, and by SQLite from their text. Rows, stored values and their classes, and
// failures must agree, where the columns' types would convert a value and where they would not.
TEST(FormaSinLiterales, DaLoQueDaElTexto)
{
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    sqlite3* bases[2] = {};
    for (int i = 0; i < 2; ++i) {
        const QByteArray archivo = QFile::encodeName(dir.filePath(QStringLiteral("b%1.db").arg(i)));
        ASSERT_EQ(sqlite3_open(archivo.constData(), &bases[i]), SQLITE_OK);
        ASSERT_EQ(sqlite3_exec(bases[i], kEsquema, nullptr, nullptr, nullptr), SQLITE_OK);
    }
    sqlite3* texto = bases[1];
    ado::tsql::RegistrarFuncionesTSql(texto);   // as the layer's own connection has them
    sqlite3_close(bases[0]);
    ado::DestinoConexion destino;
    destino.tipo = ado::DestinoConexion::Tipo::Sqlite;
    destino.archivo = dir.filePath(QStringLiteral("b0.db"));
    const std::unique_ptr<Enlace> enlace = AbrirSqlite(destino, 5);

    const char* const consultas[] = {
        "SELECT quote(I), quote(T) FROM K WHERE I = '12'",
        "SELECT quote(I), quote(T) FROM K WHERE I = '5'",
        "SELECT quote(I) FROM K WHERE T = 12",
        "SELECT quote(I) FROM K WHERE X = '7'",
        "SELECT quote(I) FROM K WHERE X = 7",
        "SELECT quote(I) FROM K WHERE B = '7'",
        "SELECT quote(I) FROM K WHERE N = '1.5'",
        "SELECT quote(I) FROM K WHERE R = 12",
        "SELECT quote(I) FROM K WHERE X = '0012' OR X = 12",
        "SELECT quote(I) FROM K WHERE T = 'abc' COLLATE NOCASE",
        "SELECT quote(I) FROM K WHERE T LIKE 'a%' ORDER BY 1",
        "SELECT quote(I) FROM K WHERE I IN ('12', 5)",
        "SELECT quote(I) FROM K WHERE CAST('12' AS INTEGER) = I",
        "SELECT quote(I) FROM K WHERE T = 'a''b'",
        "SELECT quote(I) FROM K WHERE T = 'a' || 'b' OR length('ñandú') = I",
        "SELECT typeof(I) FROM K WHERE I = '12' AND 1 = 1",
    };
    const char* const escrituras[] = {
        "INSERT INTO K (I, T, R, N, B, X, U) VALUES ('13', 13, '13', '2.50', '8', '8', 'd')",
        "INSERT INTO K (I, T, R, N, B, X, U) VALUES (' 14 ', 014, '1e2', '0x10', 9, '09', 'e')",
        "INSERT INTO K (I, T, R, N, B, X, U) VALUES (9223372036854775807, -9223372036854775807, 1, 'ñ', '', '', 'f')",
        "UPDATE K SET T = 'z''z', N = '7' WHERE I = '13' OR X = '09'",
        "UPDATE K SET X = 5 WHERE U = 'f'",
        "DELETE FROM K WHERE I = '14'",
        "INSERT INTO K (U) VALUES ('a')",               // refused: a value already kept
        "INSERT INTO K (NOPE) VALUES ('a')",            // refused as the text is
        "SELECT quote(I) FROM NOPE WHERE I = 'x'",
    };
    for (const char* c : consultas) {
        const QString sql = QString::fromUtf8(c);
        EXPECT_TRUE(SacarLiterales(sql).has_value()) << c;
        EXPECT_EQ(Lineas(Leer(*enlace, sql)), Lineas(Leer(texto, sql))) << c;
    }
    const QString todo = QStringLiteral("SELECT quote(I), typeof(I), quote(T), typeof(T), quote(R), typeof(R), "
                                        "quote(N), typeof(N), quote(B), typeof(B), quote(X), typeof(X), quote(U) "
                                        "FROM K ORDER BY rowid");
    for (const char* c : escrituras) {
        const QString sql = QString::fromUtf8(c);
        EXPECT_TRUE(SacarLiterales(sql).has_value()) << c;
        const QStringList mia = Leer(*enlace, sql), suya = Leer(texto, sql);
        EXPECT_EQ(mia.isEmpty(), suya.isEmpty()) << c;
        EXPECT_EQ(mia.value(0).startsWith(QLatin1String("error")), suya.value(0).startsWith(QLatin1String("error"))) << c;
        EXPECT_EQ(Lineas(Leer(*enlace, todo)), Lineas(Leer(texto, todo))) << c;
    }
    // Left whole, and so refused or run exactly as their texts: a NUL or a lone surrogate inside
    // a literal, digits right after one in a statement that orders.
    const QString enteras[] = {
        QStringLiteral("INSERT INTO K (I, T) VALUES (3, 'a") + QChar(0) + QStringLiteral("b')"),
        QStringLiteral("DELETE FROM K WHERE T <> 'a") + QChar(char16_t(0xD800)) + QStringLiteral("'"),
        QStringLiteral("UPDATE K SET T = 'tres'1 WHERE I IN (SELECT I FROM K ORDER BY 1)"),
    };
    for (const QString& sql : enteras) {
        const std::string nombre = sql.toUtf8().toStdString();
        EXPECT_FALSE(SacarLiterales(sql).has_value()) << nombre;
        const QStringList mia = Leer(*enlace, sql), suya = Leer(texto, sql);
        ASSERT_FALSE(suya.isEmpty()) << nombre;   // each of them fails as a text
        EXPECT_TRUE(suya.value(0).startsWith(QLatin1String("error"))) << nombre;
        EXPECT_TRUE(mia.value(0).startsWith(QLatin1String("error"))) << nombre;
        EXPECT_EQ(Lineas(Leer(*enlace, todo)), Lineas(Leer(texto, todo))) << nombre;
    }
    enlace->Cerrar();
    sqlite3_close(texto);
}
