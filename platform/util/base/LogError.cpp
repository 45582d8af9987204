#include "LogError.h"

#include "ArchivosTexto.h"
#include "ErrorSistema.h"
#include "Programa.h"

#include <QFile>

#include <cstdio>

namespace {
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

bool LineaLogError(const QString& archivo, const QString& rutina, const QString& mensaje,
                   int respuesta)
{
    // Told on the terminal first: a log that cannot be written must not silence the error.
    const QString rutinaVisible = rutina.trimmed().isEmpty() ? QString() : rutina.trimmed() + QStringLiteral(": ");
    LineaTerminal(NombrePrograma().toLower() + QStringLiteral(": ") + rutinaVisible + mensaje.trimmed(), true);
    // One open, write and close per line: two reporters may append to the same file.
    QFile log(archivo);
    bool escrita = log.open(QIODevice::WriteOnly | QIODevice::Append);
    if (escrita) {
        const QByteArray linea =
            ACp1252(TextoLineaLogError(QDateTime::currentDateTime(), rutina, mensaje, respuesta)) + "\r\n";
        escrita = log.write(linea) == linea.size() && log.flush();
        log.close();
        escrita = escrita && log.error() == QFileDevice::NoError;
    }
    // A log that lost a line is told once; the caller's run counts as failed (FallosLogError).
    if (!escrita && gFallosLog++ == 0)
        LineaTerminal(NombrePrograma().toLower() + QStringLiteral(": no se pudo escribir el registro de errores ") + archivo +
                          QStringLiteral(": ") + TextoErrorArchivo(log),
                      true);
    return escrita;
}

int FallosLogError()
{
    return gFallosLog;
}

void LineaTerminal(const QString& texto, bool error)
{
    std::FILE* destino = error ? stderr : stdout;
    const QByteArray bytes = texto.toLocal8Bit() + '\n';
    std::fwrite(bytes.constData(), 1, size_t(bytes.size()), destino);
    std::fflush(destino);
}
