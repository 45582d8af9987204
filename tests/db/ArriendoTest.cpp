#include "Arriendo.h"
#include "BasesPrueba.h"
#include "Fixtures.h"

#include <QCoreApplication>
#include <QDateTime>
#include <QProcess>
#include <QSysInfo>

#include <csignal>
#include <memory>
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
        BaseSqlite(archivo).Correr(QStringLiteral("CREATE TABLE T (A int)"));
        cadena_ = GetParam() == Via::Directa
                      ? QStringLiteral("Provider=SQLOLEDB;Server=sqlite:") + CarpetaPruebaActual() + QStringLiteral(";Database=B")
                      : CadenaOdbcSqlite(archivo);
        cn_.Open(cadena_);
    }
    void Escribir(const QString& nombre, const QString& dueno, qint64 vence)
    {
        cn_.Execute(QStringLiteral("DELETE FROM QL_ARRIENDOS WHERE NOMBRE = ?"), {Valor(nombre)});
        cn_.Execute(QStringLiteral("INSERT INTO QL_ARRIENDOS (NOMBRE, DUENO, VENCE) VALUES (?, ?, ?)"),
                    {Valor(nombre), Valor(dueno), Valor(vence)});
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

TEST_P(Arriendos, UnDuenoVivoLoRetieneUnoIdoLoPierde)
{
    const qint64 ahora = QDateTime::currentSecsSinceEpoch();
    const QString otroHost = QStringLiteral("otra-maquina|x|1|1|1");
    const QString padre = Arriendo::ProcesoDe(::getppid());
    ASSERT_FALSE(padre.isEmpty());
    const QString muerto = QSysInfo::machineHostName() + QStringLiteral("|x|1|1|1");
    struct Caso {
        const char* que;
        QString dueno;
        qint64 vence;
        bool enUso;
    } casos[] = {
        {"another computer, not expired", otroHost, ahora + 600, true},
        {"another computer, expired", otroHost, ahora - 1, false},
        {"a live process here, expired", padre + QStringLiteral("|1"), ahora - 1, true},
        {"a gone process here, not expired", muerto, ahora + 600, false},
    };
    Arriendo::Tomar(cn_, QStringLiteral("crear")).Soltar();
    for (const Caso& c : casos) {
        SCOPED_TRACE(c.que);
        Escribir(QStringLiteral("X"), c.dueno, c.vence);
        EXPECT_EQ(Arriendo::EnUso(cn_, QStringLiteral("X")), c.enUso);
        Arriendo a = Arriendo::Tomar(cn_, QStringLiteral("X"));
        EXPECT_EQ(a.Tomado(), !c.enUso);
        EXPECT_EQ(Leer("SELECT DUENO FROM QL_ARRIENDOS WHERE NOMBRE = 'X'"), c.enUso ? c.dueno : a.Dueno());
    }
}

TEST_P(Arriendos, SeRenuevaSeSueltaYNoSeRenuevaPerdido)
{
    Arriendo a = Arriendo::Tomar(cn_, QStringLiteral("X"), 60);
    ASSERT_TRUE(a.Tomado());
    EXPECT_TRUE(Arriendo::EnUso(cn_, QStringLiteral("X")));   // held by this very process counts
    EXPECT_FALSE(Arriendo::Tomar(cn_, QStringLiteral("X")).Tomado());   // a second holder here waits too
    EXPECT_TRUE(a.Renovar());
    Escribir(QStringLiteral("X"), QStringLiteral("otra-maquina|x|1|1|1"), 1);   // taken over elsewhere
    EXPECT_FALSE(a.Renovar());
    a.Soltar();   // leaves the other holder's row
    EXPECT_EQ(Leer("SELECT COUNT(*) FROM QL_ARRIENDOS"), QStringLiteral("1"));
    {
        Arriendo b = Arriendo::Tomar(cn_, QStringLiteral("Y"));
        EXPECT_TRUE(b.Tomado());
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

INSTANTIATE_TEST_SUITE_P(Vias, Arriendos, ::testing::Values(Via::Directa, Via::Odbc), NombreVia);
