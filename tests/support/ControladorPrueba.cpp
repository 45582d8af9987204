// The driver the manager loads for the tests' stand-in server: each call goes on to the test
// process that set the bridge (PuenteOdbc.h). Without one, every call fails.
#include "PuenteOdbc.h"

#include <atomic>

namespace {

std::atomic<const PuenteOdbc*> gPuente{nullptr};

} // namespace

extern "C" __attribute__((visibility("default"))) void FijarPuenteOdbc(const PuenteOdbc* puente)
{
    gPuente.store(puente);
}

#define PUENTE_ODBC_PASAR(nombre, parametros, argumentos)                                        \
    extern "C" __attribute__((visibility("default"))) SQLRETURN SQL_API nombre parametros     \
    {                                                                                          \
        const PuenteOdbc* puente = gPuente.load();                                            \
        return puente ? puente->nombre argumentos : SQL_ERROR;                                 \
    }
PUENTE_ODBC(PUENTE_ODBC_PASAR)
#undef PUENTE_ODBC_PASAR
