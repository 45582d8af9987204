#pragma once

#include <QString>

#include <vector>

class ErrorVB;

namespace ado {

// One entry of a connection's Errors collection.
struct Error {
    long Number = 0;        // ADO-style number: 3704, or a provider HRESULT such as &H80040E2F
    QString Description;
    QString Source;
    QString SQLState;       // five characters from ODBC; Jet-style numbers for file opens ("3024")
    long NativeError = 0;   // the server's own code: 2627, 547, 515, 8152 ...
};

// The Errors collection of a connection: cleared when an operation starts and filled when it
// fails, so it always describes the connection's last operation.
class Errors {
public:
    long Count() const { return long(lista_.size()); }
    const Error& Item(long i) const;           // error 3265 when out of range
    const Error& operator[](long i) const { return Item(i); }
    void Clear() { lista_.clear(); }

    auto begin() const { return lista_.begin(); }
    auto end() const { return lista_.end(); }

    // For the layer: record one entry.
    void Agregar(Error e) { lista_.push_back(std::move(e)); }

private:
    std::vector<Error> lista_;
};

// The exception a failed operation throws, built from the first entry.
ErrorVB AErrorVB(const Error& e);

// What a failed statement says in each server's own words, for callers that tell the person what
// to do about it: a table or column that is not there, and a login without the right to write.
bool FaltaTablaOColumna(const ErrorVB& e);
bool FaltaPermiso(const ErrorVB& e);
// A row refused because another row holds its key already (a primary key or a unique index).
bool ClaveDuplicada(const Error& e);

// Whether a statement failed because another connection held a lock past the wait this one
// allows (Esperas.h): another run's write stopped it, not a fault of the statement or its run.
bool FalloPorBloqueo(const ErrorVB& e);
bool FalloPorBloqueo(const Errors& errores);

} // namespace ado
