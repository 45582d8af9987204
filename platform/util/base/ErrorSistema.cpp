/*
 * Turns system error numbers and Qt file failures into Spanish texts that keep a number for the
 * log. TextoErrorSistema looks the errno up in a fixed table with a generic fallback and appends
 * "(errno N)". TextoErrorArchivo has only Qt's error text. It searches errno values 1 to 133 for
 * one whose system text equals that text. It then treats a folder that failed to open as EISDIR,
 * and otherwise falls back to a text chosen by Qt's error kind.
 */
#include "ErrorSistema.h"

#include <QFileDevice>
#include <QFileInfo>

#include <cerrno>

namespace {

// Any number not listed, zero included, gets the generic "error del sistema"; the caller still
// shows the number in parentheses.
QString Motivo(int numero)
{
    switch (numero) {
    case EPERM: return QStringLiteral("operaci\u00f3n no permitida");
    case ENOENT: return QStringLiteral("no existe el archivo o la carpeta");
    case EIO: return QStringLiteral("error de entrada o salida del disco");
    case EACCES: return QStringLiteral("permiso denegado");
    case EEXIST: return QStringLiteral("el archivo ya existe");
    case ENOTDIR: return QStringLiteral("una parte de la ruta no es una carpeta");
    case EISDIR: return QStringLiteral("es una carpeta");
    case EINVAL: return QStringLiteral("argumento no v\u00e1lido");
    // The per-process limit and the system-wide limit read the same to a user.
    case EMFILE:
    case ENFILE: return QStringLiteral("demasiados archivos abiertos");
    case EFBIG: return QStringLiteral("el archivo es demasiado grande");
    case ENOSPC: return QStringLiteral("no queda espacio en el disco");
    case EROFS: return QStringLiteral("el disco es de solo lectura");
    case ENAMETOOLONG: return QStringLiteral("el nombre es demasiado largo");
    case ENOMEM: return QStringLiteral("memoria insuficiente");
    case EDQUOT: return QStringLiteral("se agot\u00f3 la cuota de disco");
    case ELOOP: return QStringLiteral("demasiados enlaces simb\u00f3licos en la ruta");
    case EXDEV: return QStringLiteral("el destino est\u00e1 en otro disco");
    case EBUSY: return QStringLiteral("el recurso est\u00e1 ocupado");
    case ETXTBSY: return QStringLiteral("el archivo est\u00e1 en uso");
    case ENOTEMPTY: return QStringLiteral("la carpeta no est\u00e1 vac\u00eda");
    case EILSEQ: return QStringLiteral("datos con un formato no reconocido");
    default: return QStringLiteral("error del sistema");
    }
}

// Kinds not listed, such as NoError, FatalError or UnspecifiedError, fall to "error del archivo".
QString MotivoArchivo(QFileDevice::FileError tipo)
{
    switch (tipo) {
    case QFileDevice::ReadError: return QStringLiteral("no se pudo leer el archivo");
    case QFileDevice::WriteError: return QStringLiteral("no se pudo escribir el archivo");
    case QFileDevice::OpenError: return QStringLiteral("no se pudo abrir el archivo");
    case QFileDevice::ResourceError: return QStringLiteral("faltan recursos del sistema");
    case QFileDevice::RemoveError: return QStringLiteral("no se pudo borrar el archivo");
    case QFileDevice::RenameError: return QStringLiteral("no se pudo renombrar el archivo");
    case QFileDevice::PositionError: return QStringLiteral("no se pudo ubicar la posici\u00f3n en el archivo");
    case QFileDevice::ResizeError: return QStringLiteral("no se pudo cambiar el tama\u00f1o del archivo");
    case QFileDevice::PermissionsError: return QStringLiteral("no se pudieron cambiar los permisos del archivo");
    case QFileDevice::CopyError: return QStringLiteral("no se pudo copiar el archivo");
    default: return QStringLiteral("error del archivo");
    }
}

} // namespace

// Example: ENOENT, which is 2 on Linux, gives "no existe el archivo o la carpeta (errno 2)".
QString TextoErrorSistema(int numero)
{
    return Motivo(numero) + QStringLiteral(" (errno %1)").arg(numero);
}

QString TextoErrorArchivo(const QFileDevice& archivo)
{
    const QString dicho = archivo.errorString();
    // The first number whose text matches wins, so two numbers sharing a text yield the lower one.
    for (int numero = 1; numero < 134; ++numero)   // the numbers Linux gives errno
        if (qt_error_string(numero) == dicho)
            return TextoErrorSistema(numero);
    // Qt refuses a folder in its own words.
    if (archivo.error() == QFileDevice::OpenError && QFileInfo(archivo.fileName()).isDir())
        return TextoErrorSistema(EISDIR);
    // No errno matched, so Qt's own enum value is what goes in the parentheses.
    return MotivoArchivo(archivo.error()) + QStringLiteral(" (QFileDevice %1)").arg(int(archivo.error()));
}
