#pragma once

#include <QDateTime>
#include <QString>
#include <QStringList>

#include <optional>
#include <utility>
#include <vector>

// The register of transmissions (MV_TRANSMISIONES) as the sending side writes it, and the
// texts of a send, always in one fixed form whatever the locale: dates "dd/MM/yyyy", times
// "HH:mm:ss".

QString TextoFechaEnvio(const QDate& fecha);          // "dd/MM/yyyy"
QString TextoHoraEnvio(const QTime& hora);            // "HH:mm:ss"
QString TextoFechaHoraEnvio(const QDateTime& momento); // "dd/MM/yyyy HH:mm:ss"

// A transmission number as the boxes hold it: a whole number, surrounding blanks allowed.
// Anything else ("5 OR 1=1", "", "1.5") is none, so no text ever reaches a statement as a number.
std::optional<qlonglong> NumeroTransmisionValido(const QString& texto);
// The register's column is an int: a send is recorded, reserved and cancelled only under a
// number from 1 to 2,147,483,647.
inline constexpr qlonglong kMayorTransmision = 2147483647;
inline bool TransmisionEnRango(qlonglong numero) { return numero >= 1 && numero <= kMayorTransmision; }
inline const QString kTransmisionFueraDeRango =
    QStringLiteral("El n\u00famero de transmisi\u00f3n debe estar entre 1 y 2147483647");

// The highest TRANSMISION of the send rows ('T' and 'R'); 0 when there is none. Rows of
// receptions ('E') have their own sequence. Raises the database's error.
qlonglong MayorTransmisionRegistrada();

// Whether a send row ('T' or 'R') holds the number. Raises the database's error.
bool ExisteEnvio(qlonglong numero);

// The statement that closes a send's row with its total and end time; the 'R' row when a
// retransmit box was ticked, else the 'T' row. Given the archive delivered, the row records
// it in UBICACION_ARCHIVO, so a later answer to the same request can tell its sends apart.
QString SentenciaCierreTransmision(qlonglong numero, qint64 registros, const QDateTime& fin, bool retransmision,
                                   const QString& archivo = {});

// The lines of LOG.DAT: one per send row of the transmission in MV_TRANSMISIONESLOG (TIPO 'T',
// ID order), amounts with "." so every line keeps its seven fields. Raises the database's error.
QStringList LineasLogTransmision(qlonglong numero);

// The rows a send wrote, table by table, from its send rows of MV_TRANSMISIONESLOG (ID order):
// the tables that sent rows only. Raises the database's error.
std::vector<std::pair<QString, qint64>> RegistrosPorTablaEnvio(qlonglong numero);
