#pragma once

#include <QLocale>
#include <QString>

#include <functional>
#include <optional>
#include <vector>

// The rules of the list lookup window, free of widgets: what the window computes from its
// statement, its column widths, its keys and its result, so that tests need no window.

// The table a statement reads: the text after the first "from" up to the next blank, trimmed
// (the statement carries a blank after its last word).
QString TablaDeSentencia(const QString& sql);

// Whether the statement is an article lookup (it mentions "articulos" anywhere): stock colours
// and the shortage report.
bool EsConsultaArticulo(const QString& sql);
// Whether it reads the article views whose price columns take the configured price names.
bool EsSentenciaArticulo(const QString& sql);

// A column's width in letters "X": the field's defined size, 12 for currency and numeric
// fields, at most 60; a non-article statement with `valoresDefault` exactly "@10" adds ten.
int LetrasColumna(int tipoAdo, long tamano, bool sentenciaArticulo, const QString& valoresDefault);

// The header of a column: the field's name, or in an article statement for PRECIO1 to
// PRECIO8 the configured name NOM_PCLASE1 to NOM_PCLASE8 (`cfg` gives one blank when missing).
QString EncabezadoColumna(const QString& campo, bool sentenciaArticulo,
                          const std::function<QString(const QString&)>& cfg);

// Stock level of an article row, 1 to 4, from its order point and stock as texts; an empty
// value counts as 0. A text that is no number raises ErrorVB 13.
int NivelStock(const QString& puntoPedido, const QString& stock);

// Whether a row whose return value is `valor` starts ticked: `valoresDefault` split at ",",
// items trimmed and compared whole without regard to case; a blank value never ticks.
bool MarcadaPorDefecto(const QString& valor, const QString& valoresDefault);

// ---- Column widths, in twips ----

// The widths the width file gives the columns of `tabla`: records in file order, the last
// matching one winning column by column. Reading ends silently at the first fault (fewer widths
// than columns, a width that is no number, an unreadable file), keeping what was applied.
// A missing file gives no widths. Widths are written in the C form; one with a decimal comma
// (written by a decimal-comma machine before) reads as well.
std::vector<std::optional<double>> LeerAnchosGuardados(const QString& ruta, const QString& tabla, int columnas);

// Rewrites the width file in `carpeta`: every record of other tables kept in order, then one
// record for `tabla`. Written to CONSULTASLEN.AUX first, which then replaces CONSULTASLEN.QRX in
// one rename, so a failed save leaves the old file whole; the widths in the C form, whatever
// the locale. Errors raise ErrorVB.
void GrabarAnchosGuardados(const QString& carpeta, const QString& tabla, const std::vector<double>& anchos);

// What CalcularAncho sets from the columns' widths and the screen's width.
struct MedidasLista {
    double lista = 0;       // ListView1's width
    double picFields = 0;   // picFields' width
    double barra = 0;       // HScroll1's width
    int maximo = 0;         // HScroll1's maximum
    double ventana = 0;     // the window's width
};
MedidasLista CalcularMedidas(const std::vector<double>& anchos, double anchoPantalla);

// The layout a resize gives, from the window's size and the controls' current sizes.
struct EntradaDisposicion {
    double ancho = 0, alto = 0;                    // the window
    double altoFrame = 375, altoBarra = 255;       // Frame1, HScroll1
    double anchoAceptar = 1695, anchoCancelar = 1695, anchoNuevo = 1095;
    bool nuevaVisible = true;                      // CmdNueva
};
struct Disposicion {
    double altoPic = 0, anchoPic = 0, altoLista = 0, anchoLista = 0;
    double arribaFrame = 0, anchoFrame = 0;
    double arribaBarra = 0, anchoBarra = 0;
    double izqAceptar = 0, anchoAceptar = 0, izqCancelar = 0, anchoCancelar = 0, izqNueva = 0;
    double anchoLabel = 0;
};
Disposicion CalcularDisposicion(const EntradaDisposicion& e);

// ---- Server filter (F5) ----

struct FiltroServidor {
    QString sql;        // the new statement
    QString base;       // the new search base
    QString cola;       // the ORDER BY / GROUP BY tail kept at the end
    QString textoCaja;  // the box's text as the user sees it before it is cleared
};
// Adds the condition on `campo` to the statement: the user's text always as a quoted literal.
FiltroServidor ArmarFiltroServidor(const QString& sql, const QString& base, const QString& campo,
                                   const QString& texto, bool usaLike);

// ---- Keys and quantities ----

// The search box's text after a typing key in the list; nullopt for a key that types nothing.
// Letters, digits and the codes 47 to 93 append their character, Space when the list has no
// check boxes, keypad digits "0" to "9", keypad operators their character; Backspace deletes
// the last character; function keys append nothing.
std::optional<QString> TextoTecleado(const QString& texto, int codigo, bool checkBoxes);

// A quantity is shown in the regional form (Regional.h: "1,0" on a decimal-comma machine),
// except the quantity 0, which is the text "0.00" as it stands; neither is grouped, so both read
// back whole in the regional form.
struct Cantidad {
    QString texto;
    bool marcada = false;
};
// The quantity the prompt offers for a row's quantity text: its number in the regional form,
// which the answer is read in. A quantity that came from the database ("1.500", the C form)
// is offered as "1,500" on a decimal-comma machine: offered as it stands, accepting it would
// read one thousand five hundred.
QString CantidadOfrecida(const QString& actual, const QLocale& local);
// The quantity prompt's answer, read whole in the regional form (NumeroEscrito): a blank (the
// prompt cancelled) or 0 is no quantity; a text that is no number gives nothing, to be refused.
std::optional<Cantidad> CantidadIngresada(const QString& respuesta, const QLocale& local);
Cantidad CantidadMas(const QString& actual, const QLocale& local);             // Insert
// Delete: the tick stays as it is (`marcada`) unless the quantity reaches 0.
Cantidad CantidadMenos(const QString& actual, bool marcada, const QLocale& local);

// ---- Commands ----

struct ProgramaMantenimiento {
    QString clave;       // the MenuExes key, "SHELL:" + program
    QString argumento;
};
ProgramaMantenimiento ProgramaDeTabla(const QString& tabla);

// The shortage row of an article: id fitted to 25 characters, every value a quoted literal.
QString SentenciaFaltante(const QString& fechaHora, const QString& id, const QString& descripcion,
                          const QString& usuario);
