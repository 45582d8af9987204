/*
 * Tests the process helpers. EjecutarYEsperar starts a program from an argument list, can feed it
 * standard input, waits while events keep running and reports a start failure as a message with
 * code -1. A program that did start gives true plus its exit status, with 128 + signal for a
 * killed one, and optionally the last line it wrote to standard error. MensajeInicio and
 * CodigoInicio turn a start error into text. BuscarRar looks for the archiver first in the program
 * folder and then along PATH, skipping relative and empty entries.
 */
#include "Carpetas.h"
#include "Fixtures.h"
#include "Procesos.h"
#include "cFindFiles.h"

#include <gtest/gtest.h>

#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <QTimer>

#include <cerrno>

#include <sys/stat.h>
#include <sys/types.h>

TEST(EjecutarYEsperar, FallasDeInicio)
{
    QTemporaryDir dir;
    // EscribirArchivo gives no execute permission, so this script exists but cannot be run.
    const QString sinPermiso = dir.filePath(QStringLiteral("sin_permiso"));
    EscribirArchivo(sinPermiso, "#!/bin/sh\nexit 0\n");
    const QString basura = dir.filePath(QStringLiteral("basura"));
    // This one is executable but its contents are no program, so the start fails in the loader
    // rather than at the permission check.
    EscribirPrograma(basura, QByteArray("\x01\x02 not a program\n"));

    // Each start failure has its own message: a path under a regular file is reported as a missing
    // folder, not as a missing file.
    const struct {
        const char* caso;
        QString programa;
        QString mensaje;
    } casos[] = {
        {"no existe", dir.filePath(QStringLiteral("no_existe")), QStringLiteral("Archivo no encontrado")},
        {"carpeta que es archivo", sinPermiso + QStringLiteral("/x"), QStringLiteral("Carpeta no existe")},
        {"sin permiso de ejecucion", sinPermiso, QStringLiteral("Acceso denegado")},
        {"no es un programa", basura, QStringLiteral("Invalid EXE file or error in EXE image")},
    };
    // The message and code begin with non-default values, which proves that each failure
    // overwrites both and that the code becomes -1.
    for (const auto& c : casos) {
        QString mensaje = QStringLiteral("previo");
        int codigo = 99;
        EXPECT_FALSE(EjecutarYEsperar({c.programa}, mensaje, &codigo)) << c.caso;
        EXPECT_EQ(mensaje, c.mensaje) << c.caso;
        EXPECT_EQ(codigo, -1) << c.caso;
    }
    // CodigoInicio maps an errno to a start code and MensajeInicio words it; an errno with no
    // entry, such as EIO, falls to the generic text.
    EXPECT_EQ(MensajeInicio(CodigoInicio(EPERM)), QStringLiteral("Acceso denegado"));
    EXPECT_EQ(MensajeInicio(CodigoInicio(ENOMEM)), QStringLiteral("Sin memoria"));
    EXPECT_EQ(MensajeInicio(CodigoInicio(EIO)), QStringLiteral("Error desconocido"));
    // A code can also be passed to MensajeInicio directly, without CodigoInicio.
    EXPECT_EQ(MensajeInicio(32), QStringLiteral("DLL no encontrada"));
}

TEST(EjecutarYEsperar, DevuelveElEstadoDeSalida)
{
    // A program killed by SIGTERM (15) reports 128 + 15 = 143, the same number a shell uses for
    // such a death.
    const struct {
        QStringList orden;
        int codigo;
    } casos[] = {
        {{QStringLiteral("true")}, 0},
        {{QStringLiteral("/bin/sh"), QStringLiteral("-c"), QStringLiteral("exit 3")}, 3},
        {{QStringLiteral("/bin/sh"), QStringLiteral("-c"), QStringLiteral("kill -TERM $$")}, 128 + 15},
    };
    for (const auto& c : casos) {
        QString mensaje = QStringLiteral("previo");
        int codigo = -7;
        // The result means the program ran, not that it succeeded: a non-zero exit still returns
        // true.
        EXPECT_TRUE(EjecutarYEsperar(c.orden, mensaje, &codigo)) << c.orden.join(' ').toStdString();
        EXPECT_EQ(codigo, c.codigo) << c.orden.join(' ').toStdString();
        // A started program clears any earlier message, even though only the code carries its
        // outcome.
        EXPECT_TRUE(mensaje.isEmpty());
    }
}

// A failed program's reason is the last line it wrote to its standard error, kept instead of
// shown; a program that writes nothing gives an empty reason.
TEST(EjecutarYEsperar, UltimaLineaDeErrorDelPrograma)
{
    // The first case ends in a blank line and a line of spaces, so only the last line that is not
    // blank counts; the second has no final newline.
    const struct {
        const char* guion;
        const char* ultimo;
    } casos[] = {
        {"printf 'aviso\\nrar: No space left on device\\n\\n  \\n' >&2; exit 5", "rar: No space left on device"},
        {"printf 'sin fin de linea' >&2; exit 1", "sin fin de linea"},
        {"echo 'solo salida'; exit 2", ""},
    };
    for (const auto& c : casos) {
        // The out-parameter starts as "previo", so the third case proves it is set to empty rather
        // than left alone.
        QString mensaje, ultimo = QStringLiteral("previo");
        int codigo = -1;
        EXPECT_TRUE(EjecutarYEsperar({QStringLiteral("/bin/sh"), QStringLiteral("-c"), QString::fromUtf8(c.guion)},
                                     mensaje, &codigo, &ultimo))
            << c.guion;
        EXPECT_NE(codigo, 0) << c.guion;
        EXPECT_EQ(ultimo, QString::fromUtf8(c.ultimo)) << c.guion;
    }
}

// Every argument reaches the program as it stands (no shell reads it), and the input text
// arrives on its standard input.
TEST(EjecutarYEsperar, ArgumentosLiteralesYEntrada)
{
    QTemporaryDir dir;
    // A destination with spaces, '&', "$(...)" and ';' would be split or run if any shell parsed
    // the argument list.
    const QString destino = dir.filePath(QStringLiteral("a b & $(c);d.txt"));
    QString mensaje;
    int codigo = -1;
    // "sh" fills the script's $0, so the destination arrives as $1 and the quotes in the script
    // keep it whole.
    ASSERT_TRUE(EjecutarYEsperar({QStringLiteral("/bin/sh"), QStringLiteral("-c"), QStringLiteral("cat > \"$1\""),
                                  QStringLiteral("sh"), destino},
                                 QByteArray("DOWNLOAD=SI;PASSWORD=x;\n"), mensaje, &codigo));
    EXPECT_EQ(codigo, 0);
    QFile f(destino);
    ASSERT_TRUE(f.open(QIODevice::ReadOnly));
    EXPECT_EQ(f.readAll(), QByteArray("DOWNLOAD=SI;PASSWORD=x;\n"));
}

// The program only ends once an event of this program has run: a wait that let no events run
// would end through the program's own time-out, with another status.
TEST(EjecutarYEsperar, LosEventosCorrenMientrasEspera)
{
    QTemporaryDir dir;
    const QString fifo = dir.filePath(QStringLiteral("senal"));
    // Opening a FIFO blocks until the other end is opened too, so the child's read waits for the
    // timer's write.
    ASSERT_EQ(::mkfifo(QFile::encodeName(fifo).constData(), 0600), 0);
    // A zero-delay single shot runs only when the event loop is processed, which here happens only
    // inside the wait.
    QTimer::singleShot(0, [fifo] {
        QFile f(fifo);
        if (f.open(QIODevice::WriteOnly))
            f.write("listo\n");
    });
    QString mensaje;
    int codigo = -1;
    // timeout caps the child at 20 seconds, so a wait that ran no events ends with timeout's
    // status instead of 0.
    EXPECT_TRUE(EjecutarYEsperar({QStringLiteral("timeout"), QStringLiteral("20"), QStringLiteral("/bin/sh"),
                                  QStringLiteral("-c"), QStringLiteral("read x < \"$1\""), QStringLiteral("sh"), fifo},
                                 mensaje, &codigo));
    EXPECT_EQ(codigo, 0);
}

TEST(BuscarRar, CarpetaDelProgramaLuegoPathLuegoNada)
{
    QTemporaryDir otra;
    QTemporaryDir vacia;
    const QString enPrograma = EnCarpeta(CarpetaPrograma(), QStringLiteral("rar"));
    // A bare script is enough, because BuscarRar only has to find it and see that it can be run.
    EscribirPrograma(enPrograma, "#!/bin/sh\n");
    const QString unrarEnPath = otra.filePath(QStringLiteral("unrar"));
    EscribirPrograma(unrarEnPath, "#!/bin/sh\n");
    const QString rarEnPath = otra.filePath(QStringLiteral("rar"));
    EscribirPrograma(rarEnPath, "#!/bin/sh\n");

    {
        // Relative and empty PATH entries are never searched.
        VariableEntorno ruta("PATH", (QStringLiteral(".::") + vacia.path() + QLatin1Char(':') + otra.path()).toLocal8Bit());
        // Indexes 0 and 2 both ask for "rar" and find the program-folder copy first, even though
        // one is also on PATH.
        EXPECT_EQ(BuscarRar(0), enPrograma);
        EXPECT_EQ(BuscarRar(2), enPrograma);
        // Index 1 asks for "unrar", which exists only in the PATH folder, after the empty folder
        // has been passed over.
        EXPECT_EQ(BuscarRar(1), unrarEnPath);
        // After a hit the global finder reports that a file exists.
        EXPECT_TRUE(gBuscador.Existe());

        // A program folder file that cannot be run is no hit: the one on PATH is.
        QFile::setPermissions(enPrograma, QFile::ReadOwner | QFile::WriteOwner);
        // With execute permission removed, the program-folder file is skipped and the copy in the
        // later PATH folder wins.
        EXPECT_EQ(BuscarRar(0), rarEnPath);
    }
    {
        // A PATH that holds only an empty folder finds nothing, and the result is an empty string
        // rather than a guess.
        VariableEntorno ruta("PATH", vacia.path().toLocal8Bit());
        EXPECT_EQ(BuscarRar(1), QString());
    }
}
