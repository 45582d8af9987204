/*
 * Tests the text-file layer. It covers conversion to and from the single-byte code page, and
 * whole-file and line writers and readers with CR LF endings. It also covers a comma-field reader,
 * case-blind file lookup, wildcard search and safe file names. Files are made in the current
 * test's folder through Ruta, and failures are checked by the ErrorVB number that NumeroError
 * catches.
 */
#include "ArchivosTexto.h"
#include "Carpetas.h"
#include "ErrorVB.h"

#include "Fixtures.h"
#include "ImprimirQt.h"

#include <gtest/gtest.h>

#include <QDir>
#include <QFile>
#include <QFileInfo>

namespace {

QString Ruta(const QString& nombre)
{
    return EnCarpeta(CarpetaPruebaActual(), nombre);
}

// Runs f and returns the number of the ErrorVB it throws, or 0 when it throws none; other
// exceptions pass through.
long NumeroError(const std::function<void()>& f)
{
    try {
        f();
    } catch (const ErrorVB& e) {
        return e.Numero();
    }
    return 0;
}

} // namespace

TEST(Cp1252, BytesExactosEnAmbosSentidos)
{
    // The text and the byte string hold the same characters, one as Unicode and one in the code
    // page.
    const QString texto = QString::fromUtf8("Respondió Sí ñÑ¿¡º€");
    const QByteArray bytes("Respondi\xF3 S\xED \xF1\xD1\xBF\xA1\xBA\x80");
    EXPECT_EQ(ACp1252(texto), bytes);
    EXPECT_EQ(DeCp1252(bytes), texto);
    // Outside the code page: one "?" per character, also for a surrogate pair.
    EXPECT_EQ(ACp1252(QString::fromUtf8("a\u4e2db\U0001F600c\u0080")), QByteArray("a?b?c?"));
    // Every byte survives a round trip, the undefined ones included.
    QByteArray todos;
    for (int b = 0; b < 256; ++b)
        todos.append(char(b));
    // Decoding and then encoding all 256 byte values must give the same bytes back.
    EXPECT_EQ(ACp1252(DeCp1252(todos)), todos);
}

TEST(ArchivosTexto, EscribirSobrescribirYAnexar)
{
    const QString ruta = Ruta("Control.dat");
    // Each line, the last empty one included, ends with CR LF, and the default mode replaces the
    // file.
    EscribirLineas(ruta, {"uno", QString::fromUtf8("dós"), ""});
    EXPECT_EQ(LeerArchivo(ruta), QByteArray("uno\r\nd\xF3s\r\n\r\n"));
    EscribirLineas(ruta, {"tres"}, ModoEscritura::Anexar);
    EXPECT_EQ(LeerArchivo(ruta), QByteArray("uno\r\nd\xF3s\r\n\r\ntres\r\n"));
    EscribirLineas(ruta, {"nuevo"});
    EXPECT_EQ(LeerArchivo(ruta), QByteArray("nuevo\r\n"));
    EscribirLineas(Ruta("nuevo.log"), {"a"}, ModoEscritura::Anexar);  // append creates it
    EXPECT_EQ(LeerArchivo(Ruta("nuevo.log")), QByteArray("a\r\n"));

    // A missing folder raises error 76.
    EXPECT_EQ(NumeroError([] { EscribirLineas(Ruta("falta/x.dat"), {"a"}); }), 76);
}

TEST(ArchivosTexto, UnaExcepcionDejaElArchivoAnterior)
{
    const QString ruta = Ruta("T.DAT");
    EscribirLineas(ruta, {"viejo"});
    try {
        // Leaving the scope by an exception discards what the writer wrote and keeps the old file.
        EscritorLineas e(ruta);
        e.Escribir("a medias");
        throw std::runtime_error("falla");
    } catch (const std::runtime_error&) {
    }
    EXPECT_EQ(LeerArchivo(ruta), QByteArray("viejo\r\n"));
}

// A full disk is told as such, with the file: the generic access error would send the reader
// after permissions, in Spanish. (/dev/full refuses every write with ENOSPC.)
TEST(ArchivosTexto, UnDiscoLlenoSeDiceConSuRuta)
{
    if (!QFileInfo::exists("/dev/full"))
        GTEST_SKIP() << "no /dev/full";
    try {
        // /dev/full fails only when data reaches it, so a million bytes are written and Cerrar is
        // called to force the failure.
        EscritorLineas e("/dev/full", ModoEscritura::Anexar);
        for (int i = 0; i < 10000; ++i)
            e.Escribir(QString(100, QLatin1Char('x')));
        e.Cerrar();
        FAIL() << "the writes were taken";
    } catch (const ErrorVB& error) {
        // Error 61 carries the path and the errno in its text.
        EXPECT_EQ(error.Numero(), 61);
        EXPECT_EQ(error.Descripcion(), "Disco lleno: /dev/full: no queda espacio en el disco (errno 28)");
    }
}

TEST(ArchivosTexto, LeerLineasCrLfYLf)
{
    // CR LF and LF both end lines, and a final ending adds no empty line. An empty line before
    // that ending stays, and an empty file has no lines.
    const struct { const char* nombre; QByteArray bytes; QStringList lineas; } casos[] = {
        {"mixto", "a\r\nb\nc", {"a", "b", "c"}},
        {"final", "a\r\n\r\n", {"a", ""}},
        {"vacio", "", {}},
        {"acentos", "d\xF3s\n", {QString::fromUtf8("dós")}},
    };
    for (const auto& c : casos) {
        EscribirArchivo(Ruta(c.nombre), c.bytes);
        EXPECT_EQ(LeerLineas(Ruta(c.nombre)), c.lineas) << c.nombre;
    }
    LectorLineas lector(Ruta("final"));
    // Fin turns true after the last line, and reading past it raises 62. A missing file raises 53.
    EXPECT_EQ(lector.LeerLinea(), "a");
    EXPECT_FALSE(lector.Fin());
    EXPECT_EQ(lector.LeerLinea(), "");
    EXPECT_TRUE(lector.Fin());
    EXPECT_EQ(NumeroError([&] { lector.LeerLinea(); }), 62);
    EXPECT_EQ(NumeroError([] { LeerLineas(Ruta("no.txt")); }), 53);
}

TEST(ArchivosTexto, CamposComoInput)
{
    // Fields split at commas, with blanks around them dropped. Quotes protect a comma, text after
    // a closing quote is dropped and an empty field stays. A quote left open ends at the line end.
    EscribirArchivo(Ruta("BASES.TXT"),
             "Central,SUCURSAL1,  sa,Q1abc_-x,srv:1433\r\n"
             "\"Con, coma\" ,\"dos\"x,,  ultimo  \n"
             "\"sin cierre\r\n"
             "fin");
    LectorCampos lector(Ruta("BASES.TXT"));
    QStringList campos;
    while (!lector.Fin())
        campos << lector.LeerCampo();
    EXPECT_EQ(campos, (QStringList{"Central", "SUCURSAL1", "sa", "Q1abc_-x", "srv:1433",
                                   "Con, coma", "dos", "", "ultimo", "sin cierre", "fin"}));
    EXPECT_EQ(NumeroError([&] { lector.LeerCampo(); }), 62);
}

TEST(ArchivosTexto, ResolverYBuscarSinMayusculas)
{
    const QString dir = CarpetaPruebaActual();
    EscribirArchivo(Ruta("Control.dat"), "x");
    EscribirArchivo(Ruta("LOG.DAT"), "x");
    EscribirArchivo(Ruta("Log.dat"), "x");
    EscribirArchivo(Ruta("x.dat"), "x");
    EscribirArchivo(Ruta("x.dat.txt"), "x");

    // An exact name wins, then a single match in another case. With no match, the name as given is
    // joined to the folder. Two other-case matches are an error naming both.
    EXPECT_EQ(ResolverArchivo(dir, "LOG.DAT"), Ruta("LOG.DAT"));          // exact name first
    EXPECT_EQ(ResolverArchivo(dir, "CONTROL.DAT"), Ruta("Control.dat"));  // single other-case match
    EXPECT_EQ(ResolverArchivo(dir + "/", "FALTA.DAT"), Ruta("FALTA.DAT")); // none: the name as given
    try {
        ResolverArchivo(dir, "log.Dat");
        ADD_FAILURE() << "two candidates must be an error";
    } catch (const ErrorVB& e) {
        EXPECT_TRUE(e.Descripcion().contains("LOG.DAT") && e.Descripcion().contains("Log.dat"))
            << e.Descripcion().toStdString();
    }

    // The pattern ignores case and must match the whole name, so x.dat.txt is left out. ? stands
    // for one character, and a missing folder gives an empty list.
    QStringList dat = BuscarArchivos(dir, "*.DAT");
    dat.sort();
    EXPECT_EQ(dat, (QStringList{Ruta("Control.dat"), Ruta("LOG.DAT"), Ruta("Log.dat"), Ruta("x.dat")}));
    EXPECT_EQ(BuscarArchivos(dir, "?.DAT"), QStringList{Ruta("x.dat")});
    EXPECT_TRUE(BuscarArchivos(dir + "/falta", "*.DAT").isEmpty());
}

namespace {

TEST(Carpetas, NombreArchivoSeguroNoSaleDeSuCarpeta)
{
    const struct {
        const char* texto;
        const char* nombre;
    } casos[] = {
        {"0001", "0001"},       {" a b ", " a b "},   {"..", "_"},          {".", "_"},
        {"../x", ".._x"},       {"a\\..\\b", "a_.._b"}, {"a\tb\r\n", "a_b__"}, {"", ""},
        {"foto.v2.jpg", "foto.v2.jpg"},
    };
    for (const auto& c : casos) {
        // Each separator or control character becomes one underscore, and a whole name of . or ..
        // becomes _. The result stays inside its folder, and an empty text stays empty.
        const QString nombre = NombreArchivoSeguro(QString::fromUtf8(c.texto));
        EXPECT_EQ(nombre, QString::fromUtf8(c.nombre)) << c.texto;
        EXPECT_FALSE(nombre.contains(QLatin1Char('/')) || nombre.contains(QLatin1Char('\\')) ||
                     nombre == QLatin1String(".") || nombre == QLatin1String("..") || TieneCaracterControl(nombre))
            << c.texto;
    }
}

} // namespace
