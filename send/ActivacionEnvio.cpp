// The sending window's first activation: the question about sends left incomplete.
#include "FrmEnvioC4.h"

#include "Corrida.h"
#include "EnviosEnDuda.h"
#include "DB_Dll.h"
#include "Mensajes.h"
#include "ParametroEjecucion.h"
#include "Utilidades.h"
#include "ValoresGlobales.h"

#include <QShowEvent>

namespace {

// A send that exported at least one table and never recorded its end nor was cancelled; a
// retransmission as well, since it marks the unsent rows it exports like any send.
const QString kIncompletas = QStringLiteral(
    "Select * from mv_transmisiones where (tipo = 'T' or tipo = 'R') and fecha >= '28/09/2005' and FECHAFIN IS NULL "
    "AND NOT LOG IS NULL AND (ANULADO=0 OR ANULADO IS NULL) ORDER BY TRANSMISION");

} // namespace

void FrmEnvioC4::showEvent(QShowEvent* evento)
{
    QWidget::showEvent(evento);
    // Qt shows a window where the first activation comes. A show during a command (the
    // receiving window's send) leaves the question for a later one.
    if (PrimeraActivacion && !ocupada_)
        Form_Activate();
}

void FrmEnvioC4::Form_Activate()
{
    // Only a person can answer: never in an unattended run.
    if (!PrimeraActivacion || CorridaDesatendida() ||
        Mensajes::ModoActual() == Mensajes::Modo::Desatendido)
        return;
    const Ocupacion ocupada(ocupada_);
    ado::Recordset rs = gDBPrincipal->AbrirRecordset(kIncompletas);
    for (; rs.State() != ado::adStateClosed && !rs.EOF_(); rs.MoveNext()) {
        const auto texto = [&](const char* columna) { return gUtil->NuloATexto(rs.Fields(columna).Value()); };
        const Valor numero = rs.Fields("transmision").Value();
        const EnvioRegistrado envio{numero.Entero(), texto("tipo").trimmed().toUpper()};
        // A send still running, here or on another computer, is not incomplete.
        if (EnvioEnCurso(envio.numero))
            continue;
        const QString pregunta = QStringLiteral("Se ha detectado una transmision incompleta!\r\n Numero: ") +
                                 texto("transmision") + QStringLiteral(" Fecha: ") + texto("fecha") +
                                 QStringLiteral(" ") + texto("Hora") + QStringLiteral(" Usuario:") +
                                 texto("Responsable_Envio") +
                                 QStringLiteral("\r\n-Desea anular los registros incompletos?");
        if (MsgBox(pregunta, vbCritical + vbYesNo, QStringLiteral("Atencion!")) == vbYes) {
            // The same remedy an unattended send applies to a send in doubt, so that the tables
            // the cancellation's own list leaves out are reset too. It unmarks rows, so it takes
            // the branch's send turn as a send does: a send of another computer must not find
            // rows unmarked halfway through its export. Taken after the answer and given back
            // before any other box; held by a send, the question comes again next time.
            Arriendo::Titular quien;
            const Arriendo turno = Arriendo::Tomar(gDBPrincipal->gCnn, ArriendoTurnoEnvio(), Arriendo::kSegundos, &quien);
            if (turno.Tomado()) {
                AnularEnvio(envio, QStringLiteral("anulada por el operador al abrir la ventana"));
                continue;
            }
            MsgBox(QStringLiteral("La transmision ") + texto("transmision").trimmed() +
                       QStringLiteral(" no se anula ahora: otro envio esta en curso en esta base de datos, en ") +
                       quien.Texto() + QStringLiteral(". Se vuelve a preguntar la proxima vez que se abra la ventana."),
                   vbExclamation, QStringLiteral("Atencion!"));
            continue;
        }
        if (MsgBox(QStringLiteral("Desea seguir recibiendo este aviso!"), vbCritical + vbYesNo,
                   QStringLiteral("Atencion!")) == vbYes)
            continue;
        // The operator closes the send as it stands; its marked rows stay marked.
        gDBPrincipal->EjecutaConsultaSQL(
            QStringLiteral("UPDATE MV_TRANSMISIONES SET FECHAFIN = ") +
            gDBPrincipal->SQLValue(Valor(FechaComputadora().toString(QStringLiteral("dd/MM/yyyy")))) +
            QStringLiteral(", ANULADO = 1 WHERE TIPO = ") + gDBPrincipal->SQLValue(Valor(envio.tipo)) +
            QStringLiteral(" AND TRANSMISION = ") + gDBPrincipal->SQLValue(numero, QStringLiteral("@")));
        const ado::Errors& errores = gDBPrincipal->gCnn.Errors();
        if (errores.Count() > 0)
            MsgBox(errores.Item(0).Description, vbOKOnly);
    }
    if (rs.State() != ado::adStateClosed)
        gDBPrincipal->CierraRecordset(rs);
    PrimeraActivacion = false;
}
