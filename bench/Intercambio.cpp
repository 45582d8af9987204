// The exchange road's speed and memory against the sqlite3 shell's CSV output and import of the
// same rows. For a movement table (V_MV_STOCK) and a master table (MA_CUENTAS) at each row count:
// the export of the table into its package file with the marking of its rows, packing and
// unpacking with the archiver, the import into an empty database (inserts) and into the same
// database again (updates); the peak resident size of each. One line per figure:
//
//   <table> <rows> <figure> rows_per_s <r> seconds <s> peak_mb <m> [ratio <x>]
//
// and last `ratios: import <x> export <y> scale <z> peak_mb <w>`, each the worst over the table
// kinds: import (inserts or updates) and export of 100,000 rows over the shell's time, the road's
// time for 1,000,000 rows over its time for 100,000, and the peak of exporting 1,000,000 rows.
//
//   bench_intercambio <archiver> <work folder> [rows ...]     (default 10000 100000 1000000)
//
// Before them, the vouchers' lines: MV_ASIENTOS <lines> shell_csv_import (the shell's CSV import
// of the same rows), import_vouchers_empty (ratio over the shell) and import_vouchers_stored (into
// 1,000,000 stored entries, ratio over the empty table); BENCH_ASIENTOS=<vouchers> (default
// 10000, 0 leaves them out). The vouchers stay out of the ratios line: each voucher of two lines
// is its own transaction (its DELETE, its INSERTs and a commit) with a lookup per line and a
// read-back for its log, and that per-voucher work, not the reading of lines, is their cost.
//
// BENCH_TABLAS=<table,...> measures only those of the two table kinds (for a profile of one).
// BENCH_IMPORTAR_HASTA=<rows> leaves out the import figures of larger row counts (the import
// runs a keyed lookup per line and takes minutes per 100,000); the scale ratio then compares
// the figures measured at both sizes.
#include "BaseBench.h"
#include "Memoria.h"
#include "Programa.h"
#include "DB_Dll.h"
#include "EstadisticasRecepcion.h"
#include "EstadoRecepcion.h"
#include "ExportacionEnvio.h"
#include "FormatoPaquete.h"
#include "FuncionesSqlite.h"
#include "ImportarTabla.h"
#include "RecepcionBench.h"
#include "VistaRecepcion.h"

#include <ErrorVB.h>
#include <Programa.h>

#include <QApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QFileInfo>
#include <QProcess>
#include <QTextStream>

#include <sqlite3.h>

#include <fcntl.h>
#include <spawn.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <climits>
#include <map>

extern char** environ;

namespace {

QTextStream out(stdout);

// The peak resident size starts again from the current one, so each figure has its own peak.
void ReiniciarPico()
{
    QFile f(QStringLiteral("/proc/self/clear_refs"));
    if (f.open(QIODevice::WriteOnly))
        f.write("5");
}

struct Medida {
    double segundos = 0;
    double picoMb = 0;
};

// Runs a program and waits for it, with its own peak resident size.
Medida Correr(const QStringList& argumentos, const QString& entrada = {})
{
    QByteArrayList textos;
    for (const QString& a : argumentos)
        textos << QFile::encodeName(a);
    std::vector<char*> argv;
    for (QByteArray& t : textos)
        argv.push_back(t.data());
    argv.push_back(nullptr);
    posix_spawn_file_actions_t acciones;
    posix_spawn_file_actions_init(&acciones);
    posix_spawn_file_actions_addopen(&acciones, 1, "/dev/null", O_WRONLY, 0);
    if (!entrada.isEmpty())
        posix_spawn_file_actions_addopen(&acciones, 0, QFile::encodeName(entrada).constData(), O_RDONLY, 0);
    QElapsedTimer reloj;
    reloj.start();
    pid_t pid = 0;
    if (posix_spawnp(&pid, argv[0], &acciones, nullptr, argv.data(), environ) != 0)
        Fallar(QStringLiteral("cannot start ") + argumentos.value(0));
    posix_spawn_file_actions_destroy(&acciones);
    // The child's rusage would count the parent's pages it shared until its exec: its own peak
    // is read from /proc while it runs, once it runs the new program.
    const QString estadoHijo = QStringLiteral("/proc/%1/status").arg(pid);
    const QByteArray nombreHijo = QFileInfo(argumentos.value(0)).fileName().left(15).toUtf8();
    long pico = 0;
    int estado = 0;
    while (waitpid(pid, &estado, WNOHANG) == 0) {
        QFile f(estadoHijo);
        if (f.open(QIODevice::ReadOnly)) {
            const QByteArray texto = f.readAll();
            if (texto.startsWith("Name:\t" + nombreHijo + "\n")) {
                const qsizetype i = texto.indexOf("VmHWM:");
                if (i >= 0)
                    pico = std::max(pico, texto.mid(i + 6, 20).trimmed().split(' ').value(0).toLong());
            }
        }
        usleep(1000);
    }
    Medida m{double(reloj.nsecsElapsed()) / 1e9, double(pico) / 1024.0};
    if (!WIFEXITED(estado) || WEXITSTATUS(estado) != 0)
        Fallar(argumentos.join(' ') + QStringLiteral(" failed"));
    return m;
}

template <typename F>
Medida Medir(F&& trabajo)
{
    ReiniciarPico();
    QElapsedTimer reloj;
    reloj.start();
    trabajo();
    return {double(reloj.nsecsElapsed()) / 1e9, double(KbDe("VmHWM:")) / 1024.0};
}

void Imprimir(const QString& tabla, long filas, const char* figura, const Medida& m, double base = 0)
{
    out << tabla << ' ' << filas << ' ' << figura << " rows_per_s " << qint64(double(filas) / m.segundos)
        << " seconds " << QString::number(m.segundos, 'f', 3) << " peak_mb " << QString::number(m.picoMb, 'f', 1);
    if (base > 0)
        out << " ratio " << QString::number(m.segundos / base, 'f', 2);
    out << Qt::endl;
}

// A business database from the schema; `filas` rows of the table, none of them sent yet.
void CrearBase(const QString& archivo, const QString& tabla, long filas)
{
    sqlite3* db = BaseNueva(
        archivo, "INSERT INTO TA_CONFIGURACION (Grupo, Clave, Valor) VALUES ('DATOS', 'TITULOCLIENTES', '1.1.');");
    if (filas > 0) {
        // Rows as a branch has them: varied keys, accented texts, amounts with decimals.
        const QByteArray insertar =
            tabla == QLatin1String("V_MV_STOCK")
                ? "INSERT INTO V_MV_STOCK (TC, IDCOMPROBANTE, IDCOMPLEMENTO, SECUENCIA, IDARTICULO, FECHA, UNEGOCIO, "
                  "IDDEPOSITO, IdMotivoStock, CANTIDAD, COSTO, TRANSMISION) VALUES ('TK', printf('0002%08d', ?1 / 4), 0, "
                  "?1 % 4 + 1, printf('%25d', 1001 + ?1 % 40), '2026-11-05 00:00:00', '   2', '   1', NULL, "
                  "?1 % 7 + 1.25, 12.5, 0)"
                : "INSERT INTO MA_CUENTAS (CODIGO, DESCRIPCION, CodigoOpcional, TipoVista, EsResumen, Imputable, "
                  "Nivel, TRANSMISION) VALUES (printf('1.1.%08d', ?1), 'Cuenta de cliente Nº ' || ?1 || ' ñandú', "
                  "printf('C%d', ?1), 'A', 0, 1, 4, 0)";
        InsertarFilas(db, insertar, filas);
    }
    Sql(db, "COMMIT;");
    sqlite3_close(db);
}

// The sending and receiving windows let events run a few dozen times a second.
void EventosDeVentana(QElapsedTimer& desde)
{
    static unsigned llamadas = 0;
    if (desde.isValid() && (++llamadas % 8 != 0 || desde.elapsed() < 20))
        return;
    QCoreApplication::processEvents();
    desde.start();
}

class VistaEnvio : public VistaExportacion {
public:
    QString carpeta;
    QHash<QString, QString> campos;
    float progreso = 0, minimo = 0, maximo = 100;
    QElapsedTimer eventos;

    QString TextoCampo(const QString& campo) const override { return campos.value(campo.toUpper()); }
    int ValorChkMovimientos() const override { return 0; }
    void FijarChkMovimientos(int) override {}
    int ValorChkMaestros() const override { return 0; }
    void FijarChkMaestros(int) override {}
    QString CarpetaPaquete() const override { return carpeta; }
    float ValorPBExportar() const override { return progreso; }
    void FijarPBExportar(float valor) override { progreso = valor; }
    float PBExportarMin() const override { return minimo; }
    float PBExportarMax() const override { return maximo; }
    void FijarRangoPBExportar(float a, float b) override { minimo = a, maximo = b; }
    void MostrarPicMsg(bool) override {}
    void DibujarPorcentajePicMsg(double, quint32, const QString&) override {}
    void FijarLblActualizando(const QString&) override {}
    void FijarTxtLog(const QString&) override {}
    void ProcesarEventos() override { EventosDeVentana(eventos); }
};

class VistaRecibe : public VistaEnMemoria {
public:
    QElapsedTimer eventos;
    void FijarActualizando(const QString& texto) override { actualizando = texto; }
    void FijarInfoNotificacion(const QString& texto) override { infoNotificacion = texto; }
    void ProcesarEventos() override { EventosDeVentana(eventos); }
};

QStringList Columnas(const QString& archivo, const QString& tabla)
{
    sqlite3* db = nullptr;
    sqlite3_open(QFile::encodeName(archivo).constData(), &db);
    sqlite3_stmt* st = nullptr;
    sqlite3_prepare_v2(db, ("SELECT name FROM pragma_table_info('" + tabla + "')").toUtf8().constData(), -1, &st, nullptr);
    QStringList nombres;
    while (sqlite3_step(st) == SQLITE_ROW)
        nombres << QString::fromUtf8(reinterpret_cast<const char*>(sqlite3_column_text(st, 0)));
    sqlite3_finalize(st);
    sqlite3_close(db);
    return nombres;
}

long ContarMarcadas(const QString& archivo, const QString& tabla)
{
    sqlite3* db = nullptr;
    sqlite3_open(QFile::encodeName(archivo).constData(), &db);
    sqlite3_stmt* st = nullptr;
    sqlite3_prepare_v2(db, ("SELECT COUNT(*) FROM " + tabla + " WHERE TRANSMISION = 77").toUtf8().constData(), -1, &st,
                       nullptr);
    sqlite3_step(st);
    const long n = long(sqlite3_column_int64(st, 0));
    sqlite3_finalize(st);
    sqlite3_close(db);
    return n;
}

struct Figuras {
    std::map<QString, Medida> m;
    // The road's time over the figures that `otras` measured too.
    double Road(const Figuras& otras) const
    {
        double t = 0;
        for (const auto& [nombre, medida] : m)
            if (!nombre.startsWith(QLatin1String("shell")) && otras.m.count(nombre))
                t += medida.segundos;
        return t;
    }
};

Figuras Recorrer(const QString& rar, const QString& trabajo, const QString& tabla, long filas)
{
    Figuras f;
    const QString carpeta = QDir(trabajo).filePath(tabla + QString::number(filas));
    QDir(carpeta).removeRecursively();
    QDir().mkpath(carpeta + QStringLiteral("/paquete/TMPSINCROAUTOMATICA"));
    QDir().mkpath(carpeta + QStringLiteral("/recibido"));
    const QString envio = QDir(carpeta).filePath(QStringLiteral("SUCURSAL1.db"));
    const QString central = QDir(carpeta).filePath(QStringLiteral("CASA_CENTRAL.db"));
    const QString paquete = carpeta + QStringLiteral("/paquete/TMPSINCROAUTOMATICA");
    CrearBase(envio, tabla, filas);
    CrearBase(central, tabla, 0);
    const QString extension = ado::tsql::RutaExtensionSqlite();

    // The baseline: the sqlite3 shell writes the rows as CSV and reads them into an empty table.
    const QString csv = QDir(carpeta).filePath(QStringLiteral("filas.csv"));
    const QString vacia = QDir(carpeta).filePath(QStringLiteral("shell.db"));
    QFile::copy(central, vacia);
    const QString cargar = QStringLiteral(".load ") + extension;
    f.m["shell_csv_out"] = Correr({QStringLiteral("sqlite3"), QStringLiteral("-batch"), envio, QStringLiteral("-cmd"),
                                   cargar, QStringLiteral(".mode csv"), QStringLiteral(".once ") + csv,
                                   QStringLiteral("SELECT * FROM ") + tabla + QStringLiteral(";")});
    f.m["shell_csv_import"] = Correr({QStringLiteral("sqlite3"), QStringLiteral("-batch"), vacia, QStringLiteral("-cmd"),
                                      cargar, QStringLiteral(".import --csv ") + csv + QLatin1Char(' ') + tabla});

    Abrir(carpeta, QStringLiteral("SUCURSAL1"));
    gDBPrincipal->EjecutaConsultaSQL(QStringLiteral("INSERT INTO MV_TRANSMISIONES (TRANSMISION, TIPO) VALUES (77, 'T')"));
    VistaEnvio vistaEnvio;
    vistaEnvio.carpeta = paquete;
    vistaEnvio.campos[QStringLiteral("TRANSMISION")] = QStringLiteral("77");
    f.m["export"] = Medir([&] {
        ExportacionEnvio exportacion(vistaEnvio);
        QString t = tabla;
        exportacion.ExportarTabla(t);
    });
    gDBPrincipal->gCnn.Close();
    if (ContarMarcadas(envio, tabla) != filas)
        Fallar(tabla + QStringLiteral(": the export did not mark every row"));

    QStringList control = LineasCabeceraControl(
        {QStringLiteral("77"), QStringLiteral("bench"), {}, {}, paquete, QStringLiteral("SUCURSAL1")});
    control << SeccionControl(tabla, ListaColumnas(Columnas(envio, tabla)));
    QFile archivoControl(QDir(paquete).filePath(NombreControl));
    if (!archivoControl.open(QIODevice::WriteOnly))
        Fallar(QStringLiteral("Control.dat cannot be written"));
    archivoControl.write(BytesPaquete(control));
    archivoControl.close();

    const QString lista = QDir(carpeta).filePath(QStringLiteral("lista.lst"));
    QFile archivoLista(lista);
    archivoLista.open(QIODevice::WriteOnly);
    archivoLista.write(BytesLinea(paquete + QStringLiteral("/*.DAT")));
    archivoLista.close();
    const QString archivo = QDir(carpeta).filePath(QStringLiteral("Archivos.Rar"));
    f.m["pack"] = Correr({rar, QStringLiteral("a"), archivo, QLatin1Char('@') + lista});
    const QString recibido = carpeta + QStringLiteral("/recibido");
    f.m["unpack"] = Correr({rar, QStringLiteral("x"), archivo, recibido + QLatin1Char('/')});

    Abrir(carpeta, QStringLiteral("CASA_CENTRAL"));
    const long importarHasta = qEnvironmentVariableIsSet("BENCH_IMPORTAR_HASTA")
                                   ? qEnvironmentVariable("BENCH_IMPORTAR_HASTA").toLong()
                                   : LONG_MAX;
    for (const char* figura : {"import_insert", "import_update"}) {
        if (filas > importarHasta)
            break;
        EstadoRecepcion estado;
        InicializaEstadisticas(estado.Estadisticas);
        VistaRecibe vista;
        vista.FijarTextoCampo(QStringLiteral("Transmision"), QStringLiteral("78"));
        f.m[figura] = Medir([&] {
            ImportarTabla(estado, vista, recibido + QStringLiteral("/TMPSINCROAUTOMATICA/"), tabla);
        });
        const EstadisticaTabla& e = estado.Estadisticas[size_t(IndiceEstadistica(estado.Estadisticas, tabla))];
        const ConteoTabla& c = ConteoDe(estado.Conteos, tabla);
        const long esperadas = figura == QLatin1String("import_insert") ? filas : 0;
        if (c.Leidos != filas || c.Insertados != esperadas || !e.Errores.isEmpty())
            Fallar(tabla + QStringLiteral(" ") + figura + QStringLiteral(": ") + QString::number(c.Leidos) +
                   QStringLiteral(" lines, ") + QString::number(c.Insertados) + QStringLiteral(" inserted, ") +
                   QString::number(e.Errores.size()) + QStringLiteral(" errors"));
    }
    gDBPrincipal->gCnn.Close();

    for (const char* figura : {"shell_csv_out", "shell_csv_import", "export", "pack", "unpack", "import_insert",
                               "import_update"}) {
        const QString nombre = QString::fromLatin1(figura);
        if (!f.m.count(nombre))
            continue;
        double base = 0;
        if (nombre == QLatin1String("export"))
            base = f.m["shell_csv_out"].segundos;
        else if (nombre.startsWith(QLatin1String("import")))
            base = f.m["shell_csv_import"].segundos;
        Imprimir(tabla, filas, figura, f.m[nombre], base);
    }
    QDir(carpeta).removeRecursively();
    return f;
}

// Accounting entries as the head office already holds them: `vouchers` vouchers of two lines
// (debit and credit) spread over three earlier dates than the package's. Their entry numbers are
// their own, but their vouchers' numbers come round again: each of the package's `numeros`
// voucher numbers is already stored on other dates, as a branch's numbering restarts.
void LlenarAsientos(const QString& archivo, long vouchers, long numeros)
{
    sqlite3* db = nullptr;
    if (sqlite3_open(QFile::encodeName(archivo).constData(), &db) != SQLITE_OK)
        Fallar(QStringLiteral("cannot open ") + archivo);
    ado::tsql::RegistrarFuncionesTSql(db);
    Sql(db, "BEGIN;"
            "INSERT INTO MV_EJERCICIOS (PERIODO, DESCRIPCION, [FECHA DESDE], [FECHA HASTA]) "
            "VALUES (2026, '2026', '2026-01-01 00:00:00', '2026-12-31 00:00:00');"
            "INSERT INTO MA_CUENTAS (CODIGO, DESCRIPCION) VALUES ('1.1.1.01', 'Caja'), ('4.1.1.01', 'Ventas');");
    const char* insertar =
        "INSERT INTO MV_ASIENTOS (PERIODO, TIPO_REG, MES_OPERATIVO, [NUMERO ASIENTO], SECUENCIA, CUENTA, FECHA, TC, "
        "SUCURSAL, NUMERO, LETRA, [DEBE-HABER], IMPORTE, DETALLE, UNEGOCIO, TRANSMISION) VALUES (2026, '   1', 11, "
        "1000000 + ?1 / 2, ?1 % 2 + 1, CASE ?1 % 2 WHEN 0 THEN '1.1.1.01' ELSE '4.1.1.01' END, "
        "printf('2026-11-%02d 00:00:00', 1 + ?1 / 2 % 3), 'TK', '   1', printf('%08d', 10001 + ?1 / 2 % ?2), 'A', "
        "CASE ?1 % 2 WHEN 0 THEN 'D' ELSE 'H' END, 100.5, 'Venta, contado', '   2', 5)";
    InsertarFilas(db, insertar, vouchers * 2, numeros);
    Sql(db, "COMMIT;");
    sqlite3_close(db);
}

// A package of `vouchers` vouchers of two lines, all on one date.
void PaqueteAsientos(const QString& carpeta, long vouchers)
{
    QDir().mkpath(carpeta);
    QStringList control = LineasCabeceraControl(
        {QStringLiteral("77"), QStringLiteral("bench"), {}, {}, carpeta, QStringLiteral("SUCURSAL1")});
    control << SeccionControl(QStringLiteral("MV_ASIENTOS"),
                              ListaColumnas({QStringLiteral("PERIODO"), QStringLiteral("TIPO_REG"),
                                             QStringLiteral("MES_OPERATIVO"), QStringLiteral("[NUMERO ASIENTO]"),
                                             QStringLiteral("SECUENCIA"), QStringLiteral("CUENTA"),
                                             QStringLiteral("FECHA"), QStringLiteral("TC"), QStringLiteral("SUCURSAL"),
                                             QStringLiteral("NUMERO"), QStringLiteral("LETRA"),
                                             QStringLiteral("[DEBE-HABER]"), QStringLiteral("IMPORTE"),
                                             QStringLiteral("DETALLE"), QStringLiteral("UNEGOCIO"),
                                             QStringLiteral("AJUSTE_HASTA"), QStringLiteral("TRANSMISION"),
                                             QStringLiteral("RECEPCION")}));
    QFile archivoControl(QDir(carpeta).filePath(NombreControl));
    if (!archivoControl.open(QIODevice::WriteOnly))
        Fallar(QStringLiteral("Control.dat cannot be written"));
    archivoControl.write(BytesPaquete(control));
    QFile datos(QDir(carpeta).filePath(QStringLiteral("MV_ASIENTOS.DAT")));
    if (!datos.open(QIODevice::WriteOnly))
        Fallar(QStringLiteral("MV_ASIENTOS.DAT cannot be written"));
    for (long i = 0; i < vouchers * 2; ++i)
        datos.write((LineaAsiento(10001 + i / 2, i, QStringLiteral("5")) + QStringLiteral("\r\n")).toLatin1());
}

// Vouchers, one transaction each, into an empty table and into one that already holds
// `guardados` entries on a few dates: a voucher's cost must not grow with them, so the
// second line's ratio is its time over the first's.
void RecorrerAsientos(const QString& trabajo, long vouchers, long guardados)
{
    const QString carpeta = QDir(trabajo).filePath(QStringLiteral("MV_ASIENTOS") + QString::number(vouchers));
    QDir(carpeta).removeRecursively();
    const QString paquete = carpeta + QStringLiteral("/paquete");
    PaqueteAsientos(paquete, vouchers);
    const long lineas = vouchers * 2;
    std::map<QString, Medida> m;
    for (const auto& [figura, previos] :
         {std::pair{"import_vouchers_empty", 0L}, {"import_vouchers_stored", guardados}}) {
        const QString base = QString::fromLatin1(figura);
        CrearBase(QDir(carpeta).filePath(base + QStringLiteral(".db")), QStringLiteral("MV_ASIENTOS"), 0);
        LlenarAsientos(QDir(carpeta).filePath(base + QStringLiteral(".db")), previos / 2, vouchers);
        Abrir(carpeta, base);
        EstadoRecepcion estado;
        InicializaEstadisticas(estado.Estadisticas);
        VistaRecibe vista;
        vista.FijarTextoCampo(QStringLiteral("Transmision"), QStringLiteral("78"));
        m[base] = Medir([&] { ImportarTabla(estado, vista, paquete, QStringLiteral("MV_ASIENTOS")); });
        gDBPrincipal->gCnn.Close();
        const EstadisticaTabla& e =
            estado.Estadisticas[size_t(IndiceEstadistica(estado.Estadisticas, QStringLiteral("MV_ASIENTOS")))];
        const qint64 leidas = ConteoDe(estado.Conteos, QStringLiteral("MV_ASIENTOS")).Leidos;
        if (leidas != lineas || !e.Errores.isEmpty())
            Fallar(QStringLiteral("MV_ASIENTOS ") + base + QStringLiteral(": ") + QString::number(leidas) +
                   QStringLiteral(" lines, ") + QString::number(e.Errores.size()) + QStringLiteral(" errors"));
    }
    // The shell's CSV import of the same rows, as the received voucher lines stand stored.
    const QString extension = ado::tsql::RutaExtensionSqlite();
    const QString csv = QDir(carpeta).filePath(QStringLiteral("asientos.csv"));
    const QString vacia = QDir(carpeta).filePath(QStringLiteral("shell.db"));
    Correr({QStringLiteral("sqlite3"), QStringLiteral("-batch"), QDir(carpeta).filePath(QStringLiteral("import_vouchers_empty.db")),
            QStringLiteral("-cmd"), QStringLiteral(".load ") + extension, QStringLiteral(".mode csv"),
            QStringLiteral(".once ") + csv, QStringLiteral("SELECT * FROM MV_ASIENTOS;")});
    CrearBase(vacia, QStringLiteral("MV_ASIENTOS"), 0);
    m["shell_csv_import"] = Correr({QStringLiteral("sqlite3"), QStringLiteral("-batch"), vacia, QStringLiteral("-cmd"),
                                    QStringLiteral(".load ") + extension,
                                    QStringLiteral(".import --csv ") + csv + QStringLiteral(" MV_ASIENTOS")});
    Imprimir(QStringLiteral("MV_ASIENTOS"), lineas, "shell_csv_import", m["shell_csv_import"]);
    Imprimir(QStringLiteral("MV_ASIENTOS"), lineas, "import_vouchers_empty", m["import_vouchers_empty"],
             m["shell_csv_import"].segundos);
    Imprimir(QStringLiteral("MV_ASIENTOS"), lineas, "import_vouchers_stored", m["import_vouchers_stored"],
             m["import_vouchers_empty"].segundos);
    QDir(carpeta).removeRecursively();
}

} // namespace

int main(int argc, char** argv)
{
    qputenv("QT_QPA_PLATFORM", "offscreen");
    FijarZonaLocal();   // as the program does
    const auto app = CrearAplicacion<QApplication>(argc, argv);
    if (argc < 3) {
        QTextStream(stderr) << "usage: bench_intercambio <archiver> <work folder> [rows ...]" << Qt::endl;
        return 2;
    }
    const QString rar = QString::fromLocal8Bit(argv[1]);
    const QString trabajo = QString::fromLocal8Bit(argv[2]);
    QDir().mkpath(trabajo);
    std::vector<long> cantidades;
    for (int i = 3; i < argc; ++i)
        cantidades.push_back(std::atol(argv[i]));
    if (cantidades.empty())
        cantidades = {10000, 100000, 1000000};

    const long vouchers = qEnvironmentVariableIsSet("BENCH_ASIENTOS") ? qEnvironmentVariable("BENCH_ASIENTOS").toLong()
                                                                      : 10000;
    // Each table kind's figures by row count; the ratios line reports the worst kind.
    std::map<QString, std::map<long, Figuras>> figuras;
    try {
        if (vouchers > 0)
            RecorrerAsientos(trabajo, vouchers, 1000000);
        const QStringList tablas = qEnvironmentVariableIsSet("BENCH_TABLAS")
                                       ? qEnvironmentVariable("BENCH_TABLAS").split(QLatin1Char(','))
                                       : QStringList{QStringLiteral("V_MV_STOCK"), QStringLiteral("MA_CUENTAS")};
        for (const long filas : cantidades)
            for (const QString& tabla : tablas)
                figuras[tabla][filas] = Recorrer(rar, trabajo, tabla, filas);
    } catch (const ErrorVB& e) {
        Fallar(e.Descripcion());
    }

    // The largest of a figure over the table kinds; n/a when no kind measured it.
    const auto peor = [&](const auto& valor, int decimales = 2) -> QString {
        double maximo = -1;
        for (auto& [tabla, porFilas] : figuras)
            if (const double v = valor(porFilas); v >= 0)
                maximo = std::max(maximo, v);
        return maximo < 0 ? QStringLiteral("n/a") : QString::number(maximo, 'f', decimales);
    };
    const auto cociente = [](std::map<long, Figuras>& porFilas, const char* figura, const char* base) {
        if (!porFilas.count(100000))
            return -1.0;
        auto& m = porFilas[100000].m;
        return m.count(figura) ? m[figura].segundos / m[base].segundos : -1.0;
    };
    const QString importar = peor([&](std::map<long, Figuras>& f) {
        return std::max(cociente(f, "import_insert", "shell_csv_import"),
                        cociente(f, "import_update", "shell_csv_import"));
    });
    const QString exportar = peor([&](std::map<long, Figuras>& f) { return cociente(f, "export", "shell_csv_out"); });
    const QString escala = peor([](std::map<long, Figuras>& f) {
        return f.count(100000) && f.count(1000000) ? f[1000000].Road(f[100000]) / f[100000].Road(f[1000000]) : -1.0;
    });
    const QString pico = peor([](std::map<long, Figuras>& f) {
        return f.count(1000000) ? f[1000000].m["export"].picoMb : -1.0;
    }, 1);
    out << "ratios: import " << importar << " export " << exportar << " scale " << escala << " peak_mb " << pico
        << Qt::endl;
    return 0;
}
