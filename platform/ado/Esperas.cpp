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
    if (v.claves.contains(clave))
        return;
    v.claves.insert(clave);
    if (v.primera.isEmpty())
        v.primera = motivo;
}

QString LineaEspera(const QString& base, const QString& motivo, qint64 plazoMs)
{
    return QStringLiteral("Esperando la base de datos %1: %2 (se espera hasta %3 s)").arg(base, motivo).arg(plazoMs / 1000);
}

namespace {

// The thread that keeps the time of the calls blocked in a driver. Each call is put down with
// the moment its line is due; the thread sleeps until the earliest one, and is woken only when
// it had nothing to wait for: a later call is never due before the ones put down before it.
// It lives as long as the process, and so does what it uses.
class Vigia {
public:
    using Reloj = std::chrono::steady_clock;

    static Vigia& Uno()
    {
        static Vigia* vigia = new Vigia;   // never destroyed: its thread may still wait at exit
        return *vigia;
    }

    quint64 Anotar(QString linea)
    {
        std::lock_guard<std::mutex> l(cerrojo_);
        const quint64 id = ++ultimo_;
        pendientes_.emplace(id, Pendiente{Reloj::now() + std::chrono::seconds(kAvisoEspera), std::move(linea), false});
        if (ocioso_)
            hay_.notify_one();
        return id;
    }

    void Borrar(quint64 id)
    {
        std::lock_guard<std::mutex> l(cerrojo_);
        pendientes_.erase(id);
    }

private:
    struct Pendiente {
        Reloj::time_point vence;
        QString linea;
        bool dicha;
    };

    Vigia()
    {
        std::thread([this] { Vigilar(); }).detach();
    }

    void Vigilar()
    {
        std::unique_lock<std::mutex> l(cerrojo_);
        for (;;) {
            const auto proxima = std::find_if(pendientes_.begin(), pendientes_.end(),
                                              [](const auto& p) { return !p.second.dicha; });
            if (proxima == pendientes_.end()) {
                ocioso_ = true;
                hay_.wait(l);
                ocioso_ = false;
                continue;
            }
            // The calls are kept in the order they began, so the first one not told is due first.
            if (Reloj::now() < proxima->second.vence) {
                hay_.wait_until(l, proxima->second.vence);
                continue;
            }
            proxima->second.dicha = true;
            LineaTerminal(proxima->second.linea);
        }
    }

    std::mutex cerrojo_;
    std::condition_variable hay_;
    std::map<quint64, Pendiente> pendientes_;
    quint64 ultimo_ = 0;
    bool ocioso_ = false;
};

} // namespace

AvisoDemora::AvisoDemora(QString linea) : id_(Vigia::Uno().Anotar(std::move(linea))) {}

AvisoDemora::~AvisoDemora() { Vigia::Uno().Borrar(id_); }

} // namespace detalle

} // namespace ado
