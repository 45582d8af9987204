#include "ReservaEnvio.h"

#include "DB_Dll.h"
#include "EnviosEnDuda.h"
#include "ErrorVB.h"
#include "VistaEnvio.h"

bool ReservaEnvio::TomarTurno(VistaEnvio& vista, bool desatendido, const std::function<bool()>& desistir)
{
    // An unattended send cancels the sends left in doubt once it has the turn. It looks at them
    // first: a send that died holding the turn left its own in doubt, and this look starts the
    // watching of its number's lease no later than the turn's, so that both are judged gone
    // together and this run cancels it rather than the next one.
    if (desatendido)
        EnviosEnDuda();
    EsperaDeTurno espera;
    espera.nombre = ArriendoTurnoEnvio();
    espera.ocupado = QStringLiteral("otro envio esta en curso en esta base de datos");
    espera.relevado = QStringLiteral("el envio que tenia %1 se dio por abandonado");
    espera.desistido = QStringLiteral("; este no envia ahora");
    espera.desatendido = desatendido;
    espera.mostrar = [&](const QString& linea) { vista.FijarLblActualizando(linea); };
    espera.desistir = [&](const QString&) { return desistir && desistir(); };
    turno_ = EsperarTurno(gDBPrincipal->gCnn, espera);
    return turno_.Tomado();
}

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
    if (turno_.Tomado())
        turno_.Confirmar(paso);
    envio_.Confirmar(paso);
    if (solicitud_.Tomado())
        solicitud_.Confirmar(paso);
}
