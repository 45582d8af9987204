#pragma once

#include <QStringList>

#include <memory>

// A collection the lookups hand around: it can be "nothing" (null) as well as empty, and every
// copy of the handle refers to the same object, so a value added through one is seen by all.
using Coleccion = std::shared_ptr<QStringList>;

inline Coleccion NuevaColeccion()
{
    return std::make_shared<QStringList>();
}
