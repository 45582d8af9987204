#include "ArchivoApartado.h"

#include "EnlaceSqlite.h"
#include "ErrorSistema.h"

#include <QDir>
#include <QFile>

#include <sqlite3.h>

#include <cerrno>
#include <cstring>

#include <fcntl.h>
#include <stdlib.h>
#include <unistd.h>

namespace ado::detalle {

namespace {

// Reads and writes go through a buffer of this size; only a longer value makes it grow.
constexpr size_t kBloque = 64 * 1024;

// The class of a value, one byte ahead of it. Whole numbers take the fewest bytes that hold them.
enum Clase : unsigned char { kNulo, kEntero1, kEntero2, kEntero4, kEntero8, kDoble, kTexto, kBlob };

// A failure of the file's own: a full disk reads as SQLite's "full", anything else as its I/O error.
int CodigoDe(int error)
{
    return error == ENOSPC || error == EDQUOT || error == EFBIG ? SQLITE_FULL : SQLITE_IOERR;
}

} // namespace

ArchivoApartado::ArchivoApartado(const QString& carpeta)
{
    QByteArray plantilla = QFile::encodeName(QDir(carpeta).filePath(QStringLiteral("intercambio-filas-XXXXXX")));
    fd_ = mkostemp(plantilla.data(), O_CLOEXEC);
    if (fd_ < 0) {
        const int error = errno;
        Fallar(error, QStringLiteral("no se pudo crear un archivo en ") + carpeta);
    }
    ::unlink(plantilla.constData());
    buffer_.resize(kBloque);
}

ArchivoApartado::~ArchivoApartado()
{
    if (fd_ >= 0)
        ::close(fd_);
}

void ArchivoApartado::Fallar(int error, const QString& que) const
{
    QString texto = QStringLiteral("No se pudieron apartar las filas pendientes: ") + que;
    if (error != 0)
        texto += QStringLiteral(" (") + TextoErrorSistema(error) + QLatin1Char(')');
    throw FalloBD(ErrorDeSqlite(CodigoDe(error), texto, QStringLiteral("SQLite")));
}

void ArchivoApartado::Escribir(const char* p, size_t n)
{
    while (n > 0) {
        const ssize_t escritos = ::write(fd_, p, n);
        if (escritos < 0 && errno == EINTR)
            continue;
        if (escritos <= 0)
            Fallar(escritos == 0 ? ENOSPC : errno, QStringLiteral("no se pudo escribir en la carpeta temporal"));
        p += escritos;
        n -= size_t(escritos);
    }
}

void ArchivoApartado::Vaciar()
{
    Escribir(buffer_.data(), lleno_);
    lleno_ = 0;
}

char* ArchivoApartado::Espacio(size_t n)
{
    if (lleno_ + n > buffer_.size())
        Vaciar();
    char* p = buffer_.data() + lleno_;
    lleno_ += n;
    return p;
}

void ArchivoApartado::ConLargo(unsigned char clase, const void* datos, size_t n)
{
    // The class, the length in 7-bit groups (low first, high bit: more follow), the bytes.
    unsigned char cabecera[11];
    size_t k = 0;
    cabecera[k++] = clase;
    quint64 resto = n;
    do {
        cabecera[k] = static_cast<unsigned char>(resto & 0x7f);
        resto >>= 7;
        if (resto)
            cabecera[k] |= 0x80;
        ++k;
    } while (resto);
    if (k + n <= kBloque) {
        char* p = Espacio(k + n);
        std::memcpy(p, cabecera, k);
        if (n)
            std::memcpy(p + k, datos, n);
        return;
    }
    // A value longer than the buffer goes straight to the file.
    std::memcpy(Espacio(k), cabecera, k);
    Vaciar();
    Escribir(static_cast<const char*>(datos), n);
}

void ArchivoApartado::Nulo()
{
    *Espacio(1) = char(kNulo);
}

void ArchivoApartado::Entero(qint64 n)
{
    Clase clase = kEntero8;
    size_t largo = 8;
    if (n == qint64(qint8(n))) {
        clase = kEntero1;
        largo = 1;
    } else if (n == qint64(qint16(n))) {
        clase = kEntero2;
        largo = 2;
    } else if (n == qint64(qint32(n))) {
        clase = kEntero4;
        largo = 4;
    }
    char* p = Espacio(largo + 1);
    *p = char(clase);
    // Little-endian, the machine's own order: the file never leaves this process.
    std::memcpy(p + 1, &n, largo);
}

void ArchivoApartado::Doble(double d)
{
    char* p = Espacio(9);
    *p = char(kDoble);
    std::memcpy(p + 1, &d, 8);
}

void ArchivoApartado::Texto(const char* utf8, qsizetype bytes)
{
    ConLargo(kTexto, utf8, size_t(bytes));
}

void ArchivoApartado::Blob(const void* datos, qsizetype bytes)
{
    ConLargo(kBlob, datos, size_t(bytes));
}

void ArchivoApartado::Rebobinar()
{
    Vaciar();
    if (::lseek(fd_, 0, SEEK_SET) != 0) {
        const int error = errno;
        Fallar(error, QStringLiteral("no se pudo volver al principio del archivo temporal"));
    }
    desde_ = hasta_ = 0;
}

const char* ArchivoApartado::Tomar(size_t n)
{
    if (hasta_ - desde_ < n) {
        // What is left goes to the front, and the rest of the buffer is filled from the file.
        const size_t quedan = hasta_ - desde_;
        std::memmove(buffer_.data(), buffer_.data() + desde_, quedan);
        desde_ = 0;
        hasta_ = quedan;
        if (buffer_.size() < n)
            buffer_.resize(n);
        while (hasta_ < n) {
            const ssize_t r = ::read(fd_, buffer_.data() + hasta_, buffer_.size() - hasta_);
            if (r < 0 && errno == EINTR)
                continue;
            if (r <= 0) {
                Fallar(r == 0 ? 0 : errno, r == 0 ? QStringLiteral("el archivo temporal terminó antes de tiempo")
                                            : QStringLiteral("no se pudo leer el archivo temporal"));
            }
            hasta_ += size_t(r);
        }
    }
    const char* p = buffer_.data() + desde_;
    desde_ += n;
    return p;
}

quint64 ArchivoApartado::TomarLargo()
{
    quint64 n = 0;
    for (int desplazamiento = 0; desplazamiento < 64; desplazamiento += 7) {
        const auto c = static_cast<unsigned char>(*Tomar(1));
        n |= quint64(c & 0x7f) << desplazamiento;
        if (!(c & 0x80))
            return n;
    }
    Fallar(0, QStringLiteral("el archivo temporal está dañado"));
}

void ArchivoApartado::Leer(Valor& v)
{
    const auto entero = [&](size_t largo) {
        const char* p = Tomar(largo);
        switch (largo) {
        case 1: return qint64(qint8(*p));
        case 2: { qint16 x; std::memcpy(&x, p, 2); return qint64(x); }
        case 4: { qint32 x; std::memcpy(&x, p, 4); return qint64(x); }
        default: { qint64 x; std::memcpy(&x, p, 8); return x; }
        }
    };
    const auto clase = static_cast<unsigned char>(*Tomar(1));
    switch (clase) {
    case kNulo: v = Valor::Nulo(); return;
    case kEntero1: v = Valor(entero(1)); return;
    case kEntero2: v = Valor(entero(2)); return;
    case kEntero4: v = Valor(entero(4)); return;
    case kEntero8: v = Valor(entero(8)); return;
    case kDoble: {
        double d;
        std::memcpy(&d, Tomar(8), 8);
        v = Valor(d);
        return;
    }
    case kTexto: {
        const size_t n = size_t(TomarLargo());
        v = Valor(QString::fromUtf8(Tomar(n), qsizetype(n)));
        return;
    }
    case kBlob: {
        // SQLite hands an empty blob over as no pointer at all.
        const size_t n = size_t(TomarLargo());
        v = Valor(QString::fromLatin1(n ? Tomar(n) : nullptr, qsizetype(n)));
        return;
    }
    default:
        Fallar(0, QStringLiteral("el archivo temporal está dañado"));
    }
}

} // namespace ado::detalle
