// The article window's picture: pasted, chosen from a file, downloaded by barcode, searched on
// the web, removed, shown fitted, and the picture steps of showing and saving an article.
#include "FrmArtAlta.h"

#include "Ajustes.h"
#include "CajaFoto.h"
#include "Carpetas.h"
#include "ControlesVB.h"
#include "DialogoArchivo.h"
#include "ErrorVB.h"
#include "ImagenArticulo.h"
#include "InfoSistema.h"
#include "LogError.h"
#include "Mensajes.h"
#include "Pasos.h"
#include "Rt_ImgThumbs.h"
#include "RutinasComunes.h"
#include "Stuff10.h"
#include "Utilidades.h"

#include <QClipboard>
#include <QDir>
#include <QFileInfo>
#include <QGuiApplication>
#include <QLabel>
#include <QLineEdit>
#include <QPixmap>

namespace {

// The pasted picture is written as JPEG: the name ends in ".jpg" and the store keeps the
// extension, so BMP data under it would be a picture that other programs misread.
void GuardarJpeg(const QImage& imagen, const QString& ruta)
{
    try {
        GuardarImagen(imagen, ruta, "JPG");
    } catch (const ErrorVB& e) {
        throw ErrorVB(e.Numero(), e.Descripcion(), QStringLiteral("FrmArtAlta"));
    }
}

} // namespace

void FrmArtAlta::AjustarProporcion(float ancho, float alto, float anchoMaximo, float altoMaximo, float& anchoAjustado,
                                   float& altoAjustado)
{
    ::AjustarProporcion(ancho, alto, anchoMaximo, altoMaximo, anchoAjustado, altoAjustado);
}

void FrmArtAlta::ReducirProporcional(float& lado, float& otroLado, float reduccion)
{
    ::ReducirProporcional(lado, otroLado, reduccion);
}

QString FrmArtAlta::CarpetaDeImagenes() const
{
    return ::CarpetaImagenes(CarpetaImagenes);
}

QString FrmArtAlta::RutaTemporal() const
{
    return RutaTemporalImagen(CarpetaDeImagenes(), Caja(QStringLiteral("IdArticulo"))->text());
}

void FrmArtAlta::AsignarFoto(const QString& Imagen)
{
    if (PuedeAbrirArchivo(Imagen)) {
        const QImage foto(Imagen);
        if (foto.isNull()) {
            // Qt reads no WMF, nor any file that is no picture: said, and the box left empty.
            MsgBox(QStringLiteral("No se pudo leer la imagen del archivo %1").arg(Imagen), vbOKOnly + vbCritical,
                   QStringLiteral("Aviso al operador!!!"));
            PicLogo->SetPicture(QImage());
            return;
        }
        PicLogo->SetPicture(foto);
        PicLogo->setToolTip(Imagen);
    } else {
        PicLogo->setToolTip(QStringLiteral("No existe el archivo..."));
    }
    PicLogo->repaint();
}

void FrmArtAlta::CmdBuscar1_Click()
{
    // Any failure ends the handler silently with the steps already done kept.
    Pasos pasos(QStringLiteral("CmdBuscar1_Click"), Pasos::Regla::OmitirFallidos, false);
    QString ruta;
    pasos([&] {
        if (!DialogoImagen)
            DialogoImagen = std::make_unique<DialogoArchivo>();
        DialogoImagen->Filtro = QStringLiteral("Archivos de Imagenes|*.Bmp;*.bmp;*.BMP;*.Jpg;*.jpg;*.JPG;"
                                               "*.Gif;*.gif;*.GIF;*.ico;*.ICO");
        DialogoImagen->Titulo = QStringLiteral("Buscar Archivos");
        DialogoImagen->NombreArchivo.clear();
        DialogoImagen->Abrir();
        ruta = DialogoImagen->NombreArchivo;
    });
    if (ruta.isEmpty())
        return;
    if (!pasos([&] { Caja(QStringLiteral("RutaImagen"))->setText(ruta.trimmed()); }))
        return;
    pasos([&] { AsignarFoto(ruta); });
}

void FrmArtAlta::CmdPegar_Click()
{
    auto reportar = [](const ErrorVB& e) { return gUtil->ReportarError(e); };
    QImage pegada;
    QString ruta;
    const std::function<void()> pasos[] = {
        [&] {
            pegada = QGuiApplication::clipboard()->image();
            if (pegada.isNull())
                throw ErrorVB(380, QStringLiteral("El portapapeles no contiene una imagen"), QStringLiteral("FrmArtAlta"));
            imglogo->setPixmap(QPixmap::fromImage(pegada));
        },
        [&] {
            ruta = RutaTemporal();
            QDir().mkpath(QFileInfo(ruta).absolutePath());   // a new installation has no picture folder yet
        },
        [&] { GuardarJpeg(pegada, ruta); },
        [&] { Caja(QStringLiteral("RutaImagen"))->setText(ruta); },
        [&] {
            const QImage guardada(ruta);
            if (guardada.isNull())
                throw ErrorVB(481, QStringLiteral("Imagen no válida: %1").arg(ruta), QStringLiteral("FrmArtAlta"));
            imglogo->setPixmap(QPixmap::fromImage(guardada));
            // The save paths store PicLogo's own picture: the pasted one is it from now on,
            // while the box keeps showing it fitted rather than at its own size.
            PicLogo->SetPicture(guardada, false);
        },
        [&] { Escalar_Imagen(imglogo->pixmap().toImage(), PicLogo); },
    };
    for (const auto& paso : pasos)
        if (ConReintento(paso, reportar) == Paso::Abortado)
            return;
}

void FrmArtAlta::CmdQuitar1_Click()
{
    imglogo->clear();
    PicLogo->SetPicture(QImage());
    // The fitted drawing of a paste would otherwise still show a picture that is no longer there.
    PicLogo->Cls();
    Caja(QStringLiteral("RutaImagen"))->clear();
}

void FrmArtAlta::CmdBuscarWeb_Click()
{
    const QString direccion = DireccionBusquedaWeb(Ajustes::Leer(QStringLiteral("Articulos"), QStringLiteral("Buscador")),
                                                   txtFields[1]->text());
    if (direccion.isEmpty()) {
        LineaLogError(ArchivoLogErrores(), QStringLiteral("CmdBuscarWeb_Click"),
                      QStringLiteral("No está configurado el buscador de imágenes ([Articulos] Buscador)"), 0);
        return;
    }
    gSistema->AbrirDocumento(this, QStringLiteral("open"), direccion, {}, {}, 0);
}

void FrmArtAlta::DescargarImagen()
{
    lblMensaje->setText(QStringLiteral("Descargando imagen..."));
    QLineEdit* barras = Caja(QStringLiteral("Codigo"));
    QString codigo = barras->text();
    if (codigo.trimmed().isEmpty())
        codigo = InputBox(QStringLiteral("Ingrese el codigo de barras"), QStringLiteral("Codigo de Barra"));
    codigo = codigo.trimmed();
    if (codigo.isEmpty()) {
        lblMensaje->setText(QStringLiteral("para descargar la imagen debe informar el codigo de barras..."));
        return;
    }
    barras->setText(codigo);
    std::optional<QImage> imagen;
    {
        QGuiApplication::setOverrideCursor(Qt::WaitCursor);
        struct Puntero {
            ~Puntero() { QGuiApplication::restoreOverrideCursor(); }
        } puntero;
        lblMensaje->setText(QStringLiteral("Descargando imagen..."));
        imagen = DescargarImagenCodigo(Ajustes::Leer(QStringLiteral("Articulos"), QStringLiteral("ServidorImagenes")),
                                       codigo, RutaTemporal());
    }
    if (!imagen) {
        lblMensaje->setText(QStringLiteral("No se encontro la imagen para el Codigo ") + codigo);
        return;
    }
    lblMensaje->setText(QStringLiteral("Imagen descargada con exito..."));
    PicLogo->SetPicture(*imagen);
}

void FrmArtAlta::Escalar_Imagen(const QImage& Img1, CajaFoto* Destino)
{
    if (Img1.isNull() || !Destino)
        return;
    Destino->Cls();
    float ancho = 0, alto = 0;
    TamanoEnTwips(Img1, ancho, alto);
    const float anchoCaja = float(PixelesATwips(Destino->width()));
    const float altoCaja = float(PixelesATwips(Destino->height()));
    float anchoAjustado = 0, altoAjustado = 0;
    AjustarProporcion(ancho, alto, anchoCaja, altoCaja, anchoAjustado, altoAjustado);
    Destino->PaintPicture(Img1, TwipsAPixeles((anchoCaja - anchoAjustado) / 2), TwipsAPixeles((altoCaja - altoAjustado) / 2),
                          TwipsAPixeles(anchoAjustado), TwipsAPixeles(altoAjustado));
}

void FrmArtAlta::MostrarImagenGuardada()
{
    // The save paths store the picture under the article id, the barcode's picture being an
    // older habit: the barcode's ".bmp" or ".jpg" first, then the id's.
    const QString carpeta = CarpetaDeImagenes();
    for (const QString& nombre : {Caja(QStringLiteral("Codigo"))->text().trimmed(),
                                  Caja(QStringLiteral("IdArticulo"))->text().trimmed()}) {
        if (nombre.isEmpty())
            continue;
        for (const char* extension : {".bmp", ".jpg"}) {
            const QString ruta = carpeta + NombreArchivoSeguro(nombre) + QLatin1String(extension);
            if (ExisteArchivo(ruta)) {
                AsignarFoto(ruta);
                Caja(QStringLiteral("RutaImagen"))->setText(ruta);
                return;
            }
        }
    }
}

QString FrmArtAlta::RutaImagenArticulo(const QString& idArticulo)
{
    if (!PicLogo->TieneFoto())
        return {};
    return CarpetaDeImagenes() + NombreArchivoSeguro(idArticulo.trimmed()) + QStringLiteral(".jpg");
}

void FrmArtAlta::GuardarImagen(const QString& idArticulo)
{
    if (!PicLogo->TieneFoto())
        return;
    const QString ruta = Caja(QStringLiteral("RutaImagen"))->text().trimmed();
    // A picture chosen from a file reaches here before anything has made the picture folder.
    QDir().mkpath(QFileInfo(ruta).absolutePath());
    GuardarJpeg(PicLogo->Picture(), ruta);
    QString destino;
    GuardarImagenArticulo(CarpetaImagenes, ruta, idArticulo.trimmed(), 0, destino);
}
