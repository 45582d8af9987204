#pragma once

#include <QList>
#include <QString>
#include <QStringList>

// One file to store and the name it takes in the archive.
struct ArchivoListado {
    QString ruta;
    QString entrada;   // "FOLDER\file": relative to the parent of the listed folder
};

struct Listado {
    QList<ArchivoListado> archivos;
    QStringList errores;   // one text per line that could not be used
};

// Whether `nombre` matches a pattern with * and ?, without regard to case.
bool CoincideComodin(const QString& nombre, const QString& patron);

// Expands the lines of a list file (Windows-1252, CR LF or LF): each line is a path whose
// last component may carry * and ?. Relative lines are taken from the current folder. A
// line that matches no regular file is an error; a file listed twice is stored once.
Listado ExpandirLista(const QStringList& lineas);

// `rar a <archivo> @<lista>`: stores every listed file in a new RAR 4 archive written under
// a temporary name and renamed over `archivo` only when whole. Reports each failure on
// stderr and returns their number (0: the archive is in place).
int Empaquetar(const QString& archivo, const QString& lista);
