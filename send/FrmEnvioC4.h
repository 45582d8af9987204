#pragma once

#include "ExportacionEnvio.h"
#include "VistaExportacion.h"

#include <QElapsedTimer>
#include <QWidget>

#include <memory>
#include <vector>

class CajaImagen;
class ListaCarpetas;
class QCheckBox;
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

private:
    std::unique_ptr<ExportacionEnvio> exportacion_;
    float valorProgreso_ = 0;
    float minimoProgreso_ = 0;
    float maximoProgreso_ = 100;
    QElapsedTimer desdeEventos_;
};
