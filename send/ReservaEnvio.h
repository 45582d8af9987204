#pragma once

#include "Arriendo.h"

#include <QString>

#include <functional>

class VistaEnvio;

// What one send run holds on the branch database while it runs: the branch's send turn, the
// number it records its send under and, when it answers a request, that request; each by a
// lease, renewed as the run works. Before each step that cannot be undone (cancelling another
// send, the upload, the announcement, the closing) the run confirms that all are still its own:
// a lease another computer took over means that computer may have cancelled this send or
// answered the request anew, so the run stops there. The leases are also the fence of every
// write the run makes on the branch database (see Arriendo).
class ReservaEnvio {
public:
    // One send at a time works a branch database, whatever computer or installation runs it:
    // two at once would mark and export each other's rows halfway (one a voucher's header, the
    // other its lines). The turn is the lease ENVIO of the branch database, taken before the
    // run reserves its number, cancels or marks anything, and held until the run ends.
    // While another send holds it the run waits, as a reception waits for its own turn
    // (EsperarTurno); a person gives it up through `desistir` (asked while the run waits), and
    // then false comes back, with nothing held.
    bool TomarTurno(VistaEnvio& vista, bool desatendido, const std::function<bool()>& desistir);

    // Reserves a number for the send (see ReservarEnvio): false when it could not.
    bool Reservar(qlonglong& numero, bool siguiente);
    qlonglong Numero() const { return numero_; }
    Arriendo& ArriendoEnvio() { return envio_; }

    // Takes the lease of request `id`; when another run answers it now, raises the refusal
    // naming who.
    void TomarSolicitud(qint32 id);
    bool ConSolicitud() const { return solicitud_.Tomado(); }
    // Gives the request up: a run that no longer answers it (its announcement was refused, or
    // its lease lost) still undoes its own send, under its number's lease alone.
    void SoltarSolicitud() noexcept;
    // The request's archive as this run found it; the announcement replaces only that.
    QString archivoSolicitud;

    // Right before the step `paso` (words that follow "antes de"): both leases renewed and
    // still this run's, or the refusal saying the send stops there (Arriendo::Confirmar).
    // Database errors come as ErrorVB.
    void Confirmar(const QString& paso);

private:
    qlonglong numero_ = 0;
    Arriendo envio_;
    Arriendo solicitud_;
    Arriendo turno_;
};
