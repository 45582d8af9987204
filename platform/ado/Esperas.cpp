#include "Esperas.h"

#include "ErrorVB.h"
#include "Errors.h"
#include "LogError.h"

#include <QSet>

#include <algorithm>
#include <chrono>
#include <condition_variable>
#include <deque>
#include <map>
#include <mutex>
#include <thread>

namespace ado {

namespace {

struct Vencidas {
    std::mutex cerrojo;
    QSet<QString> claves;
    QString primera;   // EsperaAgotada's answer
    QString propio;    // FalloPropio's answer
    MarcaEsperas::Cuenta cuenta;   // every wait given up, failure of the run's own and refusal
};

Vencidas& LasVencidas()
{
    static Vencidas v;
    return v;
}

// The innermost RechazoPrevisto of this thread: statements run on the thread that asked.
thread_local const RechazoPrevisto* tPrevisto = nullptr;
// The innermost AvisoDeBloqueos of this thread.
thread_local AvisoDeBloqueos* tAvisoBloqueos = nullptr;

} // namespace

QString EsperaAgotada()
{
    Vencidas& v = LasVencidas();
    const std::lock_guard<std::mutex> l(v.cerrojo);
    return v.primera;
}

QString FalloPropio()
{
    Vencidas& v = LasVencidas();
    const std::lock_guard<std::mutex> l(v.cerrojo);
    return v.propio;
}

MarcaEsperas::Cuenta MarcaEsperas::Ahora()
{
    Vencidas& v = LasVencidas();
    const std::lock_guard<std::mutex> l(v.cerrojo);
    return v.cuenta;
}

bool MarcaEsperas::SoloBloqueo() const
{
    const Cuenta ahora = Ahora();
    return ahora.agotadas > desde_.agotadas && ahora.propios == desde_.propios && ahora.rechazos == desde_.rechazos;
}

bool MarcaEsperas::ConBloqueo() const
{
    return Ahora().agotadas > desde_.agotadas;
}

RechazoPrevisto::RechazoPrevisto() : anterior_(tPrevisto)
{
    tPrevisto = this;
}

RechazoPrevisto::RechazoPrevisto(std::function<bool(const Error&)> cual) : cual_(std::move(cual)), anterior_(tPrevisto)
{
    tPrevisto = this;
}

RechazoPrevisto::~RechazoPrevisto()
{
    tPrevisto = anterior_;
}

bool RechazoPrevisto::Acepta(const Error& e) const
{
    return !cual_ || cual_(e) || (anterior_ && anterior_->Acepta(e));
}

QString MotivoDeSolapamiento()
{
    Vencidas& v = LasVencidas();
    const std::lock_guard<std::mutex> l(v.cerrojo);
    return v.propio.isEmpty() ? v.primera : QString();
}

bool RechazoPorContenido(const Errors& errores, Motor motor)
{
    if (FalloPorBloqueo(errores))
        return false;
    return std::any_of(errores.begin(), errores.end(),
                       [&](const Error& e) { return e.NativeError != nativo::SinEspacio && detalle::EsRechazo(e, motor); });
}

AvisoDeBloqueos::AvisoDeBloqueos(QString rutina) : rutina_(std::move(rutina)), anterior_(tAvisoBloqueos)
{
    tAvisoBloqueos = this;
}

AvisoDeBloqueos::~AvisoDeBloqueos()
{
    tAvisoBloqueos = anterior_;
    for (const QString& fallo : orden_)
        if (const qint64 mas = callados_.value(fallo); mas > 0)
            LineaLogError(ArchivoLogErrores(), rutina_, QStringLiteral("%1 veces m\u00e1s: ").arg(mas) + fallo, 0);
}

bool AvisoDeBloqueos::Decir(const Errors& errores)
{
    if (errores.Count() == 0 || !FalloPorBloqueo(errores))
        return true;
    return Contar(errores.Item(0).Description.trimmed());
}

bool AvisoDeBloqueos::Decir(const ErrorVB& e)
{
    return !FalloPorBloqueo(e) || Contar(e.Descripcion().trimmed());
}

AvisoDeBloqueos* AvisoDeBloqueos::Activo(const QString& rutina)
{
    for (AvisoDeBloqueos* a = tAvisoBloqueos; a; a = a->anterior_)
        if (a->rutina_ == rutina)
            return a;
    return nullptr;
}

bool AvisoDeBloqueos::Contar(const QString& fallo)
{
    const auto it = callados_.find(fallo);
    if (it == callados_.end()) {
        callados_.insert(fallo, 0);
        orden_ << fallo;
        return true;
    }
    ++*it;
    return false;
}

namespace detalle {

qint64 PlazoEspera(const QString& clave, long segundos)
{
    {
        Vencidas& v = LasVencidas();
        const std::lock_guard<std::mutex> l(v.cerrojo);
        if (v.claves.contains(clave))
            return 0;
    }
    return 1000 * qint64(segundos <= 0 ? kEsperaMaxima : std::min(segundos, kEsperaMaxima));
}

void EsperaVencida(const QString& clave, const QString& motivo)
{
    Vencidas& v = LasVencidas();
    const std::lock_guard<std::mutex> l(v.cerrojo);
    ++v.cuenta.agotadas;
    if (v.claves.contains(clave))
        return;
    v.claves.insert(clave);
    if (v.primera.isEmpty())
        v.primera = motivo;
}

void FalloPropioDe(const QString& motivo)
{
    Vencidas& v = LasVencidas();
    const std::lock_guard<std::mutex> l(v.cerrojo);
    ++v.cuenta.propios;
    if (v.propio.isEmpty())
        v.propio = motivo;
}

bool EsRechazo(const Error& e, Motor motor)
{
    if (e.SQLState.startsWith(QLatin1String("22")) || e.SQLState.startsWith(QLatin1String("23")) ||
        e.SQLState.startsWith(QLatin1String("42")))
        return true;
    switch (motor) {
    case Motor::SqlServer: return e.NativeError >= 50000;
    case Motor::Oracle: return e.NativeError >= 20000 && e.NativeError <= 20999;
    case Motor::Sqlite: return false;
    }
    return false;
}

void Rechazado(const Error& e)
{
    if (tPrevisto && tPrevisto->Acepta(e))
        return;
    Vencidas& v = LasVencidas();
    const std::lock_guard<std::mutex> l(v.cerrojo);
    ++v.cuenta.rechazos;
}

void OlvidarEsperas()
{
    Vencidas& v = LasVencidas();
    const std::lock_guard<std::mutex> l(v.cerrojo);
    v.claves.clear();
    v.primera.clear();
    v.propio.clear();
    v.cuenta = {};
}

QString LineaEspera(const QString& base, const QString& motivo, qint64 plazoMs)
{
    return QStringLiteral("Esperando la base de datos %1: %2 (se espera hasta %3 s)").arg(base, motivo).arg(plazoMs / 1000);
}

bool Cancelacion::Volvio() const
{
    const std::lock_guard<std::mutex> l(cerrojo_);
    return vuelta_;
}

bool Cancelacion::EsperarHasta(std::chrono::steady_clock::time_point hasta) const
{
    std::unique_lock<std::mutex> l(cerrojo_);
    return volvio_.wait_until(l, hasta, [&] { return vuelta_; });
}

void Cancelacion::Marcar()
{
    const std::lock_guard<std::mutex> l(cerrojo_);
    vuelta_ = true;
    volvio_.notify_all();
}

bool Puerta::Entrar()
{
    const std::lock_guard<std::mutex> l(cerrojo_);
    entrada_ = !cerrada_;
    return entrada_;
}

bool Puerta::Cerrar()
{
    const std::lock_guard<std::mutex> l(cerrojo_);
    cerrada_ = true;
    return entrada_;
}

namespace {

using Reloj = std::chrono::steady_clock;

// The thread that prints the watch's lines, in the order they come. A terminal that does not
// take them (a full pipe) holds up this thread alone.
class Pregonero {
public:
    static Pregonero& Uno()
    {
        static Pregonero* uno = new Pregonero;   // never destroyed: its thread may still wait at exit
        return *uno;
    }

    // Queues a line: its number, for Esperar.
    quint64 Decir(QString linea)
    {
        const std::lock_guard<std::mutex> l(cerrojo_);
        cola_.push_back(std::move(linea));
        hay_.notify_all();
        return ++puestas_;
    }

    // Waits until the line `numero` was printed, or `hasta`.
    void Esperar(quint64 numero, Reloj::time_point hasta)
    {
        std::unique_lock<std::mutex> l(cerrojo_);
        hay_.wait_until(l, hasta, [&] { return dichas_ >= numero; });
    }

private:
    Pregonero()
    {
        std::thread([this] { Pregonar(); }).detach();
    }

    void Pregonar()
    {
        std::unique_lock<std::mutex> l(cerrojo_);
        for (;;) {
            hay_.wait(l, [&] { return !cola_.empty(); });
            const QString linea = std::move(cola_.front());
            cola_.pop_front();
            l.unlock();
            LineaTerminal(linea);
            l.lock();
            ++dichas_;
            hay_.notify_all();
        }
    }

    std::mutex cerrojo_;
    std::condition_variable hay_;
    std::deque<QString> cola_;
    quint64 puestas_ = 0;
    quint64 dichas_ = 0;
};

// How long a watch that ends waits for its lines to be printed: a terminal that takes longer
// than this for a line is not taking them.
constexpr auto kEsperaLineas = std::chrono::seconds(1);

// The thread that keeps the time of the calls blocked in a driver. Each call is put down with
// the moment its line is due and, when it can be cancelled, the moment it is; the thread sleeps
// until the earliest moment still ahead, and is woken only when a call put down is due before
// that. It holds its lock only to look at the calls: it prints through the Pregonero and
// calls each cancel on a thread of its own, so that neither a terminal nor a driver that blocks
// holds up a call that begins or ends. It lives as long as the process, and so does what it
// uses.
class Vigia {
public:
    static Vigia& Uno()
    {
        static Vigia* vigia = new Vigia;   // never destroyed: its thread may still wait at exit
        return *vigia;
    }

    quint64 Anotar(QString linea, qint64 corteMs, std::function<void()> cancelar, QString trabada)
    {
        const auto ahora = Reloj::now();
        Pendiente p;
        p.aviso = ahora + std::chrono::seconds(kAvisoEspera);
        p.linea = std::move(linea);
        if (cancelar) {
            p.corte = ahora + std::chrono::milliseconds(std::max<qint64>(0, corteMs));
            p.cancelar = std::move(cancelar);
            p.trabada = std::move(trabada);
        }
        const auto antes = std::min(p.aviso, p.corte);
        std::lock_guard<std::mutex> l(cerrojo_);
        const quint64 id = ++ultimo_;
        pendientes_.emplace(id, std::move(p));
        if (antes < despierta_)
            hay_.notify_one();
        return id;
    }

    // Takes the call off. A cancel that reached the call (`alcanzo`) is waited for until its
    // bound; one that has not returned by then is told, if the thread has not told it yet. One
    // that did not reach it never will (its Puerta is closed): it is not waited for. Once this
    // returns, `cancelar` is never called again: the thread calls it only while the call is put
    // down.
    Corte Borrar(quint64 id, bool alcanzo, std::shared_ptr<const Cancelacion>& cancelacion)
    {
        std::unique_lock<std::mutex> l(cerrojo_);
        auto it = pendientes_.find(id);
        if (it == pendientes_.end())
            return Corte::Ninguno;
        Corte corte = Corte::Ninguno;
        if (const std::shared_ptr<Cancelacion> c = alcanzo ? it->second.cancelacion : nullptr) {
            const auto hasta = it->second.trabadaEn;
            l.unlock();
            const bool volvio = c->EsperarHasta(hasta);
            l.lock();
            it = pendientes_.find(id);   // only this call takes it off
            Pendiente& p = it->second;
            if (!volvio && !p.trabadaDicha) {
                p.trabadaDicha = true;
                p.ultimaLinea = Pregonero::Uno().Decir(p.trabada);
            }
            cancelacion = c;
            corte = volvio ? Corte::Hecho : Corte::Trabado;
        }
        const quint64 ultimaLinea = it->second.ultimaLinea;
        pendientes_.erase(it);
        l.unlock();
        if (ultimaLinea > 0)
            Pregonero::Uno().Esperar(ultimaLinea, Reloj::now() + kEsperaLineas);
        return corte;
    }

private:
    struct Pendiente {
        Reloj::time_point aviso;                        // when its line is due
        QString linea;
        bool dicha = false;
        Reloj::time_point corte = Reloj::time_point::max();   // when it is cancelled
        std::function<void()> cancelar;                 // empty: never
        std::shared_ptr<Cancelacion> cancelacion;       // once called
        Reloj::time_point trabadaEn;                    // when a cancel not returned is told
        QString trabada;
        bool trabadaDicha = false;
        quint64 ultimaLinea = 0;                        // the Pregonero's number of its last line
    };

    Vigia()
    {
        std::thread([this] { Vigilar(); }).detach();
    }

    void Vigilar()
    {
        std::unique_lock<std::mutex> l(cerrojo_);
        for (;;) {
            const auto ahora = Reloj::now();
            auto siguiente = Reloj::time_point::max();
            for (auto& [id, p] : pendientes_) {
                if (!p.dicha) {
                    if (p.aviso <= ahora) {
                        p.dicha = true;
                        p.ultimaLinea = Pregonero::Uno().Decir(p.linea);
                    } else {
                        siguiente = std::min(siguiente, p.aviso);
                    }
                }
                if (p.cancelar && !p.cancelacion) {
                    if (p.corte <= ahora) {
                        Cancelar(p, ahora);
                    } else {
                        siguiente = std::min(siguiente, p.corte);
                    }
                }
                if (p.cancelacion && !p.trabadaDicha && !p.cancelacion->Volvio()) {
                    if (p.trabadaEn <= ahora) {
                        p.trabadaDicha = true;
                        p.ultimaLinea = Pregonero::Uno().Decir(p.trabada);
                    } else {
                        siguiente = std::min(siguiente, p.trabadaEn);
                    }
                }
            }
            // A time of its own: the call it came from may be taken off while the thread sleeps.
            despierta_ = siguiente;
            if (siguiente == Reloj::time_point::max())
                hay_.wait(l);
            else
                hay_.wait_until(l, siguiente);
        }
    }

    // The cancel runs on a thread of its own, which keeps what it needs: the call may be taken
    // off while it runs.
    static void Cancelar(Pendiente& p, Reloj::time_point ahora)
    {
        p.cancelacion = std::make_shared<Cancelacion>();
        p.trabadaEn = ahora + std::chrono::seconds(kEsperaCancelacion);
        std::thread([cancelar = p.cancelar, c = p.cancelacion] {
            cancelar();
            c->Marcar();
        }).detach();
    }

    std::mutex cerrojo_;
    std::condition_variable hay_;
    std::map<quint64, Pendiente> pendientes_;
    quint64 ultimo_ = 0;
    Reloj::time_point despierta_ = Reloj::time_point::min();   // when the thread wakes next
};

} // namespace

AvisoDemora::AvisoDemora(QString linea) : id_(Vigia::Uno().Anotar(std::move(linea), 0, {}, {})) {}

AvisoDemora::AvisoDemora(QString linea, qint64 corteMs, std::function<void()> cancelar, QString trabada)
    : puerta_(std::make_shared<Puerta>())
{
    id_ = Vigia::Uno().Anotar(std::move(linea), corteMs,
                              [puerta = puerta_, cancelar = std::move(cancelar)] {
                                  if (puerta->Entrar())
                                      cancelar();
                              },
                              std::move(trabada));
}

AvisoDemora::~AvisoDemora() { Terminar(); }

Corte AvisoDemora::Terminar()
{
    if (!terminado_) {
        terminado_ = true;
        const bool alcanzo = puerta_ && puerta_->Cerrar();
        corte_ = Vigia::Uno().Borrar(id_, alcanzo, cancelacion_);
    }
    return corte_;
}

} // namespace detalle

} // namespace ado
