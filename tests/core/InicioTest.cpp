/*
 * Exercises the program's start and end against SQLite test databases. InicializarSistema reads a
 * start-up line, opens the main, statistics and query connections, sets the command time-out from
 * the statistics settings, writes the query masks file and records the user's entry in
 * Control_Acceso, and FinalizarSistema records the exit. A failing start is judged by its exit
 * code and the lines it leaves in QLERR.LOG or on standard output, with FinCapturado catching the
 * program's end. The Inicio fixture resets the databases and program name around each test and
 * swaps the connection dialog for one that fails the test if it is shown, so a test that needs the
 * dialog installs it itself.
 */
#include "BasesDePrueba.h"
#include "Carpetas.h"
#include "Conexiones.h"
#include "Configuracion.h"
#include "DB_Dll.h"
#include "Esperas.h"
#include "Inicio.h"
#include "InfoSistema.h"
#include "LBM_Common.h"
#include "Utilidades.h"
#include "Lib_ClsCons3.h"
#include "Mensajes.h"
#include "Programa.h"
#include "Terminar.h"
#include "ValoresGlobales.h"
#include "frmAcceso.h"

#include "BasesPrueba.h"
#include "ImprimirQt.h"

#include <gtest/gtest.h>

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QListWidget>
#include <QLineEdit>
#include <QRegularExpression>

#include <memory>

namespace {

// One administrator in group G whose business unit is stored with leading blanks as '   2'.
const QStringList kUsuarios = {
    "INSERT INTO TA_USUARIOS (NOMBRE, GRUPO, ADMINISTRADOR, UNegocio, verproforma) VALUES ('ADMIN', 'G', 1, '   2', 0)",
};

// Reads the error log from the temporary folder, giving an empty array if the file is missing; the
// tests count its "\r\n" to count lines.
QByteArray LogErrores()
{
    QFile f(EnCarpeta(CarpetaTemporal(), QStringLiteral("QLERR.LOG")));
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
}

// The program's end as a test sees it: the code, and the exception that stops the caller.
class FinCapturado {
public:
    // Swaps in a handler that only records the code and keeps the previous one, and the destructor
    // puts that back, so the swap lasts exactly as long as the object.
    FinCapturado() { anterior_ = ReemplazarTerminarPrograma([this](int c) { codigo = c; }); }
    ~FinCapturado() { ReemplazarTerminarPrograma(anterior_); }
    // -1 until the program's end is reached.
    int codigo = -1;

private:
    std::function<void(int)> anterior_;
};

class Inicio : public ::testing::Test {
protected:
    void SetUp() override
    {
        bases::Reiniciar();
        FijarNombrePrograma(QStringLiteral("intercambio"));
        // A start that would ask for connection data fails the test instead of waiting for a user.
        gDialogoConexion = [](DB_Dll::DatosConexion&) {
            ADD_FAILURE() << "no dialog may be shown";
            return false;
        };
    }
    void TearDown() override
    {
        gDialogoConexion = nullptr;
        FijarNombrePrograma({});
        bases::Reiniciar();
    }
};

TEST_F(Inicio, ArrancaRegistraYCierraElAcceso)
{
    bases::CrearNegocio(QStringLiteral("SUCURSAL1"), kUsuarios);
    bases::CrearEstadisticas();
    QString cadena;
    // bases::Linea() is the start-up line for the test databases; afterwards the globals hold the
    // ADMIN row's user and business unit, and cadena holds the connection string that the query
    // connection shares.
    ASSERT_TRUE(InicializarSistema(false, bases::Linea(), cadena, 3));
    EXPECT_TRUE(gDBPrincipal->gOpenFlag);
    EXPECT_EQ(gUsuarioLogeado, "ADMIN");
    EXPECT_EQ(gCaja, "1");
    EXPECT_EQ(gUNegocio, "   2");
    EXPECT_FALSE(cadena.isEmpty());
    EXPECT_EQ(gConsulta->gConnString, gDBPrincipal->gConnString);

    // The missing time-out is written upper-case in its group and 360 is used.
    EXPECT_EQ(bases::Filas("QL_ESTADISTICAS", "select Clave, Grupo, Valor from TA_CONFIGURACION"),
              (std::vector<QStringList>{{"TIMEOUT", "BaseDeDatos", "0"}}));
    // The fallback of 360 reaches both the global and the main connection's command time-out.
    EXPECT_EQ(gTimeOut, 360);
    EXPECT_EQ(gDBPrincipal->gCnn.CommandTimeout(), 360);
    EXPECT_EQ(gDBPrincipal->gCnn.IsolationLevel(), 256);

    // The start writes consultas.qrx into the program folder; overwriting it with the seven bytes
    // "editado" lets the second start show that it does not rewrite the file.
    const QString qrx = EnCarpeta(CarpetaPrograma(), QStringLiteral("consultas.qrx"));
    EXPECT_EQ(QFileInfo(qrx).size(), 13222);
    QFile editado(qrx);
    ASSERT_TRUE(editado.open(QIODevice::WriteOnly));
    editado.write("editado");
    editado.close();

    auto filas = bases::Filas("SUCURSAL1", "select id, Formulario, Usuario, NombreUsuario, Tarea, Egreso from Control_Acceso");
    ASSERT_EQ(filas.size(), 1u);
    // The access row carries gIdAcceso, the program name upper-cased, the user twice, and an empty
    // Tarea and Egreso.
    EXPECT_EQ(filas[0], (QStringList{QString::number(gIdAcceso), "INTERCAMBIO", "ADMIN", "ADMIN", "", ""}));
    const qint32 primero = gIdAcceso;
    // Ingreso is stored as text: three two-digit groups, then hours and minutes with no seconds.
    EXPECT_TRUE(QRegularExpression("^\\d\\d/\\d\\d/\\d\\d \\d\\d:\\d\\d$")
                    .match(bases::Valor("SUCURSAL1", "select Ingreso from Control_Acceso"))
                    .hasMatch());

    // A second start while connected opens nothing, leaves the masks alone and adds a row.
    ASSERT_TRUE(InicializarSistema(false, QStringLiteral("@Server=otro;@DbName=OTRA;"), cadena, 3));
    EXPECT_EQ(gDBPrincipal->gDBName, "SUCURSAL1");
    EXPECT_EQ(QFileInfo(qrx).size(), 7);
    // Each start records a new access with its own id.
    EXPECT_NE(gIdAcceso, primero);
    EXPECT_EQ(bases::Valor("SUCURSAL1", "select count(*) from Control_Acceso"), "2");

    // Only the current access, the second row, gets its exit time.
    FinalizarSistema();
    filas = bases::Filas("SUCURSAL1", "select id, Egreso from Control_Acceso order by id");
    ASSERT_EQ(filas.size(), 2u);
    EXPECT_EQ(filas[0][1], "");
    EXPECT_FALSE(filas[1][1].isEmpty());
    EXPECT_FALSE(gDBPrincipal->gOpenFlag);   // released: a fresh, closed object
    EXPECT_TRUE(Mensajes::Preguntas().empty());
}

TEST_F(Inicio, SinBaseDeEstadisticasNoHayAvisoY360)
{
    bases::CrearNegocio(QStringLiteral("SUCURSAL1"), kUsuarios);
    bases::CrearEstadisticas({"INSERT INTO TA_CONFIGURACION (Grupo, Clave, Valor) VALUES ('BaseDeDatos', 'TIMEOUT', '120')"});
    QString cadena;
    ASSERT_TRUE(InicializarSistema(false, bases::Linea(), cadena, 3));
    // When the BaseDeDatos TIMEOUT setting exists, its value is the one used.
    EXPECT_EQ(gTimeOut, 120);

    QFile::remove(EnCarpeta(bases::Carpeta(), QStringLiteral("QL_ESTADISTICAS.db")));
    // With the statistics file gone, the connection stays closed, the time-out falls back to 360,
    // no new file is created and no box is shown.
    ConectarEstadisticas();
    EXPECT_FALSE(gDBEstadisticas->gOpenFlag);
    EXPECT_EQ(gTimeOut, 360);
    EXPECT_FALSE(QFile::exists(EnCarpeta(bases::Carpeta(), QStringLiteral("QL_ESTADISTICAS.db"))));
    EXPECT_TRUE(Mensajes::Preguntas().empty());
}

TEST_F(Inicio, CorridaAnfitrionaConBaseErroneaTerminaConUnaLinea)
{
    bases::CrearNegocio(QStringLiteral("SUCURSAL1"), kUsuarios);
    // A different program name, with a start-up line that names a database that does not exist.
    FijarNombrePrograma(QStringLiteral("quintrelo"));
    FinCapturado fin;
    QString cadena;
    EXPECT_THROW(InicializarSistema(false, bases::Linea(QStringLiteral("NOEXISTE")), cadena, 3), ProgramaTerminado);
    // The failed start switches to unattended mode, sets gParametroAdicional to AUTO and ends the
    // program with code 1.
    EXPECT_EQ(fin.codigo, 1);
    EXPECT_EQ(gParametroAdicional, "AUTO");
    EXPECT_EQ(Mensajes::ModoActual(), Mensajes::Modo::Desatendido);
    // Exactly one log line is written, and it carries no @Password key.
    EXPECT_EQ(LogErrores().count("\r\n"), 1) << LogErrores().toStdString();
    EXPECT_FALSE(LogErrores().contains("@Password"));
}

TEST_F(Inicio, CorridaDesatendidaSinServidorNoPideDatos)
{
    FinCapturado fin;
    QString cadena;
    // An unattended line with no server: the fixture's dialog would fail the test if asked, and
    // the run ends with code 1 and one log line naming the routine.
    EXPECT_THROW(InicializarSistema(false, QStringLiteral("@ParametroAdicional=AUTO;@Usuario=ADMIN;"), cadena, 3),
                 ProgramaTerminado);
    EXPECT_EQ(fin.codigo, 1);
    EXPECT_EQ(LogErrores().count("\r\n"), 1);
    EXPECT_TRUE(LogErrores().contains("Rutina: - InicializarSistema"));
}

TEST_F(Inicio, UnaEmpresaEmbebidaRegistradaAbreComoSeRegistro)
{
    bases::CrearNegocio(QStringLiteral("SUCURSAL1"), kUsuarios);
    bases::CrearEstadisticas();
    const QString servidor = QStringLiteral("sqlite:") + bases::Carpeta();
    LBM_Common::RutaBases.clear();
    // Two registered companies on the same SQLite folder; the test creates a database only for
    // SUCURSAL1.
    LBM_Common::AgregarBase(QStringLiteral("SUCURSAL1 / SQLITE"), QStringLiteral("SUCURSAL1"), QStringLiteral("SUCURSAL1"),
                            QStringLiteral("SUCURSAL1"), servidor, QString(), false);
    LBM_Common::AgregarBase(QStringLiteral("NOEXISTE / SQLITE"), QStringLiteral("NOEXISTE"), QStringLiteral("NOEXISTE"),
                            QStringLiteral("NOEXISTE"), servidor, QString(), false);
    gDialogoConexion = PedirDatosConexionConDialogo;
    // Sets up a handler for the next dialog: it double-clicks the given row of the company list
    // and checks that this filled in the registered server and an empty port.
    const auto elegir = [](int fila) {
        Mensajes::ResponderVentana([fila](QDialog& d) {
            auto& f = static_cast<frmAcceso&>(d);
            f.lstBases->setCurrentRow(fila);
            emit f.lstBases->itemDoubleClicked(f.lstBases->currentItem());
            EXPECT_EQ(f.TxtServidor->text(), QStringLiteral("sqlite:") + bases::Carpeta());
            EXPECT_EQ(f.TxtPuerto->text(), "");
        });
    };

    // The start-up line names no user: the dialog, and the company chosen in its list opens.
    elegir(0);
    QString cadena;
    // The empty server and database on the line lead to the dialog, and the chosen company's
    // server and database are the ones used.
    ASSERT_TRUE(InicializarSistema(false, QStringLiteral("@Server=;@DbName=;"), cadena, 3));
    EXPECT_TRUE(gDBPrincipal->gOpenFlag);
    EXPECT_EQ(gDBPrincipal->gServidor, servidor);
    EXPECT_EQ(gDBPrincipal->gDBName, "SUCURSAL1");

    // A company that does not open, not tried again: the run ends saying which one failed.
    bases::Reiniciar();
    FijarNombrePrograma(QStringLiteral("intercambio"));
    QFile::remove(EnCarpeta(CarpetaTemporal(), QStringLiteral("QLERR.LOG")));
    elegir(1);
    // The answer No goes to the box shown after the failure.
    Mensajes::Responder(vbNo);
    FinCapturado fin;
    EXPECT_THROW(InicializarSistema(false, QStringLiteral("@Server=;@DbName=;"), cadena, 3), ProgramaTerminado);
    EXPECT_EQ(fin.codigo, 1);
    // The log names the company that failed, not a missing server.
    EXPECT_FALSE(LogErrores().contains("Faltan el servidor")) << LogErrores().toStdString();
    EXPECT_TRUE(LogErrores().contains("NOEXISTE")) << LogErrores().toStdString();
    // Cleared so these registered companies do not reach other tests.
    LBM_Common::RutaBases.clear();
}

TEST_F(Inicio, UnPasoQueFallaDevuelveFalsoYQuedaEnElLog)
{
    bases::CrearNegocio(QStringLiteral("SUCURSAL1"), kUsuarios);
    // Two mask files that differ only in letter case: which one is meant cannot be told.
    for (const char* nombre : {"Consultas.qrx", "CONSULTAS.QRX"}) {
        QFile f(EnCarpeta(CarpetaPrograma(), QString::fromLatin1(nombre)));
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    }
    QString cadena;
    // The step that reads the masks fails, so the start returns false with the main connection
    // still open and no access recorded, and the log line gives the routine and the error number.
    EXPECT_FALSE(InicializarSistema(false, bases::Linea(), cadena, 3));
    EXPECT_TRUE(gDBPrincipal->gOpenFlag);
    EXPECT_EQ(bases::Valor("SUCURSAL1", "select count(*) from Control_Acceso"), "0");
    EXPECT_TRUE(LogErrores().contains("Rutina: - InicializarSistema Mensaje Ha ocurrido el Siguiente Error (53)"));
}

TEST_F(Inicio, TareaSinMenuYAdministrador)
{
    // TareaSinMenu takes the program, the user and the database: a user named like the database or
    // a supervisor user gets the program's name, program kr482vd gets Menu Principal, and any
    // other case gets an empty task.
    EXPECT_EQ(TareaSinMenu("intercambio", "SUCURSAL1", "SUCURSAL1"), "intercambio");
    EXPECT_EQ(TareaSinMenu("intercambio", "SUPERVISOR QUENLOR MC", "X"), "intercambio");
    EXPECT_EQ(TareaSinMenu("kr482vd", "ana", "X"), "Menu Principal");
    EXPECT_EQ(TareaSinMenu("intercambio", "ana", "X"), "");

    bases::CrearNegocio(QStringLiteral("SUCURSAL1"),
                        {kUsuarios[0], "INSERT INTO TA_USUARIOS (NOMBRE, GRUPO, ADMINISTRADOR) VALUES ('VENDEDOR', 'G', 0)",
                         "INSERT INTO TA_MENU (Menu, Clave, Proceso, Nombre) VALUES ('M', 'T1', 'C:\\QL\\INTERCAMBIO.EXE', 'Intercambio de datos')",
                         "INSERT INTO TA_TAREAS (USUARIO, SISTEMA, TAREA) VALUES ('ADMIN', 'S', 'T1')"});
    QString cadena;
    ASSERT_TRUE(InicializarSistema(false, bases::Linea(), cadena, 3));
    // With a TA_TAREAS entry for ADMIN that points to a menu item whose process is the program's
    // executable, the task recorded is that item's name, upper-cased.
    EXPECT_EQ(bases::Valor("SUCURSAL1", "select Tarea from Control_Acceso"), "INTERCAMBIO DE DATOS");
    // EsAdministrador follows the ADMINISTRADOR column, and a user who does not exist is not an
    // administrator.
    EXPECT_TRUE(EsAdministrador(QStringLiteral("ADMIN")));
    EXPECT_FALSE(EsAdministrador(QStringLiteral("VENDEDOR")));
    EXPECT_FALSE(EsAdministrador(QStringLiteral("NADIE")));
}

TEST_F(Inicio, LineaDesdeElIniDelPuesto)
{
    // The section name is the PC name and the login user, upper-cased and joined by '|', followed
    // by BaseDeDatos.
    const QString seccion = gSistema->NombrePC().toUpper() + '|' + gSistema->NombreUsuario().toUpper() + "BaseDeDatos";
    QFile ini(EnCarpeta(CarpetaPrograma(), QStringLiteral("kr482vd.ini")));
    ASSERT_TRUE(ini.open(QIODevice::WriteOnly));
    // Servidor and the encrypted Usuario each hold two parts split by '|', and the line takes the
    // part after it.
    ini.write(("[" + seccion + "]\r\nServidor=x|SRV\r\nDbName=EMPRESA\r\nUsuario=" +
               gUtil->Cifrar(QStringLiteral("p|ana")) + "\r\n").toUtf8());
    ini.close();
    // Without UserPassWord the password is the settings' default ("" here).
    EXPECT_EQ(LineaDesdeIni(), "@server=SRV; @dbname= EMPRESA; @usuario= ana; @Password= ; @ParametroAdicional=; "
                               "@Caja=1;zeph@");
    ini.remove();
    // With no ini file the line has an empty server and database and a default user.
    EXPECT_EQ(LineaDesdeIni(), "@server=; @dbname= ; @usuario= Quenlor; @Password= ; @ParametroAdicional=; @Caja=1;zeph@");
}

} // namespace

// A start-up that another connection's lock alone stopped ends as an overlap (75), its last
// line naming the lock; one that stopped on its own account ends 1, whatever lock the run met
// before in a step that went on, its last line saying what failed.
TEST_F(Inicio, SoloUnBloqueoAjenoHaceDelInicioFallidoUnSolapamiento)
{
    const struct {
        const char* caso;
        bool bloqueada;        // another connection holds a write on SUCURSAL1 that does not move
        bool esperaAnterior;   // a wait on another database gave up earlier in the run
        bool sinTablaAcceso;   // the access record's table is missing
        int codigo;
        QString fin;           // how the last line begins
    } casos[] = {
        {"a lock alone", true, false, false, 75,
         "Fin del ciclo: no se pudo iniciar el sistema, otra corrida tiene el trabajo: la base de datos SUCURSAL1 sigue "
         "bloqueada por una escritura de otra conexi\u00f3n (se esperaron 1 s); estado 75"},
        {"an earlier lock, then a failure of its own", false, true, true, 1,
         "Fin del ciclo: no se pudo iniciar el sistema: no se pudo registrar el acceso del usuario ADMIN"},
    };
    // Each case starts from fresh files: the database files and their WAL companions are deleted
    // and rebuilt, and any recorded waits are forgotten.
    for (const auto& c : casos) {
        SCOPED_TRACE(c.caso);
        bases::Reiniciar();
        ado::detalle::OlvidarEsperas();
        for (const QString& archivo : QDir(bases::Carpeta()).entryList({"SUCURSAL1.db*", "QL_ESTADISTICAS.db*"}, QDir::Files))
            ASSERT_TRUE(QFile::remove(EnCarpeta(bases::Carpeta(), archivo)));
        bases::CrearNegocio(QStringLiteral("SUCURSAL1"), kUsuarios);
        // The command time-out of the settings: a wait that gives up does so in a second.
        bases::CrearEstadisticas({"INSERT INTO TA_CONFIGURACION (Grupo, Clave, Valor) VALUES ('BaseDeDatos', 'TIMEOUT', '1')"});
        // In WAL mode the start can still read SUCURSAL1 while the other connection's BEGIN
        // IMMEDIATE holds the write lock, so only writing has to wait.
        bases::Ejecutar(QStringLiteral("SUCURSAL1"), QStringLiteral("PRAGMA journal_mode=WAL"));
        if (c.sinTablaAcceso)
            bases::Ejecutar(QStringLiteral("SUCURSAL1"), QStringLiteral("DROP TABLE Control_Acceso"));
        std::unique_ptr<BaseSqlite> escritor;
        if (c.bloqueada) {
            escritor = std::make_unique<BaseSqlite>(EnCarpeta(bases::Carpeta(), QStringLiteral("SUCURSAL1.db")));
            escritor->Correr(QStringLiteral("BEGIN IMMEDIATE"));
        }
        if (c.esperaAnterior)
            ado::detalle::EsperaVencida(QStringLiteral("QL_ESTADISTICAS"),
                                        QStringLiteral("la base de datos QL_ESTADISTICAS sigue bloqueada por una escritura de "
                                                       "otra conexi\u00f3n (se esperaron 1 s)"));
        FinCapturado fin;
        QString cadena;
        ::testing::internal::CaptureStdout();
        const bool iniciado =
            InicializarSistema(false, bases::Linea(QStringLiteral("SUCURSAL1"), QStringLiteral("@ParametroAdicional=AUTO;")),
                               cadena, 3);
        if (!iniciado) {
            // Turns the failed start into the program's end, which throws ProgramaTerminado to the
            // caller.
            EXPECT_THROW(TerminarPorInicioFallido(), ProgramaTerminado);
        }
        const QStringList salida =
            QString::fromLocal8Bit(::testing::internal::GetCapturedStdout()).split('\n', Qt::SkipEmptyParts);
        // The lock is released before the checks, so a failing ASSERT below cannot leave it held
        // for the next case.
        if (escritor)
            escritor->Correr(QStringLiteral("ROLLBACK"));
        ado::detalle::OlvidarEsperas();
        EXPECT_FALSE(iniciado);
        // 75 when only the other connection's lock stopped the start, 1 otherwise; on failure the
        // output and the log are printed.
        EXPECT_EQ(fin.codigo, c.codigo) << salida.join('\n').toStdString() << LogErrores().toStdString();
        ASSERT_FALSE(salida.isEmpty());
        EXPECT_TRUE(salida.last().startsWith(c.fin)) << salida.last().toStdString();
        EXPECT_TRUE(salida.last().endsWith(QStringLiteral("; estado %1").arg(c.codigo))) << salida.last().toStdString();
    }
}
