/*
 * Tests the shared routines. ExtraerToken splits text into numbered tokens, and TextoABooleano
 * reads yes/no words with a fallback. The file helpers match names regardless of letter case and
 * copy or append in the file's one-byte encoding with CR LF line ends. The date helpers use their
 * own format patterns and count days per month. TextoPorcentaje and DibujarPorcentaje build a
 * progress label and draw a bar onto a CajaImagen.
 */
#include "CajaImagen.h"
#include "ControlesVB.h"
#include "ErrorVB.h"
#include "RutinasComunes.h"

#include "Fixtures.h"
#include "ImprimirQt.h"

#include <gtest/gtest.h>

#include <QDir>
#include <QFile>
#include <QTemporaryDir>

namespace {

TEST(ExtraerToken, CasosDelFormato)
{
    // Tokens are numbered from 1, and blanks around a token are trimmed. A number of 0 or less, or
    // one past the last token, gives empty; a leading, doubled or trailing separator counts as an
    // empty token.
    const struct { const char* texto; int numero; const char* sep; const char* token; } casos[] = {
        {"a;b;c", 1, ";", "a"},
        {"a;b;c", 3, ";", "c"},
        {"a;b;c", 4, ";", ""},
        {" a ; b ; c ", 2, ";", "b"},
        {";a", 1, ";", ""},
        {";a", 2, ";", "a"},
        {"a;;b", 2, ";", ""},
        {"a;;b", 3, ";", "b"},
        {"a;b;", 2, ";", "b"},
        {"a;b;", 3, ";", ""},
        {"a;b;", 9, ";", ""},
        {"a;b", 0, ";", ""},
        {"a;b", -1, ";", ""},
        {"", 1, ";", ""},
        {"aXbxc", 2, "x", "b"},         // separator found without regard to case
        {"aXbxc", 3, "X", "c"},
        {"abc", 1, "", ""},             // empty separator: every token empty
        {"\tb\tc", 1, "\t", ""},        // a TAB is a separator, not a blank to trim
        {"\tb\tc", 2, "\t", "b"},
        {" x \t y ", 2, "\t", "y"},
    };
    for (const auto& c : casos)
        EXPECT_EQ(ExtraerToken(QString::fromUtf8(c.texto), c.numero, QString::fromUtf8(c.sep)),
                  QString::fromUtf8(c.token))
            << '"' << c.texto << "\" #" << c.numero;
}

TEST(TextoABooleano, AmbasBanderas)
{
    // The second argument is the answer for text that is not recognized. Recognized words match
    // regardless of case but are not trimmed, so " SI" and "NO " fall to the default, as do "" and
    // "yes".
    const struct { const char* texto; bool conVerdadero; bool conFalso; } casos[] = {
        {"", true, false},       {"si", true, true},   {"sI", true, true},  {" SI", true, false},
        {"S", true, true},       {"1", true, true},    {"verdadero", true, true}, {"True", true, true},
        {"no", false, false},    {"N", false, false},  {"0", false, false}, {"falso", false, false},
        {"FALSE", false, false}, {"yes", true, false}, {"NO ", true, false},
    };
    for (const auto& c : casos) {
        EXPECT_EQ(TextoABooleano(QString::fromUtf8(c.texto), true), c.conVerdadero) << '"' << c.texto << '"';
        EXPECT_EQ(TextoABooleano(QString::fromUtf8(c.texto), false), c.conFalso) << '"' << c.texto << '"';
    }
}

TEST(Archivos, ExisteArchivoSinDistinguirMayusculas)
{
    QTemporaryDir dir;
    EscribirArchivo(dir.filePath("Control.dat"), "x");
    EXPECT_TRUE(ExisteArchivo(dir.filePath("CONTROL.DAT")));
    // ExisteArchivo strips surrounding double quotes, while PuedeAbrirArchivo below takes the
    // quotes as part of the name and fails.
    EXPECT_TRUE(ExisteArchivo('"' + dir.filePath("control.dat") + '"'));
    EXPECT_TRUE(PuedeAbrirArchivo(dir.filePath("CONTROL.DAT")));
    EXPECT_FALSE(PuedeAbrirArchivo('"' + dir.filePath("Control.dat") + '"'));
    EXPECT_FALSE(ExisteArchivo(dir.filePath("otro.dat")));
    // A folder path exists, but both checks accept only regular files.
    EXPECT_FALSE(ExisteArchivo(dir.path()));   // a folder is no file
    EXPECT_FALSE(PuedeAbrirArchivo(dir.path()));
    EXPECT_FALSE(ExisteArchivo(QString()));
}

TEST(Archivos, CopiarArchivo)
{
    QTemporaryDir dir;
    // 32769 bytes is one byte more than 32768; the i × 7 pattern makes a shifted or repeated block
    // show up in the comparison.
    QByteArray grande(32769, '\0');
    for (int i = 0; i < grande.size(); ++i)
        grande[i] = char(i * 7);
    const struct { const char* nombre; QByteArray contenido; } casos[] = {
        {"vacio", QByteArray()},
        {"32769", grande},
    };
    for (const auto& c : casos) {
        const QString origen = dir.filePath(QString::fromUtf8(c.nombre) + ".src");
        const QString destino = dir.filePath(QString::fromUtf8(c.nombre) + ".dst");
        EscribirArchivo(origen, c.contenido);
        // The old destination is longer than either source, so a copy that did not truncate it
        // would leave a stale tail.
        EscribirArchivo(destino, "contenido viejo más largo que el nuevo");
        EXPECT_TRUE(CopiarArchivo(origen, destino)) << c.nombre;
        EXPECT_EQ(LeerArchivo(destino, "<no existe>"), c.contenido) << c.nombre;
    }
    // Onto itself, also through another letter case: refused, the file intact.
    const QString propio = dir.filePath("Propio.bin");
    EscribirArchivo(propio, grande);
    EXPECT_FALSE(CopiarArchivo(propio, propio));
    // A different letter case still names the same file here, and the copy is refused before the
    // file can be truncated.
    EXPECT_FALSE(CopiarArchivo(propio, dir.filePath("PROPIO.BIN")));
    EXPECT_EQ(LeerArchivo(propio, "<no existe>"), grande);
    // A missing source, or a destination that cannot be written, gives False and no file.
    EXPECT_FALSE(CopiarArchivo(dir.filePath("falta"), dir.filePath("falta.dst")));
    EXPECT_FALSE(QFile::exists(dir.filePath("falta.dst")));
    EXPECT_FALSE(CopiarArchivo(propio, dir.filePath("no/existe/destino")));
    // Only the source is left in the folder: a failed copy leaves no stray file behind.
    EXPECT_EQ(QDir(dir.path()).entryList(QDir::Files).filter("Propio").size(), 1);
}

TEST(Archivos, GrabaLineaEnCp1252ConCrLf)
{
    QTemporaryDir dir;
    const QString ruta = dir.filePath("linea.txt");
    // A third argument of true starts the file afresh and false appends, and each line gets CR LF.
    GrabaLinea(ruta, QStringLiteral("primera"), true);
    GrabaLinea(ruta, QStringLiteral("Año"), false);
    // The 'ñ' takes one byte in the file, not the two it would need in UTF-8.
    EXPECT_EQ(LeerArchivo(ruta, "<no existe>"), QByteArray("primera\r\nA\xF1o\r\n"));
    GrabaLinea(ruta, QStringLiteral("uno"), true);
    GrabaLinea(ruta, QStringLiteral("dos"), true);
    // The second "true" call replaced the file again, so only its line remains.
    EXPECT_EQ(LeerArchivo(ruta, "<no existe>"), QByteArray("dos\r\n"));
    GrabaLinea(dir.filePath("no/existe/x.txt"), QStringLiteral("nada"), false);   // silently nothing
    EXPECT_FALSE(QFile::exists(dir.filePath("no/existe/x.txt")));
}

TEST(Fechas, PatronesYFormato)
{
    const QDateTime momento(QDate(2026, 3, 5), QTime(7, 4, 9));
    // FormatoFechaHora is the date pattern, a blank and the time pattern, giving a two-digit year
    // and no seconds.
    EXPECT_EQ(FormatearFecha(momento, FormatoFechaHora()), "05/03/26 07:04");
    EXPECT_EQ(FormatearFecha(momento, FormatoFecha() + ' ' + FormatoHora()), "05/03/26 07:04");
    // In these patterns "mm" is the month and "nn" the minutes: month 3 becomes "03" and minute 4
    // becomes "04".
    EXPECT_EQ(FormatearFecha(momento, QStringLiteral("dd/mm/yyyy hh:nn:ss")), "05/03/2026 07:04:09");
    // The single letters drop the leading zeros.
    EXPECT_EQ(FormatearFecha(momento, QStringLiteral("d/m/yy")), "5/3/26");
}

TEST(Fechas, DiasDelMes)
{
    // Months outside 1 to 12 roll into the next year: 13 is the next January (31) and 0 is the
    // previous December (31).
    const struct { const char* mes; const char* anio; int dias; } casos[] = {
        {"2", "2024", 29}, {"2", "2023", 28}, {"12", "2026", 31}, {"13", "2026", 31}, {"4", "2026", 30},
        {"0", "2026", 31},   // December of the year before
    };
    for (const auto& c : casos)
        EXPECT_EQ(DiasDelMes(QString::fromUtf8(c.mes), QString::fromUtf8(c.anio)), c.dias) << c.mes << '/' << c.anio;
    // A month that is not a number throws ErrorVB instead of returning a count.
    EXPECT_THROW(DiasDelMes(QStringLiteral("feb"), QStringLiteral("2026")), ErrorVB);
}

TEST(DibujarPorcentaje, BarraYRotulo)
{
    // At 0 the label ends in a bare "%" with no number.
    EXPECT_EQ(TextoPorcentaje(0, QStringLiteral("Exportando")), "Exportando %");
    // The percentage is rounded to the nearest whole number, so 45.6 is shown as 46.
    EXPECT_EQ(TextoPorcentaje(45.6, QStringLiteral("Exportando")), "Exportando 46%");

    CajaImagen caja;
    caja.resize(200, 20);
    const quint32 rojo = 0x0000FF;   // &H0000FF
    // The colour is in the &H form, and ColorVB turns it into the QColor the bar is painted with.
    DibujarPorcentaje(caja, 50, rojo, QStringLiteral("x"));
    const QImage& img = caja.Imagen();
    ASSERT_EQ(img.size(), QSize(200, 20));
    // Left of the middle the bar shows its colour over the white box, right of it the box.
    EXPECT_EQ(QColor(img.pixel(5, 2)), ColorVB(rojo));
    // At 50% on a 200-pixel box the bar ends at about x = 100, so x = 195 still shows the white
    // box.
    EXPECT_EQ(QColor(img.pixel(195, 2)), QColor(Qt::white));
    DibujarPorcentaje(caja, 100, rojo, QStringLiteral("x"));
    // At 100% the bar reaches the right edge.
    EXPECT_EQ(QColor(caja.Imagen().pixel(195, 2)), ColorVB(rojo));
    DibujarPorcentaje(caja, 0, rojo, QStringLiteral("x"));
    // At 0% even the leftmost pixels stay white, so no bar is drawn at all.
    EXPECT_EQ(QColor(caja.Imagen().pixel(2, 2)), QColor(Qt::white));
}

} // namespace
