// The half of BasesPrueba.h that needs the db library, in a file of its own so that a test of
// the layers below db, using only the SQLite half, pulls in none of db's code.
#include "BasesPrueba.h"

#include "DB_Dll.h"

#include <QDir>

std::string NombreVia(const ::testing::TestParamInfo<Via>& info)
{
    return info.param == Via::Directa ? "Directa" : "Odbc";
}

void AbrirBaseSqlite(DB_Dll& db, const QString& carpeta, const QString& nombre, Via via, const AccesoPrueba& acceso)
{
    db.gServidor = QStringLiteral("sqlite:") + carpeta;
    db.gDBName = nombre;
    db.gUsuario = acceso.usuario;
    db.gUserPassWord = acceso.clave;
    // On the direct way OpenServerADODB builds the system's own string from the members.
    const QString cadena =
        via == Via::Odbc ? CadenaOdbcSqlite(QDir(carpeta).filePath(nombre + QStringLiteral(".db"))) : QString();
    db.OpenServerADODB(false, 3, cadena, acceso.validaAdmin, acceso.muestraError);
}

void LiberarConexionesPrograma()
{
    gDBPrincipal.Liberar();
    gDBEstadisticas.Liberar();
    gDBRemota.Liberar();
}
