#pragma once

#include "BasesPrueba.h"
#include "QlDbGridUDB.h"

#include <gtest/gtest.h>

#include <QString>
#include <QStringList>

#include <memory>

// A business database NEGOCIO in the test's program folder with `filas` rows in
// MV_TRANSMISIONESLOG (ID 1..filas; NRO 7; TIPO alternating 'T' and 'R'; TABLA one of seven
// names, so a sort on it meets repeated values), plus the extra statements.
void CrearLog(int filas, const QStringList& extra = {});
QString CarpetaDatos();

// The program's main connection opened on NEGOCIO, and the string it hands to a grid.
QString CadenaNegocio(Via via = Via::Directa);

// Tests that open the program's main connection release it at their end.
class PruebaGrilla : public ::testing::Test {
protected:
    void TearDown() override;
};

// A grid over `sql`, loaded on its own connection (not yet shown).
std::unique_ptr<QlDbGridUDB> GrillaCargada(const QString& sql, long pageSize, Via via = Via::Directa,
                                           const QString& clave = QStringLiteral("ID"));

// The values of `columna` on the first page that the page form of `motor` reads for `e` (its
// statement, select list and search condition set, its sort the natural one), through the
// program's main connection; the Oracle form runs through its translation, TO_CHAR read as
// SQLite's TRIM.
QStringList ValoresPagina(EstadoGrilla e, ado::Motor motor, const QString& columna);

// The texts of a flex grid's column `c`, rows 1 on.
QStringList Columna(const FlexGridInterno& g, int c);
QStringList Encabezados(const FlexGridInterno& g);   // row 0, columns 1 on
QStringList ItemsCombo(const class QComboBox& combo);
