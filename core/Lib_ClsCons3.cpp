#include "Lib_ClsCons3.h"

ObjetoGlobal<Lib_ClsCons3> gConsulta;
