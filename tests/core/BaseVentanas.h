#pragma once

#include "DB_Dll.h"
#include "Fixtures.h"

#include <QDir>
#include <QFile>
#include <QString>
#include <QStringList>

// Opens gDBPrincipal on a fresh SQLite database "<nombre>.db" of the test's program folder,
// made with the statements given (run through the layer, so the schema's collation exists).
inline void AbrirBaseDePrueba(const QString& nombre, const QStringList& sentencias)
{
    QFile archivo(QDir(CarpetaPruebaActual()).filePath(nombre + QStringLiteral(".db")));
    archivo.open(QIODevice::WriteOnly);
    archivo.close();
    DB_Dll& db = *gDBPrincipal;
    db.gServidor = QStringLiteral("sqlite:") + CarpetaPruebaActual();
    db.gDBName = nombre;
    db.gUsuario = QStringLiteral("ana");
    db.gUserPassWord = QStringLiteral("secreta");
    db.OpenServerADODB(false, 3, QString(), true, true);
    for (const QString& s : sentencias)
        db.gCnn.Execute(s);
}
