#pragma once

#include <QStringView>

// How the program reads a comment in a statement's text, whatever reads it: what decides whether
// a text may write, the adaptation to SQLite, the Oracle translation and the taking out of
// values all ask here, so that a comment is the same comment to each of them.
//
// "--" opens a comment that ends at the line break, a line feed or a carriage return, as
// T-SQL reads it (the program's own scripts break lines with a carriage return alone). A text
// handed to an engine that ends such a comment at a line feed only (SQLite, Oracle) gets one
// right after it.
// "/*" opens a comment that ends at the first "*/". A block comment holding another "/*" is
// refused wherever it is met: SQL Server nests block comments, SQLite and Oracle do not, so the
// same text would be other statements on each engine.
struct ComentarioSql {
    enum class Clase { Ninguno, Linea, Bloque };
    Clase clase = Clase::Ninguno;
    qsizetype fin = 0;      // past the comment; a line comment's line break is not part of it
    bool anidado = false;   // a block comment holding "/*" before its "*/"
    bool abierto = false;   // a block comment never closed: fin is the text's end
};

// The comment that opens at `i` of a text's code (outside literals and quoted names); Ninguno
// when none does.
inline ComentarioSql LeerComentario(QStringView sql, qsizetype i)
{
    ComentarioSql c;
    const qsizetype n = sql.size();
    if (i + 1 >= n)
        return c;
    if (sql[i] == u'-' && sql[i + 1] == u'-') {
        c.clase = ComentarioSql::Clase::Linea;
        c.fin = i + 2;
        while (c.fin < n && sql[c.fin] != u'\n' && sql[c.fin] != u'\r')
            ++c.fin;
        return c;
    }
    if (sql[i] != u'/' || sql[i + 1] != u'*')
        return c;
    c.clase = ComentarioSql::Clase::Bloque;
    const qsizetype cierre = sql.indexOf(u"*/", i + 2);
    const qsizetype otro = sql.indexOf(u"/*", i + 2);
    c.anidado = otro >= 0 && (cierre < 0 || otro < cierre);
    c.abierto = cierre < 0;
    c.fin = cierre < 0 ? n : cierre + 2;
    return c;
}

// Whether a line comment that ends at `fin` needs a line feed after it for an engine that
// ends one at a line feed only: it is followed by something else than "\n" or "\r\n".
inline bool FaltaSaltoTrasComentario(QStringView sql, qsizetype fin)
{
    if (fin >= sql.size())
        return false;
    if (sql[fin] == u'\n')
        return false;
    return !(sql[fin] == u'\r' && fin + 1 < sql.size() && sql[fin + 1] == u'\n');
}
