/*
 * Builds the control rows of a transmission and sends them to a remote server, one
 * stored-procedure call per row or group. EnviarControlTransmision connects through
 * ConectarServidorRemoto. It then reads grouped totals from the main database: vouchers and cash
 * for a franchise, accounting entries otherwise. Each row or group goes to EnviarFila, which runs
 * SentenciaControlTransmision on gDBRemota and counts the outcome as sent or rejected in
 * ResultadoControl. Progress is written to the VistaEnvio labels once per row, and every date
 * passes through CampoFecha before it is sent.
 */
#include "ControlTransmision.h"

#include "Conexiones.h"
#include "DB_Dll.h"
#include "Mensajes.h"
#include "Pasos.h"
#include "LogError.h"
#include "Utilidades.h"
#include "VistaEnvio.h"

#include <QRegularExpression>

namespace {

QString Texto(const QString& t)
{
    // Quotes a text value through the main database's SQLValue, with a single quote as the quote
    // character.
    return gDBPrincipal->SQLValue(Valor::Texto(t), QStringLiteral("'"));
}

QString Fecha(const QString& t)
{
    // Only doubles single quotes; the caller adds the surrounding quotes. For example, a'b becomes
    // a''b.
    QString limpio = t;
    return limpio.replace(QLatin1Char('\''), QStringLiteral("''"));
}

QString Campo(ado::Recordset& rs, const char* nombre)
{
    // A null field comes back as whatever NuloATexto gives for it.
    return gUtil->NuloATexto(rs.Fields(QString::fromLatin1(nombre)).Value());
}

// A date travels in the suite's own form, dd/mm/yyyy, however the database hands it over
// (a grouped column can lose its declared type and come back as the stored ISO text).
QString CampoFecha(ado::Recordset& rs)
{
    const Valor v = rs.Fields(QStringLiteral("FECHA")).Value();
    if (v.EsFecha())
        return v.Fecha().date().toString(QStringLiteral("dd/MM/yyyy"));
    const QString t = gUtil->NuloATexto(v);
    // Accepts a bare yyyy-mm-dd, or one followed by a midnight time with or without seconds; the
    // captured parts are rebuilt as dd/mm/yyyy. A non-midnight time or any other form is returned
    // as it came.
    static const QRegularExpression iso(QStringLiteral("^(\\d{4})-(\\d{2})-(\\d{2})(?:[ T]00:00(?::00)?)?$"));
    const auto m = iso.match(t.trimmed());
    return m.hasMatch() ? m.captured(3) + QLatin1Char('/') + m.captured(2) + QLatin1Char('/') + m.captured(1) : t;
}

// One call on the remote connection; its first error in a box with no title. True when the
// server accepted it.
bool EnviarFila(const DatosControl& datos, const FilaControl& fila)
{
    // Success is judged by the remote connection's error collection after the call; only the first
    // error's text is shown.
    gDBRemota->EjecutaConsultaSQL(SentenciaControlTransmision(datos, fila));
    const ado::Errors& errores = gDBRemota->gCnn.Errors();
    if (errores.Count() == 0)
        return true;
    MsgBox(errores.Item(0).Description, vbOKOnly, QString());
    return false;
}

void Progreso(VistaEnvio& vista, long posicion, long total)
{
    vista.FijarLblTitulo(QStringLiteral("Insertando Control"));
    vista.FijarLblInfo(QString::number(posicion) + QStringLiteral(" de ") + QString::number(total));
}

// Franchise vouchers: consecutive rows with the same type, date and branch are one call. A
// voucher missing from V_MV_CPTE adds no amount but still counts.
void FilasComprobantes(const DatosControl& datos, VistaEnvio& vista, ResultadoControl& r)
{
    ado::Recordset rs = gDBPrincipal->AbrirRecordset(ConsultaControlComprobantes(datos.transmision));
    // A closed recordset counts as zero rows, so the loop never starts.
    const long total = rs.State() == ado::adStateClosed ? 0 : rs.RecordCount();
    bool abierto = false;
    FilaControl grupo;
    // Sends the open group, if there is one, and counts its outcome. It runs before each new group
    // and once more after the loop for the last group.
    auto enviar = [&] {
        if (abierto)
            (EnviarFila(datos, grupo) ? r.enviadas : r.rechazadas)++;
    };
    long posicion = 0;
    for (; total > 0 && !rs.EOF_(); rs.MoveNext()) {
        Progreso(vista, ++posicion, total);
        const QString codigo = Campo(rs, "CODIGO");
        const QString fecha = CampoFecha(rs);
        const QString sucursal = Campo(rs, "SUCURSAL");
        // Each row is compared only with the current group, so grouping relies on the query's
        // ORDER BY fecha, tc, sucursal. For example, rows (FC, d, 1), (FC, d, 1), (NC, d, 1) give
        // two calls, the first carrying both amounts.
        const bool mismo = abierto && codigo.compare(grupo.codigo, Qt::CaseInsensitive) == 0 &&
                           fecha.compare(grupo.fecha, Qt::CaseInsensitive) == 0 &&
                           sucursal.compare(grupo.sucursal, Qt::CaseInsensitive) == 0;
        if (!mismo) {
            enviar();
            // A group starts as type "A", table "F_MOV", with zero amount and count. unegocio is
            // overwritten on every row, so the group sends its last row's value.
            grupo = FilaControl{QStringLiteral("A"), fecha, sucursal, codigo, {}, QStringLiteral("F_MOV"), {}, {},
                                datos.transmision};
            abierto = true;
        }
        // The amount is looked up per row in V_MV_CPTE, by IDCOMPROBANTE and with TC equal to the
        // group code, rather than taken from the query's SALDO.
        const Valor importe = gDBPrincipal->DatosTabla(
            QStringLiteral("V_MV_CPTE"), Campo(rs, "IDCOMPROBANTE"), QStringLiteral("IMPORTE"),
            QStringLiteral("IDCOMPROBANTE"), Valor(8), QStringLiteral("TC=") + Texto(codigo));
        grupo.importe += gUtil->ANumero(gUtil->NuloATexto(importe));
        grupo.cantidad += gUtil->ANumero(Campo(rs, "CNT"));
        grupo.unegocio = Campo(rs, "UNEGOCIO");
    }
    enviar();
}

// One call per result row: franchise cash ('V', "CAJA") and accounting ('V', "Asientos").
void FilasSimples(const DatosControl& datos, VistaEnvio& vista, ResultadoControl& r, const QString& sql,
                  const QString& tabla, qint64 transmision)
{
    ado::Recordset rs = gDBPrincipal->AbrirRecordset(sql);
    const long total = rs.State() == ado::adStateClosed ? 0 : rs.RecordCount();
    long posicion = 0;
    for (; total > 0 && !rs.EOF_(); rs.MoveNext()) {
        Progreso(vista, ++posicion, total);
        // Built in FilaControl's field order: type "V", date, branch, code, business unit, table,
        // SALDO as the amount, CNT as the count, transmission number.
        const FilaControl fila{QStringLiteral("V"),
                               CampoFecha(rs),
                               Campo(rs, "SUCURSAL"),
                               Campo(rs, "CODIGO"),
                               Campo(rs, "UNEGOCIO"),
                               tabla,
                               gUtil->ANumero(Campo(rs, "SALDO")),
                               gUtil->ANumero(Campo(rs, "CNT")),
                               transmision};
        (EnviarFila(datos, fila) ? r.enviadas : r.rechazadas)++;
    }
}

} // namespace

QString SentenciaControlTransmision(const DatosControl& datos, const FilaControl& fila)
{
    // Thirteen positional arguments. The second joins the trimmed account code and idSincro with
    // '-', the amount is quoted with "@" after DeMoneda, the count is sent as text, and two fixed
    // zeros follow.
    const QStringList argumentos = {
        Texto(fila.tipo),
        Texto(datos.codigoCta.trimmed() + QLatin1Char('-') + QString::number(datos.idSincro)),
        Texto(fila.fecha),
        Texto(gUtil->FormatoCodigo(datos.tpv, 4)),
        gDBPrincipal->SQLValue(Valor::DeMoneda(fila.importe), QStringLiteral("@")),
        gDBPrincipal->SQLValue(Valor::Texto(fila.cantidad.Texto()), QStringLiteral("'")),
        QStringLiteral("0"),
        QStringLiteral("0"),
        Texto(fila.sucursal),
        Texto(fila.codigo),
        Texto(gUtil->FormatoCodigo(fila.unegocio, 4)),
        Texto(fila.tabla),
        QString::number(fila.transmision)};
    return QStringLiteral("exec sp_ActualizaControlTransmision ") + argumentos.join(QLatin1Char(','));
}

QString ConsultaControlAsientos(const QString& desde, const QString& hasta)
{
    // Both bounds pass through Fecha, and the same range is used in both halves of the union.
    const QString entre = QStringLiteral(" BETWEEN '") + Fecha(desde) + QStringLiteral("' AND '") + Fecha(hasta) +
                          QStringLiteral("'");
    // The first half gives, per day, business unit, branch and non-summary account, the signed sum
    // (D positive, anything else negative) and the line count. The second half gives
    // first-sequence totals per voucher type from a fixed list. FilasSimples reads the columns by
    // name.
    return QStringLiteral("SELECT A.FECHA, A.UNEGOCIO, A.SUCURSAL, C.CODIGO, C.DESCRIPCION, "
                          "SUM(CASE WHEN A.[DEBE-HABER]='D' THEN A.IMPORTE ELSE A.IMPORTE * -1 END) AS SALDO, "
                          "COUNT(*) AS CNT, A.AJUSTE_HASTA AS PDV_ORIGEN FROM MV_ASIENTOS A "
                          "INNER JOIN MA_CUENTAS C ON A.CUENTA = C.CODIGO WHERE C.EsResumen = 0 AND A.FECHA") +
           entre +
           QStringLiteral(" GROUP BY A.FECHA, A.UNEGOCIO, A.SUCURSAL, C.CODIGO, C.DESCRIPCION, A.AJUSTE_HASTA "
                          "UNION SELECT FECHA, UNEGOCIO, SUCURSAL, TC, 'Comprobante', SUM(IMPORTE), COUNT(*), "
                          "AJUSTE_HASTA FROM MV_ASIENTOS WHERE FECHA") +
           entre +
           QStringLiteral(" AND TC IN ('FC','NC','ND','FP','CB','CBFP','CBCT','TK','TKFC') AND SECUENCIA = 1 "
                          "GROUP BY FECHA, TC, UNEGOCIO, SUCURSAL, AJUSTE_HASTA");
}

QString ConsultaControlComprobantes(qint64 transmisionEnviada)
{
    // With the left join, a voucher line with no matching header in V_MV_Cpte gets a null date,
    // branch and unit; the ORDER BY is what FilasComprobantes' grouping depends on.
    return QStringLiteral("SELECT b.FECHA,b.UNEGOCIO,b.SUCURSAL,a.TC AS CODIGO,'Comprobante' as Descripcion,"
                          "SUM(a.total) as SALDO, COUNT(*) AS CNT,a.IDCOMPROBANTE  ") +
           QStringLiteral(" FROM V_MV_CpteInsumos a LEFT JOIN V_MV_Cpte b on a.TC=b.TC and a.IDCOMPROBANTE = b.IDCOMPROBANTE") +
           QStringLiteral(" Where a.Transmision = ") + QString::number(transmisionEnviada) +
           QStringLiteral(" GROUP BY b.FECHA,a.TC,a.IDCOMPROBANTE ,b.sucursal,b.UNEGOCIO ") +
           QStringLiteral(" ORDER BY b.fecha,a.tc,b.sucursal");
}

QString ConsultaControlCaja()
{
    // Reads the whole temporary cash table, with IDCAJAS standing in the business-unit column and
    // a blank branch.
    return QStringLiteral("SELECT FECHA,IDCAJAS as UNEGOCIO,' ' as SUCURSAL,Cuenta as CODIGO,DESCRIPCION,"
                          "SUM(saldo) as SALDO,COUNT(*) as CNT FROM TMP_CAJA_FRANQUICIA "
                          "GROUP BY fecha,cuenta,DESCRIPCION,IDCAJAS");
}

ResultadoControl EnviarControlTransmision(const DatosControl& datos, VistaEnvio& vista)
{
    ResultadoControl r;
    QString servidor, base, usuario, clave;
    // With no connection, a log line is written and r comes back with conectado false and both
    // counts at zero.
    if (!ConectarServidorRemoto(servidor, base, usuario, clave)) {
        LineaLogError(ArchivoLogErrores(), QStringLiteral("Form_Load"),
                      QStringLiteral("No se enviaron las filas de control: sin conexion con el servidor de control"), 0);
        return r;
    }
    r.conectado = true;
    // A franchise sends vouchers, then cash; any other case sends the accounting entries between
    // desde and hasta.
    if (datos.franquicia) {
        FilasComprobantes(datos, vista, r);
        FilasSimples(datos, vista, r, ConsultaControlCaja(), QStringLiteral("CAJA"), datos.transmision);
    } else {
        FilasSimples(datos, vista, r, ConsultaControlAsientos(datos.desde, datos.hasta), QStringLiteral("Asientos"),
                     datos.transmision);
    }
    vista.FijarLblTitulo(QStringLiteral("Enviando informaci\u00f3n"));
    vista.FijarLblInfo(QStringLiteral("Finalizado. Procesando..."));
    return r;
}
