#pragma once

#include <QString>

#include <span>
#include <vector>

namespace ado::tsql {

// Whether two texts are equal without regard to case, as QString::compare with
// Qt::CaseInsensitive tells. Asked of every word against long lists of keywords, so ASCII
// text, which most is, is compared here; other text is left to Qt's folding.
inline bool IgualesSinCaja(QStringView a, QStringView b)
{
    if (a.size() != b.size())
        return false;
    for (qsizetype i = 0; i < a.size(); ++i) {
        const char16_t x = a[i].unicode(), y = b[i].unicode();
        if (x == y)
            continue;
        if (x >= 0x80 || y >= 0x80)
            return a.compare(b, Qt::CaseInsensitive) == 0;
        const char16_t minuscula = x | 0x20;
        if (minuscula != (y | 0x20) || minuscula < u'a' || minuscula > u'z')
            return false;
    }
    return true;
}

// One token of a T-SQL text. Rewrites work on these, so that a literal or a quoted name
// can never be mistaken for a keyword, and the text is written back from them.
struct Token {
    enum class Tipo {
        Palabra,  // keyword or plain name (also @variables, which the adaptation refuses)
        Citado,   // [name] or "name": texto holds the name without its quotes
        Texto,    // 'text' or N'text': texto holds the content, quotes undoubled
        Numero,   // 12, 12.50, 1e3
        Simbolo,  // ( ) , ; . + - * / % = < > <= >= <> != ? ||
    };
    Tipo tipo = Tipo::Simbolo;
    QString texto;
    QString espacio;  // blanks before the token; comments count as one blank (or a line break)

    // The words and symbols the rewrites ask about are literals of the code, whose length is
    // known there; a token is asked about many of them, so the quick looks are inlined.
    template <std::size_t N>
    bool EsPalabra(const char16_t (&palabra)[N]) const
    {
        return tipo == Tipo::Palabra && PuedeSer(palabra) && IgualesSinCaja(texto, QStringView(palabra, N - 1));
    }
    // Whether the token could be `palabra` (ASCII): a word of another length, or whose first
    // letter differs (ASCII, either case), is told apart at once.
    template <std::size_t N>
    [[gnu::always_inline]] bool PuedeSer(const char16_t (&palabra)[N]) const
    {
        if (texto.size() != qsizetype(N - 1))
            return false;
        const char16_t c = texto.front().unicode();
        return c >= 0x80 || (c | 0x20) == (palabra[0] | 0x20);
    }
    template <std::size_t N>
    [[gnu::always_inline]] bool EsSimbolo(const char16_t (&simbolo)[N]) const
    {
        static_assert(N == 2 || N == 3, "symbols are one or two characters");
        if (tipo != Tipo::Simbolo || texto.size() != qsizetype(N - 1) || texto.constData()[0].unicode() != simbolo[0])
            return false;
        if constexpr (N == 3)
            return texto.constData()[1].unicode() == simbolo[1];
        return true;
    }
    // A table or column name, bare or quoted.
    bool EsNombre() const { return tipo == Tipo::Palabra || tipo == Tipo::Citado; }
    bool TrasSaltoDeLinea() const
    {
        return espacio.contains(QLatin1Char('\n')) || espacio.contains(QLatin1Char('\r'));
    }
};

using Tokens = std::vector<Token>;

Token NuevaPalabra(const QString& texto, const QString& espacio = QStringLiteral(" "));
Token NuevoTexto(const QString& contenido, const QString& espacio = QStringLiteral(" "));

// Splits T-SQL into tokens. Their texts and blanks may refer to the characters of `sql`
// without a copy: `sql` must outlive them, and a text handed out of the adaptation is copied
// first (Propio). Throws ErrorVB(ErrorAdaptacion) on an unterminated literal or
// quoted name and on a character T-SQL has no use for outside literals.
Tokens Tokenizar(const QString& sql);

// A copy of `texto` that owns its characters, for a token text that outlives the statement.
inline QString Propio(const QString& texto)
{
    return QString(texto.constData(), texto.size());
}

// FechaIso without a string of its own: the date into `iso`, false when it is none.
inline constexpr qsizetype kLargoFechaIso = 19;
bool FechaIso(QStringView texto, char16_t (&iso)[kLargoFechaIso]);

// Writes tokens back as SQLite text: [name] as "name", N'x' as 'x', and text literals of
// the form dd/mm/yyyy [hh:mm[:ss]] as ISO dates. The leading blanks of the first token are
// left out.
QString Escribir(const Tokens& tokens);
QString Escribir(const Token& token);

// Index of the ")" that closes the "(" at `abre`; tokens.size() when it is not closed.
std::size_t Cierre(std::span<const Token> tokens, std::size_t abre);

} // namespace ado::tsql
