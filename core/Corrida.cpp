/*
 * Decides what kind of run the program is and formats the start, finish and failure lines it
 * prints. VerificarArranque checks the program folder, then the temporary folder, then the
 * settings file. AvisarInicioFallido reports the first problem to the error log, or to standard
 * error when the log's folder is missing, and adds a finish line for unattended runs.
 * FinPorErrorNoAtrapado turns an uncaught exception into a log line and exit status 1.
 */
#include "Corrida.h"

#include "Ajustes.h"
#include "Carpetas.h"
#include "ErrorSistema.h"
#include "LineaSesion.h"
#include "LogError.h"
#include "Mensajes.h"
#include "Programa.h"
#include "Terminar.h"
#include "Tipos.h"
#include "ValoresGlobales.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>

#include <typeinfo>

// Letter case is ignored, so either program name matches whatever its capitalisation.
bool EsNombreAnfitrion(const QString& programa)
{
    return programa.compare(QLatin1String("Quintrelo"), Qt::CaseInsensitive) == 0 ||
           programa.compare(QLatin1String("dolvenar"), Qt::CaseInsensitive) == 0;
}

bool EsCorridaAnfitrion()
{
    return EsNombreAnfitrion(NombrePrograma());
}

bool CorridaDesatendida()
{
    // Any non-blank additional parameter makes the run unattended.
    return !gParametroAdicional.trimmed().isEmpty();
}

bool LineaDesatendida(const QString& linea)
{
    // A host run counts as unattended whatever the line holds; any other run needs the line to
    // carry a non-blank @ParametroAdicional.
    if (EsCorridaAnfitrion())
        return true;
    QString parametro;
    return ValorLineaSesion(linea, QStringLiteral("@ParametroAdicional"), parametro) && !parametro.trimmed().isEmpty();
}

bool HayPantalla()
{
    return Mensajes::HayPantalla();
}

ErrorVB ErrorObjetoCerrado(const QString& detalle, const QString& fuente)
{
    QString texto = QStringLiteral("No se permite esta operación si el objeto está cerrado.");
    // Example: detalle "Recordset" gives "...cerrado. (Recordset)"; an empty detail adds nothing.
    if (!detalle.isEmpty())
        texto += QStringLiteral(" (") + detalle + QLatin1Char(')');
    return ErrorVB(ado::err::ObjetoCerrado, texto, fuente);
}

bool CorridaDeEnvio(const QString& programa)
{
    return programa.compare(QLatin1String("CORVEXA4"), Qt::CaseInsensitive) == 0;
}

QString LineaInicioCorrida(const QString& programa, const QString& base, const QString& servidor,
                           const QDateTime& momento, const QString& carpetaPrograma)
{
    // Blank base or server names print as "(sin nombre)", and the time prints as day/month/year on
    // a 24-hour clock.
    return QStringLiteral("Inicio del %1: %2, base %3 del servidor %4, %5, carpeta del programa %6")
        .arg(CorridaDeEnvio(programa) ? QStringLiteral("envio") : QStringLiteral("ciclo"), programa,
             base.trimmed().isEmpty() ? QStringLiteral("(sin nombre)") : base.trimmed(),
             servidor.trimmed().isEmpty() ? QStringLiteral("(sin nombre)") : servidor.trimmed(),
             momento.toString(QStringLiteral("dd/MM/yyyy HH:mm:ss")), carpetaPrograma);
}

QString LineaFinSinEmpezar(const QString& programa, const QString& motivo, int estado)
{
    return (CorridaDeEnvio(programa) ? QStringLiteral("Fin del envio: %1, nada enviado; estado %2")
                                     : QStringLiteral("Fin del ciclo: %1; estado %2"))
        .arg(motivo, QString::number(estado));
}

QString LineaFinOtraCorrida(const QString& programa, const QString& motivo)
{
    // The first arg call fills %1 to %3 with texts and the second fills %4 with
    // kEstadoOtraCorrida; for a run that is not a send, %2 becomes empty.
    return QStringLiteral("Fin del %1: no se pudo iniciar el sistema, %2otra corrida tiene el trabajo: %3; estado %4")
        .arg(CorridaDeEnvio(programa) ? QStringLiteral("envio") : QStringLiteral("ciclo"),
             CorridaDeEnvio(programa) ? QStringLiteral("nada enviado, ") : QString(), motivo)
        .arg(kEstadoOtraCorrida);
}

void AvisarInicioFallido(const QString& rutina, const QString& motivo, bool desatendida)
{
    // When the log's folder is what is missing, standard error is all.
    const QString log = ArchivoLogErrores();
    // Only the folder is checked, so a log file that does not exist yet still gets the line.
    if (QFileInfo(log).dir().exists())
        LineaLogError(log, rutina, motivo, 0);
    else
        LineaTerminal(NombrePrograma().toLower() + QStringLiteral(": ") + rutina + QStringLiteral(": ") + motivo, true);
    if (desatendida)
        LineaTerminal(LineaFinSinEmpezar(NombrePrograma(), motivo));
}

void AnunciarCorrida(const QString& linea)
{
    const DatosLineaSesion datos = LeerLineaSesion(linea);
    LineaTerminal(LineaInicioCorrida(NombrePrograma(), datos.base, datos.servidor, QDateTime::currentDateTime(),
                                     CarpetaPrograma()));
}

int VerificarArranque(bool desatendida)
{
    // The checks stop at the first failure and return 1; 0 means all three passed.
    const QString motivoCarpeta = PrepararCarpetaPrograma();
    if (!motivoCarpeta.isEmpty()) {
        AvisarInicioFallido(QStringLiteral("INTERCAMBIO_HOME"), motivoCarpeta, desatendida);
        return 1;
    }
    const QFileInfo temporal(CarpetaTemporal());
    if (!temporal.isDir()) {
        const QString porque = temporal.exists() ? QStringLiteral(" no es una carpeta") : QStringLiteral(" no existe");
        AvisarInicioFallido(QStringLiteral("TEMP"), QStringLiteral("la carpeta temporal ") + temporal.filePath() + porque,
                            desatendida);
        return 1;
    }
    QFile ajustes(Ajustes::Archivo());
    // A missing settings file is accepted; only one that exists but cannot be opened for reading
    // stops the start. The QFile closes itself when it goes out of scope.
    if (ajustes.exists() && !ajustes.open(QIODevice::ReadOnly)) {
        AvisarInicioFallido(QStringLiteral("intercambio.ini"),
                            QStringLiteral("el archivo de ajustes ") + ajustes.fileName() +
                                QStringLiteral(" no se puede leer: ") + TextoErrorArchivo(ajustes),
                            desatendida);
        return 1;
    }
    return 0;
}

int FinPorErrorNoAtrapado(const QString& rutina, const std::exception& e)
{
    // An ErrorVB is logged with its number and description; any other exception is logged with its
    // type name only.
    const auto* vb = dynamic_cast<const ErrorVB*>(&e);
    LineaLogError(ArchivoLogErrores(), rutina,
                  vb ? MensajeError(vb->Numero(), vb->Descripcion())
                     : QStringLiteral("Error interno (%1)").arg(QString::fromLocal8Bit(typeid(e).name())),
                  0);
    DecirUltimaLinea(1);
    return 1;
}
