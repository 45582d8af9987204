#include "BaseRecepcion.h"

#include "DB_Dll.h"
#include "Fixtures.h"
#include "FuncionesSqlite.h"

#include <gtest/gtest.h>

#include <QDir>
#include <QFile>

#include <sqlite3.h>

namespace {

QString Archivo(const QString& nombre) { return QDir(CarpetaPruebaActual()).filePath(nombre + ".db"); }

void Correr(sqlite3* db, const QString& sql)
{
    char* error = nullptr;
    EXPECT_EQ(sqlite3_exec(db, sql.toUtf8().constData(), nullptr, nullptr, &error), SQLITE_OK)
        << (error ? error : "") << " in " << sql.left(200).toStdString();
    sqlite3_free(error);
}

} // namespace

QString CrearBaseNegocio(const QString& nombre, const QStringList& extra)
{
    QFile esquema(QDir(CarpetaEsquema()).filePath("negocio.sql"));
    EXPECT_TRUE(esquema.open(QIODevice::ReadOnly));
    QFile::remove(Archivo(nombre));
    sqlite3* db = nullptr;
    sqlite3_open(Archivo(nombre).toUtf8().constData(), &db);
    ado::tsql::RegistrarFuncionesTSql(db);
    Correr(db, QString::fromUtf8(esquema.readAll()));
    for (const QString& s : extra)
        Correr(db, s);
    sqlite3_close(db);
    return Archivo(nombre);
}

void AbrirPrincipal(const QString& nombre)
{
    DB_Dll& db = *gDBPrincipal;
    db.gServidor = QStringLiteral("sqlite:") + CarpetaPruebaActual();
    db.gDBName = nombre;
    db.gUsuario = QStringLiteral("ADMIN");
    db.OpenServerADODB(false, 3, {}, false, false);
    ASSERT_TRUE(db.gOpenFlag);
}

std::vector<QStringList> Filas(const QString& nombre, const QString& sql)
{
    std::vector<QStringList> filas;
    sqlite3* db = nullptr;
    sqlite3_open(Archivo(nombre).toUtf8().constData(), &db);
    ado::tsql::RegistrarFuncionesTSql(db);
    sqlite3_stmt* st = nullptr;
    if (sqlite3_prepare_v2(db, sql.toUtf8().constData(), -1, &st, nullptr) != SQLITE_OK) {
        ADD_FAILURE() << sqlite3_errmsg(db) << " in " << sql.toStdString();
        sqlite3_close(db);
        return filas;
    }
    while (sqlite3_step(st) == SQLITE_ROW) {
        QStringList fila;
        for (int i = 0; i < sqlite3_column_count(st); ++i)
            fila << QString::fromUtf8(reinterpret_cast<const char*>(sqlite3_column_text(st, i)));
        filas.push_back(fila);
    }
    sqlite3_finalize(st);
    sqlite3_close(db);
    return filas;
}

void Ejecutar(const QString& nombre, const QString& sql)
{
    sqlite3* db = nullptr;
    sqlite3_open(Archivo(nombre).toUtf8().constData(), &db);
    ado::tsql::RegistrarFuncionesTSql(db);
    Correr(db, sql);
    sqlite3_close(db);
}
