#include "Valor.h"

#include "ErrorVB.h"

#include <cmath>
#include <cstring>
#include <limits>
#include <optional>
#include <vector>

namespace {

[[noreturn]] void Falla(long numero)
{
    switch (numero) {
    case ErroresVB::DesbordamientoNumero:
        throw ErrorVB(numero, QStringLiteral("Desbordamiento"));
    case ErroresVB::UsoInvalidoNulo:
        throw ErrorVB(numero, QStringLiteral("Uso no válido de Null"));
    default:
        throw ErrorVB(ErroresVB::TiposNoCoinciden, QStringLiteral("No coinciden los tipos"));
    }
}

// A text read as a number: sign, whole digits, decimal digits and an optional exponent.
struct Numero {
    bool negativo = false;
    QString enteros;
    QString decimales;
    QString exponente;

    double Doble() const
    {
        // Up to 15 digits and no exponent: the digits as a whole number, exact in a double,
        // over a power of ten, also exact; one division rounds as reading the text would.
        static constexpr double kPotencias[] = {1e0, 1e1, 1e2, 1e3, 1e4, 1e5, 1e6, 1e7, 1e8,
                                                1e9, 1e10, 1e11, 1e12, 1e13, 1e14, 1e15};
        if (exponente.isEmpty() && enteros.size() + decimales.size() <= 15) {
            qint64 digitos = 0;
            bool soloCifras = true;
            for (const QString* parte : {&enteros, &decimales})
                for (const QChar c : *parte) {
                    soloCifras = soloCifras && c >= QLatin1Char('0') && c <= QLatin1Char('9');
                    digitos = digitos * 10 + (c.unicode() - '0');
                }
            if (soloCifras) {
                const double d = double(digitos) / kPotencias[decimales.size()];
                return negativo ? -d : d;
            }
        }
        const QString t = (negativo ? QStringLiteral("-") : QString()) +
                          (enteros.isEmpty() ? QStringLiteral("0") : enteros) + QLatin1Char('.') +
                          (decimales.isEmpty() ? QStringLiteral("0") : decimales) +
                          (exponente.isEmpty() ? QString() : QLatin1Char('e') + exponente);
        return t.toDouble();
    }
};

// A reader of the number and date forms below, one character at a time: the import reads
// numbers and a date from every line it stores, and a pattern match for each cost more than
// the rest of the line.
class LectorTexto {
public:
    explicit LectorTexto(QStringView t) : t_(t) {}

    qsizetype Pos() const { return i_; }
    void Volver(qsizetype i) { i_ = i; }
    // White space as a pattern's \s reads it: ASCII only.
    static bool Blanco(QChar c) { return c == QLatin1Char(' ') || (c.unicode() >= 9 && c.unicode() <= 13); }
    void SaltarBlancos()
    {
        while (i_ < t_.size() && Blanco(t_[i_]))
            ++i_;
    }
    bool SoloBlancosHastaElFin()
    {
        SaltarBlancos();
        return i_ == t_.size();
    }
    bool Signo(char c)
    {
        if (i_ < t_.size() && t_[i_] == QLatin1Char(c)) {
            ++i_;
            return true;
        }
        return false;
    }
    bool Uno(const char* signos)
    {
        if (i_ < t_.size() && t_[i_].unicode() < 128 && t_[i_].unicode() != 0 && std::strchr(signos, char(t_[i_].unicode()))) {
            ++i_;
            return true;
        }
        return false;
    }
    QChar Anterior() const { return t_[i_ - 1]; }
    // The run of ASCII digits here, consumed (possibly empty).
    QString Corrida()
    {
        const qsizetype desde = i_;
        while (i_ < t_.size() && t_[i_] >= QLatin1Char('0') && t_[i_] <= QLatin1Char('9'))
            ++i_;
        return t_.mid(desde, i_ - desde).toString();
    }
    // The whole run of ASCII digits here, when it is `minimo` to `maximo` long.
    bool Digitos(int minimo, int maximo, int& valor, int* cuantos = nullptr)
    {
        qsizetype j = i_;
        int v = 0;
        while (j < t_.size() && t_[j] >= QLatin1Char('0') && t_[j] <= QLatin1Char('9')) {
            if (j - i_ < 9)
                v = v * 10 + (t_[j].unicode() - '0');
            ++j;
        }
        const qsizetype n = j - i_;
        if (n < minimo || n > maximo)
            return false;
        i_ = j;
        valor = v;
        if (cuantos)
            *cuantos = int(n);
        return true;
    }

private:
    QStringView t_;
    qsizetype i_ = 0;
};

// A whole text that is a number: blanks around, a sign, digits, one decimal mark ("." or ",")
// and an optional exponent; at least one digit before or after the mark.
std::optional<Numero> NumeroCompleto(const QString& texto)
{
    LectorTexto l(texto);
    Numero n;
    l.SaltarBlancos();
    if (l.Uno("+-"))
        n.negativo = l.Anterior() == QLatin1Char('-');
    n.enteros = l.Corrida();
    if (l.Uno(".,"))
        n.decimales = l.Corrida();
    if (n.enteros.isEmpty() && n.decimales.isEmpty())
        return std::nullopt;
    const qsizetype trasMantisa = l.Pos();
    if (l.Uno("eE")) {
        QString exponente;
        if (l.Uno("+-"))
            exponente = l.Anterior();
        const QString digitos = l.Corrida();
        if (digitos.isEmpty())
            l.Volver(trasMantisa);
        else
            n.exponente = exponente + digitos;
    }
    if (!l.SoloBlancosHastaElFin())
        return std::nullopt;
    return n;
}

// The digits of a number as written: runs of digits, each after the mark ("." or ",") that
// parts it from the one before; "1.234,50" is "1", "234" and "50" after "." and ",". A mark
// followed by no digit ends them.
struct Cifras {
    std::vector<QString> tramos;
    QString marcas;
};

Cifras LeerCifras(LectorTexto& l)
{
    Cifras c;
    c.tramos.push_back(l.Corrida());
    while (l.Uno(".,")) {
        c.marcas += l.Anterior();
        c.tramos.push_back(l.Corrida());
        if (c.tramos.back().isEmpty())
            break;
    }
    return c;
}

// The number the digits write when their marks are well formed: no mark; one mark, the
// decimal mark ("2,5", "7.5"); one mark repeated, grouping the whole digits in threes
// ("1.234.567"); or a grouping mark repeated, then the other mark as the decimal mark
// ("1.234,50", "1,234.50"). A grouped number's first group holds one to three digits and every
// other group three.
std::optional<Numero> NumeroAgrupado(const Cifras& c)
{
    Numero n;
    const qsizetype marcas = c.marcas.size();
    if (marcas <= 1) {
        n.enteros = c.tramos[0];
        if (marcas == 1)
            n.decimales = c.tramos[1];
        return n;
    }
    const QChar agrupa = c.marcas[0];
    const bool conDecimales = c.marcas[marcas - 1] != agrupa;
    const qsizetype grupos = conDecimales ? marcas : marcas + 1;
    for (qsizetype i = 1; i < grupos - 1; ++i)
        if (c.marcas[i] != agrupa)
            return std::nullopt;
    if (c.tramos[0].isEmpty() || c.tramos[0].size() > 3)
        return std::nullopt;
    for (qsizetype i = 1; i < grupos; ++i)
        if (c.tramos[size_t(i)].size() != 3)
            return std::nullopt;
    for (qsizetype i = 0; i < grupos; ++i)
        n.enteros += c.tramos[size_t(i)];
    if (conDecimales)
        n.decimales = c.tramos[size_t(marcas)];
    return n;
}

// Blanks, an optional sign, blanks: whether the sign was a minus.
bool LeerSigno(LectorTexto& l)
{
    l.SaltarBlancos();
    bool negativo = false;
    if (l.Uno("+-"))
        negativo = l.Anterior() == QLatin1Char('-');
    l.SaltarBlancos();
    return negativo;
}

// The leading number of a text: blanks, a sign, blanks, then digits and marks as NumeroAgrupado
// reads them; digits whose marks are not well formed keep the first mark as the decimal mark
// and end at the second. Whatever follows is not read.
Numero NumeroAlComienzo(const QString& texto)
{
    LectorTexto l(texto);
    const bool negativo = LeerSigno(l);
    const Cifras c = LeerCifras(l);
    Numero n;
    if (auto agrupado = NumeroAgrupado(c)) {
        n = *agrupado;
    } else {
        n.enteros = c.tramos[0];
        n.decimales = c.tramos[1];
    }
    n.negativo = negativo;
    return n;
}

// The decimal mark of a regional form, "." or ","; the other one is its group mark.
struct Marcas {
    QChar decimal;
    QChar grupo;
};

Marcas MarcasDe(const QLocale& local)
{
    if (local.decimalPoint() == QLatin1String(","))
        return {QLatin1Char(','), QLatin1Char('.')};
    return {QLatin1Char('.'), QLatin1Char(',')};
}

// A whole text that a person typed as a number in the regional form `m`: blanks, a sign,
// blanks, digits and marks, blanks; at least one digit. The regional group mark alone before
// exactly three digits groups thousands, or the text is refused: read as the decimal mark it
// would give a number a thousand times smaller than the one meant. Otherwise the marks are
// read as NumeroAgrupado reads them, and a grouped number's first group does not begin with
// 0. No exponent: "1e3" is no amount anyone types.
std::optional<Numero> NumeroEscritoCompleto(const QString& texto, Marcas m)
{
    LectorTexto l(texto);
    const bool negativo = LeerSigno(l);
    const Cifras c = LeerCifras(l);
    if (!l.SoloBlancosHastaElFin())
        return std::nullopt;
    const bool miles = c.marcas.size() == 1 && c.marcas[0] == m.grupo && c.tramos[1].size() == 3;
    std::optional<Numero> n;
    if (miles) {
        if (c.tramos[0].isEmpty() || c.tramos[0].size() > 3)
            return std::nullopt;
        n = Numero{};
        n->enteros = c.tramos[0] + c.tramos[1];
    } else {
        n = NumeroAgrupado(c);
    }
    if (!n || (n->enteros.isEmpty() && n->decimales.isEmpty()))
        return std::nullopt;
    const bool agrupado = miles || c.marcas.size() > 1;
    if (agrupado && c.tramos[0].startsWith(QLatin1Char('0')))
        return std::nullopt;
    n->negativo = negativo;
    return n;
}

// Sign, whole digits and decimal digits to currency, exactly (a double would turn "0.00015"
// into 1.4999...): the digits after the fourth decimal round half to even. Error 6 beyond
// the currency range.
Moneda MonedaDeDigitos(const Numero& n)
{
    qint64 escalado = 0;
    auto sumar = [&](qint64 por, qint64 mas) {
        if (__builtin_mul_overflow(escalado, por, &escalado) ||
            __builtin_add_overflow(escalado, mas, &escalado))
            Falla(ErroresVB::DesbordamientoNumero);
    };
    for (QChar c : n.enteros)
        sumar(10, c.unicode() - '0');
    for (int i = 0; i < 4; ++i)
        sumar(10, i < n.decimales.size() ? n.decimales[i].unicode() - '0' : 0);
    if (n.decimales.size() > 4) {  // only the first digit and whether any other is not 0 count
        const int primero = n.decimales[4].unicode() - '0';
        bool masAlla = false;
        for (qsizetype i = 5; i < n.decimales.size(); ++i)
            masAlla = masAlla || n.decimales[i] != QLatin1Char('0');
        if (primero > 5 || (primero == 5 && (masAlla || (escalado & 1))))
            sumar(1, 1);
    }
    return {n.negativo ? -escalado : escalado};
}

Moneda MonedaDeNumero(const Numero& n)
{
    return n.exponente.isEmpty() ? MonedaDeDigitos(n) : Moneda::DesdeDoble(n.Doble());
}

qint64 RedondeoPar(double d, double minimo, double maximo)
{
    if (std::isnan(d))
        Falla(ErroresVB::DesbordamientoNumero);
    const double r = std::nearbyint(d); // the default rounding mode is to nearest, ties to even
    if (r < minimo || r > maximo)
        Falla(ErroresVB::DesbordamientoNumero);
    return qint64(r);
}

int Siglo(int anio, qsizetype digitos)
{
    return digitos == 2 ? anio + (anio < 30 ? 2000 : 1900) : anio;
}

// "d/m/yy" or "d/m/yyyy", optionally then white space and "h:mm" or "h:mm:ss".
bool LeerDiaMesAnio(LectorTexto& l, QDate& dia, QTime& hora)
{
    int d = 0, m = 0, a = 0, digitosAnio = 0;
    if (!l.Digitos(1, 2, d) || !l.Signo('/') || !l.Digitos(1, 2, m) || !l.Signo('/') ||
        !l.Digitos(2, 4, a, &digitosAnio) || digitosAnio == 3)
        return false;
    dia = QDate(Siglo(a, digitosAnio), m, d);
    const qsizetype trasAnio = l.Pos();
    int h = 0, mi = 0, s = 0;
    l.SaltarBlancos();
    if (l.Pos() > trasAnio && l.Digitos(1, 2, h) && l.Signo(':') && l.Digitos(2, 2, mi)) {
        const qsizetype trasMinutos = l.Pos();
        if (!(l.Signo(':') && l.Digitos(2, 2, s))) {
            l.Volver(trasMinutos);
            s = 0;
        }
        if (l.SoloBlancosHastaElFin()) {
            hora = QTime(h, mi, s);
            return true;
        }
    }
    l.Volver(trasAnio);
    hora = QTime(0, 0);
    return l.SoloBlancosHastaElFin();
}

// "yyyy-mm-dd", optionally then " " or "T" and "hh:mm", "hh:mm:ss" or "hh:mm:ss.f...".
bool LeerIso(LectorTexto& l, QDate& dia, QTime& hora)
{
    int a = 0, m = 0, d = 0;
    if (!l.Digitos(4, 4, a) || !l.Signo('-') || !l.Digitos(2, 2, m) || !l.Signo('-') || !l.Digitos(2, 2, d))
        return false;
    dia = QDate(a, m, d);
    const qsizetype trasDia = l.Pos();
    int h = 0, mi = 0, s = 0;
    if ((l.Signo(' ') || l.Signo('T')) && l.Digitos(2, 2, h) && l.Signo(':') && l.Digitos(2, 2, mi)) {
        const qsizetype trasMinutos = l.Pos();
        if (l.Signo(':') && l.Digitos(2, 2, s)) {
            const qsizetype trasSegundos = l.Pos();
            int fraccion = 0;
            if (!(l.Signo('.') && l.Digitos(1, std::numeric_limits<int>::max(), fraccion)))
                l.Volver(trasSegundos);
        } else {
            l.Volver(trasMinutos);
            s = 0;
        }
        if (l.SoloBlancosHastaElFin()) {
            hora = QTime(h, mi, s);
            return true;
        }
    }
    l.Volver(trasDia);
    hora = QTime(0, 0);
    return l.SoloBlancosHastaElFin();
}

// The date of a text in the forms EsFecha accepts: white space around it, then
// "d/m/yy[yy] [h:mm[:ss]]" or "yyyy-mm-dd[( |T)hh:mm[:ss[.f]]]", ASCII digits only.
std::optional<QDateTime> LeerFecha(const QString& texto)
{
    QDate dia;
    QTime hora;
    LectorTexto l(texto);
    l.SaltarBlancos();
    const qsizetype inicio = l.Pos();
    if (!LeerDiaMesAnio(l, dia, hora)) {
        l.Volver(inicio);
        if (!LeerIso(l, dia, hora))
            return std::nullopt;
    }
    if (!dia.isValid() || !hora.isValid())
        return std::nullopt;
    return QDateTime(dia, hora);
}

} // namespace

Moneda Moneda::DesdeDoble(double d)
{
    const double escalado = std::nearbyint(d * 10000.0);
    if (std::isnan(escalado) || std::fabs(escalado) >= 9.2e18)
        Falla(ErroresVB::DesbordamientoNumero);
    return {qint64(escalado)};
}

QString Moneda::Texto() const
{
    const bool negativo = escalado < 0;
    const quint64 abs = negativo ? quint64(-(escalado + 1)) + 1 : quint64(escalado);
    QString t = QString::number(abs / 10000);
    quint64 fraccion = abs % 10000;
    if (fraccion != 0) {
        QString f = QStringLiteral("%1").arg(fraccion, 4, 10, QLatin1Char('0'));
        while (f.endsWith(QLatin1Char('0')))
            f.chop(1);
        t += QLatin1Char('.') + f;
    }
    return negativo ? QLatin1Char('-') + t : t;
}

QString TextoDoble(double d)
{
    if (d == 0)
        return QStringLiteral("0");
    QString t = QString::number(d, 'g', 15);
    if (t.contains(QLatin1Char('e'))) {
        // VB writes large and small numbers as "1E+20", "1E-05".
        const int e = t.indexOf(QLatin1Char('e'));
        QString mant = t.left(e);
        int exp = t.mid(e + 1).toInt();
        t = mant + (exp < 0 ? QStringLiteral("E-") : QStringLiteral("E+")) +
            QStringLiteral("%1").arg(std::abs(exp), 2, 10, QLatin1Char('0'));
    }
    return t;
}

QString TextoFecha(const QDateTime& fecha)
{
    const QDate d = fecha.date();
    const QTime h = fecha.time();
    if (d.year() < 1000 || d.year() > 9999) {
        const QString dia = d.toString(QStringLiteral("dd/MM/yyyy"));
        if (h == QTime(0, 0))
            return dia;
        return dia + QLatin1Char(' ') + h.toString(QStringLiteral("HH:mm:ss"));
    }
    // Every exported date and every log row passes here: the digits are written directly
    // rather than through the locale's date formatting.
    char16_t t[19];
    const auto dos = [&t](int pos, int n) {
        t[pos] = char16_t(u'0' + n / 10);
        t[pos + 1] = char16_t(u'0' + n % 10);
    };
    dos(0, d.day());
    t[2] = u'/';
    dos(3, d.month());
    t[5] = u'/';
    dos(6, d.year() / 100);
    dos(8, d.year() % 100);
    if (h == QTime(0, 0))
        return QString(reinterpret_cast<const QChar*>(t), 10);
    t[10] = u' ';
    dos(11, h.hour());
    t[13] = u':';
    dos(14, h.minute());
    t[16] = u':';
    dos(17, h.second());
    return QString(reinterpret_cast<const QChar*>(t), 19);
}

double NumeroInicial(const QString& texto)
{
    return NumeroAlComienzo(texto).Doble();
}

Moneda MonedaInicial(const QString& texto)
{
    return MonedaDeDigitos(NumeroAlComienzo(texto));
}

std::optional<double> NumeroEscrito(const QString& texto, const QLocale& local)
{
    if (LectorTexto(texto).SoloBlancosHastaElFin())
        return 0.0;
    const auto n = NumeroEscritoCompleto(texto, MarcasDe(local));
    return n ? std::optional<double>(n->Doble()) : std::nullopt;
}

std::optional<Moneda> MonedaEscrita(const QString& texto, const QLocale& local)
{
    if (LectorTexto(texto).SoloBlancosHastaElFin())
        return Moneda{};
    const auto n = NumeroEscritoCompleto(texto, MarcasDe(local));
    return n ? std::optional<Moneda>(MonedaDeDigitos(*n)) : std::nullopt;
}

QString AvisoNoEsNumero(const QString& texto, const QString& que, const QLocale& local)
{
    const Marcas m = MarcasDe(local);
    const bool coma = m.decimal == QLatin1Char(',');
    const QString aviso = QLatin1Char('"') + texto.trimmed() + QStringLiteral("\" no es un número válido. Escríbalo así: 1") +
                          m.grupo + QStringLiteral("234") + m.decimal + QStringLiteral("50 (") +
                          (coma ? QStringLiteral("punto para los miles, coma para los decimales).")
                                : QStringLiteral("coma para los miles, punto para los decimales)."));
    return que.isEmpty() ? aviso : que + QStringLiteral(": ") + aviso;
}

bool EsFecha(const QString& texto)
{
    return LeerFecha(texto).has_value();
}

std::optional<QDateTime> FechaDeTexto(const QString& texto)
{
    return LeerFecha(texto);
}

QDateTime AFecha(const QString& texto)
{
    const auto f = LeerFecha(texto);
    if (!f)
        Falla(ErroresVB::TiposNoCoinciden);
    return *f;
}

bool Valor::EsNumero() const
{
    switch (tipo()) {
    case Tipo::Entero: case Tipo::Doble: case Tipo::Moneda: case Tipo::Booleano:
        return true;
    default:
        return false;
    }
}

QString Valor::Texto() const
{
    switch (tipo()) {
    case Tipo::Vacio: return {};
    case Tipo::Nulo: Falla(ErroresVB::UsoInvalidoNulo);
    case Tipo::Texto: return std::get<QString>(v_);
    case Tipo::Entero: return QString::number(std::get<qint64>(v_));
    case Tipo::Doble: return TextoDoble(std::get<double>(v_));
    case Tipo::Moneda: return std::get<::Moneda>(v_).Texto();
    case Tipo::Fecha: return TextoFecha(std::get<QDateTime>(v_));
    case Tipo::Booleano: return std::get<bool>(v_) ? QStringLiteral("True") : QStringLiteral("False");
    }
    return {};
}

namespace {

// A text as VB's numeric conversions read it: a number, or "True"/"False"; else error 13.
std::optional<Numero> NumeroDeTexto(const QString& texto, bool& esVerdad)
{
    if (auto n = NumeroCompleto(texto))
        return n;
    const QString t = texto.trimmed();
    if (t.compare(QStringLiteral("True"), Qt::CaseInsensitive) == 0) {
        esVerdad = true;
        return std::nullopt;
    }
    if (t.compare(QStringLiteral("False"), Qt::CaseInsensitive) == 0) {
        esVerdad = false;
        return std::nullopt;
    }
    Falla(ErroresVB::TiposNoCoinciden);
}

} // namespace

double Valor::Doble() const
{
    switch (tipo()) {
    case Tipo::Vacio: return 0;
    case Tipo::Nulo: Falla(ErroresVB::UsoInvalidoNulo);
    case Tipo::Texto: {
        bool verdad = false;
        const auto n = NumeroDeTexto(std::get<QString>(v_), verdad);
        return n ? n->Doble() : (verdad ? -1 : 0);
    }
    case Tipo::Entero: return double(std::get<qint64>(v_));
    case Tipo::Doble: return std::get<double>(v_);
    case Tipo::Moneda: return std::get<::Moneda>(v_).ADoble();
    case Tipo::Fecha: {
        // VB's date serial: days since 30/12/1899 plus the fraction of the day.
        const QDateTime& f = std::get<QDateTime>(v_);
        const qint64 dias = QDate(1899, 12, 30).daysTo(f.date());
        return double(dias) + f.time().msecsSinceStartOfDay() / 86400000.0;
    }
    case Tipo::Booleano: return std::get<bool>(v_) ? -1 : 0;
    }
    return 0;
}

namespace {

qint64 EnteroPar(Moneda m)
{
    const qint64 e = m.escalado;
    qint64 q = e / 10000, r = e % 10000;
    if (r > 5000 || (r == 5000 && (q & 1))) ++q;
    else if (r < -5000 || (r == -5000 && (q & 1))) --q;
    return q;
}

} // namespace

qint64 Valor::Entero() const
{
    switch (tipo()) {
    case Tipo::Entero: return std::get<qint64>(v_);
    case Tipo::Moneda: return EnteroPar(std::get<::Moneda>(v_));
    case Tipo::Texto: {
        // A decimal text rounds exactly ("2.5" is 2, "2.50000000000000001" is 3); a long or
        // exponent one goes through a double.
        bool verdad = false;
        const auto n = NumeroDeTexto(std::get<QString>(v_), verdad);
        if (!n)
            return verdad ? -1 : 0;
        if (n->exponente.isEmpty() && n->enteros.size() <= 14)
            return EnteroPar(MonedaDeDigitos(*n));
        return RedondeoPar(n->Doble(), -9.2e18, 9.2e18);
    }
    default: return RedondeoPar(Doble(), -9.2e18, 9.2e18);
    }
}

int Valor::CInt() const
{
    const qint64 n = Entero();
    if (n < -32768 || n > 32767)
        Falla(ErroresVB::DesbordamientoNumero);
    return int(n);
}

qint64 Valor::CLng() const
{
    const qint64 n = Entero();
    if (n < std::numeric_limits<qint32>::min() || n > std::numeric_limits<qint32>::max())
        Falla(ErroresVB::DesbordamientoNumero);
    return n;
}

::Moneda Valor::AMoneda() const
{
    switch (tipo()) {
    case Tipo::Moneda: return std::get<::Moneda>(v_);
    case Tipo::Entero: {
        qint64 escalado = 0;
        if (__builtin_mul_overflow(std::get<qint64>(v_), qint64(10000), &escalado))
            Falla(ErroresVB::DesbordamientoNumero);
        return {escalado};
    }
    case Tipo::Texto: {
        bool verdad = false;
        const auto n = NumeroDeTexto(std::get<QString>(v_), verdad);
        return n ? MonedaDeNumero(*n) : ::Moneda::DesdeEntero(verdad ? -1 : 0);
    }
    default: return ::Moneda::DesdeDoble(Doble());
    }
}

QDateTime Valor::Fecha() const
{
    switch (tipo()) {
    case Tipo::Nulo: Falla(ErroresVB::UsoInvalidoNulo);
    case Tipo::Fecha: return std::get<QDateTime>(v_);
    case Tipo::Texto: return AFecha(std::get<QString>(v_));
    case Tipo::Vacio: return QDateTime(QDate(1899, 12, 30), QTime(0, 0));
    default: {
        const double d = Doble();
        const qint64 dias = qint64(std::floor(d));
        const qint64 ms = qint64(std::llround((d - double(dias)) * 86400000.0));
        return QDateTime(QDate(1899, 12, 30).addDays(dias), QTime(0, 0)).addMSecs(ms);
    }
    }
}

bool Valor::Booleano() const
{
    if (tipo() == Tipo::Booleano)
        return std::get<bool>(v_);
    return Doble() != 0;
}
