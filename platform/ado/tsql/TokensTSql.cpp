#include "TokensTSql.h"

#include "AdaptacionTSql.h"
#include "ErrorVB.h"

namespace ado::tsql {

namespace {

[[noreturn]] void Falla(const QString& motivo)
{
    throw ErrorVB(ErrorAdaptacion, QStringLiteral("No se puede adaptar la sentencia a SQLite: ") + motivo,
                  QStringLiteral("AdaptacionTSql"));
}

bool EmpiezaNombre(QChar c)
{
    return c.isLetter() || c == QLatin1Char('_') || c == QLatin1Char('@');
}

bool SigueNombre(QChar c)
{
    return c.isLetterOrNumber() || c == QLatin1Char('_') || c == QLatin1Char('@')
        || c == QLatin1Char('$') || c == QLatin1Char('#');
}

// Reads a quoted run that ends with `cierre`, where a doubled `cierre` stands for itself.
// `i` is at the opening quote; on return it is past the closing one.
QString LeerCitado(const QString& sql, qsizetype& i, QChar cierre, const QString& queEs)
{
    QString contenido;
    const qsizetype inicio = i;
    for (++i; i < sql.size(); ++i) {
        if (sql[i] == cierre) {
            if (i + 1 < sql.size() && sql[i + 1] == cierre) {
                contenido += cierre;
                ++i;
                continue;
            }
            ++i;
            return contenido;
        }
        contenido += sql[i];
    }
    Falla(QStringLiteral("%1 sin cerrar desde la posición %2").arg(queEs.toLower()).arg(inicio + 1));
}

const QChar kSimbolosSimples[] = {u'(', u')', u',', u';', u'.', u'+', u'-', u'*', u'/',
                                  u'%', u'=', u'<', u'>', u'?', u'&', u'|', u'^', u'~'};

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
    Tokens tokens;
    QString espacio;
    qsizetype i = 0;
    const qsizetype n = sql.size();
    auto agregar = [&](Token::Tipo tipo, QString texto) {
        tokens.push_back(Token{tipo, std::move(texto), espacio});
        espacio.clear();
    };
    while (i < n) {
        const QChar c = sql[i];
        const QChar sig = i + 1 < n ? sql[i + 1] : QChar();
        if (c.isSpace()) {
            espacio += c;
            ++i;
        } else if (c == u'-' && sig == u'-') {
            // A line comment: it ends at the line break, which is kept.
            while (i < n && sql[i] != u'\n' && sql[i] != u'\r')
                ++i;
            espacio += QLatin1Char(' ');
        } else if (c == u'/' && sig == u'*') {
            const qsizetype fin = sql.indexOf(QLatin1String("*/"), i + 2);
            if (fin < 0)
                Falla(QStringLiteral("comentario sin cerrar desde la posición %1").arg(i + 1));
            espacio += sql.mid(i, fin + 2 - i).contains(u'\n') ? QStringLiteral("\n")
                                                               : QStringLiteral(" ");
            i = fin + 2;
        } else if (c == u'\'') {
            agregar(Token::Tipo::Texto, LeerCitado(sql, i, u'\'', QStringLiteral("Texto")));
        } else if ((c == u'N' || c == u'n') && sig == u'\'') {
            ++i;
            agregar(Token::Tipo::Texto, LeerCitado(sql, i, u'\'', QStringLiteral("Texto")));
        } else if (c == u'[') {
            agregar(Token::Tipo::Citado, LeerCitado(sql, i, u']', QStringLiteral("Nombre")));
        } else if (c == u'"') {
            agregar(Token::Tipo::Citado, LeerCitado(sql, i, u'"', QStringLiteral("Nombre")));
        } else if (c.isDigit() || (c == u'.' && sig.isDigit())) {
            const qsizetype inicio = i;
            while (i < n && sql[i].isDigit())
                ++i;
            if (i < n && sql[i] == u'.') {
                ++i;
                while (i < n && sql[i].isDigit())
                    ++i;
            }
            if (i < n && (sql[i] == u'e' || sql[i] == u'E')) {
                qsizetype j = i + 1;
                if (j < n && (sql[j] == u'+' || sql[j] == u'-'))
                    ++j;
                if (j < n && sql[j].isDigit()) {
                    i = j;
                    while (i < n && sql[i].isDigit())
                        ++i;
                }
            }
            agregar(Token::Tipo::Numero, sql.mid(inicio, i - inicio));
        } else if (EmpiezaNombre(c)) {
            const qsizetype inicio = i;
            for (++i; i < n && SigueNombre(sql[i]); ++i) {
            }
            agregar(Token::Tipo::Palabra, sql.mid(inicio, i - inicio));
        } else {
            static const QString dobles[] = {QStringLiteral("<="), QStringLiteral(">="),
                                             QStringLiteral("<>"), QStringLiteral("!="),
                                             QStringLiteral("||")};
            const QStringView par = QStringView(sql).mid(i, 2);
            bool hecho = false;
            for (const QString& d : dobles) {
                if (par == d) {
                    agregar(Token::Tipo::Simbolo, d);
                    i += 2;
                    hecho = true;
                    break;
                }
            }
            if (hecho)
                continue;
            if (std::find(std::begin(kSimbolosSimples), std::end(kSimbolosSimples), c)
                == std::end(kSimbolosSimples))
                Falla(QStringLiteral("carácter no admitido '%1' en la posición %2").arg(c).arg(i + 1));
            agregar(Token::Tipo::Simbolo, QString(c));
            ++i;
        }
    }
    return tokens;
}

QString Escribir(const Token& token)
{
    switch (token.tipo) {
    case Token::Tipo::Citado: {
        QString nombre = token.texto;
        return QLatin1Char('"') + nombre.replace(u'"', QLatin1String("\"\"")) + QLatin1Char('"');
    }
    case Token::Tipo::Texto: {
        const QString iso = FechaIso(token.texto);
        QString contenido = iso.isEmpty() ? token.texto : iso;
        return QLatin1Char('\'') + contenido.replace(u'\'', QLatin1String("''")) + QLatin1Char('\'');
    }
    default:
        return token.texto;
    }
}

QString Escribir(const Tokens& tokens)
{
    QString sql;
    bool primero = true;
    bool anteriorPalabra = false;
    for (const Token& t : tokens) {
        const bool palabra = t.tipo == Token::Tipo::Palabra || t.tipo == Token::Tipo::Numero;
        if (!primero) {
            // A rewrite may have removed the blank between two words ("t with(nolock)WHERE").
            if (!t.espacio.isEmpty())
                sql += t.espacio;
            else if (palabra && anteriorPalabra)
                sql += QLatin1Char(' ');
        }
        sql += Escribir(t);
        primero = false;
        anteriorPalabra = palabra;
    }
    return sql;
}

std::size_t Cierre(const Tokens& tokens, std::size_t abre)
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
