#include "CorreoC4.h"

#include "Ajustes.h"
#include "ArchivosTexto.h"
#include "Carpetas.h"
#include "ConfiguracionTabla.h"
#include "LogError.h"
#include "Mensajes.h"
#include "Pasos.h"
#include "Proceso.h"
#include "Procesos.h"
#include "RutinasComunes.h"

#include <QDir>
#include <QFileInfo>
#include <QSaveFile>

namespace {

const QString kAviso = QStringLiteral("Aviso al Usuario");

void Avisar(const QString& ruta, const QString& motivo)
{
    MsgBox(ruta + QStringLiteral(": ") + motivo, vbOKOnly + vbCritical, kAviso);
}

bool EscribirCfgMail(const QString& ruta, const QByteArray& contenido)
{
    // A half-written file would make the sender mail the previous one's recipient.
    QSaveFile archivo(ruta);
    if (!archivo.open(QIODevice::WriteOnly) || archivo.write(contenido) != contenido.size() || !archivo.commit()) {
        Avisar(ruta, archivo.errorString());
        return false;
    }
    return true;
}

bool AsegurarCarpeta(const QString& carpeta)
{
    const QFileInfo info(carpeta);
    if (info.isDir())
        return true;
    if (info.exists()) {
        Avisar(carpeta, QStringLiteral("existe y no es una carpeta"));
        return false;
    }
    if (!QDir().mkdir(carpeta)) {
        Avisar(carpeta, QStringLiteral("no se pudo crear la carpeta"));
        return false;
    }
    return true;
}

void GuardarCopia(const QString& archivo, const QString& carpetaPrograma, const QDateTime& momento)
{
    // Each level made when missing, so that an existing store is reused as it is.
    const QString destino = CarpetaCopiaCorreo(carpetaPrograma, momento);
    const QStringList niveles = destino.mid(carpetaPrograma.size()).split(QLatin1Char('/'), Qt::SkipEmptyParts);
    QString ruta = carpetaPrograma;
    for (const QString& nivel : niveles) {
        ruta = EnCarpeta(ruta, nivel);
        if (!AsegurarCarpeta(ruta))
            return;
    }
    if (!QFileInfo(archivo).isFile())
        return;
    const QString copia = EnCarpeta(destino, QFileInfo(archivo).fileName());
    if (!CopiarArchivo(archivo, copia))
        Avisar(copia, QStringLiteral("no se pudo copiar ") + archivo);
}

} // namespace

QByteArray ContenidoCfgMail(const DatosCorreo& datos)
{
    QString mensaje = datos.mensaje.trimmed();
    mensaje.replace(QLatin1String("\r\n"), QLatin1String("\n")).replace(QLatin1Char('\r'), QLatin1Char('\n'));
    mensaje.replace(QLatin1Char('\n'), QLatin1String("\r\nMENSAJE=\n"));
    const QString crlf = QStringLiteral("\r\n");
    return ACp1252(QStringLiteral("DESTINATARIO=") + datos.destinatario.trimmed() + crlf +
                   QStringLiteral("ASUNTO=") + datos.asunto.trimmed() + crlf +
                   QStringLiteral("MENSAJE=") + mensaje + crlf +
                   QStringLiteral("ARCHIVO=") + datos.archivo + crlf);
}

QStringList OrdenRemitente(const QString& carpetaPrograma, const QString& marca, const QString& carpetaHerramientas)
{
    return {EnCarpeta(carpetaHerramientas.isEmpty() ? carpetaPrograma : carpetaHerramientas, QStringLiteral("plumaro")), EnCarpeta(carpetaPrograma, QStringLiteral("cfgMail.txt")),
            QLatin1Char(';') + marca};
}

QString CarpetaCopiaCorreo(const QString& carpetaPrograma, const QDateTime& momento)
{
    return EnCarpeta(carpetaPrograma, QStringLiteral("E-MAILS/ENVIOS/") + momento.toString(QStringLiteral("dd-MM-yyyy")) +
                                          QLatin1Char('/') + momento.toString(QStringLiteral("HH.mm.ss")));
}

bool EnviarCorreo(const DatosCorreo& datos, const QDateTime& momento)
{
    const QString carpeta = CarpetaPrograma();
    const QStringList orden =
        OrdenRemitente(carpeta, Ajustes::Leer(QStringLiteral("General"), QStringLiteral("MarcaSuite")).trimmed(),
                       CarpetaHerramientas());
    bool iniciado = false;
    if (EscribirCfgMail(orden[1], ContenidoCfgMail(datos))) {
        const proc::Inicio inicio = proc::Lanzar({.argumentos = orden});
        iniciado = inicio.errorInicio == 0;
        if (!iniciado)
            Avisar(orden[0], MensajeInicio(CodigoInicio(inicio.errorInicio)));
    }
    GuardarCopia(datos.archivo, carpeta, momento);
    return iniciado;
}

QString CorreoDesatendido(const QString& archivo)
{
    const QString direccion = Cfg(QStringLiteral("C4_MAIL")).trimmed();
    if (direccion.isEmpty()) {
        LineaLogError(ArchivoLogErrores(), QStringLiteral("frmMailC4"),
                      QStringLiteral("C4_MAIL sin direcci\u00f3n: ") + archivo + QStringLiteral(" no se envi\u00f3 por correo"), 0);
        return {};
    }
    return EnviarCorreo({.destinatario = direccion, .asunto = {}, .mensaje = {}, .archivo = archivo}) ? direccion
                                                                                                       : QString();
}
