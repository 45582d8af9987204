/*
 * Defines program-wide global values, each starting empty, zero or false.
 */
#include "ValoresGlobales.h"

QString gUsuarioLogeado;
QString gParametroAdicional;
QString gMenu;
QString gCaja;
QString gClaveIniPC;
Valor gFlatToolbars;
qint32 gIdAcceso = 0;
bool gConfidencialidad = false;
