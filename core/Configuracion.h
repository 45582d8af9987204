#pragma once

#include "Valor.h"

#include <QString>

#include <functional>
#include <variant>
#include <vector>

// Settings of the business configuration table, loaded once per start-up into program-wide
// values so the rest of the program tests memory instead of the table.
extern bool gMostrarStockConsultas;
extern QString gTituloClientes;
extern QString gTituloProveedores;
extern bool gExigeClaveConsultaLike;
extern bool gUsaConsultaLike;
extern QString gCantidadDecimales;
// gConfidencialidad lives with the start-up values (ValoresGlobales.h).
extern bool gUsaMultilesMonedas;
extern bool gUsaFacturaProforma;
extern bool gUsaCCosto;
extern bool gUsaStockUDKG;
extern QString gUnidadMedidaM3;
extern QString gUnidadMedidaBL;
extern QString gUnidadMedidaKG;
extern qint16 gPeriodo;
extern bool gRazonSocialPorUneg;
extern bool gValidaCodigoBarra;
extern qint32 gColorFondo;
extern qint32 gColorLetra;
extern bool gModuloOrdenDeTrabajo;
extern bool gVModificaCPrecio;
extern bool gCModificaCPrecio;
extern bool gMaderera;
extern QString gMadTiras;
extern QString gMadP2;
extern QString gMadML;
extern QString gMadM2;
extern QString gMadHojas;
extern QString gMadMLP2;
extern QString gMadM2P2;
extern QString gMadMLM2;
extern QString gCuentaCtroDist;
extern Moneda gMaxDto;
extern Moneda gMaxDtoProforma;
extern bool gPideClaveStockNeg;
extern bool gPideClaveMarkUpBase;
extern bool gPideClaveLimiteCredito;
extern bool gBloqueoActivo;
extern bool gUsarFechaDia;
extern bool gLoteAutomaticoING;
extern bool gLoteAutomaticoINGOP;
extern qint16 gCondIvaEmpresa;
extern QString gTopDefault;

extern QString gTablaConfiguracion;   // the table Cfg and its companions read and write
extern QString gRutaDocTareas;        // program folder + "QLDOCTareas.qrx"
extern QString gUNegocio;             // the user's business unit, "   1" by default
// The scale-label mask and the decimals of label amounts (a text read as a number): nothing
// in this program sets them, so they stay empty.
extern QString gMascaraBalanza;
extern QString gDecimalesBalanza;

// How a stored text becomes a value.
enum class ClaseAjuste {
    Si,               // true exactly for "SI" (letter case ignored, blanks kept)
    SiRecortado,      // the same after removing surrounding blanks
    PresenteNoNo,     // false for a blank text or "NO", true for anything else
    NoNo,             // true unless the trimmed text is "NO"
    TextoRecortado,   // the text without surrounding blanks
    Texto,            // the text as read
    Entero,           // leading number, 16-bit, half to even; out of range raises error 6
    Color,            // leading number as a 32-bit colour
    Importe,          // leading number of the trimmed text, four decimals
};

// When a row of the table is read.
enum class CuandoAjuste {
    Siempre,
    SoloProgramaVentas,   // only under one of the suite's sales programs
    SoloSiCondIvaCero,    // only when the row before left gCondIvaEmpresa at 0
};

using DestinoAjuste = std::variant<bool*, QString*, qint16*, qint32*, Moneda*>;

struct FilaAjuste {
    const char* clave;
    DestinoAjuste destino;
    ClaseAjuste clase;
    const char* faltante;   // what a missing key (read as one blank) leaves, as text
    CuandoAjuste cuando = CuandoAjuste::Siempre;
};

// The 45 keys in load order.
const std::vector<FilaAjuste>& TablaAjustes();

// The executable names of the suite's sales programs (whose decimals come from
// "CantidadDecimalesVentas"), of its article-master program and of its purchases program:
// comma-separated lists of the settings file ([Programas] Ventas, MaestroArticulos, Compras),
// empty unless the installation names them.
std::vector<QString> ProgramasVentas();
std::vector<QString> ProgramasMaestroArticulos();
std::vector<QString> ProgramasCompras();
// Whether the running program (NombrePrograma) is one of the list, letter case ignored.
bool EsProgramaDe(const std::vector<QString>& programas);

// Converts a stored text by its class into the destination; raises ErrorVB when it cannot
// (the destination then keeps its content).
void AsignarAjuste(const FilaAjuste& fila, const QString& texto);

// The load itself, on any reader of keys: `leer` gives what Cfg gives (one blank for a
// missing key); `filaUsuario` reads the user's row (business unit and pro-forma flag).
// Every step passes over its own error silently, leaving the value it would have set.
void CargarValoresConfiguracion(const QString& carpetaPrograma,
                                const std::function<QString(const QString&)>& leer,
                                const std::function<void()>& filaUsuario);

// Loads every value above from the business configuration table (gDBPrincipal open) and the
// logged user's row of ta_usuarios. May be called again: every value is read afresh.
void CargarConfiguracion(const QString& carpetaPrograma);
