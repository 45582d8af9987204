#pragma once

// What the benchmarks of the head office's reception share: a branch's package packed as the
// branch packs it, the head office database opened as the program opens it, and a package
// received as the unattended cycle receives a request's, with what it cost.

#include "BaseBench.h"
#include "DB_Dll.h"
#include "FormatoPaquete.h"
#include "Procesos.h"
#include "RecepcionarPaquete.h"
#include "ValoresGlobales.h"
#include "VistaRecepcion.h"

#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QFileInfo>
#include <QProcess>
#include <QTextStream>

#include <cstdio>
#include <optional>
#include <string>

#include <fcntl.h>
#include <sys/resource.h>
#include <unistd.h>

#if __has_include(<valgrind/callgrind.h>)
#include <valgrind/callgrind.h>
#else
#define CALLGRIND_ZERO_STATS
#define CALLGRIND_TOGGLE_COLLECT
#define CALLGRIND_DUMP_STATS_AT(nombre) (void)(nombre)
#endif

// The lines of each table a bench package carries.
constexpr long kLineasPorTabla = 100;
// What a bench package carries, ticked as movements in the reception.
inline const QStringList kTablasPaquete{QStringLiteral("V_MV_STOCK"), QStringLiteral("MV_ASIENTOS")};

inline void Escribir(const QString& ruta, const QByteArray& datos)
{
    QDir().mkpath(QFileInfo(ruta).path());
    QFile f(ruta);
    if (!f.open(QIODevice::WriteOnly) || f.write(datos) != datos.size())
        Fallar(ruta + QStringLiteral(" cannot be written"));
}

inline void CorrerPrograma(const QString& programa, const QStringList& argumentos, const QProcessEnvironment& entorno = {})
{
    QProcess p;
    if (!entorno.isEmpty())
        p.setProcessEnvironment(entorno);
    p.setProcessChannelMode(QProcess::MergedChannels);
    p.start(programa, argumentos);
    if (!p.waitForFinished(300000) || p.exitStatus() != QProcess::NormalExit || p.exitCode() != 0)
        Fallar(programa + QStringLiteral(" failed: ") + QString::fromLocal8Bit(p.readAll()));
}

// The line `i` of MV_ASIENTOS in a package file, of vouchers of two lines: the voucher `asiento`
// of 05/11/2026, its debit (i even) on 1.1.1.01 or its credit on 4.1.1.01, sent as `transmision`.
inline QString LineaAsiento(long asiento, long i, const QString& transmision)
{
    return QStringLiteral("2026\t   1\t11\t%1\t%2\t%3\t05/11/2026\tTK\t   1\t%4\tA\t%5\t100,50\t"
                          "Venta, contado\t   2\tNULL\t%6\tNULL\t")
        .arg(asiento)
        .arg(i % 2 + 1)
        .arg(i % 2 ? QStringLiteral("4.1.1.01") : QStringLiteral("1.1.1.01"))
        .arg(asiento, 8, 10, QLatin1Char('0'))
        .arg(i % 2 ? QStringLiteral("H") : QStringLiteral("D"))
        .arg(transmision);
}

// Package `n` of the branch SUCURSAL1 under its transmission number `transmision`, as the branch
// packs it: V_MV_STOCK and MV_ASIENTOS (vouchers of two lines on the accounts 1.1.1.01 and
// 4.1.1.01 of 2026), kLineasPorTabla lines each, keys of their own, so that every line is a
// new row at the head office. `trabajo` is emptied folder space for the packing.
inline void Paquete(const QString& rar, const QString& trabajo, const QString& archivo, long n, long transmision)
{
    const QString carpeta = trabajo + QStringLiteral("/TMPSINCROAUTOMATICA");
    QDir(carpeta).removeRecursively();
    const QString numero = QString::number(transmision);
    QStringList control = LineasCabeceraControl(
        {numero, QStringLiteral("bench"), QStringLiteral("01/11/2026"), QStringLiteral("30/11/2026"),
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
             BytesPaquete({numero + QStringLiteral(",T,V_MV_STOCK,,,%1,0").arg(kLineasPorTabla),
                           numero + QStringLiteral(",T,MV_ASIENTOS,,,%1,0").arg(kLineasPorTabla)}));
    QStringList stock, asientos;
    for (long i = 0; i < kLineasPorTabla; ++i) {
        stock << QStringLiteral("TK\t%1\t0\t%2\t%3\t05/11/2026\t   2\t   1\tNULL\t%4\t12.5\t%5\tNULL\t")
                     .arg(QStringLiteral("0002%1").arg(n * kLineasPorTabla + i, 8, 10, QLatin1Char('0')))
                     .arg(i % 4 + 1)
                     .arg(1001 + i % 40, 25)
                     .arg(i % 7 + 1)
                     .arg(numero);
        asientos << LineaAsiento(n * kLineasPorTabla + i / 2, i, numero);
    }
    Escribir(carpeta + QStringLiteral("/V_MV_STOCK.dat"), BytesPaquete(stock));
    Escribir(carpeta + QStringLiteral("/MV_ASIENTOS.dat"), BytesPaquete(asientos));
    const QString lista = trabajo + QStringLiteral("/lista.lst");
    Escribir(lista, BytesLinea(carpeta + QStringLiteral("/*")));
    QDir().mkpath(QFileInfo(archivo).path());
    CorrerPrograma(rar, {QStringLiteral("a"), archivo, QLatin1Char('@') + lista});
}

// gDBPrincipal on the database `base` of the folder, as the program opens it, for `usuario`.
inline void Abrir(const QString& carpeta, const QString& base, const QString& usuario = QStringLiteral("bench"))
{
    DB_Dll& db = *gDBPrincipal;
    if (db.gCnn.State() != 0)
        db.gCnn.Close();
    db.gServidor = QStringLiteral("sqlite:") + carpeta;
    db.gDBName = base;
    db.gUsuario = usuario;
    db.OpenServerADODB(false, 3, QString(), true, false);
    if (!db.gOpenFlag)
        Fallar(base + QStringLiteral(" did not open"));
}

// Qt's notices of the offscreen platform (no raise(), no runtime folder) are no figures.
inline void MensajeQt(QtMsgType tipo, const QMessageLogContext&, const QString& texto)
{
    if (tipo == QtCriticalMsg || tipo == QtFatalMsg)
        QTextStream(stderr) << texto << Qt::endl;
}

// What the program writes on standard output (a cycle's summary, a reception's progress) goes
// nowhere while this lives: the bench's lines stay alone there.
class SalidaSilenciada {
public:
    SalidaSilenciada()
    {
        std::fflush(stdout);
        const int nulo = open("/dev/null", O_WRONLY);
        dup2(nulo, 1);
        close(nulo);
    }
    ~SalidaSilenciada()
    {
        std::fflush(stdout);
        dup2(salida_, 1);
        close(salida_);
    }
    SalidaSilenciada(const SalidaSilenciada&) = delete;
    SalidaSilenciada& operator=(const SalidaSilenciada&) = delete;

private:
    int salida_ = dup(1);
};

// Under `valgrind --tool=callgrind --collect-atstart=no` only what runs while one lives is
// counted, into a profile of its own named `nombre` (a file callgrind.out.<pid>.<n> whose
// "Trigger:" line names it and whose "totals:" line is its instruction count); elsewhere, or
// built without valgrind's header, it does nothing. Instruction counts do not change with
// others' load on the machine.
class Contado {
public:
    explicit Contado(const QString& nombre) : nombre_(nombre.toStdString())
    {
        CALLGRIND_ZERO_STATS;
        CALLGRIND_TOGGLE_COLLECT;
    }
    ~Contado()
    {
        CALLGRIND_TOGGLE_COLLECT;
        CALLGRIND_DUMP_STATS_AT(nombre_.c_str());
    }
    Contado(const Contado&) = delete;
    Contado& operator=(const Contado&) = delete;

private:
    std::string nombre_;
};

// What a piece of work cost: its time, this process's processor time (user and system), and
// the time it waited for the outside programs (the FTP client, the archiver).
struct Costo {
    double segundos = 0;
    double cpu = 0;
    double externos = 0;
};

inline double SegundosCpu()
{
    rusage uso{};
    getrusage(RUSAGE_SELF, &uso);
    return double(uso.ru_utime.tv_sec + uso.ru_stime.tv_sec) + double(uso.ru_utime.tv_usec + uso.ru_stime.tv_usec) / 1e6;
}

// Runs `trabajo` with standard output silenced, counted under callgrind as `contado` unless it
// is empty, and gives what it cost.
template <typename F>
Costo MedirCosto(const QString& contado, F&& trabajo)
{
    const qint64 externos = TiempoProgramasExternosNs();
    const double cpu = SegundosCpu();
    QElapsedTimer reloj;
    reloj.start();
    {
        const SalidaSilenciada silencio;
        const std::optional<Contado> cuenta = contado.isEmpty() ? std::nullopt : std::make_optional<Contado>(contado);
        trabajo();
    }
    return {double(reloj.nsecsElapsed()) / 1e9, SegundosCpu() - cpu, double(TiempoProgramasExternosNs() - externos) / 1e9};
}

// Receives `archivo` into the head office database open in gDBPrincipal as the unattended cycle
// receives the package of request `solicitud` of the route `ruta`: unpacked in the work folder
// `trabajo`, the package's tables imported, under the next reception number; counted under
// callgrind as `contado`, unless it is empty. A reception that did not finish ends the bench.
inline Costo RecibirComoSolicitud(const QString& archivo, const QString& ruta, long solicitud, const QString& trabajo,
                                  const QString& contado = {})
{
    gParametroAdicional = QStringLiteral("AUTO");
    EstadoRecepcion estado;
    estado.EsManual = false;
    estado.DirTmpSincroAutomatica = trabajo;
    estado.ProcesandoSolicitud = true;
    estado.RutaSolicitud = ruta;
    estado.Solicitud = QStringLiteral("Solicitud %1 %2 %3").arg(solicitud).arg(ruta, QFileInfo(archivo).fileName());
    InicializaEstadisticas(estado.Estadisticas);
    VistaEnMemoria vista;
    for (const QString& tabla : kTablasPaquete)
        vista.Marcar(tabla, QStringLiteral("Mov"));
    vista.FijarTextoCampo(QStringLiteral("Transmision"), QString::number(ProximaRecepcion()));
    vista.FijarTextoCampo(QStringLiteral("Responsable_Recepcion"), QStringLiteral("bench"));
    vista.FijarTextoCampo(QStringLiteral("Ubicacion_Archivo"), archivo);
    ResultadoRecepcion resultado;
    const Costo costo = MedirCosto(contado, [&] { resultado = RecepcionarPaquete(estado, vista); });
    estado.CarpetaRetenida.reset();
    if (resultado.fin != ResultadoRecepcion::Fin::Recibida || resultado.recepcion.isEmpty() || !estado.TablasConRechazos.empty())
        Fallar(archivo + QStringLiteral(" was not received whole: ") + estado.MotivoFallo);
    return costo;
}
