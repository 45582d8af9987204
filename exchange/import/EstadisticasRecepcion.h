#pragma once

#include <QDateTime>
#include <QString>
#include <QStringList>

#include <array>

// What the table import counted for one destination table during a reception.
struct EstadisticaTabla {
    QString NombreTabla;          // empty for the spare slot
    qint32 Insertados = 0;
    qint32 Actualizados = 0;
    qint32 TotalRegistros = 0;    // lines read from the data file, as last posted
    QStringList Errores;          // one entry per error, in the order posted
};

// Slots 0 to 36 name the reported tables; slot 37 collects every other table and is never
// printed.
inline constexpr int CantidadEstadisticas = 38;
inline constexpr short SlotSobrante = 37;
using TablaEstadisticas = std::array<EstadisticaTabla, CantidadEstadisticas>;

// The names of slots 0 to 36, in report order.
const QStringList& TablasEstadistica();

// Names every slot, zeroes the counts and empties the error lists.
void InicializaEstadisticas(TablaEstadisticas& estadisticas);

// The first of slots 0 to 36 named `tabla` (letter case ignored); 37 when none is.
short IndiceEstadistica(const TablaEstadisticas& estadisticas, const QString& tabla);

// One event on a slot: "INS" and "UPD" add one, "TOT" replaces the line count with `valor`
// read as a whole number, "ERR" appends `valor` to the errors; anything else does nothing.
// Letter case of the event is ignored. A "TOT" that is no number raises ErrorVB 13; a count
// beyond the signed 32-bit range raises 6; a slot out of range raises 9.
void RegistraEstadistica(TablaEstadisticas& estadisticas, short indice, const QString& evento,
                         const QString& valor);

// The report's folder: TMP when TEMP is non-empty; when that gives nothing, the program
// folder's TMP (created when missing). Its file name for the moment `momento`.
QString CarpetaInformeHTML();
QString NombreInformeHTML(const QDateTime& momento);   // "Logging5-3-2021-9-7-2.htm"

// One line per table the reception touched, for the run's summary on the terminal:
// "  V_MV_CPTE: 240 leidos, 10 insertados, 230 actualizados, 0 rechazados" (the spare slot too).
QStringList ResumenEstadisticas(const TablaEstadisticas& estadisticas);

// The report's lines (without line ends); names and messages are HTML-escaped.
QStringList LineasInformeHTML(const TablaEstadisticas& estadisticas);

// Writes the report in Windows-1252 with CR LF for `momento` (now by default). Returns its
// path, or "" when it could not be written: a failing step is skipped silently, the
// reception goes on.
QString GeneraInformeHTML(const TablaEstadisticas& estadisticas,
                          const QDateTime& momento = QDateTime::currentDateTime());
