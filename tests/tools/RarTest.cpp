// The archiver stand-in: run as the package runs call it, its archives read back by
// libarchive and, where installed, by unar's lsar/unar.
#include "ArchivosTexto.h"
#include "DiscoChico.h"
#include "Fixtures.h"
#include "FormatoRar4.h"
#include "Herramientas.h"
#include "Ingles.h"

#include <gtest/gtest.h>

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QMap>
#include <QStandardPaths>
#include <QTemporaryDir>

#include <archive.h>
#include <archive_entry.h>

#include <clocale>
#include <tuple>

namespace {

// Every regular entry of an archive with its data, as libarchive reads it.
QMap<QString, QByteArray> EntradasLibarchive(const QString& ruta)
{
    // libarchive converts entry names through the current locale, so a UTF-8 locale is set before
    // archive_entry_pathname_utf8 handles the non-ASCII names these tests use.
    std::setlocale(LC_CTYPE, "C.UTF-8");
    QMap<QString, QByteArray> r;
    archive* a = archive_read_new();
    // Only RAR and ZIP are enabled, so an archive in any other format fails to open and yields an
    // empty map.
    archive_read_support_format_rar(a);
    archive_read_support_format_zip(a);
    // On a failed open the empty map comes back, which compares unequal to any non-empty expected
    // map rather than stopping the test.
    if (archive_read_open_filename(a, QFile::encodeName(ruta).constData(), 1 << 16) != ARCHIVE_OK) {
        archive_read_free(a);
        return r;
    }
    archive_entry* e = nullptr;
    // The loop ends at the archive's end or at the first header error, and entries read before
    // then are kept. Every header is inserted, so a directory entry would appear with empty data,
    // and a repeated name keeps the data read last.
    while (archive_read_next_header(a, &e) == ARCHIVE_OK) {
        QByteArray datos;
        char bloque[8192];
        la_ssize_t n;
        // Data comes in 8 KiB pieces until archive_read_data returns 0 at the entry's end or a
        // negative error, which keeps what was read so far.
        while ((n = archive_read_data(a, bloque, sizeof bloque)) > 0)
            datos.append(bloque, n);
        r.insert(QString::fromUtf8(archive_entry_pathname_utf8(e)), datos);
    }
    archive_read_free(a);
    return r;
}

// Describes one entry for CrearZip: tipo is a libarchive file type, and 0 stands for a hard link
// whose target is enlace.
struct EntradaZip {
    QString nombre;
    mode_t tipo = AE_IFREG;
    QByteArray datos;
    QString enlace;   // target of a symlink or a hard link
};

// Writes the entries in the given order, each with mode 0644. Return codes are not checked, so
// only the later reads show whether the archive came out right.
void CrearZip(const QString& ruta, const QList<EntradaZip>& entradas)
{
    archive* a = archive_write_new();
    archive_write_set_format_zip(a);
    archive_write_open_filename(a, QFile::encodeName(ruta).constData());
    for (const EntradaZip& z : entradas) {
        archive_entry* e = archive_entry_new();
        archive_entry_set_pathname(e, z.nombre.toUtf8().constData());
        if (z.tipo == 0) {
            archive_entry_set_filetype(e, AE_IFREG);
            archive_entry_set_hardlink(e, z.enlace.toUtf8().constData());
        } else {
            archive_entry_set_filetype(e, z.tipo);
        }
        archive_entry_set_perm(e, 0644);
        if (z.tipo == AE_IFLNK)
            archive_entry_set_symlink(e, z.enlace.toUtf8().constData());
        // The size is set before archive_write_header and must match the bytes written after it:
        // z.datos for regular files, nothing for folders and links.
        archive_entry_set_size(e, z.tipo == AE_IFREG ? z.datos.size() : 0);
        archive_write_header(a, e);
        if (z.tipo == AE_IFREG)
            archive_write_data(a, z.datos.constData(), static_cast<size_t>(z.datos.size()));
        archive_entry_free(e);
    }
    archive_write_close(a);
    archive_write_free(a);
}

// Relative paths of everything under a folder, links included.
QStringList Contenido(const QString& carpeta)
{
    QStringList r;
    QDir raiz(carpeta);
    // A std::function lets the lambda call itself for each subfolder it finds.
    std::function<void(const QString&)> recorrer = [&](const QString& sub) {
        const QDir d(raiz.filePath(sub));
        // The Hidden and System flags also list dot files and FIFOs, sockets or device files, so a
        // stray file of any kind shows up in the result.
        for (const QFileInfo& f : d.entryInfoList(QDir::AllEntries | QDir::NoDotAndDotDot | QDir::Hidden | QDir::System)) {
            const QString rel = sub.isEmpty() ? f.fileName() : sub + QLatin1Char('/') + f.fileName();
            r << rel;
            // A symlink to a folder is listed but not entered, so a link leading out of the tree
            // never pulls outside files into the result.
            if (f.isDir() && !f.isSymLink())
                recorrer(rel);
        }
    };
    recorrer(QString());
    // Sorting makes the result independent of directory order; the order is case-sensitive, which
    // puts "P" before "p.rar" as the expected lists assume.
    r.sort();
    return r;
}

// Each test gets a fresh temporary folder that goes away with the fixture; Ruta joins a relative
// path onto it.
class Rar : public ::testing::Test {
protected:
    QTemporaryDir base;
    QString Ruta(const QString& rel) const { return base.filePath(rel); }
};

// A package folder as the sending run leaves it, listed in Windows-1252 with CR LF under a
// folder whose name is not ASCII.
TEST_F(Rar, PackedPackageReadsBackEverywhereAndUnpacksWithAndWithoutFolders)
{
    // The package folder's parent name is not ASCII, so the tool has to decode the list's path
    // bytes correctly before it can find the files at all.
    const QString carpeta = Ruta(QStringLiteral("Envíos/TMPSINCROAUTOMATICA"));
    const QByteArray tabla = QByteArray("Pe\xf1" "a;\xd1" "and\xfa;\x80\r\n") + QByteArray(100000, 'x') + "\r\n";
    const QMap<QString, QByteArray> paquete = {
        {QStringLiteral("Control.dat"), "CONTROL\r\n"},
        {QStringLiteral("Log.dat"), "1,T,MA_CUENTAS,0,01/02/2021,1,0\r\n"},
        {QStringLiteral("MA_CUENTAS.DAT"), tabla}};
    for (auto it = paquete.begin(); it != paquete.end(); ++it)
        EscribirArchivo(carpeta + QLatin1Char('/') + it.key(), it.value());
    // The "*.DAT" line does not name nota.txt, so it must stay out of the archive. Control.dat and
    // Log.dat do match, so patterns are matched regardless of case.
    EscribirArchivo(carpeta + QStringLiteral("/nota.txt"), "no\r\n");
    EscribirArchivo(Ruta(QStringLiteral("lista.lst")), ACp1252(carpeta + QStringLiteral("/*.DAT\r\n")));
    EscribirArchivo(Ruta(QStringLiteral("p.zip")), "an older archive of the same name");

    const Corrida r = Correr(Herramienta(QStringLiteral("rar")),
                             {QStringLiteral("a"), Ruta(QStringLiteral("p.zip")), QStringLiteral("@") + Ruta(QStringLiteral("lista.lst"))});
    ASSERT_EQ(r.codigo, 0) << r.error.toStdString();
    EXPECT_TRUE(r.error.isEmpty());

    const QByteArray archivo = LeerArchivo(Ruta(QStringLiteral("p.zip")));
    // The seven-byte marker at the start marks a RAR archive, whatever the file's extension.
    EXPECT_TRUE(archivo.startsWith(QByteArray("Rar!\x1a\x07\x00", 7)));
    QMap<QString, QByteArray> esperadas;
    for (auto it = paquete.begin(); it != paquete.end(); ++it) {
        // Stored with "\" as a Windows-made package has it; readers show it as "/".
        EXPECT_TRUE(archivo.contains(QStringLiteral("TMPSINCROAUTOMATICA\\%1").arg(it.key()).toLatin1()));
        // Only the last folder of the listed path is kept in the stored name, so the non-ASCII
        // parent never reaches the archive.
        esperadas.insert(QStringLiteral("TMPSINCROAUTOMATICA/") + it.key(), it.value());
    }
    EXPECT_EQ(EntradasLibarchive(Ruta(QStringLiteral("p.zip"))), esperadas);

    const QString unar = QStandardPaths::findExecutable(QStringLiteral("unar"));
    if (!unar.isEmpty()) {
        const Corrida lista = Correr(QStandardPaths::findExecutable(QStringLiteral("lsar")), {Ruta(QStringLiteral("p.zip"))});
        EXPECT_EQ(lista.codigo, 0);
        // Exactly three names fall under the folder: the three .DAT matches, with nota.txt left
        // out.
        EXPECT_EQ(lista.salida.count("TMPSINCROAUTOMATICA/"), 3) << lista.salida.toStdString();
        for (const QString& nombre : paquete.keys())
            EXPECT_TRUE(lista.salida.contains(("TMPSINCROAUTOMATICA/" + nombre).toUtf8())) << nombre.toStdString();
        // unar gets its own target folder, so its output cannot mix with the rar runs below.
        const Corrida u = Correr(unar, {QStringLiteral("-q"), QStringLiteral("-o"), Ruta(QStringLiteral("unar")), Ruta(QStringLiteral("p.zip"))});
        EXPECT_EQ(u.codigo, 0) << u.error.toStdString();
        for (auto it = paquete.begin(); it != paquete.end(); ++it)
            EXPECT_EQ(LeerArchivo(Ruta(QStringLiteral("unar/TMPSINCROAUTOMATICA/")) + it.key()), it.value()) << it.key().toStdString();
    }

    // "x" keeps stored folders and "e" drops them. Neither target exists yet, so each command has
    // to create its own.
    const Corrida x = Correr(Herramienta(QStringLiteral("rar")),
                             {QStringLiteral("x"), Ruta(QStringLiteral("p.zip")), Ruta(QStringLiteral("x")) + QLatin1Char('/')});
    ASSERT_EQ(x.codigo, 0) << x.error.toStdString();
    const Corrida e = Correr(Herramienta(QStringLiteral("rar")),
                             {QStringLiteral("e"), Ruta(QStringLiteral("p.zip")), Ruta(QStringLiteral("e")) + QLatin1Char('/')});
    ASSERT_EQ(e.codigo, 0) << e.error.toStdString();
    EXPECT_EQ(Contenido(Ruta(QStringLiteral("x"))),
              QStringList({"TMPSINCROAUTOMATICA", "TMPSINCROAUTOMATICA/Control.dat",
                           "TMPSINCROAUTOMATICA/Log.dat", "TMPSINCROAUTOMATICA/MA_CUENTAS.DAT"}));
    EXPECT_EQ(Contenido(Ruta(QStringLiteral("e"))), QStringList({"Control.dat", "Log.dat", "MA_CUENTAS.DAT"}));
    for (auto it = paquete.begin(); it != paquete.end(); ++it) {
        EXPECT_EQ(LeerArchivo(Ruta(QStringLiteral("x/TMPSINCROAUTOMATICA/")) + it.key()), it.value());
        EXPECT_EQ(LeerArchivo(Ruta(QStringLiteral("e/")) + it.key()), it.value());
    }
}

TEST_F(Rar, NonAsciiNameTravelsAsUtf8WithTheUnicodeFlag)
{
    EscribirArchivo(Ruta(QStringLiteral("TMP/Año.dat")), "ñ");
    // The list names "a?o.DAT": the "?" must match "ñ", two bytes in UTF-8 on disk, as a single
    // character, while the other letters differ from the real name only in case.
    EscribirArchivo(Ruta(QStringLiteral("lista.lst")), ACp1252(Ruta(QStringLiteral("TMP/a?o.DAT"))));
    const Corrida r = Correr(Herramienta(QStringLiteral("rar")),
                             {QStringLiteral("a"), Ruta(QStringLiteral("p.rar")), QStringLiteral("@") + Ruta(QStringLiteral("lista.lst"))});
    ASSERT_EQ(r.codigo, 0) << r.error.toStdString();
    // Exactly one entry comes back, with the "ñ" intact once libarchive decodes the name.
    EXPECT_EQ(EntradasLibarchive(Ruta(QStringLiteral("p.rar"))).keys(), QStringList{QStringLiteral("TMP/Año.dat")});
    const QString unar = QStandardPaths::findExecutable(QStringLiteral("unar"));
    if (!unar.isEmpty()) {
        const Corrida u = Correr(unar, {QStringLiteral("-q"), QStringLiteral("-o"), Ruta(QStringLiteral("u")), Ruta(QStringLiteral("p.rar"))});
        EXPECT_EQ(LeerArchivo(Ruta(QStringLiteral("u/TMP/Año.dat"))), "ñ") << u.error.toStdString();
    }
}

TEST(FormatoRar4, HeadersFollowThePublishedLayout)
{
    // Checking a fixed input against a known result pins down the exact CRC variant that every
    // header check below relies on.
    EXPECT_EQ(rar4::Crc32(QByteArray("123456789")), 0xCBF43926u);
    EXPECT_EQ(rar4::CabeceraArchivo().toHex(), QByteArray("cf907300000d00000000000000"));
    EXPECT_EQ(rar4::BloqueFin().toHex(), QByteArray("c43d7b00400700"));

    // 2021-02-03 04:05:06: date 41<<9|2<<5|3, time 4<<11|5<<5|3.
    EXPECT_EQ(rar4::FechaDos(QDateTime(QDate(2021, 2, 3), QTime(4, 5, 6))), (0x5243u << 16) | 0x20a3u);
    // The date's year field counts from 1980, as 41 for 2021 shows. 1970 comes before that, and it
    // must give year 0, month 1, day 1 (0x0021 = 1 << 5 | 1) with a zero time.
    EXPECT_EQ(rar4::FechaDos(QDateTime(QDate(1970, 1, 1), QTime(0, 0))), 0x00210000u);

    // Fields are little-endian: byte i holds the low byte and byte i + 1 the high one.
    const auto campo16 = [](const QByteArray& b, int i) {
        return static_cast<unsigned>(static_cast<quint8>(b[i]) | static_cast<quint8>(b[i + 1]) << 8);
    };
    const auto campo32 = [&](const QByteArray& b, int i) { return campo16(b, i) | campo16(b, i + 2) << 16; };
    struct Caso {
        const char* nombre;
        std::uint64_t tamano;
        unsigned flags;
        unsigned tamanoCabecera;
    };
    // The header size is 32 fixed bytes plus the name bytes. That is 13 for "T\Control.dat" and 10
    // for "T\Año.dat", where ñ takes two bytes. "T\big.dat" has 9 name bytes plus 8 for the two
    // high size words that flag 0x100 adds.
    const Caso casos[] = {
        {"T\\Control.dat", 10, 0x8000, 32 + 13},
        {"T\\Año.dat", 10, 0x8200, 32 + 10},                       // UTF-8, no zero byte
        {"T\\big.dat", 0x1'2345'6789ull, 0x8100, 32 + 8 + 9},      // high size fields
    };
    for (const Caso& c : casos) {
        // The third value given comes back unchanged at offset 16.
        const QByteArray h = rar4::CabeceraEntrada({QString::fromUtf8(c.nombre), c.tamano, 0xdeadbeef, {}});
        SCOPED_TRACE(c.nombre);
        ASSERT_EQ(static_cast<unsigned>(h.size()), c.tamanoCabecera);
        // The header's own check field holds the low 16 bits of the CRC-32 of everything after
        // those two bytes.
        EXPECT_EQ(campo16(h, 0), rar4::Crc32(h.mid(2)) & 0xffff);
        EXPECT_EQ(static_cast<quint8>(h[2]), 0x74);
        EXPECT_EQ(campo16(h, 3), c.flags);
        EXPECT_EQ(campo16(h, 5), c.tamanoCabecera);
        // The size words hold only the low 32 bits: for 0x1'2345'6789 that is 0x23456789, and the
        // 1 above it goes to offsets 32 and 36.
        EXPECT_EQ(campo32(h, 7), static_cast<unsigned>(c.tamano & 0xffffffff));   // packed
        EXPECT_EQ(campo32(h, 11), static_cast<unsigned>(c.tamano & 0xffffffff));  // unpacked
        EXPECT_EQ(static_cast<quint8>(h[15]), 2);                                  // Windows
        EXPECT_EQ(campo32(h, 16), 0xdeadbeefu);
        EXPECT_EQ(static_cast<quint8>(h[25]), 0x30);                               // stored
        EXPECT_EQ(campo32(h, 28), 0x20u);
        if (c.flags & 0x100) {
            EXPECT_EQ(campo32(h, 32), 1u);
            EXPECT_EQ(campo32(h, 36), 1u);
        }
        // The name comes last, as the bytes given and with no terminating byte.
        EXPECT_TRUE(h.endsWith(QByteArray(c.nombre)));
    }
}

TEST_F(Rar, FailedPackingLeavesTheOldArchiveAndNoTemporaryFile)
{
    EscribirArchivo(Ruta(QStringLiteral("P/Control.dat")), "c");
    // "*.XYZ" matches nothing, and the whole run must fail even though "*.DAT" matches
    // Control.dat.
    EscribirArchivo(Ruta(QStringLiteral("una.lst")), ACp1252(Ruta(QStringLiteral("P/*.DAT\r\n")) + Ruta(QStringLiteral("P/*.XYZ\r\n"))));
    EscribirArchivo(Ruta(QStringLiteral("vacia.lst")), "\r\n");
    EscribirArchivo(Ruta(QStringLiteral("p.rar")), "old");
    const QString rar = Herramienta(QStringLiteral("rar"));
    const QString archivo = Ruta(QStringLiteral("p.rar"));
    // Status 1 marks a list that cannot be used, and 2 a malformed command line. Each case must
    // leave the old archive as it was.
    const struct {
        const char* caso;
        QStringList argumentos;
        int codigo;
    } casos[] = {
        {"a line matching nothing", {"a", archivo, "@" + Ruta("una.lst")}, 1},
        {"a list naming nothing", {"a", archivo, "@" + Ruta("vacia.lst")}, 1},
        {"a missing list", {"a", archivo, "@" + Ruta("falta.lst")}, 1},
        {"a list not given as @list", {"a", archivo, Ruta("una.lst")}, 2},
        {"an unknown command", {"z", archivo, Ruta("x")}, 2},
    };
    for (const auto& c : casos) {
        const Corrida r = Correr(rar, c.argumentos);
        EXPECT_EQ(r.codigo, c.codigo) << c.caso;
        EXPECT_TRUE(r.error.startsWith("rar: ")) << c.caso;
        // After each of these failures the archive still holds "old", so a failed run never
        // replaces it.
        EXPECT_EQ(LeerArchivo(archivo), "old") << c.caso;
    }
    // In Spanish under any locale, the system's number kept.
    EXPECT_EQ(QString::fromUtf8(Correr(rar, {"a", archivo, "@" + Ruta("falta.lst")}).error),
              "rar: " + Ruta("falta.lst") + ": no existe el archivo o la carpeta (errno 2)\n");
    // No temporary or partial archive is left beside p.rar, and no run created falta.lst or x.
    EXPECT_EQ(Contenido(base.path()), QStringList({"P", "P/Control.dat", "p.rar", "una.lst", "vacia.lst"}));
}

// Extraction overwrites what is there, and a link standing at an entry's place is replaced,
// never followed out of the target folder.
TEST_F(Rar, ZipUnpacksWithAndWithoutFoldersOverwritingFiles)
{
    CrearZip(Ruta(QStringLiteral("p.zip")), {{QStringLiteral("D/"), AE_IFDIR, {}, {}},
                                             {QStringLiteral("D/uno.txt"), AE_IFREG, "uno", {}},
                                             {QStringLiteral("dos.txt"), AE_IFREG, "dos", {}}});
    EscribirArchivo(Ruta(QStringLiteral("fuera.txt")), "outside");
    // The old content is longer than the new, so a write that did not truncate would leave a tail
    // after "dos".
    EscribirArchivo(Ruta(QStringLiteral("x/dos.txt")), "older and longer");
    QDir().mkpath(Ruta(QStringLiteral("x/D")));
    // This symlink stands where D/uno.txt will be written and points outside x; following it would
    // overwrite fuera.txt.
    ASSERT_TRUE(QFile::link(Ruta(QStringLiteral("fuera.txt")), Ruta(QStringLiteral("x/D/uno.txt"))));

    const QString rar = Herramienta(QStringLiteral("rar"));
    ASSERT_EQ(Correr(rar, {"x", Ruta("p.zip"), Ruta("x/")}).codigo, 0);
    // There is no trailing slash here, yet the "e" target is still taken as a folder.
    ASSERT_EQ(Correr(rar, {"e", Ruta("p.zip"), Ruta("e")}).codigo, 0);
    EXPECT_EQ(LeerArchivo(Ruta("x/D/uno.txt")), "uno");
    EXPECT_FALSE(QFileInfo(Ruta("x/D/uno.txt")).isSymLink());
    EXPECT_EQ(LeerArchivo(Ruta("x/dos.txt")), "dos");
    EXPECT_EQ(LeerArchivo(Ruta("fuera.txt")), "outside");
    // With "e", D/uno.txt lands as uno.txt, and the D folder entry makes no folder.
    EXPECT_EQ(Contenido(Ruta("e")), QStringList({"dos.txt", "uno.txt"}));
}

// A damaged package must never unpack into a file that looks whole.
TEST_F(Rar, DamagedArchiveLeavesNoFileBehind)
{
    // indexOf can find these 5000 equal bytes in the archive only because the data is stored as
    // is.
    const QByteArray datos(5000, 'd');
    EscribirArchivo(Ruta(QStringLiteral("P/Tabla.dat")), datos);
    EscribirArchivo(Ruta(QStringLiteral("lista.lst")), ACp1252(Ruta(QStringLiteral("P/*.dat"))));
    ASSERT_EQ(Correr(Herramienta("rar"), {"a", Ruta("bien.rar"), "@" + Ruta("lista.lst")}).codigo, 0);
    const QByteArray bien = LeerArchivo(Ruta(QStringLiteral("bien.rar")));
    QByteArray cambiado = bien;
    // Changing one byte 100 bytes into the data leaves the headers intact, so only the data's CRC
    // disagrees.
    cambiado[bien.indexOf(datos) + 100] = 'X';
    EscribirArchivo(Ruta(QStringLiteral("crc.rar")), cambiado);
    // Cutting the archive 2500 bytes into the data leaves half the entry and no end block.
    EscribirArchivo(Ruta(QStringLiteral("corto.rar")), bien.left(bien.indexOf(datos) + 2500));
    for (const char* archivo : {"crc.rar", "corto.rar"}) {
        SCOPED_TRACE(archivo);
        const QString destino = Ruta(QStringLiteral("t-") + QLatin1String(archivo));
        const Corrida r = Correr(Herramienta("rar"), {"x", Ruta(archivo), destino});
        EXPECT_EQ(r.codigo, 1) << r.error.toStdString();   // the archive's fault, not this computer's
        EXPECT_TRUE(r.error.startsWith("rar: ")) << r.error.toStdString();
        // The text after the second ": " must not be English, so the tool words the message
        // itself.
        EXPECT_FALSE(EsIngles(QString::fromUtf8(r.error).section(": ", 2))) << r.error.toStdString();
        // The stored folder P may be made, but no partly written Tabla.dat may remain.
        EXPECT_EQ(Contenido(destino), QStringList({"P"}));
        // Its test reads every entry back and fails the same, writing nothing.
        const Corrida t = Correr(Herramienta("rar"), {"t", Ruta(archivo)});
        EXPECT_EQ(t.codigo, 1) << t.error.toStdString();
        EXPECT_TRUE(t.error.startsWith("rar: ")) << t.error.toStdString();
    }
    // The intact archive passes "t", so the failures above come from the damage alone.
    EXPECT_EQ(Correr(Herramienta("rar"), {"t", Ruta("bien.rar")}).codigo, 0);
    // The "t" runs wrote nothing; the only target folders are the ones the two "x" runs made.
    EXPECT_EQ(Contenido(base.path()),
              QStringList({"P", "P/Tabla.dat", "bien.rar", "corto.rar", "crc.rar", "lista.lst", "t-corto.rar",
                           "t-corto.rar/P", "t-crc.rar", "t-crc.rar/P"}));
}

// An unpack this computer cannot write ends with a status of its own, apart from a damaged
// archive's, so that the caller does not take a whole package for a damaged one: a target disk
// without room, a target folder that cannot be made. What was not written whole leaves no file.
TEST_F(Rar, AnUnpackThisComputerCannotWriteEndsWithItsOwnStatus)
{
    // Eight pages of data cannot fit on the four-page disk made below.
    const QByteArray datos(int(8 * DiscoChico::Pagina()), 'd');
    EscribirArchivo(Ruta(QStringLiteral("P/Tabla.dat")), datos);
    EscribirArchivo(Ruta(QStringLiteral("lista.lst")), ACp1252(Ruta(QStringLiteral("P/*.dat"))));
    ASSERT_EQ(Correr(Herramienta("rar"), {"a", Ruta("p.rar"), "@" + Ruta("lista.lst")}).codigo, 0);
    // A regular file stands where a folder is needed, so creating "archivo/destino" fails.
    EscribirArchivo(Ruta(QStringLiteral("archivo")), "no es una carpeta");
    DiscoChico disco(4 * DiscoChico::Pagina());
    const struct {
        const char* caso;
        QString destino;
    } casos[] = {
        {"a target under a file", Ruta(QStringLiteral("archivo/destino"))},
        {"a disk without room", disco.Ruta()},
    };
    for (const auto& c : casos) {
        SCOPED_TRACE(c.caso);
        // GTEST_SKIP ends the whole test, so without a small disk only the first case is checked
        // and nothing after the loop runs.
        if (c.destino == disco.Ruta() && !disco.Montada())
            GTEST_SKIP() << "no small disk can be mounted here";
        for (const char* orden : {"x", "e"}) {
            const Corrida r = Correr(Herramienta("rar"), {orden, Ruta("p.rar"), c.destino + "/"});
            // Status 5 differs from the 1 that a damaged archive gives.
            EXPECT_EQ(r.codigo, 5) << orden << ": " << r.error.toStdString();
            EXPECT_TRUE(r.error.startsWith("rar: ")) << r.error.toStdString();
            EXPECT_FALSE(EsIngles(QString::fromUtf8(r.error).section(": ", 2))) << r.error.toStdString();
        }
    }
    // "x" made P on the disk, and no run left a cut-short file, whether inside P or at the root.
    EXPECT_EQ(Contenido(disco.Ruta()), QStringList({"P"}));   // its folder, and no file cut short
    // The same archive where there is room: whole.
    ASSERT_EQ(Correr(Herramienta("rar"), {"e", Ruta("p.rar"), Ruta("bien/")}).codigo, 0);
    EXPECT_EQ(LeerArchivo(Ruta(QStringLiteral("bien/Tabla.dat"))), datos);
}

// An archive the disk cannot take whole, short by a few bytes (the end block, still buffered
// when the archive is committed), by a block or by a megabyte: status 1, one line naming the
// archive, and no file under its name.
TEST_F(Rar, AnArchiveTheDiskCannotTakeWholeFailsAndLeavesNoFile)
{
    const qint64 pagina = DiscoChico::Pagina();
    const struct {
        const char* caso;
        qint64 corto;
    } casos[] = {{"a few bytes", 3}, {"a block", pagina}, {"a megabyte", 1 << 20}};
    EscribirArchivo(Ruta(QStringLiteral("lista.lst")), ACp1252(Ruta(QStringLiteral("P/*.dat"))));
    for (const auto& c : casos) {
        SCOPED_TRACE(c.caso);
        // The data sized so that the archive ends `corto` bytes past a whole number of pages:
        // a disk of those pages is short by exactly that much.
        EscribirArchivo(Ruta(QStringLiteral("P/Tabla.dat")), QByteArray(int(2 * pagina), 'd'));
        ASSERT_EQ(Correr(Herramienta("rar"), {"a", Ruta("medida.rar"), "@" + Ruta("lista.lst")}).codigo, 0);
        const qint64 medida = QFileInfo(Ruta("medida.rar")).size();
        // Worked example with a 4096-byte page: an archive of 8262 bytes for 8192 data bytes (70
        // of overhead) gives paginas = (8262 + 4095) / 4096 + 1 = 4.
        const qint64 paginas = (std::max<qint64>(medida, c.corto) + pagina - 1) / pagina + 1;
        // The new data size 2p + paginas·p + corto − medida equals paginas·p + corto minus the
        // overhead. In the example with corto 3 that is 8192 + 16384 + 3 − 8262 = 16317 data
        // bytes, an archive of 16387, three bytes more than the 16384-byte disk.
        EscribirArchivo(Ruta(QStringLiteral("P/Tabla.dat")),
                        QByteArray(int(2 * pagina + paginas * pagina + c.corto - medida), 'd'));
        DiscoChico disco(paginas * pagina);
        if (!disco.Montada())
            GTEST_SKIP() << "no small disk can be mounted here";
        const QString archivo = disco.Archivo("p.rar");
        const Corrida r = Correr(Herramienta("rar"), {"a", archivo, "@" + Ruta("lista.lst")});
        EXPECT_EQ(r.codigo, 1);
        // Exactly one line of error, whatever the shortfall.
        EXPECT_EQ(r.error.count('\n'), 1) << r.error.toStdString();
        EXPECT_TRUE(r.error.startsWith("rar: " + QFile::encodeName(archivo))) << r.error.toStdString();
        // Neither the archive nor any temporary file is left on the disk.
        EXPECT_EQ(Contenido(disco.Ruta()), QStringList());
        // The same list on a disk with room: the archive is exactly so much larger.
        ASSERT_EQ(Correr(Herramienta("rar"), {"a", Ruta("p.rar"), "@" + Ruta("lista.lst")}).codigo, 0);
        EXPECT_EQ(QFileInfo(Ruta("p.rar")).size(), paginas * pagina + c.corto);
    }
}

// A RAR 4 archive made on Unix carries the file mode: a symlink or a FIFO comes as a stored
// entry whose attribute says so. ZIP cannot carry FIFOs, so this is built by hand.
QByteArray Rar4Unix(const QList<std::tuple<QString, quint32, QByteArray>>& entradas)
{
    // The layout is the marker, then the archive header, then each entry's header followed by its
    // raw data, then the end block.
    QByteArray r = rar4::BloqueMarca() + rar4::CabeceraArchivo();
    for (const auto& [nombre, modo, datos] : entradas) {
        // Starts from the header CabeceraEntrada builds, with the data's CRC-32, and then patches
        // it.
        QByteArray h = rar4::CabeceraEntrada({nombre, static_cast<std::uint64_t>(datos.size()), rar4::Crc32(datos), {}});
        h[15] = 3;  // host Unix
        // The mode goes little-endian into the attribute word at offsets 28 to 31, in place of the
        // 0x20 checked above.
        for (int i = 0; i < 4; ++i)
            h[28 + i] = static_cast<char>((modo >> (8 * i)) & 0xff);
        // The patches change the header, so its CRC is computed again from byte 2 on and its low
        // 16 bits written back; a stale check would make readers reject the header.
        const std::uint32_t crc = rar4::Crc32(h.mid(2));
        h[0] = static_cast<char>(crc & 0xff);
        h[1] = static_cast<char>((crc >> 8) & 0xff);
        r += h + datos;
    }
    return r + rar4::BloqueFin();
}

TEST_F(Rar, UnsafeEntriesAreSkippedAndReportedTheRestIsExtracted)
{
    const QString absoluta = Ruta(QStringLiteral("abs.txt"));
    // Each bad entry tries its own way out: a parent step, an absolute path into base, a drive
    // letter, parent steps written with backslashes, and a symlink pointing outside.
    CrearZip(Ruta(QStringLiteral("malo.zip")),
             {{QStringLiteral("../e"), AE_IFREG, "x", {}},
              {absoluta, AE_IFREG, "x", {}},
              {QStringLiteral("C:\\x"), AE_IFREG, "x", {}},
              {QStringLiteral("a\\..\\..\\b"), AE_IFREG, "x", {}},
              {QStringLiteral("enlace"), AE_IFLNK, {}, Ruta(QStringLiteral("fuera"))},
              {QStringLiteral("bueno.txt"), AE_IFREG, "bien", {}}});
    // The mode type bits are 0120000 for a symlink, whose data is its target path, 0010000 for a
    // FIFO and 0100000 for a regular file.
    EscribirArchivo(Ruta(QStringLiteral("unix.rar")), Rar4Unix({{QStringLiteral("enlace"), 0120777, QFile::encodeName(Ruta("fuera"))},
                                                        {QStringLiteral("tubo"), 0010644, {}},
                                                        {QStringLiteral("bueno.txt"), 0100644, "bien"}}));
    const struct {
        const char* archivo;
        int rechazos;
        const char* motivo;   // the refusal only this archive shows
    } casos[] = {{"malo.zip", 5, "ruta insegura"}, {"unix.rar", 2, "dispositivo"}};
    for (const auto& c : casos) {
        for (const char* modo : {"x", "e"}) {
            SCOPED_TRACE(std::string(c.archivo) + " " + modo);
            const QString destino = Ruta(QStringLiteral("t/") + QLatin1String(modo));
            // The target is cleared before each run, so Contenido shows only what that run wrote.
            QDir(destino).removeRecursively();
            const Corrida r = Correr(Herramienta(QStringLiteral("rar")), {modo, Ruta(c.archivo), destino + "/"});
            EXPECT_EQ(r.codigo, 3);   // refused entries only: the rest was extracted whole
            EXPECT_EQ(r.error.count("rar: "), c.rechazos) << r.error.toStdString();
            // Each archive refuses the link exactly once.
            EXPECT_EQ(r.error.count(": enlace, omitido"), 1) << r.error.toStdString();
            EXPECT_TRUE(r.error.contains(c.motivo)) << r.error.toStdString();
            EXPECT_EQ(Contenido(destino), QStringList{"bueno.txt"});
            EXPECT_EQ(LeerArchivo(destino + "/bueno.txt"), "bien");
        }
    }
    // Nothing escaped the targets: "../e" from t/x would land at t/e, which holds only bueno.txt,
    // and no abs.txt, b, fuera or drive-letter file shows up in base.
    EXPECT_EQ(Contenido(base.path()),
              QStringList({"malo.zip", "t", "t/e", "t/e/bueno.txt", "t/x", "t/x/bueno.txt", "unix.rar"}));
}

} // namespace
