#pragma once

#include "Valor.h"

#include <QString>
#include <QStringList>

#include <optional>
#include <vector>

// Cancelling a transmission: the rows it marked as sent are set back to 0 so that a later
// send carries them again, its application records are deleted and its header is flagged
// cancelled. Works on gDBPrincipal and shows its progress in gDisplay.

// The tables whose marks a cancellation resets, in the order it resets them.
const QStringList& TablasAnulacion();

// One key of a row: the name as ClavesTabla gives it (brackets kept), the row's value and the
// column's ADO type code.
struct ClaveFila {
    QString nombre;
    Valor valor;
    long tipoAdo = 0;
};

// The condition on one key: "NAME = literal" with a literal of the column's type (quoted text
// with apostrophes doubled, a number with ".", a date as the suite writes dates), or
// "NAME IS NULL" for a null.
QString CondicionClave(const ClaveFila& clave);

// The reset of one row: "UPDATE <tabla> SET TRANSMISION = 0 WHERE <keys> AND TRANSMISION = n";
// nullopt when every key is null, since such a row names no row at all.
std::optional<QString> SentenciaReinicio(const QString& tabla, const std::vector<ClaveFila>& claves,
                                         qint32 NroTransmision);

// Cancels send `NroTransmision` ("T", or "R" for a retransmission, any letter case; any other
// kind does nothing): the marks by the number, the register row of that kind. True
// when the header was flagged cancelled: every marked row was reset. A stop by the user, a
// table that could not be read or a row that could not be reset leaves the header unflagged,
// so the transmission is offered for cancelling again and a new run finishes the work.
bool AnulaTransmision(qint32 NroTransmision, const QString& TipoTransmision);
