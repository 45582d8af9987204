#pragma once

#include <QDateTime>
#include <QString>
#include <QStringList>

#include <array>
#include <vector>

// What the table import counted for one destination table during a reception.
struct EstadisticaTabla {
    QString NombreTabla;          // empty for the spare slot
    qint32 Insertados = 0;
    qint32 Actualizados = 0;
    qint32 Omitidos = 0;          // lines a rule left unwritten (another unit's, a blank one...)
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

// One event on a slot: "INS", "UPD" and "OMI" add one, "TOT" replaces the line count with `valor`
// read as a whole number, "ERR" appends `valor` to the errors; anything else does nothing.
// Letter case of the event is ignored. A "TOT" that is no number raises ErrorVB 13; a count
// beyond the signed 32-bit range raises 6; a slot out of range raises 9.
void RegistraEstadistica(TablaEstadisticas& estadisticas, short indice, const QString& evento,
                         const QString& valor);

// The report's folder: TMP when TEMP is non-empty; when that gives nothing, the program
// folder's TMP (created when missing). Its file name for the moment `momento`.
QString CarpetaInformeHTML();
QString NombreInformeHTML(const QDateTime& momento);   // "Logging5-3-2021-9-7-2.htm"

// Why a line read was left unwritten by a rule of the reception, though nothing in it was
// wrong. In the order a summary tells them.
enum class MotivoOmision {
    OtraUnidad,       // of another business unit than the one received (the unit field, the
                      // sales and delivery-note boxes), or a line of a voucher whose header was so
    SoloAltas,        // its row is held already and "Permitir Solo ALTAS" is ticked
    CuentaExistente,  // an account file's account held already, not a placeholder
    TipoExistente,    // a voucher type held already: the head office keeps its own
    TablaSinGrabar,   // a table whose lines the head office never writes
    TablaNoMarcada,   // a table the package carries that this reception was not asked for
    EnBlanco,         // a line without a value
};
inline constexpr int CantidadMotivosOmision = 7;

// How a summary tells `n` lines left out for `motivo`: "3 de otra unidad de negocio".
QString TextoOmision(MotivoOmision motivo, qint64 n);

// What a reception did to one table, for the run's summary: the slots above are the report's,
// share the spare slot among tables and count a voucher's lines nowhere. Every line read is
// counted once in exactly one of the five counts after it.
struct ConteoTabla {
    QString Tabla;
    qint64 Leidos = 0;         // lines read from its file
    qint64 Insertados = 0;     // rows added
    qint64 Actualizados = 0;   // rows written over with other values (a voucher received again
                               // replaces its lines)
    qint64 SinCambios = 0;     // rows written over whose received values were those held
    qint64 Omitidos = 0;       // lines a rule left unwritten, by motive below
    qint64 Rechazados = 0;     // lines refused, each in the table's error file
    std::array<qint64, CantidadMotivosOmision> OmitidosPor{};
};

// The count of `tabla` (letter case ignored), added at the end when it has none yet.
ConteoTabla& ConteoDe(std::vector<ConteoTabla>& conteos, const QString& tabla);

// One line per table the reception touched, in the order they were first counted:
// "  V_MV_CPTE: 240 leidos, 10 insertados, 220 actualizados, 5 sin cambios, 5 omitidos (5 de
// otra unidad de negocio), 0 rechazados".
QStringList ResumenConteos(const std::vector<ConteoTabla>& conteos);

// The report's lines (without line ends); names and messages are HTML-escaped.
QStringList LineasInformeHTML(const TablaEstadisticas& estadisticas);

// Writes the report in Windows-1252 with CR LF for `momento` (now by default), under the
// moment's name or, when a report already has it, the name with "_2", "_3"... before ".htm".
// Returns its path, or "" when it could not be written (nothing of it is left, and `motivo`
// says why): the reception goes on.
QString GeneraInformeHTML(const TablaEstadisticas& estadisticas,
                          const QDateTime& momento = QDateTime::currentDateTime(), QString* motivo = nullptr);
