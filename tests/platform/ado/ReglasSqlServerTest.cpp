// What the layer does for a SQL Server, through a stand-in server (support/ServidorPrueba.h):
// the session's lock time-out, the two kinds of time-out a statement meets, a transaction the
// server ended, and a driver whose cancel does not return.
#include "Connection.h"
#include "Esperas.h"
#include "Recordset.h"
#include "Tipos.h"
#include "TiposSql.h"

#include <PistasSql.h>

#include <BasesPrueba.h>
#include <ErrorVB.h>
#include <ServidorPrueba.h>

#include <QElapsedTimer>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <fcntl.h>
#include <poll.h>
#include <unistd.h>

#include <chrono>
#include <condition_variable>
#include <future>
#include <mutex>
#include <optional>
#include <thread>

using namespace ado;

namespace {

using namespace std::chrono_literals;

// Standard output as a terminal nobody reads: a pipe filled up, so that the next line written to
// it waits until Leer takes what is there. Devolver gives standard output back.
class SalidaTrabada {
public:
    SalidaTrabada()
    {
        std::fflush(stdout);
        if (pipe2(tubo_, O_CLOEXEC) != 0)
            return;
        guardada_ = dup(STDOUT_FILENO);
        dup2(tubo_[1], STDOUT_FILENO);
        const int banderas = fcntl(tubo_[1], F_GETFL);
        fcntl(tubo_[1], F_SETFL, banderas | O_NONBLOCK);
        while (write(tubo_[1], "#", 1) == 1) {
        }
        fcntl(tubo_[1], F_SETFL, banderas);
    }
    ~SalidaTrabada() { Devolver(); }
    SalidaTrabada(const SalidaTrabada&) = delete;
    SalidaTrabada& operator=(const SalidaTrabada&) = delete;

    bool Lista() const { return guardada_ >= 0; }

    // What was written (the filling left out), read until it holds `hasta` or `plazo` passed.
    QString Leer(const QString& hasta, std::chrono::milliseconds plazo)
    {
        const auto fin = std::chrono::steady_clock::now() + plazo;
        while (hasta.isEmpty() || !leido_.contains(hasta)) {
            const auto resto = std::chrono::duration_cast<std::chrono::milliseconds>(fin - std::chrono::steady_clock::now());
            pollfd p{tubo_[0], POLLIN, 0};
            if (resto.count() <= 0 || poll(&p, 1, int(resto.count())) <= 0)
                break;
            char bloque[4096];
            const ssize_t n = read(tubo_[0], bloque, sizeof bloque);
            if (n <= 0)
                break;
            leido_ += QString::fromLocal8Bit(bloque, qsizetype(n)).remove(QLatin1Char('#'));
        }
        return leido_;
    }

    // Standard output back; then everything written to the pipe, a write under way included.
    QString Devolver()
    {
        if (guardada_ < 0)
            return leido_;
        dup2(guardada_, STDOUT_FILENO);
        close(guardada_);
        guardada_ = -1;
        close(tubo_[1]);
        Leer({}, 30s);   // to its end: no writer is left once a write under way is done
        close(tubo_[0]);
        return leido_;
    }

private:
    int tubo_[2] = {-1, -1};
    int guardada_ = -1;
    QString leido_;
};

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

// On a server as on SQLite: a part that met a lock held past the lock time-out failed for it
// alone only when no statement beside it failed on the run's own account (past the command's
// time-out) or was refused for a reason of its own: a key, a foreign key, a syntax, a
// procedure's RAISERROR, known by its number whatever state the driver gives it. A refusal the
// caller looks for and answers (a key another run inserted first) leaves the part the lock's.
TEST_F(ReglasSqlServer, SoloUnBloqueoEsUnSolapamiento)
{
    const Error clave{err::ViolacionIntegridad, "[FreeTDS][SQL Server]Violation of PRIMARY KEY constraint", "ODBC", "23000",
                      nativo::ClaveDuplicada};
    const struct {
        const char* caso;
        std::optional<Error> antes;   // the failure of a statement beside the lock
        bool previsto;                // under a look-out for a key another run inserted first
        bool soloBloqueo;
    } casos[] = {
        {"the lock alone", std::nullopt, false, true},
        {"a duplicate key", clave, false, false},
        {"a foreign key",
         Error{err::ViolacionIntegridad, "[FreeTDS][SQL Server]The INSERT statement conflicted with the FOREIGN KEY constraint",
               "ODBC", "23000", nativo::Restriccion},
         false, false},
        {"a syntax error", Error{err::ErroresEnComando, "[FreeTDS][SQL Server]Incorrect syntax near 'SELEC'", "ODBC", "42000",
                                 nativo::Sintaxis},
         false, false},
        {"a value too long for its column",
         Error{err::FalloGeneral, "[FreeTDS][SQL Server]String or binary data would be truncated", "ODBC", "22001", 8152},
         false, false},
        {"a procedure's own error", Error{err::ErroresEnComando, "[FreeTDS][SQL Server]el comprobante no cuadra", "ODBC",
                                          "HY000", 50000},
         false, false},
        {"a statement past the time-out", ServidorPrueba::TiempoAgotado(), false, false},
        {"a key another run inserted first", clave, true, true},
    };
    for (const auto& c : casos) {
        SCOPED_TRACE(c.caso);
        const MarcaEsperas marca;
        if (c.antes) {
            Fallar("'antes'", *c.antes);
            std::optional<RechazoPrevisto> carrera;
            if (c.previsto)
                carrera.emplace(ClaveDuplicada);
            Falla("INSERT INTO T VALUES ('antes')");
        }
        Fallar("'bloqueada'", ServidorPrueba::BloqueoAgotado());
        EXPECT_EQ(Falla("INSERT INTO T VALUES ('bloqueada')").NativeError, nativo::BloqueoAgotado);
        EXPECT_EQ(marca.SoloBloqueo(), c.soloBloqueo);
    }
    servidor_.fallar = {};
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

// A statement past the command's time-out is cancelled from the thread that watches it, and the
// driver's cancel may block, as may the terminal the wait's lines go to. Neither holds up the
// other statements, which start and end while the cancel hangs and the line waits for the
// terminal. The statement fails as one past its time-out once its cancel has had its bound, and
// the cancel that did not return is told once.
TEST_F(ReglasSqlServer, UnaCancelacionQueNoVuelveNoDetieneLasDemasSentencias)
{
    // 'atascada' runs until it is cancelled, and the cancel returns only once the test says so.
    // The cancel runs on the program's thread, which the test does not own: what it shares with
    // the test outlives the test, and the test ends only once the cancel has returned.
    struct Compartido {
        std::mutex cerrojo;
        std::condition_variable cambio;
        bool cancelada = false;
        bool soltar = false;
        bool vuelta = false;   // the cancel returned
    };
    const auto c = std::make_shared<Compartido>();
    std::mutex& cerrojo = c->cerrojo;
    std::condition_variable& cambio = c->cambio;
    servidor_.fallar = [c](const QString& sql) -> std::optional<ServidorPrueba::Fallo> {
        if (!sql.contains("'atascada'"))
            return std::nullopt;
        std::unique_lock<std::mutex> l(c->cerrojo);
        c->cambio.wait(l, [&] { return c->cancelada; });
        return ServidorPrueba::Fallo{Error{err::ErroresEnComando, "[FreeTDS][SQL Server]Operation canceled", "ODBC",
                                           "HY008", 0}};
    };
    servidor_.cancelar = [c](const QString&) {
        std::unique_lock<std::mutex> l(c->cerrojo);
        c->cancelada = true;
        c->cambio.notify_all();
        c->cambio.wait(l, [&] { return c->soltar; });
        c->vuelta = true;
        c->cambio.notify_all();
    };
    Connection otras[2];   // one for each moment a statement must run meanwhile
    for (Connection& otra : otras)
        otra.Open(ServidorPrueba::Cadena(archivo_));
    cn_.SetCommandTimeout(1, "la clave TimeOut");

    // Nothing is asserted while standard output is stuck: a failure could not be told.
    SalidaTrabada terminal;
    ASSERT_TRUE(terminal.Lista());
    struct Fin {
        long numero = 0;
        QString descripcion;
        qint64 ms = 0;
    };
    std::promise<Fin> fin;
    std::future<Fin> terminada = fin.get_future();
    std::thread atascada([&] {
        QElapsedTimer reloj;
        reloj.start();
        Fin f;
        try {
            cn_.Execute("SELECT 'atascada'");
        } catch (const ErrorVB& e) {
            f = {e.Numero(), e.Descripcion()};
        }
        f.ms = reloj.elapsed();
        fin.set_value(f);
    });
    std::vector<std::thread> hilos;
    const auto otraSentencia = [&](Connection& otra) {
        auto hecha = std::make_shared<std::promise<void>>();
        std::future<void> listo = hecha->get_future();
        hilos.emplace_back([&otra, hecha] {
            try {
                otra.Execute("SELECT 1");
            } catch (const ErrorVB&) {
            }
            hecha->set_value();
        });
        return listo.wait_for(10s) == std::future_status::ready;
    };
    bool enCurso = false;
    {
        std::unique_lock<std::mutex> l(cerrojo);
        enCurso = cambio.wait_for(l, 20s, [&] { return c->cancelada; });
    }
    const bool mientrasCancela = otraSentencia(otras[0]);
    const bool termino = terminada.wait_for(30s) == std::future_status::ready;
    const bool trasFallar = otraSentencia(otras[1]);
    const QString trabada =
        "Esperando la base de datos PRUEBA: el controlador no responde a la cancelaci\u00f3n de la sentencia (se esperaron "
        "5 s); se da por fallida y la corrida sigue";
    terminal.Leer(trabada, 20s);
    bool cancelacionVuelta = false;
    {
        std::unique_lock<std::mutex> l(cerrojo);
        c->soltar = true;
        cambio.notify_all();
        cancelacionVuelta = cambio.wait_for(l, 30s, [&] { return c->vuelta; });
    }
    const QString dicho = terminal.Devolver();
    atascada.join();
    for (std::thread& t : hilos)
        t.join();
    EXPECT_TRUE(cancelacionVuelta);

    EXPECT_TRUE(enCurso);
    EXPECT_TRUE(mientrasCancela) << "a statement waited for a cancel in flight";
    EXPECT_TRUE(termino) << "the statement waited for its cancel for good";
    EXPECT_TRUE(trasFallar) << "a statement waited for a stuck cancel or a stuck terminal";
    const Fin f = terminada.get();
    EXPECT_EQ(f.numero, err::TiempoAgotado);
    EXPECT_TRUE(f.descripcion.contains("el controlador no respondió a la cancelación")) << f.descripcion.toStdString();
    EXPECT_GE(f.ms, 2000);
    EXPECT_EQ(dicho.count(trabada), 1) << dicho.toStdString();
    // The connection goes on: its next statement runs.
    EXPECT_EQ(cn_.Execute("SELECT 7 AS N").Fields("N").Value().Entero(), 7);
}

// A cancel that reaches a statement as it ends (the watch's, a second past the command's
// time-out, while the server finishes the statement anyway) does not make it fail: a write the
// server finished is done, once, so a caller has no reason to write it again. Its count is the
// server's, or unknown when the driver manager closed the result with the cancel (it takes a
// cancel that ends after the statement for a close). The rows of a read it reached may have been
// cut by it: the read fails as one past its time-out.
TEST_F(ReglasSqlServer, UnaCancelacionQueLlegaAlTerminarNoDeshaceLoHecho)
{
    struct Compartido {
        std::mutex cerrojo;
        std::condition_variable cambio;
        bool cancelada = false;
    };
    const struct {
        const char* sql;
        bool falla;
        QStringList guardadas;
    } casos[] = {
        {"INSERT INTO T VALUES ('tarde')", false, {"a", "tarde"}},
        {"SELECT X FROM T WHERE X <> 'tarde'", true, {"a"}},
    };
    for (const auto& caso : casos) {
        SCOPED_TRACE(caso.sql);
        detalle::OlvidarEsperas();
        cn_.Execute("DELETE FROM T");
        cn_.Execute("INSERT INTO T VALUES ('a')");
        cn_.SetCommandTimeout(1, "la clave TimeOut");
        // The statement waits for its cancel, then the server finishes it.
        const auto c = std::make_shared<Compartido>();
        servidor_.fallar = [c](const QString& sql) -> std::optional<ServidorPrueba::Fallo> {
            if (sql.contains("'tarde'")) {
                std::unique_lock<std::mutex> l(c->cerrojo);
                c->cambio.wait_for(l, 30s, [&] { return c->cancelada; });
            }
            return std::nullopt;
        };
        servidor_.cancelar = [c](const QString&) {
            const std::lock_guard<std::mutex> l(c->cerrojo);
            c->cancelada = true;
            c->cambio.notify_all();
        };
        long afectados = -1;
        long numero = 0;
        try {
            cn_.Execute(caso.sql, &afectados);
        } catch (const ErrorVB& e) {
            numero = e.Numero();
        }
        servidor_.fallar = {};
        servidor_.cancelar = {};
        cn_.SetCommandTimeout(30);
        {
            const std::lock_guard<std::mutex> l(c->cerrojo);
            EXPECT_TRUE(c->cancelada);
        }
        if (caso.falla) {
            EXPECT_EQ(numero, err::TiempoAgotado);
            EXPECT_NE(FalloPropio(), "");
        } else {
            EXPECT_EQ(numero, 0) << cn_.Errors()[0].Description.toStdString();
            EXPECT_TRUE(afectados == 1 || afectados == -1) << afectados;
            EXPECT_EQ(FalloPropio(), "");
        }
        EXPECT_EQ(Guardadas(), caso.guardadas);
    }
}

// A scan that reaches a row another connection holds past the session's bound fails there, while
// its rows are read (error 1222 from the fetch): a wait that gave up, as one met when the
// statement ran, so the part of the run that met it ended for another connection's work and the
// statements after it try once without waiting again. A deadlock's victim met there failed on
// the run's own account, and its transaction no longer counts.
TEST_F(ReglasSqlServer, UnBloqueoAlLeerLasFilasCuentaComoElDeLaSentencia)
{
    for (const char* x : {"a", "b", "c"})
        cn_.Execute(QStringLiteral("INSERT INTO T VALUES ('%1')").arg(QLatin1String(x)));
    cn_.SetCommandTimeout(360);
    const struct {
        const char* caso;
        Error error;
        bool terminaTransaccion;
        bool soloBloqueo;
        QString espera;      // EsperaAgotada afterwards
        bool fallaPropio;
        long nivel;          // of the transaction afterwards
        QStringList siguen;  // what reaches the server with the next statement
    } casos[] = {
        {"a row held past the lock time-out", ServidorPrueba::BloqueoAgotado(), false, true,
         "la base de datos PRUEBA tiene filas bloqueadas por otra conexi\u00f3n (se esperaron 120 s)", false, 1,
         {"SET LOCK_TIMEOUT 0", "SELECT X FROM T WHERE X = 'c'"}},
        {"a deadlock's victim", ServidorPrueba::Interbloqueo(), true, false, "", true, 0,
         {"SELECT X FROM T WHERE X = 'c'"}},
    };
    for (const auto& c : casos) {
        SCOPED_TRACE(c.caso);
        detalle::OlvidarEsperas();
        const MarcaEsperas marca;
        servidor_.fallarAlLeer = [&](const QString& sql, long fila) -> std::optional<ServidorPrueba::Fallo> {
            if (sql.contains("ORDER BY X") && fila == 1)
                return ServidorPrueba::Fallo{c.error, c.terminaTransaccion};
            return std::nullopt;
        };
        cn_.BeginTrans();
        QStringList leidas;
        long nativo = 0;
        try {
            Recordset rs;
            rs.Open("SELECT X FROM T ORDER BY X", cn_);
            for (; !rs.EOF_(); rs.MoveNext())
                leidas << rs.Fields("X").Value().Texto();
        } catch (const ErrorVB&) {
            nativo = cn_.Errors()[0].NativeError;
        }
        servidor_.fallarAlLeer = {};
        EXPECT_EQ(leidas, QStringList{"a"});
        EXPECT_EQ(nativo, c.error.NativeError);
        EXPECT_EQ(marca.SoloBloqueo(), c.soloBloqueo);
        EXPECT_EQ(EsperaAgotada(), c.espera);
        EXPECT_EQ(FalloPropio().isEmpty(), !c.fallaPropio) << FalloPropio().toStdString();
        EXPECT_EQ(cn_.NivelTransaccion(), c.nivel);
        servidor_.Olvidar();
        cn_.Execute("SELECT X FROM T WHERE X = 'c'");
        EXPECT_EQ(servidor_.Textos(), c.siguen);
        if (cn_.NivelTransaccion() > 0)
            cn_.RollbackTrans();
    }
}

} // namespace

// A NOLOCK or READUNCOMMITTED hint reads its table uncommitted whatever the session's level:
// while the connection reads committed rows, such hints are dropped from what reaches the
// server in every form a hint takes, the other hints of their list kept, and what literals,
// quoted names and comments hold is left as it is. A hint that cannot be dropped safely fails
// the statement before it reaches the server; at read uncommitted the text goes as written.
TEST_F(ReglasSqlServer, LeyendoConfirmadoLasPistasNolockNoLleganAlServidor)
{
    const struct {
        const char* sql;
        const char* llega;   // nullptr: refused
    } casos[] = {
        {"SELECT TOP 1 * FROM T with(nolock)  WHERE X = 'a'", "SELECT TOP 1 * FROM T   WHERE X = 'a'"},
        {"SELECT * FROM T WITH ( NOLOCK ) INNER JOIN T U with(nolock) ON U.X = T.X",
         "SELECT * FROM T  INNER JOIN T U  ON U.X = T.X"},
        {"SELECT * FROM T with(readuncommitted) WHERE X = 1", "SELECT * FROM T  WHERE X = 1"},
        {"SELECT * FROM T with(nolock, index(IX_T)) WHERE X = 1", "SELECT * FROM T with(index(IX_T)) WHERE X = 1"},
        {"SELECT * FROM T WITH (INDEX = IX_T, NoLock) WHERE X = 1", "SELECT * FROM T WITH (INDEX = IX_T) WHERE X = 1"},
        {"SELECT * FROM T WITH (UPDLOCK NOLOCK ROWLOCK, READUNCOMMITTED)", "SELECT * FROM T WITH (UPDLOCK ROWLOCK)"},
        {"SELECT * FROM T WITH (UPDLOCK, INDEX(IX_T))", "SELECT * FROM T WITH (UPDLOCK, INDEX(IX_T))"},
        {"SELECT * FROM T with /* c */ (nolock) WHERE X = 1", "SELECT * FROM T /* c */ WHERE X = 1"},
        {"SELECT * FROM T with -- c\r\n(NOLOCK) WHERE X = 1", "SELECT * FROM T -- c\r\n WHERE X = 1"},
        {"SELECT * FROM dbo.T AS A (NOLOCK), [U V] B(nolock)WHERE A.X = B.X", "SELECT * FROM dbo.T AS A, [U V] B WHERE A.X = B.X"},
        {"SELECT X FROM T(nolock) WHERE Y IN (SELECT Y FROM U (NOLOCK))", "SELECT X FROM T WHERE Y IN (SELECT Y FROM U)"},
        {"UPDATE T WITH (ROWLOCK) SET X = 1 FROM T INNER JOIN U (readuncommitted) ON U.X = T.X",
         "UPDATE T WITH (ROWLOCK) SET X = 1 FROM T INNER JOIN U  ON U.X = T.X"},
        // After an alias that ends in "with", the older form of the hint.
        {"SELECT X FROM T AS sinwith(nolock)", "SELECT X FROM T AS sinwith"},
        // What is no hint: a literal, a comment, a quoted name, a qualified name, an alias.
        {"SELECT X FROM T WHERE X = 'with(nolock)' -- with(nolock)\r\n", "SELECT X FROM T WHERE X = 'with(nolock)' -- with(nolock)\r\n"},
        {"SELECT [with(nolock)] = X FROM T /* with(nolock) */", "SELECT [with(nolock)] = X FROM T /* with(nolock) */"},
        {"SELECT NOLOCK.X, [nolock] FROM T NOLOCK", "SELECT NOLOCK.X, [nolock] FROM T NOLOCK"},
        // What cannot be dropped without changing the statement.
        {"SELECT * FROM T WITH (NOLOCK, ?)", nullptr},
        {"SELECT * FROM T WITH (NOLOCK", nullptr},
        {"SELECT ABS(nolock) FROM T", nullptr},
        {"SELECT * FROM T OPTION (TABLE HINT (T, NOLOCK))", nullptr},
        {"SELECT * FROM (SELECT 1 AS X) WITH (READUNCOMMITTED)", nullptr},
    };
    for (const auto& c : casos) {
        SCOPED_TRACE(c.sql);
        const TextoSinPistas t = QuitarPistasDeTabla(QString::fromUtf8(c.sql), PistasQueSeQuitan::LecturaSucia);
        if (c.llega) {
            EXPECT_EQ(t.sql, QString::fromUtf8(c.llega));
            EXPECT_EQ(t.rechazo, QString());
        } else {
            EXPECT_TRUE(t.rechazo.contains(QLatin1String("lee filas sin confirmar"))) << t.rechazo.toStdString();
        }
    }

    cn_.SetIsolationLevel(adXactReadUncommitted);
    const QString consulta = QStringLiteral("SELECT X FROM T with(nolock) WHERE X = 'a'");
    const QString rechazada = QStringLiteral("SELECT X FROM T OPTION (TABLE HINT (T, NOLOCK))");
    servidor_.Olvidar();
    cn_.Execute(consulta);
    {
        const Connection::LecturaConfirmada confirmada(cn_);
        cn_.Execute(consulta);
        try {
            cn_.Execute(rechazada);
            ADD_FAILURE() << "the statement reached the server";
        } catch (const ErrorVB& e) {
            EXPECT_TRUE(e.Descripcion().contains(QStringLiteral("la sentencia no se envía"))) << e.Descripcion().toStdString();
        }
    }
    cn_.Execute(consulta);
    QStringList llegaron;
    for (const ServidorPrueba::Recibida& r : servidor_.Recibidas())
        if (r.sql.startsWith(QLatin1String("SELECT X")))
            llegaron << r.sql;
    EXPECT_EQ(llegaron, QStringList({consulta, QStringLiteral("SELECT X FROM T  WHERE X = 'a'"), consulta}));
}
