#include "ErrorSistema.h"

#include "Fixtures.h"
#include "ImprimirQt.h"

#include <gtest/gtest.h>

#include <QFile>

// A failed file is told in Spanish whatever the locale, never in the words Qt gives it ("No
// such file or directory" and "Permission denied" are English under every locale), and keeps
// its number for the log.
TEST(ErrorSistema, AFailedFileIsToldInSpanishWithItsNumber)
{
    const QString carpeta = CarpetaPruebaActual();
    EscribirArchivo(carpeta + "/archivo", "x");
    const struct {
        const char* caso;
        QString ruta;
        QIODevice::OpenMode modo;
        QString texto;
    } casos[] = {
        {"missing", carpeta + "/falta", QIODevice::ReadOnly, "no existe el archivo o la carpeta (errno 2)"},
        {"under a file", carpeta + "/archivo/x", QIODevice::ReadOnly, "una parte de la ruta no es una carpeta (errno 20)"},
        // A kernel setting nobody may write, root included.
        {"no permission", "/proc/sys/kernel/osrelease", QIODevice::WriteOnly, "permiso denegado (errno 13)"},
        // Qt refuses a folder in words of its own.
        {"a folder", carpeta, QIODevice::ReadOnly, "es una carpeta (errno 21)"},
        {"no name", "", QIODevice::ReadOnly, "no se pudo abrir el archivo (QFileDevice 5)"},
    };
    for (const auto& c : casos) {
        QFile f(c.ruta);
        ASSERT_FALSE(f.open(c.modo)) << c.caso;
        EXPECT_EQ(TextoErrorArchivo(f), c.texto) << c.caso << ": " << f.errorString().toStdString();
    }
}
