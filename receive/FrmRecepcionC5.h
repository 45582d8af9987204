#pragma once

#include "ControlFranquicias.h"
#include "DesenlaceSolicitud.h"
#include "DialogoArchivo.h"
#include "Esperas.h"
#include "EstadoRecepcion.h"
#include "EventosCaja.h"
#include "LogError.h"
#include "Recordset.h"
#include "VistaRecepcion.h"

#include <QPointer>
#include <QString>
#include <QStringList>
#include <QWidget>

#include <array>
#include <functional>
#include <memory>
#include <optional>
#include <vector>

class BarraEstado;
class Barrakit;
class QCheckBox;
class QComboBox;
class QGroupBox;
class QLabel;
class QLineEdit;
class QListWidget;
class QMenu;
class QProgressBar;
class QPushButton;
class QRadioButton;
class QTabWidget;
class SkinFramework;
struct NoLeida;

// The receiving window, the program's start-up window: the reception header boxes, the table
// lists, the templates, the pending-request list of the remote queue, and the synchronisation
// cycle its Load runs with a run parameter. The members the reception run and the import share
// live in an EstadoRecepcion; the run and the import reach the widgets only through Vista().
class Arriendo;

class FrmRecepcionC5 : public QWidget {
    Q_OBJECT
public:
    explicit FrmRecepcionC5(QWidget* padre = nullptr);
    ~FrmRecepcionC5() override;

    // ---- Controls ----
    Barrakit* Barrakit1 = nullptr;                 // buttons keyed NUEVO .. CANCELAR
    QTabWidget* Tabulador = nullptr;
    QListWidget* LstPendientes = nullptr;          // one line per answered request, query order
    QPushButton* CmdDesmarcar = nullptr;
    QPushButton* CmdMarcarTodo = nullptr;
    BarraEstado* sbStatusBar = nullptr;
    SkinFramework* SkinFramework1 = nullptr;
    DialogoArchivo CommonDialog1;                  // open-file dialog of the package box
    QMenu* men = nullptr;                          // SelectAll / UnSelectAll
    QComboBox* cmbPlantilla = nullptr;
    std::vector<QLineEdit*> txtFields;             // txtFields(i) of the system is txtFields[i]
    QGroupBox* Frame1 = nullptr;
    QGroupBox* frmZIP = nullptr;
    QGroupBox* FrmDb = nullptr;
    QPushButton* CmdBuscar = nullptr;
    QLabel* lblActualizando = nullptr;
    QComboBox* CmbEmpresas = nullptr;
    QCheckBox* ChkMaestros = nullptr;
    QCheckBox* ChkMovimientos = nullptr;
    QRadioButton* optZIP = nullptr;
    QRadioButton* optDB = nullptr;
    QCheckBox* ChkSoloAltas = nullptr;
    QProgressBar* PBImportar = nullptr;
    QLineEdit* txtPlantilla = nullptr;
    QPushButton* cmdGuardarCfg = nullptr;
    QPushButton* cmdEliminarCFG = nullptr;
    QListWidget* lstMaestros = nullptr;
    QListWidget* lstMovimientos = nullptr;
    QCheckBox* ChkRemitosUNeg = nullptr;
    QCheckBox* ChkVentas = nullptr;
    QLabel* LblUNeg = nullptr;

    // The toolbar's eight availability positions 1 to 8; position 5 governs CONSULTAR.
    void FijarDisponible(int posicion, bool valor);
    bool Disponible(int posicion) const;

    // ---- Public members: a host may set them before Load; this program never does ----
    QString fhd;
    QString FHH;
    QString jPC;
    bool PorArchivo = false;
    QString RutaPorArchivo;
    // EsManual, Franquicia and DirTmpSincroAutomatica are in Estado().
    // The start-up line handed to the start-up routine; empty: the command line's.
    QString LineaArranque;

    // The members shared with the reception run and the import (EsManual, Franquicia,
    // DirTmpSincroAutomatica, ErrorEnProceso, ProcesandoSolicitud, rsCabecera, ...).
    EstadoRecepcion& Estado() { return estado_; }
    // What the run and the import touch of this window.
    VistaRecepcion& Vista();

    // ---- Private members of the window's routines (public for the cycle's tests) ----
    bool MostrandoRegistro = false;
    bool Grabando = false;
    int CampoActual = 0;
    long IdSolicitud = 0;
    QString RutaPuntoVenta;
    QString ArchivoSolicitud;
    QString CarpetaSolicitud;
    QString RutaTrabajo;
    bool ConectadoRemoto = false;
    QString CodigoCtaFtp;
    int IntentosDescarga = 0;
    QString ListaActiva;
    QString RutaArchivoBases;
    std::array<QString, 5> BaseLeida;              // name, database, user, enciphered password, server
    ado::Recordset rsPendientes;
    QString SentenciaSQL;
    QString TablasMovimientosSincro;
    // A request of this run was left open by a failure of the run's own (download, package,
    // reception), a step outside the requests failed, or the control server did not answer:
    // an unattended run then ends with status 1.
    bool HuboFallo = false;
    // Another run has this cycle's work: another cycle held this database when it started (it
    // received nothing), or one took its lease or its reception's turn over meanwhile, or the
    // wait for the turn was given up (`MotivoOtraCorrida` then says so; the cycle stopped
    // there and wrote nothing more). It ends with kEstadoOtraCorrida.
    bool OtraCorridaEnCurso = false;
    QString MotivoOtraCorrida;
    // The cycle's lease while the cycle runs (null otherwise): a request is closed only while
    // it is still this cycle's.
    Arriendo* ArriendoCiclo = nullptr;
    // Requests this run closed, and those it left open, for the run's summary.
    int SolicitudesCerradas = 0;
    int SolicitudesPendientes = 0;
    // Requests found closed (or gone) by the time this run would have received or closed them.
    int SolicitudesYaCerradas = 0;
    // The control server answered and its queue could not be read: how many requests wait is
    // not known.
    bool ColaSinLeer = false;
    // Requests and steps that failed where another connection held the database past the wait,
    // and the first such wait's words: what another run's lock alone stopped is no failure of
    // this run, and a run that failed on its own account too names both.
    int Bloqueos = 0;
    QString MotivoBloqueo;
    // A failure of a step that began at `desde`: the run's own (HuboFallo) unless another run's
    // lock alone stopped it; a lock it met is told either way (Bloqueos).
    void Fallo(const ado::MarcaEsperas& desde);
    // A failure of the run's own (`propio`, HuboFallo) and a lock met (`bloqueo`, Bloqueos),
    // as a request's outcome or a step weighs on the run.
    void Pesar(bool propio, bool bloqueo);
    // What each request this run took up came to, in order.
    std::vector<Desenlace> Desenlaces;
    // The cycle's steps outside any request that failed on the run's own account (the host's
    // request, the control rows), as the run's last line names them.
    QStringList PasosFallidos;
    // Lines the error log had lost before this window loaded: one lost since fails the run.
    int FallosLogAlCargar = FallosLogError();

    // How PROCESAR downloads a request's archive (folder ending in "/", archive, sub-folder):
    // TransferenciaFTP unless replaced (tests script the tries). True when the client succeeded.
    std::function<bool(const QString& carpeta, const QString& archivo, const QString& subcarpeta)> Descargar;

    // ---- Start-up and stop ----
    // The Load event: mode, start-up routine, header, lists, templates, work folder, and then
    // the manual list, the package-file run or the unattended cycle.
    void Load();
    // The Unload event: selection saved, header released; a manual run ends the program with
    // `codigoSalida`, a run with a run parameter only hides the window.
    void Unload(int codigoSalida = 0);
    // Deletes "tmp_*.txt" (any case) in RutaTrabajo; failures are passed over.
    void EliminaTmp();

    // ---- The remote queue and the cycle ----
    // False when the request could not be queued (no control server, the insert refused); an
    // open request that already asks the same is no failure.
    bool InsertaSolicitudSincroj(QString& fhd, QString& FHH, const QString& PC, bool Retransmitir);
    // False when the control server answered and its queue could not be read (the list is then
    // empty and says nothing of the requests).
    bool CargarListPendientes();
    void PROCESAR(long& id, const QString& PC, const QString& RutaTmp, const QString& lArch, ado::Recordset& rstmp);
    void CargarControlFTP(const QString& TpvActual, long idSincro);
    void CicloSincronizacion();

    // ---- Header fields ----
    void Inicializa();
    void AbrirRecordset(const QString& TablaActiva);
    void CampoValida(QLineEdit* Texto);
    bool DatosValidos();
    void DetalleOn(bool Off);
    void VerRelacion() {}
    void MostrarCabecera();
    // The toolbar command of `clave` (letter case ignored). PROCESAR calls it directly, below
    // the window's busy guard; the toolbar's own clicks go through BotonBarra.
    void Barrakit1_click(const QString& clave);
    // The source-database step of GRABAR: the business connection switched to the company of
    // CmbEmpresas, a package built there by the sending window, the connection switched back.
    // What GRABAR does next: its other sources, the package just built, or nothing (the
    // previous company could not be opened again).
    enum class ResultadoBaseOrigen { SinPaquete, Paquete, Detener };
    ResultadoBaseOrigen RecepcionBaseOrigen();
    // Fills CmbEmpresas from BASES.TXT (RutaArchivoBases): a blank entry, then every name.
    void CargarBases();
    void CmbEmpresas_GotFocus();
    void CmbEmpresas_LostFocus();
    // Franquicia and CodigoPuntoVenta of the request whose route is RutaPuntoVenta: False and
    // "" unless a V_TA_TPV row answers to SUCURSAL + "-" + DBNAME. That row's sending interval,
    // trimmed; none without a row.
    std::optional<QString> DatosPuntoVenta();
    void BuscarCampo();
    void CmdBuscar_Click();
    void optDB_Click();
    void optZIP_Click();

    // Events of the header boxes, by index (key codes as the rules write them).
    void txtFields_GotFocus(int Index);
    void txtFields_LostFocus(int Index);
    void txtFields_KeyDown(int Index, int KeyCode, int Shift);
    void txtFields_KeyPress(int Index, int& KeyAscii);
    void txtFields_MouseDown(int Index, int Button);

    // The lists' menu, the pending list's buttons and the selection tab's guard.
    void lstTablas_MouseDown(const QString& codigo, const QPoint& donde);
    void SelectAll_Click();
    void UnSelectAll_Click();
    void CmdMarcarTodo_Click();
    void CmdDesmarcar_Click();
    // `anterior` is the tab shown before the change.
    void Tabulador_Click(int anterior);

    // A command of the window is running: the operator's toolbar clicks and keys, CmdBuscar,
    // the template buttons, the pending list's buttons and the close box are ignored.
    bool Ocupada() const { return ocupada_; }

    // ---- Table lists and templates ----
    void CargarListas();
    void LeerSeleccion();
    void GrabarSeleccion();
    // Whether `tabla` is ticked in lstMaestros ("Ma") or lstMovimientos ("Mov").
    bool TablaSeleccionada(const QString& tabla, const QString& lista) const;
    void CargarPlantillas();
    // Loads the template of the combo's current entry, as the user's choice does; code that
    // sets the current entry calls it explicitly.
    void cmbPlantilla_Click();
    // Chooses the entry of that text (letter case ignored) and loads it; false when none.
    bool ElegirPlantilla(const QString& nombre);
    void cmdGuardarCfg_Click();
    void cmdEliminarCFG_Click();

    // Line 7 of CONTROL.DAT in `Ruta`, as stored; "" when there is none.
    QString BaseTransmitida(const QString& Ruta) const;
    // The reception of the package named in the Ubicacion_Archivo box, and what it came to.
    ResultadoRecepcion RecepcionarPaquete();

    // The box bound to `campo` (DataField, letter case ignored); nullptr when none is.
    QLineEdit* CampoDe(const QString& campo) const;

protected:
    void closeEvent(QCloseEvent* evento) override;
    bool eventFilter(QObject* objeto, QEvent* evento) override;

    // The progress label while a ticked request is processed: white bold on red; black on white after.
    void ResaltarActualizando(bool resaltado);

private:
    class VistaVentana;
    EstadoRecepcion estado_;
    std::unique_ptr<VistaVentana> vista_;
    bool descargada_ = false;
    bool ocupada_ = false;
    // While a reception waits for its turn behind another one, a person may give the wait up
    // (CANCELAR, CERRAR, Esc, closing the window): the run then ends without receiving.
    bool esperandoTurno_ = false;
    bool desistir_ = false;
    QString ultimoArchivo_;        // the file dialog's last choice in this run
    EventosCaja eventosCaja_;
    struct {
        const QEvent* evento = nullptr;
        int tecla = 0;
        QPointer<QWidget> receptor;
    } ultimaTecla_;                // the key event the toolbar saw last, and where

    // Runs an operator's command unless another is running; a failure is reported once.
    void Comando(const QString& rutina, const std::function<void()>& accion);
    void BotonBarra(const QString& clave);
    void ConectarComandos();
    void Grabar();
    // What GRABAR's reception of the box's package came to, set once by the press (none when the
    // press received no package file) and taken by the request's work that pressed it.
    std::optional<ResultadoRecepcion> resultadoGrabar_;
    // The person chose a package file (the option, the dialog or a typed path): the company box
    // is emptied, so that GRABAR receives the file.
    void ArchivoElegido();

    void ConfiguracionInicial();
    void CorridaPorArchivo();
    // False when a row could not be copied (told in the error log unless it is in `rechazadas`
    // already; the next cycle tries it again).
    bool CopiarControlesRemotos(FilasControlRechazadas& rechazadas);
    void Avisar(const QString& linea);

    // A request while it is worked (SolicitudEnProceso.h), and the work on one branch's
    // requests that returns what each came to (TrabajoSucursal.h).
    struct SolicitudEnProceso;
    class TrabajoSucursal;
    // This run gives its work to the run that took it over: it stops, and its end says why
    // (logged once).
    void DejarAOtraCorrida(const QString& motivo);
    // One line of what became of a request: on the terminal in an unattended run; a person
    // reads the lines of the listed requests in the box that ends GRABAR.
    void Resumen(const QString& linea);
    QStringList resumenSolicitudes_;

    // A listed request, read from the control server.
    struct SolicitudDeSucursal {
        QString linea;          // its line of the pending list
        long id = 0;
        QString ruta;
        QString archivo;
        ado::Recordset fila;    // positioned on its CONTROL_ENVIO row
    };
    // Reads the request of a pending-list line into `s`: false when it is no longer in the queue.
    bool LeerSolicitudListada(const QString& linea, SolicitudDeSucursal& s);
    // The requests each branch's together, the branches in the order the list first names them.
    static std::vector<std::vector<SolicitudDeSucursal>> PorSucursal(std::vector<SolicitudDeSucursal> solicitudes);
    // The window's request members (IdSolicitud, RutaPuntoVenta, ...) set to the request in hand.
    void TomarSolicitud(const SolicitudDeSucursal& s);
    // What one request came to, told and counted: its closing lines in the summary, its line in
    // the error log, the run's counts and status (DesenlaceSolicitud.h). Every request this run
    // took up ends here once.
    void Anotar(const Desenlace& d);
    // The requests recorded unreadable of the branches with nothing in `listadas` that were
    // closed or deleted unreceived: each told once as lost, and its record dropped.
    void RevisarPerdidas(const std::vector<long>& listadas);
    // A request recorded unreadable, closed or deleted unreceived: its rows will not arrive.
    // Told once, where it is known, and its record dropped.
    void Perdida(const NoLeida& n);
};

// The program-wide window, created at its first use.
FrmRecepcionC5& Recepcion();
// Releases it and the sending window it opened (the program's end).
void LiberarRecepcion();

class FrmEnvioC4;
// The program-wide sending window of the source-database reception: made and loaded (on the
// open business connection) at its first use and again after it was closed, marked as opened
// by the receiving window. `nueva` tells whether this call loaded it.
FrmEnvioC4& EnvioDeRecepcion(bool& nueva);
// The sending window if one is loaded, else nullptr.
FrmEnvioC4* EnvioDeRecepcionCargado();
void LiberarEnvioDeRecepcion();

// The franchise control rows of this client: CAJA and F_MOV rows whose amounts disagree are
// recomputed from the local franchise tables, then every unsynchronised row is copied into the
// local MV_TRANSMISIONESCTROL and marked once its local statement succeeded. False when the
// control server could not be reached or a row was not copied (told in the error log, and kept
// in `rechazadas`).
bool SincronizaControlFranquicia(FilasControlRechazadas& rechazadas);
