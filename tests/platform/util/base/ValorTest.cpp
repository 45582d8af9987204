#include "ErrorVB.h"
#include "Valor.h"

#include "ImprimirQt.h"

#include <gtest/gtest.h>

#include <QLocale>
#include <QRegularExpression>

#include <cmath>
#include <functional>
#include <random>

TEST(Valor, TextoDeCadaTipo)
{
    const struct { Valor v; QString texto; } casos[] = {
        {Valor(), ""},
        {Valor::Texto("D'Ors"), "D'Ors"},
        {Valor::Entero(-42), "-42"},
        {Valor::Doble(12.5), "12.5"},
        {Valor::Doble(0.1 + 0.2), "0.3"},
        {Valor::DeMoneda(Moneda{123400}), "12.34"},
        {Valor::DeMoneda(Moneda{-5}), "-0.0005"},
        {Valor::Fecha(QDateTime(QDate(2021, 2, 23), QTime(0, 0))), "23/02/2021"},
        {Valor::Fecha(QDateTime(QDate(2021, 2, 23), QTime(9, 5, 0))), "23/02/2021 09:05:00"},
        {Valor::Booleano(true), "True"},
    };
    for (const auto& c : casos)
        EXPECT_EQ(c.v.Texto(), c.texto) << c.texto.toStdString();
}

// Null is not Empty: as text it raises error 94 instead of giving an empty text.
TEST(Valor, NuloComoTextoEsError94)
{
    try {
        (void)Valor::Nulo().Texto();
        // Reached only when no error was raised.
        FAIL();
    } catch (const ErrorVB& e) {
        EXPECT_EQ(e.Numero(), 94);
    }
}

namespace {

// The result of a conversion as text, or "#n" for the VB error n it raises.
QString Resultado(const std::function<QString()>& f)
{
    // Only ErrorVB is turned into text; any other exception passes through and fails the test.
    try {
        return f();
    } catch (const ErrorVB& e) {
        return QStringLiteral("#%1").arg(e.Numero());
    }
}

} // namespace

// NumeroInicial reads the longest leading number after blanks, with a comma or a point as the
// decimal mark, and stops at a second mark: "1,2.3" gives 1.2, "12abc" gives 12, and text with no
// digits gives 0. MonedaInicial scales the same reading by ten thousand and rounds ties to even:
// 0.00015 is 1.5, so 2; 0.00025 is 2.5, so 2; 0.000251 is above the tie, so 3.
TEST(Valor, NumeroInicialYMonedaInicial)
{
    const struct { const char* texto; double numero; qint64 escalado; } casos[] = {
        {"", 0, 0},           {"   ", 0, 0},          {"12,5", 12.5, 125000},
        {"1234.5", 1234.5, 12345000}, {"-3", -3, -30000}, {"12abc", 12, 120000},
        {"abc", 0, 0},        {"  +7.25x", 7.25, 72500}, {".5", 0.5, 5000},
        {"-", 0, 0},          {"0.00015", 0.00015, 2},  // ties to even at the fourth decimal
        {"0.00025", 0.00025, 2}, {"0.000251", 0.000251, 3}, {"1,2.3", 1.2, 12000},
    };
    for (const auto& c : casos) {
        EXPECT_DOUBLE_EQ(NumeroInicial(c.texto), c.numero) << c.texto;
        EXPECT_EQ(MonedaInicial(c.texto).escalado, c.escalado) << c.texto;
    }
    // A leading number too large for the scaled amount raises error 6 instead of wrapping.
    EXPECT_EQ(Resultado([] { return MonedaInicial("99999999999999999").Texto(); }), "#6");
}

TEST(Valor, ImportesEscritos)
{
    // A typed amount is read whole in the person's regional form or refused; the leading
    // number that files and settings are read with does not follow the regional form.
    const struct {
        const char* texto;
        const char* esAR;      // the amount stored under es-AR, "no" when refused, "#n" for error n
        const char* c;         // the same under C
        double inicial;        // NumeroInicial
    } casos[] = {
        {"1.000", "1000", "1", 1},                 {"2.500", "2500", "2.5", 2.5},
        {"1.234", "1234", "1.234", 1.234},         {"1,000", "1", "1000", 1},
        {"-2.000", "-2000", "-2", -2},             {"1.234,50", "1234.5", "1234.5", 1234.5},
        {"1,234.50", "1234.5", "1234.5", 1234.5},  {"2,5", "2.5", "2.5", 2.5},
        {"7.5", "7.5", "7.5", 7.5},                {"7.50", "7.5", "7.5", 7.5},
        {"1.2345", "1.2345", "1.2345", 1.2345},    {"0.500", "no", "0.5", 0.5},
        {"0,500", "0.5", "no", 0.5},               {"1234.567", "no", "1234.567", 1234.567},
        {".500", "no", "0.5", 0.5},                {"1.234.567", "1234567", "1234567", 1234567},
        {"0.123.456", "no", "no", 123456},          {"12abc", "no", "no", 12},
        {"", "0", "0", 0},                         {"  ", "0", "0", 0},
        {" -1.234,5 ", "-1234.5", "-1234.5", -1234.5},
        {"1,234,567.891", "1234567.891", "1234567.891", 1234567.891},
        {",5", "0.5", "0.5", 0.5},                 {"5,", "5", "5", 5},
        {"1.23,4", "no", "no", 1.23},              {"1.234.5", "no", "no", 1.234},
        {"1234.567,8", "no", "no", 1234.567},      {"1.234,5,6", "no", "no", 1.234},
        {"1,234,56", "no", "no", 1.234},           {"1e3", "no", "no", 1},
        {"-", "no", "no", 0},                      {"1 234", "no", "no", 1},
        {"99999999999999999999", "#6", "#6", 1e20},
    };
    // es-AR groups thousands with a point and marks decimals with a comma, C the reverse; every
    // text is tried under both, so "1.000" is 1000 under es-AR and 1 under C.
    const QLocale esAR(QLocale::Spanish, QLocale::Argentina);
    for (const auto& c : casos) {
        const QString t = QString::fromUtf8(c.texto);
        // Under es-AR a point followed by exactly three digits groups thousands ("2.500" is 2500),
        // while "7.5" and "1.2345" still read as decimals and "0.500" is refused. Where both marks
        // appear, their order decides, so "1,234.50" is 1234.5 under either locale.
        for (const auto& forma : {std::pair{esAR, c.esAR}, std::pair{QLocale::c(), c.c}}) {
            // Named rather than bound: a lambda below reads the locale, and not every compiler of
            // C++20 captures a structured binding.
            const QLocale& local = forma.first;
            const char* const esperado = forma.second;
            const QString escrito = Resultado([&] {
                const auto m = MonedaEscrita(t, local);
                return m ? m->Texto() : QStringLiteral("no");
            });
            EXPECT_EQ(escrito, esperado) << c.texto << " " << local.name().toStdString();
            const auto n = NumeroEscrito(t, local);
            // NumeroEscrito must accept exactly the texts MonedaEscrita accepts, including those
            // that overflow the amount, so an "#n" result counts as accepted.
            EXPECT_EQ(n.has_value(), escrito != QLatin1String("no")) << c.texto << " " << local.name().toStdString();
            // An overflow gives "#6", which is no number to compare with.
            if (n && !escrito.startsWith(QLatin1Char('#'))) {
                EXPECT_DOUBLE_EQ(*n, escrito.toDouble()) << c.texto << " " << local.name().toStdString();
            }
        }
        // NumeroInicial ignores the locale and the grouping rules: "1.234.5" gives 1.234 and "1e3"
        // gives 1.
        EXPECT_DOUBLE_EQ(NumeroInicial(t), c.inicial) << c.texto;
    }
    // The refusal names the field when one is given, trims the text, and shows a sample amount in
    // the locale's own marks.
    EXPECT_EQ(AvisoNoEsNumero(" 12abc ", "Costo", esAR),
              QString::fromUtf8("Costo: \"12abc\" no es un número válido. Escríbalo así: 1.234,50 (punto para los "
                                "miles, coma para los decimales)."));
    // With no field name, the message starts at the quoted text.
    EXPECT_EQ(AvisoNoEsNumero("0,500", {}, QLocale::c()),
              QString::fromUtf8("\"0,500\" no es un número válido. Escríbalo así: 1,234.50 (coma para los miles, "
                                "punto para los decimales)."));
}

// CInt rounds halves to even (2.5 gives 2, 3.5 gives 4, -2.5 gives -2) and raises 6 out of range,
// as at 40000. Text is read with either decimal mark and may carry blanks. True becomes -1, Empty
// becomes 0 and Null raises 94.
TEST(Valor, ConversionesEstrictas)
{
    const Valor nulo = Valor::Nulo();
    // CDbl reads the whole text or raises 13, so "" and "12abc" fail where NumeroInicial would
    // give 0 and 12, while an exponent is taken. CCur keeps four decimals; CDate of 1.5 counts
    // days from 30/12/1899 and takes the fraction as time of day; CStr shows 15 significant
    // digits.
    const struct { const char* caso; std::function<QString()> f; QString esperado; } casos[] = {
        {"CInt 2.5", [] { return QString::number(Valor(2.5).CInt()); }, "2"},
        {"CInt 3.5", [] { return QString::number(Valor(3.5).CInt()); }, "4"},
        {"CInt -2.5", [] { return QString::number(Valor(-2.5).CInt()); }, "-2"},
        {"CInt '2,5'", [] { return QString::number(Valor("2,5").CInt()); }, "2"},
        {"CInt ' 7 '", [] { return QString::number(Valor(" 7 ").CInt()); }, "7"},
        {"CInt 40000", [] { return QString::number(Valor(40000).CInt()); }, "#6"},
        {"CInt abc", [] { return QString::number(Valor("abc").CInt()); }, "#13"},
        {"CInt Null", [&] { return QString::number(nulo.CInt()); }, "#94"},
        {"CInt Empty", [] { return QString::number(Valor().CInt()); }, "0"},
        {"CInt True", [] { return QString::number(Valor(true).CInt()); }, "-1"},
        {"CLng 2^31", [] { return QString::number(Valor(2147483648.0).CLng()); }, "#6"},
        {"CLng 'True'", [] { return QString::number(Valor("True").CLng()); }, "-1"},
        {"CDbl '12,5'", [] { return TextoDoble(Valor("12,5").Doble()); }, "12.5"},
        {"CDbl ''", [] { return TextoDoble(Valor("").Doble()); }, "#13"},
        {"CDbl '1e3'", [] { return TextoDoble(Valor("1e3").Doble()); }, "1000"},
        {"CDbl '12abc'", [] { return TextoDoble(Valor("12abc").Doble()); }, "#13"},
        {"CCur '0.00015'", [] { return Valor("0.00015").AMoneda().Texto(); }, "0.0002"},
        {"CCur 1/3", [] { return Valor(1.0 / 3).AMoneda().Texto(); }, "0.3333"},
        {"CCur 1e16", [] { return Valor(1e16).AMoneda().Texto(); }, "#6"},
        {"CCur Null", [&] { return nulo.AMoneda().Texto(); }, "#94"},
        {"CBool '0'", [] { return Valor(Valor("0").Booleano()).Texto(); }, "False"},
        {"CBool 'true'", [] { return Valor(Valor("true").Booleano()).Texto(); }, "True"},
        {"CBool abc", [] { return Valor(Valor("abc").Booleano()).Texto(); }, "#13"},
        {"CDate 31/02/2021", [] { return TextoFecha(Valor("31/02/2021").Fecha()); }, "#13"},
        {"CDate 1.5", [] { return TextoFecha(Valor(1.5).Fecha()); }, "31/12/1899 12:00:00"},
        {"CStr Null", [&] { return nulo.Texto(); }, "#94"},
        {"CStr 1e20", [] { return Valor(1e20).Texto(); }, "1E+20"},
        {"CStr 1/3", [] { return Valor(1.0 / 3).Texto(); }, "0.333333333333333"},
    };
    for (const auto& c : casos)
        EXPECT_EQ(Resultado(c.f), c.esperado) << c.caso;
}

// A two-digit year below 30 falls in the 2000s and any other in the 1900s (29 gives 2029, 30 gives
// 1930). Impossible days, hour 24, a month of 13 and plain numbers are refused.
TEST(Valor, Fechas)
{
    const struct { const char* texto; QDateTime fecha; } casos[] = {
        {"1/2/21 9:05", QDateTime(QDate(2021, 2, 1), QTime(9, 5))},
        {"2021-02-23 10:00:00", QDateTime(QDate(2021, 2, 23), QTime(10, 0))},
        {"2021-02-23T10:00", QDateTime(QDate(2021, 2, 23), QTime(10, 0))},
        {"2021-02-23", QDateTime(QDate(2021, 2, 23), QTime(0, 0))},
        {" 23/02/2021 23:59:59 ", QDateTime(QDate(2021, 2, 23), QTime(23, 59, 59))},
        {"1/1/29", QDateTime(QDate(2029, 1, 1), QTime(0, 0))},
        {"1/1/30", QDateTime(QDate(1930, 1, 1), QTime(0, 0))},
        {"29/02/2020", QDateTime(QDate(2020, 2, 29), QTime(0, 0))},
        {"31/02/2021", {}},
        {"29/02/2021", {}},
        {"1/2/2021 24:00", {}},
        {"2021-13-01", {}},
        {"12.5", {}},
        {"", {}},
    };
    for (const auto& c : casos) {
        // For a refused text only EsFecha is checked; what AFecha gives then is not part of the
        // case.
        EXPECT_EQ(EsFecha(c.texto), c.fecha.isValid()) << c.texto;
        if (c.fecha.isValid()) {
            EXPECT_EQ(AFecha(c.texto), c.fecha) << c.texto;
        }
    }
}

// The date forms as two patterns say them: the reader must take and refuse the same texts,
// with the same date, at the edges of every part (run lengths, separators, white space).
TEST(Valor, FechasComoLosPatrones)
{
    // Day and month have one or two digits and the year two or four; an optional time has a one-
    // or two-digit hour, a two-digit minute and optional two-digit seconds; blanks may surround it
    // all.
    static const QRegularExpression dma(QStringLiteral(
        "^\\s*(\\d{1,2})/(\\d{1,2})/(\\d{2}|\\d{4})(?:\\s+(\\d{1,2}):(\\d{2})(?::(\\d{2}))?)?\\s*$"));
    // ISO parts need their exact lengths, a space or a T comes before the time, and a fraction of
    // a second may follow only the seconds.
    static const QRegularExpression iso(QStringLiteral(
        "^\\s*(\\d{4})-(\\d{2})-(\\d{2})(?:[ T](\\d{2}):(\\d{2})(?::(\\d{2})(?:\\.\\d+)?)?)?\\s*$"));
    const auto segunPatrones = [&](const QString& t) -> QDateTime {
        QRegularExpressionMatch m = dma.match(t);
        QDate dia;
        if (m.hasMatch()) {
            const int anio = m.captured(3).toInt();
            // The same century rule as the table above, applied only to a two-digit year.
            dia = QDate(m.captured(3).size() == 2 ? anio + (anio < 30 ? 2000 : 1900) : anio, m.captured(2).toInt(),
                        m.captured(1).toInt());
        } else if (m = iso.match(t); m.hasMatch()) {
            dia = QDate(m.captured(1).toInt(), m.captured(2).toInt(), m.captured(3).toInt());
        } else {
            return {};
        }
        // Time groups that did not take part capture an empty text, and toInt of that is 0, so a
        // date alone gives midnight. QDate and QTime reject day 0, 29/02 outside a leap year, and
        // hour 25.
        const QTime hora(m.captured(4).toInt(), m.captured(5).toInt(), m.captured(6).toInt());
        return dia.isValid() && hora.isValid() ? QDateTime(dia, hora) : QDateTime();
    };
    // No result column: each text's answer comes from the patterns, so the list only probes edges
    // such as run lengths, missing separators and stray characters.
    const char* const textos[] = {
        "5/11/2026", "05/11/26", "5/11/026", "5/11/02026", "123/1/2026", "1/123/2026", "1/1/2026 9:05",
        "1/1/2026  09:05:07", "1/1/20269:05", "1/1/2026 9:5", "1/1/2026 9:055", "1/1/2026 9:05:7", "1/1/2026 123:05",
        "1/1/2026 9:05 ", "1/1/2026 ", "\t1/1/2026\r\n", "1/1/2026 x", "1-1-2026", "2026-11-05", "2026-11-05 ",
        "2026-11-05T", "2026-11-05 10:00", "2026-11-05T10:00:00.123", "2026-11-05 10:00:00.", "2026-11-05 10:00:0",
        "2026-11-05  10:00", "2026-11-05 1:00", "2026-1-05", "02026-11-05", "2026-11-055", "2026-11-05 10:00:00 x",
        "26-11-05", "1/1/2026\u00a0", "\u0661/1/2026", "//", "1/1/", " ", "2026-02-29", "0/1/2026", "1/1/2026 25:00",
    };
    for (const char* t : textos) {
        const QString texto = QString::fromUtf8(t);
        const QDateTime esperada = segunPatrones(texto);
        EXPECT_EQ(EsFecha(texto), esperada.isValid()) << t;
        if (esperada.isValid()) {
            EXPECT_EQ(AFecha(texto), esperada) << t;
        }
    }
    // Numbers, strict (a whole text, as CDbl reads it) and leading (as NumeroInicial reads it).
    static const QRegularExpression completo(QStringLiteral(
        "^\\s*([+-]?)(?:(\\d+)(?:[.,](\\d*))?|[.,](\\d+))(?:[eE]([+-]?\\d+))?\\s*$"));
    // This matches any text, even one with no digits, and allows blanks between sign and digits,
    // so "+ 5" gives 5 and "+-5" gives 0.
    static const QRegularExpression comienzo(QStringLiteral("^\\s*([+-]?)\\s*(\\d*)(?:[.,](\\d*))?"));
    const auto numero = [](const QRegularExpressionMatch& m, int enteros, int decimales, int otrosDecimales, int exponente) {
        // Rebuilds the match as C-locale text: sign, integer part, ".", fraction and exponent,
        // with 0 for an empty part, so " -12,5 " becomes "-12.5" and "+.5" becomes "+0.5". Group 4
        // holds the fraction when no integer digits came first.
        const QString d = m.captured(decimales).isEmpty() && otrosDecimales ? m.captured(otrosDecimales) : m.captured(decimales);
        return (m.captured(1) + (m.captured(enteros).isEmpty() ? QStringLiteral("0") : m.captured(enteros)) + "." +
                (d.isEmpty() ? QStringLiteral("0") : d) + (exponente && m.hasCaptured(exponente) ? "e" + m.captured(exponente) : QString()))
            .toDouble();
    };
    const char* const numeros[] = {"12", " -12,5 ", "+.5", ".", "5.", "-", "+ 5", "1e5", "1E-05", "1e", "1e+", "1 e5",
                                   "1.2.3", ",5e3", "\t7\r\n", "12abc", "  -  3,25x", "+-5", "\u0661", "1\u00a0", ""};
    for (const char* t : numeros) {
        const QString texto = QString::fromUtf8(t);
        const QRegularExpressionMatch m = completo.match(texto);
        EXPECT_EQ(Resultado([&] { return QString::number(Valor(texto).Doble(), 'g', 17); }),
                  m.hasMatch() ? QString::number(numero(m, 2, 3, 4, 5), 'g', 17) : QStringLiteral("#13"))
            << t;
        // Exact equality: the reader must reach the same double as the rebuilt text, not a nearby
        // one.
        EXPECT_EQ(NumeroInicial(texto), numero(comienzo.match(texto), 2, 3, 0, 0)) << t;
    }
    // Short decimals are read without the text's own reader: the very same double, up to the
    // last bit and the sign of a zero.
    std::mt19937 azar(7);
    // Hand-picked cases first: a negative zero, an integer one past 2^53, and texts whose nearest
    // double depends on the last bit.
    QStringList decimales = {"0.1", "0.3", "-0.0", "123456789012345", "1234567890.12345", "0.000000000000001",
                             "9007199254740993", "99999999999999.9", "-2.675", "1.0000000000000002"};
    for (int i = 0; i < 3000; ++i) {
        const int cifras = 1 + int(azar() % 17);
        QString t = azar() % 2 ? QStringLiteral("-") : QString();
        for (int c = 0; c < cifras; ++c)
            t += QChar(u'0' + char16_t(azar() % 10));
        // The point goes in counting from the end, anywhere from after the last digit to just
        // after the sign, so texts such as "12." or "-.5" occur.
        t.insert(t.size() - int(azar() % unsigned(cifras + 1)), QLatin1Char('.'));
        decimales << t;
    }
    for (const QString& t : decimales) {
        const double esperado = t.toDouble();
        const double leido = NumeroInicial(t);
        // signbit separates -0.0 from 0.0, which == alone treats as equal.
        EXPECT_TRUE(leido == esperado && std::signbit(leido) == std::signbit(esperado)) << t.toStdString();
    }

    // Written back as the package files and log rows key dates.
    EXPECT_EQ(TextoFecha(QDateTime(QDate(2026, 1, 5), QTime(0, 0))), "05/01/2026");
    EXPECT_EQ(TextoFecha(QDateTime(QDate(2026, 12, 31), QTime(9, 5, 7))), "31/12/2026 09:05:07");
    // A year before 1000 is written as QDate's dd/MM/yyyy writes it.
    EXPECT_EQ(TextoFecha(QDateTime(QDate(999, 12, 31), QTime(0, 0))), QDate(999, 12, 31).toString("dd/MM/yyyy"));
}
