/*
 * Defines the single program-wide Entorno instance that Entorno.h declares.
 */
#include "Entorno.h"

ObjetoGlobal<Entorno> gEntorno;
