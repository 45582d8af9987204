#include "EnviosEnDuda.h"

#include "AnulaTrans.h"
#include "DB_Dll.h"
#include "LogError.h"
#include "OrdenTablas.h"
#include "Pasos.h"
#include "Recordset.h"
#include "Tipos.h"
#include "Utilidades.h"

namespace {

std::vector<qlonglong> Numeros(QString sql)
{
    std::vector<qlonglong> numeros;
    ado::Recordset rs = gDBPrincipal->AbrirRecordset(sql);
    if (rs.State() == ado::adStateClosed)
        throw ado::AErrorVB(gDBPrincipal->gCnn.Errors().Item(0));
    for (; !rs.EOF_(); rs.MoveNext())
        numeros.push_back(rs.Fields("TRANSMISION").Value().Entero());
    gDBPrincipal->CierraRecordset(rs);
    return numeros;
}

// The tables the export marks with the send's number that the cancellation's own list leaves
// out (V_MV_CPTEDOC, MV_VIAJES, V_TA_UNIDAD, ...): their marks are reset by the number alone,
// which names exactly the rows that send marked. MV_APLICACION keeps its marks aside.
QStringList TablasFueraDeLaAnulacion()
{
    const QStringList todas =
        TablasDelEnvio(OrdenTablas::Exportacion, false, [](const QString&, const QString&) { return true; });
    QStringList fuera;
    for (const QString& t : todas)
        if (!TablasAnulacion().contains(t, Qt::CaseInsensitive) &&
            t.compare(QLatin1String("MV_APLICACION"), Qt::CaseInsensitive) != 0)
            fuera << t;
    return fuera;
}

void Registrar(const QString& texto)
{
    LineaLogError(ArchivoLogErrores(), QStringLiteral("EjecutarEnvio"), texto, 0);
}

} // namespace

std::vector<qlonglong> EnviosEnDuda()
{
    return Numeros(QStringLiteral("SELECT TRANSMISION FROM MV_TRANSMISIONES WHERE TIPO = 'T' AND FECHAFIN IS NULL "
                                  "AND (ANULADO = 0 OR ANULADO IS NULL) ORDER BY TRANSMISION"));
}

namespace {

// The sends of the register rows `condicion` picks whose archive is named `archivo`.
std::vector<qlonglong> EnviosConArchivo(const QString& archivo, const QString& condicion)
{
    std::vector<qlonglong> numeros;
    if (archivo.trimmed().isEmpty())
        return numeros;
    ado::Recordset rs = gDBPrincipal->AbrirRecordset(
        QStringLiteral("SELECT TRANSMISION, UBICACION_ARCHIVO FROM MV_TRANSMISIONES WHERE ") + condicion +
        QStringLiteral(" ORDER BY TRANSMISION"));
    if (rs.State() == ado::adStateClosed)
        throw ado::AErrorVB(gDBPrincipal->gCnn.Errors().Item(0));
    for (; !rs.EOF_(); rs.MoveNext()) {
        const QString ruta = gUtil->NuloATexto(rs.Fields("UBICACION_ARCHIVO").Value());
        const qsizetype barra = std::max(ruta.lastIndexOf(QLatin1Char('/')), ruta.lastIndexOf(QLatin1Char('\\')));
        if (ruta.mid(barra + 1).compare(archivo.trimmed(), Qt::CaseInsensitive) == 0)
            numeros.push_back(rs.Fields("TRANSMISION").Value().Entero());
    }
    gDBPrincipal->CierraRecordset(rs);
    return numeros;
}

} // namespace

std::vector<qlonglong> EnviosDelArchivo(const QString& archivo)
{
    return EnviosConArchivo(archivo, QStringLiteral("TIPO = 'T' AND NOT FECHAFIN IS NULL AND (ANULADO = 0 OR ANULADO IS NULL)"));
}

bool ArchivoYaUsado(const QString& archivo)
{
    return !EnviosConArchivo(archivo, QStringLiteral("1 = 1")).empty();
}

bool AnularEnvio(qlonglong numero, const QString& motivo)
{
    const QString n = QString::number(numero);
    QString falla;
    for (const QString& tabla : TablasFueraDeLaAnulacion()) {
        gDBPrincipal->EjecutaConsultaSQL(QStringLiteral("UPDATE ") + tabla +
                                         QStringLiteral(" SET TRANSMISION = 0 WHERE TRANSMISION = ") + n);
        const ado::Errors& errores = gDBPrincipal->gCnn.Errors();
        // A table this database lacks holds no marks.
        if (errores.Count() > 0 && errores.Item(0).Number != ado::err::TablaNoExiste && falla.isEmpty())
            falla = tabla + QStringLiteral(": ") + errores.Item(0).Description;
    }
    const bool anulada = falla.isEmpty() && AnulaTransmision(qint32(numero), QStringLiteral("T"));
    Registrar(QStringLiteral("Transmision ") + n + QStringLiteral(" ") + motivo +
              (anulada ? QStringLiteral(": anulada, sus registros se enviaran nuevamente")
                       : QStringLiteral(": no se pudo anular") +
                             (falla.isEmpty() ? QString() : QStringLiteral(" (") + falla + QStringLiteral(")")) +
                             QStringLiteral("; queda en duda y se intentara otra vez")));
    return anulada;
}
