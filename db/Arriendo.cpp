#include "Arriendo.h"

#include "ErrorVB.h"
#include "Errors.h"
#include "Esperas.h"
#include "LogError.h"
#include "Tipos.h"

#include <QCoreApplication>
#include <QDeadlineTimer>
#include <QFile>
#include <QSysInfo>
#include <QThread>
#include <QTimer>

#include <algorithm>
#include <atomic>
#include <ctime>
#include <functional>
#include <vector>

#include <unistd.h>

namespace {

const QString kTabla = QStringLiteral("QL_ARRIENDOS");
const QString kVistos = QStringLiteral("QL_ARRIENDOS_VISTOS");

// The kernel's start time of a process (clock ticks since boot), empty when it is gone: with
// the pid it names one process, even after the pid is given to another.
QString InicioDeProceso(qint64 pid)
{
    QFile f(QStringLiteral("/proc/%1/stat").arg(pid));
    if (!f.open(QIODevice::ReadOnly))
        return {};
    const QByteArray linea = f.readAll();
    // The command name, in parentheses, may hold blanks: fields are counted after its end.
    const qsizetype fin = linea.lastIndexOf(')');
    if (fin < 0)
        return {};
    const QList<QByteArray> campos = linea.mid(fin + 2).split(' ');
    constexpr int kInicio = 19;   // starttime, the 22nd field, counted from the 3rd
    return campos.size() > kInicio ? QString::fromLatin1(campos[kInicio]) : QString();
}

QString Arranque()
{
    QFile f(QStringLiteral("/proc/sys/kernel/random/boot_id"));
    return f.open(QIODevice::ReadOnly) ? QString::fromLatin1(f.readAll().trimmed()) : QString();
}

// The process namespace the pids of this process are seen in: containers on one kernel share
// its boot id, and maybe a host name, but not their processes.
QString EspacioDeProcesos()
{
    const QString enlace = QFile::symLinkTarget(QStringLiteral("/proc/self/ns/pid"));
    return enlace.isEmpty() ? QStringLiteral("-") : enlace.section(QLatin1Char('/'), -1);
}

// This computer in this boot, as a holder and as a watcher names it.
const QString& EstaComputadora()
{
    static const QString yo = QSysInfo::machineHostName() + QLatin1Char('|') + Arranque();
    return yo;
}

const QString& EsteEspacio()
{
    static const QString espacio = EspacioDeProcesos();
    return espacio;
}

// A failure on the lease tables in words that say what to do: the tables come with the
// database's creation script, and a login that may not write them cannot run any job.
[[noreturn]] void Relanzar(const ErrorVB& e)
{
    const bool falta = ado::FaltaTablaOColumna(e);
    const bool sinPermiso = ado::FaltaPermiso(e);
    if (falta)
        throw ErrorVB(e.Numero(),
                      QStringLiteral("la base de datos no tiene las tablas de arriendos QL_ARRIENDOS y QL_ARRIENDOS_VISTOS "
                                     "como este programa las usa: ejecute en ella schema/arriendos.sql (en Oracle, "
                                     "schema/arriendos-oracle.sql) [") +
                          e.Descripcion() + QLatin1Char(']'),
                      QStringLiteral("Arriendo"), e.EstadoSql(), e.CodigoNativo());
    if (sinPermiso)
        throw ErrorVB(e.Numero(),
                      QStringLiteral("el usuario de la base de datos no puede escribir los arriendos: otorguele SELECT, INSERT, "
                                     "UPDATE y DELETE sobre QL_ARRIENDOS y QL_ARRIENDOS_VISTOS (ver schema/arriendos.sql) [") +
                          e.Descripcion() + QLatin1Char(']'),
                      QStringLiteral("Arriendo"), e.EstadoSql(), e.CodigoNativo());
    throw e;
}

// The lease's own statements: they are the proof of the connection's fence, never proven by it.
template <typename F>
auto EnTablas(ado::Connection& cn, F&& f) -> decltype(f())
{
    const ado::Connection::SinCerca sinCerca(cn);
    try {
        return f();
    } catch (const ErrorVB& e) {
        Relanzar(e);
    }
}

struct Fila {
    bool existe = false;
    QString dueno;
    QDateTime desde, vence;
    int segundos = Arriendo::kSegundos;
    qint64 renovacion = 0;
};

Fila Leer(ado::Connection& cn, const QString& nombre)
{
    ado::Recordset rs = cn.Execute(QStringLiteral("SELECT DUENO, DESDE, VENCE, SEGUNDOS, RENOVACION FROM ") + kTabla +
                                       QStringLiteral(" WHERE NOMBRE = ?"),
                                   {Valor(nombre)});
    Fila f;
    if (!rs.EOF_()) {
        f.existe = true;
        f.dueno = rs.Fields(0).Value().Texto();
        f.desde = rs.Fields(1).Value().Fecha();
        f.vence = rs.Fields(2).Value().Fecha();
        f.segundos = int(rs.Fields(3).Value().Entero());
        f.renovacion = rs.Fields(4).Value().Entero();
    }
    return f;
}

// Whether a write that leaves the lease's row with the holder `dueno` (a take, a renewal) did.
// A statement that a cancel reached as it ended is done but may come back without its count:
// the row, read again on the same connection (inside the same transaction when one is open),
// tells. Only that take writes its holder's name, and a row that lost it never gets it back: a
// row that carries it once the statement ended was matched, and so written, by it.
bool QuedoDe(ado::Connection& cn, const QString& nombre, const QString& dueno, long tocadas)
{
    if (tocadas != ado::kCuentaDesconocida)
        return tocadas == 1;
    const Fila f = Leer(cn, nombre);
    return f.existe && f.dueno == dueno;
}

Arriendo::Titular TitularDe(const Fila& f)
{
    const QStringList partes = f.dueno.split(QLatin1Char('|'));
    Arriendo::Titular t;
    t.computadora = partes.value(0);
    t.proceso = partes.value(3).toLongLong();
    t.desde = f.desde;
    t.hasta = f.vence;
    return t;
}

// Whether this computer has seen the lease's renewal stand still for the lease's length, by
// its own clock. What it sees now is written down when it differs from what it saw before, so
// that the next look, by this run or a later one on this computer, counts from here.
bool QuietoDemasiado(ado::Connection& cn, const QString& nombre, const Fila& f)
{
    const QString yo = Arriendo::Observador();
    const qint64 ahora = Arriendo::Reloj();
    ado::Recordset rs = cn.Execute(QStringLiteral("SELECT DUENO, RENOVACION, VISTO FROM ") + kVistos +
                                       QStringLiteral(" WHERE NOMBRE = ? AND OBSERVADOR = ?"),
                                   {Valor(nombre), Valor(yo)});
    if (!rs.EOF_()) {
        if (rs.Fields(0).Value().Texto() == f.dueno && rs.Fields(1).Value().Entero() == f.renovacion)
            return ahora - rs.Fields(2).Value().Entero() >= std::max(1, f.segundos);
        rs.Close();
        cn.Execute(QStringLiteral("UPDATE ") + kVistos +
                       QStringLiteral(" SET DUENO = ?, RENOVACION = ?, VISTO = ? WHERE NOMBRE = ? AND OBSERVADOR = ?"),
                   {Valor(f.dueno), Valor(f.renovacion), Valor(ahora), Valor(nombre), Valor(yo)});
        return false;
    }
    rs.Close();
    try {
        // Another run of this computer may write the same sight at the same moment: looked for.
        const ado::RechazoPrevisto carrera(ado::ClaveDuplicada);
        cn.Execute(QStringLiteral("INSERT INTO ") + kVistos +
                       QStringLiteral(" (NOMBRE, OBSERVADOR, DUENO, RENOVACION, VISTO) VALUES (?, ?, ?, ?, ?)"),
                   {Valor(nombre), Valor(yo), Valor(f.dueno), Valor(f.renovacion), Valor(ahora)});
    } catch (const ErrorVB& e) {
        if (e.Numero() != ado::err::ViolacionIntegridad)
            throw;
    }
    return false;
}

void OlvidarVistas(ado::Connection& cn, const QString& nombre)
{
    cn.Execute(QStringLiteral("DELETE FROM ") + kVistos + QStringLiteral(" WHERE NOMBRE = ?"), {Valor(nombre)});
}

// The leases this process holds, renewed by one timer while the event loop runs.
std::vector<Arriendo*>& Vigentes()
{
    static std::vector<Arriendo*> vigentes;
    return vigentes;
}

// Leases this process gave up whose row could not be deleted: tried again at each tick while
// their connection lives, and free for this process meanwhile.
struct PorSoltar {
    std::weak_ptr<const void> vida;
    ado::Connection* cn;
    QString nombre, dueno;
};

std::vector<PorSoltar>& PendientesDeSoltar()
{
    static std::vector<PorSoltar> pendientes;
    return pendientes;
}

bool SoltadoAqui(const QString& nombre, const QString& dueno)
{
    return std::any_of(PendientesDeSoltar().begin(), PendientesDeSoltar().end(),
                       [&](const PorSoltar& p) { return p.nombre == nombre && p.dueno == dueno; });
}

// Deletes the row of a lease given up, with what computers saw of it: whether the row is no
// longer this holder's. A row another holder took stays, and so does what was seen of it.
bool BorrarFila(ado::Connection& cn, const QString& nombre, const QString& dueno)
{
    const ado::Connection::SinCerca sinCerca(cn);
    long tocadas = 0;
    cn.Execute(QStringLiteral("DELETE FROM ") + kTabla + QStringLiteral(" WHERE NOMBRE = ? AND DUENO = ?"),
               {Valor(nombre), Valor(dueno)}, &tocadas);
    if (tocadas == ado::kCuentaDesconocida) {
        // Done, its count lost with a cancel that reached it as it ended: the row tells.
        const Fila f = Leer(cn, nombre);
        if (f.existe && f.dueno == dueno)
            return false;
        tocadas = f.existe ? 0 : 1;
    }
    if (tocadas > 0)
        OlvidarVistas(cn, nombre);
    return true;
}

// Whether `dueno` names a process of this computer in this boot, in this process namespace:
// only such a holder is judged by its process.
bool EsDeAqui(const QStringList& partes)
{
    return partes.size() >= 5 && partes[0] + QLatin1Char('|') + partes[1] == EstaComputadora() && partes[2] == EsteEspacio();
}

bool ProcesoVivo(const QStringList& partes)
{
    bool ok = false;
    const qint64 pid = partes[3].toLongLong(&ok);
    return ok && InicioDeProceso(pid) == partes[4];
}

// Whether the holder of row `f` is gone. Only a holder that is provably this computer in this
// boot, in this process namespace, is judged by its process; every other one by its renewals.
bool Abandonado(ado::Connection& cn, const QString& nombre, const Fila& f)
{
    if (SoltadoAqui(nombre, f.dueno))
        return true;
    const QStringList partes = f.dueno.split(QLatin1Char('|'));
    if (EsDeAqui(partes))
        return !ProcesoVivo(partes);
    return QuietoDemasiado(cn, nombre, f);
}


QTimer* gTemporizador = nullptr;
bool gRenovando = false;

} // namespace

QString Arriendo::Titular::Texto() const
{
    QString texto = QStringLiteral("la computadora ") + computadora + QStringLiteral(" (proceso ") + QString::number(proceso);
    if (desde.isValid())
        texto += QStringLiteral(", desde ") + desde.toString(QStringLiteral("dd/MM/yyyy HH:mm:ss"));
    if (hasta.isValid())
        texto += QStringLiteral(", hasta ") + hasta.toString(QStringLiteral("dd/MM/yyyy HH:mm:ss"));
    return texto + QStringLiteral(" de su reloj)");
}

QString Arriendo::ProcesoDe(qint64 pid)
{
    const QString inicio = InicioDeProceso(pid);
    if (inicio.isEmpty())
        return {};
    return EstaComputadora() + QLatin1Char('|') + EsteEspacio() + QLatin1Char('|') + QString::number(pid) +
           QLatin1Char('|') + inicio;
}

bool Arriendo::ProcesoTerminado(const QString& proceso)
{
    const QStringList partes = proceso.split(QLatin1Char('|'));
    return EsDeAqui(partes) && !ProcesoVivo(partes);
}

QString Arriendo::Observador() { return EstaComputadora(); }

qint64 Arriendo::Reloj()
{
    // Counted from this boot, so that setting the date on this computer does not age a lease.
    timespec t{};
    ::clock_gettime(CLOCK_BOOTTIME, &t);
    return qint64(t.tv_sec);
}

namespace {

// A holder name of its own for every lease this process takes.
QString NuevoDueno()
{
    static const QString proceso = Arriendo::ProcesoDe(::getpid());
    static std::atomic<qint64> siguiente{0};
    return proceso + QLatin1Char('|') + QString::number(++siguiente);
}

} // namespace

Arriendo::Arriendo(ado::Connection* cn, QString nombre, QString dueno, int segundos)
    : cn_(cn), nombre_(std::move(nombre)), dueno_(std::move(dueno)), segundos_(segundos)
{
    renovado_.start();
    Registrar();
}

Arriendo Arriendo::Tomar(ado::Connection& cn, const QString& nombre, int segundos, Titular* ocupante)
{
    return EnTablas(cn, [&]() -> Arriendo {
        const QString yo = NuevoDueno();
        // The row is this run's as soon as it is written: its owner comes first, so that a
        // failure of what follows gives the row up instead of leaving it held by a live process.
        const auto tomado = [&] {
            Arriendo arriendo(&cn, nombre, yo, segundos);
            OlvidarVistas(cn, nombre);
            return arriendo;
        };
        // Another run may insert or take the row between our read and our write: each write
        // checks what it read, and a lost race reads again.
        for (int intento = 0; intento < 5; ++intento) {
            const Fila f = Leer(cn, nombre);
            const QDateTime ahora = QDateTime::currentDateTime();
            const std::vector<Valor> datos = {Valor(yo), Valor(ahora), Valor(ahora.addSecs(segundos)), Valor(segundos)};
            if (!f.existe) {
                try {
                    // A race lost is the key of the row another run inserted first: looked for.
                    const ado::RechazoPrevisto carrera(ado::ClaveDuplicada);
                    cn.Execute(QStringLiteral("INSERT INTO ") + kTabla +
                                   QStringLiteral(" (NOMBRE, DUENO, DESDE, VENCE, SEGUNDOS, RENOVACION) VALUES (?, ?, ?, ?, ?, 0)"),
                               {Valor(nombre), datos[0], datos[1], datos[2], datos[3]});
                } catch (const ErrorVB&) {
                    if (!Leer(cn, nombre).existe)
                        throw;   // not a race: the insert itself failed
                    continue;
                }
                return tomado();
            }
            if (!Abandonado(cn, nombre, f)) {
                if (ocupante)
                    *ocupante = TitularDe(f);
                return {};
            }
            long tocadas = 0;
            cn.Execute(QStringLiteral("UPDATE ") + kTabla +
                           QStringLiteral(" SET DUENO = ?, DESDE = ?, VENCE = ?, SEGUNDOS = ?, RENOVACION = 0 "
                                          "WHERE NOMBRE = ? AND DUENO = ? AND RENOVACION = ?"),
                       {datos[0], datos[1], datos[2], datos[3], Valor(nombre), Valor(f.dueno), Valor(f.renovacion)},
                       &tocadas);
            if (QuedoDe(cn, nombre, yo, tocadas)) {
                // A row this process gave up and could not delete is now the new holder's; any
                // other row was a holder's that is gone.
                const bool propia = SoltadoAqui(nombre, f.dueno);
                std::erase_if(PendientesDeSoltar(), [&](const PorSoltar& p) { return p.nombre == nombre && p.dueno == f.dueno; });
                Arriendo arriendo = tomado();
                if (!propia)
                    arriendo.relevado_ = TitularDe(f);
                return arriendo;
            }
        }
        return {};
    });
}

bool Arriendo::Renovar()
{
    if (!cn_ || perdido_)
        return false;
    const bool renovado = EnTablas(*cn_, [&] {
        long tocadas = 0;
        cn_->Execute(QStringLiteral("UPDATE ") + kTabla +
                         QStringLiteral(" SET RENOVACION = RENOVACION + 1, VENCE = ? WHERE NOMBRE = ? AND DUENO = ?"),
                     {Valor(QDateTime::currentDateTime().addSecs(segundos_)), Valor(nombre_), Valor(dueno_)}, &tocadas);
        return QuedoDe(*cn_, nombre_, dueno_, tocadas);
    });
    renovado_.start();
    perdido_ = !renovado;
    return !perdido_;
}

void Arriendo::Confirmar(const QString& paso)
{
    if (!Renovar())
        throw RechazoPorArriendo(QStringLiteral("Esta corrida perdi\u00f3 su arriendo ") + nombre_ +
                                 QStringLiteral(" en la base de datos: ") + ComoSePerdio() +
                                 QStringLiteral("; esta se detiene antes de ") + paso +
                                 QStringLiteral(" sin cambiar nada m\u00e1s"));
}

QString Arriendo::ComoSePerdio() const
{
    const QString nadie = QString::fromLatin1(kNadieLoTiene);
    if (!cn_)
        return QStringLiteral("no lo ten\u00eda");
    // Only what the row says now is told: a row gone, or held by a run that is gone too, was
    // lost without anyone having the work; a row with another holder was taken by it. Read
    // without writing: the run changes nothing more, the watchers' table included.
    try {
        return EnTablas(*cn_, [&] {
            const Fila f = Leer(*cn_, nombre_);
            if (!f.existe)
                return QStringLiteral("su fila ya no est\u00e1 (venci\u00f3 o la borraron) y ") + nadie;
            if (SoltadoAqui(nombre_, f.dueno) || Arriendo::ProcesoTerminado(f.dueno))
                return QStringLiteral("venci\u00f3, lo tom\u00f3 una corrida que ya termin\u00f3 y ") + nadie;
            return QStringLiteral("lo tiene ahora ") + TitularDe(f).Texto();
        });
    } catch (const ErrorVB& e) {
        return QStringLiteral("venci\u00f3 o lo tom\u00f3 otra corrida (no se pudo leer qui\u00e9n lo tiene: ") +
               e.Descripcion() + QLatin1Char(')');
    }
}

void Arriendo::ConfirmarEn(ado::Connection& cn, const QString& paso)
{
    const std::vector<Arriendo*> vigentes = Vigentes();
    for (Arriendo* a : vigentes)
        if (a->cn_ == &cn)
            a->Confirmar(paso);
}

void Arriendo::Soltar()
{
    if (!cn_)
        return;
    Olvidar();
    ado::Connection* cn = std::exchange(cn_, nullptr);
    const QString dueno = std::exchange(dueno_, QString());
    if (std::exchange(perdido_, false))
        return;   // the row is another holder's
    const auto masTarde = [&] {
        PendientesDeSoltar().push_back({cn->Vida(), cn, nombre_, dueno});
        Latir(segundos_ * 250);
    };
    try {
        if (!BorrarFila(*cn, nombre_, dueno))
            masTarde();   // read again, still this holder's: deleted at a later tick
    } catch (const ErrorVB&) {
        masTarde();
        throw;
    }
}

void Arriendo::SoltarSinErrores() noexcept
{
    try {
        Soltar();
    } catch (...) {
        // Kept for a later try; free for this process meanwhile.
    }
}

bool Arriendo::EnUso(ado::Connection& cn, const QString& nombre, Titular* ocupante)
{
    return EnTablas(cn, [&] {
        const Fila f = Leer(cn, nombre);
        if (!f.existe || Abandonado(cn, nombre, f))
            return false;
        if (ocupante)
            *ocupante = TitularDe(f);
        return true;
    });
}

QStringList Arriendo::EnUsoConPrefijo(ado::Connection& cn, const QString& prefijo)
{
    QStringList nombres;
    EnTablas(cn, [&] {
        // "_" and "%" in the prefix match more than themselves: the exact prefix is kept below.
        ado::Recordset rs = cn.Execute(QStringLiteral("SELECT NOMBRE FROM ") + kTabla + QStringLiteral(" WHERE NOMBRE LIKE ?"),
                                       {Valor(prefijo + QLatin1Char('%'))});
        for (; !rs.EOF_(); rs.MoveNext())
            if (const QString nombre = rs.Fields(0).Value().Texto(); nombre.startsWith(prefijo))
                nombres << nombre;
    });
    nombres.removeIf([&](const QString& nombre) { return !EnUso(cn, nombre); });
    return nombres;
}

void Arriendo::Cercar(ado::Connection& cn)
{
    const bool cercada = std::any_of(Vigentes().begin(), Vigentes().end(), [&](const Arriendo* a) { return a->cn_ == &cn; });
    cn.FijarCerca(cercada ? std::function<void()>([&cn] { ConfirmarEn(cn, QStringLiteral("grabar lo que estaba escribiendo")); })
                          : std::function<void()>());
}

void Arriendo::Registrar()
{
    Vigentes().push_back(this);
    Cercar(*cn_);
    // A quarter of the shortest lease: three renewals may be missed before anyone may take over.
    Latir(segundos_ * 250);
}

void Arriendo::Latir(int ms)
{
    if (!QCoreApplication::instance())
        return;
    if (!gTemporizador) {
        gTemporizador = new QTimer(QCoreApplication::instance());
        QObject::connect(gTemporizador, &QTimer::timeout, [] { RenovarPendientes(); });
    }
    // A running timer keeps its pace: started again, its next tick would come later than due.
    ms = std::max(ms, 1000);
    if (gTemporizador->isActive() && gTemporizador->interval() <= ms)
        return;
    gTemporizador->start(ms);
}

void Arriendo::Olvidar()
{
    std::erase(Vigentes(), this);
    Cercar(*cn_);
    // Releases that failed are tried again at the ticks.
    if (Vigentes().empty() && PendientesDeSoltar().empty() && gTemporizador)
        gTemporizador->stop();
}

void Arriendo::RenovarPendientes() noexcept
{
    // The timer fires between the run's own statements; what the connection says of the last
    // of them stays as it was for the code that reads it.
    if (gRenovando)
        return;
    gRenovando = true;
    const auto conservandoErrores = [](ado::Connection& cn, const auto& f) {
        const ado::Errors errores = cn.Errors();
        try {
            f();
        } catch (...) {
            // Tried again at the next tick; a lease lost meanwhile is found by the run's own check.
        }
        cn.Errors() = errores;
    };
    const std::vector<Arriendo*> vigentes = Vigentes();
    for (Arriendo* a : vigentes) {
        // Every tick renews: only a lease the run itself renewed within half a tick is left.
        if (!a->cn_ || a->perdido_ || a->renovado_.elapsed() < qint64(a->segundos_) * 125)
            continue;
        conservandoErrores(*a->cn_, [a] { a->Renovar(); });
    }
    std::vector<PorSoltar>& pendientes = PendientesDeSoltar();
    for (size_t i = 0; i < pendientes.size();) {
        PorSoltar& p = pendientes[i];
        const auto vida = p.vida.lock();
        if (!vida) {
            pendientes.erase(pendientes.begin() + qsizetype(i));
            continue;
        }
        // Inside a transaction of the run, the delete would share its fate: left for a later tick.
        bool hecho = false;
        if (p.cn->NivelTransaccion() == 0)
            conservandoErrores(*p.cn, [&] { hecho = BorrarFila(*p.cn, p.nombre, p.dueno); });
        if (hecho)
            pendientes.erase(pendientes.begin() + qsizetype(i));
        else
            ++i;
    }
    if (Vigentes().empty() && pendientes.empty() && gTemporizador)
        gTemporizador->stop();
    gRenovando = false;
}

Arriendo::~Arriendo() { SoltarSinErrores(); }

Arriendo::Arriendo(Arriendo&& otro) noexcept
    : cn_(std::exchange(otro.cn_, nullptr)), nombre_(std::move(otro.nombre_)), dueno_(std::move(otro.dueno_)),
      segundos_(otro.segundos_), perdido_(std::exchange(otro.perdido_, false)), renovado_(otro.renovado_),
      relevado_(std::exchange(otro.relevado_, std::nullopt))
{
    if (cn_) {
        std::replace(Vigentes().begin(), Vigentes().end(), &otro, this);
    }
}

Arriendo& Arriendo::operator=(Arriendo&& otro) noexcept
{
    if (this != &otro) {
        SoltarSinErrores();
        cn_ = std::exchange(otro.cn_, nullptr);
        nombre_ = std::move(otro.nombre_);
        dueno_ = std::move(otro.dueno_);
        segundos_ = otro.segundos_;
        perdido_ = std::exchange(otro.perdido_, false);
        renovado_ = otro.renovado_;
        relevado_ = std::exchange(otro.relevado_, std::nullopt);
        if (cn_)
            std::replace(Vigentes().begin(), Vigentes().end(), &otro, this);
    }
    return *this;
}

Arriendo EsperarTurno(ado::Connection& cn, const EsperaDeTurno& e)
{
    QElapsedTimer espera;
    espera.start();
    QString dicho;   // the holder last named on standard output
    for (;;) {
        Arriendo::Titular quien;
        Arriendo turno = Arriendo::Tomar(cn, e.nombre, Arriendo::kSegundos, &quien);
        if (turno.Tomado()) {
            // Taken from a holder seen gone: said, as the wait was.
            if (const auto& relevado = turno.Relevado()) {
                const QString linea = QStringLiteral("Turno tomado: ") + e.relevado.arg(relevado->Texto());
                if (e.mostrar)
                    e.mostrar(linea);
                if (e.desatendido)
                    LineaTerminal(linea);
            }
            return turno;
        }
        const QString ocupado = e.ocupado + QStringLiteral(", en ") + quien.Texto();
        if (e.mostrar)
            e.mostrar(QStringLiteral("Esperando el turno: ") + ocupado);
        const QString titular = quien.computadora + QLatin1Char('|') + QString::number(quien.proceso);
        if (e.desatendido && titular != dicho)
            LineaTerminal(QStringLiteral("Esperando el turno: ") + ocupado +
                          QStringLiteral("; se espera hasta %1 minutos").arg(EsperaDeTurno::kMaximaMs / 60000));
        dicho = titular;
        if (e.desistir && e.desistir(ocupado))
            return {};
        if (e.desatendido && espera.hasExpired(EsperaDeTurno::kMaximaMs))
            throw RechazoPorArriendo(ocupado + e.desistido);
        // Half a second between looks, the event loop turning meanwhile.
        const QDeadlineTimer pausa(500);
        while (!pausa.hasExpired()) {
            if (e.procesarEventos)
                e.procesarEventos();
            else if (QCoreApplication::instance())
                QCoreApplication::processEvents(QEventLoop::AllEvents, 50);
            QThread::msleep(50);
        }
    }
}
