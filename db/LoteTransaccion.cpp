#include "LoteTransaccion.h"

#include <Connection.h>
#include <ErrorVB.h>
#include <Mensajes.h>
#include <Programa.h>

namespace {

constexpr long kTransaccionPerdida = 3246;   // the transaction ended before its commit

[[noreturn]] void Perdida()
{
    throw ErrorVB(kTransaccionPerdida,
                  QStringLiteral("La base de datos deshizo la transacción en curso: las escrituras desde la "
                                 "última confirmación no se grabaron."));
}

} // namespace

LoteTransaccion::LoteTransaccion(ado::Connection& cn, int escriturasPorGrupo, int msPorGrupo)
    : cn_(cn), escriturasPorGrupo_(escriturasPorGrupo), msPorGrupo_(msPorGrupo)
{
    if (cn_.NivelTransaccion() == 0)
        Abrir();
    espera_ = Mensajes::AntesDeEsperar([this] {
        if (!activo_ || Perdido())
            return;
        try {
            Retenidas();
        } catch (const ErrorVB&) {
        }
        if (Perdido())
            return;
        try {
            cn_.CommitTrans();
        } catch (const ErrorVB&) {
            return;   // the group stays open; its end tells what became of it
        }
        Abrir();
    });
}

LoteTransaccion::~LoteTransaccion()
{
    Mensajes::QuitarAntesDeEsperar(espera_);
    if (!activo_ || Perdido())
        return;
    try {
        Retenidas();
        if (!Perdido())
            cn_.CommitTrans();
    } catch (const ErrorVB&) {
        // The caller is leaving on its own failure, or did not ask: nothing more to tell.
    }
}

void LoteTransaccion::Abrir()
{
    nivel_ = cn_.BeginTrans();
    activo_ = true;
    escrituras_ = 0;
    reloj_.start();
}

bool LoteTransaccion::Perdido() const { return cn_.NivelTransaccion() < nivel_; }

void LoteTransaccion::Retenidas()
{
    if (antesDeConfirmar_)
        antesDeConfirmar_();
}

void LoteTransaccion::Escritura()
{
    if (!activo_)
        return;
    if (!Perdido()) {
        if (++escrituras_ < escriturasPorGrupo_ && reloj_.elapsed() < msPorGrupo_) {
            if (escrituras_ == 1)
                PausaDePrueba("lote-abierto");
            return;
        }
        Retenidas();   // they may lose the group too
    }
    if (Perdido()) {
        activo_ = false;
        if (cn_.NivelTransaccion() == 0)
            Abrir();
        Perdida();
    }
    // A refused commit throws; the group stays as the database left it: still open, it is
    // committed at a later call, or lost, which the next call reports.
    cn_.CommitTrans();
    Abrir();
    PausaDePrueba("lote");
}

void LoteTransaccion::Terminar()
{
    if (!activo_)
        return;
    if (!Perdido())
        Retenidas();
    if (Perdido()) {
        activo_ = false;
        Perdida();
    }
    cn_.CommitTrans();   // refused, the group stays open and the destructor tries once more
    activo_ = false;
}
