#include "BaseDePrueba.h"

#include "Fixtures.h"
#include "FuncionesSqlite.h"
#include "ValoresGlobales.h"

#include <QDir>

#include <sqlite3.h>

std::string NombreVia(const ::testing::TestParamInfo<Via>& info)
{
    return info.param == Via::Directa ? "Directa" : "Odbc";
}

void BaseDePrueba::TearDown()
{
    gDBPrincipal.Liberar();
    gDBEstadisticas.Liberar();
    gDBRemota.Liberar();
    DB_Dll::PedirDatosConexion = nullptr;
    gConfidencialidad = false;
}

QString BaseDePrueba::CrearBase(const QString& nombre, const QStringList& sentencias)
{
    const QString archivo = QDir(CarpetaPruebaActual()).filePath(nombre + ".db");
    sqlite3* db = nullptr;
    EXPECT_EQ(sqlite3_open(archivo.toUtf8().constData(), &db), SQLITE_OK);
    for (const QString& s : sentencias) {
        char* error = nullptr;
        EXPECT_EQ(sqlite3_exec(db, s.toUtf8().constData(), nullptr, nullptr, &error), SQLITE_OK)
            << s.toStdString() << ": " << (error ? error : "");
        sqlite3_free(error);
    }
    sqlite3_close(db);
    return archivo;
}

QString BaseDePrueba::CadenaDe(const QString& nombre) const
{
    if (GetParam() == Via::Directa)
        return {};
    return QStringLiteral("DRIVER=SQLite3;Database=") + QDir(CarpetaPruebaActual()).filePath(nombre + ".db") +
           QStringLiteral(";LoadExt=") + ado::tsql::RutaExtensionSqlite() + QStringLiteral(";");
}

void BaseDePrueba::Abrir(DB_Dll& db, const QString& nombre, bool muestraError)
{
    db.gServidor = QStringLiteral("sqlite:") + CarpetaPruebaActual();
    db.gDBName = nombre;
    db.gUsuario = QStringLiteral("ana");
    db.gUserPassWord = QStringLiteral("p;w}d");
    db.OpenServerADODB(false, 3, CadenaDe(nombre), true, muestraError);
}
