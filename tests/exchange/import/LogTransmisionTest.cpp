// Reception log rows: one row per table, voucher type and date, counting stored records.
#include "BaseRecepcion.h"
#include "DB_Dll.h"
#include "LogTransmision.h"
#include "Mensajes.h"

#include <gtest/gtest.h>

namespace {

class LogRecepcion : public ::testing::Test {
protected:
    void SetUp() override
    {
        CrearBaseNegocio("NEGOCIO", {
            "CREATE TABLE PRUEBA (ID INTEGER PRIMARY KEY, TC varchar(30), Fecha datetime, "
            "Importe money, [DEBE-HABER] char(1))",
            "CREATE TABLE SINCLAVE (ID INTEGER PRIMARY KEY, NOMBRE varchar(30))",
            "CREATE TRIGGER RECHAZO BEFORE INSERT ON MV_TRANSMISIONESLOG WHEN NEW.TABLA = 'RECHAZADA' "
            "BEGIN SELECT RAISE(ABORT, 'fila rechazada'); END"});
        AbrirPrincipal("NEGOCIO");
        InicializaEstadisticas(estado.Estadisticas);
        estado.NroTransmisionOrigen = "15";
        vista.FijarTextoCampo("Transmision", " 7 ");
    }
    void TearDown() override { gDBPrincipal.Liberar(); }

    // Adds the record to PRUEBA and counts it as stored in `tabla`.
    void Contar(const QString& tabla, const QString& valores)
    {
        Ejecutar("NEGOCIO", "INSERT INTO PRUEBA (TC, Fecha, Importe, [DEBE-HABER]) VALUES (" + valores + ")");
        ado::Recordset rs = gDBPrincipal->AbrirRecordset("SELECT * FROM PRUEBA WHERE ID = (SELECT MAX(ID) FROM PRUEBA)");
        ASSERT_FALSE(rs.EOF_());
        ActualizaLogTransmision(estado, vista, tabla, rs);
    }

    std::vector<QStringList> Log()
    {
        return Filas("NEGOCIO", "SELECT NRO, NRORECEP, TIPO, TABLA, TC, FECHA, REGISTROS, IMPORTE "
                                "FROM MV_TRANSMISIONESLOG ORDER BY ID");
    }

    EstadoRecepcion estado;
    VistaEnMemoria vista;
};

TEST_F(LogRecepcion, RecordsOfOneTypeAndDateShareOneRow)
{
    Contar("V_MV_CPTE", "'FC', '2026-11-05 00:00:00', 10.5, NULL");
    Contar("V_MV_CPTE", "'FC', '2026-11-05 00:00:00', 2.25, NULL");
    Contar("V_MV_CPTE", "'FC', '2026-11-05 10:30:00', 1, NULL");
    Contar("V_MV_CPTE", "'O''Higgins', '2026-11-05 00:00:00', 4, NULL");
    Contar("V_MV_CPTE", "'O''Higgins', '2026-11-05 00:00:00', 4, NULL");
    const auto filas = Log();
    ASSERT_EQ(filas.size(), 3u);
    EXPECT_EQ(filas[0], QStringList({"15", "7", "R", "V_MV_CPTE", "FC", "2026-11-05 00:00:00", "2", "12.75"}));
    // The layer stores date-like literals as ISO dates, the sent rows' FECHA included.
    EXPECT_EQ(filas[1][5], "2026-11-05 10:30:00");
    EXPECT_EQ(filas[2][4], "O'Higgins");
    EXPECT_EQ(filas[2][6], "2");
    EXPECT_EQ(filas[2][7], "8");
    // These rows carry no sent figures: null, never a 0 the result sheet would show as sent.
    EXPECT_EQ(Filas("NEGOCIO", "SELECT COUNT(*) FROM MV_TRANSMISIONESLOG WHERE REGISTROSENVIADOS IS NULL "
                               "AND IMPORTEENVIADO IS NULL")[0][0], "3");
}

TEST_F(LogRecepcion, CreditEntriesCountWithoutAmount)
{
    Contar("mv_asientos", "'AS', NULL, 30, 'h'");   // the first entry of its key is a credit
    Contar("MV_ASIENTOS", "'AS', NULL, 30, 'd'");
    Contar("MV_ASIENTOS", "'AS', NULL, 5, 'H'");
    Contar("PRUEBA", "'AS', NULL, 5, 'H'");          // the rule is only the entries'
    const auto filas = Log();
    ASSERT_EQ(filas.size(), 2u);
    EXPECT_EQ(filas[0][6], "3");
    EXPECT_EQ(filas[0][7], "30");
    EXPECT_EQ(filas[1][7], "5");
}

TEST_F(LogRecepcion, ATableWithoutTypeAndDateMeetsItsSentRow)
{
    Ejecutar("NEGOCIO", "INSERT INTO MV_TRANSMISIONESLOG (NRO, NRORECEP, TIPO, TABLA, TC, FECHA, REGISTROS, "
                        "IMPORTE, REGISTROSENVIADOS, IMPORTEENVIADO) VALUES ('15', '7', 'R', 'SINCLAVE', '', '', 0, 0, 2, 0)");
    Contar("SINCLAVE", "NULL, NULL, NULL, NULL");   // null TC and date count as a table without them
    Contar("SINCLAVE", "NULL, NULL, NULL, NULL");
    const auto filas = Log();
    ASSERT_EQ(filas.size(), 1u);
    EXPECT_EQ(filas[0][6], "2");
    EXPECT_EQ(filas[0][7], "0");
}

TEST_F(LogRecepcion, ARefusedStatementPostsAnErrorWithoutABox)
{
    Contar("RECHAZADA", "'FC', NULL, 1, NULL");
    EXPECT_TRUE(Log().empty());
    const EstadisticaTabla& sobrante = estado.Estadisticas[SlotSobrante];
    ASSERT_EQ(sobrante.Errores.size(), 1);
    EXPECT_TRUE(sobrante.Errores[0].contains("fila rechazada")) << sobrante.Errores[0].toStdString();
    EXPECT_TRUE(Mensajes::Preguntas().empty());
}

} // namespace

namespace {

TEST_F(LogRecepcion, AnUnreadableRecordGoesToTheErrorBox)
{
    const struct { int respuesta; size_t filas; } casos[] = {
        {vbIgnore, 1},   // the columns are passed over: the record counts under empty TC and date
        {vbAbort, 0},    // any other answer leaves the record uncounted
    };
    for (const auto& c : casos) {
        SCOPED_TRACE(c.respuesta);
        Ejecutar("NEGOCIO", "DELETE FROM MV_TRANSMISIONESLOG");
        Mensajes::Responder(c.respuesta);
        ado::Recordset cerrado;   // never opened: reading its columns fails
        ActualizaLogTransmision(estado, vista, "PRUEBA", cerrado);
        EXPECT_EQ(Log().size(), c.filas);
        ASSERT_FALSE(Mensajes::Preguntas().empty());
        EXPECT_TRUE(Mensajes::Preguntas().back().texto.startsWith("Ha ocurrido el Siguiente Error"))
            << Mensajes::Preguntas().back().texto.toStdString();
    }
}

} // namespace
