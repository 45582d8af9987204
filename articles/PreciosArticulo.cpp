/*
 * Keeps money amounts as a 64-bit count of ten-thousandths, with half-to-even rounding, regional
 * writing and the article window's price rule. CalcularPrecios checks the boxes it uses, reads
 * cost, price and rate, then either builds the sale price from cost and margin, adding VAT when
 * the price includes it, or after a price edit derives the margin back from the price. Failures
 * travel as ErrorVB: some steps swallow them and keep zero, while an overflow becomes a refusal
 * text.
 */
#include "PreciosArticulo.h"

#include "AvisoError.h"
#include "Configuracion.h"
#include "Regional.h"
#include "Utilidades.h"

#include <QLocale>

#include <cstdlib>
#include <utility>

namespace {

// Half to even division of a 128-bit value by a positive divisor.
qint64 DividirPar(__int128 n, __int128 d)
{
    // Division truncates toward zero and the remainder takes n's sign, so only its size is
    // compared: 35/10 gives 3 rem 5, a tie with odd 3, so 4; 25/10 stays 2; -35/10 gives -4.
    __int128 q = n / d, r = n % d;
    if (r < 0) {
        r = -r;
    }
    const __int128 doble = 2 * r;
    if (doble > d || (doble == d && (q % 2 != 0)))
        q += n < 0 ? -1 : 1;
    if (q > std::numeric_limits<qint64>::max() || q < std::numeric_limits<qint64>::min())
        throw ErrorVB(ErroresVB::DesbordamientoNumero, QStringLiteral("Desbordamiento"));
    return qint64(q);
}

// The amount with `n` decimals written out, the decimal mark and grouping of the regional form.
QString Escribir(Moneda m, int n, bool agrupar)
{
    const QLocale local = LocalRegional();
    const bool negativo = m.escalado < 0;
    // Written as -(x+1)+1 so the most negative amount does not overflow on negation.
    const quint64 abs = negativo ? quint64(-(m.escalado + 1)) + 1 : quint64(m.escalado);
    QString enteros = QString::number(abs / 10000);
    if (agrupar)
        for (qsizetype i = enteros.size() - 3; i > 0; i -= 3)
            enteros.insert(i, local.groupSeparator());
    QString decimales = QStringLiteral("%1").arg(abs % 10000, 4, 10, QLatin1Char('0'));
    // Digits past n are cut, not rounded, as FmtMoneda rounds first; past four, zeros are added.
    decimales = n <= 4 ? decimales.left(n) : decimales + QString(n - 4, QLatin1Char('0'));
    QString t = (negativo && abs != 0 ? QStringLiteral("-") : QString()) + enteros;
    if (n > 0)
        t += local.decimalPoint() + decimales;
    return t;
}

// The sum of two amounts; an overflow error when it passes the range of the money columns,
// which is the range of the amount itself.
Moneda Sumar(Moneda a, Moneda b)
{
    Moneda suma;
    if (__builtin_add_overflow(a.escalado, b.escalado, &suma.escalado))
        throw ErrorVB(ErroresVB::DesbordamientoNumero, QStringLiteral("Desbordamiento"));
    return suma;
}

bool Igual(const QString& a, const char* b)
{
    return a.compare(QLatin1String(b), Qt::CaseInsensitive) == 0;
}

} // namespace

Moneda ProductoMoneda(Moneda a, Moneda b)
{
    // The product has eight decimals and dividing by 10000 brings it back to four, in 128 bits so
    // it cannot overflow first: 1.5 × 2.25 is 15000 × 22500, giving 33750, 3.375.
    return {DividirPar(__int128(a.escalado) * b.escalado, 10000)};
}

QString TextoMoneda(Moneda m)
{
    return NumeroRegional(m.Texto());
}

Moneda ImporteEscrito(const QString& texto)
{
    const std::optional<Moneda> m = MonedaEscrita(texto);
    if (!m)
        throw ErrorVB(ErroresVB::TiposNoCoinciden, QStringLiteral("No coinciden los tipos"));
    return *m;
}

QString FmtMoneda(const QString& valor, int decimales, bool separarMiles)
{
    // -3 returns the text untouched; -1 takes the configured count, and the later checks then
    // apply to it: 0 becomes 2 and -2 becomes 0.
    if (decimales == -3)
        return valor;
    int n = decimales;
    QString texto;
    const Paso paso = ConAviso(QStringLiteral("FmtMoneda"), [&] {
        if (decimales == -1)
            n = int(gUtil->ADoble(gCantidadDecimales));
        if (n == 0)
            n = 2;   // the currency digits of the locale: Qt names none, two is the norm
        if (n == -2)
            n = 0;
        Moneda m = gUtil->ANumero(valor);
        // Rounds to n decimals, half to even: with n = 2 the step is 100, so 1.2345 (12345) gives
        // 12300, 1.23, and 1.235 (12350) gives 1.24.
        if (n < 4 && n >= 0) {
            qint64 paso10 = 1;
            for (int i = n; i < 4; ++i)
                paso10 *= 10;
            m.escalado = DividirPar(m.escalado, paso10) * paso10;
        }
        texto = Escribir(m, n < 0 ? 0 : n, separarMiles);
    });
    return paso == Paso::Hecho ? texto : QString();
}

namespace {

struct NombreDeImporte {
    const char* campo;
    const char* nombre;
};
constexpr NombreDeImporte kImportes[] = {
    {"Costo", "Costo"}, {"Precio", "Precio de venta"}, {"Utl_P1", "Utilidad"}, {"TasaIVA", "Alicuota de IVA"}};

} // namespace

bool EsImporte(const QString& campo)
{
    return !NombreImporte(campo).isEmpty();
}

QString NombreImporte(const QString& campo)
{
    for (const NombreDeImporte& i : kImportes)
        if (Igual(campo.trimmed(), i.campo))
            return QString::fromLatin1(i.nombre);
    return {};
}

bool PrecioIncluyeIva(const QString& campo, bool exento, bool clase2ConIva, bool maestroConIva)
{
    if (exento)
        return false;
    // An exempt article never includes VAT; otherwise a field whose sixth character is "2"
    // includes it with clase2ConIva, and any field with maestroConIva.
    return (campo.size() >= 6 && campo.at(5) == QLatin1Char('2') && clase2ConIva) || maestroConIva;
}

SalidaPrecios CalcularPrecios(const EntradaPrecios& e)
{
    SalidaPrecios s;
    // An edit of the margin box is handled as an edit of the price.
    QString campo = Igual(e.campo, "UTL_P1") ? QStringLiteral("Precio") : e.campo;
    Moneda costo, precio, tasa;
    // Each step stands alone: one that fails is passed over and the next one runs.
    auto paso = [](const auto& f) {
        try {
            f();
            return true;
        } catch (const ErrorVB&) {
            return false;
        }
    };
    // A box whose text is no number refuses the change: its leading number would give a price
    // nobody asked for.
    const bool conMargen = e.modo || Igual(campo, "Costo");
    for (const auto& [texto, nombre] : {std::pair{&e.costo, "Costo"}, std::pair{&e.precio, "Precio"},
                                        std::pair{&e.tasa, "TasaIVA"}, std::pair{&e.margen, "Utl_P1"}}) {
        // The margin box is checked only when a margin will be used; the first bad box names the
        // refusal and nothing is computed.
        if ((conMargen || texto != &e.margen) && !NumeroEscrito(*texto)) {
            s.rechazo = AvisoNoEsNumero(*texto, NombreImporte(QLatin1String(nombre)));
            return s;
        }
    }
    // A failed read leaves the amount zero and the rest goes on.
    paso([&] { costo = ImporteEscrito(e.costo); });
    paso([&] { precio = ImporteEscrito(e.precio); });
    paso([&] { tasa = ImporteEscrito(e.tasa); });
    if (tasa.escalado == 0)
        tasa = e.tasaDefecto;
    const bool conIva = PrecioIncluyeIva(campo, e.exento, e.clase2ConIva, e.maestroConIva);
    const Moneda cien = Moneda::DesdeEntero(100);

    if (conMargen) {
        Moneda margen;
        paso([&] { margen = ImporteEscrito(e.margen); });
        if (margen.escalado <= 0)
            return s;
        // A price the money columns cannot hold is refused: the sum would wrap and a price
        // nobody asked for would be shown and saved.
        bool desborda = false;
        auto pasoPrecio = [&](const auto& f) {
            try {
                f();
            } catch (const ErrorVB& error) {
                desborda = desborda || error.Numero() == ErroresVB::DesbordamientoNumero;
            }
        };
        // Cost plus cost × margin / 100: cost 80 and margin 25 give 80 + 20 = 100.
        pasoPrecio([&] { precio = Sumar(costo, Moneda::DesdeDoble(ProductoMoneda(margen, costo).ADoble() / 100)); });
        // With VAT the price grows by the rate, 100 at 21 giving 121; skipped after an overflow so
        // the refusal stands.
        if (conIva && !desborda)
            pasoPrecio([&] { precio = Moneda::DesdeDoble((tasa.ADoble() / 100 + 1) * precio.ADoble()); });
        if (desborda) {
            s.rechazo = QStringLiteral("El precio calculado supera el importe máximo que admite la base de datos.");
            return s;
        }
        s.precio = FmtMoneda(precio.Texto(), -1, false);
        s.precioVenta = precio;
        return s;
    }
    if (!Igual(campo, "Precio"))
        return s;
    // The VAT is taken out first: 121 at 21 gives 100.
    if (conIva)
        paso([&] { precio = Moneda::DesdeDoble(precio.ADoble() / (tasa.ADoble() / 100 + 1)); });
    Moneda margen;
    // Price × 100 / cost − 100: price 100 and cost 80 give 125 − 100 = 25.
    paso([&] { margen = Moneda::DesdeDoble(ProductoMoneda(precio, cien).ADoble() / costo.ADoble() - 100); });
    paso([&] { margen = gUtil->ANumero(FmtMoneda(margen.Texto(), -1, false)); });
    s.margenUtilidad = margen;
    // The shown margin is "0" unless cost is below price; margenUtilidad keeps the computed one.
    s.margen = costo < precio ? TextoMoneda(margen) : QStringLiteral("0");
    return s;
}

bool EsTasaIva(Moneda tasa, const std::function<QString(const QString&)>& leer)
{
    for (const char* clave : {"PIVA", "PIVAREC", "PIVADIF", "PIVADIF1", "PIVADIF2"})
        if (gUtil->ANumero(leer(QString::fromLatin1(clave))) == tasa)
            return true;
    return false;
}
