// A run whose database another program holds inside a write transaction that does not move,
// through the real executables: the run waits once for that database, says for what and how
// long, and ends as an overlap well within a lease, unless something of its own failed too.
#include "InstalacionDemo.h"

#include "BasesPrueba.h"
#include "Fixtures.h"

#include <gtest/gtest.h>

#include <QDir>
#include <QElapsedTimer>
#include <QMap>
#include <QProcess>
#include <QRegularExpression>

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
        // A lock is no wrong user or password: nothing sends the operator to check them.
        EXPECT_FALSE((r.salida + demo.Log()).contains(QStringLiteral("Verifique"), Qt::CaseInsensitive))
            << r.salida.toStdString() << demo.Log().toStdString();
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

// The same writer met in the middle of the import, right before the accounting entries: the
// wait is told once, and each routine whose statements then failed at once says so in one line
// naming it and counts the rest in one more. The lines the lock kept out are no refusal: not
// "rechazadas", not in an error file, but "no grabadas", and the next cycle writes them.
TEST(BaseOcupada, AWriterMetMidImportIsToldOncePerRoutineAndItsRowsAreNotRefused)
{
    InstalacionDemo demo;
    ASSERT_TRUE(demo.Lista());
    EsperaDeOchoSegundos(demo);
    const QString central = QStringLiteral("CASA_CENTRAL"), sucursal = QStringLiteral("SUCURSAL1");
    const long id = demo.Solicitud(sucursal);
    ASSERT_EQ(demo.EnviarMarcando(sucursal, id).codigo, 0) << demo.Log().toStdString();
    demo.Sql(central, QStringLiteral("PRAGMA journal_mode=WAL"));
    const qsizetype logAntes = demo.Log().size();

    auto ciclo = demo.LanzarRecepcion({}, {{}, {}, {}, QStringLiteral("importar:MV_ASIENTOS")});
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
    EXPECT_FALSE(r.salida.contains(QRegularExpression(QStringLiteral("[1-9][0-9]* rechazad")))) << r.salida.toStdString();
    // The table's import line and its summary line; not the running count while it is read.
    const QStringList asientos =
        r.salida.split(QLatin1Char('\n')).filter(QRegularExpression(QStringLiteral("^  MV_ASIENTOS: .* rechazad")));
    ASSERT_FALSE(asientos.isEmpty()) << r.salida.toStdString();
    for (const QString& l : asientos)
        EXPECT_TRUE(l.contains(QRegularExpression(QStringLiteral("[1-9][0-9]* no grabad[oa]s \\(quedan para la proxima "
                                                                 "recepcion del paquete\\)$"))))
            << l.toStdString();

    // In the error log, every line about the lock names its routine, and a routine tells it once
    // and then, at most, how many times more.
    const QStringList bloqueos =
        demo.Log().mid(logAntes).split(QStringLiteral("\r\n")).filter(QStringLiteral("sigue bloqueada por una escritura"));
    ASSERT_FALSE(bloqueos.isEmpty()) << demo.Log().toStdString();
    QMap<QString, QStringList> porRutina;
    const QRegularExpression rutina(QStringLiteral(" Rutina: - (\\S+) Mensaje (\\d+ veces m\u00e1s: )?"));
    for (const QString& l : bloqueos) {
        const QRegularExpressionMatch m = rutina.match(l);
        ASSERT_TRUE(m.hasMatch()) << "a line naming no routine: " << l.toStdString();
        porRutina[m.captured(1)] << (m.captured(2).isEmpty() ? QStringLiteral("primera") : QStringLiteral("cuenta"));
    }
    for (auto it = porRutina.cbegin(); it != porRutina.cend(); ++it)
        EXPECT_LE(it.value().count(QStringLiteral("primera")), 1) << it.key().toStdString() << "\n"
                                                                  << bloqueos.join(QLatin1Char('\n')).toStdString();

    const Corrida otra = demo.Recibir();
    EXPECT_EQ(otra.codigo, 0) << otra.salida.toStdString() << demo.Log().toStdString();
    ExpectTodoEntregado(demo, sucursal, {"V_MV_STOCK", "MV_ASIENTOS", "V_MV_CPTE", "V_MV_CPTEINSUMOS"});
    ExpectLogIgualAlEnviado(demo);
}

} // namespace

namespace {

// The same writer met by a send once it exported its tables (it stops itself there and the
// writer begins meanwhile). Stopped by the writer alone, the send ends as an overlap after one
// wait; one whose archiver also fails failed on its own account, ends 1 and its last line names
// both, its failure and the writer. Once the writer is gone and the archiver mended, the next
// send answers the request and the head office receives every row once and whole.
TEST(BaseOcupada, ASendThatMeetsAFrozenWriterEndsAsAnOverlapOnlyWhenNothingOfItsOwnFailed)
{
    InstalacionDemo demo;
    ASSERT_TRUE(demo.Lista());
    EsperaDeOchoSegundos(demo);
    const QString sucursal = QStringLiteral("SUCURSAL1");
    const long id = demo.Solicitud(sucursal);
    demo.Sql(sucursal, QStringLiteral("PRAGMA journal_mode=WAL"));
    const QString rar = QDir(CarpetaPruebaActual()).filePath(QStringLiteral("rar"));
    const QString bloqueada = QStringLiteral("la base de datos SUCURSAL1 sigue bloqueada por una escritura de otra conexi\u00f3n "
                                             "(se esperaron 8 s)");
    const struct {
        const char* caso;
        bool archivadorFalla;
        int estado;
        QString empieza;   // the last line's beginning
    } casos[] = {
        {"the writer alone", false, 75, QStringLiteral("Fin del envio: otra corrida tiene el trabajo: ") + bloqueada},
        {"and an archiver that fails", true, 1, QStringLiteral("Fin del envio: transmision ")},
    };
    for (const auto& c : casos) {
        SCOPED_TRACE(c.caso);
        auto envio = demo.LanzarEnvioMarcando(sucursal, id, {}, {{}, {}, {}, QStringLiteral("exportada:V_MV_CPTE_ELECTRONICOS")});
        ASSERT_TRUE(envio->waitForStarted());
        ASSERT_TRUE(Mientras(*envio, [&] { return Detenida(*envio); }))
            << InstalacionDemo::Esperar(*envio).salida.toStdString();
        if (c.archivadorFalla)
            EscribirPrograma(rar, "#!/bin/sh\nexit 1\n");
        BaseSqlite escritor(BasesEnCarpeta(demo.Datos()).Archivo(sucursal));
        escritor.Correr(QStringLiteral("BEGIN IMMEDIATE"));
        ::kill(-pid_t(envio->processId()), SIGCONT);
        const Corrida r = InstalacionDemo::Esperar(*envio);
        escritor.Correr(QStringLiteral("ROLLBACK"));

        const QString ultima = r.salida.trimmed().section(QLatin1Char('\n'), -1);
        EXPECT_EQ(r.codigo, c.estado) << r.salida.toStdString() << demo.Log().toStdString();
        EXPECT_EQ(r.salida.count(QStringLiteral("Esperando la base de datos SUCURSAL1")), 1) << r.salida.toStdString();
        EXPECT_TRUE(ultima.startsWith(c.empieza)) << ultima.toStdString();
        EXPECT_TRUE(ultima.endsWith(QStringLiteral("; estado %1").arg(c.estado))) << ultima.toStdString();
        if (c.archivadorFalla) {
            EXPECT_TRUE(ultima.contains(QStringLiteral(" no enviada: Error al comprimir "))) << ultima.toStdString();
            EXPECT_TRUE(ultima.contains(QStringLiteral("; ademas ") + bloqueada)) << ultima.toStdString();
        }
        EXPECT_EQ(demo.Valor(QStringLiteral("CONTROL"), QStringLiteral("SELECT Pendiente FROM CONTROL_ENVIO WHERE ID = %1").arg(id)),
                  QStringLiteral("1"));
    }

    InstalarHerramienta(QStringLiteral("rar"));
    const Corrida otra = demo.EnviarMarcando(sucursal, id);
    EXPECT_EQ(otra.codigo, 0) << otra.salida.toStdString() << demo.Log().toStdString();
    EXPECT_EQ(demo.Recibir().codigo, 0) << demo.Log().toStdString();
    ExpectTodoEntregado(demo, sucursal, {"V_MV_STOCK", "MV_ASIENTOS", "V_MV_CPTE", "V_MV_CPTEINSUMOS"});
    ExpectLogIgualAlEnviado(demo);
}

} // namespace
