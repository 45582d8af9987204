#pragma once

#include <QString>
#include <QStringList>

#include <optional>

// The safe relative form of an archive entry's name: "\" read as "/", empty and "."
// components dropped. Nothing for a name that could land outside the target folder: an
// absolute path, a drive letter, a ".." component, or nothing left at all.
std::optional<QStringList> RutaSegura(const QString& nombre);

enum class ModoExtraccion { ConCarpetas, Plano, Prueba };   // `x`, `e` and `t`

// Extracts a RAR 4, RAR 5 or ZIP archive into `destino` (created when missing), overwriting
// existing files. Entries with an unsafe name, links and devices are skipped and reported.
// Prueba reads every entry's data whole and checks it against its header (size, and the CRC
// of a RAR 4 entry), writing nothing: `destino` is not used.
// Every failure and every refusal was already reported on stderr.
struct ResultadoExtraccion {
    int fallos = 0;            // damaged or unreadable archive, an entry not written whole
    int rechazadas = 0;        // entries refused for their name or kind; the others were extracted
    int deLaComputadora = 0;   // of the failures, those of this computer: a folder or file it could
                               // not create or write (no room, no permission), a system error
                               // reading the archive; they say nothing of the archive itself
};
ResultadoExtraccion Extraer(const QString& archivo, const QString& destino, ModoExtraccion modo);
