#pragma once

#include <QDateTime>
#include <QString>

// Small routines every part of the program calls: file tests and copies, one-line writes, the
// token cutter of the package importer, the text-to-truth rule and the date patterns.

// Whether the file can be opened for reading. The name is matched without regard to letter
// case (peers write "Control.dat", readers ask for "CONTROL.DAT"); a folder is no file.
// ExisteArchivo first removes every double quote from the path; PuedeAbrirArchivo takes the
// path as it is. Neither raises.
bool ExisteArchivo(const QString& ruta);
bool PuedeAbrirArchivo(const QString& ruta);

// The path of an existing file as ExisteArchivo finds it (letter case resolved), or "".
QString RutaArchivoExistente(const QString& ruta);

// Copies a file of any size. The copy is written under a temporary name in the destination's
// folder and renamed at the end, so a failure leaves the old destination or none, never half a
// file. False when the source does not pass ExisteArchivo, when source and destination are
// the same file (nothing is touched), or when any step fails.
bool CopiarArchivo(const QString& origen, const QString& destino);

// Writes the line and CR LF in Windows-1252: `sobrescribir` empties the file first, otherwise
// the line is appended (the file is created when missing). Then lets pending window events
// run. A path that cannot be written simply produces nothing.
void GrabaLinea(const QString& ruta, const QString& linea, bool sobrescribir);

// VB's Trim: blanks only. A TAB is a package field separator and must survive.
QString SinBlancos(const QString& texto);
QStringView SinBlancosVista(QStringView texto);
// A key text as the databases compare it: blanks at its end and letter case aside. Leading
// blanks count ("   1" and "1" are two keys).
QString ComoClaveComparada(const QString& texto);

// How the list routines search for a separator: without regard to letter case. One of ASCII
// signs only (a TAB, a comma) is found alike as it stands, which is much quicker.
Qt::CaseSensitivity CasoSeparador(QStringView separador);

// Token `numero` (from 1) of a separated text. The text and every token lose surrounding
// blanks (blanks only: a TAB is data); the separator is one character, found without regard to
// letter case. A text ending with the separator has one more, empty, token; a number before the
// first or after the last token gives "". Part of the package format.
QString ExtraerToken(const QString& texto, int numero, const QString& separador);

// With `porDefecto` true only "FALSE", "FALSO", "0", "NO" and "N" are false; with it false only
// "TRUE", "VERDADERO", "1", "SI" and "S" are true. Letter case is ignored, blanks are not
// removed.
bool TextoABooleano(const QString& texto, bool porDefecto);

// The program's date and time patterns, as the suite writes them.
QString FormatoFechaHora();   // "dd/mm/yy hh:mm"
QString FormatoFecha();       // "dd/mm/yy"
QString FormatoHora();        // "hh:mm"

// A date written with one of those patterns: d, dd, m, mm, yy, yyyy, h, hh, n, nn, s, ss, the
// rest copied. "m"/"mm" right after an hour (or right before seconds) is minutes.
QString FormatearFecha(const QDateTime& momento, const QString& patron);

// Days of the month: month and year texts read as whole numbers (error 13 for a text that is
// no number); a month out of 1..12 rolls over as calendar arithmetic does (13 is next January).
int DiasDelMes(const QString& mes, const QString& anio);

class CajaImagen;

// A horizontal percentage bar on the picture box: the box is cleared, the caption (the text,
// a blank, the whole percentage without leading zeros, 0 giving no digits, and "%") is printed
// centred, and a box from the left edge to the percentage, in the colour &HBBGGRR, is drawn
// over it inverting what lies below (not-XOR pen), so the caption stays readable on the bar.
void DibujarPorcentaje(CajaImagen& caja, double porcentaje, quint32 color, const QString& texto);
// The caption DibujarPorcentaje prints.
QString TextoPorcentaje(double porcentaje, const QString& texto);

// The fiscal period of MV_EJERCICIOS that holds the date (both bounds included); 0 when none
// does or the text is no date. Errors of the query reach the caller.
qint16 PeriodoDeFecha(const QString& fecha);

// The operation date: the database server's date and time to the second. When the server gives
// no row: FECHAOPERHASTA of the configuration when UTILIZARFECHADIA is on and it is a date,
// else the computer's clock; without a usable business connection, the computer's clock.
QDateTime FechaOperacion();
