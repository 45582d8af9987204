#pragma once

#include <QString>

// The file-open dialog object: set Titulo and Filtro ("desc|*.MDB"), call Abrir(), read
// NombreArchivo ("" when cancelled) and Cancelado (0 when a file was chosen).
class DialogoArchivo {
public:
    QString Titulo;
    QString Filtro;
    QString CarpetaInicial;
    QString NombreArchivo;     // also the name the dialog starts with
    int Cancelado = 0;

    void Abrir();
};
