#pragma once

#include <QString>

class QWidget;

// Per-user window state in TA_CONFIG_FORM of the business database: GrabarConfigForm saves
// what the user last entered or chose in a window's controls, LeerConfigForm puts it back.
// The window's objectName names it; a suffix holding "@" shares the state among all users, an
// empty suffix adds the window's own place and size; a control filter limits both to the
// controls (or kind) of that name. Nothing is ever reported: failures leave rows out.
void GrabarConfigForm(QWidget& ventana, const QString& sufijo = {}, const QString& filtro = {});
void LeerConfigForm(QWidget& ventana, const QString& sufijo = {}, const QString& filtro = {});
