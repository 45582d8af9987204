// Every table of a send exported from the demo business database, without a single error box.
#include "ExportacionEnvio.h"

#include "BaseExportacion.h"
#include "DB_Dll.h"
#include "Fixtures.h"
#include "Mensajes.h"

#include <QDir>

#include <gtest/gtest.h>

namespace {

// The tables of a send outside franchise mode, in the sending run's order (with MV_ASIENTOS
// ticked the customer-account entries are not exported apart).
const char* const kTablas[] = {
    "TA_ESTADOS", "V_TA_MOTIVOCPRA", "V_TA_MOTIVOVTA", "V_TA_MOTIVOSTOCK", "V_TA_UNIDAD",
    "V_TA_UNIDADNEGOCIO", "V_TA_CATEGORIA", "V_TA_CPRA_VTA", "TA_PAISES", "TA_TIPODOCUMENTO",
    "V_TA_PERCEPCION", "V_TA_BANCOS", "MA_CUENTAS", "MA_CUENTASADIC", "MA_CUENTASSUC",
    "V_TA_VENDEDORES", "MV_EJERCICIOS", "TA_CONFIGURACION", "TA_CCOSTO", "MV_ASIENTOS",
    "MV_ASIENTOSCCOSTO", "V_MV_CPTEACCIONES", "MV_APLICACION", "V_MV_STOCK",
    "TA_COMPROBANTES", "V_TA_CPTE", "V_MV_CPTE", "V_MV_CPTE_OBSERV", "V_MV_CPTEDOC",
    "V_MV_CPTEENCOMISION", "V_MV_CPTEINSUMOS", "V_MV_CPTETAREAS", "V_MV_CPTETERCEROS",
    "V_MV_CPTE_ELECTRONICOS", "TA_COMPROBANTES", "V_TA_CPTE", "C_MV_CPTE", "C_MV_CPTE_OBSERV",
    "C_MV_CPTEINSUMOS", "C_MV_CPTETAREAS", "MV_VIAJES"};

} // namespace

TEST(ExportacionDemo, CadaTablaSeExportaYSuEstadisticaCuentaSusLineas)
{
    ASSERT_TRUE(CrearBasesDemo(CarpetaPruebaActual()));
    AbrirPrincipal();

    for (const int retransmitir : {0, 1}) {
        const QString numero = QString::number(7 + retransmitir);
        gDBPrincipal->EjecutaConsultaSQL("INSERT INTO MV_TRANSMISIONES (TRANSMISION, TIPO) VALUES (" + numero + ", 'T')");
        VistaGrabadora vista;
        vista.campos["TRANSMISION"] = numero;
        vista.movimientos = vista.maestros = retransmitir;
        vista.carpeta = QDir(CarpetaPruebaActual()).filePath("paquete" + numero);
        QDir().mkpath(vista.carpeta);
        ExportacionEnvio exportacion(vista);
        exportacion.TitulosCuentaCliente = {"1", "", "", ""};
        for (const char* nombre : kTablas) {
            QString tabla = nombre;
            exportacion.ExportarTabla(tabla);
        }
        EXPECT_TRUE(Mensajes::Preguntas().empty()) << Mensajes::Preguntas().front().texto.toStdString();
        EXPECT_FALSE(vista.fueraDeRango);

        long lineas = 0;
        for (const QStringList& fila : Filas("SELECT TABLA, REGISTROS FROM MV_TRANSMISIONESLOG WHERE NRO = " + numero)) {
            QFile archivo(QDir(vista.carpeta).filePath(fila[0] + ".dat"));
            ASSERT_TRUE(archivo.open(QIODevice::ReadOnly)) << fila[0].toStdString();
            EXPECT_EQ(QString::number(archivo.readAll().count("\r\n")), fila[1]) << fila[0].toStdString();
            lineas += fila[1].toLong();
        }
        // The demo rows are unsent, so the export does write lines, not only empty files.
        EXPECT_GT(lineas, 0) << "retransmitir " << retransmitir;
    }
}
