/*
 * Starts outside programs through proc::Ejecutar, waits for them and adds each wait to a running
 * nanosecond total. When a start fails, its errno is turned into a start code and the code into
 * the operator's text. The archiver is found with the shared finder gBuscador: first in the tools
 * folder and its subfolders, then directly in each absolute PATH folder, in order.
 */
#include "Procesos.h"

#include "Carpetas.h"
#include "Proceso.h"
#include "cFindFiles.h"

#include <QDir>
#include <QElapsedTimer>
#include <QFileInfo>

#include <cerrno>
#include <optional>

QString gRutaRar;
QString gRutaUnrar;
ObjetoGlobal<cFindFiles> gBuscador;

namespace {

// Nanoseconds summed over every Ejecutar call of this process, never reset; read by
// TiempoProgramasExternosNs.
qint64 tiempoExternos = 0;

bool Ejecutar(const QStringList& orden, const std::optional<QByteArray>& entrada, QString& mensaje,
              int* codigoSalida, QString* ultimoError = nullptr)
{
    proc::Orden o;
    o.argumentos = orden;
    o.entrada = entrada;
    // Standard error is captured only when the caller asked for its last line.
    o.capturarErrores = ultimoError != nullptr;
    QElapsedTimer reloj;
    reloj.start();
    const proc::Resultado r = proc::Ejecutar(o);
    // The wait is added even when the start failed, so failed attempts count in the total.
    tiempoExternos += reloj.nsecsElapsed();
    if (ultimoError)
        *ultimoError = r.ultimoError;
    if (!r.Iniciado()) {
        // The start failure's errno becomes a code and then a text, e.g. ENOENT gives 2, which
        // gives "Archivo no encontrado".
        mensaje = MensajeInicio(CodigoInicio(r.errorInicio));
        if (codigoSalida)
            *codigoSalida = -1;
        return false;
    }
    mensaje.clear();
    if (codigoSalida)
        *codigoSalida = r.senal != 0 ? 128 + r.senal : r.codigo;
    return true;
}

// A direct hit of the finder in one folder, when it is a program this user can run.
QString BuscarEn(const QString& carpeta, const QString& programa)
{
    QString hallado;
    gBuscador->Find(carpeta, programa, QString(), 1, hallado);
    const QFileInfo fi(hallado);
    // A hit counts only when it names an existing regular file this user may execute; otherwise ""
    // is returned.
    return !hallado.isEmpty() && fi.isFile() && fi.isExecutable() ? hallado : QString();
}

} // namespace

bool EjecutarYEsperar(const QStringList& orden, QString& mensaje, int* codigoSalida, QString* ultimoError)
{
    return Ejecutar(orden, std::nullopt, mensaje, codigoSalida, ultimoError);
}

bool EjecutarYEsperar(const QStringList& orden, const QByteArray& entrada, QString& mensaje,
                      int* codigoSalida, QString* ultimoError)
{
    return Ejecutar(orden, entrada, mensaje, codigoSalida, ultimoError);
}

qint64 TiempoProgramasExternosNs()
{
    return tiempoExternos;
}

int CodigoInicio(int numeroError)
{
    switch (numeroError) {
    case ENOENT:
        return 2;
    case ENOTDIR:
        return 3;
    case EACCES:
    case EPERM:
        return 5;
    case ENOMEM:
        return 8;
    case ENOEXEC:
        return 11;
    default:
        // Any other errno gives 0, which MensajeInicio turns into "Error desconocido".
        return 0;
    }
}

QString MensajeInicio(int codigo)
{
    switch (codigo) {
    case 2:
        return QStringLiteral("Archivo no encontrado");
    case 3:
        return QStringLiteral("Carpeta no existe");
    case 5:
        return QStringLiteral("Acceso denegado");
    case 8:
        return QStringLiteral("Sin memoria");
    case 11:
        return QStringLiteral("Invalid EXE file or error in EXE image");
    case 26:
        return QStringLiteral("A sharing violation occurred");
    case 27:
        return QStringLiteral("Incomplete or invalid file association");
    case 28:
        return QStringLiteral("DDE Time out");
    case 29:
        return QStringLiteral("DDE transaction failed");
    case 30:
        return QStringLiteral("DDE busy");
    case 31:
        return QStringLiteral("No association for file extension");
    case 32:
        return QStringLiteral("DLL no encontrada");
    default:
        return QStringLiteral("Error desconocido");
    }
}

QString BuscarRar(qint32 modo)
{
    // Modo 1 picks "unrar"; any other value, 0 included, picks "rar".
    const QString programa = modo == 1 ? QStringLiteral("unrar") : QStringLiteral("rar");
    // The previous finder is released so this search works on a new one, as the header describes.
    gBuscador.Liberar();
    gBuscador->SearchSubDirs = true;

    // The stand-ins live in the tools folder (the program folder, unless installed); a program of
    // the system is found where the shell would find it. Only a file directly in a folder is a
    // hit, so the PATH folders are not walked into.
    QString hallado = BuscarEn(CarpetaHerramientas(), programa);
    // Subfolder search is turned off before PATH, so each PATH folder is searched only for its
    // direct files.
    gBuscador->SearchSubDirs = false;
    // PATH is split on colons with empty entries dropped; relative entries such as "." or "bin"
    // are skipped, and the loop stops at the first hit, keeping PATH order.
    const QStringList ruta = qEnvironmentVariable("PATH").split(QLatin1Char(':'), Qt::SkipEmptyParts);
    for (qsizetype i = 0; hallado.isEmpty() && i < ruta.size(); ++i)
        if (QDir::isAbsolutePath(ruta[i]))
            hallado = BuscarEn(ruta[i], programa);
    return hallado;
}
