#pragma once

#include <QString>

#include <exception>
#include <string>

// The one error type of the program. It carries what callers test: the error number
// (VB numbers such as 13, 94, 3705, or the database's 2627, &H80040E14...), the
// description, the source, and for database errors the SQL state and the native code.
class ErrorVB : public std::exception {
public:
    ErrorVB() = default;
    ErrorVB(long numero, QString descripcion, QString fuente = {}, QString estadoSql = {},
            long codigoNativo = 0);

    long Numero() const { return numero_; }
    const QString& Descripcion() const { return descripcion_; }
    const QString& Fuente() const { return fuente_; }
    const QString& EstadoSql() const { return estadoSql_; }
    long CodigoNativo() const { return codigoNativo_; }

    const char* what() const noexcept override { return what_.c_str(); }

private:
    long numero_ = 0;
    QString descripcion_;
    QString fuente_;
    QString estadoSql_;
    long codigoNativo_ = 0;
    std::string what_;
};

// The VB run-time errors the rules name.
namespace ErroresVB {
inline constexpr long DesbordamientoNumero = 6;   // "Desbordamiento"
inline constexpr long TiposNoCoinciden = 13;      // "No coinciden los tipos"
inline constexpr long UsoInvalidoNulo = 94;       // "Uso no válido de Null"
}

// A run that does not start, or stops, because another run has its job (holds its lease, took
// it over, answered its request, works in its folder): every such refusal comes through here,
// so that the run's end can tell it from a failure. The error's text is one line naming the job
// and, where it is known, who has it; the number is kErrorArriendo.
inline constexpr long kErrorArriendo = 5;
ErrorVB RechazoPorArriendo(const QString& linea);
// Whether `e` is such a refusal.
bool EsRechazoPorArriendo(const ErrorVB& e);

// The words that end the cause in the line of a lease lost with nobody holding it now (its row
// gone, or its taker gone as well): such a refusal names no run that has the job.
inline constexpr char kNadieLoTiene[] = "nadie lo tiene ahora";
// How a run's end tells a refusal's line: "otra corrida tiene el trabajo: <line>", or, for a
// lease lost with nobody holding it, the line alone: no run is said to have what nobody has.
QString TrabajoDeOtraCorrida(const QString& linea);
