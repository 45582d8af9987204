#include "Extraccion.h"

#include "Aviso.h"
#include "ErrorSistema.h"
#include "FormatoRar4.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QRegularExpression>

#include <archive.h>
#include <archive_entry.h>

#include <cerrno>
#include <cstring>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <memory>

namespace {

// Why an entry failed: the archive (damaged, cut, of an unknown format) or this computer (no
// room, no permission, an input/output error), which says nothing of the archive.
enum class Falla { Ninguna, Archivo, Computadora };

void AvisoRar(const QString& que, const QString& porque)
{
    Aviso("rar", que, porque);
}

QString ErrorSistema()
{
    return TextoErrorSistema(errno);
}

// The archive library reports a bad or unknown format as EILSEQ, a wrong call as EINVAL and
// anything else it finds in the archive as -1; any other number is the system's own (no room,
// no permission, an input/output error): a failure of this computer, not of the archive.
bool ErrorDelSistema(archive* ar)
{
    const int numero = archive_errno(ar);
    return numero > 0 && numero != EILSEQ && numero != EINVAL;
}

// The archive library's texts are English: its error code, put in Spanish, with the code kept.
// Besides the system's errors it reports a bad or unknown format as EILSEQ, a wrong call as
// EINVAL and anything else as -1.
QString ErrorArchivo(archive* ar)
{
    const int numero = archive_errno(ar);
    if (numero == EILSEQ)
        return QStringLiteral("el archivo comprimido est\u00e1 da\u00f1ado o no tiene un formato reconocido (libarchive %1)")
            .arg(numero);
    if (numero == EINVAL)
        return QStringLiteral("uso incorrecto de la biblioteca de archivos comprimidos (libarchive %1)").arg(numero);
    if (numero > 0)
        return TextoErrorSistema(numero);
    return QStringLiteral("el archivo comprimido no se pudo leer: cortado, da\u00f1ado o con una funci\u00f3n no "
                          "admitida (libarchive %1)")
        .arg(numero);
}

QString NombreEntrada(archive_entry* e)
{
    if (const char* utf8 = archive_entry_pathname_utf8(e))
        return QString::fromUtf8(utf8);
    if (const char* local = archive_entry_pathname(e))
        return QString::fromLocal8Bit(local);
    return {};
}

mode_t ModoArchivosNuevos()
{
    const mode_t mascara = ::umask(0);
    ::umask(mascara);
    return 0666 & ~mascara;
}

// Reads the entry's data whole, handing each block to `guardar`, and checks it against the
// entry's header: its size, and for RAR 4 its CRC. Every failure is reported under `nombre`;
// a block `guardar` refuses is this computer's failure (it reported it).
template <typename F>
Falla LeerEntrada(archive* ar, archive_entry* e, const QString& nombre, std::optional<rar4::CabeceraLeida> esperado,
                  F&& guardar)
{
    const void* bloque = nullptr;
    size_t largo = 0;
    la_int64_t desplazamiento = 0;
    la_int64_t leido = 0;
    std::uint32_t crc = 0;
    for (;;) {
        const int r = archive_read_data_block(ar, &bloque, &largo, &desplazamiento);
        if (r == ARCHIVE_EOF)
            break;
        if (r < ARCHIVE_OK) {
            AvisoRar(nombre, ErrorArchivo(ar));
            return ErrorDelSistema(ar) ? Falla::Computadora : Falla::Archivo;
        }
        // None of the formats read here has holes: data comes in one run.
        if (desplazamiento != leido) {
            AvisoRar(nombre, QStringLiteral("datos fuera de orden"));
            return Falla::Archivo;
        }
        const char* p = static_cast<const char*>(bloque);
        crc = rar4::Crc32(crc, p, largo);
        if (!guardar(p, largo))
            return Falla::Computadora;
        leido = desplazamiento + static_cast<la_int64_t>(largo);
    }
    if (archive_entry_size_is_set(e) && leido != archive_entry_size(e)) {
        AvisoRar(nombre, QStringLiteral("entrada mas corta o mas larga de lo que dice su cabecera"));
        return Falla::Archivo;
    }
    if (esperado && (esperado->crc != crc || esperado->tamano != static_cast<std::uint64_t>(leido))) {
        AvisoRar(nombre, QStringLiteral("los datos no coinciden con el CRC de su cabecera: entrada da\u00f1ada"));
        return Falla::Archivo;
    }
    return Falla::Ninguna;
}

// Writes the entry's data to a temporary file beside `ruta` and renames it into place, so an
// existing file is replaced whole (a link standing there is replaced, not followed) and a
// failed entry leaves no partial file.
Falla EscribirDatos(archive* ar, archive_entry* e, const QString& ruta,
                    std::optional<rar4::CabeceraLeida> esperado)
{
    const QByteArray destino = QFile::encodeName(ruta);
    QByteArray plantilla = QFile::encodeName(QFileInfo(ruta).absolutePath()) + "/.rar-XXXXXX";
    const int fd = ::mkstemp(plantilla.data());
    if (fd < 0) {
        AvisoRar(ruta, ErrorSistema());
        return Falla::Computadora;
    }
    la_int64_t escrito = 0;
    Falla falla = LeerEntrada(ar, e, ruta, esperado, [&](const char* p, size_t resta) {
        while (resta > 0) {
            const ssize_t n = ::write(fd, p, resta);
            if (n < 0) {
                if (errno == EINTR)
                    continue;
                AvisoRar(ruta, ErrorSistema());
                return false;
            }
            p += n;
            resta -= static_cast<size_t>(n);
            escrito += n;
        }
        return true;
    });
    if (falla == Falla::Ninguna) {
        ::fchmod(fd, ModoArchivosNuevos());
        if (archive_entry_mtime_is_set(e)) {
            const struct timespec tiempos[2] = {
                {archive_entry_mtime(e), archive_entry_mtime_nsec(e)},
                {archive_entry_mtime(e), archive_entry_mtime_nsec(e)}};
            ::futimens(fd, tiempos);
        }
        // What the system took is what was written.
        struct stat datos {};
        if (::fstat(fd, &datos) != 0 || datos.st_size != escrito) {
            AvisoRar(ruta, QStringLiteral("el archivo no quedo entero en el disco"));
            falla = Falla::Computadora;
        }
    }
    if (::close(fd) != 0 && falla == Falla::Ninguna) {
        AvisoRar(ruta, ErrorSistema());
        falla = Falla::Computadora;
    }
    if (falla == Falla::Ninguna && ::rename(plantilla.constData(), destino.constData()) != 0) {
        AvisoRar(ruta, ErrorSistema());
        falla = Falla::Computadora;
    }
    if (falla != Falla::Ninguna)
        ::unlink(plantilla.constData());
    return falla;
}

struct CerrarArchivo {
    void operator()(archive* a) const { archive_read_free(a); }
};

} // namespace

std::optional<QStringList> RutaSegura(const QString& nombre)
{
    QString n = nombre;
    n.replace(QLatin1Char('\\'), QLatin1Char('/'));
    static const QRegularExpression unidad(QStringLiteral("^[A-Za-z]:"));
    if (n.startsWith(QLatin1Char('/')) || unidad.match(n).hasMatch())
        return std::nullopt;
    QStringList partes;
    for (const QString& p : n.split(QLatin1Char('/'), Qt::SkipEmptyParts)) {
        if (p == QLatin1String(".."))
            return std::nullopt;
        if (p != QLatin1String("."))
            partes.append(p);
    }
    if (partes.isEmpty())
        return std::nullopt;
    return partes;
}

ResultadoExtraccion Extraer(const QString& archivo, const QString& destino, ModoExtraccion modo)
{
    const bool prueba = modo == ModoExtraccion::Prueba;
    if (!prueba && !QDir().mkpath(destino)) {
        AvisoRar(destino, QStringLiteral("no se puede crear la carpeta"));
        return {.fallos = 1, .deLaComputadora = 1};
    }
    std::unique_ptr<archive, CerrarArchivo> ar(archive_read_new());
    archive_read_support_format_rar(ar.get());
    archive_read_support_format_rar5(ar.get());
    archive_read_support_format_zip(ar.get());
    archive_read_support_filter_none(ar.get());
    if (archive_read_open_filename(ar.get(), QFile::encodeName(archivo).constData(), 1 << 16) !=
        ARCHIVE_OK) {
        AvisoRar(archivo, ErrorArchivo(ar.get()));
        return {.fallos = 1, .deLaComputadora = ErrorDelSistema(ar.get()) ? 1 : 0};
    }

    // The archive library does not check the CRC of a stored RAR 4 entry, and a package is
    // stored: check it here against the headers, taken in the same order.
    const auto cabecerasRar4 = rar4::LeerCabecerasEntradas(archivo);
    qsizetype indice = -1;

    const QDir raiz(destino);
    ResultadoExtraccion resultado;
    const auto fallo = [&](Falla f) {
        ++resultado.fallos;
        if (f == Falla::Computadora)
            ++resultado.deLaComputadora;
    };
    archive_entry* e = nullptr;
    for (;;) {
        const int r = archive_read_next_header(ar.get(), &e);
        if (r == ARCHIVE_EOF)
            break;
        if (r == ARCHIVE_FATAL || r == ARCHIVE_RETRY) {
            AvisoRar(archivo, ErrorArchivo(ar.get()));
            fallo(ErrorDelSistema(ar.get()) ? Falla::Computadora : Falla::Archivo);
            break;
        }
        ++indice;
        std::optional<rar4::CabeceraLeida> esperado;
        if (archive_format(ar.get()) == ARCHIVE_FORMAT_RAR) {
            if (!cabecerasRar4 || indice >= cabecerasRar4->size()) {
                AvisoRar(archivo, QStringLiteral("cabeceras RAR 4 danadas"));
                fallo(Falla::Archivo);
                break;
            }
            esperado = cabecerasRar4->at(indice);
        }
        const QString nombre = NombreEntrada(e);
        const auto partes = RutaSegura(nombre);
        if (!partes) {
            AvisoRar(nombre, QStringLiteral("ruta insegura, omitida"));
            ++resultado.rechazadas;
            continue;
        }
        const mode_t tipo = archive_entry_filetype(e);
        if (archive_entry_hardlink(e) != nullptr || tipo == AE_IFLNK) {
            AvisoRar(nombre, QStringLiteral("enlace, omitido"));
            ++resultado.rechazadas;
            continue;
        }
        if (tipo == AE_IFDIR) {
            if (modo == ModoExtraccion::ConCarpetas && !raiz.mkpath(partes->join(QLatin1Char('/')))) {
                AvisoRar(nombre, QStringLiteral("no se puede crear la carpeta"));
                fallo(Falla::Computadora);
            }
            continue;
        }
        if (tipo != AE_IFREG) {
            AvisoRar(nombre, QStringLiteral("dispositivo o archivo especial, omitido"));
            ++resultado.rechazadas;
            continue;
        }
        if (prueba) {
            if (const Falla f = LeerEntrada(ar.get(), e, nombre, esperado, [](const char*, size_t) { return true; });
                f != Falla::Ninguna)
                fallo(f);
            continue;
        }
        QString relativa = partes->last();
        if (modo == ModoExtraccion::ConCarpetas) {
            relativa = partes->join(QLatin1Char('/'));
            if (partes->size() > 1 && !raiz.mkpath(partes->mid(0, partes->size() - 1).join(QLatin1Char('/')))) {
                AvisoRar(nombre, QStringLiteral("no se puede crear la carpeta"));
                fallo(Falla::Computadora);
                continue;
            }
        }
        if (const Falla f = EscribirDatos(ar.get(), e, raiz.filePath(relativa), esperado); f != Falla::Ninguna)
            fallo(f);
    }
    return resultado;
}
