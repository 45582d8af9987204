#include "BaseExportacion.h"

#include "DB_Dll.h"
#include "Fixtures.h"
#include "FuncionesSqlite.h"

#include <gtest/gtest.h>

#include <QDir>
#include <QFile>

#include <sqlite3.h>

namespace {

const char* const kBase = "SUCURSAL1";

QString Archivo() { return QDir(CarpetaPruebaActual()).filePath(QString::fromLatin1(kBase) + ".db"); }

sqlite3* Abrir()
{
    sqlite3* db = nullptr;
    sqlite3_open(Archivo().toUtf8().constData(), &db);
    ado::tsql::RegistrarFuncionesTSql(db);
    return db;
}

void Correr(sqlite3* db, const QString& sql)
{
    char* error = nullptr;
    EXPECT_EQ(sqlite3_exec(db, sql.toUtf8().constData(), nullptr, nullptr, &error), SQLITE_OK)
        << (error ? error : "") << " in " << sql.left(300).toStdString();
    sqlite3_free(error);
}

} // namespace

void AbrirBaseNegocio(const QStringList& extra, Via via)
{
    QFile esquema(QDir(CarpetaEsquema()).filePath("negocio.sql"));
    ASSERT_TRUE(esquema.open(QIODevice::ReadOnly));
    sqlite3* db = Abrir();
    Correr(db, QString::fromUtf8(esquema.readAll()));
    for (const QString& s : extra)
        Correr(db, s);
    sqlite3_close(db);
    AbrirPrincipal(via);
}

void AbrirPrincipal(Via via)
{
    DB_Dll& principal = *gDBPrincipal;
    principal.gServidor = QStringLiteral("sqlite:") + CarpetaPruebaActual();
    principal.gDBName = QString::fromLatin1(kBase);
    principal.gUsuario = QStringLiteral("ADMIN");
    const QString odbc = QStringLiteral("DRIVER=SQLite3;Database=") + Archivo() + QStringLiteral(";LoadExt=") +
                         ado::tsql::RutaExtensionSqlite() + QStringLiteral(";");
    principal.OpenServerADODB(false, 3, via == Via::Odbc ? odbc : QString(), false, false);
    ASSERT_TRUE(principal.gOpenFlag);
}

void CerrarBaseNegocio()
{
    if (gDBPrincipal->gCnn.State() != 0)
        gDBPrincipal->gCnn.Close();
    gDBPrincipal->gOpenFlag = false;
}

std::vector<QStringList> Filas(const QString& sql)
{
    std::vector<QStringList> filas;
    sqlite3* db = Abrir();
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

QString Dato(const QString& sql)
{
    const auto filas = Filas(sql);
    return filas.empty() || filas[0].isEmpty() ? QString() : filas[0][0];
}

void Ejecutar(const QString& sql)
{
    sqlite3* db = Abrir();
    Correr(db, sql);
    sqlite3_close(db);
}

QString CarpetaPaqueteDePrueba()
{
    const QString carpeta = QDir(CarpetaPruebaActual()).filePath("paquete");
    QDir().mkpath(carpeta);
    return carpeta;
}

QByteArray Bytes(const QString& nombre)
{
    QFile f(QDir(CarpetaPaqueteDePrueba()).filePath(nombre));
    if (!f.open(QIODevice::ReadOnly)) {
        ADD_FAILURE() << "no file " << nombre.toStdString();
        return {};
    }
    return f.readAll();
}

int Lineas(const QString& nombre)
{
    return int(Bytes(nombre).count("\r\n"));
}

VistaGrabadora::VistaGrabadora()
{
    for (const char* campo : {"TRANSMISION", "RESPONSABLE_ENVIO", "FECHA_DESDE", "FECHA_HASTA", "UBICACION_ARCHIVO",
                              "UNEGOCIO", "TC"})
        campos.insert(QString::fromLatin1(campo), QString());
    campos["TRANSMISION"] = QStringLiteral("7");
    carpeta = CarpetaPaqueteDePrueba();
}

void VistaGrabadora::FijarPBExportar(float v)
{
    if (v < minimo || v > maximo)
        fueraDeRango = true;
    progreso = v;
}
