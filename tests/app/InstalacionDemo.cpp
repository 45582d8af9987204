/*
 * Builds a demo installation for end-to-end tests and runs the real programs against it. The
 * constructor lays out sibling data and FTP folders, starts an FTP server, creates the demo
 * databases, points QL_ESTADISTICAS at the server, installs the tools and writes the settings;
 * Lista is true only when every step succeeded. Lanzar assembles each run's command line, adding
 * optional faketime and namespace wrappers and always a new session, and Esperar collects its
 * status and merged output. The free helpers read the databases through BasesEnCarpeta to compare
 * branch and head office rows and the reception log, and scan /proc for the processes of a run's
 * session.
 */
#include "InstalacionDemo.h"

#include "BasesPrueba.h"
#include "Fixtures.h"
#include "Servidores.h"

#include <gtest/gtest.h>

#include <QDeadlineTimer>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QProcess>
#include <QProcessEnvironment>

namespace {

// The client account each request is queued for; ArchivoSubido's upload path uses the same literal
// id.
const QString kCliente = QStringLiteral("C0042");
// Credentials given to every FTP server started here and written into QL_ESTADISTICAS by FijarFtp,
// so the programs log in with what the server accepts.
const QString kUsuarioFtp = QStringLiteral("sucursal");
const QString kClaveFtp = QStringLiteral("clave secreta");

// Quotes text as an SQL string literal by doubling each single quote, e.g. O'Brien becomes
// 'O''Brien'; the parameter is taken by value, so replace edits only the copy.
QString Literal(QString texto)
{
    return QLatin1Char('\'') + texto.replace(QLatin1String("'"), QLatin1String("''")) + QLatin1Char('\'');
}

// The program as it is installed, or its build for the tests, which can stop itself at a test
// point (app/CMakeLists.txt).
QString Programa(const QString& nombre, bool dePrueba = false)
{
    return (dePrueba ? QStringLiteral(INTERCAMBIO_BINARY_DIR "/app/pruebas/") : QStringLiteral(INTERCAMBIO_BINARY_DIR "/app/")) +
           nombre;
}

} // namespace

// Any early return leaves lista_ false, so a test checks Lista before running anything.
InstalacionDemo::InstalacionDemo()
{
    const QString home = CarpetaPruebaActual();
    // The data and FTP folders sit beside the test's program folder and are shared by every
    // installation of the test, OtraInstalacion's included.
    datos_ = QDir::cleanPath(home + QStringLiteral("/../datos"));
    raizFtp_ = QDir::cleanPath(home + QStringLiteral("/../ftp"));
    QDir().mkpath(raizFtp_);
    // The server starts before the databases exist, so FtpIniciado skips FijarFtp here; the
    // explicit FijarFtp after CrearBasesDemo records the port instead.
    if (!IniciarFtp())
        return;
    if (!CrearBasesDemo(datos_))
        return;
    FijarFtp();
    // InstalarHerramienta reports through gtest assertions, so a fatal failure is checked after
    // each tool to stop at the first one that could not be installed.
    for (const char* herramienta : {"rar", "qlftp"}) {
        InstalarHerramienta(QString::fromLatin1(herramienta));
        if (::testing::Test::HasFatalFailure())
            return;
    }
    // The remote control database is the CONTROL file of the data folder, reached through the
    // sqlite driver with an empty password.
    EscribirAjustes(QStringLiteral("[Remoto]\nServidor=sqlite:%1\nBase=CONTROL\nUsuario=CONTROL\nClave=\n").arg(datos_));
    if (::testing::Test::HasFailure())
        return;
    // Runs with a pausa need the test build and the others the installed one, so both builds of
    // corvexa4 must exist.
    lista_ = QFileInfo::exists(Programa(QStringLiteral("corvexa4"))) && QFileInfo::exists(Programa(QStringLiteral("corvexa4"), true));
    if (!lista_)
        ADD_FAILURE() << "build intercambio and intercambio_pruebas: a link corvexa4 is missing";
}

// The current server stops first, then the earlier ones IniciarOtroFtp kept alive for transfers
// already under way.
InstalacionDemo::~InstalacionDemo()
{
    DetenerFtp();
    anteriores_.clear();
}

bool InstalacionDemo::IniciarFtp(int bytesPorSegundo, int subidaPorSegundo)
{
    // The old server is destroyed before the new one is built, so only one server at a time serves
    // the FTP folder.
    ftp_.reset();
    ftp_ = std::make_unique<ServidorFtp>(raizFtp_, kUsuarioFtp, kClaveFtp, bytesPorSegundo, subidaPorSegundo);
    return FtpIniciado();
}

bool InstalacionDemo::IniciarFtp(LineaLenta linea, const QStringList& desconocidas)
{
    ftp_.reset();
    ftp_ = std::make_unique<ServidorFtp>(raizFtp_, kUsuarioFtp, kClaveFtp, linea, desconocidas);
    return FtpIniciado();
}

bool InstalacionDemo::IniciarOtroFtp()
{
    // The current server moves into anteriores_ instead of being destroyed, so a frozen run's
    // upload to it can still finish.
    anteriores_.push_back(std::move(ftp_));
    ftp_ = std::make_unique<ServidorFtp>(raizFtp_, kUsuarioFtp, kClaveFtp);
    return FtpIniciado();
}

// A port of zero or less means the server did not start; its diagnostic goes into the failure
// message.
bool InstalacionDemo::FtpIniciado()
{
    puerto_ = ftp_->Puerto();
    if (puerto_ <= 0) {
        ADD_FAILURE() << "the FTP server did not start: " << ftp_->Diagnostico().toStdString();
        return false;
    }
    // QL_ESTADISTICAS is updated only once it exists, which during construction it does not yet.
    if (QFileInfo::exists(QDir(datos_).filePath(QStringLiteral("QL_ESTADISTICAS.db"))))
        FijarFtp();
    return true;
}

void InstalacionDemo::FijarFtp()
{
    Sql(QStringLiteral("QL_ESTADISTICAS"),
        QStringLiteral("UPDATE TA_CONFIGURACION SET Valor = CASE Clave WHEN 'FTP_SERVER' THEN '127.0.0.1:%1' "
                       "WHEN 'FTP_USER' THEN %2 ELSE %3 END WHERE Clave IN ('FTP_SERVER', 'FTP_USER', 'FTP_PASS')")
            .arg(puerto_)
            .arg(Literal(kUsuarioFtp), Literal(kClaveFtp)));
}

void InstalacionDemo::DetenerFtp()
{
    ftp_.reset();
}

long InstalacionDemo::Solicitud(const QString& sucursal)
{
    // The route the branch names itself by (its point of sale's branch, its database's name), as
    // its sends upload there.
    const QString ruta = Valor(sucursal, QStringLiteral("SELECT TRIM(Valor) FROM TA_CONFIGURACION WHERE Clave = 'TPV_SUCURSAL'")) +
                         QLatin1Char('-') + QFileInfo(sucursal).fileName();
    // QString::arg replaces only %-digit markers, so strftime's %Y, %m, %d, %H, %M and %S reach
    // SQLite unchanged. The row is left pending (Pendiente 1) with an empty Archivo for the
    // branch's send to fill in.
    Sql(QStringLiteral("CONTROL"),
        QStringLiteral("INSERT INTO CONTROL_ENVIO (IDCliente, Archivo, Ruta, FechaHora, Pendiente, FhDesde, FhHasta, "
                       "Retransmitir, Tipo) VALUES (%1, '', %2, strftime('%Y-%m-%d %H:%M:%S', 'now', 'localtime'), 1, "
                       "'2026-11-01 00:00:00', '2026-11-30 00:00:00', 0, 'A')")
            .arg(Literal(kCliente), Literal(ruta)));
    // The new request's id is read back as the largest ID in CONTROL_ENVIO.
    return Valor(QStringLiteral("CONTROL"), QStringLiteral("SELECT MAX(ID) FROM CONTROL_ENVIO")).toLong();
}

// QFile::copy does not overwrite an existing file, so each target is removed first; a failed copy
// is reported but the folder is still returned.
QString InstalacionDemo::OtraInstalacion() const
{
    const QString home = QDir::cleanPath(CarpetaPruebaActual() + QStringLiteral("/../otra"));
    QDir().mkpath(home);
    for (const char* archivo : {"intercambio.ini", "rar", "qlftp"}) {
        const QString destino = QDir(home).filePath(QString::fromLatin1(archivo));
        QFile::remove(destino);
        EXPECT_TRUE(QFile::copy(QDir(CarpetaPruebaActual()).filePath(QString::fromLatin1(archivo)), destino)) << archivo;
    }
    return home;
}

// The command is built from the inside out: the program and its single parameter string, then the
// faketime wrapper, then the unshare wrapper, all under setsid. Each change to entorno is set on
// the process again because the process keeps its own copy.
std::unique_ptr<QProcess> InstalacionDemo::Lanzar(const QString& programa, const QString& base, const QString& parametro,
                                                  const QString& home, const Computadora& en)
{
    auto p = std::make_unique<QProcess>();
    QProcessEnvironment entorno = QProcessEnvironment::systemEnvironment();
    // Without INTERCAMBIO_HOME the program uses its own folder, which is the test's.
    if (!home.isEmpty())
        entorno.insert(QStringLiteral("INTERCAMBIO_HOME"), home);
    // Removing the display variables and forcing the offscreen platform keeps any window from
    // opening; merged channels let Esperar read errors and output together.
    entorno.remove(QStringLiteral("DISPLAY"));
    entorno.remove(QStringLiteral("WAYLAND_DISPLAY"));
    entorno.insert(QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("offscreen"));
    p->setProcessEnvironment(entorno);
    p->setProcessChannelMode(QProcess::MergedChannels);
    // A database of a folder of its own ("<folder>/<name>") is another server's.
    const QFileInfo donde(QDir(datos_).filePath(base));
    QStringList orden = {Programa(programa, !en.pausa.isEmpty()),
                         QStringLiteral("@Server=sqlite:%1;@DbName=%2;@Usuario=ADMIN;@Password=;@ParametroAdicional=%3;")
                             .arg(donde.path(), donde.fileName(), parametro)};
    if (!en.reloj.isEmpty()) {
        // The faketime wrapper names its semaphore and shared memory after its own process id and
        // refuses to start when they exist; a wrapper killed with its run leaves them behind, and a
        // later run given the same id would not start. The shell clears what its id left and becomes
        // the wrapper, keeping the id.
        const QString script = QStringLiteral(
            "rm -f \"/dev/shm/sem.faketime_sem_$$\" \"/dev/shm/faketime_shm_$$\"; exec faketime -f \"$0\" \"$@\"");
        // After sh -c script, en.reloj becomes $0, which the script passes to faketime -f, and the
        // original command becomes "$@".
        orden = QStringList{QStringLiteral("sh"), QStringLiteral("-c"), script, en.reloj} + orden;
        // A clock held at a date and time holds the date alone: the waits and leases go on by the
        // computer's own time since boot.
        if (!en.reloj.startsWith(QLatin1Char('+')) && !en.reloj.startsWith(QLatin1Char('-')) &&
            !en.reloj.startsWith(QLatin1Char('@'))) {
            entorno.insert(QStringLiteral("FAKETIME_DONT_FAKE_MONOTONIC"), QStringLiteral("1"));
            p->setProcessEnvironment(entorno);
        }
    }
    // INTERCAMBIO_PAUSA is only set together with the test build chosen at Programa above.
    if (!en.pausa.isEmpty()) {
        entorno.insert(QStringLiteral("INTERCAMBIO_PAUSA"), en.pausa);
        p->setProcessEnvironment(entorno);
    }
    if (!en.host.isEmpty() || !en.arranque.isEmpty()) {
        // The boot id file lies beside the data, one per boot id.
        const QString arranque = QDir(datos_).filePath(QStringLiteral("arranque-") + en.arranque);
        QFile f(arranque);
        if (!f.exists() && f.open(QIODevice::WriteOnly))
            f.write(en.arranque.toUtf8() + '\n');
        f.close();
        // unshare -u -m gives the run its own host name and mounts, so neither hostname nor the
        // bind mount changes this machine; set -e ends the run if either step fails, and the
        // trailing sh becomes $0.
        const QString script = QStringLiteral("set -e; [ -z \"$H\" ] || hostname \"$H\"; "
                                              "[ -z \"$A\" ] || mount --bind \"$A\" /proc/sys/kernel/random/boot_id; exec \"$@\"");
        entorno.insert(QStringLiteral("H"), en.host);
        entorno.insert(QStringLiteral("A"), en.arranque.isEmpty() ? QString() : arranque);
        p->setProcessEnvironment(entorno);
        orden = QStringList{QStringLiteral("unshare"), QStringLiteral("-u"), QStringLiteral("-m"), QStringLiteral("sh"),
                            QStringLiteral("-c"), script, QStringLiteral("sh")} +
                orden;
    }
    // setsid -w puts the whole run in a new session whose leader is p's process id, the session
    // EnSesion and Detenida look for; -w makes setsid wait for it and pass on its exit status.
    p->start(QStringLiteral("setsid"), QStringList{QStringLiteral("-w")} + orden);
    return p;
}

// A process that never started or did not end within 180 seconds gives -1 and a note instead of
// its output; a run that did not end is killed and reaped first. A crash also gives -1.
Corrida InstalacionDemo::Esperar(QProcess& p)
{
    if (p.error() == QProcess::FailedToStart)
        return {-1, QStringLiteral("did not start")};
    // A run that already ended (seen ending by Mientras) gives its status as it is.
    if (p.state() != QProcess::NotRunning && !p.waitForFinished(180000)) {
        p.kill();
        p.waitForFinished();
        return {-1, QStringLiteral("did not end")};
    }
    return {p.exitStatus() == QProcess::NormalExit ? p.exitCode() : -1, QString::fromLocal8Bit(p.readAll())};
}

// The QProcess lives only for this call; Esperar has read all its output before it is destroyed.
Corrida InstalacionDemo::Correr(const QString& programa, const QString& base, const QString& parametro)
{
    return Esperar(*Lanzar(programa, base, parametro));
}

std::unique_ptr<QProcess> InstalacionDemo::LanzarEnvioMarcando(const QString& sucursal, long solicitud, const QString& home,
                                                               const Computadora& en)
{
    // The leading 0 makes the send mark the rows it carries; LanzarEnvio's 1 answers the same
    // request as a retransmission.
    return Lanzar(QStringLiteral("corvexa4"), sucursal, QStringLiteral("0@%1@01/11/2026-30/11/2026").arg(solicitud), home, en);
}

std::unique_ptr<QProcess> InstalacionDemo::LanzarEnvio(const QString& sucursal, long solicitud, const Computadora& en)
{
    return Lanzar(QStringLiteral("corvexa4"), sucursal, QStringLiteral("1@%1@01/11/2026-30/11/2026").arg(solicitud), {}, en);
}

std::unique_ptr<QProcess> InstalacionDemo::LanzarRecepcion(const QString& home, const Computadora& en)
{
    return Lanzar(QStringLiteral("intercambio"), QStringLiteral("CASA_CENTRAL"), QStringLiteral("AUTO"), home, en);
}

Corrida InstalacionDemo::EnviarMarcando(const QString& sucursal, long solicitud)
{
    return Esperar(*LanzarEnvioMarcando(sucursal, solicitud));
}

Corrida InstalacionDemo::Enviar(const QString& sucursal, long solicitud)
{
    return Esperar(*LanzarEnvio(sucursal, solicitud));
}

Corrida InstalacionDemo::EnviarAuto(const QString& sucursal)
{
    return Correr(QStringLiteral("corvexa4"), sucursal, QStringLiteral("AUTO"));
}

Corrida InstalacionDemo::Recibir()
{
    return Correr(QStringLiteral("intercambio"), QStringLiteral("CASA_CENTRAL"), QStringLiteral("AUTO"));
}

void InstalacionDemo::Sql(const QString& base, const QString& sql) const
{
    BasesEnCarpeta(datos_).Ejecutar(base, sql);
}

QStringList InstalacionDemo::Filas(const QString& base, const QString& sql) const
{
    return BasesEnCarpeta(datos_).Lineas(base, sql);
}

QString InstalacionDemo::Valor(const QString& base, const QString& sql) const
{
    return BasesEnCarpeta(datos_).Valor(base, sql);
}

// The log is read from the folder named by TEMP; a log that cannot be opened gives an empty
// string.
QString InstalacionDemo::Log() const
{
    QFile f(QDir(qEnvironmentVariable("TEMP")).filePath(QStringLiteral("QLERR.LOG")));
    return f.open(QIODevice::ReadOnly) ? QString::fromLatin1(f.readAll()) : QString();
}

void NuevasFilasStock(InstalacionDemo& demo, const QString& sucursal, int desde, int veces)
{
    // The recursive CTE counts i from 1 to veces, and each of the demo's first 480 rows is copied
    // once per i with SECUENCIA moved up by desde + i * 1000. With desde 5 and veces 2, a row of
    // SECUENCIA 3 gets copies at 1008 and 2008, all with TRANSMISION 0, which is unsent.
    demo.Sql(sucursal, QStringLiteral("WITH RECURSIVE n(i) AS (SELECT 1 UNION ALL SELECT i + 1 FROM n WHERE i < %2) "
                                      "INSERT INTO V_MV_STOCK (TC, IDCOMPROBANTE, IDCOMPLEMENTO, SECUENCIA, IDARTICULO, FECHA, "
                                      "UNEGOCIO, IDDEPOSITO, IdMotivoStock, CANTIDAD, COSTO, TRANSMISION) "
                                      "SELECT s.TC, s.IDCOMPROBANTE, s.IDCOMPLEMENTO, s.SECUENCIA + %1 + n.i * 1000, s.IDARTICULO, "
                                      "s.FECHA, s.UNEGOCIO, s.IDDEPOSITO, s.IdMotivoStock, s.CANTIDAD, s.COSTO, 0 "
                                      "FROM V_MV_STOCK s, n WHERE s.ID <= 480")
                                   .arg(desde)
                                   .arg(veces));
}

QString UltimaTransmision(const InstalacionDemo& demo, const QString& sucursal)
{
    // Both T and R transmissions count; with none, MAX yields NULL.
    return demo.Valor(sucursal, QStringLiteral("SELECT MAX(TRANSMISION) FROM MV_TRANSMISIONES WHERE TIPO IN ('T', 'R')"));
}

QStringList TablasEnviadas(const InstalacionDemo& demo, const QString& sucursal)
{
    // Joining sqlite_master keeps only names that are real tables of the branch database; before
    // any send the empty number converts to 0.
    return demo.Filas(sucursal, QStringLiteral("SELECT DISTINCT l.TABLA FROM MV_TRANSMISIONESLOG l JOIN sqlite_master m "
                                               "ON m.type = 'table' AND m.name = l.TABLA WHERE l.TIPO = 'T' AND l.NRO = %1")
                                    .arg(UltimaTransmision(demo, sucursal).toInt()));
}

QString ColumnasDatos(const InstalacionDemo& demo, const QString& tabla)
{
    // The INTEGER primary key (the head office's own row identity) and the two marks are left out,
    // and every name is bracketed because some hold spaces or dashes: ID INTEGER pk, TC,
    // [DEBE-HABER], TRANSMISION gives "[TC],[DEBE-HABER]".
    return demo.Valor(QStringLiteral("CASA_CENTRAL"),
                      QStringLiteral("SELECT group_concat('[' || name || ']', ',') FROM pragma_table_info(%1) "
                                     "WHERE NOT (pk = 1 AND upper(type) = 'INTEGER') AND upper(name) NOT IN ('TRANSMISION', 'RECEPCION')")
                          .arg(Literal(tabla)));
}

// The branch database is attached to the head office's as s, and the head office's column list is
// used on both sides.
Diferencias Comparar(const InstalacionDemo& demo, const QString& sucursal, const QString& tabla)
{
    const BasesEnCarpeta bases(demo.Datos());
    BaseSqlite central(bases.Archivo(QStringLiteral("CASA_CENTRAL")));
    central.Correr(QStringLiteral("ATTACH %1 AS s").arg(Literal(bases.Archivo(sucursal))));
    const QString lista = ColumnasDatos(demo, tabla);
    Diferencias d;
    // EXCEPT yields each distinct branch row with no identical head office row; at most five are
    // listed.
    for (const QStringList& f : central.Filas(QStringLiteral("SELECT %1 FROM s.[%2] EXCEPT SELECT %1 FROM main.[%2] LIMIT 5").arg(lista, tabla)))
        d.faltan << f.join(QLatin1Char('|'));
    // Grouping by every data column finds head office rows stored more than once; each line ends
    // with its count.
    for (const QStringList& f :
         central.Filas(QStringLiteral("SELECT %1, COUNT(*) FROM main.[%2] GROUP BY %1 HAVING COUNT(*) > 1 LIMIT 5").arg(lista, tabla)))
        d.repetidas << f.join(QLatin1Char('|'));
    return d;
}

QString ArchivoSubido(const InstalacionDemo& demo, long solicitud)
{
    // The row comes back as "Ruta|Archivo", split into the folder and file under Clientes/C0042 of
    // the FTP root.
    const QStringList fila = demo.Filas(QStringLiteral("CONTROL"),
                                        QStringLiteral("SELECT Ruta, Archivo FROM CONTROL_ENVIO WHERE ID = %1").arg(solicitud));
    if (fila.isEmpty())
        return {};
    const QStringList partes = fila.first().split(QLatin1Char('|'));
    return QDir(demo.RaizFtp()).filePath(QStringLiteral("Clientes/C0042/%1/%2").arg(partes[0], partes[1]));
}

// Polls in 10 ms waits for at most 120 seconds; when p ends during a wait the condition gets one
// final check.
bool Mientras(QProcess& p, const std::function<bool()>& condicion)
{
    const QDeadlineTimer limite(120000);
    while (!limite.hasExpired()) {
        if (condicion())
            return true;
        // What the run did before it ended holds still: looked at once more.
        if (p.waitForFinished(10))
            return condicion();
    }
    return condicion();
}

bool HayProceso(const std::function<bool(const ProcesoVisto&)>& es)
{
    // Entries of /proc that are not processes, or processes that end during the scan, have no
    // readable stat file and are skipped.
    for (const QString& pid : QDir(QStringLiteral("/proc")).entryList(QDir::Dirs)) {
        QFile stat(QStringLiteral("/proc/%1/stat").arg(pid));
        if (!stat.open(QIODevice::ReadOnly))
            continue;
        // "pid (name) state ppid pgrp session ...": the name may hold blanks, the fields follow its end.
        const QByteArray linea = stat.readAll();
        // The name is taken between the first '(' and the last ')', so a ')' inside it does no
        // harm; the fields start two bytes after the last ')'. For "123 (a b) S 1 123 123 ..." the
        // fields give state S, parent 1 and session 123 (the fourth field; the third is the
        // process group).
        const qsizetype inicio = linea.indexOf('(');
        const qsizetype fin = linea.lastIndexOf(')');
        if (inicio < 0 || fin < inicio)
            continue;
        const QList<QByteArray> campos = linea.mid(fin + 2).split(' ');
        if (campos.size() < 4 || campos[0].isEmpty())
            continue;
        if (es({linea.mid(inicio + 1, fin - inicio - 1), campos[0][0], campos[1].toLongLong(), campos[3].toLongLong()}))
            return true;
    }
    return false;
}

bool EnSesion(qint64 lider, const QByteArray& nombre)
{
    // A prefix match, so the name given may be the start of the process name.
    return HayProceso([&](const ProcesoVisto& p) { return p.sesion == lider && p.nombre.startsWith(nombre); });
}

bool Disponible(const QStringList& orden)
{
    QProcess p;
    p.start(orden.first(), orden.mid(1));
    // False when the command does not start, does not end within ten seconds, crashes or exits
    // non-zero.
    return p.waitForFinished(10000) && p.exitStatus() == QProcess::NormalExit && p.exitCode() == 0;
}

bool Detenida(const QProcess& p)
{
    // Only a process in state T with one of the two program names counts, so other processes of
    // the same session are not taken for the stopped program.
    return HayProceso([lider = p.processId()](const ProcesoVisto& v) {
        return v.sesion == lider && v.estado == 'T' && (v.nombre == "intercambio" || v.nombre == "corvexa4");
    });
}

void ExpectFilasUnaVez(const InstalacionDemo& demo, const QString& sucursal, const QStringList& tablas)
{
    for (const QString& tabla : tablas) {
        // SCOPED_TRACE adds the table's name to every failure inside the loop.
        SCOPED_TRACE(tabla.toStdString());
        const Diferencias d = Comparar(demo, sucursal, tabla);
        EXPECT_EQ(d.faltan, QStringList()) << "rows missing or different";
        EXPECT_EQ(d.repetidas, QStringList()) << "rows held twice";
    }
    // The pending-request check covers all of CONTROL_ENVIO, not only this branch's requests.
    EXPECT_EQ(demo.Valor(QStringLiteral("CONTROL"), QStringLiteral("SELECT COUNT(*) FROM CONTROL_ENVIO WHERE Pendiente <> 0")),
              "0");
}

void ExpectTodoEntregado(const InstalacionDemo& demo, const QString& sucursal, const QStringList& tablas)
{
    ExpectFilasUnaVez(demo, sucursal, tablas);
    // A row fails when its TRANSMISION matches no finished, uncancelled T or R transmission;
    // unsent rows with TRANSMISION 0 therefore fail too.
    for (const QString& tabla : tablas)
        EXPECT_EQ(demo.Valor(sucursal, QStringLiteral("SELECT COUNT(*) FROM [%1] x WHERE NOT EXISTS (SELECT 1 FROM "
                                                      "MV_TRANSMISIONES t WHERE t.TIPO IN ('T', 'R') AND t.TRANSMISION = x.TRANSMISION "
                                                      "AND NOT t.FECHAFIN IS NULL AND (t.ANULADO = 0 OR t.ANULADO IS NULL))")
                                       .arg(tabla)),
                  "0")
            << tabla.toStdString() << ": rows not marked by a delivered send";
}

void ExpectLogIgualAlEnviado(const InstalacionDemo& demo)
{
    const QString central = QStringLiteral("CASA_CENTRAL");
    // A valid reception is a finished E transmission with ANULADO exactly 0; a NULL ANULADO makes
    // it invalid here, unlike in ExpectTodoEntregado.
    const QString validas = "SELECT TRANSMISION FROM MV_TRANSMISIONES WHERE TIPO = 'E' AND ANULADO = 0 AND FECHAFIN IS NOT NULL";
    // Every table, the account files and the voucher types the head office keeps included: each
    // line the package carries is counted on receipt, and a row is missing only where it differs.
    EXPECT_EQ(demo.Filas(central, "SELECT NRORECEP, TABLA, SUM(REGISTROS), SUM(REGISTROSENVIADOS), SUM(IMPORTE), "
                                  "SUM(IMPORTEENVIADO) FROM MV_TRANSMISIONESLOG WHERE TIPO = 'R' AND NRORECEP IN (" + validas + ") "
                                  "GROUP BY NRORECEP, TABLA HAVING SUM(REGISTROS) IS NOT SUM(REGISTROSENVIADOS) "
                                  "OR ROUND(SUM(IMPORTE), 4) IS NOT ROUND(SUM(IMPORTEENVIADO), 4)"),
              QStringList());
    // Log rows of receptions outside the valid set are leftovers of receptions that did not
    // finish.
    EXPECT_EQ(demo.Valor(central, "SELECT COUNT(*) FROM MV_TRANSMISIONESLOG WHERE TIPO = 'R' AND NOT NRORECEP IN (" + validas + ")"),
              "0");
    // Each package received once: a second finished reception of it (its sender, its number and
    // its content; never its archive's name, which two senders, or one at two times of day,
    // give alike) would count it twice in the register's totals. Every finished reception
    // records its sender.
    EXPECT_EQ(demo.Filas(central, "SELECT RUTA, TRANSMISION, COUNT(*) FROM QL_RECEPCIONES GROUP BY RUTA, TRANSMISION, DIGESTO "
                                  "HAVING COUNT(*) > 1"),
              QStringList());
    // Every valid reception must have a QL_RECEPCIONES row, which is where its sender is recorded.
    EXPECT_EQ(demo.Valor(central, "SELECT COUNT(*) FROM MV_TRANSMISIONES WHERE TIPO = 'E' AND ANULADO = 0 AND FECHAFIN IS NOT "
                                  "NULL AND NOT TRANSMISION IN (SELECT RECEPCION FROM QL_RECEPCIONES)"),
              "0");
    // The converse: every QL_RECEPCIONES row must belong to a valid reception.
    EXPECT_EQ(demo.Valor(central, "SELECT COUNT(*) FROM QL_RECEPCIONES WHERE NOT RECEPCION IN (" + validas + ")"), "0");
}
