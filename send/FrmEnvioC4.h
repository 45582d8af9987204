#pragma once

#include "EventosCaja.h"
#include "ExportacionEnvio.h"
#include "VistaExportacion.h"

#include <QElapsedTimer>
#include <QPointer>
#include <QWidget>

#include <functional>
#include <memory>
#include <vector>

class BarraEstado;
class Barrakit;
class CajaImagen;
class EnvioC4;
class ListaCarpetas;
class QCheckBox;
class QComboBox;
class QListWidget;
class QMenu;
class QPushButton;
class VistaEnvio;
class QLabel;
class QLineEdit;
class QPlainTextEdit;
class QProgressBar;
class QTabWidget;

// "Envío de Información": the window from which a send is prepared and run. It holds the
// export of the send and is its view: the export reads the boxes by DataField, the check boxes
// and the package folder, and shows its progress here.
class FrmEnvioC4 : public QWidget, public VistaExportacion {
    Q_OBJECT
public:
    explicit FrmEnvioC4(QWidget* padre = nullptr);
    ~FrmEnvioC4() override;

    // Controls, each with its system name as objectName.
    Barrakit* Barrakit1 = nullptr;           // buttons keyed NUEVO .. CANCELAR
    QTabWidget* Tabulador = nullptr;
    std::vector<QLineEdit*> txtFields;   // 0 Transmision .. 6 TC, bound by DataField
    QCheckBox* ChkMaestros = nullptr;
    QCheckBox* ChkMovimientos = nullptr;
    QComboBox* Drive1 = nullptr;             // the file-system roots, "/" first
    ListaCarpetas* Dir1 = nullptr;
    QLabel* lblActualizando = nullptr;
    QProgressBar* PBExportar = nullptr;
    CajaImagen* PicMsg = nullptr;
    QPlainTextEdit* txtLog = nullptr;
    QComboBox* cmbPlantilla = nullptr;       // send templates; first entry: none
    QLineEdit* txtPlantilla = nullptr;       // name the template commands act on
    QListWidget* lstMaestros = nullptr;      // sorted, a check box per entry
    QListWidget* lstMovimientos = nullptr;
    QCheckBox* chkMail = nullptr;
    QCheckBox* ChkFtp = nullptr;
    QLabel* LblDestinoFTP = nullptr;
    QPushButton* cmdGuardarCfg = nullptr;
    QPushButton* cmdEliminarCFG = nullptr;
    QLabel* LblDestino = nullptr;
    BarraEstado* sbStatusBar = nullptr;
    QMenu* men = nullptr;                    // SelectAll / UnselectAll over one table list

    // Set by the receiving window when it opens this window for a source-database reception:
    // closing then hides the window and emits Cerrada instead of ending the program.
    bool AbiertaPorRecepcion = false;
    // Closed (Form_Unload ran): a caller that keeps the window makes a new one for its next use.
    bool Descargada() const { return descargada_; }

    // ---- Toolbar, boxes and lists ----
    // The toolbar command of `clave` (upper-cased). Code calls it directly, below the busy
    // flag; the toolbar's own clicks go through it only while no command runs.
    void Barrakit1_click(const QString& clave);
    // The toolbar's eight button states (1 to 8); state 5 tells whether a lookup is offered.
    void FijarDisponible(int posicion, bool valor);
    bool Disponible(int posicion) const;
    // Opens the window's recordset on `tabla`; a failure asks Retry / Ignore / Abort.
    void AbrirRecordset(const QString& tabla);
    void DetalleOn(bool habilitar);
    // Called after a box with a lookup passed its check; nothing is related to it here.
    void VerRelacion() {}
    // The lookup of the box last focused or clicked, by its Tag.
    void ConsultaCampo();
    void txtFields_GotFocus(int Index);
    void txtFields_LostFocus(int Index);
    void txtFields_KeyDown(int Index, int KeyCode, int Shift);
    void txtFields_KeyPress(int Index, int& KeyAscii);
    void txtFields_MouseDown(int Index, int Button);
    void Drive1_Change();
    // Right button on a list: "Ma" or "Mov" becomes ListaMenu and the menu pops up at `donde`.
    void lstTablas_MouseDown(const QString& lista, const QPoint& donde);
    void SelectAll_Click();
    void UnselectAll_Click();
    // `anterior` is the tab shown before the change.
    void Tabulador_Click(int anterior);
    void cmdGuardarCfg_Click();
    void cmdEliminarCFG_Click();
    int IndiceCampoActual = 0;
    QString ListaMenu;
    // A command or the first-activation check is running: the operator's toolbar clicks,
    // keys, template buttons, menu and close box are ignored (while a send waits for the
    // branch's send turn, CANCELAR, CERRAR, Esc and the close box give the wait up).
    bool Ocupada() const { return ocupada_; }

    // The first activation: asks about every send left incomplete (once per load).
    void Form_Activate();

    // Network routines no command reaches. Linux needs no sockets layer started or ended:
    // Socket is True and SocketsCleanup has nothing to end.
    bool Socket() const { return true; }
    void SocketsCleanup() const {}
    // The host name of a dotted IPv4 address ("" when the resolver knows none); any other text
    // comes back unchanged.
    QString recuperar_Nombre_Host(const QString& direccion_ip) const;

    // The send this window prepares and runs: its public members (PorArchivo, RutaPorArchivo,
    // DirTmpSincroAutomatica, ParametroAdic, idSincro, PFinalizado), state and table lists.
    EnvioC4& Envio() { return *envio_; }
    // The window as the send sees it (its package folder lies below the folder list's).
    VistaEnvio& VistaDeEnvio();
    bool PrimeraActivacion = false;

    // The window's start-up: prepares an interactive send and, with a run parameter, sends
    // unattended (built-in template, date range of the parameter, "GRABAR", control rows).
    // Under CORVEXA4 an unattended run ends the program through Form_Unload.
    void Form_Load();
    // Closing steps: window state and list ticks stored; with a blank run parameter the program
    // ends with `codigo`, otherwise the window is only hidden.
    void Form_Unload(int codigo = 0);
    // The closing's saving: window state and list ticks. "" when the ticks were all saved,
    // otherwise the one line saying what was not. An unattended run that ends the program does
    // it before its summary, which stays the run's last line; Form_Unload then skips it.
    QString GuardarEstado();
    // Status an unattended run ends with: 0 when the send and every due control row succeeded.
    int EstadoEnvioDesatendido() const { return estadoDesatendido_; }

    // Templates: fills cmbPlantilla with the 'T' rows; loads the chosen entry (called by code
    // after it sets an entry, and by the user's choice).
    void CargarPlantillas();
    void cmbPlantilla_Click();
    // Selects an entry by its text, letter case ignored, and loads it; false when none matches.
    bool ElegirPlantilla(const QString& nombre);

    // The two table lists shown from, and copied back to, the send's lists.
    void MostrarListasTablas();
    void TomarListasTablas();

    ExportacionEnvio& Exportacion() { return *exportacion_; }
    void ExportarTabla(QString& tabla) { exportacion_->ExportarTabla(tabla); }

    // ---- VistaExportacion ----
    QString TextoCampo(const QString& campo) const override;
    int ValorChkMovimientos() const override;
    void FijarChkMovimientos(int valor) override;
    int ValorChkMaestros() const override;
    void FijarChkMaestros(int valor) override;
    QString CarpetaPaquete() const override;
    float ValorPBExportar() const override { return valorProgreso_; }
    void FijarPBExportar(float valor) override;
    float PBExportarMin() const override { return minimoProgreso_; }
    float PBExportarMax() const override { return maximoProgreso_; }
    void FijarRangoPBExportar(float minimo, float maximo) override;
    void MostrarPicMsg(bool visible) override;
    void DibujarPorcentajePicMsg(double porcentaje, quint32 color, const QString& texto) override;
    void FijarLblActualizando(const QString& texto) override;
    void FijarTxtLog(const QString& texto) override;
    void ProcesarEventos() override;

signals:
    // The window was closed while opened by the receiving window (it is hidden, not deleted).
    void Cerrada();

protected:
    void closeEvent(QCloseEvent* evento) override;
    void showEvent(QShowEvent* evento) override;
    bool eventFilter(QObject* objeto, QEvent* evento) override;

private:
    class VistaVentana;
    std::unique_ptr<ExportacionEnvio> exportacion_;
    std::unique_ptr<VistaVentana> vista_;
    std::unique_ptr<EnvioC4> envio_;
    int estadoDesatendido_ = 1;
    bool descargada_ = false;
    bool estadoGuardado_ = false;   // the closing's saving was done ahead (GuardarEstado)
    bool ocupada_ = false;
    // A send waits for the branch's send turn: CANCELAR, CERRAR, Esc and the close box give
    // the wait up (desistir_) instead of being ignored.
    bool esperandoTurno_ = false;
    bool desistir_ = false;
    struct {
        const QEvent* evento = nullptr;
        QPointer<QWidget> receptor;
    } ultimaTecla_;                         // the key event the toolbar saw last, and where
    EventosCaja eventosCaja_;

    // Holds the busy flag for a scope and gives back what it found, so that a call from code
    // inside a command leaves the flag set for the rest of that command.
    class Ocupacion {
    public:
        explicit Ocupacion(bool& bandera) : bandera_(bandera), antes_(bandera) { bandera_ = true; }
        ~Ocupacion() { bandera_ = antes_; }
        Ocupacion(const Ocupacion&) = delete;
        Ocupacion& operator=(const Ocupacion&) = delete;

    private:
        bool& bandera_;
        bool antes_;
    };

    // Runs an operator's command unless another is running; a failure is reported once.
    void Comando(const QString& rutina, const std::function<void()>& accion);
    void ConectarComandos();
    QLineEdit* Caja(const QString& campo) const;
    float valorProgreso_ = 0;
    float minimoProgreso_ = 0;
    float maximoProgreso_ = 100;
    QElapsedTimer desdeEventos_;
    unsigned llamadasEventos_ = 0;
    QElapsedTimer desdePorcentaje_;
};
