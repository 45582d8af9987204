#pragma once

#include <QImage>
#include <QString>

#include <optional>

// The rules behind the article window's picture buttons, free of widgets so tests reach them.

// The web search for a description: the engine's address ([Articulos] Buscador), "/search?q="
// and the trimmed description with blanks as "+" and every character but letters, digits, "-",
// "_", "." and "~" percent-encoded as UTF-8. "" without an engine.
QString DireccionBusquedaWeb(const QString& buscador, const QString& descripcion);

// The picture of a barcode on the image server ([Articulos] ServidorImagenes): the address,
// "/UPC/", the trimmed barcode as one path segment, ".png". "" without a server.
QString DireccionImagen(const QString& servidor, const QString& codigo);

// The window's temporary picture: the picture folder, "TMP_", the trimmed article id (made safe
// as a file name) and ".jpg".
QString RutaTemporalImagen(const QString& carpetaImagenes, const QString& idArticulo);

// Downloads the barcode's picture. It goes to a fresh name in the picture folder and counts only
// with a 2xx reply whose body decodes as a picture; it is then renamed to `rutaTemporal`,
// loaded and deleted. A failure leaves no file of its own and touches no older one. None when
// no picture came (no server, no reply, another status, a body that is no picture).
std::optional<QImage> DescargarImagenCodigo(const QString& servidor, const QString& codigo,
                                            const QString& rutaTemporal);

// Where a picture of `ancho` x `alto` twips is drawn in a box, fitted and centred (twips).
struct Colocacion {
    float x, y, ancho, alto;
};
Colocacion ColocarImagen(float ancho, float alto, float anchoCaja, float altoCaja);

// A picture's size in twips: pixels x 1440 / dots per inch, 96 when the picture names none.
void TamanoEnTwips(const QImage& imagen, float& ancho, float& alto);
