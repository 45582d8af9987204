#include "TokensTSql.h"

#include "AdaptacionTSql.h"
#include "ComentariosSql.h"
#include "ErrorVB.h"

#include <algorithm>
#include <array>
#include <iterator>
#include <string>
#include <utility>
#include <vector>

namespace ado::tsql {

namespace {

[[noreturn]] void Falla(const QString& motivo)
{
    throw ErrorVB(ErrorAdaptacion, QStringLiteral("No se puede adaptar la sentencia a SQLite: ") + motivo,
                  QStringLiteral("AdaptacionTSql"));
}

// What an ASCII character can be, looked up rather than asked of Qt at every character;
// other characters are asked (a letter or a blank of another alphabet counts as such).
enum Clase : unsigned char { kBlanco = 1, kDigito = 2, kEmpiezaNombre = 4, kSigueNombre = 8 };

constexpr std::array<unsigned char, 128> kClases = [] {
    std::array<unsigned char, 128> c{};
    for (int x = 0x09; x <= 0x0D; ++x)
        c[x] = kBlanco;
    c[' '] = kBlanco;
    for (int x = '0'; x <= '9'; ++x)
        c[x] = kDigito | kSigueNombre;
    for (int x = 'A'; x <= 'Z'; ++x)
        c[x] = c[x + ('a' - 'A')] = kEmpiezaNombre | kSigueNombre;
    c['_'] = c['@'] = kEmpiezaNombre | kSigueNombre;
    c['$'] = c['#'] = kSigueNombre;
    return c;
}();

bool EsBlanco(QChar c)
{
    return c.unicode() < 0x80 ? (kClases[c.unicode()] & kBlanco) != 0 : c.isSpace();
}

bool EsDigito(QChar c)
{
    return c.unicode() < 0x80 ? (kClases[c.unicode()] & kDigito) != 0 : c.isDigit();
}

bool EmpiezaNombre(QChar c)
{
    return c.unicode() < 0x80 ? (kClases[c.unicode()] & kEmpiezaNombre) != 0 : c.isLetter();
}

bool SigueNombre(QChar c)
{
    return c.unicode() < 0x80 ? (kClases[c.unicode()] & kSigueNombre) != 0 : c.isLetterOrNumber();
}

// The characters [desde, desde + largo) of `sql`, not copied: see Tokenizar.
QString Vista(const QString& sql, qsizetype desde, qsizetype largo)
{
    return QString::fromRawData(sql.constData() + desde, largo);
}

// Reads a quoted run that ends with `cierre`, where a doubled `cierre` stands for itself.
// `i` is at the opening quote; on return it is past the closing one.
QString LeerCitado(const QString& sql, qsizetype& i, QChar cierre, const QString& queEs)
{
    // Taken in runs up to each quote, not a character at a time.
    QString contenido;
    const qsizetype inicio = i;
    qsizetype desde = ++i;
    for (;;) {
        const qsizetype q = sql.indexOf(cierre, desde);
        if (q < 0)
            break;
        if (q + 1 < sql.size() && sql[q + 1] == cierre) {
            contenido += QStringView(sql).mid(desde, q + 1 - desde);
            desde = q + 2;
            continue;
        }
        i = q + 1;
        if (contenido.isEmpty())
            return Vista(sql, desde, q - desde);
        contenido += QStringView(sql).mid(desde, q - desde);
        return contenido;
    }
    i = sql.size();
    Falla(QStringLiteral("%1 sin cerrar desde la posición %2").arg(queEs.toLower()).arg(inicio + 1));
}

const char16_t kSimbolosSimples[] = u"(),;.+-*/%=<>?&|^~";

// The text of a one-character symbol, shared by every token: a view of the list above.
QString TextoSimbolo(QChar c)
{
    if (c.unicode() >= 0x80 || c.unicode() == 0)
        return {};
    const char16_t* const simbolo =
        std::char_traits<char16_t>::find(kSimbolosSimples, std::size(kSimbolosSimples) - 1, c.unicode());
    return simbolo ? QString::fromRawData(reinterpret_cast<const QChar*>(simbolo), 1) : QString();
}

bool EsSimboloDoble(QChar c, QChar sig)
{
    return ((c == u'<' || c == u'>' || c == u'!') && sig == u'=') || (c == u'<' && sig == u'>')
        || (c == u'|' && sig == u'|');
}

} // namespace

Token NuevaPalabra(const QString& texto, const QString& espacio)
{
    return Token{Token::Tipo::Palabra, texto, espacio};
}

Token NuevoTexto(const QString& contenido, const QString& espacio)
{
    return Token{Token::Tipo::Texto, contenido, espacio};
}

Tokens Tokenizar(const QString& sql)
{
    static const QString kUnBlanco = QStringLiteral(" ");
    Tokens tokens;
    // About one token for every four characters in what the program writes; a long text
    // grows the list as it goes.
    tokens.reserve(std::size_t(std::min<qsizetype>(sql.size() / 4 + 8, 4096)));
    // The blanks before the next token: the run [blancos, token) of the text itself, after
    // `espacio` when comments stand among them. Most tokens follow one space, which is shared.
    QString espacio;
    qsizetype blancos = -1;
    qsizetype i = 0;
    qsizetype inicioToken = 0;
    const qsizetype n = sql.size();
    const auto guardarBlancos = [&](qsizetype hasta) {
        if (blancos >= 0)
            espacio += QStringView(sql).mid(blancos, hasta - blancos);
        blancos = -1;
    };
    auto agregar = [&](Token::Tipo tipo, QString&& texto) {
        Token& t = tokens.emplace_back();
        t.tipo = tipo;
        t.texto = std::move(texto);
        if (espacio.isEmpty() && blancos >= 0) {
            const qsizetype largo = inicioToken - blancos;
            t.espacio = largo == 1 && sql[blancos] == u' ' ? kUnBlanco : Vista(sql, blancos, largo);
        } else if (!espacio.isEmpty()) {
            guardarBlancos(inicioToken);
            t.espacio = std::exchange(espacio, QString());
        }
        blancos = -1;
    };
    while (i < n) {
        const QChar c = sql[i];
        const QChar sig = i + 1 < n ? sql[i + 1] : QChar();
        inicioToken = i;
        if (EsBlanco(c)) {
            if (blancos < 0)
                blancos = i;
            ++i;
        } else if (const ComentarioSql comentario = (c == u'-' || c == u'/') ? LeerComentario(sql, i) : ComentarioSql{};
                   comentario.clase != ComentarioSql::Clase::Ninguno) {
            // A comment is a blank, or a line break when it holds one; a line comment's own line
            // break is kept.
            if (comentario.abierto)
                Falla(QStringLiteral("comentario sin cerrar desde la posición %1").arg(i + 1));
            if (comentario.anidado)
                Falla(QStringLiteral("comentario dentro de otro desde la posición %1").arg(i + 1));
            guardarBlancos(i);
            const bool salto = comentario.clase == ComentarioSql::Clase::Bloque &&
                               QStringView(sql).mid(i, comentario.fin - i).contains(u'\n');
            espacio += salto ? QLatin1Char('\n') : QLatin1Char(' ');
            i = comentario.fin;
        } else if (c == u'\'') {
            agregar(Token::Tipo::Texto, LeerCitado(sql, i, u'\'', QStringLiteral("Texto")));
        } else if ((c == u'N' || c == u'n') && sig == u'\'') {
            ++i;
            agregar(Token::Tipo::Texto, LeerCitado(sql, i, u'\'', QStringLiteral("Texto")));
        } else if (c == u'[') {
            agregar(Token::Tipo::Citado, LeerCitado(sql, i, u']', QStringLiteral("Nombre")));
        } else if (c == u'"') {
            agregar(Token::Tipo::Citado, LeerCitado(sql, i, u'"', QStringLiteral("Nombre")));
        } else if (EsDigito(c) || (c == u'.' && EsDigito(sig))) {
            const qsizetype inicio = i;
            while (i < n && EsDigito(sql[i]))
                ++i;
            if (i < n && sql[i] == u'.') {
                ++i;
                while (i < n && EsDigito(sql[i]))
                    ++i;
            }
            if (i < n && (sql[i] == u'e' || sql[i] == u'E')) {
                qsizetype j = i + 1;
                if (j < n && (sql[j] == u'+' || sql[j] == u'-'))
                    ++j;
                if (j < n && EsDigito(sql[j])) {
                    i = j;
                    while (i < n && EsDigito(sql[i]))
                        ++i;
                }
            }
            agregar(Token::Tipo::Numero, Vista(sql, inicio, i - inicio));
        } else if (EmpiezaNombre(c)) {
            const qsizetype inicio = i;
            for (++i; i < n && SigueNombre(sql[i]); ++i) {
            }
            agregar(Token::Tipo::Palabra, Vista(sql, inicio, i - inicio));
        } else {
            if (EsSimboloDoble(c, sig)) {
                agregar(Token::Tipo::Simbolo, Vista(sql, i, 2));
                i += 2;
                continue;
            }
            QString simbolo = TextoSimbolo(c);
            if (simbolo.isNull())
                Falla(QStringLiteral("carácter no admitido '%1' en la posición %2").arg(c).arg(i + 1));
            agregar(Token::Tipo::Simbolo, std::move(simbolo));
            ++i;
        }
    }
    return tokens;
}

namespace {

// The longest `token` can be written, with a blank before it (a date literal comes out longer
// than written, a quote inside a literal or name doubled).
qsizetype LargoMaximo(const Token& token)
{
    return token.espacio.size() + 1 + std::max(2 * token.texto.size(), kLargoFechaIso) + 2;
}

char16_t* Copiar(char16_t* destino, QStringView texto)
{
    return std::copy(texto.utf16(), texto.utf16() + texto.size(), destino);
}

// `contenido` between `comilla`s, each `comilla` inside doubled.
char16_t* Citar(char16_t* destino, QStringView contenido, char16_t comilla)
{
    *destino++ = comilla;
    for (const QChar c : contenido) {
        *destino++ = c.unicode();
        if (c.unicode() == comilla)
            *destino++ = comilla;
    }
    *destino++ = comilla;
    return destino;
}

// Writes the token at `destino`, which has room for LargoMaximo; gives the end of what it wrote.
char16_t* EscribirToken(char16_t* destino, const Token& token)
{
    switch (token.tipo) {
    case Token::Tipo::Citado:
        return Citar(destino, token.texto, u'"');
    case Token::Tipo::Texto: {
        char16_t iso[kLargoFechaIso];
        return Citar(destino, FechaIso(token.texto, iso) ? QStringView(iso) : QStringView(token.texto), u'\'');
    }
    default:
        return Copiar(destino, token.texto);
    }
}

// Fills `sql`, made LargoMaximo long, by `escribir`, then cuts it to what was written.
template <typename Escritura>
QString EscribirEn(qsizetype largo, Escritura escribir)
{
    QString sql(largo, Qt::Uninitialized);
    char16_t* const inicio = reinterpret_cast<char16_t*>(sql.data());
    sql.truncate(escribir(inicio) - inicio);
    return sql;
}

} // namespace

QString Escribir(const Token& token)
{
    return EscribirEn(LargoMaximo(token), [&](char16_t* p) { return EscribirToken(p, token); });
}

QString Escribir(const Tokens& tokens)
{
    qsizetype largo = 0;
    for (const Token& t : tokens)
        largo += LargoMaximo(t);
    return EscribirEn(largo, [&](char16_t* p) {
        bool primero = true;
        bool anteriorPalabra = false;
        for (const Token& t : tokens) {
            const bool palabra = t.tipo == Token::Tipo::Palabra || t.tipo == Token::Tipo::Numero;
            if (!primero) {
                // A rewrite may have removed the blank between two words ("t with(nolock)WHERE").
                if (!t.espacio.isEmpty())
                    p = Copiar(p, t.espacio);
                else if (palabra && anteriorPalabra)
                    *p++ = u' ';
            }
            p = EscribirToken(p, t);
            primero = false;
            anteriorPalabra = palabra;
        }
        return p;
    });
}

std::size_t Cierre(std::span<const Token> tokens, std::size_t abre)
{
    int nivel = 0;
    for (std::size_t i = abre; i < tokens.size(); ++i) {
        if (tokens[i].EsSimbolo(u"("))
            ++nivel;
        else if (tokens[i].EsSimbolo(u")") && --nivel == 0)
            return i;
    }
    return tokens.size();
}

} // namespace ado::tsql
