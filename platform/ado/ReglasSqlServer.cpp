#include "ReglasSqlServer.h"

#include "Esperas.h"
#include "Tipos.h"
#include "PistasSql.h"
#include "TiposSql.h"

#include <memory>

namespace ado::detalle {

namespace {

class ReglasSqlServer;

// A statement's rows under the connection's rules: a failure met while they are read (a row
// another connection holds past the lock time-out, a deadlock's victim) counts as the
// statement's own would. The rows may outlive the connection: then they are read as they are.
class FilasConReglas final : public Filas {
public:
    FilasConReglas(std::unique_ptr<Filas> filas, std::weak_ptr<ReglasSqlServer*> reglas)
        : f_(std::move(filas)), reglas_(std::move(reglas))
    {
        columnas_ = f_->Descripcion();
    }

    bool Siguiente(std::vector<Valor>& fila) override
    {
        return Vigilado([&] { return f_->Siguiente(fila); });
    }
    void Soltar() override { f_->Soltar(); }
    bool Apartar() override
    {
        return Vigilado([&] { return f_->Apartar(); });
    }
    bool Apartada() const override { return f_->Apartada(); }
    long Restantes() override
    {
        return Vigilado([&] { return f_->Restantes(); });
    }

private:
    template <typename F>
    auto Vigilado(F&& f) -> decltype(f());

    std::unique_ptr<Filas> f_;
    std::weak_ptr<ReglasSqlServer*> reglas_;
};

class ReglasSqlServer final : public Enlace {
public:
    ReglasSqlServer(std::unique_ptr<Enlace> enlace, QString servidor, long tiempo)
        : e_(std::move(enlace)), servidor_(std::move(servidor)), tiempo_(tiempo)
    {
        FijarBloqueo();
    }

    Motor Dialecto() const override { return e_->Dialecto(); }

    Resultado Ejecutar(const QString& sql, const std::vector<Valor>& parametros, size_t& usados) override
    {
        FijarBloqueo();
        if (nivel_ >= adXactReadCommitted) {
            const TextoSinPistas propio = QuitarPistasDeTabla(sql, PistasQueSeQuitan::LecturaSucia);
            if (!propio.rechazo.isEmpty())
                throw FalloBD(ErrorAdo(err::ErroresEnComando,
                                       QStringLiteral("La conexi\u00f3n lee filas confirmadas y la sentencia no se env\u00eda: ") +
                                           propio.rechazo,
                                       QStringLiteral("42000"), 0));
            return Enviar(propio.sql, parametros, usados);
        }
        return Enviar(sql, parametros, usados);
    }

    void Comenzar(bool reservada) override
    {
        e_->Comenzar(reservada);
        abierta_ = true;
        terminada_ = false;
    }
    void Confirmar() override
    {
        if (terminada_) {
            // Nothing of it is left to commit: saying it was would tell a loss as done.
            abierta_ = terminada_ = false;
            throw FalloBD(ErrorAdo(err::ErroresEnComando,
                                   QStringLiteral("El servidor ya hab\u00eda deshecho la transacci\u00f3n: no se confirm\u00f3 nada."),
                                   QStringLiteral("25000"), 3902));
        }
        e_->Confirmar();
        abierta_ = false;
    }
    void Deshacer() override
    {
        const bool terminada = std::exchange(terminada_, false);
        abierta_ = false;
        if (!terminada)
            e_->Deshacer();
    }
    bool TransaccionViva() const override { return !terminada_ && e_->TransaccionViva(); }

    QStringList ClavesPrimarias(const QString& tabla) override { return e_->ClavesPrimarias(tabla); }
    bool EscrituraDirecta(const QString& tabla) override { return e_->EscrituraDirecta(tabla); }
    void AsegurarEnDisco() override { e_->AsegurarEnDisco(); }
    qint64 UltimoId() override { return e_->UltimoId(); }
    void FijarTiempo(long segundos) override
    {
        tiempo_ = segundos;
        e_->FijarTiempo(segundos);
    }
    void FijarAislamiento(long nivel) override
    {
        e_->FijarAislamiento(nivel);
        nivel_ = nivel;
    }
    void FijarBase(const QString& base) override { e_->FijarBase(base); }
    QString Base() const override { return e_->Base(); }
    void Cerrar() override { e_->Cerrar(); }

    // A failure of a statement, met when it ran or while its rows were read: a lock held past
    // the session's bound is a wait that gave up (so the statements after it wait no more), and
    // a transaction the server ended no longer counts.
    void TrasFallo(const std::vector<Error>& errores)
    {
        for (const Error& e : errores)
            if (e.NativeError == nativo::BloqueoAgotado) {
                EsperaVencida(Clave(), QStringLiteral("la base de datos %1 tiene filas bloqueadas por otra conexi\u00f3n "
                                                      "(se esperaron %2 s)")
                                           .arg(e_->Base())
                                           .arg(bloqueoMs_ / 1000));
                break;
            }
        if (!abierta_ || terminada_ || TransaccionEnServidor())
            return;
        terminada_ = true;
        try {
            e_->Deshacer();   // nothing left to undo: the driver goes back to autocommit
        } catch (const FalloBD&) {
            // The connection may be gone with the transaction: nothing of it stays either way.
        }
    }

private:
    // A statement to the server, under the rules; its rows too.
    Resultado Enviar(const QString& sql, const std::vector<Valor>& parametros, size_t& usados)
    {
        Resultado r;
        try {
            r = e_->Ejecutar(sql, parametros, usados);
        } catch (FalloBD& f) {
            TrasFallo(f.errores);
            throw;
        }
        if (r.filas)
            r.filas = std::make_unique<FilasConReglas>(std::move(r.filas), yo_);
        return r;
    }

    QString Clave() const { return servidor_ + e_->Base().toCaseFolded(); }

    // The session's lock time-out follows the bound of Esperas.h: sent again only when it changed
    // (a wait on this database gave up, the time-out was set).
    void FijarBloqueo()
    {
        const qint64 plazo = PlazoEspera(Clave(), tiempo_);
        if (plazo == bloqueoMs_)
            return;
        size_t u = 0;
        e_->Ejecutar(QStringLiteral("SET LOCK_TIMEOUT %1").arg(plazo), {}, u);
        bloqueoMs_ = plazo;
    }

    // Whether the server still holds a transaction of this session. Asked after a failure only;
    // a server that cannot be asked holds nothing that could still be committed.
    bool TransaccionEnServidor()
    {
        try {
            size_t u = 0;
            Resultado r = e_->Ejecutar(QStringLiteral("SELECT @@TRANCOUNT"), {}, u);
            std::vector<Valor> fila;
            return r.filas && r.filas->Siguiente(fila) && !fila.empty() && !fila[0].EsNuloOVacio() &&
                   fila[0].Doble() > 0;
        } catch (const FalloBD&) {
            return false;
        }
    }

    std::unique_ptr<Enlace> e_;
    QString servidor_;
    long tiempo_;
    qint64 bloqueoMs_ = -1;    // the lock time-out the session has, in milliseconds
    bool abierta_ = false;     // a transaction was begun and not ended here
    bool terminada_ = false;   // ... and the server ended it
    long nivel_ = 0;           // the session's isolation level, once set
    // What its rows reach it by, while it lives.
    const std::shared_ptr<ReglasSqlServer*> yo_ = std::make_shared<ReglasSqlServer*>(this);
};

template <typename F>
auto FilasConReglas::Vigilado(F&& f) -> decltype(f())
{
    try {
        return f();
    } catch (FalloBD& fallo) {
        if (const std::shared_ptr<ReglasSqlServer*> reglas = reglas_.lock())
            (*reglas)->TrasFallo(fallo.errores);
        throw;
    }
}

} // namespace

std::unique_ptr<Enlace> ConReglasDeSqlServer(std::unique_ptr<Enlace> enlace, QString servidor, long tiempo)
{
    return std::make_unique<ReglasSqlServer>(std::move(enlace), std::move(servidor), tiempo);
}

} // namespace ado::detalle
