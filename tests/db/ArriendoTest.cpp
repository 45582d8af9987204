#include "Arriendo.h"
#include "ErrorVB.h"
#include "Esperas.h"
#include "LoteTransaccion.h"
#include "BasesPrueba.h"
#include "Fixtures.h"
#include "ImprimirQt.h"
#include "ServidorPrueba.h"

#include <QCoreApplication>
#include <QDateTime>
#include <QDeadlineTimer>
#include <QProcess>
#include <QSysInfo>

#include <csignal>
#include <functional>
#include <memory>
#include <utility>
#include <optional>
#include <unistd.h>

namespace {

constexpr char kHijo[] = "ARRIENDO_HIJO";

// Another process of this host contending for a lease: it opens the database with the string
// it is given, says "tomado" or "ocupado", and holds what it took until its input closes.
std::unique_ptr<QProcess> Contendiente(const QString& cadena, const QString& nombre)
{
    auto p = std::make_unique<QProcess>();
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    env.insert(QString::fromLatin1(kHijo), cadena + QLatin1Char('\n') + nombre);
    p->setProcessEnvironment(env);
    p->start(QCoreApplication::applicationFilePath(), {QStringLiteral("--gtest_filter=ArriendoHijo.*")});
    return p;
}

// The contender's answer, or what it printed instead when it ended without one.
QString Respuesta(QProcess& p)
{
    QByteArray todo;
    for (;;) {
        while (p.canReadLine()) {
            const QByteArray linea = p.readLine();
            todo += linea;
            if (linea.trimmed() == "tomado" || linea.trimmed() == "ocupado")
                return QString::fromLatin1(linea.trimmed());
        }
        if (p.state() == QProcess::NotRunning || !p.waitForReadyRead(30000))
            return QString::fromLocal8Bit(todo + p.readAll() + p.readAllStandardError());
    }
}

class Arriendos : public ::testing::TestWithParam<Via> {
protected:
    void SetUp() override
    {
        const QString archivo = CarpetaPruebaActual() + QStringLiteral("/B.db");
        BaseSqlite(archivo).Correr(LeerEsquema(QStringLiteral("arriendos.sql")));
        cadena_ = GetParam() == Via::Directa
                      ? QStringLiteral("Provider=SQLOLEDB;Server=sqlite:") + CarpetaPruebaActual() + QStringLiteral(";Database=B")
                      : CadenaOdbcSqlite(archivo);
        cn_.Open(cadena_);
    }
    // A lease row as a holder wrote it, with the given renewal count and its own clock's expiry:
    // written as another computer writes it, on a connection of its own.
    void Escribir(const QString& nombre, const QString& dueno, qint64 renovacion = 0, qint64 venceEn = 300)
    {
        ado::Connection cn_;
        cn_.Open(cadena_);
        const QDateTime ahora = QDateTime::currentDateTime();
        cn_.Execute(QStringLiteral("DELETE FROM QL_ARRIENDOS WHERE NOMBRE = ?"), {Valor(nombre)});
        cn_.Execute(QStringLiteral("INSERT INTO QL_ARRIENDOS (NOMBRE, DUENO, DESDE, VENCE, SEGUNDOS, RENOVACION) "
                                   "VALUES (?, ?, ?, ?, 300, ?)"),
                    {Valor(nombre), Valor(dueno), Valor(ahora), Valor(ahora.addSecs(venceEn)), Valor(renovacion)});
    }
    // What this computer saw of the lease `hace` seconds ago by its own clock.
    void Visto(const QString& nombre, const QString& dueno, qint64 renovacion, qint64 hace)
    {
        ado::Connection cn_;
        cn_.Open(cadena_);
        cn_.Execute(QStringLiteral("DELETE FROM QL_ARRIENDOS_VISTOS WHERE NOMBRE = ?"), {Valor(nombre)});
        cn_.Execute(QStringLiteral("INSERT INTO QL_ARRIENDOS_VISTOS (NOMBRE, OBSERVADOR, DUENO, RENOVACION, VISTO) "
                                   "VALUES (?, ?, ?, ?, ?)"),
                    {Valor(nombre), Valor(Arriendo::Observador()), Valor(dueno), Valor(renovacion),
                     Valor(Arriendo::Reloj() - hace)});
    }
    // What the file holds, read beside the connection.
    static QString Leer(const char* sql)
    {
        return BasesEnCarpeta(CarpetaPruebaActual()).Valor(QStringLiteral("B"), QString::fromUtf8(sql));
    }
    QString cadena_;
    ado::Connection cn_;
};

} // namespace

TEST(ArriendoHijo, Contiende)
{
    const QStringList datos = qEnvironmentVariable(kHijo).split(QLatin1Char('\n'));
    if (datos.size() != 2)
        GTEST_SKIP() << "solo como proceso contendiente";
    ado::Connection cn;
    cn.Open(datos[0]);
    Arriendo a = Arriendo::Tomar(cn, datos[1]);
    printf("\n%s\n", a.Tomado() ? "tomado" : "ocupado");
    fflush(stdout);
    char c;
    while (::read(0, &c, 1) > 0) {
    }
}

// Who may take a lease over. A holder that is provably this computer in this boot is judged by
// its process, at once; every other one (another computer, a clone with our host name and
// another boot, this computer before it started again) only once this computer has watched its
// renewal stand still for the lease's length, whatever the holder's clock wrote.
TEST_P(Arriendos, ElDuenoSeJuzgaPorSuProcesoSoloSiEsEstaComputadora)
{
    const QString padre = Arriendo::ProcesoDe(::getppid());
    ASSERT_FALSE(padre.isEmpty());
    const QStringList yo = padre.split(QLatin1Char('|'));   // host, boot, namespace, pid, start
    const auto con = [&](const QString& host, const QString& arranque, const QString& espacio, const QString& proceso) {
        return QStringList{host, arranque, espacio, proceso}.join(QLatin1Char('|')) + QStringLiteral("|1");
    };
    const QString vivo = yo[3] + QLatin1Char('|') + yo[4];
    const QString muerto = QStringLiteral("1|1");
    const QString clon = con(yo[0], QStringLiteral("otro-arranque"), yo[2], vivo);
    const QString otra = con(QStringLiteral("otra-maquina"), yo[1], yo[2], vivo);
    const QString contenedor = con(yo[0], yo[1], QStringLiteral("otro-espacio"), muerto);
    constexpr qint64 kNoVisto = -1;
    struct Caso {
        const char* que;
        QString dueno;
        qint64 vistoHace;       // seconds since this computer saw this renewal, kNoVisto: never
        qint64 renovacionVista;  // the renewal it saw (the row holds 5)
        qint64 venceEn;          // the expiry the holder wrote, by its clock
        bool enUso;
    } casos[] = {
        {"this computer, live process, its row long expired", con(yo[0], yo[1], yo[2], vivo), kNoVisto, 5, -7200, true},
        {"this computer, process gone, not expired", con(yo[0], yo[1], yo[2], muerto), kNoVisto, 5, 300, false},
        {"a clone (our host name, another boot), first seen", clon, kNoVisto, 5, 300, true},
        {"a clone whose process number is gone here, first seen", con(yo[0], QStringLiteral("otro"), yo[2], muerto), kNoVisto, 5,
         300, true},
        {"a clone seen standing still for less than its length", clon, 290, 5, -7200, true},
        {"a clone seen standing still for its length", clon, 300, 5, 7200, false},
        {"another computer two hours behind, first seen", otra, kNoVisto, 5, 300 - 7200, true},
        {"another computer an hour ahead, standing still for its length", otra, 301, 5, 300 + 3600, false},
        {"another computer that renewed since it was seen long ago", otra, 3600, 4, 300, true},
        {"another process namespace with our host and boot, first seen", contenedor, kNoVisto, 5, 300, true},
    };
    for (const Caso& c : casos) {
        SCOPED_TRACE(c.que);
        Escribir(QStringLiteral("X"), c.dueno, 5, c.venceEn);
        cn_.Execute(QStringLiteral("DELETE FROM QL_ARRIENDOS_VISTOS"));
        if (c.vistoHace != kNoVisto)
            Visto(QStringLiteral("X"), c.dueno, c.renovacionVista, c.vistoHace);
        EXPECT_EQ(Arriendo::EnUso(cn_, QStringLiteral("X")), c.enUso);
        Arriendo::Titular quien;
        Arriendo a = Arriendo::Tomar(cn_, QStringLiteral("X"), 300, &quien);
        EXPECT_EQ(a.Tomado(), !c.enUso);
        EXPECT_EQ(Leer("SELECT DUENO FROM QL_ARRIENDOS WHERE NOMBRE = 'X'"), c.enUso ? c.dueno : a.Dueno());
        // A take-over names whom it relieved, for the line that says so.
        EXPECT_EQ(a.Relevado() ? a.Relevado()->computadora : QString(), c.enUso ? QString() : c.dueno.section(QLatin1Char('|'), 0, 0));
        if (c.enUso) {
            EXPECT_EQ(quien.computadora, c.dueno.section(QLatin1Char('|'), 0, 0));
            EXPECT_TRUE(quien.Texto().contains(QStringLiteral("proceso ") + c.dueno.section(QLatin1Char('|'), 3, 3)))
                << quien.Texto().toStdString();
        }
    }
}

// A run that looks again later counts from its first sight of the same renewal, on this
// computer's clock; the holder's renewal starts the count again.
TEST_P(Arriendos, LaVigilanciaCuentaDesdeLaPrimeraVistaYSeReiniciaAlRenovar)
{
    const QString otra = QStringLiteral("otra-maquina|b|e|1|1|1");
    Escribir(QStringLiteral("X"), otra, 0);
    EXPECT_FALSE(Arriendo::Tomar(cn_, QStringLiteral("X")).Tomado());   // first sight written down
    EXPECT_FALSE(Arriendo::Tomar(cn_, QStringLiteral("X")).Tomado());   // a second look keeps it
    const QString visto = Leer("SELECT VISTO FROM QL_ARRIENDOS_VISTOS WHERE NOMBRE = 'X'");
    EXPECT_NEAR(visto.toLongLong(), Arriendo::Reloj(), 5);
    cn_.Execute(QStringLiteral("UPDATE QL_ARRIENDOS_VISTOS SET VISTO = VISTO - 300"));   // its length passes here
    cn_.Execute(QStringLiteral("UPDATE QL_ARRIENDOS SET RENOVACION = 1"));             // but the holder renewed
    EXPECT_FALSE(Arriendo::Tomar(cn_, QStringLiteral("X")).Tomado());
    cn_.Execute(QStringLiteral("UPDATE QL_ARRIENDOS_VISTOS SET VISTO = VISTO - 300"));
    Arriendo a = Arriendo::Tomar(cn_, QStringLiteral("X"));
    ASSERT_TRUE(a.Tomado());
    EXPECT_EQ(Leer("SELECT COUNT(*) FROM QL_ARRIENDOS_VISTOS"), QStringLiteral("0"));
}

// The leases of one kind someone holds (the numbers running sends reserved): by the exact
// prefix, "_" in it no wildcard, and only holders alive.
TEST_P(Arriendos, LosEnUsoDeUnPrefijoSonLosDeUnTitularVivo)
{
    const QString muerto = Arriendo::Observador() + QStringLiteral("|") +
                           Arriendo::ProcesoDe(::getpid()).section(QLatin1Char('|'), 2, 2) + QStringLiteral("|1|1|1");
    Escribir(QStringLiteral("ENVIO_5"), QStringLiteral("otra-maquina|b|e|1|1|1"));
    Escribir(QStringLiteral("ENVIO_6"), muerto);
    Escribir(QStringLiteral("ENVIOX7"), QStringLiteral("otra-maquina|b|e|1|1|2"));
    Escribir(QStringLiteral("ENVIO"), QStringLiteral("otra-maquina|b|e|1|1|3"));
    Escribir(QStringLiteral("SOLICITUD_3"), QStringLiteral("otra-maquina|b|e|1|1|4"));
    const Arriendo mio = Arriendo::Tomar(cn_, QStringLiteral("ENVIO_8"));
    ASSERT_TRUE(mio.Tomado());
    QStringList enUso = Arriendo::EnUsoConPrefijo(cn_, QStringLiteral("ENVIO_"));
    enUso.sort();
    EXPECT_EQ(enUso, QStringList({"ENVIO_5", "ENVIO_8"}));
}

TEST_P(Arriendos, SeRenuevaSeSueltaYNoSeRenuevaPerdido)
{
    Arriendo a = Arriendo::Tomar(cn_, QStringLiteral("X"), 60);
    ASSERT_TRUE(a.Tomado());
    EXPECT_TRUE(Arriendo::EnUso(cn_, QStringLiteral("X")));   // held by this very process counts
    EXPECT_FALSE(Arriendo::Tomar(cn_, QStringLiteral("X")).Tomado());   // a second holder here waits too
    EXPECT_TRUE(a.Renovar());
    Escribir(QStringLiteral("X"), QStringLiteral("otra-maquina|x|e|1|1|1"));   // taken over elsewhere
    EXPECT_FALSE(a.Renovar());
    a.Soltar();   // leaves the other holder's row
    EXPECT_EQ(Leer("SELECT COUNT(*) FROM QL_ARRIENDOS"), QStringLiteral("1"));
    {
        Arriendo b = Arriendo::Tomar(cn_, QStringLiteral("Y"));
        EXPECT_TRUE(b.Tomado());
        EXPECT_FALSE(b.Relevado());   // it was free
    }
    EXPECT_EQ(Leer("SELECT COUNT(*) FROM QL_ARRIENDOS WHERE NOMBRE = 'Y'"), QStringLiteral("0"));
}

// Real processes: of several started together exactly one takes the lease; while it lives
// nobody else does, and once it is killed the lease is free at once.
TEST_P(Arriendos, EntreProcesosUnoSoloYElMuertoLoDeja)
{
    const QString cadena = cadena_;
    std::vector<std::unique_ptr<QProcess>> hijos;
    for (int i = 0; i < 4; ++i)
        hijos.push_back(Contendiente(cadena, QStringLiteral("X")));
    int tomados = 0;
    QProcess* dueno = nullptr;
    for (auto& h : hijos) {
        const QString r = Respuesta(*h);
        ASSERT_TRUE(r == QLatin1String("tomado") || r == QLatin1String("ocupado")) << r.toStdString();
        if (r == QLatin1String("tomado")) {
            ++tomados;
            dueno = h.get();
        }
    }
    ASSERT_EQ(tomados, 1);
    for (auto& h : hijos) {
        if (h.get() != dueno) {
            h->closeWriteChannel();
            h->waitForFinished();
        }
    }
    EXPECT_TRUE(Arriendo::EnUso(cn_, QStringLiteral("X")));
    EXPECT_FALSE(Arriendo::Tomar(cn_, QStringLiteral("X")).Tomado());
    ::kill(pid_t(dueno->processId()), SIGKILL);
    dueno->waitForFinished();
    EXPECT_FALSE(Arriendo::EnUso(cn_, QStringLiteral("X")));
    EXPECT_TRUE(Arriendo::Tomar(cn_, QStringLiteral("X")).Tomado());
}

// A holder renews its leases whenever the event loop runs (between rows, while a tool or a box
// waits), without the run asking: no step outlasts its lease unrenewed.
// Every tick renews: within one lease's length a live holder has renewed three times, so that
// a person or a watcher that looks twice a quarter apart sees it move.
TEST_P(Arriendos, ElDuenoLoRenuevaMientrasCorreElBucleDeEventos)
{
    Arriendo a = Arriendo::Tomar(cn_, QStringLiteral("X"), 8);
    ASSERT_TRUE(a.Tomado());
    const QDeadlineTimer largo(8000);
    QDeadlineTimer otro(1000);
    while (!largo.hasExpired()) {
        QCoreApplication::processEvents(QEventLoop::AllEvents, 100);
        // Another lease taken and given up more often than a tick (as a cycle takes the
        // reception's turn per request) does not put the ticks off.
        if (otro.hasExpired()) {
            EXPECT_TRUE(Arriendo::Tomar(cn_, QStringLiteral("Y"), 8).Tomado());
            otro.setRemainingTime(1000);
        }
    }
    EXPECT_GE(Leer("SELECT RENOVACION FROM QL_ARRIENDOS WHERE NOMBRE = 'X'").toInt(), 3);
    EXPECT_TRUE(a.Renovar());
}

// A lease is the fence of the writes made under it: while it is the run's, every write commits
// and proves it (the renewal counter moves inside the write's own transaction); once another
// computer took it over, no write of the run commits, however it is made, until the run gives
// the lost lease up. The refusal is the lease's, never a "locked database": a group that read
// before it writes holds the database from its first statement, so another computer's commit
// waits for it instead of coming in between.
TEST_P(Arriendos, UnaCorridaQuePerdioSuArriendoNoGrabaNada)
{
    cn_.Execute(QStringLiteral("CREATE TABLE T (X varchar(20))"));
    cn_.Execute(QStringLiteral("CREATE TABLE U (X varchar(20))"));
    const auto insertar = [&](const QString& x) { cn_.Execute(QStringLiteral("INSERT INTO T (X) VALUES (?)"), {Valor(x)}); };
    // Another computer's own write, waiting at most a second for the database.
    const auto otraEscribe = [&] {
        ado::Connection otra;
        otra.SetCommandTimeout(1);
        otra.Open(QStringLiteral("Provider=SQLOLEDB;Server=sqlite:") + CarpetaPruebaActual() + QStringLiteral(";Database=B"));
        try {
            otra.Execute(QStringLiteral("INSERT INTO U (X) VALUES ('otra')"));
            return true;
        } catch (const ErrorVB&) {
            return false;
        }
    };
    const struct {
        const char* que;
        std::function<void(const QString&)> escribir;
    } formas[] = {
        {"a statement on its own", insertar},
        {"a transaction of the caller",
         [&](const QString& x) {
             cn_.BeginTrans();
             insertar(x);
             cn_.CommitTrans();
         }},
        {"a group of writes",
         [&](const QString& x) {
             LoteTransaccion lote(cn_, 100, 60000);
             insertar(x);
             lote.Escritura();
             lote.Terminar();
         }},
        {"a recordset's new row",
         [&](const QString& x) {
             ado::Recordset rs;
             rs.Open(QStringLiteral("SELECT * FROM T"), cn_, ado::adOpenKeyset, ado::adLockOptimistic);
             rs.AddNew();
             rs.Fields("X") = Valor(x);
             rs.Update();
         }},
        {"a group that read before another computer's commit",
         [&](const QString& x) {
             cn_.BeginTrans();
             EXPECT_TRUE(otraEscribe());    // a group that has run nothing yet holds nothing
             cn_.Execute(QStringLiteral("SELECT COUNT(*) FROM T"));
             EXPECT_FALSE(otraEscribe());   // now it waits for the group, here past its bound
             insertar(x);
             cn_.CommitTrans();
         }},
        {"a batch that begins with a query",
         [&](const QString& x) { cn_.Execute(QStringLiteral("SELECT 1; INSERT INTO T (X) VALUES (?)"), {Valor(x)}); }},
        {"a query whose line comment a carriage return ends",
         [&](const QString& x) { cn_.Execute(QStringLiteral("SELECT 1 -- c\rINSERT INTO T (X) VALUES (?)"), {Valor(x)}); }},
    };
    // A text that ends or begins the fenced transaction itself is refused before anything of it
    // runs, whether the lease holds or not: what ran after its own ROLLBACK or COMMIT would carry
    // no proof.
    const auto seRechazanSinGrabar = [&](int filas) {
        for (const char* texto : {"INSERT INTO T (X) VALUES ('a'); ROLLBACK; INSERT INTO T (X) VALUES ('b')",
                                  "INSERT INTO T (X) VALUES ('a')\rCOMMIT TRANSACTION\rINSERT INTO T (X) VALUES ('b')",
                                  "BEGIN TRANSACTION\rINSERT INTO T (X) VALUES ('a')"}) {
            SCOPED_TRACE(texto);
            try {
                cn_.Execute(QString::fromLatin1(texto));
                ADD_FAILURE() << "run under the fence";
            } catch (const ErrorVB& e) {
                EXPECT_EQ(e.Numero(), ado::err::ErroresEnComando);
                EXPECT_TRUE(e.Descripcion().contains(QStringLiteral("transacci\u00f3n por su cuenta"))) << e.Descripcion().toStdString();
            }
            EXPECT_EQ(Leer("SELECT COUNT(*) FROM T"), QString::number(filas));
            EXPECT_EQ(cn_.NivelTransaccion(), 0);
        }
    };
    Arriendo a = Arriendo::Tomar(cn_, QStringLiteral("X"), 60);
    ASSERT_TRUE(a.Tomado());
    int filas = 0;
    for (const auto& f : formas) {
        SCOPED_TRACE(f.que);
        const QString antes = Leer("SELECT RENOVACION FROM QL_ARRIENDOS WHERE NOMBRE = 'X'");
        f.escribir(QStringLiteral("nuestra"));
        EXPECT_EQ(Leer("SELECT COUNT(*) FROM T"), QString::number(++filas));
        EXPECT_GT(Leer("SELECT RENOVACION FROM QL_ARRIENDOS WHERE NOMBRE = 'X'").toInt(), antes.toInt());
    }
    seRechazanSinGrabar(filas);
    Escribir(QStringLiteral("X"), QStringLiteral("otra-maquina|x|e|1|1|1"));   // taken over elsewhere
    seRechazanSinGrabar(filas);
    for (const auto& f : formas) {
        SCOPED_TRACE(f.que);
        try {
            f.escribir(QStringLiteral("tarde"));
            ADD_FAILURE() << "written after the lease was lost";
        } catch (const ErrorVB& e) {
            EXPECT_TRUE(EsRechazoPorArriendo(e)) << e.Descripcion().toStdString();
            EXPECT_TRUE(e.Descripcion().contains(QStringLiteral("perdi\u00f3 su arriendo X"))) << e.Descripcion().toStdString();
        }
        EXPECT_EQ(Leer("SELECT COUNT(*) FROM T"), QString::number(filas));
        EXPECT_EQ(cn_.NivelTransaccion(), 0);
        EXPECT_EQ(Leer("SELECT DUENO FROM QL_ARRIENDOS WHERE NOMBRE = 'X'"), QStringLiteral("otra-maquina|x|e|1|1|1"));
    }
    a.Soltar();
    insertar(QStringLiteral("otra corrida"));
    EXPECT_EQ(Leer("SELECT COUNT(*) FROM T"), QString::number(filas + 1));
    EXPECT_TRUE(otraEscribe());   // no refused group kept the database
}

// A run that lost its lease says what its row tells now, and no more: taken by the holder it
// names, or gone (deleted, or taken by a run that ended since) with nobody holding it. Only a
// refusal that names a holder is told as another run having the job.
TEST_P(Arriendos, UnArriendoPerdidoDiceLoQueSuFilaSabe)
{
    const QStringList yo = Arriendo::ProcesoDe(::getpid()).split(QLatin1Char('|'));   // host, boot, namespace, pid, start
    const struct {
        const char* que;
        QString dueno;   // the row's holder afterwards; empty: the row deleted
        const char* dice;
        bool otraCorrida;
    } casos[] = {
        {"taken over by another computer", QStringLiteral("otra-maquina|x|e|41|1|1"),
         "en la base de datos: lo tiene ahora la computadora otra-maquina (proceso 41", true},
        {"its row deleted", QString(), "en la base de datos: su fila ya no est\u00e1 (venci\u00f3 o la borraron) y nadie lo tiene ahora",
         false},
        {"taken by a process of this computer that ended since",
         QStringList{yo[0], yo[1], yo[2], QStringLiteral("1|1|1")}.join(QLatin1Char('|')),
         "en la base de datos: venci\u00f3, lo tom\u00f3 una corrida que ya termin\u00f3 y nadie lo tiene ahora", false},
    };
    for (const auto& c : casos) {
        SCOPED_TRACE(c.que);
        Arriendo a = Arriendo::Tomar(cn_, QStringLiteral("X"), 60);
        ASSERT_TRUE(a.Tomado());
        if (c.dueno.isEmpty())
            BaseSqlite(CarpetaPruebaActual() + QStringLiteral("/B.db")).Correr(QStringLiteral("DELETE FROM QL_ARRIENDOS"));
        else
            Escribir(QStringLiteral("X"), c.dueno);
        try {
            a.Confirmar(QStringLiteral("subir el paquete"));
            ADD_FAILURE() << "confirmed a lost lease";
        } catch (const ErrorVB& e) {
            ASSERT_TRUE(EsRechazoPorArriendo(e));
            const QString linea = e.Descripcion();
            EXPECT_TRUE(linea.startsWith(QStringLiteral("Esta corrida perdi\u00f3 su arriendo X ") + QString::fromUtf8(c.dice)))
                << linea.toStdString();
            EXPECT_TRUE(linea.endsWith(QStringLiteral("; esta se detiene antes de subir el paquete sin cambiar nada m\u00e1s")))
                << linea.toStdString();
            EXPECT_EQ(TrabajoDeOtraCorrida(linea).startsWith(QStringLiteral("otra corrida tiene el trabajo: ")), c.otraCorrida)
                << TrabajoDeOtraCorrida(linea).toStdString();
        }
        a.Soltar();
        cn_.Execute(QStringLiteral("DELETE FROM QL_ARRIENDOS"));
    }
}

// A take or a release the database refuses halfway never leaves this process holding a lease
// it does not know of: the row written by a take that then failed is given up, and a release
// that failed is free for this process at once and deleted at a later tick.
TEST_P(Arriendos, UnFalloAlTomarOSoltarNoDejaElArriendoRetenido)
{
    BaseSqlite base(CarpetaPruebaActual() + QStringLiteral("/B.db"));
    const auto impedir = [&](const char* tabla) {
        base.Correr(QStringLiteral("CREATE TRIGGER IMPEDIR BEFORE DELETE ON %1 BEGIN SELECT RAISE(ABORT, 'impedido'); END")
                        .arg(QLatin1String(tabla)));
    };
    const auto permitir = [&] { base.Correr(QStringLiteral("DROP TRIGGER IMPEDIR")); };
    const auto filas = [&] { return Leer("SELECT COUNT(*) FROM QL_ARRIENDOS WHERE NOMBRE = 'X'"); };

    // A take whose cleaning of old sightings fails: the row it wrote goes with it.
    Visto(QStringLiteral("X"), QStringLiteral("otra-maquina|x|e|1|1|1"), 0, 10);
    impedir("QL_ARRIENDOS_VISTOS");
    EXPECT_THROW(Arriendo::Tomar(cn_, QStringLiteral("X")), ErrorVB);
    EXPECT_EQ(filas(), QStringLiteral("0"));
    permitir();

    // A release whose delete fails: free here at once, deleted once the database lets it.
    Arriendo a = Arriendo::Tomar(cn_, QStringLiteral("X"), 4);
    ASSERT_TRUE(a.Tomado());
    impedir("QL_ARRIENDOS");
    EXPECT_THROW(a.Soltar(), ErrorVB);
    EXPECT_EQ(filas(), QStringLiteral("1"));
    EXPECT_FALSE(Arriendo::EnUso(cn_, QStringLiteral("X")));
    {
        Arriendo b = Arriendo::Tomar(cn_, QStringLiteral("X"));
        EXPECT_TRUE(b.Tomado());
        b = Arriendo();   // its own release fails too, and is kept for later
    }
    permitir();
    const QDeadlineTimer limite(20000);
    while (filas() != QStringLiteral("0") && !limite.hasExpired())
        QCoreApplication::processEvents(QEventLoop::AllEvents, 100);
    EXPECT_EQ(filas(), QStringLiteral("0"));
}

// A database without the lease tables (never given its creation script) says what to run,
// whether a run takes a lease or only asks who holds one.
TEST_P(Arriendos, SinLasTablasDiceQueEjecutar)
{
    cn_.Execute(QStringLiteral("DROP TABLE QL_ARRIENDOS_VISTOS"));
    Escribir(QStringLiteral("X"), QStringLiteral("otra-maquina|b|e|1|1|1"));
    cn_.Execute(QStringLiteral("DROP TABLE QL_ARRIENDOS"));
    for (const auto& uso : std::vector<std::function<void()>>{[&] { Arriendo::Tomar(cn_, QStringLiteral("X")); },
                                                               [&] { Arriendo::EnUso(cn_, QStringLiteral("X")); }}) {
        try {
            uso();
            ADD_FAILURE() << "no error";
        } catch (const ErrorVB& e) {
            EXPECT_TRUE(e.Descripcion().contains(QLatin1String("schema/arriendos.sql"))) << e.Descripcion().toStdString();
            EXPECT_FALSE(e.Descripcion().contains(QLatin1Char('\n')));
        }
    }
}

INSTANTIATE_TEST_SUITE_P(Vias, Arriendos, ::testing::Values(Via::Directa, Via::Odbc), NombreVia);

namespace {

// The lease tables in B.db, reached through the stand-in SQL Server, and read beside it.
class ArriendoSqlServer : public ::testing::Test {
protected:
    void SetUp() override
    {
        base.Correr(LeerEsquema(QStringLiteral("arriendos.sql")));
        cn.Open(ServidorPrueba::Cadena(archivo));
    }
    const QString archivo = CarpetaPruebaActual() + QStringLiteral("/B.db");
    BaseSqlite base{archivo};
    ServidorPrueba servidor;
    ado::Connection cn;
};

} // namespace

// A write on a lease that a cancel reached as it ended is done, but may come back without its
// count (the driver manager closed its result with the cancel): the row, read again, tells what
// it did. A renewal or a take that was done holds the lease, a release that was done forgets
// what was seen of the row; one that another computer came before changed nothing of its row.
TEST_F(ArriendoSqlServer, UnaCancelacionAlTerminarSeDecidePorLaFila)
{
    const QString otra = QStringLiteral("otra-maquina|b|e|1|1|1");
    // A holder of this computer whose process is gone: taken over at once.
    const QString muerto = Arriendo::Observador() + QLatin1Char('|') +
                           Arriendo::ProcesoDe(::getpid()).section(QLatin1Char('|'), 2, 2) + QStringLiteral("|1|1|1");
    enum class Paso { Renovar, Tomar, Soltar };
    const struct {
        const char* que;
        Paso paso;
        bool otraAntes;   // another computer takes the lease while the statement waits
        bool hecho;       // renewed, taken or released
    } casos[] = {
        {"a renewal", Paso::Renovar, false, true},
        {"a renewal of a lease another computer took meanwhile", Paso::Renovar, true, false},
        {"a take-over of a holder gone", Paso::Tomar, false, true},
        {"a take-over another computer made first", Paso::Tomar, true, false},
        {"a release", Paso::Soltar, false, true},
        {"a release of a lease another computer took meanwhile", Paso::Soltar, true, false},
    };
    for (const auto& c : casos) {
        SCOPED_TRACE(c.que);
        base.Correr(QStringLiteral("DELETE FROM QL_ARRIENDOS; DELETE FROM QL_ARRIENDOS_VISTOS"));
        Arriendo a;
        if (c.paso == Paso::Tomar) {
            base.Correr(QStringLiteral("INSERT INTO QL_ARRIENDOS (NOMBRE, DUENO, DESDE, VENCE, SEGUNDOS, RENOVACION) "
                                       "VALUES ('X', '%1', '2026-01-01', '2026-01-01', 300, 3)").arg(muerto));
        } else {
            a = Arriendo::Tomar(cn, QStringLiteral("X"), 60);
            ASSERT_TRUE(a.Tomado());
        }
        // What another computer saw of the row: forgotten when the row is taken or deleted.
        base.Correr(QStringLiteral("INSERT INTO QL_ARRIENDOS_VISTOS (NOMBRE, OBSERVADOR, DUENO, RENOVACION, VISTO) "
                                   "VALUES ('X', 'otra-maquina|b', 'alguien', 0, 0)"));
        const char* sentencia = c.paso == Paso::Renovar ? "SET RENOVACION = RENOVACION + 1"
                                : c.paso == Paso::Tomar ? "SET DUENO = ?"
                                                        : "DELETE FROM QL_ARRIENDOS WHERE";
        servidor.CancelarAlTerminar(QString::fromLatin1(sentencia), [&] {
            if (c.otraAntes)
                base.Correr(QStringLiteral("UPDATE QL_ARRIENDOS SET DUENO = '%1', RENOVACION = 9").arg(otra));
        });
        cn.SetCommandTimeout(1);
        bool hecho = false;
        Arriendo::Titular quien;
        switch (c.paso) {
        case Paso::Renovar: hecho = a.Renovar(); break;
        case Paso::Tomar:
            a = Arriendo::Tomar(cn, QStringLiteral("X"), 60, &quien);
            hecho = a.Tomado();
            break;
        case Paso::Soltar:
            a.Soltar();
            hecho = base.Valor(QStringLiteral("SELECT COUNT(*) FROM QL_ARRIENDOS")) == QStringLiteral("0");
            break;
        }
        cn.SetCommandTimeout(30);
        servidor.fallar = {};
        servidor.cancelar = {};
        servidor.perderCuenta = {};
        EXPECT_TRUE(servidor.CanceladaAlTerminar());
        EXPECT_EQ(hecho, c.hecho);
        const QString dueno = base.Valor(QStringLiteral("SELECT DUENO FROM QL_ARRIENDOS"));
        EXPECT_EQ(dueno, c.otraAntes ? otra : c.paso == Paso::Soltar ? QString() : a.Dueno());
        if (c.paso == Paso::Tomar && !c.hecho) {
            EXPECT_EQ(quien.computadora, QStringLiteral("otra-maquina"));
        }
        EXPECT_EQ(base.Valor(QStringLiteral("SELECT COUNT(*) FROM QL_ARRIENDOS_VISTOS WHERE OBSERVADOR = 'otra-maquina|b'")),
                  c.hecho && c.paso != Paso::Renovar ? QStringLiteral("0") : QStringLiteral("1"));
    }
}

// A take of a lease whose row another run inserted between the take's read and its write: the
// take loses that race as it expects to, reads the row again and names its holder. The key the
// database refused is no failure of the run's own, so a part of the run that also met another
// connection's lock held past the wait failed for that lock alone.
TEST_F(ArriendoSqlServer, UnaTomaQuePierdeLaCarreraDejaSoloElBloqueo)
{
    bool adelantada = false;
    servidor.fallar = [&](const QString& sql) -> std::optional<ServidorPrueba::Fallo> {
        // Another computer's take, written right before this one's.
        if (sql.startsWith(QLatin1String("INSERT INTO QL_ARRIENDOS (")) && !std::exchange(adelantada, true))
            base.Correr(QStringLiteral("INSERT INTO QL_ARRIENDOS (NOMBRE, DUENO, DESDE, VENCE, SEGUNDOS, RENOVACION) "
                                       "VALUES ('X', 'otra-maquina|b|e|1|1|1', '2026-01-01', '2026-01-01', 300, 0)"));
        if (sql.contains(QLatin1String("'bloqueada'")))
            return ServidorPrueba::Fallo{ServidorPrueba::BloqueoAgotado()};
        return std::nullopt;
    };
    ado::detalle::OlvidarEsperas();
    const ado::MarcaEsperas marca;
    Arriendo::Titular quien;
    const Arriendo tomado = Arriendo::Tomar(cn, QStringLiteral("X"), 60, &quien);
    EXPECT_THROW(cn.Execute(QStringLiteral("UPDATE QL_ARRIENDOS SET RENOVACION = 0 WHERE NOMBRE = 'bloqueada'")), ErrorVB);
    servidor.fallar = {};
    ASSERT_TRUE(adelantada);
    EXPECT_FALSE(tomado.Tomado());
    EXPECT_EQ(quien.computadora, QStringLiteral("otra-maquina"));
    EXPECT_TRUE(marca.SoloBloqueo());
    ado::detalle::OlvidarEsperas();
}
