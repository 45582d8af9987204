// The executable as the demo runs it: tables and row counts, and a failure that says what
// failed without showing the log-in.
#include <QDir>
#include <QFile>
#include <QProcess>
#include <QTemporaryDir>

#include <gtest/gtest.h>

namespace {

struct Salida {
    int codigo = -1;
    QString out, err;
};

Salida Correr(const QStringList& args)
{
    QProcess p;
    p.start(QStringLiteral(INTERCAMBIO_BINARY_DIR "/app/intercambio"), args);
    p.waitForFinished(60000);
    return {p.exitStatus() == QProcess::NormalExit ? p.exitCode() : -1,
            QString::fromUtf8(p.readAllStandardOutput()), QString::fromUtf8(p.readAllStandardError())};
}

} // namespace

TEST(Intercambio, ListaTablasConSusFilasOFallaSinMostrarLaClave)
{
    QTemporaryDir dir;
    {
        QProcess shell;
        shell.start(QStringLiteral("sqlite3"),
                    {dir.filePath("SUCURSAL1.db"),
                     "CREATE TABLE MA_RUBROS (ID int); INSERT INTO MA_RUBROS VALUES (1), (2);"
                     "CREATE TABLE [MV TEST] (ID int); CREATE VIEW V AS SELECT * FROM MA_RUBROS;"});
        ASSERT_TRUE(shell.waitForFinished(30000));
        ASSERT_EQ(shell.exitCode(), 0);
    }
    const Salida bien = Correr({"--tablas", "@Server=sqlite:" + dir.path() + ";@DbName=sucursal1;"});
    EXPECT_EQ(bien.codigo, 0) << bien.err.toStdString();
    EXPECT_EQ(bien.out.split('\n', Qt::SkipEmptyParts),
              QStringList({QString("MA_RUBROS").leftJustified(32) + " 2", QString("MV TEST").leftJustified(32) + " 0"}));

    const Salida mal = Correr({"--tablas", "@Server=sqlite:" + dir.path() + ";@DbName=NADA;@Usuario=sa;@Password=S3creta;"});
    EXPECT_EQ(mal.codigo, 1);
    EXPECT_TRUE(mal.err.startsWith("intercambio: opening the database: ")) << mal.err.toStdString();
    EXPECT_FALSE((mal.out + mal.err).contains("S3creta"));
    EXPECT_FALSE(QFile::exists(dir.filePath("NADA.db")));

    EXPECT_TRUE(Correr({}).out.startsWith("intercambio "));
}
