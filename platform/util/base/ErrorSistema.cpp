#include "ErrorSistema.h"

#include <cerrno>

namespace {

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

} // namespace

QString TextoErrorSistema(int numero)
{
    return Motivo(numero) + QStringLiteral(" (errno %1)").arg(numero);
}
