#pragma once

#include "ExportacionEnvio.h"
#include "Pasos.h"
#include "Recordset.h"
#include "VistaEnvio.h"

#include <QFileInfo>
#include <QObject>
#include <QString>

#include <functional>
#include <vector>

class EscritorLineas;
class ReservaEnvio;

// How MarcarTransmitidos marks one table: row by row through its key (the identifier ID, the
// code, the entry key, the entry key with its cost centre), all at once, or, for MV_APLICACION,
// by recording the rows in AUX_MV_APLICACION_TR.
enum class ReglaMarcado { Identificador, Codigo, Asiento, AsientoCentroCosto, TablaEntera, Traspaso };

// The sending window without its widgets: the state of a send, the two table lists, the field
// checks, the toolbar's "GRABAR" and the sending run with its packing and delivery. The window
// (FrmEnvioC4) holds one and is its view; the database is gDBPrincipal.
class EnvioC4 : public QObject, public ExportacionEnvio {
    Q_OBJECT
public:
    explicit EnvioC4(VistaEnvio& vista, QObject* padre = nullptr);
    ~EnvioC4() override;

    // ---- Public members (set by a host program or the receiving window) ----
    bool PorArchivo = false;          // the archive takes the file name of RutaPorArchivo; no upload
    QString RutaPorArchivo;
    QString DirTmpSincroAutomatica;   // work folder (lista.lst), from the settings
    QString ParametroAdic;
    bool PFinalizado = false;         // set by "GRABAR" when its run ended without failure
    qint32 idSincro = 0;              // remote request being answered; 0 for a send by hand
    // The package stays where it is packed, whatever the FTP box or setting say: the receiving
    // window takes it from there, and no request was made that an upload could answer.
    bool SinEntregaFtp = false;
    // The number the last run reserved for its send (it may pass over a number another run took
    // meanwhile); "" until a run reserves one.
    QString TransmisionReservada;
    // Full path of the archive the last run packed; "" until a run fixes it. The e-mail form
    // and the receiving window take the package from here.
    QString RutaArchivoGenerado;
    // That archive's path while it is on disk, "" otherwise: the name is fixed before packing,
    // so a send that failed earlier, or whose archive was removed as unreadable, made none.
    QString PaqueteArmado() const { return QFileInfo::exists(RutaArchivoGenerado) ? RutaArchivoGenerado : QString(); }
    // Where the last run delivered its package, for an unattended run's summary: the server and
    // remote path it was uploaded to, and the address it was mailed to; "" when it was not.
    // `Anunciado`: the control server was told of the upload, so the head office fetches it.
    QString SubidoA;
    QString CorreoA;
    bool Anunciado = false;
    // The last run gave way to another run: one answering the same request (nothing was sent),
    // or one that took the send's work over (its lease, or the request's answer): nothing more
    // of it was recorded. `MotivoOtraCorrida` says which, in the refusal's own words.
    bool OtraCorridaEnCurso = false;
    QString MotivoOtraCorrida;
    // The refusal was the request's: another run is answering the same request.
    bool SolicitudOcupada = false;
    // Why the last "GRABAR" failed on its own account, in the words of its first such failure (a
    // refused box, a packing, upload or announcement that did not happen, a step's error, tables
    // that could not be exported); "" when none did. Another run's lease (OtraCorridaEnCurso) or
    // a lock another connection held past the wait is no failure of the run's own.
    QString MotivoFallo;
    // That first failure was the database's make-up: a table or a right the program needs is
    // missing (a program table's failure names the script that makes it). Trying again cannot
    // mend it, so an unattended run's last line says it, not only the error log.
    bool FalloDeLaBase = false;
    // The last run wrote its register row: what it marked is then undone by it, by the run that
    // took its work over, or by the next unattended send.
    bool Registrado = false;
    // The request the last run's upload announced on the control server: the one it answered,
    // or the one the announcement made for a send nobody asked for; 0 when none.
    qint32 SolicitudAnunciada = 0;
    // What the last run's package held back, "<table>: <why>" (PaqueteEnvio::Esperas): lines of
    // vouchers that wait for their header, each line of the summary saying how many and for what.
    QStringList LineasEnEspera;

    // ---- The two table lists, with their ticks ----
    struct EntradaLista {
        QString texto;
        bool marcada = false;
    };
    std::vector<EntradaLista> lstMaestros;      // 17 entries
    std::vector<EntradaLista> lstMovimientos;   // 9 entries
    static const QStringList& EntradasMaestros();
    static const QStringList& EntradasMovimientos();
    void CargarListasTablas();                  // fills both lists, then LeerSeleccionTablas
    void LeerSeleccionTablas();                 // ticks from the keys CORV4_<entry>
    // "1" or "0" into those keys: "" when every key was saved, otherwise the one line (also put
    // in QLERR.LOG) saying how many were not and why the first was refused.
    QString GuardarSeleccionTablas();
    // Whether `tabla` is ticked in the list "Ma" (masters) or "Mov" (movements).
    bool TablaSeleccionada(const QString& tabla, const QString& lista) const;

    // ---- Window state ----
    bool ErrorEnProceso = false;      // a check or the run failed
    bool Grabando = false;            // inside "GRABAR"
    bool TransmisionExistente = false;
    QString TablaActiva;
    QString UNegocioFija;             // fixed business unit; blank when none
    ado::Recordset RsTransmisiones;

    // UNegocioFija from the key CorvexaEnvioUnegocio (read when the window loads).
    void LeerUNegocioFija();
    // Opens RsTransmisiones on the first row of `tabla`; a failure asks Retry / Ignore / Abort.
    void AbrirRecordset(const QString& tabla);
    // Prepares a new transmission: next number, totals to 0, folder of the last send.
    void Inicializa();
    // Puts the number Inicializa proposed back in the box, blank when it could propose none:
    // the window state saved at closing holds the number the box showed then, which a send
    // made since, here or on another computer, may have used.
    void ReponerPropuesta();
    // Checks the box bound to `campo`; false (and ErrorEnProceso) when it refuses the value.
    bool CampoValida(const QString& campo);
    bool DatosValidos();
    // Toolbar command: "GRABAR" checks and runs a send, then emits GrabarTerminado.
    void Barrakit1_click(const QString& clave);
    // After a send that failed: the progress bar emptied and, in a person's run, the next free
    // number in the box.
    void PrepararReintento();

    // ---- The sending run and its pieces ----
    void EjecutarEnvio();
    void MostrarLogTransmision();
    QString CodificaRuta(const QString& ruta) const { return ::CodificaRuta(ruta); }
    void BorrarZipAnterior(const QString& carpeta) const { ::BorrarZipAnterior(carpeta); }
    // Reports an uploaded archive to the remote control server (sp_ActualizaControl).
    void AnalizaSQL(qint32 solicitud, const QString& cliente, const QString& archivo, const QString& desde,
                    const QString& hasta) const;

    // The mail step for the packed archive: the e-mail form (MostrarFormularioCorreo); true
    // when the SMTP server took the mail.
    static std::function<bool(EnvioC4&)> FormularioCorreo;

    // Asked while a run waits for the branch's send turn (`esperando` true) and once the wait is
    // over (false): true gives the wait up, and the run ends having done nothing. The window
    // answers what the person did (CANCELAR, CERRAR, Esc); nobody, when unset.
    std::function<bool(bool esperando)> DesistirEspera;

signals:
    // Every end of "GRABAR", a refused check included: true only when the send completed.
    void GrabarTerminado(bool exito);

private:
    friend struct PruebaMarcado;   // the tests reach MarcarTransmitidos, which nothing else calls

    VistaEnvio& vista_;
    // What the running send holds (its turn, its number, its request): confirmed before each
    // step that cannot be undone. Set only while EjecutarEnvio runs.
    ReservaEnvio* reserva_ = nullptr;
    qlonglong propuesta_ = 0;   // the number Proponer put in the box last
    // The boxes that end a run, shown once it let go of everything it held.
    struct Aviso {
        QString texto;
        int estilo;
        QString titulo;
    };
    std::vector<Aviso> avisosAlTerminar_;
    // A box that ends the run: inside the run it waits until the run let go of its turn, its
    // leases and the work folder, so that nobody holds them while a person reads it.
    void AvisarAlTerminar(const QString& texto, int estilo, const QString& titulo);
    // A failure of the run's own that ends it: its reason kept (MotivoFallo), then told as
    // AvisarAlTerminar tells it.
    void AvisarFallo(const QString& texto, int estilo, const QString& titulo);
    // Keeps `motivo` as the reason of the run's failure, unless an earlier one was kept;
    // `deLaBase` when the database lacks what the program needs (FalloDeLaBase).
    void AnotarFallo(const QString& motivo, bool deLaBase = false);

    // One step of the run under its error handling: Retry runs it again, Ignore goes on (the
    // run has then failed), any other answer ends the run.
    Paso PasoRun(const std::function<void()>& paso);
    // One step under PasoRun: true when it failed, which ends the run (Ignore included).
    bool Fallo(const std::function<void()>& paso) { return PasoRun(paso) != Paso::Hecho; }
    // GRABAR with no table to send: true when the send goes on (a person said Yes, or nobody
    // is there to ask).
    bool ConfirmarSinTablas();
    // The rule of one box: false, with its message, when it refuses the value.
    bool ReglaCampo(const QString& campo, QString& mensaje);
    // A person's send number that is not above the branch's last (UltimoEnvio) would be applied
    // at the head office out of order: the refusal's text, also put on the status line, with
    // the number proposed instead put in the box; "" for a number above the last.
    QString RechazoFueraDeOrden(qlonglong numero);
    // The number the window proposes, put in the box. Nobody chose it: a send that took it, or
    // one above it, since it was proposed makes the run pass over it to the next free number,
    // where a number a person typed is refused.
    void Proponer(qlonglong numero);
    bool Propuesto(qlonglong numero) const { return propuesta_ != 0 && numero == propuesta_; }
    bool Retransmision() const;
    // One section of CONTROL.DAT: the table, its column list, an empty line.
    void EscribirControlTabla(const QString& tabla, EscritorLineas& control);
    // Packing, mail, upload and its record; true only when each that is due was done.
    bool EmpaquetarYEntregar(const QString& archivo);
    // The upload goes under `archivo`, or under the next free name when the server already
    // holds a file of that name; the archive, its path and the record follow the name uploaded.
    bool Subir(QString archivo);
    // The next name of the archive's form, its stamp from a later second, that neither the
    // register nor `ocupados` (names the server holds) knows; the archive is renamed to it.
    QString RenombrarArchivo(const QStringList& ocupados);
    // The phases of EjecutarEnvio, each false when the run ends there: the window set for the
    // run; the number checked and reserved; the archive's name fixed and the folders ready; the
    // register row; the package's files (CONTROL.DAT, the tables, LOG.DAT); the row's closing
    // once the package is delivered.
    void EjecutarFases();
    bool PrepararVista();
    // The request's lease when the run answers one (refused at once when another run answers
    // it), then the branch's send turn, waited for; false when the run ends there.
    bool TomarTurno(ReservaEnvio& reserva, bool desatendido);
    bool ReservarNumero(ReservaEnvio& reserva, qlonglong& numero, bool desatendido);
    bool PrepararPaquete(qlonglong numero, const QString& carpeta, QString& nombreArchivo);
    bool GrabarCabecera(qlonglong numero);
    bool EscribirPaquete(ReservaEnvio& reserva, qlonglong numero, const QString& carpeta);
    bool CerrarEnvio(ReservaEnvio& reserva, qlonglong numero);
    // What earlier sends owe the head office, before this send records anything: an unattended
    // run cancels the sends in doubt; a run answering a request cancels the send of its earlier
    // answer, which this one replaces. False when the run ends.
    bool SaldarEnviosAnteriores(ReservaEnvio& reserva, bool desatendido);
    // The end of a run that failed after its register row was added: its own send undone.
    void FinFallido(ReservaEnvio& reserva, qlonglong numero);
    // Whether the packed archive is uploaded: the key EnviaFTPZephran or the box ChkFtp.
    bool SubidaActiva() const;

    // Marks the untransmitted rows of every ticked table as transmitted (TRANSMISION = 1), with
    // no package, header or log row; MV_APLICACION records its rows in AUX_MV_APLICACION_TR.
    // A second way of declaring rows sent, beside the run; no command of the window calls it.
    void MarcarTransmitidos();
    // One table visit: the strip shown, the rule under the error reporter, the strip hidden.
    // False when the operator ended the walk.
    bool VisitarMarcado(const QString& tabla, ReglaMarcado regla);
    void AplicarMarcado(const QString& tabla, ReglaMarcado regla);
};
