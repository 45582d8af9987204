#include "BasesDePrueba.h"

#include "Carpetas.h"
#include "Conexiones.h"
#include "DB_Dll.h"
#include "Fixtures.h"
#include "FuncionesSqlite.h"
#include "Inicio.h"
#include "Programa.h"
#include "Lib_ClsCons3.h"
#include "ValoresGlobales.h"

#include <gtest/gtest.h>

#include <QDir>
#include <QFile>

#include <sqlite3.h>

namespace bases {

namespace {

struct Base {
    explicit Base(const QString& nombre)
    {
        sqlite3_open(EnCarpeta(Carpeta(), nombre + QStringLiteral(".db")).toUtf8().constData(), &db);
        ado::tsql::RegistrarFuncionesTSql(db);
    }
    ~Base() { sqlite3_close(db); }
    sqlite3* db = nullptr;
};

void Correr(sqlite3* db, const QString& sql)
{
    char* error = nullptr;
    sqlite3_exec(db, sql.toUtf8().constData(), nullptr, nullptr, &error);
    if (error) {
        ADD_FAILURE() << error << " en: " << sql.left(200).toStdString();
        sqlite3_free(error);
    }
}

} // namespace

QString Carpeta()
{
    return EnCarpeta(CarpetaPrograma(), QStringLiteral("datos"));
}

QString Servidor()
{
    return QStringLiteral("sqlite:") + Carpeta();
}

void Crear(const QString& nombre, const QString& esquema, const QStringList& extra)
{
    QDir().mkpath(Carpeta());
    QFile ddl(EnCarpeta(CarpetaEsquema(), esquema));
    ASSERT_TRUE(ddl.open(QIODevice::ReadOnly)) << esquema.toStdString();
    Base b(nombre);
    // One transaction: a statement at a time would wait for the disk after each.
    Correr(b.db, QStringLiteral("BEGIN;\n") + QString::fromUtf8(ddl.readAll()) + QStringLiteral("\n;COMMIT;"));
    for (const QString& s : extra)
        Correr(b.db, s);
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
    Base b(nombre);
    std::vector<QStringList> filas;
    sqlite3_stmt* st = nullptr;
    if (sqlite3_prepare_v2(b.db, sql.toUtf8().constData(), -1, &st, nullptr) != SQLITE_OK)
        return {{QStringLiteral("ERROR: ") + QString::fromUtf8(sqlite3_errmsg(b.db))}};
    while (sqlite3_step(st) == SQLITE_ROW) {
        QStringList fila;
        for (int i = 0; i < sqlite3_column_count(st); ++i)
            fila << QString::fromUtf8(reinterpret_cast<const char*>(sqlite3_column_text(st, i)));
        filas.push_back(fila);
    }
    sqlite3_finalize(st);
    return filas;
}

QString Valor(const QString& nombre, const QString& sql)
{
    const auto filas = Filas(nombre, sql);
    return filas.empty() || filas.front().isEmpty() ? QString() : filas.front().front();
}

void Ejecutar(const QString& nombre, const QString& sql)
{
    Base b(nombre);
    Correr(b.db, sql);
}

QString Linea(const QString& base, const QString& resto)
{
    return QStringLiteral("@Server=") + Servidor() + QStringLiteral(";@DbName=") + base +
           QStringLiteral(";@Usuario=ADMIN;@Password=;") + resto;
}

void Arrancar(const QStringList& extraNegocio, const QStringList& extraEstadisticas)
{
    QStringList negocio{QStringLiteral("INSERT INTO TA_USUARIOS (NOMBRE, GRUPO, ADMINISTRADOR, UNegocio, verproforma) "
                                       "VALUES ('ADMIN', 'G', 1, '   2', 0)")};
    negocio << extraNegocio;
    CrearNegocio(QStringLiteral("SUCURSAL1"), negocio);
    CrearEstadisticas(extraEstadisticas);
    Reiniciar();
    FijarNombrePrograma(QStringLiteral("intercambio"));
    QString cadena;
    ASSERT_TRUE(InicializarSistema(false, Linea(), cadena, 3));
}

void Reiniciar()
{
    gDBPrincipal.Liberar();
    gDBEstadisticas.Liberar();
    gDBRemota.Liberar();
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
