/*
 * Helpers shared by the parameterised database cases. Each case builds its SQLite file in the
 * test's folder and opens it either directly or through ODBC, as the parameter chooses. TearDown
 * then drops the program's connections, the connection-dialog hook and the confidentiality flag,
 * so none of them carries into the next case.
 */
#include "BaseDePrueba.h"

#include "Fixtures.h"
#include "ValoresGlobales.h"

#include <QDir>

void BaseDePrueba::TearDown()
{
    LiberarConexionesPrograma();
    DB_Dll::PedirDatosConexion = nullptr;
    gConfidencialidad = false;
}

QString BaseDePrueba::CrearBase(const QString& nombre, const QStringList& sentencias)
{
    const QString archivo = QDir(CarpetaPruebaActual()).filePath(nombre + ".db");
    BaseSqlite base(archivo);
    for (const QString& s : sentencias)
        base.Correr(s);
    return archivo;
}

QString BaseDePrueba::CadenaDe(const QString& nombre) const
{
    if (GetParam() == Via::Directa)
        return {};
    return CadenaOdbcSqlite(QDir(CarpetaPruebaActual()).filePath(nombre + ".db"));
}

void BaseDePrueba::Abrir(DB_Dll& db, const QString& nombre, bool muestraError)
{
    AbrirBaseSqlite(db, CarpetaPruebaActual(), nombre, GetParam(),
                    {.usuario = QStringLiteral("ana"), .clave = QStringLiteral("p;w}d"), .muestraError = muestraError});
}
