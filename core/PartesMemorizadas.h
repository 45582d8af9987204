#pragma once

#include <QString>

#include <array>
#include <vector>

// The parts of the last few texts split by one rule, for the routines that pick one part of the
// same text again and again (a received line's values one by one, a column list's names): each
// text is walked once instead of once per part. `partir(texto, separador)` gives the parts.
// One per rule and thread; the texts are kept by value, so a caller's change never shows.
template <typename Partir>
const std::vector<QString>& PartesDe(const QString& texto, const QString& separador, Partir&& partir)
{
    struct Entrada {
        QString texto, separador;
        std::vector<QString> partes;
        bool usada = false;
    };
    thread_local std::array<Entrada, 4> memoria;
    thread_local size_t siguiente = 0;
    // The text asked for is mostly the very one kept (it shares its characters): that is
    // checked first, before any comparison of characters.
    for (Entrada& e : memoria)
        if (e.usada && e.texto.constData() == texto.constData() && e.texto.size() == texto.size() &&
            e.separador == separador)
            return e.partes;
    for (Entrada& e : memoria)
        if (e.usada && e.texto.size() == texto.size() && e.texto == texto && e.separador == separador)
            return e.partes;
    Entrada& e = memoria[siguiente];
    siguiente = (siguiente + 1) % memoria.size();
    e.texto = texto;
    e.separador = separador;
    e.partes = partir(texto, separador);
    e.usada = true;
    return e.partes;
}
