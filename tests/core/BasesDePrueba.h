#pragma once

#include <QString>
#include <QStringList>

#include <vector>

// SQLite databases built from schema/ for the start-up tests, in <program folder>/datos.
namespace bases {

QString Carpeta();                                   // <program folder>/datos
QString Servidor();                                  // "sqlite:<program folder>/datos"

// <carpeta>/<nombre>.db from a schema file of schema/ plus extra statements.
void Crear(const QString& nombre, const QString& esquema, const QStringList& extra = {});
// A business database, the statistics database and the remote control database.
void CrearNegocio(const QString& nombre = QStringLiteral("SUCURSAL1"), const QStringList& extra = {});
void CrearEstadisticas(const QStringList& extra = {});
void CrearRemota(const QString& nombre = QStringLiteral("CONTROL"));

// Rows of a query on <nombre>.db, each column as text ("" for NULL); a query that fails fails
// the running test and gives no rows.
std::vector<QStringList> Filas(const QString& nombre, const QString& sql);
QStringList Lineas(const QString& nombre, const QString& sql);   // columns joined by "|"
QString Valor(const QString& nombre, const QString& sql);
void Ejecutar(const QString& nombre, const QString& sql);

// The start-up line for a database of the folder.
QString Linea(const QString& base = QStringLiteral("SUCURSAL1"), const QString& resto = {});

// A started run on SUCURSAL1 (user ADMIN, administrator, business unit "   2") and an empty
// statistics database: InicializarSistema with the line of Linea().
void Arrancar(const QStringList& extraNegocio = {}, const QStringList& extraEstadisticas = {});

// Closes the program-wide connections and clears the start-up values, so a test starts
// as a fresh run.
void Reiniciar();

} // namespace bases
