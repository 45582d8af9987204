#pragma once

#include <QString>

// Translation of the system's T-SQL into Oracle SQL by text rules, and the script runner
// that sends a T-SQL script to Oracle one statement at a time. Pure text: the runner reaches
// the database only through the executor it is given.

// One statement translated (no test of the connection: the caller decides it is Oracle). The
// rules act on the statement's own text: what literals, quoted names and comments hold stays as
// it came, and what a rule adds at the end goes before a trailing comment.
// SQL Server's table hints are dropped (PistasSql.h).
// Throws ErrorVB 5 when a row limit has no blank after its count, a quote, a bracket or a
// block comment is not closed, a block comment holds another (Oracle would end it at the first
// "*/"), a NOLOCK stands where it cannot be dropped, or the empty text is compared in a way that
// has no Oracle counterpart (Oracle keeps it as NULL) or only by writing a parameter marker twice;
// those refusals' descriptions name what is refused and the statement.
QString TraducirOracle(const QString& valor);

// "" (and the argument emptied) for statements Oracle has no counterpart for, as their own text
// says (a comment or a literal that names one does not count).
QString FiltraSentenciaOracle(QString& sentencia);

// What the script runner needs of a connection. Every call may throw ErrorVB, which stops
// the script and reaches the caller.
class EjecutorOracle {
public:
    virtual ~EjecutorOracle() = default;
    virtual long Ejecutar(const QString& sentencia) = 0;    // rows touched, or ado::kCuentaDesconocida
    virtual bool HayFilas(const QString& consulta) = 0;     // the query returns a row
    virtual void Comenzar() = 0;
    virtual void Confirmar() = 0;
    virtual void Deshacer() = 0;
    virtual int CantidadErrores() = 0;
    virtual long NumeroPrimerError() = 0;
    virtual void LimpiarErrores() = 0;
    virtual void Anotar(const QString& nota) = 0;           // a line for the error log
};

// Runs the script: `sentencia` keeps what is left of it, `registros` grows by the rows touched,
// and is ado::kCuentaDesconocida once a statement's count was not given (or it was so already).
// Statements start at keywords of the script's own text: a comment never becomes, cuts or
// starts one, nor does a literal or a quoted name. A script with an unclosed quote or comment,
// a comment inside another, or a statement the translation refuses throws ErrorVB 5 before
// anything runs.
// An "IF [NOT] EXISTS (query)" guard runs its translated query and the statement after it
// runs only when the guard holds.
void EjecutaScriptOracle(QString& sentencia, long& registros, EjecutorOracle& ejecutor);

// The script's text after the first step of the runner (hints of SQL Server's batch and
// transaction syntax turned into what the splitter knows).
QString NormalizarScriptOracle(QString script);
