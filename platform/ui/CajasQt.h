#pragma once

#include "Mensajes.h"

#include <QString>

#include <memory>

class QFileDialog;
class QMessageBox;

// The Qt dialogs the message service shows a person, built but not yet shown.
namespace Mensajes {

// The box of an interactive MsgBox: its buttons carry their answer code in the property "codigo".
std::unique_ptr<QMessageBox> CajaDeMensaje(const QString& texto, int estilo, const QString& titulo);
// The dialog of an interactive ElegirArchivo.
std::unique_ptr<QFileDialog> DialogoDeArchivo(const PedidoArchivo& pedido);

} // namespace Mensajes
