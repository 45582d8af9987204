#include "ReglasSqlServer.h"

#include "Esperas.h"
#include "Tipos.h"
#include "PistasSql.h"
#include "TiposSql.h"

namespace ado::detalle {

namespace {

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

private:
    Resultado Enviar(const QString& sql, const std::vector<Valor>& parametros, size_t& usados)
    {
        try {
            return e_->Ejecutar(sql, parametros, usados);
        } catch (FalloBD& f) {
            TrasFallo(f.errores);
            throw;
        }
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
};

} // namespace

std::unique_ptr<Enlace> ConReglasDeSqlServer(std::unique_ptr<Enlace> enlace, QString servidor, long tiempo)
{
    return std::make_unique<ReglasSqlServer>(std::move(enlace), std::move(servidor), tiempo);
}

} // namespace ado::detalle
