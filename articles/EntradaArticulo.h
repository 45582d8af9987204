#pragma once

#include <QString>
#include <QStringList>
#include <QTextStream>

#include <optional>

// "intercambio --articulo [--codigo <barcode>] [--lista <price list>] "<start-up line>"": the
// article window opened directly, the way a caller of the suite opens it.
struct OrdenArticulo {
    QString codigo;   // the barcode preset in the window
    QString lista;    // the price list the sale price is written to
    QString linea;    // the start-up line
};

// The arguments after "--articulo"; nothing when they are not as the usage line says.
std::optional<OrdenArticulo> LeerOrdenArticulo(const QStringList& argumentos);
QString UsoArticulo();

// The ordinary start-up on the line alone, then the window with the calling protocol. Status 0
// and the new article's id on `salida` when F2 wrote the article; 1 otherwise (F2 that wrote
// nothing also says so on `errores`). A run without a person (no display, or a run parameter
// in the line) shows nothing: one line on `errores`, status 2, as for a wrong command line.
int AltaDirectaArticulo(const OrdenArticulo& orden, QTextStream& salida, QTextStream& errores);
