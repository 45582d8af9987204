#pragma once

#include "Valor.h"

#include <QString>

// The key/value table TA_CONFIGURACION, in the business database (Cfg, GrabaDfg) and in the
// statistics database (CfgQL, GrabaCfgQL). Keys are stored trimmed and in upper case.

// The value of a key, and its auxiliary value in `aux`. A missing key gives one blank (so a
// missing flag reads as off and a missing number as 0) and aux ""; a Null value gives "".
// Cfg gives "" and leaves aux alone when the business connection is not open. The key THEME
// gives "1" when its value is blank. Query errors go to AvisoError ("Cfg", "CfgQL"): Ignore
// goes on with the next step, any other answer gives "".
QString Cfg(const QString& clave, QString& aux);
QString Cfg(const QString& clave);
QString CfgQL(const QString& clave, QString& aux);
QString CfgQL(const QString& clave);

// The SELECT both readers send.
QString SentenciaLecturaConfiguracion(const QString& clave);

// Inserts the key or updates its first row: Grupo, Clave (trimmed, upper case), Valor (trimmed
// when `recortar`), PoliticaNegocio, and ValorAux only when `aux` is not empty (an existing
// row keeps its own). A write the database refuses is passed over, as callers expect, but not
// silently: one line goes to QLERR.LOG. True when the row was saved.
bool GrabaDfg(const QString& clave, const Valor& valor, const QString& aux = {}, bool politicaNegocio = false,
              const QString& grupo = QStringLiteral("DATOS"), bool recortar = true);
// GrabaDfg with its defaults, for a caller that tells the failures of many keys as one line:
// nothing goes to QLERR.LOG; "" when the row was saved, otherwise what refused it.
QString GrabaDfgSinLinea(const QString& clave, const Valor& valor);
bool GrabaCfgQL(const QString& clave, const Valor& valor, const QString& aux = {}, bool politicaNegocio = false,
                const QString& grupo = QStringLiteral("DATOS"), bool recortar = true);
