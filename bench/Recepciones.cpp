// The reception of one package against the head office's history: what a reception pays to
// know the last package received from its sender and whether it received this very one, as the
// head office's receptions pile up. For each history size, a head office database holding that
// many finished receptions (valid, with their end, 20 log rows of type 'R' each, spread over the
// ten points of sale of V_TA_TPV, each recorded in QL_RECEPCIONES where the schema has that
// table), then BENCH_RECEPCIONES packages (default 5) of the branch SUCURSAL1, each its
// next transmission, received one after the other as the unattended cycle receives a request's
// package (the bench's package of bench_ciclo: two tables of 100 lines). One line per size:
//
//   history <receptions> received <n> per_reception_ms <m> cpu_ms <c> outside_ms <o>
//
// each the median over the packages: the time of a reception, this process's processor time
// in it (what others' load on the machine changes least) and its wait for the archiver. A
// reception's own cost does not grow with the history when the lines of the sizes agree.
//
//   bench_recepciones <archiver> <work folder> [receptions in history ...]   (default 0 2000 20000)
//
// Under `valgrind --tool=callgrind --collect-atstart=no` each reception alone is counted, in a
// profile of its own named "history <receptions> reception <n>" (RecepcionBench.h, Contado).
#include "ObjetoGlobal.h"
#include "Programa.h"
#include "RecepcionBench.h"

#include <ErrorVB.h>

#include <QApplication>
#include <QTextStream>

#include <algorithm>

namespace {

constexpr long kRemitentes = 10;
constexpr long kFilasLogPorRecepcion = 20;

// The head office database `archivo` with `recepciones` finished receptions. Reception r + 1
// (r from 0) came from the point of sale k = r % 10 + 1 (the route "<k + 1, four digits>-SUCURSAL<k>",
// the database SUCURSAL<k>) as its transmission r / 10 + 1, so SUCURSAL1's last is
// `recepciones` / 10.
void CrearHistoria(const QString& archivo, long recepciones)
{
    sqlite3* db = BaseNueva(
        archivo, "INSERT INTO MV_EJERCICIOS (PERIODO, DESCRIPCION, [FECHA DESDE], [FECHA HASTA]) "
                 "VALUES (2026, '2026', '2026-01-01 00:00:00', '2026-12-31 00:00:00');"
                 "INSERT INTO MA_CUENTAS (CODIGO, DESCRIPCION) VALUES ('1.1.1.01', 'Caja'), ('4.1.1.01', 'Ventas');");
    InsertarFilas(db, "INSERT INTO V_TA_TPV (CODIGO, DESCRIPCION, SUCURSAL, DBNAME) VALUES (printf('%04d', ?1 + 2), "
                      "'Sucursal ' || (?1 + 1), printf('%04d', ?1 + 2), 'SUCURSAL' || (?1 + 1))",
                  kRemitentes);
    // ?1 is the reception's number from 0.
    InsertarFilas(db,
                  "INSERT INTO MV_TRANSMISIONES (TRANSMISION, TIPO, FECHA, HORA, RESPONSABLE_RECEPCION, REGISTROS_RECIBIDOS, "
                  "UBICACION_ARCHIVO, ANULADO, FECHAFIN, DBORIGEN) VALUES (?1 + 1, 'E', '2026-11-01 00:00:00', '10:00:00', "
                  "'bench', 2000, printf('C:\\TMPSINCROAUTOMATICA\\Archivos_%06d.Rar', ?1 + 1), 0, '2026-11-01 00:05:00', "
                  "'SUCURSAL' || (?1 % 10 + 1))",
                  recepciones);
    // ?1 is the log row's number from 0; ?2 the rows per reception.
    InsertarFilas(db,
                  "INSERT INTO MV_TRANSMISIONESLOG (NRO, NRORECEP, TIPO, TABLA, TC, FECHA, REGISTROS, IMPORTE, "
                  "REGISTROSENVIADOS, IMPORTEENVIADO) VALUES (?1 / ?2 / 10 + 1, ?1 / ?2 + 1, 'R', "
                  "printf('TABLA%02d', ?1 % ?2), 'TK', '05/11/2026', 100, 100.5, 100, 100.5)",
                  recepciones * kFilasLogPorRecepcion, kFilasLogPorRecepcion);
    // The reception memory, where the schema has it.
    sqlite3_stmt* st = nullptr;
    const bool memoria = sqlite3_prepare_v2(db, "SELECT 1 FROM QL_RECEPCIONES", -1, &st, nullptr) == SQLITE_OK;
    sqlite3_finalize(st);
    if (memoria)
        InsertarFilas(db,
                      "INSERT INTO QL_RECEPCIONES (RECEPCION, RUTA, BASE, TRANSMISION, DIGESTO, SOLICITUD, ARCHIVO) VALUES "
                      "(?1 + 1, printf('%04d-SUCURSAL%d', ?1 % 10 + 2, ?1 % 10 + 1), 'SUCURSAL' || (?1 % 10 + 1), ?1 / 10 + 1, "
                      "lower(hex(randomblob(32))), ?1 + 1, printf('Archivos_%06d.Rar', ?1 + 1))",
                      recepciones);
    Sql(db, "COMMIT;");
    sqlite3_close(db);
}

double Mediana(std::vector<double> v)
{
    std::sort(v.begin(), v.end());
    return v.empty() ? 0 : v.size() % 2 ? v[v.size() / 2] : (v[v.size() / 2 - 1] + v[v.size() / 2]) / 2;
}

void Medir(const QString& rar, const QString& trabajo, long historia, long paquetes)
{
    const QString carpeta = QDir(trabajo).filePath(QStringLiteral("historia%1").arg(historia));
    QDir(carpeta).removeRecursively();
    QDir().mkpath(carpeta);
    const QString central = carpeta + QStringLiteral("/CASA_CENTRAL.db");
    CrearHistoria(central, historia);
    const long ultima = historia / kRemitentes;
    for (long n = 1; n <= paquetes; ++n)
        Paquete(rar, carpeta + QStringLiteral("/paquete"), carpeta + QStringLiteral("/bajadas/Archivos_%1.Rar").arg(n), n,
                ultima + n);

    Abrir(carpeta, QStringLiteral("CASA_CENTRAL"));
    std::vector<double> segundos, cpu, externos;
    for (long n = 1; n <= paquetes; ++n) {
        const Costo c = RecibirComoSolicitud(carpeta + QStringLiteral("/bajadas/Archivos_%1.Rar").arg(n),
                                                      QStringLiteral("0002-SUCURSAL1"), historia + n,
                                                      carpeta + QStringLiteral("/TRABAJO"),
                                                      QStringLiteral("history %1 reception %2").arg(historia).arg(n));
        segundos.push_back(c.segundos);
        cpu.push_back(c.cpu);
        externos.push_back(c.externos);
    }
    gDBPrincipal->gCnn.Close();
    const long filas = Sql(central, QStringLiteral("SELECT COUNT(*) FROM V_MV_STOCK")).toLong();
    if (filas != paquetes * kLineasPorTabla)
        Fallar(QStringLiteral("V_MV_STOCK: %1 rows received of %2").arg(filas).arg(paquetes * kLineasPorTabla));

    const auto ms = [](const std::vector<double>& v) { return QString::number(Mediana(v) * 1000, 'f', 1); };
    QTextStream(stdout) << "history " << historia << " received " << paquetes << " per_reception_ms " << ms(segundos)
                        << " cpu_ms " << ms(cpu) << " outside_ms " << ms(externos) << Qt::endl;
    QDir(carpeta).removeRecursively();
}

} // namespace

int main(int argc, char** argv)
{
    if (argc < 3) {
        QTextStream(stderr) << "usage: bench_recepciones <archiver> <work folder> [receptions in history ...]" << Qt::endl;
        return 2;
    }
    const QString rar = QFileInfo(QString::fromLocal8Bit(argv[1])).absoluteFilePath();
    const QString trabajo = QDir(QString::fromLocal8Bit(argv[2])).absolutePath();
    // An unattended run in its own program and temporary folders.
    QDir().mkpath(trabajo + QStringLiteral("/home"));
    QDir().mkpath(trabajo + QStringLiteral("/tmp"));
    qputenv("INTERCAMBIO_HOME", QFile::encodeName(trabajo + QStringLiteral("/home")));
    qputenv("TEMP", QFile::encodeName(trabajo + QStringLiteral("/tmp")));
    qputenv("QT_QPA_PLATFORM", "offscreen");
    FijarZonaLocal();
    qInstallMessageHandler(MensajeQt);
    const auto app = CrearAplicacion<QApplication>(argc, argv);
    std::vector<long> historias;
    for (int i = 3; i < argc; ++i)
        historias.push_back(std::atol(argv[i]));
    if (historias.empty())
        historias = {0, 2000, 20000};
    const long paquetes = qEnvironmentVariableIsSet("BENCH_RECEPCIONES") ? qEnvironmentVariable("BENCH_RECEPCIONES").toLong() : 5;
    gRutaRar = rar;
    try {
        for (const long historia : historias)
            Medir(rar, trabajo, historia, paquetes);
    } catch (const ErrorVB& e) {
        Fallar(e.Descripcion());
    }
    LiberarObjetosGlobales();
    return 0;
}
