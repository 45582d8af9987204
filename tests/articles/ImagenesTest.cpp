/*
 * Tests for the article picture helpers: fitting a size into a box without enlarging it, resolving
 * folder and file paths against the test's own folder, copying a picture into the picture folder
 * with five BMP thumbnails, building a web search address, and downloading a picture by barcode
 * from a local Python HTTP server. Each test writes its inputs under the current test folder with
 * Imagen. It checks results by reading files back and by listing folders with Archivos. Cases that
 * end in a message box queue an answer with Mensajes::Responder before the call, then read the
 * recorded question.
 */
#include "ClienteHttp.h"
#include "ImagenArticulo.h"
#include "Rt_ImgThumbs.h"
#include "Stuff10.h"

#include "Carpetas.h"
#include "Fixtures.h"
#include "Mensajes.h"
#include "Servidores.h"

#include <gtest/gtest.h>

#include <QDir>
#include <QDirIterator>
#include <QFileInfo>
#include <QImage>
#include <QtEndian>

namespace {

// The current test folder as an absolute path ending in '/', the base that relative picture
// folders such as "Imagenes" are expected to resolve against.
QString Programa() { return QDir(CarpetaPruebaActual()).absolutePath() + QLatin1Char('/'); }

// Writes a solid dark green picture of the given size and format, creating its parent folders
// first, and returns the path so a call can be passed straight in as a source; a failed save is a
// non-fatal test failure.
QString Imagen(const QString& ruta, int ancho, int alto, const char* formato)
{
    QImage imagen(ancho, alto, QImage::Format_RGB32);
    imagen.fill(Qt::darkGreen);
    QDir().mkpath(QFileInfo(ruta).absolutePath());
    EXPECT_TRUE(imagen.save(ruta, formato)) << ruta.toStdString();
    return ruta;
}

// Every file under a folder, relative to it, sorted.
QStringList Archivos(const QString& carpeta)
{
    QStringList archivos;
    // Recursive so thumbnails in the thumbsN subfolders are listed, and Hidden so no leftover file
    // escapes the comparison.
    QDirIterator it(carpeta, QDir::Files | QDir::Hidden, QDirIterator::Subdirectories);
    while (it.hasNext())
        archivos << QDir(carpeta).relativeFilePath(it.next());
    // Sorted so the result can be compared with an expected QStringList whatever order the
    // iterator yields.
    archivos.sort();
    return archivos;
}

// Fitting scales by the tighter side and never enlarges: 400x100 into 300x360 scales by 300/400 =
// 0.75 to 300x75; 333x500 into 20x24 scales by 24/500 = 0.048 to 15.984x24; 10x10 into 20x24 stays
// 10x10.
TEST(Proporcion, AjustaSinAgrandar)
{
    const struct {
        float ancho, alto, maxAncho, maxAlto, anchoEsperado, altoEsperado;
    } casos[] = {
        {400, 100, 300, 360, 300, 75},   {800, 600, 20, 24, 20, 15},      {600, 800, 20, 24, 18, 24},
        {1000, 1000, 60, 80, 60, 60},    {300, 1000, 300, 360, 108, 360}, {333, 500, 20, 24, 15.984f, 24},
        {10, 10, 20, 24, 10, 10},        {6000, 3000, 2775, 2415, 2775, 1387.5f},
    };
    for (const auto& c : casos) {
        float ancho = 0, alto = 0;
        AjustarProporcion(c.ancho, c.alto, c.maxAncho, c.maxAlto, ancho, alto);
        EXPECT_FLOAT_EQ(ancho, c.anchoEsperado) << c.ancho << "x" << c.alto;
        EXPECT_FLOAT_EQ(alto, c.altoEsperado) << c.ancho << "x" << c.alto;
    }
    // The fitted width of 15.984 comes out as a whole 16 pixels in the thumbnail picture.
    const QImage m = Miniatura(QImage(333, 500, QImage::Format_RGB32), kCajasMiniatura[0]);
    EXPECT_EQ(m.size(), QSize(16, 24));

    // The window's picture box, 2775 x 2415 twips: fitted and centred.
    const Colocacion grande = ColocarImagen(6000, 3000, 2775, 2415);
    EXPECT_FLOAT_EQ(grande.x, 0);
    // 6000x3000 fits to 2775x1387.5, filling the width, so x is 0 and y = (2415 - 1387.5) / 2 =
    // 513.75.
    EXPECT_FLOAT_EQ(grande.y, 513.75f);
    const Colocacion chica = ColocarImagen(1500, 1000, 2775, 2415);
    // 1500x1000 already fits and keeps its size, so it is only centred: x = (2775 - 1500) / 2 =
    // 637.5, y = (2415 - 1000) / 2 = 707.5.
    EXPECT_FLOAT_EQ(chica.x, 637.5f);
    EXPECT_FLOAT_EQ(chica.y, 707.5f);
    EXPECT_FLOAT_EQ(chica.ancho, 1500);
}

// Relative names resolve against Programa, backslashes become '/', folders gain a trailing '/',
// and drive, UNC and Unix roots are kept as given; "ab" resolves to an empty string.
TEST(RutaAbsoluta, CarpetasYArchivos)
{
    const QString p = Programa();
    const struct {
        const char* ruta;
        QString resuelta;
    } casos[] = {
        {"Imagenes", p + "Imagenes/"},
        {"Imagenes\\", p + "Imagenes/"},
        {"Imagenes\\foto.jpg", p + "Imagenes/foto.jpg"},
        {"C:\\Fotos", "C:/Fotos/"},
        {"C:\\Fotos\\a.jpg", "C:/Fotos/a.jpg"},
        {"\\\\servidor\\fotos", "//servidor/fotos/"},
        {"/var/fotos", "/var/fotos/"},
        {"ab", ""},
    };
    for (const auto& c : casos)
        EXPECT_EQ(RutaAbsoluta(QString::fromUtf8(c.ruta)), c.resuelta) << c.ruta;

    // The picture folder is one folder with or without its trailing separator.
    for (const char* base : {"Imagenes", "Imagenes\\", "Imagenes/", " Imagenes "})
        EXPECT_EQ(CarpetaImagenes(QString::fromUtf8(base)), p + "Imagenes/") << base;
    EXPECT_EQ(CarpetaImagenes(QStringLiteral("/var/fotos")), QStringLiteral("/var/fotos/"));
    // A blank name trims down to the program folder itself rather than to a subfolder.
    EXPECT_EQ(CarpetaImagenes(QStringLiteral("  ")), p);
    EXPECT_EQ(CarpetaImagenes(QStringLiteral("im")), p + "im/");
}

// The picture is copied as <code>.<extension> and destino is set to the relative path; a thumbnail
// of the same code is written in each of thumbs0 to thumbs4, keeping the 4:3 shape of 1024x768.
TEST(GuardarImagenArticulo, GuardaYHaceMiniaturas)
{
    const QString carpeta = Programa() + "Imagenes/";
    QString destino;
    ASSERT_TRUE(GuardarImagenArticulo(QStringLiteral("Imagenes"), Imagen(Programa() + "fuera/foto.jpg", 1024, 768, "JPG"),
                                      QStringLiteral("0001"), 0, destino));
    EXPECT_EQ(destino, QStringLiteral("Imagenes/0001.jpg"));
    EXPECT_EQ(QImage(carpeta + "0001.jpg").size(), QSize(1024, 768));
    const QSize tamanos[] = {{20, 15}, {60, 45}, {100, 75}, {200, 150}, {300, 225}};
    for (int n = 0; n < 5; ++n) {
        const QString miniatura = carpeta + QStringLiteral("thumbs%1/0001.bmp").arg(n);
        const QImage m(miniatura);
        EXPECT_EQ(m.size(), tamanos[n]) << n;
        EXPECT_EQ(LeerArchivo(miniatura).left(2), QByteArray("BM"));
        EXPECT_EQ(m.depth(), 32) << "Qt reads 24-bit BMP as RGB32";
        // Bytes 28-29 of a BMP file hold its bits per pixel, so this checks the file on disk is
        // 24-bit even though Qt loads it as 32-bit.
        EXPECT_EQ(qFromLittleEndian<quint16>(LeerArchivo(miniatura).constData() + 28), 24) << n;
    }

    // A small picture keeps its size; a further picture takes the stored picture's thumbnails.
    ASSERT_TRUE(GuardarImagenArticulo(QStringLiteral("Imagenes\\"), Imagen(Programa() + "fuera/chica.png", 10, 10, "PNG"),
                                      QStringLiteral("0001"), 2, destino));
    // Index 2 adds "_2" to the stored name and keeps the source's own png extension.
    EXPECT_EQ(destino, QStringLiteral("Imagenes/0001_2.png"));
    // Thumbnails are named by the code alone, so thumbs0/0001.bmp now holds the 10x10 picture, not
    // enlarged to its box.
    EXPECT_EQ(QImage(carpeta + "thumbs0/0001.bmp").size(), QSize(10, 10));

    // Already in place, named in other letters and with blanks: nothing copied (a copy from that
    // name would fail on a case-sensitive disk), the thumbnails made again.
    QFile::remove(carpeta + "thumbs4/0001.bmp");
    // The source, with blanks around it and an upper-case extension, is the stored 0001.jpg
    // itself; thumbs4 was removed first to show the thumbnails are rebuilt.
    EXPECT_TRUE(GuardarImagenArticulo(QStringLiteral("Imagenes"), QStringLiteral("  ") + carpeta + "0001.JPG ",
                                      QStringLiteral("0001"), 0, destino));
    EXPECT_EQ(QImage(carpeta + "thumbs4/0001.bmp").size(), QSize(300, 225));
}

TEST(GuardarImagenArticulo, NombresYFallas)
{
    const QString origen = Imagen(Programa() + "fuera/foto.jpg", 40, 30, "JPG");
    QString destino;

    EXPECT_TRUE(GuardarImagenArticulo(QStringLiteral("Imagenes"), origen, QStringLiteral(" a b "), 0, destino));
    // The stored name is trimmed, while the thumbnail checked next keeps the blanks of the code as
    // given.
    EXPECT_EQ(destino, QStringLiteral("Imagenes/a b.jpg"));
    EXPECT_TRUE(QFileInfo::exists(Programa() + "Imagenes/thumbs1/ a b .bmp"));

    // A name that would climb out of the folder stays inside it.
    EXPECT_TRUE(GuardarImagenArticulo(QStringLiteral("Imagenes"), origen, QStringLiteral("../x"), 0, destino));
    // The '/' becomes '_', so the file lands inside the folder as ".._x.jpg".
    EXPECT_EQ(destino, QStringLiteral("Imagenes/.._x.jpg"));
    // Six names holding "x": the stored picture and its five thumbnails, all under Imagenes.
    EXPECT_EQ(Archivos(Programa() + "Imagenes").filter(QStringLiteral("x")).size(), 6);
    EXPECT_FALSE(QFileInfo::exists(Programa() + "x.jpg"));
    EXPECT_FALSE(QFileInfo::exists(Programa() + "Imagenes/thumbs0/../x.bmp"));

    // Queued before the failing call so the message box it raises is answered and recorded.
    Mensajes::Responder(vbOK);
    const QString falta = Programa() + "fuera/falta.jpg";
    EXPECT_FALSE(GuardarImagenArticulo(QStringLiteral("Otra"), falta, QStringLiteral("0002"), 0, destino));
    // destino is filled in even though the source could not be loaded.
    EXPECT_EQ(destino, QStringLiteral("Otra/0002.jpg"));
    ASSERT_EQ(Mensajes::Preguntas().size(), 1u);
    EXPECT_EQ(Mensajes::Preguntas()[0].texto, QStringLiteral("No se pudo cargar la imagen ") + falta + "\nen Otra/0002.jpg");
    EXPECT_EQ(Mensajes::Preguntas()[0].estilo, vbOKOnly);
    // A failed load leaves no file behind in the target folder.
    EXPECT_EQ(Archivos(Programa() + "Otra"), QStringList());
}

TEST(ImagenArticulo, BusquedaWeb)
{
    // The '/' missing from the base is added, the words are trimmed, and spaces become '+'.
    EXPECT_EQ(DireccionBusquedaWeb(QStringLiteral("https://buscador.example/"), QStringLiteral("  three words here ")),
              QStringLiteral("https://buscador.example/search?q=three+words+here"));
    // '&', '#', '%', '+' and the UTF-8 bytes of 'ñ' are percent-encoded; '.' and '~' pass
    // unchanged.
    EXPECT_EQ(DireccionBusquedaWeb(QStringLiteral("https://b.example"), QStringLiteral("a&b #1 50% c+d ñ.~")),
              QStringLiteral("https://b.example/search?q=a%26b+%231+50%25+c%2Bd+%C3%B1.~"));
    // With no base address there is no search address.
    EXPECT_EQ(DireccionBusquedaWeb({}, QStringLiteral("algo")), QString());
}

TEST(ImagenArticulo, DescargaPorCodigo)
{
    // Files under respuestas are what the server answers with; registro collects the request paths
    // it receives, checked at the end of the test.
    const QString respuestas = Programa() + "respuestas/";
    const QString registro = Programa() + "pedidos.log";
    Imagen(respuestas + "UPC/7790001.png", 30, 20, "PNG");
    EscribirArchivo(respuestas + "UPC/7790002.png", "<html><body>no</body></html>");
    EscribirArchivo(registro, {});
    ServidorPython servidor(QStringLiteral("servidor_http.py"), {respuestas, registro});
    ASSERT_NE(servidor.Puerto(), 0) << servidor.Diagnostico().toStdString();
    const QString base = QStringLiteral("http://127.0.0.1:%1/").arg(servidor.Puerto());

    const QString carpeta = Programa() + "Imagenes/";
    QDir().mkpath(carpeta);
    // The code is trimmed and the temporary name is TMP_<code>.jpg inside the picture folder.
    const QString temporal = RutaTemporalImagen(carpeta, QStringLiteral(" 0001 "));
    EXPECT_EQ(temporal, carpeta + "TMP_0001.jpg");

    const auto hallada = DescargarImagenCodigo(base, QStringLiteral(" 7790001 "), temporal);
    ASSERT_TRUE(hallada.has_value());
    EXPECT_EQ(hallada->size(), QSize(30, 20));
    // The downloaded picture is returned in memory and its temporary file is already deleted.
    EXPECT_EQ(Archivos(carpeta), QStringList());   // shown, then deleted

    // A picture left by a paste is neither taken for the barcode's nor touched.
    EscribirArchivo(temporal, "pegada");
    // A missing file, an HTML body that is no picture, and an empty base each give no picture.
    EXPECT_FALSE(DescargarImagenCodigo(base, QStringLiteral("7790404"), temporal).has_value());
    EXPECT_FALSE(DescargarImagenCodigo(base, QStringLiteral("7790002"), temporal).has_value());
    EXPECT_FALSE(DescargarImagenCodigo({}, QStringLiteral("7790001"), temporal).has_value());
    // The pasted file's content survives all three failed attempts.
    EXPECT_EQ(LeerArchivo(temporal), QByteArray("pegada"));
    EXPECT_EQ(Archivos(carpeta), QStringList{QStringLiteral("TMP_0001.jpg")});

    EXPECT_FALSE(DescargarImagenCodigo(base, QStringLiteral("a/b?c#d"), temporal).has_value());
    const QStringList pedidos = QString::fromUtf8(LeerArchivo(registro)).split('\n', Qt::SkipEmptyParts);
    // Requests arrive in call order as /UPC/<trimmed code>.png, with '/', '?' and '#' of the code
    // percent-encoded; the call with an empty base sent no request.
    EXPECT_EQ(pedidos, (QStringList{"/UPC/7790001.png", "/UPC/7790404.png", "/UPC/7790002.png", "/UPC/a%2Fb%3Fc%23d.png"}));
}

} // namespace

namespace {

// A picture server whose body never ends: the download stops at its bound, with a Spanish
// reason and nothing left on disk, long before the time-out.
TEST(ImagenArticulo, UnaDescargaSinFinSeCortaEnSuLimite)
{
    const QString registro = Programa() + "pedidos.log";
    EscribirArchivo(registro, {});
    ServidorPython servidor(QStringLiteral("servidor_http.py"), {Programa(), registro});
    ASSERT_NE(servidor.Puerto(), 0) << servidor.Diagnostico().toStdString();
    const QString base = QStringLiteral("http://127.0.0.1:%1/").arg(servidor.Puerto());
    const QString carpeta = Programa() + "Imagenes/";
    QDir().mkpath(carpeta);

    // The server's endless body is cut at 20 MB and the partial file is removed.
    const http::Respuesta r = http::Descargar(base + "sinfin/1.png", carpeta + "x.png");
    EXPECT_FALSE(r.realizada);
    EXPECT_EQ(r.error, "la respuesta supera los 20 MB admitidos");
    EXPECT_FALSE(QFileInfo::exists(carpeta + "x.png"));
    // The barcode download through the same endless path fails as well and leaves no temporary
    // file.
    EXPECT_FALSE(DescargarImagenCodigo(base + "sinfin", QStringLiteral("7790001"), carpeta + "TMP_1.jpg").has_value());
    EXPECT_EQ(Archivos(carpeta), QStringList());
}

} // namespace
