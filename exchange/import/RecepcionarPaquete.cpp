#include "RecepcionarPaquete.h"

#include "Ajustes.h"
#include "ArchivosTexto.h"
#include "Arriendo.h"
#include "Carpetas.h"
#include "Corrida.h"
#include "DB_Dll.h"
#include "ErrorVB.h"
#include "Esperas.h"
#include "ImportarTabla.h"
#include "LogError.h"
#include "Lib_ClsCons3.h"
#include "LogTransmision.h"
#include "MemoriaRecepciones.h"
#include "Mensajes.h"
#include "PlanillaDatos.h"
#include "Procesos.h"
#include "Programa.h"
#include "RutinasComunes.h"
#include "Ruta.h"
#include "TextoSql.h"
#include "Tipos.h"
#include "Utilidades.h"
#include "ValoresGlobales.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QDateTime>
#include <QRegularExpression>
#include <QScopeGuard>
#include <QTime>

#include <algorithm>
#include <memory>
#include <optional>
#include <utility>

namespace {

const QString kCarpetaPaquete = QStringLiteral("TMPSINCROAUTOMATICA");
const QString kAviso = QStringLiteral("Aviso al Operador");
// The archiver's status for an unpack this computer could not write (no room, no permission).
constexpr int kRarFalloDeLaComputadora = 5;

QString Texto(const QString& t) { return LiteralSql(Valor(t), QStringLiteral("'")); }

// What an unpack left undone, in the words the reception tells it with after "el paquete <name> ".
QString Parentesis(const QString& motivo)
{
    return motivo.isEmpty() ? QString() : QStringLiteral(" (") + motivo + QStringLiteral(")");
}
QString QueDanado(const Descompresion& d)
{
    return QStringLiteral("est\u00e1 da\u00f1ado: no se pudo descomprimir entero") + Parentesis(d.motivo);
}
QString QueFaltan(const QStringList& faltan)
{
    return QStringLiteral("est\u00e1 incompleto: ") + (faltan.size() == 1 ? QStringLiteral("falta ") : QStringLiteral("faltan ")) +
           faltan.join(QStringLiteral(", "));
}
// This computer's fault (no room, no permission, no archiver): `solicitud` when the next cycle
// receives it again by itself.
QString QueDeLaComputadora(const Descompresion& d, const QString& carpeta, bool solicitud)
{
    if (d.fin == Descompresion::Fin::DeLaComputadora)
        return QStringLiteral("no se pudo descomprimir: esta computadora no pudo escribir sus archivos en ") + carpeta +
               Parentesis(d.motivo) + QStringLiteral("; libere espacio o corrija los permisos de esa carpeta") +
               (solicitud ? QStringLiteral(": la pr\u00f3xima corrida lo recibe de nuevo") : QStringLiteral(" y vuelva a recibirlo"));
    return QStringLiteral("no se pudo descomprimir: el archivador ") + (gRutaRar.isEmpty() ? QStringLiteral("rar") : gRutaRar) +
           QStringLiteral(" no se pudo iniciar") + Parentesis(d.motivo);
}

// The run's error treatment, one operation at a time: the pointer back to normal, the run
// marked failed and tab 1 available again; reading past the end of a file is passed over;
// any other error goes to the library's box: Retry runs the operation again, Abort ends the
// run, any other answer goes on with the next operation.
class TratamientoRecepcion {
public:
    TratamientoRecepcion(EstadoRecepcion& estado, VistaRecepcion& vista, std::optional<ResultadoRecepcion::Fin>& fin)
        : estado_(estado), vista_(vista), fin_(fin)
    {
    }

    // False when the operator ended the run.
    bool operator()(const std::function<void()>& operacion)
    {
        for (;;) {
            try {
                operacion();
                return true;
            } catch (const ErrorVB& e) {
                gUtil->RestaurarPuntero();
                estado_.ErrorEnProceso = true;
                vista_.BloquearSeleccion(false);
                // Another run has the work: no try again can change that, and the run stops
                // without asking anyone.
                if (EsRechazoPorArriendo(e)) {
                    fin_ = ResultadoRecepcion::Fin::OtraCorrida;
                    estado_.MotivoFallo = e.Descripcion();
                    vista_.FijarActualizando(e.Descripcion().contains(QLatin1String(kNadieLoTiene))
                                                 ? QStringLiteral("Se perdi\u00f3 el arriendo: no se recibe nada m\u00e1s")
                                                 : QStringLiteral("Otra corrida tiene el trabajo: no se recibe nada m\u00e1s"));
                    return false;
                }
                if (estado_.MotivoFallo.isEmpty())
                    estado_.MotivoFallo = e.Descripcion();
                if (ErrorDeLaCorrida(e))
                    estado_.FalloPropio = true;
                if (e.Numero() == 62)
                    return true;
                // Once a lock wait gave up, each later operation fails at once on the same lock:
                // told once, the rest counted and gone on from as an Ignore would.
                if (!bloqueos_.Decir(e))
                    return true;
                const int respuesta = gUtil->ReportarError(e, 18, bloqueos_.Rutina());
                if (respuesta == vbRetry)
                    continue;
                return respuesta != vbAbort;
            }
        }
    }

private:
    EstadoRecepcion& estado_;
    VistaRecepcion& vista_;
    std::optional<ResultadoRecepcion::Fin>& fin_;
    ado::AvisoDeBloqueos bloqueos_{QStringLiteral("RecepcionarPaquete")};
};

// The archiver runs in the variant's command folder; the program's own folder comes back after.
class EnCarpetaComando {
public:
    explicit EnCarpetaComando(const QString& carpeta) : antes_(QDir::currentPath())
    {
        if (!carpeta.isEmpty())
            QDir::setCurrent(carpeta);
    }
    ~EnCarpetaComando() { QDir::setCurrent(antes_); }

private:
    QString antes_;
};

// Deletes the ordinary files of the folder; hidden files, subfolders and the tables' error
// files (they keep every reception's refused lines for the operator) stay.
void VaciarCarpeta(const QString& carpeta)
{
    QDir dir(carpeta);
    if (!dir.exists())
        return;
    for (const QString& nombre : dir.entryList(QDir::Files | QDir::NoDotAndDotDot))
        if (!EsArchivoErrores(nombre))
            dir.remove(nombre);
}

// A count or amount of LOG.DAT: an optional sign, digits, and decimals after "." or ",".
bool EsNumeroLog(const QString& texto)
{
    static const QRegularExpression numero(QStringLiteral("^[+-]?\\d+([.,]\\d+)?$"));
    return numero.match(texto).hasMatch();
}

// The literal of field 6 or 7; a non-number gives 0 and an error on the table's slot.
QString NumeroLog(EstadoRecepcion& estado, const QString& tabla, const QString& columna, const QString& campo)
{
    const QString t = campo.trimmed();
    if (t.isEmpty())
        return QStringLiteral("0");
    if (!EsNumeroLog(t)) {
        RegistraEstadistica(estado.Estadisticas, IndiceEstadistica(estado.Estadisticas, tabla), QStringLiteral("ERR"),
                            QStringLiteral("Valor no numérico en la columna %1: %2").arg(columna, campo));
        return QStringLiteral("0");
    }
    return LiteralSql(Valor(t), QStringLiteral("@"));
}

QString SentenciaLogRecibido(EstadoRecepcion& estado, const RegistroLog& r, const QString& nroRecep)
{
    const QStringList& f = r.campos;
    return QStringLiteral("INSERT INTO MV_TRANSMISIONESLOG (NRO, NRORECEP, TIPO, TABLA, TC, FECHA, REGISTROS, IMPORTE, "
                          "REGISTROSENVIADOS, IMPORTEENVIADO) VALUES (%1, %2, 'R', %3, %4, %5, 0, 0, %6, %7)")
        .arg(Texto(f[0]), Texto(nroRecep), Texto(f[2]), Texto(f[3]), Texto(f[4]),
             NumeroLog(estado, f[2], QStringLiteral("REGISTROSENVIADOS"), f[5]),
             NumeroLog(estado, f[2], QStringLiteral("IMPORTEENVIADO"), f[6]));
}

bool MismaBase(const QString& a, const QString& b)
{
    return a.trimmed().compare(b.trimmed(), Qt::CaseInsensitive) == 0;
}

// The database a request asked its package of. "" outside a request, or when the route names
// no database.
QString BaseSolicitada(const EstadoRecepcion& estado)
{
    if (!estado.ProcesandoSolicitud)
        return {};
    return BaseDeRuta(estado.RutaSolicitud);
}

// The operator decides whether a package from `origen` goes on; `esperada` is the first line,
// saying which database was expected. No marks the run failed.
bool PreguntarOrigen(EstadoRecepcion& estado, const QString& esperada, const QString& origen)
{
    const QString texto =
        esperada + QStringLiteral("\r\nla informacion actual pertenece a la base de datos ") + origen +
        QStringLiteral("\r\n\r\n-Si continua con la recepcion estara mazclando la informacion de 2 bases de datos distintas...") +
        QStringLiteral("\r\n-Desea continuar con la recepcion...???");
    // Unattended, the service answers the default No and logs the question.
    if (MsgBox(texto, vbYesNo + vbExclamation + vbDefaultButton2, kAviso) == vbYes)
        return true;
    estado.ErrorEnProceso = true;
    estado.FalloPropio = true;
    estado.MotivoFallo = QStringLiteral("origen: el paquete pertenece a la base de datos ") + origen.trimmed();
    return false;
}

// Origin check: the first line of the question to the operator (which database was expected),
// "" when a package from `origen` needs none. A request's package must come from the database
// its route names: one built by another database would be stored under the request's point of
// sale. Unattended runs write no header row, so the last reception cannot tell them; it is the
// guide only outside a request (or for a route without database), where Yes goes on and keeps
// that header row.
QString OrigenAPreguntar(const EstadoRecepcion& estado, const QString& origen)
{
    const QString solicitada = BaseSolicitada(estado);
    if (!solicitada.trimmed().isEmpty())
        return MismaBase(solicitada, origen)
                   ? QString()
                   : QStringLiteral("ATENCION!, la solicitud corresponde a la base de datos ") + solicitada;

    const Valor mayor = gDBPrincipal->BuscaUltimoCodigo(QStringLiteral("MV_TRANSMISIONES"), QStringLiteral("Transmision"),
                                                        Valor(8), QStringLiteral("TIPO = 'E'"));
    const qint64 ultima = mayor.EsNuloOVacio() ? 0 : qint64(NumeroInicial(mayor.Texto()));
    QString anterior;
    ado::Recordset rs = gDBPrincipal->AbrirRecordset(
        QStringLiteral("SELECT DBORIGEN FROM MV_TRANSMISIONES WHERE TIPO = 'E' AND TRANSMISION = %1").arg(ultima));
    if (rs.State() == ado::adStateOpen && !rs.EOF_())
        anterior = gUtil->NuloATexto(rs.Fields("DBORIGEN").Value());
    gDBPrincipal->CierraRecordset(rs);

    if (anterior.trimmed().isEmpty() || MismaBase(anterior, origen))
        return {};
    return QStringLiteral("ATENCION!, la ultima recepcion de informacion pertenecio a la base de datos ") + anterior;
}

// "la sucursal 0002-CAJA" or, for a sender known by its database alone, "la base de datos CAJA".
QString NombreRemitente(const Remitente& r)
{
    return r.ruta.trimmed().isEmpty() ? QStringLiteral("la base de datos ") + r.base.trimmed()
                                      : QStringLiteral("la sucursal ") + r.ruta.trimmed();
}

QString PaqueteAnteriorARecibido(const QString& paquete, const Remitente& r, qint64 declarada, qint64 ultima)
{
    return QStringLiteral("el paquete %1 de %2 es la transmisi\u00f3n %3 y esta casa central ya recibi\u00f3 "
                          "la transmisi\u00f3n %4 de %5: no se aplica, sus registros son anteriores a los ya recibidos. "
                          "Si todav\u00eda hacen falta (una base de sucursal restaurada de una copia), la sucursal los "
                          "retransmite desde su ventana de env\u00edo: Enter sobre la transmisi\u00f3n %3 muestra sus fechas y "
                          "tablas; CANCELAR y Enter sobre el n\u00famero propuesto; marque Retransmitir Movimientos y esas "
                          "tablas; escriba un n\u00famero mayor que %4, sin Enter, y pulse GRABAR")
        .arg(paquete, NombreRemitente(r))
        .arg(declarada)
        .arg(ultima)
        .arg(r.ruta.trimmed().isEmpty() ? QStringLiteral("esa base") : QStringLiteral("esa sucursal"));
}

bool EsNumeroEntero(const QString& texto)
{
    static const QRegularExpression entero(QStringLiteral("^\\d+$"));
    return entero.match(texto).hasMatch();
}

// A reception's header row is written void and without an end (ANULADO 1, FECHAFIN empty) and
// becomes valid only when the reception finishes: a reception killed or failed halfway is
// known by it, and its log rows never count.
const QString kRecepcionesValidas =
    QStringLiteral("SELECT TRANSMISION FROM MV_TRANSMISIONES WHERE TIPO = 'E' AND (ANULADO = 0 OR ANULADO IS NULL)");

void FallaSiRechazada()
{
    const ado::Errors& errores = gDBPrincipal->gCnn.Errors();
    if (errores.Count() > 0)
        throw ado::AErrorVB(errores[0]);
}

// The reception header row, under a number no other reception holds. It is written before the
// first log row, by every run: the number is then this reception's alone, so two packages, a
// retry, or a run after one killed halfway never add to each other's log rows.
void EscribirCabecera(EstadoRecepcion& estado, VistaRecepcion& vista, const QString& origen)
{
    const QString caja = vista.TextoCampo(QStringLiteral("Transmision")).trimmed();
    qint64 numero = EsNumeroEntero(caja) ? caja.toLongLong() : ProximaRecepcion();
    while (gDBPrincipal->ExisteEnTabla(QStringLiteral("MV_TRANSMISIONES"), QString(), QStringLiteral("Transmision"),
                                       nullptr, Valor(8),
                                       QStringLiteral("TIPO = 'E' AND TRANSMISION = %1").arg(numero)))
        numero = ProximaRecepcion();
    vista.FijarTextoCampo(QStringLiteral("Transmision"), QString::number(numero));

    QString sql = QStringLiteral("SELECT TOP 1 * FROM ") + estado.TablaCabecera;
    gDBPrincipal->AbrirRecordset(sql, estado.rsCabecera, nullptr, ado::adOpenKeyset, ado::adLockOptimistic);
    ado::Recordset& rs = estado.rsCabecera;
    rs.AddNew();
    rs.Fields("Tipo") = Valor("E");
    // The column holds the number itself, whatever its width.
    rs.Fields("Transmision") = Valor(numero);
    rs.Fields("fecha") = Valor(FechaOperacion());
    rs.Fields("Hora") = Valor(QTime::currentTime().toString(QStringLiteral("HH:mm:ss")));
    rs.Fields("responsable_recepcion") = Valor(vista.TextoCampo(QStringLiteral("Responsable_Recepcion")).trimmed());
    rs.Fields("registros_recibidos") = Valor(qint64(0));   // the count is written when the import ends
    rs.Fields("ubicacion_archivo") = Valor(vista.TextoCampo(QStringLiteral("Ubicacion_Archivo")).trimmed());
    rs.Fields("Anulado") = Valor(true);   // until the reception finishes
    rs.Fields("DbOrigen") = Valor(origen.trimmed());
    rs.Update();
}

// The lines the reception read, on its header row; a reception that went well is finished
// there and remembered with its sender and its package (`recibido`) in the same transaction, so
// that only a finished reception is ever taken for one; a reception that failed stays void.
void CerrarCabecera(const EstadoRecepcion& estado, const QString& nroRecep, const PaqueteRecibido& recibido)
{
    ado::Connection& cn = gDBPrincipal->gCnn;
    const Valor leidas(estado.RegistrosRecibidos);
    const Valor numero(nroRecep.toLongLong());
    if (estado.ErrorEnProceso) {
        cn.Execute(QStringLiteral("UPDATE MV_TRANSMISIONES SET REGISTROS_RECIBIDOS = ? WHERE TIPO = 'E' AND TRANSMISION = ?"),
                   {leidas, numero});
        return;
    }
    cn.BeginTrans();
    try {
        cn.Execute(QStringLiteral("UPDATE MV_TRANSMISIONES SET REGISTROS_RECIBIDOS = ?, ANULADO = 0, FECHAFIN = ? "
                                  "WHERE TIPO = 'E' AND TRANSMISION = ?"),
                   {leidas, Valor(QDateTime::currentDateTime()), numero});
        AnotarRecepcion(recibido);
        cn.CommitTrans();
    } catch (const ErrorVB&) {
        if (cn.NivelTransaccion() > 0)
            cn.RollbackTrans();
        throw;
    }
}

// A person's own choice to give a wait up: told on the status line, not as an error to retry.
void EsperaCancelada(VistaRecepcion& vista, EstadoRecepcion& estado, std::optional<ResultadoRecepcion::Fin>& fin,
                     const QString& motivo)
{
    estado.ErrorEnProceso = true;
    fin = ResultadoRecepcion::Fin::OtraCorrida;
    estado.MotivoFallo = motivo;
    vista.FijarActualizando(QStringLiteral("Espera cancelada: no se recibio nada"));
}

// One reception at a time per database, whatever computer runs it: a reception that did not
// finish is then surely over when the next one removes its log rows. A person may give the
// wait up; meanwhile the event loop keeps the run's other leases (the cycle's) renewed.
Arriendo TurnoDeRecepcion(VistaRecepcion& vista, EstadoRecepcion& estado, std::optional<ResultadoRecepcion::Fin>& fin,
                          bool desatendido)
{
    EsperaDeTurno espera;
    espera.nombre = QStringLiteral("RECEPCION");
    espera.ocupado = QStringLiteral("otra recepcion esta en curso en esta base de datos");
    espera.relevado = QStringLiteral("la recepcion que tenia %1 se dio por abandonada");
    espera.desistido = QStringLiteral("; esta no recibe ahora");
    espera.desatendido = desatendido;
    espera.mostrar = [&](const QString& linea) { vista.FijarActualizando(linea); };
    espera.desistir = [&](const QString& ocupada) {
        if (!estado.DesistirEspera || !estado.DesistirEspera(true))
            return false;
        EsperaCancelada(vista, estado, fin, ocupada + QStringLiteral("; la espera se cancelo y no se recibe nada"));
        return true;
    };
    espera.procesarEventos = [&] { vista.ProcesarEventos(); };
    return EsperarTurno(gDBPrincipal->gCnn, espera);
}

// The work folder, once the run has its turn: a send of the same installation may be packing
// there. The wait shows who holds it, like the turn's, and a person may give it up.
void CarpetaDeRecepcion(std::unique_ptr<UsoCarpetaTrabajo>& uso, VistaRecepcion& vista, EstadoRecepcion& estado,
                        std::optional<ResultadoRecepcion::Fin>& fin, const QString& trabajo, bool desatendido)
{
    bool cancelada = false;
    bool dicha = false;
    try {
        uso = std::make_unique<UsoCarpetaTrabajo>(trabajo, QStringLiteral("la recepci\u00f3n"), [&](const QString& texto) {
            vista.FijarActualizando(texto);
            if (desatendido && !dicha) {
                LineaTerminal(texto);
                dicha = true;
            }
            cancelada = estado.DesistirEspera && estado.DesistirEspera(true);
            return cancelada;
        });
    } catch (const ErrorVB& e) {
        if (!cancelada)
            throw;
        EsperaCancelada(vista, estado, fin, e.Descripcion());
    }
}

struct PasoImportacion {
    const char* prueba;
    const char* lista;
    QStringList tablas;
    bool comprobantes = false;   // the voucher types go first, once per run
};

const std::vector<PasoImportacion>& PasosImportacion()
{
    static const std::vector<PasoImportacion> pasos = {
        {"TA_PAISES", "Ma", {"TA_PAISES"}},
        {"TA_ESTADOS", "Ma", {"TA_ESTADOS"}},
        {"TA_TIPODOCUMENTO", "Ma", {"TA_TIPODOCUMENTO"}},
        {"V_TA_PERCEPCION", "Ma", {"V_TA_PERCEPCION"}},
        {"V_TA_BANCOS", "Ma", {"V_TA_BANCOS"}},
        {"V_TA_CPRA_VTA", "Ma", {"V_TA_CPRA_VTA"}},
        {"V_TA_MOTIVOCPRA", "Ma", {"V_TA_MOTIVOCPRA"}},
        {"V_TA_MOTIVOVTA", "Ma", {"V_TA_MOTIVOVTA"}},
        {"V_TA_MOTIVOSTOCK", "Ma", {"V_TA_MOTIVOSTOCK"}},
        {"V_TA_UNIDAD", "Ma", {"V_TA_UNIDAD"}},
        {"V_TA_UNIDADNEGOCIO", "Ma", {"V_TA_UNIDADNEGOCIO"}},
        {"V_TA_CATEGORIA", "Ma", {"V_TA_CATEGORIA"}},
        {"V_TA_VENDEDORES", "Ma", {"V_TA_VENDEDORES"}},
        {"TA_CCOSTO", "Ma", {"TA_CCOSTO"}},
        {"MA_CUENTAS", "Ma", {"MA_CUENTAS", "MA_CUENTASADIC", "MA_CUENTASSUC"}},
        {"MV_EJERCICIOS", "Ma", {"MV_EJERCICIOS"}},
        {"TA_CONFIGURACION", "Ma", {"TA_CONFIGURACION"}},
        {"MV_ASIENTOS", "Mov", {"MV_ASIENTOS", "MV_ASIENTOSCCOSTO"}},
        {"V_MV_CPTEACCIONES", "Mov", {"V_MV_CPTEACCIONES"}},
        {"MV_APLICACION", "Mov", {"MV_APLICACION"}},
        {"V_MV_STOCK", "Mov", {"V_MV_STOCK"}},
        {"V_MV_CPTE", "Mov",
         {"V_MV_CPTE", "V_MV_CPTE_OBSERV", "V_MV_CPTEDOC", "V_MV_CPTEENCOMISION", "V_MV_CPTEINSUMOS",
          "V_MV_CPTETAREAS", "V_MV_CPTETERCEROS", "V_MV_CPTE_ELECTRONICOS"},
         true},
        {"C_MV_CPTE", "Mov", {"C_MV_CPTE", "C_MV_CPTE_OBSERV", "C_MV_CPTEINSUMOS", "C_MV_CPTETAREAS"}, true},
        {"MV_VIAJES", "Mov", {"MV_VIAJES"}},
    };
    return pasos;
}

} // namespace

namespace {

// Line `numero` of CONTROL.DAT in `ruta`, as stored; "" when it cannot be read or is shorter.
QString LineaControl(const QString& ruta, int numero)
{
    try {
        LectorLineas lector(ResolverArchivo(ruta, QStringLiteral("CONTROL.DAT")));
        QString linea;
        for (int n = 1; lector.LeerLinea(linea); ++n)
            if (n == numero)
                return linea;
    } catch (const ErrorVB&) {
        // An unreadable control file declares nothing.
    }
    return {};
}

} // namespace

QString BaseTransmitida(const QString& ruta)
{
    return LineaControl(ruta, 7);
}

QString TransmisionDeclarada(const QString& ruta)
{
    return SinBlancos(LineaControl(ruta, 2));
}

PaqueteLeido LeerPaquete(const QString& paquete, const QString& carpeta, VistaRecepcion& vista, bool conservar)
{
    PaqueteLeido r;
    const auto nombre = [&](const QString& que) { return QStringLiteral("el paquete ") + paquete + QLatin1Char(' ') + que; };
    // Nothing of the check stays behind, but a whole package its reception takes from here.
    const auto limpiar = qScopeGuard([&] {
        if (!conservar || r.fin != PaqueteLeido::Fin::Entero)
            QDir(carpeta).removeRecursively();
    });
    QDir(carpeta).removeRecursively();
    if (!QDir().mkpath(carpeta)) {
        r.fin = PaqueteLeido::Fin::DeLaComputadora;
        r.motivo = nombre(QStringLiteral("no se pudo leer: no se pudo crear la carpeta ") + carpeta);
        return r;
    }
    const PlanDescompresion plan = PlanificarDescompresion(paquete, false, carpeta);
    const Descompresion d = Descomprimir(plan, paquete, vista);
    switch (d.fin) {
    case Descompresion::Fin::Hecha:
    case Descompresion::Fin::SinControl:
        break;
    case Descompresion::Fin::Danada:
        r.motivo = nombre(QueDanado(d));
        return r;
    case Descompresion::Fin::DeLaComputadora:
    case Descompresion::Fin::SinArchivador:
        r.fin = PaqueteLeido::Fin::DeLaComputadora;
        r.motivo = nombre(QueDeLaComputadora(d, plan.descomprimido, true));
        return r;
    }
    if (const QStringList faltan = ArchivosFaltantes(plan.descomprimido); !faltan.isEmpty()) {
        r.motivo = nombre(QueFaltan(faltan));
        return r;
    }
    bool numero = false;
    const QString declarada = TransmisionDeclarada(plan.descomprimido);
    r.transmision = declarada.toLongLong(&numero);
    if (!numero) {
        r.motivo = nombre(QStringLiteral("no declara su n\u00famero de transmisi\u00f3n en CONTROL.DAT (\"") + declarada +
                          QStringLiteral("\"): no se puede ordenar entre los paquetes de su sucursal"));
        return r;
    }
    // The digest of the very bytes just read: a file of that name that changes later is not
    // what this read found whole.
    try {
        r.digesto = DigestoArchivo(paquete);
    } catch (const ErrorVB& e) {
        r.fin = PaqueteLeido::Fin::DeLaComputadora;
        r.motivo = nombre(QStringLiteral("no se pudo leer: ") + e.Descripcion());
        return r;
    }
    r.fin = PaqueteLeido::Fin::Entero;
    return r;
}

QString BaseDeRuta(const QString& ruta)
{
    // A branch code may hold "-" itself: the branch rows tell where the database part begins.
    // A route no branch row answers to is split at its first "-".
    QString base;
    try {
        ado::Recordset tpv = gDBPrincipal->AbrirRecordset(
            QStringLiteral("SELECT DBNAME FROM V_TA_TPV WHERE ") + Ruta::EnSql() + QLatin1Char('=') + Texto(ruta.trimmed()));
        if (tpv.State() == ado::adStateOpen && !tpv.EOF_())
            base = gUtil->NuloATexto(tpv.Fields("DBNAME").Value());
        gDBPrincipal->CierraRecordset(tpv);
    } catch (const ErrorVB&) {
        // No branch rows to read: the route alone decides.
    }
    if (!base.trimmed().isEmpty())
        return base;
    const qsizetype guion = ruta.indexOf(QLatin1Char('-'));
    return guion < 0 ? QString() : ruta.mid(guion + 1);
}

qint64 ProximaRecepcion()
{
    const Valor mayor = gDBPrincipal->BuscaUltimoCodigo(QStringLiteral("MV_TRANSMISIONES"), QStringLiteral("Transmision"),
                                                        Valor(8), QStringLiteral("TIPO = 'E'"));
    return (mayor.EsNuloOVacio() ? 0 : qint64(gUtil->ADoble(mayor.Texto()))) + 1;
}

PlanDescompresion PlanificarDescompresion(const QString& paquete, bool esManual, const QString& dirTrabajo)
{
    PlanDescompresion plan;
    if (!esManual) {
        plan.variante = 'C';
        plan.orden = QStringLiteral("x");
        plan.carpetaComando = dirTrabajo;
        plan.destino = dirTrabajo;
        plan.descomprimido = gUtil->ConBarra(dirTrabajo) + kCarpetaPaquete;
        return plan;
    }
    QString carpeta, nombre, extension, unidad;
    gUtil->PartesRuta(paquete, carpeta, nombre, extension, unidad);
    plan.descomprimido = gUtil->ConBarra(carpeta) + kCarpetaPaquete;
    if (extension.compare(QLatin1String("rar"), Qt::CaseInsensitive) == 0) {
        plan.variante = 'A';
        plan.orden = QStringLiteral("x");
        plan.carpetaComando = carpeta;
        plan.destino = carpeta;
    } else {
        plan.variante = 'B';
        plan.orden = QStringLiteral("e");
        plan.carpetaComando = plan.descomprimido;
        plan.destino = plan.descomprimido;
    }
    return plan;
}

Descompresion Descomprimir(const PlanDescompresion& plan, const QString& paquete, VistaRecepcion& vista)
{
    vista.FijarInfoNotificacion(QStringLiteral("Descomprimiendo..."));
    vista.FijarActualizando(QStringLiteral("Descomprimiendo..."));
    const QString carpeta = gUtil->ConBarra(plan.descomprimido);
    Descompresion r;
    for (int intento = 0;; ++intento) {
        QString mensaje;
        bool inicio = false;
        int estado = -1;
        r.motivo.clear();
        {
            EnCarpetaComando enCarpeta(plan.carpetaComando);
            // An argument vector, never a command line: no character of a path reaches a shell.
            inicio = EjecutarYEsperar({gRutaRar, plan.orden, paquete, gUtil->ConBarra(plan.destino)}, mensaje,
                                      &estado, &r.motivo);
        }
        // Why it could not start is told by the run, once nothing waits on its turn.
        if (!inicio)
            r.motivo = mensaje;
        // 3: only refused unsafe entries were left out. A cut archive whose last entry ended
        // whole unpacks with 0 (the end block is optional): what is missing is then told by
        // CONTROL.DAT, which the run checks next. 5: this computer could not write what the
        // archive holds (no room, no permission), which says nothing of the package.
        const bool entero = inicio && (estado == 0 || estado == 3);
        r.fin = !inicio                                             ? Descompresion::Fin::SinArchivador
                : estado == kRarFalloDeLaComputadora                ? Descompresion::Fin::DeLaComputadora
                : !entero                                           ? Descompresion::Fin::Danada
                : !ExisteArchivo(carpeta + QStringLiteral("Control.dat")) ? Descompresion::Fin::SinControl
                                                                    : Descompresion::Fin::Hecha;
        if (r.fin == Descompresion::Fin::Hecha) {
            vista.FijarActualizando(QStringLiteral("Descomprimir correcto"));
            vista.FijarInfoNotificacion(QStringLiteral("Descomprimir Correcto."));
            return r;
        }
        // A disk that had no room a moment ago has none now either.
        if (r.fin == Descompresion::Fin::DeLaComputadora || intento >= 3)
            return r;
        vista.FijarActualizando(QStringLiteral("Reintentando Descomprimir %1/3").arg(intento));
        vista.FijarInfoNotificacion(QStringLiteral("Reintentado Descomprimir %1/3").arg(intento));
    }
}

QStringList ArchivosFaltantes(const QString& carpeta)
{
    const QString c = gUtil->ConBarra(carpeta);
    if (!ExisteArchivo(c + QStringLiteral("CONTROL.DAT")))
        return {QStringLiteral("CONTROL.DAT")};
    // Seven header lines, then per table its name, its column list and an empty line.
    const QStringList lineas = LeerLineas(ResolverArchivo(c, QStringLiteral("CONTROL.DAT")));
    QStringList declarados;
    for (qsizetype i = 7; i < lineas.size();) {
        const QString tabla = SinBlancos(lineas[i]);
        if (tabla.isEmpty()) {
            ++i;
            continue;
        }
        const QString archivo = tabla + QStringLiteral(".DAT");
        if (!declarados.contains(archivo, Qt::CaseInsensitive))
            declarados << archivo;
        i += 2;
    }
    if (!declarados.isEmpty())
        declarados.prepend(QStringLiteral("LOG.DAT"));
    QStringList faltan;
    for (const QString& archivo : declarados)
        if (!ExisteArchivo(c + archivo))
            faltan << archivo;
    return faltan;
}

std::vector<RegistroLog> LeerLogDat(const QString& archivo)
{
    std::vector<RegistroLog> registros;
    LectorCampos lector(archivo);
    while (!lector.Fin()) {
        RegistroLog r;
        try {
            for (int i = 0; i < 7; ++i)
                r.campos << lector.LeerCampo();
        } catch (const ErrorVB& e) {
            // The file ended inside a record: what was read of it is passed over.
            if (e.Numero() != 62)
                throw;
            break;
        }
        registros.push_back(std::move(r));
    }
    return registros;
}

QStringList TablasAImportar(const VistaRecepcion& vista, bool franquicia, const QString& carpeta)
{
    if (franquicia)
        return {"VT_DETALLEIVAPROFORMA_COMPLETO", "TMP_FRANQUICIA", "TMP_CAJA_FRANQUICIA"};
    QStringList tablas;
    bool comprobantesImportados = false;
    for (const PasoImportacion& paso : PasosImportacion()) {
        if (!vista.TablaSeleccionada(QString::fromLatin1(paso.prueba), QString::fromLatin1(paso.lista)))
            continue;
        if (paso.comprobantes && !comprobantesImportados) {
            tablas << "TA_COMPROBANTES" << "V_TA_CPTE";
            comprobantesImportados = true;
        }
        tablas << paso.tablas;
    }
    const QString c = gUtil->ConBarra(carpeta);
    for (const QString& t : {QStringLiteral("ESP_MA_CUENTAS"), QStringLiteral("ESP_MA_CUENTASADIC")})
        if (PuedeAbrirArchivo(c + t + QStringLiteral(".DAT")))
            tablas << t;
    return tablas;
}

void AnularRecepcionesInconclusas()
{
    gDBPrincipal->EjecutaConsultaSQL(
        QStringLiteral("DELETE FROM MV_TRANSMISIONESLOG WHERE TIPO = 'R' AND NRORECEP IN (SELECT TRANSMISION FROM "
                       "MV_TRANSMISIONES WHERE TIPO = 'E' AND ANULADO = 1 AND FECHAFIN IS NULL)"));
    FallaSiRechazada();
}

bool HayDiferenciasRecepcion(const QString& nro, const QString& nroRecep)
{
    ado::Recordset rs = gDBPrincipal->AbrirRecordset(
        QStringLiteral("SELECT TABLA, SUM(REGISTROS) AS RECIBIDOS, SUM(REGISTROSENVIADOS) AS ENVIADOS, "
                       "SUM(IMPORTE) AS IMPORTERECIBIDO, SUM(IMPORTEENVIADO) AS IMPORTEENVIADO "
                       "FROM MV_TRANSMISIONESLOG WHERE NRO = %1 AND NRORECEP = %2 AND TIPO = 'R' AND NRORECEP IN (%3) "
                       "GROUP BY TABLA")
            .arg(Texto(nro), Texto(nroRecep), kRecepcionesValidas));
    if (rs.State() != ado::adStateOpen)
        throw ErrorVB(ado::err::ObjetoCerrado, QStringLiteral("No se pudieron leer los totales de la recepción"));
    const auto distintos = [](const Valor& a, const Valor& b, bool importe) {
        if (a.EsNuloOVacio() || b.EsNuloOVacio())
            return a.EsNuloOVacio() != b.EsNuloOVacio();
        return importe ? a.AMoneda() != b.AMoneda() : a.Doble() != b.Doble();
    };
    bool diferencias = false;
    for (; !rs.EOF_(); rs.MoveNext())
        if (distintos(rs.Fields("RECIBIDOS").Value(), rs.Fields("ENVIADOS").Value(), false) ||
            distintos(rs.Fields("IMPORTERECIBIDO").Value(), rs.Fields("IMPORTEENVIADO").Value(), true))
            diferencias = true;
    gDBPrincipal->CierraRecordset(rs);
    return diferencias;
}

ResultadoRecepcion ResultadoFallido(const EstadoRecepcion& estado, const ado::MarcaEsperas& desde)
{
    ResultadoRecepcion r;
    r.motivo = estado.MotivoFallo;
    r.bloqueo = desde.ConBloqueo();
    r.propio = estado.FalloPropio || !desde.SoloBloqueo();
    return r;
}

QString ConsultaPlanillaRecepcion(const QString& nro, const QString& nroRecep)
{
    // The sheet adds the key column itself: naming it here too would show it twice and give the
    // count's derived table two columns of one name, which SQL Server refuses.
    return QStringLiteral("SELECT Nro as Transmision, NroRecep as Recepcion, Tabla, TC, Fecha, Registros, Importe, "
                          "RegistrosEnviados, ImporteEnviado FROM MV_TRANSMISIONESLOG WHERE NRORECEP =%1 AND NRO=%2 "
                          "AND TIPO='R'")
        .arg(Texto(nroRecep), Texto(nro));
}

namespace {

// One reception run, as its phases; each is false when the run ends there. What a phase
// finds wrong it leaves in the window's state (ErrorEnProceso, MotivoFallo) and, when it decides
// what the run came to, in the run's result.
class CorridaRecepcion {
public:
    CorridaRecepcion(EstadoRecepcion& estado, VistaRecepcion& vista, const ImportadorTabla& importar,
                     const ImportadorTabla& contar)
        : estado_(estado), vista_(vista), importar_(importar), contar_(contar), paso_(estado, vista, fin_),
          manual_(!CorridaDesatendida())
    {
        InicializaEstadisticas(estado.Estadisticas);
        estado.OlvidarResultado();
        vista.BloquearSeleccion(true);
        // The reception number the log rows are written under (the header row makes it this
        // reception's own); the totals check and the sheet read those same rows.
        nroRecep_ = vista.TextoCampo(QStringLiteral("Transmision")).trimmed();
        paquete_ = vista.TextoCampo(QStringLiteral("Ubicacion_Archivo")).trimmed();
        trabajo_ = estado.DirTmpSincroAutomatica.isEmpty()
                       ? Ajustes::Leer(QStringLiteral("Carpetas"), QStringLiteral("Trabajo"))
                       : estado.DirTmpSincroAutomatica;
        plan_ = PlanificarDescompresion(
            estado.TrabajoSolicitud.isEmpty() ? paquete_ : EnCarpeta(estado.TrabajoSolicitud, NombreEnRuta(paquete_)),
            estado.EsManual, trabajo_);
        // What the run read before its turn, if it did: every pass of the run imports that.
        leida_ = std::exchange(estado.CarpetaLeida, QString());
        digesto_ = std::exchange(estado.DigestoLeido, QString());
    }
    ~CorridaRecepcion()
    {
        SoltarTurnoYCarpeta();
        estado_.CarpetaErrores.clear();
    }
    CorridaRecepcion(const CorridaRecepcion&) = delete;
    CorridaRecepcion& operator=(const CorridaRecepcion&) = delete;

    // A file of 0 bytes is never an archive: it is named as such, before the unpack empties a
    // folder or the archiver reads it as damaged.
    bool ArchivoConDatos()
    {
        if (const QFileInfo archivo(paquete_); !archivo.isFile() || archivo.size() > 0)
            return true;
        estado_.ErrorEnProceso = true;
        estado_.FalloPropio = true;
        estado_.MotivoFallo = paquete_ + QStringLiteral(": el paquete tiene 0 bytes");
        if (manual_)
            MsgBox(estado_.MotivoFallo, vbCritical, kAviso);
        return false;
    }

    // The turn first, then the work folder: nobody waits for the folder while holding a turn
    // another computer waits for, and a wait for the folder keeps the turn renewed.
    bool TurnoYCarpeta()
    {
        const auto finEspera = qScopeGuard([&] {
            if (estado_.DesistirEspera)
                estado_.DesistirEspera(false);
        });
        if (!paso_([&] { turno_ = TurnoDeRecepcion(vista_, estado_, fin_, !manual_); }) || !turno_.Tomado())
            return false;
        // While it holds the turn, the run decides on committed rows only: on a server read
        // uncommitted, the rows of a run that lost its turn and has yet to roll back would count
        // (a row found by its key, then gone; a package found received).
        if (!paso_([&] { confirmada_.emplace(gDBPrincipal->gCnn); }))
            return false;
        // A send of the same installation packs in the same work folder: one run at a time.
        if (!paso_([&] { CarpetaDeRecepcion(uso_, vista_, estado_, fin_, trabajo_, !manual_); }) || !uso_)
            return false;
        // However long the waits were, the run goes on only while its work is still its own.
        return paso_([&] { Arriendo::ConfirmarEn(gDBPrincipal->gCnn, QStringLiteral("recibir el paquete")); });
    }

    // The package is still wanted once the run has its turn.
    bool AunPorRecibir()
    {
        if (estado_.SigueVigente && !estado_.SigueVigente()) {
            fin_ = ResultadoRecepcion::Fin::Descartada;
            return false;
        }
        return true;
    }

    // Folders are made plain: a read-only folder could not be written on the next run.
    bool Desempaquetar()
    {
        Descompresion d;
        bool leida = false;
        if (!paso_([&] {
                if ((leida = TomarLeido(d)))
                    return;
                if (plan_.variante == 'B') {
                    QString carpeta, nombre, extension, unidad;
                    gUtil->PartesRuta(paquete_, carpeta, nombre, extension, unidad);
                    QDir().mkpath(carpeta);
                }
                QDir().mkpath(plan_.destino);
                VaciarCarpeta(plan_.descomprimido);
                // The digest of the bytes about to be unpacked, taken before the unpack.
                digesto_ = DigestoArchivo(paquete_);
                d = Descomprimir(plan_, paquete_, vista_);
            }))
            return false;
        switch (d.fin) {
        case Descompresion::Fin::Hecha:
        case Descompresion::Fin::SinControl:   // the check names what is missing
            carpeta_ = leida ? leida_ : plan_.descomprimido;
            return true;
        case Descompresion::Fin::Danada:
            return Incompleto(QueDanado(d));
        case Descompresion::Fin::DeLaComputadora:
            // Not the package's fault: sending the branch after it again would change nothing.
            vista_.FijarActualizando(QStringLiteral("No se pudo descomprimir en esta computadora: no se recibi\u00f3 nada"));
            break;
        case Descompresion::Fin::SinArchivador:
            break;
        }
        return FalloDeEstaComputadora(QueDeLaComputadora(d, plan_.descomprimido, estado_.ProcesandoSolicitud));
    }

    // The package unpacked and whole under the run's turn and work folder, its origin and its
    // sender settled. What needs a person's word (a package of another database, which of several
    // points of sale sent it, a package whose order cannot be checked) is asked with the turn and
    // the folder let go, since nobody waits for a person while holding what other runs wait for;
    // an answer that lets the run go on takes them again and unpacks anew, as another run may
    // have used the folder meanwhile. False when the run ends; a declined origin goes on to the
    // totals and the sheet (ErrorEnProceso tells it), as any run that got this far.
    bool Preparar()
    {
        for (;;) {
            if (!TurnoYCarpeta() || !AunPorRecibir() || !Desempaquetar() || !PaqueteVerificado())
                return false;
            bool recibido = false;
            if (!paso_([&] { recibido = RecibidoPorContenido(); }))
                return false;
            if (recibido)
                return SinAplicar(Falta::YaRecibido);
            if (!pregunta_.isEmpty()) {
                SoltarTurnoYCarpeta(false);
                if (!PreguntarOrigen(estado_, pregunta_, origen_))
                    return true;
                origenAceptado_ = origen_;
                continue;
            }
            Falta falta = Falta::Nada;
            if (!paso_([&] { falta = RemitenteYNumero(); }))
                return false;
            if (falta == Falta::Nada)
                return true;
            if (falta == Falta::YaRecibido || !manual_)
                return SinAplicar(falta);
            SoltarTurnoYCarpeta(false);
            if (falta == Falta::ElegirRemitente ? !ElegirRemitente() : !RecibirSinOrden())
                return SinAplicar(falta);
        }
    }

    // Whole is what the package declares, not what the archiver found: every file CONTROL.DAT
    // names is there before anything of it is written. Then its origin.
    bool PaqueteVerificado()
    {
        QStringList faltan;
        bool leido = false;
        if (!paso_([&] {
                faltan = ArchivosFaltantes(carpeta_);
                leido = true;
            }) ||
            !leido)
            return false;
        if (!faltan.isEmpty())
            return Incompleto(QueFaltan(faltan));
        pregunta_.clear();
        return paso_([&] {
            origen_ = BaseTransmitida(carpeta_);
            if (!origenAceptado_ || !MismaBase(*origenAceptado_, origen_))
                pregunta_ = OrigenAPreguntar(estado_, origen_);
        });
    }

    // A branch's packages apply in the order it made them, across cycles and computers too:
    // a package that declares a transmission not above the last this head office received from
    // its sender (a send that woke up after another computer took its turn over, a file received
    // by hand late, a branch database restored from a copy) would write older rows over newer
    // ones, unless it is the very package a finished reception received (a cycle that ended
    // before closing its request, a file received by hand twice): that one is only told. Asked
    // under the turn, so that two head office computers agree.
    bool EnOrden()
    {
        // A declined origin goes on to the totals, as before; a package whose order cannot be
        // checked was settled by RemitenteYNumero.
        if (estado_.ErrorEnProceso || !declarada_ || sinOrdenAceptado_)
            return true;
        qint64 ultima = 0;
        bool leida = false;
        if (!paso_([&] {
                ultima = UltimaTransmisionRecibida(*remitente_);
                if (*declarada_ <= ultima)
                    recibidaAntes_ = RecepcionDelPaquete(*remitente_, declarada_, digesto_, paquete_);
                leida = true;
            }) ||
            !leida)
            return false;
        if (*declarada_ > ultima)
            return true;
        if (!recibidaAntes_.isEmpty())
            return SinAplicar(Falta::YaRecibido);
        estado_.ErrorEnProceso = true;
        fin_ = ResultadoRecepcion::Fin::Anterior;
        estado_.MotivoFallo = PaqueteAnteriorARecibido(paquete_, *remitente_, *declarada_, ultima);
        vista_.FijarActualizando(QStringLiteral("Paquete anterior al \u00faltimo recibido: no se recibi\u00f3 nada"));
        Avisar(estado_.MotivoFallo);
        return false;
    }

    bool CabeceraYLog()
    {
        if (!paso_([&] {
                turno_.Confirmar(QStringLiteral("borrar las filas de las recepciones inconclusas"));
                AnularRecepcionesInconclusas();
                EscribirCabecera(estado_, vista_, origen_);
                cabecera_ = true;
            }))
            return false;
        nroRecep_ = vista_.TextoCampo(QStringLiteral("Transmision")).trimmed();
        recepcion_ = nroRecep_;
        std::vector<RegistroLog> registros;
        if (!paso_([&] {
                estado_.ArchivoTexto = ResolverArchivo(carpeta_, QStringLiteral("LOG.DAT"));
                // A send without tables writes no LOG.DAT (a package naming tables was refused
                // without one): it is an empty reception.
                if (ExisteArchivo(estado_.ArchivoTexto))
                    registros = LeerLogDat(estado_.ArchivoTexto);
            }))
            return false;
        for (const RegistroLog& r : registros) {
            if (!tablasLog_.contains(r.campos[2].trimmed(), Qt::CaseInsensitive))
                tablasLog_ << r.campos[2].trimmed();
            if (!paso_([&] {
                    gDBPrincipal->EjecutaConsultaSQL(SentenciaLogRecibido(estado_, r, nroRecep_));
                    const ado::Errors& errores = gDBPrincipal->gCnn.Errors();
                    if (errores.Count() > 0 && EsRechazoPorArriendo(ado::AErrorVB(errores[0])))
                        throw ado::AErrorVB(errores[0]);
                    if (errores.Count() > 0)
                        RegistraEstadistica(estado_.Estadisticas, IndiceEstadistica(estado_.Estadisticas, r.campos[2]),
                                            QStringLiteral("ERR"), errores[0].Description);
                }))
                return false;
        }
        return true;
    }

    bool Importar()
    {
        QStringList tablas;
        if (!paso_([&] { tablas = TablasAImportar(vista_, estado_.Franquicia, carpeta_); }))
            return false;
        // The bar's maximum is this run's number of imports, so it ends full.
        vista_.FijarProgreso(0, std::max<int>(1, int(tablas.size())), 0);
        for (const QString& tabla : tablas) {
            if (!paso_([&] {
                    turno_.Confirmar(QStringLiteral("importar ") + tabla);
                    importar_(carpeta_, tabla);
                }))
                return false;
            vista_.FijarValorProgreso(vista_.ValorProgreso() + 1);
        }
        // Every table the sender counted is counted here, so that the totals differ only where
        // rows really went missing: the lines of a table the package carries and this
        // reception was not asked for are counted as left out.
        if (!contar_)
            return true;
        for (const QString& tabla : tablasLog_) {
            if (tablas.contains(tabla, Qt::CaseInsensitive))
                continue;
            if (!paso_([&] {
                    turno_.Confirmar(QStringLiteral("contar ") + tabla);
                    contar_(carpeta_, tabla);
                }))
                return false;
        }
        return true;
    }

    // The header row finished (or left void after a failure) and the run's report.
    bool CerrarRecepcion()
    {
        if (!paso_([&] {
                turno_.Confirmar(QStringLiteral("cerrar la recepci\u00f3n"));
                PausaDePrueba("cerrar-recepcion");
                CerrarCabecera(estado_, nroRecep_,
                               {nroRecep_, remitente_.value_or(Remitente{{}, origen_}), declarada_, digesto_,
                                estado_.NumeroSolicitud, paquete_});
            }))
            return false;
        estado_.UltimoInformeHTML =
            GeneraInformeHTML(estado_.Estadisticas, estado_.Conteos, QDateTime::currentDateTime(), &estado_.FalloInforme);
        if (!estado_.FalloInforme.isEmpty())
            estado_.FalloPropio = true;
        return true;
    }

    // The totals compared and, for a person receiving a package by hand, the differences and
    // the sheet, once the turn and the work folder are free: nobody waits for a person reading them.
    void Terminar()
    {
        bool diferencias = false;
        if (!paso_([&] { diferencias = HayDiferenciasRecepcion(estado_.NroTransmisionOrigen, nroRecep_); }))
            return;
        const bool mostrar = manual_ && !estado_.ProcesandoSolicitud;
        SoltarTurnoYCarpeta();
        if (mostrar && diferencias)
            MsgBox(QStringLiteral("Se detectaron diferencias en la recepción!!!\r\nVerifique los datos de la recepción"),
                   vbInformation + vbOKOnly, QStringLiteral("Aviso al Usuario"));
        // A reception that did not finish has no rows that count: the sheet would show rows that do not.
        const bool inconclusa = cabecera_ && estado_.ErrorEnProceso;
        if (mostrar && !inconclusa)
            MostrarPlanillaDatos(ConsultaPlanillaRecepcion(estado_.NroTransmisionOrigen, nroRecep_), QStringLiteral("ID"),
                                 QStringLiteral("Recepción Nro: ") + nroRecep_);
    }

    // What the run has to tell a person, shown once the turn and the work folder are free:
    // nobody waits for a person reading a box while holding what other runs wait for.
    void MostrarAvisos()
    {
        SoltarTurnoYCarpeta();
        for (const Aviso& aviso : avisos_)
            MsgBox(aviso.texto, aviso.estilo, kAviso);
        avisos_.clear();
    }

    // What the run came to; `desde` made as it began. A run no phase decided otherwise was
    // received, or failed (ErrorEnProceso): on its own account unless another connection's
    // lock alone stopped it.
    ResultadoRecepcion Resultado(const ado::MarcaEsperas& desde) const
    {
        ResultadoRecepcion r;
        r.fin = fin_ ? *fin_ : estado_.ErrorEnProceso ? ResultadoRecepcion::Fin::Fallida : ResultadoRecepcion::Fin::Recibida;
        r.motivo = estado_.MotivoFallo;
        r.recepcion = r.fin == ResultadoRecepcion::Fin::YaRecibida ? recibidaAntes_ : recepcion_;
        r.bloqueo = desde.ConBloqueo();
        r.propio = estado_.FalloPropio || (r.fin == ResultadoRecepcion::Fin::Fallida && !desde.SoloBloqueo());
        return r;
    }

private:
    // A package read whole in a folder of the run's own before its turn is imported from that
    // folder, as the archiver wrote and the read checked it: nothing of it is moved, copied or
    // unpacked again, so no file can reach the import other than whole. It is checked again as
    // an unpacked package is. The tables' error files still go to the unpack folder, where the
    // operator finds every reception's. False when there is none to take (then the archive is
    // unpacked).
    bool TomarLeido(Descompresion& d)
    {
        if (leida_.isEmpty() || !QFileInfo(leida_).isDir())
            return false;
        if (!QDir().mkpath(plan_.descomprimido))
            throw ErrorVB(75, QStringLiteral("no se pudo crear la carpeta ") + plan_.descomprimido);
        estado_.CarpetaErrores = plan_.descomprimido;
        d.fin = ExisteArchivo(gUtil->ConBarra(leida_) + QStringLiteral("Control.dat")) ? Descompresion::Fin::Hecha
                                                                                    : Descompresion::Fin::SinControl;
        return true;
    }

    // A package that did not arrive whole: nothing of it is written. A request's caller tells
    // it with the request, which stays open for the branch's next answer; a package received by
    // hand is told by the run.
    bool Incompleto(const QString& que)
    {
        estado_.ErrorEnProceso = true;
        estado_.FalloPropio = true;
        fin_ = ResultadoRecepcion::Fin::Incompleta;
        estado_.MotivoFallo = QStringLiteral("el paquete ") + paquete_ + QLatin1Char(' ') + que;
        vista_.FijarActualizando(QStringLiteral("Paquete incompleto: no se recibi\u00f3 nada"));
        Avisar(estado_.MotivoFallo +
               QStringLiteral("; no se recibi\u00f3 nada: pida a la sucursal que env\u00ede el paquete de nuevo"));
        return false;
    }

    // The package could not be unpacked for a fault of this computer (no room, no permission,
    // no archiver): nothing is known of the package, which may be whole, and nothing of it
    // is written.
    bool FalloDeEstaComputadora(const QString& que)
    {
        estado_.ErrorEnProceso = true;
        estado_.FalloPropio = true;
        estado_.MotivoFallo = QStringLiteral("el paquete ") + paquete_ + QLatin1Char(' ') + que;
        Avisar(estado_.MotivoFallo + QStringLiteral("; no se recibi\u00f3 nada"));
        return false;
    }

    // Outside a request, what went wrong goes to the error log at once and, for a person, to
    // a box when the run lets its turn go; a request's caller tells it with the request.
    void Avisar(const QString& linea)
    {
        if (estado_.ProcesandoSolicitud)
            return;
        LineaLogError(ArchivoLogErrores(), QStringLiteral("RecepcionarPaquete"), linea, 0);
        if (manual_)
            avisos_.push_back({linea, vbCritical});
    }

    // What keeps a package from being applied as it stands, settled under the turn.
    enum class Falta {
        Nada,
        ElegirRemitente,   // by hand, several points of sale have its database
        SinOrden,          // it declares no number or no database: its order cannot be checked
        YaRecibido,        // the very package a finished reception received (recibidaAntes_)
    };

    // Who sent the package, and whether its order can be checked. A request's sender is its
    // route. By hand only its database is known: the one point of sale that has it, or, for
    // several, the one a person chooses; a database no point of sale has stands for its sender.
    // A package without its number (an earlier sender's) or its database cannot be ordered among
    // its sender's: by hand a person may receive it all the same, unless it is the very package
    // a finished reception received.
    Falta RemitenteYNumero()
    {
        bool numero = false;
        const qint64 n = TransmisionDeclarada(carpeta_).toLongLong(&numero);
        declarada_ = numero ? std::optional<qint64>(n) : std::nullopt;
        if (!remitente_) {
            if (DeUnaRuta()) {
                remitente_ = Remitente{estado_.RutaSolicitud, origen_};
            } else {
                candidatos_ = PuntosDeVentaDeBase(origen_);
                if (candidatos_.size() > 1)
                    return Falta::ElegirRemitente;
                remitente_ = Remitente{candidatos_.empty() ? QString() : candidatos_.front().ruta, origen_};
            }
        }
        if ((declarada_ && !ClaveRemitente(origen_).isEmpty()) || sinOrdenAceptado_)
            return Falta::Nada;
        recibidaAntes_ = RecepcionDelPaquete(*remitente_, declarada_, digesto_, paquete_);
        return recibidaAntes_.isEmpty() ? Falta::SinOrden : Falta::YaRecibido;
    }

    // Whether the package answers a request of a route, which is its sender; otherwise it came
    // by hand (a file in the window, a host's package file). The route of a request the window
    // received before is no sender of a file received after it.
    bool DeUnaRuta() const { return estado_.ProcesandoSolicitud && !estado_.RutaSolicitud.trimmed().isEmpty(); }

    // By hand, a package whose content a finished reception received is that package again,
    // whatever sender a person would choose for it: told before anything is asked, so that
    // nobody chooses for nothing and no second sender records it. A request's package is its
    // route's, and the route's own receptions tell it (RemitenteYNumero, EnOrden).
    bool RecibidoPorContenido()
    {
        if (DeUnaRuta())
            return false;
        if (digesto_.isEmpty())
            digesto_ = DigestoArchivo(paquete_);
        const std::optional<PaqueteRecibido> antes = RecepcionDelContenido(digesto_);
        if (!antes)
            return false;
        recibidaAntes_ = antes->recepcion;
        recibidoDe_ = antes->remitente;
        return true;
    }

    // Why the order of a package cannot be checked, after "el paquete <name> ".
    QString PorQueSinOrden() const
    {
        if (ClaveRemitente(origen_).isEmpty())
            return QStringLiteral("no declara su base de datos de origen en CONTROL.DAT: no se puede saber qu\u00e9 sucursal "
                                  "lo envi\u00f3 ni comprobar que no sea anterior a los paquetes ya recibidos de ella");
        return QStringLiteral("no declara su n\u00famero de transmisi\u00f3n en CONTROL.DAT (\"%1\"): no se puede comprobar que "
                              "no sea anterior a los paquetes ya recibidos de %2")
            .arg(TransmisionDeclarada(carpeta_), NombreRemitente(*remitente_));
    }

    // The person chooses which of the points of sale that share the package's database sent it,
    // from the list lookup over them; false when nobody chose.
    bool ElegirRemitente()
    {
        const QString texto =
            QStringLiteral("El paquete %1 es de la base de datos %2, que tienen %3 puntos de venta (%4): elija en la lista "
                           "cu\u00e1l lo envi\u00f3. Cada punto de venta numera sus propios env\u00edos y esta casa central "
                           "aplica los de cada uno en el orden de sus n\u00fameros.")
                .arg(paquete_, origen_.trimmed())
                .arg(candidatos_.size())
                .arg(NombresDePuntosDeVenta(candidatos_));
        if (MsgBox(texto, vbOKCancel + vbQuestion, kAviso) != vbOK) {
            sinEleccion_ = QStringLiteral("no se eligi\u00f3 cu\u00e1l lo envi\u00f3: a la pregunta se respondi\u00f3 Cancelar");
            return false;
        }
        QStringList codigos;
        for (const PuntoDeVenta& p : candidatos_)
            codigos << Texto(p.codigo);
        gConsulta->CampoDevuelto = QStringLiteral("CODIGO");
        gConsulta->TituloLista = QStringLiteral("Elija el punto de venta que envi\u00f3 el paquete ") + NombreEnRuta(paquete_);
        gConsulta->ConsultaSearch(QStringLiteral("SELECT CODIGO, DESCRIPCION, SUCURSAL, DBNAME FROM V_TA_TPV WHERE CODIGO IN (") +
                                  codigos.join(QLatin1Char(',')) + QStringLiteral(") ORDER BY CODIGO"));
        const QString elegido = gConsulta->ValorDevuelto.trimmed();
        for (const PuntoDeVenta& p : candidatos_)
            if (!elegido.isEmpty() && p.codigo.trimmed().compare(elegido, Qt::CaseInsensitive) == 0) {
                remitente_ = Remitente{p.ruta, origen_};
                return true;
            }
        sinEleccion_ = QStringLiteral("en la lista no se eligi\u00f3 ninguno");
        return false;
    }

    // The person is told that the package's order cannot be checked; true when they receive it
    // all the same (No is the default).
    bool RecibirSinOrden()
    {
        const QString texto = QStringLiteral("El paquete ") + paquete_ + QLatin1Char(' ') + PorQueSinOrden() +
                              QStringLiteral(". Si es anterior a ellos, sus registros escriben valores viejos sobre los "
                                             "nuevos.\r\n\r\n\u00bfDesea recibirlo de todos modos?");
        if (MsgBox(texto, vbYesNo + vbExclamation + vbDefaultButton2, kAviso) != vbYes)
            return false;
        sinOrdenAceptado_ = true;
        return true;
    }

    // A package this run does not apply, told: the very package a finished reception received
    // (no failure: its rows are there), or one whose sender or order was not settled.
    bool SinAplicar(Falta falta)
    {
        if (falta == Falta::YaRecibido) {
            fin_ = ResultadoRecepcion::Fin::YaRecibida;
            vista_.FijarActualizando(QStringLiteral("Paquete ya recibido: no se recibi\u00f3 de nuevo"));
            if (manual_ && !estado_.ProcesandoSolicitud)
                avisos_.push_back({QStringLiteral("El paquete ") + paquete_ +
                                       QStringLiteral(" ya se recibi\u00f3 entero en la recepci\u00f3n ") + recibidaAntes_ +
                                       QStringLiteral(", de ") +
                                       NombreRemitente(recibidoDe_.value_or(remitente_.value_or(Remitente{{}, origen_}))) +
                                       QStringLiteral(": no se recibe de nuevo."),
                                   vbInformation});
            return false;
        }
        // Not applied until a person settles it: the run did not do its work.
        estado_.ErrorEnProceso = true;
        estado_.FalloPropio = true;
        fin_ = ResultadoRecepcion::Fin::SinRemitente;
        const QString nombre = QStringLiteral("el paquete ") + paquete_;
        if (falta == Falta::ElegirRemitente)
            estado_.MotivoFallo =
                nombre + QStringLiteral(" de la base de datos %1 no se aplica: esa base es de %2 puntos de venta (%3) y ")
                             .arg(origen_.trimmed())
                             .arg(candidatos_.size())
                             .arg(NombresDePuntosDeVenta(candidatos_)) +
                (manual_ ? sinEleccion_
                         : QStringLiteral("un paquete recibido por archivo no dice cu\u00e1l lo envi\u00f3: rec\u00edbalo en la "
                                          "ventana de recepci\u00f3n, que pregunta cu\u00e1l de ellos lo envi\u00f3"));
        else
            estado_.MotivoFallo = nombre + QLatin1Char(' ') + PorQueSinOrden() +
                                  (manual_ ? QStringLiteral("; no se aplica")
                                           : QStringLiteral("; no se aplica: rec\u00edbalo en la ventana de recepci\u00f3n, que "
                                                            "pregunta si se recibe igual"));
        vista_.FijarActualizando(QStringLiteral("Paquete no aplicado: no se recibi\u00f3 nada"));
        if (!manual_ || estado_.ProcesandoSolicitud) {
            Avisar(estado_.MotivoFallo);
            return false;
        }
        // The person who answered reads why nothing was received and how to receive it.
        LineaLogError(ArchivoLogErrores(), QStringLiteral("RecepcionarPaquete"), estado_.MotivoFallo, 0);
        avisos_.push_back({QStringLiteral("No se recibi\u00f3 nada: ") + estado_.MotivoFallo +
                               (falta == Falta::ElegirRemitente
                                    ? QStringLiteral(".\r\n\r\nPara recibirlo, pulse GRABAR de nuevo, Aceptar en la pregunta "
                                                     "y elija en la lista el punto de venta que lo envi\u00f3.")
                                    : QStringLiteral(".\r\n\r\nPara recibirlo de todos modos, pulse GRABAR de nuevo y "
                                                     "responda S\u00ed a la pregunta.")),
                           vbExclamation});
        return false;
    }

    // The turn is released at once; within a request the work folder goes to whoever closes
    // the request, so that a send waiting for the folder finds the request as the reception
    // left it: closed, or open for a new answer. Any other run lets the folder go here, and so
    // does a run about to ask the operator (`retener` false).
    void SoltarTurnoYCarpeta(bool retener = true)
    {
        confirmada_.reset();
        try {
            turno_.Soltar();
        } catch (const ErrorVB&) {
            // Released here all the same: the row is freed once it is seen abandoned.
        }
        if (retener && uso_ && estado_.ProcesandoSolicitud)
            estado_.CarpetaRetenida = std::move(uso_);
        uso_.reset();
    }

    EstadoRecepcion& estado_;
    VistaRecepcion& vista_;
    const ImportadorTabla& importar_;
    const ImportadorTabla& contar_;
    // What the run came to, once a phase decided it (before the phases' guard, which decides it
    // too); a run that got through every phase was received, or failed (ErrorEnProceso).
    std::optional<ResultadoRecepcion::Fin> fin_;
    TratamientoRecepcion paso_;
    const bool manual_;
    QString nroRecep_, paquete_, trabajo_;
    PlanDescompresion plan_;
    Arriendo turno_;
    std::optional<ado::Connection::LecturaConfirmada> confirmada_;   // while the turn is held
    std::unique_ptr<UsoCarpetaTrabajo> uso_;
    QString carpeta_;   // the unpack folder, once the package unpacked
    QString origen_;    // line 7 of its CONTROL.DAT
    QStringList tablasLog_;   // the tables its LOG.DAT names, each once
    QString pregunta_;  // the origin question's first line; "" when the origin needs no word
    std::optional<QString> origenAceptado_;   // the origin the operator said Yes to
    std::optional<Remitente> remitente_;      // who sent it, once settled
    std::optional<Remitente> recibidoDe_;     // by hand: the sender its content was received from before
    std::vector<PuntoDeVenta> candidatos_;    // by hand: the points of sale that have its database
    std::optional<qint64> declarada_;         // the number it declares, line 2 of its CONTROL.DAT
    bool sinOrdenAceptado_ = false;           // the person receives it though its order cannot be checked
    QString sinEleccion_;                     // by hand: why no point of sale was chosen, after "y "
    QString digesto_;                         // what the archive read holds, whatever its name
    QString leida_;                           // the folder the run read it in whole; "" when none
    struct Aviso {
        QString texto;
        int estilo;
    };
    std::vector<Aviso> avisos_;               // the boxes of the run, shown once it let its turn go
    bool cabecera_ = false;
    QString recibidaAntes_;                   // the finished reception that received this very package
    QString recepcion_;                       // the number of this run's header row, once written
};

} // namespace

ResultadoRecepcion RecepcionarPaquete(EstadoRecepcion& estado, VistaRecepcion& vista, const ImportadorTabla& importar,
                                      const ImportadorTabla& contar)
{
    // The window keeps processing events during the run; a second GRABAR must not nest a run,
    // and must not read as a reception that went well either.
    if (estado.RecepcionEnCurso) {
        estado.ErrorEnProceso = true;
        estado.FalloPropio = true;
        estado.MotivoFallo = QStringLiteral("otra recepcion en curso");
        return ResultadoFallido(estado, {});
    }
    const ado::MarcaEsperas desde;
    estado.RecepcionEnCurso = true;
    struct AlSalir {
        EstadoRecepcion& e;
        VistaRecepcion& v;
        ~AlSalir()
        {
            e.RecepcionEnCurso = false;
            v.BloquearSeleccion(false);
        }
    } alSalir{estado, vista};

    CorridaRecepcion corrida(estado, vista, importar, contar);
    // A package of another database that the operator declined is received no further.
    if (corrida.ArchivoConDatos() && corrida.Preparar() && corrida.EnOrden() &&
        (estado.ErrorEnProceso || (corrida.CabeceraYLog() && corrida.Importar() && corrida.CerrarRecepcion())))
        corrida.Terminar();
    corrida.MostrarAvisos();
    return corrida.Resultado(desde);
}

ResultadoRecepcion RecepcionarPaquete(EstadoRecepcion& estado, VistaRecepcion& vista)
{
    return RecepcionarPaquete(
        estado, vista, [&](const QString& carpeta, const QString& tabla) { ImportarTabla(estado, vista, carpeta, tabla); },
        [&](const QString& carpeta, const QString& tabla) { ContarTablaSinRecibir(estado, vista, carpeta, tabla); });
}
