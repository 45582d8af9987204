/*
 * Checks ClavesTabla, which gives the key columns of a table name as a fixed set of eight strings
 * in three shapes: a returned Claves, eight output arguments, and ColumnasClave's list. The map
 * test runs one table of names through the first shape and pads each expected list to eight. The
 * second test checks that the other shapes agree with it on listed tables. Cases cover marker and
 * letter-case handling, the order of matching, bracketed and hyphenated names, the package tables,
 * and names the map lacks.
 */
#include "ClavesTabla.h"

#include <gtest/gtest.h>

// Every name goes through one loop over casos, so a new table name is one more row rather than one
// more test.
TEST(ClavesTabla, Mapa)
{
    // Each expected list holds only the keys, in order, and an empty list means no keys. That is
    // the result for the empty name, for an unknown prefix such as ESP_, and for a bracketed name
    // the map lacks. Brackets around a listed name, as in [ma_cajas], still find its keys, and a
    // key with a space keeps its brackets, as [NUMERO ASIENTO] does.
    const struct { QString tabla; QStringList claves; } casos[] = {
        // The administrator marker is ignored wherever it stands, in any case.
        {"@Admin_V_TA_Cajas", {"IDCajas"}},
        {"V_TA_Cajas", {"IDCajas"}},
        {"V_TA_@admin_Bancos", {"IDBanco"}},
        // Derived keys follow the caller's letter case; listed keys are the map's own.
        {"V_TA_BANCOS", {"IDBANCO"}},
        {"V_TA_Bancos", {"IDBanco"}},
        {"v_ta_rubros", {"IDrubro"}},
        {"V_TA_Tecnicos", {"IDTecnico"}},
        {"V_TA_Unidad", {"IDUnidad"}},
        {"V_TA_CPRA_VTA", {"IDCOND_CPRA_VTA"}},
        {"v_ta_tipoarticulo", {"IDTIPO"}},
        {"v_ta_vendedores", {"idvendedor"}},
        {"V_TA_VENDEDORES", {"idvendedor"}},
        {"P_TA_Grupos", {"IDGrupo"}},
        {"P_MA_Empresas", {"IDEmpresa"}},
        {"P_TA_TITULOs", {"IDTITULO"}},
        {"P_TA_CentroMedico", {"IDCentroMedico"}},
        {"P_TA_Areas", {"IDAreas"}},
        {"p_ta_areas", {"IDareas"}},
        {"P_TA_Funciones", {"IDFunciones"}},
        {"TA_Rubros", {"IDRubro"}},
        {"TA_TipoArticulo", {"IDTIPO"}},
        {"V_MA_ARTICULOS", {"IDARTICULO"}},
        {"ma_articulos", {"IDarticulo", "DESCRIPCION"}},
        // Order decides.
        {"TA_ESTADOS", {"CODIGO"}},
        {"TA_Categoria", {"IDCategoria"}},
        {"MA_CONTACTOS", {"NOMBRE_Y_APELLIDO"}},
        {"MA_CONSUMIDORES", {"id"}},
        {"MA_CUENTASCCOSTO_UNEG", {"CODIGO", "CCOSTO", "UNEGOCIO"}},
        {"TA_USUARIOS", {"NOMBRE", "GRUPO"}},
        // Beginnings and their sub-cases.
        {"ta_config_form", {"Formulario", "Usuario", "TipoObjeto", "Nombre"}},
        {"TA_MONEDAS_BILLETE", {"CUENTA", "DENOMINACION"}},
        {"MA_PROVEEDORES", {"Codigo", "Razon_Social"}},
        {"ma_clientes", {"Codigo", "Codigo_sucursal"}},
        {"MA_CUENTAS_USUARIOS", {"GrupoUser", "Cuenta"}},
        {"MA_CUENTAS_OTRAS", {"CODIGO"}},
        {"MA_ESTABLECIMIENTOS", {"ID"}},
        {"MA_CASH-GRUPO", {"CODIGO_CASH"}},
        {"MA_CASH-DETALLE", {"ID"}},
        {"MA_ZONAS", {"Codigo"}},
        {"[ma_cajas]", {"Codigo", "nombre"}},
        {"[MA_OTRA]", {}},
        {"MV_PROYECTOS", {"ID", "ASUNTO"}},
        {"MV_AGENDA", {"ID"}},
        // The tables of a package.
        {"TA_PAISES", {"CODIGO"}},
        {"TA_TIPODOCUMENTO", {"CODIGO"}},
        {"TA_COMPROBANTES", {"CODIGO"}},
        {"TA_CCOSTO", {"CODIGO"}},
        {"TA_CONFIGURACION", {"Clave"}},
        {"V_TA_MOTIVOCPRA", {"IDMOTIVOCPRA"}},
        {"V_TA_MOTIVOVTA", {"IDMOTIVOVTA"}},
        {"V_TA_MOTIVOSTOCK", {"IDMOTIVOSTOCK"}},
        {"V_TA_UNIDAD", {"IDUNIDAD"}},
        {"V_TA_UNIDADNEGOCIO", {"Codigo"}},
        {"V_TA_CATEGORIA", {"IDCATEGORIA"}},
        {"V_TA_PERCEPCION", {"IDPERCEPCION"}},
        {"V_TA_CPTE", {"CODIGO", "TALONARIO"}},
        {"MA_CUENTAS", {"codigo"}},
        {"MA_CUENTASADIC", {"CODIGO"}},
        {"MA_CUENTASSUC", {"CODIGO", "SUCURSAL"}},
        {"MV_EJERCICIOS", {"PERIODO"}},
        {"MV_ASIENTOS", {"CUENTA", "SECUENCIA", "TC", "SUCURSAL", "NUMERO", "LETRA", "[NUMERO ASIENTO]",
                         "MES_OPERATIVO"}},
        {"MV_ASIENTOSCCOSTO", {"PERIODO", "MES_OPERATIVO", "[NUMERO ASIENTO]", "CUENTA", "SECUENCIA", "CCOSTO",
                               "TIPO_REG"}},
        {"MV_APLICACION", {"CUENTA", "TC", "SUCURSAL", "NUMERO", "LETRA", "TCO_ORIGEN", "IDCOMPROBANTE_ORIGEN",
                           "IDCOMPROBANTE_PRINT"}},
        {"V_MV_CPTEACCIONES", {"TC", "IDCOMPROBANTE", "IDCOMPLEMENTO", "TIPO_ACCION", "FECHAHORA", "SYSTEMUSER"}},
        {"V_MV_STOCK", {"TC", "IDCOMPROBANTE", "IDCOMPLEMENTO", "SECUENCIA", "IDARTICULO"}},
        {"V_MV_CPTE", {"TC", "IDCOMPROBANTE", "IDCOMPLEMENTO"}},
        {"V_MV_CPTE_OBSERV", {"TC", "IDCOMPROBANTE", "IDCOMPLEMENTO", "SECUENCIA"}},
        {"V_MV_CPTEDOC", {"TC", "IDCOMPROBANTE", "IDCOMPLEMENTO", "DOCUMENTO"}},
        {"V_MV_CPTEENCOMISION", {"TC", "IDCOMPROBANTE", "IDCOMPLEMENTO", "CUENTA", "IMPORTE"}},
        {"V_MV_CPTEINSUMOS", {"TC", "IDCOMPROBANTE", "IDCOMPLEMENTO", "IDARTICULO", "SECUENCIA"}},
        {"V_MV_CPTETAREAS", {"TC", "IDCOMPROBANTE", "IDCOMPLEMENTO", "IDTAREA", "SECUENCIA"}},
        {"V_MV_CPTETERCEROS", {"TC", "IDCOMPROBANTE", "IDCOMPLEMENTO", "CUENTA", "DETALLE"}},
        {"V_MV_CPTE_ELECTRONICOS", {"TC", "IDCOMPROBANTE", "IDREQUERIMIENTO"}},
        {"C_MV_CPTE", {"TC", "IDCOMPROBANTE", "CUENTA"}},
        {"C_MV_CPTE_OBSERV", {"TC", "IDCOMPROBANTE", "CUENTA", "TIPO_OBS"}},
        {"C_MV_CPTEINSUMOS", {"TC", "IDCOMPROBANTE", "CUENTA", "IDARTICULO", "CANTIDAD"}},
        {"C_MV_CPTETAREAS", {"TC", "IDCOMPROBANTE", "CUENTA", "IDTAREA", "HORAS"}},
        {"V_MA_PRECIOS", {"IDLISTA", "TipoLista", "IDARTICULO"}},
        // Names the map does not know.
        {"V_TA_TPV", {}},
        {"MV_VIAJES", {}},
        {"MV_TRANSMISIONES", {}},
        {"VT_DETALLEIVAPROFORMA_COMPLETO", {}},
        {"TMP_FRANQUICIA", {}},
        {"ESP_MA_CUENTAS", {}},
        {"", {}},
    };
    // Claves is iterated as a range, so it converts straight to a QStringList for comparison with
    // the padded expectation.
    for (const auto& c : casos) {
        const Claves k = ClavesTabla(c.tabla);
        QStringList esperado = c.claves;
        // The result always has eight slots with the unused ones empty, so V_TA_CPTE's two keys
        // compare as two names followed by six empty strings.
        while (esperado.size() < 8)
            esperado << QString();
        // Streaming the table name tells which case failed, since the whole loop shares one
        // assertion.
        EXPECT_EQ(QStringList(k.begin(), k.end()), esperado) << c.tabla.toStdString();
    }
}

TEST(ClavesTabla, FormaDeSalidaDelSistema)
{
    // Every slot starts as x, so the check proves the call writes all eight outputs and clears the
    // unused ones to empty rather than leaving them as they were.
    QString k[8] = {"x", "x", "x", "x", "x", "x", "x", "x"};
    ClavesTabla("V_TA_CPTE", k[0], k[1], k[2], k[3], k[4], k[5], k[6], k[7]);
    EXPECT_EQ(QStringList(std::begin(k), std::end(k)),
              QStringList({"CODIGO", "TALONARIO", "", "", "", "", "", ""}));
    // ColumnasClave drops the empty slots: MA_CUENTASSUC yields just its two keys, not eight
    // entries.
    EXPECT_EQ(ColumnasClave("MA_CUENTASSUC"), QStringList({"CODIGO", "SUCURSAL"}));
}
