// What the layer does for a SQL Server, through a stand-in server (support/ServidorPrueba.h):
// the session's lock time-out, the two kinds of time-out a statement meets, and a transaction
// the server ended.
#include "Connection.h"
#include "Esperas.h"
#include "Recordset.h"
#include "Tipos.h"

#include <BasesPrueba.h>
#include <ErrorVB.h>
#include <ServidorPrueba.h>

#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <optional>

using namespace ado;

namespace {

class ReglasSqlServer : public ::testing::Test {
protected:
    void SetUp() override
    {
        detalle::OlvidarEsperas();
        ASSERT_TRUE(dir_.isValid());
        archivo_ = dir_.filePath("PRUEBA.db");
        ASSERT_EQ(BaseSqlite(archivo_).Ejecutar("CREATE TABLE T (X varchar(20) PRIMARY KEY);"), QString());
        cn_.Open(ServidorPrueba::Cadena(archivo_));
    }
    void TearDown() override { detalle::OlvidarEsperas(); }

    // The statement's error, the collection's first entry; none: an empty one.
    Error Falla(const QString& sql)
    {
        try {
            cn_.Execute(sql);
        } catch (const ErrorVB&) {
            return cn_.Errors()[0];
        }
        ADD_FAILURE() << "no error: " << sql.toStdString();
        return {};
    }
    // Fails the statements that hold `marca` with `error`.
    void Fallar(const QString& marca, const Error& error, bool terminaTransaccion = false)
    {
        servidor_.fallar = [=](const QString& sql) -> std::optional<ServidorPrueba::Fallo> {
            if (!sql.contains(marca))
                return std::nullopt;
            return ServidorPrueba::Fallo{error, terminaTransaccion};
        };
    }
    QStringList Guardadas() { return BaseSqlite(archivo_).Lineas("SELECT X FROM T ORDER BY X"); }

    ServidorPrueba servidor_;
    QTemporaryDir dir_;
    QString archivo_;
    Connection cn_;
};

// The bound of a lock wait is the session's, sent on connect and again whenever it changes: the
// command's time-out, never more than two minutes; none once a wait on the database gave up.
TEST_F(ReglasSqlServer, ElServidorEsperaUnBloqueoHastaElLimiteDeLasEsperas)
{
    EXPECT_EQ(servidor_.Textos().value(0), "SET LOCK_TIMEOUT 30000");   // the open's time-out
    const struct {
        long tiempo;
        const char* fijado;
    } casos[] = {{360, "SET LOCK_TIMEOUT 120000"}, {8, "SET LOCK_TIMEOUT 8000"}, {0, "SET LOCK_TIMEOUT 120000"}};
    for (const auto& c : casos) {
        SCOPED_TRACE(c.tiempo);
        cn_.SetCommandTimeout(c.tiempo);
        servidor_.Olvidar();
        cn_.Execute("INSERT INTO T VALUES ('a')");
        cn_.Execute("DELETE FROM T");
        EXPECT_EQ(servidor_.Textos(), (QStringList{c.fijado, "INSERT INTO T VALUES ('a')", "DELETE FROM T"}));
    }
}

// A lock held past the session's bound (1222) is a wait that gave up: the run may tell it as
// another run's work, and no later statement waits on that database. A statement past the
// command's time-out (HYT00 from the driver's query time-out) failed on its own account: its
// error names the time-out and where it is set, it costs no lock bound, and a run that met one
// is a failure whatever it waited for.
TEST_F(ReglasSqlServer, UnBloqueoAgotadoYUnaSentenciaFueraDeTiempoSeDistinguen)
{
    cn_.SetCommandTimeout(8, "la clave TimeOut");

    Fallar("'lenta'", ServidorPrueba::TiempoAgotado());
    const Error larga = Falla("INSERT INTO T VALUES ('lenta')");
    EXPECT_EQ(larga.Number, err::TiempoAgotado);
    EXPECT_EQ(larga.Description, "La sentencia no termin\u00f3 en el tiempo de espera de los comandos de la base de datos "
                                 "PRUEBA (8 s, la clave TimeOut): [FreeTDS][SQL Server]Timeout expired");
    EXPECT_EQ(FalloPropio(), larga.Description);
    EXPECT_EQ(EsperaAgotada(), "");
    EXPECT_EQ(MotivoDeSolapamiento(), "");
    servidor_.Olvidar();
    cn_.Execute("INSERT INTO T VALUES ('b')");
    EXPECT_EQ(servidor_.Textos(), QStringList{"INSERT INTO T VALUES ('b')"});

    detalle::OlvidarEsperas();
    Fallar("'bloqueada'", ServidorPrueba::BloqueoAgotado());
    EXPECT_EQ(Falla("INSERT INTO T VALUES ('bloqueada')").NativeError, nativo::BloqueoAgotado);
    const QString motivo = "la base de datos PRUEBA tiene filas bloqueadas por otra conexi\u00f3n (se esperaron 8 s)";
    EXPECT_EQ(EsperaAgotada(), motivo);
    EXPECT_EQ(MotivoDeSolapamiento(), motivo);
    EXPECT_EQ(FalloPropio(), "");
    servidor_.Olvidar();
    cn_.Execute("INSERT INTO T VALUES ('c')");
    EXPECT_EQ(servidor_.Textos(), (QStringList{"SET LOCK_TIMEOUT 0", "INSERT INTO T VALUES ('c')"}));

    Fallar("'lenta'", ServidorPrueba::TiempoAgotado());
    Falla("INSERT INTO T VALUES ('lenta')");
    EXPECT_EQ(EsperaAgotada(), motivo);
    EXPECT_EQ(MotivoDeSolapamiento(), "");
    EXPECT_EQ(Guardadas(), (QStringList{"b", "c"}));
}

// A failure inside a transaction that the server answered by ending it (a deadlock's victim):
// the transaction no longer counts, what it wrote is gone, what follows commits on its own and
// is not held in a transaction nobody will commit, and the failure is the run's own. A failure
// that leaves the transaction open (a duplicate key) leaves it counting.
TEST_F(ReglasSqlServer, UnaTransaccionQueElServidorTerminoDejaDeContar)
{
    const struct {
        const char* caso;
        Error error;
        bool termina;
        long nivel;                 // after the failure
        QStringList trasConfirmar;  // once "c" was written and the commit asked
    } casos[] = {
        {"deadlock victim", ServidorPrueba::Interbloqueo(), true, 0, {"c"}},
        {"duplicate key", Error{err::ViolacionIntegridad, "Violation of PRIMARY KEY constraint", "ODBC", "23000",
                                nativo::ClaveDuplicada},
         false, 1, {"a", "c"}},
    };
    for (const auto& c : casos) {
        SCOPED_TRACE(c.caso);
        detalle::OlvidarEsperas();
        cn_.Execute("DELETE FROM T");
        Fallar("'b'", c.error, c.termina);
        cn_.BeginTrans();
        cn_.Execute("INSERT INTO T VALUES ('a')");
        servidor_.Olvidar();
        Falla("INSERT INTO T VALUES ('b')");
        EXPECT_EQ(cn_.NivelTransaccion(), c.nivel);
        EXPECT_EQ(servidor_.Textos().value(1), "SELECT @@TRANCOUNT");
        cn_.Execute("INSERT INTO T VALUES ('c')");
        if (c.nivel == 0) {
            EXPECT_EQ(Guardadas(), QStringList{"c"});
            EXPECT_FALSE(servidor_.Recibidas().back().enTransaccion);
            EXPECT_THROW(cn_.CommitTrans(), ErrorVB);
            EXPECT_TRUE(FalloPropio().startsWith("la base de datos PRUEBA deshizo una sentencia de esta corrida, v\u00edctima de "
                                                 "un interbloqueo: "))
                << FalloPropio().toStdString();
        } else {
            cn_.CommitTrans();
            EXPECT_EQ(FalloPropio(), "");
        }
        EXPECT_EQ(Guardadas(), c.trasConfirmar);
        EXPECT_EQ(cn_.NivelTransaccion(), 0);
    }
}

} // namespace
