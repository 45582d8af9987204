/*
 * Works out, for a table or view name, the three columns a lookup query uses: the description
 * column, the column whose value is returned, and an extra column. ColumnasPorDefecto first
 * compares the name, ignoring letter case, with the exact names of kReglas. It then falls back to
 * rules on the name's first three and six letters. DefQConsulta fills the caller's three strings
 * this way and, when asked to run, sends "select <description>,<returned> from <table> <clause>"
 * through gConsulta. It then writes the value the search returned back into the caller's
 * returned-column string.
 */
#include "Lib_ClsCons3.h"
#include "MotorConsultas.h"

namespace {

constexpr auto CI = Qt::CaseInsensitive;

// One row of the decision table. A null return column is derived from the caller's name.
struct Regla {
    const char* tabla;
    const char* descripcion;
    const char* devuelto;
    const char* extra;
    // Only P_TA_Areas and P_TA_Funciones set this, so their derived names are IDAreas and
    // IDFunciones rather than losing the "S".
    bool conservaS = false;   // the derived name keeps a final "S"
};

// Exact names, tested in this order; the first equal one decides.
const Regla kReglas[] = {
    {"V_TA_RETENCIONES", "Descripcion", "IdRetencion", ""},
    // The view's own code column identifies a voucher type, as TA_Cpte's does.
    {"V_TA_Cpte", "Descripcion", "CODIGO", ""},
    {"V_TA_Bancos", "DESCRIPCION", nullptr, ""},
    {"V_TA_MotivoVta", "DESCRIPCION", nullptr, ""},
    {"V_TA_MotivoCpra", "DESCRIPCION", nullptr, ""},
    {"V_TA_Deposito", "DESCRIPCION", nullptr, ""},
    {"V_TA_Tecnicos", "NOMBRE", nullptr, ""},
    {"V_TA_Tareas", "DESCRIPCION", nullptr, ""},
    {"V_TA_Unidad", "DESCRIPCION", nullptr, ""},
    {"V_TA_TipoArticulo", "DESCRIPCION", "IDTIPO", ""},
    {"V_TA_Rubros", "DESCRIPCION", nullptr, ""},
    {"V_TA_MotivoStock", "DESCRIPCION", nullptr, ""},
    {"V_TA_CPRA_VTA", "DESCRIPCION", "IDCOND_CPRA_VTA", ""},
    {"V_TA_CATEGORIA", "DESCRIPCION", nullptr, ""},
    {"V_TA_DESTINO", "DESCRIPCION", nullptr, ""},
    {"V_TA_ORIGEN", "DESCRIPCION", nullptr, ""},
    {"P_TA_NIVELESTUDIO", "Descripcion", nullptr, ""},
    {"P_TA_CONOCIMIENTOS", "Descripcion", nullptr, ""},
    {"P_TA_Categorizacion", "Descripcion", nullptr, ""},
    {"P_TA_CentroMedico", "Descripcion", nullptr, ""},
    {"P_TA_FormasDePago", "Descripcion", nullptr, ""},
    {"P_MA_Empresas", "NombreEmpresa", nullptr, ""},
    {"P_TA_ZONARESIDENCIA", "Descripcion", nullptr, ""},
    {"P_TA_ObraSocial", "Descripcion", nullptr, ""},
    {"P_TA_MotivoEgreso", "Descripcion", nullptr, ""},
    {"P_TA_Grupos", "Descripcion", nullptr, ""},
    {"P_TA_EstadoBusqueda", "Descripcion", nullptr, ""},
    {"P_TA_Areas", "Descripcion", nullptr, "", true},
    {"P_TA_IDIOMAS", "Descripcion", nullptr, ""},
    {"P_TA_TITULOs", "Descripcion", nullptr, ""},
    {"P_TA_ESTADOPOSTULANTE", "Descripcion", nullptr, ""},
    {"P_TA_Parentesco", "Descripcion", nullptr, ""},
    {"P_TA_EstadoCivil", "Descripcion", nullptr, ""},
    {"P_SINDICATOS", "Descripcion", "IdSindicato", ""},
    {"P_TA_Funciones", "DESCRIPCION", nullptr, "", true},
    {"TA_Categoria", "DESCRIPCION", nullptr, ""},
    {"TA_Deposito", "DESCRIPCION", nullptr, ""},
    {"TA_MotivoStock", "DESCRIPCION", nullptr, ""},
    {"TA_TipoArticulo", "DESCRIPCION", "IDTIPO", ""},
    {"TA_Rubros", "DESCRIPCION", nullptr, ""},
    {"TA_CPRA_VTA", "DESCRIPCION", "IDCOND_CPRA_VTA", ""},
    {"P_MA_Clientes", "RAZON_SOCIAL", "IDCLIENTE", ""},
    {"TA_Cpte", "DESCRIPCION", "CODIGO", "DESCRIPCION"},
    {"V_MA_ARTICULOS", "DESCRIPCION", nullptr, "DESCRIPCION"},
    {"MA_ARTICULOS", "DESCRIPCION", nullptr, "DESCRIPCION"},
    {"MA_MODELOS", "NOMBRE", "NOMBRE", "NOMBRE"},
    {"MA_CHOFERES", "APELLIDO", "CODIGO", "NOMBRES"},
    {"MA_DESTINATARIOS", "NOMBRE", "CODIGO", "NOMBRE"},
    {"MA_VEHICULOS", "PATENTE", "PATENTE", "MODELO"},
    {"MV_EJERCICIOS", "DESCRIPCION", "PERIODO", "DESCRIPCION"},
    {"V_MV_REPARTO", "IDCOMPLEMENTO", "IDREPARTO", "FECHA"},
    {"TA_USUARIOS", "NOMBRE", "NOMBRE", ""},
    {"V_MA_PRECIOSCAB", "NOMBRE", "IDLISTA", ""},
};

// "ID" and the name without its prefix, less one final "S" unless the rule keeps it; the
// letters stay as the caller wrote them.
QString Derivado(const QString& tabla, bool conservaS)
{
    // Only the four five-letter prefixes and the two three-letter ones are cut; any other name
    // keeps all its letters, so "CAJAS" gives "IDCAJA".
    qsizetype prefijo = 0;
    if (tabla.startsWith(QLatin1String("V_TA_"), CI) || tabla.startsWith(QLatin1String("P_TA_"), CI) ||
        tabla.startsWith(QLatin1String("P_MA_"), CI) || tabla.startsWith(QLatin1String("V_MA_"), CI))
        prefijo = 5;
    else if (tabla.startsWith(QLatin1String("TA_"), CI) || tabla.startsWith(QLatin1String("MA_"), CI))
        prefijo = 3;
    QString resto = tabla.mid(prefijo);
    // The "S" test ignores letter case, so a final "s" goes too: "V_TA_Bancos" gives "Bancos",
    // then "Banco", then "IDBanco"; "TA_Deposito" has no final S and gives "IDDeposito".
    if (!conservaS && resto.endsWith(QLatin1Char('S'), CI))
        resto.chop(1);
    return QStringLiteral("ID") + resto;
}

} // namespace

bool ColumnasPorDefecto(const QString& tabla, QString& campoDescripcion, QString& campoDevuelto, QString& campoExtra)
{
    auto fijar = [&](const char* d, const QString& v, const char* e) {
        campoDescripcion = QString::fromLatin1(d);
        campoDevuelto = v;
        campoExtra = QString::fromLatin1(e);
        return true;
    };
    // An exact match wins over the prefix rules below: "TA_Rubros" gets "IDRubro" and an empty
    // extra column, not the TA_ default of CODIGO and DESCRIPCION.
    for (const Regla& r : kReglas)
        if (tabla.compare(QLatin1String(r.tabla), CI) == 0)
            return fijar(r.descripcion, r.devuelto ? QString::fromLatin1(r.devuelto) : Derivado(tabla, r.conservaS),
                         r.extra);
    // left() returns the whole name when it is shorter, so a name of under three letters matches
    // no prefix and the function returns false.
    const QString tres = tabla.left(3).toUpper();
    const QString seis = tabla.left(6).toUpper();
    if (tres == QLatin1String("TA_"))
        return fijar("DESCRIPCION", QStringLiteral("CODIGO"), "DESCRIPCION");
    if (tres == QLatin1String("MA_")) {
        // These five six-letter prefixes are tried before MA_CLI; any other MA_ name, such as
        // "MA_MARCAS", gets Descripcion, Codigo and Descripcion.
        for (const char* s : {"MA_PRO", "MA_VEN", "MA_TRA", "MA_CON", "MA_AGE"})
            if (seis == QLatin1String(s))
                return fijar("Razon_Social", QStringLiteral("Codigo"), "Razon_Social");
        if (seis == QLatin1String("MA_CLI"))
            return fijar("Razon_Social", QStringLiteral("Codigo"), "Codigo_sucursal");
        return fijar("Descripcion", QStringLiteral("Codigo"), "Descripcion");
    }
    // A name written between square brackets: "[MA_CAJAS]" starts with "[MA_CA" and gets nombre,
    // Codigo and nombre.
    if (tres == QLatin1String("[MA") && seis == QLatin1String("[MA_CA"))
        return fijar("nombre", QStringLiteral("Codigo"), "nombre");
    if (tres == QLatin1String("MV_") && seis == QLatin1String("MV_PRO"))
        return fijar("ASUNTO", QStringLiteral("ID"), "ASUNTO");
    // No rule matched; the three output strings keep whatever the caller had put in them.
    return false;
}

void DefQConsulta(const QString& tabla, QString& campoDescripcion, QString& campoDevuelto, QString& campoExtra,
                  bool ejecutar, const QString& clausula)
{
    // The result is not checked, so for an unknown table the query is built from the strings the
    // caller passed in.
    ColumnasPorDefecto(tabla, campoDescripcion, campoDevuelto, campoExtra);
    if (!ejecutar)
        return;
    // The search object is told which column is returned before the query runs, and its
    // ValorDevuelto is read once the query is done.
    gConsulta->CampoDevuelto = campoDevuelto;
    // The clause is appended after a blank, so an empty clause leaves only a trailing space.
    gConsulta->ConsultaSearch(QStringLiteral("select ") + campoDescripcion + QLatin1Char(',') + campoDevuelto +
                              QStringLiteral(" from ") + tabla + QLatin1Char(' ') + clausula);
    // An empty result is handed back as a null string rather than an empty one.
    campoDevuelto = gConsulta->ValorDevuelto.isEmpty() ? QString() : gConsulta->ValorDevuelto;
}
