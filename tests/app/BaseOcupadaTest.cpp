// A run whose database another program holds inside a write transaction that does not move,
// through the real executables: the run waits once for that database, says for what and how
// long, and ends as an overlap well within a lease.
#include "InstalacionDemo.h"

#include "BasesPrueba.h"

#include <gtest/gtest.h>

#include <QElapsedTimer>
#include <QProcess>

#include <functional>

#include <csignal>

namespace {

// The settings' command time-out of 8 s, so that a wait that gives up does so quickly.
void EsperaDeOchoSegundos(InstalacionDemo& demo)
{
    demo.Sql(QStringLiteral("QL_ESTADISTICAS"),
             QStringLiteral("DELETE FROM TA_CONFIGURACION WHERE Clave = 'TIMEOUT'; "
                            "INSERT INTO TA_CONFIGURACION (Grupo, Clave, Valor) VALUES ('BaseDeDatos', 'TIMEOUT', '8')"));
}

// The open waits for the writer when the file is still in rollback-journal mode (the first run
// turns it to a write-ahead log), by the open's time-out of 30 s; in a write-ahead log the access
// log's row waits, by the command time-out of the settings (8 s here; 2 minutes at most). The
// error that row's failure would record goes to the same database and does not wait again.
TEST(BaseOcupada, AStartUpAgainstAFrozenWriterWaitsOnceAndEndsAsAnOverlap)
{
    InstalacionDemo demo;
    ASSERT_TRUE(demo.Lista());
    EsperaDeOchoSegundos(demo);
    const QString ciclo = QStringLiteral("Fin del ciclo: no se pudo iniciar el sistema, otra corrida tiene el trabajo: ");
    const struct {
        const char* caso;
        QString base;
        bool enWal;   // turned to a write-ahead log first
        std::function<Corrida()> correr;
        QString fin;
        int segundos;
    } casos[] = {
        {"the open of a rollback-journal file", QStringLiteral("CASA_CENTRAL"), false, [&] { return demo.Recibir(); }, ciclo, 30},
        {"the cycle's access log", QStringLiteral("CASA_CENTRAL"), true, [&] { return demo.Recibir(); }, ciclo, 8},
        {"the send's access log", QStringLiteral("SUCURSAL1"), true, [&] { return demo.EnviarAuto(QStringLiteral("SUCURSAL1")); },
         QStringLiteral("Fin del envio: no se pudo iniciar el sistema, nada enviado, otra corrida tiene el trabajo: "), 8},
    };
    for (const auto& c : casos) {
        SCOPED_TRACE(c.caso);
        const QString& base = c.base;
        if (c.enWal)
            demo.Sql(base, QStringLiteral("PRAGMA journal_mode=WAL"));
        BaseSqlite escritor(BasesEnCarpeta(demo.Datos()).Archivo(base));
        escritor.Correr(QStringLiteral("BEGIN IMMEDIATE"));
        QElapsedTimer reloj;
        reloj.start();
        const Corrida r = c.correr();
        const qint64 ms = reloj.elapsed();
        escritor.Correr(QStringLiteral("ROLLBACK"));

        const QStringList lineas = r.salida.trimmed().split(QLatin1Char('\n'));
        EXPECT_EQ(r.codigo, 75) << r.salida.toStdString() << demo.Log().toStdString();
        EXPECT_EQ(lineas.filter(QStringLiteral("Esperando la base de datos ")),
                  QStringList{QStringLiteral("Esperando la base de datos %1: otra conexi\u00f3n tiene una escritura en curso "
                                             "(se espera hasta %2 s)")
                                  .arg(base)
                                  .arg(c.segundos)})
            << r.salida.toStdString();
        EXPECT_EQ(lineas.last(), c.fin + QStringLiteral("la base de datos %1 sigue bloqueada por una escritura de otra conexi\u00f3n "
                                                        "(se esperaron %2 s); estado 75")
                                             .arg(base)
                                             .arg(c.segundos))
            << r.salida.toStdString();
        // One wait, not one per write: two would take twice the bound at the least, whatever
        // the start-up costs on a loaded or instrumented machine.
        EXPECT_LT(ms, 2000 * c.segundos) << r.salida.toStdString();
    }
}

// The same writer met in the middle of a cycle, right before it closes its reception: the cycle
// waits once, writes nothing of that reception and ends as an overlap, the request still open;
// once the writer is gone, the next cycle receives the package whole.
TEST(BaseOcupada, ACycleThatMeetsAFrozenWriterMidwayEndsAsAnOverlapAndTheNextReceives)
{
    InstalacionDemo demo;
    ASSERT_TRUE(demo.Lista());
    EsperaDeOchoSegundos(demo);
    const QString central = QStringLiteral("CASA_CENTRAL"), sucursal = QStringLiteral("SUCURSAL1");
    const long id = demo.Solicitud(sucursal);
    ASSERT_EQ(demo.EnviarMarcando(sucursal, id).codigo, 0) << demo.Log().toStdString();
    demo.Sql(central, QStringLiteral("PRAGMA journal_mode=WAL"));

    auto ciclo = demo.LanzarRecepcion({}, {{}, {}, {}, QStringLiteral("cerrar-recepcion")});
    ASSERT_TRUE(ciclo->waitForStarted());
    ASSERT_TRUE(Mientras(*ciclo, [&] { return Detenida(*ciclo); }))
        << InstalacionDemo::Esperar(*ciclo).salida.toStdString();
    BaseSqlite escritor(BasesEnCarpeta(demo.Datos()).Archivo(central));
    escritor.Correr(QStringLiteral("BEGIN IMMEDIATE"));
    ::kill(-pid_t(ciclo->processId()), SIGCONT);
    const Corrida r = InstalacionDemo::Esperar(*ciclo);
    escritor.Correr(QStringLiteral("ROLLBACK"));

    EXPECT_EQ(r.codigo, 75) << r.salida.toStdString() << demo.Log().toStdString();
    EXPECT_EQ(r.salida.count(QStringLiteral("Esperando la base de datos CASA_CENTRAL")), 1) << r.salida.toStdString();
    EXPECT_TRUE(r.salida.trimmed().endsWith(QStringLiteral("otra corrida tiene el trabajo: la base de datos CASA_CENTRAL sigue "
                                                           "bloqueada por una escritura de otra conexi\u00f3n (se esperaron 8 s); "
                                                           "estado 75")))
        << r.salida.toStdString();

    const Corrida otra = demo.Recibir();
    EXPECT_EQ(otra.codigo, 0) << otra.salida.toStdString() << demo.Log().toStdString();
    ExpectTodoEntregado(demo, sucursal, {"V_MV_STOCK", "MV_ASIENTOS", "V_MV_CPTE", "V_MV_CPTEINSUMOS"});
    ExpectLogIgualAlEnviado(demo);
}

} // namespace
