// The remote request queue: queuing a request for a point of sale and listing the answered
// requests of this client account.
#include "ColaRemota.h"

#include "FrmRecepcionC5.h"

#include "Conexiones.h"
#include "ConfiguracionTabla.h"
#include "Corrida.h"
#include "DB_Dll.h"
#include "LogError.h"
#include "Mensajes.h"
#include "Pasos.h"
#include "RutinasComunes.h"
#include "TransferenciaFTP.h"
#include "Utilidades.h"

#include <QCheckBox>
#include <QListWidget>

#include <vector>

QString LineaPendiente(const QString& fechaHora, const QString& ruta, const QString& archivo, const QString& id)
{
    const QString cuatro(4, QLatin1Char(' '));
    return fechaHora + cuatro + ruta + cuatro + archivo + QString(100, QLatin1Char(' ')) + id;
}

long IdDeLinea(const QString& linea)
{
    return linea.right(10).trimmed().toLong();
}

bool ArchivoSolicitudValido(const QString& archivo)
{
    return EsNombreArchivoSimple(archivo);
}

bool RutaSolicitudValida(const QString& ruta)
{
    if (ruta.contains(QLatin1Char('/')) || ruta.contains(QLatin1Char('\\')) || ruta.contains(QLatin1String("..")))
        return false;
    for (const QChar c : ruta)
        if (c.category() == QChar::Other_Control)
            return false;
    return true;
}

QString CondicionRespondida()
{
    // On Oracle "ARCHIVO = ''" is unknown for every archive: the CASE then takes its ELSE.
    return QStringLiteral("CASE WHEN ARCHIVO IS NULL OR ARCHIVO = '' THEN 0 ELSE 1 END = 1");
}

QString CondicionSinResponder()
{
    return QStringLiteral("(ARCHIVO IS NULL OR ARCHIVO = '')");
}

namespace {

// The requests of an account that the pending list shows: answered, open, of its kinds.
QString CondicionListada()
{
    return QStringLiteral("(TIPO='A' OR TIPO IS NULL) AND PENDIENTE=1 AND ") + CondicionRespondida();
}

} // namespace

bool SolicitudNombra(long id, const QString& archivo)
{
    const std::optional<SolicitudLeida> s = LeerSolicitud(id);
    return !s || (s->pendiente && s->archivo == archivo.trimmed());
}

bool SolicitudCerradaCon(long id, const QString& archivo)
{
    const std::optional<SolicitudLeida> s = LeerSolicitud(id);
    return s && s->existe && !s->pendiente && s->archivo.compare(archivo.trimmed(), Qt::CaseInsensitive) == 0;
}

bool FrmRecepcionC5::InsertaSolicitudSincroj(QString& fhd, QString& FHH, const QString& PC, bool Retransmitir)
{
    // A blank account is no account: nothing is queued for it.
    const QString cliente = CfgQL(QStringLiteral("FTP_CODIGOCTA"));
    if (cliente.trimmed().isEmpty())
        return true;
    if (!fhd.isEmpty() && FHH.isEmpty())
        FHH = QStringLiteral("01/01/2050");
    if (fhd.isEmpty() && !FHH.isEmpty())
        fhd = QStringLiteral("01/01/1980");
    if (!ConectarServidorRemoto(gServidorRemoto, gBaseRemota, gUsuarioRemoto, gClaveRemota, QString(), QString()))
        return false;
    DB_Dll& remota = *gDBRemota;
    const auto texto = [&](const QString& v) { return remota.SQLValue(Valor(v)); };
    // An open request not answered yet blocks a second one, whether its archive is NULL or empty.
    const QString igual = QStringLiteral("PENDIENTE=1 AND RUTA=") + texto(PC) + QStringLiteral(" AND ") +
                          CondicionSinResponder() + QStringLiteral(" AND IDCLIENTE=") + texto(cliente) +
                          QStringLiteral(" AND FhDesde=") + texto(fhd) + QStringLiteral(" AND FhHasta=") + texto(FHH);
    ado::Recordset existe = remota.AbrirRecordset(QStringLiteral("SELECT * FROM CONTROL_ENVIO WHERE ") + igual);
    // Another connection's lock held past the wait fails the step, as another run's work; the
    // program does not end for it.
    if (existe.State() != ado::adStateOpen && ado::FalloPorBloqueo(remota.gCnn.Errors()))
        return false;
    if (existe.State() != ado::adStateOpen)
        throw ErrorObjetoCerrado();
    if (!existe.EOF_())
        return true;
    // The insert looks again in the same statement: a run held between the look and the write
    // (a paused machine) adds no second request beside the one another run queued meanwhile.
    // Oracle selects nothing without a table.
    remota.EjecutaConsultaSQL(
        QStringLiteral("INSERT INTO CONTROL_ENVIO (IDCliente,Archivo,Ruta,FechaHora,Pendiente,FhDesde,FhHasta,Retransmitir,Tipo) ") +
        QStringLiteral(" SELECT ") + texto(cliente) + QStringLiteral(",''," ) + texto(PC) + QLatin1Char(',') +
        texto(TextoFecha(FechaOperacion())) + QStringLiteral(",1,") + texto(fhd) + QLatin1Char(',') + texto(FHH) +
        QLatin1Char(',') + (Retransmitir ? QStringLiteral("1") : QStringLiteral("0")) + QStringLiteral(",'A'") +
        (remota.EsOracle() ? QStringLiteral(" FROM DUAL") : QString()) +
        QStringLiteral(" WHERE NOT EXISTS (SELECT 1 FROM CONTROL_ENVIO WHERE ") + igual + QLatin1Char(')'));
    if (remota.gCnn.Errors().Count() == 0)
        return true;
    MsgBox(remota.gCnn.Errors().Item(0).Description, vbCritical + vbOKOnly, QStringLiteral("Aviso al Operador"));
    return false;
}

bool FrmRecepcionC5::CargarListPendientes()
{
    Pasos paso(QStringLiteral("CargarListPendientes"), Pasos::Regla::OmitirFallidos);
    paso([&] { LstPendientes->clear(); });
    paso([&] {
        ConectadoRemoto =
            ConectarServidorRemoto(gServidorRemoto, gBaseRemota, gUsuarioRemoto, gClaveRemota, QString(), QString());
    });
    // A blank account is no account: its requests are not read.
    if (!ConectadoRemoto || CodigoCtaFtp.trimmed().isEmpty())
        return true;
    paso([&] { ChkSoloAltas->setCheckState(Qt::Unchecked); });
    paso([&] {
        QString sql = QStringLiteral("SELECT * FROM CONTROL_ENVIO WHERE IDCLIENTE=") + gDBRemota->SQLValue(Valor(CodigoCtaFtp)) +
                      QStringLiteral(" AND ") + CondicionListada() + QStringLiteral(" ORDER BY FECHAHORA ASC, ID ASC");
        gDBRemota->AbrirRecordset(sql, rsPendientes, nullptr, 2, 3);
    });
    // A queue that cannot be read lists nothing, and says so where the run's failures are told:
    // its requests are not "none".
    if (rsPendientes.State() != ado::adStateOpen) {
        const ado::Errors& errores = gDBRemota->gCnn.Errors();
        LineaLogError(ArchivoLogErrores(), QStringLiteral("CargarListPendientes"),
                      QStringLiteral("no se pudo leer la cola de solicitudes del servidor de control") +
                          (errores.Count() > 0 ? QStringLiteral(": ") + errores.Item(0).Description : QString()),
                      0);
        return false;
    }
    // The list keeps the query's order, oldest first (requests of one time by their number):
    // the date text would sort 02/01/2027 before 13/12/2026.
    for (; !rsPendientes.EOF_(); rsPendientes.MoveNext())
        paso([&] {
            const auto campo = [&](const char* c) { return gUtil->NuloATexto(rsPendientes.Fields(c).Value()); };
            auto* item = new QListWidgetItem(
                LineaPendiente(campo("FechaHora"), campo("Ruta"), campo("Archivo"), campo("ID")), LstPendientes);
            item->setFlags(item->flags() | Qt::ItemIsUserCheckable);
            item->setCheckState(Qt::Unchecked);
        });
    paso([&] { rsPendientes.Close(); });
    return true;
}
