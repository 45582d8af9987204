/*
 * Pins the exact SQL text ArmarSentenciaOrigen builds for a package table from a PedidoOrigen: the
 * table family, the two resend flags, the TC, business-unit and date boxes, the customer title and
 * the transmission number. Pedido fills a request with a fixed title and a padded transmission,
 * ConTitulo swaps the title, and Enteros rebuilds the expected entries statement around a given
 * row condition. Besides the text, the tests check the table name, row filter and cursor flag
 * returned with it, the error for a transmission that is not a number, and the date fragments from
 * Generawhere and GenerawhereElec.
 */
#include "SentenciaOrigen.h"

#include "ErrorVB.h"

#include <gtest/gtest.h>

namespace {

// Dates as the boxes hold them, day first; Rango is the fragment the two give together.
const QString Desde = "01/02/2021";
const QString Hasta = "28/02/2021";
// The order that every entries statement and MV_ASIENTOSCCOSTO end with.
const QString Orden = " ORDER BY PERIODO, TIPO_REG, MES_OPERATIVO, [NUMERO ASIENTO], SECUENCIA, CUENTA";
const QString Rango = " AND FECHA >= '01/02/2021' AND FECHA <= '28/02/2021'";

// One expected statement; nombre names the case on failure.
struct Caso {
    const char* nombre;
    PedidoOrigen pedido;
    QString sentencia;
};

// Defaults leave every box empty and both flags off. The title 1.1. and the transmission " 12 "
// are fixed; the MA_CUENTASSUC case shows the transmission trimmed to TRANSMISION=12.
PedidoOrigen Pedido(const QString& tabla, bool movimientos = false, bool maestros = false,
                    const QString& tc = {}, const QString& unegocio = {}, const QString& desde = {},
                    const QString& hasta = {})
{
    PedidoOrigen p;
    p.tabla = tabla;
    p.retransmitirMovimientos = movimientos;
    p.retransmitirMaestros = maestros;
    p.tc = tc;
    p.unegocio = unegocio;
    p.fechaDesde = desde;
    p.fechaHasta = hasta;
    p.tituloClientes = "1.1.";
    p.transmision = " 12 ";
    return p;
}

// The entries of the vouchers that have an entry meeting `condicion`: a voucher by TC,
// SUCURSAL, NUMERO and LETRA, and FECHA, or [NUMERO ASIENTO] for the types replaced by number.
QString Enteros(const QString& condicion, const QString& t = "MV_ASIENTOS")
{
    // Voucher types matched after trimming and upper-casing; for them the date in the key becomes
    // NULL and the entry number is used instead.
    const QString porNumero = "UPPER(LTRIM(RTRIM(TC))) IN ('FCC', 'NCC', 'FPC', 'NCCP', 'NDPR')";
    // The inner query takes the distinct voucher keys of the rows meeting condicion; the join then
    // brings back every entry sharing TC, SUCURSAL, NUMERO and LETRA and either the date or, for
    // the listed types, the entry number. The table name is repeated as given, so a lower-case
    // request stays lower case throughout.
    return "SELECT " + t + ".* FROM " + t + " INNER JOIN (SELECT DISTINCT TC AS CPTE_TC, SUCURSAL AS CPTE_SUCURSAL, "
           "NUMERO AS CPTE_NUMERO, LETRA AS CPTE_LETRA, CASE WHEN " + porNumero + " THEN NULL ELSE FECHA END AS "
           "CPTE_FECHA, CASE WHEN " + porNumero + " THEN [NUMERO ASIENTO] END AS CPTE_ASIENTO FROM " + t + " WHERE " +
           condicion + ") CPTE ON " + t + ".TC = CPTE.CPTE_TC AND " + t + ".SUCURSAL = CPTE.CPTE_SUCURSAL AND " + t +
           ".NUMERO = CPTE.CPTE_NUMERO AND " + t + ".LETRA = CPTE.CPTE_LETRA AND (" + t + ".FECHA = CPTE.CPTE_FECHA OR " +
           t + ".[NUMERO ASIENTO] = CPTE.CPTE_ASIENTO)" + Orden;
}

// Copies the request with another customer title; a blank one leaves accounts with no rows at all.
PedidoOrigen ConTitulo(PedidoOrigen p, const QString& titulo)
{
    p.tituloClientes = titulo;
    return p;
}

} // namespace

TEST(SentenciaOrigen, PorFamiliaYRegla)
{
    // V_ details join the header view on TC, IDCOMPROBANTE and IDCOMPLEMENTO.
    const QString detV = "SELECT V_MV_CPTEINSUMOS.* FROM V_MV_CPTEINSUMOS INNER JOIN V_MV_Cpte ON V_MV_Cpte.TC = "
                         "V_MV_CPTEINSUMOS.TC AND V_MV_CPTEINSUMOS.IDCOMPROBANTE = V_MV_Cpte.IDCOMPROBANTE AND "
                         "V_MV_CPTEINSUMOS.IDCOMPLEMENTO = V_MV_Cpte.IDCOMPLEMENTO ";
    // C_ details join their header only on TC and IDCOMPROBANTE, with no IDCOMPLEMENTO.
    const QString detC = "SELECT C_MV_CPTEINSUMOS.* FROM C_MV_CPTEINSUMOS INNER JOIN C_MV_CPTE ON "
                         "C_MV_CPTEINSUMOS.TC = C_MV_Cpte.TC AND C_MV_CPTEINSUMOS.IDCOMPROBANTE = "
                         "C_MV_Cpte.IDCOMPROBANTE ";
    // Electronic vouchers join the V_ header on TC and IDCOMPROBANTE.
    const QString elec = "SELECT V_MV_CPTE_ELECTRONICOS.* FROM V_MV_CPTE_ELECTRONICOS INNER JOIN V_MV_Cpte ON "
                         "V_MV_Cpte.TC = V_MV_CPTE_ELECTRONICOS.TC AND V_MV_CPTE_ELECTRONICOS.IDCOMPROBANTE = "
                         "V_MV_Cpte.IDCOMPROBANTE ";
    // Customer accounts: codes starting with the title and longer than five characters, so with
    // the title 1.1. the title's own code is left out.
    const QString cac = " (MA_CUENTAS.CODIGO LIKE '1.1.%' AND LEN(MA_CUENTAS.CODIGO)>5) ";
    // A condition true for any transmission, null included, kept where a resend lifts the unsent
    // filter so that the And terms after it follow a WHERE.
    const QString siempre = " WHERE (TRANSMISION<>0 OR TRANSMISION=0 OR TRANSMISION IS NULL)";

    // Box values are left-padded with spaces to four characters, then their apostrophes doubled:
    // FA gives '  FA', 1 gives '   1' and O'K gives ' O''K', while the five-character WHERE stays
    // as it is and a blank TC counts as empty. Without resend flags each family adds its unsent
    // filter, TRANSMISION=0 or null; with them that filter goes away or becomes the always-true
    // form, and the boxes join with AND, And, Where or WHERE as each family writes them.
    const Caso casos[] = {
        // Master tables: only "Retransmitir Archivos Maestros" lifts their filter.
        {"maestra", Pedido("TA_ESTADOS", false, false, "FA", "1", Desde, Hasta),
         "SELECT * FROM TA_ESTADOS  WHERE (TA_ESTADOS.TRANSMISION=0 OR TA_ESTADOS.TRANSMISION IS NULL) "},
        {"maestra con movimientos", Pedido("TA_ESTADOS", true),
         "SELECT * FROM TA_ESTADOS  WHERE (TA_ESTADOS.TRANSMISION=0 OR TA_ESTADOS.TRANSMISION IS NULL) "},
        {"maestra retransmitida", Pedido("ta_estados", false, true), "SELECT * FROM ta_estados"},
        {"otra tabla", Pedido("MV_EJERCICIOS", false, false, "FA", "1", Desde, Hasta),
         "SELECT * FROM MV_EJERCICIOS  WHERE (MV_EJERCICIOS.TRANSMISION=0 OR MV_EJERCICIOS.TRANSMISION IS NULL) "},
        {"otra tabla retransmitida", Pedido("MV_EJERCICIOS", true), "SELECT * FROM MV_EJERCICIOS  "},

        // Entries: every WHERE of the row filter becomes AND, never inside a typed value. The
        // rows chosen pick the vouchers; every entry of those is read, without the no-lock hint.
        {"asientos retransmitidos", Pedido("MV_ASIENTOS", true, false, "FA", "1", Desde, Hasta),
         Enteros("(TRANSMISION<>0 OR TRANSMISION=0 OR TRANSMISION IS NULL OR TRANSMISION='')   AND  "
                 "MV_ASIENTOS.TC='  FA'  AND UNEGOCIO ='   1' " + Rango)},
        {"asientos con where en el valor", Pedido("MV_ASIENTOS", true, false, "WHERE"),
         Enteros("(TRANSMISION<>0 OR TRANSMISION=0 OR TRANSMISION IS NULL OR TRANSMISION='')   AND  "
                 "MV_ASIENTOS.TC='WHERE' ")},
        {"asientos", Pedido("MV_ASIENTOS", false, false, "FA", "1"),
         Enteros("(TRANSMISION=0 OR TRANSMISION IS NULL)  AND MV_ASIENTOS.TC='  FA'  AND (UNEGOCIO='   1') ")},
        {"cuentas corrientes de clientes", Pedido("Cta.Cte. Clientes"), Enteros("(TRANSMISION=0 OR TRANSMISION IS NULL) ")},
        {"asientos en minusculas", Pedido("mv_asientos"), Enteros("(TRANSMISION=0 OR TRANSMISION IS NULL) ", "mv_asientos")},
        {"asientos por centro de costo", Pedido("MV_ASIENTOSCCOSTO", true, false, "FA", "1"),
         "SELECT * FROM MV_ASIENTOSCCOSTO  WHERE (TRANSMISION<>0 OR TRANSMISION=0 OR TRANSMISION IS "
         "NULL OR TRANSMISION='')  And UNEGOCIO='   1' " + Orden},

        // Accounts: only customer accounts; without a title none.
        {"cuentas", Pedido("MA_CUENTAS"),
         "SELECT * FROM MA_CUENTAS  WHERE (MA_CUENTAS.TRANSMISION=0 OR MA_CUENTAS.TRANSMISION IS NULL)  AND " + cac},
        {"cuentas sin titulo", ConTitulo(Pedido("MA_CUENTAS", false, true), " "),
         "SELECT * FROM MA_CUENTAS WHERE  (1=0) "},
        {"cuentas con apostrofo en el titulo", ConTitulo(Pedido("MA_CUENTAS", false, true), "D'1"),
         "SELECT * FROM MA_CUENTAS WHERE  (MA_CUENTAS.CODIGO LIKE 'D''1%' AND LEN(MA_CUENTAS.CODIGO)>5) "},
        {"cuentas adicionales", Pedido("MA_CUENTASADIC", false, true),
         " SELECT MA_CUENTASADIC.* FROM MA_CUENTASADIC  INNER JOIN MA_CUENTAS  ON "
         "MA_CUENTASADIC.CODIGO = MA_CUENTAS.CODIGO  WHERE " + cac},
        {"cuentas por sucursal", Pedido("MA_CUENTASSUC"),
         " SELECT MA_CUENTASSUC.* FROM MA_CUENTASSUC INNER JOIN MA_CUENTAS  ON MA_CUENTASSUC.CODIGO = "
         "MA_CUENTAS.CODIGO  WHERE (MA_CUENTAS.TRANSMISION=12 OR MA_CUENTAS.TRANSMISION=0 OR MA_CUENTAS.TRANSMISION IS "
         "NULL) AND " + cac},

        {"configuracion", Pedido("TA_CONFIGURACION", false, true),
         "SELECT * FROM TA_CONFIGURACION   WHERE( (TA_CONFIGURACION.TRANSMISION=0 OR "
         "TA_CONFIGURACION.TRANSMISION IS NULL) ) AND CLAVE LIKE '%DIGITOS%'"},
        {"acciones", Pedido("V_MV_CPTEACCIONES"),
         "SELECT * FROM V_MV_CPTEACCIONES   WHERE( (V_MV_CPTEACCIONES.TRANSMISION=0 OR "
         "V_MV_CPTEACCIONES.TRANSMISION IS NULL) ) AND TIPO_ACCION='B'"},
        {"acciones retransmitidas", Pedido("V_MV_CPTEACCIONES", true, false, "FA"),
         "SELECT * FROM V_MV_CPTEACCIONES   WHERE TIPO_ACCION='B' "},

        // Applications, read from their view; each row tested on its own id.
        {"aplicacion", Pedido("MV_APLICACION", false, false, "FA", "1", Desde, Hasta),
         "SELECT * FROM VT_APLICACION_FH  WHERE NOT EXISTS(SELECT 1 FROM AUX_MV_APLICACION_TR A WHERE "
         "A.IdAplicacion = VT_APLICACION_FH.ID)  AND (VT_APLICACION_FH .TC='  FA' OR VT_APLICACION_FH "
         ".TCO_ORIGEN='  FA')  AND (UNEGOCIO='   1') AND FECHA >= '01/02/2021' AND FECHA <= '28/02/2021'"},
        {"aplicacion retransmitida por unidad", Pedido("MV_APLICACION", true, false, "", "LAND", Desde),
         "SELECT * FROM VT_APLICACION_FH   where  UNEGOCIO='LAND' AND FECHA >= '01/02/2021'"},
        {"aplicacion retransmitida por tc", Pedido("mv_aplicacion", true, false, "FA"),
         "SELECT * FROM VT_APLICACION_FH   Where (VT_APLICACION_FH .TC='  FA' OR VT_APLICACION_FH "
         ".TCO_ORIGEN='  FA') "},
        {"aplicacion solo fechas", Pedido("MV_APLICACION", true, false, "", "", "", Hasta),
         "SELECT * FROM VT_APLICACION_FH WHERE  FECHA <= '28/02/2021'"},
        {"aplicacion sin condicion", Pedido("MV_APLICACION", true), "SELECT * FROM VT_APLICACION_FH "},

        // Stock: the AND-start rule, the date-only form.
        {"stock por unidad", Pedido("V_MV_STOCK", true, false, "  ", "1", Desde, Hasta),
         "SELECT * FROM V_MV_STOCK " + siempre + " And UNEGOCIO='   1'   and  FECHA >= '01/02/2021' "
         "AND FECHA <= '28/02/2021'"},
        {"stock solo fechas", Pedido("V_MV_STOCK", true, false, "", "", Desde, Hasta),
         "SELECT * FROM V_MV_STOCK WHERE  FECHA >= '01/02/2021' AND FECHA <= '28/02/2021'"},
        {"stock", Pedido("v_mv_stock", false, false, "FA"),
         "SELECT * FROM v_mv_stock  WHERE (v_mv_stock.TRANSMISION=0 OR v_mv_stock.TRANSMISION IS "
         "NULL)  AND v_mv_stock.TC='  FA'  "},

        {"cabecera c", Pedido("C_MV_CPTE", false, false, "O'K", "", Desde, Hasta),
         "SELECT * FROM C_MV_CPTE   WHERE (C_MV_CPTE.TRANSMISION=0 OR C_MV_CPTE.TRANSMISION IS NULL) "
         " AND C_MV_CPTE.TC=' O''K' " + Rango},
        {"cabecera c por unidad", Pedido("C_MV_CPTE", true, false, "", "1"),
         "SELECT * FROM C_MV_CPTE  " + siempre + " And UNEGOCIO='   1' "},
        {"cabecera c sin condicion", Pedido("C_MV_CPTE", true), "SELECT * FROM C_MV_CPTE "},

        // Details of C_MV_CPTE travel with their header: unsent or sent in this very send.
        {"detalle c", Pedido("C_MV_CPTEINSUMOS", false, false, "FA", "1", Desde),
         detC + " WHERE (C_MV_CPTEINSUMOS.TRANSMISION=0 OR C_MV_CPTEINSUMOS.TRANSMISION IS NULL) "
                " AND C_MV_CPTE.TC='  FA'  AND C_MV_CPTE.UNEGOCIO ='   1'  AND FECHA >= '01/02/2021'"},
        {"detalle c retransmitido", Pedido("C_MV_CPTEINSUMOS", true, false, "", "1", Desde, Hasta),
         detC + "  And C_MV_CPTE.UNEGOCIO='   1' " + Rango},
        {"detalle c retransmitido por tc", Pedido("C_MV_CPTEINSUMOS", true, false, "FA"),
         detC + "  Where C_MV_CPTE.TC='  FA' "},

        {"cabecera v", Pedido("V_MV_CPTE"),
         "SELECT * FROM V_MV_CPTE  WHERE (V_MV_CPTE.TRANSMISION=0 OR V_MV_CPTE.TRANSMISION IS NULL) "},
        {"cabecera v retransmitida", Pedido("V_MV_CPTE", true, false, "FA", "1"),
         "SELECT * FROM V_MV_CPTE   Where V_MV_CPTE.TC='  FA'  AND UNEGOCIO ='   1' "},
        {"cabecera v desde que no es fecha", Pedido("V_MV_CPTE", true, false, "", "", "ayer"),
         "SELECT * FROM V_MV_CPTE "},

        {"detalle v", Pedido("V_MV_CPTEINSUMOS", false, false, "FA"),
         detV + " WHERE (V_MV_CPTEINSUMOS.TRANSMISION=0 OR V_MV_CPTEINSUMOS.TRANSMISION IS NULL)  AND "
                "V_MV_CPTE.TC='  FA' "},
        {"detalle v retransmitido por unidad", Pedido("V_MV_CPTEINSUMOS", true, false, "", "1"),
         detV + "  And V_MV_CPTE.UNEGOCIO='   1' "},
        {"detalle v solo fechas", Pedido("V_MV_CPTEINSUMOS", true, false, "", "", Desde, Hasta),
         detV + " WHERE  FECHA >= '01/02/2021' AND FECHA <= '28/02/2021'"},

        // Electronic vouchers: always by voucher date, whatever boxes and filters.
        {"electronicos", Pedido("V_MV_CPTE_ELECTRONICOS", true, true, "FA", "1", Desde, Hasta),
         elec + "WHERE  FECHA_CPTE >= '01/02/2021' AND FECHA_CPTE <= '28/02/2021'"},
        {"electronicos sin fechas", Pedido("V_MV_CPTE_ELECTRONICOS"), elec},

        {"viajes retransmitidos", Pedido("MV_VIAJES", true, false, "FA", "1"), "SELECT * FROM MV_VIAJES "},
        {"viajes retransmitidos con fechas", Pedido("MV_VIAJES", true, false, "FA", "1", Desde, Hasta),
         "SELECT * FROM MV_VIAJES WHERE  FECHA >= '01/02/2021' AND FECHA <= '28/02/2021'"},
        {"viajes", Pedido("MV_VIAJES", false, false, "FA", "1", Desde, Hasta),
         "SELECT * FROM MV_VIAJES  WHERE (MV_VIAJES.TRANSMISION=0 OR MV_VIAJES.TRANSMISION IS NULL) "},

        {"proforma", Pedido("VT_DETALLEIVAPROFORMA_COMPLETO", true),
         "SELECT * FROM VT_DETALLEIVAPROFORMA_COMPLETO  WHERE (VT_DETALLEIVAPROFORMA_COMPLETO.TRANSMISION=0 OR "
         "VT_DETALLEIVAPROFORMA_COMPLETO.TRANSMISION IS NULL) "},
        {"franquicia", Pedido("TMP_FRANQUICIA", true, true), "SELECT * FROM TMP_FRANQUICIA"},
    };
    // The case name is printed on failure, since many statements differ only in spaces.
    for (const Caso& c : casos)
        EXPECT_EQ(ArmarSentenciaOrigen(c.pedido).sentencia, c.sentencia) << c.nombre;
}

// A customer current-account request reads MV_ASIENTOS and is flagged cuentasCliente, and its row
// filter comes back on its own, starting with AND.
TEST(SentenciaOrigen, NombreFiltroYCursor)
{
    const SentenciaOrigen cc = ArmarSentenciaOrigen(Pedido("cta.cte. clientes", true, false, "FA"));
    EXPECT_EQ(cc.tabla, "MV_ASIENTOS");
    EXPECT_TRUE(cc.cuentasCliente);
    EXPECT_EQ(cc.filtroFilas, "  AND  MV_ASIENTOS.TC='  FA' ");  // the account step reuses this form

    // Plain entries are neither flagged as customer accounts nor given a dynamic cursor; among
    // these requests only TMP_CAJA_FRANQUICIA asks for one.
    const SentenciaOrigen as = ArmarSentenciaOrigen(Pedido("MV_ASIENTOS"));
    EXPECT_FALSE(as.cuentasCliente);
    EXPECT_FALSE(as.cursorDinamico);
    EXPECT_TRUE(ArmarSentenciaOrigen(Pedido("TMP_CAJA_FRANQUICIA")).cursorDinamico);
}

// A transmission value that is not a plain number makes the build throw ErrorVB 13 rather than
// reach the statement text.
TEST(SentenciaOrigen, NumeroDeTransmisionInvalido)
{
    PedidoOrigen p = Pedido("MA_CUENTASADIC");
    p.transmision = "12; DELETE FROM MA_CUENTAS";
    try {
        ArmarSentenciaOrigen(p);
        FAIL() << "a transmission number that is no number reached the statement";
    } catch (const ErrorVB& e) {
        EXPECT_EQ(e.Numero(), 13);
    }
}

// Empty boxes give nothing and both dates give the full range. A desde that is no date is dropped
// when alone, yet with a hasta both are written as typed, so ayer and hoy appear. Apostrophes in a
// date are doubled, so the quoted text stays one literal.
TEST(SentenciaOrigen, FragmentoDeFechas)
{
    const struct { QString desde, hasta, fragmento; } casos[] = {
        {"", "", ""},
        {Desde, Hasta, Rango},
        {Desde, "", " AND FECHA >= '01/02/2021'"},
        {"ayer", "", ""},
        {"", Hasta, " AND FECHA <= '28/02/2021'"},
        {"ayer", "hoy", " AND FECHA >= 'ayer' AND FECHA <= 'hoy'"},
        {"", "28/02/2021' OR ''='", " AND FECHA <= '28/02/2021'' OR ''''='''"},
    };
    for (const auto& c : casos)
        EXPECT_EQ(Generawhere(c.desde, c.hasta), c.fragmento) << c.fragmento.toStdString();
    // The electronic form is the same fragment built on FECHA_CPTE.
    EXPECT_EQ(GenerawhereElec(Desde, ""), " AND FECHA_CPTE >= '01/02/2021'");
}
