/*
 * Turns the grid's state (EstadoGrilla) into the SQL text it runs and the lists it shows: it
 * refuses unsupported statements, reads the statement's " as " aliases, builds the field and
 * filter lists, and composes the sort, condition, page and count statements, plus the search
 * conditions for typed text. Most functions only read the state. ArmarOrden, ArmarWhere and
 * ArmarConsultaPagina write into it, and they must run in that order before a page is read,
 * because ArmarConsultaPagina uses the OrderBy and WhereConsulta the other two leave behind.
 * SentenciaPagina then wraps the FROM text that ArmarConsultaPagina returns. ValorCamposSel and
 * CamposSelGuardados turn the chosen field list into its stored form and back.
 */
#include "ReglasGrilla.h"

#include "LineaSesion.h"
#include "Valor.h"

#include <QRegularExpression>

#include <cmath>

namespace {

// Every keyword and name comparison in this file ignores case, so "order by", "Order by" and
// "ORDER BY" are all found.
constexpr auto CI = Qt::CaseInsensitive;

// Returns -1 when the text is absent; callers test for a negative value, never for zero.
int Buscar(const QString& texto, const QString& buscado) { return texto.indexOf(buscado, 0, CI); }
bool Contiene(const QString& texto, const QString& buscado) { return texto.contains(buscado, CI); }

// Removes every occurrence of each listed character, wherever it stands; for example "[a],(b)"
// with ",()" gives "[a]b".
QString SinCaracteres(QString texto, const QString& quitar)
{
    for (const QChar c : quitar)
        texto.remove(c);
    return texto;
}

// A name is put between brackets unless it already holds one.
QString EntreCorchetes(const QString& nombre)
{
    // Any '[' anywhere leaves the name exactly as given. Only a name that gets new brackets is
    // trimmed, so " X " gives "[X]".
    return nombre.contains(QLatin1Char('[')) ? nombre : QLatin1Char('[') + nombre.trimmed() + QLatin1Char(']');
}

// Counts the leading whitespace so that a position in a trimmed copy can be mapped back to the
// untrimmed text.
int Blancos(const QString& texto)
{
    int n = 0;
    while (n < texto.size() && texto[n].isSpace())
        ++n;
    return n;
}

// ADO type codes as a result column reports them: long Unicode text, long binary and database
// timestamp.
constexpr int adLongVarWChar = 203;
constexpr int adLongVarBinary = 205;
constexpr int adDBTimeStamp = 135;

// Long text and binary columns are kept out of every field list built from a result.
bool Mostrable(int tipo) { return tipo != adLongVarWChar && tipo != adLongVarBinary; }

} // namespace

// Returns the message to show, or an empty string when the statement is accepted. Each word is
// matched only with a blank on both sides.
QString RechazoSentencia(const QString& sql)
{
    const QString pie = QStringLiteral("\r\nDe persistir el inconveniente comuníquese con el administrador del sistema.");
    if (Contiene(sql, QStringLiteral(" join ")))
        return QStringLiteral("El objeto QlDbGrid no admite la palabra reservada ''JOIN'' dentro de la sentencia SQL de "
                              "selección.") + pie;
    if (Contiene(sql, QStringLiteral(" group by ")))
        return QStringLiteral("El objeto QlDbGrid no admite la palabra reservada ''GROUP BY'' dentro de la sentencia SQL "
                              "de selección.") + pie;
    return {};
}

// Takes the word after the first " FROM " (6 characters skipped); "SELECT * FROM Clientes WHERE x"
// gives "Clientes". With nothing after the table, the rest of the text is returned whole.
QString TablaOrigenDe(const QString& sql)
{
    const int desde = Buscar(sql, QStringLiteral(" FROM "));
    if (desde < 0)
        return {};
    const QString resto = sql.mid(desde + 6);
    const int blanco = resto.indexOf(QLatin1Char(' '));
    return blanco < 0 ? resto : resto.left(blanco);
}

// Gives one source/alias pair for each " as " in the statement, followed by one empty pair at the
// end. For example, "SELECT Nombre as N, Alta as A FROM T" gives [Nombre]/[N], then [Alta]/[A],
// then an empty pair.
std::vector<ParAlias> LeerAlias(const QString& sql)
{
    // Starts with one empty pair so that back() exists for the first match; each match fills it
    // and then appends a new empty one.
    std::vector<ParAlias> tabla(1);
    QString r = sql;
    const QString as = QStringLiteral(" as ");
    // Searches the working copy again after every removal, so each pass finds the next pair that
    // is still left.
    for (int pos = Buscar(r, as); pos >= 0; pos = Buscar(r, as)) {
        // The alias: the word after " as ", or a bracketed name whole.
        const QString despues = r.mid(pos + 4);
        // The position in r where the alias starts, past any blanks after " as ".
        const int inicioAlias = pos + 4 + Blancos(despues);
        const QString t = despues.trimmed();
        QString aliasCrudo;
        if (t.startsWith(QLatin1Char('['))) {
            const int cierre = t.indexOf(QLatin1Char(']'));
            aliasCrudo = cierre < 0 ? t : t.left(cierre + 1);
        } else {
            const int coma = t.indexOf(QLatin1Char(',')), blanco = t.indexOf(QLatin1Char(' '));
            // A comma that comes before any blank ends the alias, so "N,Alta as A" gives the alias
            // "N".
            if (coma > 0 && (blanco < 0 || coma < blanco))
                aliasCrudo = t.left(coma);
            else
                aliasCrudo = blanco < 0 ? t : t.left(blanco);
        }
        // The source: the last word before " as ", or the last bracketed name.
        const QString antes = r.left(pos);
        const QString u = antes.trimmed();
        QString origenCrudo;
        // A source that ends in ']' is taken from its last '[', so a bracketed name that holds
        // blanks stays whole.
        if (u.endsWith(QLatin1Char(']'))) {
            origenCrudo = u.mid(u.lastIndexOf(QLatin1Char('[')));
        } else {
            const int coma = u.lastIndexOf(QLatin1Char(',')), blanco = u.lastIndexOf(QLatin1Char(' '));
            // A comma after the last blank splits off the source, so "x,Nombre as N" gives
            // "Nombre".
            if (coma >= 0 && coma > blanco)
                origenCrudo = u.mid(coma + 1);
            else
                origenCrudo = u.mid(blanco + 1);
        }
        // Parentheses and commas are stripped before bracketing, so "(Nombre" becomes "[Nombre]".
        tabla.back() = {EntreCorchetes(SinCaracteres(origenCrudo, QStringLiteral(",()"))),
                        EntreCorchetes(SinCaracteres(aliasCrudo, QStringLiteral(",")))};
        tabla.emplace_back();
        // The pair found goes at its own place, whatever blanks it has around "as", so the walk
        // always ends; the same pair written elsewhere goes too.
        const int inicioOrigen = Blancos(antes) + int(u.size() - origenCrudo.size());
        const int finAlias = inicioAlias + int(aliasCrudo.size());
        r.replace(inicioOrigen, finAlias - inicioOrigen, QStringLiteral(" "));
        r.replace(origenCrudo + as + aliasCrudo, QStringLiteral(" "), CI);
    }
    return tabla;
}

// With Equivalencia true it maps a source to its alias; with false it maps an alias back to its
// source. Empty entries are skipped, so the trailing empty pair never matches, and an unknown name
// comes back unchanged. With [Nombre]/[N], the call (t, "[n]", false) gives "[Nombre]".
QString EquiCampo(const std::vector<ParAlias>& tabla, const QString& Campo, bool Equivalencia)
{
    for (const ParAlias& par : tabla) {
        if (Equivalencia && !par.Origen.isEmpty() && par.Origen.compare(Campo, CI) == 0)
            return par.Alias;
        if (!Equivalencia && !par.Alias.isEmpty() && par.Alias.compare(Campo, CI) == 0)
            return par.Origen;
    }
    return Campo;
}

// Splits on commas that stand outside parentheses and trims each part, so
// "CONVERT(NVARCHAR,[F],103) AS [F], [A]" gives two items. An unmatched ')' never drives the depth
// below zero, and an empty list gives one empty item.
QStringList CortarLista(const QString& lista)
{
    QStringList partes;
    int nivel = 0, desde = 0;
    for (int i = 0; i < lista.size(); ++i) {
        const QChar c = lista[i];
        if (c == QLatin1Char('('))
            ++nivel;
        else if (c == QLatin1Char(')'))
            nivel = std::max(0, nivel - 1);
        else if (c == QLatin1Char(',') && nivel == 0) {
            partes << lista.mid(desde, i - desde).trimmed();
            desde = i + 1;
        }
    }
    partes << lista.mid(desde).trimmed();
    return partes;
}

// Each item that is an alias is rewritten as "source as alias". With [Nombre]/[N], "[N], [X]"
// gives "[Nombre] as [N], [X]". Every occurrence of the item's text in the list is replaced, case
// ignored.
QString AplicarAlias(const std::vector<ParAlias>& tabla, const QString& lista)
{
    QString resultado = lista;
    for (const QString& e : CortarLista(lista)) {
        if (e.isEmpty())
            continue;
        const QString s = EquiCampo(tabla, e, false);
        if (s.compare(e, CI) != 0)
            resultado.replace(e, s + QStringLiteral(" as ") + e, CI);
    }
    return resultado;
}

// "ID" stands for the key column whenever none is set.
QString ColumnaClave(const QString& PrimaryKey)
{
    return PrimaryKey.isEmpty() ? QStringLiteral("ID") : PrimaryKey;
}

// Only a statement that has "Order by" is changed: the sort is cut off and each SELECT becomes
// "SELECT TOP 1". "SELECT * FROM T Order by A" gives "SELECT TOP 1 * FROM T ". A statement without
// a sort comes back whole.
QString SentenciaPrueba(const QString& sql)
{
    const int orden = Buscar(sql, QStringLiteral("Order by"));
    if (orden < 0)
        return sql;
    return sql.left(orden).replace(QStringLiteral("SELECT"), QStringLiteral("SELECT TOP 1"), CI);
}

// Builds the filter items, the shown list and the select list from the result's columns, with the
// key column appended last. Date columns are converted to text using the FormatDate style. When no
// fields are chosen, every shown column is also a filter item. When fields are chosen, the filter
// items come from CamposElegidos.
ListasCampos CargarCampos(const EstadoGrilla& e, const std::vector<ColumnaResultado>& columnas)
{
    ListasCampos l;
    l.CamposFecha = e.CamposFecha;
    l.filtro << QStringLiteral("Todos");
    const QString clave = ColumnaClave(e.PrimaryKey);
    const QString estilo = QString::number(e.FormatDate);
    const bool sinEleccion = e.CamposSel.trimmed().isEmpty();
    // i counts every result column, the skipped ones too, so each date mark holds the column's
    // position in the result.
    for (int i = 0; i < int(columnas.size()); ++i) {
        const QString& n = columnas[size_t(i)].nombre;
        if (!Mostrable(columnas[size_t(i)].tipo))
            continue;
        const bool fecha = columnas[size_t(i)].tipo == adDBTimeStamp;
        if (sinEleccion) {
            l.filtro << n;
            if (fecha) {
                // A timestamp that is the third result column adds "|2|".
                l.CamposFecha += QLatin1Char('|') + QString::number(i) + QLatin1Char('|');
                l.CamposLista += (l.CamposLista.isEmpty() ? QStringLiteral("[") : QStringLiteral(",[")) + n + QLatin1Char(']');
                // With FormatDate 103, a column named Alta gives " CONVERT(NVARCHAR,[Alta],103) AS
                // [Alta]".
                l.Campos += (l.Campos.isEmpty() ? QStringLiteral(" CONVERT(NVARCHAR,[") : QStringLiteral(", CONVERT(NVARCHAR,["))
                            + n + QStringLiteral("],") + estilo + QStringLiteral(") AS [") + n + QLatin1Char(']');
                continue;
            }
        } else if (fecha) {
            l.CamposLista += (l.CamposLista.isEmpty() ? QStringLiteral("[") : QStringLiteral(",[")) + n + QLatin1Char(']');
            l.Campos += (l.Campos.isEmpty() ? QStringLiteral("convert(nvarchar,[") : QStringLiteral(",convert(nvarchar,["))
                        + n + QStringLiteral("],") + estilo + QStringLiteral(") as [") + n + QLatin1Char(']');
            continue;
        }
        l.CamposLista += (l.CamposLista.isEmpty() ? QStringLiteral("[") : QStringLiteral(", [")) + n + QLatin1Char(']');
        l.Campos += (l.Campos.isEmpty() ? QStringLiteral("[") : QStringLiteral(", [")) + n + QLatin1Char(']');
    }
    // The key is appended without brackets: columns A and B with key ID give "[A], [B], ID".
    l.CamposLista += (l.CamposLista.isEmpty() ? QString() : QStringLiteral(", ")) + clave;
    l.Campos += (l.Campos.isEmpty() ? QString() : QStringLiteral(", ")) + clave;
    if (!sinEleccion) {
        // The chosen list ends with the key column, which is no search field.
        const QStringList elegidos = CortarLista(e.CamposElegidos);
        // Stopping one short leaves out the last chosen item, which is the key.
        for (int i = 0; i + 1 < elegidos.size(); ++i)
            l.filtro << SinCaracteres(elegidos[i], QStringLiteral("[]"));
    }
    return l;
}

// OrdenSent 0 takes the sort written in the statement, 1 sorts ascending and 2 descending on the
// clicked header. Cases 1 and 2 do nothing without a header. The return value is the label text
// for whatever OrderBy ends up as.
QString ArmarOrden(EstadoGrilla& e, const std::optional<QString>& encabezado)
{
    switch (e.OrdenSent) {
    case 0: {
        if (Contiene(e.sql, QStringLiteral("Order by"))) {
            // Without a blank before it the clause cannot be cut out: the sort stays.
            const int desde = Buscar(e.sql, QStringLiteral(" Order by"));
            if (desde >= 0)
                e.OrderBy = e.sql.mid(desde);
        } else {
            e.OrderBy.clear();
        }
        break;
    }
    case 1:
    case 2: {
        if (!encabezado)
            break;
        // The shown header is mapped back to its source column, so the server sorts on a real
        // column.
        const QString campo = EquiCampo(e.TablaAlias, QLatin1Char('[') + *encabezado + QLatin1Char(']'), false);
        const QString dir = e.OrdenSent == 1 ? QStringLiteral(" Asc ") : QStringLiteral(" Desc ");
        // Order 1, or an empty sort, replaces the whole clause. Any other value keeps the earlier
        // keys and makes this column the last one.
        if (e.Order == 1 || e.OrderBy.trimmed().isEmpty()) {
            e.OrderBy = QStringLiteral(" Order by ") + campo + dir;
            break;
        }
        // Removes this column's earlier Asc or Desc entry in any comma and blank arrangement. For
        // example, " Order by [A] Asc , [B] Desc " with A clicked descending loses "[A] Asc ," and
        // then gains ", [A] Desc ".
        for (const char* patron : {"%1 Asc ,", ", %1 Asc ", ", %1 Asc", " %1 Asc ", " %1 Asc", "%1 Desc ,",
                                   ", %1 Desc ", ", %1 Desc", " %1 Desc ", " %1 Desc"})
            e.OrderBy.replace(QString::fromLatin1(patron).arg(campo), QString(), CI);
        // When the removal has left only the keyword, a blank joins the new key instead of a
        // comma.
        e.OrderBy += (e.OrderBy.trimmed().compare(QStringLiteral("Order by"), CI) == 0 ? QStringLiteral(" ")
                                                                                      : QStringLiteral(", "))
                     + campo + dir;
        break;
    }
    default:
        break;
    }
    return QStringLiteral(" Orden: ") + e.OrderBy;
}

// Fills WhereConsulta, which ArmarConsultaPagina needs. Without WHERE in the statement it holds
// only the search. For example, "WHERE a=1 OR b=2 ORDER BY c" with a search S gives "WHERE (a=1 OR
// b=2)  AND S".
void ArmarWhere(EstadoGrilla& e)
{
    const int donde = Buscar(e.sql, QStringLiteral("WHERE"));
    if (donde < 0) {
        e.WhereConsulta = e.FiltroBusqueda.isEmpty() ? QString() : QStringLiteral(" where ") + e.FiltroBusqueda;
        return;
    }
    // The statement's own condition goes between parentheses, so that an OR in it never takes
    // the search condition, nor anything the page statement adds, into one of its branches.
    const int orden = Buscar(e.sql, QStringLiteral("order by"));
    // The condition runs up to the "order by" that follows it; if there is none after it, it runs
    // to the end of the statement.
    const QString propia = (orden > donde ? e.sql.mid(donde + 5, orden - donde - 5) : e.sql.mid(donde + 5)).trimmed();
    QString w = e.sql.mid(donde, 5) + QStringLiteral(" (") + propia + QStringLiteral(") ");
    if (!e.FiltroBusqueda.isEmpty())
        w += QStringLiteral(" AND ") + e.FiltroBusqueda;
    e.WhereConsulta = w;
}

namespace {

// The items of a sort clause ("ORDER BY A, [B] Desc" gives "A, [B] Desc"), the key column
// last unless it is already one of them, so that the order is total.
QString OrdenTotal(const QString& OrderBy, const QString& clave)
{
    // The keyword is removed only where it opens the clause.
    static const QRegularExpression palabra(QStringLiteral("^\\s*order\\s+by\\s"),
                                            QRegularExpression::CaseInsensitiveOption);
    QString items = OrderBy;
    if (const QRegularExpressionMatch m = palabra.match(items); m.hasMatch())
        items = items.mid(m.capturedLength());
    items = items.trimmed();
    // An empty sort becomes the key alone, so the numbering is still total.
    if (items.isEmpty())
        return clave;
    static const QRegularExpression sentido(QStringLiteral("\\s+(asc|desc)$"),
                                            QRegularExpression::CaseInsensitiveOption);
    const QString llave = SinCaracteres(clave, QStringLiteral("[]")).trimmed();
    // Each item is compared with its direction and brackets removed. " Order by [ID] Desc" with
    // key ID stays "[ID] Desc", while "A, [B] Desc" gives "A, [B] Desc, ID".
    for (QString item : CortarLista(items)) {
        item.remove(sentido);
        item = SinCaracteres(item, QStringLiteral("[]")).trimmed();
        if (item.compare(llave, CI) == 0)
            return items;
    }
    return items + QStringLiteral(", ") + clave;
}

// A sort clause for the rows of a derived table, where a column is no longer reached through
// its table's name: "MV_X.Tabla Desc, [MV_X].[ID]" gives "Tabla Desc, [ID]".
QString SinNombreDeTabla(const QString& orden)
{
    // A qualifier is a bracketed, quoted or plain name followed by a dot and the start of another
    // name. A number such as 1.5 is not matched, because a plain name must begin with a letter or
    // underscore.
    static const QRegularExpression calificador(
        QStringLiteral("(?:\\[[^\\]]*\\]|\"[^\"]*\"|\\b[A-Za-z_][A-Za-z0-9_$]*)\\s*\\.\\s*(?=[\\[\"A-Za-z_])"));
    QString s = orden;
    return s.remove(calificador);
}

} // namespace

// Returns the FROM text of the page statement. The table is the word after the first "FROM ". An
// empty PrimaryKey is written back into the state as "ID".
QString ArmarConsultaPagina(EstadoGrilla& e, ado::Motor motor, const QString& textoPagina)
{
    const int desde = Buscar(e.sql, QStringLiteral("FROM "));
    QString tabla = desde < 0 ? QString() : e.sql.mid(desde + 5);
    if (const int blanco = tabla.indexOf(QLatin1Char(' ')); blanco >= 0)
        tabla = tabla.left(blanco);
    tabla = tabla.trimmed();
    if (e.PrimaryKey.isEmpty())
        e.PrimaryKey = QStringLiteral("ID");
    const double n = NumeroInicial(textoPagina);
    // The number read from the page text gives the rows to skip: with PageSize 50 and page 3,
    // salto is 50*3-50 = 100, so the page shows rows 101 to 150.
    const qint64 salto = qint64(std::llround(double(e.PageSize) * n - double(e.PageSize)));
    // The key makes the order total, so the numbering does not change from one page read to the
    // next.
    const QString orden = OrdenTotal(e.OrderBy, e.PrimaryKey);
    // WhereConsulta must already hold the condition built by ArmarWhere, or the search is lost.
    const QString filas = QStringLiteral(" FROM ") + tabla + QLatin1Char(' ') + e.WhereConsulta;
    if (motor == ado::Motor::Sqlite) {
        // SQLite cuts the page by position in the same total order, which spares numbering
        // every row of a large table; the page's own rows are numbered for the outer order.
        return QStringLiteral(" FROM (SELECT *, ROW_NUMBER() OVER (ORDER BY ") + SinNombreDeTabla(orden)
               + QStringLiteral(") AS FilaPaginacion FROM (SELECT *") + filas + QStringLiteral(" ORDER BY ") + orden
               + QStringLiteral(" LIMIT ") + QString::number(e.PageSize) + QStringLiteral(" OFFSET ") + QString::number(salto)
               + QStringLiteral(") Pagina) AS Paginacion ");
    }
    // The rows are numbered after they are ordered (the sort asked for, then the key) and a
    // page is a range of those numbers: every row is on exactly one page. The condition clause
    // (the statement's own, then the search) narrows the rows numbered.
    const QString numeradas = QStringLiteral("SELECT ") + tabla + QStringLiteral(".*, ROW_NUMBER() OVER (ORDER BY ")
                              + orden + QStringLiteral(") AS FilaPaginacion") + filas;
    // A derived table takes its name without AS on Oracle, and must have one on SQL Server.
    return QStringLiteral(" FROM (SELECT * FROM (") + numeradas + QStringLiteral(") Numeradas WHERE FilaPaginacion > ")
           + QString::number(salto) + QStringLiteral(" AND FilaPaginacion <= ") + QString::number(salto + e.PageSize)
           + (motor == ado::Motor::Oracle ? QStringLiteral(")  Paginacion ") : QStringLiteral(") AS Paginacion "));
}

// A chosen field list takes precedence over the whole list, and aliases are written back as
// "source as alias".
QString ListaSeleccion(const EstadoGrilla& e)
{
    return AplicarAlias(e.TablaAlias, e.CamposSel.isEmpty() ? e.Campos : e.CamposSel);
}

// "exec " anywhere in the statement, case ignored, marks it as a procedure call.
bool EsProcedimiento(const QString& sql) { return Contiene(sql, QStringLiteral("exec ")); }

// A procedure call runs exactly as written, without paging. Otherwise desde is the text
// ArmarConsultaPagina returned.
QString SentenciaPagina(const EstadoGrilla& e, const QString& desde)
{
    if (EsProcedimiento(e.sql))
        return e.sql;
    // The page keeps the order its rows were numbered in.
    return QStringLiteral("SELECT ") + QLatin1Char(' ') + ListaSeleccion(e) + QLatin1Char(' ') + desde
           + QStringLiteral(" ORDER BY Paginacion.FilaPaginacion");
}

// Gives the statement whose rows are counted. Without a search it is the statement minus its sort.
// With a search and no sort, the select list is rebuilt from ListaSeleccion; a statement with a
// sort keeps its own list.
QString SentenciaConteo(const EstadoGrilla& e)
{
    const int orden = Buscar(e.sql, QStringLiteral("Order by"));
    if (e.FiltroBusqueda.isEmpty())
        return orden < 0 ? e.sql : e.sql.left(orden);
    QString base;
    if (orden >= 0) {
        base = e.sql.left(orden);
    } else {
        const int desde = Buscar(e.sql, QStringLiteral(" FROM"));
        base = QStringLiteral("SELECT ") + ListaSeleccion(e) + (desde < 0 ? QString() : e.sql.mid(desde));
    }
    // Any "Where", case ignored, is taken as the statement's condition.
    const int donde = Buscar(base, QStringLiteral("Where"));
    if (donde < 0)
        return base + QStringLiteral(" where ") + e.FiltroBusqueda;
    // The statement's own condition whole, as in the page statement.
    return base.left(donde + 5) + QStringLiteral(" (") + base.mid(donde + 5).trimmed() + QStringLiteral(")  and ")
           + e.FiltroBusqueda;
}

// Counting the statement as a derived table works for any select list, including converted dates
// and aliases.
QString SentenciaContar(const QString& conteo)
{
    return QStringLiteral("SELECT COUNT(*) AS N FROM (") + conteo + QStringLiteral(") Conteo");
}

// The values (2, 7) give "        Página        2 de 7".
QString TextoPaginas(int actual, int ultima)
{
    return QStringLiteral("        Página        ") + QString::number(actual) + QStringLiteral(" de ")
           + QString::number(ultima);
}

// Rounds up: 101 rows with 50 per page gives (101+49)/50 = 3. Zero rows or a size of zero or less
// gives 0 pages.
int CantidadPaginas(long registros, long tamano)
{
    if (registros <= 0 || tamano <= 0)
        return 0;
    return int((registros + tamano - 1) / tamano);
}

namespace {

// A date typed as the grid shows dates ("dd/mm/yyyy", with or without "hh:mm[:ss]") in the form
// the database keeps a date written as text ("yyyy-mm-dd hh:mm:ss"), to as much of the time as
// was typed; nothing for any other text.
std::optional<QString> FechaComoSeGuarda(const QString& texto)
{
    // Day and month take one or two digits and the year four. A time is optional, and seconds are
    // optional within it.
    static const QRegularExpression mostrada(
        QStringLiteral("^(\\d{1,2})/(\\d{1,2})/(\\d{4})(?:\\s+(\\d{1,2}):(\\d{2})(?::(\\d{2}))?)?$"));
    const QRegularExpressionMatch m = mostrada.match(texto.trimmed());
    if (!m.hasMatch())
        return std::nullopt;
    const QDate dia(m.captured(3).toInt(), m.captured(2).toInt(), m.captured(1).toInt());
    // A day the month does not have makes the whole text no date.
    if (!dia.isValid())
        return std::nullopt;
    QString guardada = dia.toString(QStringLiteral("yyyy-MM-dd"));
    if (m.capturedLength(4) > 0) {
        const QTime hora(m.captured(4).toInt(), m.captured(5).toInt(), m.captured(6).toInt());
        if (!hora.isValid())
            return std::nullopt;
        // Seconds are written only when they were typed, so a LIKE on the stored text still finds
        // the value.
        guardada += hora.toString(m.capturedLength(6) > 0 ? QStringLiteral(" HH:mm:ss") : QStringLiteral(" HH:mm"));
    }
    return guardada;
}

// A number typed as the grid shows numbers (the regional decimal mark, no grouping: "7,5",
// "-0,25", ",5") in the form the database writes a number in text ("7.5"); nothing for any other
// text, nor where the regional mark is the point itself.
std::optional<QString> NumeroComoSeGuarda(const QString& texto, const QLocale& local)
{
    // Where the mark is the point, the typed text is already in stored form.
    const QString marca = local.decimalPoint();
    if (marca == QLatin1String("."))
        return std::nullopt;
    // Built on each call because the mark depends on the locale. A digit must stand on at least
    // one side of the mark, so "7" or "1.234,5" gives nothing.
    const QRegularExpression mostrado(
        QStringLiteral("^-?(?:\\d+%1\\d*|%1\\d+)$").arg(QRegularExpression::escape(marca)));
    QString t = texto.trimmed();
    if (!mostrado.match(t).hasMatch())
        return std::nullopt;
    // "-0,25" becomes "-0.25".
    return t.replace(marca, QStringLiteral("."));
}

// Doubles every single quote so the text stays one literal: "O'Neil" gives "LIKE '%O''Neil%'". The
// column is converted to text first, so any type can be searched.
QString CondicionLike(const QString& fuente, QString texto)
{
    texto.replace(QLatin1Char('\''), QStringLiteral("''"));
    return QStringLiteral(" CONVERT(NVARCHAR,") + fuente + QStringLiteral(") LIKE '%") + texto + QStringLiteral("%'");
}

} // namespace

// A date column is compared by equality, with the text rewritten by TextoFecha when it reads as a
// date. Any other column matches by LIKE on the typed text, joined with OR to its stored form when
// one exists. The date form is tried before the number form.
QString CondicionColumna(const QString& fuente, const QString& texto, bool fecha, const QLocale& local)
{
    if (fecha) {
        QString t = EsFecha(texto.trimmed()) ? TextoFecha(AFecha(texto.trimmed())) : texto;
        t.replace(QLatin1Char('\''), QStringLiteral("''"));
        return QLatin1Char(' ') + fuente + QStringLiteral(" = '") + t + QLatin1Char('\'');
    }
    // The grid shows a text column's dates as the suite writes dates, and numbers in the
    // regional form, while the database compares what it holds: a date or a number typed as
    // shown finds its stored form too.
    std::optional<QString> guardado = FechaComoSeGuarda(texto);
    if (!guardado)
        guardado = NumeroComoSeGuarda(texto, local);
    if (guardado)
        return QStringLiteral(" (") + CondicionLike(fuente, texto) + QStringLiteral(" OR") + CondicionLike(fuente, *guardado)
               + QStringLiteral(") ");
    return CondicionLike(fuente, texto);
}

std::optional<QString> CondicionBusqueda(const EstadoGrilla& e, const QString& campo, int indice,
                                         const QStringList& encabezados, const QString& texto, const QLocale& local)
{
    auto esFecha = [&](int posicion) {
        return e.CamposFecha.contains(QLatin1Char('|') + QString::number(posicion) + QLatin1Char('|'));
    };
    auto fuente = [&](const QString& encabezado) {
        return ::EquiCampo(e.TablaAlias, QLatin1Char('[') + encabezado + QLatin1Char(']'), false);
    };
    if (campo.compare(QStringLiteral("Todos"), CI) != 0) {
        const bool fecha = esFecha(indice - 1);
        if (fecha && !EsFecha(texto.trimmed()))
            return std::nullopt;
        return CondicionColumna(fuente(campo), texto, fecha, local);
    }
    const bool textoFecha = EsFecha(texto.trimmed());
    QStringList partes;
    for (int i = 0; i < encabezados.size(); ++i) {
        const bool fecha = esFecha(i);
        if (fecha && !textoFecha)
            continue;
        partes << CondicionColumna(fuente(encabezados[i]), texto, fecha, local);
    }
    return QStringLiteral(" (") + partes.join(QStringLiteral(" or ")) + QStringLiteral(") ");
}

// A blank filter takes the condition alone, so no filter ever starts with "and".
QString AgregarCondicion(const QString& filtro, const QString& condicion)
{
    return filtro.trimmed().isEmpty() ? condicion : filtro + QStringLiteral(" and ") + condicion;
}

// Gives the configuration name: the program name plus the command line with its password spans
// removed, cut to 100 characters.
QString FormularioConfig(const QString& programa, const QString& lineaComando)
{
    // The line is read as the start-up reads it (keys in any case, any blank before "="), so
    // every password the start-up could take from it goes.
    QString linea = lineaComando;
    const std::vector<TramoLineaSesion> tramos = TramosLineaSesion(lineaComando, QStringLiteral("@Password"));
    // Spans are removed from last to first so that each earlier span still starts where it was
    // found.
    for (auto t = tramos.rbegin(); t != tramos.rend(); ++t)
        linea.remove(t->desde, t->largo);
    return (programa + linea).left(100);
}

// The stored form turns every comma into '|' and drops blanks outside brackets: "[Nombre
// Completo], [Alta]" gives "[Nombre Completo]|[Alta]". A conversion becomes
// "CONVERT(NVARCHAR|[A]|103)AS[A]", which CamposSelGuardados still accepts.
QString ValorCamposSel(const QString& CamposSel)
{
    QString valor;
    int nivel = 0;
    for (const QChar c : CamposSel) {
        if (c == QLatin1Char('['))
            ++nivel;
        else if (c == QLatin1Char(']'))
            nivel = std::max(0, nivel - 1);
        if (c == QLatin1Char(','))
            valor += QLatin1Char('|');
        else if (c != QLatin1Char(' ') || nivel > 0)
            valor += c;
    }
    return valor;
}

// Reverses ValorCamposSel and checks the result against the current columns. An empty value gives
// an empty list. Any item that is not the key, a listed bracketed column, or a conversion of a
// listed column named as itself refuses the whole value.
std::optional<QString> CamposSelGuardados(const QString& valor, const QString& CamposLista, const QString& clave)
{
    QString lista = valor;
    lista.replace(QLatin1Char('|'), QLatin1Char(','));
    if (lista.trimmed().isEmpty())
        return QString();
    QStringList columnas;
    for (const QString& c : CortarLista(CamposLista))
        columnas << c.toLower();
    static const QRegularExpression conversion(
        QStringLiteral("^CONVERT\\s*\\(\\s*NVARCHAR\\s*,\\s*(\\[[^\\]]+\\])\\s*,\\s*\\d+\\s*\\)\\s*AS\\s*(\\[[^\\]]+\\])$"),
        QRegularExpression::CaseInsensitiveOption);
    static const QRegularExpression corchetes(QStringLiteral("^\\[[^\\]]+\\]$"));
    for (const QString& elemento : CortarLista(lista)) {
        if (elemento.compare(clave, CI) == 0)
            continue;
        if (corchetes.match(elemento).hasMatch() && columnas.contains(elemento.toLower()))
            continue;
        const QRegularExpressionMatch m = conversion.match(elemento);
        // The converted column and the name it is shown as must be the same column.
        if (m.hasMatch() && m.captured(1).compare(m.captured(2), CI) == 0 && columnas.contains(m.captured(1).toLower()))
            continue;
        return std::nullopt;
    }
    return lista;
}

// Gives the shown column names without the key. The source is CamposElegidos, else CamposSel, else
// CamposLista. "CONVERT(NVARCHAR,[Alta],103) AS [Alta]" is named "[Alta]".
QStringList ColumnasMostradas(const EstadoGrilla& e)
{
    const QString clave = ColumnaClave(e.PrimaryKey);
    QStringList lista;
    if (!e.CamposElegidos.trimmed().isEmpty())
        lista = CortarLista(e.CamposElegidos);
    else if (!e.CamposSel.trimmed().isEmpty())
        lista = CortarLista(e.CamposSel);
    else
        lista = CortarLista(e.CamposLista);
    // A date shown as text is named by what it is shown as.
    static const QRegularExpression como(QStringLiteral("\\bAS\\s*(\\[[^\\]]+\\])\\s*$"),
                                         QRegularExpression::CaseInsensitiveOption);
    QStringList nombres;
    for (const QString& elemento : lista) {
        const QRegularExpressionMatch m = como.match(elemento);
        const QString nombre = m.hasMatch() ? m.captured(1) : elemento;
        if (!nombre.isEmpty() && SinCaracteres(nombre, QStringLiteral("[]")).compare(clave, CI) != 0)
            nombres << nombre;
    }
    return nombres;
}

// Builds the chosen lists from a result whose last column is left out, the key name being appended
// instead. A timestamp is converted in CamposSel but stays bare in CamposElegidos.
ListasElegidas ListasDeEleccion(const std::vector<ColumnaResultado>& campos, int FormatDate, const QString& clave)
{
    ListasElegidas l;
    for (size_t i = 0; i + 1 < campos.size(); ++i) {
        const QString& n = campos[i].nombre;
        if (campos[i].tipo == adDBTimeStamp) {
            l.CamposElegidos += (l.CamposElegidos.isEmpty() ? QStringLiteral("[") : QStringLiteral(",[")) + n + QLatin1Char(']');
            l.CamposSel += (l.CamposSel.isEmpty() ? QStringLiteral(" CONVERT(NVARCHAR,[") : QStringLiteral(", CONVERT(NVARCHAR,["))
                           + n + QStringLiteral("],") + QString::number(FormatDate) + QStringLiteral(") AS [") + n
                           + QLatin1Char(']');
        } else {
            l.CamposElegidos += (l.CamposElegidos.isEmpty() ? QStringLiteral("[") : QStringLiteral(", [")) + n + QLatin1Char(']');
            l.CamposSel += (l.CamposSel.isEmpty() ? QStringLiteral("[") : QStringLiteral(", [")) + n + QLatin1Char(']');
        }
    }
    l.CamposElegidos += (l.CamposElegidos.isEmpty() ? QString() : QStringLiteral(", ")) + clave;
    l.CamposSel += (l.CamposSel.isEmpty() ? QString() : QStringLiteral(", ")) + clave;
    return l;
}
