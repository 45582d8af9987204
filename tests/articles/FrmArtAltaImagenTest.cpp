// The article window's picture: paste, browse, remove, download, the picture of a shown
// article and the picture stored by F2.
#include "BaseArticulos.h"
#include "CajaFoto.h"
#include "Carpetas.h"
#include "FrmArtAlta.h"
#include "Servidores.h"

#include <QClipboard>
#include <QDir>
#include <QFileInfo>
#include <QGuiApplication>
#include <QImage>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>

namespace {

// Whether a label shows its whole text inside its own rectangle (wrapped, when it wraps).
bool Cabe(const QLabel& etiqueta)
{
    // Cabe asks the font metrics for the rectangle the text needs when it is laid out inside the
    // contents rectangle. It uses the label's alignment, plus the word-wrap flag when the label
    // wraps. The text fits only if both width and height stay within that rectangle. For example,
    // a label 200 pixels wide whose message needs 230 pixels fails when it does not wrap; when it
    // wraps, it passes only if the folded lines still fit the height.
    const QRect lugar = etiqueta.contentsRect();
    const int modo = int(etiqueta.alignment()) | (etiqueta.wordWrap() ? int(Qt::TextWordWrap) : 0);
    const QRect necesario = etiqueta.fontMetrics().boundingRect(lugar, modo, etiqueta.text());
    return necesario.width() <= lugar.width() && necesario.height() <= lugar.height();
}

// The fixture seeds one unit, article 10 with barcode 7790001234567, and the settings for the
// default VAT rate and the relative picture folder 'Imagenes'. Ids and barcodes are padded to 25
// characters by printf('%25s'), the length of the id box.
class ImagenVentana : public BaseArticulos {
protected:
    QStringList Extra() const override
    {
        return {
            "INSERT INTO V_TA_UNIDAD (IdUnidad, DESCRIPCION) VALUES ('  UN', 'Unidad')",
            "INSERT INTO V_MA_ARTICULOS (IDARTICULO, DESCRIPCION, CODIGOBARRA, IDUNIDAD, COSTO, PRECIO1, TASAIVA) "
            "VALUES (printf('%25s', '10'), 'Yerba', printf('%25s', '7790001234567'), '  UN', 100, 130, 10.5)",
            "INSERT INTO TA_CONFIGURACION (Grupo, Clave, Valor) VALUES ('DATOS', 'PIVA', '21'), "
            "('DATOS', 'RUTAIMAGENES', 'Imagenes')",
        };
    }

    // This is the absolute form of the 'Imagenes' setting under the test's folder, with a trailing
    // slash so that file names append directly. The tests compare the window's paths with it, so
    // it has to match the folder the window resolves.
    QString Carpeta() const { return QDir(CarpetaPruebaActual()).absolutePath() + QStringLiteral("/Imagenes/"); }

    // The picture is a solid opaque red. A drawn picture therefore never has a transparent pixel,
    // which is what the centre-pixel alpha check relies on.
    static QImage Dibujo(int ancho, int alto)
    {
        QImage imagen(ancho, alto, QImage::Format_RGB32);
        imagen.fill(Qt::red);
        return imagen;
    }
    // The folder is created first because QImage::save fails into a missing folder. The full path
    // is returned for comparison with the picture path box.
    QString Guardar(const QString& nombre, int ancho, int alto, const char* formato)
    {
        QDir().mkpath(Carpeta());
        EXPECT_TRUE(Dibujo(ancho, alto).save(Carpeta() + nombre, formato));
        return Carpeta() + nombre;
    }
};

// A pasted 800x600 picture goes to a temporary file and shows in both the photo box and the label.
// The save with F2 then stores it under the new article's id, together with its thumbnails.
TEST_F(ImagenVentana, PegarYGrabarGuardaLaImagenConSusMiniaturas)
{
    FrmArtAlta f;
    QGuiApplication::clipboard()->setImage(Dibujo(800, 600));
    f.txtFields[8]->setText(QStringLiteral("7790002"));
    f.CmdPegar->click();

    // Written as JPEG under the empty id's name, kept as the box's own picture for the save.
    const QString temporal = Carpeta() + "TMP_.jpg";
    EXPECT_EQ(f.Caja("RutaImagen")->text(), temporal);
    EXPECT_EQ(LeerArchivo(temporal).left(2), QByteArray("\xFF\xD8"));
    EXPECT_TRUE(f.PicLogo->TieneFoto());
    EXPECT_FALSE(f.imglogo->pixmap().isNull());
    // A non-zero alpha at the centre of the box's drawn image shows the picture was actually
    // painted, not just held.
    EXPECT_NE(f.PicLogo->Dibujo().pixelColor(f.PicLogo->width() / 2, f.PicLogo->height() / 2).alpha(), 0);

    f.Caja("Descripcion")->setText(QStringLiteral("Fideos"));
    f.Caja("Costo")->setText(QStringLiteral("10"));
    f.CmdAlta_Click();
    // The seeded article is 10, so the new one gets 11, and the picture path stored for it is
    // named after that id.
    EXPECT_EQ(f.CodArtNuevo.trimmed(), QStringLiteral("11"));
    EXPECT_EQ(Valor1("SELECT RUTAIMAGEN FROM V_MA_ARTICULOS WHERE IDARTICULO = printf('%25s', '11')"),
              Carpeta() + "11.jpg");
    EXPECT_EQ(LeerArchivo(Carpeta() + "11.jpg").left(2), QByteArray("\xFF\xD8"));
    // There are five thumbnail folders, thumbs0 to thumbs4, and each holds a BMP named after the
    // article id.
    for (int n = 0; n < 5; ++n)
        EXPECT_TRUE(QFileInfo::exists(Carpeta() + QStringLiteral("thumbs%1/11.bmp").arg(n))) << n;
    // The largest thumbnail keeps the 4:3 shape. Scaling 800x600 by 300/800 gives 300x225.
    EXPECT_EQ(QImage(Carpeta() + "thumbs4/11.bmp").size(), QSize(300, 225));
}

TEST_F(ImagenVentana, UnaImagenElegidaSinCarpetaDeImagenesSeGuardaConSusMiniaturas)
{
    // A new installation: the picture is chosen from another folder, and no picture folder exists.
    const QString foto = QDir(CarpetaPruebaActual()).filePath(QStringLiteral("elegida.png"));
    ASSERT_TRUE(Dibujo(400, 300).save(foto, "PNG"));
    // This guards the scenario: the save itself must create the picture folder and its thumbnail
    // folders.
    ASSERT_FALSE(QFileInfo::exists(Carpeta()));
    FrmArtAlta f;
    // This queues the path that the next file dialog returns.
    Mensajes::ResponderRuta(foto);
    f.CmdBuscar1->click();
    f.txtFields[8]->setText(QStringLiteral("7790002"));
    f.Caja("Descripcion")->setText(QStringLiteral("Fideos"));
    f.CmdAlta_Click();
    EXPECT_TRUE(f.Grabado);
    EXPECT_EQ(Valor1("SELECT RUTAIMAGEN FROM V_MA_ARTICULOS WHERE IDARTICULO = printf('%25s', '11')"), Carpeta() + "11.jpg");
    EXPECT_EQ(LeerArchivo(Carpeta() + "11.jpg").left(2), QByteArray("\xFF\xD8"));
    for (int n = 0; n < 5; ++n)
        EXPECT_TRUE(QFileInfo::exists(Carpeta() + QStringLiteral("thumbs%1/11.bmp").arg(n))) << n;
    // Exactly one question is recorded, so no warning box was raised about the missing folder.
    EXPECT_EQ(Mensajes::Preguntas().size(), 1u);   // the file dialog only
}

TEST_F(ImagenVentana, PortapapelesVacioYQuitar)
{
    FrmArtAlta f;
    QGuiApplication::clipboard()->clear();
    // The message about the empty clipboard is answered with vbAbort. Afterwards no picture may be
    // held.
    Mensajes::Responder(vbAbort);
    f.CmdPegar->click();
    ASSERT_EQ(Mensajes::Preguntas().size(), 1u);
    EXPECT_TRUE(Mensajes::Preguntas()[0].texto.contains(QStringLiteral("portapapeles")));
    EXPECT_FALSE(f.PicLogo->TieneFoto());

    QGuiApplication::clipboard()->setImage(Dibujo(40, 30));
    // The slash in the id is replaced, so the temporary name TMP_.._x.jpg stays inside the picture
    // folder.
    f.Caja("IdArticulo")->setText(QStringLiteral("../x"));   // a name part cannot climb out
    f.CmdPegar->click();
    const QString temporal = Carpeta() + "TMP_.._x.jpg";
    EXPECT_EQ(f.Caja("RutaImagen")->text(), temporal);
    // Removing the picture clears the photo box, the label's pixmap and the path box, but leaves
    // the temporary file on disk.
    f.CmdQuitar1->click();
    EXPECT_FALSE(f.PicLogo->TieneFoto());
    EXPECT_TRUE(f.imglogo->pixmap().isNull());
    EXPECT_EQ(f.Caja("RutaImagen")->text(), QString());
    EXPECT_TRUE(QFileInfo::exists(temporal));   // the next paste replaces it
}

TEST_F(ImagenVentana, BuscarYAsignarFoto)
{
    FrmArtAlta f;
    const QString foto = Guardar(QStringLiteral("foto.png"), 30, 20, "PNG");

    // An empty answer stands for a cancelled dialog, and nothing is assigned. The recorded
    // question carries the dialog's title and its filter as text: no WMF entry, and both spellings
    // of the jpg extension.
    Mensajes::ResponderRuta({});
    f.CmdBuscar1->click();
    EXPECT_EQ(f.Caja("RutaImagen")->text(), QString());
    EXPECT_FALSE(f.PicLogo->TieneFoto());
    ASSERT_EQ(Mensajes::Preguntas().size(), 1u);
    EXPECT_EQ(Mensajes::Preguntas()[0].titulo, QStringLiteral("Buscar Archivos"));
    EXPECT_FALSE(Mensajes::Preguntas()[0].texto.contains(QStringLiteral("Wmf"), Qt::CaseInsensitive));
    EXPECT_TRUE(Mensajes::Preguntas()[0].texto.contains(QStringLiteral("*.jpg;*.JPG")));

    Mensajes::ResponderRuta(foto);
    f.CmdBuscar1->click();
    EXPECT_EQ(f.Caja("RutaImagen")->text(), foto);
    EXPECT_EQ(f.PicLogo->Picture().size(), QSize(30, 20));
    EXPECT_EQ(f.PicLogo->toolTip(), foto);

    // The chosen path is trimmed before it is stored, so the surrounding spaces never reach the
    // box.
    Mensajes::ResponderRuta(QStringLiteral("  ") + foto + QStringLiteral(" "));
    f.CmdBuscar1->click();
    EXPECT_EQ(f.Caja("RutaImagen")->text(), foto);

    // A path that does not open: said in the tooltip, the earlier picture kept.
    f.AsignarFoto(Carpeta() + "falta.png");
    EXPECT_EQ(f.PicLogo->toolTip(), QStringLiteral("No existe el archivo..."));
    EXPECT_TRUE(f.PicLogo->TieneFoto());

    // A file Qt cannot decode (a WMF here): the box, and the picture emptied.
    const QString wmf = Carpeta() + "dibujo.wmf";
    // The length 16 is given explicitly so that the embedded zero bytes are kept. Without it,
    // QByteArray would stop at the first zero.
    EscribirArchivo(wmf, QByteArray("\xD7\xCD\xC6\x9A\0\0not really", 16));
    Mensajes::Responder(vbOK);
    f.AsignarFoto(wmf);
    const auto& caja = Mensajes::Preguntas().back();
    EXPECT_EQ(caja.titulo, QStringLiteral("Aviso al operador!!!"));
    // An undecodable file raises an OK-only critical box that names the file. The earlier picture
    // is then dropped as well.
    EXPECT_EQ(caja.estilo, vbOKOnly + vbCritical);
    EXPECT_TRUE(caja.texto.contains(wmf));
    EXPECT_FALSE(f.PicLogo->TieneFoto());
}

TEST_F(ImagenVentana, LaImagenDeUnArticuloMostrado)
{
    FrmArtAlta f;
    // With both a BMP and a JPG named after the barcode, the BMP is the one shown: 12x12, not
    // 14x14.
    const QString bmp = Guardar(QStringLiteral("7790001234567.bmp"), 12, 12, "BMP");
    Guardar(QStringLiteral("7790001234567.jpg"), 14, 14, "JPG");
    f.txtFields[8]->setText(QStringLiteral("7790001234567"));
    f.CampoValida(f.txtFields[8]);
    EXPECT_EQ(f.Caja("RutaImagen")->text(), bmp);
    EXPECT_EQ(f.PicLogo->Picture().size(), QSize(12, 12));

    // Saved pictures are named after the article id: shown when the barcode has none.
    QFile::remove(bmp);
    QFile::remove(Carpeta() + "7790001234567.jpg");
    const QString id = Guardar(QStringLiteral("10.jpg"), 16, 16, "JPG");
    // The window is reset so that the second lookup starts without the picture already loaded.
    f.Inicializa();
    f.txtFields[8]->setText(QStringLiteral("7790001234567"));
    f.CampoValida(f.txtFields[8]);
    EXPECT_EQ(f.Caja("RutaImagen")->text(), id);
    EXPECT_EQ(f.PicLogo->Picture().size(), QSize(16, 16));
}

TEST_F(ImagenVentana, DescargaYBusquedaWeb)
{
    const QString respuestas = QDir(CarpetaPruebaActual()).filePath(QStringLiteral("respuestas"));
    const QString registro = QDir(CarpetaPruebaActual()).filePath(QStringLiteral("pedidos.log"));
    QDir().mkpath(respuestas + "/UPC");
    ASSERT_TRUE(Dibujo(30, 20).save(respuestas + "/UPC/7790003.png", "PNG"));
    EscribirArchivo(registro, {});
    // A local Python server serves the respuestas folder and appends each requested path to
    // pedidos.log. The log lets the test see which downloads reached the server.
    ServidorPython servidor(QStringLiteral("servidor_http.py"), {respuestas, registro});
    // Port 0 means the server did not start. The diagnostic is printed before the test stops.
    ASSERT_NE(servidor.Puerto(), 0) << S(servidor.Diagnostico());
    EscribirAjustes(QStringLiteral("[Articulos]\nServidorImagenes=http://127.0.0.1:%1\n").arg(servidor.Puerto()));

    FrmArtAlta f;
    // With the barcode box empty the window asks for the code. The answer is trimmed, used for the
    // download and written into the barcode box.
    Mensajes::ResponderTexto(QStringLiteral(" 7790003 "));   // the barcode box is empty
    f.DescargarImagen();
    EXPECT_EQ(f.lblMensaje->text(), QStringLiteral("Imagen descargada con exito..."));
    EXPECT_EQ(f.PicLogo->Picture().size(), QSize(30, 20));
    EXPECT_EQ(f.txtFields[8]->text(), QStringLiteral("7790003"));
    // The downloaded picture leaves no temporary file under the empty id's name.
    EXPECT_FALSE(QFileInfo::exists(Carpeta() + "TMP_.jpg"));

    f.txtFields[8]->clear();
    Mensajes::ResponderTexto(QStringLiteral("  "));
    // A blank answer gives the long instruction message without a request. Cabe checks that the
    // message fits the label.
    f.DescargarImagen();
    EXPECT_EQ(f.lblMensaje->text(), QStringLiteral("para descargar la imagen debe informar el codigo de barras..."));
    EXPECT_TRUE(Cabe(*f.lblMensaje));

    f.txtFields[8]->setText(QStringLiteral("7790404"));
    f.DescargarImagen();
    EXPECT_EQ(f.lblMensaje->text(), QStringLiteral("No se encontro la imagen para el Codigo 7790404"));
    // Only two requests reached the server, each as /UPC/<barcode>.png, so the blank answer made
    // none.
    EXPECT_EQ(QString::fromUtf8(LeerArchivo(registro)), QStringLiteral("/UPC/7790003.png\n/UPC/7790404.png\n"));
    // The full 13 digits go into the not-found message, which still has to fit the label.
    f.txtFields[8]->setText(QStringLiteral("7790001234568"));   // a whole EAN-13 is read in full as well
    f.DescargarImagen();
    EXPECT_TRUE(f.lblMensaje->text().endsWith(QStringLiteral("7790001234568")));
    EXPECT_TRUE(Cabe(*f.lblMensaje));

    // No search engine configured: nothing opens, one line in the error log.
    f.Caja("Descripcion")->setText(QStringLiteral("Yerba mate"));
    // With no search engine set, clicking writes the handler's name into QLERR.LOG in the
    // temporary folder instead of opening anything.
    f.CmdBuscarWeb->click();
    EXPECT_TRUE(QString::fromLatin1(LeerArchivo(EnCarpeta(CarpetaTemporal(), QStringLiteral("QLERR.LOG"))))
                    .contains(QStringLiteral("CmdBuscarWeb_Click")));
}

} // namespace
