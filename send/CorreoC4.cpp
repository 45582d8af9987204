/*
 * Builds the mail sender's settings file, runs the sender on it and keeps a copy of the attached
 * archive in a dated store under the program folder. EnviarCorreo writes cfgMail.txt whole and
 * runs the sender only when that write succeeded. MotivoRemitente turns the sender's result into a
 * reason. The archive is then copied whether or not the mail went. Each failing step is shown
 * through Avisar with its path and reason while the later steps still run, and CorreoDesatendido
 * feeds EnviarCorreo the C4_MAIL address, stopping early when it is empty.
 */
#include "CorreoC4.h"

#include "Ajustes.h"
#include "ArchivosTexto.h"
#include "Carpetas.h"
#include "EscrituraCompleta.h"
#include "ConfiguracionTabla.h"
#include "Mensajes.h"
#include "Pasos.h"
#include "Proceso.h"
#include "Procesos.h"
#include "RutinasComunes.h"

#include <QDir>
#include <QFileInfo>

namespace {

const QString kAviso = QStringLiteral("Aviso al Usuario");

// The mail sender's exit codes that are no failure of its own.
constexpr int kRemitenteRechazado = 1;     // the server refused the message
constexpr int kRemitenteSinServidor = 4;   // no server was reached

void Avisar(const QString& ruta, const QString& motivo)
{
    // Unattended, the box goes to the error log and standard error.
    MsgBox(ruta + QStringLiteral(": ") + motivo, vbOKOnly + vbCritical, kAviso);
}

// Why the sender's run did not report the message taken; "" when it did.
QString MotivoRemitente(const proc::Resultado& r)
{
    // A sender that never started is explained by its start error alone.
    if (!r.Iniciado())
        return MensajeInicio(CodigoInicio(r.errorInicio));
    if (r.tiempoAgotado)
        return QStringLiteral("el remitente de correo no termin\u00f3 en %1 segundos").arg(kEsperaRemitenteMs / 1000);
    if (r.Exito())
        return {};
    // The sender's line reads "plumaro: what: why"; the box names the sender already.
    QString causa = r.ultimoError.trimmed();
    // Nine is the length of "plumaro: ", so "plumaro: smtp: refused" keeps "smtp: refused".
    if (causa.startsWith(QLatin1String("plumaro: ")))
        causa = causa.mid(9);
    // The sender's exit code tells a refusal from a server never reached and from its own
    // failures (settings, mail file, attachment).
    QString que;
    // The exit code is read only when senal is zero; a nonzero senal falls to the generic reason.
    if (r.senal == 0 && r.codigo == kRemitenteRechazado)
        que = QStringLiteral("el servidor de correo no acept\u00f3 el mensaje");
    else if (r.senal == 0 && r.codigo == kRemitenteSinServidor)
        que = QStringLiteral("no se lleg\u00f3 al servidor de correo");
    else
        que = QStringLiteral("el remitente de correo no pudo enviar el mensaje");
    // With no error line the number is shown instead: senal when nonzero, else the exit code. Exit
    // 4 with empty output gives "no se llegó al servidor de correo (código 4)".
    return que + (causa.isEmpty() ? QStringLiteral(" (c\u00f3digo %1)").arg(r.senal ? r.senal : r.codigo)
                                  : QStringLiteral(" (") + causa + QLatin1Char(')'));
}

bool EscribirCfgMail(const QString& ruta, const QByteArray& contenido)
{
    // A half-written file would make the sender mail the previous one's recipient.
    try {
        // A failed write is shown here with its path, so callers only see false.
        EscribirArchivoCompleto(ruta, contenido);
    } catch (const ErrorVB& e) {
        Avisar(ruta, e.Descripcion());
        return false;
    }
    return true;
}

bool AsegurarCarpeta(const QString& carpeta)
{
    const QFileInfo info(carpeta);
    if (info.isDir())
        return true;
    // A plain file under the folder's name cannot be replaced by a folder and stops the copy.
    if (info.exists()) {
        Avisar(carpeta, QStringLiteral("existe y no es una carpeta"));
        return false;
    }
    // mkdir makes one level only, which is why GuardarCopia walks the path level by level.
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
    // The levels are what follows the program folder: E-MAILS, ENVIOS, the day and the time, each
    // made in turn under the previous one.
    const QStringList niveles = destino.mid(carpetaPrograma.size()).split(QLatin1Char('/'), Qt::SkipEmptyParts);
    QString ruta = carpetaPrograma;
    for (const QString& nivel : niveles) {
        ruta = EnCarpeta(ruta, nivel);
        // The failing level was already shown; no copy is attempted below it.
        if (!AsegurarCarpeta(ruta))
            return;
    }
    // With no archive the store folders still exist but stay empty.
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
    // CR LF and lone CR both become LF first, so each break is rewritten exactly once: "a\r\nb"
    // becomes "a\nb", then "a\r\nMENSAJE=\nb".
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
    // EnviarCorreo reads this list by position: 0 is the program run, 1 the settings file written.
    return {EnCarpeta(carpetaHerramientas.isEmpty() ? carpetaPrograma : carpetaHerramientas, QStringLiteral("plumaro")),
            EnCarpeta(carpetaPrograma, QStringLiteral("cfgMail.txt")), QLatin1Char(';') + marca};
}

QString CarpetaCopiaCorreo(const QString& carpetaPrograma, const QDateTime& momento)
{
    return EnCarpeta(carpetaPrograma, QStringLiteral("E-MAILS/ENVIOS/") + momento.toString(QStringLiteral("dd-MM-yyyy")) +
                                          QLatin1Char('/') + momento.toString(QStringLiteral("HH.mm.ss")));
}

ResultadoCorreo EnviarCorreo(const DatosCorreo& datos, const QDateTime& momento)
{
    const QString carpeta = CarpetaPrograma();
    const QStringList orden =
        OrdenRemitente(carpeta, Ajustes::Leer(QStringLiteral("General"), QStringLiteral("MarcaSuite")).trimmed(),
                       CarpetaHerramientas());
    ResultadoCorreo resultado;
    resultado.destinatario = datos.destinatario.trimmed();
    // When the write fails the sender is not run, since it would read the previous settings file.
    if (EscribirCfgMail(orden[1], ContenidoCfgMail(datos))) {
        const proc::Resultado r =
            proc::Ejecutar({.argumentos = orden, .tiempoMaximoMs = kEsperaRemitenteMs, .capturarErrores = true});
        resultado.motivo = MotivoRemitente(r);
        resultado.aceptado = resultado.motivo.isEmpty();
        // A sender that could not start is reported against its program path; a refused mail is
        // reported against the address.
        if (!r.Iniciado())
            Avisar(orden[0], resultado.motivo);
        else if (!resultado.aceptado)
            Avisar(QStringLiteral("El correo a ") + datos.destinatario.trimmed() + QStringLiteral(" no se envi\u00f3"),
                   resultado.motivo);
    } else {
        resultado.motivo = QStringLiteral("no se pudo escribir ") + orden[1];
    }
    // Runs on every path, so the archive is kept even when the mail failed.
    GuardarCopia(datos.archivo, carpeta, momento);
    return resultado;
}

ResultadoCorreo CorreoDesatendido(const QString& archivo)
{
    const QString direccion = Cfg(QStringLiteral("C4_MAIL")).trimmed();
    if (direccion.isEmpty()) {
        // Returns not accepted with an empty destinatario.
        ResultadoCorreo sinDireccion{false, QStringLiteral("C4_MAIL sin direcci\u00f3n"), {}};
        Avisar(sinDireccion.motivo, archivo + QStringLiteral(" no se envi\u00f3 por correo"));
        return sinDireccion;
    }
    return EnviarCorreo({.destinatario = direccion, .asunto = {}, .mensaje = {}, .archivo = archivo});
}
