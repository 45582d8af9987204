#include "Entrega.h"

#include "Conexiones.h"
#include "ConfiguracionTabla.h"
#include "DB_Dll.h"
#include "Utilidades.h"
#include "Recordset.h"

QString CarpetaClienteEnvio()
{
    return Cfg(QStringLiteral("TPV_SUCURSAL")) + QLatin1Char('-') + gDBPrincipal->gDBName;
}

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

QString AnalizaSQL(const SubidaRealizada& subida)
{
    if (!ConectarServidorRemoto(gServidorRemoto, gBaseRemota, gUsuarioRemoto, gClaveRemota, {}, {}))
        return QStringLiteral("el servidor de control remoto no responde");
    gDBRemota->EjecutaConsultaSQL(SentenciaActualizaControl(ArgumentosSubida(subida, CarpetaClienteEnvio())));
    const ado::Errors& errores = gDBRemota->gCnn.Errors();
    if (errores.Count() > 0)
        return QStringLiteral("sp_ActualizaControl: ") + errores.Item(0).Description;
    return {};
}

qint32 SolicitudAnunciada(const QString& cliente, const QString& archivo)
{
    try {
        ado::Recordset rs = gDBRemota->gCnn.Execute(
            QStringLiteral("SELECT MAX(ID) FROM CONTROL_ENVIO WHERE IDCliente = ? AND Archivo = ?"),
            {Valor::Texto(cliente), Valor::Texto(archivo)});
        return rs.EOF_() ? 0 : qint32(rs.Fields(0).Value().Entero());
    } catch (const ErrorVB&) {
        return 0;
    }
}

namespace {

std::optional<QString> ArchivoDe(qint32 solicitud, const QString& condicion)
{
    if (!ConectarServidorRemoto(gServidorRemoto, gBaseRemota, gUsuarioRemoto, gClaveRemota, {}, {}))
        return std::nullopt;
    QString sql = QStringLiteral("SELECT Archivo FROM CONTROL_ENVIO WHERE ID = ") + QString::number(solicitud) + condicion;
    ado::Recordset rs;
    gDBRemota->AbrirRecordset(sql, rs);
    if (rs.State() == ado::adStateClosed)
        return std::nullopt;
    const QString archivo = rs.EOF_() ? QString() : Utilidades().NuloATexto(rs.Fields("Archivo").Value()).trimmed();
    gDBRemota->CierraRecordset(rs);
    return archivo;
}

} // namespace

std::optional<QString> ArchivoPendiente(qint32 solicitud)
{
    return ArchivoDe(solicitud, QStringLiteral(" AND Pendiente = 1"));
}

std::optional<QString> ArchivoDeSolicitud(qint32 solicitud)
{
    return ArchivoDe(solicitud, QString());
}
