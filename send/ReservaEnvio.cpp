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
    idSolicitud_ = id;
}

void ReservaEnvio::Confirmar(const QString& paso)
{
    QString perdido;
    if (!envio_.Renovar())
        perdido = QStringLiteral("su n\u00famero");
    else if (solicitud_.Tomado() && !solicitud_.Renovar())
        perdido = QStringLiteral("la solicitud ") + QString::number(idSolicitud_);
    if (!perdido.isEmpty())
        throw RechazoPorArriendo(QStringLiteral("El env\u00edo ") + QString::number(numero_) +
                                 QStringLiteral(" perdi\u00f3 la reserva de ") + perdido +
                                 QStringLiteral(" en la base de datos (otra computadora la tom\u00f3 por abandonada) y se "
                                                "detiene antes de ") +
                                 paso);
}
