// Every text the program adds to its boxes, log lines, standard error and summaries is Spanish.
// The check reads the string literals of the program's own sources (comments left out, they are
// no messages) and refuses those written in English prose, so that an English message added
// anywhere later fails here.
#include <gtest/gtest.h>

#include <QDirIterator>
#include <QFile>
#include <QRegularExpression>
#include <QSet>
#include <QStringList>

namespace {

// Words only English prose uses. SQL keywords ("and", "not", "from", "with", "or") are left out,
// so that statement fragments written in lower case pass.
const QSet<QString> kIngles = {
    "the",     "was",     "were",      "cannot",  "been",    "its",     "be",      "will",    "this",
    "that",    "which",   "could",     "would",   "should",  "has",     "have",    "does",    "doesn't",
    "isn't",   "to",      "of",        "an",      "are",     "failed",  "available", "missing", "opening",
    "reading", "counting", "unknown",  "bad",     "usage",   "for",     "cancelled", "received", "sent",
    "found",   "file",    "folder",    "display", "run",     "must",    "expected", "skipped", "given",
    "differs", "several", "match",     "damaged", "unsafe",  "twice",   "valid",   "address", "sender"};

// English texts shown as they stand: the messages Windows gives for a program that cannot be
// started, and the suite's own registration notice.
const QSet<QString> kComoEstan = {
    "Invalid EXE file or error in EXE image",
    "Incomplete or invalid file association",
    "DDE transaction failed",
    "No association for file extension",
    "SQL Server start failed.  \\rSQL-DMO error:   ",
    "if not ",   // T-SQL
};

// The program's sources. The database layer (platform/ado) is left out: its messages are the
// database servers' own, repeated as the servers word them.
const char* const kCarpetas[] = {"app", "core", "db", "exchange", "send", "receive", "lookup",
                                 "grid", "articles", "platform/ui", "platform/util", "platform/proc",
                                 "platform/http", "tools"};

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

bool EsIngles(const QString& texto)
{
    static const QRegularExpression palabra(QStringLiteral("[A-Za-z']+"));
    for (auto it = palabra.globalMatch(texto); it.hasNext();) {
        const QString w = it.next().captured();
        if (w == w.toLower() && kIngles.contains(w))
            return true;
    }
    return false;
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
            for (const Literal& l : Literales(QString::fromUtf8(f.readAll())))
                if (EsIngles(l.texto) && !kComoEstan.contains(l.texto))
                    ingles << f.fileName().mid(raiz.size() + 1) + QLatin1Char(':') + QString::number(l.linea) +
                                  QStringLiteral(": ") + l.texto;
        }
    }
    EXPECT_GT(archivos, 100);
    EXPECT_TRUE(ingles.isEmpty()) << ingles.join(QLatin1Char('\n')).toStdString();
}
