/*
 * Each function wraps a BasesEnCarpeta bound to <program folder>/datos and passes its call
 * straight through, so nothing is kept between calls but the folder path. Crear and its three
 * wrappers only choose the schema file; Filas, Lineas, Valor and Ejecutar forward as given.
 * Arrancar chains the creation of SUCURSAL1 and QL_ESTADISTICAS, Reiniciar, the program name and
 * InicializarSistema. Reiniciar also serves as the teardown that clears the globals a start-up
 * fills.
 */
#include "BasesDePrueba.h"

#include "BasesPrueba.h"
#include "Carpetas.h"
#include "Conexiones.h"
#include "DB_Dll.h"
#include "Inicio.h"
#include "Programa.h"
#include "Lib_ClsCons3.h"
#include "ValoresGlobales.h"

#include <gtest/gtest.h>

namespace bases {

namespace {

// A new object is built on every call, so a change of CarpetaPrograma() is seen at once.
BasesEnCarpeta Datos()
{
    return BasesEnCarpeta(Carpeta());
}

} // namespace

QString Carpeta()
{
    return EnCarpeta(CarpetaPrograma(), QStringLiteral("datos"));
}

QString Servidor()
{
    return Datos().Servidor();
}

void Crear(const QString& nombre, const QString& esquema, const QStringList& extra)
{
    Datos().Crear(nombre, esquema, extra);
}

void CrearNegocio(const QString& nombre, const QStringList& extra)
{
    Crear(nombre, QStringLiteral("negocio.sql"), extra);
}

void CrearEstadisticas(const QStringList& extra)
{
    Crear(QStringLiteral("QL_ESTADISTICAS"), QStringLiteral("estadisticas.sql"), extra);
}

void CrearRemota(const QString& nombre)
{
    Crear(nombre, QStringLiteral("remoto.sql"));
}

std::vector<QStringList> Filas(const QString& nombre, const QString& sql)
{
    return Datos().Filas(nombre, sql);
}

QStringList Lineas(const QString& nombre, const QString& sql)
{
    return Datos().Lineas(nombre, sql);
}

QString Valor(const QString& nombre, const QString& sql)
{
    return Datos().Valor(nombre, sql);
}

void Ejecutar(const QString& nombre, const QString& sql)
{
    Datos().Ejecutar(nombre, sql);
}

QString Linea(const QString& base, const QString& resto)
{
    // With the defaults this gives
    // "@Server=<Servidor()>;@DbName=SUCURSAL1;@Usuario=ADMIN;@Password=;", and resto is appended
    // after the last semicolon as it is.
    return QStringLiteral("@Server=") + Servidor() + QStringLiteral(";@DbName=") + base +
           QStringLiteral(";@Usuario=ADMIN;@Password=;") + resto;
}

void Arrancar(const QStringList& extraNegocio, const QStringList& extraEstadisticas)
{
    // The ADMIN row matches the user named by Linea(), and the extra statements run after it in
    // the order given.
    QStringList negocio{QStringLiteral("INSERT INTO TA_USUARIOS (NOMBRE, GRUPO, ADMINISTRADOR, UNegocio, verproforma) "
                                       "VALUES ('ADMIN', 'G', 1, '   2', 0)")};
    negocio << extraNegocio;
    CrearNegocio(QStringLiteral("SUCURSAL1"), negocio);
    CrearEstadisticas(extraEstadisticas);
    // This runs after the files exist and before start-up, so connections and values left by an
    // earlier test do not reach this run.
    Reiniciar();
    FijarNombrePrograma(QStringLiteral("intercambio"));
    QString cadena;
    // ASSERT_TRUE in a void helper returns only from Arrancar, so the calling test goes on even
    // after a failed start.
    ASSERT_TRUE(InicializarSistema(false, Linea(), cadena, 3));
}

void Reiniciar()
{
    LiberarConexionesPrograma();
    gConsulta.Liberar();
    gParametroAdicional.clear();
    gUsuarioLogeado.clear();
    gIdAcceso = 0;
    gServidorRemoto.clear();
    gBaseRemota.clear();
    gUsuarioRemoto.clear();
    gClaveRemota.clear();
}

} // namespace bases
