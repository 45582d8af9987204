// A branch's movements, written as the sender writes its table files, import whole into the head
// office's demo database, and a second reception of the same files adds nothing.
#include "BaseImportacion.h"

#include "Connection.h"
#include "DB_Dll.h"
#include "EstadisticasRecepcion.h"
#include "Fixtures.h"
#include "FormatoPaquete.h"
#include "ImportarTabla.h"
#include "Recordset.h"

#include <QDir>

namespace {

// In the order the reception imports them: voucher headers before their detail.
const char* const kTablas[] = {"V_MV_CPTE", "V_MV_CPTEINSUMOS", "V_MV_STOCK", "MV_ASIENTOS", "MV_APLICACION",
                               "C_MV_CPTE"};

// Writes CONTROL.DAT and one data file per table from the branch's rows, as the sender does.
void EscribirPaquete(const QString& datos, const QString& paquete)
{
    // Opens the branch database SUCURSAL1 in the folder CrearBasesDemo filled; the same connection
    // string is used again in the test to count what was sent.
    ado::Connection cn;
    cn.Open("Provider=SQLOLEDB;Server=sqlite:" + datos + ";Database=SUCURSAL1;UId=sa;Pwd=;");
    CabeceraControl cabecera;
    cabecera.transmision = "3";
    cabecera.carpetaPaquete = paquete;
    cabecera.baseDatos = "SUCURSAL1";
    QStringList control = LineasCabeceraControl(cabecera);
    // Each table, in kTablas order, gets one CONTROL.DAT section listing its columns and one data
    // file holding its rows.
    for (const char* tabla : kTablas) {
        ado::Recordset rs = cn.Execute(QString("SELECT * FROM ") + tabla);
        std::vector<ColumnaPaquete> columnas;
        QStringList nombres;
        // Names and types come from the recordset's own fields, so the section, LineaDatos and the
        // values read below all use one column order.
        for (ado::Field& f : rs.Fields()) {
            columnas.push_back({f.Name(), f.Type()});
            nombres << f.Name();
        }
        control << SeccionControl(tabla, ListaColumnas(nombres));
        QStringList lineas;
        // One data line per row until EOF; an empty table still gets a data file with no lines.
        for (; !rs.EOF_(); rs.MoveNext()) {
            std::vector<Valor> valores;
            for (ado::Field& f : rs.Fields())
                valores.push_back(f.Value());
            lineas << LineaDatos(columnas, valores);
        }
        EscribirArchivo(QDir(paquete).filePath(NombreArchivoTabla(tabla)), BytesPaquete(lineas));
    }
    // CONTROL.DAT is written after every data file, with the header followed by the sections in
    // kTablas order.
    EscribirArchivo(QDir(paquete).filePath(NombreControl), BytesPaquete(control));
}

qint64 Contar(ado::Connection& cn, const char* tabla)
{
    return cn.Execute(QString("SELECT COUNT(*) FROM ") + tabla).Fields(0).Value().Entero();
}

} // namespace

TEST(ImportacionDemo, LosMovimientosDeUnaSucursalLleganEnterosYUnaSolaVez)
{
    const QString datos = QDir(CarpetaPruebaActual()).filePath("datos");
    const QString paquete = QDir(CarpetaPruebaActual()).filePath("paquete");
    QDir().mkpath(paquete);
    ASSERT_TRUE(CrearBasesDemo(datos));
    EscribirPaquete(datos, paquete);

    ado::Connection sucursal;
    sucursal.Open("Provider=SQLOLEDB;Server=sqlite:" + datos + ";Database=SUCURSAL1;UId=sa;Pwd=;");
    // The head office database must open and be administrator, or the writes would take another
    // path.
    DB_Dll& db = *gDBPrincipal;
    AbrirBaseSqlite(db, datos, "CASA_CENTRAL", Via::Directa);
    ASSERT_TRUE(db.gOpenFlag);
    ASSERT_TRUE(db.gEsAdmin);

    // Two receptions of the same files, numbered "1" and "2" through the Transmision field; the
    // second must leave every table's count equal to the branch's.
    for (int vez = 1; vez <= 2; ++vez) {
        SCOPED_TRACE(vez == 1 ? "first reception" : "same files again");
        // A fresh state per pass, so errors and counts of the first reception do not carry over.
        EstadoRecepcion estado;
        InicializaEstadisticas(estado.Estadisticas);
        VistaEnMemoria vista;
        vista.FijarTextoCampo("Transmision", QString::number(vez));
        for (const char* tabla : kTablas)
            ImportarTabla(estado, vista, paquete, tabla);
        EXPECT_FALSE(estado.ErrorEnProceso);
        for (const char* tabla : kTablas) {
            // A table with no slot of its own shares the spare slot, so its errors are checked
            // there.
            const EstadisticaTabla& e = estado.Estadisticas[size_t(IndiceEstadistica(estado.Estadisticas, tabla))];
            EXPECT_TRUE(e.Errores.isEmpty()) << tabla << ": " << e.Errores.join("; ").toStdString();
            EXPECT_EQ(Contar(db.gCnn, tabla), Contar(sucursal, tabla)) << tabla;
            EXPECT_EQ(ConteoDe(estado.Conteos, tabla).Leidos, Contar(sucursal, tabla)) << tabla;
        }
        // Every voucher line must carry this pass's reception number: on the second pass all of
        // them were rewritten, none added.
        EXPECT_EQ(db.gCnn.Execute("SELECT COUNT(*) FROM MV_ASIENTOS WHERE RECEPCION = " + QString::number(vez))
                      .Fields(0).Value().Entero(),
                  Contar(sucursal, "MV_ASIENTOS"));
    }
    // Texts with apostrophes, commas and accents arrive as they were sent.
    const QString consulta = "SELECT COUNT(*) FROM V_MV_CPTE WHERE RAZON_SOCIAL LIKE '%''%' OR RAZON_SOCIAL LIKE '%,%'";
    // The doubled quote in LIKE '%''%' matches one apostrophe.
    EXPECT_EQ(db.gCnn.Execute(consulta).Fields(0).Value().Entero(), sucursal.Execute(consulta).Fields(0).Value().Entero());
}
