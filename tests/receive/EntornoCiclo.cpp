/*
 * Prepares, for each test, the databases of a head office: the business database SUCURSAL1 with
 * user ADMIN and its point of sale, the statistics database whose configuration names account
 * C0042 and the control server, and the remote CONTROL database with its procedures and a
 * call-recording table. SetUp also diverts program termination into `terminado`, and TearDown
 * restores the previous handler before resetting the databases. The helpers then build start-up
 * lines, swap procedure bodies for recorders, insert requests, pack branch packages and reach
 * CONTROL again through a test SQL Server.
 */
#include "EntornoCiclo.h"

#include "Ajustes.h"
#include "BasesPrueba.h"
#include "BasesDePrueba.h"
#include "Fixtures.h"
#include "Conexiones.h"
#include "DB_Dll.h"
#include "Inicio.h"
#include "Mensajes.h"
#include "OdbcPrueba.h"
#include "Procesos.h"
#include "Programa.h"
#include "ServidorPrueba.h"
#include "Terminar.h"
#include "ValoresGlobales.h"

#include <QFile>

void EntornoCiclo::SetUp()
{
    // The current test's own folder.
    home = CarpetaPruebaActual();
    // Resets the databases first, so nothing left by a previous test is seen.
    bases::Reiniciar();
    FijarNombrePrograma(QStringLiteral("intercambio"));
    // The user's UNegocio and the point of sale's CODIGO and UNEGOCIO all use the same
    // blank-padded code '   2', and the point of sale names branch '0002' with DBNAME SUCURSAL1.
    bases::CrearNegocio(QStringLiteral("SUCURSAL1"),
                        {QStringLiteral("INSERT INTO TA_USUARIOS (NOMBRE, GRUPO, ADMINISTRADOR, UNegocio, verproforma) "
                                        "VALUES ('ADMIN', 'G', 1, '   2', 0)"),
                         QStringLiteral("INSERT INTO V_TA_TPV (CODIGO, DESCRIPCION, SUCURSAL, DBNAME, UNEGOCIO, Franquicia, intervalo) "
                                        "VALUES ('   2', 'Centro', '0002', 'SUCURSAL1', '   2', 'NO', '60')")});
    const QString servidor = bases::Servidor();
    // GRSERVER is set to bases::Servidor(), so the configured control server is the same place the
    // test databases live. C0042 is the account every request from Solicitud belongs to.
    bases::CrearEstadisticas({QStringLiteral("INSERT INTO TA_CONFIGURACION (Grupo, Clave, Valor) VALUES "
                                             "('DATOS', 'FTP_CODIGOCTA', 'C0042'), ('DATOS', 'GRSERVER', '") +
                              servidor + QStringLiteral("'), ('DATOS', 'GRDBNAME', 'CONTROL'), ('DATOS', 'GRUSER', 'CONTROL')")});
    const QString procedimientos = LeerEsquema(QStringLiteral("remoto-procedimientos.sql"));
    // A missing or empty schema aborts SetUp here, before CONTROL is created without its
    // procedures.
    ASSERT_FALSE(procedimientos.isEmpty());
    // LLAMADAS numbers its rows with an autoincrement key, so ordering by N gives the order in
    // which recorded procedures were called.
    bases::Crear(QStringLiteral("CONTROL"), QStringLiteral("remoto.sql"),
                 {procedimientos,
                  QStringLiteral("CREATE TABLE LLAMADAS (N INTEGER PRIMARY KEY AUTOINCREMENT, ARGS text)")});
    gRutaRar = Herramienta(QStringLiteral("rar"));
    // The previous handler is kept for TearDown. The new one captures `this`, so it must not
    // outlive the fixture.
    anterior_ = ReemplazarTerminarPrograma([this](int codigo) { terminado = codigo; });
}

void EntornoCiclo::TearDown()
{
    // Restored first, because the handler in place refers to this fixture.
    ReemplazarTerminarPrograma(anterior_);
    bases::Reiniciar();
    gRutaRar.clear();
    FijarNombrePrograma(QString());
}

QString EntornoCiclo::Linea(const QString& parametro) const
{
    // An empty parameter adds nothing to the line; "1" adds "@ParametroAdicional=1;".
    return bases::Linea(QStringLiteral("SUCURSAL1"),
                        parametro.isEmpty() ? QString() : QStringLiteral("@ParametroAdicional=") + parametro + QLatin1Char(';'));
}

void EntornoCiclo::Arrancar(const QString& parametro)
{
    QString cadena;
    // The out string `cadena` is discarded. ASSERT_TRUE only leaves this helper, so callers wrap
    // it in ASSERT_NO_FATAL_FAILURE to stop the test.
    ASSERT_TRUE(InicializarSistema(false, Linea(parametro), cadena, 3));
}

void EntornoCiclo::Desatendido()
{
    Mensajes::FijarModo(Mensajes::Modo::Desatendido);
    gParametroAdicional = QStringLiteral("1");
}

void EntornoCiclo::Grabadora(const QString& procedimiento, int argumentos)
{
    QStringList partes;
    // For 2 arguments the body becomes "INSERT INTO LLAMADAS (ARGS) VALUES (ifnull(?1, '<NULL>')
    // || '|' || ifnull(?2, '<NULL>'))". A null argument is recorded as <NULL>, since a NULL in SQL
    // concatenation would make the whole ARGS NULL.
    for (int i = 1; i <= argumentos; ++i)
        partes << QStringLiteral("ifnull(?%1, '<NULL>')").arg(i);
    const QString cuerpo = QStringLiteral("INSERT INTO LLAMADAS (ARGS) VALUES (") + partes.join(QStringLiteral(" || '|' || ")) +
                           QLatin1Char(')');
    QString literal = cuerpo;
    // The body is stored inside a quoted SQL literal, so its own quotes are doubled.
    literal.replace(QLatin1String("'"), QLatin1String("''"));
    // Deleting first leaves exactly one row per procedure name, whether or not a body already
    // existed.
    Sql(QStringLiteral("CONTROL"), QStringLiteral("DELETE FROM PROCEDIMIENTOS WHERE NOMBRE = '") + procedimiento +
                                       QStringLiteral("'; INSERT INTO PROCEDIMIENTOS (NOMBRE, CUERPO) VALUES ('") +
                                       procedimiento + QStringLiteral("', '") + literal + QStringLiteral("')"));
}

QStringList EntornoCiclo::Llamadas() const
{
    // Ordered by N, so the list follows call order.
    return Filas(QStringLiteral("CONTROL"), QStringLiteral("SELECT ARGS FROM LLAMADAS ORDER BY N"));
}

void EntornoCiclo::Sql(const QString& base, const QString& sql) const
{
    bases::Ejecutar(base, sql);
}

QStringList EntornoCiclo::Filas(const QString& base, const QString& sql) const
{
    return bases::Lineas(base, sql);
}

long EntornoCiclo::Solicitud(const QString& ruta, const QString& archivo, const QString& fechaHora)
{
    // Only `archivo` has its quotes doubled before being spliced into the statement.
    Sql(QStringLiteral("CONTROL"),
        QStringLiteral("INSERT INTO CONTROL_ENVIO (IDCliente, Archivo, Ruta, FechaHora, Pendiente, Tipo) VALUES ('C0042', '") +
            QString(archivo).replace(QLatin1String("'"), QLatin1String("''")) + QStringLiteral("', '") + ruta +
            QStringLiteral("', '") + fechaHora + QStringLiteral("', 1, 'A')"));
    // The new request's ID is read back as the highest ID in CONTROL_ENVIO.
    return bases::Valor(QStringLiteral("CONTROL"), QStringLiteral("SELECT MAX(ID) FROM CONTROL_ENVIO")).toLong();
}

QString EntornoCiclo::PaqueteNormal(const QString& archivo, int transmision, const QByteArray& quien) const
{
    // The transmission number as text, repeated in all three files. With the default 15,
    // Control.dat's second line is "15", Log.dat starts "15,T,TA_PAISES" and the TA_PAISES row's
    // third column is 15.
    const QByteArray n = QByteArray::number(transmision);
    // Control.dat holds a header line, the transmission, `quien`, two dates, a path and then
    // SUCURSAL1 on line seven, the line BaseTransmitida returns.
    return PaqueteDeSucursal(
        archivo, {{QStringLiteral("Control.dat"),
                   "Trasmision\r\n" + n + "\r\n" + quien + "\r\n01/11/2026\r\n30/11/2026\r\nC:\\TMPSINCROAUTOMATICA\\Control.dat\r\n"
                   "SUCURSAL1\r\nTA_PAISES\r\nCODIGO | NOMBRE | TRANSMISION\r\n\r\n"},
                  {QStringLiteral("Log.dat"), n + ",T,TA_PAISES,,,0,0\r\n"},
                  {QStringLiteral("TA_PAISES.dat"), "  1\tArgentina\t" + n + "\t\r\n"}});
}

void EntornoCiclo::ControlEnServidorPrueba(ServidorPrueba& servidor)
{
    // The test server works over the same database folder, so it sees the data SetUp created.
    servidor.GuardarBasesEn(bases::Carpeta());
    // Appends an ODBC section naming the test driver to the settings file, which must open for
    // append or the helper stops.
    QFile ini(Ajustes::Archivo());
    ASSERT_TRUE(ini.open(QIODevice::Append));
    ini.write("\r\n[ODBC]\r\nSQLServer=" + ControladorOdbcPrueba().toUtf8() + "\r\n");
    ini.close();
    gServidorRemoto = QStringLiteral("prueba");
    // Connects under the server name "prueba" with the existing remote database, user and password
    // globals.
    ASSERT_TRUE(ConectarServidorRemoto(gServidorRemoto, gBaseRemota, gUsuarioRemoto, gClaveRemota, {}, {}));
    // Confirms the new connection speaks the SQL Server dialect rather than the one SetUp's
    // databases use directly.
    ASSERT_EQ(gDBRemota->gCnn.Dialecto(), ado::Motor::SqlServer);
}
