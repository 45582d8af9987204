/*
 * Builds a RAR 4 archive from a list file. Empaquetar decodes and splits the list, and
 * ExpandirLista resolves each line into files using the wildcard matching in CoincideComodin.
 * GuardarEntrada then writes each file as a header plus data through one shared EscrituraCompleta.
 * The writes go in a fixed order: mark block, archive header, entries, end block, then Confirmar.
 * Every failure is reported through AvisoRar and counted, and the archive is confirmed only when
 * no entry failed.
 */
#include "Empaquetado.h"

#include "Aviso.h"
#include "ArchivosTexto.h"
#include "ErrorSistema.h"
#include "ErrorVB.h"
#include "EscrituraCompleta.h"
#include "FormatoRar4.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QRegularExpression>
#include <QSet>

namespace {

// Both passes over a file read in blocks of 65536 bytes.
constexpr qint64 kBloque = 1 << 16;

void AvisoRar(const QString& que, const QString& porque)
{
    Aviso("rar", que, porque);
}

// Reads the file whole, in blocks, feeding each one to `alBloque`; false on a read error.
template <typename F>
bool RecorrerArchivo(QFile& archivo, std::uint64_t& leidos, F&& alBloque)
{
    leidos = 0;
    // The buffer is allocated once and reused, and is left uninitialized because only the first n
    // bytes read are ever handed on.
    QByteArray bloque(kBloque, Qt::Uninitialized);
    for (;;) {
        const qint64 n = archivo.read(bloque.data(), kBloque);
        if (n < 0)
            return false;
        if (n == 0)
            return true;
        leidos += static_cast<std::uint64_t>(n);
        if (!alBloque(bloque.constData(), n))
            return false;
    }
}

// Writes one entry: a first pass for the size and CRC the header needs, then the header and
// a second pass for the data, whose CRC and size must match the first (a file that changes
// meanwhile would otherwise be stored with a header that lies). A failed write of the archive
// raises ErrorVB.
bool GuardarEntrada(EscrituraCompleta& salida, const ArchivoListado& a)
{
    QFile archivo(a.ruta);
    if (!archivo.open(QIODevice::ReadOnly)) {
        AvisoRar(a.ruta, TextoErrorArchivo(archivo));
        return false;
    }
    rar4::EntradaArchivo entrada;
    entrada.nombre = a.entrada;
    entrada.modificado = QFileInfo(a.ruta).lastModified();
    std::uint32_t crc = 0;
    std::uint64_t tamano = 0;
    // The running CRC is fed back into each call, so block boundaries do not change the final
    // value.
    if (!RecorrerArchivo(archivo, tamano, [&](const char* d, qint64 n) {
            crc = rar4::Crc32(crc, d, static_cast<std::size_t>(n));
            return true;
        })) {
        AvisoRar(a.ruta, TextoErrorArchivo(archivo));
        return false;
    }
    entrada.tamano = tamano;
    entrada.crc = crc;

    const QByteArray cabecera = rar4::CabeceraEntrada(entrada);
    // An empty header means the name cannot be encoded, and it is caught before anything of this
    // entry reaches the archive.
    if (cabecera.isEmpty()) {
        AvisoRar(a.ruta, QStringLiteral("nombre demasiado largo para el archivo comprimido"));
        return false;
    }
    salida.Escribir(cabecera);

    // The first pass left the file at its end, so without this seek the second pass would copy
    // nothing and fail the size check.
    archivo.seek(0);
    std::uint32_t crcCopia = 0;
    std::uint64_t copiados = 0;
    const bool leido = RecorrerArchivo(archivo, copiados, [&](const char* d, qint64 n) {
        crcCopia = rar4::Crc32(crcCopia, d, static_cast<std::size_t>(n));
        salida.Escribir(d, n);
        return true;
    });
    if (!leido) {
        AvisoRar(a.ruta, TextoErrorArchivo(archivo));
        return false;
    }
    // If a 100-byte file grows to 120 bytes between passes, copiados is 120 against tamano 100,
    // and the header already written is wrong.
    if (copiados != tamano || crcCopia != crc) {
        AvisoRar(a.ruta, QStringLiteral("el archivo cambio mientras se guardaba"));
        return false;
    }
    return true;
}

} // namespace

bool CoincideComodin(const QString& nombre, const QString& patron)
{
    QString re;
    // Each pattern character becomes regex text, so "*.TXT" becomes ".*\.TXT"; anchored and
    // case-insensitive, it matches "a.txt" but not "a.txt.bak".
    for (QChar c : patron) {
        if (c == QLatin1Char('*'))
            re += QStringLiteral(".*");
        else if (c == QLatin1Char('?'))
            re += QLatin1Char('.');
        else
            re += QRegularExpression::escape(QString(c));
    }
    const QRegularExpression expresion(QRegularExpression::anchoredPattern(re),
                                       QRegularExpression::CaseInsensitiveOption |
                                           QRegularExpression::DotMatchesEverythingOption);
    return expresion.match(nombre).hasMatch();
}

Listado ExpandirLista(const QStringList& lineas)
{
    Listado r;
    QSet<QString> vistas;
    for (const QString& linea : lineas) {
        if (linea.trimmed().isEmpty())
            continue;
        const QFileInfo info(QDir::current().absoluteFilePath(linea));
        const QString patron = info.fileName();
        const QDir carpeta = info.absoluteDir();
        const QString prefijo = carpeta.isRoot() ? QString() : carpeta.dirName() + QLatin1Char('\\');

        bool alguno = false;
        const QFileInfoList entradas =
            carpeta.entryInfoList(QDir::Files | QDir::Hidden, QDir::Name | QDir::IgnoreCase);
        for (const QFileInfo& f : entradas) {
            if (!f.isFile() || !CoincideComodin(f.fileName(), patron))
                continue;
            alguno = true;
            const QString entrada = prefijo + f.fileName();
            // The case-folded key stores A.DAT and a.dat only once; a line whose only matches were
            // already taken still sets alguno, so it is not an error.
            if (vistas.contains(entrada.toCaseFolded()))
                continue;
            vistas.insert(entrada.toCaseFolded());
            r.archivos.append({f.absoluteFilePath(), entrada});
        }
        if (!alguno)
            r.errores.append(linea);
    }
    return r;
}

int Empaquetar(const QString& archivo, const QString& lista)
{
    QFile archivoLista(lista);
    if (!archivoLista.open(QIODevice::ReadOnly)) {
        AvisoRar(lista, TextoErrorArchivo(archivoLista));
        return 1;
    }
    // Trimming a trailing CR makes CR LF and LF lists split into the same lines.
    const QString texto = DeCp1252(archivoLista.readAll());
    QStringList lineas = texto.split(QLatin1Char('\n'));
    for (QString& l : lineas)
        if (l.endsWith(QLatin1Char('\r')))
            l.chop(1);

    const Listado listado = ExpandirLista(lineas);
    for (const QString& e : listado.errores)
        AvisoRar(e, QStringLiteral("ningun archivo coincide"));
    // An unmatched line stops the run before the archive is opened, and the count of such lines is
    // returned.
    if (!listado.errores.isEmpty())
        return static_cast<int>(listado.errores.size());
    if (listado.archivos.isEmpty()) {
        AvisoRar(lista, QStringLiteral("la lista no nombra ningun archivo"));
        return 1;
    }

    // Written beside the target and renamed over it only when whole, every write checked: an
    // archive holds one package, so an earlier archive of that name is replaced, never merged.
    try {
        EscrituraCompleta salida(archivo);
        // The writer is only ever fed whole blocks in this order, and Confirmar comes last, after
        // the end block.
        salida.Escribir(rar4::BloqueMarca());
        salida.Escribir(rar4::CabeceraArchivo());
        int fallos = 0;
        for (const ArchivoListado& a : listado.archivos)
            if (!GuardarEntrada(salida, a))
                ++fallos;
        if (fallos > 0)
            return fallos;   // the writer drops the archive
        salida.Escribir(rar4::BloqueFin());
        salida.Confirmar();
    } catch (const ErrorVB& e) {
        // A failed write of the archive lands here as ErrorVB, and Confirmar is never reached.
        AvisoRar(archivo, e.Descripcion());
        return 1;
    }
    return 0;
}
