/*
 * Runs a test database server behind the ODBC test driver: each connection the driver opens
 * becomes a SesionServidor over a SQLite file, which records every statement it receives and
 * passes it through hooks the test can set to fail it, hold it until a cancel, or drop its row
 * count. The constructor registers a connector with FijarServidorOdbc that turns DATABASE= into a
 * file path. The destructor unregisters it and waits for hook calls under way. The ServidorPrueba
 * object and its sessions share an Estado guarded by two mutexes, one for the record and folder
 * and one for the hook pointers and their call count. CancelarAlTerminar and PerderEnlaceEn build
 * ready-made hooks, and the Error factories return failures shaped like server diagnostics.
 */
#include "ServidorPrueba.h"

#include "OdbcPrueba.h"

#include <CadenaConexion.h>
#include <EnlaceSqlite.h>
#include <Sesion.h>
#include <Tipos.h>

#include <QFile>
#include <QFileInfo>

#include <gtest/gtest.h>

#include <chrono>
#include <condition_variable>
#include <mutex>
#include <utility>

using namespace ado;
using namespace ado::detalle;

struct ServidorPrueba::Estado {
    std::mutex cerrojo;   // guards recibidas: statements may run on several threads
    std::vector<Recibida> recibidas;

    // The test's hooks, while the server lives. A hook may be called on a thread the test does not
    // own (the program's cancel), and still run when the test ends: the server waits for the
    // calls under way before it lets them go.
    std::mutex cerrojoGanchos;
    std::condition_variable sinLlamadas;
    // Counts hook calls under way; Llamar raises and lowers it under cerrojoGanchos, and the
    // destructor waits on sinLlamadas until it is 0.
    int llamadas = 0;
    // These point at the ServidorPrueba's own hook members rather than copies, so a hook the test
    // assigns later takes effect in every live session; the destructor nulls them before those
    // members are destroyed.
    std::function<std::optional<Fallo>(const QString&)>* fallar = nullptr;
    std::function<std::optional<Fallo>(const QString&, long)>* fallarAlLeer = nullptr;
    std::function<void(const QString&)>* cancelar = nullptr;
    std::function<bool(const QString&)>* perderCuenta = nullptr;
    QString carpeta;   // guarded by cerrojo

    // Calls `f` with the hook `gancho` points to, if the server still lives and the hook is set.
    template <typename G, typename F>
    void Llamar(G* Estado::*gancho, F&& f)
    {
        G* g = nullptr;
        {
            // Reading the pointer and raising the count in one locked step means the destructor
            // either sees this call counted and waits for it, or has already nulled the pointer
            // and the call is skipped.
            const std::lock_guard<std::mutex> l(cerrojoGanchos);
            g = this->*gancho;
            // A null pointer (server gone) and an empty std::function (hook not set) both skip the
            // call.
            if (!g || !*g)
                return;
            ++llamadas;
        }
        // Lowers the count in its destructor, so the count drops even when the hook throws.
        struct Fin {
            Estado& e;
            ~Fin()
            {
                const std::lock_guard<std::mutex> l(e.cerrojoGanchos);
                --e.llamadas;
                e.sinLlamadas.notify_all();
            }
        } fin{*this};
        // The hook runs without cerrojoGanchos held, so one hook may block, as
        // CancelarAlTerminar's does, while the cancel hook still runs on another thread.
        f(*g);
    }
};

namespace {

// One row of one value, as a server answers @@TRANCOUNT.
class UnValor final : public Filas {
public:
    UnValor(const QString& nombre, Valor v) : valor_(std::move(v))
    {
        DescripcionCampo d;
        d.nombre = nombre;
        d.tipo = adInteger;
        columnas_ = std::make_shared<const Columnas>(std::vector<DescripcionCampo>{d});
    }
    // Yields the value once and then reports the end, so a reader sees exactly one row.
    bool Siguiente(std::vector<Valor>& fila) override
    {
        if (leido_)
            return false;
        leido_ = true;
        fila = {valor_};
        return true;
    }
    // After Soltar, Siguiente returns no rows.
    void Soltar() override { leido_ = true; }

private:
    Valor valor_;
    bool leido_ = false;
};

// For example, SELECT @@TRANCOUNT yields one row whose one integer column has an empty name.
Resultado UnaFila(Valor v)
{
    Resultado r;
    r.filas = std::make_unique<UnValor>(QString(), std::move(v));
    return r;
}

// The server's side of one connection: its session (level, transaction) over the SQLite file.
class SesionServidor final : public SesionPrueba {
public:
    // Each session opens its own SQLite link, so two connections to one file keep separate
    // transactions.
    SesionServidor(std::shared_ptr<ServidorPrueba::Estado> estado, const QString& archivo)
        : estado_(std::move(estado))
    {
        DestinoConexion d;
        d.tipo = DestinoConexion::Tipo::Sqlite;
        d.archivo = archivo;
        d.carpeta = QFileInfo(archivo).absolutePath();
        datos_.enlace = AbrirSqlite(d, datos_.tiempo);
    }
    ~SesionServidor() override { datos_.Cerrar(); }

    Resultado Ejecutar(const QString& sql, const std::vector<Valor>& parametros) override
    {
        // simplified() trims the text and folds runs of whitespace, and toUpper drops case, so
        // "select  @@trancount\n" matches the literal below.
        const QString orden = sql.simplified().toUpper();
        // Lock timeout settings are recorded but never run on SQLite.
        if (orden.startsWith(QLatin1String("SET LOCK_TIMEOUT "))) {
            Anotar(sql);
            return {};
        }
        // These answer from session state before the manual-commit rule, so they never open a
        // transaction themselves; under manual commit with nothing run yet, SELECT @@TRANCOUNT
        // returns 0.
        if (orden == QLatin1String("SELECT @@TRANCOUNT")) {
            Anotar(sql);
            return UnaFila(Valor(qint64(datos_.nivelTransaccion)));
        }
        if (orden == QLatin1String("SELECT @@IDENTITY")) {
            Anotar(sql);
            return UnaFila(Valor(datos_.Vivo().UltimoId()));
        }
        // Under manual commit, what reads or writes data begins the session's transaction.
        if (manual_ && datos_.nivelTransaccion == 0)
            datos_.Comenzar();
        // Recorded after the transaction begins, so the record shows it inside that transaction,
        // and before fallar, so a statement made to fail still shows in Recibidas.
        Anotar(sql);
        std::optional<ServidorPrueba::Fallo> fallo;
        // The hook may block here, before the statement touches any data.
        estado_->Llamar(&ServidorPrueba::Estado::fallar, [&](const auto& fallar) { fallo = fallar(sql); });
        Fallar(fallo);
        long afectados = -1;
        // afectados keeps -1 if EjecutarLote does not write it.
        Resultado r = datos_.EjecutarLote(sql, parametros, &afectados);
        bool perdida = false;
        // Runs after the statement has run; when it answers true, the result reports -1 affected
        // rows while the data change stays.
        estado_->Llamar(&ServidorPrueba::Estado::perderCuenta, [&](const auto& perder) { perdida = perder(sql); });
        r.afectados = perdida ? -1 : afectados;
        return r;
    }

    // Nothing is read here: only the fallarAlLeer hook can fail a fetch, so returning a Fallo for
    // fila 2 makes the third fetch throw FalloBD.
    void Leer(const QString& sql, long fila) override
    {
        std::optional<ServidorPrueba::Fallo> fallo;
        estado_->Llamar(&ServidorPrueba::Estado::fallarAlLeer, [&](const auto& fallar) { fallo = fallar(sql, fila); });
        Fallar(fallo);
    }

    // Only reaches the test's hook; the statement itself is not stopped.
    void Cancelar(const QString& sql) override
    {
        estado_->Llamar(&ServidorPrueba::Estado::cancelar, [&](const auto& cancelar) { cancelar(sql); });
    }

    // Ending a transaction that is not there is no error, and the driver never knows whether
    // the server ended one.
    void Autocommit(bool si) override
    {
        // Switching to autocommit commits what is open, while switching to manual opens nothing
        // until Ejecutar's next data statement.
        manual_ = !si;
        if (si)
            Terminar(true);
    }
    void Terminar(bool confirmar) override
    {
        if (datos_.nivelTransaccion == 0)
            return;
        if (confirmar)
            datos_.Confirmar();
        else
            datos_.Deshacer();
    }

    // The level is only recorded with each statement; it does not change how SQLite runs them.
    void FijarAislamiento(long nivel) override { aislamiento_ = nivel; }
    QStringList ClavesPrimarias(const QString& tabla) override { return datos_.Vivo().ClavesPrimarias(tabla); }
    void FijarBase(const QString& base) override { datos_.Vivo().FijarBase(base); }
    QString Base() const override { return datos_.Vivo().Base(); }

private:
    // A failure the test chose, as the server gives it.
    void Fallar(const std::optional<ServidorPrueba::Fallo>& fallo)
    {
        if (!fallo)
            return;
        // A failure marked terminaTransaccion rolls back the open transaction before it is thrown,
        // so the session is left outside any transaction.
        if (fallo->terminaTransaccion && datos_.nivelTransaccion > 0)
            datos_.Deshacer();
        throw FalloBD(fallo->error);
    }

    void Anotar(const QString& sql)
    {
        const std::lock_guard<std::mutex> l(estado_->cerrojo);
        // Each record holds the text as received, the isolation level in force, and whether a
        // transaction was open.
        estado_->recibidas.push_back({sql, aislamiento_, datos_.nivelTransaccion > 0});
    }

    std::shared_ptr<ServidorPrueba::Estado> estado_;
    Sesion datos_;   // the rows, behind the adaptation for SQLite
    long aislamiento_ = adXactReadCommitted;
    // False means autocommit, so a new session starts in autocommit.
    bool manual_ = false;
};

} // namespace

ServidorPrueba::ServidorPrueba() : estado_(std::make_shared<Estado>())
{
    // Estado keeps the addresses of these members, so the hooks must not be moved away from this
    // object while sessions may call them.
    estado_->fallar = &fallar;
    estado_->fallarAlLeer = &fallarAlLeer;
    estado_->cancelar = &cancelar;
    estado_->perderCuenta = &perderCuenta;
    // Captures estado_ by shared pointer, so sessions keep Estado alive after the server is gone;
    // their hook calls then find null pointers and do nothing.
    FijarServidorOdbc([estado = estado_](const QString& cadena) -> std::unique_ptr<SesionPrueba> {
        // A bare name (no '/') is placed in the folder set by GuardarBasesEn, when one is set; a
        // name with '/' is used as given.
        QString archivo = ValorClave(cadena, QStringLiteral("DATABASE"));
        {
            const std::lock_guard<std::mutex> l(estado->cerrojo);
            if (!estado->carpeta.isEmpty() && !archivo.contains(QLatin1Char('/')))
                archivo = ArchivoEnCarpeta(estado->carpeta, archivo);
        }
        return std::make_unique<SesionServidor>(estado, archivo);
    });
}

ServidorPrueba::~ServidorPrueba()
{
    // Unregistering first stops new connections; nulling the pointers under the lock then stops
    // new hook calls, and the wait lets calls under way finish before the hook members go.
    FijarServidorOdbc({});
    std::unique_lock<std::mutex> l(estado_->cerrojoGanchos);
    estado_->fallar = nullptr;
    estado_->fallarAlLeer = nullptr;
    estado_->cancelar = nullptr;
    estado_->perderCuenta = nullptr;
    // After 60 seconds the test is marked failed, and destruction goes on anyway.
    if (!estado_->sinLlamadas.wait_for(l, std::chrono::seconds(60), [&] { return estado_->llamadas == 0; }))
        ADD_FAILURE() << "a hook of the stand-in server still runs as it ends";
}

QString ServidorPrueba::Cadena(const QString& archivo)
{
    // For "a.db" this gives DRIVER=<module>;SERVER=prueba;DATABASE=a.db;. Of these keys, the
    // connector reads only DATABASE.
    return QStringLiteral("DRIVER=") + ControladorOdbcPrueba() + QStringLiteral(";SERVER=prueba;DATABASE=") + archivo +
           QLatin1Char(';');
}

std::vector<ServidorPrueba::Recibida> ServidorPrueba::Recibidas() const
{
    const std::lock_guard<std::mutex> l(estado_->cerrojo);
    // Returns a copy taken under the lock, so the caller can read it while sessions on other
    // threads keep recording.
    return estado_->recibidas;
}

QStringList ServidorPrueba::Textos() const
{
    QStringList textos;
    for (const Recibida& r : Recibidas())
        textos << r.sql;
    return textos;
}

// Shared only by the three hooks that CancelarAlTerminar sets, and guarded by its own mutex.
struct ServidorPrueba::Tarde {
    std::mutex cerrojo;
    std::condition_variable cambio;
    bool tomada = false;      // the statement it waits in began
    bool cancelada = false;
    bool vuelta = false;      // the statement ran
};

void ServidorPrueba::CancelarAlTerminar(const QString& texto, std::function<void()> antes)
{
    // Each call replaces both the earlier state and the earlier hooks; tarde_ keeps the new state
    // for CanceladaAlTerminar.
    const auto t = tarde_ = std::make_shared<Tarde>();
    fallar = [t, texto, antes = std::move(antes)](const QString& sql) -> std::optional<Fallo> {
        if (!sql.contains(texto, Qt::CaseInsensitive))
            return std::nullopt;
        {
            const std::lock_guard<std::mutex> l(t->cerrojo);
            // Only the first statement containing texto (in any case) is held; later ones pass at
            // once.
            if (std::exchange(t->tomada, true))
                return std::nullopt;
        }
        // antes runs outside the lock, so it can start the cancel, whose hook takes t->cerrojo.
        if (antes)
            antes();
        std::unique_lock<std::mutex> l(t->cerrojo);
        // Waiting releases the lock so that cancelar can set cancelada; after 30 seconds without a
        // cancel, the statement simply runs. No failure is returned in either case.
        t->cambio.wait_for(l, std::chrono::seconds(30), [&] { return t->cancelada; });
        return std::nullopt;
    };
    cancelar = [t](const QString&) {
        const std::lock_guard<std::mutex> l(t->cerrojo);
        t->cancelada = true;
        t->cambio.notify_all();
    };
    // Answers true once, for the first matching statement to finish after a cancel arrived, so
    // only that run reports -1 rows.
    perderCuenta = [t, texto](const QString& sql) {
        const std::lock_guard<std::mutex> l(t->cerrojo);
        return sql.contains(texto, Qt::CaseInsensitive) && t->tomada && t->cancelada && !std::exchange(t->vuelta, true);
    };
}

bool ServidorPrueba::CanceladaAlTerminar() const
{
    // False until CancelarAlTerminar has been called and its cancel hook has run.
    if (!tarde_)
        return false;
    const std::lock_guard<std::mutex> l(tarde_->cerrojo);
    return tarde_->cancelada;
}

void ServidorPrueba::GuardarBasesEn(const QString& carpeta)
{
    const std::lock_guard<std::mutex> l(estado_->cerrojo);
    // Only connections opened after this call use the folder.
    estado_->carpeta = carpeta;
}

void ServidorPrueba::Olvidar()
{
    const std::lock_guard<std::mutex> l(estado_->cerrojo);
    // Clears the record only; the hooks stay as they are.
    estado_->recibidas.clear();
}

ado::Error ServidorPrueba::BloqueoAgotado()
{
    // This and TiempoAgotado share the kind and SQLSTATE HYT00 and differ only in message and
    // native code.
    return {err::TiempoAgotado, QStringLiteral("[FreeTDS][SQL Server]Lock request time out period exceeded."),
            QStringLiteral("ODBC"), QStringLiteral("HYT00"), nativo::BloqueoAgotado};
}

ado::Error ServidorPrueba::TiempoAgotado()
{
    return {err::TiempoAgotado, QStringLiteral("[FreeTDS][SQL Server]Timeout expired"), QStringLiteral("ODBC"),
            QStringLiteral("HYT00"), 0};
}

ado::Error ServidorPrueba::Interbloqueo()
{
    return {err::ErroresEnComando,
            QStringLiteral("[FreeTDS][SQL Server]Transaction (Process ID 57) was deadlocked on lock resources with "
                           "another process and has been chosen as the deadlock victim. Rerun the transaction."),
            QStringLiteral("ODBC"), QStringLiteral("40001"), nativo::VictimaInterbloqueo};
}

ado::Error ServidorPrueba::EnlacePerdido()
{
    return {err::FalloGeneral, QStringLiteral("[FreeTDS][SQL Server]Read from the server failed"), QStringLiteral("ODBC"),
            QStringLiteral("08S01"), 20004};
}

void ServidorPrueba::PerderEnlaceEn(const QString& texto, const QString& archivo, bool& perdido)
{
    // perdido is captured by reference, so the caller's bool must outlive the hook; once it is
    // set, the hook fires no more.
    fallar = [texto, archivo, &perdido](const QString& sql) -> std::optional<Fallo> {
        if (perdido || !sql.contains(texto, Qt::CaseInsensitive))
            return std::nullopt;
        perdido = true;
        // Renaming the file makes later opens miss it under its name; if the rename fails, the
        // test is marked failed, but the lost-link error is still returned.
        EXPECT_TRUE(QFile::rename(archivo, archivo + QStringLiteral(".aparte")));
        return Fallo{EnlacePerdido()};
    };
}
