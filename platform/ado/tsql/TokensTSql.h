#pragma once

#include <QString>

#include <span>
#include <vector>

namespace ado::tsql {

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

    bool EsPalabra(QStringView palabra) const
    {
        // The adaptation asks each word against long lists of keywords: a word of another
        // length, or whose first letter differs (ASCII, either case), is told apart at once.
        if (tipo != Tipo::Palabra || texto.size() != palabra.size())
            return false;
        if (!palabra.isEmpty()) {
            const char16_t a = texto.front().unicode(), b = palabra.front().unicode();
            if (a < 0x80 && b < 0x80 && (a | 0x20) != (b | 0x20))
                return false;
        }
        return texto.compare(palabra, Qt::CaseInsensitive) == 0;
    }
    bool EsSimbolo(QStringView simbolo) const { return tipo == Tipo::Simbolo && texto == simbolo; }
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

// Writes tokens back as SQLite text: [name] as "name", N'x' as 'x', and text literals of
// the form dd/mm/yyyy [hh:mm[:ss]] as ISO dates. The leading blanks of the first token are
// left out.
QString Escribir(const Tokens& tokens);
QString Escribir(const Token& token);

// Index of the ")" that closes the "(" at `abre`; tokens.size() when it is not closed.
std::size_t Cierre(std::span<const Token> tokens, std::size_t abre);

} // namespace ado::tsql
