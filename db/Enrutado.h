#pragma once

#include <QString>
#include <QStringList>

// Routing of the confidential tables: a log-in that is no administrator reads seven tables
// through their SS_ views; "@Admin_" in front of a name addresses the real table.

struct OpcionesEnrutado {
    bool esAdmin = false;
    bool confidencialidad = false;       // SS_CONFIDENCIALIDAD is "SI"
    bool excepcionDeposito = false;      // this program reads the real V_TA_DEPOSITO
    bool excepcionFamilias = false;      // this program reads the real V_TA_FAMILIAS
};

// SS_TSinonimos: the statement routed and without any "@Admin_" marker.
QString RutearTablas(const QString& sql, const OpcionesEnrutado& opciones);

// Every "@Admin_" removed, in any letter case.
QString QuitarMarcaAdmin(QString sql);

// Whether a statement run (not opened) gets the full routing: it holds both "DROP" and
// "CREATE" and neither "DELETE" nor the marker. Other statements only lose the marker, so
// data changes always reach the real tables.
bool RuteaAlEjecutar(const QString& sql);

// The two exception lists, read from the settings file: comma lists of program names.
QStringList ExcepcionesDeposito();
QStringList ExcepcionesFamilias();
bool ProgramaEnLista(const QString& programa, const QStringList& lista);
