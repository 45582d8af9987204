// Marking the ticked tables as transmitted, on one seeded database: which tables each tick
// reaches, in which order, and which rows stay as they were.
#include "EnvioC4.h"

#include "BaseExportacion.h"
#include "DB_Dll.h"
#include "Dll_Display.h"
#include "EntornoEnvio.h"
#include "Fixtures.h"
#include "Lbf_CtrlDisplay.h"
#include "Mensajes.h"

#include <QFile>
#include <QLabel>

#include <gtest/gtest.h>

// Gives the tests one call into EnvioC4::MarcarTransmitidos, run on an envio set up through its
// lists and the view's boxes.
struct PruebaMarcado {
    static void Marcar(EnvioC4& envio) { envio.MarcarTransmitidos(); }
};

namespace {

// The sending window's stand-in that also records the progress strip.
class VistaMarcado : public VistaEnvioPrueba {
public:
    // Counts the calls that showed the progress strip; a call that hides it adds nothing.
    int estirasMostradas = 0;
    // Holds the last state asked for; the tests expect it false once marking ends, so the last
    // call must have hidden the strip.
    bool estiraVisible = false;
    // Each strip text in the order it was drawn, such as "MA_CUENTAS Actualizando: 1 DE 2".
    QStringList textos;
    void MostrarPicMsg(bool v) override { estirasMostradas += v ? 1 : 0; estiraVisible = v; }
    // The percentage is not checked, but every draw must be red (0xFF0000).
    void DibujarPorcentajePicMsg(double, quint32 color, const QString& t) override
    {
        EXPECT_EQ(color, 0xFF0000u);
        textos << t;
    }
};

// These are the tables that get a trigger and that Marcas() reads, in this order. The order fixes
// how Marcas() lists rows and so how each case writes its changes, while the order tables are
// marked in comes from ORDEN_MARCADO.
const char* const kTablasOrden[] = {"MV_ASIENTOS", "MV_ASIENTOSCCOSTO", "MA_CUENTAS", "V_MV_CPTE", "V_TA_CPTE",
                                    "TA_COMPROBANTES", "V_MV_CPTE_OBSERV", "C_MV_CPTE", "C_MV_CPTE_OBSERV",
                                    "TA_ESTADOS", "V_TA_UNIDAD", "V_MV_STOCK"};

// Untransmitted rows (0 and NULL) and rows of transmission 7 in the tables the walk reaches.
// Triggers note the order in which tables are marked.
QStringList Semilla()
{
    // Rows left at 7 must never change. MA_CUENTAS 'D''OR' holds an apostrophe.
    // AUX_MV_APLICACION_TR already records application 2 under transmission 5.
    QStringList s = {
        "CREATE TABLE ORDEN_MARCADO (N INTEGER PRIMARY KEY AUTOINCREMENT, TABLA varchar(40))",
        "INSERT INTO MA_CUENTAS (CODIGO, TRANSMISION) VALUES ('1.1', 0), ('D''OR', NULL), ('1.7', 7)",
        // Entries: in the date range, outside it, and one of transmission 7 that shares the first
        // six keys of the first (another voucher type).
        "INSERT INTO MV_ASIENTOS (PERIODO, TIPO_REG, MES_OPERATIVO, [NUMERO ASIENTO], SECUENCIA, CUENTA, FECHA, TC,"
        " SUCURSAL, NUMERO, LETRA, [DEBE-HABER], TRANSMISION) VALUES"
        " (2021, 'N', 11, 1, 1, '1.1', '2021-11-01 00:00:00', 'FV', '0001', '1', 'A', 'D', 0),"
        " (2021, 'N', 11, 2, 1, 'D''OR', '2021-11-01 00:00:00', 'FV', '0001', '2', 'A', 'D', NULL),"
        " (2021, 'N', 12, 3, 1, '1.1', '2021-12-05 00:00:00', 'FV', '0001', '3', 'A', 'D', 0),"
        " (2021, 'N', 11, 1, 1, '1.1', '2021-11-01 00:00:00', 'NC', '0001', '1', 'A', 'D', 7)",
        "INSERT INTO MV_ASIENTOSCCOSTO (PERIODO, MES_OPERATIVO, [NUMERO ASIENTO], CUENTA, SECUENCIA, CCOSTO, TIPO_REG,"
        " TRANSMISION) VALUES (2021, 12, 3, '1.1', 1, 'C1', 'N', 0), (2021, 11, 1, '1.1', 1, 'C1', 'N', 7)",
        "INSERT INTO V_MV_CPTE (TC, IDCOMPROBANTE, FECHA, TRANSMISION) VALUES ('FV', '1', '2021-11-01 00:00:00', 0),"
        " ('FV', '2', '2021-11-01 00:00:00', 7)",
        "INSERT INTO V_MV_CPTE_OBSERV (TC, IDCOMPROBANTE, SECUENCIA, TRANSMISION) VALUES ('FV', '1', 1, NULL)",
        "INSERT INTO C_MV_CPTE (TC, IDCOMPROBANTE, CUENTA, FECHA, TRANSMISION) VALUES ('FC', '1', '1.1', '2021-11-01 00:00:00', 0)",
        "INSERT INTO C_MV_CPTE_OBSERV (TC, IDCOMPROBANTE, CUENTA, TIPO_OBS, TRANSMISION) VALUES ('FC', '1', '1.1', 'A', 0)",
        "INSERT INTO V_TA_CPTE (CODIGO, TRANSMISION) VALUES ('FV', 0), ('NC', 7)",
        "INSERT INTO TA_COMPROBANTES (CODIGO, TRANSMISION) VALUES ('FV', NULL)",
        "INSERT INTO TA_ESTADOS (CODIGO, TRANSMISION) VALUES ('01', 0), ('02', 7)",
        "INSERT INTO V_TA_UNIDAD (IdUnidad, TRANSMISION) VALUES ('UN', 0)",
        "INSERT INTO MV_APLICACION (ID, CUENTA, TC, SUCURSAL, NUMERO, LETRA) VALUES (1, '1.1', 'FV', '0001', '1', 'A'),"
        " (2, '1.1', 'FV', '0001', '2', 'A'), (3, '1.1', 'FV', '0001', '3', 'A')",
        "INSERT INTO AUX_MV_APLICACION_TR (IdAplicacion, Transmision) VALUES (2, 5)",
        "INSERT INTO V_MV_STOCK (TC, IDCOMPROBANTE, SECUENCIA, IDARTICULO, FECHA, TRANSMISION) VALUES"
        " ('FV', '1', 1, 'A', '2021-11-01 00:00:00', 0)",
    };
    // Each trigger fires when a row of its table is set to 1. It adds the table's name unless the
    // newest ORDEN_MARCADO row already names it, so marking MA_CUENTAS' two unsent rows one after
    // the other leaves one "MA_CUENTAS" entry, while a table marked again after another table
    // would show twice.
    for (const char* t : kTablasOrden)
        s << QString("CREATE TRIGGER orden_%1 AFTER UPDATE OF TRANSMISION ON %1 WHEN NEW.TRANSMISION = 1 BEGIN "
                     "INSERT INTO ORDEN_MARCADO (TABLA) SELECT '%1' WHERE NOT EXISTS (SELECT 1 FROM ORDEN_MARCADO "
                     "WHERE N = (SELECT MAX(N) FROM ORDEN_MARCADO) AND TABLA = '%1'); END")
                 .arg(t);
    return s;
}

// Every row's TRANSMISION of the seeded tables, "<table>:<value>" in row order ("" for NULL).
QStringList Marcas()
{
    QStringList marcas;
    // Rows come table by table and, within a table, by rowid, so equal strings repeat: MV_ASIENTOS
    // gives "MV_ASIENTOS:0", "MV_ASIENTOS:", "MV_ASIENTOS:0", "MV_ASIENTOS:7".
    for (const char* t : kTablasOrden)
        for (const QStringList& f : Filas(QString("SELECT TRANSMISION FROM %1 ORDER BY rowid").arg(t)))
            marcas << QString(t) + ":" + f[0];
    return marcas;
}

struct Caso {
    const char* nombre;
    // Entry texts of the masters' and movements' lists to tick; every other entry is unticked.
    QStringList maestros, movimientos;
    // Written to the FECHA_DESDE and FECHA_HASTA boxes, as dd/mm/yyyy or empty.
    QString desde, hasta;
    QStringList orden;            // tables marked, in order
    QStringList cambios;          // "<table>:<value>" rows that became 1, as Marcas() lists them
};

} // namespace

TEST(MarcarTransmitidos, EachTickReachesItsTablesInOrderAndOnlyUnsentRows)
{
    // In the date-range case only the first November entry and the NULL one change: the December
    // entry keeps 0, and the entry of transmission 7 keeps 7 though it shares six keys with the
    // first. With both voucher groups ticked, V_TA_CPTE and TA_COMPROBANTES are marked once,
    // between the sales' header and its notes.
    const Caso casos[] = {
        {"nothing ticked", {}, {}, "", "", {}, {}},
        {"entries never visited", {}, {"CTA.CTE. CLIENTES", "V_MV_CPTE_ELECTRONICOS", "MV_VIAJES"}, "", "", {}, {}},
        {"entries in a date range with their cost centres", {}, {"MV_ASIENTOS"}, "01/11/2021", "30/11/2021",
         {"MV_ASIENTOS", "MV_ASIENTOSCCOSTO"},
         {"MV_ASIENTOS:0", "MV_ASIENTOS:", "MV_ASIENTOSCCOSTO:0"}},
        {"accounts by code, an apostrophe included", {"MA_CUENTAS"}, {}, "", "", {"MA_CUENTAS"},
         {"MA_CUENTAS:0", "MA_CUENTAS:"}},
        {"both voucher groups: the types once, after the sales", {}, {"C_MV_CPTE", "V_MV_CPTE"}, "", "",
         {"V_MV_CPTE", "V_TA_CPTE", "TA_COMPROBANTES", "V_MV_CPTE_OBSERV", "C_MV_CPTE", "C_MV_CPTE_OBSERV"},
         {"V_MV_CPTE:0", "V_TA_CPTE:0", "TA_COMPROBANTES:", "V_MV_CPTE_OBSERV:", "C_MV_CPTE:0", "C_MV_CPTE_OBSERV:0"}},
        {"purchases alone bring the types", {}, {"C_MV_CPTE"}, "", "", {"C_MV_CPTE", "V_TA_CPTE", "TA_COMPROBANTES",
         "C_MV_CPTE_OBSERV"}, {"V_TA_CPTE:0", "TA_COMPROBANTES:", "C_MV_CPTE:0", "C_MV_CPTE_OBSERV:0"}},
        {"masters by the whole table, the unit list included", {"V_TA_UNIDAD", "TA_ESTADOS"}, {"V_MV_STOCK"}, "", "",
         {"V_TA_UNIDAD", "TA_ESTADOS", "V_MV_STOCK"}, {"TA_ESTADOS:0", "V_TA_UNIDAD:0", "V_MV_STOCK:0"}},
    };
    for (const Caso& c : casos) {
        SCOPED_TRACE(c.nombre);
        // Each case opens a database seeded anew, so one case's marks never reach the next.
        ASSERT_NO_FATAL_FAILURE(AbrirBaseNegocio(Semilla()));
        const QStringList antes = Marcas();
        VistaMarcado vista;
        EnvioC4 envio(vista);
        // Ticks by the entry's text, so a name that matches no entry ticks nothing.
        for (auto& e : envio.lstMaestros)
            e.marcada = c.maestros.contains(e.texto);
        for (auto& e : envio.lstMovimientos)
            e.marcada = c.movimientos.contains(e.texto);
        vista.campos["FECHA_DESDE"] = c.desde;
        vista.campos["FECHA_HASTA"] = c.hasta;
        // The box holds 9, yet every changed row is expected to read 1.
        vista.campos["TRANSMISION"] = "9";

        PruebaMarcado::Marcar(envio);

        // Each change replaces the first string still matching it. For "MV_ASIENTOS:0" that is
        // rowid 1, the November entry, while the December entry, listed later, keeps its 0.
        QStringList esperadas = antes;
        for (const QString& cambio : c.cambios) {
            const qsizetype i = esperadas.indexOf(cambio);
            // A change naming a value the seed never held stops the test here rather than going
            // unnoticed.
            ASSERT_GE(i, 0) << cambio.toStdString();
            esperadas[i] = cambio.section(':', 0, 0) + ":1";
        }
        EXPECT_EQ(Marcas(), esperadas);
        QStringList orden;
        for (const QStringList& f : Filas("SELECT TABLA FROM ORDEN_MARCADO ORDER BY N"))
            orden << f[0];
        EXPECT_EQ(orden, c.orden);
        // No case ticks MV_APLICACION, so the hand-over table keeps its single seeded row.
        EXPECT_EQ(Filas("SELECT COUNT(*) FROM AUX_MV_APLICACION_TR"), (std::vector<QStringList>{{"1"}}));
        EXPECT_FALSE(vista.estiraVisible);
        // With nothing marked, the strip was never shown at all, not merely hidden again.
        if (c.orden.isEmpty()) {
            EXPECT_EQ(vista.estirasMostradas, 0);
        }
        CerrarBaseNegocio();
        // Removes the case's SUCURSAL1.db from the test folder before the next case opens and
        // seeds again.
        QFile::remove(CarpetaPruebaActual() + "/SUCURSAL1.db");
    }
}

TEST(MarcarTransmitidos, StripTextsAndTheWholeTableLines)
{
    ASSERT_NO_FATAL_FAILURE(AbrirBaseNegocio(Semilla()));
    VistaMarcado vista;
    EnvioC4 envio(vista);
    for (auto& e : envio.lstMaestros)
        e.marcada = e.texto == "TA_ESTADOS" || e.texto == "MA_CUENTAS";
    PruebaMarcado::Marcar(envio);
    // Only MA_CUENTAS draws texts: its two unsent rows give "1 DE 2" and "2 DE 2". TA_ESTADOS,
    // also ticked, draws none, though the strip is shown twice.
    EXPECT_EQ(vista.textos, (QStringList{"MA_CUENTAS Actualizando: 1 DE 2", "MA_CUENTAS Actualizando: 2 DE 2"}));
    EXPECT_EQ(vista.estirasMostradas, 2);
    auto& ventana = gDisplay->Ventana();
    // The display's three labels hold a title, a wait line, and the last table named, TA_ESTADOS.
    EXPECT_EQ(ventana.LblCtrol[0]->text(), "Marcando Registros Transmitidos");
    EXPECT_EQ(ventana.LblCtrol[1]->text(), "Espere Por Favor");
    EXPECT_EQ(ventana.LblCtrol[2]->text(), "TA_ESTADOS");
    gDisplay.Liberar();
    CerrarBaseNegocio();
}

TEST(MarcarTransmitidos, HandOverRecordsOnlyApplicationsNotRecordedAndNeedsAWholeNumber)
{
    ASSERT_NO_FATAL_FAILURE(AbrirBaseNegocio(Semilla()));
    VistaMarcado vista;
    EnvioC4 envio(vista);
    for (auto& e : envio.lstMovimientos)
        e.marcada = e.texto == "MV_APLICACION" || e.texto == "V_MV_STOCK";

    // A box that is no whole number never reaches the statement: error 13, and Ignore goes on.
    vista.campos["TRANSMISION"] = "12a";
    // Queues the answer to the error message, so the marking goes on past it.
    Mensajes::Responder(vbIgnore);
    PruebaMarcado::Marcar(envio);
    // Exactly one message, carrying error 13. The application rows stay untouched, while
    // V_MV_STOCK is still marked 1.
    ASSERT_EQ(Mensajes::Preguntas().size(), 1u);
    EXPECT_TRUE(Mensajes::Preguntas()[0].texto.contains("13")) << Mensajes::Preguntas()[0].texto.toStdString();
    EXPECT_EQ(Filas("SELECT IdAplicacion, Transmision FROM AUX_MV_APLICACION_TR ORDER BY ID"),
              (std::vector<QStringList>{{"2", "5"}}));
    EXPECT_EQ(Filas("SELECT TRANSMISION FROM V_MV_STOCK"), (std::vector<QStringList>{{"1"}}));

    // Spaces around the number are accepted: applications 1 and 3 are recorded under 9, while 2,
    // already recorded under 5, gets no second row.
    vista.campos["TRANSMISION"] = " 9 ";
    PruebaMarcado::Marcar(envio);
    EXPECT_EQ(Filas("SELECT IdAplicacion, Transmision FROM AUX_MV_APLICACION_TR ORDER BY ID"),
              (std::vector<QStringList>{{"2", "5"}, {"1", "9"}, {"3", "9"}}));
    // MV_APLICACION's own TRANSMISION stays 0; only the hand-over table records the send.
    EXPECT_EQ(Filas("SELECT TRANSMISION FROM MV_APLICACION ORDER BY ID"),
              (std::vector<QStringList>{{"0"}, {"0"}, {"0"}}));
    CerrarBaseNegocio();
}

// On a server whose business connection reads uncommitted rows, only committed ones are declared
// sent: a till's row still inside its transaction is waited for, never marked on the strength of
// a write that may be rolled back. The connection's own level is back after.
TEST(MarcarTransmitidos, OnAServerReadsCommittedRowsOnly)
{
    ASSERT_NO_FATAL_FAILURE(AbrirBaseNegocio(Semilla()));
    ServidorPrueba servidor;
    ASSERT_NO_FATAL_FAILURE(AbrirNegocioEnServidor());
    VistaMarcado vista;
    EnvioC4 envio(vista);
    for (auto& e : envio.lstMaestros)
        e.marcada = e.texto == "MA_CUENTAS";
    for (auto& e : envio.lstMovimientos)
        e.marcada = e.texto == "V_MV_STOCK";
    servidor.Olvidar();
    PruebaMarcado::Marcar(envio);
    // The one committed V_MV_STOCK row is marked.
    EXPECT_EQ(Filas("SELECT COUNT(*) FROM V_MV_STOCK WHERE TRANSMISION = 1"), (std::vector<QStringList>{{"1"}}));
    // No read made by the marking is recorded as reading uncommitted rows.
    EXPECT_EQ(LeidasSinConfirmar(servidor), QStringList());
    // The business connection is back at read-uncommitted after marking.
    EXPECT_EQ(gDBPrincipal->gCnn.IsolationLevel(), ado::adXactReadUncommitted);
    CerrarBaseNegocio();
}
