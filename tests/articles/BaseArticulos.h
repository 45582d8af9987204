#pragma once

#include "BasesPrueba.h"
#include "DB_Dll.h"
#include "Fixtures.h"
#include "ImprimirQt.h"
#include "Mensajes.h"
#include "Regional.h"

#include <gtest/gtest.h>

#include <QLocale>
#include <QStringList>

// gDBPrincipal open on a business database of the test's program folder, made from
// schema/negocio.sql and the given statements; configuration keys written as the suite
// stores them (upper case).
class BaseArticulos : public ::testing::Test {
protected:
    void SetUp() override
    {
        QLocale::setDefault(QLocale::c());
        FijarLocalRegional(QLocale::c());
        ASSERT_NO_FATAL_FAILURE(bases_.Crear(QStringLiteral("NEGOCIO"), QStringLiteral("negocio.sql"), Extra()));
        AbrirBaseSqlite(*gDBPrincipal, CarpetaPruebaActual(), QStringLiteral("NEGOCIO"), Via::Directa);
        ASSERT_TRUE(gDBPrincipal->gOpenFlag);
    }
    void TearDown() override { LiberarConexionesPrograma(); }

    // Statements the database is made with, beside the schema.
    virtual QStringList Extra() const { return {}; }

    void Sql(const QString& sql) { bases_.Ejecutar(QStringLiteral("NEGOCIO"), sql); }
    QStringList Lineas(const QString& sql) { return bases_.Lineas(QStringLiteral("NEGOCIO"), sql); }
    QString Valor1(const QString& sql) { return bases_.Valor(QStringLiteral("NEGOCIO"), sql); }
    void Clave(const QString& clave, const QString& valor)
    {
        Sql(QStringLiteral("INSERT INTO TA_CONFIGURACION (Grupo, Clave, Valor) VALUES ('DATOS', '%1', '%2')")
                .arg(clave.toUpper(), valor));
    }

    BasesEnCarpeta bases_{CarpetaPruebaActual()};
};

// A string for test output.
inline std::string S(const QString& t)
{
    return t.toStdString();
}
