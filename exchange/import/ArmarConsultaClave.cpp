/*
 * Builds the per-line key lookup of the table import. A fixed table of entries maps each received
 * table name to the table it is looked up in, its key conditions and its admission rule.
 * ArmarConsultaClave finds the line's entry and decides whether the line is admitted. It then
 * reads the stored key form once per import into imp.FormaClaves and builds a SELECT with one
 * bound value per "?", leaving it in imp for GrabarFilaRecibida. Thread-local caches keep the last
 * table found and the key positions of the current column list.
 */
#include "ArmarConsultaClave.h"

#include "CamposImportacion.h"
#include "Configuracion.h"
#include "DB_Dll.h"
#include "ErrorVB.h"
#include "Errors.h"
#include "Field.h"
#include "GrabarFilaRecibida.h"
#include "ImportarTabla.h"
#include "RutinasComunes.h"
#include "TextoSql.h"
#include "Utilidades.h"

#include <AdaptacionTSql.h>

#include <QHash>

namespace {

using F = FormaClave;

// Short builders keep the entry table readable: each pairs a column, named as the SELECT names it,
// with the form its value is bound in.
CondicionClave t(const char* c) { return {QString::fromLatin1(c), F::Texto}; }
CondicionClave n(const char* c) { return {QString::fromLatin1(c), F::Numero}; }
CondicionClave f4(const char* c) { return {QString::fromLatin1(c), F::Codigo4}; }
CondicionClave f25(const char* c) { return {QString::fromLatin1(c), F::Codigo25}; }
CondicionClave pv(const char* c) { return {QString::fromLatin1(c), F::PuntoVenta}; }

// One entry whose looked-up table is its own name.
EntradaClave Misma(const char* tabla, std::vector<CondicionClave> condiciones, Admision a = Admision::Siempre)
{
    // The received-name list holds just this one name, and admission defaults to Siempre.
    return {{QString::fromLatin1(tabla)}, QString::fromLatin1(tabla), std::move(condiciones), a};
}

// Order matters: BuscarEntradaClave takes the first entry whose list holds the name.
std::vector<EntradaClave> Construir()
{
    const Admision ventas = Admision::DetalleVentas;
    const Admision cabecera = Admision::CabeceraPresente;
    // Some entries serve two received names (the ESP_ tables) or look up another table than the
    // one received; V_MV_CPTEACCIONES has no conditions and is never written.
    return {
        Misma("MV_ASIENTOSCCOSTO", {t("CUENTA"), n("SECUENCIA"), n("MES_OPERATIVO"), n("[NUMERO ASIENTO]"),
                                    t("PERIODO"), t("TIPO_REG"), t("CUENTA"), f4("CCOSTO")}),
        {{"MA_CUENTAS", "ESP_MA_CUENTAS"}, "MA_CUENTAS", {t("CODIGO")}, Admision::Siempre},
        {{"MA_CUENTASADIC", "ESP_MA_CUENTASADIC"}, "MA_CUENTASADIC", {t("CODIGO")}, Admision::Siempre},
        Misma("MA_CUENTASSUC", {t("CODIGO"), n("SUCURSAL")}),
        Misma("V_TA_VENDEDORES", {f4("IDVENDEDOR")}),
        Misma("V_TA_MOTIVOCPRA", {f4("IDMOTIVOCPRA")}),
        Misma("V_TA_MOTIVOVTA", {f4("IDMOTIVOVTA")}),
        Misma("V_TA_CPRA_VTA", {f4("IDCond_Cpra_Vta")}),
        Misma("V_TA_MOTIVOSTOCK", {f4("IdMotivoStock")}),
        Misma("V_TA_UNIDAD", {f4("IdUnidad")}),
        Misma("V_TA_UNIDADNEGOCIO", {f4("CODIGO")}),
        Misma("V_TA_CATEGORIA", {f4("IDCATEGORIA")}),
        Misma("V_TA_PERCEPCION", {f4("IDPERCEPCION")}),
        Misma("V_TA_BANCOS", {f4("IDBANCO")}),
        Misma("TA_COMPROBANTES", {f4("CODIGO"), n("TALONARIO")}),
        Misma("V_TA_CPTE", {f4("CODIGO"), n("TALONARIO")}),
        Misma("TA_TIPODOCUMENTO", {f4("CODIGO")}),
        Misma("TA_ESTADOS", {f4("CODIGO")}),
        Misma("TA_PAISES", {f4("CODIGO")}),
        Misma("TA_CONFIGURACION", {t("CLAVE")}),
        Misma("MV_EJERCICIOS", {t("PERIODO")}),
        {{"V_MV_CPTEACCIONES"}, QString(), {}, Admision::Nunca},
        Misma("TA_CCOSTO", {f4("CODIGO")}),
        Misma("MV_APLICACION", {t("CUENTA"), t("TC"), t("SUCURSAL"), t("NUMERO"), t("LETRA"), t("TCO_ORIGEN"),
                                t("SUCURSAL_ORIGEN"), t("NUMERO_ORIGEN"), t("LETRA_ORIGEN"), n("IMPORTE")},
              ventas),
        Misma("V_MV_STOCK", {t("TC"), t("IDCOMPROBANTE"), n("IDCOMPLEMENTO"), f25("IDARTICULO"), n("SECUENCIA"),
                             t("FECHA")},
              ventas),
        Misma("V_MV_CPTE", {t("TC"), t("IDCOMPROBANTE"), t("FECHA")}, Admision::Remitos),
        Misma("V_MV_CPTE_ELECTRONICOS", {t("TC"), t("IDCOMPROBANTE"), t("FECHA_CPTE")}),
        Misma("V_MV_CPTE_OBSERV", {t("TC"), t("IDCOMPROBANTE"), t("TIPO_OBS")}, cabecera),
        Misma("V_MV_CPTEDOC", {t("TC"), t("IDCOMPROBANTE")}),
        Misma("V_MV_CPTEENCOMISION", {t("TC"), t("IDCOMPROBANTE")}),
        Misma("V_MV_CPTEINSUMOS", {t("TC"), t("IDCOMPROBANTE"), f25("IDARTICULO"), n("SECUENCIA")}, cabecera),
        Misma("V_MV_CPTETAREAS", {t("TC"), t("IDCOMPROBANTE"), f4("IDTAREA")}, cabecera),
        Misma("V_MV_CPTETERCEROS", {t("TC"), t("IDCOMPROBANTE")}),
        Misma("C_MV_CPTE", {t("TC"), t("IDCOMPROBANTE"), t("CUENTA")}),
        Misma("C_MV_CPTE_OBSERV", {t("TC"), t("IDCOMPROBANTE"), t("CUENTA"), t("TIPO_OBS")}),
        Misma("C_MV_CPTEINSUMOS", {t("TC"), t("IDCOMPROBANTE"), t("CUENTA"), f25("IDARTICULO")}),
        Misma("C_MV_CPTETAREAS", {t("TC"), t("IDCOMPROBANTE"), t("CUENTA"), f4("IDTAREA")}),
        Misma("MV_VIAJES", {t("TC"), t("IDCOMPROBANTE")}),
        {{"VT_DETALLEIVAPROFORMA_COMPLETO"}, "MV_DETALLEIVAPROFORMA_COMPLETO",
         {t("TC"), t("IDCOMPROBANTE"), f25("ARTICULO"), n("SECUENCIA")}, Admision::Siempre},
        Misma("TMP_FRANQUICIA", {t("PERIODO"), f25("IDARTICULO"), pv("CODIGOTPV")}),
        Misma("TMP_CAJA_FRANQUICIA", {t("CUENTA"), t("FECHA"), f4("IDCAJAS"), pv("CODIGOTPV")}),
    };
}

// Quotes a received value as a text literal for the header condition that Admitida builds.
QString Texto(const QString& v) { return LiteralSql(Valor(v), QStringLiteral("'")); }

} // namespace

const std::vector<EntradaClave>& EntradasClave()
{
    // Built on the first call only; later calls return the same vector, so entry addresses stay
    // fixed for the program's life.
    static const std::vector<EntradaClave> entradas = Construir();
    return entradas;
}

const EntradaClave* BuscarEntradaClave(const QString& tabla)
{
    // Asked at every line with the table's name: the last answer is kept.
    thread_local QString ultimaTabla;
    // A nullptr answer is cached too, so an unserved table is not searched again on its next line.
    thread_local const EntradaClave* ultima = nullptr;
    // The isNull guard makes the first call search: an empty name would otherwise equal the
    // initial null name and return the initial nullptr.
    if (!ultimaTabla.isNull() && tabla == ultimaTabla)
        return ultima;
    // The raw name is the cache key, but the search uses it trimmed; " X" and "X" find the same
    // entry.
    const QString nombre = SinBlancos(tabla);
    const EntradaClave* hallada = nullptr;
    // Comparison ignores letter case, so "ma_cuentas" finds the MA_CUENTAS entry.
    for (const EntradaClave& e : EntradasClave())
        if (e.tablas.contains(nombre, Qt::CaseInsensitive)) {
            hallada = &e;
            break;
        }
    ultimaTabla = tabla;
    ultima = hallada;
    return hallada;
}

namespace {

// Gives the 1-based position of a column in the header list, per thread.
int PosicionClave(const QString& campos, const QString& columna, const QString& separador)
{
    // Every line of a table asks for the same key columns in the same list: each is found in
    // the list once, not once per line.
    thread_local QString deCampos, deSeparador;
    thread_local QHash<QString, int> halladas;
    // A new column list or separator voids every cached position, since positions belong to one
    // list.
    if (deCampos.isNull() || deCampos != campos || deSeparador != separador) {
        halladas.clear();
        deCampos = campos;
        deSeparador = separador;
    }
    if (const auto it = halladas.constFind(columna); it != halladas.constEnd())
        return *it;
    const int posicion = ExtraePosicion(campos, columna, separador);
    // ExtraePosicion gives 0 for a name the list lacks; throwing here keeps a missing key from
    // reading some other value.
    if (posicion == 0)
        throw ErrorVB(3265, QStringLiteral("Falta la columna %1 en CONTROL.DAT").arg(NombreRecibido(columna)));
    // Only found positions are cached; a failed search is repeated, and throws again, at each ask.
    halladas.insert(columna, posicion);
    return posicion;
}

} // namespace

QString ValorClave(const QString& campos, const QString& linea, const QString& columna, const QString& separador)
{
    // Trimmed value, for keys that compare without their blanks.
    return ExtraeRecortado(linea, PosicionClave(campos, columna, separador), separador);
}

QString ValorRecibido(const QString& campos, const QString& linea, const QString& columna, const QString& separador)
{
    // Blanks kept, for values that the import stored exactly as received.
    return ExtraeCadena3(linea, PosicionClave(campos, columna, separador), separador);
}

namespace {

// A received number as the lookup binds it: whole numbers exactly, others as the bare literal
// `1.5` would have been read.
Valor ValorNumero(const QString& texto)
{
    // Whole numbers bind as qint64 ("12" gives 12). "1.5", or a whole number too large for
    // qlonglong, fails toLongLong and binds as a double.
    bool entero = false;
    const qlonglong n = texto.toLongLong(&entero);
    return entero ? Valor(qint64(n)) : Valor(texto.toDouble());
}

} // namespace

ConsultaConValores ConsultaClave(const EntradaClave& entrada, const QString& campos, const QString& linea,
                                 const QString& codigoPuntoVenta, const QString& separador,
                                 const FormaGuardada& guardada)
{
    // The statement and per-condition forms are worked out once per entry. The members are
    // mutable, so a const FormaGuardada still caches them; the key is the entry's address.
    if (guardada.preparadaPara != &entrada) {
        guardada.condiciones.clear();
        // Only the fixed table and column names enter the text; every received value is bound
        // through a "?".
        guardada.sql = QStringLiteral("SELECT * FROM ") + entrada.tablaBuscada + QStringLiteral(" WHERE ");
        for (const CondicionClave& c : entrada.condiciones) {
            FormaGuardada::Condicion p;
            // The bracketed name stays in the SQL ([NUMERO ASIENTO]) while lookups by received
            // name use it without brackets.
            p.columna = NombreRecibido(c.columna);
            p.comoLlega = guardada.ComoLlega(p.columna);
            p.fecha = guardada.EsFecha(p.columna);
            // A width is used only when the stored form was read and the column is not copied as
            // received. CHAR(10) gives 10; widths of 30 or more, or unknown (0), leave the text
            // trimmed only.
            if (guardada.leida && !p.comoLlega) {
                const long ancho = guardada.anchos.value(p.columna.toUpper(), 0);
                p.ancho = ancho > 0 && ancho < 30 ? ancho : 0;
            }
            p.talonario = p.columna.compare(QLatin1String("TALONARIO"), Qt::CaseInsensitive) == 0;
            // " AND " goes before each condition but the first, so TA_COMPROBANTES gives "SELECT *
            // FROM TA_COMPROBANTES WHERE CODIGO = ? AND TALONARIO = ?".
            if (!guardada.condiciones.empty())
                guardada.sql += QStringLiteral(" AND ");
            guardada.sql += c.columna + QStringLiteral(" = ?");
            guardada.condiciones.push_back(std::move(p));
        }
        guardada.preparadaPara = &entrada;
    }
    ConsultaConValores consulta;
    consulta.sql = guardada.sql;
    consulta.valores.reserve(entrada.condiciones.size());
    // Values are pushed in condition order, matching the "?" marks; guardada.condiciones was built
    // from this same entry, so index i lines up.
    for (size_t i = 0; i < entrada.condiciones.size(); ++i) {
        const CondicionClave& c = entrada.condiciones[i];
        const FormaGuardada::Condicion& p = guardada.condiciones[i];
        Valor valor;
        switch (c.forma) {
        case FormaClave::Texto: {
            // The column is found in the header once for both readings of its value.
            const int posicion = PosicionClave(campos, c.columna, separador);
            // Only the reading the stored form takes is made: each costs a walk of the line.
            QString v = p.comoLlega ? ExtraeCadena3(linea, posicion, separador)
                                    : ExtraeRecortado(linea, posicion, separador);
            // Fits the text to the stored width, so "1" finds a stored code padded to that width.
            if (p.ancho > 0)
                v = gUtil->FormatoCodigo(v, int(p.ancho));
            // A date column compares with the date a "dd/mm/yyyy" literal stands for.
            valor = p.fecha && !ado::tsql::FechaIso(v).isEmpty() ? Valor(AFecha(v)) : Valor(v);
            break;
        }
        case FormaClave::Numero: {
            // Numbers use the trimmed value; NumeroRecibido then throws ErrorVB 13 for anything
            // that is not a strict number.
            QString v = ValorClave(campos, linea, c.columna, separador);
            // A voucher type sent without a pad number is pad 1.
            if (p.talonario && v.compare(QLatin1String("null"), Qt::CaseInsensitive) == 0)
                v = QStringLiteral("1");
            valor = ValorNumero(NumeroRecibido(v, p.columna));
            break;
        }
        // Fixed-width codes are fitted whatever the stored form says.
        case FormaClave::Codigo4:
            valor = Valor(gUtil->FormatoCodigo(ValorClave(campos, linea, c.columna, separador), 4));
            break;
        case FormaClave::Codigo25:
            valor = Valor(gUtil->FormatoCodigo(ValorClave(campos, linea, c.columna, separador), 25));
            break;
        case FormaClave::PuntoVenta:
            // Taken from the point of sale being processed, not from the line, so the line needs
            // no such column.
            valor = Valor(gUtil->FormatoCodigo(codigoPuntoVenta, 4));
            break;
        }
        consulta.valores.push_back(std::move(valor));
    }
    return consulta;
}

bool FormaGuardada::ComoLlega(const QString& columna) const
{
    // Before the form is read, no column counts as copied as received.
    return leida && ReglaDe(grupo, columna) == ReglaColumna::ComoLlega;
}

// Upper-cased to match how FormaGuardadaDe inserts date names.
bool FormaGuardada::EsFecha(const QString& columna) const { return fechas.contains(columna.toUpper()); }

FormaGuardada FormaGuardadaDe(const QString& recibida, const QString& tabla)
{
    FormaGuardada forma;
    forma.grupo = GrupoDe(recibida);
    // Only the table's own columns decide, read once per table import, through the routing
    // every other statement of the import takes (a non-administrator reads the SS_ views).
    ado::Recordset rs;
    // "WHERE 1 = 0" returns no rows: only the field list with its types and sizes is read.
    rs.Open(gDBPrincipal->SS_TSinonimos(QStringLiteral("SELECT * FROM ") + tabla + QStringLiteral(" WHERE 1 = 0")),
            gDBPrincipal->gCnn);
    for (ado::Field& f : rs.Fields()) {
        // Text fields record their width, date fields their name; other types are not recorded.
        if (EsTipoTextoAdo(f.Type()))
            forma.anchos.insert(f.Name().toUpper(), f.DefinedSize());
        else if (EsTipoFechaAdo(f.Type()))
            forma.fechas.insert(f.Name().toUpper());
    }
    rs.Close();
    // Set only after the read succeeds; if Open throws, the caller's form stays unread and the
    // next line tries again.
    forma.leida = true;
    return forma;
}

// "0002" and "2" both read as 2 and match; "A1" and "a1" match as text; "2" and "02x" compare as
// text and differ.
bool MismaUnidad(const QString& a, const QString& b)
{
    const QString x = SinBlancos(a);
    const QString y = SinBlancos(b);
    bool okx = false;
    bool oky = false;
    const qlonglong nx = x.toLongLong(&okx);
    const qlonglong ny = y.toLongLong(&oky);
    if (okx && oky)
        return nx == ny;
    return x.compare(y, Qt::CaseInsensitive) == 0;
}

namespace {

// Whether the line is written at all; the check boxes are read afresh for every line.
enum class Ingreso {
    Admitida,
    OtraUnidad,     // a unit rule leaves it out
    SinCabecera,    // its voucher has no header here, and this reception did not leave one out
};

// comprobante is filled only for SinCabecera, as the refusal's text.
Ingreso Admitida(ImportacionTabla& imp, const EntradaClave& entrada, QString& comprobante)
{
    const QString& sep = imp.Separador();
    // Each read throws ErrorVB 3265 when the header list lacks the column.
    auto valor = [&](const char* columna) {
        return ValorClave(imp.CamposTabla, imp.LineaDatos, QLatin1String(columna), sep);
    };
    const auto segun = [](bool admitida) { return admitida ? Ingreso::Admitida : Ingreso::OtraUnidad; };
    switch (entrada.admision) {
    case Admision::Siempre:
    // Nunca never gets here in practice, since ArmarConsultaClave leaves those tables out first.
    case Admision::Nunca:
        return Ingreso::Admitida;
    case Admision::DetalleVentas:
        // A cleared ChkVentas box turns the unit filter off.
        if (imp.vista.ChkVentas() == 0)
            return Ingreso::Admitida;
        // A TC of "VJ" is admitted in MV_APLICACION whatever its unit.
        if (entrada.tablaBuscada.compare(QLatin1String("MV_APLICACION"), Qt::CaseInsensitive) == 0)
            return segun(valor("TC").compare(QLatin1String("VJ"), Qt::CaseInsensitive) == 0 ||
                         MismaUnidad(valor("UNegocio"), gUNegocio));
        return segun(MismaUnidad(valor("UNEGOCIO"), gUNegocio));
    case Admision::Remitos:
        // The filter applies only while the ChkRemitosUNeg box is checked; the unit read is
        // UNegocio_Destino.
        return segun(imp.vista.ChkRemitosUNeg() == 0 || MismaUnidad(valor("UNegocio_Destino"), gUNegocio));
    case Admision::CabeceraPresente: {
        const QString tc = valor("TC");
        const QString id = valor("IDCOMPROBANTE");
        // The header is found by both TC and IDCOMPROBANTE, each quoted through Texto.
        const QString condicion = QStringLiteral("TC = ") + Texto(tc) + QStringLiteral(" AND IDCOMPROBANTE = ") + Texto(id);
        if (gDBPrincipal->ExisteEnTabla(QStringLiteral("V_MV_CPTE"), tc, QStringLiteral("TC"), nullptr, Valor(8),
                                        condicion, true))
            return Ingreso::Admitida;
        // A lookup that failed says nothing of the header: the failure is the line's end.
        const ado::Errors& errores = gDBPrincipal->gCnn.Errors();
        if (errores.Count() > 0)
            throw ado::AErrorVB(errores[0]);
        // A voucher that this reception already left out takes its detail lines with it instead of
        // refusing them.
        if (imp.estado.ComprobantesOmitidos.contains(ComprobanteOmitido(tc, id)))
            return Ingreso::OtraUnidad;
        // "TC ID", the voucher as the refusal names it.
        comprobante = tc + QLatin1Char(' ') + id;
        return Ingreso::SinCabecera;
    }
    }
    // Reached only by a value outside the listed rules.
    return Ingreso::Admitida;
}

} // namespace

void ArmarConsultaClave(ImportacionTabla& imp)
{
    using D = ImportacionTabla::Desenlace;
    const EntradaClave* entrada = BuscarEntradaClave(imp.Tabla);
    // A table with no entry, or a Nunca entry, is counted as left out and never looked up.
    if (!entrada || entrada->admision == Admision::Nunca) {
        imp.Omitir(MotivoOmision::TablaSinGrabar);
        return;
    }
    Ingreso ingreso = Ingreso::Admitida;
    QString comprobante;
    // Admission runs under Guardar; any outcome but Hecho ends this line's step.
    if (imp.Guardar([&] { ingreso = Admitida(imp, *entrada, comprobante); }) != D::Hecho)
        return;
    switch (ingreso) {
    case Ingreso::Admitida:
        break;
    case Ingreso::OtraUnidad:
        // Only a delivery note left out is remembered as an omitted voucher.
        if (entrada->admision == Admision::Remitos)
            imp.RecordarComprobanteOmitido();
        imp.Omitir(MotivoOmision::OtraUnidad);
        return;
    case Ingreso::SinCabecera:
        imp.RechazarSinCabecera(comprobante);
        return;
    }
    if (imp.Guardar([&] {
            // Read once per table import, from the entry's looked-up table, before ConsultaClave
            // needs the widths and dates.
            if (!imp.FormaClaves.leida)
                imp.FormaClaves = FormaGuardadaDe(imp.Tabla, entrada->tablaBuscada);
            ConsultaConValores consulta = ConsultaClave(*entrada, imp.CamposTabla, imp.LineaDatos,
                                                        imp.estado.CodigoPuntoVenta, imp.Separador(), imp.FormaClaves);
            // Moved into imp, where GrabarFilaRecibida takes the statement and its values.
            imp.ConsultaLinea = std::move(consulta.sql);
            imp.ValoresConsulta = std::move(consulta.valores);
        }) != D::Hecho)
        return;
    // Reached only for an admitted line whose lookup was built.
    GrabarFilaRecibida(imp);
}
