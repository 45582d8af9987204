#pragma once

#include <QString>

#include <functional>

// The one road from the windows' field lookups to the lookup dialogs. The dialogs install
// their engine here; until then every lookup answers as a cancelled one (""), and tests
// install a scripted engine.
struct PedidoConsulta {
    enum class Clase { Busqueda, Predeterminada };
    Clase clase = Clase::Busqueda;
    QString sql;             // ConsultaSearch: the statement or bare table name
    QString tabla;           // DefQConsulta: the table whose default lookup is asked for
    QString campoDevuelto;   // the column whose value goes back
    QString clausula;        // DefQConsulta: the extra clause
};

using MotorConsultas = std::function<QString(const PedidoConsulta&)>;

// Installs the engine (an empty function uninstalls it); returns the one it replaces.
MotorConsultas InstalarMotorConsultas(MotorConsultas motor);
// The installed engine's answer; "" without an engine.
QString ResolverConsulta(const PedidoConsulta& pedido);

// The default lookup of `tabla`. With `ejecutar` the lookup runs and `campoDevuelto` receives
// the picked value ("" when cancelled); the description and extra columns are the engine's
// to fill and stay as they are without one.
void DefQConsulta(const QString& tabla, QString& campoDescripcion, QString& campoDevuelto, QString& campoExtra,
                  bool ejecutar, const QString& clausula = {});
