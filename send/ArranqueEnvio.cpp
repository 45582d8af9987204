#include "ArranqueEnvio.h"

#include "Ajustes.h"
#include "AplicacionProtegida.h"
#include "AplicacionVentanas.h"
#include "Carpetas.h"
#include "ConfigForm.h"
#include "Configuracion.h"
#include "ConfiguracionTabla.h"
#include "ControlTransmision.h"
#include "Corrida.h"
#include "DB_Dll.h"
#include "EnvioC4.h"
#include "Esperas.h"
#include "EnvioDesatendido.h"
#include "EstadoYSkin.h"
#include "FrmEnvioC4.h"
#include "ControlesVB.h"
#include "Inicio.h"
#include "Lib_ClsCons3.h"
#include "ListaCarpetas.h"
#include "LogError.h"
#include "Mensajes.h"
#include "ObjetoGlobal.h"
#include "ParametroEjecucion.h"
#include "Pasos.h"
#include "PlantillasEnvio.h"
#include "Procesos.h"
#include "Programa.h"
#include "RegistroTransmisiones.h"
#include "Terminar.h"
#include "Utilidades.h"
#include "VistaEnvio.h"
#include "ValoresGlobales.h"

#include <QComboBox>
#include <QCheckBox>
#include <QDir>
#include <QLineEdit>
#include <QScopeGuard>

#include <cerrno>
#include <fcntl.h>
#include <sys/file.h>
#include <unistd.h>

#include <memory>

namespace {

std::unique_ptr<BloqueoInstancia> gBloqueo;
bool gOtraInstancia = false;

bool EsPrograma(const char* nombre)
{
    return NombrePrograma().compare(QLatin1String(nombre), Qt::CaseInsensitive) == 0;
}

void LineaLog(const QString& mensaje)
{
    LineaLogError(ArchivoLogErrores(), QStringLiteral("Form_Load"), mensaje, 0);
}

// The summary of an unattended run on standard output; a person at the window sees the run there.
// Once said, the run owes no other last line.
void ImprimirResumen(const ResumenEnvio& resumen)
{
    FijarUltimaLinea({});
    if (!CorridaDesatendida())
        return;
    for (const QString& linea : LineasResumenEnvio(resumen))
        LineaTerminal(linea);
}

// The summary of a run that ends from inside its work (TerminarPrograma: a lost connection the
// database layer gave up on), or through an error nobody caught, with what it had done by then.
ResumenEnvio ResumenInterrumpido(const EnvioC4& envio, int estado)
{
    ResumenEnvio r;
    r.transmision = envio.TransmisionReservada;
    r.paquete = envio.PaqueteArmado();
    r.subidoA = envio.SubidoA;
    r.anunciado = envio.Anunciado;
    r.correoA = envio.CorreoA;
    r.solicitud = envio.idSincro;
    if (envio.idSincro == 0)
        r.anunciada = envio.SolicitudAnunciada;
    r.estado = estado;
    // Its rows per table are not read again: the summary says where the package went, and how
    // the run ended.
    const QString donde = QStringLiteral(" (") + DondeVerErrores() + QLatin1Char(')');
    if (envio.PFinalizado)
        r.motivo = QStringLiteral("transmision ") + r.transmision +
                   QStringLiteral(" enviada, pero la corrida termino antes de tiempo") + donde;
    else if (envio.Registrado)
        r.motivo = QStringLiteral("transmision ") + r.transmision +
                   QStringLiteral(" no enviada: la corrida termino antes de tiempo y la deja en duda, el proximo envio "
                                  "desatendido la anula y sus registros se envian de nuevo") +
                   donde;
    else
        r.motivo = QStringLiteral("la corrida termino antes de tiempo, nada enviado") + donde;
    return r;
}

// How a send that did not happen ends. Another run has the work when it holds the send's lease
// or request (it was answering the request when this one started: nothing was packed, nothing is
// owed; or it took this send's work over: whatever this one did is that run's to undo or
// deliver), or when another connection held a lock the send needed past the wait (its marks are
// undone by this run when it could, by the next one otherwise): the next run, or that one, does
// the job, and the run ends as an overlap. A run that also failed on its own account (a package
// not packed, uploaded or announced, a step's error, a statement past the time-out) failed, and
// its last line names both. A failure alone points at the error log, unless the database lacks
// a table or a right the program needs: that the line names, as the log would only repeat it
// run after run. The run's status.
int DesenlaceFallido(const EnvioC4& envio, ResumenEnvio& resumen)
{
    const QString espera = ado::EsperaAgotada();
    if (!envio.OtraCorridaEnCurso && espera.isEmpty()) {
        if (envio.FalloDeLaBase)
            resumen.motivo = QStringLiteral("transmision ") + resumen.transmision + QStringLiteral(" no enviada: ") +
                             envio.MotivoFallo.simplified() + QStringLiteral(" (") + DondeVerErrores() + QLatin1Char(')');
        return 1;
    }
    const QString propio = !envio.MotivoFallo.isEmpty() ? envio.MotivoFallo : ado::FalloPropio();
    if (!propio.isEmpty()) {
        resumen.motivo = QStringLiteral("transmision ") + resumen.transmision + QStringLiteral(" no enviada: ") +
                         propio.simplified() + QStringLiteral("; ademas ") +
                         (envio.OtraCorridaEnCurso ? TrabajoDeOtraCorrida(envio.MotivoOtraCorrida) : espera) +
                         QStringLiteral(" (") + DondeVerErrores() + QLatin1Char(')');
        return 1;
    }
    const QString otra = envio.OtraCorridaEnCurso ? TrabajoDeOtraCorrida(envio.MotivoOtraCorrida)
                                                  : QStringLiteral("otra corrida tiene el trabajo: ") + espera;
    if (envio.OtraCorridaEnCurso && !envio.Registrado) {
        resumen.transmision.clear();
        resumen.paquete.clear();
        resumen.motivo = envio.SolicitudOcupada
                             ? QStringLiteral("otra corrida esta respondiendo la solicitud %1, nada enviado").arg(resumen.solicitud)
                             : otra + QStringLiteral(", nada enviado");
    } else {
        resumen.motivo = otra;
    }
    return kEstadoOtraCorrida;
}

// A send that went out and whose control rows another connection's lock alone kept from the
// control server: the rows are the next send's to report, and the run ends as an overlap, its
// last line naming the lock. The run's status.
int ControlesBloqueados(ResumenEnvio& resumen)
{
    resumen.motivo = QStringLiteral("otra corrida tiene el trabajo: ") + ado::EsperaAgotada();
    return kEstadoOtraCorrida;
}

// The unattended send without a display: the window exists but is never shown. A run that
// ends from inside its work (TerminarPrograma) ends here, its leases and its work folder given
// back on the way. However it ends, the window goes first, then the program-wide objects (the
// archiver's finder among them), while the application that owns their resources still exists.
int CorrerEnvio(int argc, char** argv)
{
    const auto app = CrearAplicacionVentanas<AplicacionProtegida>(argc, argv);
    const auto liberar = qScopeGuard([] { LiberarObjetosGlobales(); });
    auto ventana = std::make_unique<FrmEnvioC4>();
    try {
        ventana->Form_Load();
    } catch (const ProgramaTerminado& fin) {
        return fin.codigo;
    } catch (const std::exception& e) {
        // An error nobody caught ends the run as a failure, told, with its summary's last line.
        return FinPorErrorNoAtrapado(QStringLiteral("Form_Load"), e);
    }
    // Under CORVEXA4 an unattended run has ended inside Form_Load; what is left is the window
    // of a send by hand.
    if (CorridaDesatendida())
        return ventana->EstadoEnvioDesatendido();
    ventana->show();
    const int estado = app->exec();
    ventana.reset();
    return estado;
}

} // namespace

QString RutaBloqueoPrograma()
{
    return EnCarpeta(CarpetaPrograma(), NombrePrograma().toLower() + QStringLiteral(".lock"));
}

BloqueoInstancia::BloqueoInstancia(const QString& ruta)
{
    fd_ = ::open(QFile::encodeName(ruta).constData(), O_RDWR | O_CREAT | O_CLOEXEC, 0644);
    if (fd_ < 0)
        return;
    obtenido_ = ::flock(fd_, LOCK_EX | LOCK_NB) == 0;
    otroLoTiene_ = !obtenido_ && errno == EWOULDBLOCK;
}

BloqueoInstancia::~BloqueoInstancia()
{
    if (fd_ >= 0)
        ::close(fd_);   // closing the descriptor releases the lock
}

bool TomarBloqueoPrograma()
{
    if (!gBloqueo) {
        gBloqueo = std::make_unique<BloqueoInstancia>(RutaBloqueoPrograma());
        gOtraInstancia = gBloqueo->OtroLoTiene();
    }
    return !gOtraInstancia;
}

bool OtraInstanciaActiva()
{
    return gOtraInstancia;
}

void SoltarBloqueoPrograma()
{
    gBloqueo.reset();
    gOtraInstancia = false;
}

void SimularOtraInstancia(bool activa)
{
    gOtraInstancia = activa;
}

bool EsProgramaEnvio()
{
    return EsPrograma("CORVEXA4");
}

int ArrancarPrograma(int argc, char** argv, const std::function<int(int, char**)>& recibir)
{
    TomarBloqueoPrograma();
    return EsProgramaEnvio() ? CorrerEnvio(argc, argv) : recibir(argc, argv);
}

void FrmEnvioC4::Form_Load()
{
    EnvioC4& envio = *envio_;
    const Ocupacion ocupada(ocupada_);
    descargada_ = false;
    estadoGuardado_ = false;
    estadoDesatendido_ = 1;
    Pasos pasos(QStringLiteral("Form_Load"), Pasos::Regla::OmitirFallidos);

    // 1-3: work folder, program-wide start-up (unless hosted), skin and status bar.
    pasos([&] { envio.DirTmpSincroAutomatica = Ajustes::Leer(QStringLiteral("Carpetas"), QStringLiteral("Trabajo")); });
    pasos([&] {
        if (EsCorridaAnfitrion()) {
            gParametroAdicional = envio.ParametroAdic;
        } else {
            QString cadena;
            if (!InicializarSistema(false, QString(), cadena, 3))
                TerminarPorInicioFallido();
        }
    });
    // From the start-up on, an unattended send owes its summary's last line however it ends;
    // a start-up that failed said its own.
    if (CorridaDesatendida() && EsProgramaEnvio() && !AbiertaPorRecepcion)
        FijarUltimaLinea([&envio](int estado) { ImprimirResumen(ResumenInterrumpido(envio, estado)); });
    pasos([&] {
        AplicarSkin(*this);
        CargarBarraEstado(*sbStatusBar, QString());
        gConsulta->gConnString = gDBPrincipal->gConnString;
        gUtil->AjustarFormulario(this, false);
        gUtil->RestaurarPuntero(0, false);
    });
    // 4-8: next number, archiver, saved window state, the lists with their stored ticks.
    pasos([&] { envio.Inicializa(); });
    pasos([&] {
        gRutaRar = BuscarRar(0);
        gRutaUnrar = BuscarRar(1);
    });
    pasos([&] { txtFields[0]->selectAll(); });
    // The saved state comes back but for the number: the window opens with the free one it
    // proposed, selected to be typed over.
    pasos([&] { LeerConfigForm(*this, gDBPrincipal->gDBName, QString()); });
    pasos([&] {
        envio.ReponerPropuesta();
        txtFields[0]->selectAll();
    });
    pasos([&] {
        envio.CargarListasTablas();
        MostrarListasTablas();
    });
    pasos([&] { PrimeraActivacion = true; });
    // 10-12: fixed business unit, customer account titles, FTP choice.
    pasos([&] {
        envio.LeerUNegocioFija();
        txtFields[5]->setText(envio.UNegocioFija);
        if (!envio.UNegocioFija.isEmpty())
            txtFields[5]->setToolTip(QStringLiteral("Se encuentra configurado fijo la unidad de negocio: ") +
                                     envio.UNegocioFija +
                                     QStringLiteral(" Puede modificarlo unicamente desde configuracion"));
    });
    pasos([&] {
        envio.TitulosCuentaCliente = {gTituloClientes, Cfg(QStringLiteral("tituloPersonal")),
                                      Cfg(QStringLiteral("TituloClientesMutuales")),
                                      Cfg(QStringLiteral("TituloClientesBonos"))};
    });
    pasos([&] {
        ChkFtp->setChecked(Cfg(QStringLiteral("EnviaFTPZephran")).compare(QLatin1String("SI"), Qt::CaseInsensitive) == 0);
    });
    // 13: the first entry unticks both lists, so the restored ticks do not survive.
    pasos([&] {
        CargarPlantillas();
        cmbPlantilla->setCurrentIndex(0);
        cmbPlantilla_Click();
    });
    // 14: another run of this program holds the lock.
    if (OtraInstanciaActiva()) {
        if (!CorridaDesatendida()) {
            Form_Unload(1);
            return;
        }
        LineaLog(QStringLiteral("Otra instancia del programa esta en ejecucion: no se envia nada"));
        estadoDesatendido_ = kEstadoOtraCorrida;
        ResumenEnvio resumen;
        resumen.motivo = QStringLiteral("otra instancia del programa esta en ejecucion, nada enviado");
        resumen.estado = estadoDesatendido_;
        if (EsProgramaEnvio())
            resumen.sinGuardar = GuardarEstado();
        ImprimirResumen(resumen);
        if (EsProgramaEnvio()) {
            gParametroAdicional.clear();
            Form_Unload(estadoDesatendido_);
        }
        return;
    }
    pasos([&] { QDir().mkpath(envio.DirTmpSincroAutomatica); });
    pasos([&] {
        gDBPrincipal->EjecutaConsultaSQL(SentenciaPlantillaIncorporada(envio.DirTmpSincroAutomatica));
        const ado::Errors& errores = gDBPrincipal->gCnn.Errors();
        if (errores.Count() == 0)
            CargarPlantillas();
        else
            MsgBox(errores.Item(0).Description, vbOKOnly, QString());
    });
    if (!CorridaDesatendida()) {
        FijarUltimaLinea({});
        return;
    }

    // Unattended send.
    const ParametroEnvio parametro = LeerParametroEnvio(gParametroAdicional, FechaComputadora());
    bool enviado = false;
    bool controlesBien = true;
    bool controlesBloqueados = false;
    ResumenEnvio resumen;
    if (parametro.modo == ModoEnvio::Invalido) {
        LineaLog(QStringLiteral("Parametro de ejecucion no reconocido: \"") + gParametroAdicional.trimmed() +
                 QStringLiteral("\"; no se envia nada"));
        resumen.motivo = QStringLiteral("parametro de ejecucion no reconocido, nada enviado");
    } else {
        pasos([&] { ElegirPlantilla(kPlantillaIncorporada); });
        pasos([&] {
            VistaDeEnvio().FijarTextoCampo(QStringLiteral("Transmision"), QStringLiteral("999999999999999"));
            envio.CampoValida(QStringLiteral("Transmision"));
        });
        pasos([&] {
            ChkFtp->setChecked(true);
            if (parametro.modo == ModoEnvio::Rango)
                envio.idSincro = parametro.idSincro;
            VistaDeEnvio().FijarTextoCampo(QStringLiteral("Fecha_Desde"), parametro.desde);
            envio.CampoValida(QStringLiteral("Fecha_Desde"));
            VistaDeEnvio().FijarTextoCampo(QStringLiteral("Fecha_Hasta"), parametro.hasta);
            envio.CampoValida(QStringLiteral("Fecha_Hasta"));
            if (parametro.movimientos)
                ChkMovimientos->setChecked(*parametro.movimientos);
        });
        pasos([&] {
            QString carpeta = envio.DirTmpSincroAutomatica;
            if (envio.PorArchivo) {
                const qsizetype barra = std::max(envio.RutaPorArchivo.lastIndexOf(QLatin1Char('\\')),
                                                 envio.RutaPorArchivo.lastIndexOf(QLatin1Char('/')));
                // A path without a folder leaves the package in the work folder.
                if (barra >= 0)
                    carpeta = envio.RutaPorArchivo.left(barra + 1);
            }
            Dir1->SetPath(carpeta);
        });
        pasos([&] {
            ChkFtp->setChecked(true);
            TomarListasTablas();
            // The box holds the next free number once the send is done: the send's own is read now.
            resumen.transmision = VistaDeEnvio().TextoCampo(QStringLiteral("Transmision")).trimmed();
            resumen.solicitud = envio.idSincro;
            const auto conexion = connect(&envio, &EnvioC4::GrabarTerminado, this, [&](bool exito) { enviado = exito; });
            envio.Barrakit1_click(QStringLiteral("GRABAR"));
            disconnect(conexion);
            if (!envio.TransmisionReservada.isEmpty())
                resumen.transmision = envio.TransmisionReservada;
        });
        resumen.enviado = enviado;
        resumen.paquete = envio.PaqueteArmado();
        resumen.subidoA = envio.SubidoA;
        resumen.anunciado = envio.Anunciado;
        resumen.correoA = envio.CorreoA;
        if (envio.idSincro == 0)
            resumen.anunciada = envio.SolicitudAnunciada;
        if (enviado)
            pasos([&] { resumen.registros = RegistrosPorTablaEnvio(resumen.transmision.toLongLong()); });
        resumen.esperas = envio.LineasEnEspera;
        // 23: control rows, only for a send that happened.
        const QString tpv = Cfg(QStringLiteral("TPV_CODIGO")).trimmed();
        const QString cuenta = CfgQL(QStringLiteral("FTP_CODIGOCTA")).trimmed();
        if (!tpv.isEmpty() && !cuenta.isEmpty()) {
            VistaDeEnvio().FijarLblTitulo(QStringLiteral("Enviando informaci\u00f3n"));
            VistaDeEnvio().FijarLblInfo(QStringLiteral("Insertando Control"));
            if (envio.PorArchivo) {
                VistaDeEnvio().FijarLblTitulo(QStringLiteral("Finalizado"));
                VistaDeEnvio().FijarLblInfo(QStringLiteral("Finalizado"));
                estadoDesatendido_ = enviado ? 0 : 1;
                resumen.estado = estadoDesatendido_;
                ImprimirResumen(resumen);
                return;
            }
            if (!enviado) {
                controlesBien = false;
                LineaLog(QStringLiteral("El envio no se completo: no se envian las filas de control"));
            } else {
                // The send's own number: the box by now holds the next one, and another computer may
                // have recorded a send in between.
                const DatosControl datos{cuenta,
                                         envio.idSincro,
                                         tpv,
                                         resumen.transmision.toLongLong(),
                                         envio.Franquicia,
                                         VistaDeEnvio().TextoCampo(QStringLiteral("Fecha_Desde")),
                                         VistaDeEnvio().TextoCampo(QStringLiteral("Fecha_Hasta"))};
                const ado::MarcaEsperas marca;
                const ResultadoControl r = EnviarControlTransmision(datos, VistaDeEnvio());
                controlesBien = r.conectado && r.rechazadas == 0;
                // Rows another connection's lock alone kept from the control server are the next
                // send's to report: another run's work, not a failure of this one.
                controlesBloqueados = !controlesBien && marca.SoloBloqueo();
                resumen.control = r;
            }
        } else {
            resumen.controlSinConfigurar = true;
        }
        pasos([&] {
            envio.idSincro = 0;
            ChkMovimientos->setChecked(false);
        });
    }
    // A parameter none of the forms is a wrong command line, not a failed send: nothing was tried.
    estadoDesatendido_ = parametro.modo == ModoEnvio::Invalido ? 2 : enviado && controlesBien ? 0 : 1;
    if (estadoDesatendido_ == 1 && !enviado)
        estadoDesatendido_ = DesenlaceFallido(envio, resumen);
    else if (estadoDesatendido_ == 1 && controlesBloqueados)
        estadoDesatendido_ = ControlesBloqueados(resumen);
    resumen.estado = estadoDesatendido_;
    // 25: CORVEXA4 ends here; its closing steps store the window state and the list ticks, ahead
    // of the summary, so that what they could not save is in it.
    if (EsProgramaEnvio())
        resumen.sinGuardar = GuardarEstado();
    ImprimirResumen(resumen);
    if (EsProgramaEnvio()) {
        gParametroAdicional.clear();
        Form_Unload(estadoDesatendido_);
    }
}

QString FrmEnvioC4::GuardarEstado()
{
    estadoGuardado_ = true;
    QString falla;
    Pasos pasos(QStringLiteral("Form_Unload"), Pasos::Regla::OmitirFallidos);
    pasos([&] { GrabarConfigForm(*this, gDBPrincipal->gDBName, QString()); });
    pasos([&] {
        TomarListasTablas();
        falla = envio_->GuardarSeleccionTablas();
    });
    return falla;
}

void FrmEnvioC4::Form_Unload(int codigo)
{
    descargada_ = true;
    if (!estadoGuardado_)
        GuardarEstado();
    Pasos pasos(QStringLiteral("Form_Unload"), Pasos::Regla::OmitirFallidos);
    pasos([&] { unsetCursor(); });
    pasos([&] {
        if (envio_->RsTransmisiones.State() != ado::adStateClosed)
            envio_->RsTransmisiones.Close();
    });
    // Opened by the receiving window, the window is that window's helper: closing it must not
    // end the reception waiting on it.
    if (AbiertaPorRecepcion) {
        hide();
        emit Cerrada();
        return;
    }
    if (!CorridaDesatendida())
        TerminarPrograma(codigo);
    hide();
}
