#pragma once

#include "Coleccion.h"

#include <QString>
#include <QStringList>

#include <functional>

class Lib_ClsCons3;

// The one road from gConsulta's methods to the lookup dialogs. The dialogs install their
// engine here at start; until then every lookup answers as a cancelled one (""), and tests
// install a scripted engine.
struct PedidoConsulta {
    enum class Clase { Busqueda, Predeterminada, CheckOpciones, MenuOpciones, ConsultaDesdeArchivo };
    Clase clase = Clase::Busqueda;
    QString sql;             // ConsultaSearch: the statement or bare table name
    QString tabla;           // DefQConsulta of old scripts: the table asked for
    QString campoDevuelto;   // the column whose value goes back
    QString clausula;        // ConsultaSearch: the Where argument as the caller passed it

    // What the engine needs beyond the texts above. `consulta` is the instance that asks; the
    // pointers are the caller's variables that the lookup may rewrite (never null for a
    // ConsultaSearch made by Lib_ClsCons3).
    Lib_ClsCons3* consulta = nullptr;
    Coleccion* cmpsDevueltos = nullptr;
    QString clave;
    QString* campoBusqueda = nullptr;
    QString* where = nullptr;
    QString sentenciaOpcional;
    bool treeView = false;
    QString valoresDefault;
    // The option methods; ConsultaSearch: what to choose (Lib_ClsCons3::TituloLista).
    QString titulo;
    QStringList opciones;
    QString archivo;
    QString separador;
};

using MotorConsultas = std::function<QString(const PedidoConsulta&)>;

// Installs the engine (an empty function uninstalls it); returns the one it replaces.
MotorConsultas InstalarMotorConsultas(MotorConsultas motor);
bool HayMotorConsultas();
// The installed engine's answer; "" without an engine.
QString ResolverConsulta(const PedidoConsulta& pedido);

// The default lookup of `tabla`: its description, return and extra columns by the suite's
// table names. With `ejecutar` the lookup runs through gConsulta over those columns and
// `campoDevuelto` receives the picked value ("" when cancelled).
void DefQConsulta(const QString& tabla, QString& campoDescripcion, QString& campoDevuelto, QString& campoExtra,
                  bool ejecutar, const QString& clausula = {});

// The three columns the decision table gives `tabla`; false when no rule names it (the
// outputs then stay as they are).
bool ColumnasPorDefecto(const QString& tabla, QString& campoDescripcion, QString& campoDevuelto,
                        QString& campoExtra);
