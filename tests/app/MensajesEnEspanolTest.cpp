// Every text the program adds to its boxes, log lines, standard error and summaries is Spanish.
// The check reads the string literals of the program's own sources (comments left out, they are
// no messages) and refuses those written in English prose, so that an English message added
// anywhere later fails here; it refuses as well every call that hands on a library's own
// English text, the database layer's included.
#include <gtest/gtest.h>

#include <QDirIterator>
#include <QFile>
#include <QRegularExpression>
#include <QSet>
#include <QStringList>

#include "Ingles.h"

#include <algorithm>

namespace {

// English texts shown as they stand: the messages Windows gives for a program that cannot be
// started, and the suite's own registration notice.
const QSet<QString> kComoEstan = {
    "Invalid EXE file or error in EXE image",
    "Incomplete or invalid file association",
    "DDE transaction failed",
    "No association for file extension",
    "SQL Server start failed.  \\rSQL-DMO error:   ",
    "if not ",   // T-SQL
    "DDE Time out",
    // The article service's JSON reader words its faults as the suite's own reader did.
    "Invalid JSON",
    "Missing '",
    "Invalid Object at position %1 : %2",
    "Invalid Array at position %1 : %2",
    "Invalid Boolean at position %1 : %2",
    "Invalid null value at position %1 : %2",
    "Invalid Key at position %1 : %2",
};

// The program's sources. The database layer's literals are left alone: its messages are the
// database servers' own, repeated as the servers word them.
const char* const kCarpetas[] = {"app", "core", "db", "exchange", "send", "receive", "lookup",
                                 "grid", "articles", "platform/ui", "platform/util", "platform/proc",
                                 "platform/http", "tools", "platform/ado"};
const char kCapaDatos[] = "platform/ado/";

// The one helper that puts Qt's text of a failed file in Spanish reads that text to do it.
const QSet<QString> kTraducen = {"platform/util/base/ErrorSistema.cpp"};

struct Literal {
    int linea;
    QString texto;   // as written between the quotes, escapes included
};

// The string literals of a C++ source, comments and character literals skipped.
std::vector<Literal> Literales(const QString& fuente)
{
    std::vector<Literal> r;
    int linea = 1;
    const qsizetype n = fuente.size();
    for (qsizetype i = 0; i < n; ++i) {
        const QChar c = fuente[i];
        if (c == '\n') {
            ++linea;
        } else if (c == '/' && i + 1 < n && fuente[i + 1] == '/') {
            while (i < n && fuente[i] != '\n')
                ++i;
            --i;
        } else if (c == '/' && i + 1 < n && fuente[i + 1] == '*') {
            const qsizetype fin = fuente.indexOf(QLatin1String("*/"), i + 2);
            const qsizetype hasta = fin < 0 ? n : fin + 1;
            linea += int(QStringView(fuente).mid(i, hasta - i).count(QLatin1Char('\n')));
            i = hasta;
        } else if (c == '"' || c == '\'') {
            qsizetype j = i + 1;
            while (j < n && fuente[j] != c && fuente[j] != '\n')
                j += fuente[j] == '\\' ? 2 : 1;
            if (c == '"')
                r.push_back({linea, fuente.mid(i + 1, j - i - 1)});
            i = j;
        }
    }
    return r;
}

// The source with its comments and string literals blanked out: the code alone.
QString Codigo(const QString& fuente)
{
    QString r = fuente;
    const qsizetype n = fuente.size();
    for (qsizetype i = 0; i < n; ++i) {
        const QChar c = fuente[i];
        qsizetype fin = i;
        if (c == '/' && i + 1 < n && fuente[i + 1] == '/') {
            while (fin < n && fuente[fin] != '\n')
                ++fin;
        } else if (c == '/' && i + 1 < n && fuente[i + 1] == '*') {
            const qsizetype f = fuente.indexOf(QLatin1String("*/"), i + 2);
            fin = f < 0 ? n : f + 2;
        } else if (c == '"' || c == '\'') {
            fin = i + 1;
            while (fin < n && fuente[fin] != c && fuente[fin] != '\n')
                fin += fuente[fin] == '\\' ? 2 : 1;
            fin = std::min(fin + 1, n);
        } else {
            continue;
        }
        for (qsizetype j = i; j < fin; ++j)
            if (r[j] != '\n')
                r[j] = ' ';
        i = fin - 1;
    }
    return r;
}

// Calls that hand on a library's own English text (libcurl's, the archive library's, the C
// library's, the spreadsheet writer's, Qt's text of a failed file or process, the what() of a
// C++ exception): what they say reaches people only put in Spanish. A sheet added without a
// name takes the spreadsheet writer's English one ("Sheet1").
const QRegularExpression kTextoDeLibreria(QStringLiteral(
    R"(\b(curl_easy_strerror|CURLOPT_ERRORBUFFER|archive_error_string|strerror|lxw_strerror)\b)"
    R"(|(\.|->)\s*(errorString|what)\s*\()"
    R"(|\bworkbook_add_worksheet\s*\([^,;]*,\s*(nullptr|NULL)\b)"));

struct QueBuscar {
    bool literales = true;   // English string literals
    bool llamadas = true;    // calls that hand on a library's English
};

// What the check refuses in one source, as "<line>: <text>".
QStringList Hallazgos(const QString& fuente, QueBuscar que = {})
{
    QStringList r;
    if (que.literales)
        for (const Literal& l : Literales(fuente))
            if (EsIngles(l.texto) && !kComoEstan.contains(l.texto))
                r << QString::number(l.linea) + QStringLiteral(": ") + l.texto;
    const QString codigo = Codigo(fuente);
    for (auto it = kTextoDeLibreria.globalMatch(codigo); que.llamadas && it.hasNext();) {
        const auto m = it.next();
        r << QString::number(codigo.left(m.capturedStart()).count('\n') + 1) + QStringLiteral(": el texto en ingles de ") +
                 m.captured().simplified();
    }
    return r;
}

} // namespace

TEST(MensajesEnEspanol, TheCheckTellsEnglishFromSpanishAndCode)
{
    const auto uno = [](const char* fuente) {
        const auto l = Literales(QString::fromUtf8(fuente));
        return l.size() == 1 && EsIngles(l[0].texto);
    };
    EXPECT_TRUE(uno("AnularEnvio(n, QStringLiteral(\"was not completed\"));"));
    EXPECT_TRUE(uno("errores << \"intercambio: --articulo: no display to show the article window on\";"));
    EXPECT_FALSE(uno("AnularEnvio(n, QStringLiteral(\"no se completo\"));"));
    EXPECT_FALSE(uno("sql += \" from MA_CUENTAS with(nolock) where a = 1 and not b\";"));
    EXPECT_FALSE(uno("Cfg(\"MaxDto\");   // the file was read"));
    EXPECT_TRUE(Literales("/* \"the file\" */ x = 'a'; // \"was\"").empty());

    // What people met: the tools' texts, a library's text handed on, Qt's own words.
    const struct {
        const char* texto;
        bool ingles;
    } textos[] = {
        {"no answer within %1 s (%2)", true},
        {"parameters", true},
        {"Failed to connect to 127.0.0.1 port 9 after 0 ms: Couldn't connect to server", true},
        {"Login denied", true},
        {"QStandardPaths: XDG_RUNTIME_DIR not set", true},
        {"Folder", true},
        {"15 Dec 2026", true},
        {"Date Modified", true},
        {"sin respuesta en %1 s (%2)", false},
        {"parametros", false},
        {"no se pudo conectar con el servidor (libcurl 7)", false},
        {"Carpeta", false},
        {"15/12/2026 3:04", false},
        {"UPDATE MA_ARTICULOS SET TRANSMISION = 1 WHERE IDARTICULO = ?", false},
        {"Error de acceso a la ruta o el archivo ", false},
        {"OpenSchema", false},
    };
    for (const auto& t : textos)
        EXPECT_EQ(EsIngles(QString::fromUtf8(t.texto)), t.ingles) << t.texto;

    const QString codigo = Codigo(QStringLiteral("r.error = QString::fromUtf8(curl_easy_strerror(c)); // strerror\n"
                                                 "Aviso(\"strerror\"); x = TextoErrorCurl(c);"));
    EXPECT_EQ(codigo.count(kTextoDeLibreria), 1) << codigo.toStdString();
}

// Each English text people met, put back as it was written, is refused: Qt's text of a failed
// file ("No such file or directory" under es_AR, "Permission denied") in the archiver, the FTP
// client, the send, the reception report, the activity and error logs; the C++ library's text
// of an exception ("Error interno: vector::at"); the C library's; the archiver's own "CRC error";
// "no space left on device"; the spreadsheet's "Sheet1".
TEST(MensajesEnEspanol, TheCheckRefusesEachEnglishTextPeopleMet)
{
    const char* const fuentes[] = {
        "AvisoRar(a.ruta, archivo.errorString());",
        "AvisoFtp(temporal.fileName(), temporal.error() != QFileDevice::NoError ? temporal.errorString()",
        "QStringLiteral(\": \") + registro->errorString(),",
        "Avisar(receptor, ErrorVB(51, QStringLiteral(\"Error interno: %1\").arg(QString::fromLocal8Bit(e.what()))));",
        "texto += QString::fromLocal8Bit(std::strerror(error));",
        "AvisoRar(nombre, QStringLiteral(\"CRC error\"));",
        "throw ErrorVB(61, QStringLiteral(\"Disco lleno (no space left on device): \") + ruta);",
        "lxw_worksheet* hoja = workbook_add_worksheet(libro, nullptr);",
    };
    for (const char* f : fuentes)
        EXPECT_FALSE(Hallazgos(QString::fromUtf8(f)).isEmpty()) << f;
    // Their Spanish forms pass.
    for (const char* f : {"AvisoRar(a.ruta, TextoErrorArchivo(archivo));", "workbook_add_worksheet(libro, \"Hoja1\");",
                          "ErrorVB(61, QStringLiteral(\"Disco lleno: \") + ruta + motivo);"})
        EXPECT_EQ(Hallazgos(QString::fromUtf8(f)), QStringList()) << f;
}

TEST(MensajesEnEspanol, NoMessageOfTheProgramIsInEnglish)
{
    const QString raiz = QStringLiteral(INTERCAMBIO_FUENTES);
    QStringList ingles;
    int archivos = 0;
    for (const char* carpeta : kCarpetas) {
        QDirIterator it(raiz + QLatin1Char('/') + QLatin1String(carpeta), {"*.cpp", "*.h"}, QDir::Files,
                        QDirIterator::Subdirectories);
        while (it.hasNext()) {
            QFile f(it.next());
            ASSERT_TRUE(f.open(QIODevice::ReadOnly)) << f.fileName().toStdString();
            ++archivos;
            // The file names of #include lines are no messages (the line stays, for its number).
            static const QRegularExpression incluir(QStringLiteral(R"(^[ \t]*#[ \t]*include[ \t]*"[^"\n]*")"),
                                                    QRegularExpression::MultilineOption);
            const QString fuente = QString::fromUtf8(f.readAll()).replace(incluir, QString());
            const QString nombre = f.fileName().mid(raiz.size() + 1);
            for (const QString& h : Hallazgos(fuente, {.literales = !nombre.startsWith(QLatin1String(kCapaDatos)),
                                                       .llamadas = !kTraducen.contains(nombre)}))
                ingles << nombre + QLatin1Char(':') + h;
        }
    }
    EXPECT_GT(archivos, 100);
    EXPECT_TRUE(ingles.isEmpty()) << ingles.join(QLatin1Char('\n')).toStdString();
}
