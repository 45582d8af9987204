// Imports a package of 200,000 V_MV_STOCK lines and 50,000 accounting lines (vouchers of four
// lines) into a business database built from schema/negocio.sql, through the table import the
// reception runs. The data files are read one line at a time: the peak resident size must not
// grow with the file. Prints rows, time and peak RSS growth per table.
//
//   bench_importar_tabla [stock lines] [accounting lines]
#include "BaseBench.h"
#include "Memoria.h"
#include "Programa.h"
#include "DB_Dll.h"
#include "EstadisticasRecepcion.h"
#include "EstadoRecepcion.h"
#include "FuncionesSqlite.h"
#include "ImportarTabla.h"
#include "VistaRecepcion.h"

#include <ErrorVB.h>
#include <Programa.h>

#include <QApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QTemporaryDir>
#include <QTextStream>

#include <sqlite3.h>

namespace {

// Builds the business database with one 2026 period and the two account codes that the accounting
// lines alternate between, so those lines have a period and accounts to match.
void CrearBase(const QString& archivo)
{
    sqlite3* db = BaseNueva(archivo,
                            "INSERT INTO MV_EJERCICIOS (PERIODO, DESCRIPCION, [FECHA DESDE], [FECHA HASTA]) "
                            "VALUES (2026, '2026', '2026-01-01 00:00:00', '2026-12-31 00:00:00');"
                            "INSERT INTO MA_CUENTAS (CODIGO, DESCRIPCION) VALUES ('1.1.1.01', 'Caja'), "
                            "('4.1.1.01', 'Ventas');");
    // Commits before closing, so the period and accounts are stored when the import's own
    // connection opens the file.
    Sql(db, "COMMIT;");
    sqlite3_close(db);
}

// Writes a data file line by line, as the sender does: each value followed by a TAB, CR LF.
template <typename F>
bool EscribirDatos(const QString& ruta, long lineas, F&& linea)
{
    // Writes whatever the caller's lambda returns, as Latin-1 with CR LF appended; the TAB after
    // each value is already part of that text. With zero lines the file is still created, but
    // empty.
    QFile f(ruta);
    if (!f.open(QIODevice::WriteOnly))
        return false;
    for (long i = 0; i < lineas; ++i)
        f.write(linea(i).toLatin1() + "\r\n");
    return true;
}

// Control.dat lists the header lines, then for each table its name, its columns joined by " | ",
// and a blank line. The column order must match the value order of the matching .dat lines.
bool CrearPaquete(const QString& carpeta, long stock, long asientos)
{
    QFile control(QDir(carpeta).filePath(QStringLiteral("Control.dat")));
    if (!control.open(QIODevice::WriteOnly))
        return false;
    control.write("Trasmision\r\n5\r\nbench\r\n\r\n\r\n" + carpeta.toLatin1() + "\r\nSUCURSAL1\r\n"
                  "V_MV_STOCK\r\nTC | IDCOMPROBANTE | IDCOMPLEMENTO | SECUENCIA | IDARTICULO | FECHA | UNEGOCIO | "
                  "IDDEPOSITO | IdMotivoStock | CANTIDAD | COSTO | TRANSMISION | RECEPCION\r\n\r\n"
                  "MV_ASIENTOS\r\nPERIODO | TIPO_REG | MES_OPERATIVO | [NUMERO ASIENTO] | SECUENCIA | CUENTA | FECHA | "
                  "TC | SUCURSAL | NUMERO | LETRA | [DEBE-HABER] | IMPORTE | DETALLE | UNEGOCIO | AJUSTE_HASTA | "
                  "TRANSMISION | RECEPCION\r\n\r\n");
    control.close();
    const bool okStock = EscribirDatos(QDir(carpeta).filePath(QStringLiteral("V_MV_STOCK.dat")), stock, [](long i) {
        // Four lines share each voucher. For i = 5 this gives IDCOMPROBANTE 0001-00000001,
        // SECUENCIA 2, IDARTICULO 1006 right-aligned in 25 characters, and CANTIDAD 6. Cost uses a
        // decimal comma (12,5) and NULL stands for empty values.
        return QStringLiteral("TK\t0001-%1\t0\t%2\t%3\t05/11/2026\t   2\t   1\tNULL\t%4\t12,5\t5\tNULL\t")
            .arg(i / 4, 8, 10, QLatin1Char('0'))
            .arg(i % 4 + 1)
            .arg(1001 + i % 40, 25)
            .arg(i % 7 + 1);
    });
    const bool okAsientos =
        EscribirDatos(QDir(carpeta).filePath(QStringLiteral("MV_ASIENTOS.dat")), asientos, [](long i) {
            const long asiento = 10001 + i / 4;
            return QStringLiteral("2026\t   1\t11\t%1\t%2\t%3\t05/11/2026\tTK\t   1\t%4\tA\t%5\t100,50\t"
                                  "Venta, contado\t   2\tNULL\t5\tNULL\t")
                .arg(asiento)
                .arg(i % 4 + 1)
                .arg(i % 2 ? QStringLiteral("4.1.1.01") : QStringLiteral("1.1.1.01"))
                .arg(asiento % 100000000, 8, 10, QLatin1Char('0'))
                .arg(i % 2 ? QStringLiteral("H") : QStringLiteral("D"));
        });
    return okStock && okAsientos;
}

// A window that keeps only the current captions (the test double keeps every one it was given).
class VistaSinHistorial : public VistaEnMemoria {
public:
    // Overwriting instead of appending keeps caption memory flat over hundreds of thousands of
    // lines, so the RSS figures reflect the import itself.
    void FijarActualizando(const QString& texto) override { actualizando = texto; }
    void FijarInfoNotificacion(const QString& texto) override { infoNotificacion = texto; }
};

void Importar(EstadoRecepcion& estado, VistaEnMemoria& vista, const QString& carpeta, const QString& tabla)
{
    QTextStream out(stdout);
    // VmHWM is the process's high-water mark and is never reset here. The "after" value is the
    // peak of the whole run so far, and it rises only if this table pushes memory past every
    // earlier peak.
    const long antes = KbDe("VmHWM:");
    QElapsedTimer reloj;
    reloj.start();
    ImportarTabla(estado, vista, carpeta, tabla);
    // Statistics and counts are looked up by table name after the import, so
    // InicializaEstadisticas must have run first.
    const EstadisticaTabla& e = estado.Estadisticas[size_t(IndiceEstadistica(estado.Estadisticas, tabla))];
    const ConteoTabla& c = ConteoDe(estado.Conteos, tabla);
    out << tabla << ": " << c.Leidos << " lines, " << c.Insertados << " inserted, " << e.Errores.size()
        << " errors in " << reloj.elapsed() << " ms; peak RSS before " << antes << " kB, after " << KbDe("VmHWM:")
        << " kB\n";
    out.flush();
}

} // namespace

int main(int argc, char** argv)
{
    qputenv("QT_QPA_PLATFORM", "offscreen");
    FijarZonaLocal();   // as the program does: no zone file read per date
    const auto app = CrearAplicacion<QApplication>(argc, argv);
    // atol returns 0 for text that isn't a number, which produces empty data files.
    const long stock = argc > 1 ? std::atol(argv[1]) : 200000;
    const long asientos = argc > 2 ? std::atol(argv[2]) : 50000;
    // The temporary folder holds both the database and the package, and is deleted when dir goes
    // out of scope at the end of main.
    QTemporaryDir dir;
    const QString paquete = dir.filePath(QStringLiteral("paquete"));
    QDir().mkpath(paquete);
    CrearBase(dir.filePath(QStringLiteral("NEGOCIO.db")));
    if (!CrearPaquete(paquete, stock, asientos))
        Fallar(QStringLiteral("the package could not be made"));
    try {
        DB_Dll& db = *gDBPrincipal;
        // The server string is "sqlite:" plus the folder, and the database name NEGOCIO matches
        // the NEGOCIO.db file created above.
        db.gServidor = QStringLiteral("sqlite:") + dir.path();
        db.gDBName = QStringLiteral("NEGOCIO");
        db.gUsuario = QStringLiteral("bench");
        db.OpenServerADODB(false, 3, QString(), true, false);
        if (!db.gOpenFlag)
            throw ErrorVB(1, QStringLiteral("the business database did not open"));
        EstadoRecepcion estado;
        InicializaEstadisticas(estado.Estadisticas);
        VistaSinHistorial vista;
        vista.FijarTextoCampo(QStringLiteral("Transmision"), QStringLiteral("77"));
        // Stock is imported first, so the accounting line's "before" peak already includes the
        // stock import's peak.
        Importar(estado, vista, paquete, QStringLiteral("V_MV_STOCK"));
        Importar(estado, vista, paquete, QStringLiteral("MV_ASIENTOS"));
    } catch (const ErrorVB& e) {
        QTextStream(stderr) << "bench_importar_tabla: " << e.Descripcion() << Qt::endl;
        return 1;
    }
    return 0;
}
