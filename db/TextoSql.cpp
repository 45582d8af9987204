/*
 * Builds SQL literal text from values, sorts ADO type codes into classes, and trims or splits
 * table, owner and file names, all on strings alone. ComillaTipoAdo yields the "'" form that
 * LiteralSql takes for dates and texts, and the empty form for every other class.
 */
#include "TextoSql.h"

#include "ErrorVB.h"

#include <algorithm>
#include <initializer_list>

namespace {

bool EnLista(long codigo, std::initializer_list<long> lista)
{
    return std::find(lista.begin(), lista.end(), codigo) != lista.end();
}

} // namespace

QString LiteralSql(const Valor& valor, const QString& tipo)
{
    // The "@" form is tested before the Null check, so a Null number becomes 0 rather than NULL.
    if (tipo == QLatin1String("@")) {
        if (valor.EsNulo())
            return QStringLiteral("0");
        // Four decimals at most, whatever the value's own precision: the number goes through
        // the currency type, whose text already has "." and no trailing zeros.
        return Moneda::DesdeDoble(NumeroInicial(valor.Texto())).Texto();
    }
    if (valor.EsNulo())
        return QStringLiteral("NULL");
    if (tipo == QLatin1String("'")) {
        QString t = valor.Texto();
        // Doubling apostrophes keeps the text inside one literal: it's gives 'it''s'.
        t.replace(QLatin1Char('\''), QStringLiteral("''"));
        return QLatin1Char('\'') + t + QLatin1Char('\'');
    }
    return valor.Texto();
}

bool EsTipoFechaAdo(long codigo) { return EnLista(codigo, {7, 64, 133, 134, 135, 137}); }
bool EsTipoTextoAdo(long codigo) { return EnLista(codigo, {8, 129, 130, 200, 201, 202, 203}); }
bool EsTipoNumericoAdo(long codigo)
{
    return EnLista(codigo, {2, 3, 4, 5, 14, 16, 17, 18, 19, 20, 21, 131});
}
bool EsTipoMonedaAdo(long codigo) { return codigo == 6; }
bool EsTipoBooleanoAdo(long codigo) { return codigo == 11; }

QString ComillaTipoAdo(long codigo)
{
    return EsTipoFechaAdo(codigo) || EsTipoTextoAdo(codigo) ? QStringLiteral("'") : QString();
}

bool CodigoTipoAdo(const Valor& qtype, long& codigo)
{
    if (qtype.EsNuloOVacio())
        return false;
    try {
        const double d = qtype.Doble();
        // A code must be whole: 8.5 is refused here and leaves codigo untouched, and text that is
        // no number makes Doble throw, which is caught below.
        if (d != double(long(d)))
            return false;
        codigo = long(d);
        return true;
    } catch (const ErrorVB&) {
        return false;
    }
}

QString PartesNombre(QString& nombre, int parte)
{
    // With two or more dots, only the part before the first dot is cut off, and nombre itself
    // changes, whatever parte asks: a.b.c becomes b.c.
    if (nombre.count(QLatin1Char('.')) >= 2)
        return SinPropietario(nombre);
    const int punto = nombre.indexOf(QLatin1Char('.'));
    // Part 0 is the owner before the dot and any other part is the rest: dbo.T gives dbo and T. A
    // name with no dot has no owner and is its own rest.
    if (parte == 0)
        return punto < 0 ? QString() : nombre.left(punto);
    return punto < 0 ? nombre : nombre.mid(punto + 1);
}

QString ConCorchetes(const QString& nombre)
{
    // Only a name with a blank that is not already bracketed gets brackets: NUMERO ASIENTO gives
    // [NUMERO ASIENTO].
    if (nombre.contains(QLatin1Char(' ')) && !nombre.startsWith(QLatin1Char('[')))
        return QLatin1Char('[') + nombre + QLatin1Char(']');
    return nombre;
}

QString SinConexion(const QString& nombre)
{
    const int flecha = nombre.indexOf(QLatin1String("->"));
    if (flecha < 0)
        return nombre;
    // The blank in front of the arrow goes too; a name that begins with the arrow has none.
    return flecha == 0 ? QString() : nombre.left(flecha - 1);
}

QString SinCorchetes(const QString& nombre)
{
    if (!nombre.startsWith(QLatin1Char('[')))
        return nombre;
    // The last character is dropped along with the first: [a b] gives a b, and a lone [ gives an
    // empty name.
    return nombre.size() < 2 ? QString() : nombre.mid(1, nombre.size() - 2);
}

QString SinPropietario(QString& nombre)
{
    const int punto = nombre.indexOf(QLatin1Char('.'));
    // The caller's nombre is cut in place, at its first dot only.
    if (punto >= 0)
        nombre = nombre.mid(punto + 1);
    return nombre;
}

QString CarpetaDeRuta(const QString& ruta)
{
    // Only a backslash counts as a separator: C:\x\f.txt gives C:\x, and a path with no backslash
    // gives an empty folder.
    const int barra = ruta.lastIndexOf(QLatin1Char('\\'));
    return barra < 0 ? QString() : ruta.left(barra);
}
