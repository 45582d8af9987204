// The executable as the demo runs it: tables and row counts, and a failure that says what
// failed without showing the log-in.
#include "BasesPrueba.h"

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
    BaseSqlite(dir.filePath("SUCURSAL1.db"))
        .Correr("CREATE TABLE MA_RUBROS (ID int); INSERT INTO MA_RUBROS VALUES (1), (2);"
                "CREATE TABLE [MV TEST] (ID int); CREATE VIEW V AS SELECT * FROM MA_RUBROS;");
    ASSERT_FALSE(HasFailure());
    const Salida bien = Correr({"--tablas", "@Server=sqlite:" + dir.path() + ";@DbName=sucursal1;"});
    EXPECT_EQ(bien.codigo, 0) << bien.err.toStdString();
    EXPECT_EQ(bien.out.split('\n', Qt::SkipEmptyParts),
              QStringList({QString("MA_RUBROS").leftJustified(32) + " 2", QString("MV TEST").leftJustified(32) + " 0"}));

    const Salida mal = Correr({"--tablas", "@Server=sqlite:" + dir.path() + ";@DbName=NADA;@Usuario=sa;@Password=S3creta;"});
    EXPECT_EQ(mal.codigo, 1);
    EXPECT_TRUE(mal.err.startsWith("intercambio: opening the database: ")) << mal.err.toStdString();
    EXPECT_FALSE((mal.out + mal.err).contains("S3creta"));
    EXPECT_FALSE(QFile::exists(dir.filePath("NADA.db")));

    EXPECT_TRUE(Correr({"--version"}).out.startsWith("intercambio "));
    EXPECT_EQ(Correr({"--enviar"}).codigo, 2);
}

// The article window needs a person: bad arguments give the usage line, a run without a
// display says so and ends.
TEST(Intercambio, ArticleWindowArgumentsAndNoDisplay)
{
    for (const QStringList& mal : {QStringList{"--articulo"}, QStringList{"--articulo", "--codigo"},
                                   QStringList{"--articulo", "--otra", "@Server=x;"}}) {
        const Salida s = Correr(mal);
        EXPECT_EQ(s.codigo, 2) << mal.join(' ').toStdString();
        EXPECT_TRUE(s.err.contains("usage: intercambio --articulo [--codigo <barcode>]")) << s.err.toStdString();
    }
    const Salida sinPantalla = Correr({"--articulo", "--codigo", "7790001234567", "@Server=sqlite:/nada;@DbName=X;"});
    EXPECT_EQ(sinPantalla.codigo, 1);
    EXPECT_TRUE(sinPantalla.err.contains("intercambio: --articulo: no display")) << sinPantalla.err.toStdString();
    EXPECT_TRUE(sinPantalla.out.isEmpty());
}

// The start-up the demo gives: databases from schema/demo, no display. An unattended run works
// the (empty) queue and ends by itself with status 0, as "intercambio" with a run parameter and
// as "quintrelo"; a start-up line nobody can log in with ends with status 1 instead of waiting.
TEST(Intercambio, UnattendedRunWithoutDisplayEndsByItself)
{
    QTemporaryDir dir;
    const QString datos = dir.filePath("datos");
    ASSERT_TRUE(CrearBasesDemo(datos));
    const QString linea = "@Server=sqlite:" + datos + ";@DbName=CASA_CENTRAL;@Usuario=ADMIN;@Password=;";
    const Salida automatica = Correr({linea + "@ParametroAdicional=AUTO;"});
    EXPECT_EQ(automatica.codigo, 0) << automatica.err.toStdString();

    const QString anfitrion = dir.filePath("quintrelo");
    ASSERT_TRUE(QFile::link(QStringLiteral(INTERCAMBIO_BINARY_DIR "/app/intercambio"), anfitrion));
    QProcess p;
    p.start(anfitrion, {linea});
    ASSERT_TRUE(p.waitForFinished(60000));
    EXPECT_EQ(p.exitCode(), 0) << p.readAllStandardError().toStdString();

    EXPECT_EQ(BaseSqlite(datos + "/CASA_CENTRAL.db").Valor("SELECT COUNT(*) FROM MV_TRANSMISIONESCFG WHERE Nombre = 'SINCRONIZACION'"),
              "1");

    EXPECT_EQ(Correr({}).codigo, 1);   // no log-in on the line, nobody to ask
}
