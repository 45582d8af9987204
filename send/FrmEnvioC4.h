#pragma once

#include "ExportacionEnvio.h"
#include "VistaExportacion.h"

#include <QElapsedTimer>
#include <QWidget>

#include <memory>
#include <vector>

class BarraEstado;
class CajaImagen;
class EnvioC4;
class ListaCarpetas;
class QCheckBox;
class QComboBox;
class QListWidget;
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
    QTabWidget* Tabulador = nullptr;
    std::vector<QLineEdit*> txtFields;   // 0 Transmision .. 6 TC, bound by DataField
    QCheckBox* ChkMaestros = nullptr;
    QCheckBox* ChkMovimientos = nullptr;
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
    BarraEstado* sbStatusBar = nullptr;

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

protected:
    void closeEvent(QCloseEvent* evento) override;

private:
    class VistaVentana;
    std::unique_ptr<ExportacionEnvio> exportacion_;
    std::unique_ptr<VistaVentana> vista_;
    std::unique_ptr<EnvioC4> envio_;
    int estadoDesatendido_ = 1;
    bool descargada_ = false;
    float valorProgreso_ = 0;
    float minimoProgreso_ = 0;
    float maximoProgreso_ = 100;
    QElapsedTimer desdeEventos_;
    unsigned llamadasEventos_ = 0;
    QElapsedTimer desdePorcentaje_;
};
