/*
 * Implements the Errors collection's bounds-checked lookup and the helpers that classify a failure
 * by native code, SQLSTATE or message text: a missing table or column, a missing permission, a
 * duplicate key, or a lock time-out. The detalle helpers build entries whose source is always
 * "ADODB" and throw them wrapped in FalloBD.
 */
#include "Errors.h"

#include "Enlace.h"
#include "Sesion.h"
#include "Tipos.h"

#include <ErrorVB.h>

#include <algorithm>

namespace ado {

const Error& Errors::Item(long i) const
{
    // A negative or past-the-end ordinal raises ElementoNoEncontrado with source ADODB.Errors
    // instead of indexing the vector.
    if (i < 0 || i >= Count())
        throw ErrorVB(err::ElementoNoEncontrado,
                      QStringLiteral("No se encontró el elemento en la colección que corresponde "
                                     "con el nombre o el ordinal pedido."),
                      QStringLiteral("ADODB.Errors"));
    return lista_[size_t(i)];
}

ErrorVB AErrorVB(const Error& e)
{
    return ErrorVB(e.Number, e.Description, e.Source, e.SQLState, e.NativeError);
}

bool FaltaTablaOColumna(const ErrorVB& e)
{
    // Lowercasing once lets the substring tests match any case: a message "ORA-00942" matches
    // "ora-00942".
    const QString d = e.Descripcion().toLower();
    return e.Numero() == err::TablaNoExiste || d.contains(QLatin1String("no such column")) ||
           d.contains(QLatin1String("invalid column name")) || d.contains(QLatin1String("ora-00904")) ||
           d.contains(QLatin1String("ora-00942"));
}

bool FaltaPermiso(const ErrorVB& e)
{
    const QString d = e.Descripcion().toLower();
    // Any of native 229, 230 or 1031, SQLSTATE 42501, or a matching message word is enough.
    return e.CodigoNativo() == 229 || e.CodigoNativo() == 230 || e.CodigoNativo() == 1031 ||
           e.EstadoSql() == QLatin1String("42501") || d.contains(QLatin1String("permission")) ||
           d.contains(QLatin1String("readonly")) || d.contains(QLatin1String("ora-01031"));
}

bool ClaveDuplicada(const Error& e)
{
    // 2601 is a unique index's, 2627 a constraint's (as the layer gives SQLite's); Oracle's is
    // known by its message, as above.
    return e.NativeError == nativo::ClaveDuplicada || e.NativeError == 2601 ||
           e.Description.contains(QLatin1String("ORA-00001"), Qt::CaseInsensitive);
}

bool FalloPorBloqueo(const ErrorVB& e)
{
    return e.CodigoNativo() == nativo::BloqueoAgotado;
}

bool FalloPorBloqueo(const Errors& errores)
{
    // Any entry counts, not only the first, so a lock code in a later entry still reports a lock;
    // an empty collection gives false.
    return std::any_of(errores.begin(), errores.end(), [](const Error& e) { return e.NativeError == nativo::BloqueoAgotado; });
}

namespace detalle {

Error ErrorAdo(long numero, const QString& descripcion, const QString& estado, long nativo)
{
    return Error{numero, descripcion, QStringLiteral("ADODB"), estado, nativo};
}

void Lanzar(long numero, const QString& descripcion, const QString& estado, long nativo)
{
    throw FalloBD(ErrorAdo(numero, descripcion, estado, nativo));
}

} // namespace detalle
} // namespace ado
