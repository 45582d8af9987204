#include "ArchivoApartado.h"

#include "EnlaceSqlite.h"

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
    buffer_.reserve(kBloque);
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
        texto += QStringLiteral(" (") + QString::fromLocal8Bit(std::strerror(error)) + QLatin1Char(')');
    throw FalloBD(ErrorDeSqlite(CodigoDe(error), texto, QStringLiteral("SQLite")));
}

void ArchivoApartado::Vaciar()
{
    const char* p = buffer_.data();
    size_t quedan = buffer_.size();
    while (quedan > 0) {
        const ssize_t n = ::write(fd_, p, quedan);
        if (n < 0 && errno == EINTR)
            continue;
        if (n <= 0) {
            Fallar(n == 0 ? ENOSPC : errno, QStringLiteral("no se pudo escribir en la carpeta temporal"));
        }
        p += n;
        quedan -= size_t(n);
    }
    buffer_.clear();
}

void ArchivoApartado::Poner(const void* datos, size_t n)
{
    if (buffer_.size() + n > kBloque) {
        Vaciar();
        if (n > kBloque) {   // a long value goes straight to the file
            const char* p = static_cast<const char*>(datos);
            buffer_.assign(p, p + n);
            Vaciar();
            buffer_.shrink_to_fit();
            buffer_.reserve(kBloque);
            return;
        }
    }
    const char* p = static_cast<const char*>(datos);
    buffer_.insert(buffer_.end(), p, p + n);
}

void ArchivoApartado::PonerLargo(quint64 n)
{
    unsigned char cifras[10];
    size_t k = 0;
    do {
        cifras[k] = static_cast<unsigned char>(n & 0x7f);
        n >>= 7;
        if (n)
            cifras[k] |= 0x80;
        ++k;
    } while (n);
    Poner(cifras, k);
}

void ArchivoApartado::Nulo()
{
    const unsigned char c = kNulo;
    Poner(&c, 1);
}

void ArchivoApartado::Entero(qint64 n)
{
    unsigned char v[9];
    size_t largo;
    if (n == qint64(qint8(n))) {
        v[0] = kEntero1;
        largo = 1;
    } else if (n == qint64(qint16(n))) {
        v[0] = kEntero2;
        largo = 2;
    } else if (n == qint64(qint32(n))) {
        v[0] = kEntero4;
        largo = 4;
    } else {
        v[0] = kEntero8;
        largo = 8;
    }
    // Little-endian, the machine's own order: the file never leaves this process.
    std::memcpy(v + 1, &n, largo);
    Poner(v, largo + 1);
}

void ArchivoApartado::Doble(double d)
{
    unsigned char v[9];
    v[0] = kDoble;
    std::memcpy(v + 1, &d, 8);
    Poner(v, 9);
}

void ArchivoApartado::Texto(const char* utf8, qsizetype bytes)
{
    const unsigned char c = kTexto;
    Poner(&c, 1);
    PonerLargo(quint64(bytes));
    Poner(utf8, size_t(bytes));
}

void ArchivoApartado::Blob(const void* datos, qsizetype bytes)
{
    const unsigned char c = kBlob;
    Poner(&c, 1);
    PonerLargo(quint64(bytes));
    Poner(datos, size_t(bytes));
}

void ArchivoApartado::Rebobinar()
{
    Vaciar();
    if (::lseek(fd_, 0, SEEK_SET) != 0) {
        const int error = errno;
        Fallar(error, QStringLiteral("no se pudo volver al principio del archivo temporal"));
    }
    buffer_.resize(kBloque);
    desde_ = hasta_ = 0;
    leyendo_ = true;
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
