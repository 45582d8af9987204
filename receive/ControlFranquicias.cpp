// Control rows move one way, from the control server into the business database: the
// franchise rows are first recomputed from the local franchise tables when their amounts
// disagree, then every row is copied and marked.
#include "ControlFranquicias.h"
#include "FrmRecepcionC5.h"

#include "Conexiones.h"
#include "ConfiguracionTabla.h"
#include "Corrida.h"
#include "DB_Dll.h"
#include "Dll_Display.h"
#include "LogError.h"
#include "Utilidades.h"

#include <vector>

namespace {

// Every column this file reads comes through here as text, so the numeric and date helpers below
// parse or test that text rather than the field's raw value.
QString Texto(ado::Recordset& rs, const char* columna)
{
    return gUtil->NuloATexto(rs.Fields(columna).Value());
}

// Parses the column's text into a Moneda; the copy binds these amounts and the franchise step
// compares IMPORTETPV with IMPORTE through them.
Moneda Importe(ado::Recordset& rs, const char* columna)
{
    return gUtil->ANumero(Texto(rs, columna));
}

// A date column as the statements bind it; NULL as an empty text.
Valor Fecha(ado::Recordset& rs)
{
    const Valor v = rs.Fields("FECHA").Value();
    // The empty text stands in for a NULL date, both in the lookup key and in the INSERT, so a row
    // without a date is looked up and stored the same way each cycle.
    return v.EsNuloOVacio() ? Valor(QString()) : v;
}

void Progreso(const QString& accion, ado::Recordset& rs)
{
    bool cancelado = false;
    // The flag CartelMostrar fills is not read here, so the display only reports which branch and
    // date is being written.
    gDisplay->CartelMostrar(cancelado, Valor(accion), Valor(QStringLiteral("SUCURSAL ") + Texto(rs, "SUCURSAL")),
                            Valor(Texto(rs, "FECHA")));
}

// The totals of a CAJA or F_MOV row from the local franchise tables; false when none.
bool TotalesFranquicia(const QString& tipo, ado::Recordset& remota, Valor& saldo, Valor& cantidad)
{
    QString sql;
    std::vector<Valor> valores;
    // The caller passes only CAJA or F_MOV, so everything other than CAJA takes the F_MOV query.
    if (tipo.compare(QLatin1String("CAJA"), Qt::CaseInsensitive) == 0) {
        sql = QStringLiteral("SELECT FECHA, CUENTA, DESCRIPCION, SUM(SALDO) AS SALDO, COUNT(*) AS CNT "
                             "FROM TMP_CAJA_FRANQUICIA WHERE CUENTA = ? AND CODIGOTPV = ? AND IDCAJAS = ? AND FECHA = ? "
                             "GROUP BY FECHA, CUENTA, DESCRIPCION");
        // The bind order follows the placeholders: CODIGO for CUENTA, TPV for CODIGOTPV, UNEGOCIO
        // for IDCAJAS, then the date.
        valores = {Valor(Texto(remota, "CODIGO")), Valor(Texto(remota, "TPV")), Valor(Texto(remota, "UNEGOCIO")),
                   Fecha(remota)};
    } else {
        sql = QStringLiteral("SELECT FECHA, TC, SUM(TotalConIVA) AS SALDO, COUNT(*) AS CNT "
                             "FROM MV_DETALLEIVAPROFORMA_COMPLETO WHERE FECHA = ? AND TC = ? AND CODIGOTPV = ? "
                             "GROUP BY FECHA, TC");
        valores = {Fecha(remota), Valor(Texto(remota, "CODIGO")), Valor(Texto(remota, "TPV"))};
    }
    ado::Recordset totales;
    // Only the first grouped row is read, and EOF means no local movement matched, so the caller
    // keeps the server's amounts.
    totales.Open(sql, gDBPrincipal->gCnn, valores, 0, 1);
    if (totales.EOF_())
        return false;
    // Returned as raw values; a SUM over NULL amounts can be NULL, which Numero turns into 0.
    saldo = totales.Fields("SALDO").Value();
    cantidad = totales.Fields("CNT").Value();
    return true;
}

Valor Numero(const Valor& v)
{
    // For example, NULL gives 0, and a text of "125.5" gives the parsed 125.5.
    return v.EsNuloOVacio() ? Valor(0) : Valor(gUtil->ANumero(gUtil->NuloATexto(v)));
}

} // namespace

bool CopiarFilaControl(ado::Recordset& remota, FilasControlRechazadas& rechazadas)
{
    const QString id = Texto(remota, "ID");
    // A row refused earlier in this cycle is skipped before anything is read, shown or logged, so
    // it is reported only once.
    if (rechazadas.contains(id))
        return false;
    DB_Dll& local = *gDBPrincipal;
    const Valor transmision(Importe(remota, "TRANSMISION"));
    const Valor fecha = Fecha(remota);
    const Valor codigo(Texto(remota, "CODIGO"));
    const Valor sucursal(Texto(remota, "SUCURSAL"));
    // TPV is fitted to 4 both in the key and in the INSERT, so the lookup finds the rows that
    // earlier cycles inserted.
    const Valor tpv(gUtil->FormatoCodigo(Texto(remota, "TPV"), 4));
    // The order matches the WHERE of both the SELECT and the UPDATE; the UPDATE appends the key
    // after its four SET values.
    const std::vector<Valor> clave{transmision, fecha, codigo, sucursal, tpv};
    const Valor importe(Importe(remota, "IMPORTE")), importeTpv(Importe(remota, "IMPORTETPV"));
    const Valor registros(Importe(remota, "REGISTROS")), registrosTpv(Importe(remota, "REGISTROSTPV"));

    bool existe = false;
    {
        // The lookup recordset lives only in this block and goes out of scope before the write.
        ado::Recordset rs;
        rs.Open(QStringLiteral("SELECT * FROM MV_TRANSMISIONESCTROL WHERE TRANSMISION = ? AND FECHA = ? AND CODIGO = ? "
                               "AND SUCURSAL = ? AND TPV = ?"),
                local.gCnn, clave, 0, 1);
        existe = !rs.EOF_();
    }
    QString sql;
    std::vector<Valor> valores;
    if (!existe) {
        Progreso(QStringLiteral("Insertando"), remota);
        sql = QStringLiteral("INSERT INTO MV_TRANSMISIONESCTROL (TIPO,TRANSMISION,UNEGOCIO,TABLA,FECHA,CODIGO,SUCURSAL,"
                             "IMPORTE,IMPORTETPV,REGISTROS,REGISTROSTPV,TPV,PDV_ORG) VALUES (?,?,?,?,?,?,?,?,?,?,?,?,?)");
        // UNEGOCIO and PDV_ORG use FormatoCodigo's default width, unlike TPV, which is fitted to
        // 4.
        valores = {Valor(Texto(remota, "TIPO")), transmision, Valor(gUtil->FormatoCodigo(Texto(remota, "UNEGOCIO"))),
                   Valor(Texto(remota, "TABLA")), fecha, codigo, sucursal, importe, importeTpv, registros,
                   registrosTpv, tpv, Valor(gUtil->FormatoCodigo(Texto(remota, "PDV_ORG")))};
    } else {
        Progreso(QStringLiteral("Actualizando"), remota);
        sql = QStringLiteral("UPDATE MV_TRANSMISIONESCTROL SET REGISTROS = ?, REGISTROSTPV = ?, IMPORTE = ?, IMPORTETPV = ? "
                             "WHERE TRANSMISION = ? AND FECHA = ? AND CODIGO = ? AND SUCURSAL = ? AND TPV = ?");
        valores = {registros, registrosTpv, importe, importeTpv};
        valores.insert(valores.end(), clave.begin(), clave.end());
    }
    // Failure is read from the connection's Errors collection, not from an exception.
    local.EjecutaConsultaSQL(sql, valores);
    // The row stays unmarked, for the next cycle; the database's words say why it was refused.
    if (local.gCnn.Errors().Count() > 0) {
        LineaLogError(ArchivoLogErrores(), QStringLiteral("MV_TRANSMISIONESCTROL"),
                      QStringLiteral("la fila de control de la transmision %1, sucursal %2, codigo %3, no se pudo copiar: %4; "
                                     "queda sin sincronizar para el proximo ciclo")
                          .arg(transmision.Texto(), sucursal.Texto().trimmed(), codigo.Texto().trimmed(),
                               local.gCnn.Errors().Item(0).Description),
                      0);
        rechazadas.insert(id);
        return false;
    }
    // The mark is written through the remote recordset, so it reaches the control server only
    // after the local write left no error.
    remota.Fields("SINCRONIZADO").SetValue(Valor(1));
    remota.Update();
    return true;
}

bool AbrirFilasControlSinCopiar(const QString& cliente, ado::Recordset& remotas)
{
    QString sql =
        QStringLiteral("SELECT * FROM MV_TRANSMISIONESCTROL WHERE (SINCRONIZADO=0 OR SINCRONIZADO IS NULL) AND IDCLIENTE=") +
        gDBRemota->SQLValue(Valor(cliente));
    gDBRemota->AbrirRecordset(sql, remotas, nullptr, 2, 3);
    // There are three outcomes: opened (true), held by another connection's lock (false), or any
    // other failure (throws).
    if (remotas.State() == ado::adStateOpen)
        return true;
    if (ado::FalloPorBloqueo(gDBRemota->gCnn.Errors()))
        return false;
    throw ErrorObjetoCerrado();
}

bool SincronizaControlFranquicia(FilasControlRechazadas& rechazadas)
{
    ConectarEstadisticas();
    const QString cliente = CfgQL(QStringLiteral("FTP_CODIGOCTA"));
    // A blank account is no account: no rows are read for it.
    if (cliente.trimmed().isEmpty())
        return true;
    // With no control server connection the step reports failure and reads no rows.
    if (!ConectarServidorRemoto(gServidorRemoto, gBaseRemota, gUsuarioRemoto, gClaveRemota, QString(), QString()))
        return false;
    ado::Recordset remotas;
    if (!AbrirFilasControlSinCopiar(cliente, remotas))
        return false;
    // True only while every row visited so far has been copied and marked.
    bool copiadas = true;
    for (; !remotas.EOF_(); remotas.MoveNext()) {
        const QString tipo = Texto(remotas, "TABLA").trimmed();
        if (tipo.compare(QLatin1String("CAJA"), Qt::CaseInsensitive) == 0 ||
            tipo.compare(QLatin1String("F_MOV"), Qt::CaseInsensitive) == 0) {
            Valor saldo, cantidad;
            // The corrected amounts are saved unmarked: the row is marked only once its local
            // copy below succeeded, so a failed copy is tried again by the next cycle.
            if (Importe(remotas, "IMPORTETPV") != Importe(remotas, "IMPORTE") &&
                TotalesFranquicia(tipo, remotas, saldo, cantidad)) {
                remotas.Fields("IMPORTE").SetValue(Numero(saldo));
                remotas.Fields("REGISTROS").SetValue(Numero(cantidad));
                remotas.Update();
            }
        }
        // The copy is called before the && so a failure in one row does not stop the following
        // rows from being tried.
        copiadas = CopiarFilaControl(remotas, rechazadas) && copiadas;
    }
    remotas.Close();
    return copiadas;
}
