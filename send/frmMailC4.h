#pragma once

#include <QDialog>
#include <QString>

#include <vector>

class EnvioC4;
class QGroupBox;
class QPushButton;

// "Enviar E-Mail": the address, subject and message of the mail that carries a packed send.
// Aceptar writes cfgMail.txt, runs the mail sender and keeps a copy of the archive
// (CorreoC4.h); the form closes once the SMTP server took the message, and stays open after a
// failure (shown) for another address or Cancelar. Cancelar, after a confirmation, and the
// close box leave with nothing done.
class frmMailC4 : public QDialog {
    Q_OBJECT
public:
    // `archivo`: full path of the archive the run packed.
    explicit frmMailC4(QString archivo, QWidget* padre = nullptr);

    std::vector<QGroupBox*> Frame1;     // the frames around txtMails(0..2)
    // txtMails(0) address and txtMails(1) subject are QLineEdit, txtMails(2) the message a
    // QPlainTextEdit; the set shares its objectName and carries each index.
    std::vector<QWidget*> txtMails;
    QPushButton* cmdAceptar = nullptr;
    QPushButton* cmdCancelar = nullptr;

    // Whether the SMTP server took the form's mail.
    bool Enviado() const { return enviado_; }

    QString Texto(int Index) const;
    void FijarTexto(int Index, const QString& texto);

    void cmdAceptar_Click();
    void cmdCancelar_Click();
    void txtMails_GotFocus(int Index);
    void txtMails_LostFocus(int Index);
    // Returns the key code to deliver (0: none).
    int txtMails_KeyPress(int Index, int KeyAscii);

protected:
    bool eventFilter(QObject* objeto, QEvent* evento) override;
    void showEvent(QShowEvent* evento) override;

private:
    void Form_Load();
    void Colorear(int Index, quint32 bbggrr);

    QString archivo_;
    bool enviado_ = false;
};

// The run's mail step: the form for a person; in an unattended run no form, and the mail goes
// to the address of C4_MAIL when there is one. True when the SMTP server took the mail.
bool MostrarFormularioCorreo(EnvioC4& envio);
