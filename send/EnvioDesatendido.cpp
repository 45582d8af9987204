#include "EnvioDesatendido.h"

#include "EnvioC4.h"
#include "Inicio.h"
#include "LineaSesion.h"
#include "Procesos.h"
#include "Utilidades.h"
#include "ValoresGlobales.h"

#include <QDir>

void VistaEnvioTexto::Linea(const QString& texto)
{
    if (texto == ultima_)
        return;
    ultima_ = texto;
    salida_ << texto << Qt::endl;
}

int EnviarSucursal(const QString& lineaInicio, const QString& desde, const QString& hasta, QTextStream& salida)
{
    QString linea = lineaInicio;
    QString parametro;
    if (!ValorLineaSesion(linea, QStringLiteral("@ParametroAdicional"), parametro) || parametro.trimmed().isEmpty())
        linea += QStringLiteral(";@ParametroAdicional=AUTO;");
    QString cadena;
    if (!InicializarSistema(false, linea, cadena))
        return 3;
    gRutaRar = BuscarRar(0);

    VistaEnvioTexto vista(salida);
    EnvioC4 envio(vista);
    envio.LeerUNegocioFija();
    for (auto* lista : {&envio.lstMaestros, &envio.lstMovimientos})
        for (EnvioC4::EntradaLista& e : *lista)
            e.marcada = true;
    envio.Inicializa();
    // The package and its archive go to the work folder, as an unattended send puts them.
    QDir().mkpath(envio.DirTmpSincroAutomatica);
    vista.destino = envio.DirTmpSincroAutomatica;
    vista.FijarTextoCampo(QStringLiteral("Ubicacion_Archivo"),
                          gUtil->ConBarra(vista.destino) + QStringLiteral("*.dat"));
    vista.FijarTextoCampo(QStringLiteral("Responsable_Envio"),
                          gUsuarioLogeado.trimmed().isEmpty() ? gDBPrincipal->gUsuario : gUsuarioLogeado);
    vista.FijarTextoCampo(QStringLiteral("Fecha_Desde"), desde);
    vista.FijarTextoCampo(QStringLiteral("Fecha_Hasta"), hasta);
    const QString numero = vista.TextoCampo(QStringLiteral("Transmision"));

    envio.Barrakit1_click(QStringLiteral("GRABAR"));
    const bool hecho = envio.PFinalizado;
    salida << (hecho ? QStringLiteral("transmission ") + numero + QStringLiteral(" sent: ") + envio.RutaArchivoGenerado
                     : QStringLiteral("transmission ") + numero + QStringLiteral(" failed (see QLERR.LOG)"))
           << Qt::endl;
    FinalizarSistema();
    return hecho ? 0 : 1;
}
