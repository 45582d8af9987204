// A branch's packages applied at the head office in the order the branch made them, through the
// real executables: requests answered out of their order, a package refused and answered again
// after a later one, a download that fails once, and two head office computers at once. Each
// case ends with every row of the branch's movements at the head office once, with the branch's
// values, every request closed and every reception's log as its package declared.
#include "InstalacionDemo.h"

#include "Fixtures.h"

#include <gtest/gtest.h>

#include <QDateTime>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QProcess>
#include <QThread>

#include <algorithm>

#include <csignal>

namespace {

const QString kSucursal = QStringLiteral("SUCURSAL1");
const QString kCentral = QStringLiteral("CASA_CENTRAL");
const QString kControl = QStringLiteral("CONTROL");

class OrdenDeLaSucursal : public ::testing::Test {
protected:
    void SetUp() override { ASSERT_TRUE(demo.Lista()); }

    // A request answered with the branch's new rows; its archive on the FTP server's disk.
    long Respondida()
    {
        const long id = demo.Solicitud(kSucursal);
        Responder(id);
        return id;
    }
    void Responder(long id)
    {
        const Corrida envio = demo.EnviarMarcando(kSucursal, id);
        EXPECT_EQ(envio.codigo, 0) << envio.salida.toStdString() << demo.Log().toStdString();
    }
    void Escribir(const QString& sql, int n) { demo.Sql(kSucursal, sql.arg(n)); }

    // The requests received and closed by a cycle's summary, in their order.
    static QStringList Recibidas(const Corrida& ciclo)
    {
        QStringList r;
        QString solicitud;
        for (const QString& linea : ciclo.salida.split(QLatin1Char('\n'))) {
            if (linea.startsWith(QLatin1String("Solicitud ")) && linea.count(QLatin1Char(':')) == 1)
                solicitud = linea.section(QLatin1Char(' '), 1, 1);
            else if (linea == QLatin1String("  Solicitud cerrada"))
                r << solicitud;
        }
        return r;
    }

    QString Pendiente(long id) const
    {
        return demo.Valor(kControl, QStringLiteral("SELECT Pendiente FROM CONTROL_ENVIO WHERE ID = %1").arg(id));
    }

    // Every branch row at the head office once with its values, every request closed, the
    // reception logs as the packages declared them.
    void ExpectTodoEnCentral()
    {
        ExpectFilasUnaVez(demo, kSucursal, kMovimientosSucursal);
        ExpectLogIgualAlEnviado(demo);
        for (const char* tabla : {"MV_ASIENTOS", "V_MV_CPTEINSUMOS"})
            EXPECT_EQ(demo.Valor(kCentral, QStringLiteral("SELECT COUNT(*) FROM %1").arg(QLatin1String(tabla))),
                      demo.Valor(kSucursal, QStringLiteral("SELECT COUNT(*) FROM %1").arg(QLatin1String(tabla))))
                << tabla;
    }

    // A cycle that must end well.
    Corrida Recibir()
    {
        const Corrida ciclo = demo.Recibir();
        EXPECT_EQ(ciclo.codigo, 0) << ciclo.salida.toStdString() << demo.Log().toStdString();
        return ciclo;
    }

    // A request answered by the branch's send with the clock held at `hora` of 2026-12-16: the
    // archive's name comes from it.
    void ResponderALas(long id, const char* hora)
    {
        const Corrida envio =
            InstalacionDemo::Esperar(*demo.LanzarEnvioMarcando(kSucursal, id, {}, {{}, {}, QStringLiteral("2026-12-16 ") + hora, {}}));
        EXPECT_EQ(envio.codigo, 0) << envio.salida.toStdString() << demo.Log().toStdString();
    }

    // A branch restored from a copy: the copy is taken once its first package was received;
    // then a new entry goes as send 2 at 10:02:13 (`primera`, received at the head office when
    // `recibirla`), the database is put back as the copy left it, and a changed header waits to
    // go under the number 2 again for request `segunda`.
    void SucursalRestaurada(bool recibirla, long& primera, long& segunda)
    {
        Responder(demo.Solicitud(kSucursal));
        Recibir();
        const QString base = QDir(demo.Datos()).filePath(kSucursal + QStringLiteral(".db"));
        QFile::remove(base + QStringLiteral(".copia"));
        ASSERT_TRUE(QFile::copy(base, base + QStringLiteral(".copia")));
        Escribir(kAsientoNuevo, 1);
        primera = demo.Solicitud(kSucursal);
        ResponderALas(primera, "10:02:13");
        if (recibirla)
            Recibir();
        ASSERT_TRUE(QFile::remove(base));
        ASSERT_TRUE(QFile::copy(base + QStringLiteral(".copia"), base));
        Escribir(kCabeceraCambiada, 2);
        segunda = demo.Solicitud(kSucursal);
    }

    InstalacionDemo demo;
};

} // namespace

// The branch answers the later request first, then adds a line and an entry to vouchers that
// package carried and answers the earlier request: the head office applies the first package
// made first, so the newer one's voucher stands; what waited at the branch follows with the
// next answer.
TEST_F(OrdenDeLaSucursal, RequestsAnsweredOutOfTheirOrderApplyInTheOrderTheBranchMadeThem)
{
    const long primera = demo.Solicitud(kSucursal);
    const long segunda = demo.Solicitud(kSucursal);
    Responder(segunda);
    Escribir(kLineaNueva, 1);
    Escribir(kAsientoNuevo, 1);
    Responder(primera);
    const Corrida ciclo = Recibir();
    EXPECT_EQ(Recibidas(ciclo), QStringList({QString::number(segunda), QString::number(primera)})) << ciclo.salida.toStdString();
    EXPECT_EQ(Pendiente(primera), "0");
    EXPECT_EQ(Pendiente(segunda), "0");

    Responder(demo.Solicitud(kSucursal));
    Recibir();
    ExpectTodoEnCentral();
}

// A package refused as damaged holds its branch's later one; the branch adds an entry and
// changes a header, then answers the refused request again: one cycle receives both, the later
// request's older package first, and the head office ends with the branch's newest values.
TEST_F(OrdenDeLaSucursal, ARefusedPackageAnsweredAgainAfterALaterOneComesLast)
{
    const long primera = Respondida();
    const QString archivo = ArchivoSubido(demo, primera);
    ASSERT_TRUE(QFile(archivo).resize(QFileInfo(archivo).size() / 2));
    EXPECT_EQ(demo.Recibir().codigo, 1);
    Escribir(kLineaNueva, 1);
    const long segunda = Respondida();
    const Corrida espera = demo.Recibir();
    EXPECT_EQ(espera.codigo, 1) << espera.salida.toStdString();
    EXPECT_TRUE(espera.salida.contains(QStringLiteral(": espera la solicitud %1 de la sucursal 0002-SUCURSAL1, que no se pudo leer; "
                                                      "se recibe despues de ella")
                                           .arg(primera)))
        << espera.salida.toStdString();
    EXPECT_EQ(Recibidas(espera), QStringList());

    Escribir(kAsientoNuevo, 2);
    Escribir(kCabeceraCambiada, 2);
    Responder(primera);
    const Corrida ciclo = Recibir();
    EXPECT_EQ(Recibidas(ciclo), QStringList({QString::number(segunda), QString::number(primera)})) << ciclo.salida.toStdString();
    EXPECT_EQ(demo.Valor(kCentral, "SELECT OBSERVACION FROM V_MV_CPTE WHERE ID = (SELECT MIN(ID) FROM V_MV_CPTE)"),
              "Cambiada 2");

    Responder(demo.Solicitud(kSucursal));
    Recibir();
    ExpectTodoEnCentral();
}

// A download that fails once (the archive not on the server for a moment): the branch's later
// package waits, also when the control server keeps the failed request without its archive; the
// next cycle that reads both receives them in order.
TEST_F(OrdenDeLaSucursal, ADownloadThatFailsOnceHoldsTheLaterPackageUntilTheNextCycle)
{
    const long primera = Respondida();
    Escribir(kLineaNueva, 1);
    Escribir(kAsientoNuevo, 1);
    const long segunda = Respondida();
    const QString archivo = ArchivoSubido(demo, primera);
    ASSERT_TRUE(QFile::rename(archivo, archivo + ".aparte"));
    const Corrida fallida = demo.Recibir();
    EXPECT_EQ(fallida.codigo, 1) << fallida.salida.toStdString();
    EXPECT_TRUE(fallida.salida.contains(QStringLiteral("espera la solicitud %1 de la sucursal 0002-SUCURSAL1, que no se pudo leer;")
                                            .arg(primera)))
        << fallida.salida.toStdString();
    EXPECT_EQ(Pendiente(segunda), "1");

    // A control server that forgets the archive of a request reported without its package:
    // the later package still waits, by the head office's own record.
    const QString nombre =
        demo.Valor(kControl, QStringLiteral("SELECT Archivo FROM CONTROL_ENVIO WHERE ID = %1").arg(primera));
    demo.Sql(kControl, QStringLiteral("UPDATE CONTROL_ENVIO SET Archivo = '' WHERE ID = %1").arg(primera));
    // Held until a person acts: every such cycle fails, with one line for the branch.
    for (int ciclo = 0; ciclo < 3; ++ciclo) {
        SCOPED_TRACE(ciclo);
        const qsizetype log = demo.Log().size();
        const Corrida olvidada = demo.Recibir();
        EXPECT_EQ(olvidada.codigo, 1) << olvidada.salida.toStdString();
        EXPECT_TRUE(olvidada.salida.contains(QStringLiteral("espera la solicitud %1 de la sucursal 0002-SUCURSAL1, que no se pudo "
                                                            "leer (no se pudo descargar) y sigue abierta")
                                                 .arg(primera)))
            << olvidada.salida.toStdString();
        EXPECT_EQ(Recibidas(olvidada), QStringList());
        const QString dicho = demo.Log().mid(log);
        EXPECT_EQ(dicho.count(QStringLiteral("Sucursal 0002-SUCURSAL1: 1 paquete espera la solicitud %1, que no se pudo leer (no se "
                                             "pudo descargar) y sigue abierta: haga que la sucursal la responda de nuevo, o "
                                             "cierre la solicitud %1 y haga que la sucursal retransmita")
                                  .arg(primera)),
                  1)
            << dicho.toStdString();
    }

    demo.Sql(kControl, QStringLiteral("UPDATE CONTROL_ENVIO SET Archivo = '%1' WHERE ID = %2").arg(nombre).arg(primera));
    ASSERT_TRUE(QFile::rename(archivo + ".aparte", archivo));
    const Corrida ciclo = Recibir();
    EXPECT_EQ(Recibidas(ciclo), QStringList({QString::number(primera), QString::number(segunda)})) << ciclo.salida.toStdString();
    EXPECT_EQ(demo.Valor(kCentral, "SELECT COUNT(*) FROM QL_SOLICITUDES_NO_LEIDAS"), "0");

    Responder(demo.Solicitud(kSucursal));
    Recibir();
    ExpectTodoEnCentral();
}

// Two head office computers start their cycles together over one branch's two packages,
// answered out of their order: one receives both, in the branch's order, the other gives way.
TEST_F(OrdenDeLaSucursal, TwoHeadOfficeComputersCyclingAtOnceKeepTheBranchsOrder)
{
    const long primera = demo.Solicitud(kSucursal);
    const long segunda = demo.Solicitud(kSucursal);
    Responder(segunda);
    Escribir(kAsientoNuevo, 1);
    Responder(primera);
    // Downloads slow enough that the second cycle starts while the first works.
    qint64 tamano = 0;
    for (long id : {primera, segunda})
        tamano = std::max(tamano, QFileInfo(ArchivoSubido(demo, id)).size());
    ASSERT_GT(tamano, 0);
    ASSERT_TRUE(demo.IniciarFtp(int(std::max<qint64>(1024, tamano / 3))));
    const QString otra = demo.OtraInstalacion();
    auto una = demo.LanzarRecepcion({}, Computadora{QStringLiteral("central-1"), QStringLiteral("arranque-1"), {}, {}});
    auto dos = demo.LanzarRecepcion(otra, Computadora{QStringLiteral("central-2"), QStringLiteral("arranque-2"), {}, {}});
    const Corrida a = InstalacionDemo::Esperar(*una);
    const Corrida b = InstalacionDemo::Esperar(*dos);
    const Corrida& recibio = a.codigo == 0 ? a : b;
    const Corrida& cedio = a.codigo == 0 ? b : a;
    EXPECT_EQ(recibio.codigo, 0) << a.salida.toStdString() << b.salida.toStdString() << demo.Log().toStdString();
    EXPECT_EQ(cedio.codigo, 75) << cedio.salida.toStdString();
    EXPECT_EQ(Recibidas(recibio), QStringList({QString::number(segunda), QString::number(primera)})) << recibio.salida.toStdString();
    EXPECT_EQ(Recibidas(cedio), QStringList());

    ASSERT_TRUE(demo.IniciarFtp());
    Responder(demo.Solicitud(kSucursal));
    Recibir();
    ExpectTodoEnCentral();
}

namespace {

const QString kNoSeAplica = QStringLiteral("de esa sucursal: no se aplica, sus registros son anteriores a los ya recibidos");

} // namespace

// A send of the branch's other computer stops between its last check and its announcement (a
// computer suspended); this computer's send takes the turn over after the lease's length,
// cancels it and carries its rows with an entry added and a header changed since, and the head
// office receives that. Then the stopped send wakes and announces its older package: the next
// cycle applies nothing of it, closes its request and fails with the line, and the head office
// keeps the branch's newest values.
TEST_F(OrdenDeLaSucursal, ASendThatWakesAfterAnotherComputerTookItsTurnOverIsNotApplied)
{
    if (!Disponible({"unshare", "-u", "-m", "true"}) || !Disponible({"faketime", "-f", "+0", "true"}))
        GTEST_SKIP() << "needs unshare (root) and faketime";
    const QString otra = demo.OtraInstalacion();
    const long primera = demo.Solicitud(kSucursal);
    auto suya = demo.LanzarEnvioMarcando(kSucursal, primera, otra,
                                         Computadora{QStringLiteral("caja-5"), QStringLiteral("caja-5-arranque"), {},
                                                     QStringLiteral("informar")});
    ASSERT_TRUE(suya->waitForStarted());
    const qint64 lider = suya->processId();
    ASSERT_TRUE(Mientras(*suya, [&] { return Detenida(*suya); })) << InstalacionDemo::Esperar(*suya).salida.toStdString();

    Escribir(kAsientoNuevo, 1);
    Escribir(kCabeceraCambiada, 1);
    const long segunda = demo.Solicitud(kSucursal);
    auto nuestra = demo.LanzarEnvioMarcando(kSucursal, segunda, {}, {{}, {}, QStringLiteral("+6m x10"), {}});
    const Corrida tomada = InstalacionDemo::Esperar(*nuestra);
    ASSERT_EQ(tomada.codigo, 0) << tomada.salida.toStdString() << demo.Log().toStdString();
    EXPECT_EQ(Recibidas(Recibir()), QStringList({QString::number(segunda)}));

    ::kill(pid_t(-lider), SIGCONT);
    const Corrida despierta = InstalacionDemo::Esperar(*suya);
    EXPECT_EQ(despierta.codigo, 75) << despierta.salida.toStdString();
    const qsizetype log = demo.Log().size();
    const Corrida ciclo = demo.Recibir();
    EXPECT_EQ(ciclo.codigo, 1) << ciclo.salida.toStdString();
    EXPECT_TRUE(ciclo.salida.contains(kNoSeAplica)) << ciclo.salida.toStdString();
    EXPECT_TRUE(demo.Log().mid(log).contains(kNoSeAplica)) << demo.Log().mid(log).toStdString();
    EXPECT_TRUE(ciclo.salida.contains(QStringLiteral("  Solicitud cerrada sin aplicar su paquete"))) << ciclo.salida.toStdString();
    EXPECT_EQ(Pendiente(primera), "0");
    EXPECT_EQ(demo.Valor(kCentral, "SELECT OBSERVACION FROM V_MV_CPTE WHERE ID = (SELECT MIN(ID) FROM V_MV_CPTE)"),
              "Cambiada 1");
    ExpectFilasUnaVez(demo, kSucursal, kMovimientosSucursal);
    EXPECT_EQ(demo.Valor(kCentral, "SELECT COUNT(*) FROM MV_ASIENTOS"), demo.Valor(kSucursal, "SELECT COUNT(*) FROM MV_ASIENTOS"));
}

// A branch database restored from an earlier copy numbers its sends again from there: its next
// package is not above what the head office received, and is refused with the line. The clock
// would name its archive as the package received under that number was (the name carries the
// hour, the second and the minute unpadded: 10:02:13 and 10:32:01 give one name); that file
// stays on the server, and the new package goes under the next second's name.
TEST_F(OrdenDeLaSucursal, ABranchRestoredFromACopyIsToldItsPackageIsOlder)
{
    if (!Disponible({QStringLiteral("faketime"), QStringLiteral("-f"), QStringLiteral("2026-12-16 10:02:13"), QStringLiteral("true")}))
        GTEST_SKIP() << "faketime is not installed";
    long recibida = 0, id = 0;
    ASSERT_NO_FATAL_FAILURE(SucursalRestaurada(true, recibida, id));
    const QByteArray recibido = LeerArchivo(ArchivoSubido(demo, recibida));
    ResponderALas(id, "10:32:01");
    ASSERT_EQ(QFileInfo(ArchivoSubido(demo, recibida)).fileName(), QStringLiteral("Archivos_2026121610132_2.Rar"));
    ASSERT_EQ(QFileInfo(ArchivoSubido(demo, id)).fileName(), QStringLiteral("Archivos_2026121610232_2.Rar"));
    EXPECT_EQ(LeerArchivo(ArchivoSubido(demo, recibida)), recibido);
    const qsizetype log = demo.Log().size();
    const Corrida ciclo = demo.Recibir();
    EXPECT_EQ(ciclo.codigo, 1) << ciclo.salida.toStdString();
    for (const QString& dicho : {ciclo.salida, demo.Log().mid(log)}) {
        EXPECT_TRUE(dicho.contains(QStringLiteral("de la sucursal 0002-SUCURSAL1 es la transmisi\u00f3n 2 y esta casa central ya "
                                                  "recibi\u00f3 la transmisi\u00f3n 2 ") + kNoSeAplica))
            << dicho.toStdString();
        EXPECT_TRUE(dicho.contains(QStringLiteral("Enter sobre la transmisi\u00f3n 2 muestra sus fechas y tablas")))
            << dicho.toStdString();
        EXPECT_TRUE(dicho.contains(QStringLiteral("escriba un n\u00famero mayor que 2, sin Enter, y pulse GRABAR"))) << dicho.toStdString();
        EXPECT_FALSE(dicho.contains(QStringLiteral("ya se recibio entero"))) << dicho.toStdString();
    }
    EXPECT_EQ(Pendiente(id), "0");
    EXPECT_NE(demo.Valor(kCentral, "SELECT OBSERVACION FROM V_MV_CPTE WHERE ID = (SELECT MIN(ID) FROM V_MV_CPTE)"), "Cambiada 2");
}

// The same restored branch sends its number again while the package first sent under it still
// waits on the server, unreceived, and holds rows found nowhere else: the clock gives both
// archives one name, and the server's file is never replaced. The new package goes under the
// next free name, which the request and the branch's register name, and the head office
// receives the first package whole.
TEST_F(OrdenDeLaSucursal, ASendNeverReplacesAPackageThatWaitsOnTheServer)
{
    if (!Disponible({QStringLiteral("faketime"), QStringLiteral("-f"), QStringLiteral("2026-12-16 10:02:13"), QStringLiteral("true")}))
        GTEST_SKIP() << "faketime is not installed";
    long primera = 0, id = 0;
    ASSERT_NO_FATAL_FAILURE(SucursalRestaurada(false, primera, id));
    const QString primerArchivo = ArchivoSubido(demo, primera);
    const QByteArray primerPaquete = LeerArchivo(primerArchivo);
    ASSERT_FALSE(primerPaquete.isEmpty()) << primerArchivo.toStdString();
    ResponderALas(id, "10:32:01");
    EXPECT_EQ(QFileInfo(primerArchivo).fileName(), QStringLiteral("Archivos_2026121610132_2.Rar"));
    EXPECT_TRUE(LeerArchivo(primerArchivo) == primerPaquete) << "the waiting package was replaced";
    const QString segundo = ArchivoSubido(demo, id);
    EXPECT_EQ(QFileInfo(segundo).fileName(), QStringLiteral("Archivos_2026121610232_2.Rar"));
    EXPECT_TRUE(QFileInfo(segundo).isFile()) << segundo.toStdString();
    EXPECT_EQ(QFileInfo(segundo).path(), QFileInfo(primerArchivo).path());
    EXPECT_TRUE(demo.Valor(kSucursal, "SELECT UBICACION_ARCHIVO FROM MV_TRANSMISIONES WHERE TIPO = 'T' ORDER BY ID DESC LIMIT 1")
                    .endsWith(QStringLiteral("Archivos_2026121610232_2.Rar")));
    EXPECT_TRUE(demo.Log().contains(QStringLiteral("se sube como Archivos_2026121610232_2.Rar"))) << demo.Log().toStdString();

    demo.Recibir();
    EXPECT_EQ(Pendiente(primera), "0");
    EXPECT_EQ(Pendiente(id), "0");
    EXPECT_EQ(demo.Valor(kCentral, "SELECT COUNT(*) FROM MV_ASIENTOS WHERE DETALLE = 'Redondeo 1'"), "1");
}

// Two points of sale whose databases share a name (0002-CAJA and 0003-CAJA, each on a server of
// its own) are two senders: each one's packages apply by its own numbers, whichever number the
// other reached, and archives named alike by both (the same number in the same second) are each
// received. Every row of both reaches the head office.
TEST_F(OrdenDeLaSucursal, TwoPointsOfSaleThatShareADatabaseNameAreTwoSenders)
{
    if (!Disponible({QStringLiteral("faketime"), QStringLiteral("-f"), QStringLiteral("2026-12-16 10:02:13"), QStringLiteral("true")}))
        GTEST_SKIP() << "faketime is not installed";
    // The demo's two branches, each copied to a server folder of its own under the name CAJA.
    const QString a = QStringLiteral("caja2/CAJA"), b = QStringLiteral("caja3/CAJA");
    for (const auto& [desde, hacia] : {std::pair{kSucursal, a}, std::pair{QStringLiteral("SUCURSAL2"), b}}) {
        const QString destino = QDir(demo.Datos()).filePath(hacia + QStringLiteral(".db"));
        QDir().mkpath(QFileInfo(destino).path());
        QFile::remove(destino);
        ASSERT_TRUE(QFile::copy(QDir(demo.Datos()).filePath(desde + QStringLiteral(".db")), destino));
        // Its server's statistics database, with the same transfer server, is the demo's.
        const QString estadisticas = QDir(QFileInfo(destino).path()).filePath(QStringLiteral("QL_ESTADISTICAS.db"));
        QFile::remove(estadisticas);
        ASSERT_TRUE(QFile::link(QDir(demo.Datos()).filePath(QStringLiteral("QL_ESTADISTICAS.db")), estadisticas));
    }
    demo.Sql(kCentral, "UPDATE V_TA_TPV SET DBNAME = 'CAJA'");
    int cambio = 0;
    const auto enviar = [&](const QString& base, int veces, const QString& hora = {}) {
        std::vector<long> ids;
        for (int i = 0; i < veces; ++i) {
            demo.Sql(base, kCabeceraCambiada.arg(++cambio));
            ids.push_back(demo.Solicitud(base));
            const Corrida envio =
                InstalacionDemo::Esperar(*demo.LanzarEnvioMarcando(base, ids.back(), {}, {{}, {}, hora, {}}));
            EXPECT_EQ(envio.codigo, 0) << envio.salida.toStdString() << demo.Log().toStdString();
        }
        return ids;
    };
    const auto recibirTodas = [&](int cuantas) {
        const Corrida ciclo = Recibir();
        EXPECT_EQ(ciclo.salida.count(QStringLiteral("\n  Solicitud cerrada\n")), cuantas) << ciclo.salida.toStdString();
        EXPECT_FALSE(ciclo.salida.contains(QStringLiteral("no se aplica"))) << ciclo.salida.toStdString();
    };

    enviar(a, 5);
    enviar(b, 2);
    recibirTodas(7);
    enviar(b, 4);
    enviar(a, 1);
    recibirTodas(5);
    // Both send their 7th in the same second: two archives of one name, in their own folders.
    const long deA = enviar(a, 1, QStringLiteral("2026-12-16 10:02:13")).front();
    const long deB = enviar(b, 1, QStringLiteral("2026-12-16 10:02:13")).front();
    ASSERT_EQ(QFileInfo(ArchivoSubido(demo, deA)).fileName(), QFileInfo(ArchivoSubido(demo, deB)).fileName());
    recibirTodas(2);

    for (const QString& base : {a, b})
        ExpectFilasUnaVez(demo, base, kMovimientosSucursal);
    ExpectLogIgualAlEnviado(demo);
    EXPECT_EQ(demo.Filas(kCentral, "SELECT RUTA, COUNT(*), MAX(TRANSMISION) FROM QL_RECEPCIONES GROUP BY RUTA ORDER BY RUTA"),
              QStringList({"0002-CAJA|7|7", "0003-CAJA|7|7"}));
}

// A refused package whose request is then closed, or deleted, at the control server by hand:
// the branch takes it as delivered, so its rows would never arrive. The cycle that finds it says
// so once and fails; after the branch's retransmission every row is at the head office.
TEST_F(OrdenDeLaSucursal, APackageThatWillNeverArriveIsToldAndARetransmissionBringsItsRows)
{
    const struct {
        const char* caso;
        const char* sql;
        const char* dice;
    } casos[] = {
        {"closed by hand", "UPDATE CONTROL_ENVIO SET Pendiente = 0 WHERE ID = %1", "la solicitud se cerro sin que esta casa central"},
        {"deleted by hand", "DELETE FROM CONTROL_ENVIO WHERE ID = %1",
         "la solicitud ya no existe en el servidor de control sin que esta casa central"},
    };
    int n = 0;
    for (const auto& c : casos) {
        SCOPED_TRACE(c.caso);
        ++n;
        Escribir(n == 1 ? kLineaNueva : kCabeceraCambiada, n);
        Escribir(kAsientoNuevo, n);
        const long id = Respondida();
        const QString archivo = ArchivoSubido(demo, id);
        ASSERT_TRUE(QFile(archivo).resize(QFileInfo(archivo).size() / 2));
        EXPECT_EQ(demo.Recibir().codigo, 1);
        demo.Sql(kControl, QString::fromLatin1(c.sql).arg(id));

        const qsizetype log = demo.Log().size();
        const Corrida ciclo = demo.Recibir();
        EXPECT_EQ(ciclo.codigo, 1) << ciclo.salida.toStdString();
        const QString linea = QStringLiteral("Solicitud %1 0002-SUCURSAL1: ").arg(id);
        for (const QString& dicho : {ciclo.salida, demo.Log().mid(log)}) {
            EXPECT_TRUE(dicho.contains(linea)) << dicho.toStdString();
            EXPECT_TRUE(dicho.contains(QString::fromLatin1(c.dice))) << dicho.toStdString();
            // The head office cannot tell how the branch answers: the line says both ways out.
            EXPECT_TRUE(dicho.contains(QStringLiteral("sus registros no llegaron. Si la sucursal responde sin marcar lo que envia "
                                                      "(parametro de ejecucion 1@<solicitud>@...), los envios siguientes que "
                                                      "abarcan las fechas de la solicitud %1 los llevan de nuevo y no hace falta "
                                                      "nada mas; si marca lo que envia (0@... o AUTO), no llegan con otro paquete: "
                                                      "haga que la sucursal retransmita el envio que respondio la solicitud %1")
                                           .arg(id)))
                << dicho.toStdString();
        }
        // Told once.
        EXPECT_EQ(Recibir().codigo, 0);

        // The branch retransmits its movements, answering a new request.
        const Corrida retransmision = demo.Enviar(kSucursal, demo.Solicitud(kSucursal));
        EXPECT_EQ(retransmision.codigo, 0) << retransmision.salida.toStdString();
        Recibir();
    }
    Responder(demo.Solicitud(kSucursal));
    Recibir();
    ExpectTodoEnCentral();
}
