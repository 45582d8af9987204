#pragma once

#include "GrabarFilaRecibida.h"

#include <Valor.h>

#include <QHash>
#include <QSet>
#include <QString>
#include <QStringList>

#include <vector>

class ImportacionTabla;

// How a key value of the received line is looked up.
enum class FormaClave {
    Texto,       // a text (a date for a date column)
    Numero,      // a number, only after strict number validation
    Codigo4,     // a text fitted to 4 characters (right-aligned)
    Codigo25,    // a text fitted to 25 characters
    PuntoVenta,  // the point of sale being processed, fitted to 4; not from the line
};

// Which received lines of a table are written at all.
enum class Admision {
    Siempre,
    Nunca,             // read and counted as left out, never written
    DetalleVentas,     // ChkVentas: only the user's business unit (MV_APLICACION also TC "VJ")
    Remitos,           // ChkRemitosUNeg: only delivery notes addressed to the user's unit
    CabeceraPresente,  // only when the local V_MV_CPTE holds the voucher's header; a line of a
                       // voucher whose header this reception left out is left out too, any
                       // other is refused
};

struct CondicionClave {
    QString columna;     // as the statement names it: [NUMERO ASIENTO], IDCond_Cpra_Vta ...
    FormaClave forma;
};

// One entry of the lookup table: the received table names it serves, the table the row is
// looked up in (and written to), its conditions in order and its admission rule.
struct EntradaClave {
    QStringList tablas;
    QString tablaBuscada;
    std::vector<CondicionClave> condiciones;
    Admision admision = Admision::Siempre;
};

// The 41 entries, in the order a table name is compared.
const std::vector<EntradaClave>& EntradasClave();

// The first entry serving `tabla` (letter case ignored), or nullptr for a table the import
// does not write.
const EntradaClave* BuscarEntradaClave(const QString& tabla);

// The received key value of `columna`: the trimmed value at the column's position in the list.
// A column the list lacks raises ErrorVB 3265 "Falta la columna <C> en CONTROL.DAT" instead of
// taking another column's value.
QString ValorClave(const QString& campos, const QString& linea, const QString& columna,
                   const QString& separador);

// The same value exactly as received (blanks kept), for statements that compare with values the
// import itself stored as received.
QString ValorRecibido(const QString& campos, const QString& linea, const QString& columna,
                      const QString& separador);

// How the looked-up table stores its keys, so that a row sent again is found ("1" never finds a
// stored "   1"). Read once per table import from the copy rules and the table's columns.
struct FormaGuardada {
    bool leida = false;             // false: keys are looked up as received, trimmed
    GrupoTabla grupo = GrupoTabla::Otras;
    QHash<QString, long> anchos;    // text columns by upper-case name: their width
    QSet<QString> fechas;           // date columns by upper-case name

    bool EsFecha(const QString& columna) const;
    // Whether Texto gives the value as received for this column.
    bool ComoLlega(const QString& columna) const;

    // What the lookup of one entry needs of its conditions, worked out at its first line: every
    // line of the table asks the same. The stored text of a key: a column copied as received
    // keeps the received text; any other text is fitted to its width when the column is
    // narrower than 30 characters, else trimmed.
    struct Condicion {
        QString columna;        // the received name
        bool comoLlega = false;
        bool fecha = false;
        long ancho = 0;         // the width a text is fitted to; 0: trimmed only
        bool talonario = false;
    };
    mutable const EntradaClave* preparadaPara = nullptr;
    mutable std::vector<Condicion> condiciones;
    mutable QString sql;
};

// A statement with a "?" for each value, and the values in order.
struct ConsultaConValores {
    QString sql;
    std::vector<Valor> valores;
};

// SELECT * FROM <looked-up table> WHERE <conditions joined by AND>, each condition comparing its
// column with a bound value in its form. A key that is no number raises ErrorVB 13 "Valor no
// numérico en la columna <C>: <v>"; a TALONARIO of "null" is looked up as 1; a text
// "dd/mm/yyyy[ hh:mm[:ss]]" for a date column is looked up as that date.
ConsultaConValores ConsultaClave(const EntradaClave& entrada, const QString& campos, const QString& linea,
                                 const QString& codigoPuntoVenta, const QString& separador,
                                 const FormaGuardada& guardada = {});

// The stored form of the keys of `tabla` received as `recibida`, from gDBPrincipal.
FormaGuardada FormaGuardadaDe(const QString& recibida, const QString& tabla);

// Business-unit codes as the filters compare them: two whole numbers by value ("0002" is
// "   2"), anything else trimmed and without regard to case.
bool MismaUnidad(const QString& a, const QString& b);

// The per-line step of every table but MV_ASIENTOS: admission, the lookup, then the keyed write.
// A line not admitted is counted as left out by its rule, or refused for its missing header.
void ArmarConsultaClave(ImportacionTabla& imp);
