/*
 * Runs a branch send without a window. EnviarSucursal starts the system from a start-up line and
 * drives an EnvioC4 through a VistaEnvioTexto, which keeps the boxes in memory and prints status
 * lines. It then copies what the send left in EnvioC4 into a ResumenEnvio and prints the lines
 * LineasResumenEnvio builds from it. The exit status is 3 when start-up fails, otherwise 0 or 1
 * depending on whether the send finished; FinalizarSistema is reached only after a successful
 * start-up.
 */
#include "EnvioDesatendido.h"

#include "EnvioC4.h"
#include "Inicio.h"
#include "LineaSesion.h"
#include "LogError.h"
#include "Procesos.h"
#include "RegistroTransmisiones.h"
#include "Utilidades.h"
#include "ValoresGlobales.h"

#include <QDir>

void VistaEnvioTexto::Linea(const QString& texto)
{
    // Only a repeat of the line just written is dropped: "A", "A", "B", "A" prints A, B, A.
    if (texto == ultima_)
        return;
    ultima_ = texto;
    salida_ << texto << Qt::endl;
}

int EnviarSucursal(const QString& lineaInicio, const QString& desde, const QString& hasta, QTextStream& salida)
{
    QString linea = lineaInicio;
    QString parametro;
    // A parameter that is present but blank counts as missing, so the line still gets AUTO.
    if (!ValorLineaSesion(linea, QStringLiteral("@ParametroAdicional"), parametro) || parametro.trimmed().isEmpty())
        linea += QStringLiteral(";@ParametroAdicional=AUTO;");
    QString cadena;
    // A failed start-up returns before anything is built, so FinalizarSistema is not called for
    // it.
    if (!InicializarSistema(false, linea, cadena))
        return 3;
    gRutaRar = BuscarRar(0);

    VistaEnvioTexto vista(salida);
    EnvioC4 envio(vista);
    envio.LeerUNegocioFija();
    // Every table of both lists is marked before Inicializa, so the send covers all of them.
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
    // The number shown before GRABAR is kept; it names the send only when no reservation was
    // recorded.
    const QString numero = vista.TextoCampo(QStringLiteral("Transmision"));

    envio.Barrakit1_click(QStringLiteral("GRABAR"));
    // Only PFinalizado decides whether the send counts as done and which status the run exits
    // with.
    const bool hecho = envio.PFinalizado;
    ResumenEnvio resumen;
    resumen.transmision = envio.TransmisionReservada.isEmpty() ? numero.trimmed() : envio.TransmisionReservada;
    resumen.paquete = envio.PaqueteArmado();
    resumen.subidoA = envio.SubidoA;
    resumen.anunciado = envio.Anunciado;
    resumen.correoA = envio.CorreoA;
    resumen.anunciada = envio.SolicitudAnunciada;
    resumen.enviado = hecho;
    resumen.estado = hecho ? 0 : 1;
    if (hecho)
        resumen.registros = RegistrosPorTablaEnvio(resumen.transmision.toLongLong());
    resumen.esperas = envio.LineasEnEspera;
    for (const QString& l : LineasResumenEnvio(resumen))
        salida << l << Qt::endl;
    FinalizarSistema();
    return resumen.estado;
}

QStringList LineasResumenEnvio(const ResumenEnvio& r)
{
    QStringList lineas;
    // Without a send number the heading line is left out, but the closing line is still written.
    if (!r.transmision.isEmpty())
        lineas << QStringLiteral("Envio %1: paquete %2")
                      .arg(r.transmision, r.paquete.isEmpty() ? QStringLiteral("sin armar") : r.paquete);
    if (r.enviado) {
        for (const auto& [tabla, n] : r.registros)
            lineas << QStringLiteral("  %1: %2 registros").arg(tabla).arg(n);
        if (r.registros.empty())
            lineas << QStringLiteral("  Ningun registro para enviar");
        for (const QString& espera : r.esperas)
            lineas << QStringLiteral("  ") + espera;
        if (!r.subidoA.isEmpty())
            lineas << QStringLiteral("  Subido a ") + r.subidoA;
        if (!r.correoA.isEmpty())
            lineas << QStringLiteral("  Enviado por correo a ") + r.correoA;
        if (r.subidoA.isEmpty() && r.correoA.isEmpty())
            lineas << QStringLiteral("  Queda en la carpeta, sin subir");
        // An answered request is reported ahead of an announced one, and either only when the
        // package was uploaded.
        if (r.solicitud > 0 && !r.subidoA.isEmpty())
            lineas << QStringLiteral("  Solicitud %1 respondida").arg(r.solicitud);
        else if (r.anunciada > 0 && !r.subidoA.isEmpty())
            lineas << QStringLiteral("  Solicitud %1 anunciada").arg(r.anunciada);
    } else if (!r.subidoA.isEmpty()) {
        // Nobody downloads a package the control server was not told of.
        lineas << QStringLiteral("  Subido a ") + r.subidoA +
                      (r.anunciado ? QString() : QStringLiteral(", sin anunciar: la casa central no lo descarga"));
    }
    if (r.control)
        lineas << (r.control->conectado ? QStringLiteral("  Filas de control: %1 enviadas, %2 rechazadas")
                                              .arg(r.control->enviadas)
                                              .arg(r.control->rechazadas)
                                        : QStringLiteral("  Filas de control: servidor de control sin respuesta"));
    else if (r.controlSinConfigurar)
        lineas << QStringLiteral("  Filas de control: ninguna (TPV_CODIGO o FTP_CODIGOCTA sin configurar)");
    if (!r.sinGuardar.isEmpty())
        lineas << QStringLiteral("  ") + r.sinGuardar;

    // For a sent package, a status other than 0 adds the control rows' trouble: with no motivo
    // this reads ", filas de control con errores". For an unsent one, motivo replaces the whole
    // text when known.
    QString desenlace;
    if (r.enviado)
        desenlace = QStringLiteral("transmision ") + r.transmision + QStringLiteral(" enviada") +
                    (r.estado == 0        ? QString()
                     : r.motivo.isEmpty() ? QStringLiteral(", filas de control con errores")
                                          : QStringLiteral(", filas de control pendientes: ") + r.motivo);
    else if (!r.motivo.isEmpty())
        desenlace = r.motivo;
    else
        desenlace = QStringLiteral("transmision ") + r.transmision + QStringLiteral(" no enviada (") + DondeVerErrores() +
                    QLatin1Char(')');
    // For a clean send this ends as "Fin del envio: transmision 42 enviada; estado 0".
    lineas << QStringLiteral("Fin del envio: %1; estado %2").arg(desenlace).arg(r.estado);
    return lineas;
}
