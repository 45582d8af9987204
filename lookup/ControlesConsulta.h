#pragma once

#include <QString>

class QComboBox;
class QFrame;
class QPushButton;
class QWidget;

// The controls the list and the tree window share: a search box and the three buttons below.

// A command button that never takes Enter for itself: Enter belongs to the default button.
QPushButton* BotonConsulta(QWidget* padre, const char* nombre, const char* texto);

// Search box `indice` of the set CmbSearch: editable, never adding what is typed.
QComboBox* CajaBusqueda(QWidget* padre, int indice);

// Frame1 with "&Aceptar" (the default button), "&Cancelar" and "&Nueva Busqueda", in twips.
struct BotonesConsulta {
    QFrame* Frame1 = nullptr;
    QPushButton* CmdAceptar = nullptr;
    QPushButton* CmdCancelar = nullptr;
    QPushButton* CmdNueva = nullptr;
};
struct MedidasBotones {
    double izqMarco, arribaMarco, anchoMarco, altoMarco;
    double izqAceptar, izqCancelar, izqNueva, alto;
};
BotonesConsulta CrearBotonesConsulta(QWidget* ventana, const MedidasBotones& m);
