#pragma once

#include "Valor.h"

#include <QString>

class VistaEnvio;

// The control totals an unattended send reports to the remote control server: one call of
// sp_ActualizaControlTransmision per accounting row, per franchise cash row, or per group of
// franchise vouchers.

struct DatosControl {
    QString codigoCta;        // FTP_CODIGOCTA, trimmed
    qint32 idSincro = 0;
    QString tpv;              // TPV_CODIGO, trimmed
    qint64 transmision = 0;   // the number the send reserved and recorded
    bool franquicia = false;
    QString desde;            // the date boxes (accounting rows)
    QString hasta;
};

// One row to report: kind ('A' or 'V'), date, branch, code, business unit and table as read;
// the sender's amount and count.
struct FilaControl {
    QString tipo;
    QString fecha;
    QString sucursal;
    QString codigo;
    QString unegocio;
    QString tabla;
    Moneda importe;
    Moneda cantidad;
    qint64 transmision = 0;
};

// "exec sp_ActualizaControlTransmision" with its thirteen arguments; every text quoted with
// its apostrophes doubled.
QString SentenciaControlTransmision(const DatosControl& datos, const FilaControl& fila);

// The three result sets the rows come from.
QString ConsultaControlAsientos(const QString& desde, const QString& hasta);
QString ConsultaControlComprobantes(qint64 transmisionEnviada);
QString ConsultaControlCaja();

struct ResultadoControl {
    bool conectado = false;   // the remote control server could be reached
    int enviadas = 0;         // calls the server accepted
    int rechazadas = 0;       // calls whose errors were shown (and logged)
};

// Connects to the remote control server, reads the rows on gDBPrincipal and sends them on
// gDBRemota, reporting progress on the pop-up labels of `vista`. A refused row shows its first
// error in a box with no title and the next row follows.
ResultadoControl EnviarControlTransmision(const DatosControl& datos, VistaEnvio& vista);
