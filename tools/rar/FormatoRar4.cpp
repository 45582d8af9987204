/*
 * Builds the blocks of a stored RAR 4 archive and reads its file headers back. Each block body is
 * prefixed through ConCrc with the low 16 bits of its CRC-32. A writer emits BloqueMarca,
 * CabeceraArchivo, one CabeceraEntrada per file followed by that file's bytes, and then BloqueFin.
 * LeerCabecerasEntradas walks the same chain from the marker, skipping each header and its packed
 * data, checking entry header CRCs and collecting each entry's CRC and size. Both sides share
 * Crc32, whose table is built once on first use.
 */
#include "FormatoRar4.h"

#include <QFile>

#include <array>

namespace rar4 {

namespace {

constexpr std::uint8_t kTipoArchivo = 0x73;
constexpr std::uint8_t kTipoEntrada = 0x74;
constexpr std::uint8_t kTipoFin = 0x7b;

constexpr std::uint16_t kBloqueLargo = 0x8000;      // ADD_SIZE (the packed data) follows
constexpr std::uint16_t kTamanosAltos = 0x0100;     // HIGH_PACK_SIZE and HIGH_UNP_SIZE present
constexpr std::uint16_t kNombreUnicode = 0x0200;    // name without a zero byte: UTF-8
constexpr std::uint16_t kIgnorarSiAntiguo = 0x4000;

constexpr std::uint8_t kSistemaWindows = 2;
constexpr std::uint8_t kVersionExtraer = 20;        // 2.0 is enough for stored data
constexpr std::uint8_t kMetodoAlmacenar = 0x30;
constexpr std::uint32_t kAtributoArchivo = 0x20;

// The 7 common block bytes plus 25 fixed entry fields, before the optional high sizes and the
// name. The reader takes the same figure as its minimum entry header size.
constexpr std::uint16_t kTamanoBaseEntrada = 32;

// Little-endian, as every multi-byte RAR 4 field is.
void Agregar16(QByteArray& b, std::uint16_t v)
{
    b.append(static_cast<char>(v & 0xff));
    b.append(static_cast<char>(v >> 8));
}

void Agregar32(QByteArray& b, std::uint32_t v)
{
    for (int i = 0; i < 4; ++i)
        b.append(static_cast<char>((v >> (8 * i)) & 0xff));
}

// A block: HEAD_CRC (low 16 bits of the CRC-32 of everything after it) and the rest.
QByteArray ConCrc(const QByteArray& resto)
{
    QByteArray bloque;
    Agregar16(bloque, static_cast<std::uint16_t>(Crc32(resto) & 0xffff));
    bloque.append(resto);
    return bloque;
}

const std::array<std::uint32_t, 256>& TablaCrc()
{
    // The static local is built once on the first call, and the language guarantees that even with
    // concurrent first calls.
    static const std::array<std::uint32_t, 256> tabla = [] {
        std::array<std::uint32_t, 256> t{};
        for (std::uint32_t i = 0; i < 256; ++i) {
            std::uint32_t c = i;
            for (int k = 0; k < 8; ++k)
                c = (c & 1) ? 0xEDB88320u ^ (c >> 1) : c >> 1;
            t[i] = c;
        }
        return t;
    }();
    return tabla;
}

bool EsAscii(const QString& texto)
{
    for (QChar c : texto)
        if (c.unicode() >= 0x80)
            return false;
    return true;
}

} // namespace

std::uint32_t Crc32(std::uint32_t crc, const char* datos, std::size_t largo)
{
    const auto& tabla = TablaCrc();
    // Inverting on entry and exit lets a result be passed back in as `crc`: Crc32(Crc32(0, a), b)
    // equals the CRC of a followed by b.
    crc = ~crc;
    for (std::size_t i = 0; i < largo; ++i)
        crc = tabla[(crc ^ static_cast<std::uint8_t>(datos[i])) & 0xff] ^ (crc >> 8);
    return ~crc;
}

QByteArray BloqueMarca()
{
    return QByteArray("Rar!\x1a\x07\x00", 7);
}

QByteArray CabeceraArchivo()
{
    QByteArray resto;
    resto.append(static_cast<char>(kTipoArchivo));
    Agregar16(resto, 0);
    // The header's full size: 2 CRC + 1 type + 2 flags + 2 size + 2 + 4 reserved = 13.
    Agregar16(resto, 13);
    Agregar16(resto, 0);  // RESERVED1
    Agregar32(resto, 0);  // RESERVED2
    return ConCrc(resto);
}

QByteArray BloqueFin()
{
    QByteArray resto;
    resto.append(static_cast<char>(kTipoFin));
    Agregar16(resto, kIgnorarSiAntiguo);
    // An end block holds only the 7 common bytes.
    Agregar16(resto, 7);
    return ConCrc(resto);
}

std::uint32_t FechaDos(const QDateTime& momento)
{
    const QDateTime local = momento.toLocalTime();
    QDate d = local.date();
    QTime t = local.time();
    // The year field has 7 bits, covering 1980 to 2107; dates outside that range are clamped to
    // its ends.
    if (!d.isValid() || d.year() < 1980) {
        d = QDate(1980, 1, 1);
        t = QTime(0, 0);
    } else if (d.year() > 2107) {
        d = QDate(2107, 12, 31);
        t = QTime(23, 59, 58);
    }
    // For example, 2024-03-15 10:30:45 gives date (44<<9)|(3<<5)|15 = 22639 and time
    // (10<<11)|(30<<5)|22 = 21462. The seconds are halved, so an odd second rounds down.
    const std::uint32_t fecha = (static_cast<std::uint32_t>(d.year() - 1980) << 9) |
                                (static_cast<std::uint32_t>(d.month()) << 5) |
                                static_cast<std::uint32_t>(d.day());
    const std::uint32_t hora = (static_cast<std::uint32_t>(t.hour()) << 11) |
                               (static_cast<std::uint32_t>(t.minute()) << 5) |
                               static_cast<std::uint32_t>(t.second() / 2);
    return (fecha << 16) | hora;
}

QByteArray CabeceraEntrada(const EntradaArchivo& entrada)
{
    // Only non-ASCII names get UTF-8 and the Unicode flag, so a plain name stays readable by any
    // reader.
    const bool unicode = !EsAscii(entrada.nombre);
    const QByteArray nombre = unicode ? entrada.nombre.toUtf8() : entrada.nombre.toLatin1();
    const bool grande = entrada.tamano > 0x7fffffffu;

    // The name "a\b.txt" (7 bytes) gives 32 + 7 = 39, or 47 when the high sizes are present.
    const qsizetype tamanoCabecera = kTamanoBaseEntrada + (grande ? 8 : 0) + nombre.size();
    // A zero byte inside the name would break how readers split it, and the size must fit in
    // HEAD_SIZE's 16 bits.
    if (nombre.isEmpty() || nombre.contains('\0') || tamanoCabecera > 0xffff)
        return {};

    std::uint16_t flags = kBloqueLargo;
    if (grande)
        flags |= kTamanosAltos;
    if (unicode)
        flags |= kNombreUnicode;

    const auto bajo = static_cast<std::uint32_t>(entrada.tamano & 0xffffffffu);
    const auto alto = static_cast<std::uint32_t>(entrada.tamano >> 32);

    QByteArray resto;
    resto.append(static_cast<char>(kTipoEntrada));
    Agregar16(resto, flags);
    Agregar16(resto, static_cast<std::uint16_t>(tamanoCabecera));
    Agregar32(resto, bajo);  // PACK_SIZE: stored, so packed and unpacked sizes agree
    Agregar32(resto, bajo);  // UNP_SIZE
    resto.append(static_cast<char>(kSistemaWindows));
    Agregar32(resto, entrada.crc);
    Agregar32(resto, FechaDos(entrada.modificado));
    resto.append(static_cast<char>(kVersionExtraer));
    resto.append(static_cast<char>(kMetodoAlmacenar));
    Agregar16(resto, static_cast<std::uint16_t>(nombre.size()));
    Agregar32(resto, kAtributoArchivo);
    // The high words land at offsets 32 and 36, where LeerCabecerasEntradas looks for them.
    if (grande) {
        Agregar32(resto, alto);
        Agregar32(resto, alto);
    }
    resto.append(nombre);
    return ConCrc(resto);
}

std::optional<QList<CabeceraLeida>> LeerCabecerasEntradas(const QString& ruta)
{
    QFile f(ruta);
    if (!f.open(QIODevice::ReadOnly) || f.read(7) != BloqueMarca())
        return std::nullopt;
    const auto u16 = [](const QByteArray& b, int i) {
        return static_cast<std::uint32_t>(static_cast<std::uint8_t>(b[i]) | static_cast<std::uint8_t>(b[i + 1]) << 8);
    };
    const auto u32 = [&](const QByteArray& b, int i) { return u16(b, i) | u16(b, i + 2) << 16; };

    QList<CabeceraLeida> r;
    for (;;) {
        // An empty read means a clean end of file, so the headers read so far are returned.
        const qint64 inicio = f.pos();
        const QByteArray base = f.read(7);
        if (base.isEmpty())
            return r;  // an archive without end block ends here
        if (base.size() < 7)
            return std::nullopt;
        const std::uint8_t tipo = static_cast<std::uint8_t>(base[2]);
        const std::uint32_t flags = u16(base, 3);
        const std::uint32_t tamanoCabecera = u16(base, 5);
        // Any smaller size could not cover the common fields, and the seek below would never move
        // forward.
        if (tamanoCabecera < 7)
            return std::nullopt;
        // The seek goes back so that the header read includes the 7 bytes already taken.
        f.seek(inicio);
        const QByteArray cabecera = f.read(tamanoCabecera);
        if (static_cast<std::uint32_t>(cabecera.size()) != tamanoCabecera)
            return std::nullopt;
        // The end block stops the walk even if bytes follow it.
        if (tipo == kTipoFin)
            return r;
        std::uint64_t datos = 0;
        // ADD_SIZE at offset 7 is the data to skip; for an entry it is PACK_SIZE.
        if (flags & kBloqueLargo) {
            if (tamanoCabecera < 11)
                return std::nullopt;
            datos = u32(cabecera, 7);
        }
        if (tipo == kTipoEntrada) {
            // The header CRC covers everything after its own two bytes, as ConCrc writes it.
            if (tamanoCabecera < kTamanoBaseEntrada + ((flags & kTamanosAltos) ? 8u : 0u) ||
                (Crc32(cabecera.mid(2)) & 0xffff) != u16(cabecera, 0))
                return std::nullopt;
            // UNP_SIZE sits at offset 11 and FILE_CRC at 16, after PACK_SIZE and the host byte.
            std::uint64_t tamano = u32(cabecera, 11);
            if (flags & kTamanosAltos) {
                datos |= static_cast<std::uint64_t>(u32(cabecera, 32)) << 32;
                tamano |= static_cast<std::uint64_t>(u32(cabecera, 36)) << 32;
            }
            r.append({u32(cabecera, 16), tamano});
        }
        // The next block starts after this header and its packed data. A failed seek means the
        // chain is broken.
        if (!f.seek(inicio + tamanoCabecera + static_cast<qint64>(datos)))
            return std::nullopt;
    }
}

} // namespace rar4
