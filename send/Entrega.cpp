#include "Entrega.h"

#include "Arriendo.h"
#include "Conexiones.h"
#include "DB_Dll.h"
#include "Utilidades.h"
#include "Recordset.h"

QString SentenciaActualizaControl(const std::vector<Valor>& argumentos)
{
    QStringList literales;
    for (const Valor& v : argumentos)
        literales << (v.EsTexto() ? gDBPrincipal->SQLValue(v, QStringLiteral("'"))
                                  : gDBPrincipal->SQLValue(v, QStringLiteral("@")));
    return QStringLiteral("exec sp_ActualizaControl ") + literales.join(QLatin1Char(','));
}

std::vector<Valor> ArgumentosSubida(const SubidaRealizada& s, const QString& carpetaCliente)
{
    return {Valor::Texto(s.cliente), Valor::Texto(s.archivo), Valor::Entero(s.solicitud),
            Valor::Texto(carpetaCliente.trimmed()), Valor::Entero(1), Valor::Texto(s.desde),
            Valor::Texto(s.hasta), Valor::Entero(1), Valor::Texto(QStringLiteral("A")), Valor::Entero(0)};
}

namespace {

// The answer to an existing request, as a compare-and-set on the archive the run found there.
// True when it replaced it; false when no such request of the client exists; the refusal when
// the request names another archive now. "" in `fallo` unless the server refused.
bool ResponderSolicitud(const SubidaRealizada& s, QString& fallo)
{
    DB_Dll& remota = *gDBRemota;
    const Valor id = Valor::Entero(s.solicitud);
    const Valor cliente = Valor::Texto(s.cliente);
    long cambiadas = 0;
    // A request not answered yet may hold NULL as well as the empty text (and Oracle keeps the
    // empty text as NULL): both are "no archive", on the column's side as on the one read.
    std::vector<Valor> valores = {Valor::Texto(s.archivo), id, cliente};
    QString sql = QStringLiteral("UPDATE CONTROL_ENVIO SET Archivo = ?, Pendiente = 1 WHERE ID = ? AND IDCliente = ? AND ");
    if (s.anterior->trimmed().isEmpty()) {
        sql += QStringLiteral("(Archivo IS NULL OR Archivo = '')");
    } else {
        sql += QStringLiteral("Archivo = ?");
        valores.push_back(Valor::Texto(*s.anterior));
    }
    remota.EjecutaConsultaSQL(sql, valores, &cambiadas);
    if (remota.gCnn.Errors().Count() > 0) {
        fallo = QStringLiteral("CONTROL_ENVIO: ") + remota.gCnn.Errors().Item(0).Description;
        return false;
    }
    if (cambiadas > 0)
        return true;
    ado::Recordset rs = remota.gCnn.Execute(QStringLiteral("SELECT Archivo FROM CONTROL_ENVIO WHERE ID = ? AND IDCliente = ?"),
                                            {id, cliente});
    if (rs.EOF_())
        return false;
    const QString ahora = Utilidades().NuloATexto(rs.Fields(0).Value()).trimmed();
    // A try whose answer was lost on the way, made again.
    if (ahora.compare(s.archivo, Qt::CaseInsensitive) == 0)
        return true;
    const auto nombre = [](const QString& archivo) { return archivo.isEmpty() ? QStringLiteral("ninguno") : archivo; };
    throw RechazoPorArriendo(QStringLiteral("La solicitud ") + QString::number(s.solicitud) + QStringLiteral(" nombra ahora ") +
                             nombre(ahora) + QStringLiteral(" y no el archivo que encontr\u00f3 este env\u00edo (") +
                             nombre(*s.anterior) +
                             QStringLiteral("): otra corrida la respondi\u00f3 mientras \u00e9ste esperaba; no se informa ") +
                             s.archivo);
}

} // namespace

QString AnalizaSQL(const SubidaRealizada& subida)
{
    if (!ConectarServidorRemoto(gServidorRemoto, gBaseRemota, gUsuarioRemoto, gClaveRemota, {}, {}))
        return QStringLiteral("el servidor de control remoto no responde");
    if (subida.solicitud > 0 && subida.anterior) {
        QString fallo;
        if (ResponderSolicitud(subida, fallo) || !fallo.isEmpty())
            return fallo;
    }
    gDBRemota->EjecutaConsultaSQL(SentenciaActualizaControl(ArgumentosSubida(subida, CarpetaClienteEnvio())));
    const ado::Errors& errores = gDBRemota->gCnn.Errors();
    if (errores.Count() > 0)
        return QStringLiteral("sp_ActualizaControl: ") + errores.Item(0).Description;
    return {};
}

std::optional<QString> ArchivoDeSolicitud(qint32 solicitud)
{
    if (!ConectarServidorRemoto(gServidorRemoto, gBaseRemota, gUsuarioRemoto, gClaveRemota, {}, {}))
        return std::nullopt;
    QString sql = QStringLiteral("SELECT Archivo FROM CONTROL_ENVIO WHERE ID = ") + QString::number(solicitud);
    ado::Recordset rs;
    gDBRemota->AbrirRecordset(sql, rs);
    if (rs.State() == ado::adStateClosed)
        return std::nullopt;
    const QString archivo = rs.EOF_() ? QString() : Utilidades().NuloATexto(rs.Fields("Archivo").Value()).trimmed();
    gDBRemota->CierraRecordset(rs);
    return archivo;
}
