/*
 * Builds a Si/No question box held by the global gFrmMsgBox. Mostrar runs Form_Load only at the
 * first showing of an instance, so Mensaje and Titulo set later do not reach the label or the
 * title until a new instance is made. Both buttons set Opcion and accept the dialog; a showing
 * that ends without Accepted in unattended mode forces Opcion to false.
 */
#include "frmMsgBox.h"

#include "GeometriaVB.h"
#include "Mensajes.h"

#include <QCheckBox>
#include <QLabel>
#include <QPushButton>
#include <QStyle>

ObjetoGlobal<frmMsgBox> gFrmMsgBox;

// A Qt::Tool window, with the smaller title bar of a tool window.
frmMsgBox::frmMsgBox(QWidget* padre) : QDialog(padre, Qt::Tool)
{
    setObjectName(QStringLiteral("frmMsgBox"));
    setWindowTitle(QStringLiteral("Aviso al Usuario"));
    TamanoTwips(*this, 4680, 1065);

    lblTexto = new QLabel(this);
    lblTexto->setObjectName(QStringLiteral("lblTexto"));
    lblTexto->setWordWrap(true);
    UbicarTwips(*lblTexto, 90, 90, 3600, 570);

    cmdSi = new QPushButton(QStringLiteral("Si"), this);
    cmdSi->setObjectName(QStringLiteral("cmdSi"));
    UbicarTwips(*cmdSi, 345, 735, 735, 330);
    connect(cmdSi, &QPushButton::clicked, this, [this] { cmdSi_Click(); });

    cmdNO = new QPushButton(QStringLiteral("No"), this);
    cmdNO->setObjectName(QStringLiteral("cmdNO"));
    UbicarTwips(*cmdNO, 1185, 735, 735, 330);
    connect(cmdNO, &QPushButton::clicked, this, [this] { cmdNO_Click(); });

    chkMostrar = new QCheckBox(QStringLiteral("No volver a mostrar"), this);
    chkMostrar->setObjectName(QStringLiteral("chkMostrar"));
    // A little left of the designed 2955 twips: the box reaches past the window's right edge,
    // and in the fonts drawn its caption would end just beyond it.
    UbicarTwips(*chkMostrar, 2895, 855, 2070, 195);
    connect(chkMostrar, &QCheckBox::clicked, this, [this] { chkMostrar_Click(); });

    Image1 = new QLabel(this);
    Image1->setObjectName(QStringLiteral("Image1"));
    UbicarTwips(*Image1, 3915, 90, 480, 480);
    // The standard question icon, scaled to the label's size.
    Image1->setPixmap(style()->standardIcon(QStyle::SP_MessageBoxQuestion).pixmap(Image1->size()));
}

void frmMsgBox::Form_Load()
{
    Opcion = false;
    chkMostrar->setChecked(false);
    MostrarNuevamente = true;
    lblTexto->setText(Mensaje);
    setWindowTitle(Titulo);
}

void frmMsgBox::Mostrar()
{
    if (!cargado_) {
        cargado_ = true;
        Form_Load();
    }
    // Both buttons accept, so only a close or Esc, or an unattended run, gives another result;
    // attended, Opcion then keeps its earlier value.
    if (Mensajes::MostrarModal(*this) != QDialog::Accepted && Mensajes::ModoActual() == Mensajes::Modo::Desatendido)
        Opcion = false;
}

void frmMsgBox::cmdSi_Click()
{
    Opcion = true;
    accept();
}

void frmMsgBox::cmdNO_Click()
{
    Opcion = false;
    accept();
}

void frmMsgBox::chkMostrar_Click()
{
    // Checked means the box is not to be shown again, so the flag is the inverse of the check.
    MostrarNuevamente = !chkMostrar->isChecked();
}
