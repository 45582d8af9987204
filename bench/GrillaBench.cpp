// The paged grid's speed and memory over a SQLite log table of 100,000 and 1,000,000 rows: the
// control offscreen on its own connection, 2000 rows a page. For each size one line
//
//   grid <rows> load <ms> first <ms> middle <ms> last <ms> sorted_last <ms> peak_mb <m>
//
// (load: the count and page 1; first, middle, last: natural-order pages; sorted_last: the last
// page after sorting a column that is not the key), and last
//
//   grid: load <ms> first <ms> middle <ms> last <ms> sorted_last <ms> peak_mb <100k> <1M>
//
// with the times of the larger table.
//
//   bench_grilla <work folder>
#include "BaseBench.h"
#include "Memoria.h"
#include "Programa.h"
#include "DB_Dll.h"
#include "FuncionesSqlite.h"
#include "Mensajes.h"
#include "QlDbGridUDB.h"

#include <ErrorVB.h>
#include <Programa.h>

#include <QApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QTextStream>

#include <sqlite3.h>

namespace {

void CrearBase(const QString& archivo, long filas)
{
    sqlite3* db = BaseNueva(archivo);
    Sql(db, QStringLiteral("WITH RECURSIVE n(i) AS (SELECT 1 UNION ALL SELECT i + 1 FROM n WHERE i < %1) "
                           "INSERT INTO MV_TRANSMISIONESLOG (NRO, NRORECEP, TIPO, TABLA, TC, FECHA, REGISTROS, IMPORTE) "
                           "SELECT i / 40, i / 80, 'T', 'TABLA' || (i * 7919 % 97), 'TC', '01/02/2024', i %% 500, "
                           "i * 1.25 FROM n;")
                .arg(filas).replace(QLatin1String("%%"), QLatin1String("%")).toUtf8());
    Sql(db, "COMMIT;");
    sqlite3_close(db);
}

struct Figuras {
    qint64 carga = 0, primera = 0, media = 0, ultima = 0, ordenadaUltima = 0;
    long picoMb = 0;
};

Figuras Medir(const QString& carpeta, long filas)
{
    CrearBase(QDir(carpeta).filePath(QStringLiteral("NEGOCIO.db")), filas);
    DB_Dll& principal = *gDBPrincipal;
    if (principal.gCnn.State() != 0)
        principal.gCnn.Close();
    principal.gServidor = QStringLiteral("sqlite:") + carpeta;
    principal.gDBName = QStringLiteral("NEGOCIO");
    principal.gUsuario = QStringLiteral("bench");
    principal.OpenServerADODB(false, 3, QString(), true, false);
    if (!principal.gOpenFlag)
        Fallar(QStringLiteral("NEGOCIO did not open"));

    Figuras f;
    QElapsedTimer reloj;
    {
        QlDbGridUDB grilla;
        grilla.Setsql(QStringLiteral("SELECT Nro as Transmision, Tabla, TC, Fecha, Registros, Importe "
                                     "FROM MV_TRANSMISIONESLOG WHERE TIPO='T'"));
        grilla.SetPrimaryKey(QStringLiteral("ID"));
        grilla.SetPageSize(2000);
        grilla.pConnString = principal.gConnString;
        grilla.resize(800, 500);
        grilla.show();
        reloj.start();
        grilla.LoadQlDBGrid();
        f.carga = reloj.elapsed();
        const int ultima = grilla.UltimaPagina();
        if (ultima != int((filas + 1999) / 2000))
            Fallar(QStringLiteral("%1 pages for %2 rows").arg(ultima).arg(filas));
        auto pagina = [&](int n) {
            reloj.start();
            grilla.CargarPagina(n);
            return reloj.elapsed();
        };
        f.media = pagina(ultima / 2);
        f.ultima = pagina(ultima);
        f.primera = pagina(1);
        grilla.CargarPagina(ultima);
        grilla.MsFlexGrid1->SetCol(2);   // Tabla
        reloj.start();
        grilla.ImgOrdenAsc_Click();
        f.ordenadaUltima = reloj.elapsed();
        if (grilla.MsFlexGrid1->Rows() != 2001 && filas % 2000 == 0)
            Fallar(QStringLiteral("the last page holds %1 rows").arg(grilla.MsFlexGrid1->Rows() - 1));
    }
    principal.gCnn.Close();
    f.picoMb = (KbDe("VmHWM:") + 512) / 1024;
    return f;
}

} // namespace

int main(int argc, char** argv)
{
    qputenv("QT_QPA_PLATFORM", "offscreen");
    const auto app = CrearAplicacion<QApplication>(argc, argv);
    Mensajes::FijarModo(Mensajes::Modo::Desatendido);
    if (argc < 2) {
        QTextStream(stderr) << "usage: bench_grilla <work folder>" << Qt::endl;
        return 2;
    }
    const QString trabajo = QString::fromLocal8Bit(argv[1]);
    QDir().mkpath(trabajo);
    QTextStream salida(stdout);
    std::vector<Figuras> figuras;
    try {
        for (const long filas : {100000L, 1000000L}) {
            const Figuras f = Medir(trabajo, filas);
            salida << "grid " << filas << " load " << f.carga << " first " << f.primera << " middle " << f.media
                   << " last " << f.ultima << " sorted_last " << f.ordenadaUltima << " peak_mb " << f.picoMb
                   << Qt::endl;
            figuras.push_back(f);
        }
    } catch (const ErrorVB& e) {
        Fallar(e.Descripcion());
    }
    const Figuras& g = figuras.back();
    salida << "grid: load " << g.carga << " first " << g.primera << " middle " << g.media << " last " << g.ultima
           << " sorted_last " << g.ordenadaUltima << " peak_mb " << figuras.front().picoMb << ' ' << g.picoMb
           << Qt::endl;
    return 0;
}
