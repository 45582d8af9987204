#pragma once

#include "ObjetoGlobal.h"

#include <QDialog>
#include <QString>

class QCheckBox;
class QLabel;
class QPushButton;

// "Aviso al Usuario": a question with Si and No. The caller sets Mensaje, Titulo and Espera,
// calls Mostrar and reads Opcion. The buttons hide the box without unloading it, so a second
// showing keeps its last answer and texts until it is unloaded (gFrmMsgBox.Liberar()).
class frmMsgBox : public QDialog {
    Q_OBJECT
public:
    explicit frmMsgBox(QWidget* padre = nullptr);

    bool Opcion = false;
    QString Mensaje;
    QString Titulo;
    double Espera = 0;             // set by callers; the box does not use it
    bool MostrarNuevamente = true; // the check box's choice; nothing reads it yet

    QLabel* lblTexto = nullptr;
    QPushButton* cmdSi = nullptr;
    QPushButton* cmdNO = nullptr;
    QCheckBox* chkMostrar = nullptr;
    QLabel* Image1 = nullptr;

    // Shown modally through the message service; unattended it is not shown, the answer is No
    // and the box is logged.
    void Mostrar();

    void Form_Load();
    void cmdSi_Click();
    void cmdNO_Click();
    void chkMostrar_Click();

private:
    bool cargado_ = false;
};

extern ObjetoGlobal<frmMsgBox> gFrmMsgBox;
