/*
 * Reads lenient JSON text by recursive descent into ValorJSON maps, lists and scalars. LeerJSON
 * clears the shared error text and hands the first mark to the object or array reader, and
 * LeerValorJSON picks a value's reader by its first character. Objects and arrays loop in
 * LeerElementos, which consumes commas and the closing mark and hands each element to
 * LeerElemento, where an ErrorVB becomes a line of error text. All readers share the error text
 * and the nesting depth kept by Nivel, so one read must finish before another starts.
 */
#include "JSON.h"

#include "ErrorVB.h"
#include "cStringBuilder.h"

namespace JSON {

namespace {

// Cleared only by LeerJSON; every reader appends, so readers called directly add to what an
// earlier read left.
QString gErrores;

// Each object or array read nests one call deeper: a reply of a few hundred kilobytes of "["
// would otherwise use up the stack. Past this depth the reading stops, says so in the error
// text and returns what it has read; no caller reads anything near as deep.
constexpr int kProfundidadMaxima = 256;
int gProfundidad = 0;
bool gCortado = false;   // the depth was reached: every reader still open stops

// Counts one object or array reader for its scope. The outermost one clears the cut left by an
// earlier read, so a read cut at the depth limit does not stop the next. Copying is refused so
// each increment has one decrement.
struct Nivel {
    Nivel()
    {
        if (gProfundidad == 0)
            gCortado = false;
        ++gProfundidad;
    }
    ~Nivel() { --gProfundidad; }
    Nivel(const Nivel&) = delete;
    Nivel& operator=(const Nivel&) = delete;
};

const QString kFinLinea = QStringLiteral("\r\n");

int Largo(const QString& t) { return int(t.size()); }
// A 1-based position maps to a QString index one lower, so position 1 is t.at(0); callers check
// Dentro first.
QChar En(const QString& t, int posicion) { return t.at(posicion - 1); }
bool Dentro(const QString& t, int posicion) { return posicion >= 1 && posicion <= Largo(t); }
QString Resto(const QString& t, int posicion) { return t.mid(posicion - 1); }
// Up to 20 units from the position, the context shown in error lines; Ultimos20 shows the text's
// end instead.
QString Siguientes20(const QString& t, int posicion) { return t.mid(posicion - 1, 20); }
QString Ultimos20(const QString& t) { return t.right(20); }

} // namespace

QString ErroresJSON()
{
    return gErrores;
}

ValorJSON LeerJSON(const QString& texto)
{
    gErrores.clear();
    int posicion = 1;
    SaltarBlancosJSON(texto, posicion);
    if (!Dentro(texto, posicion)) {
        gErrores = QStringLiteral("Invalid JSON");
        return {};
    }
    // The readers report their faults in the error text; an exception that still escapes them
    // leaves the result empty, never reaches the caller.
    try {
        // Only a map or a list may stand at the top; text after its closing mark is not looked at.
        if (En(texto, posicion) == QLatin1Char('{'))
            return LeerObjetoJSON(texto, posicion);
        if (En(texto, posicion) == QLatin1Char('['))
            return LeerArregloJSON(texto, posicion);
    } catch (const ErrorVB&) {
        return {};
    }
    gErrores = QStringLiteral("Invalid JSON");
    return {};
}

void SaltarBlancosJSON(const QString& texto, int& posicion)
{
    bool marca = false, enComentario = false, enBloque = false;
    for (; Dentro(texto, posicion); ++posicion) {
        const QChar c = En(texto, posicion);
        // Line ends, tabs, blanks and parentheses count as blanks anywhere; a line end also closes
        // a line comment but not a block.
        if (c == QLatin1Char('\r') || c == QLatin1Char('\n')) {
            if (!enBloque)
                marca = enComentario = false;
        } else if (c == QLatin1Char('\t') || c == QLatin1Char(' ') || c == QLatin1Char('(') ||
                   c == QLatin1Char(')')) {
        } else if (c == QLatin1Char('/')) {
            if (!enBloque) {
                if (marca) {
                    marca = false;
                    enComentario = true;
                } else {
                    marca = true;
                    enComentario = enBloque = false;
                }
            } else if (marca) {
                marca = enComentario = enBloque = false;
            }
        } else if (c == QLatin1Char('*')) {
            if (marca) {
                marca = false;
                enBloque = enComentario = true;
            } else {
                marca = true;
            }
        } else if (!enComentario) {
            return;
        }
    }
}

namespace {

// Reads the elements of an object or array from just after its opening mark to its closing one.
// `leer` reads one element and answers false when reading must stop (it has reported why).
template <typename Leer>
void LeerElementos(const QString& texto, int& posicion, QChar cierre, Leer leer)
{
    ++posicion;
    for (;;) {
        // Set by CabeOtroNivel in some deeper reader: each enclosing loop ends here with what it
        // has.
        if (gCortado)
            return;
        SaltarBlancosJSON(texto, posicion);
        if (Dentro(texto, posicion) && En(texto, posicion) == cierre) {
            ++posicion;
            return;
        }
        // A comma is only passed over; without one the element is read anyway, which is how
        // missing commas are accepted.
        if (Dentro(texto, posicion) && En(texto, posicion) == QLatin1Char(',')) {
            ++posicion;
            SaltarBlancosJSON(texto, posicion);
        } else if (!Dentro(texto, posicion)) {
            gErrores += QStringLiteral("Missing '") + cierre + QStringLiteral("': ") + Ultimos20(texto) + kFinLinea;
            return;
        }
        if (!leer())
            return;
    }
}

// Reads one element's value and hands it to `guardar`. An invalid literal ("tru") leaves the
// position where it was: reading on from there would take its letters for the next key or element,
// so reading stops; its reader has already said what is wrong. A fault raised while reading or
// storing (a key given twice) is reported with `contexto`.
template <typename Guardar, typename Contexto>
bool LeerElemento(const QString& texto, int& posicion, Guardar guardar, Contexto contexto)
{
    try {
        const int antes = posicion;
        const ValorJSON valor = LeerValorJSON(texto, posicion);
        // No progress with text left means the reader refused what is there. At the end of the
        // text the value is still stored, and the next pass reports the missing closing mark.
        if (posicion == antes && Dentro(texto, posicion))
            return false;
        guardar(valor);
        return true;
    } catch (const ErrorVB& e) {
        gErrores += e.Descripcion() + QStringLiteral(": ") + contexto() + kFinLinea;
        return false;
    }
}

// Whether one more object or array may be read here; when not, the reading is cut and the error
// text says where. The position stays at the opening mark.
bool CabeOtroNivel(const QString& texto, int posicion)
{
    // gProfundidad already counts the caller's own Nivel, so the outermost object is depth 1 and
    // the 257th nested one is the first refused.
    if (gProfundidad <= kProfundidadMaxima)
        return true;
    // Only the first refusal of a read is written; later ones are silent.
    if (!gCortado)
        gErrores += QStringLiteral("Anidamiento de más de %1 niveles en la posición %2 : %3")
                        .arg(kProfundidadMaxima)
                        .arg(posicion)
                        .arg(Siguientes20(texto, posicion)) +
                    kFinLinea;
    gCortado = true;
    return false;
}

} // namespace

ValorJSON LeerObjetoJSON(const QString& texto, int& posicion)
{
    // Made before any return, so the depth it adds is taken back on every path.
    const Nivel nivel;
    ValorJSON resultado = ValorJSON::NuevoMapa();
    MapaJSON& mapa = *resultado.SiMapa();
    SaltarBlancosJSON(texto, posicion);
    if (!Dentro(texto, posicion) || En(texto, posicion) != QLatin1Char('{')) {
        gErrores += QStringLiteral("Invalid Object at position %1 : %2").arg(posicion).arg(Resto(texto, posicion)) +
                    kFinLinea;
        return resultado;
    }
    if (!CabeOtroNivel(texto, posicion))
        return resultado;
    LeerElementos(texto, posicion, QLatin1Char('}'), [&] {
        // Each element is a key, read up to and past its colon, then its value; the key names any
        // fault in the value.
        const QString clave = LeerClaveJSON(texto, posicion);
        return LeerElemento(
            texto, posicion, [&](const ValorJSON& valor) { mapa.Add(clave, valor); }, [&] { return clave; });
    });
    return resultado;
}

ValorJSON LeerArregloJSON(const QString& texto, int& posicion)
{
    const Nivel nivel;
    ValorJSON resultado = ValorJSON::NuevaLista();
    ListaJSON& lista = *resultado.SiLista();
    SaltarBlancosJSON(texto, posicion);
    if (!Dentro(texto, posicion) || En(texto, posicion) != QLatin1Char('[')) {
        gErrores += QStringLiteral("Invalid Array at position %1 : %2").arg(posicion).arg(Siguientes20(texto, posicion)) +
                    kFinLinea;
        return resultado;
    }
    if (!CabeOtroNivel(texto, posicion))
        return resultado;
    LeerElementos(texto, posicion, QLatin1Char(']'), [&] {
        return LeerElemento(
            texto, posicion, [&](const ValorJSON& valor) { lista.Add(valor); },
            [&] { return Siguientes20(texto, posicion); });
    });
    return resultado;
}

ValorJSON LeerValorJSON(const QString& texto, int& posicion)
{
    SaltarBlancosJSON(texto, posicion);
    // At the end of the text a null character matches no test, so the number reader gets it and
    // yields the empty value.
    const QChar c = Dentro(texto, posicion) ? En(texto, posicion) : QChar();
    if (c == QLatin1Char('{'))
        return LeerObjetoJSON(texto, posicion);
    if (c == QLatin1Char('['))
        return LeerArregloJSON(texto, posicion);
    if (c == QLatin1Char('"') || c == QLatin1Char('\''))
        return ValorJSON::Texto(LeerCadenaJSON(texto, posicion));
    if (c == QLatin1Char('t') || c == QLatin1Char('f'))
        return ValorJSON::Booleano(LeerBooleanoJSON(texto, posicion));
    if (c == QLatin1Char('n'))
        return LeerNuloJSON(texto, posicion);
    return LeerNumeroJSON(texto, posicion);
}

QString LeerCadenaJSON(const QString& texto, int& posicion)
{
    SaltarBlancosJSON(texto, posicion);
    if (!Dentro(texto, posicion))
        return {};
    // Whichever quote opened the string closes it; the other kind inside is kept as text, so 'say
    // "hi"' gives say "hi".
    const QChar comilla = En(texto, posicion);
    ++posicion;
    cStringBuilder sb;
    while (Dentro(texto, posicion)) {
        const QChar c = En(texto, posicion);
        if (c == QLatin1Char('\\')) {
            ++posicion;
            if (!Dentro(texto, posicion))
                break;
            const QChar e = En(texto, posicion);
            switch (e.unicode()) {
            case u'"': case u'\\': case u'/': case u'\'':
                sb.Append(QString(e));
                ++posicion;
                continue;
            case u'b': sb.Append(QString(QChar(8))); ++posicion; continue;
            case u'f': sb.Append(QString(QChar(12))); ++posicion; continue;
            case u'n': sb.Append(QString(QChar(10))); ++posicion; continue;
            case u'r': sb.Append(QString(QChar(13))); ++posicion; continue;
            case u't': sb.Append(QString(QChar(9))); ++posicion; continue;
            case u'u': {
                const QString cuatro = texto.mid(posicion, 4);
                uint codigo = 0;
                for (QChar h : cuatro) {
                    // Only ASCII digits count, as isDigit also accepts digits of other scripts.
                    // Hex is read up to the first unit that is not one and the value so far is
                    // kept: "00e9" gives 0xE9.
                    const int d = h.isDigit() && h.unicode() < 128 ? h.digitValue()
                                  : (h.toLower() >= QLatin1Char('a') && h.toLower() <= QLatin1Char('f'))
                                      ? h.toLower().unicode() - u'a' + 10
                                      : -1;
                    if (d < 0)
                        break;
                    codigo = codigo * 16 + uint(d);
                }
                // One 16-bit unit per escape, so a surrogate pair written as two escapes becomes
                // one character in the QString.
                sb.Append(QString(QChar(char16_t(codigo))));
                posicion += 1 + 4;
                continue;
            }
            default:
                // Any other letter after a backslash stands for itself.
                sb.Append(QString(e));
                ++posicion;
                continue;
            }
        }
        if (c == comilla) {
            ++posicion;
            return sb.toString();
        }
        sb.Append(QString(c));
        ++posicion;
    }
    // An unclosed string returns what was read without an error line.
    return sb.toString();
}

ValorJSON LeerNumeroJSON(const QString& texto, int& posicion)
{
    SaltarBlancosJSON(texto, posicion);
    static const QString kCaracteres = QStringLiteral("+-0123456789.eE");
    const int inicio = posicion;
    while (Dentro(texto, posicion) && kCaracteres.contains(En(texto, posicion)))
        ++posicion;
    if (!Dentro(texto, posicion))
        return ValorJSON::Vacio();
    const auto d = DecimalJSON::Leer(texto.mid(inicio - 1, posicion - inicio));
    if (!d)
        throw ErrorVB(ErroresVB::TiposNoCoinciden, QStringLiteral("No coinciden los tipos"));
    return ValorJSON::Decimal(*d);
}

bool LeerBooleanoJSON(const QString& texto, int& posicion)
{
    SaltarBlancosJSON(texto, posicion);
    // Only lowercase "true" or "false" match. Anything else, "tru" say, writes an error line and
    // leaves the position where it was, which makes the element reader stop.
    if (texto.mid(posicion - 1, 4) == QLatin1String("true")) {
        posicion += 4;
        return true;
    }
    if (texto.mid(posicion - 1, 5) == QLatin1String("false")) {
        posicion += 5;
        return false;
    }
    gErrores += QStringLiteral("Invalid Boolean at position %1 : %2").arg(posicion).arg(Resto(texto, posicion)) +
                kFinLinea;
    return false;
}

ValorJSON LeerNuloJSON(const QString& texto, int& posicion)
{
    SaltarBlancosJSON(texto, posicion);
    // On failure the value is the empty value, not null, and the position stays where it was.
    if (texto.mid(posicion - 1, 4) == QLatin1String("null")) {
        posicion += 4;
        return ValorJSON::Nulo();
    }
    gErrores += QStringLiteral("Invalid null value at position %1 : %2").arg(posicion).arg(Resto(texto, posicion)) +
                kFinLinea;
    return ValorJSON::Vacio();
}

QString LeerClaveJSON(const QString& texto, int& posicion)
{
    SaltarBlancosJSON(texto, posicion);
    // Which kind of quote is open; the quote marks themselves never enter the key.
    bool dobles = false, simples = false;
    QString clave;
    while (Dentro(texto, posicion)) {
        const QChar c = En(texto, posicion);
        if (c == QLatin1Char('"') || c == QLatin1Char('\'')) {
            bool& bandera = c == QLatin1Char('"') ? dobles : simples;
            ++posicion;
            const bool cierra = bandera;
            bandera = !bandera;
            // After a closing quote only blanks may come before the colon, which then ends the key
            // on the next pass; otherwise an error line is written and the key returned with the
            // position on what came instead.
            if (cierra) {
                SaltarBlancosJSON(texto, posicion);
                if (!Dentro(texto, posicion) || En(texto, posicion) != QLatin1Char(':')) {
                    gErrores += QStringLiteral("Invalid Key at position %1 : %2").arg(posicion).arg(clave) + kFinLinea;
                    return clave;
                }
            }
        } else if (c == QLatin1Char(':')) {
            // A colon outside quotes ends the key and is consumed; inside quotes it is part of it,
            // so 'a:b' : 1 gives the key a:b.
            ++posicion;
            if (!dobles && !simples)
                return clave;
            clave += c;
        } else if (c == QLatin1Char('\r') || c == QLatin1Char('\n') || c == QLatin1Char('\t') ||
                   c == QLatin1Char(' ')) {
            ++posicion;
        } else {
            clave += c;
            ++posicion;
        }
    }
    return clave;
}

} // namespace JSON
