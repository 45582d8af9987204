/*
 * Reads JSON number texts into exact decimals and writes them back, and holds the map and list
 * nodes of parsed JSON. Leer takes the sign, digits and exponent, folds the exponent into the
 * scale, then rounds half to even with RedondearDigitos until the digits fit 96 bits at a scale of
 * at most 28. Texto undoes this for output and for equality. Maps and lists are shared through
 * ValorJSON's shared pointers, and their destructors hand their values to Desarmar so that a deep
 * tree is freed by a loop rather than by nested destructor calls.
 */
#include "ValorJSON.h"

#include "ErrorVB.h"

namespace {

constexpr int kEscalaMaxima = 28;
// 2^96 - 1, a 29-digit number; CabeEnMantisa compares against it.
const __int128 kMantisaMaxima = (__int128(1) << 96) - 1;

// Drops the last `n` digits of a digit string, rounding half to even on the last digit kept.
QString RedondearDigitos(const QString& digitos, int n)
{
    if (n <= 0)
        return digitos;
    if (n > digitos.size())
        return QStringLiteral("0");
    QString quedan = digitos.left(digitos.size() - n);
    const QString caen = digitos.right(n);
    // Whether the dropped digits after the first are all zeros, which, with a first dropped digit
    // of 5, makes an exact tie.
    const bool restoCero = caen.mid(1).count(QLatin1Char('0')) == caen.size() - 1;
    const QChar primera = caen.at(0);
    const bool ultimaImpar = !quedan.isEmpty() && (quedan.back().digitValue() % 2) == 1;
    // Ties go to the even digit: "125" with n=1 keeps "12", while "135" becomes "14". When nothing
    // is kept the tie counts as even, so "5" gives "0" and "6" gives "1".
    const bool subir = primera > QLatin1Char('5') || (primera == QLatin1Char('5') && (!restoCero || ultimaImpar));
    if (quedan.isEmpty())
        quedan = QStringLiteral("0");
    // The carry runs through trailing nines: "199" rounding up gives "200", and "99" gives "100".
    if (subir) {
        int i = quedan.size() - 1;
        for (; i >= 0 && quedan[i] == QLatin1Char('9'); --i)
            quedan[i] = QLatin1Char('0');
        if (i < 0)
            quedan.prepend(QLatin1Char('1'));
        else
            quedan[i] = QChar(quedan[i].unicode() + 1);
    }
    return quedan;
}

QString SinCerosIniciales(QString d)
{
    int i = 0;
    // Stops one short of the end so that an all-zero string keeps a single "0".
    while (i < d.size() - 1 && d[i] == QLatin1Char('0'))
        ++i;
    return d.mid(i);
}

bool CabeEnMantisa(const QString& digitos)
{
    // More than 29 digits always exceeds the limit, so such strings are refused without the loop.
    if (digitos.size() > 29)
        return false;
    __int128 m = 0;
    for (QChar c : digitos) {
        m = m * 10 + c.digitValue();
        if (m > kMantisaMaxima)
            return false;
    }
    return true;
}

} // namespace

std::optional<DecimalJSON> DecimalJSON::Leer(const QString& texto)
{
    int i = 0;
    const int n = int(texto.size());
    bool negativo = false;
    if (i < n && (texto[i] == QLatin1Char('+') || texto[i] == QLatin1Char('-')))
        negativo = texto[i++] == QLatin1Char('-');
    QString digitos;
    int decimales = 0;
    bool punto = false;
    for (; i < n; ++i) {
        const QChar c = texto[i];
        // Only ASCII digits count, since isDigit also accepts the decimal digits of other scripts.
        if (c.isDigit() && c.unicode() < 128) {
            digitos += c;
            if (punto)
                ++decimales;
        } else if (c == QLatin1Char('.') && !punto) {
            punto = true;
        } else {
            break;
        }
    }
    // A lone sign, a lone point or an empty text is no number.
    if (digitos.isEmpty())
        return std::nullopt;
    long exponente = 0;
    if (i < n && (texto[i] == QLatin1Char('e') || texto[i] == QLatin1Char('E'))) {
        ++i;
        bool expNegativo = false;
        if (i < n && (texto[i] == QLatin1Char('+') || texto[i] == QLatin1Char('-')))
            expNegativo = texto[i++] == QLatin1Char('-');
        const int inicio = i;
        for (; i < n && texto[i].isDigit() && texto[i].unicode() < 128; ++i)
            if (exponente < 100000)
                exponente = exponente * 10 + texto[i].digitValue();
        // An "e" needs at least one digit after its optional sign.
        if (i == inicio)
            return std::nullopt;
        if (expNegativo)
            exponente = -exponente;
    }
    if (i != n)
        return std::nullopt;

    digitos = SinCerosIniciales(digitos);
    // "1.25e1" has digits 125, decimales 2 and exponente 1, so escala is 1 and the value is 12.5.
    // "1e3" gives escala -3.
    long escala = long(decimales) - exponente;
    // A negative scale becomes trailing zeros: "1e3" turns into digits "1000" at scale 0. Zero
    // stays "0" whatever the exponent, and anything over 29 digits after padding cannot fit.
    if (escala < 0) {
        if (digitos == QLatin1String("0"))
            escala = 0;
        else if (digitos.size() - escala > 29)
            return std::nullopt;
        else {
            digitos += QString(int(-escala), QLatin1Char('0'));
            escala = 0;
        }
    }
    if (escala > kEscalaMaxima) {
        // Rounds off every digit past the 28th decimal place, at most 100000 of them.
        digitos = RedondearDigitos(digitos, int(std::min<long>(escala - kEscalaMaxima, 100000)));
        escala = kEscalaMaxima;
    }
    // Too many digits for the mantissa: fractional digits give way first, as a decimal keeps
    // its precision for the integer part.
    while (!CabeEnMantisa(digitos) && escala > 0) {
        // Each pass drops one decimal place with rounding, until the digits fit or no decimals are
        // left.
        digitos = RedondearDigitos(digitos, 1);
        --escala;
    }
    // Still too large with no decimals left means the integer part itself exceeds 96 bits.
    if (!CabeEnMantisa(digitos))
        return std::nullopt;
    DecimalJSON d;
    for (QChar c : digitos)
        d.mantisa = d.mantisa * 10 + c.digitValue();
    // "-0" ends as mantissa 0, which Texto writes without a sign.
    if (negativo)
        d.mantisa = -d.mantisa;
    d.escala = int(escala);
    return d;
}

QString DecimalJSON::Texto() const
{
    __int128 m = mantisa < 0 ? -mantisa : mantisa;
    QString digitos;
    do {
        digitos.prepend(QChar(u'0' + int(m % 10)));
        m /= 10;
    } while (m != 0);
    // Pads so that at least one integer digit precedes the point: mantissa 5 at scale 2 becomes
    // "005", split into "0" and "05", and is written "0.05".
    if (digitos.size() <= escala)
        digitos.prepend(QString(escala - int(digitos.size()) + 1, QLatin1Char('0')));
    QString entera = digitos.left(digitos.size() - escala);
    QString fraccion = digitos.right(escala);
    // Trailing zeros go: 150 at scale 2 gives "1.50", written "1.5", and 100 at scale 2 gives just
    // "1".
    while (!fraccion.isEmpty() && fraccion.back() == QLatin1Char('0'))
        fraccion.chop(1);
    QString texto = fraccion.isEmpty() ? entera : entera + QLatin1Char('.') + fraccion;
    if (mantisa < 0 && texto != QLatin1String("0"))
        texto.prepend(QLatin1Char('-'));
    return texto;
}

bool DecimalJSON::operator==(const DecimalJSON& o) const
{
    // Equal values at different scales (1.50 and 1.5) are the same number.
    return Texto() == o.Texto();
}

ValorJSON ValorJSON::NuevoMapa()
{
    ValorJSON v;
    v.v_ = std::make_shared<MapaJSON>();
    return v;
}

ValorJSON ValorJSON::NuevaLista()
{
    ValorJSON v;
    v.v_ = std::make_shared<ListaJSON>();
    return v;
}

MapaJSON* ValorJSON::SiMapa() const
{
    // The node is shared, so even a const value gives write access to its map.
    const auto* p = std::get_if<std::shared_ptr<MapaJSON>>(&v_);
    return p ? p->get() : nullptr;
}

ListaJSON* ValorJSON::SiLista() const
{
    const auto* p = std::get_if<std::shared_ptr<ListaJSON>>(&v_);
    return p ? p->get() : nullptr;
}

QString ValorJSON::ComoTexto() const
{
    switch (tipo()) {
    case Tipo::Vacio:
        return {};
    case Tipo::Texto:
        return *SiTexto();
    case Tipo::Decimal:
        return SiDecimal()->Texto();
    case Tipo::Booleano:
        return *SiBooleano() ? QStringLiteral("True") : QStringLiteral("False");
    case Tipo::Nulo:
        // Null has its own error; none, maps and lists fall through to the type mismatch below.
        throw ErrorVB(ErroresVB::UsoInvalidoNulo, QStringLiteral("Uso no válido de Null"));
    case Tipo::Nada:
    case Tipo::Mapa:
    case Tipo::Lista:
        break;
    }
    throw ErrorVB(ErroresVB::TiposNoCoinciden, QStringLiteral("No coinciden los tipos"));
}

void ValorJSON::SoltarHijos(std::vector<ValorJSON>& destino)
{
    // Only a map or list that this value alone holds is emptied. A shared one stays whole for its
    // other holders and is freed by whichever holder lets go last.
    if (auto* m = std::get_if<std::shared_ptr<MapaJSON>>(&v_); m && m->use_count() == 1) {
        for (auto& entrada : (*m)->entradas_)
            destino.push_back(std::move(entrada.second));
        (*m)->entradas_.clear();
    } else if (auto* l = std::get_if<std::shared_ptr<ListaJSON>>(&v_); l && l->use_count() == 1) {
        for (ValorJSON& v : (*l)->elementos_)
            destino.push_back(std::move(v));
        (*l)->elementos_.clear();
    }
}

void ValorJSON::Desarmar(std::vector<ValorJSON>&& pendientes)
{
    // Each pass pops one value and pushes its children before the value is destroyed at the end of
    // the iteration. Its now empty map or list therefore has nothing to recurse into, and depth
    // becomes vector size on the heap instead of stack frames.
    std::vector<ValorJSON> pila = std::move(pendientes);
    while (!pila.empty()) {
        ValorJSON v = std::move(pila.back());
        pila.pop_back();
        v.SoltarHijos(pila);
    }   // each v goes with nothing left under it
}

MapaJSON::~MapaJSON()
{
    // The keys stay where they are; only the values are handed over, since only they can nest.
    std::vector<ValorJSON> valores;
    valores.reserve(entradas_.size());
    for (auto& entrada : entradas_)
        valores.push_back(std::move(entrada.second));
    ValorJSON::Desarmar(std::move(valores));
}

ListaJSON::~ListaJSON()
{
    ValorJSON::Desarmar(std::move(elementos_));
}

int MapaJSON::Buscar(const QString& clave) const
{
    // A linear scan in entry order with an exact, case-sensitive comparison; -1 when missing.
    for (std::size_t i = 0; i < entradas_.size(); ++i)
        if (entradas_[i].first == clave)
            return int(i);
    return -1;
}

void MapaJSON::Add(const QString& clave, const ValorJSON& valor)
{
    // A duplicate key raises the error before anything is added, leaving the map unchanged.
    if (Buscar(clave) >= 0)
        throw ErrorVB(457, QStringLiteral("Esta clave ya está asociada con un elemento de esta colección"));
    entradas_.emplace_back(clave, valor);
}

ValorJSON MapaJSON::Item(const QString& clave) const
{
    const int i = Buscar(clave);
    // This returns a copy, but a map or list value still shares its node with this entry.
    return i < 0 ? ValorJSON() : entradas_[std::size_t(i)].second;
}

ValorJSON& MapaJSON::Campo(const QString& clave, const ValorJSON& siFalta)
{
    int i = Buscar(clave);
    if (i < 0) {
        // The new entry goes last. The returned reference stays valid only until the next entry is
        // added, as the vector may reallocate.
        entradas_.emplace_back(clave, siFalta);
        i = int(entradas_.size()) - 1;
    }
    return entradas_[std::size_t(i)].second;
}

const ValorJSON& ListaJSON::Item(int posicion) const
{
    // Positions 1..Count map to indices 0..Count-1.
    if (posicion < 1 || posicion > Count())
        throw ErrorVB(9, QStringLiteral("El subíndice está fuera del intervalo"));
    return elementos_[std::size_t(posicion - 1)];
}
