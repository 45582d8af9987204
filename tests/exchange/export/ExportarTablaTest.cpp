// The export of one table on a seeded SQLite business database, through a recording view.
#include "ExportacionEnvio.h"

#include "BaseExportacion.h"
#include "DB_Dll.h"
#include "Fixtures.h"
#include "Mensajes.h"
#include "Recordset.h"

#include <QDir>
#include <QFile>

#include <gtest/gtest.h>

namespace {

const QStringList kTransmisiones = {
    "INSERT INTO MV_TRANSMISIONES (TRANSMISION, TIPO) VALUES (7, 'T')",
    "INSERT INTO MV_TRANSMISIONES (TRANSMISION, TIPO) VALUES (7, 'R')",
};

QString Asiento(int numero, int secuencia, const char* cuenta, const char* comprobante, const char* dh)
{
    return QString("INSERT INTO MV_ASIENTOS (PERIODO, TIPO_REG, MES_OPERATIVO, [NUMERO ASIENTO], SECUENCIA, CUENTA, "
                   "FECHA, TC, SUCURSAL, NUMERO, LETRA, [DEBE-HABER], IMPORTE, DETALLE) VALUES (2021, 'AS', 2, %1, %2, "
                   "'%3', '2021-02-03', 'FA', '0001', '%4', 'A', '%5', 100, 'Venta')")
        .arg(numero).arg(secuencia).arg(cuenta).arg(comprobante).arg(dh);
}

// REGISTROS and IMPORTE of the send's statistics row of a table.
QStringList Estadistica(const QString& tabla)
{
    const auto filas = Filas("SELECT REGISTROS, IMPORTE FROM MV_TRANSMISIONESLOG WHERE NRO = 7 AND TIPO = 'T' AND "
                             "TABLA = '" + tabla + "' AND TC = '' AND FECHA = ''");
    return filas.size() == 1 ? filas[0] : QStringList{"rows: " + QString::number(filas.size())};
}

void Borrar(const QString& nombre)
{
    QFile::remove(QDir(CarpetaPaqueteDePrueba()).filePath(nombre));
}

// The IDCOMPROBANTE of every line of a package file of voucher lines, in file order.
QStringList Comprobantes(const QString& archivo)
{
    QStringList ids;
    for (const QByteArray& linea : Bytes(archivo).split('\n'))
        if (!linea.trimmed().isEmpty())
            ids << QString::fromLatin1(linea.split('\t').value(1));
    return ids;
}

class ExportarTablaTest : public ::testing::Test {
protected:
    void TearDown() override { CerrarBaseNegocio(); }

    QString Exportar(const QString& nombre)
    {
        QString tabla = nombre;
        exportacion.ExportarTabla(tabla);
        return tabla;
    }

    VistaGrabadora vista;
    ExportacionEnvio exportacion{vista};
};

} // namespace

TEST_F(ExportarTablaTest, TablaMaestraEscribeMarcaYRegistraElEnvio)
{
    AbrirBaseNegocio(kTransmisiones + QStringList{
        "INSERT INTO TA_ESTADOS (CODIGO, DESCRIPCION, TRANSMISION) VALUES ('01', 'Activo', 0)",
        "INSERT INTO TA_ESTADOS (CODIGO, DESCRIPCION, TRANSMISION) VALUES ('02', 'Baja, vieja', NULL)",
        "INSERT INTO TA_ESTADOS (CODIGO, DESCRIPCION, TRANSMISION) VALUES ('03', 'Enviado', 5)",
        "INSERT INTO TA_ESTADOS (CODIGO, DESCRIPCION, TRANSMISION) VALUES ('0''4', 'Con apóstrofo', 0)"});

    EXPECT_EQ(Exportar("TA_ESTADOS"), "TA_ESTADOS");

    EXPECT_EQ(Bytes("TA_ESTADOS.dat"), QByteArray("01\tActivo\t0\tNULL\t\r\n"
                                                  "02\tBaja, vieja\tNULL\tNULL\t\r\n"
                                                  "0'4\tCon ap\xF3strofo\t0\tNULL\t\r\n"));
    // The apostrophe in the key is a bound value like any other.
    EXPECT_EQ(Filas("SELECT CODIGO, TRANSMISION FROM TA_ESTADOS ORDER BY CODIGO"),
              (std::vector<QStringList>{{"0'4", "7"}, {"01", "7"}, {"02", "7"}, {"03", "5"}}));
    EXPECT_EQ(exportacion.TablasEnviadas, (std::vector<QString>{"TA_ESTADOS", ""}));
    EXPECT_EQ(exportacion.RegistrosPorTabla[0], 3);
    EXPECT_EQ(exportacion.TotalRegistrosEnviados, 3);
    EXPECT_EQ(Estadistica("TA_ESTADOS"), (QStringList{"3", "0"}));
    EXPECT_EQ(Dato("SELECT LOG FROM MV_TRANSMISIONES WHERE TIPO = 'T'"), "TA_ESTADOS");
    EXPECT_EQ(vista.log, "TABLAS TRANSMITIDAS\r\n" + QString(143, '-') + "\r\nTA_ESTADOS");
    EXPECT_EQ(vista.rotulos, (QStringList{"PREPARANDO TA_ESTADOS", "Generando Archivo TA_ESTADOS.TXT : 1 registros de 3",
                                          "Generando Archivo TA_ESTADOS.TXT : 2 registros de 3",
                                          "Generando Archivo TA_ESTADOS.TXT : 3 registros de 3"}));
    EXPECT_EQ(vista.progreso, 100);
    EXPECT_FALSE(vista.picVisible);

    // Retransmitting the masters writes every row; only a row never sent is counted and marked.
    Ejecutar("INSERT INTO TA_ESTADOS (CODIGO, DESCRIPCION, TRANSMISION) VALUES ('05', 'Nuevo', NULL)");
    Ejecutar("UPDATE TA_ESTADOS SET TRANSMISION = 9 WHERE CODIGO = '01'");
    Borrar("TA_ESTADOS.dat");
    vista.maestros = 1;
    Exportar("TA_ESTADOS");

    EXPECT_EQ(Lineas("TA_ESTADOS.dat"), 5);
    EXPECT_EQ(Filas("SELECT CODIGO, TRANSMISION FROM TA_ESTADOS ORDER BY CODIGO"),
              (std::vector<QStringList>{{"0'4", "7"}, {"01", "9"}, {"02", "7"}, {"03", "5"}, {"05", "7"}}));
    EXPECT_EQ(exportacion.RegistrosPorTabla[0], 4);
    EXPECT_EQ(Estadistica("TA_ESTADOS"), (QStringList{"8", "0"}));
    EXPECT_EQ(Dato("SELECT LOG FROM MV_TRANSMISIONES WHERE TIPO = 'R'"), "TA_ESTADOS,TA_ESTADOS");
}

TEST_F(ExportarTablaTest, RetransmitirMovimientosNoMarcaNiCuenta)
{
    AbrirBaseNegocio(kTransmisiones + QStringList{
        "INSERT INTO MA_CUENTAS (CODIGO, DESCRIPCION) VALUES ('1101', 'Clientes')",
        Asiento(1, 1, "1101", "00000001", "D")});
    vista.movimientos = 1;
    Exportar("MV_ASIENTOS");

    EXPECT_EQ(Lineas("MV_ASIENTOS.dat"), 1);
    EXPECT_EQ(Dato("SELECT TRANSMISION FROM MV_ASIENTOS"), "0");
    EXPECT_EQ(exportacion.TablasEnviadas, (std::vector<QString>{""}));
    EXPECT_EQ(Dato("SELECT LOG FROM MV_TRANSMISIONES WHERE TIPO = 'R'"),
              "MV_ASIENTOS,ESP_MA_CUENTAS,ESP_MA_CUENTASADIC");
}

TEST_F(ExportarTablaTest, AplicacionesSeEnvianUnaVezCadaUna)
{
    const QString aplicacion = "INSERT INTO MV_APLICACION (CUENTA, TC, SUCURSAL, NUMERO, LETRA, FECHA, IMPORTE) "
                               "VALUES ('1101', 'FA', '0001', '%1', 'A', '2021-02-03', 10)";
    AbrirBaseNegocio(kTransmisiones + QStringList{aplicacion.arg("00000001"), aplicacion.arg("00000002")});

    Exportar("MV_APLICACION");
    EXPECT_EQ(Lineas("MV_APLICACION.dat"), 2);
    EXPECT_EQ(Filas("SELECT IdAplicacion, Transmision FROM AUX_MV_APLICACION_TR ORDER BY IdAplicacion"),
              (std::vector<QStringList>{{"1", "7"}, {"2", "7"}}));
    EXPECT_EQ(Dato("SELECT COUNT(*) FROM MV_APLICACION WHERE TRANSMISION = 0"), "2");

    // A later send carries the new application only.
    Ejecutar(aplicacion.arg("00000003"));
    Borrar("MV_APLICACION.dat");
    Exportar("MV_APLICACION");
    EXPECT_TRUE(Bytes("MV_APLICACION.dat").contains("\t00000003\t"));
    EXPECT_EQ(Lineas("MV_APLICACION.dat"), 1);
    EXPECT_EQ(Dato("SELECT COUNT(*) FROM AUX_MV_APLICACION_TR"), "3");
    EXPECT_EQ(exportacion.RegistrosPorTabla[0], 3);
}

TEST_F(ExportarTablaTest, AccionConAsientoVigenteNoViaja)
{
    const QString accion = "INSERT INTO V_MV_CPTEACCIONES (TC, IDCOMPROBANTE, TIPO_ACCION, FECHAHORA, SYSTEMUSER, "
                           "Tipo_Reg, Periodo, Mes_Operativo, NumeroAsiento) VALUES ('FA', '000100000001A', 'B', "
                           "'2021-02-03 10:00:0%1', 'ana', 'AS', 2021, 2, %2)";
    AbrirBaseNegocio(kTransmisiones + QStringList{
        "INSERT INTO MA_CUENTAS (CODIGO, DESCRIPCION) VALUES ('1101', 'Clientes')",
        Asiento(1, 1, "1101", "00000001", "D"), accion.arg(1).arg(1), accion.arg(2).arg(2)});

    Exportar("V_MV_CPTEACCIONES");

    EXPECT_EQ(Bytes("V_MV_CPTEACCIONES.dat"),
              QByteArray("FA\t000100000001A\t0\tB\t03/02/2021 10:00:02\tana\tAS\t2021\t2\t2\tNULL\t0\tNULL\t\r\n"));
    EXPECT_EQ(Filas("SELECT NumeroAsiento, TRANSMISION FROM V_MV_CPTEACCIONES ORDER BY NumeroAsiento"),
              (std::vector<QStringList>{{"1", "0"}, {"2", "7"}}));
    EXPECT_EQ(Estadistica("V_MV_CPTEACCIONES"), (QStringList{"1", "0"}));
    EXPECT_EQ(vista.rotulos.last(), "Generando Archivo V_MV_CPTEACCIONES.TXT : 1 registros de 2");
}

// Three vouchers of one debit and one credit line of 100; the first and the third touch the
// customer account 1101. Run on both roads to the database: dates, money and bound values must
// come out alike.
class AsientosYCuentaCorriente : public ExportarTablaTest, public ::testing::WithParamInterface<Via> {
protected:
    void SetUp() override
    {
        AbrirBaseNegocio(kTransmisiones + QStringList{
            "INSERT INTO MA_CUENTAS (CODIGO, DESCRIPCION) VALUES ('1101', 'Clientes')",
            "INSERT INTO MA_CUENTAS (CODIGO, DESCRIPCION) VALUES ('4101', 'Ventas')",
            "INSERT INTO MA_CUENTAS (CODIGO, DESCRIPCION) VALUES ('5101', 'Caja')",
            "INSERT INTO MA_CUENTASADIC (CODIGO, RAZON_SOCIAL) VALUES ('1101', 'Cliente SA')",
            Asiento(1, 1, "1101", "00000001", "D"), Asiento(1, 2, "4101", "00000001", "H"),
            Asiento(2, 1, "5101", "00000002", "D"), Asiento(2, 2, "4101", "00000002", "H"),
            Asiento(3, 1, "1101", "00000003", "D"), Asiento(3, 2, "4101", "00000003", "H")}, GetParam());
        ASSERT_EQ(gDBPrincipal->gCnn.ConnectionString().contains("DRIVER=SQLite3"), GetParam() == Via::Odbc);
        exportacion.TitulosCuentaCliente = {"11", "", "", ""};
    }

    // The statistics row of the entries counts the lines of their file. (The account files are
    // made anew by every export of the entries, their rows add up: only one export of the
    // entries matches them, as in a send.)
    void EstadisticasCoincidenConArchivos()
    {
        for (const QString tabla : {"MV_ASIENTOS"})
            EXPECT_EQ(Estadistica(tabla).value(0), QString::number(Lineas(tabla + ".dat"))) << tabla.toStdString();
    }
};

TEST_P(AsientosYCuentaCorriente, UnEnvioConservaLasLineasDeAmbasExportaciones)
{
    EXPECT_EQ(Exportar("MV_ASIENTOS"), "ESP_MA_CUENTASADIC");
    const QByteArray primera =
        "2021\tAS\t2\t1\t1\t1101\t03/02/2021\tFA\t0001\t00000001\tA\tD\t100\tVenta\tNULL\tNULL\t0\tNULL\t\r\n";
    EXPECT_EQ(Bytes("MV_ASIENTOS.dat").left(primera.size()), primera);
    EXPECT_EQ(Estadistica("MV_ASIENTOS"), (QStringList{"6", "300"}));
    EXPECT_EQ(Dato("SELECT COUNT(*) FROM MV_ASIENTOS WHERE TRANSMISION = 7"), "6");
    EXPECT_EQ(Bytes("Control.dat"),
              QByteArray("ESP_MA_CUENTAS\r\nCODIGO | DESCRIPCION | CodigoOpcional | TipoVista | EsResumen | "
                         "Imputable | Nivel | TRANSMISION | RECEPCION\r\n\r\n"
                         "ESP_MA_CUENTASADIC\r\nCODIGO | RAZON_SOCIAL | CUIT | CONDIVA | DOMICILIO | LOCALIDAD | "
                         "TELEFONO | EMAIL | TRANSMISION | RECEPCION\r\n\r\n"));
    EXPECT_EQ(Bytes("ESP_MA_CUENTAS.dat"), QByteArray("1101\tClientes\tNULL\tNULL\t0\t1\tNULL\t0\tNULL\t\r\n"
                                                      "4101\tVentas\tNULL\tNULL\t0\t1\tNULL\t0\tNULL\t\r\n"
                                                      "5101\tCaja\tNULL\tNULL\t0\t1\tNULL\t0\tNULL\t\r\n"));
    EXPECT_EQ(Lineas("ESP_MA_CUENTASADIC.dat"), 1);

    // The customer-account entries were all sent above: the file keeps the first export's lines,
    // while the account files are made anew rather than doubled.
    EXPECT_EQ(Exportar("CTA.CTE. CLIENTES"), "ESP_MA_CUENTASADIC");
    EXPECT_EQ(Lineas("MV_ASIENTOS.dat"), 6);
    EXPECT_EQ(Lineas("Control.dat"), 12);
    EXPECT_EQ(Lineas("ESP_MA_CUENTAS.dat"), 3);
    EXPECT_EQ(Lineas("ESP_MA_CUENTASADIC.dat"), 1);
    EstadisticasCoincidenConArchivos();
    EXPECT_EQ(exportacion.TablasTransmitidas, "MV_ASIENTOS,ESP_MA_CUENTAS,ESP_MA_CUENTASADIC,"
                                              "MV_ASIENTOS,ESP_MA_CUENTAS,ESP_MA_CUENTASADIC");
}

TEST_P(AsientosYCuentaCorriente, RetransmisionAgregaLosComprobantesDeClientes)
{
    vista.movimientos = 1;
    Exportar("MV_ASIENTOS");
    Exportar("CTA.CTE. CLIENTES");
    // Vouchers 1 and 3 have a customer line; voucher 2 has none.
    EXPECT_EQ(Lineas("MV_ASIENTOS.dat"), 10);
    EXPECT_EQ(Estadistica("MV_ASIENTOS"), (QStringList{"10", "500"}));
    EstadisticasCoincidenConArchivos();

    // Blank titles match no account rather than every one.
    exportacion.TitulosCuentaCliente = {"", " ", "", ""};
    Exportar("CTA.CTE. CLIENTES");
    EXPECT_EQ(Lineas("MV_ASIENTOS.dat"), 10);
    EstadisticasCoincidenConArchivos();
}

INSTANTIATE_TEST_SUITE_P(Vias, AsientosYCuentaCorriente, ::testing::Values(Via::Directa, Via::Odbc),
                         [](const auto& info) { return info.param == Via::Directa ? "Directa" : "Odbc"; });

TEST_F(ExportarTablaTest, UnaFallaTerminaLaTablaYElEnvioSigue)
{
    AbrirBaseNegocio(kTransmisiones + QStringList{
        "INSERT INTO TA_ESTADOS (CODIGO, DESCRIPCION) VALUES ('01', 'Activo')",
        "CREATE TABLE TA_SINMARCA (CODIGO varchar(4), NOMBRE varchar(20))",
        "INSERT INTO TA_SINMARCA VALUES ('01', 'uno')", "INSERT INTO TA_SINMARCA VALUES ('02', 'dos')"});

    // The statement fails: the layer's box (abandoned) is the only one, the file stays empty.
    Mensajes::Responder(vbAbort);
    Exportar("TA_NOEXISTE");
    EXPECT_EQ(Mensajes::Preguntas().size(), 1u);
    EXPECT_EQ(Bytes("TA_NOEXISTE.dat"), QByteArray());
    EXPECT_EQ(Estadistica("TA_NOEXISTE"), (QStringList{"0", "0"}));

    // A row without TRANSMISION fails after its line is written: one box, the line stays and is
    // accounted for.
    vista.maestros = 1;
    Mensajes::Responder(vbOK);
    Exportar("TA_SINMARCA");
    EXPECT_EQ(Mensajes::Preguntas().size(), 2u);
    EXPECT_EQ(Mensajes::Preguntas().back().estilo, vbOKOnly);
    EXPECT_EQ(Bytes("TA_SINMARCA.dat"), QByteArray("01\tuno\t\r\n"));
    EXPECT_EQ(Estadistica("TA_SINMARCA"), (QStringList{"1", "0"}));
    EXPECT_FALSE(vista.picVisible);

    Exportar("TA_ESTADOS");
    EXPECT_EQ(Lineas("TA_ESTADOS.dat"), 1);
    EXPECT_EQ(exportacion.TablasTransmitidas, "TA_NOEXISTE,TA_SINMARCA,TA_ESTADOS");
}

TEST_F(ExportarTablaTest, MarcasRechazadasODeshechasNoHacenFallarLaTabla)
{
    AbrirBaseNegocio(kTransmisiones + QStringList{
        "INSERT INTO TA_ESTADOS (CODIGO, DESCRIPCION) VALUES ('01', 'uno')",
        "INSERT INTO TA_ESTADOS (CODIGO, DESCRIPCION) VALUES ('02', 'dos')",
        "INSERT INTO TA_ESTADOS (CODIGO, DESCRIPCION) VALUES ('03', 'tres')"});

    // The markings are grouped in transactions. A marking the database refuses leaves only its
    // row unmarked; one the engine answers by rolling back undoes the group's earlier marks too.
    const struct { const char* respuesta; std::vector<QStringList> marcas; } casos[] = {
        {"ABORT", {{"01", "7"}, {"02", "0"}, {"03", "7"}}},
        {"ROLLBACK", {{"01", "0"}, {"02", "0"}, {"03", "7"}}},
    };
    for (const auto& c : casos) {
        Ejecutar("DROP TRIGGER IF EXISTS FALLA; UPDATE TA_ESTADOS SET TRANSMISION = 0; DELETE FROM MV_TRANSMISIONESLOG");
        Ejecutar(QString("CREATE TRIGGER FALLA BEFORE UPDATE ON TA_ESTADOS WHEN NEW.CODIGO = '02' "
                         "BEGIN SELECT RAISE(%1, 'no'); END").arg(c.respuesta));
        Borrar("TA_ESTADOS.dat");
        Exportar("TA_ESTADOS");

        // Nothing is reported and nothing is lost: every row is in the file and the statistics,
        // and an unmarked row goes again with the next send.
        EXPECT_TRUE(Mensajes::Preguntas().empty()) << c.respuesta;
        EXPECT_EQ(Lineas("TA_ESTADOS.dat"), 3) << c.respuesta;
        EXPECT_EQ(Estadistica("TA_ESTADOS"), (QStringList{"3", "0"})) << c.respuesta;
        EXPECT_EQ(Filas("SELECT CODIGO, TRANSMISION FROM TA_ESTADOS ORDER BY CODIGO"), c.marcas) << c.respuesta;
        EXPECT_EQ(gDBPrincipal->gCnn.NivelTransaccion(), 0) << c.respuesta;
    }
    EXPECT_EQ(exportacion.TablasTransmitidas, "TA_ESTADOS,TA_ESTADOS");

    Ejecutar("DROP TRIGGER FALLA");
    Borrar("TA_ESTADOS.dat");
    Exportar("TA_ESTADOS");
    EXPECT_EQ(Bytes("TA_ESTADOS.dat"), QByteArray("01\tuno\t0\tNULL\t\r\n02\tdos\t0\tNULL\t\r\n"));
    EXPECT_EQ(Dato("SELECT COUNT(*) FROM TA_ESTADOS WHERE TRANSMISION = 7"), "3");
}

TEST_F(ExportarTablaTest, MuchasFilasMarcanCadaFilaEscritaNuncaOtra)
{
    // More rows than one statement marks at once, and not a whole number of such statements:
    // every written row never sent is marked, rows sent before keep their number, and a
    // marking the database refuses leaves only its own row unmarked.
    QStringList filas = kTransmisiones;
    for (int i = 1; i <= 150; ++i)
        filas << QString("INSERT INTO TA_ESTADOS (CODIGO, DESCRIPCION, TRANSMISION) VALUES ('%1', 'e', %2)")
                     .arg(i, 3, 10, QChar('0'))
                     .arg(i % 7 == 0 ? 5 : 0);
    AbrirBaseNegocio(filas);
    Ejecutar("CREATE TRIGGER FALLA BEFORE UPDATE ON TA_ESTADOS WHEN NEW.CODIGO = '100' "
             "BEGIN SELECT RAISE(ABORT, 'no'); END");
    vista.maestros = 1;
    Exportar("TA_ESTADOS");

    EXPECT_EQ(Lineas("TA_ESTADOS.dat"), 150);
    EXPECT_EQ(Filas("SELECT TRANSMISION, COUNT(*) FROM TA_ESTADOS GROUP BY TRANSMISION ORDER BY TRANSMISION"),
              (std::vector<QStringList>{{"0", "1"}, {"5", "21"}, {"7", "128"}}));
    EXPECT_EQ(Dato("SELECT CODIGO FROM TA_ESTADOS WHERE TRANSMISION = 0"), "100");
    EXPECT_EQ(exportacion.RegistrosPorTabla[0], 129);
    EXPECT_EQ(gDBPrincipal->gCnn.NivelTransaccion(), 0);
}

TEST_F(ExportarTablaTest, CuarentaTablasNoSalenDelRangoDelProgreso)
{
    AbrirBaseNegocio(kTransmisiones + QStringList{"INSERT INTO TA_ESTADOS (CODIGO) VALUES ('01')",
                                                  "INSERT INTO TA_ESTADOS (CODIGO) VALUES ('02')"});
    vista.maestros = 1;
    for (int i = 0; i < 40; ++i)
        Exportar("TA_ESTADOS");
    EXPECT_FALSE(vista.fueraDeRango);
    EXPECT_EQ(vista.progreso, 3500);
    EXPECT_EQ(Lineas("TA_ESTADOS.dat"), 80);
}

TEST_F(ExportarTablaTest, EstadisticaDeFilasEImporte)
{
    AbrirBaseNegocio(kTransmisiones);
    vista.campos["TRANSMISION"] = " 7 ";
    ado::Recordset rs = gDBPrincipal->AbrirRecordset("SELECT 1234.5 AS Importe UNION ALL SELECT NULL");
    for (; !rs.EOF_(); rs.MoveNext())
        exportacion.RegistrarLogTransmision("X", rs, false);
    exportacion.RegistrarLogTransmision("X", rs, true);
    exportacion.RegistrarLogTransmision("Y", rs, true);   // nothing reported since: zeros

    EXPECT_EQ(Estadistica("X"), (QStringList{"2", "1234.5"}));
    EXPECT_EQ(Estadistica("Y"), (QStringList{"0", "0"}));
    EXPECT_EQ(exportacion.RegistrosTablaLog, 0);
}

// A purchase voucher's lines are chosen and marked by their own mark, as a sale's are: a line
// added to a voucher delivered earlier goes too, and once marked it does not go again.
TEST_F(ExportarTablaTest, DetallesDeCompraViajanPorSuPropiaMarca)
{
    const QString cabecera = "INSERT INTO C_MV_CPTE (TC, IDCOMPROBANTE, CUENTA, FECHA, TRANSMISION) "
                             "VALUES ('FC', '%1', '2101', '2021-02-03', %2)";
    const QString detalle = "INSERT INTO C_MV_CPTEINSUMOS (TC, IDCOMPROBANTE, CUENTA, IDARTICULO, CANTIDAD) "
                            "VALUES ('FC', '%1', '2101', '%2', 1)";
    // The first voucher is new; the second went in send 3, which ended, and got a line since.
    AbrirBaseNegocio(kTransmisiones + QStringList{
        "INSERT INTO MV_TRANSMISIONES (TRANSMISION, TIPO, FECHAFIN) VALUES (3, 'T', '2021-02-03')",
        cabecera.arg("000100000001A").arg(0), cabecera.arg("000100000002A").arg(3),
        detalle.arg("000100000001A", "A"), detalle.arg("000100000002A", "B")});

    {
        PaqueteEnvio paquete(exportacion);
        Exportar("C_MV_CPTE");
        Exportar("C_MV_CPTEINSUMOS");
    }
    EXPECT_EQ(Lineas("C_MV_CPTE.dat"), 1);
    EXPECT_EQ(Comprobantes("C_MV_CPTEINSUMOS.dat"), (QStringList{"000100000001A", "000100000002A"}));
    EXPECT_EQ(Dato("SELECT group_concat(TRANSMISION, ',') FROM C_MV_CPTEINSUMOS"), "7,7");
    EXPECT_EQ(exportacion.TablasEnviadas, (std::vector<QString>{"C_MV_CPTE", "C_MV_CPTEINSUMOS", ""}));
    EXPECT_EQ(exportacion.RegistrosPorTabla[1], 2);

    Exportar("C_MV_CPTEINSUMOS");
    EXPECT_EQ(Lineas("C_MV_CPTEINSUMOS.dat"), 2) << "a marked line went again";
}

TEST_F(ExportarTablaTest, DetalleProformaMarcaLosInsumos)
{
    const QString insumo = "INSERT INTO V_MV_CPTEINSUMOS (TC, IDCOMPROBANTE, SECUENCIA, IDARTICULO) "
                           "VALUES ('FA', '000100000001A', %1, 'A')";
    AbrirBaseNegocio(kTransmisiones + QStringList{
        "INSERT INTO V_MV_CPTE (TC, IDCOMPROBANTE, FECHA) VALUES ('FA', '000100000001A', '2021-02-03')",
        insumo.arg(1), insumo.arg(2)});

    // Franchise mode: the name and the check box are restored after every row.
    exportacion.Franquicia = true;
    EXPECT_EQ(Exportar("VT_DETALLEIVAPROFORMA_COMPLETO"), "VT_DETALLEIVAPROFORMA_COMPLETO");
    EXPECT_EQ(Lineas("VT_DETALLEIVAPROFORMA_COMPLETO.dat"), 2);
    EXPECT_EQ(Dato("SELECT COUNT(*) FROM V_MV_CPTEINSUMOS WHERE TRANSMISION = 7"), "2");
    EXPECT_EQ(exportacion.TablasEnviadas, (std::vector<QString>{"V_MV_CPTEINSUMOS", ""}));
    EXPECT_EQ(exportacion.RegistrosPorTabla[0], 2);
    EXPECT_EQ(Estadistica("VT_DETALLEIVAPROFORMA_COMPLETO"), (QStringList{"2", "0"}));
    EXPECT_EQ(vista.movimientos, 1);

    // Outside franchise mode the call goes on as the insumos table.
    Ejecutar("UPDATE V_MV_CPTEINSUMOS SET TRANSMISION = 0");
    exportacion.Franquicia = false;
    vista.movimientos = 0;
    EXPECT_EQ(Exportar("VT_DETALLEIVAPROFORMA_COMPLETO"), "V_MV_CPTEINSUMOS");
    EXPECT_EQ(vista.movimientos, 0);
    EXPECT_EQ(Dato("SELECT COUNT(*) FROM V_MV_CPTEINSUMOS WHERE TRANSMISION = 7"), "2");
    EXPECT_EQ(exportacion.RegistrosPorTabla[0], 4);
}

TEST_F(ExportarTablaTest, DatosDeCuentaViajanConLaCuentaDelMismoEnvio)
{
    AbrirBaseNegocio(kTransmisiones + QStringList{
        "INSERT INTO TA_CONFIGURACION (GRUPO, CLAVE, VALOR) VALUES ('DATOS', 'TITULOCLIENTES', '1.1.')",
        "INSERT INTO MA_CUENTAS (CODIGO, DESCRIPCION) VALUES ('1.1.01', 'Cliente nuevo')",
        "INSERT INTO MA_CUENTAS (CODIGO, DESCRIPCION, TRANSMISION) VALUES ('1.1.02', 'Cliente viejo', 3)",
        "INSERT INTO MA_CUENTASADIC (CODIGO, RAZON_SOCIAL) VALUES ('1.1.01', 'Nuevo SA')",
        "INSERT INTO MA_CUENTASADIC (CODIGO, RAZON_SOCIAL) VALUES ('1.1.02', 'Viejo SA')"});

    Exportar("MA_CUENTAS");
    Exportar("MA_CUENTASADIC");

    EXPECT_EQ(Lineas("MA_CUENTAS.dat"), 1);
    EXPECT_TRUE(Bytes("MA_CUENTASADIC.dat").startsWith("1.1.01\tNuevo SA\t"));
    EXPECT_EQ(Lineas("MA_CUENTASADIC.dat"), 1);
}

// A voucher's lines go only with a header of the same package or one an earlier send delivered,
// whatever the send: an ordinary one, a retransmission, one without the headers. A line whose
// header was written after the headers were exported waits for the send that carries it.
TEST_F(ExportarTablaTest, LineasDeComprobanteNuncaAntesQueSuCabecera)
{
    const QString cabecera = "INSERT INTO V_MV_CPTE (TC, IDCOMPROBANTE, FECHA, TRANSMISION) VALUES ('FA', '%1', "
                             "'2021-02-03', %2)";
    const QString insumo = "INSERT INTO V_MV_CPTEINSUMOS (TC, IDCOMPROBANTE, SECUENCIA, IDARTICULO) VALUES "
                           "('%1', '%2', 1, 'A')";
    const QStringList envios = {
        "INSERT INTO MV_TRANSMISIONES (TRANSMISION, TIPO, FECHAFIN) VALUES (3, 'T', '2021-02-01')",
        "INSERT INTO MV_TRANSMISIONES (TRANSMISION, TIPO) VALUES (4, 'T')",
        "INSERT INTO MV_TRANSMISIONES (TRANSMISION, TIPO, ANULADO) VALUES (5, 'T', 1)",
    };
    // A new; B sent by a send that ended outside the request queue; C marked by a send in
    // doubt; D by one cancelled before it ended; E by a number the register does not know. A's
    // line names its type as the till typed it.
    const QStringList comprobantes = {
        cabecera.arg("A").arg(0), cabecera.arg("B").arg(3), cabecera.arg("C").arg(4),
        cabecera.arg("D").arg(5), cabecera.arg("E").arg(9),
        insumo.arg("fa ", "A"), insumo.arg("FA", "B"), insumo.arg("FA", "C"), insumo.arg("FA", "D"), insumo.arg("FA", "E"),
        "INSERT INTO V_MV_CPTE_OBSERV (TC, IDCOMPROBANTE, SECUENCIA, OBSERVACION) VALUES ('FA', 'A', 1, 'a')"};
    // F, a sale the till writes while the send is between the headers and the lines.
    const QStringList venta = {
        cabecera.arg("F").arg(0), insumo.arg("FA", "F"),
        "INSERT INTO V_MV_CPTE_OBSERV (TC, IDCOMPROBANTE, SECUENCIA, OBSERVACION) VALUES ('FA', 'F', 1, 'f')",
        "INSERT INTO V_MV_CPTETAREAS (TC, IDCOMPROBANTE, IDTAREA, SECUENCIA) VALUES ('FA', 'F', '01', 1)"};
    const struct {
        const char* caso;
        int movimientos;
        bool cabeceras;              // V_MV_CPTE goes in the send
        QStringList insumos, observaciones;
        QStringList siguiente;       // the insumos of the next send of the same kind
    } casos[] = {
        {"envio", 0, true, {"A", "B", "E"}, {"A"}, {"F"}},
        {"retransmision", 1, true, {"A", "B", "C", "D", "E"}, {"A"}, {"A", "B", "C", "D", "E", "F"}},
        {"envio sin cabeceras", 0, false, {"B", "E"}, {}, {}},
        {"retransmision sin cabeceras", 1, false, {"B", "E"}, {}, {"B", "E"}},
    };
    for (const auto& c : casos) {
        SCOPED_TRACE(c.caso);
        CerrarBaseNegocio();
        for (const char* archivo : {"SUCURSAL1.db", "SUCURSAL1.db-wal", "SUCURSAL1.db-shm"})
            QFile::remove(QDir(CarpetaPruebaActual()).filePath(archivo));
        AbrirBaseNegocio(kTransmisiones + envios + comprobantes);
        vista.movimientos = c.movimientos;
        std::optional<PaqueteEnvio> paquete;
        paquete.emplace(exportacion);
        const auto enviar = [&] {
            for (const char* t : {"V_MV_CPTE.dat", "V_MV_CPTE_OBSERV.dat", "V_MV_CPTEINSUMOS.dat", "V_MV_CPTETAREAS.dat"})
                Borrar(t);
            if (c.cabeceras)
                Exportar("V_MV_CPTE");
        };
        const auto lineas = [&] {
            for (const char* t : {"V_MV_CPTE_OBSERV", "V_MV_CPTEINSUMOS", "V_MV_CPTETAREAS"})
                Exportar(t);
        };

        enviar();
        for (const QString& s : venta)
            Ejecutar(s);
        lineas();
        EXPECT_EQ(Comprobantes("V_MV_CPTEINSUMOS.dat"), c.insumos);
        EXPECT_EQ(Comprobantes("V_MV_CPTE_OBSERV.dat"), c.observaciones);
        EXPECT_EQ(Lineas("V_MV_CPTETAREAS.dat"), 0);
        // Only what went is marked, and the statistics count what went.
        EXPECT_EQ(Dato("SELECT group_concat(IDCOMPROBANTE, ',') FROM (SELECT IDCOMPROBANTE FROM V_MV_CPTEINSUMOS "
                       "WHERE TRANSMISION = 7 ORDER BY IDCOMPROBANTE)"),
                  c.movimientos ? QString() : c.insumos.join(','));
        EXPECT_EQ(Estadistica("V_MV_CPTEINSUMOS").value(0), QString::number(c.insumos.size()));

        // The next send of the same kind.
        Ejecutar("DELETE FROM MV_TRANSMISIONESLOG; UPDATE MV_TRANSMISIONES SET FECHAFIN = '2021-02-04' "
                 "WHERE TRANSMISION = 7; INSERT INTO MV_TRANSMISIONES (TRANSMISION, TIPO) VALUES (8, 'T'), (8, 'R')");
        vista.campos["TRANSMISION"] = "8";
        paquete.emplace(exportacion);
        enviar();
        lineas();
        EXPECT_EQ(Comprobantes("V_MV_CPTEINSUMOS.dat"), c.siguiente);
        EXPECT_EQ(Lineas("V_MV_CPTETAREAS.dat"), c.siguiente.contains("F") ? 1 : 0);
        vista.campos["TRANSMISION"] = "7";
    }
}

// The receiver replaces a voucher's entries whole, so a package that carries an entry of a
// voucher carries every entry of it the branch holds, whatever their state or date; only the
// unsent ones are marked, each alone.
TEST_F(ExportarTablaTest, AsientosViajanConTodoSuComprobante)
{
    const auto asiento = [](int numero, int secuencia, const char* cuenta, const char* dia, const char* tc,
                            const char* comprobante, int transmision) {
        return QString("INSERT INTO MV_ASIENTOS (PERIODO, TIPO_REG, MES_OPERATIVO, [NUMERO ASIENTO], SECUENCIA, "
                       "CUENTA, FECHA, TC, SUCURSAL, NUMERO, LETRA, [DEBE-HABER], IMPORTE, TRANSMISION) VALUES "
                       "(2021, 'AS', 2, %1, %2, '%3', '2021-%4 00:00:00', '%5', '0001', '%6', 'A', 'D', 100, %7)")
            .arg(numero).arg(secuencia).arg(cuenta, dia, tc, comprobante).arg(transmision);
    };
    QStringList filas = kTransmisiones;
    for (const char* cuenta : {"1101", "4101", "6101"})
        filas << QString("INSERT INTO MA_CUENTAS (CODIGO, DESCRIPCION) VALUES ('%1', 'c')").arg(cuenta);
    // Voucher 1: three entries sent, one added since; the same number on another day is
    // another voucher.
    filas << asiento(1, 1, "1101", "02-03", "FA", "00000001", 3) << asiento(1, 2, "4101", "02-03", "FA", "00000001", 3)
          << asiento(1, 3, "4101", "02-03", "FA", "00000001", 3) << asiento(1, 4, "4101", "02-03", "FA", "00000001", 0)
          << asiento(4, 1, "1101", "02-05", "FA", "00000001", 3);
    // Voucher 2: all sent.
    filas << asiento(2, 1, "1101", "02-03", "FA", "00000002", 3);
    // Voucher 3, replaced by entry number: entry 5 is one voucher whatever its days, entry 6
    // another.
    filas << asiento(5, 1, "6101", "01-30", "fcc", "00000003", 3) << asiento(5, 2, "4101", "02-04", "FCC", "00000003", 0)
          << asiento(6, 1, "1101", "02-04", "FCC", "00000003", 3);
    // Vouchers 5 and 6 with entry numbers not given yet; 6 is of a later day.
    filas << asiento(0, 1, "1101", "02-03", "FA", "00000005", 0) << asiento(0, 1, "1101", "03-01", "FA", "00000006", 0);
    AbrirBaseNegocio(filas);
    vista.campos["FECHA_DESDE"] = "03/02/2021";
    vista.campos["FECHA_HASTA"] = "04/02/2021";

    const struct {
        const char* caso;
        int movimientos;
        QStringList asientos;   // TC NUMERO [NUMERO ASIENTO] SECUENCIA of the lines written
    } casos[] = {
        {"envio", 0, {"FA 00000005 0 1", "FA 00000001 1 1", "FA 00000001 1 2", "FA 00000001 1 3", "FA 00000001 1 4",
                      "fcc 00000003 5 1", "FCC 00000003 5 2"}},
        {"retransmision", 1, {"FA 00000005 0 1", "FA 00000001 1 1", "FA 00000001 1 2", "FA 00000001 1 3",
                              "FA 00000001 1 4", "FA 00000002 2 1", "fcc 00000003 5 1", "FCC 00000003 5 2",
                              "FCC 00000003 6 1"}},
    };
    for (const auto& c : casos) {
        SCOPED_TRACE(c.caso);
        vista.movimientos = c.movimientos;
        for (const char* t : {"MV_ASIENTOS.dat", "Control.dat", "ESP_MA_CUENTAS.dat"})
            Borrar(t);
        Exportar("MV_ASIENTOS");
        QStringList escritos;
        for (const QByteArray& linea : Bytes("MV_ASIENTOS.dat").split('\n'))
            if (const QList<QByteArray> f = linea.split('\t'); f.size() > 9)
                escritos << QString::fromLatin1(f[7] + ' ' + f[9] + ' ' + f[3] + ' ' + f[4]);
        EXPECT_EQ(escritos, c.asientos);
        // The accounts of every entry written, the one outside the dates too.
        EXPECT_TRUE(Bytes("ESP_MA_CUENTAS.dat").contains("6101\t"));
    }
    // The unsent entries written are marked, each alone: the entry of voucher 6, which shares
    // the entry's other columns with voucher 5's, waits for its own send.
    EXPECT_EQ(Filas("SELECT NUMERO, [NUMERO ASIENTO], SECUENCIA FROM MV_ASIENTOS WHERE TRANSMISION = 7 ORDER BY ID"),
              (std::vector<QStringList>{{"00000001", "1", "4"}, {"00000003", "5", "2"}, {"00000005", "0", "1"}}));
    EXPECT_EQ(Dato("SELECT TRANSMISION FROM MV_ASIENTOS WHERE NUMERO = '00000006'"), "0");
}
