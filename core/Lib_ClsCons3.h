#pragma once

#include "ObjetoGlobal.h"

#include <QString>

// The lookup engine. The start-up sets these three members; the lookup dialogs read them.
class Lib_ClsCons3 {
public:
    QString gConnString;                  // the business connection's string; never logged
    bool gUsarMascarasConsultas = false;  // a bare table name takes its mask from the file
    QString gRutaMascaraConsultas;        // full path of consultas.qrx
};

// Program-wide, made on first use, never released before the end.
extern ObjetoGlobal<Lib_ClsCons3> gConsulta;
