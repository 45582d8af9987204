// The head office's unattended cycle over many small packages: the demo databases, the FTP
// server of the tests on a loopback port, and `requests` packages of two tables (V_MV_STOCK and
// MV_ASIENTOS, 100 lines each) queued as requests of the one branch SUCURSAL1 (one route), so
// that the cycle reads them all before it receives the first. The cycle runs in this process as
// an unattended run with "AUTO" does: download, read, receive (unpack, import, control totals)
// and closing of every request. Then, for comparison, the same packages received once each as
// the cycle receives a request's package, without the queue, the download and the read before,
// into the head office database as the cycle found it; and the read alone (unpack into a folder
// of its own and check whole), which a cycle that unpacks each package again to receive it pays
// twice. Three lines:
//
//   cycle <requests> seconds <s> per_request_ms <m> outside_ms <o> cpu_ms <c>
//   receive_once <requests> seconds <s> per_request_ms <m> outside_ms <o> cpu_ms <c> cycle_ratio <r>
//   read <requests> seconds <s> per_request_ms <m> outside_ms <o> cpu_ms <c>
//
// outside_ms is the time per request spent waiting for the outside programs (the FTP client and
// the archiver); per_request_ms minus outside_ms is the program's own cost of a request, and
// cpu_ms this process's processor time per request, which others' load on the machine changes
// least. cycle_ratio is the cycle's time over the receptions' alone. Under `valgrind
// --tool=callgrind --collect-atstart=no` each of the three is counted in a profile of its own
// named by its figure (RecepcionBench.h, Contado).
//
//   bench_ciclo <tools folder> <work folder>       BENCH_CICLO=<requests> (default 100)
#include "ArranqueRecepcion.h"
#include "FrmRecepcionC5.h"
#include "FuncionesSqlite.h"
#include "RecepcionBench.h"
#include "Servidores.h"

#include <ControlesVB.h>
#include <ObjetoGlobal.h>
#include <Programa.h>

#include <QApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QProcess>
#include <QTextStream>

#include <sqlite3.h>

namespace {

const QString kUsuarioFtp = QStringLiteral("central");
const QString kClaveFtp = QStringLiteral("clave de prueba");

} // namespace

int main(int argc, char** argv)
{
    if (argc < 3) {
        QTextStream(stderr) << "usage: bench_ciclo <tools folder> <work folder>" << Qt::endl;
        return 2;
    }
    const QString herramientas = QString::fromLocal8Bit(argv[1]);
    const QString trabajo = QDir(QString::fromLocal8Bit(argv[2])).absolutePath();
    const long solicitudes = qEnvironmentVariableIsSet("BENCH_CICLO") ? qEnvironmentVariable("BENCH_CICLO").toLong() : 100;
    const QString datos = trabajo + QStringLiteral("/datos");
    const QString raizFtp = trabajo + QStringLiteral("/ftp");
    const QString home = trabajo + QStringLiteral("/home");
    const QString temporal = trabajo + QStringLiteral("/tmp");
    for (const QString& c : {datos, raizFtp, home, temporal})
        QDir().mkpath(c);
    // An unattended run without a display, in its own program and temporary folders.
    qputenv("INTERCAMBIO_HOME", QFile::encodeName(home));
    qputenv("TEMP", QFile::encodeName(temporal));
    qunsetenv("DISPLAY");
    qunsetenv("WAYLAND_DISPLAY");
    qputenv("QT_QPA_PLATFORM", "offscreen");
    FijarZonaLocal();
    FijarNombrePrograma(QStringLiteral("intercambio"));
    qInstallMessageHandler(MensajeQt);
    const auto app = CrearAplicacion<QApplication>(argc, argv);

    ServidorFtp ftp(raizFtp, kUsuarioFtp, kClaveFtp);
    if (ftp.Puerto() <= 0)
        Fallar(QStringLiteral("the FTP server did not start: ") + ftp.Diagnostico());

    QProcessEnvironment entorno = QProcessEnvironment::systemEnvironment();
    entorno.insert(QStringLiteral("DEMO_FTP_SERVER"), ftp.Direccion());
    entorno.insert(QStringLiteral("DEMO_FTP_USER"), kUsuarioFtp);
    entorno.insert(QStringLiteral("DEMO_FTP_PASS"), kClaveFtp);
    CorrerPrograma(QStringLiteral(INTERCAMBIO_SOURCE_DIR "/schema/demo/crear-bases"),
           {ado::tsql::RutaExtensionSqlite(), datos}, entorno);
    for (const char* herramienta : {"rar", "qlftp"}) {
        const QString nombre = QString::fromLatin1(herramienta);
        QFile::remove(home + QLatin1Char('/') + nombre);
        if (!QFile::copy(herramientas + QLatin1Char('/') + nombre, home + QLatin1Char('/') + nombre))
            Fallar(nombre + QStringLiteral(" cannot be copied into the program folder"));
    }
    Escribir(home + QStringLiteral("/intercambio.ini"),
             QStringLiteral("[Remoto]\nServidor=sqlite:%1\nBase=CONTROL\nUsuario=CONTROL\nClave=\n").arg(datos).toUtf8());

    const QString ruta = QStringLiteral("0002-SUCURSAL1");
    // The reception once: its own copies of the packages and of the head office database.
    const QString una = trabajo + QStringLiteral("/una");
    QDir().mkpath(una + QStringLiteral("/bajadas"));
    const QString central = datos + QStringLiteral("/CASA_CENTRAL.db");
    if (!QFile::copy(central, una + QStringLiteral("/CASA_CENTRAL.db")))
        Fallar(QStringLiteral("the head office database cannot be copied"));
    QStringList solicitudesSql;
    for (long n = 1; n <= solicitudes; ++n) {
        const QString archivo = QStringLiteral("Archivos_%1.Rar").arg(n);
        const QString remoto = raizFtp + QStringLiteral("/Clientes/C0042/") + ruta + QLatin1Char('/') + archivo;
        Paquete(herramientas + QStringLiteral("/rar"), trabajo + QStringLiteral("/paquete"), remoto, n, 1000 + n);
        if (!QFile::copy(remoto, una + QStringLiteral("/bajadas/") + archivo))
            Fallar(archivo + QStringLiteral(" cannot be copied"));
        solicitudesSql << QStringLiteral("('C0042', '%1', '%2', '2026-12-01 10:00:00', 1, '2026-11-01 00:00:00', "
                                         "'2026-11-30 00:00:00', 0, 'A')")
                              .arg(archivo, ruta);
    }
    const QString control = datos + QStringLiteral("/CONTROL.db");
    Sql(control, QStringLiteral("INSERT INTO CONTROL_ENVIO (IDCliente, Archivo, Ruta, FechaHora, Pendiente, FhDesde, FhHasta, "
                                "Retransmitir, Tipo) VALUES ") +
                     solicitudesSql.join(QStringLiteral(", ")));

    int estado = 0;
    const Costo ciclo = MedirCosto(QStringLiteral("cycle"), [&] {
        FrmRecepcionC5 ventana;
        ventana.LineaArranque = QStringLiteral("@Server=sqlite:%1;@DbName=CASA_CENTRAL;@Usuario=ADMIN;@Password=;"
                                               "@ParametroAdicional=AUTO;")
                                    .arg(datos);
        ventana.Load();
        estado = CerrarCorridaDesatendida(ventana);
    });
    LiberarObjetosGlobales();

    const QString pendientes = Sql(control, QStringLiteral("SELECT COUNT(*) FROM CONTROL_ENVIO WHERE Pendiente <> 0"));
    // The head office held none of the packages' rows before.
    const auto recibidas = [&](const QString& base) {
        for (const QString& tabla : kTablasPaquete) {
            const long filas = Sql(base, QStringLiteral("SELECT COUNT(*) FROM %1").arg(tabla)).toLong();
            if (filas != solicitudes * kLineasPorTabla)
                Fallar(QStringLiteral("%1: %2 rows received of %3").arg(tabla).arg(filas).arg(solicitudes * kLineasPorTabla));
        }
    };
    recibidas(central);
    if (estado != 0 || pendientes != QLatin1String("0"))
        Fallar(QStringLiteral("the cycle ended with status %1 and %2 requests pending").arg(estado).arg(pendientes));

    gRutaRar = home + QStringLiteral("/rar");
    const auto archivo = [&](long n) { return una + QStringLiteral("/bajadas/Archivos_%1.Rar").arg(n); };
    Abrir(una, QStringLiteral("CASA_CENTRAL"), QStringLiteral("ADMIN"));
    const Costo unaVez = MedirCosto(QStringLiteral("receive_once"), [&] {
        for (long n = 1; n <= solicitudes; ++n)
            RecibirComoSolicitud(archivo(n), ruta, n, una + QStringLiteral("/TRABAJO"));
    });
    gDBPrincipal->gCnn.Close();
    recibidas(una + QStringLiteral("/CASA_CENTRAL.db"));
    // The read the cycle makes of each package before it receives any.
    const Costo lectura = MedirCosto(QStringLiteral("read"), [&] {
        for (long n = 1; n <= solicitudes; ++n) {
            VistaEnMemoria vista;
            if (const PaqueteLeido l = LeerPaquete(archivo(n), una + QStringLiteral("/LECTURA"), vista);
                l.fin != PaqueteLeido::Fin::Entero)
                Fallar(archivo(n) + QStringLiteral(" was not read whole: ") + l.motivo);
        }
    });
    LiberarObjetosGlobales();

    const auto linea = [&](const char* figura, const Costo& c) {
        const auto porSolicitud = [&](double s) { return QString::number(s * 1000 / double(solicitudes), 'f', 1); };
        return QStringLiteral("%1 %2 seconds %3 per_request_ms %4 outside_ms %5 cpu_ms %6")
            .arg(QString::fromLatin1(figura))
            .arg(solicitudes)
            .arg(QString::number(c.segundos, 'f', 3), porSolicitud(c.segundos), porSolicitud(c.externos), porSolicitud(c.cpu));
    };
    QTextStream out(stdout);
    out << linea("cycle", ciclo) << Qt::endl;
    out << linea("receive_once", unaVez) << " cycle_ratio " << QString::number(ciclo.segundos / unaVez.segundos, 'f', 2)
        << Qt::endl;
    out << linea("read", lectura) << Qt::endl;
    return 0;
}
