/*
 * Tests the base layer under the utilities. It covers where the program, temporary and error-log
 * folders are, and the exclusive use of the work folder. It also covers the ini parser, the
 * settings file with its defaults, the error-log line and file, and the replaceable program exit.
 * Each VariableEntorno changes one environment variable until the end of its block. Settings tests
 * write the settings file and then read it back through Ajustes.
 */
#include "Ajustes.h"
#include "ArchivosTexto.h"
#include "Carpetas.h"
#include "ErrorVB.h"
#include "EscrituraCompleta.h"
#include "Ini.h"
#include "LogError.h"
#include "Terminar.h"

#include "Fixtures.h"
#include "ImprimirQt.h"

#include <gtest/gtest.h>

#include <QDir>
#include <QFile>
#include <QFileInfo>

#include <csignal>
#include <fcntl.h>
#include <sys/file.h>
#include <optional>
#include <sys/resource.h>
#include <unistd.h>

namespace {


} // namespace

TEST(Carpetas, ProgramaYTemporal)
{
    // In tests the program folder is the current test's folder, cleaned.
    EXPECT_EQ(CarpetaPrograma(), QDir::cleanPath(CarpetaPruebaActual()));
    {
        // A blank TEMP is skipped, TMP wins over TMPDIR, and with none set the folder is /tmp.
        VariableEntorno temp("TEMP", "  ");
        VariableEntorno tmp("TMP", QByteArray());
        VariableEntorno tmpdir("TMPDIR", "/var/tmp/x");
        EXPECT_EQ(CarpetaTemporal(), "/var/tmp/x");  // a blank TEMP counts as unset
        VariableEntorno tmp2("TMP", "/otra");
        EXPECT_EQ(CarpetaTemporal(), "/otra");
        // When a temporary folder variable is set, the error log is placed there.
        EXPECT_EQ(ArchivoLogErrores(), "/otra/QLERR.LOG");
        VariableEntorno tmpdir2("TMPDIR", QByteArray());
        VariableEntorno tmp3("TMP", QByteArray());
        EXPECT_EQ(CarpetaTemporal(), "/tmp");
        // Never the /tmp every user shares: the error log stays with the program.
        EXPECT_EQ(ArchivoLogErrores(), CarpetaPrograma() + "/QLERR.LOG");
    }
    // EnCarpeta joins with one forward slash, dropping a trailing separator of either kind.
    EXPECT_EQ(EnCarpeta("/a/b/", "c.txt"), "/a/b/c.txt");
    EXPECT_EQ(EnCarpeta("C:\\x\\", "c.txt"), "C:\\x/c.txt");
}

// The work folder is one run's at a time: a wait for it names the run that holds it and may
// be given up, and a wait given up leaves nothing behind, so that the next use locks the folder
// and names itself to the runs that wait.
TEST(Carpetas, UnaEsperaDeLaCarpetaDeTrabajoDesistidaNoDejaNadaTomado)
{
    const QString carpeta = CarpetaPruebaActual() + "/trabajo";
    ASSERT_TRUE(QDir().mkpath(carpeta));
    // Tries a non-blocking exclusive flock on the folder and drops it at once. The result tells
    // whether another descriptor holds the folder.
    const auto libre = [&] {
        const int fd = ::open(QFile::encodeName(carpeta).constData(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
        const bool tomada = ::flock(fd, LOCK_EX | LOCK_NB) == 0;
        ::close(fd);
        return tomada;
    };
    // Another run holds it and says who it is.
    const int otra = ::open(QFile::encodeName(carpeta).constData(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    ASSERT_EQ(::flock(otra, LOCK_EX), 0);
    // The .en-uso file carries the holder's own description, which waiters quote in their notices.
    EscribirArchivoCompleto(carpeta + "/.en-uso", "el env\xc3\xado 12 (proceso 7, desde 01/02/2026 10:00:00)\n");
    QStringList avisos;
    try {
        // The callback gets each waiting notice and returns whether to give up. Here it gives up
        // at the second notice, so the constructor throws a lease refusal instead of taking the
        // folder.
        UsoCarpetaTrabajo uso(carpeta, QString::fromUtf8("la recepción"), [&](const QString& texto) {
            avisos << texto;
            return avisos.size() == 2;
        });
        ADD_FAILURE() << "the folder was taken while another run held it";
    } catch (const ErrorVB& e) {
        // The refusal names the folder, quotes the holder, says the wait was given up and names
        // the work that is not done.
        EXPECT_TRUE(EsRechazoPorArriendo(e));
        EXPECT_EQ(e.Descripcion(), QString::fromUtf8("La carpeta de trabajo %1 está en uso por el envío 12 (proceso 7, desde "
                                                     "01/02/2026 10:00:00) y se desistió de esperar; la recepción no se hace ahora")
                                       .arg(carpeta));
    }
    // The first notice names the folder and quotes the holder's line.
    EXPECT_EQ(avisos.value(0), QString::fromUtf8("Esperando la carpeta de trabajo %1: la usa el envío 12 (proceso 7, desde "
                                                 "01/02/2026 10:00:00)")
                                   .arg(carpeta));
    ::close(otra);

    {
        // Once the folder is free, uso holds its lock for its whole life, and .en-uso names this
        // run with its process. Leaving the block unlocks the folder and removes the file.
        UsoCarpetaTrabajo uso(carpeta, QString::fromUtf8("el envío 13"));
        EXPECT_FALSE(libre());
        EXPECT_TRUE(QString::fromUtf8(LeerArchivo(carpeta + "/.en-uso")).startsWith(QString::fromUtf8("el envío 13 (proceso ")));
    }
    EXPECT_TRUE(libre());
    EXPECT_FALSE(QFileInfo::exists(carpeta + "/.en-uso"));
}

TEST(Ini, SeccionesClavesYComentarios)
{
    // The parser input has a byte-order mark, a comment before any section, a padded key, a
    // commented duplicate, a quoted value followed by a repeat, and a section ending in LF only.
    const QString texto = QString::fromUtf8(
        "\xEF\xBB\xBF; comment\r\n"
        "[General]\r\nEstilo=1\r\n"
        "[PC1|JUAN]\r\n  flattoolbars = 0 \r\n#Estilo=9\r\nEstilo=\"2\"\r\nEstilo=3\r\n"
        "[Otra]\nVacia=\n");
    // Sections and keys match without case, and the first occurrence of a key wins. Blanks and
    // quotes around a value are removed. An empty value is still a value, while a missing key or
    // section gives nullopt.
    const struct { const char* seccion; const char* clave; std::optional<QString> valor; } casos[] = {
        {"pc1|juan", "FlatToolbars", QStringLiteral("0")},
        {"PC1|JUAN", "Estilo", QStringLiteral("2")},  // first occurrence, quotes removed
        {"General", "Estilo", QStringLiteral("1")},
        {"Otra", "Vacia", QStringLiteral("")},
        {"Otra", "Estilo", std::nullopt},
        {"Falta", "Estilo", std::nullopt},
    };
    for (const auto& c : casos)
        EXPECT_EQ(ValorIni(texto, c.seccion, c.clave), c.valor) << c.seccion << " " << c.clave;
}

TEST(Ajustes, ValoresDelArchivoYDefectos)
{
    const QString p = CarpetaPrograma();
    // With no file written yet, each value is its default, and folder defaults sit in the program
    // folder.
    EXPECT_EQ(Ajustes::Archivo(), p + "/intercambio.ini");
    EXPECT_EQ(Ajustes::Leer("Carpetas", "Trabajo"), p + "/TMPSINCROAUTOMATICA");
    EXPECT_EQ(Ajustes::Leer("Cifrado", "ArchivoClave"), p + "/intercambio.key");
    EXPECT_EQ(Ajustes::Leer("ODBC", "SQLServer"), "FreeTDS");

    // Names in the file match without case. A blank value falls back to the default, a key with no
    // default gives empty, and a semicolon inside a value is kept.
    EscribirArchivo(Ajustes::Archivo(), "[odbc]\nsqlserver = ODBC Driver 18\nOracle=\n"
                                 "[Correo]\nClave=pässwörd;x\n[Nueva]\nClave=1\n");
    EXPECT_EQ(Ajustes::Leer("ODBC", "SQLServer"), "ODBC Driver 18");
    EXPECT_EQ(Ajustes::Leer("ODBC", "Oracle"), "Oracle");  // blank in the file: the default
    EXPECT_EQ(Ajustes::Leer("Correo", "Clave"), QString::fromUtf8("pässwörd;x"));
    EXPECT_EQ(Ajustes::Leer("Correo", "Servidor"), "localhost:25");
    EXPECT_EQ(Ajustes::Leer("Nueva", "Clave"), "1");
    EXPECT_EQ(Ajustes::Leer("Nueva", "Otra"), "");
}

TEST(Ajustes, LasLineasQueNoSeEntiendenSeAvisanUnaVez)
{
    EXPECT_EQ(LineasExtranasIni(QStringLiteral("; c\r\n[ODBC]\r\nSQLServer = X\r\n\r\nbasura\r\n=sin clave\r\n"
                                               "[sin cierre\r\n#c\r\nClave=\r\n[a]b=1")),
              (std::vector<int>{5, 6, 7}));

    // A file of random bytes: read as one with no settings, each line it cannot take told once.
    QByteArray azar;
    // A fixed seed gives the same bytes on every run, and each step keeps its top byte.
    quint32 x = 12345;
    for (int i = 0; i < 4000; ++i) {
        x = x * 1103515245u + 12345u;
        azar.append(char(x >> 24));
    }
    // The valid setting comes first, so it must still be read despite the noise after it.
    EscribirArchivo(Ajustes::Archivo(), "[ODBC]\nSQLServer=Driver 18\n" + azar);
    const int extranas = int(LineasExtranasIni(QString::fromUtf8("[ODBC]\nSQLServer=Driver 18\n" + azar)).size());
    ASSERT_GT(extranas, 0);
    // Warnings go to standard error. Capturing across two reads checks that each bad line is
    // warned once in all, not once per read.
    testing::internal::CaptureStderr();
    EXPECT_EQ(Ajustes::Leer("ODBC", "SQLServer"), "Driver 18");
    EXPECT_EQ(Ajustes::Leer("Correo", "Servidor"), "localhost:25");
    const QString avisos = QString::fromStdString(testing::internal::GetCapturedStderr());
    const QStringList lineas = avisos.split(QLatin1Char('\n'), Qt::SkipEmptyParts);
    EXPECT_EQ(lineas.size(), extranas) << avisos.toStdString();
    // Each warning names the file and the line number.
    EXPECT_TRUE(lineas.value(0).contains(Ajustes::Archivo() + QString::fromUtf8(", línea ")));
    EXPECT_TRUE(lineas.value(0).endsWith(QString::fromUtf8("no es una sección, un ajuste ni un comentario; se pasa por alto")));
}

TEST(LogError, LineaConYSinRutina)
{
    const QDateTime t(QDate(2021, 3, 25), QTime(14, 5, 9));
    // The routine is trimmed and put after " - ", and with no routine there is no dash. The time
    // is written month first, and code 5 gives the word Ignorar.
    EXPECT_EQ(TextoLineaLogError(t, "Cfg  ", MensajeError(13, "  No coinciden los tipos "), 5),
              QString::fromUtf8("03-25-2021 14:05:09 Rutina: - Cfg Mensaje Ha ocurrido el Siguiente "
                                "Error (13) No coinciden los tipos Respondió : Ignorar"));
    EXPECT_EQ(TextoLineaLogError(t, "", "x", 1),
              QString::fromUtf8("03-25-2021 14:05:09 Rutina:  Mensaje x Respondió : "));
    // Answer codes 1 to 7 map to words, and code 1 maps to none.
    const struct { int codigo; const char* palabra; } palabras[] = {
        {1, ""}, {2, "Cancelar"}, {3, "Abortar"}, {4, "Reintentar"}, {5, "Ignorar"}, {6, "Sí"}, {7, "No"}};
    for (const auto& p : palabras)
        EXPECT_EQ(PalabraRespuesta(p.codigo), QString::fromUtf8(p.palabra));
}

TEST(LogError, AnexaEnCp1252ConCrLf)
{
    const QString log = EnCarpeta(CarpetaTemporal(), "QLERR.LOG");
    // LineaLogError appends a line and returns whether it was written.
    ASSERT_TRUE(LineaLogError(log, "A", "uno", 6));
    ASSERT_TRUE(LineaLogError(log, "B", "dos", 7));
    const QByteArray bytes = LeerArchivo(log);
    // Each line ends in CR LF and is stored in the single-byte code page.
    EXPECT_EQ(bytes.count("\r\n"), 2);
    EXPECT_TRUE(bytes.endsWith(" Respondi\xF3 : No\r\n"));
    EXPECT_TRUE(bytes.contains("Mensaje uno Respondi\xF3 : S\xED\r\n"));
    // A folder that does not exist gives false rather than an exception.
    EXPECT_FALSE(LineaLogError(EnCarpeta(CarpetaTemporal(), "no/existe/QLERR.LOG"), "A", "x", 1));
}

// A line the disk takes only in part is taken back, as half a line would spoil the next one;
// the error is on standard error all the same, and from then on the run's summary sends its
// reader there instead of to the log.
TEST(LogError, UnaLineaQueNoEntraEnteraNoQuedaEnElRegistro)
{
    const QString log = EnCarpeta(CarpetaTemporal(), "QLERR.LOG");
    ASSERT_TRUE(LineaLogError(log, "A", "uno", 0));
    const QByteArray antes = LeerArchivo(log);
    // In a child, where the file may grow by a few bytes only.
    const auto escribir = [&] {
        // Without ignoring SIGXFSZ, the child would be killed by the oversized write instead of
        // seeing it fail.
        std::signal(SIGXFSZ, SIG_IGN);
        // The file may grow by only 10 bytes, fewer than the line needs.
        const rlim_t tope = rlim_t(antes.size() + 10);
        const rlimit limite{tope, tope};
        setrlimit(RLIMIT_FSIZE, &limite);
        const bool escrita = LineaLogError(log, "B", "una linea que no entra en diez bytes", 0);
        // Exit code 0 only if the write is reported failed, the file is unchanged and
        // DondeVerErrores now points to standard error. Codes 1, 2 and 3 tell which of these did
        // not hold.
        _exit(escrita ? 1 : LeerArchivo(log) != antes ? 2 : !DondeVerErrores().contains("salida de errores") ? 3 : 0);
    };
    // The death-test pattern is matched against standard error, where the lost line must still
    // appear.
    EXPECT_EXIT(escribir(), ::testing::ExitedWithCode(0), "B: una linea que no entra en diez bytes");
    EXPECT_EQ(LeerArchivo(log), antes);
}

TEST(Terminar, FuncionDePruebaYExcepcion)
{
    int recibido = -1;
    // With the exit replaced, TerminarPrograma still does not return: it calls the replacement and
    // throws ProgramaTerminado with the code.
    ReemplazarTerminarPrograma([&](int c) { recibido = c; });
    try {
        TerminarPrograma(3);
        ADD_FAILURE() << "TerminarPrograma returned";
    } catch (const ProgramaTerminado& t) {
        EXPECT_EQ(t.codigo, 3);
    }
    ReemplazarTerminarPrograma({});
    EXPECT_EQ(recibido, 3);
}
