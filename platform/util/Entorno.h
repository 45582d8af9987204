#pragma once

#include "ObjetoGlobal.h"

#include <QString>

// The utility library's working folder, set by the start-up to the program folder.
// Program-wide as gEntorno.
class Entorno {
public:
    void FijarRuta(const QString& carpeta) { ruta_ = carpeta; }
    const QString& Ruta() const { return ruta_; }

private:
    QString ruta_;
};

extern ObjetoGlobal<Entorno> gEntorno;
