#include "LogError.h"

#include "ArchivosTexto.h"
#include "Carpetas.h"
#include "ErrorVB.h"
#include "EscrituraCompleta.h"
#include "Programa.h"

#include <cstdio>

namespace {
int gLineasLog = 0;
int gFallosLog = 0;
} // namespace

QString MensajeError(long numero, const QString& descripcion)
{
    return QStringLiteral("Ha ocurrido el Siguiente Error (%1) %2").arg(numero).arg(descripcion.trimmed());
}

QString PalabraRespuesta(int respuesta)
{
    switch (respuesta) {
    case 2: return QStringLiteral("Cancelar");
    case 3: return QStringLiteral("Abortar");
    case 4: return QStringLiteral("Reintentar");
    case 5: return QStringLiteral("Ignorar");
    case 6: return QStringLiteral("Sí");
    case 7: return QStringLiteral("No");
    default: return {};
    }
}

QString TextoLineaLogError(const QDateTime& momento, const QString& rutina, const QString& mensaje,
                           int respuesta)
{
    const QString parteRutina =
        rutina.isEmpty() ? QString() : (QStringLiteral("- ") + rutina).trimmed();
    return momento.toString(QStringLiteral("MM-dd-yyyy HH:mm:ss")) + QStringLiteral(" Rutina: ") +
           parteRutina + QStringLiteral(" Mensaje ") + mensaje.trimmed() +
           QStringLiteral(" Respondió : ") + PalabraRespuesta(respuesta);
}

QString ArchivoLogErrores()
{
    const QString temporal = CarpetaTemporalNombrada();
    return EnCarpeta(temporal.isEmpty() ? CarpetaPrograma() : temporal, QStringLiteral("QLERR.LOG"));
}

bool LineaLogError(const QString& archivo, const QString& rutina, const QString& mensaje,
                   int respuesta)
{
    ++gLineasLog;
    // Told on the terminal first: a log that cannot be written must not silence the error.
    const QString rutinaVisible = rutina.trimmed().isEmpty() ? QString() : rutina.trimmed() + QStringLiteral(": ");
    LineaTerminal(NombrePrograma().toLower() + QStringLiteral(": ") + rutinaVisible + mensaje.trimmed(), true);
    // One open, write and close per line, since two reporters may append to the same file; a
    // line the disk took in part is taken back, as half a line would spoil the next one.
    try {
        EscrituraCompleta log(archivo, EscrituraCompleta::Modo::Anexar);
        log.Escribir(ACp1252(TextoLineaLogError(QDateTime::currentDateTime(), rutina, mensaje, respuesta)) + "\r\n");
        log.Confirmar();
        return true;
    } catch (const ErrorVB& e) {
        // A log that lost a line is told once; the caller's run counts as failed (FallosLogError).
        if (gFallosLog++ == 0)
            LineaTerminal(NombrePrograma().toLower() + QStringLiteral(": no se pudo escribir el registro de errores: ") +
                              e.Descripcion(),
                          true);
        return false;
    }
}

int LineasLogError()
{
    return gLineasLog;
}

int FallosLogError()
{
    return gFallosLog;
}

QString DondeVerErrores()
{
    // The log's folder follows TEMP, TMP or TMPDIR: a reader of a cron mail is told where it is.
    return gFallosLog == 0 ? QStringLiteral("ver ") + ArchivoLogErrores()
                           : QStringLiteral("ver la salida de errores: ") + ArchivoLogErrores() +
                                 QStringLiteral(" no se pudo escribir");
}

void LineaTerminal(const QString& texto, bool error)
{
    std::FILE* destino = error ? stderr : stdout;
    const QByteArray bytes = texto.toLocal8Bit() + '\n';
    std::fwrite(bytes.constData(), 1, size_t(bytes.size()), destino);
    std::fflush(destino);
}
