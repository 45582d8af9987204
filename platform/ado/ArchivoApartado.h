#pragma once

// Inside the layer: the rows of a result set aside while its connection writes, kept in a file.

#include "Valor.h"

#include <QString>

#include <vector>

namespace ado::detalle {

// Values written once in order and read back once in order, off the program's memory: a file
// in the temporary folder, unlinked as soon as it is made, so that nothing of it stays behind
// whatever becomes of the program; its space goes with the object. Each value keeps the class
// the database gave it (NULL, integer, real, text, blob) and its bytes exactly. Failures
// (the folder, a full disk, a short read) are thrown as FalloBD, as SQLite's own would be.
class ArchivoApartado {
public:
    explicit ArchivoApartado(const QString& carpeta);
    ~ArchivoApartado();
    ArchivoApartado(const ArchivoApartado&) = delete;
    ArchivoApartado& operator=(const ArchivoApartado&) = delete;

    void Nulo();
    void Entero(qint64 n);
    void Doble(double d);
    void Texto(const char* utf8, qsizetype bytes);
    void Blob(const void* datos, qsizetype bytes);

    // Ends the writing: the values are read from the first one on.
    void Rebobinar();
    // The next value as the database hands it to the layer: an integer, a double, Null, a text
    // (a blob's bytes as Latin-1 characters, as SQLite's own reading gives them).
    void Leer(Valor& v);

private:
    char* Espacio(size_t n);   // room for n bytes (at most a buffer's) at the end of what is written
    void ConLargo(unsigned char clase, const void* datos, size_t n);
    void Escribir(const char* p, size_t n);   // straight to the file
    void Vaciar();
    const char* Tomar(size_t n);   // the next n bytes, read in as needed
    quint64 TomarLargo();
    [[noreturn]] void Fallar(int error, const QString& que) const;   // error: errno, 0 when none

    int fd_ = -1;
    std::vector<char> buffer_;
    size_t lleno_ = 0;               // writing: the bytes of buffer_ not yet in the file
    size_t desde_ = 0, hasta_ = 0;   // reading: the bytes of buffer_ not yet taken
};

} // namespace ado::detalle
