// The sending run: register row, CONTROL.DAT, the export of the ticked tables, LOG.DAT, the
// closing of the row, then packing and delivery.
#include "EnvioC4.h"

#include "ArchivosTexto.h"
#include "Carpetas.h"
#include "Conexiones.h"
#include "ConfiguracionTabla.h"
#include "Corrida.h"
#include "DB_Dll.h"
#include "Entrega.h"
#include "EnviosEnDuda.h"
#include "ErrorSistema.h"
#include "Errors.h"
#include "EscrituraCompleta.h"
#include "Esperas.h"
#include "FormatoPaquete.h"
#include "GeneradorSentencias.h"
#include "LogError.h"
#include "Mensajes.h"
#include "OrdenTablas.h"
#include "PlanillaDatos.h"
#include "Procesos.h"
#include "Programa.h"
#include "RegistroTransmisiones.h"
#include "ReservaEnvio.h"
#include "RutinasComunes.h"
#include "TransferenciaFTP.h"
#include "Utilidades.h"
#include "ValoresGlobales.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryFile>
#include <QThread>

#include <QScopeGuard>

#include <memory>
#include <optional>

namespace {

// Makes the folder when missing and proves it takes a file: a folder that cannot be written
// (read-only, a file of that name, no permission) fails here, before the send records or marks
// anything, with the path and the reason.
void AsegurarCarpetaEscribible(const QString& carpeta)
{
    if (!QDir().mkpath(carpeta))
        throw ErrorVB(76, QStringLiteral("No se puede crear la carpeta de trabajo: ") + carpeta);
    QTemporaryFile prueba(QDir(carpeta).filePath(QStringLiteral(".prueba-XXXXXX")));
    if (!prueba.open())
        throw ErrorVB(75, QStringLiteral("No se puede escribir en la carpeta de trabajo: ") + carpeta +
                              QStringLiteral(" (") + TextoErrorArchivo(prueba) + QStringLiteral(")"));
}

bool EsCuentaCorriente(const QString& tabla)
{
    return tabla.compare(QLatin1String("CTA.CTE. CLIENTES"), Qt::CaseInsensitive) == 0;
}

void RegistrarEnLog(const QString& mensaje)
{
    LineaLogError(ArchivoLogErrores(), QStringLiteral("EjecutarEnvio"), mensaje, 0);
}

// The archive an open request names, for a line: a refused package may have left it with none.
QString NombreDeArchivo(const QString& archivo)
{
    return archivo.trimmed().isEmpty() ? QStringLiteral("un paquete") : archivo;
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
            // Another run has the work: trying again cannot change that, and nobody is asked
            // while the run still holds its folder; a person is told once the run let go.
            if (EsRechazoPorArriendo(e)) {
                OtraCorridaEnCurso = true;
                MotivoOtraCorrida = e.Descripcion();
                RegistrarEnLog(e.Descripcion());
                vista_.HabilitarSolapaTablas(true);
                return Paso::Abortado;
            }
            const int respuesta = MensajeErrorGrabacion(e, QString());
            if (respuesta == vbRetry)
                continue;
            // The step failed for good: on the run's own account, unless another connection held
            // a lock it needed past the wait.
            if (!ado::FalloPorBloqueo(e))
                AnotarFallo(e.Descripcion(), ado::FaltaTablaOColumna(e) || ado::FaltaPermiso(e));
            // Ignore ends the run as well (a send is done only when each of its steps was): the
            // tables tab opens again, as for any answer but Abort.
            if (respuesta == vbIgnore) {
                vista_.HabilitarSolapaTablas(true);
                return Paso::Ignorado;
            }
            // Abort leaves the tables tab closed, as the run left it; any other answer opens it.
            if (respuesta != vbAbort)
                vista_.HabilitarSolapaTablas(true);
            return Paso::Abortado;
        }
    }
}

void EnvioC4::EjecutarEnvio()
{
    avisosAlTerminar_.clear();
    EjecutarFases();
    // What ended the run, and a run that gave way to another, are told once it let go of
    // everything it held: another computer's send waits for the branch's turn meanwhile.
    for (const Aviso& a : std::exchange(avisosAlTerminar_, {}))
        MsgBox(a.texto, a.estilo, a.titulo);
    if (OtraCorridaEnCurso && !CorridaDesatendida())
        MsgBox(MotivoOtraCorrida, vbExclamation, QStringLiteral("EjecutarEnvio"));
}

void EnvioC4::AvisarAlTerminar(const QString& texto, int estilo, const QString& titulo)
{
    if (reserva_)
        avisosAlTerminar_.push_back({texto, estilo, titulo});
    else
        MsgBox(texto, estilo, titulo);
}

void EnvioC4::AvisarFallo(const QString& texto, int estilo, const QString& titulo)
{
    AnotarFallo(texto);
    AvisarAlTerminar(texto, estilo, titulo);
}

void EnvioC4::AnotarFallo(const QString& motivo, bool deLaBase)
{
    if (!MotivoFallo.isEmpty())
        return;
    MotivoFallo = motivo;
    FalloDeLaBase = deLaBase;
}

void EnvioC4::EjecutarFases()
{
    // The send reads as its phases, each false when the run ends there. A step that failed ends
    // the run whatever the answer (Ignore included): a send is done only when every step of it
    // was, and what a failed run would pack could lack a table's section or file, which the
    // receiver passes over without a word.
    TablasConFalla = 0;
    TablasBloqueadas = 0;
    TransmisionReservada.clear();
    SubidoA.clear();
    CorreoA.clear();
    Anunciado = false;
    OtraCorridaEnCurso = false;
    MotivoOtraCorrida.clear();
    SolicitudOcupada = false;
    Registrado = false;
    SolicitudAnunciada = 0;
    LineasEnEspera.clear();
    // The row's type is fixed once: the export flips the retransmit box for franchise rows,
    // and the closing statement and a cancellation must reach the row the run wrote.
    TipoFila = Retransmision() ? QStringLiteral("R") : QStringLiteral("T");
    // The pop-up goes when the run ends, however it ends; an unattended run leaves it to its
    // caller.
    struct AlTerminar {
        EnvioC4& e;
        ~AlTerminar()
        {
            e.TipoFila.clear();
            if (!CorridaDesatendida())
                e.vista_.CerrarNotificacion();
        }
    } alTerminar{*this};
    if (!PrepararVista())
        return;
    ReservaEnvio reserva;
    reserva_ = &reserva;
    const auto sinReserva = qScopeGuard([this] { reserva_ = nullptr; });
    const bool desatendido = CorridaDesatendida();
    // The branch's send turn before anything of the send: its number, the cancelling of sends
    // in doubt, any mark. A run that waited in vain has done nothing, and its request is
    // answered by its next start.
    if (!TomarTurno(reserva, desatendido))
        return;
    // The number is reserved in the branch database, so that no other run on any computer
    // records a send under it or above it first; the reservation (a lease) is held until this
    // run ends and tells other runs this send is not in doubt. A number the window proposed
    // (always so unattended) that another run took meanwhile, or passed, gives way to the next
    // free one; a person who typed it is told, as for a number typed twice.
    qlonglong numero = 0;
    if (!ReservarNumero(reserva, numero, desatendido))
        return;
    // One run at a time works in the installation's work folder: a reception emptying it or a
    // send cancelling the sends in doubt must not meet another send under way. Taken once the
    // number is this run's (its box asked), and given up before any box that ends the run.
    std::optional<UsoCarpetaTrabajo> uso;
    const auto enVentana = [this](const QString& espera) {
        vista_.FijarLblActualizando(espera);
        return false;
    };
    if (Fallo([&] {
            uso.emplace(DirTmpSincroAutomatica, QStringLiteral("el env\u00edo ") + QString::number(numero),
                        desatendido ? std::function<bool(const QString&)>() : enVentana);
        }))
        return;
    QString nombreArchivo;
    const QString carpeta = vista_.CarpetaPaquete();
    if (!PrepararPaquete(numero, carpeta, nombreArchivo))
        return;
    // Where the send will record the request it answers: a database without it fails the
    // send here, before anything is cancelled or marked.
    if (Fallo([] { ComprobarRegistroSolicitudes(); }))
        return;
    if (!SaldarEnviosAnteriores(reserva, desatendido))
        return;
    if (!GrabarCabecera(numero))
        return;
    // From here on the row exists: a failure cancels the transmission it started.
    Registrado = true;
    if (!EscribirPaquete(reserva, numero, carpeta) || !EmpaquetarYEntregar(nombreArchivo) || !CerrarEnvio(reserva, numero))
        return FinFallido(reserva, numero);
    // The steps are done: the label no longer names one, also while the log sheet is open.
    // Nobody waits for a person reading the sheet: the send's leases and the work folder are free.
    vista_.FijarLblActualizando(QStringLiteral("..."));
    reserva = ReservaEnvio();
    uso.reset();

    if (!CorridaDesatendida()) {
        PasoRun([&] {
            const QString n = QString::number(numero);
            vista_.CerrarNotificacion();
            MostrarPlanillaDatos(QStringLiteral("SELECT Nro as Transmision, Tabla, TC, Fecha, Registros, Importe "
                                                "FROM MV_TRANSMISIONESLOG WHERE NRO='") +
                                     n + QStringLiteral("' AND TIPO='T'"),
                                 QStringLiteral("ID"), QStringLiteral("Transmisi\u00f3n Nro: ") + n);
        });
    }
}

bool EnvioC4::PrepararVista()
{
    if (Fallo([&] {
            vista_.FijarLblTitulo(kEnviando);
            vista_.FijarLblInfo(QStringLiteral("Espere por favor..."));
            vista_.AbrirNotificacion();
        }))
        return false;
    if (Fallo([&] {
            if (!UNegocioFija.trimmed().isEmpty())
                vista_.FijarTextoCampo(QStringLiteral("UNEGOCIO"), UNegocioFija);
            vista_.FijarRangoPBExportar(0, 3500);
            TablasEnviadas = {QString()};
            RegistrosPorTabla = {0.0};
            vista_.HabilitarSolapaTablas(false);
            vista_.MostrarSolapa(0);
            TablasTransmitidas.clear();
        }))
        return false;
    if (Fallo([&] {
            if (vista_.TextoCampo(QStringLiteral("Fecha_Desde")).trimmed().isEmpty())
                vista_.FijarTextoCampo(QStringLiteral("Fecha_Desde"), TextoFechaEnvio(QDate::currentDate()));
            if (vista_.TextoCampo(QStringLiteral("Fecha_Hasta")).trimmed().isEmpty())
                vista_.FijarTextoCampo(QStringLiteral("Fecha_Hasta"), vista_.TextoCampo(QStringLiteral("Fecha_Desde")));
        }))
        return false;
    return true;
}

bool EnvioC4::TomarTurno(ReservaEnvio& reserva, bool desatendido)
{
    // One run at a time answers a request, on whatever computer: two answers at once would
    // each replace the other's package on the request. A second answer has nothing to wait
    // for: it is refused at once, before it waits for the turn.
    if (idSincro > 0 && !PorArchivo && SubidaActiva() && Fallo([&] { reserva.TomarSolicitud(idSincro); })) {
        SolicitudOcupada = OtraCorridaEnCurso;
        return false;
    }
    const auto finEspera = qScopeGuard([this] {
        if (DesistirEspera)
            DesistirEspera(false);
    });
    bool tomado = false;
    if (Fallo([&] {
            tomado = reserva.TomarTurno(vista_, desatendido, [this] { return DesistirEspera && DesistirEspera(true); });
        }))
        return false;
    if (!tomado) {
        // A person's own choice: told on the status line, not as an error.
        ErrorEnProceso = true;
        reserva = ReservaEnvio();
        vista_.HabilitarSolapaTablas(true);
        vista_.FijarLblActualizando(QStringLiteral("Espera cancelada: no se envi\u00f3 nada"));
        return false;
    }
    return true;
}

bool EnvioC4::ReservarNumero(ReservaEnvio& reserva, qlonglong& numero, bool desatendido)
{
    // The number was checked by DatosValidos; a run started otherwise fails here, before any row.
    // A number a send row already holds is refused: the closing statement would reach both rows
    // and LOG.DAT would carry the other send's figures.
    if (Fallo([&] {
            const auto n = NumeroTransmisionValido(vista_.TextoCampo(QStringLiteral("Transmision")));
            if (!n)
                throw ErrorVB(ErroresVB::TiposNoCoinciden, QStringLiteral("No coinciden los tipos"),
                              QStringLiteral("EjecutarEnvio"));
            if (!TransmisionEnRango(*n))
                throw ErrorVB(ErroresVB::DesbordamientoNumero, kTransmisionFueraDeRango, QStringLiteral("EjecutarEnvio"));
            numero = *n;
        }))
        return false;
    bool reservado = false;
    if (Fallo([&] { reservado = reserva.Reservar(numero, desatendido || Propuesto(numero)); }))
        return false;
    if (!reservado) {
        // Another send recorded or reserved the number, or one above it, while this one
        // waited for the turn.
        QString texto;
        if (Fallo([&] {
                if (!ExisteEnvio(numero))
                    texto = RechazoFueraDeOrden(numero);
            }))
            return false;
        ErrorEnProceso = true;
        vista_.HabilitarSolapaTablas(true);
        AvisarFallo(texto.isEmpty() ? QStringLiteral("El numero informado ya existe") : texto, vbInformation,
                    QStringLiteral("Atencion"));
        return false;
    }
    TransmisionReservada = QString::number(numero);
    if (TransmisionReservada != vista_.TextoCampo(QStringLiteral("Transmision")).trimmed())
        vista_.FijarTextoCampo(QStringLiteral("Transmision"), TransmisionReservada);

    return true;
}

bool EnvioC4::PrepararPaquete(qlonglong numero, const QString& carpeta, QString& nombreArchivo)
{
    // The archive's name and place are fixed now, before any file is written. A generated name
    // carries the send's number: two computers sending in the same second still name their
    // archives apart.
    if (Fallo([&] {
            const auto conNumero = [&](const QString& nombre) {
                return PorArchivo ? nombre : NombreConNumero(nombre, numero);
            };
            nombreArchivo = conNumero(NombreArchivoLibre(
                PorArchivo ? RutaPorArchivo : QString(), gParametroAdicional, FechaOperacion,
                [&](const QString& nombre) { return ArchivoYaUsado(conNumero(nombre)); }, [] { QThread::msleep(250); }));
            RutaArchivoGenerado = gUtil->ConBarra(vista_.Dir1Path()) + nombreArchivo;
        }))
        return false;

    // The package folder holds only this send's files: emptying it touches nothing else. It
    // and the work folder (the archiver's list) must take files before anything is recorded
    // or marked.
    if (Fallo([&] {
            if (vista_.Dir1Path().trimmed().isEmpty())
                throw ErrorVB(76, QStringLiteral("No se ha encontrado la ruta de acceso"), carpeta);
            AsegurarCarpetaEscribible(carpeta);
            AsegurarCarpetaEscribible(DirTmpSincroAutomatica);
        }))
        return false;
    for (const QString& dat : BuscarArchivos(carpeta, QStringLiteral("*.DAT")))
        if (Fallo([&] {
                if (!QFile::remove(dat))
                    throw ErrorVB(75, QStringLiteral("Error de acceso a la ruta o el archivo"), dat);
            }))
            return false;
    return true;
}

bool EnvioC4::GrabarCabecera(qlonglong numero)
{
    // Header row of the transmission.
    if (Fallo([&] {
            RsTransmisiones.AddNew();
            try {
                const QDateTime ahora = QDateTime::currentDateTime();
                const auto fecha = [](const QString& texto) {
                    return EsFecha(texto) ? Valor::Fecha(AFecha(texto)) : Valor::Texto(texto);
                };
                RsTransmisiones.Fields("TIPO").SetValue(Valor::Texto(TipoFila));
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
        return false;
    return true;
}

bool EnvioC4::EscribirPaquete(ReservaEnvio& reserva, qlonglong numero, const QString& carpeta)
{
    if (Fallo([&] {
            QString carpetaUltima, nombre, extension, unidad;
            gUtil->PartesRuta(vista_.TextoCampo(QStringLiteral("Ubicacion_Archivo")).trimmed(), carpetaUltima, nombre,
                              extension, unidad);
            GrabaDfg(QStringLiteral("CORVEXA_ENVIO_CONTABLE"), Valor::Texto(gUtil->ConBarra(carpetaUltima)));
        }))
        return false;

    // CONTROL.DAT, complete and closed before any table is exported.
    std::unique_ptr<EscritorLineas> control;
    if (Fallo([&] {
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
        return false;
    const auto marcada = [this](const QString& t, const QString& l) { return TablaSeleccionada(t, l); };
    for (const QString& tabla : TablasDelEnvio(OrdenTablas::Control, Franquicia, marcada))
        if (Fallo([&] { EscribirControlTabla(tabla, *control); }))
            return false;
    if (Fallo([&] {
            vista_.FijarPBExportar(100);
            control->Cerrar();
            control.reset();
        }))
        return false;

    // The export, table by table, into one package; a table's own failure is shown by the
    // export and fails the send once every table has been tried. What the package held back is
    // kept for the run's summary.
    PaqueteEnvio paquete(*this);
    const auto esperas = qScopeGuard([&] { LineasEnEspera = paquete.Esperas(); });
    for (const QString& tabla : TablasDelEnvio(OrdenTablas::Exportacion, Franquicia, marcada))
        if (Fallo([&] {
                reserva.Confirmar(QStringLiteral("exportar ") + tabla);
                vista_.FijarLblTitulo(kEnviando);
                vista_.FijarLblInfo(EsCuentaCorriente(tabla) ? QStringLiteral("Enviando CTA. CTE. CLIENTES")
                                                            : QStringLiteral("Enviando ") + tabla);
                QString copia = tabla;
                ExportarTabla(copia);
                PausaDePrueba(QByteArray("exportada:" + tabla.toUpper().toLatin1()).constData());
            }))
            return false;
    if (TablasConFalla > 0) {
        RegistrarEnLog(QStringLiteral("transmision ") + QString::number(numero) + QStringLiteral(": ") +
                       QString::number(TablasConFalla) + QStringLiteral(" tabla(s) no se pudieron exportar"));
        // A table that only another connection's lock stopped is that run's doing, not this one's.
        if (TablasConFalla > TablasBloqueadas)
            AnotarFallo(QString::number(TablasConFalla - TablasBloqueadas) +
                        QStringLiteral(" tabla(s) no se pudieron exportar"));
        return false;
    }
    if (!Franquicia && Fallo([&] {
            vista_.FijarLblTitulo(kEnviando);
            vista_.FijarLblInfo(QStringLiteral("Procesando..."));
        }))
        return false;

    // LOG.DAT, only when the transmission has send rows.
    if (Fallo([&] {
            vista_.FijarLblActualizando(QStringLiteral("Generando Archivo Log.dat..."));
            const QStringList lineas = LineasLogTransmision(numero);
            if (!lineas.isEmpty())
                EscribirLineas(ResolverArchivo(carpeta, NombreLog), lineas);
        }))
        return false;
    return true;
}

bool EnvioC4::CerrarEnvio(ReservaEnvio& reserva, qlonglong numero)
{
    // Closing of the row, once its package is delivered: a row left open is a transmission in
    // doubt, whose rows are sent again.
    PausaDePrueba("cerrar-envio");
    if (Fallo([&] {
            reserva.Confirmar(QStringLiteral("cerrar su registro"));
            // A package that went outside the request queue (mailed, or left in a folder) answered
            // none: it is received once its send ended. An announced one recorded its request.
            if (!Anunciado)
                RegistrarSolicitudEnvio(numero, std::nullopt, QFileInfo(RutaArchivoGenerado).fileName());
            QString sql = SentenciaCierreTransmision(numero, TotalRegistrosEnviados, QDateTime::currentDateTime(),
                                                     TipoFila == QLatin1String("R"), RutaArchivoGenerado);
            gDBPrincipal->EjecutaConsultaSQL(sql);
            const ado::Errors& errores = gDBPrincipal->gCnn.Errors();
            if (errores.Count() > 0)
                throw ado::AErrorVB(errores.Item(0));
        }))
        return false;
    return true;
}

bool EnvioC4::SaldarEnviosAnteriores(ReservaEnvio& reserva, bool desatendido)
{
    // What earlier sends owe the head office goes with this one. An unattended send cancels
    // every send in doubt (a person is asked at the window's first activation instead). A
    // send answering a request whose earlier package was not received yet carries that
    // package's rows as well: the request names only the newest package. Which sends answered
    // the request the branch knows from its own record; the archive's name is asked too, for a
    // send made before the branch kept that record. A refused package may leave its request
    // open with no archive named: its send is undone all the same.
    if (desatendido &&
        Fallo([&] {
            for (const EnvioRegistrado& e : EnviosEnDuda()) {
                reserva.Confirmar(QStringLiteral("anular la transmisi\u00f3n ") + QString::number(e.numero));
                AnularEnvio(e, QStringLiteral("no termino"));
            }
        }))
        return false;
    // The request's lease was taken with the turn.
    if (reserva.ConSolicitud()) {
        std::optional<QString> actual;
        std::optional<bool> abierta;
        if (Fallo([&] {
                ConectarEstadisticas();
                actual = ArchivoDeSolicitud(idSincro);
                if (actual)
                    abierta = SolicitudAbierta(idSincro);
            }))
            return false;
        if (!actual || !abierta) {
            ErrorEnProceso = true;
            vista_.HabilitarSolapaTablas(true);
            AvisarFallo(QStringLiteral("No se puede leer la solicitud ") + QString::number(idSincro) +
                            QStringLiteral(": el servidor de control remoto no responde"),
                        vbCritical, QStringLiteral("EjecutarEnvio"));
            return false;
        }
        reserva.archivoSolicitud = *actual;
        const QString anterior = *abierta ? *actual : QString();
        // The new answer replaces the earlier package on the request, so that package's send
        // must be undone first; one that cannot be leaves the request as it was, still naming
        // a package that holds those rows.
        if (*abierta && Fallo([&] {
                for (const EnvioRegistrado& e : EnviosSinRecibir(idSincro, anterior)) {
                    reserva.Confirmar(QStringLiteral("anular la transmisi\u00f3n ") + QString::number(e.numero));
                    if (!AnularEnvio(e, QStringLiteral("respondio la solicitud ") + QString::number(idSincro) +
                                            QStringLiteral(" con ") + NombreDeArchivo(anterior) +
                                            QStringLiteral(", que aun no se recibio: sus registros van con la nueva respuesta")))
                        throw ErrorVB(5,
                                      QStringLiteral("No se pudo anular la transmisi\u00f3n ") + QString::number(e.numero) +
                                          QStringLiteral(", que respondi\u00f3 antes la solicitud ") +
                                          QString::number(idSincro) + QStringLiteral(" con ") + NombreDeArchivo(anterior) +
                                          QStringLiteral(": la solicitud no se responde de nuevo (") +
                                          DondeVerErrores() + QStringLiteral(")"),
                                      QStringLiteral("EjecutarEnvio"));
                }
            }))
            return false;
    }
    return true;
}

void EnvioC4::FinFallido(ReservaEnvio& reserva, qlonglong numero)
{
    ErrorEnProceso = true;
    vista_.HabilitarSolapaTablas(true);
    vista_.FijarLblActualizando(QStringLiteral("..."));
    // A send undoes its own marks while it still can, a retransmission too (it marks the
    // unsent rows it exports); what a dying process cannot do, the next unattended send does.
    // It no longer answers its request, so only its number's lease stands behind the undoing:
    // a run whose number another computer took over changes nothing, that computer undoes it.
    reserva.SoltarSolicitud();
    const QString motivo = !OtraCorridaEnCurso ? QStringLiteral("fallo")
                           : MotivoOtraCorrida.contains(QLatin1String(kNadieLoTiene))
                               ? QStringLiteral("perdio su arriendo")
                               : QStringLiteral("otra corrida tiene el trabajo");
    AnularEnvioPropio({numero, TipoFila}, motivo);
}

bool EnvioC4::SubidaActiva() const
{
    // A send built for the receiving window stays here: nobody asked for it on the server.
    if (SinEntregaFtp)
        return false;
    return Cfg(QStringLiteral("EnviaFTPZephran")).trimmed().compare(QLatin1String("SI"), Qt::CaseInsensitive) == 0 ||
           vista_.ValorChkFtp() == 1;
}

void EnvioC4::EscribirControlTabla(const QString& tabla, EscritorLineas& control)
{
    const QString nombre = EsCuentaCorriente(tabla) ? QStringLiteral("MV_ASIENTOS") : tabla;
    const QString origen = nombre.compare(QLatin1String("MV_APLICACION"), Qt::CaseInsensitive) == 0
                               ? QStringLiteral("VT_APLICACION_FH")
                               : nombre;
    ado::Recordset rs = gDBPrincipal->AbrirRecordset(QStringLiteral("SELECT TOP 1 * FROM ") + origen);
    if (rs.State() == ado::adStateClosed)
        throw ErrorObjetoCerrado(origen, QStringLiteral("EscribirControlTabla"));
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
    if (PasoRun([&] { ::BorrarZipAnterior(destino); }) != Paso::Hecho)
        return false;

    bool empaquetado = false;
    QString motivo;
    if (PasoRun([&] {
            QDir().mkpath(DirTmpSincroAutomatica);
            int contador = 0;
            const PedidoEmpaquetado pedido{gRutaRar, DirTmpSincroAutomatica, vista_.CarpetaPaquete(),
                                           RutaArchivoGenerado};
            empaquetado = Empaquetar(pedido, [&] {
                const QString marca = MarcaVuelta(contador);
                vista_.FijarLblDestinoFTP(marca + QStringLiteral("  Subiendo ") + marca);
            }, motivo);
        }) != Paso::Hecho)
        return false;
    if (!empaquetado) {
        // Without an archive there is nothing to mail, upload or record.
        vista_.FijarLblDestinoFTP(QStringLiteral("Error al comprimir"));
        AvisarFallo(QStringLiteral("Error al comprimir ") + RutaArchivoGenerado + QStringLiteral(": ") + motivo,
                    vbCritical, QStringLiteral("EjecutarEnvio"));
        return false;
    }

    const bool correo = vista_.ValorChkMail() == 1;
    bool correoAceptado = false;
    if (PasoRun([&] {
            vista_.FijarLblTitulo(kEnviando);
            vista_.FijarLblInfo(QStringLiteral("Procesando..."));
            // Where the mail is the package's only way out it delivers it, which cannot be undone.
            if (correo && !SubidaActiva())
                reserva_->Confirmar(QStringLiteral("enviar el paquete por correo"));
            if (correo) {
                if (FormularioCorreo)
                    correoAceptado = FormularioCorreo(*this);
                else
                    RegistrarEnLog(QStringLiteral("correo no disponible: ") + RutaArchivoGenerado +
                                   QStringLiteral(" no se envio por correo"));
            }
            vista_.FijarPBExportar(3500);
            vista_.HabilitarSolapaTablas(true);
        }) != Paso::Hecho)
        return false;

    // Where the package is uploaded the upload decides (a failed mail was told by the mail
    // step). Where the mail is its only way out, the send is done only when the SMTP server
    // took the message.
    if (SubidaActiva())
        return Subir(archivo);
    if (correo && !correoAceptado) {
        vista_.FijarLblDestinoFTP(QStringLiteral("Error al enviar el correo."));
        AvisarFallo(QStringLiteral("El paquete ") + RutaArchivoGenerado +
                        QStringLiteral(" no se entreg\u00f3: el correo no se envi\u00f3 y no se sube al servidor. "
                                       "Sus registros se enviar\u00e1n de nuevo."),
                    vbCritical, QStringLiteral("EjecutarEnvio"));
        return false;
    }
    return true;
}

QString EnvioC4::RenombrarArchivo(const QStringList& ocupados)
{
    const qlonglong numero = reserva_->Numero();
    const auto conNumero = [&](const QString& nombre) { return NombreConNumero(nombre, numero); };
    // The clock may stand still (or the server may say the same second again): the stamp is
    // counted on from now rather than waited for.
    const QDateTime ahora = FechaOperacion();
    int segundos = 1;
    const QString nombre = conNumero(NombreArchivoLibre(
        QString(), gParametroAdicional, [&] { return ahora.addSecs(segundos); },
        [&](const QString& n) {
            const QString candidato = conNumero(n);
            return ocupados.contains(candidato, Qt::CaseInsensitive) || ArchivoYaUsado(candidato);
        },
        [&] { ++segundos; }));
    const QString ruta = gUtil->ConBarra(vista_.Dir1Path()) + nombre;
    // A file of the new name there is no send's (the register does not know the name): it is
    // replaced. The archive was read back whole under its old name; a copy could end short.
    if (!RenombrarSinCopia(RutaArchivoGenerado, ruta))
        throw ErrorVB(75, QStringLiteral("No se puede renombrar el archivo del env\u00edo ") + RutaArchivoGenerado +
                              QStringLiteral(" como ") + nombre,
                      QStringLiteral("EjecutarEnvio"));
    RegistrarEnLog(QStringLiteral("el servidor ya tiene un archivo ") + ocupados.last() +
                   QStringLiteral(", que no se reemplaza: el paquete de la transmision ") + QString::number(numero) +
                   QStringLiteral(" se sube como ") + nombre);
    RutaArchivoGenerado = ruta;
    return nombre;
}

bool EnvioC4::Subir(QString archivo)
{
    QString cliente, carpetaCliente, servidor;
    if (PasoRun([&] {
            GrabaDfg(QStringLiteral("EnviaFTPZephran"), Valor::Texto(QStringLiteral("SI")));
            vista_.FijarLblDestinoFTP(
                QStringLiteral("Solicitando informaci\u00f3n al servidor... Preparando para subir el archivo..."));
            ConectarEstadisticas();
            cliente = CfgQL(QStringLiteral("FTP_CODIGOCTA"));
            carpetaCliente = CarpetaClienteEnvio();
            servidor = CfgQL(QStringLiteral("FTP_SERVER")).trimmed();
        }) != Paso::Hecho)
        return false;

    if (!PorArchivo) {
        // A file of the archive's name on the server is another package, maybe not downloaded
        // yet (a branch restored from a copy names its sends again): it is never replaced, and
        // this package goes under the next free name.
        constexpr int kNombresOcupados = 10;
        bool subido = false;
        QString motivo;
        QStringList ocupados;
        for (;;) {
            bool ocupado = false;
            if (PasoRun([&] {
                    reserva_->Confirmar(QStringLiteral("subir el paquete"));
                    vista_.FijarLblDestinoFTP(QStringLiteral("Subiendo el archivo..."));
                    vista_.FijarLblTitulo(kEnviando);
                    vista_.FijarLblInfo(QStringLiteral("Subiendo Archivo"));
                    subido = TransferenciaFTP(true, gUtil->ConBarra(vista_.Dir1Path()), archivo, carpetaCliente, false,
                                              &motivo, &ocupado);
                }) != Paso::Hecho)
                return false;
            if (subido || !ocupado)
                break;
            ocupados << archivo;
            if (ocupados.size() >= kNombresOcupados) {
                motivo = QStringLiteral("el servidor ya tiene archivos con los %1 nombres que tom\u00f3 el env\u00edo (%2)")
                             .arg(ocupados.size())
                             .arg(ocupados.join(QStringLiteral(", ")));
                break;
            }
            if (PasoRun([&] { archivo = RenombrarArchivo(ocupados); }) != Paso::Hecho)
                return false;
        }
        if (!subido) {
            // Only a stored archive is recorded; the request stays open for the next cycle.
            vista_.FijarLblDestinoFTP(QStringLiteral("Error al subir el archivo."));
            AvisarFallo(QStringLiteral("Error al subir el archivo ") + archivo +
                            (motivo.isEmpty() ? QString() : QStringLiteral(": ") + motivo),
                        vbCritical, QStringLiteral("EjecutarEnvio"));
            return false;
        }
        // Uploaded: a run that stops from here on says so, though nobody downloads it unannounced.
        SubidoA = servidor + QStringLiteral(", Clientes/") + cliente.trimmed() + QLatin1Char('/') + carpetaCliente +
                  QLatin1Char('/') + archivo;
        // An upload the control server was not told of is never downloaded. A newer answer of
        // the request, given while this run was held up, is never replaced: the announcement
        // replaces only the archive the run found when it took the request.
        const ado::MarcaEsperas anuncio;
        if (PasoRun([&] {
                reserva_->Confirmar(QStringLiteral("informar el paquete"));
                PausaDePrueba("informar");
                SubidaRealizada subida{idSincro, cliente, archivo, vista_.TextoCampo(QStringLiteral("Fecha_Desde")),
                                       vista_.TextoCampo(QStringLiteral("Fecha_Hasta")), std::nullopt};
                if (reserva_->ConSolicitud())
                    subida.anterior = reserva_->archivoSolicitud;
                motivo = ::AnalizaSQL(subida);
            }) != Paso::Hecho)
            return false;
        if (!motivo.isEmpty()) {
            // Kept from the control server by another connection's lock alone, the send is undone
            // all the same, but as another run's work: the next send announces its rows.
            vista_.FijarLblDestinoFTP(QStringLiteral("Error al informar el archivo."));
            const QString texto = QStringLiteral("Error al informar el archivo ") + archivo + QStringLiteral(": ") + motivo;
            if (anuncio.SoloBloqueo())
                AvisarAlTerminar(texto, vbCritical, QStringLiteral("EjecutarEnvio"));
            else
                AvisarFallo(texto, vbCritical, QStringLiteral("EjecutarEnvio"));
            return false;
        }
        Anunciado = true;
        // The request that names the archive now: the one answered, or one the announcement made
        // (for a send nobody asked for, or for a request that no longer existed).
        const std::optional<qint32> nombrada = SolicitudDelArchivo(cliente, archivo);
        SolicitudAnunciada = idSincro > 0 ? idSincro : nombrada.value_or(0);
        const qint32 respondida = nombrada.value_or(0) > 0 ? *nombrada : idSincro;
        // Recorded for the lines of its vouchers, which wait until the head office closes that
        // request. Unread, it is found later by the archive's name.
        if (respondida > 0 &&
            PasoRun([&] { RegistrarSolicitudEnvio(reserva_->Numero(), respondida, archivo); }) != Paso::Hecho)
            return false;
    }

    PasoRun([&] {
        vista_.FijarLblTitulo(kEnviando);
        vista_.FijarLblInfo(QStringLiteral("Subir Finalizado"));
        vista_.FijarLblDestinoFTP(QStringLiteral("Subir finalizado."));
    });
    return true;
}

void EnvioC4::AnalizaSQL(qint32 solicitud, const QString& cliente, const QString& archivo, const QString& desde,
                         const QString& hasta) const
{
    ::AnalizaSQL({solicitud, cliente, archivo, desde, hasta, std::nullopt});
}
