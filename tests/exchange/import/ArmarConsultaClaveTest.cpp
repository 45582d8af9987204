// The key lookups of the keyed import: one statement per entry, each run on the business schema.
#include "ArmarConsultaClave.h"

#include "BasesPrueba.h"
#include "Connection.h"
#include "ErrorVB.h"
#include "Fixtures.h"

#include <gtest/gtest.h>

namespace {

// Every key column any entry names, with a value; CODIGO holds an apostrophe, TALONARIO "null",
// IMPORTE a decimal comma, CODIGOTPV a code the lookup must not use.
const std::pair<const char*, const char*> kLinea[] = {
    {"CUENTA", "1.1.3.01"}, {"SECUENCIA", "2"}, {"MES_OPERATIVO", "11"}, {"[NUMERO ASIENTO]", "10001"},
    {"PERIODO", "2026"}, {"TIPO_REG", "1"}, {"CCOSTO", "5"}, {"CODIGO", "O'K"}, {"SUCURSAL", "1"},
    {"IDVENDEDOR", "3"}, {"IDMOTIVOCPRA", "3"}, {"IDMOTIVOVTA", "3"}, {"IDCond_Cpra_Vta", "3"},
    {"IdMotivoStock", "3"}, {"IdUnidad", "3"}, {"IDCATEGORIA", "3"}, {"IDPERCEPCION", "3"}, {"IDBANCO", "3"},
    {"TALONARIO", "null"}, {"CLAVE", "TPV_CODIGO"}, {"TC", "FC"}, {"TCO_ORIGEN", "FC"}, {"SUCURSAL_ORIGEN", "1"},
    {"NUMERO", "00000001"}, {"LETRA", "A"}, {"NUMERO_ORIGEN", "00000002"}, {"LETRA_ORIGEN", "B"},
    {"IMPORTE", "1,5"}, {"IDCOMPROBANTE", "0001-00000001"}, {"IDCOMPLEMENTO", "0"}, {"IDARTICULO", "1001"},
    {"FECHA", "05/11/2026"}, {"FECHA_CPTE", "05/11/2026"}, {"TIPO_OBS", "1"}, {"IDTAREA", "7"},
    {"ARTICULO", "1001"}, {"IDCAJAS", "1"}, {"CODIGOTPV", "9999"},
};

// Each column name gets one blank on each side, names joined by TAB with nothing after the last,
// e.g. " CUENTA \t SECUENCIA \t ..."; the expected statements show every name still found despite
// the blanks.
QString Campos()
{
    QStringList c;
    for (const auto& [col, v] : kLinea)
        c << QString(" %1 ").arg(QLatin1String(col));   // the sender's blanks around each name
    return c.join('\t');
}

// The values follow the same order as Campos, each followed by a TAB, the last included, so the
// line ends the way a sender's data line does.
QString Linea()
{
    QStringList l;
    for (const auto& [col, v] : kLinea)
        l << QString::fromUtf8(v);
    return l.join('\t') + '\t';
}

// 21 blanks plus "1001" make 25 characters; every IDARTICULO and ARTICULO condition below expects
// this right-aligned form.
const QString A25 = QString(21, ' ') + "1001";   // an article id fitted to 25

// An entry name as passed to BuscarEntradaClave, paired with the statement expected once
// ConLiterales writes the bound values in.
struct Caso {
    const char* tabla;
    QString consulta;
};

// The voucher conditions the V_MV_, C_MV_ and related cases start with, built from kLinea's TC and
// IDCOMPROBANTE.
const QString kCtaCte = "TC = 'FC' AND IDCOMPROBANTE = '0001-00000001'";

// The expected statements show how each value is written: SECUENCIA, MES_OPERATIVO, [NUMERO
// ASIENTO], IDCOMPLEMENTO and IMPORTE unquoted, with 1,5 becoming 1.5; short codes right-aligned
// to four characters, so "3" becomes '   3' and "O'K" becomes ' O''K'. TALONARIO's "null" appears
// as 1, and CODIGOTPV takes the " 2 " argument rather than the line's 9999. Some entry names
// differ from the table they query in case or prefix, e.g. esp_ma_cuentas reads MA_CUENTAS.
const Caso kCasos[] = {
    {"MV_ASIENTOSCCOSTO", "SELECT * FROM MV_ASIENTOSCCOSTO WHERE CUENTA = '1.1.3.01' AND SECUENCIA = 2 AND "
                          "MES_OPERATIVO = 11 AND [NUMERO ASIENTO] = 10001 AND PERIODO = '2026' AND TIPO_REG = '1' AND "
                          "CUENTA = '1.1.3.01' AND CCOSTO = '   5'"},
    {"MA_CUENTAS", "SELECT * FROM MA_CUENTAS WHERE CODIGO = 'O''K'"},
    {"esp_ma_cuentas", "SELECT * FROM MA_CUENTAS WHERE CODIGO = 'O''K'"},
    {"MA_CUENTASADIC", "SELECT * FROM MA_CUENTASADIC WHERE CODIGO = 'O''K'"},
    {"ESP_MA_CUENTASADIC", "SELECT * FROM MA_CUENTASADIC WHERE CODIGO = 'O''K'"},
    {"MA_CUENTASSUC", "SELECT * FROM MA_CUENTASSUC WHERE CODIGO = 'O''K' AND SUCURSAL = 1"},
    {"V_TA_VENDEDORES", "SELECT * FROM V_TA_VENDEDORES WHERE IDVENDEDOR = '   3'"},
    {"V_TA_MOTIVOCPRA", "SELECT * FROM V_TA_MOTIVOCPRA WHERE IDMOTIVOCPRA = '   3'"},
    {"V_TA_MOTIVOVTA", "SELECT * FROM V_TA_MOTIVOVTA WHERE IDMOTIVOVTA = '   3'"},
    {"V_TA_CPRA_VTA", "SELECT * FROM V_TA_CPRA_VTA WHERE IDCond_Cpra_Vta = '   3'"},
    {"V_TA_MOTIVOSTOCK", "SELECT * FROM V_TA_MOTIVOSTOCK WHERE IdMotivoStock = '   3'"},
    {"v_ta_unidad", "SELECT * FROM V_TA_UNIDAD WHERE IdUnidad = '   3'"},
    {"V_TA_UNIDADNEGOCIO", "SELECT * FROM V_TA_UNIDADNEGOCIO WHERE CODIGO = ' O''K'"},
    {"V_TA_CATEGORIA", "SELECT * FROM V_TA_CATEGORIA WHERE IDCATEGORIA = '   3'"},
    {"V_TA_PERCEPCION", "SELECT * FROM V_TA_PERCEPCION WHERE IDPERCEPCION = '   3'"},
    {"V_TA_BANCOS", "SELECT * FROM V_TA_BANCOS WHERE IDBANCO = '   3'"},
    {"TA_COMPROBANTES", "SELECT * FROM TA_COMPROBANTES WHERE CODIGO = ' O''K' AND TALONARIO = 1"},
    {"V_TA_CPTE", "SELECT * FROM V_TA_CPTE WHERE CODIGO = ' O''K' AND TALONARIO = 1"},
    {"TA_TIPODOCUMENTO", "SELECT * FROM TA_TIPODOCUMENTO WHERE CODIGO = ' O''K'"},
    {"TA_ESTADOS", "SELECT * FROM TA_ESTADOS WHERE CODIGO = ' O''K'"},
    {"TA_PAISES", "SELECT * FROM TA_PAISES WHERE CODIGO = ' O''K'"},
    {"TA_CONFIGURACION", "SELECT * FROM TA_CONFIGURACION WHERE CLAVE = 'TPV_CODIGO'"},
    {"MV_EJERCICIOS", "SELECT * FROM MV_EJERCICIOS WHERE PERIODO = '2026'"},
    {"TA_CCOSTO", "SELECT * FROM TA_CCOSTO WHERE CODIGO = ' O''K'"},
    {"MV_APLICACION", "SELECT * FROM MV_APLICACION WHERE CUENTA = '1.1.3.01' AND TC = 'FC' AND SUCURSAL = '1' AND "
                      "NUMERO = '00000001' AND LETRA = 'A' AND TCO_ORIGEN = 'FC' AND SUCURSAL_ORIGEN = '1' AND "
                      "NUMERO_ORIGEN = '00000002' AND LETRA_ORIGEN = 'B' AND IMPORTE = 1.5"},
    {"V_MV_STOCK", "SELECT * FROM V_MV_STOCK WHERE " + kCtaCte + " AND IDCOMPLEMENTO = 0 AND IDARTICULO = '" + A25 +
                       "' AND SECUENCIA = 2 AND FECHA = '05/11/2026'"},
    {"V_MV_CPTE", "SELECT * FROM V_MV_CPTE WHERE " + kCtaCte + " AND FECHA = '05/11/2026'"},
    {"V_MV_CPTE_ELECTRONICOS", "SELECT * FROM V_MV_CPTE_ELECTRONICOS WHERE " + kCtaCte + " AND FECHA_CPTE = '05/11/2026'"},
    {"V_MV_CPTE_OBSERV", "SELECT * FROM V_MV_CPTE_OBSERV WHERE " + kCtaCte + " AND TIPO_OBS = '1'"},
    {"V_MV_CPTEDOC", "SELECT * FROM V_MV_CPTEDOC WHERE " + kCtaCte},
    {"V_MV_CPTEENCOMISION", "SELECT * FROM V_MV_CPTEENCOMISION WHERE " + kCtaCte},
    {"V_MV_CPTEINSUMOS", "SELECT * FROM V_MV_CPTEINSUMOS WHERE " + kCtaCte + " AND IDARTICULO = '" + A25 +
                             "' AND SECUENCIA = 2"},
    {"V_MV_CPTETAREAS", "SELECT * FROM V_MV_CPTETAREAS WHERE " + kCtaCte + " AND IDTAREA = '   7'"},
    {"V_MV_CPTETERCEROS", "SELECT * FROM V_MV_CPTETERCEROS WHERE " + kCtaCte},
    {"C_MV_CPTe", "SELECT * FROM C_MV_CPTE WHERE " + kCtaCte + " AND CUENTA = '1.1.3.01'"},
    {"C_MV_CPTE_OBSERV", "SELECT * FROM C_MV_CPTE_OBSERV WHERE " + kCtaCte + " AND CUENTA = '1.1.3.01' AND TIPO_OBS = '1'"},
    {"C_MV_CPTEINSUMOS", "SELECT * FROM C_MV_CPTEINSUMOS WHERE " + kCtaCte + " AND CUENTA = '1.1.3.01' AND IDARTICULO = '" +
                             A25 + "'"},
    {"C_MV_CPTETAREAS", "SELECT * FROM C_MV_CPTETAREAS WHERE " + kCtaCte + " AND CUENTA = '1.1.3.01' AND IDTAREA = '   7'"},
    {"MV_VIAJES", "SELECT * FROM MV_VIAJES WHERE " + kCtaCte},
    {"VT_DETALLEIVAPROFORMA_COMPLETO", "SELECT * FROM MV_DETALLEIVAPROFORMA_COMPLETO WHERE " + kCtaCte +
                                           " AND ARTICULO = '" + A25 + "' AND SECUENCIA = 2"},
    {"TMP_FRANQUICIA", "SELECT * FROM TMP_FRANQUICIA WHERE PERIODO = '2026' AND IDARTICULO = '" + A25 +
                           "' AND CODIGOTPV = '   2'"},
    {"TMP_CAJA_FRANQUICIA", "SELECT * FROM TMP_CAJA_FRANQUICIA WHERE CUENTA = '1.1.3.01' AND FECHA = '05/11/2026' AND "
                            "IDCAJAS = '   1' AND CODIGOTPV = '   2'"},
};

// The statement with each bound value written in its place, as a literal.
QString ConLiterales(const ConsultaConValores& consulta)
{
    QString texto;
    size_t i = 0;
    // Each '?' takes the next bound value in order; a '?' beyond the last value is copied
    // unchanged.
    for (const QChar c : consulta.sql) {
        if (c != '?' || i >= consulta.valores.size()) {
            texto += c;
            continue;
        }
        const Valor& v = consulta.valores[i++];
        // Text is quoted with its apostrophes doubled, which gives the 'O''K' the cases expect;
        // other values are written by Texto() without quotes, e.g. 2 or 1.5.
        if (const QString* t = v.SiTexto())
            texto += "'" + QString(*t).replace("'", "''") + "'";
        else
            texto += v.Texto();
    }
    return texto;
}

} // namespace

// Builds NEGOCIO.db from negocio.sql in the test folder and reaches it through the
// "Server=sqlite:<folder>" connection string, so each lookup runs on the real schema.
TEST(ArmarConsultaClave, UnaConsultaPorEntradaQueCorreEnElEsquema)
{
    CrearBaseSqlite(CarpetaPruebaActual() + "/NEGOCIO.db", "negocio.sql");
    ado::Connection cn;
    cn.Open("Provider=SQLOLEDB;Server=sqlite:" + CarpetaPruebaActual() + ";Database=NEGOCIO;UId=sa;Pwd=;");

    EXPECT_EQ(EntradasClave().size(), 41u);
    int tablas = 0;
    // One entry can name several tables, so the test counts tables, not entries, against the
    // cases.
    for (const EntradaClave& e : EntradasClave())
        tablas += int(e.tablas.size());
    EXPECT_EQ(tablas, int(std::size(kCasos)) + 1);   // + V_MV_CPTEACCIONES, which is never written

    for (const Caso& c : kCasos) {
        const EntradaClave* e = BuscarEntradaClave(c.tabla);
        ASSERT_NE(e, nullptr) << c.tabla;
        // The fourth argument, " 2 ", is the value the CODIGOTPV conditions of the TMP_ cases
        // carry, and TAB separates both the header and the line.
        const ConsultaConValores consulta = ConsultaClave(*e, Campos(), Linea(), " 2 ", "\t");
        EXPECT_EQ(ConLiterales(consulta), c.consulta) << c.tabla;
        try {
            ado::Recordset rs;
            // Running the statement with its bound values checks that its table and every column
            // exist in the schema; EOF is expected because the freshly built base holds no
            // matching row.
            rs.Open(consulta.sql, cn, consulta.valores);
            EXPECT_TRUE(rs.EOF_()) << c.tabla;
        } catch (const ErrorVB& err) {
            ADD_FAILURE() << c.tabla << ": " << err.Descripcion().toStdString();
        }
    }
    const EntradaClave* acciones = BuscarEntradaClave("V_MV_CPTEACCIONES");
    ASSERT_NE(acciones, nullptr);
    // V_MV_CPTEACCIONES has an entry, but its admission is Nunca, which is why it has no case
    // above.
    EXPECT_EQ(acciones->admision, Admision::Nunca);
    // A table with no entry gives a null pointer, not an error.
    EXPECT_EQ(BuscarEntradaClave("V_MA_ARTICULOS"), nullptr);
}

// MA_CUENTASSUC keys on CODIGO and a numeric SUCURSAL: a header without SUCURSAL is refused with a
// message naming CONTROL.DAT, and a SUCURSAL that is not a number is refused with the value quoted
// as received.
TEST(ArmarConsultaClave, ClaveFaltanteOQueNoEsNumero)
{
    const EntradaClave* e = BuscarEntradaClave("MA_CUENTASSUC");
    ASSERT_NE(e, nullptr);
    struct Caso {
        QString campos, linea, mensaje;
    } casos[] = {
        {"CODIGO\tDOMICILIO", "1.1\tCalle 1\t", "Falta la columna SUCURSAL en CONTROL.DAT"},
        {"CODIGO\tSUCURSAL", "1.1\t1 OR 1=1\t", "Valor no numérico en la columna SUCURSAL: 1 OR 1=1"},
    };
    for (const Caso& c : casos) {
        try {
            ConsultaClave(*e, c.campos, c.linea, "", "\t");
            // Reaching this line means ConsultaClave returned instead of throwing, so the case
            // fails.
            ADD_FAILURE() << c.linea.toStdString();
        } catch (const ErrorVB& err) {
            EXPECT_EQ(err.Descripcion(), c.mensaje);
        }
    }
}

// The cases show units compared as codes: zeros and blanks to the left count the same, case and
// surrounding blanks are ignored, and an empty code matches nothing.
TEST(ArmarConsultaClave, UnidadesSeComparanComoCodigos)
{
    EXPECT_TRUE(MismaUnidad("0002", "   2"));
    EXPECT_TRUE(MismaUnidad(" ab", "AB "));
    EXPECT_FALSE(MismaUnidad("0002", "0003"));
    EXPECT_FALSE(MismaUnidad("", "0002"));
}
