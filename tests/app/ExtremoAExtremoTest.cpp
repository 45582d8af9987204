// The main job through the real executables: a branch sends unattended as corvexa4 (package
// built, packed by rar, uploaded by qlftp to a real FTP server, request answered), then the
// head office runs its unattended cycle as intercambio (download, import, request closed).
#include "InstalacionDemo.h"

#include "BasesPrueba.h"
#include "Fixtures.h"
#include "ImprimirQt.h"

#include <gtest/gtest.h>

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QMap>
#include <QProcess>
#include <QRegularExpression>
#include <QTemporaryDir>

#include <algorithm>
#include <functional>
#include <utility>

#include <csignal>


namespace {

// Where the runs' error log is, as their last line points to it.
QString ArchivoLog()
{
    return QDir(qEnvironmentVariable("TEMP")).filePath(QStringLiteral("QLERR.LOG"));
}


const QString kSucursal1 = QStringLiteral("SUCURSAL1");
const QString kCentral = QStringLiteral("CASA_CENTRAL");

// The movement tables of a database, the exchange's bookkeeping left out.
const char* const kMovimientos =
    "SELECT m.name FROM sqlite_master m WHERE m.type = 'table' AND m.name LIKE '%MV%' AND m.name NOT LIKE 'MV_TRANSMISIONES%' "
    "AND EXISTS (SELECT 1 FROM pragma_table_info(m.name) WHERE name = 'TRANSMISION') ORDER BY m.name";

// The head office's rows of the movement tables, as text: their data columns. (Entries are
// replaced whole on every reception, so their identities change and are left out.)
QStringList Foto(const InstalacionDemo& demo, const QString& sucursal = kSucursal1)
{
    QStringList foto;
    for (const QString& tabla : demo.Filas(sucursal, kMovimientos)) {
        const QString columnas = ColumnasDatos(demo, tabla);
        foto << tabla << demo.Filas(kCentral, QStringLiteral("SELECT %1 FROM [%2] ORDER BY %1").arg(columnas, tabla));
    }
    return foto;
}

QString Pendiente(const InstalacionDemo& demo, long solicitud)
{
    return demo.Valor(QStringLiteral("CONTROL"), QStringLiteral("SELECT Pendiente FROM CONTROL_ENVIO WHERE ID = %1").arg(solicitud));
}

// The first line where two pictures differ, "" when they are equal: a whole table in a failure
// message would hide the one row that matters.
QString Diferencia(const QStringList& antes, const QStringList& despues)
{
    for (qsizetype i = 0; i < std::max(antes.size(), despues.size()); ++i)
        if (antes.value(i) != despues.value(i))
            return QStringLiteral("line %1: before \"%2\", after \"%3\"").arg(i).arg(antes.value(i), despues.value(i));
    return {};
}

// Every row of every table the branch sent at the head office, once and whole.
void ExpectTodoLlego(const InstalacionDemo& demo, const QString& sucursal)
{
    const QStringList tablas = TablasEnviadas(demo, sucursal);
    EXPECT_TRUE(tablas.contains(QStringLiteral("V_MV_CPTE"))) << tablas.join(QLatin1Char(',')).toStdString();
    for (const QString& tabla : tablas) {
        const Diferencias d = Comparar(demo, sucursal, tabla);
        EXPECT_EQ(d.faltan, QStringList()) << tabla.toStdString() << " rows missing or different";
        EXPECT_EQ(d.repetidas, QStringList()) << tabla.toStdString() << " rows held twice";
    }
}

// The exit status of a stand-in tool.
int Corre(const QString& programa, const QStringList& argumentos)
{
    QProcess p;
    p.start(programa, argumentos);
    p.waitForFinished(60000);
    return p.exitCode();
}

// The archive unpacked, one change made to its files, and packed again as the branch packs it.
void Reempaquetar(const QString& archivo, const std::function<void(const QString& carpeta)>& cambio)
{
    QTemporaryDir dir;
    ASSERT_EQ(Corre(Herramienta(QStringLiteral("rar")), {QStringLiteral("x"), archivo, dir.path() + QLatin1Char('/')}), 0);
    const QString carpeta = dir.filePath(QStringLiteral("TMPSINCROAUTOMATICA"));
    ASSERT_TRUE(QFileInfo(carpeta).isDir()) << QDir(dir.path()).entryList().join(QLatin1Char(',')).toStdString();
    cambio(carpeta);
    QFile lista(dir.filePath(QStringLiteral("lista.lst")));
    ASSERT_TRUE(lista.open(QIODevice::WriteOnly));
    lista.write((carpeta + QStringLiteral("/*\r\n")).toLocal8Bit());
    lista.close();
    QFile::remove(archivo);
    ASSERT_EQ(Corre(Herramienta(QStringLiteral("rar")), {QStringLiteral("a"), archivo, QLatin1Char('@') + lista.fileName()}), 0);
}

} // namespace

class ExtremoAExtremo : public ::testing::Test {
protected:
    void SetUp() override { ASSERT_TRUE(demo.Lista()); }

    // One round: a request for the branch, its send, the head office's cycle.
    long Ronda(const QString& sucursal = kSucursal1)
    {
        const long id = demo.Solicitud(sucursal);
        const Corrida envio = demo.Enviar(sucursal, id);
        EXPECT_EQ(envio.codigo, 0) << envio.salida.toStdString() << demo.Log().toStdString();
        const Corrida recepcion = demo.Recibir();
        EXPECT_EQ(recepcion.codigo, 0) << recepcion.salida.toStdString() << demo.Log().toStdString();
        return id;
    }

    InstalacionDemo demo;
};

TEST_F(ExtremoAExtremo, BothBranchesArriveWholeOnceWithTheirRecords)
{
    const long id1 = demo.Solicitud(kSucursal1);
    const long id2 = demo.Solicitud(QStringLiteral("SUCURSAL2"));
    for (const auto& [sucursal, id] : {std::pair{kSucursal1, id1}, std::pair{QStringLiteral("SUCURSAL2"), id2}}) {
        const Corrida envio = demo.Enviar(sucursal, id);
        ASSERT_EQ(envio.codigo, 0) << sucursal.toStdString() << envio.salida.toStdString() << demo.Log().toStdString();
        // The send's summary: each table as it is exported, then the package, its rows per table,
        // where it went, the request answered, the control rows and the outcome; nothing of Qt's.
        const QStringList lineas = envio.salida.split(QLatin1Char('\n'), Qt::SkipEmptyParts);
        const QString numero = UltimaTransmision(demo, sucursal);
        const QString archivo = demo.Valor(QStringLiteral("CONTROL"), QStringLiteral("SELECT Archivo FROM CONTROL_ENVIO WHERE ID = %1").arg(id));
        const QString ruta = demo.Valor(QStringLiteral("CONTROL"), QStringLiteral("SELECT Ruta FROM CONTROL_ENVIO WHERE ID = %1").arg(id));
        const QString control = demo.Valor(QStringLiteral("CONTROL"),
                                           QStringLiteral("SELECT COUNT(*) FROM MV_TRANSMISIONESCTROL WHERE idSincro = %1").arg(id));
        ASSERT_NE(control, "0");
        for (const QString& linea : {QStringLiteral("  Exportando V_MV_CPTE..."), QStringLiteral("  V_MV_CPTE: 240 registros escritos"),
                                     QStringLiteral("  V_MV_CPTE: 240 registros"),
                                     QStringLiteral("  Solicitud %1 respondida").arg(id),
                                     QStringLiteral("  Filas de control: %1 enviadas, 0 rechazadas").arg(control)})
            EXPECT_TRUE(lineas.contains(linea)) << linea.toStdString() << " in\n" << envio.salida.toStdString();
        EXPECT_TRUE(std::any_of(lineas.begin(), lineas.end(), [&](const QString& l) {
            return l.startsWith(QStringLiteral("Envio %1: paquete /").arg(numero)) && l.endsWith(QLatin1Char('/') + archivo);
        })) << envio.salida.toStdString();
        EXPECT_TRUE(lineas.contains(QStringLiteral("  Subido a 127.0.0.1:%1, Clientes/C0042/%2/%3").arg(demo.PuertoFtp()).arg(ruta, archivo)))
            << envio.salida.toStdString();
        EXPECT_EQ(lineas.value(lineas.size() - 1), QStringLiteral("Fin del envio: transmision %1 enviada; estado 0").arg(numero));
        EXPECT_FALSE(envio.salida.contains("QStandardPaths")) << envio.salida.toStdString();
    }
    const Corrida recepcion = demo.Recibir();
    ASSERT_EQ(recepcion.codigo, 0) << recepcion.salida.toStdString() << demo.Log().toStdString();

    EXPECT_EQ(Pendiente(demo, id1), "0");
    EXPECT_EQ(Pendiente(demo, id2), "0");
    // The run's summary, for a terminal or a cron mail: per request its tables, its report and
    // whether it closed, then the outcome; nothing of Qt's own.
    const QString& salida = recepcion.salida;
    for (long id : {id1, id2})
        EXPECT_TRUE(salida.contains(QStringLiteral("Solicitud %1 ").arg(id))) << salida.toStdString();
    EXPECT_EQ(salida.count("  V_MV_CPTE: 240 leidos, "), 2) << salida.toStdString();
    // Progress as each table starts and ends.
    EXPECT_EQ(salida.count("  Importando V_MV_CPTE..."), 2) << salida.toStdString();
    EXPECT_EQ(salida.count("  V_MV_CPTE: 240 lineas leidas, 0 rechazadas"), 2) << salida.toStdString();
    EXPECT_EQ(salida.count("  Informe: "), 2) << salida.toStdString();
    EXPECT_EQ(salida.count("  Solicitud cerrada"), 2) << salida.toStdString();
    EXPECT_TRUE(salida.trimmed().endsWith("Fin del ciclo: 2 solicitudes cerradas, 0 pendientes; estado 0")) << salida.toStdString();
    EXPECT_FALSE(salida.contains("QStandardPaths")) << salida.toStdString();
    // Read back in order: each request's header, then its tables as they are imported, their
    // counts (which add up to the lines read), its report and its closing, before the next
    // request's header.
    const QRegularExpression cabecera(QStringLiteral("^Solicitud (\\d+) "));
    const QRegularExpression conteo(
        QStringLiteral("^  (\\w+): (\\d+) leidos, (\\d+) insertados, (\\d+) actualizados, (\\d+) sin cambios, (\\d+) omitidos"
                       "(?: \\([^)]*\\)+)?, (\\d+) rechazados$"));
    QList<long> solicitudes;
    QStringList pasos;   // per request, its lines in order: I imported, C counted, R report, X closed
    // Per table of the request, the report row's inserted, updated and total as its summary line says them.
    QMap<QString, QStringList> cifras;
    for (const QString& linea : salida.split(QLatin1Char('\n'), Qt::SkipEmptyParts)) {
        if (const auto m = cabecera.match(linea); m.hasMatch()) {
            solicitudes << m.captured(1).toLong();
            pasos << QString();
            cifras.clear();
        } else if (pasos.isEmpty()) {
            EXPECT_FALSE(linea.startsWith(QLatin1String("  "))) << "before any request: " << linea.toStdString();
        } else if (linea.startsWith(QLatin1String("  Importando "))) {
            pasos.last() += QLatin1Char('I');
        } else if (const auto c = conteo.match(linea); c.hasMatch()) {
            pasos.last() += QLatin1Char('C');
            EXPECT_EQ(c.captured(2).toLong(), c.captured(3).toLong() + c.captured(4).toLong() + c.captured(5).toLong() +
                                                  c.captured(6).toLong() + c.captured(7).toLong())
                << linea.toStdString();
            for (const int i : {3, 4, 2})
                cifras[c.captured(1)] << QStringLiteral("<TD>%1</TD>").arg(c.captured(i));
        } else if (linea.startsWith(QLatin1String("  Informe: "))) {
            pasos.last() += QLatin1Char('R');
            // The report's rows say what the summary says, the accounting entries' too.
            const QStringList informe = QString::fromLatin1(LeerArchivo(linea.mid(11))).split(QStringLiteral("\r\n"));
            EXPECT_TRUE(cifras.contains(QStringLiteral("MV_ASIENTOS"))) << salida.toStdString();
            EXPECT_TRUE(informe.contains(QStringLiteral("<TD>MV_ASIENTOS</TD>")));
            for (auto t = cifras.cbegin(); t != cifras.cend(); ++t) {
                const qsizetype fila = informe.indexOf(QStringLiteral("<TD>") + t.key() + QStringLiteral("</TD>"));
                if (fila >= 0) {
                    EXPECT_EQ(informe.mid(fila + 1, 3), t.value()) << t.key().toStdString();
                }
            }
        } else if (linea == QLatin1String("  Solicitud cerrada")) {
            pasos.last() += QLatin1Char('X');
        }
    }
    std::sort(solicitudes.begin(), solicitudes.end());
    EXPECT_EQ(solicitudes, QList<long>({std::min(id1, id2), std::max(id1, id2)})) << salida.toStdString();
    for (const QString& p : pasos)
        EXPECT_TRUE(QRegularExpression(QStringLiteral("^I+C+RX$")).match(p).hasMatch()) << p.toStdString() << "\n" << salida.toStdString();
    for (const QString& sucursal : {kSucursal1, QStringLiteral("SUCURSAL2")}) {
        SCOPED_TRACE(sucursal.toStdString());
        ExpectTodoLlego(demo, sucursal);
        // The send is recorded at the branch (a retransmission of movements, as the run
        // parameter "1@..." asks), and its vouchers arrived carrying the number of the head
        // office's reception of it, one reception per branch.
        EXPECT_EQ(demo.Filas(sucursal, "SELECT TIPO, FECHAFIN IS NOT NULL FROM MV_TRANSMISIONES"), QStringList({"R|1"}));
        const QStringList recepciones = demo.Filas(
            kCentral, QStringLiteral("SELECT TRANSMISION FROM MV_TRANSMISIONES WHERE TIPO = 'E' AND DBORIGEN = '%1'").arg(sucursal));
        ASSERT_EQ(recepciones.size(), 1);
        const QString numero = recepciones[0];
        BaseSqlite central(QDir(demo.Datos()).filePath("CASA_CENTRAL.db"));
        central.Correr(QStringLiteral("ATTACH '%1/%2.db' AS s").arg(demo.Datos(), sucursal));
        EXPECT_EQ(central.Valor(QStringLiteral("SELECT COUNT(*) FROM V_MV_CPTE h JOIN s.V_MV_CPTE b "
                                               "USING (TC, IDCOMPROBANTE, IDCOMPLEMENTO) WHERE h.TRANSMISION = %1").arg(numero)),
                  demo.Valor(sucursal, "SELECT COUNT(*) FROM V_MV_CPTE"));
    }
    // The comparison saw the texts that can go wrong on the way: accents, ñ, ¿ ¡ º and quotes.
    for (const char* texto : {"Pidió factura a nombre de O''Brien", "Entregar por la mañana, ¡sin falta!",
                              "¿Envío a domicilio? Sí, 2º piso, dto. \"B\""})
        EXPECT_NE(demo.Valor(kCentral, QStringLiteral("SELECT COUNT(*) FROM V_MV_CPTE WHERE OBSERVACION = '%1'").arg(QString::fromUtf8(texto))),
                  "0") << texto;
    // The reception rows: received equals sent, table by table, for every table the package
    // carries, the account files and the voucher types the head office already held too.
    ExpectLogIgualAlEnviado(demo);
    // The accounts and voucher types the head office keeps are told as left out, never as unchanged.
    EXPECT_EQ(salida.count(QRegularExpression("  ESP_MA_CUENTAS: \\d+ leidos, 0 insertados, 0 actualizados, 0 sin cambios, "
                                              "\\d+ omitidos \\(\\d+ cuentas ya existentes\\), 0 rechazados\n")),
              2) << salida.toStdString();
    EXPECT_EQ(demo.Valor(kCentral, "SELECT COUNT(DISTINCT NRORECEP) FROM MV_TRANSMISIONESLOG WHERE TIPO = 'R'"), "2");
    EXPECT_EQ(demo.Valor(kCentral, "SELECT SUM(REGISTROSENVIADOS) FROM MV_TRANSMISIONESLOG WHERE TIPO = 'R' AND TABLA = 'V_MV_CPTE'"),
              "480");
}

// The cron send answers no request: its summary counts, table by table, the rows it marked as
// sent, and ends with its outcome.
TEST_F(ExtremoAExtremo, AnAutoSendCountsTheRowsItMarks)
{
    const Corrida envio = demo.EnviarAuto(kSucursal1);
    ASSERT_EQ(envio.codigo, 0) << envio.salida.toStdString() << demo.Log().toStdString();
    const QString numero = UltimaTransmision(demo, kSucursal1);
    const QStringList lineas = envio.salida.split(QLatin1Char('\n'), Qt::SkipEmptyParts);
    const QRegularExpression registros(QStringLiteral("^  (\\w+): (\\d+) registros$"));
    int tablas = 0;
    for (const QString& linea : lineas) {
        const QRegularExpressionMatch m = registros.match(linea);
        if (!m.hasMatch())
            continue;
        ++tablas;
        EXPECT_EQ(demo.Valor(kSucursal1, QStringLiteral("SELECT COUNT(*) FROM [%1] WHERE TRANSMISION = %2").arg(m.captured(1), numero)),
                  m.captured(2)) << linea.toStdString();
    }
    EXPECT_GT(tablas, 0) << envio.salida.toStdString();
    EXPECT_FALSE(envio.salida.contains(QStringLiteral("respondida"))) << envio.salida.toStdString();
    // It names the request its announcement made, the one that carries its package.
    const QString anunciada = demo.Valor(QStringLiteral("CONTROL"), QStringLiteral("SELECT MAX(ID) FROM CONTROL_ENVIO"));
    EXPECT_TRUE(lineas.contains(QStringLiteral("  Solicitud %1 anunciada").arg(anunciada))) << envio.salida.toStdString();
    const QString archivo = demo.Valor(QStringLiteral("CONTROL"), QStringLiteral("SELECT Archivo FROM CONTROL_ENVIO WHERE ID = %1").arg(anunciada));
    const QString paquete = lineas.value(lineas.indexOf(QRegularExpression(QStringLiteral("^Envio %1: paquete .*").arg(numero))));
    EXPECT_TRUE(!archivo.isEmpty() && paquete.endsWith(QLatin1Char('/') + archivo)) << envio.salida.toStdString();
    EXPECT_EQ(lineas.indexOf(QRegularExpression(QStringLiteral("^  Filas de control: \\d+ enviadas, 0 rechazadas$"))), lineas.size() - 2)
        << envio.salida.toStdString();
    EXPECT_EQ(lineas.value(lineas.size() - 1), QStringLiteral("Fin del envio: transmision %1 enviada; estado 0").arg(numero));
    EXPECT_FALSE(envio.salida.contains("QStandardPaths")) << envio.salida.toStdString();
}

// A send's closing saves the window's table choice before the summary: a database that refuses
// it (a full disk) is one line of the summary, which stays the run's last line.
TEST_F(ExtremoAExtremo, ATableChoiceTheDatabaseRefusesIsOneLineOfTheSummary)
{
    for (const char* momento : {"INSERT", "UPDATE"})
        demo.Sql(kSucursal1, QStringLiteral("CREATE TRIGGER disco_lleno_%1 BEFORE %1 ON TA_CONFIGURACION "
                                            "WHEN NEW.CLAVE LIKE 'CORV4_%' BEGIN SELECT RAISE(ABORT, 'disco lleno'); END")
                                 .arg(QLatin1String(momento)));
    const Corrida envio = demo.EnviarAuto(kSucursal1);
    ASSERT_EQ(envio.codigo, 0) << envio.salida.toStdString() << demo.Log().toStdString();
    const QStringList lineas = envio.salida.split(QLatin1Char('\n'), Qt::SkipEmptyParts);
    ASSERT_GE(lineas.size(), 2);
    EXPECT_EQ(lineas.last(), QStringLiteral("Fin del envio: transmision %1 enviada; estado 0").arg(UltimaTransmision(demo, kSucursal1)));
    EXPECT_TRUE(lineas[lineas.size() - 2].startsWith(QStringLiteral("  La seleccion de tablas no se guardo: 26 de 26 claves sin grabar (")))
        << envio.salida.toStdString();
    EXPECT_TRUE(lineas[lineas.size() - 2].contains(QStringLiteral("disco lleno"))) << envio.salida.toStdString();
    // Told once in the log as well, not once per key.
    EXPECT_EQ(lineas.filter(QStringLiteral("CORV4_")).size(), 2) << envio.salida.toStdString();
    EXPECT_EQ(demo.Log().count(QStringLiteral("CORV4_")), 1) << demo.Log().toStdString();
}

TEST_F(ExtremoAExtremo, LaterRoundsSendOnlyNewAndChangedRows)
{
    Ronda();
    ExpectTodoLlego(demo, kSucursal1);

    // Nothing new: the head office stays as it is.
    const QStringList antes = Foto(demo);
    const long segunda = Ronda();
    EXPECT_EQ(Pendiente(demo, segunda), "0");
    EXPECT_EQ(Diferencia(antes, Foto(demo)), "");

    // A new voucher and a changed one arrive as an insert and an update.
    demo.Sql(kSucursal1, "INSERT INTO V_MV_CPTE (TC, IDCOMPROBANTE, IDCOMPLEMENTO, SUCURSAL, NUMERO, LETRA, FECHA, CUENTA, "
                         "RAZON_SOCIAL, UNEGOCIO, NETO, IVA, IMPORTE, OBSERVACION, TRANSMISION) "
                         "SELECT TC, '9999999999999', 0, SUCURSAL, '99999999', LETRA, '2026-11-28 00:00:00', CUENTA, "
                         "RAZON_SOCIAL, UNEGOCIO, NETO, IVA, IMPORTE, 'Nuevo ñandú', 0 FROM V_MV_CPTE ORDER BY ID LIMIT 1");
    demo.Sql(kSucursal1, "UPDATE V_MV_CPTE SET OBSERVACION = 'Cambió: D''Ors', TRANSMISION = 0 "
                         "WHERE ID = (SELECT MIN(ID) FROM V_MV_CPTE)");
    const QString filas = demo.Valor(kCentral, "SELECT COUNT(*) FROM V_MV_CPTE");
    const QStringList clave = demo.Filas(kSucursal1, "SELECT TC, IDCOMPROBANTE FROM V_MV_CPTE "
                                                     "WHERE OBSERVACION = 'Cambió: D''Ors'").value(0).split('|');
    ASSERT_EQ(clave.size(), 2);
    const QString idCentral = demo.Valor(kCentral, QStringLiteral("SELECT ID FROM V_MV_CPTE WHERE TC = '%1' AND IDCOMPROBANTE = '%2'")
                                                       .arg(clave[0], clave[1]));
    ASSERT_NE(idCentral, "");
    const long tercera = Ronda();
    EXPECT_EQ(Pendiente(demo, tercera), "0");
    EXPECT_EQ(demo.Valor(kCentral, "SELECT COUNT(*) FROM V_MV_CPTE").toInt(), filas.toInt() + 1);
    EXPECT_EQ(demo.Valor(kCentral, "SELECT COUNT(*) FROM V_MV_CPTE WHERE OBSERVACION IN ('Nuevo ñandú', 'Cambió: D''Ors')"), "2");
    // The changed voucher was updated in place, not added again.
    EXPECT_EQ(demo.Valor(kCentral, "SELECT ID FROM V_MV_CPTE WHERE OBSERVACION = 'Cambió: D''Ors'"), idCentral);
    ExpectTodoLlego(demo, kSucursal1);
}

// The points where a test holds a run (PausaDePrueba) hold it only in the program's build for
// the tests: the program as it is installed goes through every one, whatever INTERCAMBIO_PAUSA
// names, while the tests' build stops at the one it is told and goes on when continued.
TEST_F(ExtremoAExtremo, OnlyTheTestsBuildStopsAtATestPoint)
{
    const VariableEntorno pausas("INTERCAMBIO_PAUSA", "informar,lote,lote-abierto,cerrar-recepcion");
    // Whether the run stopped itself, and how it ended: continued where it was to stop, killed
    // elsewhere (it would stop again at the next point).
    const auto correr = [](std::unique_ptr<QProcess> p, bool pausa) {
        const bool detenida = p->waitForStarted() && Mientras(*p, [&] { return Detenida(*p); });
        if (detenida)
            ::kill(pid_t(-p->processId()), pausa ? SIGCONT : SIGKILL);
        return std::pair{detenida, InstalacionDemo::Esperar(*p)};
    };
    for (const bool dePrueba : {false, true}) {
        SCOPED_TRACE(dePrueba ? "the tests' build" : "the program as installed");
        NuevasFilasStock(demo, kSucursal1, (dePrueba ? 2 : 1) * 100000, 2);
        const Computadora en{{}, {}, {}, dePrueba ? QStringLiteral("informar") : QString()};
        const auto [enviando, envio] = correr(demo.LanzarEnvioMarcando(kSucursal1, demo.Solicitud(kSucursal1), {}, en), dePrueba);
        EXPECT_EQ(enviando, dePrueba);
        EXPECT_EQ(envio.codigo, 0) << envio.salida.toStdString() << demo.Log().toStdString();
        const auto [recibiendo, ciclo] = correr(demo.LanzarRecepcion(), false);
        EXPECT_FALSE(recibiendo);
        EXPECT_EQ(ciclo.codigo, 0) << ciclo.salida.toStdString() << demo.Log().toStdString();
        ExpectFilasUnaVez(demo, kSucursal1, {QStringLiteral("V_MV_STOCK"), QStringLiteral("V_MV_CPTE")});
    }
}

namespace {

// A file of an unpacked package, its name matched without regard to case.
QString ArchivoDe(const QString& carpeta, const QString& nombre)
{
    for (const QString& f : QDir(carpeta).entryList(QDir::Files))
        if (f.compare(nombre, Qt::CaseInsensitive) == 0)
            return QDir(carpeta).filePath(f);
    return QDir(carpeta).filePath(nombre);
}

// Replaces line `n` of a package file (CR LF lines, Windows-1252) by what `cambio` makes of it.
void CambiarLinea(const QString& archivo, int n, const std::function<QByteArray(const QByteArray&)>& cambio)
{
    QFile f(archivo);
    ASSERT_TRUE(f.open(QIODevice::ReadOnly)) << archivo.toStdString();
    QList<QByteArray> lineas = f.readAll().split('\n');
    f.close();
    ASSERT_GT(lineas.size(), n) << archivo.toStdString();
    const bool cr = lineas[n].endsWith('\r');
    lineas[n] = cambio(lineas[n].chopped(cr ? 1 : 0)) + (cr ? "\r" : "");
    ASSERT_TRUE(f.open(QIODevice::WriteOnly | QIODevice::Truncate));
    f.write(lineas.join('\n'));
}

} // namespace

// A failed round leaves the head office as it was and the request open, with the error in the
// log; a later good round completes the request.
class FallaDeRonda : public ExtremoAExtremo {
protected:
    void Antes()
    {
        foto = Foto(demo);
        log = demo.Log();
    }
    void ExpectSinDanio(long id, bool enLog = true)
    {
        EXPECT_EQ(Pendiente(demo, id), "1");
        EXPECT_EQ(Diferencia(foto, Foto(demo)), "");
        if (enLog) {
            EXPECT_GT(demo.Log().size(), log.size()) << "nothing new in the log: " << demo.Log().toStdString();
        }
    }
    void ExpectCompleta(long id)
    {
        EXPECT_EQ(Pendiente(demo, id), "0") << demo.Log().toStdString();
        ExpectTodoLlego(demo, kSucursal1);
    }

    QStringList foto;
    QString log;
};

TEST_F(FallaDeRonda, FtpServerDownDuringUploadThenDuringDownload)
{
    Antes();
    const long id = demo.Solicitud(kSucursal1);
    demo.DetenerFtp();
    const Corrida envio = demo.Enviar(kSucursal1, id);
    EXPECT_EQ(envio.codigo, 1) << "a send that did not upload reported success";
    EXPECT_TRUE(envio.salida.trimmed().endsWith(QStringLiteral("Fin del envio: transmision %1 no enviada (ver %2); estado 1")
                                                    .arg(UltimaTransmision(demo, kSucursal1),
                                                         QDir(qEnvironmentVariable("TEMP")).filePath(QStringLiteral("QLERR.LOG")))))
        << envio.salida.toStdString();
    EXPECT_EQ(demo.Recibir().codigo, 0);   // nothing was answered: nothing to download
    ExpectSinDanio(id);

    ASSERT_TRUE(demo.IniciarFtp());
    ASSERT_EQ(demo.Enviar(kSucursal1, id).codigo, 0) << demo.Log().toStdString();
    ASSERT_NE(demo.Valor("CONTROL", QStringLiteral("SELECT Archivo FROM CONTROL_ENVIO WHERE ID = %1").arg(id)), "");
    Antes();
    demo.DetenerFtp();
    const Corrida bajada = demo.Recibir();
    EXPECT_NE(bajada.codigo, 0) << "a cycle that could not download reported success";
    // Each failed try is told as it ends, with the server, its time-out and the FTP client's reason,
    // on the error output and in QLERR.LOG.
    for (int intento = 1; intento <= 3; ++intento) {
        const QString linea = QStringLiteral("descarga, intento %1 de 3 fallido: servidor 127.0.0.1:").arg(intento);
        EXPECT_TRUE(bajada.salida.contains(linea)) << bajada.salida.toStdString();
        EXPECT_TRUE(demo.Log().mid(log.size()).contains(linea)) << demo.Log().toStdString();
    }
    EXPECT_TRUE(bajada.salida.contains(", tiempo de espera 60 s: qlftp: ")) << bajada.salida.toStdString();
    ExpectSinDanio(id);

    ASSERT_TRUE(demo.IniciarFtp());
    EXPECT_EQ(demo.Recibir().codigo, 0) << demo.Log().toStdString();
    ExpectCompleta(id);
}

// A send with no table ticked answers its request with CONTROL.DAT alone (a send without rows
// writes no LOG.DAT): the head office receives it as an empty reception and closes the request,
// every other row as it was.
TEST_F(FallaDeRonda, APackageWithoutTablesClosesItsRequestAndChangesNothing)
{
    Ronda();
    demo.Sql(kSucursal1, "UPDATE MV_TRANSMISIONESCFG SET TMaestros = NULL, TMovimientos = NULL WHERE Nombre = 'ESINCRONIZACION'");
    Antes();
    const char* const filasLog = "SELECT * FROM MV_TRANSMISIONESLOG ORDER BY ID";
    const QStringList logAntes = demo.Filas(kCentral, filasLog);
    const long id = demo.Solicitud(kSucursal1);
    const Corrida envio = demo.Enviar(kSucursal1, id);
    ASSERT_EQ(envio.codigo, 0) << envio.salida.toStdString() << demo.Log().toStdString();
    EXPECT_TRUE(envio.salida.contains("  Ningun registro para enviar")) << envio.salida.toStdString();
    QTemporaryDir paquete;
    ASSERT_EQ(Corre(Herramienta(QStringLiteral("rar")), {QStringLiteral("x"), ArchivoSubido(demo, id), paquete.path() + '/'}), 0);
    EXPECT_EQ(QDir(paquete.filePath(QStringLiteral("TMPSINCROAUTOMATICA"))).entryList(QDir::Files), QStringList({"Control.dat"}));

    const Corrida recepcion = demo.Recibir();
    EXPECT_EQ(recepcion.codigo, 0) << recepcion.salida.toStdString() << demo.Log().toStdString();
    EXPECT_TRUE(recepcion.salida.trimmed().endsWith("Fin del ciclo: 1 solicitudes cerradas, 0 pendientes; estado 0"))
        << recepcion.salida.toStdString();
    EXPECT_EQ(Pendiente(demo, id), "0");
    EXPECT_EQ(Diferencia(foto, Foto(demo)), "");
    EXPECT_EQ(demo.Filas(kCentral, filasLog), logAntes);
    EXPECT_EQ(demo.Filas(kCentral, "SELECT REGISTROS_RECIBIDOS, ANULADO, FECHAFIN IS NOT NULL FROM MV_TRANSMISIONES "
                                   "WHERE TIPO = 'E' ORDER BY TRANSMISION DESC LIMIT 1"),
              QStringList({"0|0|1"}));
}

// Packages damaged between the branch and the head office, each case on the installation the
// previous one left complete. `entero`: the package must be refused whole; otherwise only the
// damaged line is (the other rows of the package may be stored, none may be lost).
struct PaqueteDaniado {
    const char* caso;
    bool entero;
    std::function<void(const QString& archivo)> danio;
    const char* enLog = nullptr;   // what the new lines of the log must say
};

void Truncar(const QString& archivo)
{
    QFile f(archivo);
    ASSERT_TRUE(f.resize(f.size() / 2));
}

void Vaciar(const QString& archivo)
{
    ASSERT_TRUE(QFile(archivo).resize(0));
}

void LineaCorta(const QString& archivo)
{
    Reempaquetar(archivo, [](const QString& carpeta) {
        CambiarLinea(ArchivoDe(carpeta, "V_MV_CPTE.dat"), 5, [](const QByteArray& l) { return l.split('\t').mid(0, 3).join('\t'); });
    });
}

// The package as if another branch's database had built it for this branch's request.
void OtraBase(const QString& archivo)
{
    Reempaquetar(archivo, [](const QString& carpeta) {
        CambiarLinea(ArchivoDe(carpeta, "CONTROL.DAT"), 6, [](const QByteArray&) { return QByteArray("SUCURSAL2"); });
    });
}

class PaquetesDaniados : public FallaDeRonda {
protected:
    // Rows per movement table at the head office.
    QStringList Conteos()
    {
        QStringList c;
        for (const QString& tabla : demo.Filas(kSucursal1, kMovimientos))
            c << tabla + QLatin1Char(' ') + demo.Valor(kCentral, QStringLiteral("SELECT COUNT(*) FROM [%1]").arg(tabla));
        return c;
    }

    void Correr(const std::vector<PaqueteDaniado>& casos)
    {
        // The head office holds the branch's rows already, so a package that went through
        // half would show as changed rows.
        Ronda();
        for (const auto& c : casos) {
            SCOPED_TRACE(c.caso);
            demo.Sql(kSucursal1, QStringLiteral("UPDATE V_MV_CPTE SET OBSERVACION = '%1 ' || ID").arg(QString::fromUtf8(c.caso)));
            Antes();
            const QStringList conteos = Conteos();
            const QString registros = demo.Valor(kCentral, "SELECT COUNT(*) FROM MV_TRANSMISIONESLOG");
            const long id = demo.Solicitud(kSucursal1);
            ASSERT_EQ(demo.Enviar(kSucursal1, id).codigo, 0) << demo.Log().toStdString();
            const QString archivo = ArchivoSubido(demo, id);
            ASSERT_TRUE(QFileInfo::exists(archivo)) << archivo.toStdString();
            c.danio(archivo);
            if (::testing::Test::HasFatalFailure())
                return;
            const Corrida recepcion = demo.Recibir();
            EXPECT_EQ(recepcion.codigo, 1) << "a failed reception reported success";
            if (c.enLog) {
                EXPECT_TRUE(recepcion.salida.contains(QString::fromUtf8(c.enLog))) << recepcion.salida.toStdString();
            }
            EXPECT_EQ(Pendiente(demo, id), "1");
            EXPECT_GT(demo.Log().size(), log.size()) << "nothing new in the log";
            if (c.enLog) {
                EXPECT_TRUE(demo.Log().mid(log.size()).contains(QString::fromUtf8(c.enLog))) << demo.Log().toStdString();
            }
            EXPECT_EQ(Conteos(), conteos);
            if (c.entero) {
                EXPECT_EQ(Diferencia(foto, Foto(demo)), "");
                EXPECT_EQ(demo.Valor(kCentral, "SELECT COUNT(*) FROM MV_TRANSMISIONESLOG"), registros);
            }

            ASSERT_EQ(demo.Enviar(kSucursal1, id).codigo, 0) << demo.Log().toStdString();
            EXPECT_EQ(demo.Recibir().codigo, 0) << demo.Log().toStdString();
            ExpectCompleta(id);
        }
    }
};

// A line refused for its content is that line's fault: the rest of the package is received, the
// request closes once, and the line waits in its table's error file, named in the log.
TEST_F(PaquetesDaniados, ADataLineWithTooFewFieldsIsRefusedAloneAndTheRequestCloses)
{
    Ronda();
    demo.Sql(kSucursal1, "UPDATE V_MV_CPTE SET OBSERVACION = 'otra vez ' || ID");
    Antes();
    const long id = demo.Solicitud(kSucursal1);
    ASSERT_EQ(demo.Enviar(kSucursal1, id).codigo, 0) << demo.Log().toStdString();
    LineaCorta(ArchivoSubido(demo, id));
    const Corrida recepcion = demo.Recibir();
    EXPECT_EQ(recepcion.codigo, 0) << recepcion.salida.toStdString() << demo.Log().toStdString();
    EXPECT_EQ(Pendiente(demo, id), "0");
    const QStringList nuevas = demo.Log().mid(log.size()).split(QStringLiteral("\r\n"), Qt::SkipEmptyParts);
    ASSERT_EQ(nuevas.size(), 1) << demo.Log().toStdString();
    EXPECT_TRUE(nuevas[0].contains(QStringLiteral("V_MV_CPTE: 1 registros rechazados, ver "))) << nuevas[0].toStdString();
    const QString archivoErrores = nuevas[0].section(QStringLiteral(", ver "), 1).section(QStringLiteral(" Respondi"), 0, 0).trimmed();
    QFile errores(archivoErrores);
    ASSERT_TRUE(errores.open(QIODevice::ReadOnly)) << archivoErrores.toStdString();
    EXPECT_TRUE(errores.readAll().contains("Los siguientes registros no fueron actualizados en la tabla"));
    // Every sent row changed at the head office, the refused one aside, once.
    EXPECT_EQ(Comparar(demo, kSucursal1, QStringLiteral("V_MV_CPTE")).faltan.size(), 1);
    EXPECT_EQ(Comparar(demo, kSucursal1, QStringLiteral("V_MV_CPTE")).repetidas, QStringList());

    // The next cycle has nothing to download and leaves everything as it is.
    const QString logAntes = demo.Log();
    const QString recepciones = demo.Valor(kCentral, "SELECT COUNT(*) FROM MV_TRANSMISIONES WHERE TIPO = 'E'");
    EXPECT_EQ(demo.Recibir().codigo, 0);
    EXPECT_EQ(demo.Log(), logAntes);
    EXPECT_EQ(demo.Valor(kCentral, "SELECT COUNT(*) FROM MV_TRANSMISIONES WHERE TIPO = 'E'"), recepciones);
}

TEST_F(PaquetesDaniados, ATruncatedOrEmptyArchiveIsRefusedWholeAndTheRequestStaysOpen)
{
    Correr({{"truncated archive", true, Truncar, "está dañado: no se pudo descomprimir entero (rar: "},
            {"empty archive", true, Vaciar, "tiene 0 bytes en el servidor; la solicitud queda pendiente"}});
}

namespace {

// An entry of a RAR 4 archive as the branch's rar writes it (stored): its name and where its
// data begin and end.
struct EntradaRar {
    QString nombre;   // the file's name, without the folder the archive keeps
    qint64 datos = 0;
    qint64 fin = 0;
};

std::vector<EntradaRar> EntradasRar(const QString& archivo)
{
    QFile f(archivo);
    if (!f.open(QIODevice::ReadOnly))
        return {};
    const QByteArray b = f.readAll();
    const auto u16 = [&](qint64 i) { return quint32(quint8(b[i])) | quint32(quint8(b[i + 1])) << 8; };
    const auto u32 = [&](qint64 i) { return u16(i) | u16(i + 2) << 16; };
    std::vector<EntradaRar> entradas;
    // After the 7-byte marker, blocks: CRC 2, type 1, flags 2, header size 2, then (flag 0x8000)
    // the data size; a file header keeps its name's size at 26 and its name at 32.
    for (qint64 p = 7; p + 11 <= b.size();) {
        const quint32 tipo = quint8(b[p + 2]), flags = u16(p + 3), cabecera = u16(p + 5);
        const qint64 datos = (flags & 0x8000) ? u32(p + 7) : 0;
        if (tipo == 0x74)
            entradas.push_back({QString::fromLatin1(b.mid(p + 32, u16(p + 26))).section(QLatin1Char('\\'), -1), p + cabecera,
                                p + cabecera + datos});
        if (tipo == 0x7b || cabecera < 7)
            break;
        p += cabecera + datos;
    }
    return entradas;
}

qsizetype IndiceEntrada(const std::vector<EntradaRar>& entradas, const QString& nombre)
{
    for (size_t i = 0; i < entradas.size(); ++i)
        if (entradas[i].nombre.compare(nombre, Qt::CaseInsensitive) == 0)
            return qsizetype(i);
    return -1;
}

// The name a missing table file is told by: its table's name and ".DAT".
QString NombreFaltante(const EntradaRar& e)
{
    return e.nombre.section(QLatin1Char('.'), 0, 0).toUpper() + QStringLiteral(".DAT");
}

} // namespace

// An ordinary send's archive cut on the way, at each place a transfer can stop: the head office
// receives nothing of it (no row, no log row, no reception header) and says which file is
// missing or that the archive is damaged, with status 1; the request stays open, reported as a
// download that failed, and the branch's next answer (which cancels the cut send) delivers
// every row once, its log as sent.
TEST_F(PaquetesDaniados, ACutArchiveIsRefusedWholeAndTheBranchsNextAnswerDeliversEveryRow)
{
    const QStringList tablas = {"V_MV_STOCK", "MV_ASIENTOS", "V_MV_CPTE", "V_MV_CPTEINSUMOS"};
    // Where to cut, by the entries of the archive, and what the head office must say of it.
    struct Corte {
        qint64 en = 0;
        QString dice;        // after the package's name
        QStringList nombra;  // the files it names missing
    };
    const QString incompleto = QStringLiteral("está incompleto: faltan ");
    const QString daniado = QStringLiteral("está dañado: no se pudo descomprimir entero (rar: ");
    const struct {
        const char* caso;
        std::function<Corte(const std::vector<EntradaRar>&, qint64 tamano)> corte;
    } casos[] = {
        {"right after CONTROL.DAT",
         [&](const std::vector<EntradaRar>& e, qint64) {
             return Corte{e.at(IndiceEntrada(e, "Control.dat")).fin, incompleto, {"LOG.DAT", "V_MV_STOCK.DAT"}};
         }},
        {"right after LOG.DAT",
         [&](const std::vector<EntradaRar>& e, qint64) {
             const qsizetype log = IndiceEntrada(e, "Log.dat");
             return Corte{e.at(log).fin, incompleto, {NombreFaltante(e.at(log + 1)), "V_MV_STOCK.DAT"}};
         }},
        {"between two table files",
         [&](const std::vector<EntradaRar>& e, qint64) {
             const qsizetype tabla = qsizetype(e.size()) - 3;
             return Corte{e.at(tabla).fin, incompleto, {NombreFaltante(e.at(tabla + 1)), NombreFaltante(e.at(tabla + 2))}};
         }},
        {"inside a table file",
         [&](const std::vector<EntradaRar>& e, qint64) {
             const EntradaRar& stock = e.at(IndiceEntrada(e, "V_MV_STOCK.dat"));
             return Corte{stock.datos + (stock.fin - stock.datos) / 2, daniado, {}};
         }},
        {"its last byte", [&](const std::vector<EntradaRar>&, qint64 tamano) { return Corte{tamano - 1, daniado, {}}; }},
    };
    int lote = 1;
    for (const auto& c : casos) {
        SCOPED_TRACE(c.caso);
        NuevasFilasStock(demo, kSucursal1, lote++ * 100000, 1);
        const long id = demo.Solicitud(kSucursal1);
        const Corrida envio = demo.EnviarMarcando(kSucursal1, id);
        ASSERT_EQ(envio.codigo, 0) << envio.salida.toStdString() << demo.Log().toStdString();
        const QString archivo = ArchivoSubido(demo, id);
        const std::vector<EntradaRar> entradas = EntradasRar(archivo);
        ASSERT_GE(entradas.size(), 6u) << archivo.toStdString();
        const Corte corte = c.corte(entradas, QFileInfo(archivo).size());
        ASSERT_TRUE(QFile(archivo).resize(corte.en));

        Antes();
        const char* const registro = "SELECT (SELECT COUNT(*) FROM MV_TRANSMISIONESLOG) || ' ' || (SELECT COUNT(*) FROM MV_TRANSMISIONES)";
        const QString filas = demo.Valor(kCentral, registro);
        const Corrida recepcion = demo.Recibir();
        EXPECT_EQ(recepcion.codigo, 1) << recepcion.salida.toStdString();
        // One line names the package and what it lacks, in the summary, on standard error and in
        // the log.
        const QString nuevas = demo.Log().mid(log.size());
        const QString linea = nuevas.mid(nuevas.indexOf(QStringLiteral("el paquete "))).section(QStringLiteral(" Respondi"), 0, 0);
        EXPECT_TRUE(linea.contains(QLatin1Char('/') + QFileInfo(archivo).fileName() + QLatin1Char(' ') + corte.dice))
            << nuevas.toStdString();
        for (const QString& falta : corte.nombra)
            EXPECT_TRUE(linea.contains(falta)) << falta.toStdString() << " in " << linea.toStdString();
        EXPECT_EQ(recepcion.salida.count(linea), 2) << linea.toStdString() << "\n" << recepcion.salida.toStdString();
        EXPECT_TRUE(recepcion.salida.trimmed().endsWith(
            "Fin del ciclo: 0 solicitudes cerradas, 1 pendientes, 1 paquete que no llego entero (ver " + ArchivoLog() + "); estado 1"))
            << recepcion.salida.toStdString();
        ExpectSinDanio(id);
        EXPECT_EQ(demo.Valor(kCentral, registro), filas);

        const Corrida otra = demo.EnviarMarcando(kSucursal1, id);
        ASSERT_EQ(otra.codigo, 0) << otra.salida.toStdString() << demo.Log().toStdString();
        const Corrida segunda = demo.Recibir();
        EXPECT_EQ(segunda.codigo, 0) << segunda.salida.toStdString() << demo.Log().toStdString();
        ExpectTodoEntregado(demo, kSucursal1, tablas);
        ExpectLogIgualAlEnviado(demo);
        if (HasFailure())
            return;
    }
}

TEST_F(PaquetesDaniados, APackageFromAnotherDatabaseIsRefusedWholeAndTheRequestStaysOpen)
{
    Correr({{"package from another database", true, OtraBase,
             "ATENCION!, la solicitud corresponde a la base de datos SUCURSAL1 "
             "la informacion actual pertenece a la base de datos SUCURSAL2"}});
}

// A package refused as damaged leaves its request open; lines added meanwhile to its vouchers
// wait at the branch, told, since their headers' package was not received: the next request's
// package goes without them. That later request waits, told, while the earlier one cannot be
// read (no second failure), and goes first in the cycle after the branch answered the earlier
// one again, whose new package it precedes; the lines come with their headers in that one:
// every movement row reaches the head office once, with its values.
TEST_F(PaquetesDaniados, ALaterRequestOfTheBranchWaitsForItsRefusedEarlierOne)
{
    const QStringList tablas = {"V_MV_CPTE",  "V_MV_CPTEINSUMOS", "V_MV_CPTE_OBSERV", "V_MV_CPTETAREAS",
                                "V_MV_STOCK", "MV_ASIENTOS",      "MV_APLICACION"};
    const long primera = demo.Solicitud(kSucursal1);
    ASSERT_EQ(demo.EnviarMarcando(kSucursal1, primera).codigo, 0) << demo.Log().toStdString();
    Truncar(ArchivoSubido(demo, primera));
    EXPECT_EQ(demo.Recibir().codigo, 1);
    ASSERT_EQ(Pendiente(demo, primera), "1");

    const QString lineas = demo.Valor(kCentral, "SELECT COUNT(*) FROM V_MV_CPTEINSUMOS");
    demo.Sql(kSucursal1, "INSERT INTO V_MV_CPTEINSUMOS (TC, IDCOMPROBANTE, IDCOMPLEMENTO, SECUENCIA, IDARTICULO, DESCRIPCION, "
                         "IDUNIDAD, CANTIDAD, PRECIO, TASAIVA, TOTAL, TRANSMISION) SELECT TC, IDCOMPROBANTE, IDCOMPLEMENTO, "
                         "SECUENCIA + 1000, IDARTICULO, 'Agregada ' || ID, IDUNIDAD, CANTIDAD, PRECIO, TASAIVA, TOTAL, 0 "
                         "FROM V_MV_CPTEINSUMOS WHERE ID <= 40");
    const QString refusada = UltimaTransmision(demo, kSucursal1);
    const long segunda = demo.Solicitud(kSucursal1);
    const Corrida sinLineas = demo.EnviarMarcando(kSucursal1, segunda);
    ASSERT_EQ(sinLineas.codigo, 0) << sinLineas.salida.toStdString() << demo.Log().toStdString();
    // Its package carries nothing of them: the new lines wait for their headers' package.
    const QString enviada = UltimaTransmision(demo, kSucursal1);
    for (const QString& tabla : tablas)
        ASSERT_EQ(demo.Valor(kSucursal1, QStringLiteral("SELECT COUNT(*) FROM [%1] WHERE TRANSMISION = %2").arg(tabla, enviada)),
                  "0")
            << tabla.toStdString();
    EXPECT_TRUE(sinLineas.salida.contains("  V_MV_CPTEINSUMOS: 40 lineas esperan que la casa central reciba la transmision " +
                                          refusada + "\n"))
        << sinLineas.salida.toStdString();
    const QString archivo =
        demo.Valor(QStringLiteral("CONTROL"), QStringLiteral("SELECT Archivo FROM CONTROL_ENVIO WHERE ID = %1").arg(segunda));

    const Corrida espera = demo.Recibir();
    EXPECT_EQ(espera.codigo, 1) << espera.salida.toStdString();
    const QString linea = QStringLiteral("Solicitud %1 0002-SUCURSAL1: %2: espera la solicitud %3 de la sucursal 0002-SUCURSAL1")
                              .arg(segunda)
                              .arg(archivo)
                              .arg(primera);
    EXPECT_TRUE(espera.salida.contains(linea)) << espera.salida.toStdString();
    EXPECT_TRUE(espera.salida.trimmed().endsWith("Fin del ciclo: 0 solicitudes cerradas, 2 pendientes, 1 paquete que no llego entero, 1 sucursal "
                                                 "retenida (ver " + ArchivoLog() + "); estado 1"))
        << espera.salida.toStdString();
    EXPECT_EQ(Pendiente(demo, segunda), "1");
    EXPECT_EQ(demo.Valor(kCentral, "SELECT COUNT(*) FROM V_MV_CPTEINSUMOS"), lineas);

    ASSERT_EQ(demo.EnviarMarcando(kSucursal1, primera).codigo, 0) << demo.Log().toStdString();
    const Corrida recepcion = demo.Recibir();
    EXPECT_EQ(recepcion.codigo, 0) << recepcion.salida.toStdString() << demo.Log().toStdString();
    EXPECT_LT(recepcion.salida.indexOf(QStringLiteral("Solicitud %1 ").arg(segunda)),
              recepcion.salida.indexOf(QStringLiteral("Solicitud %1 ").arg(primera)))
        << recepcion.salida.toStdString();
    EXPECT_TRUE(recepcion.salida.trimmed().endsWith("Fin del ciclo: 2 solicitudes cerradas, 0 pendientes; estado 0"))
        << recepcion.salida.toStdString();
    ExpectFilasUnaVez(demo, kSucursal1, tablas);
    // Every row marked by a delivered send (MV_APLICACION keeps its marks in a table of its own).
    ExpectTodoEntregado(demo, kSucursal1, tablas.mid(0, tablas.size() - 1));
    ExpectLogIgualAlEnviado(demo);
}
