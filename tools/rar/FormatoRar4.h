#pragma once

#include <QByteArray>
#include <QDateTime>
#include <QList>
#include <QString>

#include <cstdint>
#include <optional>

// The RAR 4 archive layout, stored (uncompressed) entries only: what a Windows peer's
// archiver and every RAR reader expect of a package archive.
namespace rar4 {

// The 7-byte marker block every RAR 1.5-4.x archive starts with.
QByteArray BloqueMarca();

// The archive header (no flags) and the end-of-archive block.
QByteArray CabeceraArchivo();
QByteArray BloqueFin();

// What a file header describes. `nombre` uses "\" between folders, as a Windows-made
// archive does.
struct EntradaArchivo {
    QString nombre;
    std::uint64_t tamano = 0;
    std::uint32_t crc = 0;
    QDateTime modificado;   // local time
};

// The file header of a stored entry: method 0x30, host Windows, attribute 0x20; the high
// size fields when the size passes 2 GB; an ASCII name as is, any other name in UTF-8 with
// the Unicode name flag. Empty when the name does not fit a header.
QByteArray CabeceraEntrada(const EntradaArchivo& entrada);

// What the reader side needs of a file header: the data's CRC and size.
struct CabeceraLeida {
    std::uint32_t crc = 0;
    std::uint64_t tamano = 0;
};

// The file headers of a RAR 4 archive, in archive order. Nothing when the file is not a
// RAR 4 archive or its block chain is broken.
std::optional<QList<CabeceraLeida>> LeerCabecerasEntradas(const QString& ruta);

// MS-DOS date and time (local), clamped to the range the format can hold (1980-2107).
std::uint32_t FechaDos(const QDateTime& momento);

// CRC-32 (the zip/RAR polynomial), continued from `crc` over `datos`.
std::uint32_t Crc32(std::uint32_t crc, const char* datos, std::size_t largo);
inline std::uint32_t Crc32(const QByteArray& datos)
{
    return Crc32(0, datos.constData(), static_cast<std::size_t>(datos.size()));
}

} // namespace rar4
