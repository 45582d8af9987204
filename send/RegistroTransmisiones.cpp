/*
 * Writes and reads the sending side's rows in MV_TRANSMISIONES and MV_TRANSMISIONESLOG, and
 * formats the dates and times of a send in fixed patterns. Number lookups are restricted to send
 * rows, 'T' and 'R', and the closing statement chooses one of them. The log readers return LOG.DAT
 * lines or per-table row totals of one transmission's 'T' rows. The two table queries that check
 * the recordset state (MayorTransmisionRegistrada and ExisteEnvio) raise the connection's error.
 */
#include "RegistroTransmisiones.h"

#include "DB_Dll.h"
#include "FormatoPaquete.h"
#include "Recordset.h"

QString TextoFechaEnvio(const QDate& fecha)
{
    return fecha.toString(QStringLiteral("dd/MM/yyyy"));
}

QString TextoHoraEnvio(const QTime& hora)
{
    return hora.toString(QStringLiteral("HH:mm:ss"));
}

QString TextoFechaHoraEnvio(const QDateTime& momento)
{
    return momento.toString(QStringLiteral("dd/MM/yyyy HH:mm:ss"));
}

std::optional<qlonglong> NumeroTransmisionValido(const QString& texto)
{
    bool ok = false;
    // Trimming first lets " 42 " give 42, while "1.5" and "" fail the parse and give none; the
    // range is checked separately by TransmisionEnRango.
    const qlonglong n = texto.trimmed().toLongLong(&ok);
    if (!ok)
        return std::nullopt;
    return n;
}

qlonglong MayorTransmisionRegistrada()
{
    const Valor mayor = gDBPrincipal->BuscaUltimoCodigo(QStringLiteral("MV_TRANSMISIONES"),
                                                        QStringLiteral("Transmision"), Valor(8),
                                                        QStringLiteral(" TIPO='T' OR TIPO='R'"));
    // A Null or empty result from BuscaUltimoCodigo means no send rows, so numbering starts after
    // 0.
    return mayor.EsNuloOVacio() ? 0 : mayor.Entero();
}

bool ExisteEnvio(qlonglong numero)
{
    ado::Recordset rs = gDBPrincipal->AbrirRecordset(
        QStringLiteral("SELECT COUNT(*) AS N FROM MV_TRANSMISIONES WHERE (TIPO = 'T' OR TIPO = 'R') AND TRANSMISION = ") +
        QString::number(numero));
    // A closed recordset means the query failed; the connection's first error is raised.
    if (rs.State() == ado::adStateClosed)
        throw ado::AErrorVB(gDBPrincipal->gCnn.Errors().Item(0));
    // COUNT(*) returns one row, so `existe` is true exactly when N is above 0.
    const bool existe = !rs.EOF_() && rs.Fields("N").Value().Entero() > 0;
    gDBPrincipal->CierraRecordset(rs);
    return existe;
}

QString SentenciaCierreTransmision(qlonglong numero, qint64 registros, const QDateTime& fin, bool retransmision,
                                   const QString& archivo)
{
    QString ubicacion;
    // This text first closes the FECHAFIN literal and then opens the archive's own. Apostrophes in
    // the path are doubled.
    if (!archivo.isEmpty())
        ubicacion = QStringLiteral("', UBICACION_ARCHIVO = '") + QString(archivo).replace(QLatin1Char('\''), QStringLiteral("''"));
    // With number 7, 120 rows, no retransmission and no archive, this gives "UPDATE
    // MV_Transmisiones SET Registros_Enviados = 120, FECHAFIN = '…' where transmision = 7 and tipo
    // = 'T'".
    return QStringLiteral("UPDATE MV_Transmisiones SET Registros_Enviados = ") + QString::number(registros) +
           QStringLiteral(", FECHAFIN = '") + TextoFechaHoraEnvio(fin) + ubicacion +
           (retransmision ? QStringLiteral("'  where transmision = ") : QStringLiteral("' where transmision = ")) +
           QString::number(numero) +
           (retransmision ? QStringLiteral(" and tipo = 'R'") : QStringLiteral(" and tipo = 'T'"));
}

QStringList LineasLogTransmision(qlonglong numero)
{
    QStringList lineas;
    // NRO is compared as quoted text and only send rows (TIPO 'T') are read, in ID order.
    ado::Recordset rs = gDBPrincipal->AbrirRecordset(QStringLiteral("SELECT * FROM MV_TRANSMISIONESLOG WHERE NRO='") +
                                                     QString::number(numero) +
                                                     QStringLiteral("' AND TIPO='T' ORDER BY ID"));
    for (; !rs.EOF_(); rs.MoveNext()) {
        std::vector<Valor> campos;
        // The seven columns are always passed in this fixed order, which is the field order
        // LineaLog receives.
        for (const char* c : {"Nro", "Tipo", "Tabla", "TC", "fecha", "Registros", "Importe"})
            campos.push_back(rs.Fields(c).Value());
        lineas << LineaLog(campos);
    }
    gDBPrincipal->CierraRecordset(rs);
    return lineas;
}

std::vector<std::pair<QString, qint64>> RegistrosPorTablaEnvio(qlonglong numero)
{
    std::vector<std::pair<QString, qint64>> tablas;
    ado::Recordset rs = gDBPrincipal->AbrirRecordset(
        QStringLiteral("SELECT TABLA, SUM(REGISTROS) AS N FROM MV_TRANSMISIONESLOG WHERE NRO='") + QString::number(numero) +
        QStringLiteral("' AND TIPO='T' GROUP BY TABLA HAVING SUM(REGISTROS) > 0 ORDER BY MIN(ID)"));
    for (; !rs.EOF_(); rs.MoveNext())
        tablas.emplace_back(rs.Fields("TABLA").Value().Texto().trimmed(), rs.Fields("N").Value().Entero());
    gDBPrincipal->CierraRecordset(rs);
    return tablas;
}
