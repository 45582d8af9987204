// The receiving window's start-up: the mode by name and run parameter, the built-in template,
// the work folder, and a host-name run that cannot log in.
#include "ArranqueRecepcion.h"
#include "BasesDePrueba.h"
#include "BasesPrueba.h"
#include "EntornoCiclo.h"

#include "Carpetas.h"
#include "ControlesPrueba.h"
#include "DB_Dll.h"
#include "Esperas.h"
#include "Fixtures.h"
#include "LogError.h"
#include "Pasos.h"
#include "Programa.h"
#include "ServidorPrueba.h"
#include "Terminar.h"
#include "ValoresGlobales.h"

#include <QComboBox>
#include <QDir>
#include <QFile>
#include <QListWidget>
#include <QRegularExpression>

#include <functional>
#include <memory>
#include <optional>
#include <utility>

TEST(ModoArranque, ByNameAndRunParameter)
{
    using C = CaminoArranque;
    const struct {
        const char* nombre;
        const char* parametro;
        bool anfitrion, manual, listas;
        C camino;
    } casos[] = {
        {"quintrelo.exe", "", true, false, false, C::Ciclo},   // base name only: the extension stays
        {"quintrelo", "", true, false, false, C::Ciclo},
        {"Dolvenar", "1@5@a-b", true, false, false, C::Ciclo},
        {"intercambio", "", false, true, true, C::Manual},
        {"intercambio", "   ", false, true, true, C::Manual},
        {"intercambio", "auto", false, true, false, C::Ciclo},
        {"intercambio", "1@5@a-b", false, true, true, C::Ciclo},
    };
    for (const auto& c : casos) {
        // NombrePrograma gives the name without its extension; "quintrelo.exe" stands for it.
        const QString nombre = QFileInfo(QString::fromLatin1(c.nombre)).completeBaseName();
        const ModoArranque m = ElegirModo(nombre, QString::fromLatin1(c.parametro), false);
        EXPECT_EQ(m.anfitrion, c.anfitrion) << c.nombre << " [" << c.parametro << "]";
        EXPECT_EQ(m.esManual, c.manual) << c.nombre << " [" << c.parametro << "]";
        EXPECT_EQ(m.conSkin, c.manual) << c.nombre;
        EXPECT_EQ(m.listasCompletas, c.listas) << c.nombre << " [" << c.parametro << "]";
        EXPECT_EQ(m.camino, c.camino) << c.nombre << " [" << c.parametro << "]";
        EXPECT_EQ(m.ventanaOculta, c.camino == C::Ciclo) << c.nombre;
    }
    EXPECT_EQ(ElegirModo("Quintrelo", "", true).camino, C::PorArchivo);
    EXPECT_EQ(ElegirModo("intercambio", "", true).camino, C::Manual);
}

class Arranque : public EntornoCiclo {};

TEST_F(Arranque, ManualStartCreatesTheTemplateOnceAndLoadsIt)
{
    // A work folder whose name holds an apostrophe, with temporary files of any case.
    const QString trabajo = QDir(home).filePath("trabajo d'Ors");
    QDir().mkpath(trabajo);
    EscribirAjustes("[Carpetas]\nTrabajo=" + trabajo + "\n");
    EscribirArchivo(trabajo + "/tmp_1.txt", "x");
    EscribirArchivo(trabajo + "/TMP_2.TXT", "x");
    EscribirArchivo(trabajo + "/otro.txt", "x");
    Solicitud("0002-SUCURSAL1", "p.rar");

    {
        FrmRecepcionC5 f;
        f.LineaArranque = Linea();
        f.Load();
        EXPECT_EQ(terminado, -1);
        EXPECT_TRUE(f.Estado().EsManual);
        EXPECT_EQ(f.RutaTrabajo, trabajo);
        EXPECT_EQ(f.CodigoCtaFtp, "C0042");
        EXPECT_EQ(f.cmbPlantilla->currentText(), "SINCRONIZACION");
        EXPECT_EQ(Marcadas(f.lstMovimientos),
                  QStringList({"MV_APLICACION", "MV_ASIENTOS", "V_MV_CPTE", "V_MV_STOCK"}));
        EXPECT_TRUE(Marcadas(f.lstMaestros).isEmpty());
        EXPECT_EQ(f.LstPendientes->count(), 1);     // the manual road lists the queue
        EXPECT_TRUE(f.ConectadoRemoto);
    }
    EXPECT_EQ(QDir(trabajo).entryList(QDir::Files), QStringList({"otro.txt"}));
    EXPECT_EQ(Filas("SUCURSAL1", "SELECT Nombre, Tipo, RutaArchivos, TMovimientos FROM MV_TRANSMISIONESCFG"),
              QStringList({"SINCRONIZACION|R|" + trabajo + "||V_MV_STOCK||MV_ASIENTOS||V_MV_CPTE||V_MV_CPTEINSUMOS||MV_APLICACION|"}));

    // An edited template is the user's: the next start neither adds nor changes a row.
    Sql("SUCURSAL1", "UPDATE MV_TRANSMISIONESCFG SET TMovimientos = '|MV_VIAJES|', RutaArchivos = '/otra'");
    bases::Reiniciar();
    FrmRecepcionC5 g;
    g.LineaArranque = Linea();
    g.Load();
    EXPECT_EQ(Filas("SUCURSAL1", "SELECT RutaArchivos, TMovimientos FROM MV_TRANSMISIONESCFG"),
              QStringList({"/otra||MV_VIAJES|"}));
    EXPECT_EQ(Marcadas(g.lstMovimientos), QStringList({"MV_VIAJES"}));
}

TEST_F(Arranque, HostNameRunLogsInFromTheLineAndWorksTheQueue)
{
    FijarNombrePrograma("quintrelo");
    FrmRecepcionC5 f;
    f.LineaArranque = Linea();
    f.Load();
    EXPECT_EQ(terminado, -1);
    EXPECT_EQ(gParametroAdicional, "AUTO");
    EXPECT_FALSE(f.Estado().EsManual);
    EXPECT_TRUE(gDBPrincipal->gOpenFlag);
    EXPECT_EQ(gUsuarioLogeado, "ADMIN");
    EXPECT_TRUE(f.isHidden());
    EXPECT_FALSE(f.HuboFallo);
    EXPECT_EQ(f.cmbPlantilla->currentText(), "SINCRONIZACION");
    EXPECT_EQ(CerrarCorridaDesatendida(f), 0);
}

// A cycle's status and last line come from what happened to each of its requests and steps: a
// request left pending only because another connection held a database past the wait, or a
// cycle whose lease another computer took, is another run's work (75 when nothing else
// failed), and the last line counts every request left open; a failure of the run's own (a
// damaged package, a reception refused for a reason of its own, a step after the requests)
// ends 1, and a cycle with both names both. Real cycles over two branches' packages, the
// second branch's download starting what the case meets.
class EstadoDelCiclo : public Arranque {
protected:
    struct Caso {
        // Before the run, and at the second branch's download.
        std::function<void()> preparar = [] {};
        std::function<void()> alDescargarElSegundo = [] {};
        bool daniado = false;   // the first branch's package is no archive
        QString ruta2 = QStringLiteral("0003-SUCURSAL1");
        int estado = 0;
        QString fin;            // the last line: "%1" the error log, "%T" any text
    };

    // Another connection's write on `base` that does not move, begun now; the connection that
    // meets it waits 1 s.
    void Bloquear(const QString& base, DB_Dll& quien)
    {
        quien.gCnn.SetCommandTimeout(1);
        escritor = std::make_unique<BaseSqlite>(QDir(bases::Carpeta()).filePath(base + ".db"));
        escritor->Correr("BEGIN IMMEDIATE");
    }

    void Correr(const Caso& c)
    {
        FijarNombrePrograma("quintrelo");
        ASSERT_NO_FATAL_FAILURE(InstalarHerramienta("rar"));
        ado::detalle::OlvidarEsperas();
        Solicitud("0002-SUCURSAL1", "uno.rar", "2026-12-01 01:00:00");
        Solicitud(c.ruta2, "dos.rar", "2026-12-01 02:00:00");
        c.preparar();
        FrmRecepcionC5 f;
        f.LineaArranque = Linea("AUTO");
        bool segundo = false;
        f.Descargar = [&](const QString& carpeta, const QString& paquete, const QString&) {
            if (paquete == "uno.rar" && c.daniado) {
                QFile basura(carpeta + paquete);
                return basura.open(QIODevice::WriteOnly) && basura.write("no es un archivo comprimido") > 0;
            }
            if (paquete == "dos.rar" && !std::exchange(segundo, true))
                c.alDescargarElSegundo();
            // Each package with the branch's next number.
            return QFile::copy(PaqueteNormal(QDir(home).filePath("origen.rar"), paquete == "uno.rar" ? 15 : 16),
                               carpeta + paquete);
        };
        ::testing::internal::CaptureStdout();
        int estado = -1;
        try {
            f.Load();
            estado = CerrarCorridaDesatendida(f);
        } catch (const ProgramaTerminado& fin) {
            estado = fin.codigo;
        }
        const QStringList salida = QString::fromLocal8Bit(::testing::internal::GetCapturedStdout()).split('\n', Qt::SkipEmptyParts);
        if (escritor)
            escritor->Correr("ROLLBACK");
        ado::detalle::OlvidarEsperas();
        EXPECT_EQ(estado, c.estado) << salida.join('\n').toStdString();
        ASSERT_FALSE(salida.isEmpty());
        // "%1" stands for the error log, "%T" for any text (a time, a computer).
        QStringList partes = QString(c.fin).replace("%1", ArchivoLogErrores()).split("%T");
        for (QString& parte : partes)
            parte = QRegularExpression::escape(parte);
        EXPECT_TRUE(QRegularExpression(QRegularExpression::anchoredPattern(partes.join(".*"))).match(salida.last()).hasMatch())
            << salida.last().toStdString() << "\n" << c.fin.toStdString();
        EXPECT_EQ(salida.filter("Fin del ciclo: ").size(), 1) << salida.join('\n').toStdString();
        EXPECT_EQ(salida.filter("da\u00f1ado").size(), c.daniado ? 1 : 0) << salida.join('\n').toStdString();
    }

    // The cycle with the business database reached through the stand-in SQL Server: from the
    // second package's download on, reading a reception's totals meets a lock held past the lock
    // time-out, and a statement that begins with `rechazada` (when given) is refused by a check.
    void CorrerEnServidor(Caso c, const QString& rechazada = {})
    {
        ServidorPrueba servidor;
        bool bloquear = false;
        servidor.fallar = [&](const QString& sql) -> std::optional<ServidorPrueba::Fallo> {
            if (bloquear && !rechazada.isEmpty() && sql.startsWith(rechazada))
                return ServidorPrueba::Fallo{{ado::err::ViolacionIntegridad,
                                              "[FreeTDS][SQL Server]The INSERT statement conflicted with the CHECK constraint",
                                              "ODBC", "23000", ado::nativo::Restriccion}};
            if (bloquear && sql.contains("FROM MV_TRANSMISIONESLOG WHERE NRO ="))
                return ServidorPrueba::Fallo{ServidorPrueba::BloqueoAgotado()};
            return std::nullopt;
        };
        c.preparar = [this] {
            Arrancar("AUTO");
            gDBPrincipal->OpenServerADODB(false, 3, ServidorPrueba::Cadena(QDir(bases::Carpeta()).filePath("SUCURSAL1.db")),
                                          false, false);
        };
        c.alDescargarElSegundo = [&] { bloquear = true; };
        Correr(c);
    }

    std::unique_ptr<BaseSqlite> escritor;
};

TEST_F(EstadoDelCiclo, ALockHeldPastItsWaitAloneIsAnOverlap)
{
    Correr({.alDescargarElSegundo = [&] { Bloquear("SUCURSAL1", *gDBPrincipal); },
            .estado = 75,
            .fin = "Fin del ciclo: 1 solicitudes cerradas, 1 pendientes (1 no alcanzada), otra corrida tiene el trabajo: la "
                   "base de datos SUCURSAL1 sigue bloqueada por una escritura de otra conexi\u00f3n (se esperaron 1 s); estado 75"});
}

TEST_F(EstadoDelCiclo, ADamagedPackageAndALockHeldPastItsWaitFailTheRunAndBothAreTold)
{
    Correr({.alDescargarElSegundo = [&] { Bloquear("SUCURSAL1", *gDBPrincipal); },
            .daniado = true,
            .estado = 1,
            .fin = "Fin del ciclo: 0 solicitudes cerradas, 2 pendientes (1 no alcanzada), 1 paquete que no llego entero (ver "
                   "%1), otra corrida tiene el trabajo: la base de datos SUCURSAL1 sigue bloqueada por una escritura de otra "
                   "conexi\u00f3n (se esperaron 1 s); estado 1"});
}

// The steps after the requests are the run's as much as its requests: a control row the
// business database refuses fails the cycle, and its last line names the steps. Both steps meet
// each refused row; it is told once, and left for the next cycle.
TEST_F(EstadoDelCiclo, AFailedControlRowStepFailsTheRun)
{
    Correr({.preparar =
                [&] {
                    Sql("CONTROL", "INSERT INTO MV_TRANSMISIONESCTROL (IDCLIENTE, TIPO, TRANSMISION, UNEGOCIO, TABLA, FECHA, "
                                   "CODIGO, SUCURSAL, IMPORTE, IMPORTETPV, REGISTROS, REGISTROSTPV, TPV, PDV_ORG, SINCRONIZADO) "
                                   "VALUES ('C0042', 'T', 15, '   2', 'CAJA', '2026-12-01 00:00:00', '1105', '0002', 60, 60, 2, "
                                   "2, '2', '   2', 0), ('C0042', 'T', 15, '   2', 'Asientos', '2026-12-01 00:00:00', '4101', "
                                   "'0002', 9, 9, 1, 1, '2', '   2', 0)");
                    Sql("SUCURSAL1", "CREATE TRIGGER rechazada BEFORE INSERT ON MV_TRANSMISIONESCTROL BEGIN "
                                     "SELECT RAISE(ABORT, 'fila rechazada'); END");
                },
            .estado = 1,
            .fin = "Fin del ciclo: 2 solicitudes cerradas, 0 pendientes, fallo las filas de control de franquicias, la copia "
                   "de las filas de control (ver %1); estado 1"});
    EXPECT_EQ(Filas("CONTROL", "SELECT SINCRONIZADO FROM MV_TRANSMISIONESCTROL"), QStringList({"0", "0"}));
    const QStringList rechazadas = QString::fromLatin1(LeerArchivo(ArchivoLogErrores())).split("\r\n").filter("no se pudo copiar");
    EXPECT_EQ(rechazadas.size(), 2) << rechazadas.join('\n').toStdString();
    EXPECT_EQ(rechazadas.filter("codigo 1105,").size(), 1) << rechazadas.join('\n').toStdString();
    EXPECT_EQ(rechazadas.filter("codigo 4101,").size(), 1) << rechazadas.join('\n').toStdString();
}

// A request whose reception failed for a reason of its own (here the branch's package comes
// from another database than its route names, which the unattended run declines) fails the
// run, even when another connection's lock stopped a statement of the same reception.
TEST_F(EstadoDelCiclo, AReceptionRefusedForAReasonOfItsOwnFailsTheRunWhateverLockItMet)
{
    CorrerEnServidor({.ruta2 = "0003-OTRA",
                      .estado = 1,
                      .fin = "Fin del ciclo: 1 solicitudes cerradas, 1 pendientes, 1 recepcion fallida (ver %1), otra corrida "
                             "tiene el trabajo: la base de datos SUCURSAL1 tiene filas bloqueadas por otra conexi\u00f3n (se "
                             "esperaron 120 s); estado 1"});
}

// A statement of a reception that the database refused for a reason of its own (here the row of
// its log, refused by a check) fails the run, even when the same request also met another
// connection's lock (the lock alone would have left the request to the next run); the last line
// names both.
TEST_F(EstadoDelCiclo, ARefusalBesideALockInTheSameRequestFailsTheRun)
{
    CorrerEnServidor({.estado = 1,
                      .fin = "Fin del ciclo: 1 solicitudes cerradas, 1 pendientes, 1 recepcion fallida (ver %1), otra corrida "
                             "tiene el trabajo: la base de datos SUCURSAL1 tiene filas bloqueadas por otra conexi\u00f3n (se "
                             "esperaron 120 s); estado 1"},
                     "INSERT INTO MV_TRANSMISIONESLOG");
}

// The control server's row of a received request, held by another connection past the wait:
// the request stays pending for the next cycle, which finds its package received and only
// closes it. Another run's work, not a refusal that stops the program.
TEST_F(EstadoDelCiclo, AClosingHeldByALockLeavesTheRequestPendingAsAnOverlap)
{
    Correr({.alDescargarElSegundo =
                [&] {
                    // The run met the lock once already, and gave its wait up (a second here, not
                    // two minutes): its later statements on the control server fail at once.
                    Bloquear("CONTROL", *gDBRemota);
                    gDBRemota->EjecutaConsultaSQL("UPDATE CONTROL_ENVIO SET Pendiente = Pendiente WHERE 1 = 0");
                    EXPECT_TRUE(ado::FalloPorBloqueo(gDBRemota->gCnn.Errors()));
                },
            .estado = 75,
            .fin = "Fin del ciclo: 1 solicitudes cerradas, 1 pendientes, otra corrida tiene el trabajo: la base de datos "
                   "CONTROL sigue bloqueada por una escritura de otra conexi\u00f3n (se esperaron 1 s); estado 75"});
    escritor.reset();
    EXPECT_EQ(Filas("CONTROL", "SELECT Archivo, Pendiente FROM CONTROL_ENVIO ORDER BY ID"),
              QStringList({"uno.rar|0", "dos.rar|1"}));
}

// A queue the control server cannot read says nothing of how many requests wait: the last line
// does not read "0 pendientes" while two are open.
TEST_F(EstadoDelCiclo, AnUnreadableQueueDoesNotCountItsRequestsAsNone)
{
    Correr({.preparar = [&] { Sql("CONTROL", "ALTER TABLE CONTROL_ENVIO RENAME TO CONTROL_ENVIO_AUSENTE"); },
            .estado = 1,
            .fin = "Fin del ciclo: 0 solicitudes cerradas, pendientes sin leer, fallo la lectura de la cola de solicitudes%T "
                   "(ver %1); estado 1"});
}

// A cycle whose lease another computer took over as soon as it was taken stops before its
// first request: every request it leaves open is named in its last line as not reached.
TEST_F(EstadoDelCiclo, ACycleStoppedAtItsLeaseCheckCountsEveryRequestLeftOpen)
{
    Correr({.preparar =
                [&] {
                    Sql("SUCURSAL1", "CREATE TRIGGER tomado AFTER INSERT ON QL_ARRIENDOS WHEN NEW.NOMBRE = 'CICLO' BEGIN "
                                     "UPDATE QL_ARRIENDOS SET DUENO = 'caja-2|b|n|1|1|1' WHERE NOMBRE = 'CICLO'; END");
                },
            .estado = 75,
            .fin = "Fin del ciclo: 0 solicitudes cerradas, 2 pendientes (2 no alcanzadas), otra corrida tiene el trabajo: "
                   "Esta corrida perdi\u00f3 su arriendo CICLO en la base de datos: lo tiene ahora la computadora caja-2 %T; esta se "
                   "detiene antes de tomar la solicitud siguiente sin cambiar nada m\u00e1s; estado 75"});
}

// A run that ends after its cycle and whose database connection is lost for good ends where
// the database layer gives up (status 1), and still says one "Fin del ciclo" line: lost in its
// start-up, once the database opened, it received nothing; lost mid-cycle, it counts what it
// had done by then and says that it ended before its time.
TEST_F(Arranque, ACycleEndedByALostConnectionStillSaysItsLastLine)
{
    // The start-up's statements reach a server that can drop the connection between two of them.
    ServidorPrueba servidor;
    const QString archivo = QDir(bases::Carpeta()).filePath("SUCURSAL1.db");
    const struct {
        const char* caso;
        bool enElInicio;   // else once the first request is closed, as the second package arrives
        const char* dice;
    } casos[] = {
        {"in the start-up, recording the access", true, "Fin del ciclo: no se pudo iniciar el sistema (ver "},
        {"mid-cycle", false,
         "Fin del ciclo: 1 solicitudes cerradas, 1 pendientes, la corrida termino antes de tiempo (ver "},
    };
    for (const auto& c : casos) {
        SCOPED_TRACE(c.caso);
        QFile::remove(ArchivoLogErrores());
        bool perdida = false;
        FrmRecepcionC5 f;
        f.LineaArranque = Linea("AUTO");
        if (c.enElInicio) {
            Arrancar("AUTO");
            gDBPrincipal->OpenServerADODB(false, 3, ServidorPrueba::Cadena(archivo), false, false);
            ASSERT_TRUE(gDBPrincipal->gOpenFlag);
            servidor.PerderEnlaceEn("TA_TAREAS", archivo, perdida);
        } else {
            ASSERT_NO_FATAL_FAILURE(InstalarHerramienta("rar"));   // where the run's start looks for it
            // Two branches: the first one's package is received and closed before the second's
            // is downloaded.
            Solicitud("0002-SUCURSAL1", "uno.rar", "2026-12-01 01:00:00");
            Solicitud("0003-SUCURSAL1", "dos.rar", "2026-12-01 02:00:00");
            // The connection dropped, and its database gone from where it was.
            f.Descargar = [&](const QString& carpeta, const QString& paquete, const QString&) {
                if (paquete == "dos.rar" && !std::exchange(perdida, true)) {
                    gDBPrincipal->gCnn.Close();
                    EXPECT_TRUE(QFile::rename(archivo, archivo + ".aparte"));
                }
                // Each package with the branch's next number.
            return QFile::copy(PaqueteNormal(QDir(home).filePath("origen.rar"), paquete == "uno.rar" ? 15 : 16),
                               carpeta + paquete);
            };
        }
        // As the program runs it.
        ::testing::internal::CaptureStdout();
        try {
            f.Load();
            if (TerminaTrasElCiclo())
                CerrarCorridaDesatendida(f);
        } catch (const ProgramaTerminado&) {
        }
        const QStringList salida = QString::fromLocal8Bit(::testing::internal::GetCapturedStdout()).split('\n', Qt::SkipEmptyParts);
        QFile log(ArchivoLogErrores());
        const QString errores = log.open(QIODevice::ReadOnly) ? QString::fromLatin1(log.readAll()) : QString();
        EXPECT_TRUE(perdida);
        EXPECT_EQ(terminado, 1) << errores.toStdString();
        EXPECT_TRUE(errores.contains("Se perdio la conexion")) << errores.toStdString();
        EXPECT_EQ(salida.filter(QStringLiteral("Fin del ciclo: ")).size(), 1) << salida.join('\n').toStdString();
        ASSERT_FALSE(salida.isEmpty());
        EXPECT_TRUE(salida.last().startsWith(QString::fromUtf8(c.dice))) << salida.join('\n').toStdString();
        EXPECT_TRUE(salida.last().endsWith(QStringLiteral("; estado 1"))) << salida.join('\n').toStdString();
        servidor.fallar = {};
        bases::Reiniciar();
        ASSERT_TRUE(QFile::rename(archivo + ".aparte", archivo));
        terminado = -1;
    }
}

TEST_F(Arranque, HostNameRunWithABadLogInEndsLogged)
{
    FijarNombrePrograma("Dolvenar");
    FrmRecepcionC5 f;
    f.LineaArranque = "@Server=sqlite:" + QDir(home).filePath("no/hay") + ";@DbName=NADA;@Usuario=ADMIN;@Password=;";
    EXPECT_THROW(f.Load(), ProgramaTerminado);
    EXPECT_EQ(terminado, 1);
    EXPECT_TRUE(QFileInfo(ArchivoLogErrores()).size() > 0);
}

TEST_F(Arranque, ClosedObjectErrorUnloadsAndEnds)
{
    Arrancar();
    FrmRecepcionC5 f;
    PasosCarga pasos(f);
    int despues = 0;
    EXPECT_FALSE(pasos([] { throw ErrorVB(13, "Type mismatch"); }));   // logged, the next step runs
    EXPECT_TRUE(pasos([&] { ++despues; }));
    EXPECT_TRUE(pasos.Prueba([]() -> bool { throw ErrorVB(5, "x"); }));   // a failing test enters its branch
    EXPECT_THROW(pasos([] { throw ErrorVB(3704, "No se permite esta operación si el objeto está cerrado."); }),
                 ProgramaTerminado);
    EXPECT_EQ(despues, 1);
    EXPECT_EQ(terminado, 1);   // a manual run: the Unload ends it, with the failure's status
    EXPECT_TRUE(f.isHidden());
}
