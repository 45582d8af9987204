#pragma once

#include "DB_Dll.h"
#include "Valor.h"

#include <QDialog>
#include <QString>

#include <vector>

class QComboBox;
class QGroupBox;
class QLabel;
class QLineEdit;
class QListWidget;
class QPushButton;

// "Control de Acceso": the connection data typed or picked from the registered connections of
// BASES.TXT, registration of a tested connection, and the desktop launcher. Its one caller
// (PedirDatosConexionConDialogo) loads it, shows it and unloads it; a registration whose
// log-in fails may ask for the connection again, so each showing has its own instance.
class frmAcceso : public QDialog {
    Q_OBJECT
public:
    explicit frmAcceso(QWidget* padre = nullptr);

    bool Aceptar = false;   // True after Aceptar, False after Cancelar

    std::vector<QLabel*> Label1;   // Label1(0), Label1(1)
    QGroupBox* framAcceso = nullptr;
    QLineEdit* TxtUserId = nullptr;
    QLineEdit* TxtUserPassword = nullptr;
    QLineEdit* TxtDbName = nullptr;
    QLineEdit* TxtServidor = nullptr;
    QComboBox* CboPlataformaDB = nullptr;
    QLineEdit* TxtPuerto = nullptr;
    QListWidget* lstBases = nullptr;
    QPushButton* bcAceptar = nullptr;
    QPushButton* bcCancelar = nullptr;
    QPushButton* CmdRegistrar = nullptr;
    QPushButton* CmdLineaComando = nullptr;

    void bcAceptar_Click();
    void bcCancelar_Click();
    void CmdRegistrar_Click();
    void CmdLineaComando_Click();
    void lstBases_Click();
    void lstBases_DblClick();
    void llenarlist();
    void MensajeInicial(QLineEdit* caja);

    void reject() override;   // Esc and the close button count as Cancelar

protected:
    bool eventFilter(QObject* objeto, QEvent* evento) override;

private:
    void Form_Load();
    void DatosBase(const QString& nombre);
    void AsignarDatosBase();
    bool ExisteBaseDeDatos(const QString& servidor, const QString& base, const QString& usuario,
                           const QString& clave, const QString& proveedor = QStringLiteral("SQLOLEDB"));

    QString rutaBases_;
    QString servidorSel_;
    QString baseSel_;
    Valor puerto_;            // Empty until a port is set
    bool enHint_ = false;
};

// The hint an empty box shows, by the box's name ("" for any other box).
QString HintDeCaja(const QString& nombreCaja);

// The registration key: the database in upper case, " / ", the server in upper case cut
// before its first ":".
QString ClaveRegistro(const QString& base, const QString& servidor);

// Writes "Vigilia Tareas.desktop" for `programa` in the folder (made when missing), mode 0755.
// Returns its path; raises ErrorVB 75 when it cannot be written.
QString CrearAccesoDirecto(const QString& carpetaEscritorio, const QString& programa);

// DB_Dll::PedirDatosConexion for the start-up: shows the dialog with the connection data and
// on Aceptar returns the four boxes and the platform chosen.
bool PedirDatosConexionConDialogo(DB_Dll::DatosConexion& datos);
