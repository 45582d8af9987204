#include "EnviosEnDuda.h"

#include "AnulaTrans.h"
#include "DB_Dll.h"
#include "ErrorVB.h"
#include "LogError.h"
#include "OrdenTablas.h"
#include "Pasos.h"
#include "Recordset.h"
#include "RegistroTransmisiones.h"
#include "Tipos.h"
#include "Utilidades.h"

#include <algorithm>
#include <functional>
#include <optional>

namespace {

// The tables the export marks with the send's number that the cancellation's own list leaves
// out (V_MV_CPTEDOC, MV_VIAJES, V_TA_UNIDAD, ...): their marks are reset by the number alone,
// which names exactly the rows that send marked. MV_APLICACION keeps its marks aside.
QStringList TablasFueraDeLaAnulacion()
{
    const QStringList todas =
        TablasDelEnvio(OrdenTablas::Exportacion, false, [](const QString&, const QString&) { return true; });
    QStringList fuera;
    for (const QString& t : todas)
        if (!TablasAnulacion().contains(t, Qt::CaseInsensitive) &&
            t.compare(QLatin1String("MV_APLICACION"), Qt::CaseInsensitive) != 0)
            fuera << t;
    return fuera;
}

void Registrar(const QString& texto)
{
    LineaLogError(ArchivoLogErrores(), QStringLiteral("EjecutarEnvio"), texto, 0);
}

QString Nombrar(const EnvioRegistrado& envio)
{
    return (envio.tipo == QLatin1String("R") ? QStringLiteral("retransmision ") : QStringLiteral("transmision ")) +
           QString::number(envio.numero);
}

// The sends of the register rows `condicion` picks, in number order; `incluir`, when given,
// keeps only the rows it accepts.
std::vector<EnvioRegistrado> Envios(const QString& condicion,
                                    const std::function<bool(ado::Recordset&)>& incluir = {})
{
    std::vector<EnvioRegistrado> envios;
    ado::Recordset rs = gDBPrincipal->AbrirRecordset(
        QStringLiteral("SELECT TRANSMISION, TIPO, UBICACION_ARCHIVO, FECHAFIN FROM MV_TRANSMISIONES WHERE ") + condicion +
        QStringLiteral(" ORDER BY TRANSMISION"));
    if (rs.State() == ado::adStateClosed)
        throw ado::AErrorVB(gDBPrincipal->gCnn.Errors().Item(0));
    for (; !rs.EOF_(); rs.MoveNext())
        if (!incluir || incluir(rs))
            envios.push_back({rs.Fields("TRANSMISION").Value().Entero(), rs.Fields("TIPO").Value().Texto().trimmed().toUpper(),
                              !rs.Fields("FECHAFIN").Value().EsNuloOVacio()});
    gDBPrincipal->CierraRecordset(rs);
    return envios;
}

// The sends of the register rows `condicion` picks whose archive is named `archivo`.
std::vector<EnvioRegistrado> EnviosConArchivo(const QString& archivo, const QString& condicion)
{
    if (archivo.trimmed().isEmpty())
        return {};
    return Envios(condicion, [&](ado::Recordset& rs) {
        const QString ruta = gUtil->NuloATexto(rs.Fields("UBICACION_ARCHIVO").Value());
        const qsizetype barra = std::max(ruta.lastIndexOf(QLatin1Char('/')), ruta.lastIndexOf(QLatin1Char('\\')));
        return ruta.mid(barra + 1).compare(archivo.trimmed(), Qt::CaseInsensitive) == 0;
    });
}

const QString kEsEnvio = QStringLiteral("(TIPO = 'T' OR TIPO = 'R')");
const QString kSinAnular = QStringLiteral(" AND (ANULADO = 0 OR ANULADO IS NULL)");

const QString kPrefijoArriendoEnvio = QStringLiteral("ENVIO_");

} // namespace

QString ArriendoEnvio(qlonglong numero)
{
    return kPrefijoArriendoEnvio + QString::number(numero);
}

QString ArriendoSolicitud(qint32 solicitud)
{
    return QStringLiteral("SOLICITUD_") + QString::number(solicitud);
}

QString ArriendoTurnoEnvio()
{
    return QStringLiteral("ENVIO");
}

qlonglong UltimoEnvio(qlonglong salvo)
{
    qlonglong ultimo = MayorTransmisionRegistrada();
    for (const QString& nombre : Arriendo::EnUsoConPrefijo(gDBPrincipal->gCnn, kPrefijoArriendoEnvio)) {
        bool ok = false;
        const qlonglong numero = nombre.mid(kPrefijoArriendoEnvio.size()).toLongLong(&ok);
        if (ok && numero != salvo)
            ultimo = std::max(ultimo, numero);
    }
    return ultimo;
}

qlonglong SiguienteTransmision()
{
    return UltimoEnvio() + 1;
}

Arriendo ReservarEnvio(qlonglong& numero, bool siguiente)
{
    // Far more tries than sends can run at once; a register this full of taken numbers is a
    // fault to report, not a reason to loop.
    constexpr int kIntentos = 1000;
    for (int i = 0; i < kIntentos && TransmisionEnRango(numero); ++i) {
        Arriendo arriendo = Arriendo::Tomar(gDBPrincipal->gCnn, ArriendoEnvio(numero));
        // Taken first, looked up after: a run that holds the lease is the only one that may
        // add the number's row, so the look-up cannot be overtaken. A number above the last is
        // held by no row, and a number another run holds is part of the last.
        const qlonglong ultimo = UltimoEnvio(arriendo.Tomado() ? numero : 0);
        if (arriendo.Tomado() && numero > ultimo)
            return arriendo;
        if (!siguiente)
            return {};
        numero = std::max(numero, ultimo) + 1;
    }
    throw ErrorVB(5, QStringLiteral("No hay un n\u00famero libre para el env\u00edo"), QStringLiteral("ReservarEnvio"));
}

bool EnvioEnCurso(qlonglong numero)
{
    return Arriendo::EnUso(gDBPrincipal->gCnn, ArriendoEnvio(numero));
}

std::vector<EnvioRegistrado> EnviosEnDuda()
{
    std::vector<EnvioRegistrado> envios = Envios(kEsEnvio + QStringLiteral(" AND FECHAFIN IS NULL") + kSinAnular);
    std::erase_if(envios, [](const EnvioRegistrado& e) { return EnvioEnCurso(e.numero); });
    return envios;
}

std::vector<EnvioRegistrado> EnviosSinRecibir(qint32 solicitud, const QString& archivo)
{
    const QString cerrados = kEsEnvio + QStringLiteral(" AND NOT FECHAFIN IS NULL") + kSinAnular;
    std::vector<EnvioRegistrado> envios =
        Envios(cerrados + QStringLiteral(" AND TRANSMISION IN (SELECT TRANSMISION FROM QL_ENVIOS_SOLICITUD WHERE "
                                         "SOLICITUD = ") +
               QString::number(solicitud) + QLatin1Char(')'));
    for (const EnvioRegistrado& e : EnviosConArchivo(archivo, cerrados))
        if (std::find(envios.begin(), envios.end(), e) == envios.end())
            envios.push_back(e);
    std::sort(envios.begin(), envios.end(), [](const EnvioRegistrado& a, const EnvioRegistrado& b) {
        return a.numero < b.numero;
    });
    return envios;
}

bool ArchivoYaUsado(const QString& archivo)
{
    return !EnviosConArchivo(archivo, QStringLiteral("1 = 1")).empty();
}

namespace {

// The row of `envio` as it is now, when it is not cancelled.
std::optional<EnvioRegistrado> SinAnular(const EnvioRegistrado& envio)
{
    const std::vector<EnvioRegistrado> ahora =
        Envios(QStringLiteral("TRANSMISION = ") + QString::number(envio.numero) + QStringLiteral(" AND TIPO = '") +
               (envio.tipo == QLatin1String("R") ? QStringLiteral("R") : QStringLiteral("T")) + QStringLiteral("'") +
               kSinAnular);
    return ahora.size() == 1 ? std::optional(ahora.front()) : std::nullopt;
}

// A run that lost its lease changes nothing more on this database: undoing the send is then the
// work of the run that took it over, which may have done it already, or, when nobody did, of
// the next send that finds it in doubt. Nobody tries it again here, so the line says who does it.
void DejarAQuienLaTomo(const EnvioRegistrado& envio, const QString& motivo)
{
    bool anulada = false;
    try {
        anulada = !SinAnular(envio);
    } catch (const ErrorVB&) {
        // Unread, it is told as not done yet: the run that takes the work does it either way.
    }
    Registrar(Nombrar(envio) + QStringLiteral(" ") + motivo +
              (anulada ? QStringLiteral(": no se anula aqui, ya la anulo la corrida que tomo el trabajo")
                       : QStringLiteral(": no se anula aqui, queda en duda y la anula la corrida que tenga el turno de "
                                        "envio (la que tomo el trabajo, o el proximo envio desatendido)")));
}

// The cancellation itself, once the caller knows nobody else works on the send.
bool Anular(const EnvioRegistrado& envio, const QString& motivo)
{
    const QString n = QString::number(envio.numero);
    QString falla;
    for (const QString& tabla : TablasFueraDeLaAnulacion()) {
        gDBPrincipal->EjecutaConsultaSQL(QStringLiteral("UPDATE ") + tabla +
                                         QStringLiteral(" SET TRANSMISION = 0 WHERE TRANSMISION = ") + n);
        const ado::Errors& errores = gDBPrincipal->gCnn.Errors();
        // The lease was lost between the caller's check and this write: the fence refused it.
        if (errores.Count() > 0 && EsRechazoPorArriendo(ado::AErrorVB(errores.Item(0)))) {
            DejarAQuienLaTomo(envio, motivo);
            return false;
        }
        // A table this database lacks holds no marks.
        if (errores.Count() > 0 && errores.Item(0).Number != ado::err::TablaNoExiste && falla.isEmpty())
            falla = tabla + QStringLiteral(": ") + errores.Item(0).Description;
    }
    const bool anulada = falla.isEmpty() && AnulaTransmision(qint32(envio.numero), envio.tipo);
    Registrar(Nombrar(envio) + QStringLiteral(" ") + motivo +
              (anulada ? QStringLiteral(": anulada, sus registros se envian de nuevo")
                       : QStringLiteral(": no se pudo anular") +
                             (falla.isEmpty() ? QString() : QStringLiteral(" (") + falla + QStringLiteral(")")) +
                             QStringLiteral("; queda en duda y se intenta de nuevo")));
    return anulada;
}

} // namespace

bool AnularEnvio(const EnvioRegistrado& envio, const QString& motivo)
{
    if (!TransmisionEnRango(envio.numero))
        return false;
    // The row and the marks are read as committed, whoever cancels (a send, or a person at the
    // window): a till's edit still in its transaction may yet be rolled back, and a mark it
    // seems to have cleared would then stay, naming a cancelled send, and its row never go.
    const ado::Connection::LecturaConfirmada confirmada(gDBPrincipal->gCnn);
    Arriendo::Titular quien;
    Arriendo suyo = Arriendo::Tomar(gDBPrincipal->gCnn, ArriendoEnvio(envio.numero), Arriendo::kSegundos, &quien);
    if (!suyo.Tomado()) {
        Registrar(Nombrar(envio) + QStringLiteral(" ") + motivo + QStringLiteral(": no se anula, la tiene ") + quien.Texto());
        return false;
    }
    const std::optional<EnvioRegistrado> ahora = SinAnular(envio);
    if (!ahora || ahora->cerrado != envio.cerrado) {
        // Cancelled meanwhile: nothing of it stays marked. Closed meanwhile: it was delivered.
        Registrar(Nombrar(envio) + QStringLiteral(" ") + motivo +
                  (ahora ? QStringLiteral(": no se anula, se cerro mientras tanto")
                         : QStringLiteral(": ya estaba anulada")));
        return !ahora;
    }
    return Anular(envio, motivo);
}

bool AnularEnvioPropio(const EnvioRegistrado& envio, const QString& motivo)
{
    if (!TransmisionEnRango(envio.numero))
        return false;
    const ado::Connection::LecturaConfirmada confirmada(gDBPrincipal->gCnn);
    try {
        Arriendo::ConfirmarEn(gDBPrincipal->gCnn, QStringLiteral("anular la transmision ") + QString::number(envio.numero));
    } catch (const ErrorVB& e) {
        if (EsRechazoPorArriendo(e)) {
            DejarAQuienLaTomo(envio, motivo);
            return false;
        }
        // The lease could not be read: the cancellation's own writes carry the proof.
    }
    return Anular(envio, motivo);
}
