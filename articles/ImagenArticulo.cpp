#include "ImagenArticulo.h"

#include "Carpetas.h"
#include "ClienteHttp.h"
#include "EscrituraCompleta.h"
#include "Stuff10.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryFile>

QString DireccionBusquedaWeb(const QString& buscador, const QString& descripcion)
{
    const QString base = buscador.trimmed();
    if (base.isEmpty())
        return {};
    QString consulta;
    for (const char b : descripcion.trimmed().toUtf8()) {
        const auto c = static_cast<unsigned char>(b);
        if (c == ' ')
            consulta += QLatin1Char('+');
        else if ((c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || (c >= '0' && c <= '9') || c == '-' || c == '_' ||
                 c == '.' || c == '~')
            consulta += QLatin1Char(char(c));
        else
            consulta += QStringLiteral("%%1").arg(uint(c), 2, 16, QLatin1Char('0')).toUpper();
    }
    QString raiz = base;
    while (raiz.endsWith(QLatin1Char('/')))
        raiz.chop(1);
    return raiz + QStringLiteral("/search?q=") + consulta;
}

QString DireccionImagen(const QString& servidor, const QString& codigo)
{
    QString raiz = servidor.trimmed();
    if (raiz.isEmpty())
        return {};
    while (raiz.endsWith(QLatin1Char('/')))
        raiz.chop(1);
    return raiz + QStringLiteral("/UPC/") + http::SegmentoRuta(codigo.trimmed()) + QStringLiteral(".png");
}

QString RutaTemporalImagen(const QString& carpetaImagenes, const QString& idArticulo)
{
    return carpetaImagenes + QStringLiteral("TMP_") + NombreArchivoSeguro(idArticulo.trimmed()) + QStringLiteral(".jpg");
}

std::optional<QImage> DescargarImagenCodigo(const QString& servidor, const QString& codigo, const QString& rutaTemporal)
{
    const QString direccion = DireccionImagen(servidor, codigo);
    if (direccion.isEmpty())
        return std::nullopt;
    // A fresh name beside the temporary picture: a picture left there by a paste is not this
    // barcode's, and must neither be shown nor be lost when the download fails.
    const QString carpeta = QFileInfo(rutaTemporal).absolutePath();
    QDir().mkpath(carpeta);   // a new installation has no picture folder yet
    QTemporaryFile fresco(carpeta + QStringLiteral("/descarga_XXXXXX"));
    if (!fresco.open())
        return std::nullopt;
    const QString nuevo = fresco.fileName();
    fresco.close();
    if (!http::Descargar(direccion, nuevo).Correcta())
        return std::nullopt;
    const QImage imagen(nuevo);
    if (imagen.isNull())
        return std::nullopt;
    // rename(2) alone: it moves no bytes, so the picture under the temporary name is the one
    // just checked, whole; a copy made in its place could end short with nobody told.
    if (!RenombrarSinCopia(nuevo, rutaTemporal))
        return std::nullopt;
    fresco.setAutoRemove(false);
    const QImage mostrada(rutaTemporal);
    QFile::remove(rutaTemporal);
    return mostrada.isNull() ? std::optional<QImage>() : std::optional<QImage>(mostrada);
}

Colocacion ColocarImagen(float ancho, float alto, float anchoCaja, float altoCaja)
{
    Colocacion c{};
    AjustarProporcion(ancho, alto, anchoCaja, altoCaja, c.ancho, c.alto);
    c.x = (anchoCaja - c.ancho) / 2;
    c.y = (altoCaja - c.alto) / 2;
    return c;
}

void TamanoEnTwips(const QImage& imagen, float& ancho, float& alto)
{
    auto ppp = [](int puntosPorMetro) { return puntosPorMetro > 0 ? double(puntosPorMetro) * 0.0254 : 96.0; };
    ancho = float(imagen.width() * 1440.0 / ppp(imagen.dotsPerMeterX()));
    alto = float(imagen.height() * 1440.0 / ppp(imagen.dotsPerMeterY()));
}
