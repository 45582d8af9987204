/*
 * Provides factories for the search boxes and command buttons that the lookup windows share, each
 * placed in twips on a given parent. CrearBotonesConsulta builds Frame1 and its three buttons from
 * one set of measurements, so a window only supplies the positions.
 */
#include "ControlesConsulta.h"

#include "ControlesVB.h"
#include "GeometriaVB.h"

#include <QComboBox>
#include <QFrame>
#include <QPushButton>

QPushButton* BotonConsulta(QWidget* padre, const char* nombre, const char* texto)
{
    auto* boton = new QPushButton(QString::fromUtf8(texto), padre);
    boton->setObjectName(QString::fromLatin1(nombre));
    boton->setAutoDefault(false);
    return boton;
}

QComboBox* CajaBusqueda(QWidget* padre, int indice)
{
    auto* caja = new QComboBox(padre);
    MarcarEnArreglo(*caja, QStringLiteral("CmbSearch"), indice);
    caja->setEditable(true);
    caja->setInsertPolicy(QComboBox::NoInsert);
    caja->setToolTip(QStringLiteral("F5 realiza nueva busqueda"));
    return caja;
}

// The three buttons sit at y 0 inside the frame and are each 1695 twips wide. Only their left
// edges and their height come from m; for example, izqAceptar 323 places Aceptar 323 twips into
// Frame1.
BotonesConsulta CrearBotonesConsulta(QWidget* ventana, const MedidasBotones& m)
{
    BotonesConsulta b;
    b.Frame1 = new QFrame(ventana);
    b.Frame1->setObjectName(QStringLiteral("Frame1"));
    b.Frame1->setFrameShape(QFrame::NoFrame);
    UbicarTwips(*b.Frame1, m.izqMarco, m.arribaMarco, m.anchoMarco, m.altoMarco);
    b.CmdAceptar = BotonConsulta(b.Frame1, "CmdAceptar", "&Aceptar");
    b.CmdAceptar->setDefault(true);
    UbicarTwips(*b.CmdAceptar, m.izqAceptar, 0, 1695, m.alto);
    b.CmdCancelar = BotonConsulta(b.Frame1, "CmdCancelar", "&Cancelar");
    UbicarTwips(*b.CmdCancelar, m.izqCancelar, 0, 1695, m.alto);
    b.CmdNueva = BotonConsulta(b.Frame1, "CmdNueva", "&Nueva Busqueda");
    UbicarTwips(*b.CmdNueva, m.izqNueva, 0, 1695, m.alto);
    return b;
}
