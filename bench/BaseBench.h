#pragma once

#include "FuncionesSqlite.h"

#include <QByteArray>
#include <QFile>
#include <QString>
#include <QTextStream>

#include <sqlite3.h>

#include <cerrno>
#include <cstdlib>

// What the benchmarks share to set up their databases: a failure ends the run with the
// program's name and the reason, since a figure measured on a wrong set-up is no figure.
[[noreturn]] inline void Fallar(const QString& motivo)
{
    QTextStream(stderr) << program_invocation_short_name << ": " << motivo << Qt::endl;
    std::exit(1);
}

inline void Sql(sqlite3* db, const QByteArray& sql)
{
    char* error = nullptr;
    if (sqlite3_exec(db, sql.constData(), nullptr, nullptr, &error) != SQLITE_OK)
        Fallar(QString::fromUtf8(error));
}

// Runs statements on a database of the folder and gives the first column of the last row.
inline QString Sql(const QString& archivo, const QString& sql)
{
    sqlite3* db = nullptr;
    if (sqlite3_open_v2(QFile::encodeName(archivo).constData(), &db, SQLITE_OPEN_READWRITE, nullptr) != SQLITE_OK)
        Fallar(QStringLiteral("cannot open ") + archivo);
    ado::tsql::RegistrarFuncionesTSql(db);
    QString valor;
    char* error = nullptr;
    const auto recoger = [](void* destino, int, char** valores, char**) {
        *static_cast<QString*>(destino) = QString::fromUtf8(valores[0] ? valores[0] : "");
        return 0;
    };
    if (sqlite3_exec(db, sql.toUtf8().constData(), recoger, &valor, &error) != SQLITE_OK)
        Fallar(archivo + QStringLiteral(": ") + QString::fromUtf8(error));
    sqlite3_close(db);
    return valor;
}

// Runs `insertar` once per row: ?1 is the row's number from 0, ?2 (when the statement has it)
// is `segundo`.
inline void InsertarFilas(sqlite3* db, const QByteArray& insertar, long filas, long segundo = 0)
{
    sqlite3_stmt* st = nullptr;
    if (sqlite3_prepare_v2(db, insertar.constData(), -1, &st, nullptr) != SQLITE_OK)
        Fallar(QString::fromUtf8(sqlite3_errmsg(db)));
    const bool conSegundo = sqlite3_bind_parameter_count(st) >= 2;
    for (long i = 0; i < filas; ++i) {
        sqlite3_bind_int64(st, 1, i);
        if (conSegundo)
            sqlite3_bind_int64(st, 2, segundo);
        if (sqlite3_step(st) != SQLITE_DONE)
            Fallar(QString::fromUtf8(sqlite3_errmsg(db)));
        sqlite3_reset(st);
    }
    sqlite3_finalize(st);
}

// A new business database from schema/negocio.sql, with the bench's user and `alta` run after
// the schema, inside a transaction left open for the caller's rows: the caller commits and
// closes.
inline sqlite3* BaseNueva(const QString& archivo, const QByteArray& alta = {})
{
    QFile::remove(archivo);
    QFile esquema(QStringLiteral(INTERCAMBIO_SOURCE_DIR "/schema/negocio.sql"));
    if (!esquema.open(QIODevice::ReadOnly))
        Fallar(QStringLiteral("schema/negocio.sql cannot be read"));
    sqlite3* db = nullptr;
    if (sqlite3_open(QFile::encodeName(archivo).constData(), &db) != SQLITE_OK)
        Fallar(QStringLiteral("cannot create ") + archivo);
    ado::tsql::RegistrarFuncionesTSql(db);
    Sql(db, "BEGIN;" + esquema.readAll() +
                "\nINSERT INTO TA_USUARIOS (NOMBRE, GRUPO, ADMINISTRADOR) VALUES ('bench', 'ADMIN', 1);" + alta);
    return db;
}
