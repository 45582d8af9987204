#include "Corrida.h"

#include "Carpetas.h"
#include "LogError.h"
#include "Mensajes.h"
#include "Pasos.h"
#include "Programa.h"
#include "Tipos.h"
#include "ValoresGlobales.h"

#include <QFileInfo>

bool CorridaDeEnvio(const QString& programa)
{
    return programa.compare(QLatin1String("CORVEXA4"), Qt::CaseInsensitive) == 0;
}

QString LineaInicioCorrida(const QString& programa, const QString& base, const QString& servidor,
                           const QDateTime& momento, const QString& carpetaPrograma)
{
    return QStringLiteral("Inicio del %1: %2, base %3 del servidor %4, %5, carpeta del programa %6")
        .arg(CorridaDeEnvio(programa) ? QStringLiteral("envio") : QStringLiteral("ciclo"), programa,
             base.trimmed().isEmpty() ? QStringLiteral("(sin nombre)") : base.trimmed(),
             servidor.trimmed().isEmpty() ? QStringLiteral("(sin nombre)") : servidor.trimmed(),
             momento.toString(QStringLiteral("dd/MM/yyyy HH:mm:ss")), carpetaPrograma);
}

QString LineaFinSinEmpezar(const QString& programa, const QString& motivo)
{
    return CorridaDeEnvio(programa) ? QStringLiteral("Fin del envio: %1, nada enviado; estado 1").arg(motivo)
                                    : QStringLiteral("Fin del ciclo: %1; estado 1").arg(motivo);
}

void AvisarInicioFallido(const QString& rutina, const QString& motivo, bool desatendida)
{
    // The log lives in the temporary folder; when that is what is missing, standard error is all.
    if (QFileInfo(CarpetaTemporal()).isDir())
        LineaLogError(ArchivoLogErrores(), rutina, motivo, 0);
    else
        LineaTerminal(NombrePrograma().toLower() + QStringLiteral(": ") + rutina + QStringLiteral(": ") + motivo, true);
    if (desatendida)
        LineaTerminal(LineaFinSinEmpezar(NombrePrograma(), motivo));
}
