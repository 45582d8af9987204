#pragma once

#include <QImage>
#include <QString>

#include <optional>

// The picture store: an article's picture kept under the picture folder with five BMP
// thumbnails in "thumbs0" to "thumbs4", and the resolution of configured folders.
//
// Every picture path goes through one resolution (CarpetaImagenes): the configured folder
// RutaImagenes, relative to the program folder unless absolute, "\" read as "/", with one
// trailing "/". So the window that shows a picture and the save that stores it meet in one folder
// whether or not the setting ends with a separator.

// A folder or file resolved against the program folder. "\" is read as "/". Fewer than 3
// characters give "". Absolute: beginning with "/" or two separators, or a drive letter and ":".
// A first "." at the second character or later names a file (returned as it is when absolute,
// else behind the program folder); any other path names a folder and gets one trailing "/".
QString RutaAbsoluta(const QString& ruta);

// The picture folder of a configured RutaImagenes, with one trailing "/": the program folder
// when the setting is blank; a short relative name is a folder of the program folder too.
QString CarpetaImagenes(const QString& rutaImagenes);

bool ExisteCarpeta(const QString& carpeta);
// Creates that one folder level; ErrorVB 76 when it cannot (a missing parent, say).
void CrearCarpeta(const QString& carpeta);

// The picture over a bitmap; none for a null image.
std::optional<QImage> ImagenDesdeBitmap(const QImage& bitmap);

// Thumbnail boxes in pixels, in the order they are made.
struct CajaMiniatura {
    int ancho, alto;
};
inline constexpr CajaMiniatura kCajasMiniatura[5] = {{20, 24}, {60, 80}, {100, 120}, {200, 240}, {300, 360}};

// Stores `origen` under the picture folder as <nombre>[_<indice>].<extension of origen> and makes
// its thumbnails <folder>/thumbsN/<nombre>.bmp from the stored copy. `destino` receives the
// stored picture's path (relative to the program folder when it lies inside it) before anything
// else is done. A source already in place (the same path, letter case and blanks aside) is not
// copied. A failed copy is shown ("No se pudo cargar la imagen ...") and gives false, and so
// does a thumbnail that cannot be written whole ("No se pudo guardar la miniatura ..."); a
// picture that cannot be read makes no thumbnails. Name parts that could leave the folder
// become "_".
bool GuardarImagenArticulo(const QString& rutaImagenes, const QString& origen, const QString& nombre, qint16 indice,
                           QString& destino);

// The picture encoded in `formato` ("JPG", "BMP") and written whole (EscrituraCompleta): a
// short file never takes the name. ErrorVB naming the file when it cannot be encoded or written.
void GuardarImagen(const QImage& imagen, const QString& ruta, const char* formato);

// One thumbnail of `imagen` fitted into the box: never enlarged, halves rounded to even,
// 24-bit RGB.
QImage Miniatura(const QImage& imagen, const CajaMiniatura& caja);
