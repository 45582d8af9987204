/*
 * Does the checks and the announcement that come before a run's work. AnunciarCorrida reads the
 * start-up line and prints the run's opening line on the terminal. VerificarArranque tests, in
 * this order, the program folder, the temporary folder and the settings file, and stops at the
 * first failure with status 1.
 */
#include "InicioCorrida.h"

#include "Carpetas.h"
#include "Corrida.h"
#include "LineaSesion.h"
#include "LogError.h"
#include "Programa.h"

#include <QDateTime>
#include <QFile>
#include <QFileInfo>

void AnunciarCorrida(const QString& linea)
{
    const DatosLineaSesion datos = LeerLineaSesion(linea);
    LineaTerminal(LineaInicioCorrida(NombrePrograma(), datos.base, datos.servidor, QDateTime::currentDateTime(),
                                     CarpetaPrograma()));
}

int VerificarArranque(bool desatendida)
{
    const QString motivoCarpeta = PrepararCarpetaPrograma();
    if (!motivoCarpeta.isEmpty()) {
        AvisarInicioFallido(QStringLiteral("INTERCAMBIO_HOME"), motivoCarpeta, desatendida);
        return 1;
    }
    const QString temporal = CarpetaTemporal();
    // The temporary folder must already exist; nothing here creates it.
    if (!QFileInfo(temporal).isDir()) {
        AvisarInicioFallido(QStringLiteral("TEMP"), QStringLiteral("la carpeta temporal ") + temporal + QStringLiteral(" no existe"),
                            desatendida);
        return 1;
    }
    const QFileInfo ajustes(EnCarpeta(CarpetaPrograma(), QStringLiteral("intercambio.ini")));
    // A missing intercambio.ini passes; only one that exists but cannot be opened for reading
    // fails. The QFile is opened only for this test.
    if (ajustes.exists() && !QFile(ajustes.filePath()).open(QIODevice::ReadOnly)) {
        AvisarInicioFallido(QStringLiteral("intercambio.ini"),
                            QStringLiteral("el archivo de ajustes ") + ajustes.filePath() +
                                QStringLiteral(" no se puede leer con este usuario"),
                            desatendida);
        return 1;
    }
    return 0;
}
