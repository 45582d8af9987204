// The head office keeps every branch row once, through the real executables: a request
// answered again while its first answer is being received, two cycles started together, a
// cycle killed at several moments and run again, two requests received one after the other;
// on one installation and on two program folders over the same databases. Each case ends with
// every branch row at the head office once, every request closed, and each finished
// reception's log figures equal to what its package declared.
#include "InstalacionDemo.h"

#include "Ajustes.h"
#include "BasesPrueba.h"
#include "DB_Dll.h"
#include "DiscoChico.h"
#include "Fixtures.h"
#include "Mensajes.h"
#include "Procesos.h"
#include "RecepcionarPaquete.h"
#include "ValoresGlobales.h"

#include <gtest/gtest.h>

#include <QDeadlineTimer>
#include <QDir>
#include <QDirIterator>
#include <QFile>
#include <QFileInfo>
#include <QProcess>
#include <QRegularExpression>

#include <functional>
#include <memory>

namespace {

const QString kSucursal = QStringLiteral("SUCURSAL1");
const QString kCentral = QStringLiteral("CASA_CENTRAL");
const QStringList kTablas = {"V_MV_STOCK", "MV_ASIENTOS", "V_MV_CPTE", "V_MV_CPTEINSUMOS"};

// A download of the head office under way: the run's transfer client is running (it receives
// under a file without a name, so the work folder does not show it).
bool Descargando(const QProcess& recepcion)
{
    return HayProceso(
        [padre = recepcion.processId()](const ProcesoVisto& p) { return p.padre == padre && p.nombre.startsWith("qlftp"); });
}

class RecepcionCentral : public ::testing::Test {
protected:
    void SetUp() override { ASSERT_TRUE(demo.Lista()); }

    QString Valor(const QString& base, const QString& sql) { return demo.Valor(base, sql); }

    // A request answered by the branch with `veces` x 480 new stock lines.
    long Respondida(int veces)
    {
        NuevasFilasStock(demo, kSucursal, ++lote_ * 100000, veces);
        const long id = demo.Solicitud(kSucursal);
        const Corrida envio = demo.EnviarMarcando(kSucursal, id);
        EXPECT_EQ(envio.codigo, 0) << envio.salida.toStdString() << demo.Log().toStdString();
        return id;
    }

    // Downloads that take about `segundos` for the branch's last package.
    void DescargaLenta(int segundos)
    {
        const QString archivo = demo.Valor(kSucursal, "SELECT UBICACION_ARCHIVO FROM MV_TRANSMISIONES WHERE TIPO = 'T' "
                                                      "ORDER BY TRANSMISION DESC LIMIT 1");
        qint64 tamano = 0;
        QDirIterator it(demo.RaizFtp(), QDir::Files, QDirIterator::Subdirectories);
        while (it.hasNext()) {
            const QFileInfo f(it.next());
            if (archivo.endsWith(f.fileName()))
                tamano = f.size();
        }
        ASSERT_GT(tamano, 0) << archivo.toStdString();
        ASSERT_TRUE(demo.IniciarFtp(int(std::max<qint64>(1024, tamano / segundos))));
    }

    void DescargaNormal() { ASSERT_TRUE(demo.IniciarFtp()); }

    // Every branch row at the head office once, every request closed, and the log of every
    // finished reception receiving what its package declared; the log rows of a reception that
    // did not finish are gone; no package was received by two finished receptions (a cycle
    // killed after its reception ended but before it closed the request leaves it to the next
    // one's closing).
    void ExpectTodoRecibidoUnaVez()
    {
        ExpectFilasUnaVez(demo, kSucursal, kTablas);
        ExpectLogIgualAlEnviado(demo);
        EXPECT_EQ(demo.Filas(kCentral, "SELECT NRO FROM MV_TRANSMISIONESLOG WHERE TIPO = 'R' AND REGISTROSENVIADOS IS NOT NULL "
                                   "AND TABLA = 'V_MV_STOCK' GROUP BY NRO HAVING COUNT(DISTINCT NRORECEP) > 1"),
                  QStringList());
    }

    InstalacionDemo demo;
    int lote_ = 0;
};

// The branch answers a request again while the head office downloads its first answer: the
// earlier package is not taken for the request, which waits for the new one.
TEST_F(RecepcionCentral, ARequestAnsweredAgainDuringItsReceptionWaitsForTheNewPackage)
{
    for (const bool dos : {false, true}) {
        SCOPED_TRACE(dos ? "two program folders" : "one installation");
        const QString programa = dos ? demo.OtraInstalacion() : CarpetaPruebaActual();
        const long id = Respondida(4);
        ASSERT_NO_FATAL_FAILURE(DescargaLenta(8));
        auto recepcion = demo.LanzarRecepcion(programa);
        ASSERT_TRUE(Mientras(*recepcion, [&] { return Descargando(*recepcion); })) << recepcion->readAll().toStdString();
        NuevasFilasStock(demo, kSucursal, ++lote_ * 100000, 1);
        const Corrida otra = demo.EnviarMarcando(kSucursal, id);
        EXPECT_EQ(otra.codigo, 0) << otra.salida.toStdString();
        EXPECT_EQ(recepcion->state(), QProcess::Running) << "the download ended before the branch answered again";
        const Corrida primera = InstalacionDemo::Esperar(*recepcion);
        EXPECT_EQ(primera.codigo, 0) << primera.salida.toStdString() << demo.Log().toStdString();
        EXPECT_EQ(Valor("CONTROL", QString("SELECT Pendiente FROM CONTROL_ENVIO WHERE ID = %1").arg(id)), "1");

        ASSERT_NO_FATAL_FAILURE(DescargaNormal());
        const Corrida segunda = demo.Recibir();
        EXPECT_EQ(segunda.codigo, 0) << segunda.salida.toStdString() << demo.Log().toStdString();
        ExpectTodoRecibidoUnaVez();
    }
}

// Two cycles started together: one receives, the other says so, receives nothing and ends with
// the status of an overlap.
TEST_F(RecepcionCentral, TwoCyclesAtOnceReceiveEachPackageOnce)
{
    for (const bool dos : {false, true}) {
        SCOPED_TRACE(dos ? "two program folders" : "one installation");
        const QString otra = dos ? demo.OtraInstalacion() : CarpetaPruebaActual();
        const long id = Respondida(2);
        ASSERT_NO_FATAL_FAILURE(DescargaLenta(4));
        const QString recepciones = "SELECT COUNT(*) FROM MV_TRANSMISIONES WHERE TIPO = 'E'";
        const int antes = Valor(kCentral, recepciones).toInt();
        auto una = demo.LanzarRecepcion();
        auto dosCiclos = demo.LanzarRecepcion(otra);
        const Corrida a = InstalacionDemo::Esperar(*una);
        const Corrida b = InstalacionDemo::Esperar(*dosCiclos);
        const QString aviso = "otro ciclo de sincronizacion esta en curso";
        EXPECT_EQ(int(a.salida.contains(aviso)) + int(b.salida.contains(aviso)), 1) << a.salida.toStdString() << b.salida.toStdString();
        EXPECT_EQ((a.salida.contains(aviso) ? b : a).codigo, 0);
        // The one that gave way did nothing, and its status and last line tell an overlap from a
        // failure: the request the other one works on still waits as it started.
        const Corrida& cedio = a.salida.contains(aviso) ? a : b;
        EXPECT_EQ(cedio.codigo, 75);
        EXPECT_TRUE(cedio.salida.trimmed().endsWith(
            "Fin del ciclo: 0 solicitudes cerradas, 1 pendientes, otro ciclo en curso en esta base de datos; estado 75"))
            << cedio.salida.toStdString();
        EXPECT_EQ(Valor(kCentral, recepciones).toInt(), antes + 1);
        EXPECT_EQ(Valor("CONTROL", QString("SELECT Pendiente FROM CONTROL_ENVIO WHERE ID = %1").arg(id)), "0");
        ASSERT_NO_FATAL_FAILURE(DescargaNormal());
        ExpectTodoRecibidoUnaVez();
    }
}

// A cycle killed at a moment of its work, then run again: the rerun receives the package
// whole, voids what the killed one left, and the log counts each row once.
TEST_F(RecepcionCentral, ACycleKilledAtAnyMomentIsMadeUpForByTheNext)
{
    const QString programa = CarpetaPruebaActual();
    // Receptions begun (their header written void) and finished.
    const QString empezadas = "SELECT COUNT(*) FROM MV_TRANSMISIONES WHERE TIPO = 'E'";
    const QString terminadas = "SELECT COUNT(*) FROM MV_TRANSMISIONES WHERE TIPO = 'E' AND FECHAFIN IS NOT NULL";
    const auto mas = [&](const QString& sql, int antes) { return [=, this] { return Valor(kCentral, sql).toInt() > antes; }; };
    enum class Momento { Descarga, Descompresion, Importacion, TrasImportacion };
    const struct {
        const char* nombre;
        Momento momento;
    } casos[] = {
        {"download", Momento::Descarga},
        {"unpack", Momento::Descompresion},
        {"import", Momento::Importacion},
        {"just after the import", Momento::TrasImportacion},
    };
    for (const auto& c : casos) {
        SCOPED_TRACE(c.nombre);
        // The read folders a killed cycle left are emptied first, so a file there tells this one.
        const QDir trabajo(QDir(programa).filePath("TMPSINCROAUTOMATICA"));
        for (const QString& leida : trabajo.entryList({"VERIFICACION-*"}, QDir::Dirs))
            QDir(trabajo.filePath(leida)).removeRecursively();
        const bool lenta = c.momento == Momento::Descarga;
        Respondida(lenta ? 4 : 30);
        if (lenta) {
            ASSERT_NO_FATAL_FAILURE(DescargaLenta(8));
        }
        std::unique_ptr<QProcess> recepcion;
        std::function<bool()> matarCuando;
        switch (c.momento) {
        case Momento::Descarga: matarCuando = [&] { return recepcion && Descargando(*recepcion); }; break;
        case Momento::Descompresion:
            // The package is unpacked in the cycle's own read folder, and imported from there.
            matarCuando = [&] {
                for (const QString& leida : trabajo.entryList({"VERIFICACION-*"}, QDir::Dirs)) {
                    const QDir paquete(trabajo.filePath(leida + "/paquete"));
                    for (const QString& id : paquete.entryList(QDir::Dirs | QDir::NoDotAndDotDot))
                        if (QFileInfo::exists(paquete.filePath(id + "/TMPSINCROAUTOMATICA/V_MV_STOCK.dat")))
                            return true;
                }
                return false;
            };
            break;
        case Momento::Importacion: matarCuando = mas(empezadas, Valor(kCentral, empezadas).toInt()); break;
        case Momento::TrasImportacion: matarCuando = mas(terminadas, Valor(kCentral, terminadas).toInt()); break;
        }
        recepcion = demo.LanzarRecepcion();
        if (Mientras(*recepcion, matarCuando))
            recepcion->kill();
        else
            ADD_FAILURE() << "the cycle ended before it was killed: " << recepcion->readAll().toStdString();
        InstalacionDemo::Esperar(*recepcion);
        if (lenta) {
            ASSERT_NO_FATAL_FAILURE(DescargaNormal());
        }
        const Corrida otra = demo.Recibir();
        EXPECT_EQ(otra.codigo, 0) << otra.salida.toStdString() << demo.Log().toStdString();
        ExpectTodoRecibidoUnaVez();
    }
}

// Two requests received by one cycle, one right after the other: each keeps a report.
TEST_F(RecepcionCentral, TwoRequestsReceivedTogetherKeepTwoReports)
{
    Respondida(1);
    Respondida(1);
    const Corrida r = demo.Recibir();
    EXPECT_EQ(r.codigo, 0) << r.salida.toStdString();
    QStringList informes;
    const QRegularExpression linea("Informe: (\\S+)");
    for (auto it = linea.globalMatch(r.salida); it.hasNext();)
        informes << it.next().captured(1);
    ASSERT_EQ(informes.size(), 2) << r.salida.toStdString();
    EXPECT_NE(informes[0], informes[1]);
    for (const QString& i : informes)
        EXPECT_GT(QFileInfo(i).size(), 0) << i.toStdString();
    ExpectTodoRecibidoUnaVez();
}

// A cycle that ended after its reception finished and before it closed the request (the
// request is left pending as such a cycle leaves it): the next cycle closes it on that
// reception, says so, and receives nothing again. So it does where an earlier version, which
// recorded no senders, finished that reception before the head office was upgraded.
TEST_F(RecepcionCentral, APackageReceivedWholeIsNotReceivedAgain)
{
    const long id = Respondida(1);
    ASSERT_EQ(demo.Recibir().codigo, 0) << demo.Log().toStdString();
    const QString recepciones = "SELECT COUNT(*) FROM MV_TRANSMISIONES WHERE TIPO = 'E'";
    const QString antes = Valor(kCentral, recepciones);
    for (const bool anterior : {false, true}) {
        SCOPED_TRACE(anterior ? "received by an earlier version" : "received by this version");
        if (anterior)
            demo.Sql(kCentral, "DELETE FROM QL_RECEPCIONES");
        demo.Sql("CONTROL", QString("UPDATE CONTROL_ENVIO SET Pendiente = 1 WHERE ID = %1").arg(id));

        const Corrida otra = demo.Recibir();
        EXPECT_EQ(otra.codigo, 0) << otra.salida.toStdString() << demo.Log().toStdString();
        EXPECT_TRUE(otra.salida.contains("ya se recibio entero en la recepcion")) << otra.salida.toStdString();
        EXPECT_FALSE(otra.salida.contains("retransmite")) << otra.salida.toStdString();
        EXPECT_EQ(Valor("CONTROL", QString("SELECT Pendiente FROM CONTROL_ENVIO WHERE ID = %1").arg(id)), "0");
        EXPECT_EQ(Valor(kCentral, recepciones), antes);
        // (An earlier version's reception has no row of the reception memory, which this checks too.)
        if (!anterior)
            ExpectTodoRecibidoUnaVez();
    }
}

// A cycle that ends from inside its work (the control server refuses to close the request it
// received) gives its lease and its work folder back on the way out, so that no other computer
// waits the lease out; the next cycle closes the request on that reception.
TEST_F(RecepcionCentral, ACycleEndedByARefusedClosingLeavesNoLeaseAndNoFolderNote)
{
    const long id = Respondida(2);
    demo.Sql("CONTROL", "CREATE TRIGGER NO_CERRAR BEFORE UPDATE OF Pendiente ON CONTROL_ENVIO WHEN NEW.Pendiente = 0 "
                        "BEGIN SELECT RAISE(ABORT, 'cierre rechazado'); END");
    const Corrida r = demo.Recibir();
    EXPECT_EQ(r.codigo, 1) << r.salida.toStdString() << demo.Log().toStdString();
    EXPECT_TRUE((r.salida + demo.Log()).contains("cierre rechazado")) << r.salida.toStdString() << demo.Log().toStdString();
    EXPECT_EQ(Valor("CONTROL", QString("SELECT Pendiente FROM CONTROL_ENVIO WHERE ID = %1").arg(id)), "1");
    EXPECT_EQ(demo.Filas(kCentral, "SELECT NOMBRE, DUENO FROM QL_ARRIENDOS"), QStringList());
    const QString trabajo = CarpetaPruebaActual() + "/TMPSINCROAUTOMATICA";
    ASSERT_TRUE(QFileInfo(trabajo).isDir());
    EXPECT_FALSE(QFileInfo::exists(trabajo + "/.en-uso"));

    demo.Sql("CONTROL", "DROP TRIGGER NO_CERRAR");
    const Corrida otra = demo.Recibir();
    EXPECT_EQ(otra.codigo, 0) << otra.salida.toStdString() << demo.Log().toStdString();
    ExpectTodoRecibidoUnaVez();
}

// The reception's report on a full folder: the rows are in and the request is closed, but the
// cycle ends with status 1, one line names the report, and no report file is left behind.
TEST_F(RecepcionCentral, AReportOnAFullFolderFailsTheCycleAndLeavesNoFile)
{
    DiscoChico disco(DiscoChico::Pagina());
    if (!disco.Montada())
        GTEST_SKIP() << "no small disk can be mounted here";
    EscribirArchivo(disco.Archivo("relleno"), QByteArray(int(DiscoChico::Pagina()), 'x'));
    const long id = Respondida(1);
    Corrida r;
    {
        const VariableEntorno tmp("TMP", QFile::encodeName(disco.Ruta()));
        r = demo.Recibir();
    }
    EXPECT_EQ(r.codigo, 1) << r.salida.toStdString();
    const QStringList lineas = demo.Log().split('\n').filter("no se pudo escribir el informe");
    ASSERT_EQ(lineas.size(), 1) << demo.Log().toStdString();
    EXPECT_TRUE(lineas[0].contains(disco.Ruta())) << lineas[0].toStdString();
    EXPECT_FALSE(r.salida.contains("Informe:")) << r.salida.toStdString();
    EXPECT_EQ(QDir(disco.Ruta()).entryList(QDir::Files | QDir::Hidden), QStringList{"relleno"});
    EXPECT_EQ(Valor("CONTROL", QString("SELECT Pendiente FROM CONTROL_ENVIO WHERE ID = %1").arg(id)), "0");
    ExpectTodoRecibidoUnaVez();
}

// The head office's disk full while a package unpacks: the line says so and what to do, and the
// package is not taken for a damaged one: nothing of it is written, the request keeps its
// package and is not reported as a failed download (the branch has nothing to send again), and
// once there is room the next cycle receives it.
TEST_F(RecepcionCentral, ADiskFullWhileUnpackingIsToldAsSuchAndTheNextCycleReceivesThePackage)
{
    const long id = Respondida(2);
    const QString archivo = ArchivoSubido(demo, id);
    const qint64 tamano = QFileInfo(archivo).size();
    ASSERT_GT(tamano, 0) << archivo.toStdString();
    // Room for the download and half as much again: the unpack, about as large, cannot fit.
    DiscoChico disco(tamano + tamano / 2);
    if (!disco.Montada())
        GTEST_SKIP() << "no small disk can be mounted here";
    const QString ini = QDir(CarpetaPruebaActual()).filePath("intercambio.ini");
    const QByteArray ajustes = LeerArchivo(ini);
    EscribirArchivo(ini, ajustes + "[Carpetas]\nTrabajo=" + QFile::encodeName(disco.Ruta()) + "\n");
    const QString solicitud = QString("SELECT Pendiente || '|' || Archivo FROM CONTROL_ENVIO WHERE ID = %1").arg(id);
    const QString antes = Valor("CONTROL", solicitud);
    const char* const recepciones = "SELECT COUNT(*) FROM MV_TRANSMISIONES WHERE TIPO = 'E'";
    const QString recibidas = Valor(kCentral, recepciones);

    const Corrida r = demo.Recibir();
    EXPECT_EQ(r.codigo, 1) << r.salida.toStdString();
    // Told where the package is read (a folder of the run's own), before anything of its
    // branch is received.
    const QRegularExpression linea(QRegularExpression::escape(QFileInfo(archivo).fileName() +
                                                              " no se pudo descomprimir: esta computadora no pudo escribir sus "
                                                              "archivos en " +
                                                              disco.Ruta() + "/VERIFICACION-") +
                                   "\\w{6}" + QRegularExpression::escape(QString("/paquete/%1/TMPSINCROAUTOMATICA (rar: ").arg(id)));
    EXPECT_TRUE(r.salida.contains(linea)) << r.salida.toStdString();
    EXPECT_TRUE(r.salida.contains("no queda espacio en el disco")) << r.salida.toStdString();
    EXPECT_TRUE(r.salida.contains("; libere espacio o corrija los permisos de esa carpeta: la pr\u00f3xima corrida lo "
                                  "recibe de nuevo")) << r.salida.toStdString();
    EXPECT_FALSE(r.salida.contains("da\u00f1ado") || r.salida.contains("incompleto") || r.salida.contains("responda de nuevo"))
        << r.salida.toStdString();
    EXPECT_TRUE(demo.Log().contains(linea)) << demo.Log().toStdString();
    EXPECT_EQ(Valor("CONTROL", solicitud), antes);
    EXPECT_EQ(Valor(kCentral, recepciones), recibidas);

    disco.Liberar();
    const Corrida segunda = demo.Recibir();
    EXPECT_EQ(segunda.codigo, 0) << segunda.salida.toStdString() << demo.Log().toStdString();
    EscribirArchivo(ini, ajustes);
    ExpectTodoRecibidoUnaVez();
}

// A person receiving a damaged package by hand reads its box while the unattended cycle starts
// (on this computer, in the same work folder): the cycle neither waits for the reception's turn
// nor for the folder, and receives and closes the request answered meanwhile, as it would
// without the box. The box tells the person what to do.
TEST_F(RecepcionCentral, ACycleStartedWhileAManualReceptionsBoxIsOpenRunsAsWithoutIt)
{
    const long id = Respondida(1);
    // The same branch's package, cut in two, where a person keeps what arrived by mail.
    const QString danado = QDir::cleanPath(CarpetaPruebaActual() + "/../recibidos/Danado.rar");
    QDir().mkpath(QFileInfo(danado).path());
    ASSERT_TRUE(QFile::copy(ArchivoSubido(demo, id), danado));
    ASSERT_TRUE(QFile(danado).resize(QFileInfo(danado).size() / 2));

    AbrirBaseSqlite(*gDBPrincipal, demo.Datos(), kCentral, Via::Directa, {.validaAdmin = false, .muestraError = false});
    ASSERT_TRUE(gDBPrincipal->gOpenFlag);
    gRutaRar = QDir(CarpetaPruebaActual()).filePath("rar");
    gParametroAdicional.clear();
    EstadoRecepcion estado;
    estado.DirTmpSincroAutomatica = Ajustes::Leer("Carpetas", "Trabajo");
    VistaEnMemoria vista;
    vista.FijarTextoCampo("Transmision", "900");
    vista.FijarTextoCampo("Responsable_Recepcion", "ana");
    vista.FijarTextoCampo("Ubicacion_Archivo", danado);
    vista.Marcar("V_MV_STOCK", "Mov");

    std::unique_ptr<QProcess> ciclo;
    bool esperaba = false;
    const int clave = Mensajes::AntesDeEsperar([&] {
        ciclo = demo.LanzarRecepcion();
        // A cycle kept waiting says so: it is not waited out.
        esperaba = Mientras(*ciclo, [&] { return ciclo->peek(1 << 20).contains("Esperando"); });
    });
    Mensajes::Responder(vbOK);
    const ResultadoRecepcion resultado = RecepcionarPaquete(estado, vista);
    Mensajes::QuitarAntesDeEsperar(clave);
    gDBPrincipal.Liberar();
    gRutaRar.clear();

    ASSERT_TRUE(ciclo) << "no box was shown";
    const Corrida r = InstalacionDemo::Esperar(*ciclo);
    EXPECT_FALSE(esperaba) << r.salida.toStdString();
    EXPECT_EQ(r.codigo, 0) << r.salida.toStdString() << demo.Log().toStdString();
    EXPECT_TRUE(r.salida.trimmed().endsWith("Fin del ciclo: 1 solicitudes cerradas, 0 pendientes; estado 0"))
        << r.salida.toStdString();
    ASSERT_EQ(Mensajes::Preguntas().size(), 1u);
    EXPECT_TRUE(Mensajes::Preguntas()[0].texto.startsWith("el paquete " + danado + " est\u00e1 da\u00f1ado"))
        << Mensajes::Preguntas()[0].texto.toStdString();
    EXPECT_TRUE(Mensajes::Preguntas()[0].texto.endsWith("pida a la sucursal que env\u00ede el paquete de nuevo"))
        << Mensajes::Preguntas()[0].texto.toStdString();
    EXPECT_EQ(resultado.fin, ResultadoRecepcion::Fin::Incompleta);
    ExpectTodoRecibidoUnaVez();
}

} // namespace
