#pragma once

#include "MotorConsultas.h"

#include <functional>
#include <memory>

class Lib_FrmCons3;
class Lib_FrmCons3Tree;

// The engine behind gConsulta: builds the statement of a lookup, shows the list or tree window
// and hands the pick back. The start-up installs it; tests may put their own windows in the
// factory.
struct FabricaVentanasConsulta {
    std::function<std::unique_ptr<Lib_FrmCons3>()> lista;
    std::function<std::unique_ptr<Lib_FrmCons3Tree>()> arbol;
};

// Replaces the factory (an empty member makes plain windows); returns the one it replaces.
FabricaVentanasConsulta InstalarFabricaVentanas(FabricaVentanasConsulta fabrica);

// Answers one request of gConsulta's methods (MotorConsultas.h).
QString AtenderConsulta(const PedidoConsulta& pedido);

// Puts AtenderConsulta behind gConsulta.
void InstalarMotorLookup();
