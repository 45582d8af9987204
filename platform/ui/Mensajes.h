#pragma once

#include <QDate>
#include <QString>
#include <QStringList>

#include <functional>
#include <vector>

class QDialog;

// Answer codes of a message box, as the program's rules test them.
inline constexpr int vbOK = 1;
inline constexpr int vbCancel = 2;
inline constexpr int vbAbort = 3;
inline constexpr int vbRetry = 4;
inline constexpr int vbIgnore = 5;
inline constexpr int vbYes = 6;
inline constexpr int vbNo = 7;

// Style codes: buttons + icon + default button, added together as the rules write them.
inline constexpr int vbOKOnly = 0;
inline constexpr int vbOKCancel = 1;
inline constexpr int vbAbortRetryIgnore = 2;
inline constexpr int vbYesNoCancel = 3;
inline constexpr int vbYesNo = 4;
inline constexpr int vbRetryCancel = 5;
inline constexpr int vbCritical = 16;
inline constexpr int vbQuestion = 32;
inline constexpr int vbExclamation = 48;
inline constexpr int vbInformation = 64;
inline constexpr int vbDefaultButton1 = 0;
inline constexpr int vbDefaultButton2 = 256;
inline constexpr int vbDefaultButton3 = 512;

// The one way the program asks the operator anything. Three modes:
//  - Interactivo: Qt dialogs;
//  - Guion (tests): answers come from a queue the test fills, and every question is recorded;
//    a question nobody queued an answer for fails the test at once and gets a "cancel" answer,
//    so a test can never hang on a box;
//  - Desatendido: nothing is shown, the question goes to the error log QLERR.LOG and
//    gets a fixed answer that never asks to try again (see RespuestaDesatendida).
namespace Mensajes {

enum class Modo { Interactivo, Guion, Desatendido };

void FijarModo(Modo modo);
Modo ModoActual();   // before FijarModo: Interactivo with a display, Desatendido without

// True when windows can be shown: a real Qt platform (not offscreen/minimal) and a
// DISPLAY or WAYLAND_DISPLAY to show them on.
bool HayPantalla();

// The mode the start-up sets: unattended when the run asks for it (run parameter, host-name
// run) or when there is no display to show a box on.
Modo ModoParaArranque(bool corridaDesatendida);

struct OpcionesCaja {
    // Answer given in an unattended run instead of the style's default; for a caller whose
    // Yes means "try again", vbNo. 0: the default answer. Retry is never given.
    int respuestaDesatendida = 0;
    // The caller writes its own log line (an error reporter): no line from the service.
    bool sinLineaLog = false;
    // The routine the service's log line names; the title when empty. A box that shows a
    // database's words with no title of its own still says in the log where it came from.
    QString rutina{};
};

// MsgBox(texto, estilo, titulo) -> vbOK..vbNo. Captions "Aceptar", "Cancelar", "Anular",
// "Reintentar", "Omitir", "Sí", "No". An empty title shows the application's name.
int MsgBox(const QString& texto, int estilo = vbOKOnly, const QString& titulo = {},
           const OpcionesCaja& opciones = {});

// InputBox: the text typed, "" when cancelled (as the rules expect).
QString InputBox(const QString& texto, const QString& titulo = {},
                 const QString& predeterminado = {});

struct PedidoArchivo {
    bool guardar = false;   // save dialog; else open
    QString titulo{};
    QString filtro{};       // "desc|*.ext|desc2|*.a;*.b", as the rules write it
    QString carpeta{};      // initial folder
    QString nombre{};       // initial file name
};
// The chosen path, "" when cancelled.
QString ElegirArchivo(const PedidoArchivo& pedido);

// The chosen date; an invalid QDate when cancelled.
QDate ElegirFecha(const QString& titulo = {}, const QDate& inicial = {});

// Shows one of the program's modal windows; QDialog::Accepted or QDialog::Rejected.
// Unattended: not shown, Rejected.
int MostrarModal(QDialog& ventana);

// Work that must not stay half-done while a person reads a box (an open group of database
// writes holds other programs waiting) registers what to do first: it runs before every box,
// dialog and modal window waits, also for the script that stands in for the person in tests;
// never unattended, where nothing waits. The answer is the key to take it back.
int AntesDeEsperar(std::function<void()> accion);
void QuitarAntesDeEsperar(int clave);
// Runs that work now: a window that reads, on a connection of its own, what the run wrote does
// so before it loads (never unattended).
void PrepararEspera();

// The Qt filter for a "desc|*.ext" filter: "desc (*.ext)", pairs joined by ";;".
QString FiltroQt(const QString& filtroVB);

// What an unattended run answers a box of this style (see OpcionesCaja).
int RespuestaDesatendida(int estilo, int pedida = 0);

// ---- Scripted mode (tests) ----

enum class ClasePregunta { Caja, Entrada, Archivo, Fecha, Ventana };

struct Pregunta {
    ClasePregunta clase = ClasePregunta::Caja;
    QString texto;    // box and input: the text; file: the filter; window: its objectName
    int estilo = 0;   // box: the style
    QString titulo;   // title (window: its windowTitle)
};

// Scripted mode with an empty queue. Each question that has no fitting answer calls
// alFallar with a description (the test main turns it into a test failure at once); without
// it, the faults are kept for TerminarPrueba.
void IniciarPrueba(std::function<void(const QString&)> alFallar = {});
// Ends the scripted test: returns one line per fault (answers queued and never used,
// questions without answer not yet reported), then resets to an empty queue.
QStringList TerminarPrueba();

void Responder(int codigo);                   // next box
void ResponderTexto(const QString& texto);    // next input box
void ResponderRuta(const QString& ruta);      // next file dialog ("" = cancelled)
void ResponderFecha(const QDate& fecha);      // next date picker (invalid = cancelled)
void ResponderVentana(std::function<void(QDialog&)> accion);   // next modal window: the
                                              // action fills it and calls accept()/reject()

const std::vector<Pregunta>& Preguntas();     // what was asked, in order
int RespuestasPendientes();

} // namespace Mensajes

// The rules call these as free functions.
using Mensajes::InputBox;
using Mensajes::MsgBox;
