#pragma once

#include <gtest/gtest.h>

#include <QString>
#include <QStringList>

#include <ostream>
#include <string>
#include <utility>
#include <vector>

struct sqlite3;
class DB_Dll;

// SQLite databases for the tests: files built from schema/, run and read beside the database
// layer, and a DB_Dll opened on them the way the program opens a database.

// A SQLite connection with the collation "SQLSERVER" and the T-SQL functions the layer
// registers on its own connections, so that schema/*.sql loads and text compares as the
// program's statements expect. Closed at scope end.
class BaseSqlite {
public:
    // The file is created when missing; ":memory:" gives a database of its own.
    explicit BaseSqlite(const QString& archivo = QStringLiteral(":memory:"));
    ~BaseSqlite();
    BaseSqlite(const BaseSqlite&) = delete;
    BaseSqlite& operator=(const BaseSqlite&) = delete;

    // Runs a script: the error text, "" when it ran whole.
    QString Ejecutar(const QString& sql);
    // Runs a script that must run whole: a failure fails the running test, naming the script.
    void Correr(const QString& sql);
    // Every row of a query, each column as text ("" for NULL). A query that fails fails the
    // running test and gives no rows, so a broken query never passes for an empty result.
    std::vector<QStringList> Filas(const QString& sql);
    // The first column of the first row, "" when there is none.
    QString Valor(const QString& sql);
    // Every row of a query as one line, its columns joined by "|": rows compare and print
    // readably in a single expectation.
    QStringList Lineas(const QString& sql);

    sqlite3* Manejador() const { return db_; }

private:
    sqlite3* db_ = nullptr;
};

// The databases of one folder by name, as the program reaches them through its server
// "sqlite:<carpeta>": each one the file <carpeta>/<nombre>.db, opened afresh per call.
class BasesEnCarpeta {
public:
    explicit BasesEnCarpeta(QString carpeta) : carpeta_(std::move(carpeta)) {}

    QString Servidor() const;                       // "sqlite:<carpeta>"
    QString Archivo(const QString& nombre) const;   // <carpeta>/<nombre>.db

    // CrearBaseSqlite on <nombre>.db of the folder.
    void Crear(const QString& nombre, const QString& esquema, const QStringList& extra = {}) const;
    // BaseSqlite's Correr, Filas, Lineas and Valor on <nombre>.db of the folder.
    void Ejecutar(const QString& nombre, const QString& sql) const;
    std::vector<QStringList> Filas(const QString& nombre, const QString& sql) const;
    QStringList Lineas(const QString& nombre, const QString& sql) const;
    QString Valor(const QString& nombre, const QString& sql) const;

private:
    QString carpeta_;
};

// The text of schema/<nombre>, "" when it cannot be read.
QString LeerEsquema(const QString& nombre);

// <archivo> (its folder made when missing) with the tables of schema/<esquema>, then the extra
// statements one by one; whatever fails fails the running test.
void CrearBaseSqlite(const QString& archivo, const QString& esquema, const QStringList& extra = {});

// The demo databases made afresh in <carpeta> by schema/demo/crear-bases. On failure the
// script's output fails the running test and the answer is false.
bool CrearBasesDemo(const QString& carpeta);

// The connection string of the SQLite ODBC driver for a database file, with our extension
// loaded so that the driver's connection knows the collation and functions too. `demora` loads
// the tests' DEMORA(ms) besides (support/DemoraSqlite.cpp); `esperaMs`, when not negative, is
// the driver's own wait for a locked file (its Timeout; the layer sets it otherwise).
QString CadenaOdbcSqlite(const QString& archivo, bool demora = false, long esperaMs = -1);

// ---- A DB_Dll on a test database (these need the db library).

// How the program reaches the database: the system's own "sqlite:<folder>" server, or ODBC
// through the SQLite ODBC driver.
enum class Via { Directa, Odbc };
std::string NombreVia(const ::testing::TestParamInfo<Via>& info);   // test name suffix
inline void PrintTo(Via v, std::ostream* os) { *os << (v == Via::Directa ? "Directa" : "Odbc"); }

// The log-in members and OpenServerADODB's two switches; the switches default as there.
struct AccesoPrueba {
    QString usuario = QStringLiteral("ADMIN");
    QString clave = {};
    bool validaAdmin = true;    // look the user up among the administrators
    bool muestraError = true;   // a failed open asks the operator
};

// Opens `db` on <carpeta>/<nombre>.db: the members (server "sqlite:<carpeta>", database, user,
// password) as the start-up sets them, and on the ODBC way the driver's connection string.
// Whether it opened is the caller's to check (gOpenFlag): some tests expect a failure.
void AbrirBaseSqlite(DB_Dll& db, const QString& carpeta, const QString& nombre, Via via,
                     const AccesoPrueba& acceso = {});

// Releases the program-wide business, statistics and remote control connections.
void LiberarConexionesPrograma();
