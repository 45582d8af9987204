/*
 * Stores an article's picture under the configured picture folder and derives its five BMP
 * thumbnails from the stored copy. Every folder goes through CarpetaImagenes, so the thumbnail
 * folders "thumbs0" to "thumbs4" sit directly under the same resolved folder as the picture.
 * GuardarImagenArticulo drives the whole path in a fixed order: work out the names, make the
 * folders, copy the file, then read the copy back and write each thumbnail through Miniatura and
 * GuardarImagen. Failures inside the lower helpers surface as ErrorVB and are turned into a
 * message box and false at the top.
 */
#include "Rt_ImgThumbs.h"

#include "Carpetas.h"
#include "ErrorVB.h"
#include "EscrituraCompleta.h"
#include "Mensajes.h"
#include "RutinasComunes.h"
#include "Stuff10.h"
#include "Utilidades.h"

#include <QBuffer>
#include <QDir>
#include <QFileInfo>

#include <cmath>
#include <filesystem>
#include <system_error>

namespace {

QString ConSeparador(const QString& carpeta)
{
    return gUtil->ConBarra(carpeta);
}

// Either test is enough: "/x" is absolute by its first character, and "C:/x" by the ":" in second
// place.
bool EsAbsoluta(const QString& ruta)
{
    return ruta.startsWith(QLatin1Char('/')) || (ruta.size() >= 2 && ruta.at(1) == QLatin1Char(':'));
}

} // namespace

QString RutaAbsoluta(const QString& ruta)
{
    // Paths of 0 to 2 characters give "" rather than the program folder.
    if (ruta.size() < 3)
        return {};
    QString r = ruta;
    r.replace(QLatin1Char('\\'), QLatin1Char('/'));
    const bool absoluta = EsAbsoluta(r);
    // Only the first dot counts, so "img.v2/a" is a file path and "fotos" (no dot) is a folder. A
    // leading dot (".cfg", index 0) also counts as a folder.
    const qsizetype punto = r.indexOf(QLatin1Char('.'));
    // For example "img\\a.jpg" becomes "img/a.jpg"; its dot is at 5 and it is relative, so the
    // result is the program folder followed by "img/a.jpg", with no separator added.
    if (punto >= 1)
        return absoluta ? r : ConSeparador(CarpetaPrograma()) + r;
    return absoluta ? ConSeparador(r) : ConSeparador(ConSeparador(CarpetaPrograma()) + r);
}

QString CarpetaImagenes(const QString& rutaImagenes)
{
    const QString base = rutaImagenes.trimmed();
    // A blank or all-space setting is the program folder itself, and unlike RutaAbsoluta there is
    // no three-character minimum.
    if (base.isEmpty())
        return ConSeparador(CarpetaPrograma());
    QString carpeta = base;
    carpeta.replace(QLatin1Char('\\'), QLatin1Char('/'));
    // A folder, whatever dots its name holds: RutaAbsoluta would take "img.v2" for a file.
    return ConSeparador(EsAbsoluta(carpeta) ? carpeta : ConSeparador(CarpetaPrograma()) + carpeta);
}

bool ExisteCarpeta(const QString& carpeta)
{
    return QFileInfo(carpeta).isDir();
}

void CrearCarpeta(const QString& carpeta)
{
    std::error_code error;
    // Only the last level is created; a missing parent makes the call fail and sets the error code
    // instead of throwing.
    std::filesystem::create_directory(std::filesystem::path(carpeta.toStdString()), error);
    if (error)
        throw ErrorVB(76, QStringLiteral("No se encontró la ruta de acceso: %1").arg(carpeta));
}

std::optional<QImage> ImagenDesdeBitmap(const QImage& bitmap)
{
    if (bitmap.isNull())
        return std::nullopt;
    return bitmap;
}

void GuardarImagen(const QImage& imagen, const QString& ruta, const char* formato)
{
    // Encoding goes to memory first, so a format that cannot be encoded throws before the
    // destination file is touched.
    QByteArray bytes;
    QBuffer memoria(&bytes);
    memoria.open(QIODevice::WriteOnly);
    if (!imagen.save(&memoria, formato))
        throw ErrorVB(75, QStringLiteral("No se pudo guardar la imagen en %1").arg(ruta));
    EscribirArchivoCompleto(ruta, bytes);
}

QImage Miniatura(const QImage& imagen, const CajaMiniatura& caja)
{
    float ancho = 0, alto = 0;
    AjustarProporcion(float(imagen.width()), float(imagen.height()), float(caja.ancho), float(caja.alto), ancho, alto);
    // nearbyint rounds a half to the even neighbour in the default rounding mode.
    const int w = std::max(1, int(std::nearbyint(double(ancho))));
    // The floor of 1 keeps a very thin source from asking scaled for a zero-pixel side.
    const int h = std::max(1, int(std::nearbyint(double(alto))));
    return imagen.scaled(w, h, Qt::IgnoreAspectRatio, Qt::SmoothTransformation).convertToFormat(QImage::Format_RGB888);
}

bool GuardarImagenArticulo(const QString& rutaImagenes, const QString& origen, const QString& nombre, qint16 indice,
                           QString& destino)
{
    QString carpetaOrigen, nombreOrigen, extension, unidad;
    gUtil->PartesRuta(origen.trimmed(), carpetaOrigen, nombreOrigen, extension, unidad);

    const QString carpeta = CarpetaImagenes(rutaImagenes);
    QString archivo = NombreArchivoSeguro(nombre.trimmed());
    // Index 0 adds no suffix; nombre "A1" with index 2 and extension "jpg" gives "A1_2.jpg".
    if (indice != 0)
        archivo += QLatin1Char('_') + QString::number(indice);
    archivo += QLatin1Char('.') + NombreArchivoSeguro(extension);
    const QString completo = carpeta + archivo;
    const QString programa = ConSeparador(CarpetaPrograma());
    // The prefix test is case-sensitive, so a path under the program folder spelled in other
    // letters stays absolute.
    destino = completo.startsWith(programa) ? completo.mid(programa.size()) : completo;

    // The second test ignores letter case and surrounding blanks, so "C:/P/img/0001.JPG " counts
    // as the same file as "c:/p/img/0001.jpg".
    const bool enSuLugar = destino == origen || completo.trimmed().compare(origen.trimmed(), Qt::CaseInsensitive) == 0;

    // Each folder level that is missing, in order; one that cannot be made is passed over (the
    // copy then reports it).
    for (const QString& c : {carpeta, carpeta + QStringLiteral("thumbs0"), carpeta + QStringLiteral("thumbs1"),
                             carpeta + QStringLiteral("thumbs2"), carpeta + QStringLiteral("thumbs3"),
                             carpeta + QStringLiteral("thumbs4")}) {
        try {
            if (!ExisteCarpeta(c))
                CrearCarpeta(c);
        } catch (const ErrorVB&) {
        }
    }

    // A source already in place is never copied onto itself; only a real copy can fail here.
    if (!enSuLugar && !CopiarArchivo(origen, completo)) {
        MsgBox(QStringLiteral("No se pudo cargar la imagen ") + origen + QLatin1Char('\n') + QStringLiteral("en ") + destino,
               vbOKOnly);
        return false;
    }

    // Thumbnails come from the stored copy, never from the source. A further picture's
    // thumbnails take the stored picture's names.
    // In place under other letters ("0001.JPG" for "0001.jpg"): the file as the disk names it.
    const QString almacenada = enSuLugar && !QFileInfo::exists(completo) ? RutaArchivoExistente(completo) : completo;
    // An unreadable picture still returns true, since the picture itself was stored.
    const auto imagen = ImagenDesdeBitmap(QImage(almacenada));
    if (!imagen)
        return true;
    const QString nombreMiniatura = NombreArchivoSeguro(nombre) + QStringLiteral(".bmp");
    // n selects both the folder thumbsN and kCajasMiniatura[n]. The first failure returns false,
    // and any thumbnails already written stay on disk.
    for (int n = 0; n < 5; ++n) {
        const QString ruta = carpeta + QStringLiteral("thumbs%1/").arg(n) + nombreMiniatura;
        try {
            GuardarImagen(Miniatura(*imagen, kCajasMiniatura[n]), ruta, "BMP");
        } catch (const ErrorVB& e) {
            MsgBox(QStringLiteral("No se pudo guardar la miniatura ") + ruta + QStringLiteral(": ") + e.Descripcion(),
                   vbOKOnly);
            return false;
        }
    }
    return true;
}
