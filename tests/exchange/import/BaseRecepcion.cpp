/*
 * Each helper builds a BasesEnCarpeta over the current test's folder. CrearBaseNegocio deletes any
 * earlier file of that name before building it from negocio.sql plus the extra statements.
 * AbrirPrincipal opens gDBPrincipal on that file directly, while Filas and Ejecutar read and write
 * the file through BasesEnCarpeta.
 */
#include "BaseRecepcion.h"

#include "BasesPrueba.h"
#include "DB_Dll.h"
#include "Fixtures.h"

#include <gtest/gtest.h>

#include <QFile>

namespace {

BasesEnCarpeta Bases() { return BasesEnCarpeta(CarpetaPruebaActual()); }

} // namespace

QString CrearBaseNegocio(const QString& nombre, const QStringList& extra)
{
    QFile::remove(Bases().Archivo(nombre));
    Bases().Crear(nombre, QStringLiteral("negocio.sql"), extra);
    return Bases().Archivo(nombre);
}

void AbrirPrincipal(const QString& nombre)
{
    AbrirBaseSqlite(*gDBPrincipal, CarpetaPruebaActual(), nombre, Via::Directa,
                    {.validaAdmin = false, .muestraError = false});
    ASSERT_TRUE(gDBPrincipal->gOpenFlag);
}

std::vector<QStringList> Filas(const QString& nombre, const QString& sql)
{
    return Bases().Filas(nombre, sql);
}

void Ejecutar(const QString& nombre, const QString& sql)
{
    Bases().Ejecutar(nombre, sql);
}
