// The head office's unattended cycle over many small packages: the demo databases, the FTP
// server of the tests on a loopback port, and `requests` packages of two tables (V_MV_STOCK and
// MV_ASIENTOS, 100 lines each) queued as requests of the branch SUCURSAL1. The cycle runs in this
// process as an unattended run with "AUTO" does: download, unpack, import, control totals and
// closing of every request. One line:
//
//   cycle <requests> seconds <s> per_request_ms <m> outside_ms <o>
//
// outside_ms is the time per request spent waiting for the outside programs (the FTP client and
// the archiver); per_request_ms minus outside_ms is the program's own cost of a request.
//
//   bench_ciclo <tools folder> <work folder>       BENCH_CICLO=<requests> (default 100)
#include "ArranqueRecepcion.h"
#include "BaseBench.h"
#include "FormatoPaquete.h"
#include "FrmRecepcionC5.h"
#include "FuncionesSqlite.h"
#include "Procesos.h"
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

#include <fcntl.h>
#include <unistd.h>

namespace {

constexpr long kLineasPorTabla = 100;
const QString kUsuarioFtp = QStringLiteral("central");
const QString kClaveFtp = QStringLiteral("clave de prueba");

void Escribir(const QString& ruta, const QByteArray& datos)
{
    QDir().mkpath(QFileInfo(ruta).path());
    QFile f(ruta);
    if (!f.open(QIODevice::WriteOnly) || f.write(datos) != datos.size())
        Fallar(ruta + QStringLiteral(" cannot be written"));
}

// Runs statements on a database of the folder and gives the first column of the last row.
QString Sql(const QString& archivo, const QString& sql)
{
    sqlite3* db = nullptr;
    if (sqlite3_open_v2(QFile::encodeName(archivo).constData(), &db, SQLITE_OPEN_READWRITE, nullptr) != SQLITE_OK)
        Fallar(QStringLiteral("cannot open ") + archivo);
    ado::tsql::RegistrarFuncionesTSql(db);
    QString valor;
    char* error = nullptr;
    const auto recoger = [](void* destino, int, char** valores, char**) {
        *static_cast<QString*>(destino) = QString::fromUtf8(valores[0] ? valores[0] : "");
        return 0;
    };
    if (sqlite3_exec(db, sql.toUtf8().constData(), recoger, &valor, &error) != SQLITE_OK)
        Fallar(archivo + QStringLiteral(": ") + QString::fromUtf8(error));
    sqlite3_close(db);
    return valor;
}

void Correr(const QString& programa, const QStringList& argumentos, const QProcessEnvironment& entorno = {})
{
    QProcess p;
    if (!entorno.isEmpty())
        p.setProcessEnvironment(entorno);
    p.setProcessChannelMode(QProcess::MergedChannels);
    p.start(programa, argumentos);
    if (!p.waitForFinished(300000) || p.exitStatus() != QProcess::NormalExit || p.exitCode() != 0)
        Fallar(programa + QStringLiteral(" failed: ") + QString::fromLocal8Bit(p.readAll()));
}

// The package of request `n` as the branch packs it: its own transmission number and its own
// keys, so that every line is a new row at the head office.
void Paquete(const QString& rar, const QString& trabajo, const QString& archivo, long n)
{
    const QString carpeta = trabajo + QStringLiteral("/TMPSINCROAUTOMATICA");
    QDir(carpeta).removeRecursively();
    const QString transmision = QString::number(1000 + n);
    QStringList control = LineasCabeceraControl(
        {transmision, QStringLiteral("bench"), QStringLiteral("01/11/2026"), QStringLiteral("30/11/2026"),
         QStringLiteral("C:\\TMPSINCROAUTOMATICA"), QStringLiteral("SUCURSAL1")});
    control << SeccionControl(QStringLiteral("V_MV_STOCK"),
                              ListaColumnas({"TC", "IDCOMPROBANTE", "IDCOMPLEMENTO", "SECUENCIA", "IDARTICULO", "FECHA",
                                             "UNEGOCIO", "IDDEPOSITO", "IdMotivoStock", "CANTIDAD", "COSTO",
                                             "TRANSMISION", "RECEPCION"}))
            << SeccionControl(QStringLiteral("MV_ASIENTOS"),
                              ListaColumnas({"PERIODO", "TIPO_REG", "MES_OPERATIVO", "[NUMERO ASIENTO]", "SECUENCIA",
                                             "CUENTA", "FECHA", "TC", "SUCURSAL", "NUMERO", "LETRA", "[DEBE-HABER]",
                                             "IMPORTE", "DETALLE", "UNEGOCIO", "AJUSTE_HASTA", "TRANSMISION",
                                             "RECEPCION"}));
    Escribir(carpeta + QLatin1Char('/') + NombreControl, BytesPaquete(control));
    Escribir(carpeta + QLatin1Char('/') + NombreLog,
             BytesPaquete({transmision + QStringLiteral(",T,V_MV_STOCK,,,%1,0").arg(kLineasPorTabla),
                           transmision + QStringLiteral(",T,MV_ASIENTOS,,,%1,0").arg(kLineasPorTabla)}));
    QStringList stock, asientos;
    for (long i = 0; i < kLineasPorTabla; ++i) {
        stock << QStringLiteral("TK\t%1\t0\t%2\t%3\t05/11/2026\t   2\t   1\tNULL\t%4\t12.5\t%5\tNULL\t")
                     .arg(QStringLiteral("0002%1").arg(n * kLineasPorTabla + i, 8, 10, QLatin1Char('0')))
                     .arg(i % 4 + 1)
                     .arg(1001 + i % 40, 25)
                     .arg(i % 7 + 1)
                     .arg(transmision);
        // Vouchers of two lines, debit and credit.
        const long asiento = n * kLineasPorTabla + i / 2;
        asientos << QStringLiteral("2026\t   1\t11\t%1\t%2\t%3\t05/11/2026\tTK\t   1\t%4\tA\t%5\t100,50\t"
                                   "Venta, contado\t   2\tNULL\t%6\tNULL\t")
                        .arg(asiento)
                        .arg(i % 2 + 1)
                        .arg(i % 2 ? QStringLiteral("4.1.1.01") : QStringLiteral("1.1.1.01"))
                        .arg(asiento, 8, 10, QLatin1Char('0'))
                        .arg(i % 2 ? QStringLiteral("H") : QStringLiteral("D"))
                        .arg(transmision);
    }
    Escribir(carpeta + QStringLiteral("/V_MV_STOCK.dat"), BytesPaquete(stock));
    Escribir(carpeta + QStringLiteral("/MV_ASIENTOS.dat"), BytesPaquete(asientos));
    const QString lista = trabajo + QStringLiteral("/lista.lst");
    Escribir(lista, BytesLinea(carpeta + QStringLiteral("/*")));
    QDir().mkpath(QFileInfo(archivo).path());
    Correr(rar, {QStringLiteral("a"), archivo, QLatin1Char('@') + lista});
}

// Qt's notices of the offscreen platform (no raise(), no runtime folder) are no figures.
void MensajeQt(QtMsgType tipo, const QMessageLogContext&, const QString& texto)
{
    if (tipo == QtCriticalMsg || tipo == QtFatalMsg)
        QTextStream(stderr) << texto << Qt::endl;
}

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
    Correr(QStringLiteral(INTERCAMBIO_SOURCE_DIR "/schema/demo/crear-bases"),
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
    QStringList solicitudesSql;
    for (long n = 1; n <= solicitudes; ++n) {
        const QString archivo = QStringLiteral("Archivos_%1.Rar").arg(n);
        Paquete(herramientas + QStringLiteral("/rar"), trabajo + QStringLiteral("/paquete"),
                raizFtp + QStringLiteral("/Clientes/C0042/") + ruta + QLatin1Char('/') + archivo, n);
        solicitudesSql << QStringLiteral("('C0042', '%1', '%2', '2026-12-01 10:00:00', 1, '2026-11-01 00:00:00', "
                                         "'2026-11-30 00:00:00', 0, 'A')")
                              .arg(archivo, ruta);
    }
    const QString control = datos + QStringLiteral("/CONTROL.db");
    Sql(control, QStringLiteral("INSERT INTO CONTROL_ENVIO (IDCliente, Archivo, Ruta, FechaHora, Pendiente, FhDesde, FhHasta, "
                                "Retransmitir, Tipo) VALUES ") +
                     solicitudesSql.join(QStringLiteral(", ")));

    // The cycle's summary goes to standard output, line by line: out of the way of this one.
    std::fflush(stdout);
    const int salida = dup(1);
    const int nulo = open("/dev/null", O_WRONLY);
    dup2(nulo, 1);
    close(nulo);
    const qint64 externosAntes = TiempoProgramasExternosNs();
    QElapsedTimer reloj;
    reloj.start();
    int estado = 0;
    {
        FrmRecepcionC5 ventana;
        ventana.LineaArranque = QStringLiteral("@Server=sqlite:%1;@DbName=CASA_CENTRAL;@Usuario=ADMIN;@Password=;"
                                               "@ParametroAdicional=AUTO;")
                                    .arg(datos);
        ventana.Load();
        estado = CerrarCorridaDesatendida(ventana);
    }
    const double segundos = double(reloj.nsecsElapsed()) / 1e9;
    const double externos = double(TiempoProgramasExternosNs() - externosAntes) / 1e9;
    std::fflush(stdout);
    dup2(salida, 1);
    close(salida);
    LiberarObjetosGlobales();

    const QString pendientes = Sql(control, QStringLiteral("SELECT COUNT(*) FROM CONTROL_ENVIO WHERE Pendiente <> 0"));
    const QString central = datos + QStringLiteral("/CASA_CENTRAL.db");
    const long esperadas = solicitudes * kLineasPorTabla;
    // The head office held none of the packages' rows before.
    for (const char* tabla : {"V_MV_STOCK", "MV_ASIENTOS"}) {
        const long filas = Sql(central, QStringLiteral("SELECT COUNT(*) FROM %1").arg(QString::fromLatin1(tabla))).toLong();
        if (filas != esperadas)
            Fallar(QStringLiteral("%1: %2 rows received of %3").arg(QString::fromLatin1(tabla)).arg(filas).arg(esperadas));
    }
    if (estado != 0 || pendientes != QLatin1String("0"))
        Fallar(QStringLiteral("the cycle ended with status %1 and %2 requests pending").arg(estado).arg(pendientes));

    QTextStream(stdout) << "cycle " << solicitudes << " seconds " << QString::number(segundos, 'f', 3)
                        << " per_request_ms " << QString::number(segundos * 1000 / double(solicitudes), 'f', 1)
                        << " outside_ms " << QString::number(externos * 1000 / double(solicitudes), 'f', 1) << Qt::endl;
    return 0;
}
