/*
 * Table-driven tests of the gUtil text, path and number helpers, the gIni settings reader and
 * gSistema system information. Each row goes through its helper, and the input is printed on
 * failure so the failing row can be found. The ini test writes its own file in the program folder
 * first, and its lookups depend on that file.
 */
#include "ArchivoIni.h"
#include "Carpetas.h"
#include "ErrorVB.h"
#include "ImprimirQt.h"
#include "InfoSistema.h"
#include "Utilidades.h"

#include "Fixtures.h"

#include <gtest/gtest.h>

#include <QFile>

#include <functional>
#include <ostream>


TEST(Utilidades, TextoDespues)
{
    // NUL and character 255 serve as start and end marks, as in fixed record fields.
    const QString nul(QChar(0)), ff(QChar(255));
    // The result is the text after the first separator, cut at the next end mark. A missing
    // separator gives the whole text, and a missing or empty end mark runs to the end. For 1|2|3
    // the text after the first | is 2|3, which is cut at the next | to give 2.
    const struct { QString texto, sep, fin, esperado; } casos[] = {
        {"[NUMERO ASIENTO]", "[", "]", "NUMERO ASIENTO"},
        {"'A001'", "'", "'", "A001"},
        {"SERVER=srv;DB=x", "=", "", "srv;DB=x"},
        {"sin separador", "|", "", "sin separador"},
        {"1|2|3", "|", "|", "2"},
        {"a=b", "=", ";", "b"},                           // no end mark: to the end
        {"ABC       ", nul, ff, "ABC       "},            // a blank-filled record field
        {"AB" + nul + "xx" + ff, nul, ff, "xx"},
    };
    for (const auto& c : casos)
        EXPECT_EQ(gUtil->TextoDespues(c.texto, c.sep, c.fin), c.esperado) << c.texto.toStdString();
}

TEST(Utilidades, FormatoCodigoYLimpiarTexto)
{
    // FormatoCodigo trims and then right-aligns in the width: " 12 " becomes "12" padded with two
    // blanks to 4. Longer text is kept whole, and width 0 returns the text untouched.
    const struct { QString texto; int ancho; QString esperado; } casos[] = {
        {"1", 4, "   1"}, {" 12 ", 4, "  12"}, {"", 4, "    "}, {"12345", 4, "12345"},
        {" 7 ", 0, " 7 "}, {"ABC", 25, QString(22, ' ') + "ABC"},
    };
    for (const auto& c : casos)
        EXPECT_EQ(gUtil->FormatoCodigo(c.texto, c.ancho), c.esperado) << c.texto.toStdString();

    // LimpiarTexto drops tabs and line breaks, gives empty for null and writes a number as text.
    EXPECT_EQ(gUtil->LimpiarTexto(Valor("a\tb\r\nc")), "abc");
    EXPECT_EQ(gUtil->LimpiarTexto(Valor::Nulo()), "");
    EXPECT_EQ(gUtil->LimpiarTexto(Valor(12.5)), "12.5");
}

TEST(Utilidades, Rutas)
{
    // Both kinds of separator split folders, and a drive letter goes to unidad. A trailing slash
    // leaves no name. Only the last dot starts the extension, so paquete.tar.gz gives paquete.tar
    // and gz.
    const struct { QString ruta, carpeta, nombre, extension, unidad; } casos[] = {
        {"C:\\TMP\\Archivos_2021.rar", "C:\\TMP", "Archivos_2021", "rar", "C:"},
        {"/var/lib/x/LOG.DAT", "/var/lib/x", "LOG", "DAT", ""},
        {"d:\\", "d:", "", "", "d:"},
        {"/paquete.tar.gz", "/", "paquete.tar", "gz", ""},
        {"sin_carpeta", "", "sin_carpeta", "", ""},
        {"/a/b//", "/a/b", "", "", ""},
    };
    for (const auto& c : casos) {
        QString carpeta, nombre, extension, unidad;
        gUtil->PartesRuta(c.ruta, carpeta, nombre, extension, unidad);
        EXPECT_EQ(QStringList({carpeta, nombre, extension, unidad}).join('|'),
                  QStringList({c.carpeta, c.nombre, c.extension, c.unidad}).join('|'))
            << c.ruta.toStdString();
    }
    // ConBarra leaves exactly one trailing forward slash, and a trailing backslash is replaced by
    // it. An empty path stays empty.
    EXPECT_EQ(gUtil->ConBarra("/a/b"), "/a/b/");
    EXPECT_EQ(gUtil->ConBarra("/a/b//"), "/a/b/");
    EXPECT_EQ(gUtil->ConBarra("C:\\x\\"), "C:\\x/");
    EXPECT_EQ(gUtil->ConBarra(""), "");
}

TEST(Utilidades, TextosYListas)
{
    QString r;
    // The match ignores case, so both null and NULL go, leaving the two blanks.
    gUtil->ReemplazarEn("a null NULL", "null", "", r);
    EXPECT_EQ(r, "a  ");
    EXPECT_EQ(gUtil->Reemplazar("x,y,z", ",", "."), "x.y.z");
    // An empty search text changes nothing.
    EXPECT_EQ(gUtil->Reemplazar("abc", "", "x"), "abc");
    EXPECT_EQ(gUtil->QuitarCaracteres("(011) 45-67.89", "(", ")", "-"), "011 4567.89");
    EXPECT_EQ(gUtil->QuitarCaracteres("a.b.c", "."), "abc");
    // Runs of blanks and tabs count as one separator, giving four words; only blanks give 0.
    EXPECT_EQ(gUtil->ContarPalabras("  SELECT  *\tFROM T  "), 4);
    EXPECT_EQ(gUtil->ContarPalabras("   "), 0);
    EXPECT_EQ(gUtil->Recortar("abcdef", 3), "abc");
    EXPECT_EQ(gUtil->Recortar("ab", 3), "ab");

    // Membership ignores case and blanks around the items but needs a whole item, so MV_ASIENTO is
    // not found. A null is in no list.
    EXPECT_TRUE(gUtil->EstaEnLista(Valor("mv_asientos"), "TA_ESTADOS, MV_ASIENTOS ,X"));
    EXPECT_FALSE(gUtil->EstaEnLista(Valor("MV_ASIENTO"), "TA_ESTADOS,MV_ASIENTOS"));
    EXPECT_FALSE(gUtil->EstaEnLista(Valor::Nulo(), "a,b"));
    EXPECT_EQ(gUtil->NuloATexto(Valor::Nulo()), "");
    EXPECT_EQ(gUtil->NuloATexto(Valor()), "");
    EXPECT_EQ(gUtil->NuloATexto(Valor(true)), "True");
}

TEST(Utilidades, Numeros)
{
    // Blanks are skipped, the comma is read as the decimal mark and trailing text is ignored.
    // escalado holds the value times 10000, rounded: 12,34567 gives 123456.7, which rounds to
    // 123457.
    EXPECT_EQ(gUtil->ANumero("  12,34567 kg").escalado, 123457);
    EXPECT_EQ(gUtil->ANumero("").escalado, 0);
    EXPECT_EQ(gUtil->ANumero("2.00005").escalado, 20000);   // ties to even
    // ADoble reads the leading number and ignores the dangling exponent. Text with no number sets
    // the out argument to 0.
    EXPECT_DOUBLE_EQ(gUtil->ADoble("-1.5e"), -1.5);
    double d = 9;
    gUtil->ADoble("x", d);
    EXPECT_EQ(d, 0);
    EXPECT_EQ(gUtil->AEntero("2.5"), 2);
    // The 16-bit range holds: -32768 fits, and 32768 raises error 6.
    EXPECT_EQ(gUtil->AEntero("-32768"), -32768);
    try {
        gUtil->AEntero("32768");
        ADD_FAILURE() << "no overflow";
    } catch (const ErrorVB& e) {
        EXPECT_EQ(e.Numero(), 6);
    }
}

TEST(ArchivoIni, SeccionDePcYUsuarioEnCp1252)
{
    QFile f(EnCarpeta(CarpetaPrograma(), "kr482VD.ini"));
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    // The file is written in single-byte code-page form, while the lookups below pass Unicode
    // text, so a match shows the file is decoded before comparing.
    f.write("[PC1|JU\xC1N]\r\nFlatToolbars=0\r\nSkin=Ca\xF1" "a\r\n[General]\r\nEstilo=2\r\n");
    f.close();
    const QString seccion = QString::fromUtf8("pc1|juán").toUpper();
    // File name, section and key all match without regard to case. A missing section or file gives
    // the default, and a full path is used as given.
    EXPECT_EQ(gIni->LeerIni("KR482vd.INI", seccion, "flattoolbars", "1"), "0");
    EXPECT_EQ(gIni->LeerIni("KR482vd.INI", seccion, "Skin"), QString::fromUtf8("Caña"));
    EXPECT_EQ(gIni->LeerIni("KR482vd.INI", "PC2|OTRO", "FlatToolbars", "1"), "1");
    EXPECT_EQ(gIni->LeerIni(f.fileName(), "general", "ESTILO"), "2");
    EXPECT_EQ(gIni->LeerIni("FALTA.INI", "x", "y", "d"), "d");
}

TEST(InfoSistema, NombresYCarpeta)
{
    // Only presence and an absolute system folder are checked, since the values depend on the
    // machine.
    EXPECT_FALSE(gSistema->NombrePC().isEmpty());
    EXPECT_FALSE(gSistema->NombreUsuario().isEmpty());
    EXPECT_TRUE(gSistema->CarpetaSistema().startsWith('/'));
}
