#pragma once

#include "ComentariosSql.h"

#include <QString>

#include <utility>

// How the program walks a statement's own text (its code), whatever reads it: what decides
// whether a text may write, the markers of its parameters, the table hints the engines are not
// to get. Literals, quoted names and comments are passed over as ComentariosSql.h and the
// engines read them, so that what they hold is never taken for code.

// What the walk passes over.
enum class ApartadoSql { Literal, Nombre, Comentario };

// Walks a statement's text, calling f(i) for each character outside literals, quoted names
// and comments; f gives back the last index it used (i, or further on). aparte(desde, hasta,
// clase) is told of each literal ('...'), quoted name ("...", [...], `...`) and comment passed
// over. A doubled closing character stands for itself ("]]" too, as T-SQL has it). False when
// the text holds a block comment with another "/*" in it, which no engine reads the way another
// does.
template <typename F, typename A>
bool RecorrerCodigo(const QString& sql, F&& f, A&& aparte)
{
    bool claro = true;
    const int n = int(sql.size());
    for (int i = 0; i < n; ++i) {
        const QChar c = sql[i];
        if (c == QLatin1Char('\'') || c == QLatin1Char('"') || c == QLatin1Char('[') || c == QLatin1Char('`')) {
            const QChar cierre = c == QLatin1Char('[') ? QLatin1Char(']') : c;
            const int desde = i;
            ++i;
            while (i < n) {
                if (sql[i] == cierre) {
                    if (i + 1 < n && sql[i + 1] == cierre) {
                        i += 2;
                        continue;
                    }
                    break;
                }
                ++i;
            }
            aparte(desde, i < n ? i + 1 : n, c == QLatin1Char('\'') ? ApartadoSql::Literal : ApartadoSql::Nombre);
        } else if (const ComentarioSql comentario = LeerComentario(sql, i);
                   comentario.clase != ComentarioSql::Clase::Ninguno) {
            claro = claro && !comentario.anidado;
            aparte(i, int(comentario.fin), ApartadoSql::Comentario);
            i = int(comentario.fin) - 1;   // a line comment's line break is read next
        } else {
            i = f(i);
        }
    }
    return claro;
}

template <typename F>
bool RecorrerCodigo(const QString& sql, F&& f)
{
    return RecorrerCodigo(sql, std::forward<F>(f), [](int, int, ApartadoSql) {});
}
