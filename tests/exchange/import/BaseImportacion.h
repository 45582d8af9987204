#pragma once

#include "BasesPrueba.h"
#include "EstadoRecepcion.h"
#include "ImprimirQt.h"
#include "VistaRecepcion.h"

#include <gtest/gtest.h>

#include <QString>
#include <QStringList>

#include <ostream>
#include <vector>


// Rows as gtest prints them readably.
using Lista = std::vector<std::string>;

// The table import's cases run on a business database built from schema/negocio.sql, reached as
// the program reaches it: directly, or through ODBC to the SQLite ODBC driver.
class BaseImportacion : public ::testing::TestWithParam<Via> {
protected:
    void SetUp() override;
    void TearDown() override;

    // Runs statements on the business database through a side connection of its own.
    void Sql(const QString& sql);
    // Every row of a query, each column as text ("" for NULL), columns joined by "|".
    Lista Filas(const QString& sql);
    QString Valor1(const QString& sql);

    // A package in the folder `paquete`: CONTROL.DAT with the sections of `tablas` (name and
    // column names, as the sender lists them), and one data file per call of Datos (each line's
    // values followed by a TAB, as the sender writes them).
    struct Seccion {
        QString tabla;
        QStringList columnas;
    };
    void Control(const std::vector<Seccion>& tablas, const QString& nombreArchivo = QStringLiteral("Control.dat"),
                 const QString& transmision = QStringLiteral("5"));
    void Datos(const QString& tabla, const std::vector<QStringList>& lineas);
    void DatosCrudos(const QString& tabla, const QStringList& lineas);   // lines as they stand

    void Importar(const QString& tabla);
    QString ArchivoErrores(const QString& tabla) const;
    QByteArray BytesErrores(const QString& tabla) const;
    const EstadisticaTabla& Slot(const QString& tabla) const;
    // What the reception counted for the table, as its summary line and report row print it.
    ConteoTabla Conteo(const QString& tabla) const;

    QString paquete;
    QString base;          // the business database file
    EstadoRecepcion estado;
    VistaEnMemoria vista;
};
