#pragma once

#include <QString>
#include <QStringList>

#include <vector>

// A business database for reception tests: <program folder>/<nombre>.db built from
// schema/negocio.sql plus the given statements.
QString CrearBaseNegocio(const QString& nombre, const QStringList& extra = {});
// gDBPrincipal opened on that database the way the start-up opens it ("sqlite:<folder>", user
// ADMIN, no administrator lookup, no box).
void AbrirPrincipal(const QString& nombre);
// Every row of a query on the database file, each column as text ("" for NULL).
std::vector<QStringList> Filas(const QString& nombre, const QString& sql);
// Runs statements on the database file directly.
void Ejecutar(const QString& nombre, const QString& sql);
