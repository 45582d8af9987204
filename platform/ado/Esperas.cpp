#include "Esperas.h"

#include "LogError.h"

#include <QSet>

#include <algorithm>
#include <chrono>
#include <condition_variable>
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
    MarcaEsperas::Cuenta cuenta;   // every wait given up and every failure of the run's own
};

Vencidas& LasVencidas()
{
    static Vencidas v;
    return v;
}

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
    return ahora.agotadas > desde_.agotadas && ahora.propios == desde_.propios;
}

QString MotivoDeSolapamiento()
{
    Vencidas& v = LasVencidas();
    const std::lock_guard<std::mutex> l(v.cerrojo);
    return v.propio.isEmpty() ? v.primera : QString();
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

namespace {

// The thread that keeps the time of the calls blocked in a driver. Each call is put down with
// the moment its line is due and, when it can be cancelled, the moment it is; the thread sleeps
// until the earliest moment still ahead, and is woken only when a call put down is due before
// that. It lives as long as the process, and so does what it uses.
class Vigia {
public:
    using Reloj = std::chrono::steady_clock;

    static Vigia& Uno()
    {
        static Vigia* vigia = new Vigia;   // never destroyed: its thread may still wait at exit
        return *vigia;
    }

    quint64 Anotar(QString linea, qint64 corteMs, std::function<void()> cancelar)
    {
        const auto ahora = Reloj::now();
        Pendiente p;
        p.aviso = ahora + std::chrono::seconds(kAvisoEspera);
        p.linea = std::move(linea);
        if (cancelar) {
            p.corte = ahora + std::chrono::milliseconds(std::max<qint64>(0, corteMs));
            p.cancelar = std::move(cancelar);
        }
        const auto antes = std::min(p.aviso, p.corte);
        std::lock_guard<std::mutex> l(cerrojo_);
        const quint64 id = ++ultimo_;
        pendientes_.emplace(id, std::move(p));
        if (antes < despierta_)
            hay_.notify_one();
        return id;
    }

    // Takes the call off: whether it was cancelled. Once this returns, its `cancelar` is never
    // called again, nor running: the thread calls it under the same lock.
    bool Borrar(quint64 id)
    {
        std::lock_guard<std::mutex> l(cerrojo_);
        const auto it = pendientes_.find(id);
        if (it == pendientes_.end())
            return false;
        const bool cancelada = it->second.cancelada;
        pendientes_.erase(it);
        return cancelada;
    }

private:
    struct Pendiente {
        Reloj::time_point aviso;                        // when its line is due
        QString linea;
        bool dicha = false;
        Reloj::time_point corte = Reloj::time_point::max();   // when it is cancelled
        std::function<void()> cancelar;                 // empty: never
        bool cancelada = false;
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
                        LineaTerminal(p.linea);
                    } else {
                        siguiente = std::min(siguiente, p.aviso);
                    }
                }
                if (p.cancelar && !p.cancelada) {
                    if (p.corte <= ahora) {
                        p.cancelada = true;
                        p.cancelar();
                    } else {
                        siguiente = std::min(siguiente, p.corte);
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

    std::mutex cerrojo_;
    std::condition_variable hay_;
    std::map<quint64, Pendiente> pendientes_;
    quint64 ultimo_ = 0;
    Reloj::time_point despierta_ = Reloj::time_point::min();   // when the thread wakes next
};

} // namespace

AvisoDemora::AvisoDemora(QString linea) : id_(Vigia::Uno().Anotar(std::move(linea), 0, {})) {}

AvisoDemora::AvisoDemora(QString linea, qint64 corteMs, std::function<void()> cancelar)
    : id_(Vigia::Uno().Anotar(std::move(linea), corteMs, std::move(cancelar)))
{
}

AvisoDemora::~AvisoDemora() { Terminar(); }

bool AvisoDemora::Terminar()
{
    if (!terminado_) {
        terminado_ = true;
        cancelado_ = Vigia::Uno().Borrar(id_);
    }
    return cancelado_;
}

} // namespace detalle

} // namespace ado
