#pragma once

#include "ValorJSON.h"

#include <QString>

// Runs a script written as a JSON list: texts are copied to the result, objects are commands
// (alert, input, switch, set, get, if, return; any other name gives "<%NAME(args)%>").
// Variables live as long as the object. Boxes go through the message service.
class cJSONScript {
public:
    // The script's output. A script the reader cannot read shows "Parser Error" and gives "";
    // a top-level object gives "" and runs nothing. A failing command raises ErrorVB.
    QString Eval(const QString& sJSON);
    // The output of one value; calls nested deeper than 41 give "ERROR: Nesting level exceeded.".
    QString ExecCommand(ValorJSON& obj);

private:
    QString Comandos(MapaJSON& mapa);
    QString Salida(const ValorJSON& objeto, const QString& campo);

    ValorJSON variables_ = ValorJSON::NuevoMapa();
    int anidamiento_ = 0;
};
