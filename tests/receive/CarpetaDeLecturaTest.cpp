// The head office's read folder: a folder of the run's own under the work folder, gone with it;
// those left by runs provably over are removed by the next run that reads there.
#include "CarpetaDeLectura.h"

#include "Arriendo.h"
#include "ErrorVB.h"
#include "Fixtures.h"

#include <gtest/gtest.h>

#include <QDateTime>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QProcess>
#include <QSysInfo>

#include <memory>

#include <sys/time.h>
#include <unistd.h>

namespace {

QStringList Entradas(const QString& carpeta)
{
    QStringList entradas = QDir(carpeta).entryList(QDir::AllEntries | QDir::NoDotAndDotDot | QDir::Hidden);
    entradas.sort();
    return entradas;
}

// This computer's machine id, as a run records it under its owner.
QString EstaMaquina()
{
    return QString::fromLatin1(QSysInfo::machineUniqueId()).trimmed();
}

// A read folder as a run leaves it: its owner record (none when `dueno` is null) with the
// computer's machine id, and a package half read; touched `horas` hours ago.
void Dejada(const QString& carpeta, const QString& dueno, int horas = 0, const QString& maquina = EstaMaquina())
{
    ASSERT_TRUE(QDir().mkpath(carpeta + "/paquete"));
    EscribirArchivo(carpeta + "/paquete/CONTROL.DAT", "1\r\n15\r\n");
    if (!dueno.isNull())
        EscribirArchivo(carpeta + "/.en-uso", dueno.toUtf8() + '\n' + maquina.toUtf8() + '\n');
    const timeval t[2] = {{::time(nullptr) - horas * 3600, 0}, {::time(nullptr) - horas * 3600, 0}};
    ASSERT_EQ(::utimes(QFile::encodeName(carpeta).constData(), t), 0);
}

// This computer's process that ran and ended, as a lease names it.
QString ProcesoTerminado()
{
    QProcess p;
    p.start("sleep", {"60"});
    if (!p.waitForStarted())
        return {};
    const QString proceso = Arriendo::ProcesoDe(p.processId());
    p.kill();
    p.waitForFinished();
    return proceso;
}

// The same process named with another part: another computer, or this one in another boot.
QString Con(const QString& proceso, int parte, const QString& valor)
{
    QStringList partes = proceso.split('|');
    partes[parte] = valor;
    return partes.join('|');
}

} // namespace

// Only a folder whose owner is provably over goes: a process of this computer in this boot
// that ended, any process of this computer in an earlier boot (its pid may name a live process
// now; this computer known by its host name and its machine id), or a folder without a record
// untouched for longer than any run reads. A live process's folder, one of another computer in
// any boot (one given this one's host name included), a record that names no machine, a young
// folder without a record (a run between making it and writing its record), what is no read
// folder and a link stay.
TEST(CarpetaDeLectura, RemovesOnlyTheFoldersOfRunsProvablyOver)
{
    const QString muerto = ProcesoTerminado();
    ASSERT_FALSE(muerto.isEmpty());
    ASSERT_TRUE(Arriendo::ProcesoTerminado(muerto));
    const QString vivo = Arriendo::ProcesoDe(::getpid());
    const QString trabajo = QDir(CarpetaPruebaActual()).filePath("TMPSINCROAUTOMATICA");
    const struct {
        const char* carpeta;
        QString dueno;
        int horas;
        bool queda;
        QString maquina = EstaMaquina();
    } casos[] = {
        {"VERIFICACION-muerta", muerto, 0, false},
        {"VERIFICACION-muertaHaceDias", muerto, 72, false},
        {"VERIFICACION-viva", vivo, 72, true},
        {"VERIFICACION-otraComputadora", Con(muerto, 0, "otra-computadora"), 72, true},
        {"VERIFICACION-otroArranque", Con(muerto, 1, "otro-arranque"), 0, false},
        {"VERIFICACION-otroArranqueConElPidVivo", Con(vivo, 1, "otro-arranque"), 0, false},
        {"VERIFICACION-otraComputadoraOtroArranque", Con(Con(muerto, 0, "otra-computadora"), 1, "otro-arranque"), 0, true},
        // Another computer given this one's host name, in its own boot: a live run of its own.
        {"VERIFICACION-otraMaquinaConEsteNombre", Con(vivo, 1, "otro-arranque"), 0, true, "otra-maquina"},
        {"VERIFICACION-otroArranqueSinMaquina", Con(vivo, 1, "otro-arranque"), 0, true, ""},
        {"VERIFICACION-4242", QString(), 1, true},      // no record, as the pid-named folder had
        {"VERIFICACION-vieja", QString(), 25, false},   // no record, a day untouched
        {"OTRA-muerta", muerto, 72, true},
    };
    for (const auto& c : casos)
        ASSERT_NO_FATAL_FAILURE(Dejada(QDir(trabajo).filePath(c.carpeta), c.dueno, c.horas, c.maquina)) << c.carpeta;
    const QString fuera = QDir(CarpetaPruebaActual()).filePath("fuera");
    ASSERT_NO_FATAL_FAILURE(Dejada(fuera, muerto));
    ASSERT_TRUE(QFile::link(fuera, QDir(trabajo).filePath("VERIFICACION-enlace")));

    QStringList quedan{"VERIFICACION-enlace"};
    for (const auto& c : casos)
        if (c.queda)
            quedan << c.carpeta;
    {
        const CarpetaDeLectura lectura(trabajo);
        const QString propia = QFileInfo(QFileInfo(lectura.Ruta()).path()).fileName();
        EXPECT_TRUE(propia.startsWith("VERIFICACION-")) << propia.toStdString();
        QStringList conLaPropia = quedan;
        conLaPropia << propia;
        conLaPropia.sort();
        EXPECT_EQ(Entradas(trabajo), conLaPropia);
    }
    quedan.sort();
    EXPECT_EQ(Entradas(trabajo), quedan);
    EXPECT_EQ(Entradas(fuera), QStringList({".en-uso", "paquete"}));
}

// Two runs at once never share a folder, and neither takes the other's for one left behind;
// the reader may empty and remove the folder it reads in, the run's own stays until the run
// ends.
TEST(CarpetaDeLectura, TwoRunsAtOnceNeverShareAFolder)
{
    const QString trabajo = QDir(CarpetaPruebaActual()).filePath("trabajo");
    auto una = std::make_unique<CarpetaDeLectura>(trabajo);
    const CarpetaDeLectura otra(trabajo);
    const QString rutaUna = una->Ruta();
    const QString rutaOtra = otra.Ruta();
    EXPECT_NE(QFileInfo(rutaUna).path(), QFileInfo(rutaOtra).path());
    for (const QString& ruta : {rutaUna, rutaOtra}) {
        EXPECT_EQ(QFileInfo(QFileInfo(ruta).path()).path(), trabajo);
        ASSERT_TRUE(QDir().mkpath(ruta));
        EscribirArchivo(ruta + "/CONTROL.DAT", "x");
        ASSERT_TRUE(QDir(ruta).removeRecursively());
    }
    EXPECT_EQ(Entradas(trabajo).size(), 2);

    una.reset();
    EXPECT_EQ(Entradas(trabajo), QStringList({QFileInfo(QFileInfo(rutaOtra).path()).fileName()}));
}

// With no folder of its own there is none to fall back on: the read says why.
TEST(CarpetaDeLectura, WithoutAFolderOfItsOwnTheReadSaysWhy)
{
    const QString trabajo = QDir(CarpetaPruebaActual()).filePath("trabajo");
    EscribirArchivo(trabajo, "un archivo donde va la carpeta");
    const CarpetaDeLectura lectura(trabajo);
    try {
        (void)lectura.Ruta();
        ADD_FAILURE() << "a folder where none can be made";
    } catch (const ErrorVB& e) {
        EXPECT_TRUE(e.Descripcion().contains(trabajo)) << e.Descripcion().toStdString();
    }
    EXPECT_EQ(Entradas(CarpetaPruebaActual()).filter("VERIFICACION"), QStringList());
}
