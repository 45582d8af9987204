/*
 * Turns the sending window's run parameter into a mode and a date range, counted from a given day.
 * It also keeps a fixed date that can replace the real clock for the unattended send. Blank stays
 * interactive, and "AUTOM" and "AUTO" are compared whole, ignoring case. Anything else goes
 * through the parser of the remote-request form, which returns Rango or Invalido.
 */
#include "ParametroEjecucion.h"

#include "RutinasComunes.h"

namespace {

// A default QDate is invalid, so until a date is fixed FechaComputadora reads the real clock.
QDate gFechaFija;

QString TextoFecha(const QDate& d)
{
    return d.toString(QStringLiteral("dd/MM/yyyy"));
}

bool EsEnteroSinSigno(const QString& t)
{
    // At most nine digits keeps `toInt` within qint32: 999,999,999 is below 2,147,483,647.
    if (t.isEmpty() || t.size() > 9)
        return false;
    for (QChar c : t)
        if (!c.isDigit() || c.unicode() > 127)
            return false;
    return true;
}

// r@id@desde-hasta: r one character, id a whole number, desde and hasta split at the first "-"
// after the second "@".
ParametroEnvio LeerRango(const QString& p)
{
    ParametroEnvio r;
    r.modo = ModoEnvio::Invalido;
    const qsizetype primera = p.indexOf(QLatin1Char('@'));
    // The first "@" must sit at index 1, so `r` is exactly one character.
    if (primera != 1)
        return r;
    const qsizetype segunda = p.indexOf(QLatin1Char('@'), primera + 1);
    if (segunda < 0)
        return r;
    const QString id = p.mid(primera + 1, segunda - primera - 1);
    if (!EsEnteroSinSigno(id))
        return r;
    const QString resto = p.mid(segunda + 1);
    // The split is at the first "-" only: "x@12@A-B-C" gives desde "A" and hasta "B-C". An empty
    // desde or hasta is still accepted.
    const qsizetype guion = resto.indexOf(QLatin1Char('-'));
    if (guion < 0)
        return r;
    r.modo = ModoEnvio::Rango;
    r.idSincro = id.toInt();
    r.desde = resto.left(guion);
    r.hasta = resto.mid(guion + 1);
    // Any other `r` leaves `movimientos` empty, so the check box is left as it was.
    if (p[0] == QLatin1Char('1'))
        r.movimientos = true;
    else if (p[0] == QLatin1Char('0'))
        r.movimientos = false;
    return r;
}

} // namespace

ParametroEnvio LeerParametroEnvio(const QString& parametro, const QDate& hoy)
{
    const QString p = parametro.trimmed();
    ParametroEnvio r;
    if (p.isEmpty())
        return r;
    if (p.compare(QLatin1String("AUTOM"), Qt::CaseInsensitive) == 0) {
        r.modo = ModoEnvio::MesActual;
        // The month is padded to two digits, so month 3 gives "03" and desde reads "01/03/…".
        const QString mes = QStringLiteral("%1").arg(hoy.month(), 2, 10, QLatin1Char('0'));
        const QString anio = QString::number(hoy.year());
        r.desde = QStringLiteral("01/") + mes + QLatin1Char('/') + anio;
        // The last day comes from DiasDelMes for the same month and year texts, padded the same
        // way.
        r.hasta = QStringLiteral("%1").arg(DiasDelMes(mes, anio), 2, 10, QLatin1Char('0')) + QLatin1Char('/') + mes +
                  QLatin1Char('/') + anio;
        return r;
    }
    if (p.compare(QLatin1String("AUTO"), Qt::CaseInsensitive) == 0) {
        r.modo = ModoEnvio::AyerYHoy;
        r.desde = TextoFecha(hoy.addDays(-1));
        r.hasta = TextoFecha(hoy);
        return r;
    }
    return LeerRango(p);
}

QDate FechaComputadora()
{
    return gFechaFija.isValid() ? gFechaFija : QDate::currentDate();
}

void FijarFechaComputadora(const QDate& fecha)
{
    gFechaFija = fecha;
}
