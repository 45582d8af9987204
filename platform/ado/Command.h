#pragma once

#include "Recordset.h"
#include "Tipos.h"
#include "Valor.h"

#include <QString>

#include <vector>

namespace ado {

class Connection;

// A parameter of a Command. Output parameters are not supported by the back ends here and
// keep their input value.
struct Parameter {
    QString Name;
    int Type = adVarChar;
    int Direction = adParamInput;
    long Size = 0;
    Valor Value;
};

// A statement or stored procedure with its parameters. adCmdText binds the parameters to the
// "?" markers of CommandText in order; adCmdStoredProc calls the procedure named by
// CommandText with the parameters as its arguments ("exec name ?, ?" on SQL Server and
// SQLite, where the body comes from PROCEDIMIENTOS).
class Command {
public:
    Connection* ActiveConnection = nullptr;
    QString CommandText;
    int CommandType = adCmdText;
    long CommandTimeout = 30;

    std::vector<Parameter>& Parameters() { return parametros_; }
    Parameter& Parameters(const QString& nombre);   // 3265 when missing
    Parameter& Parameters(long i);                  // 3265 when out of range
    static Parameter CreateParameter(const QString& nombre, int tipo = adVarChar,
                                     int direccion = adParamInput, long tamano = 0,
                                     const Valor& valor = {});

    Recordset Execute(long* registrosAfectados = nullptr);   // 3709 without a connection

private:
    std::vector<Parameter> parametros_;
};

} // namespace ado
