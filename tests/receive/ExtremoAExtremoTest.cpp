// The whole unattended road under a host program's name: the real FTP client against a real
// FTP server, a package packed by our own archiver, the real import and both procedure bodies.
#include "ArranqueRecepcion.h"
#include "BasesDePrueba.h"
#include "EntornoCiclo.h"

#include "Fixtures.h"
#include "Mensajes.h"
#include "Programa.h"
#include "Servidores.h"
#include "ValoresGlobales.h"

#include <QTemporaryDir>

class ExtremoAExtremo : public EntornoCiclo {};

TEST_F(ExtremoAExtremo, HostNameRunReceivesReconcilesClosesAndCopies)
{
    ASSERT_NO_FATAL_FAILURE(InstalarHerramienta("qlftp"));
    // The start-up looks for the archiver in the program folder, as for the transfer client.
    ASSERT_NO_FATAL_FAILURE(InstalarHerramienta("rar"));
    QTemporaryDir raiz;
    ServidorFtp servidor(raiz.path(), "central", "clave secreta");
    const int puerto = servidor.Puerto();
    ASSERT_GT(puerto, 0) << servidor.Diagnostico().toStdString();
    Sql("QL_ESTADISTICAS", "INSERT INTO TA_CONFIGURACION (Grupo, Clave, Valor) VALUES ('DATOS', 'FTP_SERVER', '127.0.0.1:" +
                               QString::number(puerto) + "'), ('DATOS', 'FTP_USER', 'central'), "
                               "('DATOS', 'FTP_PASS', 'clave secreta')");

    // A branch answered a request with its package, and reported its own figures of one day.
    PaqueteNormal(raiz.filePath("Clientes/C0042/0002-SUCURSAL1/Archivos_2026121.Rar"));
    const long id = Solicitud("0002-SUCURSAL1", "Archivos_2026121.Rar");
    const QString sincro = QString::number(id);
    // Another branch's request whose archive is not on the server.
    Sql("CONTROL", "INSERT INTO CONTROL_ENVIO (IDCliente, Archivo, Ruta, FechaHora, Pendiente, Tipo) VALUES "
                   "('C0042', 'no-esta.Rar', '0003-SUCURSAL2', '2026-12-14 10:00:00', 1, 'A')");
    // What the sender's call leaves: its figures and TIPO on a new row of the synchronisation.
    Sql("CONTROL", "INSERT INTO MV_TRANSMISIONESCTROL (IDCLIENTE, idSincro, TIPO, TABLA, FECHA, CODIGO, SUCURSAL, TPV, UNEGOCIO, "
                   "TRANSMISION, IMPORTETPV, REGISTROSTPV, SINCRONIZADO) VALUES ('C0042', " + sincro +
                       ", 'T', 'Asientos', '2026-12-01 00:00:00', '1105', '0002', '   2', '   2', 15, 60, 2, 0)");
    Sql("SUCURSAL1", "INSERT INTO MV_ASIENTOS (PERIODO, TIPO_REG, MES_OPERATIVO, [NUMERO ASIENTO], SECUENCIA, CUENTA, FECHA, "
                     "TC, SUCURSAL, NUMERO, LETRA, [DEBE-HABER], IMPORTE, UNEGOCIO) VALUES "
                     "(2026, 'N', 12, 1, 1, '1105', '2026-12-01 00:00:00', 'FAC', '0002', '1', 'A', 'D', 100, '   2'),"
                     "(2026, 'N', 12, 1, 2, '1105', '2026-12-01 00:00:00', 'FAC', '0002', '1', 'A', 'H', 40, '   2')");

    FijarNombrePrograma("quintrelo");
    FrmRecepcionC5 f;
    f.LineaArranque = Linea();
    f.Load();
    EXPECT_EQ(terminado, -1);
    EXPECT_EQ(Mensajes::ModoActual(), Mensajes::Modo::Desatendido);   // no box can be shown

    EXPECT_EQ(Filas("CONTROL", "SELECT Archivo, Pendiente FROM CONTROL_ENVIO ORDER BY ID"),
              QStringList({"Archivos_2026121.Rar|0", "no-esta.Rar|1"}));
    // The sender's and the receiver's figures on one row, copied into the business database.
    EXPECT_EQ(Filas("CONTROL", "SELECT TIPO, IMPORTETPV, REGISTROSTPV, IMPORTE, REGISTROS, SINCRONIZADO FROM MV_TRANSMISIONESCTROL"),
              QStringList({"T|60|2|60|2|1"}));
    EXPECT_EQ(Filas("SUCURSAL1", "SELECT CODIGO, IMPORTETPV, REGISTROSTPV, IMPORTE, REGISTROS, TPV FROM MV_TRANSMISIONESCTROL"),
              QStringList({"1105|60|2|60|2|   2"}));
    // One request could not be downloaded: the run reports it.
    EXPECT_EQ(CerrarCorridaDesatendida(f), 1);
}
