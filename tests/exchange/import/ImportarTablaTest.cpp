// The table import on a business database: the frame, the keyed writes, the vouchers, and
// received values that try to change what a statement does.
#include "BaseImportacion.h"

#include "Configuracion.h"
#include "DB_Dll.h"
#include "Esperas.h"
#include "Fixtures.h"
#include "ImportacionAsientos.h"
#include "ImportarTabla.h"
#include "LogError.h"

#include <QFile>
#include <QFileInfo>
#include <QRegularExpression>

namespace {

using V = Via;

const QStringList kViajes = {"TC", "IDCOMPROBANTE", "FECHA", "UNEGOCIO", "CHOFER", "PATENTE",
                             "KILOMETROS", "TRANSMISION", "RECEPCION", "DESTINO"};
const QStringList kAsientos = {"PERIODO", "TIPO_REG", "MES_OPERATIVO", "NUMERO ASIENTO", "SECUENCIA", "CUENTA",
                               "FECHA", "TC", "SUCURSAL", "NUMERO", "LETRA", "DEBE-HABER", "IMPORTE", "DETALLE",
                               "UNEGOCIO", "AJUSTE_HASTA", "TRANSMISION", "RECEPCION"};
const QStringList kStock = {"TC", "IDCOMPROBANTE", "IDCOMPLEMENTO", "SECUENCIA", "IDARTICULO", "FECHA", "UNEGOCIO",
                            "IDDEPOSITO", "IdMotivoStock", "CANTIDAD", "COSTO", "TRANSMISION", "RECEPCION"};

QStringList Viaje(const QString& id, const QString& chofer, const QString& km = "10",
                  const QString& unegocio = "   2")
{
    return {"RM", id, "05/11/2026", unegocio, chofer, "AB123", km, "5", "NULL", "Rosario"};
}

// An entry line of voucher `asiento` (TC, NUMERO and date from the voucher), one account line.
QStringList Asiento(const QString& asiento, const QString& secuencia, const QString& cuenta = "1.1.1.01",
                    const QString& tc = "FC", const QString& importe = "100,50")
{
    return {"2026", "   1", "11", asiento, secuencia, cuenta, "05/11/2026", tc, "   1", "00000" + asiento.right(3),
            "A", "D", importe, "Venta, contado", "   2", "NULL", "5", "NULL"};
}

QStringList Stock(const QString& secuencia, const QString& fecha, const QString& unegocio = "   2")
{
    return {"FC", "0001-00000001", "0", secuencia, "1001", fecha, unegocio, "   1", "NULL", "2", "1,5", "5", "NULL"};
}

// Whether a part of a run that ran what followed `marca` and then met another connection's lock
// held past the wait failed for that lock alone: nothing since was a failure of the run's own.
bool SoloBloqueoTras(const ado::MarcaEsperas& marca)
{
    ado::detalle::EsperaVencida(QStringLiteral("otra"), QStringLiteral("la base de datos otra sigue bloqueada"));
    const bool solo = marca.SoloBloqueo();
    ado::detalle::OlvidarEsperas();
    return solo;
}

class ImportacionClave : public BaseImportacion {};
class PruebaAsientos : public BaseImportacion {};
class ImportacionMarco : public BaseImportacion {};

} // namespace

// ---------------------------------------------------------------- keyed writes

TEST_P(ImportacionClave, InsertaActualizaLaPrimeraYRespetaSoloAltas)
{
    Sql("INSERT INTO MV_VIAJES (TC, IDCOMPROBANTE, CHOFER, KILOMETROS, TRANSMISION) VALUES "
        "('RM', '0001-00000009', 'Viejo', 1, 3), ('RM', '0001-00000009', 'Otro', 2, 3)");
    Control({{"MV_VIAJES", kViajes}});
    Datos("MV_VIAJES", {Viaje("0001-00000009", "Pérez, Juan", "1,5"), Viaje("0001-00000010", "Nuevo")});
    Importar("MV_VIAJES");

    // The first match is updated: commas of text kept, "1,5" read as 1.5, the reception number in
    // RECEPCION and TRANSMISION, the last listed column copied too.
    EXPECT_EQ(Filas("SELECT CHOFER, KILOMETROS, RECEPCION, TRANSMISION, DESTINO FROM MV_VIAJES ORDER BY ID"),
              Lista({"Pérez, Juan|1.5|77|77|Rosario", "Otro|2||3|", "Nuevo|10|77|77|Rosario"}));
    EXPECT_EQ(Conteo("MV_VIAJES").Insertados, 1);
    EXPECT_EQ(Conteo("MV_VIAJES").Actualizados, 1);
    EXPECT_EQ(Conteo("MV_VIAJES").Leidos, 2);
    EXPECT_TRUE(Slot("MV_VIAJES").Errores.isEmpty());
    EXPECT_EQ(Valor1("SELECT SUM(REGISTROS) FROM MV_TRANSMISIONESLOG WHERE TABLA = 'MV_VIAJES' AND TIPO = 'R'"), "2");
    EXPECT_FALSE(estado.ErrorEnProceso);
    // A table that refused nothing has no error file.
    EXPECT_FALSE(QFile::exists(ArchivoErrores("MV_VIAJES")));

    // Solo ALTAS: a match is left alone and not counted, a new row is still inserted.
    vista.soloAltas = 1;
    estado.Conteos.clear();
    Datos("MV_VIAJES", {Viaje("0001-00000009", "Cambiado"), Viaje("0001-00000011", "Otro nuevo")});
    Importar("MV_VIAJES");
    EXPECT_EQ(Valor1("SELECT CHOFER FROM MV_VIAJES WHERE ID = 1"), "Pérez, Juan");
    EXPECT_EQ(Valor1("SELECT COUNT(*) FROM MV_VIAJES WHERE CHOFER = 'Otro nuevo'"), "1");
    EXPECT_EQ(Conteo("MV_VIAJES").Insertados, 1);
    EXPECT_EQ(Conteo("MV_VIAJES").Actualizados, 0);
}

TEST_P(ImportacionClave, UnaFilaEnviadaDeNuevoQuedaSinCambiosYUnaCambiadaSeActualiza)
{
    // A short text key is stored fitted ("   1") unless its column is copied as received
    // (SUCURSAL_ORIGEN, TIPO_REG): the lookup must find each in its stored form. A row received
    // again with the values it holds is unchanged, whatever reception number it takes.
    const QStringList aplicacion = {"CUENTA", "TC", "SUCURSAL", "NUMERO", "LETRA", "TCO_ORIGEN", "SUCURSAL_ORIGEN",
                                    "NUMERO_ORIGEN", "LETRA_ORIGEN", "UNEGOCIO", "IMPORTE", "FECHA", "RECEPCION"};
    const QStringList ccosto = {"PERIODO", "MES_OPERATIVO", "NUMERO ASIENTO", "CUENTA", "SECUENCIA", "CCOSTO",
                                "TIPO_REG", "IMPORTE"};
    Control({{"MV_APLICACION", aplicacion}, {"MV_ASIENTOSCCOSTO", ccosto}});
    const struct {
        const char* nombre;
        const char* importe;
        const char* fecha;
        const char* aplicacion;   // its summary line after the name
        const char* ccosto;
    } casos[] = {
        {"first reception", "10", "05/11/2026",
         "1 leidos, 1 insertados, 0 actualizados, 0 sin cambios, 0 omitidos, 0 rechazados",
         "1 leidos, 1 insertados, 0 actualizados, 0 sin cambios, 0 omitidos, 0 rechazados"},
        {"the same again", "10,00", "5/11/2026",
         "1 leidos, 0 insertados, 0 actualizados, 1 sin cambios, 0 omitidos, 0 rechazados",
         "1 leidos, 0 insertados, 0 actualizados, 1 sin cambios, 0 omitidos, 0 rechazados"},
        {"another date", "10", "06/11/2026",
         "1 leidos, 0 insertados, 1 actualizados, 0 sin cambios, 0 omitidos, 0 rechazados",
         "1 leidos, 0 insertados, 0 actualizados, 1 sin cambios, 0 omitidos, 0 rechazados"},
    };
    int recepcion = 77;
    for (const auto& c : casos) {
        SCOPED_TRACE(c.nombre);
        estado.Conteos.clear();
        vista.FijarTextoCampo("Transmision", QString::number(recepcion++));
        Datos("MV_APLICACION", {{"1.1", "FC", "   1", "00000001", "A", "RC", "1", "00000002", "A", "   2", c.importe,
                                 c.fecha, "NULL"}});
        Datos("MV_ASIENTOSCCOSTO", {{"2026", "11", "10001", "1.1.1.01", "1", "5", "1", "3,5"}});
        Importar("MV_APLICACION");
        Importar("MV_ASIENTOSCCOSTO");
        EXPECT_EQ(ResumenConteos(estado.Conteos),
                  QStringList({QString("  MV_APLICACION: ") + c.aplicacion, QString("  MV_ASIENTOSCCOSTO: ") + c.ccosto}));
    }
    EXPECT_EQ(Filas("SELECT SUCURSAL, SUCURSAL_ORIGEN, IMPORTE, FECHA, RECEPCION FROM MV_APLICACION"),
              Lista({"   1|1|10|2026-11-06 00:00:00|79"}));
    EXPECT_EQ(Filas("SELECT TIPO_REG, CCOSTO, IMPORTE FROM MV_ASIENTOSCCOSTO"), Lista({"1|   5|3.5"}));
    EXPECT_FALSE(estado.ErrorEnProceso);
}

TEST_P(ImportacionClave, TransmisionPropiaYNuloComoNulo)
{
    Sql("INSERT INTO V_TA_UNIDAD (IdUnidad, DESCRIPCION, TRANSMISION) VALUES ('   1', 'Unidad', 0)");
    Sql("INSERT INTO TA_CONFIGURACION (Clave, Valor, ValorAux) VALUES ('TPV_CODIGO', 'viejo', 'aux')");
    Control({{"v_ta_unidad", {"IdUnidad", "DESCRIPCION", "TRANSMISION"}},
             {"TA_CONFIGURACION", {"Grupo", "Clave", "Valor", "ValorAux"}}});
    Datos("V_TA_UNIDAD", {{"1", "Kilo", "5"}, {"2", "NULL", "5"}});
    Datos("TA_CONFIGURACION", {{"DATOS", "TPV_CODIGO", "nuevo", "NULL"}});
    Importar("V_TA_UNIDAD");
    Importar("TA_CONFIGURACION");

    // The receiver keeps its own transmission state; "NULL" stores a null in DESCRIPCION, which
    // is taken as received, and leaves a column under the general rule (ValorAux) alone.
    EXPECT_EQ(Filas("SELECT IdUnidad, DESCRIPCION, TRANSMISION FROM V_TA_UNIDAD ORDER BY IdUnidad"),
              Lista({"   1|Kilo|0", "   2||0"}));
    EXPECT_EQ(Filas("SELECT Valor, ValorAux FROM TA_CONFIGURACION WHERE Clave = 'TPV_CODIGO'"),
              Lista({"nuevo|aux"}));
}

TEST_P(ImportacionClave, TiposDeComprobanteYCuentasACompletar)
{
    Sql("INSERT INTO TA_COMPROBANTES (CODIGO, TALONARIO, DESCRIPCION) VALUES ('  FC', 1, 'Factura')");
    Sql("INSERT INTO MA_CUENTAS (CODIGO, DESCRIPCION) VALUES ('9.9.9', 'a COMPLETAR')");
    Control({{"TA_COMPROBANTES", {"CODIGO", "TALONARIO", "DESCRIPCION"}},
             {"ESP_MA_CUENTAS", {"CODIGO", "DESCRIPCION", "Imputable"}}});
    Datos("TA_COMPROBANTES", {{"FC", "null", "Otra"}});
    Datos("ESP_MA_CUENTAS", {{"9.9.9", "Deudores", "1"}, {"1.1.1.01", "No la pisa", "1"}, {"7.7.7", "Nueva", "0"}});
    Importar("TA_COMPROBANTES");
    EXPECT_EQ(Valor1("SELECT DESCRIPCION FROM TA_COMPROBANTES"), "Factura");
    EXPECT_EQ(Conteo("TA_COMPROBANTES").Actualizados, 0);

    Importar("ESP_MA_CUENTAS");
    EXPECT_EQ(Filas("SELECT CODIGO, DESCRIPCION, Imputable FROM MA_CUENTAS ORDER BY CODIGO"),
              Lista({"1.1.1.01|Caja|1", "4.1.1.01|Ventas|1", "7.7.7|Nueva|0", "9.9.9|Deudores|1"}));
    EXPECT_EQ(Conteo("ESP_MA_CUENTAS").Insertados, 1);
    EXPECT_TRUE(Slot("ESP_MA_CUENTAS").Errores.isEmpty()) << Slot("ESP_MA_CUENTAS").Errores.join(";").toStdString();
    EXPECT_EQ(Conteo("ESP_MA_CUENTAS").Actualizados, 1);
    // The rows the head office keeps are left out by a rule, told as such and never as
    // unchanged; they still count as received, so the totals meet what the branch sent.
    EXPECT_EQ(ResumenConteos(estado.Conteos),
              QStringList({"  TA_COMPROBANTES: 1 leidos, 0 insertados, 0 actualizados, 0 sin cambios, 1 omitidos "
                           "(1 tipos de comprobante ya existentes), 0 rechazados",
                           "  ESP_MA_CUENTAS: 3 leidos, 1 insertados, 1 actualizados, 0 sin cambios, 1 omitidos "
                           "(1 cuentas ya existentes), 0 rechazados"}));
    EXPECT_EQ(Filas("SELECT TABLA, SUM(REGISTROS) FROM MV_TRANSMISIONESLOG WHERE TIPO = 'R' GROUP BY TABLA ORDER BY TABLA"),
              Lista({"ESP_MA_CUENTAS|3", "TA_COMPROBANTES|1"}));
}

TEST_P(ImportacionClave, UnUsuarioQueNoEsAdministradorEscribeLasCuentasPorSuVista)
{
    Sql("UPDATE TA_USUARIOS SET ADMINISTRADOR = 0");
    gDBPrincipal.Liberar();
    AbrirBaseSqlite(*gDBPrincipal, CarpetaPruebaActual(), "NEGOCIO", GetParam(), {.usuario = "ana", .clave = "clave"});
    ASSERT_TRUE(gDBPrincipal->gOpenFlag);
    ASSERT_FALSE(gDBPrincipal->gEsAdmin);
    Control({{"MA_CUENTAS", {"CODIGO", "DESCRIPCION"}}});
    Datos("MA_CUENTAS", {{"1.1.1.01", "Caja central"}, {"2.1.1.01", "Proveedores"}});
    Importar("MA_CUENTAS");
    EXPECT_TRUE(Slot("MA_CUENTAS").Errores.isEmpty()) << Slot("MA_CUENTAS").Errores.join(";").toStdString();
    EXPECT_EQ(Filas("SELECT CODIGO, DESCRIPCION FROM MA_CUENTAS ORDER BY CODIGO"),
              Lista({"1.1.1.01|Caja central", "2.1.1.01|Proveedores", "4.1.1.01|Ventas"}));
}

TEST_P(ImportacionClave, FranquiciaConElPuntoDeVentaDelPedido)
{
    estado.CodigoPuntoVenta = "2";
    estado.FechaHoraSolicitud = "05/11/2026 10:00:00";
    Control({{"TMP_FRANQUICIA", {"PERIODO", "IDARTICULO", "CODIGOTPV", "STOCK", "VENDIDO", "COSTO"}}});
    Datos("TMP_FRANQUICIA", {{"2026", "1001", "9999", "4", "1", "2,5"}});
    Importar("TMP_FRANQUICIA");
    EXPECT_EQ(Filas("SELECT PERIODO, IDARTICULO, CODIGOTPV, COSTO FROM TMP_FRANQUICIA"),
              Lista({"2026|" + std::string(21, ' ') + "1001|   2|2.5"}));
    EXPECT_EQ(Valor1("SELECT Valor FROM TA_CONFIGURACION WHERE Clave = 'FECHASTOCK_PDV_2'"), "05/11/2026 10:00:00");
}

TEST_P(ImportacionClave, UnaFilaQueFallaNoCambiaNadaYLaSiguienteSigue)
{
    // The lookup of V_MV_STOCK includes FECHA, its unique key does not: a row sent with another
    // date is looked up as new and refused by the database.
    Sql("INSERT INTO V_MV_STOCK (TC, IDCOMPROBANTE, IDCOMPLEMENTO, SECUENCIA, IDARTICULO, FECHA, CANTIDAD) "
        "VALUES ('FC', '0001-00000001', 0, 1, '" + QString(21, ' ') + "1001', '2026-11-04 00:00:00', 9)");
    Sql("INSERT INTO MV_VIAJES (TC, IDCOMPROBANTE, CHOFER, KILOMETROS) VALUES ('RM', '0001-00000009', 'Viejo', 1)");
    Control({{"V_MV_STOCK", kStock}, {"MV_VIAJES", kViajes}});
    Datos("V_MV_STOCK", {Stock("1", "05/11/2026"), Stock("2", "05/11/2026")});
    Datos("MV_VIAJES", {Viaje("0001-00000009", "Cambiado", "diez"), Viaje("0001-00000010", "Bueno")});

    const ado::MarcaEsperas marca;
    Importar("V_MV_STOCK");
    EXPECT_EQ(Filas("SELECT SECUENCIA, CANTIDAD FROM V_MV_STOCK ORDER BY SECUENCIA"), Lista({"1|9", "2|2"}));
    ASSERT_EQ(Slot("V_MV_STOCK").Errores.size(), 1);
    EXPECT_EQ(Conteo("V_MV_STOCK").Insertados, 1);
    ASSERT_EQ(estado.LineasRechazadas.size(), 1u);
    EXPECT_TRUE(estado.LineasRechazadas[0].Mensaje.contains("UNIQUE", Qt::CaseInsensitive))
        << estado.LineasRechazadas[0].Mensaje.toStdString();
    EXPECT_EQ(estado.LineasRechazadas[0].Linea, Stock("1", "05/11/2026").join('\t') + "\t\r\n");
    // Refused for what it holds: the table, and the package, are still received, and the
    // refusal is no failure of the run's own.
    EXPECT_FALSE(estado.ErrorEnProceso);
    EXPECT_TRUE(SoloBloqueoTras(marca));
    // A failure earlier in the reception does not stop the log rows of the rows stored after it.
    EXPECT_EQ(Valor1("SELECT SUM(REGISTROS) FROM MV_TRANSMISIONESLOG WHERE TABLA = 'V_MV_STOCK'"), "1");

    Importar("MV_VIAJES");
    EXPECT_EQ(Filas("SELECT CHOFER, KILOMETROS FROM MV_VIAJES ORDER BY ID"), Lista({"Viejo|1", "Bueno|10"}));
    ASSERT_EQ(estado.LineasRechazadas.size(), 1u);
    EXPECT_EQ(estado.LineasRechazadas[0].Mensaje, "Valor no numérico en la columna KILOMETROS: diez\r\n");
    EXPECT_EQ(Slot("MV_VIAJES").Errores.size(), 1);
    EXPECT_EQ(Conteo("MV_VIAJES").Actualizados, 0);
    EXPECT_EQ(Valor1("SELECT SUM(REGISTROS) FROM MV_TRANSMISIONESLOG WHERE TABLA = 'MV_VIAJES'"), "1");
    EXPECT_FALSE(estado.ErrorEnProceso);
    ASSERT_EQ(estado.TablasConRechazos.size(), 2u);
    EXPECT_EQ(estado.TablasConRechazos[1].Tabla, "MV_VIAJES");
    EXPECT_EQ(estado.TablasConRechazos[1].Rechazados, 1);
    EXPECT_TRUE(QFileInfo(estado.TablasConRechazos[1].ArchivoErrores).isFile());
    // Each table on its own summary line, MV_VIAJES too (it has no slot of its own).
    EXPECT_EQ(ResumenConteos(estado.Conteos),
              QStringList({"  V_MV_STOCK: 2 leidos, 1 insertados, 0 actualizados, 0 sin cambios, 0 omitidos, 1 rechazados",
                           "  MV_VIAJES: 2 leidos, 1 insertados, 0 actualizados, 0 sin cambios, 0 omitidos, 1 rechazados"}));
}

// ---------------------------------------------------------------- vouchers

TEST(ImportacionAsientosSentencias, BorradoPorFechaOPorNumeroDeAsiento)
{
    const QString campos = kAsientos.join('\t');
    auto linea = [](const char* tc) { return Asiento("10001", "1", "1.1.1.01", tc).join('\t') + '\t'; };
    const QString comun = "DELETE FROM MV_ASIENTOS WHERE TC = '%1' AND SUCURSAL = '   1' AND NUMERO = '00000001' AND LETRA = 'A' AND ";
    EXPECT_EQ(BorradoAsiento(campos, linea("FCC"), "\t"), comun.arg("FCC") + "[NUMERO ASIENTO] = '10001'");
    EXPECT_EQ(BorradoAsiento(campos, linea("fc"), "\t"), comun.arg("fc") + "FECHA = '05/11/2026'");
    EXPECT_EQ(BorradoAsiento(campos, linea("AJ"), "\t"), comun.arg("AJ") + "FECHA = '05/11/2026'");
    EXPECT_EQ(ConsultaLineaAsiento(campos, linea("fc"), "\t"),
              "SELECT * FROM MV_ASIENTOS WHERE TC = 'fc' AND SUCURSAL = '   1' AND NUMERO = '00000001' AND LETRA = 'A' "
              "AND [NUMERO ASIENTO] = 10001 AND SECUENCIA = 1 AND FECHA = '05/11/2026'");
    EXPECT_EQ(ConsultaLineaAsiento(campos, linea("AJ"), "\t"),
              "SELECT * FROM MV_ASIENTOS WHERE CUENTA = '1.1.1.01' AND TC = 'AJ' AND SUCURSAL = '   1' AND "
              "NUMERO = '00000001' AND LETRA = 'A' AND [NUMERO ASIENTO] = 10001 AND SECUENCIA = 1 AND TIPO_REG = '   1'");
}

TEST_P(PruebaAsientos, CadaComprobanteSeReemplazaEnSuTransaccion)
{
    // Stored before: voucher 10001 with a line the package no longer has.
    Sql("INSERT INTO MV_ASIENTOS (PERIODO, TIPO_REG, MES_OPERATIVO, [NUMERO ASIENTO], SECUENCIA, CUENTA, FECHA, TC, "
        "SUCURSAL, NUMERO, LETRA, [DEBE-HABER], IMPORTE) VALUES "
        "(2026, '   1', 11, 10001, 9, '1.1.1.01', '2026-11-05 00:00:00', 'FC', '   1', '00000001', 'A', 'D', 5)");
    Control({{"MV_ASIENTOS", kAsientos}});
    // Voucher 10002 is of a type looked up by account: its two lines name two accounts.
    Datos("MV_ASIENTOS", {Asiento("10001", "1"), Asiento("10001", "2", "4.1.1.01"), Asiento("10001", "3"),
                          Asiento("10002", "1", "1.1.1.01", "AJ"), Asiento("10002", "2", "4.1.1.01", "AJ")});
    Importar("MV_ASIENTOS");

    EXPECT_EQ(Filas("SELECT [NUMERO ASIENTO], SECUENCIA, IMPORTE, DETALLE, PERIODO, FECHA FROM MV_ASIENTOS "
                    "ORDER BY [NUMERO ASIENTO], SECUENCIA"),
              Lista({"10001|1|100.5|Venta, contado|2026|2026-11-05 00:00:00",
                           "10001|2|100.5|Venta, contado|2026|2026-11-05 00:00:00",
                           "10001|3|100.5|Venta, contado|2026|2026-11-05 00:00:00",
                           "10002|1|100.5|Venta, contado|2026|2026-11-05 00:00:00",
                           "10002|2|100.5|Venta, contado|2026|2026-11-05 00:00:00"}));
    EXPECT_TRUE(Slot("MV_ASIENTOS").Errores.isEmpty()) << Slot("MV_ASIENTOS").Errores.join("; ").toStdString();
    EXPECT_EQ(Conteo("MV_ASIENTOS").Leidos, 5);
    EXPECT_FALSE(estado.ErrorEnProceso);
    // Every line counts on the log rows as the sender counted it, the debit amounts too.
    EXPECT_EQ(Filas("SELECT SUM(REGISTROS), SUM(IMPORTE) FROM MV_TRANSMISIONESLOG WHERE TABLA = 'MV_ASIENTOS'"),
              Lista({"5|502.5"}));
    EXPECT_FALSE(QFile::exists(ArchivoErrores("MV_ASIENTOS")));
    // The summary counts the rows written: the stored voucher's line replaced, four added.
    EXPECT_EQ(ResumenConteos(estado.Conteos),
              QStringList({"  MV_ASIENTOS: 5 leidos, 4 insertados, 1 actualizados, 0 sin cambios, 0 omitidos, 0 rechazados"}));
}

TEST_P(PruebaAsientos, SoloAltasNoBorraNiDuplica)
{
    Sql("INSERT INTO MV_ASIENTOS (PERIODO, TIPO_REG, MES_OPERATIVO, [NUMERO ASIENTO], SECUENCIA, CUENTA, FECHA, TC, "
        "SUCURSAL, NUMERO, LETRA, [DEBE-HABER], IMPORTE) VALUES "
        "(2026, '   1', 11, 10001, 9, '1.1.1.01', '2026-11-05 00:00:00', 'FC', '   1', '00000001', 'A', 'D', 5), "
        "(2026, '   1', 11, 10001, 1, '1.1.1.01', '2026-11-05 00:00:00', 'FC', '   1', '00000001', 'A', 'D', 7)");
    vista.soloAltas = 1;
    Control({{"MV_ASIENTOS", kAsientos}});
    Datos("MV_ASIENTOS", {Asiento("10001", "1"), Asiento("10001", "2")});
    Importar("MV_ASIENTOS");
    EXPECT_EQ(Filas("SELECT SECUENCIA, IMPORTE FROM MV_ASIENTOS ORDER BY SECUENCIA"),
              Lista({"1|7", "2|100.5", "9|5"}));
    EXPECT_FALSE(estado.ErrorEnProceso);
    EXPECT_EQ(ResumenConteos(estado.Conteos),
              QStringList({"  MV_ASIENTOS: 2 leidos, 1 insertados, 0 actualizados, 0 sin cambios, 1 omitidos "
                           "(1 ya existentes (solo altas)), 0 rechazados"}));
    EXPECT_EQ(Valor1("SELECT SUM(REGISTROS) FROM MV_TRANSMISIONESLOG WHERE TABLA = 'MV_ASIENTOS'"), "2");
}

TEST_P(PruebaAsientos, CuentaFaltanteSeCompletaYElComprobanteEntra)
{
    Control({{"MV_ASIENTOS", kAsientos}});
    Datos("MV_ASIENTOS", {Asiento("10001", "1", "2.2.2.99"), Asiento("10001", "2", "4.1.1.01")});
    const ado::MarcaEsperas marca;
    Importar("MV_ASIENTOS");
    // The foreign key the first try met was repaired: no failure of the run's own.
    EXPECT_TRUE(SoloBloqueoTras(marca));
    EXPECT_EQ(Valor1("SELECT DESCRIPCION FROM MA_CUENTAS WHERE CODIGO = '2.2.2.99'"), "A Completar");
    EXPECT_EQ(Valor1("SELECT COUNT(*) FROM MV_ASIENTOS"), "2");
    EXPECT_TRUE(Slot("MV_ASIENTOS").Errores.isEmpty()) << Slot("MV_ASIENTOS").Errores.join("; ").toStdString();
    EXPECT_EQ(Conteo("MA_CUENTAS").Insertados, 1);
    EXPECT_FALSE(estado.ErrorEnProceso);
    EXPECT_FALSE(QFile::exists(ArchivoErrores("MV_ASIENTOS")));
}

TEST_P(PruebaAsientos, ComprobanteFallidoNoTocaLoGuardado)
{
    struct Caso {
        const char* nombre;
        QStringList segunda;     // the voucher's second line
        QString mensaje;         // "" : the provider's, whatever its words
    };
    const Caso casos[] = {
        {"clave repetida", Asiento("10001", "1"), ""},
        {"secuencia que no es numero", Asiento("10001", "x"), "Valor no numérico en la columna SECUENCIA: x"},
    };
    for (const Caso& c : casos) {
        SCOPED_TRACE(c.nombre);
        Sql("DELETE FROM MV_ASIENTOS");
        Sql("INSERT INTO MV_ASIENTOS (PERIODO, TIPO_REG, MES_OPERATIVO, [NUMERO ASIENTO], SECUENCIA, CUENTA, FECHA, TC, "
            "SUCURSAL, NUMERO, LETRA, [DEBE-HABER], IMPORTE) VALUES "
            "(2026, '   1', 11, 10001, 9, '1.1.1.01', '2026-11-05 00:00:00', 'FC', '   1', '00000001', 'A', 'D', 5)");
        InicializaEstadisticas(estado.Estadisticas);
        estado.ErrorEnProceso = false;
        Control({{"MV_ASIENTOS", kAsientos}});
        Datos("MV_ASIENTOS", {Asiento("10001", "1"), c.segunda, Asiento("10002", "1")});
        Importar("MV_ASIENTOS");

        EXPECT_EQ(Filas("SELECT [NUMERO ASIENTO], SECUENCIA, IMPORTE FROM MV_ASIENTOS ORDER BY [NUMERO ASIENTO], SECUENCIA"),
                  Lista({"10001|9|5", "10002|1|100.5"}));
        EXPECT_EQ(Slot("MV_ASIENTOS").Errores.size(), 1);
        // Refused for what it holds: the rest of the package is still received.
        EXPECT_FALSE(estado.ErrorEnProceso);
        ASSERT_EQ(estado.TablasConRechazos.size(), 1u);
        EXPECT_EQ(estado.TablasConRechazos[0].Rechazados, 2);
        EXPECT_TRUE(estado.TablasConRechazos[0].ArchivoErrores.endsWith("MV_ASIENTOS_Err.TXT"));
        estado.TablasConRechazos.clear();
        ASSERT_EQ(estado.LineasRechazadas.size(), 2u);
        EXPECT_EQ(estado.LineasRechazadas[0].Linea, Asiento("10001", "1").join('\t') + "\t\r\n");
        EXPECT_EQ(estado.LineasRechazadas[1].Linea, c.segunda.join('\t') + "\t\r\n");
        EXPECT_EQ(estado.LineasRechazadas[0].Mensaje, estado.LineasRechazadas[1].Mensaje);
        if (!c.mensaje.isEmpty()) {
            EXPECT_EQ(estado.LineasRechazadas[0].Mensaje, c.mensaje + "\r\n");
        }
    }
}

// The head office replaces a voucher's entries whatever their entry numbers: once per
// reception, at the voucher's first line, however the entries' batches split or share it.
TEST_P(PruebaAsientos, CadaComprobanteSeReemplazaUnaVezPorRecepcion)
{
    struct Entrada {
        const char* tc;
        const char* numero;
        const char* asiento;
        const char* secuencia;
        const char* cuenta = "1.1.1.01";
        const char* fecha = "05/11/2026";   // stored rows are all of this day
    };
    struct Caso {
        const char* nombre;
        std::vector<Entrada> guardadas;   // stored before, with IMPORTE 5
        std::vector<Entrada> paquete;     // received, with IMPORTE 100,50
        int veces;                        // times the package is received
        bool soloAltas;
        Lista filas;                      // TC|NUMERO|[NUMERO ASIENTO]|SECUENCIA|IMPORTE
        const char* resumen;              // of the last reception
    };
    const char* v1 = "00000001";
    const char* v2 = "00000002";
    const Caso casos[] = {
        {"dos asientos de un comprobante en una fecha",
         {{"FC", v1, "10001", "1"}, {"FC", v1, "10001", "2", "4.1.1.01"}, {"FC", v1, "10002", "1"},
          {"FC", v1, "10002", "3"}},
         {{"FC", v1, "10001", "1"}, {"FC", v1, "10001", "2", "4.1.1.01"}, {"FC", v1, "10002", "1"},
          {"FC", v1, "10002", "2", "4.1.1.01"}},
         1, false,
         {"FC|00000001|10001|1|100.5", "FC|00000001|10001|2|100.5", "FC|00000001|10002|1|100.5",
          "FC|00000001|10002|2|100.5"},
         "4 leidos, 0 insertados, 4 actualizados, 0 sin cambios, 0 omitidos, 0 rechazados"},
        // The database takes "fc" for FC and 5/11/2026 for 05/11/2026: the same voucher.
        {"el mismo comprobante escrito de otra forma", {},
         {{"FC", v1, "10001", "1"}, {"fc", v1, "10002", "1", "1.1.1.01", "5/11/2026"}},
         1, false,
         {"FC|00000001|10001|1|100.5", "fc|00000001|10002|1|100.5"},
         "2 leidos, 2 insertados, 0 actualizados, 0 sin cambios, 0 omitidos, 0 rechazados"},
        // The lines of the two vouchers alternate, as the entries' order puts them.
        {"un asiento de dos comprobantes",
         {{"FC", v1, "20001", "1"}, {"FC", v2, "20001", "1"}, {"FC", v2, "20001", "2"}},
         {{"FC", v1, "20001", "1"}, {"FC", v2, "20001", "1"}, {"FC", v1, "20001", "2", "4.1.1.01"}},
         1, false,
         {"FC|00000001|20001|1|100.5", "FC|00000001|20001|2|100.5", "FC|00000002|20001|1|100.5"},
         "3 leidos, 1 insertados, 2 actualizados, 0 sin cambios, 0 omitidos, 0 rechazados"},
        // The first batch deletes voucher 1 and is rolled back (a line twice): the next batch
        // with lines of it replaces it, after the voucher it starts with.
        {"un lote deshecho no reemplaza su comprobante",
         {{"FC", v1, "10001", "1"}, {"FC", v1, "10002", "2"}},
         {{"FC", v1, "10001", "1"}, {"FC", v1, "10001", "1"}, {"FC", v2, "10002", "1"}, {"FC", v1, "10002", "2"}},
         1, false,
         {"FC|00000001|10002|2|100.5", "FC|00000002|10002|1|100.5"},
         "4 leidos, 1 insertados, 1 actualizados, 0 sin cambios, 0 omitidos, 2 rechazados"},
        {"el mismo paquete recibido dos veces", {},
         {{"FC", v1, "10001", "1"}, {"FC", v1, "10002", "1"}, {"FC", v2, "10002", "1"}},
         2, false,
         {"FC|00000001|10001|1|100.5", "FC|00000001|10002|1|100.5", "FC|00000002|10002|1|100.5"},
         "3 leidos, 0 insertados, 3 actualizados, 0 sin cambios, 0 omitidos, 0 rechazados"},
        // A line is held only when its own entry number holds it: 10002 numbers its lines from 1.
        {"solo altas no borra y mira el numero de asiento", {{"FC", v1, "10001", "1"}},
         {{"FC", v1, "10001", "1"}, {"FC", v1, "10001", "2"}, {"FC", v1, "10002", "1"}},
         1, true,
         {"FC|00000001|10001|1|5", "FC|00000001|10001|2|100.5", "FC|00000001|10002|1|100.5"},
         "3 leidos, 2 insertados, 0 actualizados, 0 sin cambios, 1 omitidos (1 ya existentes (solo altas)), "
         "0 rechazados"},
    };
    Control({{"MV_ASIENTOS", kAsientos}});
    for (const Caso& c : casos) {
        SCOPED_TRACE(c.nombre);
        Sql("DELETE FROM MV_ASIENTOS");
        for (const Entrada& e : c.guardadas)
            Sql(QString("INSERT INTO MV_ASIENTOS (PERIODO, TIPO_REG, MES_OPERATIVO, [NUMERO ASIENTO], SECUENCIA, CUENTA, "
                        "FECHA, TC, SUCURSAL, NUMERO, LETRA, [DEBE-HABER], IMPORTE) VALUES "
                        "(2026, '   1', 11, %1, %2, '%3', '2026-11-05 00:00:00', '%4', '   1', '%5', 'A', 'D', 5)")
                    .arg(e.asiento, e.secuencia, e.cuenta, e.tc, e.numero));
        std::vector<QStringList> lineas;
        for (const Entrada& e : c.paquete)
            lineas.push_back({"2026", "   1", "11", e.asiento, e.secuencia, e.cuenta, e.fecha, e.tc, "   1", e.numero,
                              "A", "D", "100,50", "Venta, contado", "   2", "NULL", "5", "NULL"});
        Datos("MV_ASIENTOS", lineas);
        vista.soloAltas = c.soloAltas ? 1 : 0;
        for (int i = 0; i < c.veces; ++i) {
            estado.Conteos.clear();
            Importar("MV_ASIENTOS");
        }
        EXPECT_EQ(Filas("SELECT TC, NUMERO, [NUMERO ASIENTO], SECUENCIA, IMPORTE FROM MV_ASIENTOS "
                        "ORDER BY NUMERO, [NUMERO ASIENTO], SECUENCIA"),
                  c.filas);
        EXPECT_EQ(ResumenConteos(estado.Conteos), QStringList({QString("  MV_ASIENTOS: ") + c.resumen}));
    }
}

// ---------------------------------------------------------------- hostile values

TEST_P(PruebaAsientos, ValoresHostilesNoCambianNada)
{
    QStringList columnaHostil = kAsientos;
    columnaHostil[5] = "CUENTA) VALUES (1);--";
    struct Caso {
        const char* nombre;
        QString tabla;
        QStringList columnas;
        QStringList linea;
        QString mensaje;
    };
    QStringList secuencia = Asiento("10001", "1 OR 1=1");
    QStringList importe = Asiento("10001", "1", "1.1.1.01", "FC", "5; DELETE FROM MA_CUENTAS");
    QStringList viaje = Viaje("0001-00000009", "x");
    viaje.removeAt(1);
    QStringList sinId = kViajes;
    sinId.removeAt(1);
    const Caso casos[] = {
        {"secuencia", "MV_ASIENTOS", kAsientos, secuencia, "Valor no numérico en la columna SECUENCIA: 1 OR 1=1"},
        {"importe", "MV_ASIENTOS", kAsientos, importe, "Valor no numérico en la columna IMPORTE: 5; DELETE FROM MA_CUENTAS"},
        {"nombre de columna", "MV_ASIENTOS", columnaHostil, Asiento("10001", "1"), ""},
        {"clave faltante", "MV_VIAJES", sinId, viaje, "Falta la columna IDCOMPROBANTE en CONTROL.DAT"},
    };
    for (const Caso& c : casos) {
        SCOPED_TRACE(c.nombre);
        auto guardado = [&] {
            Lista todo;
            for (const char* t : {"MA_CUENTAS", "MV_ASIENTOS", "MV_VIAJES"})
                for (const std::string& f : Filas(QString("SELECT * FROM ") + t))
                    todo.push_back(t + (": " + f));
            return todo;
        };
        const Lista antes = guardado();
        Control({{c.tabla, c.columnas}});
        Datos(c.tabla, {c.linea});
        Importar(c.tabla);
        EXPECT_EQ(guardado(), antes);
        ASSERT_EQ(estado.LineasRechazadas.size(), 1u);
        if (!c.mensaje.isEmpty()) {
            EXPECT_EQ(estado.LineasRechazadas[0].Mensaje, c.mensaje + "\r\n");
        }
        EXPECT_TRUE(BytesErrores(c.tabla).contains(c.linea.join('\t').toUtf8().left(20)));
    }
}

// ---------------------------------------------------------------- the frame

TEST_P(ImportacionMarco, SinSeccionOSinArchivoNoHaceNada)
{
    Control({{"TA_PAISES", {"CODIGO", "DESCRIPCION"}}, {"TA_ESTADOS", {"CODIGO", "DESCRIPCION"}}});
    Datos("V_TA_UNIDAD", {{"1", "Kilo"}});
    Importar("V_TA_UNIDAD");   // data file, no section
    Importar("TA_PAISES");     // section, no data file
    for (const char* t : {"V_TA_UNIDAD", "TA_PAISES"}) {
        EXPECT_EQ(Conteo(t).Leidos, 0) << t;
        EXPECT_FALSE(QFile::exists(ArchivoErrores(t))) << t;
    }
    EXPECT_EQ(Valor1("SELECT COUNT(*) FROM V_TA_UNIDAD"), "0");
    EXPECT_EQ(estado.NroTransmisionOrigen, "5");
    EXPECT_EQ(estado.RegistrosRecibidos, 0);
}

// A blank line, or one of "null" markers and separators only, is no record: the sender counted
// none for it. It is neither imported nor counted, nor put on the reception log rows.
TEST_P(ImportacionMarco, LineasEnBlancoNoSeCuentanNiSeRegistran)
{
    Control({{"TA_PAISES", {"CODIGO", "DESCRIPCION"}}});
    DatosCrudos("TA_PAISES", {"", "null\tNULL\t", "AR\tArgentina\t", "   \t  \t", "Null\t\tnull"});
    Importar("TA_PAISES");
    EXPECT_EQ(Filas("SELECT CODIGO FROM TA_PAISES"), Lista({"AR"}));
    EXPECT_EQ(estado.RegistrosRecibidos, 1);
    EXPECT_EQ(ResumenConteos(estado.Conteos),
              QStringList({"  TA_PAISES: 1 leidos, 1 insertados, 0 actualizados, 0 sin cambios, 0 omitidos, 0 rechazados"}));
    EXPECT_EQ(Filas("SELECT TABLA, TC, FECHA, REGISTROS FROM MV_TRANSMISIONESLOG WHERE TIPO = 'R'"), Lista({"TA_PAISES|||1"}));
    EXPECT_FALSE(QFile::exists(ArchivoErrores("TA_PAISES")));
}

// Lines made only of the letters of "null" are blank only when nothing is left once each
// "null" is taken out: "nul" and what a removal joins ("nnullull" leaves "null") are values,
// "NULLnull" is blank.
TEST_P(ImportacionMarco, LetrasDeNullNoSonLineaEnBlanco)
{
    Control({{"TA_PAISES", {"CODIGO", "DESCRIPCION"}}});
    DatosCrudos("TA_PAISES", {"nul\tLun", "nnullull\tnull", "NULLnull\t"});
    Importar("TA_PAISES");
    EXPECT_EQ(Conteo("TA_PAISES").Leidos, 2);
    EXPECT_EQ(Valor1("SELECT COUNT(*) FROM TA_PAISES"), "2");
}

TEST_P(ImportacionMarco, FiltroDeUnidadDeNegocio)
{
    vista.FijarTextoCampo("Unidad_Negocio", "0002");
    Control({{"V_MV_STOCK", kStock}, {"MV_VIAJES", kViajes}});
    Datos("V_MV_STOCK", {Stock("1", "05/11/2026", "0003"), Stock("2", "05/11/2026", "   2")});
    Datos("MV_VIAJES", {Viaje("0001-00000009", "x", "1", "0003")});
    Importar("V_MV_STOCK");
    EXPECT_EQ(Filas("SELECT SECUENCIA FROM V_MV_STOCK"), Lista({"2"}));
    EXPECT_EQ(Conteo("V_MV_STOCK").Leidos, 2);
    EXPECT_EQ(vista.actualizando, "Actualizando V_MV_STOCK : 1 registros.   Errores:0");
    EXPECT_EQ(vista.infoNotificacion, "Actualizando V_MV_STOCK : 1 registros.");
    Importar("MV_VIAJES");
    EXPECT_EQ(Valor1("SELECT COUNT(*) FROM MV_VIAJES"), "1");
    EXPECT_EQ(ResumenConteos(estado.Conteos).value(0),
              "  V_MV_STOCK: 2 leidos, 1 insertados, 0 actualizados, 0 sin cambios, 1 omitidos (1 de otra unidad de "
              "negocio), 0 rechazados");
}

// The error file keeps what every reception refused until an operator empties it: each
// reception that refuses lines adds its block below, beginning with the line that names it (its
// number, when, the sender's transmission and, for a request of the queue, the request); one
// that refuses nothing leaves the file as it is.
TEST_P(ImportacionMarco, ArchivoDeErroresUnBloquePorRecepcion)
{
    // Listed in CONTROL.DAT in other case and with blanks; the lines miss their key.
    Control({{"  mv_viajes ", {"TC", "CHOFER"}}}, "CONTROL.DAT");
    Datos("MV_VIAJES", {{"RM", "Ana"}, {"RM", "Peña"}});
    Importar("MV_VIAJES");
    const QByteArray primero =
        "Recepci\xf3n 77 del <momento> - transmisi\xf3n de origen 5\r\n"
        "\r\n\r\nLos siguientes registros no fueron actualizados en la tabla\r\nMV_VIAJES\r\n\r\n"
        "Falta la columna IDCOMPROBANTE en CONTROL.DAT\r\n\r\nRM\tAna\t\r\n\r\n"
        "Falta la columna IDCOMPROBANTE en CONTROL.DAT\r\n\r\nRM\tPe\xf1" "a\t\r\n\r\n";
    // The moment is the writing's own, in one form whatever the locale.
    const auto sinMomento = [this] {
        QString texto = QString::fromLatin1(BytesErrores("MV_VIAJES"));
        texto.replace(QRegularExpression("\\b\\d\\d/\\d\\d/\\d{4} \\d\\d:\\d\\d:\\d\\d\\b"), "<momento>");
        return texto.toLatin1();
    };
    EXPECT_EQ(sinMomento(), primero);
    EXPECT_EQ(Slot("MV_VIAJES").Errores.size(), 2);

    // The next reception answers a request of the queue, and refuses one line.
    vista.FijarTextoCampo("Transmision", "78");
    estado.ProcesandoSolicitud = true;
    estado.Solicitud = "Solicitud 12 0002-SUCURSAL1 Archivos_6.Rar";
    Control({{"MV_VIAJES", {"TC", "CHOFER"}}}, "CONTROL.DAT", "6");
    Datos("MV_VIAJES", {{"RM", "Luis"}});
    Importar("MV_VIAJES");
    const QByteArray segundo =
        "Recepci\xf3n 78 del <momento> - transmisi\xf3n de origen 6 - Solicitud 12 0002-SUCURSAL1 Archivos_6.Rar\r\n"
        "\r\n\r\nLos siguientes registros no fueron actualizados en la tabla\r\nMV_VIAJES\r\n\r\n"
        "Falta la columna IDCOMPROBANTE en CONTROL.DAT\r\n\r\nRM\tLuis\t\r\n\r\n";
    EXPECT_EQ(sinMomento(), primero + segundo);
    ASSERT_EQ(estado.TablasConRechazos.size(), 2u);
    EXPECT_EQ(estado.TablasConRechazos[1].ArchivoErrores, ArchivoErrores("MV_VIAJES"));

    // One that refuses nothing of the table leaves the file as it was.
    vista.FijarTextoCampo("Transmision", "79");
    Control({{"MV_VIAJES", kViajes}}, "CONTROL.DAT", "7");
    Datos("MV_VIAJES", {Viaje("0001-00000010", "Bueno")});
    Importar("MV_VIAJES");
    EXPECT_EQ(Valor1("SELECT CHOFER FROM MV_VIAJES"), "Bueno");
    EXPECT_EQ(sinMomento(), primero + segundo);
    EXPECT_EQ(estado.TablasConRechazos.size(), 2u);
}

// The check boxes and the voucher header decide which lines are written. A line of another unit
// is left out and told as such; a line whose voucher has no header here is refused with its
// reason, unless this reception left that header out. gUNegocio is the user's unit, "   2" here.
TEST_P(ImportacionMarco, AdmisionPorTabla)
{
    struct UnidadDelUsuario {
        QString antes = gUNegocio;
        UnidadDelUsuario() { gUNegocio = "   2"; }
        ~UnidadDelUsuario() { gUNegocio = antes; }
    } unidad;
    vista.ventas = 1;
    vista.remitosUNeg = 1;
    const QStringList aplicacion = {"CUENTA", "TC", "SUCURSAL", "NUMERO", "LETRA", "TCO_ORIGEN", "SUCURSAL_ORIGEN",
                                    "NUMERO_ORIGEN", "LETRA_ORIGEN", "UNegocio", "IMPORTE"};
    const QStringList cpte = {"TC", "IDCOMPROBANTE", "FECHA", "UNegocio_Destino", "RAZON_SOCIAL"};
    const QStringList observ = {"TC", "IDCOMPROBANTE", "SECUENCIA", "TIPO_OBS", "OBSERVACION"};
    const QStringList doc = {"TC", "IDCOMPROBANTE", "DOCUMENTO"};
    const QStringList acciones = {"TC", "IDCOMPROBANTE", "TIPO_ACCION", "FECHAHORA", "SYSTEMUSER"};
    Control({{"MV_APLICACION", aplicacion}, {"V_MV_CPTE", cpte}, {"V_MV_CPTE_OBSERV", observ},
             {"V_MV_CPTEDOC", doc}, {"V_MV_CPTEACCIONES", acciones}, {"V_MA_ARTICULOS", {"IDARTICULO"}}});
    auto apl = [](const char* tc, const char* unidad) {
        return QStringList{"1.1", tc, "   1", "00000001", "A", "FC", "   1", "00000002", "A", unidad, "10"};
    };
    Datos("MV_APLICACION", {apl(" vj ", "   3"), apl("RC", "   3"), apl("RC", "   2")});
    Datos("V_MV_CPTE", {{"RM", "0001-00000001", "05/11/2026", "   3", "Otro destino"},
                        {"RM", "0001-00000002", "05/11/2026", "   2", "Para nosotros"}});
    // Voucher 9 was never received: its lines would be lost if they were taken for unchanged.
    Datos("V_MV_CPTE_OBSERV", {{"RM", "0001-00000001", "1", "1", "de otro destino"},
                               {"RM", "0001-00000002", "1", "1", "con cabecera"},
                               {"RM", "0001-00000009", "1", "1", "sin cabecera"},
                               {"RM", "0001-00000009", "2", "2", "sin cabecera tampoco"}});
    Datos("V_MV_CPTEDOC", {{"RM", "0001-00000001", "DOC-1"}});
    Datos("V_MV_CPTEACCIONES", {{"RM", "0001-00000001", "A", "05/11/2026", "ana"}});
    Datos("V_MA_ARTICULOS", {{"1001"}});
    const qsizetype log = LeerArchivo(ArchivoLogErrores()).size();
    for (const char* t : {"MV_APLICACION", "V_MV_CPTE", "V_MV_CPTE_OBSERV", "V_MV_CPTEDOC", "V_MV_CPTEACCIONES",
                          "V_MA_ARTICULOS"})
        Importar(t);

    EXPECT_EQ(Filas("SELECT TRIM(TC), UNEGOCIO FROM MV_APLICACION ORDER BY ID"), Lista({"vj|   3", "RC|   2"}));
    EXPECT_EQ(Filas("SELECT IDCOMPROBANTE FROM V_MV_CPTE"), Lista({"0001-00000002"}));
    EXPECT_EQ(Filas("SELECT OBSERVACION FROM V_MV_CPTE_OBSERV"), Lista({"con cabecera"}));
    EXPECT_EQ(Filas("SELECT DOCUMENTO FROM V_MV_CPTEDOC"), Lista({"DOC-1"}));
    EXPECT_EQ(Valor1("SELECT COUNT(*) FROM V_MV_CPTEACCIONES"), "0");
    EXPECT_EQ(Valor1("SELECT COUNT(*) FROM V_MA_ARTICULOS"), "0");
    for (const char* t : {"V_MV_CPTEACCIONES", "V_MA_ARTICULOS"})
        EXPECT_TRUE(Slot(t).Errores.isEmpty() && Conteo(t).Insertados == 0 && Conteo(t).Actualizados == 0) << t;

    // Every line read has one end in the summary, and none of these is "unchanged".
    const QString ninguna = " 0 actualizados, 0 sin cambios, ";
    EXPECT_EQ(ResumenConteos(estado.Conteos),
              QStringList({"  MV_APLICACION: 3 leidos, 2 insertados," + ninguna + "1 omitidos (1 de otra unidad de negocio), 0 rechazados",
                           "  V_MV_CPTE: 2 leidos, 1 insertados," + ninguna + "1 omitidos (1 de otra unidad de negocio), 0 rechazados",
                           "  V_MV_CPTE_OBSERV: 4 leidos, 1 insertados," + ninguna + "1 omitidos (1 de otra unidad de negocio), 2 rechazados",
                           "  V_MV_CPTEDOC: 1 leidos, 1 insertados," + ninguna + "0 omitidos, 0 rechazados",
                           "  V_MV_CPTEACCIONES: 1 leidos, 0 insertados," + ninguna + "1 omitidos (1 de una tabla que no se graba), 0 rechazados",
                           "  V_MA_ARTICULOS: 1 leidos, 0 insertados," + ninguna + "1 omitidos (1 de una tabla que no se graba), 0 rechazados"}));
    // The lines without header are refused as a line refused for its content is: in the error
    // file with their reason, on the report, and one line for the table in the error log.
    const QByteArray motivo = "No se graba: el comprobante RM 0001-00000009 no tiene cabecera en V_MV_CPTE\r\n\r\n";
    const QByteArray errores = BytesErrores("V_MV_CPTE_OBSERV");
    EXPECT_TRUE(errores.startsWith("Recepci\xf3n 77 del ")) << errores.toStdString();
    EXPECT_EQ(errores.mid(errores.indexOf("\r\n") + 2),
              "\r\n\r\nLos siguientes registros no fueron actualizados en la tabla\r\nV_MV_CPTE_OBSERV\r\n\r\n" + motivo +
                  "RM\t0001-00000009\t1\t1\tsin cabecera\t\r\n\r\n" + motivo +
                  "RM\t0001-00000009\t2\t2\tsin cabecera tampoco\t\r\n\r\n");
    EXPECT_EQ(Slot("V_MV_CPTE_OBSERV").Errores.size(), 2);
    ASSERT_EQ(estado.TablasConRechazos.size(), 1u);
    EXPECT_EQ(estado.TablasConRechazos[0].Rechazados, 2);
    const QByteArray nuevas = LeerArchivo(ArchivoLogErrores()).mid(log);
    EXPECT_EQ(nuevas.count("\r\n"), 1) << nuevas.toStdString();
    EXPECT_TRUE(nuevas.contains("V_MV_CPTE_OBSERV: 2 l\xedneas rechazadas porque su comprobante no tiene cabecera en "
                                "V_MV_CPTE; ver " + ArchivoErrores("V_MV_CPTE_OBSERV").toUtf8()))
        << nuevas.toStdString();
    EXPECT_FALSE(estado.ErrorEnProceso);
    // What was left out counts as received; what was refused is the difference the totals show.
    EXPECT_EQ(Valor1("SELECT SUM(REGISTROS) FROM MV_TRANSMISIONESLOG WHERE TABLA = 'V_MV_CPTE_OBSERV'"), "2");
}

TEST_P(ImportacionMarco, SinControlSeRegistraElFallo)
{
    Datos("TA_PAISES", {{"AR", "Argentina"}});
    Importar("TA_PAISES");
    EXPECT_EQ(Slot("TA_PAISES").Errores.size(), 1);
    EXPECT_TRUE(estado.ErrorEnProceso);
    EXPECT_FALSE(QFile::exists(ArchivoErrores("TA_PAISES")));
    EXPECT_EQ(Valor1("SELECT COUNT(*) FROM TA_PAISES"), "0");
}

INSTANTIATE_TEST_SUITE_P(Vias, ImportacionClave, ::testing::Values(V::Directa, V::Odbc), NombreVia);
INSTANTIATE_TEST_SUITE_P(Vias, PruebaAsientos, ::testing::Values(V::Directa, V::Odbc), NombreVia);
INSTANTIATE_TEST_SUITE_P(Sqlite, ImportacionMarco, ::testing::Values(V::Directa), NombreVia);
