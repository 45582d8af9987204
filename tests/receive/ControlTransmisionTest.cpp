// The control rows: the receiver's accounting totals reported after a reception, the
// procedure that keeps sender's and receiver's figures on one row, and the franchise rows'
// correction and copy into the business database.
#include "BasesDePrueba.h"
#include "BasesPrueba.h"
#include "EntornoCiclo.h"

#include "Arriendo.h"
#include "Conexiones.h"
#include "DB_Dll.h"
#include "Esperas.h"
#include "Fixtures.h"
#include "LogError.h"
#include "Pasos.h"

#include <QDir>
#include <QFile>

#include <memory>

class Control : public EntornoCiclo {};

TEST_F(Control, ReceivedTotalsByAccountOrTypeReachTheServer)
{
    Arrancar();
    Desatendido();
    Grabadora("sp_ActualizaControlTransmision", 13);
    const QString asiento = "INSERT INTO MV_ASIENTOS (PERIODO, TIPO_REG, MES_OPERATIVO, [NUMERO ASIENTO], SECUENCIA, CUENTA, "
                            "FECHA, TC, SUCURSAL, NUMERO, LETRA, [DEBE-HABER], IMPORTE, UNEGOCIO) VALUES ";
    Sql("SUCURSAL1", asiento + "(2026, 'N', 12, 1, 1, '1105', '2026-12-01 00:00:00', 'FAC', '0002', '1', 'A', 'D', 100, '   2'),"
                               "(2026, 'N', 12, 1, 2, '1105', '2026-12-01 00:00:00', 'FAC', '0002', '1', 'A', 'H', 40, '   2'),"
                               "(2026, 'N', 12, 2, 1, '1105', '2026-12-01 00:00:00', 'FAC', '0009', '1', 'A', 'D', 7, '   2')");
    const QString control = "INSERT INTO MV_TRANSMISIONESCTROL (IDCLIENTE, TPV, TABLA, idSincro, FECHA, CODIGO, UNEGOCIO, "
                            "SUCURSAL, TRANSMISION) VALUES ";
    Sql("CONTROL", control + "('C0042', '   2', 'Asientos', 7, '2026-12-01 00:00:00', '1105', '2', '0002', 15),"
                             "('C0042', '   2', 'Asientos', 7, '2026-12-01 00:00:00', 'FAC', '   2', '0002', 15),"
                             "('C0042', '   2', 'Asientos', 7, '2026-12-02 00:00:00', '1105', '   2', '0002', 15),"
                             "('C0042', '   2', 'Asientos', 7, '2026-12-01 00:00:00', '1105', '   2', '0002', NULL),"
                             "('C0042', '   2', 'Asientos', 8, '2026-12-01 00:00:00', '1105', '   2', '0002', 15),"
                             "('C0099', '   2', 'Asientos', 7, '2026-12-01 00:00:00', '1105', '   2', '0002', 15)");
    FrmRecepcionC5 f;
    f.CargarControlFTP("   2", 7);
    // The dates travel as dd/mm/yyyy literals, which reach the body as the stored ISO text.
    EXPECT_EQ(Llamadas(), QStringList({"V|C0042-7|2026-12-01 00:00:00|   2|0|0|60|2|0002|1105|   2|Asientos|15",
                                       "V|C0042-7|2026-12-01 00:00:00|   2|0|0|100|1|0002|FAC|   2|Asientos|15",
                                       "V|C0042-7|2026-12-02 00:00:00|   2|0|0|0|0|0002|1105|   2|Asientos|15"}));
    QFile log(ArchivoLogErrores());
    ASSERT_TRUE(log.open(QIODevice::ReadOnly));
    EXPECT_TRUE(log.readAll().contains("CargarControlFTP"));

    // A cycle whose lease another computer took over reports nothing more.
    Arriendo ciclo = Arriendo::Tomar(gDBPrincipal->gCnn, "CICLO");
    ASSERT_TRUE(ciclo.Tomado());
    Sql("SUCURSAL1", "UPDATE QL_ARRIENDOS SET DUENO = 'caja-2|b|n|1|1|1' WHERE NOMBRE = 'CICLO'");
    f.ArriendoCiclo = &ciclo;
    f.CargarControlFTP("   2", 7);
    EXPECT_EQ(Llamadas().size(), 3);
}

// Every row's report failing: a control server another connection's write holds fails the
// first after its wait and every other at once, which the routine tells once, naming itself
// and the database, then counts in one line; a refusal of each row is told row by row.
TEST_F(Control, ALockHeldOnTheServerIsToldOnceAndCountedOtherFailuresEachTime)
{
    const struct {
        const char* caso;
        bool bloqueada;
        QStringList lineas;   // the log's lines, from "Mensaje " on
    } casos[] = {
        {"held by another write", true,
         {"La base de datos CONTROL sigue bloqueada por una escritura de otra conexi\u00f3n (database is locked)",
          "3 veces m\u00e1s: La base de datos CONTROL sigue bloqueada por una escritura de otra conexi\u00f3n (database is locked)"}},
        {"refused", false, QStringList(4, "no such table: NO_EXISTE")},
    };
    for (const auto& c : casos) {
        SCOPED_TRACE(c.caso);
        ado::detalle::OlvidarEsperas();
        QFile::remove(ArchivoLogErrores());
        Arrancar();
        Desatendido();
        Sql("CONTROL", "DELETE FROM MV_TRANSMISIONESCTROL");
        Sql("CONTROL", "INSERT INTO MV_TRANSMISIONESCTROL (IDCLIENTE, TPV, TABLA, idSincro, FECHA, CODIGO, UNEGOCIO, SUCURSAL, "
                       "TRANSMISION) VALUES ('C0042', '   2', 'Asientos', 7, '2026-12-01 00:00:00', '1105', '   2', '0002', 15),"
                       "('C0042', '   2', 'Asientos', 7, '2026-12-02 00:00:00', '1105', '   2', '0002', 15),"
                       "('C0042', '   2', 'Asientos', 7, '2026-12-03 00:00:00', '1105', '   2', '0002', 15),"
                       "('C0042', '   2', 'Asientos', 7, '2026-12-04 00:00:00', '1105', '   2', '0002', 15)");
        Grabadora("sp_ActualizaControlTransmision", 13);
        if (!c.bloqueada)
            Sql("CONTROL", "UPDATE PROCEDIMIENTOS SET CUERPO = 'INSERT INTO NO_EXISTE VALUES (?1)' "
                           "WHERE NOMBRE = 'sp_ActualizaControlTransmision'");
        ASSERT_TRUE(ConectarServidorRemoto(gServidorRemoto, gBaseRemota, gUsuarioRemoto, gClaveRemota, {}, {}));
        std::unique_ptr<BaseSqlite> escritor;
        if (c.bloqueada) {
            // The run met the writer once already and gave its wait up (a second here, not two
            // minutes): every later statement on the server fails at once.
            gDBRemota->gCnn.SetCommandTimeout(1);
            escritor = std::make_unique<BaseSqlite>(QDir(bases::Carpeta()).filePath("CONTROL.db"));
            escritor->Correr("BEGIN IMMEDIATE");
            gDBRemota->EjecutaConsultaSQL("UPDATE CONTROL_ENVIO SET Pendiente = Pendiente WHERE 1 = 0");
            ASSERT_TRUE(ado::FalloPorBloqueo(gDBRemota->gCnn.Errors()));
        }
        {
            FrmRecepcionC5 f;
            f.CargarControlFTP("   2", 7);
        }
        if (escritor)
            escritor->Correr("ROLLBACK");
        ado::detalle::OlvidarEsperas();
        QStringList lineas;
        for (const QString& l : QString::fromLatin1(LeerArchivo(ArchivoLogErrores())).split("\r\n", Qt::SkipEmptyParts)) {
            EXPECT_TRUE(l.contains(" Rutina: - CargarControlFTP Mensaje ")) << l.toStdString();
            lineas << l.section(" Mensaje ", 1).section(" Respondi\u00f3 :", 0, 0);
        }
        EXPECT_EQ(lineas, c.lineas);
        EXPECT_EQ(Llamadas(), QStringList());
    }
}

TEST_F(Control, SenderAndReceiverMeetOnOneRemoteRow)
{
    Arrancar();
    DB_Dll& remota = *gDBRemota;
    ASSERT_TRUE(bases::Valor("CONTROL", "SELECT COUNT(*) FROM PROCEDIMIENTOS WHERE NOMBRE = 'sp_ActualizaControlTransmision'") == "1");
    ASSERT_TRUE(ConectarServidorRemoto(gServidorRemoto, gBaseRemota, gUsuarioRemoto, gClaveRemota, {}, {}));
    remota.EjecutaConsultaSQL(" exec sp_ActualizaControlTransmision 'T','C-0042-7','01/12/2026','   2',60,'2',0,0,"
                              "'0002','1105','   2','Asientos',15");
    EXPECT_EQ(remota.gCnn.Errors().Count(), 0);
    remota.EjecutaConsultaSQL(" exec sp_ActualizaControlTransmision 'V','C-0042-7','01/12/2026','   2',0,0,55.5,2,"
                              "'0002','1105','   2','Asientos',15");
    EXPECT_EQ(remota.gCnn.Errors().Count(), 0);
    EXPECT_EQ(Filas("CONTROL", "SELECT IDCLIENTE, idSincro, TIPO, substr(FECHA, 1, 10), TPV, IMPORTETPV, REGISTROSTPV, IMPORTE, "
                               "REGISTROS, SINCRONIZADO FROM MV_TRANSMISIONESCTROL"),
              QStringList({"C-0042|7|T|2026-12-01|   2|60|2|55.5|2|0"}));
}

TEST_F(Control, FranchiseRowsAreCorrectedThenCopiedAndMarked)
{
    Arrancar();
    Desatendido();
    // Local franchise cash of account 1105 at point of sale "12" (and of another point of sale).
    Sql("SUCURSAL1", "INSERT INTO TMP_CAJA_FRANQUICIA (CUENTA, FECHA, IDCAJAS, CODIGOTPV, DESCRIPCION, SALDO) VALUES "
                     "('1105', '2026-12-01 00:00:00', '   1', '12', 'Caja', 50),"
                     "('1105', '2026-12-01 00:00:00', '   1', '12x', 'Caja', 999),"
                     "('FALLA', '2026-12-01 00:00:00', '   1', '12', 'Caja', 5)");
    // An existing local copy of the apostrophe row, and a local insert that fails.
    Sql("SUCURSAL1", "INSERT INTO MV_TRANSMISIONESCTROL (TIPO, TRANSMISION, UNEGOCIO, TABLA, FECHA, CODIGO, SUCURSAL, IMPORTE, "
                     "IMPORTETPV, REGISTROS, REGISTROSTPV, TPV, PDV_ORG) VALUES "
                     "('X', 15, 'U', 'Otra', '2026-12-01 00:00:00', 'O''Brien', 'S''1', 1, 1, 1, 1, '  12', 'P')");
    Sql("SUCURSAL1", "CREATE TRIGGER falla BEFORE INSERT ON MV_TRANSMISIONESCTROL WHEN NEW.CODIGO = 'FALLA' "
                     "BEGIN SELECT RAISE(ABORT, 'no'); END");
    const QString control = "INSERT INTO MV_TRANSMISIONESCTROL (IDCLIENTE, TIPO, TRANSMISION, UNEGOCIO, TABLA, FECHA, CODIGO, "
                            "SUCURSAL, IMPORTE, IMPORTETPV, REGISTROS, REGISTROSTPV, TPV, PDV_ORG, SINCRONIZADO) VALUES ";
    Sql("CONTROL", control +
                       "('C0042', 'T', 15, '   1', ' caja ', '2026-12-01 00:00:00', '1105', '0002', 0, 50, 0, 2, '12', 'P', 0),"
                       "('C0042', 'T', 15, '   1', 'F_MOV', '2026-12-01 00:00:00', 'FAC', '0002', 10, 10, 3, 3, '12', 'P', NULL),"
                       "('C0042', 'T', 15, '   1', 'Asientos', '2026-12-01 00:00:00', 'O''Brien', 'S''1', 9, 8, 7, 6, '12', 'Q', 0),"
                       "('C0042', 'T', 15, '   1', 'CAJA', '2026-12-01 00:00:00', 'FALLA', '0002', 0, 9, 0, 1, '12', 'P', 0),"
                       "('C0042', 'T', 15, '   1', 'Asientos', '2026-12-01 00:00:00', 'SIN', '0002', NULL, 4, 1, 1, '12', 'P', 0),"
                       "('C0099', 'T', 15, '   1', 'CAJA', '2026-12-01 00:00:00', '1105', '0002', 0, 9, 0, 1, '12', 'P', 0)");
    // The refused row fails the step, told with the database's words; the others are done.
    FilasControlRechazadas rechazadas;
    EXPECT_FALSE(SincronizaControlFranquicia(rechazadas));
    const QString log = QString::fromLatin1(LeerArchivo(ArchivoLogErrores()));
    EXPECT_EQ(log.count("no se pudo copiar"), 1) << log.toStdString();
    EXPECT_TRUE(log.contains("la fila de control de la transmision 15, sucursal 0002, codigo FALLA, no se pudo copiar: ")) << log.toStdString();
    EXPECT_EQ(Filas("CONTROL", "SELECT CODIGO, IMPORTE, REGISTROS, SINCRONIZADO FROM MV_TRANSMISIONESCTROL ORDER BY ID"),
              QStringList({"1105|50|1|1",          // recomputed from the local cash
                           "FAC|10|3|1",           // amounts agree: only copied
                           "O'Brien|9|7|1",        // copied as an update
                           "FALLA|5|1|0",          // corrected, but its copy failed: unmarked
                           "SIN||1|1",             // a missing amount is copied as 0
                           "1105|0|0|0"}));        // another account: untouched
    EXPECT_EQ(Filas("SUCURSAL1", "SELECT TIPO, UNEGOCIO, TABLA, CODIGO, SUCURSAL, IMPORTE, IMPORTETPV, REGISTROS, REGISTROSTPV, "
                                 "TPV, PDV_ORG FROM MV_TRANSMISIONESCTROL ORDER BY CODIGO"),
              QStringList({"T|   1| caja |1105|0002|50|50|1|2|  12|P",
                           "T|   1|F_MOV|FAC|0002|10|10|3|3|  12|P",
                           "X|U|Otra|O'Brien|S'1|9|8|7|6|  12|P",
                           "T|   1|Asientos|SIN|0002|0|4|1|1|  12|P"}));
}
