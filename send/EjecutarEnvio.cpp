// The sending run: register row, CONTROL.DAT, the export of the ticked tables, LOG.DAT, the
// closing of the row, then packing and delivery.
#include "EnvioC4.h"

#include "ArchivosTexto.h"
#include "Conexiones.h"
#include "ConfiguracionTabla.h"
#include "DB_Dll.h"
#include "Entrega.h"
#include "Errors.h"
#include "FormatoPaquete.h"
#include "GeneradorSentencias.h"
#include "LogError.h"
#include "Mensajes.h"
#include "OrdenTablas.h"
#include "PlanillaDatos.h"
#include "Procesos.h"
#include "RegistroTransmisiones.h"
#include "RutinasComunes.h"
#include "TransferenciaFTP.h"
#include "Utilidades.h"
#include "ValoresGlobales.h"

#include <QDir>
#include <QFile>

#include <memory>

namespace {

const QString kEnviando = QStringLiteral("Enviando informaci\u00f3n");

bool EsCuentaCorriente(const QString& tabla)
{
    return tabla.compare(QLatin1String("CTA.CTE. CLIENTES"), Qt::CaseInsensitive) == 0;
}

void RegistrarEnLog(const QString& mensaje)
{
    LineaLogError(ArchivoLogErrores(), QStringLiteral("EjecutarEnvio"), mensaje, 0);
}

} // namespace

bool EnvioC4::Retransmision() const
{
    return vista_.ValorChkMaestros() == 1 || vista_.ValorChkMovimientos() == 1;
}

Paso EnvioC4::PasoRun(const std::function<void()>& paso)
{
    for (;;) {
        try {
            paso();
            return Paso::Hecho;
        } catch (const ErrorVB& e) {
            gUtil->RestaurarPuntero();
            ErrorEnProceso = true;
            vista_.FijarLblDestinoFTP(QStringLiteral("Error."));
            const int respuesta = MensajeErrorGrabacion(e, QString());
            if (respuesta == vbRetry)
                continue;
            if (respuesta == vbIgnore)
                return Paso::Ignorado;
            // Abort leaves the tables tab closed, as the run left it; any other answer opens it.
            if (respuesta != vbAbort)
                vista_.HabilitarSolapaTablas(true);
            return Paso::Abortado;
        }
    }
}

void EnvioC4::EjecutarEnvio()
{
    const auto abortado = [this](const std::function<void()>& paso) { return PasoRun(paso) == Paso::Abortado; };

    if (abortado([&] {
            vista_.FijarLblTitulo(kEnviando);
            vista_.FijarLblInfo(QStringLiteral("Espere por favor..."));
            vista_.AbrirNotificacion();
        }))
        return;
    if (abortado([&] {
            if (!UNegocioFija.trimmed().isEmpty())
                vista_.FijarTextoCampo(QStringLiteral("UNEGOCIO"), UNegocioFija);
            vista_.FijarRangoPBExportar(0, 3500);
            TablasEnviadas = {QString()};
            RegistrosPorTabla = {0.0};
            vista_.HabilitarSolapaTablas(false);
            vista_.MostrarSolapa(0);
            TablasTransmitidas.clear();
        }))
        return;
    if (abortado([&] {
            if (vista_.TextoCampo(QStringLiteral("Fecha_Desde")).trimmed().isEmpty())
                vista_.FijarTextoCampo(QStringLiteral("Fecha_Desde"), TextoFechaEnvio(QDate::currentDate()));
            if (vista_.TextoCampo(QStringLiteral("Fecha_Hasta")).trimmed().isEmpty())
                vista_.FijarTextoCampo(QStringLiteral("Fecha_Hasta"), vista_.TextoCampo(QStringLiteral("Fecha_Desde")));
        }))
        return;

    // The number was checked by DatosValidos; a run started otherwise fails here, before any row.
    qlonglong numero = 0;
    if (abortado([&] {
            const auto n = NumeroTransmisionValido(vista_.TextoCampo(QStringLiteral("Transmision")));
            if (!n)
                throw ErrorVB(ErroresVB::TiposNoCoinciden, QStringLiteral("No coinciden los tipos"),
                              QStringLiteral("EjecutarEnvio"));
            numero = *n;
        }))
        return;

    // The archive's name and place are fixed now, before any file is written.
    QString nombreArchivo;
    if (abortado([&] {
            nombreArchivo = NombreArchivoPaquete(PorArchivo ? RutaPorArchivo : QString(), gParametroAdicional,
                                                 FechaOperacion);
            RutaArchivoGenerado = gUtil->ConBarra(vista_.Dir1Path()) + nombreArchivo;
        }))
        return;

    // The package folder holds only this send's files: emptying it touches nothing else.
    const QString carpeta = vista_.CarpetaPaquete();
    if (abortado([&] {
            if (vista_.Dir1Path().trimmed().isEmpty() || !QDir().mkpath(carpeta))
                throw ErrorVB(76, QStringLiteral("No se ha encontrado la ruta de acceso"), carpeta);
        }))
        return;
    for (const QString& dat : BuscarArchivos(carpeta, QStringLiteral("*.DAT")))
        if (abortado([&] {
                if (!QFile::remove(dat))
                    throw ErrorVB(75, QStringLiteral("Error de acceso a la ruta o el archivo"), dat);
            }))
            return;

    // Header row of the transmission.
    if (abortado([&] {
            RsTransmisiones.AddNew();
            try {
                const QDateTime ahora = QDateTime::currentDateTime();
                const auto fecha = [](const QString& texto) {
                    return EsFecha(texto) ? Valor::Fecha(AFecha(texto)) : Valor::Texto(texto);
                };
                RsTransmisiones.Fields("TIPO").SetValue(Valor::Texto(Retransmision() ? "R" : "T"));
                RsTransmisiones.Fields("TRANSMISION").SetValue(Valor::Entero(numero));
                RsTransmisiones.Fields("FECHA").SetValue(Valor::Fecha(QDateTime(ahora.date(), QTime(0, 0))));
                RsTransmisiones.Fields("HORA").SetValue(Valor::Texto(TextoHoraEnvio(ahora.time())));
                RsTransmisiones.Fields("FECHA_DESDE").SetValue(fecha(vista_.TextoCampo(QStringLiteral("Fecha_Desde"))));
                RsTransmisiones.Fields("FECHA_HASTA").SetValue(fecha(vista_.TextoCampo(QStringLiteral("Fecha_Hasta"))));
                RsTransmisiones.Fields("RESPONSABLE_ENVIO")
                    .SetValue(Valor::Texto(vista_.TextoCampo(QStringLiteral("Responsable_Envio")).trimmed()));
                RsTransmisiones.Fields("REGISTROS_ENVIADOS").SetValue(Valor::Entero(0));
                RsTransmisiones.Fields("UBICACION_ARCHIVO")
                    .SetValue(Valor::Texto(vista_.TextoCampo(QStringLiteral("Ubicacion_Archivo")).trimmed()));
                RsTransmisiones.Fields("ANULADO").SetValue(Valor::Entero(0));
                RsTransmisiones.Update();
            } catch (const ErrorVB&) {
                RsTransmisiones.CancelUpdate();
                throw;
            }
        }))
        return;
    if (abortado([&] {
            QString carpetaUltima, nombre, extension, unidad;
            gUtil->PartesRuta(vista_.TextoCampo(QStringLiteral("Ubicacion_Archivo")).trimmed(), carpetaUltima, nombre,
                              extension, unidad);
            GrabaDfg(QStringLiteral("CORVEXA_ENVIO_CONTABLE"), Valor::Texto(gUtil->ConBarra(carpetaUltima)));
        }))
        return;

    // CONTROL.DAT, complete and closed before any table is exported.
    std::unique_ptr<EscritorLineas> control;
    if (abortado([&] {
            vista_.FijarLblActualizando(QStringLiteral("Generando Archivo Control.txt..."));
            control = std::make_unique<EscritorLineas>(ResolverArchivo(carpeta, NombreControl));
            vista_.FijarPBExportar(0);
            CabeceraControl cabecera;
            cabecera.transmision = vista_.TextoCampo(QStringLiteral("Transmision"));
            cabecera.responsable = vista_.TextoCampo(QStringLiteral("Responsable_Envio"));
            cabecera.fechaDesde = vista_.TextoCampo(QStringLiteral("Fecha_Desde"));
            cabecera.fechaHasta = vista_.TextoCampo(QStringLiteral("Fecha_Hasta"));
            cabecera.carpetaPaquete = carpeta;
            cabecera.baseDatos = gDBPrincipal->gDBName;
            for (const QString& linea : LineasCabeceraControl(cabecera))
                control->Escribir(linea);
            vista_.FijarPBExportar(10);
        }))
        return;
    const auto marcada = [this](const QString& t, const QString& l) { return TablaSeleccionada(t, l); };
    for (const QString& tabla : TablasDelEnvio(OrdenTablas::Control, Franquicia, marcada))
        if (abortado([&] { EscribirControlTabla(tabla, *control); }))
            return;
    if (abortado([&] {
            vista_.FijarPBExportar(100);
            control->Cerrar();
            control.reset();
        }))
        return;

    // The export, table by table; a table's own failure is its own business.
    for (const QString& tabla : TablasDelEnvio(OrdenTablas::Exportacion, Franquicia, marcada))
        if (abortado([&] {
                vista_.FijarLblTitulo(kEnviando);
                vista_.FijarLblInfo(EsCuentaCorriente(tabla) ? QStringLiteral("Enviando CTA. CTE. CLIENTES")
                                                            : QStringLiteral("Enviando ") + tabla);
                QString copia = tabla;
                ExportarTabla(copia);
            }))
            return;
    if (!Franquicia && abortado([&] {
            vista_.FijarLblTitulo(kEnviando);
            vista_.FijarLblInfo(QStringLiteral("Procesando..."));
        }))
        return;

    // LOG.DAT, only when the transmission has send rows.
    if (abortado([&] {
            vista_.FijarLblActualizando(QStringLiteral("Generando Archivo Log.dat..."));
            const QStringList lineas = LineasLogTransmision(numero);
            if (!lineas.isEmpty())
                EscribirLineas(ResolverArchivo(carpeta, NombreLog), lineas);
        }))
        return;

    // Closing of the row; the statement's own failure is the run's failure.
    if (abortado([&] {
            QString sql = SentenciaCierreTransmision(numero, TotalRegistrosEnviados, QDateTime::currentDateTime(),
                                                     Retransmision());
            gDBPrincipal->EjecutaConsultaSQL(sql);
            const ado::Errors& errores = gDBPrincipal->gCnn.Errors();
            if (errores.Count() > 0)
                throw ado::AErrorVB(errores.Item(0));
        }))
        return;

    if (!EmpaquetarYEntregar(nombreArchivo))
        return;

    if (gParametroAdicional.trimmed().isEmpty()) {
        if (abortado([&] {
                const QString n = QString::number(numero);
                vista_.CerrarNotificacion();
                MostrarPlanillaDatos(QStringLiteral("SELECT Nro as Transmision, Tabla, TC, Fecha, Registros, Importe "
                                                    "FROM MV_TRANSMISIONESLOG WHERE NRO='") +
                                         n + QStringLiteral("' AND TIPO='T'"),
                                     QStringLiteral("ID"), QStringLiteral("Transmisi\u00f3n Nro: ") + n);
            }))
            return;
    }
}

void EnvioC4::EscribirControlTabla(const QString& tabla, EscritorLineas& control)
{
    const QString nombre = EsCuentaCorriente(tabla) ? QStringLiteral("MV_ASIENTOS") : tabla;
    const QString origen = nombre.compare(QLatin1String("MV_APLICACION"), Qt::CaseInsensitive) == 0
                               ? QStringLiteral("VT_APLICACION_FH")
                               : nombre;
    ado::Recordset rs = gDBPrincipal->AbrirRecordset(QStringLiteral("SELECT TOP 1 * FROM ") + origen);
    if (rs.State() == ado::adStateClosed)
        throw ErrorVB(3704, QStringLiteral("La operación no está permitida si el objeto está cerrado."),
                      QStringLiteral("EscribirControlTabla"));
    QStringList columnas;
    for (ado::Field& f : rs.Fields()) {
        vista_.ProcesarEventos();
        columnas << f.Name();
    }
    vista_.FijarPBExportar(std::min(vista_.ValorPBExportar() + 5, vista_.PBExportarMax()));
    gDBPrincipal->CierraRecordset(rs);
    for (const QString& linea : SeccionControl(nombre, ListaColumnas(columnas)))
        control.Escribir(linea);
}

bool EnvioC4::EmpaquetarYEntregar(const QString& archivo)
{
    const QString destino = vista_.Dir1Path();
    if (PasoRun([&] { ::BorrarZipAnterior(destino); }) == Paso::Abortado)
        return false;

    bool empaquetado = false;
    if (PasoRun([&] {
            QDir().mkpath(DirTmpSincroAutomatica);
            int contador = 0;
            QString motivo;
            const PedidoEmpaquetado pedido{gRutaRar, DirTmpSincroAutomatica, vista_.CarpetaPaquete(),
                                           RutaArchivoGenerado};
            empaquetado = Empaquetar(pedido, [&] {
                const QString marca = MarcaVuelta(contador);
                vista_.FijarLblDestinoFTP(marca + QStringLiteral("  Subiendo ") + marca);
            }, motivo);
            if (!empaquetado)
                RegistrarEnLog(QStringLiteral("packing ") + RutaArchivoGenerado + QStringLiteral(": ") + motivo);
        }) == Paso::Abortado)
        return false;
    if (!empaquetado) {
        // Without an archive there is nothing to mail, upload or record.
        ErrorEnProceso = true;
        vista_.FijarLblDestinoFTP(QStringLiteral("Error al comprimir"));
        vista_.HabilitarSolapaTablas(true);
        return true;
    }

    if (PasoRun([&] {
            vista_.FijarLblTitulo(kEnviando);
            vista_.FijarLblInfo(QStringLiteral("Procesando..."));
            if (vista_.ValorChkMail() == 1) {
                if (FormularioCorreo)
                    FormularioCorreo(*this);
                else
                    RegistrarEnLog(QStringLiteral("mail not available: ") + RutaArchivoGenerado +
                                   QStringLiteral(" not mailed"));
            }
            vista_.FijarPBExportar(3500);
            vista_.HabilitarSolapaTablas(true);
        }) == Paso::Abortado)
        return false;

    const QString claveFtp = Cfg(QStringLiteral("EnviaFTPZephran")).trimmed();
    const bool subir = claveFtp.compare(QLatin1String("SI"), Qt::CaseInsensitive) == 0 || vista_.ValorChkFtp() == 1;
    if (subir && !SinEntregaFtp)
        Subir(archivo);
    return true;
}

void EnvioC4::Subir(const QString& archivo)
{
    QString cliente, carpetaCliente;
    if (PasoRun([&] {
            GrabaDfg(QStringLiteral("EnviaFTPZephran"), Valor::Texto(QStringLiteral("SI")));
            vista_.FijarLblDestinoFTP(
                QStringLiteral("Solicitando informaci\u00f3n al servidor... Preparando para subir el archivo..."));
            ConectarEstadisticas();
            cliente = CfgQL(QStringLiteral("FTP_CODIGOCTA"));
            carpetaCliente = CarpetaClienteEnvio();
        }) == Paso::Abortado)
        return;

    if (!PorArchivo) {
        bool subido = false;
        if (PasoRun([&] {
                vista_.FijarLblDestinoFTP(QStringLiteral("Subiendo el archivo..."));
                vista_.FijarLblTitulo(kEnviando);
                vista_.FijarLblInfo(QStringLiteral("Subiendo Archivo"));
                subido = TransferenciaFTP(true, gUtil->ConBarra(vista_.Dir1Path()), archivo, carpetaCliente, false);
            }) == Paso::Abortado)
            return;
        if (!subido) {
            // Only a stored archive is recorded; the request stays open for the next cycle.
            ErrorEnProceso = true;
            vista_.FijarLblDestinoFTP(QStringLiteral("Error al subir el archivo."));
            return;
        }
        if (PasoRun([&] {
                ::AnalizaSQL({idSincro, cliente, archivo, vista_.TextoCampo(QStringLiteral("Fecha_Desde")),
                              vista_.TextoCampo(QStringLiteral("Fecha_Hasta"))});
            }) == Paso::Abortado)
            return;
    }

    PasoRun([&] {
        vista_.FijarLblTitulo(kEnviando);
        vista_.FijarLblInfo(QStringLiteral("Subir Finalizado"));
        vista_.FijarLblDestinoFTP(QStringLiteral("Subir finalizado."));
    });
}

void EnvioC4::AnalizaSQL(qint32 solicitud, const QString& cliente, const QString& archivo, const QString& desde,
                         const QString& hasta) const
{
    ::AnalizaSQL({solicitud, cliente, archivo, desde, hasta});
}
