// After a reception: the receiver's accounting totals of each control row of the request,
// reported to the control server beside the sender's.
#include "FrmRecepcionC5.h"

#include "Arriendo.h"
#include "Conexiones.h"
#include "ConfiguracionTabla.h"
#include "DB_Dll.h"
#include "Esperas.h"
#include "LogError.h"
#include "Mensajes.h"
#include "Pasos.h"
#include "Utilidades.h"

void FrmRecepcionC5::CargarControlFTP(const QString& TpvActual, long idSincro)
{
    const auto reportar = [](const ErrorVB& e) { return gUtil->ReportarError(e, 18, QStringLiteral("AbrirRecordset")); };
    QString cliente;
    bool conectado = false;
    if (ConReintento([&] { cliente = CfgQL(QStringLiteral("FTP_CODIGOCTA")).trimmed(); }, reportar) == Paso::Abortado)
        return;
    if (cliente.isEmpty())
        return;
    if (ConReintento([&] {
            conectado = ConectarServidorRemoto(gServidorRemoto, gBaseRemota, gUsuarioRemoto, gClaveRemota, QString(),
                                               QString());
        },
                     reportar) == Paso::Abortado)
        return;
    if (!conectado)
        return;

    DB_Dll& remota = *gDBRemota;
    DB_Dll& local = *gDBPrincipal;
    ado::Recordset& controles = estado_.rsCabecera;
    QString sql = QStringLiteral("SELECT * FROM MV_TRANSMISIONESCTROL WHERE IDCLIENTE=") + remota.SQLValue(Valor(cliente)) +
                  QStringLiteral(" AND TPV=") + remota.SQLValue(Valor(TpvActual)) +
                  QStringLiteral(" AND TABLA='Asientos' AND idSincro=") + QString::number(idSincro);
    if (ConReintento([&] { remota.AbrirRecordset(sql, controles, nullptr, 0, 1); }, reportar) == Paso::Abortado)
        return;
    // A control server another connection's write holds fails every row's report once the first
    // gave its wait up: that is told once, the rest counted, not one line a row.
    ado::AvisoDeBloqueos bloqueos(QStringLiteral("CargarControlFTP"));
    if (controles.State() == ado::adStateOpen && !controles.EOF_()) {
        const long total = controles.RecordCount();
        long posicion = 0;
        for (; !controles.EOF_(); controles.MoveNext()) {
            ++posicion;
            const auto campo = [&](const char* c) { return gUtil->NuloATexto(controles.Fields(c).Value()); };
            const QString fecha = campo("fecha");
            const QString codigo = campo("Codigo");
            const QString unegocio = gUtil->FormatoCodigo(campo("UNegocio"), 4);
            const QString sucursal = campo("Sucursal");
            bool esCuenta = false;
            codigo.trimmed().toDouble(&esCuenta);
            const QString filtro = esCuenta ? QStringLiteral("(CUENTA=") + local.SQLValue(Valor(codigo)) + QLatin1Char(')')
                                            : QStringLiteral("(TC=") + local.SQLValue(Valor(codigo)) + QLatin1Char(')');
            const QString consulta =
                QStringLiteral("SELECT SUM(CASE WHEN [DEBE-HABER] = 'D' THEN IMPORTE ELSE IMPORTE * - 1 END) AS SALDO, "
                               "COUNT (MV_ASIENTOS.FECHA) AS CNT  FROM MV_ASIENTOS  WHERE  (FECHA = ") +
                local.SQLValue(Valor(fecha)) + QStringLiteral(") and ") + filtro + QStringLiteral(" and UNEGOCIO=") +
                local.SQLValue(Valor(unegocio)) + QStringLiteral(" and SUCURSAL=") + local.SQLValue(Valor(sucursal)) +
                (esCuenta ? QString() : QStringLiteral(" AND SECUENCIA=1"));
            Vista().FijarInfoNotificacion(QStringLiteral("Insertando Control...\r\n") + QString::number(posicion) +
                                          QStringLiteral(" de ") + QString::number(total));

            // The sender's transmission number is a number or the row is not reported: a NULL
            // would give the server a statement it refuses.
            const Valor transmision = controles.Fields("transmision").Value();
            bool esNumero = !transmision.EsNuloOVacio() && transmision.EsNumero();
            if (!esNumero && transmision.EsTexto())
                transmision.Texto().trimmed().toDouble(&esNumero);
            if (!esNumero) {
                LineaLogError(ArchivoLogErrores(), QStringLiteral("CargarControlFTP"),
                              QStringLiteral("Control sin numero de transmision omitido: solicitud ") +
                                  QString::number(idSincro) + QStringLiteral(", codigo ") + codigo +
                                  QStringLiteral(", fecha ") + fecha,
                              0);
                continue;
            }
            ado::Recordset totales;
            const Paso abierto = ConReintento([&] { totales = local.AbrirRecordset(consulta, 0, 1); }, reportar);
            if (abierto == Paso::Abortado)
                return;
            if (totales.State() != ado::adStateOpen || totales.EOF_())
                continue;
            // The control server's row is beyond this database's transactions, which carry the
            // proof of the cycle's lease: the lease is renewed right before. A cycle that lost it
            // reports nothing more; closing the request, next, tells so once and stops there.
            if (ArriendoCiclo && !ArriendoCiclo->Renovar())
                break;
            const QString saldo = local.SQLValue(totales.Fields("SALDO").Value(), QStringLiteral("@"));
            const QString cnt = gUtil->ANumero(gUtil->NuloATexto(totales.Fields("CNT").Value())).Texto();
            remota.EjecutaConsultaSQL(
                QStringLiteral(" exec sp_ActualizaControlTransmision 'V',") +
                remota.SQLValue(Valor(cliente + QLatin1Char('-') + QString::number(idSincro))) + QLatin1Char(',') +
                remota.SQLValue(Valor(fecha)) + QLatin1Char(',') + remota.SQLValue(Valor(gUtil->FormatoCodigo(TpvActual, 4))) +
                QStringLiteral(",0,0,") + saldo + QLatin1Char(',') + cnt + QLatin1Char(',') +
                remota.SQLValue(Valor(sucursal)) + QLatin1Char(',') + remota.SQLValue(Valor(codigo)) + QLatin1Char(',') +
                remota.SQLValue(Valor(unegocio)) + QStringLiteral(",'Asientos',") +
                remota.SQLValue(transmision, QStringLiteral("@")));
            if (remota.gCnn.Errors().Count() > 0 && bloqueos.Decir(remota.gCnn.Errors()))
                MsgBox(remota.gCnn.Errors().Item(0).Description, vbOKOnly, {}, {.rutina = bloqueos.Rutina()});
        }
    }
    if (controles.State() == ado::adStateOpen)
        controles.Close();
}
