#include "ServidorPrueba.h"

#include "OdbcPrueba.h"

#include <CadenaConexion.h>
#include <EnlaceSqlite.h>
#include <Sesion.h>
#include <Tipos.h>

#include <QFile>
#include <QFileInfo>

#include <gtest/gtest.h>

#include <mutex>

using namespace ado;
using namespace ado::detalle;

struct ServidorPrueba::Estado {
    std::mutex cerrojo;   // guards recibidas: statements may run on several threads
    std::vector<Recibida> recibidas;
    std::function<std::optional<Fallo>(const QString&)>* fallar = nullptr;
    std::function<void(const QString&)>* cancelar = nullptr;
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
    bool Siguiente(std::vector<Valor>& fila) override
    {
        if (leido_)
            return false;
        leido_ = true;
        fila = {valor_};
        return true;
    }
    void Soltar() override { leido_ = true; }

private:
    Valor valor_;
    bool leido_ = false;
};

Resultado UnaFila(Valor v)
{
    Resultado r;
    r.filas = std::make_unique<UnValor>(QString(), std::move(v));
    return r;
}

// The server's side of one connection: its session (level, transaction) over the SQLite file.
class SesionServidor final : public SesionPrueba {
public:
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
        const QString orden = sql.simplified().toUpper();
        if (orden.startsWith(QLatin1String("SET LOCK_TIMEOUT "))) {
            Anotar(sql);
            return {};
        }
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
        Anotar(sql);
        if (estado_->fallar && *estado_->fallar)
            if (const auto fallo = (*estado_->fallar)(sql)) {
                if (fallo->terminaTransaccion && datos_.nivelTransaccion > 0)
                    datos_.Deshacer();
                throw FalloBD(fallo->error);
            }
        long afectados = -1;
        Resultado r = datos_.EjecutarLote(sql, parametros, &afectados);
        r.afectados = afectados;
        return r;
    }

    void Cancelar(const QString& sql) override
    {
        if (estado_->cancelar && *estado_->cancelar)
            (*estado_->cancelar)(sql);
    }

    // Ending a transaction that is not there is no error, and the driver never knows whether
    // the server ended one.
    void Autocommit(bool si) override
    {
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

    void FijarAislamiento(long nivel) override { aislamiento_ = nivel; }
    QStringList ClavesPrimarias(const QString& tabla) override { return datos_.Vivo().ClavesPrimarias(tabla); }
    void FijarBase(const QString& base) override { datos_.Vivo().FijarBase(base); }
    QString Base() const override { return datos_.Vivo().Base(); }

private:
    void Anotar(const QString& sql)
    {
        const std::lock_guard<std::mutex> l(estado_->cerrojo);
        estado_->recibidas.push_back({sql, aislamiento_, datos_.nivelTransaccion > 0});
    }

    std::shared_ptr<ServidorPrueba::Estado> estado_;
    Sesion datos_;   // the rows, behind the adaptation for SQLite
    long aislamiento_ = adXactReadCommitted;
    bool manual_ = false;
};

} // namespace

ServidorPrueba::ServidorPrueba() : estado_(std::make_shared<Estado>())
{
    estado_->fallar = &fallar;
    estado_->cancelar = &cancelar;
    FijarServidorOdbc([estado = estado_](const QString& cadena) -> std::unique_ptr<SesionPrueba> {
        return std::make_unique<SesionServidor>(estado, ValorClave(cadena, QStringLiteral("DATABASE")));
    });
}

ServidorPrueba::~ServidorPrueba()
{
    FijarServidorOdbc({});
    estado_->fallar = nullptr;
    estado_->cancelar = nullptr;
}

QString ServidorPrueba::Cadena(const QString& archivo)
{
    return QStringLiteral("DRIVER=") + ControladorOdbcPrueba() + QStringLiteral(";SERVER=prueba;DATABASE=") + archivo +
           QLatin1Char(';');
}

std::vector<ServidorPrueba::Recibida> ServidorPrueba::Recibidas() const
{
    const std::lock_guard<std::mutex> l(estado_->cerrojo);
    return estado_->recibidas;
}

QStringList ServidorPrueba::Textos() const
{
    QStringList textos;
    for (const Recibida& r : Recibidas())
        textos << r.sql;
    return textos;
}

void ServidorPrueba::Olvidar()
{
    const std::lock_guard<std::mutex> l(estado_->cerrojo);
    estado_->recibidas.clear();
}

ado::Error ServidorPrueba::BloqueoAgotado()
{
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
    fallar = [texto, archivo, &perdido](const QString& sql) -> std::optional<Fallo> {
        if (perdido || !sql.contains(texto, Qt::CaseInsensitive))
            return std::nullopt;
        perdido = true;
        EXPECT_TRUE(QFile::rename(archivo, archivo + QStringLiteral(".aparte")));
        return Fallo{EnlacePerdido()};
    };
}
