/*
 * Builds, from a PedidoOrigen, the SQL text that reads one table for a send, with no database
 * touched. FamiliaDe sorts the table name into a family; FormarFiltros derives the transmission
 * filter (unsent rows, or a blank on retransmission) and the row filter (TC and UNEGOCIO);
 * ArmarSentenciaOrigen then joins these with the date fragment of FiltroFechas in a shape chosen
 * per family. Every typed value enters through LiteralTexto, and keyword rewrites of the filters
 * happen only outside quoted text. The MV_ASIENTOS statement widens the chosen rows to all entries
 * of their vouchers through AsientosDeComprobantes.
 */
#include "SentenciaOrigen.h"

#include "ErrorVB.h"
#include "RutinasComunes.h"
#include "Utilidades.h"
#include "Valor.h"

#include <initializer_list>

namespace {

// The voucher types whose entries the receiver replaces by entry number rather than by date.
const char* const kTcAsientoPorNumero[] = {"FCC", "NCC", "FPC", "NCCP", "NDPR"};

// Prefixes are compared with letter case ignored; the first prefix that matches ends the search.
bool EmpiezaCon(const QString& tabla, std::initializer_list<const char*> prefijos)
{
    for (const char* p : prefijos)
        if (tabla.startsWith(QLatin1String(p), Qt::CaseInsensitive))
            return true;
    return false;
}

// A text of blanks only counts as empty, so the single blank a retransmission leaves as
// transmission filter is blank here.
bool EnBlanco(const QString& texto)
{
    return texto.trimmed().isEmpty();
}

// Table families, each with its own statement.
enum class Familia {
    Asientos, CuentasCliente, AnexosCuenta, Configuracion, Acciones, Aplicacion, Stock,
    CabeceraC, DetalleC, CabeceraV, DetalleV, Electronicos, Viajes, Maestra, Proforma,
    Franquicia, Otra
};

// The exact names are tested before the prefix test, so TA_CONFIGURACION is Configuracion and
// MA_CUENTAS is CuentasCliente rather than Maestra; EsUna compares whole names, so
// V_MV_CPTE_ELECTRONICOS is not taken for V_MV_CPTE.
Familia FamiliaDe(const QString& t)
{
    if (EsUna(t, {"V_MV_CPTEINSUMOS", "V_MV_CPTETAREAS", "V_MV_CPTE_OBSERV"})) return Familia::DetalleV;
    if (EsUna(t, {"C_MV_CPTEINSUMOS", "C_MV_CPTETAREAS", "C_MV_CPTE_OBSERV"})) return Familia::DetalleC;
    if (EsUna(t, {"MV_ASIENTOS", "MV_ASIENTOSCCOSTO"})) return Familia::Asientos;
    if (EsUna(t, {"MA_CUENTAS"})) return Familia::CuentasCliente;
    if (EsUna(t, {"MA_CUENTASADIC", "MA_CUENTASSUC"})) return Familia::AnexosCuenta;
    if (EsUna(t, {"TA_CONFIGURACION"})) return Familia::Configuracion;
    if (EsUna(t, {"V_MV_CPTEACCIONES"})) return Familia::Acciones;
    if (EsUna(t, {"MV_APLICACION"})) return Familia::Aplicacion;
    if (EsUna(t, {"V_MV_STOCK"})) return Familia::Stock;
    if (EsUna(t, {"C_MV_CPTE"})) return Familia::CabeceraC;
    if (EsUna(t, {"V_MV_CPTE"})) return Familia::CabeceraV;
    if (EsUna(t, {"V_MV_CPTE_ELECTRONICOS"})) return Familia::Electronicos;
    if (EsUna(t, {"MV_VIAJES"})) return Familia::Viajes;
    if (EsUna(t, {"VT_DETALLEIVAPROFORMA_COMPLETO"})) return Familia::Proforma;
    if (EsUna(t, {"TMP_FRANQUICIA", "TMP_CAJA_FRANQUICIA"})) return Familia::Franquicia;
    if (EmpiezaCon(t, {"TA", "MA", "V_TA", "V_MA"})) return Familia::Maestra;
    return Familia::Otra;
}

// Replaces `buscar` (any case) outside the text literals only, so that a typed value holding
// "where" or "and" is never rewritten.
QString FueraDeLiterales(const QString& texto, const QString& buscar, const QString& poner)
{
    QString r;
    bool enLiteral = false;
    // Matches are plain substrings, letter case ignored. In "X='a where b' where Y" with "where"
    // replaced by " AND ", only the second "where" changes, because the first lies between
    // apostrophes.
    for (qsizetype i = 0; i < texto.size();) {
        const QChar c = texto[i];
        if (c == QLatin1Char('\'')) {
            enLiteral = !enLiteral;          // a doubled apostrophe toggles twice
        } else if (!enLiteral && QStringView(texto).mid(i, buscar.size()).compare(buscar, Qt::CaseInsensitive) == 0) {
            r += poner;
            i += buscar.size();
            continue;
        }
        r += c;
        ++i;
    }
    return r;
}

// Both dates give " AND FECHA >= 'D' AND FECHA <= 'H'"; only a start date gives its half, and only
// when EsFecha accepts it, else nothing; only an end date gives its half unchecked; no dates give
// an empty fragment.
QString FiltroFechas(const QString& columna, const QString& desde, const QString& hasta)
{
    const QString mayor = QStringLiteral(" AND ") + columna + QStringLiteral(" >= ");
    const QString menor = QStringLiteral(" AND ") + columna + QStringLiteral(" <= ");
    if (desde.isEmpty() && hasta.isEmpty())
        return {};
    if (!desde.isEmpty() && !hasta.isEmpty())
        return mayor + LiteralTexto(desde) + menor + LiteralTexto(hasta);
    if (!desde.isEmpty())
        return EsFecha(desde) ? mayor + LiteralTexto(desde) : QString();
    return menor + LiteralTexto(hasta);
}

// The fragment without its leading " AND": a blank and the column name first.
QString CondicionFecha(const QString& fragmento)
{
    // " AND FECHA >= 'D'" is trimmed to "AND FECHA >= 'D'" and the first three characters are
    // dropped, leaving " FECHA >= 'D'"; an empty fragment stays empty.
    return fragmento.trimmed().mid(3);
}

// A date-only statement: `antes` + "WHERE " + the date condition, or `antes` alone (no condition
// at all) when there is no date.
QString SoloFechas(const QString& antes, const QString& fragmento)
{
    // With fragment " AND FECHA <= 'H'" and antes "SELECT * FROM T " the result is "SELECT * FROM
    // T WHERE FECHA <= 'H'".
    if (fragmento.isEmpty())
        return antes;
    return antes + QStringLiteral("WHERE ") + CondicionFecha(fragmento);
}

// When nothing else restricts the rows, a row filter that starts with AND needs a WHERE to follow.
void ReglaInicioAnd(QString& filtroTransmision, const QString& filtroFilas)
{
    // The added condition holds for every row, TRANSMISION NULL included, so it opens a WHERE for
    // the AND to follow without dropping any row.
    if (EnBlanco(filtroTransmision) && filtroFilas.trimmed().startsWith(QLatin1String("AND"), Qt::CaseInsensitive))
        filtroTransmision = QStringLiteral(" WHERE (TRANSMISION<>0 OR TRANSMISION=0 OR TRANSMISION IS NULL)");
}

QString NumeroTransmision(const QString& texto)
{
    // A trimmed whole number is written back through QString::number, so only its digits reach the
    // statement: " 42 " gives "42"; an empty box or "4a" throws TiposNoCoinciden.
    bool ok = false;
    const qlonglong n = texto.trimmed().toLongLong(&ok);
    if (!ok)
        throw ErrorVB(ErroresVB::TiposNoCoinciden, QStringLiteral("No coinciden los tipos"));
    return QString::number(n);
}

// transmision opens the WHERE of the statement (or is a single blank); filas holds the TC and
// UNEGOCIO conditions that follow it.
struct Filtros {
    QString transmision;
    QString filas;
};

Filtros FormarFiltros(const PedidoOrigen& p, const QString& t, Familia familia)
{
    // Retransmission applies only when the box is ticked and the table is a movement table; a
    // master table keeps the unsent-rows filter even with the box ticked.
    const bool retransmision = p.retransmitirMovimientos && EsTablaMovimiento(t);
    const bool hayTc = !EnBlanco(p.tc);
    const bool hayUnidad = !EnBlanco(p.unegocio);
    // Both values are formatted and quoted even when blank, but they are used only when hayTc or
    // hayUnidad holds.
    const QString tc = LiteralTexto(Utilidades().FormatoCodigo(p.tc, 4));
    const QString un = LiteralTexto(Utilidades().FormatoCodigo(p.unegocio, 4));
    const QString S = QStringLiteral(" ");

    QString condTc, unSolo, unAgregado;       // the TC condition and the two business-unit forms
    // On retransmission the transmission filter is a blank, so the TC condition itself opens with
    // " Where "; otherwise it follows the transmission WHERE and opens with " AND ".
    if (retransmision) {
        unSolo = QStringLiteral(" And UNEGOCIO=") + un + S;
        unAgregado = QStringLiteral(" AND UNEGOCIO =") + un + S;
        condTc = QStringLiteral(" Where ") + t + QStringLiteral(".TC=") + tc + S;
        // MV_VIAJES never gets a TC or UNEGOCIO condition, whatever is typed.
        if (familia == Familia::Viajes) {
            condTc = unSolo = unAgregado = QString();
        } else if (familia == Familia::DetalleV) {
            // The detail tables take UNEGOCIO from their joined voucher header, V_MV_CPTE here and
            // C_MV_CPTE below.
            unSolo = QStringLiteral(" And V_MV_CPTE.UNEGOCIO=") + un + S;
            unAgregado = QStringLiteral(" AND V_MV_CPTE.UNEGOCIO =") + un + S;
        } else if (familia == Familia::DetalleC) {
            condTc = QStringLiteral(" Where C_MV_CPTE.TC=") + tc + S;
            unSolo = QStringLiteral(" And C_MV_CPTE.UNEGOCIO=") + un + S;
            unAgregado = QStringLiteral(" AND C_MV_CPTE.UNEGOCIO =") + un + S;
        } else if (EsUna(t, {"MV_ASIENTOSCCOSTO"})) {
            condTc = QString();
        } else if (familia == Familia::Aplicacion) {
            condTc = QStringLiteral(" Where (") + t + QStringLiteral(".TC=") + tc + QStringLiteral(" OR ") + t +
                     QStringLiteral(".TCO_ORIGEN=") + tc + QStringLiteral(") ");
        }
    } else {
        unSolo = unAgregado = QStringLiteral(" AND (UNEGOCIO=") + un + QStringLiteral(") ");
        if (familia == Familia::Viajes) {
            unSolo = unAgregado = QString();
        } else if (familia == Familia::DetalleV) {
            condTc = QStringLiteral(" AND V_MV_CPTE.TC=") + tc + S;
            unSolo = QStringLiteral(" And V_MV_CPTE.UNEGOCIO=") + un + S;
            unAgregado = QStringLiteral(" AND V_MV_CPTE.UNEGOCIO =") + un + S;
        } else if (familia == Familia::DetalleC) {
            condTc = QStringLiteral(" AND C_MV_CPTE.TC=") + tc + S;
            unSolo = QStringLiteral(" And C_MV_CPTE.UNEGOCIO=") + un + S;
            unAgregado = QStringLiteral(" AND C_MV_CPTE.UNEGOCIO =") + un + S;
        } else if (EsUna(t, {"v_mv_cpte", "c_mv_cpte", "mv_asientos", "v_mv_stock"})) {
            condTc = QStringLiteral(" AND ") + t + QStringLiteral(".TC=") + tc + S;
        } else if (familia == Familia::Aplicacion) {
            condTc = QStringLiteral(" AND (") + t + QStringLiteral(".TC=") + tc + QStringLiteral(" OR ") + t +
                     QStringLiteral(".TCO_ORIGEN=") + tc + QStringLiteral(") ");
        }
    }

    Filtros f;
    // With no TC, the unit condition alone is unSolo; after a TC condition it is unAgregado. On
    // retransmission with only a unit typed, filas is " And UNEGOCIO='…' ", which ReglaInicioAnd
    // later gives a WHERE for.
    if (hayTc)
        f.filas = condTc;
    if (hayUnidad)
        f.filas += f.filas.isEmpty() ? unSolo : unAgregado;

    // A retransmission reads every row, so its transmission filter is a blank; MV_APLICACION rows
    // are tested against the handed-over list; any other table reads only rows whose TRANSMISION
    // is 0 or NULL.
    if (retransmision) {
        f.transmision = S;
    } else if (familia == Familia::Aplicacion) {
        // Only the rows not yet handed over, each tested on its own id.
        f.transmision = QStringLiteral(" WHERE NOT EXISTS(SELECT 1 FROM AUX_MV_APLICACION_TR A WHERE "
                                       "A.IdAplicacion = VT_APLICACION_FH.ID) ");
    } else {
        f.transmision = QStringLiteral(" WHERE (") + t + QStringLiteral(".TRANSMISION=0 OR ") + t +
                        QStringLiteral(".TRANSMISION IS NULL) ");
    }
    return f;
}

QString CondicionCuentasCliente(const QString& titulo)
{
    // Without a customer title no account is a customer account (a blank prefix would match all).
    if (titulo.isEmpty())
        return QStringLiteral(" (1=0) ");
    return QStringLiteral(" (MA_CUENTAS.CODIGO LIKE ") + LiteralTexto(titulo + QLatin1Char('%')) +
           QStringLiteral(" AND LEN(MA_CUENTAS.CODIGO)>5) ");
}

} // namespace

// "a'b" becomes "'a''b'"; an empty value becomes "''".
QString LiteralTexto(const QString& valor)
{
    QString v = valor;
    v.replace(QLatin1Char('\''), QStringLiteral("''"));
    return QLatin1Char('\'') + v + QLatin1Char('\'');
}

bool EsTablaMovimiento(const QString& tabla)
{
    // Case is ignored, and any name starting with these letters counts, MV_VIAJES included.
    return EmpiezaCon(tabla, {"MV", "V_MV", "C_MV", "P_MV"});
}

QString Generawhere(const QString& fechaDesde, const QString& fechaHasta)
{
    return FiltroFechas(QStringLiteral("FECHA"), fechaDesde, fechaHasta);
}

QString GenerawhereElec(const QString& fechaDesde, const QString& fechaHasta)
{
    return FiltroFechas(QStringLiteral("FECHA_CPTE"), fechaDesde, fechaHasta);
}

SentenciaOrigen ArmarSentenciaOrigen(const PedidoOrigen& p)
{
    SentenciaOrigen r;
    r.tabla = p.tabla;
    // The pseudo-table reads MV_ASIENTOS and raises cuentasCliente for the caller; its family is
    // then Asientos.
    if (p.tabla.compare(QLatin1String("CTA.CTE. CLIENTES"), Qt::CaseInsensitive) == 0) {
        r.tabla = QStringLiteral("MV_ASIENTOS");
        r.cuentasCliente = true;
    }
    const QString& T = r.tabla;
    const Familia familia = FamiliaDe(T);
    // Plain names rather than structured bindings: the lambda below captures them, which not
    // every compiler of C++20 accepts for bindings.
    auto filtros = FormarFiltros(p, T, familia);
    QString& tf = filtros.transmision;
    QString& rf = filtros.filas;
    const QString fechas = Generawhere(p.fechaDesde, p.fechaHasta);
    const QString cac = CondicionCuentasCliente(p.tituloClientes.trimmed());
    const QString SELECT = QStringLiteral("SELECT * FROM ") + T;
    // Evaluated when called, through the captured references, so it sees tf and rf after
    // ReglaInicioAnd or a rewrite has changed them.
    const auto soloFechas = [&] { return EnBlanco(tf) && EnBlanco(rf); };
    QString& s = r.sentencia;

    switch (familia) {
    case Familia::Asientos: {
        // Turns a retransmission's " Where MV_ASIENTOS.TC=…" into " AND  MV_ASIENTOS.TC=…", so the
        // row filter can follow the transmission condition.
        rf = FueraDeLiterales(rf, QStringLiteral("WHERE"), QStringLiteral(" AND "));
        // On retransmission every entry qualifies by transmission; otherwise only unsent ones do.
        // The row filter and dates then follow, each opening with AND.
        const QString condicion = (p.retransmitirMovimientos ? CondicionTodosLosAsientos()
                                                             : QStringLiteral("(TRANSMISION=0 OR TRANSMISION IS NULL) ")) +
                                  rf + fechas;
        const QString orden =
            QStringLiteral(" ORDER BY PERIODO, TIPO_REG, MES_OPERATIVO, [NUMERO ASIENTO], SECUENCIA, CUENTA");
        // The receiver replaces the entries by voucher: the rows chosen pick the vouchers, and
        // every entry of those goes (a voucher being written is waited for, never read half).
        if (EsUna(T, {"MV_ASIENTOS"}))
            s = QStringLiteral("SELECT ") + T + QStringLiteral(".* FROM ") + AsientosDeComprobantes(T, condicion) + orden;
        else
            s = SELECT + QStringLiteral("  WHERE ") + condicion + orden;
        break;
    }
    case Familia::CuentasCliente:
        s = p.retransmitirMaestros ? SELECT + QStringLiteral(" WHERE ") + cac
                                   : SELECT + QStringLiteral(" ") + tf + QStringLiteral(" AND ") + cac;
        break;
    case Familia::AnexosCuenta:
        s = p.retransmitirMaestros
                ? QStringLiteral(" SELECT ") + T + QStringLiteral(".* FROM ") + T +
                      QStringLiteral("  INNER JOIN MA_CUENTAS  ON ") + T +
                      QStringLiteral(".CODIGO = MA_CUENTAS.CODIGO  WHERE ") + cac
                // The account itself is marked as MA_CUENTAS goes out earlier in the same send:
                // its rows here travel while it is unsent or was sent by this very send.
                : QStringLiteral(" SELECT ") + T + QStringLiteral(".* FROM ") + T +
                      QStringLiteral(" INNER JOIN MA_CUENTAS  ON ") + T +
                      QStringLiteral(".CODIGO = MA_CUENTAS.CODIGO  WHERE (MA_CUENTAS.TRANSMISION=") +
                      NumeroTransmision(p.transmision) +
                      QStringLiteral(" OR MA_CUENTAS.TRANSMISION=0 OR MA_CUENTAS.TRANSMISION IS NULL) AND ") + cac;
        break;
    case Familia::Configuracion:
        // Every WHERE becomes "WHERE(" and a ")" closes it before the key test, so the OR inside
        // tf stays grouped: " WHERE((T.TRANSMISION=0 OR … IS NULL) ) AND CLAVE LIKE '%DIGITOS%'".
        // The row filter and dates are not used.
        s = SELECT + QStringLiteral("  ") +
            FueraDeLiterales(tf, QStringLiteral("WHERE"), QStringLiteral("WHERE(")) +
            QStringLiteral(") AND CLAVE LIKE '%DIGITOS%'");
        break;
    case Familia::Acciones:
        // On retransmission tf is blank and only the action type restricts the rows.
        s = SELECT + QStringLiteral("  ") +
            (EnBlanco(tf) ? QStringLiteral(" WHERE TIPO_ACCION='B' ")
                          : FueraDeLiterales(tf, QStringLiteral("WHERE"), QStringLiteral("WHERE(")) +
                                QStringLiteral(") AND TIPO_ACCION='B'"));
        break;
    case Familia::Aplicacion: {
        const QString vista = QStringLiteral("SELECT * FROM VT_APLICACION_FH ");
        // With no transmission WHERE (retransmission), the row filter's AND is rewritten to "where
        // " so that the filter can open the clause itself.
        if (EnBlanco(tf) && rf.trimmed().startsWith(QLatin1String("AND"), Qt::CaseInsensitive))
            rf = FueraDeLiterales(rf, QStringLiteral("AND"), QStringLiteral("where "));
        if (soloFechas()) {
            s = SoloFechas(vista, fechas);
        } else {
            // The filter names MV_APLICACION, but the statement reads the view VT_APLICACION_FH,
            // so the name is swapped.
            rf = FueraDeLiterales(rf, QStringLiteral("MV_APLICACION"), QStringLiteral("VT_APLICACION_FH "));
            s = vista + tf + rf + fechas.trimmed();
        }
        break;
    }
    case Familia::Stock:
        ReglaInicioAnd(tf, rf);
        // The date condition loses its AND and is joined by " and ": with tf " WHERE
        // (V_MV_STOCK.TRANSMISION=0 OR …) " and a date, the end reads "…  and  FECHA >= 'D'".
        s = soloFechas() ? SoloFechas(SELECT + QStringLiteral(" "), fechas)
                         : SELECT + QStringLiteral(" ") + tf + rf + QStringLiteral(" ") +
                               (fechas.isEmpty() ? QString() : QStringLiteral(" and ")) + CondicionFecha(fechas);
        break;
    case Familia::CabeceraC:
        ReglaInicioAnd(tf, rf);
        // ReglaInicioAnd runs first, so a row filter opening with AND makes tf non-blank and
        // soloFechas false.
        s = soloFechas() ? SoloFechas(SELECT + QStringLiteral(" "), fechas)
                         : SELECT + QStringLiteral("  ") + tf + rf + fechas;
        break;
    case Familia::DetalleC:
        // tf, rf and dates follow the ON clause directly: on retransmission with no TC or unit the
        // date fragment's AND extends the join condition.
        s = QStringLiteral("SELECT ") + T + QStringLiteral(".* FROM ") + T + QStringLiteral(" INNER JOIN C_MV_CPTE ON ") +
            T + QStringLiteral(".TC = C_MV_Cpte.TC AND ") + T +
            QStringLiteral(".IDCOMPROBANTE = C_MV_Cpte.IDCOMPROBANTE ") + tf + rf + fechas;
        break;
    case Familia::CabeceraV:
        ReglaInicioAnd(tf, rf);
        s = soloFechas() ? SoloFechas(SELECT + QStringLiteral(" "), fechas)
                         : SELECT + QStringLiteral(" ") + tf + rf + fechas;
        break;
    case Familia::DetalleV: {
        // No AND-start rule here: a row filter beginning with "And" continues the join condition.
        const QString cabeza = QStringLiteral("SELECT ") + T + QStringLiteral(".* FROM ") + T +
                               QStringLiteral(" INNER JOIN V_MV_Cpte ON V_MV_Cpte.TC = ") + T +
                               QStringLiteral(".TC AND ") + T +
                               QStringLiteral(".IDCOMPROBANTE = V_MV_Cpte.IDCOMPROBANTE AND ") + T +
                               QStringLiteral(".IDCOMPLEMENTO = V_MV_Cpte.IDCOMPLEMENTO ");
        // Only when both filters are blank do the dates open their own WHERE.
        s = soloFechas() ? SoloFechas(cabeza + QStringLiteral(" "), fechas) : cabeza + tf + rf + fechas;
        break;
    }
    case Familia::Electronicos:
        // Only dates restrict these rows, on FECHA_CPTE; neither filter is used.
        s = SoloFechas(QStringLiteral("SELECT ") + T + QStringLiteral(".* FROM ") + T +
                           QStringLiteral(" INNER JOIN V_MV_Cpte ON V_MV_Cpte.TC = ") + T + QStringLiteral(".TC AND ") +
                           T + QStringLiteral(".IDCOMPROBANTE = V_MV_Cpte.IDCOMPROBANTE "),
                       GenerawhereElec(p.fechaDesde, p.fechaHasta));
        break;
    case Familia::Viajes:
        // Without retransmission only tf applies and the dates are ignored; on retransmission tf
        // is blank and only the dates apply.
        s = EnBlanco(tf) ? SoloFechas(SELECT + QStringLiteral(" "), fechas) : SELECT + QStringLiteral(" ") + tf;
        break;
    case Familia::Maestra:
        // Retransmitting masters reads the whole table; otherwise only unsent rows.
        s = p.retransmitirMaestros ? SELECT : SELECT + QStringLiteral(" ") + tf;
        break;
    case Familia::Franquicia:
        // These tables are read whole, with a dynamic cursor for the caller.
        s = SELECT;
        r.cursorDinamico = true;
        break;
    case Familia::Proforma:
    case Familia::Otra:
        // On retransmission tf is a single blank, so the whole table is read.
        s = SELECT + QStringLiteral(" ") + tf;
        break;
    }
    // The row filter is returned as the statement used it, after any family rewrite (WHERE to AND
    // for entries, MV_APLICACION to the view name).
    r.filtroFilas = rf;
    return r;
}

bool EsTcAsientoPorNumero(const QString& tc)
{
    // The type is passed through SinBlancos and compared with the list letter case ignored.
    const QString t = SinBlancos(tc);
    for (const char* c : kTcAsientoPorNumero)
        if (t.compare(QLatin1String(c), Qt::CaseInsensitive) == 0)
            return true;
    return false;
}

QString CondicionTodosLosAsientos()
{
    // Every row meets it, whatever its TRANSMISION, NULL included; a retransmission of entries
    // uses it as its transmission condition.
    return QStringLiteral("(TRANSMISION<>0 OR TRANSMISION=0 OR TRANSMISION IS NULL OR TRANSMISION='') ");
}

QString AsientosDeComprobantes(const QString& T, const QString& condicion)
{
    // The voucher of an entry, as the receiver deletes it before writing the voucher's entries
    // again: its TC, SUCURSAL, NUMERO and LETRA, with its FECHA, or with its [NUMERO ASIENTO]
    // for the types replaced by entry number. The other column of the pair is NULL in the list,
    // so that it matches nothing.
    QStringList tipos;
    for (const char* c : kTcAsientoPorNumero)
        tipos << LiteralTexto(QLatin1String(c));
    // The SQL test mirrors EsTcAsientoPorNumero: TC trimmed both sides and upper-cased, then
    // looked up among the quoted types.
    const QString porNumero = QStringLiteral("UPPER(LTRIM(RTRIM(TC))) IN (") + tipos.join(QStringLiteral(", ")) +
                              QLatin1Char(')');
    // The derived table lists each voucher once. A CASE without ELSE yields NULL, and a comparison
    // with NULL is never true, so a FCC voucher (CPTE_FECHA NULL) joins its entries by [NUMERO
    // ASIENTO], while a type outside the list (CPTE_ASIENTO NULL) joins them by FECHA.
    return T + QStringLiteral(" INNER JOIN (SELECT DISTINCT TC AS CPTE_TC, SUCURSAL AS CPTE_SUCURSAL, "
                              "NUMERO AS CPTE_NUMERO, LETRA AS CPTE_LETRA, CASE WHEN ") +
           porNumero + QStringLiteral(" THEN NULL ELSE FECHA END AS CPTE_FECHA, CASE WHEN ") + porNumero +
           QStringLiteral(" THEN [NUMERO ASIENTO] END AS CPTE_ASIENTO FROM ") + T + QStringLiteral(" WHERE ") +
           condicion + QStringLiteral(") CPTE ON ") + T + QStringLiteral(".TC = CPTE.CPTE_TC AND ") + T +
           QStringLiteral(".SUCURSAL = CPTE.CPTE_SUCURSAL AND ") + T + QStringLiteral(".NUMERO = CPTE.CPTE_NUMERO AND ") +
           T + QStringLiteral(".LETRA = CPTE.CPTE_LETRA AND (") + T + QStringLiteral(".FECHA = CPTE.CPTE_FECHA OR ") + T +
           QStringLiteral(".[NUMERO ASIENTO] = CPTE.CPTE_ASIENTO)");
}

bool EsUna(const QString& tabla, std::initializer_list<const char*> nombres)
{
    // Whole names only, letter case ignored, blanks not trimmed.
    for (const char* n : nombres)
        if (tabla.compare(QLatin1String(n), Qt::CaseInsensitive) == 0)
            return true;
    return false;
}
