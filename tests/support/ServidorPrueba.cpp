#include "ServidorPrueba.h"

#include <CadenaConexion.h>
#include <EnlaceOdbc.h>
#include <EnlaceSqlite.h>
#include <Sesion.h>
#include <Tipos.h>

#include <QFile>
#include <QFileInfo>

#include <gtest/gtest.h>

using namespace ado;
using namespace ado::detalle;

struct ServidorPrueba::Estado {
    std::vector<Recibida> recibidas;
    long aislamiento = adXactReadCommitted;
    std::function<std::optional<Fallo>(const QString&)>* fallar = nullptr;
};

namespace {

const QString kDriver = QStringLiteral("ServidorPrueba");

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

// The server's side of one connection: its session (level, transaction) over the SQLite file.
class EnlacePrueba final : public Enlace {
public:
    EnlacePrueba(std::shared_ptr<ServidorPrueba::Estado> estado, const QString& archivo, long tiempo)
        : estado_(std::move(estado))
    {
        DestinoConexion d;
        d.tipo = DestinoConexion::Tipo::Sqlite;
        d.archivo = archivo;
        d.carpeta = QFileInfo(archivo).absolutePath();
        datos_.enlace = AbrirSqlite(d, tiempo);
    }

    Motor Dialecto() const override { return Motor::SqlServer; }

    Resultado Ejecutar(const QString& sql, const std::vector<Valor>& parametros, size_t& usados) override
    {
        estado_->recibidas.push_back({sql, estado_->aislamiento, datos_.nivelTransaccion > 0});
        usados = parametros.size();
        const QString orden = sql.simplified().toUpper();
        if (orden.startsWith(QLatin1String("SET LOCK_TIMEOUT ")))
            return {};
        if (orden == QLatin1String("SELECT @@TRANCOUNT")) {
            Resultado r;
            r.filas = std::make_unique<UnValor>(QString(), Valor(qint64(datos_.nivelTransaccion)));
            return r;
        }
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

    // Autocommit off and on, as a driver does it: ending a transaction that is not there is no
    // error, and the driver never knows whether the server ended one.
    void Comenzar(bool) override { datos_.Comenzar(); }
    void Confirmar() override
    {
        if (datos_.nivelTransaccion > 0)
            datos_.Confirmar();
    }
    void Deshacer() override
    {
        if (datos_.nivelTransaccion > 0)
            datos_.Deshacer();
    }

    QStringList ClavesPrimarias(const QString& tabla) override { return datos_.Vivo().ClavesPrimarias(tabla); }
    bool EscrituraDirecta(const QString& tabla) override { return datos_.Vivo().EscrituraDirecta(tabla); }
    qint64 UltimoId() override { return datos_.Vivo().UltimoId(); }
    void FijarTiempo(long) override {}
    void FijarAislamiento(long nivel) override { estado_->aislamiento = nivel; }
    void FijarBase(const QString& base) override { datos_.Vivo().FijarBase(base); }
    QString Base() const override { return datos_.Vivo().Base(); }
    void Cerrar() override { datos_.Cerrar(); }

private:
    std::shared_ptr<ServidorPrueba::Estado> estado_;
    Sesion datos_;   // the rows, behind the adaptation for SQLite
};

} // namespace

ServidorPrueba::ServidorPrueba() : estado_(std::make_shared<Estado>())
{
    estado_->fallar = &fallar;
    FijarConectorDePrueba([estado = estado_](const QString& cadena, long tiempo) -> std::unique_ptr<Enlace> {
        if (ValorClave(cadena, QStringLiteral("DRIVER")) != kDriver)
            return nullptr;
        return std::make_unique<EnlacePrueba>(estado, ValorClave(cadena, QStringLiteral("DATABASE")), tiempo);
    });
}

ServidorPrueba::~ServidorPrueba()
{
    FijarConectorDePrueba({});
    estado_->fallar = nullptr;
}

QString ServidorPrueba::Cadena(const QString& archivo)
{
    return QStringLiteral("DRIVER=") + kDriver + QStringLiteral(";SERVER=prueba;DATABASE=") + archivo + QLatin1Char(';');
}

std::vector<ServidorPrueba::Recibida> ServidorPrueba::Recibidas() const { return estado_->recibidas; }

QStringList ServidorPrueba::Textos() const
{
    QStringList textos;
    for (const Recibida& r : estado_->recibidas)
        textos << r.sql;
    return textos;
}

void ServidorPrueba::Olvidar() { estado_->recibidas.clear(); }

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
