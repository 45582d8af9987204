#pragma once

#include <QDate>
#include <QString>

#include <optional>

// The run parameter (gParametroAdicional) of the sending window: blank for a send by hand, or
// one of the three unattended forms that fix the date range of the send.
enum class ModoEnvio {
    Interactivo,   // blank
    MesActual,     // "AUTOM": the first to the last day of the computer's month
    AyerYHoy,      // "AUTO": yesterday to today
    Rango,         // "r@id@desde-hasta": the requested range of a remote request
    Invalido       // none of the above: nothing is sent
};

struct ParametroEnvio {
    ModoEnvio modo = ModoEnvio::Interactivo;
    QString desde;                     // as the date boxes take them
    QString hasta;
    qint32 idSincro = 0;               // Rango only
    std::optional<bool> movimientos;   // Rango: r "1" ticks ChkMovimientos, "0" unticks it
};

// The parameter is trimmed and compared whole without regard to case; "AUTOM" is tested before
// "AUTO". Dates are dd/mm/yyyy counted from `hoy`.
ParametroEnvio LeerParametroEnvio(const QString& parametro, const QDate& hoy);

// The computer's date as the unattended send reads it; tests fix it.
QDate FechaComputadora();
// An invalid date returns to the real clock.
void FijarFechaComputadora(const QDate& fecha);
