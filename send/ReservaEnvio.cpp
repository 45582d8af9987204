#include "ReservaEnvio.h"

#include "DB_Dll.h"
#include "EnviosEnDuda.h"
#include "ErrorVB.h"
#include "LogError.h"
#include "VistaEnvio.h"

#include <QCoreApplication>
#include <QDeadlineTimer>
#include <QElapsedTimer>
#include <QThread>

bool ReservaEnvio::TomarTurno(VistaEnvio& vista, bool desatendido, const std::function<bool()>& desistir)
{
    // An unattended send cancels the sends left in doubt once it has the turn. It looks at them
    // first: a send that died holding the turn left its own in doubt, and this look starts the
    // watching of its number's lease no later than the turn's, so that both are judged gone
    // together and this run cancels it rather than the next one.
    if (desatendido)
        EnviosEnDuda();
    QElapsedTimer espera;
    espera.start();
    QString dicho;   // the holder last named on standard output
    for (;;) {
        Arriendo::Titular quien;
        Arriendo turno = Arriendo::Tomar(gDBPrincipal->gCnn, ArriendoTurnoEnvio(), Arriendo::kSegundos, &quien);
        if (turno.Tomado()) {
            // Taken from a holder seen gone: said, as the wait was.
            if (const auto& relevado = turno.Relevado()) {
                const QString linea = QStringLiteral("Turno tomado: el envio que tenia ") + relevado->Texto() +
                                      QStringLiteral(" se dio por abandonado");
                vista.FijarLblActualizando(linea);
                if (desatendido)
                    LineaTerminal(linea);
            }
            turno_ = std::move(turno);
            return true;
        }
        const QString ocupado = QStringLiteral("otro envio esta en curso en esta base de datos, en ") + quien.Texto();
        vista.FijarLblActualizando(QStringLiteral("Esperando el turno: ") + ocupado);
        const QString titular = quien.computadora + QLatin1Char('|') + QString::number(quien.proceso);
        if (desatendido && titular != dicho)
            LineaTerminal(QStringLiteral("Esperando el turno: ") + ocupado +
                          QStringLiteral("; se espera hasta %1 minutos").arg(kEsperaTurnoMs / 60000));
        dicho = titular;
        if (desistir && desistir())
            return false;
        if (desatendido && espera.hasExpired(kEsperaTurnoMs))
            throw RechazoPorArriendo(ocupado + QStringLiteral("; este no envia ahora"));
        // Half a second between looks, the window kept alive and the run's leases renewed.
        const QDeadlineTimer pausa(500);
        while (!pausa.hasExpired()) {
            if (QCoreApplication::instance())
                QCoreApplication::processEvents(QEventLoop::AllEvents, 50);
            QThread::msleep(50);
        }
    }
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
