#pragma once

#include "EstadoRecepcion.h"
#include "VistaRecepcion.h"

#include <QString>
#include <QWidget>

#include <functional>
#include <memory>
#include <vector>

class QCheckBox;
class QLabel;
class QLineEdit;
class QListWidget;
class QProgressBar;
class QTabWidget;

// The receiving window: the reception header boxes, the table lists and the options the
// reception run reads, the status line and progress bar it writes. Its state lives in an
// EstadoRecepcion; the run and the import reach the widgets only through Vista().
class FrmRecepcionC5 : public QWidget {
    Q_OBJECT
public:
    explicit FrmRecepcionC5(QWidget* padre = nullptr);
    ~FrmRecepcionC5() override;

    // ---- Controls ----
    QTabWidget* Tabulador = nullptr;
    std::vector<QLineEdit*> txtFields;          // txtFields(i) of the system is txtFields[i]
    QCheckBox* ChkSoloAltas = nullptr;
    QCheckBox* ChkRemitosUNeg = nullptr;
    QCheckBox* ChkVentas = nullptr;
    QListWidget* lstMaestros = nullptr;
    QListWidget* lstMovimientos = nullptr;
    QLabel* lblActualizando = nullptr;
    QProgressBar* PBImportar = nullptr;

    // The members shared with the reception run and the import (EsManual, Franquicia,
    // DirTmpSincroAutomatica, ErrorEnProceso, rsCabecera, ...).
    EstadoRecepcion& Estado() { return estado_; }
    // What the run and the import touch of this window.
    VistaRecepcion& Vista();
    bool MostrandoRegistro = false;

    // Line 7 of CONTROL.DAT in `Ruta`, as stored; "" when there is none.
    QString BaseTransmitida(const QString& Ruta) const;
    // Whether `tabla` is ticked in lstMaestros ("Ma") or lstMovimientos ("Mov").
    bool TablaSeleccionada(const QString& tabla, const QString& lista) const;
    // Back to an empty reception: the header recordset reopened, the next reception number
    // proposed, counters and progress at 0, the status line "...", tab 0 shown.
    void Inicializa();
    // The reception of the package named in the Ubicacion_Archivo box.
    void RecepcionarPaquete();

    // The box bound to `campo` (DataField, letter case ignored); nullptr when none is.
    QLineEdit* CampoDe(const QString& campo) const;

private:
    class VistaVentana;
    EstadoRecepcion estado_;
    std::unique_ptr<VistaVentana> vista_;
};
