#pragma once

#include "Valor.h"

#include <QString>
#include <QStringList>

// The statements the article window writes an article with, one builder per shape; every
// value goes through the literal builder.

// The lookup tables whose rows the save paths keep in step with the descriptions.
enum class ClaseRelacion { Rubro, Marca, Unidad };

// The pair of batches for one lookup row: insert the row when its code is missing (with
// `descripcionAlta`), then set its description to `descripcionCambio` when present. Each
// batch is a test line, CR LF and the statement.
QStringList SentenciasRelacion(ClaseRelacion clase, const QString& codigo, const QString& descripcionAlta,
                               const QString& descripcionCambio);

// The columns of a new article row.
struct FilaArticulo {
    QString idArticulo;          // fitted to 25
    QString codigoBarra;         // the barcode box
    QString descripcion;         // as typed
    QString idUnidad, idTipo, idRubro;   // trimmed codes
    bool exento = false;
    QString tasaIva;             // the VAT box, read as typed
    Valor fechaUltimoCosto, fechaAlta;
    QString costo, precio;       // the boxes' texts, read as typed (ImporteEscrito)
    QString clasePrecio;         // sale price class, trimmed
    QString claseLista;          // list price class, retail mode only (else empty)
    QString cuentaProveedor, codigoArtProveedor, rutaImagen;
};

// INSERT INTO V_MA_ARTICULOS. In retail mode the list price column takes the cost; when it is
// the sale price column too, the column is named once and the cost wins.
QString SentenciaAltaArticulo(const FilaArticulo& f);

// The first row of a price list for a new article, and its sale price.
struct FilaListaAlta {
    QString idLista;       // fitted to 4
    QString nombre;        // the description as typed
    QString idArticulo;    // fitted to 25
    QString tipoLista;     // "V" or "C"
    QString clasePrecio;   // trimmed
    QString precio;        // the price box's text, read as typed
};
QString SentenciaAltaLista(const FilaListaAlta& f);
// The sale price set in the row just inserted, found by list number and kind: a purchase list
// may share the number.
QString SentenciaPrecioLista(const FilaListaAlta& f);

// The next article id after the highest qualifying one `maximo` (Null: none): the number plus
// one, zero-filled to the maximum's trimmed length, fitted to 25.
QString SiguienteIdArticulo(const Valor& maximo);

// The query of the highest qualifying id (beginning with a blank, no "e"), above `desde` when
// it is not empty.
QString ConsultaMaximoId(const QString& desde = {});

// "V", or "C" under one of the suite's purchases programs.
QString TipoListaPrograma();
