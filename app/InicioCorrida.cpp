#include "InicioCorrida.h"

#include "Carpetas.h"
#include "Corrida.h"
#include "LineaSesion.h"
#include "LogError.h"
#include "Programa.h"

#include <QDateTime>
#include <QFile>
#include <QFileInfo>
#include <QStringList>

void AnunciarCorrida(int argc, char** argv)
{
    QStringList argumentos;
    for (int i = 1; i < argc; ++i)
        argumentos << QString::fromLocal8Bit(argv[i]);
    const DatosLineaSesion linea = LeerLineaSesion(argumentos.join(QLatin1Char(' ')));
    LineaTerminal(LineaInicioCorrida(NombrePrograma(), linea.base, linea.servidor, QDateTime::currentDateTime()));
}

int VerificarArranque(bool desatendida)
{
    const QString motivoCarpeta = PrepararCarpetaPrograma();
    if (!motivoCarpeta.isEmpty()) {
        AvisarInicioFallido(QStringLiteral("INTERCAMBIO_HOME"), motivoCarpeta, desatendida);
        return 1;
    }
    const QString temporal = CarpetaTemporal();
    if (!QFileInfo(temporal).isDir()) {
        AvisarInicioFallido(QStringLiteral("TEMP"), QStringLiteral("la carpeta temporal ") + temporal + QStringLiteral(" no existe"),
                            desatendida);
        return 1;
    }
    const QFileInfo ajustes(EnCarpeta(CarpetaPrograma(), QStringLiteral("intercambio.ini")));
    if (ajustes.exists() && !QFile(ajustes.filePath()).open(QIODevice::ReadOnly)) {
        AvisarInicioFallido(QStringLiteral("intercambio.ini"),
                            QStringLiteral("el archivo de ajustes ") + ajustes.filePath() +
                                QStringLiteral(" no se puede leer con este usuario"),
                            desatendida);
        return 1;
    }
    return 0;
}
