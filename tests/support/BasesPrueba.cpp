/*
 * Builds, runs and reads the SQLite databases the tests use. BaseSqlite holds one sqlite3 handle
 * from construction to destruction, set up with the layer's T-SQL functions and the program's lock
 * wait. Its Valor and Lineas are built on Filas. BasesEnCarpeta maps a name to
 * <carpeta>/<nombre>.db and opens a fresh BaseSqlite for each call, so no connection stays open
 * between calls. CrearBaseSqlite reads the schema through LeerEsquema before it opens the target,
 * and CadenaOdbcSqlite gives a driver string that loads the same extension.
 */
#include "BasesPrueba.h"

#include "Connection.h"
#include "Fixtures.h"
#include "FuncionesSqlite.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QProcess>

#include <sqlite3.h>

BaseSqlite::BaseSqlite(const QString& archivo)
{
    // On failure sqlite3_open usually still leaves a handle in db_, which sqlite3_errmsg reads
    // here and the destructor closes.
    if (sqlite3_open(archivo.toUtf8().constData(), &db_) != SQLITE_OK)
        ADD_FAILURE() << "cannot open " << archivo.toStdString() << ": " << sqlite3_errmsg(db_);
    // A program running beside the test writes, checkpoints and changes the journal mode of
    // these files, and its connections wait for such a lock: the test's connection waits as long,
    // from before its first statement, or it is refused a read the program would make.
    static const int espera = int(ado::Connection().CommandTimeout() * 1000);
    // The timeout is multiplied by 1000 to give milliseconds, so 30 becomes 30000. Being static,
    // it is computed once, at the first BaseSqlite of the process.
    sqlite3_busy_timeout(db_, espera);
    ado::tsql::RegistrarFuncionesTSql(db_);
}

BaseSqlite::~BaseSqlite()
{
    sqlite3_close(db_);
}

QString BaseSqlite::Ejecutar(const QString& sql)
{
    char* error = nullptr;
    // sqlite3_exec runs the script's statements in turn and stops at the first that fails, leaving
    // its message in memory SQLite allocated, hence the sqlite3_free below.
    const int rc = sqlite3_exec(db_, sql.toUtf8().constData(), nullptr, nullptr, &error);
    QString texto = error ? QString::fromUtf8(error) : QString();
    sqlite3_free(error);
    // When the call fails without a message, sqlite3_errstr describes the result code itself.
    if (rc != SQLITE_OK && texto.isEmpty())
        texto = QString::fromUtf8(sqlite3_errstr(rc));
    return texto;
}

void BaseSqlite::Correr(const QString& sql)
{
    const QString error = Ejecutar(sql);
    if (!error.isEmpty())
        ADD_FAILURE() << error.toStdString() << " in " << sql.left(300).toStdString();
}

std::vector<QStringList> BaseSqlite::Filas(const QString& sql)
{
    std::vector<QStringList> filas;
    sqlite3_stmt* st = nullptr;
    // Only the first statement of sql is prepared, since the tail pointer is ignored; -1 reads the
    // text up to its terminator.
    if (sqlite3_prepare_v2(db_, sql.toUtf8().constData(), -1, &st, nullptr) != SQLITE_OK) {
        ADD_FAILURE() << sqlite3_errmsg(db_) << " in " << sql.toStdString();
        return filas;
    }
    int rc;
    while ((rc = sqlite3_step(st)) == SQLITE_ROW) {
        QStringList fila;
        for (int i = 0; i < sqlite3_column_count(st); ++i)
            fila << QString::fromUtf8(reinterpret_cast<const char*>(sqlite3_column_text(st, i)));
        filas.push_back(fila);
    }
    // A query can fail halfway (a constraint, a function's error): its first rows are no answer.
    if (rc != SQLITE_DONE) {
        ADD_FAILURE() << sqlite3_errmsg(db_) << " in " << sql.toStdString();
        filas.clear();
    }
    sqlite3_finalize(st);
    return filas;
}

QString BaseSqlite::Valor(const QString& sql)
{
    const auto filas = Filas(sql);
    // A query with no rows, or with a row of no columns, gives "".
    return filas.empty() || filas.front().isEmpty() ? QString() : filas.front().front();
}

QStringList BaseSqlite::Lineas(const QString& sql)
{
    QStringList lineas;
    for (const QStringList& fila : Filas(sql))
        lineas << fila.join(QLatin1Char('|'));
    return lineas;
}

QString BasesEnCarpeta::Servidor() const
{
    return QStringLiteral("sqlite:") + carpeta_;
}

QString BasesEnCarpeta::Archivo(const QString& nombre) const
{
    return QDir(carpeta_).filePath(nombre + QStringLiteral(".db"));
}

void BasesEnCarpeta::Crear(const QString& nombre, const QString& esquema, const QStringList& extra) const
{
    CrearBaseSqlite(Archivo(nombre), esquema, extra);
}

void BasesEnCarpeta::Ejecutar(const QString& nombre, const QString& sql) const
{
    // The temporary closes at the end of the statement, so the file is free again before the call
    // returns.
    BaseSqlite(Archivo(nombre)).Correr(sql);
}

std::vector<QStringList> BasesEnCarpeta::Filas(const QString& nombre, const QString& sql) const
{
    return BaseSqlite(Archivo(nombre)).Filas(sql);
}

QStringList BasesEnCarpeta::Lineas(const QString& nombre, const QString& sql) const
{
    return BaseSqlite(Archivo(nombre)).Lineas(sql);
}

QString BasesEnCarpeta::Valor(const QString& nombre, const QString& sql) const
{
    return BaseSqlite(Archivo(nombre)).Valor(sql);
}

QString LeerEsquema(const QString& nombre)
{
    QFile archivo(QDir(CarpetaEsquema()).filePath(nombre));
    return archivo.open(QIODevice::ReadOnly) ? QString::fromUtf8(archivo.readAll()) : QString();
}

void CrearBaseSqlite(const QString& archivo, const QString& esquema, const QStringList& extra)
{
    const QString ddl = LeerEsquema(esquema);
    // ASSERT_FALSE returns from this function, so a missing schema creates no file.
    ASSERT_FALSE(ddl.isEmpty()) << "no schema " << esquema.toStdString();
    QDir().mkpath(QFileInfo(archivo).absolutePath());
    BaseSqlite base(archivo);
    // One transaction: statement by statement, SQLite would wait for the disk after each.
    base.Correr(QStringLiteral("BEGIN;\n") + ddl + QStringLiteral("\n;COMMIT;"));
    // The extras run after the commit, each on its own, so a failure names the single statement.
    for (const QString& s : extra)
        base.Correr(s);
}

bool CrearBasesDemo(const QString& carpeta)
{
    QProcess p;
    p.setProcessChannelMode(QProcess::MergedChannels);
    p.start(QStringLiteral("bash"), {QDir(CarpetaEsquema()).filePath(QStringLiteral("demo/crear-bases")),
                                     ado::tsql::RutaExtensionSqlite(), carpeta});
    // The script gets two minutes. A timeout, a crash or a nonzero exit all count as failure, and
    // merged channels let readAll report both outputs.
    const bool bien = p.waitForFinished(120000) && p.exitStatus() == QProcess::NormalExit && p.exitCode() == 0;
    if (!bien)
        ADD_FAILURE() << "crear-bases " << carpeta.toStdString() << ": " << p.readAll().toStdString();
    return bien;
}

QString CadenaOdbcSqlite(const QString& archivo, bool demora, long esperaMs)
{
    // For "/t/a.db", no demora and esperaMs 500, this gives
    // "DRIVER=SQLite3;Database=/t/a.db;StepAPI=1;LoadExt=<extension>;Timeout=500;". With demora,
    // INTERCAMBIO_DEMORA_SQLITE follows the extension after a comma.
    return QStringLiteral("DRIVER=SQLite3;Database=") + archivo + QStringLiteral(";StepAPI=1;LoadExt=") +
           ado::tsql::RutaExtensionSqlite() + (demora ? QStringLiteral("," INTERCAMBIO_DEMORA_SQLITE) : QString()) +
           QStringLiteral(";") + (esperaMs >= 0 ? QStringLiteral("Timeout=%1;").arg(esperaMs) : QString());
}
