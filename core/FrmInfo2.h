#pragma once

#include "ObjetoGlobal.h"

#include <QColor>
#include <QDialog>
#include <QString>

#include <functional>
#include <memory>

class QCheckBox;
class QGroupBox;
class QLabel;
class QListWidget;
class QPushButton;
class EscritorLineas;

// The activity display is on: FrmInfo2 lists and logs each message.
extern bool gVerActividad;

// "Información del Sistema": the connection and computer data, and the activity monitor (a
// spinner line, a list of timed messages and ControlTimer.log in the program folder).
class FrmInfo2 : public QDialog {
    Q_OBJECT
public:
    explicit FrmInfo2(QWidget* padre = nullptr);
    ~FrmInfo2() override;

    QGroupBox* Frame1 = nullptr;
    QLabel* LblMensaje = nullptr;
    QLabel* LblInfo = nullptr;
    QListWidget* LstActividad = nullptr;
    QCheckBox* ChkActividad = nullptr;
    QPushButton* CmdAceptar = nullptr;

    void AjustaPantalla();
    void Aviso(const QString& mensaje, bool secundario);
    void ChkActividad_Click();
    void CmdAceptar_Click();

protected:
    void closeEvent(QCloseEvent* evento) override;

private:
    void Form_Load();

    qint16 pasoGiro_ = 0;
};

extern ObjetoGlobal<FrmInfo2> gFrmInfo2;

// The spinner of step `paso` (0..6): its text and colour; `paso` moves on to the next step.
struct PasoGiro {
    QString texto;
    QColor color;
};
PasoGiro AvanzarGiro(qint16& paso);

// The activity log: opened for appending at its first line and kept open for the run, each
// line written through at once.
void AnotarActividad(const QString& linea);
void CerrarRegistroActividad();   // the end of the run (and tests)
