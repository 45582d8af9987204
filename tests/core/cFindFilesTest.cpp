/*
 * Tests the file search class through a helper that runs one search and records its result, the
 * collected files and the signals, with paths made relative to the searched folder. The cases
 * cover how patterns, case and subfolders decide what is collected, and how the first accepted
 * file ends a folder's walk. They also cover the counters and the name, size, attribute and date
 * filters. Finally they check that refused size limits and filter text are reported through
 * Mensajes, and exercise the path, size and disk helpers.
 */
#include "Fixtures.h"
#include "Mensajes.h"
#include "cFindFiles.h"

#include <gtest/gtest.h>

#include <QDir>
#include <QFile>
#include <QTemporaryDir>

namespace {

// The cases pass nested paths such as "sub/rar" without making folders first, so writing the file
// has to create them.
void Crear(const QString& ruta, const QByteArray& contenido = "x")
{
    EscribirArchivo(ruta, contenido);
}

// What one search gave, paths relative to the searched folder.
struct Busqueda {
    // The single path that Find returns through its last argument, empty when nothing matched.
    QString resultado;
    QStringList colFiles;
    QStringList eventos;   // "Init", "End" and "File:<relative path>" in order
};

Busqueda Buscar(cFindFiles& ff, const QString& carpeta, const QString& patrones,
                const QString& filtro = {}, qint32 opcion = 1)
{
    Busqueda b;
    // Paths are made relative by cutting this prefix; a path outside the folder is kept whole.
    const QString base = carpeta + QLatin1Char('/');
    const auto relativa = [&base](const QString& r) { return r.startsWith(base) ? r.mid(base.size()) : r; };
    // The connections are removed after the search so the same object can search again without
    // doubling the recorded events.
    const auto c1 = QObject::connect(&ff, &cFindFiles::InitSearch, [&b] { b.eventos << QStringLiteral("Init"); });
    const auto c2 = QObject::connect(&ff, &cFindFiles::EndSearch, [&b] { b.eventos << QStringLiteral("End"); });
    const auto c3 = QObject::connect(&ff, &cFindFiles::GetFile,
                                     [&](const QString& r) { b.eventos << QStringLiteral("File:") + relativa(r); });
    // The filter is empty and the option is 1 by default; other options are exercised in
    // FiltroDeNombre.
    ff.Find(carpeta, patrones, filtro, opcion, b.resultado);
    QObject::disconnect(c1);
    QObject::disconnect(c2);
    QObject::disconnect(c3);
    b.resultado = relativa(b.resultado);
    for (const QString& r : ff.ColFiles())
        b.colFiles << relativa(r);
    return b;
}

} // namespace

TEST(cFindFiles, RecorridoYPatrones)
{
    const struct {
        const char* caso;
        QStringList archivos;
        QString patrones;
        QString resultado;
        QStringList colFiles;
    } casos[] = {
        {"acierto directo sin distinguir mayusculas", {"Rar", "zz/rar"}, "rar", "Rar", {"Rar"}},
        {"solo en subcarpeta: no es el resultado", {"otro.txt", "sub/rar", "sub2/RAR"}, "rar", "",
         {"sub/rar", "sub2/RAR"}},
        {"dos extensiones: el primero aceptado cierra la carpeta", {"a.TXT", "b.doc", "sub/c.txt"}, "*.txt;*.doc",
         "a.TXT", {"a.TXT"}},
        {"sin patron: cualquier archivo", {"z.bin"}, "", "z.bin", {"z.bin"}},
        {"comodines", {"log.dat", "Control.DAT", "control.txt"}, "*.dat", "Control.DAT", {"Control.DAT"}},
        {"signo de pregunta", {"ror.txt", "rar"}, "r?r", "rar", {"rar"}},
        {"nada", {"a.txt", "s/b.txt"}, "rar", "", {}},
    };
    // A hit in the searched folder itself ends the search there, so "zz/rar" is not collected.
    // With no hit there, every match in the subfolders is collected and the result stays empty.
    for (const auto& c : casos) {
        QTemporaryDir dir;
        for (const QString& a : c.archivos)
            Crear(dir.filePath(a));
        cFindFiles ff;
        const Busqueda b = Buscar(ff, dir.path(), c.patrones);
        EXPECT_EQ(b.resultado, c.resultado) << c.caso;
        EXPECT_EQ(b.colFiles, c.colFiles) << c.caso;
        // FilesCount counts the collected files, so it matches colFiles.
        EXPECT_EQ(ff.FilesCount(), c.colFiles.size()) << c.caso;
        // A search from a given folder begins with InitSearch and raises no EndSearch.
        ASSERT_FALSE(b.eventos.isEmpty()) << c.caso;
        EXPECT_EQ(b.eventos.front(), QStringLiteral("Init")) << c.caso;
        // After Init there is one File event per collected file.
        EXPECT_EQ(b.eventos.size(), c.colFiles.size() + 1) << c.caso;
    }
}

TEST(cFindFiles, ContadoresYSubcarpetasApagadas)
{
    QTemporaryDir dir;
    // Five and three bytes in nested folders, plus an empty folder d that still counts as a
    // folder.
    Crear(dir.filePath(QStringLiteral("a/b/x.dat")), "12345");
    Crear(dir.filePath(QStringLiteral("c/y.dat")), "123");
    QDir().mkpath(dir.filePath(QStringLiteral("d")));
    cFindFiles ff;
    Buscar(ff, dir.path(), QStringLiteral("*.dat"));
    EXPECT_EQ(ff.FilesCount(), 2);
    EXPECT_EQ(ff.DirCount(), 4);   // a, a/b, c, d
    // TotalSize sums the collected file sizes, 5 + 3 = 8 bytes, held as Moneda.
    EXPECT_EQ(ff.TotalSize(), Moneda::DesdeEntero(8));

    // With subfolders off only the top folder is searched, and it holds no file. The folder
    // counter starts over at 0 for the new search.
    ff.SearchSubDirs = false;
    const Busqueda b = Buscar(ff, dir.path(), QStringLiteral("*.dat"));
    EXPECT_TRUE(b.colFiles.isEmpty());
    EXPECT_EQ(ff.DirCount(), 0);
}

TEST(cFindFiles, FiltroDeNombre)
{
    QTemporaryDir dir;
    Crear(dir.filePath(QStringLiteral("Control.dat")));

    cFindFiles ff;
    // Option 1 accepts a name that contains the filter regardless of case: "ONTRO" is inside
    // "Control.dat".
    Busqueda b = Buscar(ff, dir.path(), QStringLiteral("*.dat"), QStringLiteral("ONTRO"), 1);
    EXPECT_EQ(b.colFiles, QStringList{QStringLiteral("Control.dat")});

    // Refused by the name test: not collected, but it still ends the folder and is the result.
    b = Buscar(ff, dir.path(), QStringLiteral("*.dat"), QStringLiteral("ONTRO"), 0);
    EXPECT_TRUE(b.colFiles.isEmpty());
    EXPECT_EQ(b.resultado, QStringLiteral("Control.dat"));

    // With option 0 the fragment is refused but " control " is accepted, so blanks around the
    // filter and its case do not matter there.
    b = Buscar(ff, dir.path(), QStringLiteral("*.dat"), QStringLiteral(" control "), 0);
    EXPECT_EQ(b.colFiles, QStringList{QStringLiteral("Control.dat")});

    // A filter with a wildcard is refused before anything is searched.
    Mensajes::Responder(vbOK);
    b = Buscar(ff, dir.path(), QStringLiteral("*.dat"), QStringLiteral("con?"), 1);
    ASSERT_EQ(Mensajes::Preguntas().size(), 1u);
    EXPECT_EQ(Mensajes::Preguntas()[0].texto,
              QStringLiteral("El nombre de archivo no puede contener ninguno de estos caracteres : / \\ * ? : | < > "));
    EXPECT_EQ(Mensajes::Preguntas()[0].titulo, QStringLiteral("Error en nombre de archivo"));
    EXPECT_EQ(Mensajes::Preguntas()[0].estilo, vbCritical);
    // Only EndSearch fires: there is no InitSearch and no file.
    EXPECT_EQ(b.eventos, QStringList{QStringLiteral("End")});
    EXPECT_TRUE(b.resultado.isEmpty());
}

TEST(cFindFiles, FiltrosDeTamanoAtributosYFechas)
{
    QTemporaryDir dir;
    Crear(dir.filePath(QStringLiteral("a_chico.dat")), "12");
    Crear(dir.filePath(QStringLiteral("b_solo_lectura.dat")), "1234567890");
    Crear(dir.filePath(QStringLiteral("c_viejo.dat")), "1234567890");
    // Owner and group may only read, with no write bit, so this file counts as read-only.
    QFile::setPermissions(dir.filePath(QStringLiteral("b_solo_lectura.dat")), QFile::ReadOwner | QFile::ReadGroup);
    {
        QFile viejo(dir.filePath(QStringLiteral("c_viejo.dat")));
        ASSERT_TRUE(viejo.open(QIODevice::ReadWrite));
        // Sets a fixed old modification time; the file has to be open for setFileTime.
        ASSERT_TRUE(viejo.setFileTime(QDateTime(QDate(2020, 3, 15), QTime(10, 0)), QFileDevice::FileModificationTime));
    }
    const auto primero = [&dir](cFindFiles& ff) { return Buscar(ff, dir.path(), QStringLiteral("*.dat")).resultado; };

    cFindFiles tamano;
    // A 5-byte minimum skips the 2-byte file, so the first match is a 10-byte one.
    tamano.setMinFileSize(Moneda::DesdeEntero(5));
    EXPECT_EQ(primero(tamano), QStringLiteral("b_solo_lectura.dat"));

    cFindFiles atributos;
    atributos.setAttributes(0);   // the archive bit alone: writable files only
    EXPECT_EQ(atributos.Attributes(), 32);
    EXPECT_EQ(primero(atributos), QStringLiteral("a_chico.dat"));
    atributos.setAttributes(1);   // read-only
    EXPECT_EQ(primero(atributos), QStringLiteral("b_solo_lectura.dat"));

    cFindFiles fechas;
    // The upper bound includes its whole day, so a file changed at 10:00 on that same day still
    // passes.
    fechas.DateLastModifiedTo = QDate(2020, 3, 15);
    EXPECT_EQ(primero(fechas), QStringLiteral("c_viejo.dat"));
    // From the next day on, with no upper bound, only the freshly written files pass.
    fechas.DateLastModifiedFrom = QDate(2020, 3, 16);
    fechas.DateLastModifiedTo = QDate();
    EXPECT_EQ(primero(fechas), QStringLiteral("a_chico.dat"));

    // The second argument picks the part: 7 gives date and time, 1 the date at midnight, 4 the
    // time on a fixed base date. Both 9 and a missing file give an invalid value.
    EXPECT_EQ(fechas.GetFileDateTime(dir.filePath(QStringLiteral("c_viejo.dat")), 7),
              QDateTime(QDate(2020, 3, 15), QTime(10, 0)));
    EXPECT_EQ(fechas.GetFileDateTime(dir.filePath(QStringLiteral("c_viejo.dat")), 1),
              QDateTime(QDate(2020, 3, 15), QTime(0, 0)));
    EXPECT_EQ(fechas.GetFileDateTime(dir.filePath(QStringLiteral("c_viejo.dat")), 4),
              QDateTime(QDate(1899, 12, 30), QTime(10, 0)));
    EXPECT_FALSE(fechas.GetFileDateTime(dir.filePath(QStringLiteral("c_viejo.dat")), 9).isValid());
    EXPECT_FALSE(fechas.GetFileDateTime(dir.filePath(QStringLiteral("no_existe")), 1).isValid());
}

TEST(cFindFiles, LimitesDeTamanoContradictorios)
{
    cFindFiles ff;
    // A maximum below the set minimum is refused with a message, and the maximum stays empty.
    ff.setMinFileSize(Moneda::DesdeEntero(200));
    Mensajes::Responder(vbOK);
    ff.setMaxFileSize(Moneda::DesdeEntero(100));
    EXPECT_EQ(ff.MaxFileSize(), Moneda{});
    ff.setMaxFileSize(Moneda::DesdeEntero(300));
    Mensajes::Responder(vbOK);
    // A minimum above the maximum is refused as well, and it clears the earlier minimum of 200 to
    // empty instead of keeping it.
    ff.setMinFileSize(Moneda::DesdeEntero(400));
    EXPECT_EQ(ff.MinFileSize(), Moneda{});
    // Each refusal asks one question, and they are recorded in order.
    ASSERT_EQ(Mensajes::Preguntas().size(), 2u);
    EXPECT_EQ(Mensajes::Preguntas()[0].texto,
              QStringLiteral("El valor máximo no puede ser menor al valor mínimo. cambie el valor de MinFileSize."));
    EXPECT_EQ(Mensajes::Preguntas()[1].texto,
              QStringLiteral("El valor mínimo no puede ser mayor al valor máximo. Cambie el valor de MaxFileSize."));
}

TEST(cFindFiles, AyudantesDeRutas)
{
    cFindFiles ff;
    const struct {
        double bytes;
        const char* texto;
    } tamanos[] = {{512, "512 bytes"}, {1536, "1.50 KB"}, {2 * 1048576.0, "2.00 MB"}, {1073741824.0, "1.00 GB"}};
    for (const auto& t : tamanos)
        EXPECT_EQ(ff.GetFormatSize(t.bytes), QString::fromLatin1(t.texto));

    // The start of the path and the file name are kept and the middle is replaced by "...", giving
    // exactly 24 characters here.
    EXPECT_EQ(ff.CompactPath(QStringLiteral("/srv/intercambio/paquetes/Archivos.zip"), 24),
              QStringLiteral("/srv/int.../Archivos.zip"));
    // Even when the file name alone is longer than the limit, the result still fits it.
    EXPECT_LE(ff.CompactPath(QStringLiteral("/a/bastante_largo_nombre_de_archivo.zip"), 12).size(), 12);
    EXPECT_EQ(ff.GetExtension(QStringLiteral("/x/y/Control.DAT")), QStringLiteral("DAT"));
    // Only the last path component is examined; the dot in "y.d" belongs to a folder, so there is
    // no extension.
    EXPECT_EQ(ff.GetExtension(QStringLiteral("/x/y.d/rar")), QString());
    EXPECT_EQ(ff.GetFileName(QStringLiteral("/x/y/Control.DAT")), QStringLiteral("Control.DAT"));
    // This platform has a single root.
    EXPECT_EQ(ff.ColDrives(), QStringList{QStringLiteral("/")});

    QTemporaryDir dir;
    // A folder path with a trailing slash counts as existing.
    EXPECT_TRUE(ff.FileExist(dir.path() + QLatin1Char('/')));
    EXPECT_TRUE(ff.IsDirectory(dir.path()));
    EXPECT_FALSE(ff.FileExist(dir.filePath(QStringLiteral("no"))));
    Moneda libre{}, total{};
    // The return value is zero, while the sizes come back through the two references.
    EXPECT_EQ(ff.GetDiskFreeSpace(dir.path(), libre, total), Moneda{});
    EXPECT_GT(total, Moneda{});
    EXPECT_LE(libre, total);
    EXPECT_TRUE(ff.BrowseForFolder(nullptr, QStringLiteral("Carpeta")).isEmpty());
}
