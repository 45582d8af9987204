#include "Errors.h"

#include "Enlace.h"
#include "Sesion.h"
#include "Tipos.h"

#include <ErrorVB.h>

namespace ado {

const Error& Errors::Item(long i) const
{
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
