/*
 * Maps a table name to up to eight key columns through a fixed, ordered list of rows. Each row
 * matches a name either exactly or by prefix, both without regard to case. A matching row may hold
 * nested cases that refine it. ClavesTabla walks down through the first matching case at each
 * level and takes the keys of the deepest row it reaches. Each key is either a fixed column name
 * or one derived from the table name itself, and both the eight-argument overload and
 * ColumnasClave read the array that ClavesTabla returns.
 */
#include "ClavesTabla.h"

#include <initializer_list>
#include <vector>

namespace {

// A key derived from the table name: "ID" + the name from position `desde` on, with one final
// S (either case) dropped when `quitarS`.
struct Derivada {
    // Counted from the start of the name after @ADMIN_ was removed: 5 skips V_TA_ or P_TA_, and 3
    // skips TA_.
    qsizetype desde;
    bool quitarS;
};
// V_TA_Bancos leaves Bancos, drops its S and yields IDBanco; V_MA_ARTICULOS yields IDARTICULO.
constexpr Derivada ReglaV{5, true};      // after "V_TA_" (V_MA_ARTICULOS too)
constexpr Derivada ReglaP{5, true};      // from the sixth character
// TA_Rubros yields IDRubro; MA_ARTICULOS yields IDARTICULO, the same key as its V_ row.
constexpr Derivada ReglaT{3, true};      // after "TA_" (MA_ARTICULOS too)
// P_TA_Areas yields IDAreas, where ReglaP would give IDArea.
constexpr Derivada ReglaPEntera{5, false}; // P_TA_Funciones and P_TA_Areas keep their S

struct Clave {
    // Both constructors are implicit, so one brace list can mix column names and rules, as
    // {ReglaT, "DESCRIPCION"} does.
    Clave(const char* f) : fija(QString::fromLatin1(f)) {}
    Clave(Derivada d) : derivada(d), esDerivada(true) {}
    QString fija;
    // Ignored when fija holds the key; esDerivada, not this field, tells which of the two is
    // meant.
    Derivada derivada{0, false};
    bool esDerivada = false;
};

enum class Prueba {
    Nombre,  // the whole name is one of `nombres`
    Prefijo  // the name begins with one of `nombres`
};

// One row of the map. When it matches, its `casos` are tried in order and the first that matches
// decides; when none does (or there are none) the row's own keys are the answer.
struct Fila {
    // Applied to every entry of nombres, and one match is enough.
    Prueba prueba;
    QStringList nombres;
    std::vector<Clave> claves;
    // Cases are tried only after this row has matched, so a case is reachable only for names the
    // row itself accepts.
    std::vector<Fila> casos = {};
};

Fila N(std::initializer_list<const char*> nombres, std::initializer_list<Clave> claves,
       std::vector<Fila> casos = {})
{
    QStringList n;
    // The literals are read as Latin-1.
    for (const char* s : nombres) n << QString::fromLatin1(s);
    return {Prueba::Nombre, n, claves, std::move(casos)};
}

Fila P(std::initializer_list<const char*> prefijos, std::initializer_list<Clave> claves,
       std::vector<Fila> casos = {})
{
    // P reuses N and only switches the test, so a prefix row's cases may themselves be exact or
    // prefix rows.
    Fila f = N(prefijos, claves, std::move(casos));
    f.prueba = Prueba::Prefijo;
    return f;
}

// The map, tested in this order; the first row that matches decides.
const std::vector<Fila>& Mapa()
{
    // Built once, on the first call, and kept for the program's life, so the pointers Primera
    // hands out stay valid. Order decides: the exact TA_ and MA_ rows stand above the TA_ and MA_
    // prefix rows, so TA_Categoria gets IDCategoria rather than CODIGO. None of the rows after the
    // prefix rows begins with TA_, MA_, [MA or MV_, so those prefixes hide none of them. The [MA
    // and MV_ rows list no keys, so a name they catch that matches none of their cases gets eight
    // empty keys.
    static const std::vector<Fila> mapa = {
        /* 1 */ N({"V_TA_CategoriaArticulo"}, {"IdCategoria"}),
        /* 2 */ N({"s_ta_equiv"}, {"IDARTICULO", "IDUNIDAD", "IDUNIDAD_EQUIV"}),
        /* 3 */ N({"V_MA_ARTCATREL"}, {"IDARTICULO", "IDCATEGORIA"}),
        /* 4 */ N({"V_TA_INTERODBC"}, {"Proveedor"}),
        /* 5 */ N({"AC_VENTASDIARIA", "AC_VENTASMES"}, {"UNEGOCIO", "FECHA", "IDARTICULO"}),
        /* 6 */ N({"ta_cai"}, {"cuenta", "cai", "vencimiento", "tc", "Sucursal", "Letra"}),
        /* 7 */ N({"V_TA_Cpte"}, {"CODIGO", "TALONARIO"}),
        /* 8 */ N({"V_TA_PERCEPCION"}, {"IDPERCEPCION"}),
        /* 9 */ N({"V_TA_RETENCIONES"}, {"IDRETENCION"}),
        /* 10 */ N({"V_ta_PoliticaPrecios"}, {"codigo"}),
        /* 11 */ N({"V_TA_TarifaFlete"}, {"IdTarifaFlete"}),
        /* 12 */ N({"V_TA_UnidadNegocio"}, {"Codigo"}),
        /* 13 */ N({"V_TA_FAMILIAS"}, {"IdFamilia"}),
        /* 14 */ N({"V_TA_FAMILIAS_USUARIOS"}, {"GrupoUser", "IdFamilia"}),
        /* 15 */ N({"V_TA_Cajas", "V_TA_Bancos", "V_TA_MotivoVta", "V_TA_MotivoCpra", "V_TA_Deposito",
                    "V_TA_Tecnicos", "V_TA_Tareas", "V_TA_Unidad", "V_TA_TipoArticulo", "V_TA_Rubros",
                    "V_TA_MotivoStock", "V_TA_CPRA_VTA", "V_TA_CATEGORIA", "V_TA_DESTINO", "V_TA_ORIGEN"},
                   {ReglaV},
                   {N({"V_TA_CPRA_VTA"}, {"IDCOND_CPRA_VTA"}), N({"V_TA_TipoArticulo"}, {"IDTIPO"}),
                    N({"V_TA_Cajas"}, {"IDCajas"})}),
        /* 16 */ N({"P_TA_NIVELESTUDIO", "P_TA_CONOCIMIENTOS", "P_TA_Categorizacion", "P_TA_CentroMedico",
                    "P_TA_FormasDePago", "P_MA_Empresas", "P_TA_ZONARESIDENCIA", "P_TA_ObraSocial",
                    "P_TA_MotivoEgreso", "P_TA_Grupos", "P_TA_EstadoBusqueda", "P_TA_Areas", "P_TA_IDIOMAS",
                    "P_TA_TITULOs", "P_TA_ESTADOPOSTULANTE", "P_TA_Parentesco", "P_TA_EstadoCivil"},
                   {ReglaP}, {N({"P_TA_Areas"}, {ReglaPEntera})}),
        /* 17 */ N({"P_SINDICATOS"}, {"IdSindicato"}),
        /* 18 */ N({"P_TA_Funciones"}, {ReglaPEntera}),
        /* 19 */ N({"TA_Categoria", "TA_Deposito", "TA_MotivoStock", "TA_TipoArticulo", "TA_Rubros"}, {ReglaT},
                   {N({"TA_TipoArticulo"}, {"IDTIPO"})}),
        /* 20 */ N({"P_MA_Clientes"}, {"IDCLIENTE"}),
        /* 21 */ N({"TA_Cpte"}, {"CODIGO", "DESCRIPCION"}),
        /* 22 */ N({"V_MA_ARTICULOS"}, {ReglaV}),
        /* 23 */ N({"MA_ARTICULOS"}, {ReglaT, "DESCRIPCION"}),
        /* 24 */ N({"MA_MODELOS"}, {"TIPO_REG", "NOMBRE", "SECUENCIA"}),
        /* 25 */ N({"MA_CHOFERES"}, {"CODIGO", "NOMBRES"}),
        /* 26 */ N({"MA_DESTINATARIOS"}, {"CODIGO", "NOMBRE"}),
        /* 27 */ N({"MA_VEHICULOS"}, {"PATENTE", "MODELO"}),
        /* 28 */ N({"MA_CONTACTOS"}, {"NOMBRE_Y_APELLIDO"}),
        /* 29 */ N({"MV_EJERCICIOS"}, {"PERIODO"}),
        /* 30 */ N({"TA_USUARIOS"}, {"NOMBRE", "GRUPO"}),
        /* 31 */ N({"MV_APLICACION"}, {"CUENTA", "TC", "SUCURSAL", "NUMERO", "LETRA", "TCO_ORIGEN",
                                       "IDCOMPROBANTE_ORIGEN", "IDCOMPROBANTE_PRINT"}),
        /* 32 */ N({"MV_ASIENTOS"}, {"CUENTA", "SECUENCIA", "TC", "SUCURSAL", "NUMERO", "LETRA",
                                     "[NUMERO ASIENTO]", "MES_OPERATIVO"}),
        /* 33 */ N({"MV_ASIENTOSCCOSTO"}, {"PERIODO", "MES_OPERATIVO", "[NUMERO ASIENTO]", "CUENTA",
                                           "SECUENCIA", "CCOSTO", "TIPO_REG"}),
        /* 34 */ N({"MA_CUENTASCCOSTO"}, {"CODIGO", "CCOSTO"}),
        /* 35 */ N({"MA_CUENTASCCOSTO_UNEG"}, {"CODIGO", "CCOSTO", "UNEGOCIO"}),
        /* 36 */ N({"MA_CUENTAS_CCDIST"}, {"ID"}),
        /* 37 */ N({"TA_REPORTES"}, {"NOMBRE"}),
        /* 38 */ P({"TA_"}, {"CODIGO"},
                   {N({"ta_configuracion"}, {"Clave"}),
                    N({"ta_cotizacion"}, {"FECHA_HORA"}),
                    N({"ta_config_form"}, {"Formulario", "Usuario", "TipoObjeto", "Nombre"}),
                    N({"TA_CONFIG_IMP_CPTE"}, {"tc", "letra", "usuario"}),
                    N({"TA_LOGOS"}, {"IDLOGO"}),
                    N({"ta_cuentasiva"}, {"CFI_IVARI"}),
                    N({"ta_menu"}, {"Menu", "Clave"}),
                    N({"TA_RANGOS_DATOS_ADIC"}, {"DESCRIPCION"}),
                    N({"TA_TAREAS"}, {"USUARIO", "SISTEMA", "TAREA"}),
                    N({"TA_VISTAS"}, {"Nombre", "Campo", "TipoVista"}),
                    N({"TA_MONEDAS_BILLETE"}, {"CUENTA", "DENOMINACION"})}),
        /* 39 */ P({"MA_"}, {"Codigo"},
                   {P({"MA_PRO", "MA_VEN", "MA_TRA", "MA_AGE"}, {"Codigo", "Razon_Social"}),
                    P({"MA_CLI"}, {"Codigo", "Codigo_sucursal"}),
                    P({"MA_CON"}, {"id"}),
                    P({"MA_CUE"}, {"CODIGO"},
                      {N({"MA_CUENTAS_USUARIOS"}, {"GrupoUser", "Cuenta"}),
                       N({"MA_CUENTAS"}, {"codigo"}),
                       N({"MA_CUENTASSUC"}, {"CODIGO", "SUCURSAL"}),
                       N({"MA_CUENTAS_AUTOCPTES"}, {"CUENTA", "SUCURSALCUENTA"}),
                       N({"MA_CUENTAS_SALDOS"}, {"CUENTA", "IDVENDEDOR"})}),
                    P({"MA_EST"}, {"ID"}),
                    N({"MA_ClavePIN"}, {"CUENTA", "MOTIVO", "FECHASOLICITUD"}),
                    N({"MA_SUBDIARIOSCOMPROBANTES"}, {"SUBDIARIO", "TC"}),
                    N({"MA_CALENDARIO"}, {"FECHA"}),
                    N({"MA_CASH_CONTROL", "MA_CASH-DETALLE", "MA_CASH_PROYECTADO", "MA_CASH_CTAS_PRINCIPALES"},
                      {"ID"}),
                    N({"MA_CASH-GRUPO"}, {"CODIGO_CASH"})}),
        /* 40 */ P({"[MA"}, {}, {P({"[MA_CA"}, {"Codigo", "nombre"})}),
        /* 41 */ P({"MV_"}, {}, {P({"MV_PRO"}, {"ID", "ASUNTO"}), P({"MV_AGE"}, {"ID"})}),
        /* 42 */ N({"v_ta_input_compras"}, {"IdMotivoCpra", "CondIva"}),
        /* 43 */ N({"v_ta_input_ventas"}, {"IdMotivoVta", "CondIva"}),
        /* 44 */ N({"v_ta_colores"}, {"Color"}),
        /* 45 */ N({"v_ta_ctrl_chequeras"}, {"idbanco", "Serie", "Talonario"}),
        /* 46 */ N({"v_ta_cuentascomision"}, {"id"}),
        /* 47 */ N({"v_ta_interfaces"}, {"nombre"}),
        /* 48 */ N({"V_TA_Interfaces_Detalle"}, {"INTERFACE", "NOMBRE_CAMPO"}),
        /* 49 */ N({"V_TA_Interfaces_asignacionCampos"},
                   {"INTERFACE", "CAMPO_ORIGEN", "CAMPO_TABLA", "TABLA_ORIGEN", "CAMPO"}),
        /* 50 */ N({"V_TA_Interfaces_EquiSueldo"}, {"TIPO", "SECUENCIA"}),
        /* 51 */ N({"V_TA_Interfaces_Equivalencia"}, {"INTERFACE", "CAMPO_ORIGEN", "CAMPO"}),
        /* 52 */ N({"V_TA_INTERFACES_FILTROS"}, {"NOMBRE_INTERFACE", "CAMPO"}),
        /* 53 */ N({"v_ta_vendedores", "v_ta_vendedorescm"}, {"idvendedor"}),
        /* 54 */ N({"P_MA_FAMILIAR"}, {"IDEMPRESA", "LEGAJO", "APELLIDO", "NOMBRE"}),
        /* 55 */ N({"P_MA_LEGAJOS"}, {"IDEMPRESA", "LEGAJO"}),
        /* 56 */ N({"V_MA_INSUMOS"}, {"IDARTICULO", "IDARTICULOINSUMO"}),
        /* 57 */ N({"V_MA_PRECIOS"}, {"IDLISTA", "TipoLista", "IDARTICULO"}),
        /* 58 */ N({"V_MA_PRECIOSCAB"}, {"IDLISTA", "TIPOLISTA"}),
        /* 59 */ N({"V_MV_STATUS"}, {"TC", "IDCOMPROBANTE", "IDTAREA", "FECHAHORA"}),
        /* 60 */ N({"V_MV_CPTE"}, {"TC", "IDCOMPROBANTE", "IDCOMPLEMENTO"}),
        /* 61 */ N({"V_MV_CPTE_ELECTRONICOS"}, {"TC", "IDCOMPROBANTE", "IDREQUERIMIENTO"}),
        /* 62 */ N({"V_MV_CPTE_OBSERV"}, {"TC", "IDCOMPROBANTE", "IDCOMPLEMENTO", "SECUENCIA"}),
        /* 63 */ N({"V_MV_CPTEACCIONES"}, {"TC", "IDCOMPROBANTE", "IDCOMPLEMENTO", "TIPO_ACCION", "FECHAHORA",
                                           "SYSTEMUSER"}),
        /* 64 */ N({"V_MV_CPTEDOC"}, {"TC", "IDCOMPROBANTE", "IDCOMPLEMENTO", "DOCUMENTO"}),
        /* 65 */ N({"V_MV_CPTEENCOMISION"}, {"TC", "IDCOMPROBANTE", "IDCOMPLEMENTO", "CUENTA", "IMPORTE"}),
        /* 66 */ N({"V_MV_CPTEINSUMOS"}, {"TC", "IDCOMPROBANTE", "IDCOMPLEMENTO", "IDARTICULO", "SECUENCIA"}),
        /* 67 */ N({"V_MV_CPTETAREAS"}, {"TC", "IDCOMPROBANTE", "IDCOMPLEMENTO", "IDTAREA", "SECUENCIA"}),
        /* 68 */ N({"V_MV_CPTETERCEROS"}, {"TC", "IDCOMPROBANTE", "IDCOMPLEMENTO", "CUENTA", "DETALLE"}),
        /* 69 */ N({"C_MV_CPTE"}, {"TC", "IDCOMPROBANTE", "CUENTA"}),
        /* 70 */ N({"C_MV_CPTE_OBSERV"}, {"TC", "IDCOMPROBANTE", "CUENTA", "TIPO_OBS"}),
        /* 71 */ N({"C_MV_CPTEINSUMOS"}, {"TC", "IDCOMPROBANTE", "CUENTA", "IDARTICULO", "CANTIDAD"}),
        /* 72 */ N({"C_MV_CPTETAREAS"}, {"TC", "IDCOMPROBANTE", "CUENTA", "IDTAREA", "HORAS"}),
        /* 73 */ N({"P_MV_CTROLHORARIOS"}, {"IDEMPRESA", "LEGAJO", "FECHAOPERATIVA"}),
        /* 74 */ N({"P_MV_LIQUIDACIONES"}, {"EMPRESA", "NRO_LiQ", "LEGAJO", "PRIORIDAD", "CONCEPTO"}),
        /* 75 */ N({"P_MV_LIQUIDACIONESCAB"}, {"EMPRESA", "NRO_LiQ", "LEGAJO"}),
        /* 76 */ N({"V_MV_COMANDA"}, {"COMANDA", "IDCOMPROBANTE", "IDCOMPROBANTEG"}),
        /* 77 */ N({"V_MV_PRECIOSHIS"}, {"FECHAHORA", "IDARTICULO", "USUARIO"}),
        /* 78 */ N({"V_MV_STOCK"}, {"TC", "IDCOMPROBANTE", "IDCOMPLEMENTO", "SECUENCIA", "IDARTICULO"}),
        /* 79: any other name has no key */
    };
    return mapa;
}

bool Coincide(const Fila& fila, const QString& tabla)
{
    for (const QString& n : fila.nombres) {
        // Both tests ignore case: ta_cai matches TA_CAI, and the prefix TA_ matches ta_zonas.
        const bool si = fila.prueba == Prueba::Nombre ? tabla.compare(n, Qt::CaseInsensitive) == 0
                                                       : tabla.startsWith(n, Qt::CaseInsensitive);
        if (si)
            return true;
    }
    return false;
}

const Fila* Primera(const std::vector<Fila>& filas, const QString& tabla)
{
    // The first match in list order wins. The result is nullptr when none matches, which at the
    // top level means the table has no keys.
    for (const Fila& f : filas)
        if (Coincide(f, tabla))
            return &f;
    return nullptr;
}

QString Derivar(const QString& tabla, Derivada d)
{
    // Every name listed with a rule is longer than its desde, so the remainder is never empty.
    QString resto = tabla.mid(d.desde);
    // Only one trailing S is dropped, in either case: P_TA_TITULOs yields IDTITULO.
    if (d.quitarS && resto.endsWith(QLatin1Char('S'), Qt::CaseInsensitive))
        resto.chop(1);
    return QStringLiteral("ID") + resto;
}

} // namespace

Claves ClavesTabla(const QString& tablaDada)
{
    Claves k;
    QString tabla = tablaDada;
    // The marker is removed wherever it stands and in any case, before matching. Derived keys are
    // cut from this stripped name with the caller's own letters: @admin_TA_Rubros yields IDRubro.
    tabla.remove(QStringLiteral("@ADMIN_"), Qt::CaseInsensitive);

    const Fila* fila = Primera(Mapa(), tabla);
    // MA_CUENTAS_SALDOS matches the MA_ prefix row, then its MA_CUE case, then the exact
    // MA_CUENTAS_SALDOS case, which has no cases, giving CUENTA and IDVENDEDOR. When no case at a
    // level matches, the last matched row's keys stand: MA_CUENTAS_IVA stops at MA_CUE and gets
    // CODIGO.
    while (fila && !fila->casos.empty()) {
        const Fila* caso = Primera(fila->casos, tabla);
        if (!caso)
            break;
        fila = caso;
    }
    // A name that no top-level row matches leaves all eight keys empty.
    if (!fila)
        return k;
    // Keys fill K1 upward in the row's order. At most eight are copied, which is the most any row
    // lists.
    for (size_t i = 0; i < fila->claves.size() && i < k.size(); ++i) {
        const Clave& c = fila->claves[i];
        // A derived key is computed from the name on each call; a fixed key is copied exactly as
        // the map spells it, brackets included.
        k[i] = c.esDerivada ? Derivar(tabla, c.derivada) : c.fija;
    }
    return k;
}

void ClavesTabla(const QString& tabla, QString& K1, QString& K2, QString& K3, QString& K4,
                 QString& K5, QString& K6, QString& K7, QString& K8)
{
    // Every out-parameter is assigned, so an unknown table clears all eight to empty.
    const Claves k = ClavesTabla(tabla);
    K1 = k[0]; K2 = k[1]; K3 = k[2]; K4 = k[3];
    K5 = k[4]; K6 = k[5]; K7 = k[6]; K8 = k[7];
}

QStringList ColumnasClave(const QString& tabla)
{
    QStringList columnas;
    // Empty K's are skipped. Because keys fill from K1 upward, the result is the leading keys in
    // order, and it is empty for an unknown table.
    for (const QString& c : ClavesTabla(tabla))
        if (!c.isEmpty())
            columnas << c;
    return columnas;
}
