// Every source statement of a package runs on the demo business database.
#include "SentenciaOrigen.h"

#include "BasesPrueba.h"
#include "Connection.h"
#include "ErrorVB.h"
#include "Fixtures.h"
#include "Recordset.h"

#include <QDir>

#include <gtest/gtest.h>

namespace {

// The tables of a package, in the sending run's order, and those of franchise mode.
const char* const kTablas[] = {
    "TA_ESTADOS", "V_TA_MOTIVOCPRA", "V_TA_MOTIVOVTA", "V_TA_MOTIVOSTOCK", "V_TA_UNIDAD",
    "V_TA_UNIDADNEGOCIO", "V_TA_CATEGORIA", "V_TA_CPRA_VTA", "TA_PAISES", "TA_TIPODOCUMENTO",
    "V_TA_PERCEPCION", "V_TA_BANCOS", "MA_CUENTAS", "MA_CUENTASADIC", "MA_CUENTASSUC",
    "V_TA_VENDEDORES", "MV_EJERCICIOS", "TA_CONFIGURACION", "TA_CCOSTO", "MV_ASIENTOS",
    "MV_ASIENTOSCCOSTO", "CTA.CTE. CLIENTES", "V_MV_CPTEACCIONES", "MV_APLICACION", "V_MV_STOCK",
    "TA_COMPROBANTES", "V_TA_CPTE", "V_MV_CPTE", "V_MV_CPTE_OBSERV", "V_MV_CPTEDOC",
    "V_MV_CPTEENCOMISION", "V_MV_CPTEINSUMOS", "V_MV_CPTETAREAS", "V_MV_CPTETERCEROS",
    "V_MV_CPTE_ELECTRONICOS", "C_MV_CPTE", "C_MV_CPTE_OBSERV", "C_MV_CPTEINSUMOS",
    "C_MV_CPTETAREAS", "MV_VIAJES", "VT_DETALLEIVAPROFORMA_COMPLETO", "TMP_FRANQUICIA",
    "TMP_CAJA_FRANQUICIA"};

// One filling of the send form's boxes; nombre only labels a failure.
struct Cajas {
    const char* nombre;
    QString tc, unegocio, desde, hasta;
};

// Empty and filled boxes, and the partial fillings that take the other statement forms.
const Cajas kCajas[] = {
    {"vacias", "", "", "", ""},
    {"llenas", "FA", "1", "01/01/2020", "31/12/2030"},
    {"solo unidad y desde", "", "1", "01/01/2020", ""},
    {"solo tc y hasta", "FA", "", "", "31/12/2030"},
    {"desde que no es fecha", "", "", "ayer", ""},
};

} // namespace

TEST(SentenciaOrigenDemo, TodasCorrenEnLaBaseDeDemostracion)
{
    // The demo databases are built in a datos folder under the test's own folder; ASSERT stops
    // here if they cannot be made, since no statement could run.
    const QString datos = QDir(CarpetaPruebaActual()).filePath("datos");
    ASSERT_TRUE(CrearBasesDemo(datos));

    ado::Connection cn;
    // The connection string points the server at that folder and opens the SUCURSAL1 database.
    cn.Open("Provider=SQLOLEDB;Server=sqlite:" + datos + ";Database=SUCURSAL1;UId=sa;Pwd=;");

    // Counts the combinations whose statement returned at least one row.
    long conFilas = 0;
    // Every table meets every box filling and all four pairs of resend flags: 43 × 5 × 2 × 2 = 860
    // statements.
    for (const char* tabla : kTablas)
        for (const Cajas& c : kCajas)
            for (const bool movimientos : {false, true})
                for (const bool maestros : {false, true}) {
                    PedidoOrigen pedido;
                    pedido.tabla = tabla;
                    pedido.retransmitirMovimientos = movimientos;
                    pedido.retransmitirMaestros = maestros;
                    pedido.tc = c.tc;
                    pedido.unegocio = c.unegocio;
                    pedido.fechaDesde = c.desde;
                    pedido.fechaHasta = c.hasta;
                    // Title and transmission stay fixed; only the table, the flags and the boxes
                    // vary.
                    pedido.tituloClientes = "1";
                    pedido.transmision = "7";
                    const SentenciaOrigen s = ArmarSentenciaOrigen(pedido);
                    // A failure reports the table, filling, flags and statement text, and the loop
                    // goes on to the next combination.
                    try {
                        ado::Recordset rs;
                        // The cursor follows the statement: dynamic with optimistic locking when
                        // it asks for that, forward-only and read-only otherwise.
                        rs.Open(s.sentencia, cn, s.cursorDinamico ? ado::adOpenDynamic : ado::adOpenForwardOnly,
                                s.cursorDinamico ? ado::adLockOptimistic : ado::adLockReadOnly);
                        if (!rs.EOF_())
                            ++conFilas;
                        // Reading every row lets an error raised while fetching be caught here as
                        // well as one raised on opening.
                        while (!rs.EOF_())
                            rs.MoveNext();
                    } catch (const ErrorVB& e) {
                        ADD_FAILURE() << tabla << " / " << c.nombre << " / movimientos " << movimientos
                                      << " maestros " << maestros << ": " << e.Descripcion().toStdString()
                                      << "\n  " << s.sentencia.toStdString();
                    }
                }
    // The demo rows are unsent, so the statements do find rows, not only parse.
    EXPECT_GT(conFilas, 0);
}
