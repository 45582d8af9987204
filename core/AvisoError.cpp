#include "AvisoError.h"

#include "LogError.h"
#include "Mensajes.h"

#include <QFile>

QString TituloAvisoError(const ErrorVB& error, const QString& rutina)
{
    const QString parteRutina = rutina.isEmpty() ? QString() : QStringLiteral(" - ") + rutina;
    return error.Fuente() + parteRutina + QStringLiteral(" Aviso al operador!!! - 2 ");
}

int AvisoError(const ErrorVB& error, int botones, const QString& rutina)
{
    const QString archivo = ArchivoLogErrores();
    if (error.Numero() == 0) {
        // The log is opened on every call, so it exists afterwards even when nothing is written.
        QFile log(archivo);
        if (log.open(QIODevice::WriteOnly | QIODevice::Append))
            log.close();
        return 0;
    }
    QString mensaje = MensajeError(error.Numero(), error.Descripcion());
    while (mensaje.endsWith(QLatin1Char(' ')))
        mensaje.chop(1);
    // The service is told that this reporter writes its own line, so an unattended run logs the
    // error once, with the answer it was given.
    const int respuesta =
        Mensajes::MsgBox(mensaje, botones, TituloAvisoError(error, rutina), {.sinLineaLog = true});
    LineaLogError(archivo, rutina, mensaje, respuesta);
    return respuesta;
}

Paso ConAviso(const QString& rutina, const std::function<void()>& paso, int botones)
{
    return ConReintento(paso, [&](const ErrorVB& e) { return AvisoError(e, botones, rutina); });
}
