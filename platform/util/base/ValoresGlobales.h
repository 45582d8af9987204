#pragma once

#include "Valor.h"

#include <QString>

// Program-wide values that the start-up leaves for the rest of the program. They start empty,
// 0 or False; the start-up and the configuration load fill them.
extern QString gUsuarioLogeado;      // the current user
extern QString gParametroAdicional;  // the run parameter: empty for a manual run
extern QString gMenu;                // start-up line key "@Menu", kept
extern QString gCaja;                // cash register of the run
extern QString gClaveIniPC;          // "PC|USER" section of KR482vd.INI
extern Valor gFlatToolbars;          // key FlatToolbars of that section
extern qint32 gIdAcceso;             // id of this run's Control_Acceso row; 0 until recorded
extern bool gConfidencialidad;       // SS_CONFIDENCIALIDAD is "SI": the table routing reads it
