#include "EscrituraCompleta.h"
#include "ErrorVB.h"

#include "DiscoChico.h"
#include "ImprimirQt.h"
#include "Fixtures.h"

#include <gtest/gtest.h>

#include <QDir>
#include <QFile>
#include <QFileInfo>

#include <csignal>
#include <cstdio>
#include <sys/resource.h>
#include <unistd.h>

namespace {

using Modo = EscrituraCompleta::Modo;

const QByteArray kAnterior = "anterior\r\n";

struct Caso {
    const char* caso;
    Modo modo;
    qint64 lugar;    // room on the disk
    qint64 largo;    // bytes to write
    qint64 trozo;    // in writes of this size
    bool cabe;
};

// Writes the case's bytes into `carpeta` (a file of kAnterior already there when appending) and
// answers what went wrong: "" when the outcome is the expected one.
QString Probar(const Caso& c, const QString& carpeta)
{
    const QString ruta = QDir(carpeta).filePath("ARCHIVO.DAT");
    if (c.modo == Modo::Anexar)
        EscribirArchivo(ruta, kAnterior);
    const qint64 previo = c.modo == Modo::Anexar ? kAnterior.size() : 0;
    long numero = 0;
    QString descripcion;
    try {
        EscrituraCompleta archivo(ruta, c.modo);
        const QByteArray trozo(int(c.trozo), 'x');
        for (qint64 hechos = 0; hechos < c.largo; hechos += c.trozo)
            archivo.Escribir(trozo.constData(), std::min(c.trozo, c.largo - hechos));
        archivo.Confirmar();
    } catch (const ErrorVB& e) {
        numero = e.Numero();
        descripcion = e.Descripcion();
    }
    if (c.cabe) {
        if (numero != 0)
            return "the write failed: " + descripcion;
        if (QFileInfo(ruta).size() != previo + c.largo)
            return QStringLiteral("the file holds %1 bytes").arg(QFileInfo(ruta).size());
        return {};
    }
    if (numero != 61)
        return QStringLiteral("error %1 (%2) instead of a full disk").arg(numero).arg(descripcion);
    if (!descripcion.contains(ruta))
        return "the error does not name the file: " + descripcion;
    const QStringList quedan = QDir(carpeta).entryList(QDir::AllEntries | QDir::Hidden | QDir::NoDotAndDotDot);
    if (c.modo == Modo::Reemplazar && !quedan.isEmpty())
        return "left behind: " + quedan.join(' ');
    if (c.modo == Modo::Anexar && (quedan != QStringList{"ARCHIVO.DAT"} || LeerArchivo(ruta) != kAnterior))
        return "the appended file was not put back: " + quedan.join(' ');
    return {};
}

// The same where no disk can be mounted: the process may make no file larger than the room
// (in a child, so the limit stays there).
[[noreturn]] void ProbarConLimite(const Caso& c, const QString& carpeta)
{
    std::signal(SIGXFSZ, SIG_IGN);
    const rlimit limite{rlim_t(c.lugar), rlim_t(c.lugar)};
    setrlimit(RLIMIT_FSIZE, &limite);
    const QString fallo = Probar(c, carpeta);
    if (!fallo.isEmpty())
        fprintf(stderr, "%s\n", fallo.toLocal8Bit().constData());
    _exit(fallo.isEmpty() ? 0 : 1);
}

} // namespace

// Nothing counts as written unless it is on disk whole: a disk too small by a few bytes (which
// the last buffered write finds only at the commit), by a block or by a megabyte fails the
// write with the file's name and leaves nothing under it; a file that fits to the byte is written.
TEST(EscrituraCompleta, UnDiscoChicoFallaLaEscrituraYNoDejaNada)
{
    const qint64 p = DiscoChico::Pagina();
    const qint64 mega = 1 << 20;
    const Caso casos[] = {
        {"fits to the byte", Modo::Reemplazar, 2 * p, 2 * p, 100, true},
        {"short by a few bytes", Modo::Reemplazar, 2 * p, 2 * p + 3, 100, false},
        {"short by a block", Modo::Reemplazar, 2 * p, 3 * p, p, false},
        {"short by a megabyte", Modo::Reemplazar, mega, 2 * mega, 1 << 16, false},
        {"appended, short by a few bytes", Modo::Anexar, 2 * p, 2 * p, 100, false},
    };
    for (const Caso& c : casos) {
        SCOPED_TRACE(c.caso);
        DiscoChico disco(c.lugar);
        if (disco.Montada()) {
            EXPECT_EQ(Probar(c, disco.Ruta()), QString()) << c.caso;
        } else {
            const QString carpeta = QDir(CarpetaPruebaActual()).filePath(c.caso);
            ASSERT_TRUE(QDir().mkpath(carpeta));
            EXPECT_EXIT(ProbarConLimite(c, carpeta), ::testing::ExitedWithCode(0), "");
        }
    }
}
