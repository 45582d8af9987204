#include "ReservaEnvio.h"

#include "DB_Dll.h"
#include "EnviosEnDuda.h"
#include "ErrorVB.h"

bool ReservaEnvio::Reservar(qlonglong& numero, bool siguiente)
{
    envio_ = ReservarEnvio(numero, siguiente);
    numero_ = envio_.Tomado() ? numero : 0;
    return envio_.Tomado();
}

void ReservaEnvio::TomarSolicitud(qint32 id)
{
    Arriendo::Titular quien;
    solicitud_ = Arriendo::Tomar(gDBPrincipal->gCnn, ArriendoSolicitud(id), Arriendo::kSegundos, &quien);
    if (!solicitud_.Tomado())
        throw RechazoPorArriendo(QStringLiteral("Otra computadora est\u00e1 respondiendo la solicitud ") + QString::number(id) +
                                 QStringLiteral(": ") + quien.Texto() + QStringLiteral("; no se responde de nuevo ahora"));
}

void ReservaEnvio::SoltarSolicitud() noexcept
{
    solicitud_ = Arriendo();
}

void ReservaEnvio::Confirmar(const QString& paso)
{
    envio_.Confirmar(paso);
    if (solicitud_.Tomado())
        solicitud_.Confirmar(paso);
}
