#pragma once

#include "Regional.h"

#include <QDateTime>
#include <QLocale>
#include <QString>

#include <compare>
#include <cstdint>
#include <optional>
#include <variant>

// Currency: a 64-bit integer scaled by 10,000 (four decimals), as the database's money type.
struct Moneda {
    qint64 escalado = 0;

    static Moneda DesdeDoble(double d);        // rounds half to even at the fourth decimal
    static Moneda DesdeEntero(qint64 n) { return {n * 10000}; }
    double ADoble() const { return double(escalado) / 10000.0; }
    QString Texto() const;                     // "." decimal mark, no grouping, no trailing zeros

    auto operator<=>(const Moneda&) const = default;
    Moneda operator+(Moneda o) const { return {escalado + o.escalado}; }
    Moneda operator-(Moneda o) const { return {escalado - o.escalado}; }
    Moneda& operator+=(Moneda o) { escalado += o.escalado; return *this; }
};

// The value type of the program: keeps apart Empty, Null, text, whole number, double,
// currency, date and Boolean, because the rules treat each one differently (an Empty field
// is "" but a Null one raises error 94 when read as text, True is -1 as a number, ...).
class Valor {
public:
    enum class Tipo { Vacio, Nulo, Texto, Entero, Doble, Moneda, Fecha, Booleano };

    Valor() = default;                          // Empty
    Valor(const QString& t) : v_(t) {}
    Valor(const char* t) : v_(QString::fromUtf8(t)) {}
    Valor(int n) : v_(qint64(n)) {}
    Valor(qint64 n) : v_(n) {}
    Valor(double d) : v_(d) {}
    Valor(bool b) : v_(b) {}
    Valor(const QDateTime& f) : v_(f) {}
    Valor(::Moneda m) : v_(m) {}

    static Valor Vacio() { return {}; }
    static Valor Nulo() { Valor v; v.v_ = NuloT{}; return v; }
    static Valor Texto(const QString& t) { return Valor(t); }
    static Valor Entero(qint64 n) { return Valor(n); }
    static Valor Doble(double d) { return Valor(d); }
    static Valor DeMoneda(::Moneda m) { return Valor(m); }
    static Valor Fecha(const QDateTime& f) { return Valor(f); }
    static Valor Booleano(bool b) { return Valor(b); }

    Tipo tipo() const { return Tipo(v_.index()); }
    bool EsVacio() const { return tipo() == Tipo::Vacio; }
    bool EsNulo() const { return tipo() == Tipo::Nulo; }
    bool EsNuloOVacio() const { return EsVacio() || EsNulo(); }
    bool EsNumero() const;                      // whole, double, currency or Boolean
    bool EsTexto() const { return tipo() == Tipo::Texto; }
    bool EsFecha() const { return tipo() == Tipo::Fecha; }

    // VB's conversions, strict: error 94 for Null, 13 for a text that is no number ("True"
    // and "False" are -1 and 0) or no date, 6 out of range; whole numbers and currency round
    // half to even, exactly for decimal texts. Empty is 0, "" and 30/12/1899.
    QString Texto() const;                      // CStr
    qint64 Entero() const;                      // CLng (64-bit here)
    int CInt() const;                           // 16-bit range
    qint64 CLng() const;                        // 32-bit range
    double Doble() const;                       // CDbl
    ::Moneda AMoneda() const;                   // CCur
    QDateTime Fecha() const;                    // CDate
    bool Booleano() const;                      // CBool

    // The stored alternative as it is, for code that must look inside.
    const QString* SiTexto() const { return std::get_if<QString>(&v_); }

    bool operator==(const Valor& o) const { return v_ == o.v_; }

private:
    struct VacioT { bool operator==(const VacioT&) const = default; };
    struct NuloT { bool operator==(const NuloT&) const = default; };
    std::variant<VacioT, NuloT, QString, qint64, double, ::Moneda, QDateTime, bool> v_;
};

// The leading number of a text: blanks, a sign, digits and one decimal mark ("." or ","), or
// digits grouped in threes by one mark, then the other mark as the decimal mark ("1.234,50",
// "1,234.50", "1.234.567"). A blank text, or one that starts with no number, gives 0.
double NumeroInicial(const QString& texto);
// The same leading number as currency, read exactly and rounded half to even at the fourth
// decimal; error 6 beyond the currency range.
Moneda MonedaInicial(const QString& texto);

// An amount or quantity a person typed, read whole in the regional form `local`: blanks
// around, a sign, then digits. The regional decimal mark ("," in es-AR, "." in C) is the
// decimal mark ("2,5" in es-AR, "1.234" in C). The regional group mark alone before exactly
// three digits groups thousands ("1.000" is one thousand in es-AR, "1,000" in C), and is
// refused when it cannot ("0.500", "1234.567" in es-AR); alone before any other number of
// digits it can only be a decimal mark ("7.5" in es-AR, "2,5" in C). Digits grouped in threes
// by one mark, then, if any, the other mark as the decimal mark, read in either form
// ("1.234,50", "1,234.50", "1.234.567"), their first group not beginning with 0. A blank text
// is 0; any other text (letters, a second decimal mark, badly formed groups, an exponent)
// gives nothing, to be refused rather than read as another number.
std::optional<double> NumeroEscrito(const QString& texto, const QLocale& local = LocalRegional());
// The same as currency, exactly, rounded half to even at the fourth decimal; error 6 beyond
// the currency range.
std::optional<Moneda> MonedaEscrita(const QString& texto, const QLocale& local = LocalRegional());
// The line that refuses a typed text that is no number, after what it was typed as ("Costo"),
// with the form to write it in: 'Costo: "12abc" no es un número válido. Escríbalo así: 1.234,50
// (punto para los miles, coma para los decimales).'
QString AvisoNoEsNumero(const QString& texto, const QString& que = {}, const QLocale& local = LocalRegional());

// Whether a text is a date as the program writes and reads them: day first d/m/yyyy or
// d/m/yy (00-29 is 20xx), optional h:mm[:ss]; or ISO yyyy-mm-dd[ hh:mm:ss].
bool EsFecha(const QString& texto);
QDateTime AFecha(const QString& texto);         // error 13 when EsFecha is false
std::optional<QDateTime> FechaDeTexto(const QString& texto);   // both in one reading

// Text of a date as VB's CStr gives it: "dd/mm/yyyy", plus " hh:mm:ss" unless midnight.
QString TextoFecha(const QDateTime& fecha);

// Text of a double with 15 significant digits, "." decimal mark, no grouping.
QString TextoDoble(double d);
