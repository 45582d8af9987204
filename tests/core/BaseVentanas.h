#pragma once

#include "BasesPrueba.h"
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
    AbrirBaseSqlite(*gDBPrincipal, CarpetaPruebaActual(), nombre, Via::Directa,
                    {.usuario = QStringLiteral("ana"), .clave = QStringLiteral("secreta")});
    for (const QString& s : sentencias)
        gDBPrincipal->gCnn.Execute(s);
}
