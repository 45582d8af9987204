#pragma once

#include "Mensajes.h"
#include "MotorConsultas.h"

#include <QStringList>

#include <utility>

// What the scripted message service asked so far: the texts, in order.
inline QStringList Preguntado()
{
    QStringList t;
    for (const Mensajes::Pregunta& p : Mensajes::Preguntas())
        t << p.texto;
    return t;
}

// A scripted lookup engine installed for the scope of a test.
struct MotorGuion {
    explicit MotorGuion(MotorConsultas m) { anterior = InstalarMotorConsultas(std::move(m)); }
    ~MotorGuion() { InstalarMotorConsultas(anterior); }
    MotorGuion(const MotorGuion&) = delete;
    MotorGuion& operator=(const MotorGuion&) = delete;
    MotorConsultas anterior;
};
