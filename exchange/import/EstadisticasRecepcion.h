#pragma once

#include <QDateTime>
#include <QString>
#include <QStringList>

#include <array>
#include <vector>

// The errors the reception met for one destination table. Its counts are the run's per-table
// counts (ConteoTabla below), which the summary and the report both print: one count, one figure.
struct EstadisticaTabla {
    QString NombreTabla;          // empty for the spare slot
    QStringList Errores;          // one entry per error, in the order posted
};

// Slots 0 to 36 name the reported tables; slot 37 collects every other table and is never
// printed.
inline constexpr int CantidadEstadisticas = 38;
inline constexpr short SlotSobrante = 37;
using TablaEstadisticas = std::array<EstadisticaTabla, CantidadEstadisticas>;

// The names of slots 0 to 36, in report order.
const QStringList& TablasEstadistica();

// Names every slot and empties the error lists.
void InicializaEstadisticas(TablaEstadisticas& estadisticas);

// The first of slots 0 to 36 named `tabla` (letter case ignored); 37 when none is.
short IndiceEstadistica(const TablaEstadisticas& estadisticas, const QString& tabla);

// One event on a slot: "ERR" (letter case ignored) appends `valor` to the slot's errors; any other
// event does nothing. A slot out of range raises ErrorVB 9.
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
};
inline constexpr int CantidadMotivosOmision = 6;

// How a summary tells `n` lines left out for `motivo`: "3 de otra unidad de negocio".
QString TextoOmision(MotivoOmision motivo, qint64 n);

// What a reception did to one table, for the run's summary and its report. Every line read that
// carries data is counted once in exactly one of the six counts after it; a blank line (nothing
// left once "null" is taken out) is no record and is counted nowhere.
struct ConteoTabla {
    QString Tabla;
    qint64 Leidos = 0;         // lines read from its file that carry data
    qint64 Insertados = 0;     // rows added
    qint64 Actualizados = 0;   // rows written over with other values (a voucher received again
                               // replaces its lines)
    qint64 SinCambios = 0;     // rows written over whose received values were those held
    qint64 Omitidos = 0;       // lines a rule left unwritten, by motive below
    qint64 Rechazados = 0;     // lines refused for their content, each in the table's error file
    qint64 NoGrabados = 0;     // lines a failure not theirs left unwritten (another connection's
                               // lock, a full disk): a reception of the package again writes them
    std::array<qint64, CantidadMotivosOmision> OmitidosPor{};
    qint64 InsertadosOActualizados = 0;   // rows written of a voucher whose replaced rows the
                                          // database did not count: added or written over,
                                          // nobody knows how many of each
};

// The count of `tabla` (letter case ignored), added at the end when it has none yet.
ConteoTabla& ConteoDe(std::vector<ConteoTabla>& conteos, const QString& tabla);

// What of a table's lines was neither inserted nor updated, as its summary line ends:
// "5 sin cambios, 3 omitidos (3 de otra unidad de negocio), 0 rechazados", after
// "2 insertados o actualizados (desconocido cuántos de cada uno), " when there are such, and
// lines not written, when any: ", 555 no grabados (quedan para la proxima recepcion del paquete)".
QString RestoConteo(const ConteoTabla& conteo);

// "555 no grabados (quedan para la proxima recepcion del paquete)"; `masculino` false says
// "no grabadas", for lines.
QString TextoNoGrabados(qint64 n, bool masculino = true);

// One line per table the reception touched, in the order they were first counted:
// "  V_MV_CPTE: 240 leidos, 10 insertados, 220 actualizados, 5 sin cambios, 5 omitidos (5 de
// otra unidad de negocio), 0 rechazados".
QStringList ResumenConteos(const std::vector<ConteoTabla>& conteos);

// The report's lines (without line ends); names and messages are HTML-escaped. Each listed
// table's row has its five columns (Tabla, Registros Insertados, Registros Actualizados, Total
// Registros, Cantidad Errores) with the figures of `conteos`, as the summary prints them: the
// inserted, the updated and the lines read; its errors are the slot's. The lines read that a
// row's inserted and updated do not account for (unchanged, left out by a rule, refused, either
// inserted or updated) are told below the table, one line per such table, so that a row always
// adds up. When some are either, the inserted and the updated are each told unknown, with the
// least and the most they can be: "desconocido (4 a 6)".
QStringList LineasInformeHTML(const TablaEstadisticas& estadisticas, const std::vector<ConteoTabla>& conteos);

// Writes the report in Windows-1252 with CR LF for `momento` (now by default), under the
// moment's name or, when a report already has it, the name with "_2", "_3"... before ".htm".
// Returns its path, or "" when it could not be written (nothing of it is left, and `motivo`
// says why): the reception goes on.
QString GeneraInformeHTML(const TablaEstadisticas& estadisticas, const std::vector<ConteoTabla>& conteos,
                          const QDateTime& momento = QDateTime::currentDateTime(), QString* motivo = nullptr);
