// The shared routines that read the business database.
#include "Configuracion.h"
#include "ConfiguracionTabla.h"
#include "DB_Dll.h"
#include "RutinasComunes.h"

namespace {

// Drops the milliseconds, e.g. 10:15:30.750 gives 10:15:30.
QDateTime AlSegundo(QDateTime momento)
{
    const QTime t = momento.time();
    momento.setTime(QTime(t.hour(), t.minute(), t.second()));
    return momento;
}

// A date value is taken as it is; any other value is read from its text by AFecha.
QDateTime FechaDeValor(const Valor& v)
{
    return v.EsFecha() ? v.Fecha() : AFecha(v.Texto());
}

} // namespace

qint16 PeriodoDeFecha(const QString& fecha)
{
    if (!EsFecha(fecha))
        return 0;
    // The date goes into the SQL as a dd/MM/yyyy literal, and both bounds are inclusive.
    const QString literal = AFecha(fecha).toString(QStringLiteral("dd/MM/yyyy"));
    QString sql = QStringLiteral("Select * from MV_EJERCICIOS  with(nolock)  where [FECHA DESDE] <= '") + literal +
                  QStringLiteral("' and [FECHA HASTA] >= '") + literal + QStringLiteral("'");
    ado::Recordset rs;
    gDBPrincipal->AbrirRecordset(sql, rs, nullptr, 0, 1);
    qint16 periodo = 0;
    if (!rs.BOF_() && !rs.EOF_()) {
        const Valor v = rs.Fields("Periodo").Value();
        // A null or empty Periodo gives 0; otherwise its text passes through NumeroInicial and
        // CInt and is narrowed to qint16.
        periodo = v.EsNuloOVacio() ? 0 : qint16(Valor(NumeroInicial(v.Texto())).CInt());
    }
    gDBPrincipal->CierraRecordset(rs);
    return periodo;
}

QDateTime FechaOperacion()
{
    const QDateTime reloj = AlSegundo(QDateTime::currentDateTime());
    DB_Dll& db = *gDBPrincipal;
    // Without an open connection, the computer's clock is returned and the database is not
    // touched.
    if (!db.gOpenFlag || db.gCnn.State() != ado::adStateOpen)
        return reloj;
    QDateTime resultado = reloj;
    ado::Recordset rs;
    try {
        QString sql = QStringLiteral("select  getDate() as fecha");
        db.AbrirRecordset(sql, rs, nullptr, 0, 1);
        if (!rs.BOF_() && !rs.EOF_()) {
            resultado = AlSegundo(FechaDeValor(rs.Fields("fecha").Value()));
        } else if (gUsarFechaDia) {
            const QString hasta = Cfg(QStringLiteral("FECHAOPERHASTA"));
            if (EsFecha(hasta))
                resultado = AFecha(hasta);
        }
    } catch (const ErrorVB&) {
        // Every step passes over its errors: the clock stands in.
    }
    // The recordset is closed on every path, including after an ErrorVB was passed over.
    db.CierraRecordset(rs);
    // An invalid date from the server or from the configuration falls back to the computer's
    // clock.
    return resultado.isValid() ? resultado : reloj;
}
