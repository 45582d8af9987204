// Packing a send: path quoting, the wait's turn marks and the archive the real archiver makes.
#include "Empaquetado.h"

#include "EntornoEnvio.h"
#include "Fixtures.h"
#include "ImprimirQt.h"
#include "Procesos.h"

#include <QDir>
#include <QDirIterator>
#include <QFile>
#include <QProcess>
#include <QTemporaryDir>

#include <gtest/gtest.h>

namespace {


// Every file under a folder, relative path -> bytes.
QMap<QString, QByteArray> Contenido(const QString& carpeta)
{
    // A QMap keeps its keys sorted, so two maps compare equal whatever order the iterator visited
    // the files in.
    QMap<QString, QByteArray> archivos;
    // Only files are listed, across every subfolder, so a file kept in a folder shows up as
    // "folder/name".
    QDirIterator it(carpeta, QDir::Files, QDirIterator::Subdirectories);
    while (it.hasNext()) {
        const QString ruta = it.next();
        archivos.insert(QDir(carpeta).relativeFilePath(ruta), LeerArchivo(ruta, "<none>"));
    }
    return archivos;
}

} // namespace

// Only a segment that follows a separator is quoted, and either separator counts. A last segment
// with no separator after it gets only the opening quote. A first segment, or a path with no
// separator at all, is left alone even when it holds a blank.
TEST(CodificaRuta, QuotesTheSegmentsThatHoldABlank)
{
    const struct {
        QString ruta, esperado;
    } casos[] = {
        {"C:\\TMPSINCROAUTOMATICA\\", "C:\\TMPSINCROAUTOMATICA\\"},
        {"C:\\Program Files\\Mis Datos\\", "C:\\\"Program Files\"\\\"Mis Datos\"\\"},
        {"C:\\Mis Datos", "C:\\\"Mis Datos"},
        {"C:\\TMP SINCRO\\", "C:\\\"TMP SINCRO\"\\"},
        {"C:\\Un Dos Tres\\x", "C:\\\"Un Dos Tres\"\\x"},
        {"/srv/mis datos/paquete/", "/srv/\"mis datos\"/paquete/"},
        {" inicio\\x", " inicio\\x"},
        {"relativa con blanco", "relativa con blanco"},
    };
    for (const auto& c : casos)
        EXPECT_EQ(CodificaRuta(c.ruta), c.esperado) << c.ruta.toStdString();
}

// Seven calls on one counter give six different marks, and the seventh is the first again, so the
// marks repeat every six calls.
TEST(MarcaVuelta, SevenSecondsOfWaiting)
{
    int contador = 0;
    QStringList marcas;
    for (int i = 0; i < 7; ++i)
        marcas << MarcaVuelta(contador);
    EXPECT_EQ(marcas, (QStringList{"\u00B7", "\u00B0", "o", "O", "0", "@", "\u00B7"}));
}

class EmpaquetarTest : public ::testing::Test {
protected:
    // SetUp sets gRutaRar to the installed archiver; TearDown clears it along with the other
    // globals.
    void SetUp() override { InstalarHerramientas(); }
    void TearDown() override { ReiniciarGlobales(); }

    // A destination with the package folder inside, and files beside it that must not travel.
    QString Preparar(const QString& nombreDestino)
    {
        destino = raiz.filePath(nombreDestino);
        paquete = CarpetaPaqueteEnvio(destino);
        trabajo = raiz.filePath("trabajo");
        QDir().mkpath(trabajo);
        EscribirArchivo(paquete + "/Control.dat", "Trasmision\r\n7\r\n");
        // The \xF1 byte is not ASCII, so the byte-for-byte comparison after extraction shows the
        // data travels unchanged.
        EscribirArchivo(paquete + "/TA_ESTADOS.dat", QByteArray("01\tActivo \xF1\t7\tNULL\t\r\n"));
        EscribirArchivo(paquete + "/Log.dat", "7,T,TA_ESTADOS,,,1,0\r\n");
        // The stray .DAT and the earlier archive sit beside the package, not inside it.
        EscribirArchivo(destino + "/OTRO.DAT", "ajeno");
        EscribirArchivo(destino + "/Archivos_2020111111.zip", "anterior");
        return destino;
    }

    QTemporaryDir raiz;
    QString destino, paquete, trabajo;
};

TEST_F(EmpaquetarTest, TheArchiveHoldsExactlyThePackageUnderItsFolder)
{
    // The second name holds a blank, '&', ';', an apostrophe and a non-ASCII letter, so a pass
    // shows the archiver gets every path intact.
    for (const QString& nombre : {QString("destino"), QString("mis datos & más; d'Ors")}) {
        Preparar(nombre);
        const QString archivo = destino + "/Archivos_202123465.zip";
        QString motivo;
        ASSERT_TRUE(Empaquetar({gRutaRar, trabajo, paquete, archivo}, {}, motivo))
            << nombre.toStdString() << ": " << motivo.toStdString();
        // The list holds one line, the package folder's `*.DAT` mask, with no quoting, ending in
        // CRLF and written as Latin-1.
        EXPECT_EQ(LeerArchivo(trabajo + "/lista.lst", "<none>"), (paquete + "/*.DAT\r\n").toLatin1()) << nombre.toStdString();

        QTemporaryDir fuera;
        QProcess rar;
        rar.start(gRutaRar, {"x", archivo, fuera.path() + "/"});
        ASSERT_TRUE(rar.waitForFinished());
        ASSERT_EQ(rar.exitCode(), 0) << rar.readAllStandardError().toStdString();
        // Expected is whatever the destination holds except the three foreign files, keyed by
        // paths relative to the destination, so the package folder's own name must appear inside
        // the archive.
        QMap<QString, QByteArray> esperado = Contenido(raiz.filePath(nombre));
        for (const char* ajeno : {"OTRO.DAT", "Archivos_2020111111.zip", "Archivos_202123465.zip"})
            esperado.remove(ajeno);
        EXPECT_EQ(Contenido(fuera.path()), esperado) << nombre.toStdString();
        // The keys pin the folder name and show that nothing else, such as the list, went into the
        // archive.
        EXPECT_EQ(Contenido(fuera.path()).keys(),
                  (QStringList{"TMPSINCROAUTOMATICA/Control.dat", "TMPSINCROAUTOMATICA/Log.dat",
                               "TMPSINCROAUTOMATICA/TA_ESTADOS.dat"}));
        EXPECT_EQ(LeerArchivo(destino + "/OTRO.DAT", "<none>"), "ajeno");
        EXPECT_EQ(LeerArchivo(destino + "/Archivos_2020111111.zip", "<none>"), "anterior");
    }
}

TEST_F(EmpaquetarTest, NoArchiverOrAFailingOneIsAFailureAndLeavesNoArchive)
{
    Preparar("destino");
    const QString archivo = destino + "/Archivos_1.zip";
    const QString falla = raiz.filePath("rar-falla");
    // $2 is the archive path, since the archiver is called with its command letter first. The
    // script leaves a partial archive there and still fails.
    EscribirPrograma(falla, "#!/bin/sh\nprintf 'medio archivo' > \"$2\"\nexit 3\n");
    const QString callado = raiz.filePath("rar-callado");
    // It exits 0 without writing anything, and sleeps 1.3 seconds so that at least one whole
    // second of waiting passes.
    EscribirPrograma(callado, "#!/bin/sh\nsleep 1.3\nexit 0\n");
    // An archiver that says it packed, but whose archive the disk took short: the read-back finds it.
    const auto recortado = [&](const char* nombre, const char* menos) {
        const QString ruta = raiz.filePath(nombre);
        // Only the add command goes through the real archiver and then loses bytes off the end.
        // Every other command is passed straight to the real archiver, so the read-back uses it.
        EscribirPrograma(ruta, QStringLiteral("#!/bin/sh\nif [ \"$1\" = a ]; then \"%1\" \"$@\" || exit $?; "
                                              "truncate -s -%2 \"$2\"; exit 0; fi\nexec \"%1\" \"$@\"\n")
                                   .arg(gRutaRar, menos)
                                   .toUtf8());
        return ruta;
    };

    const struct {
        const char* caso;
        QString rar;
    } casos[] = {
        {"no archiver", ""},
        {"archiver missing", raiz.filePath("no-existe")},
        {"non-zero exit", falla},
        {"exit 0 without archive", callado},
        {"archive short by a few bytes", recortado("rar-corto", "3")},
        {"archive short into its data", recortado("rar-cortado", "100")},
    };
    for (const auto& c : casos) {
        // A stale archive before each case, so its absence afterwards shows the failure removed
        // it.
        EscribirArchivo(archivo, "de una corrida anterior");
        QString motivo;
        int segundos = 0;
        EXPECT_FALSE(Empaquetar({c.rar, trabajo, paquete, archivo}, [&] { ++segundos; }, motivo)) << c.caso;
        // The turn marks advance while the wait, woken by the archiver's own end, lasts.
        if (c.rar == callado) {
            // Only the silent archiver surely outlasts one second; the others may end before any
            // tick.
            EXPECT_GE(segundos, 1);
        }
        EXPECT_FALSE(motivo.isEmpty()) << c.caso;
        EXPECT_FALSE(QFileInfo::exists(archivo)) << c.caso;
    }
}

// A list the archiver cannot be given fails the packing with its cause, before the archiver
// runs: given no list, it would fail without saying why.
TEST_F(EmpaquetarTest, AListThatCannotBeWrittenFailsWithItsCause)
{
    Preparar("destino");
    // With a folder in its place, the list file cannot be opened for writing.
    QDir().mkpath(trabajo + "/lista.lst");   // a folder where the list goes
    const QString archivo = destino + "/Archivos_1.zip";
    QString motivo;
    EXPECT_FALSE(Empaquetar({gRutaRar, trabajo, paquete, archivo}, {}, motivo));
    EXPECT_TRUE(motivo.startsWith("Error de acceso a la ruta o el archivo: " + trabajo + "/lista.lst")) << motivo.toStdString();
    EXPECT_FALSE(QFileInfo::exists(archivo));
}

TEST(BorrarZipAnterior, RemovesOnlyTheFixedName)
{
    QTemporaryDir d;
    // Of the two files, only the fixed upper-case name is removed; the dated one survives.
    EscribirArchivo(d.filePath("ARCHIVOS.ZIP"), "x");
    EscribirArchivo(d.filePath("Archivos_2021.zip"), "x");
    BorrarZipAnterior(d.path() + "/");
    EXPECT_EQ(QDir(d.path()).entryList(QDir::Files), QStringList{"Archivos_2021.zip"});
}
