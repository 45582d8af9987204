/*
 * Builds the SQL text of a lookup from a mask, from a table's field list or from a caller's
 * statement, plus the row limit and wrapped condition they use. SentenciaDeMascara and
 * ColumnasDerivadas may fill the caller's search field, which the statements then order by;
 * SentenciaCompleta rewrites the caller's condition in place.
 */
#include "ReglasConsulta.h"

#include "Utilidades.h"
#include "Valor.h"

#include <cmath>

namespace {

constexpr auto CI = Qt::CaseInsensitive;

// Gives WHERE only for a condition with text, so a blank filter leaves the statement ending at its
// table.
QString Marca(const QString& w)
{
    return w.trimmed().isEmpty() ? QString() : QStringLiteral(" WHERE ");
}

bool Es(const QString& a, const char* b)
{
    return a.compare(QLatin1String(b), CI) == 0;
}

} // namespace

QString EnvolverCondicion(const QString& where)
{
    // Example: "A=1" becomes " (A=1) " while "X" and "(A=1)" stay; the parenthesis test looks at
    // the untrimmed text, so " (A=1)" is wrapped too.
    if (where.trimmed().size() > 1 && !where.startsWith(QLatin1Char('(')))
        return QStringLiteral(" (") + where + QStringLiteral(") ");
    return where;
}

int LimiteFilas(const QString& topConsArt)
{
    const double v = NumeroInicial(topConsArt.trimmed());
    // Example under the default rounding mode: "2.5" gives 2, "3.5" gives 4, and "" gives 0 and so
    // 1000.
    return v == 0 ? 1000 : int(std::nearbyint(v));
}

std::optional<QString> SentenciaDeMascara(const MascaraConsulta& mascara, int n, QString& campoBusqueda,
                                          const QString& where)
{
    QString tabla = gUtil->TextoDespues(mascara.Tabla, QString(QChar(0)), QString(QChar(255))).trimmed();
    QString columnas = gUtil->Reemplazar(mascara.ListaCampos, QStringLiteral("|"), QStringLiteral(",")).trimmed();
    // Example: "|CODIGO|NOMBRE|" becomes "CODIGO,NOMBRE" and an empty search field becomes CODIGO;
    // a single column or "*" has no comma, so the search field stays unknown.
    if (columnas.startsWith(QLatin1Char(',')))
        columnas.remove(0, 1);
    if (columnas.endsWith(QLatin1Char(',')))
        columnas.chop(1);
    if (columnas.trimmed().isEmpty())
        columnas = QStringLiteral("*");
    if (campoBusqueda.isEmpty()) {
        if (!columnas.contains(QLatin1Char(',')))
            return std::nullopt;
        campoBusqueda = columnas.left(columnas.indexOf(QLatin1Char(',')));
    }
    QString filtro = gUtil->TextoDespues(mascara.Filtro, QString(QChar(0)), QString(QChar(255))).trimmed();
    // The mask's own filter wins; the caller's condition is used only when the mask has none.
    if (filtro.trimmed().isEmpty() && !where.trimmed().isEmpty())
        filtro = where;
    // The default filters apply only when neither mask nor caller gave one.
    if (Es(tabla, "VT_PROVEEDORES") || Es(tabla, "VT_CLIENTES")) {
        if (filtro.trimmed().isEmpty())
            filtro = QStringLiteral("Dada_De_Baja = 0");
    } else if (Es(tabla, "V_MA_ARTICULOS")) {
        tabla = QStringLiteral("VT_MA_ARTICULOS");
        if (filtro.trimmed().isEmpty())
            filtro = QStringLiteral("SUSPENDIDO = 0");
    }
    const QString inicio = QStringLiteral("SELECT TOP ") + QString::number(n) + QLatin1Char(' ') + columnas +
                           QStringLiteral(" FROM ") + tabla;
    if (!campoBusqueda.isEmpty())
        return inicio + QStringLiteral("  with(nolock) ") + Marca(filtro) + filtro + QStringLiteral(" ORDER BY ") +
               campoBusqueda;
    return inicio + QStringLiteral(" with(nolock) ") + Marca(filtro) + filtro;
}

QString ColumnasDerivadas(const QStringList& campos, const QString& tabla, QString& campoBusqueda)
{
    const bool conId = Es(tabla, "v_mv_mutuales") || Es(tabla, "V_MV_TROPA_STOCK");
    QString lista;
    // Each kept field goes in front, so the list runs reversed with a trailing comma. Example: A,
    // NOMBRE, B give "B,NOMBRE,A," and search field NOMBRE; a plain field takes it only while the
    // list is empty.
    for (const QString& campo : campos) {
        if (Es(campo, "ID") || Es(campo, "FECHAHORA_MODIFICACION") || Es(campo, "FECHAHORA_GRABACION")) {
            if (conId) {
                lista = campo + QLatin1Char(',') + lista;
                campoBusqueda = campo;
            }
        } else if (Es(campo, "DESCRIPCION") || Es(campo, "NOMBRE") || Es(campo, "DETALLE")) {
            lista = campo + QLatin1Char(',') + lista;
            campoBusqueda = campo;
        } else {
            if (lista.trimmed().isEmpty())
                campoBusqueda = campo;
            lista = campo + QLatin1Char(',') + lista;
        }
    }
    return lista;
}

QString SentenciaDerivada(const QString& tabla, QString columnas, int n, const QString& campoBusqueda,
                          const QString& where)
{
    if (columnas.trimmed().isEmpty())
        columnas = QStringLiteral(" * ");
    else if (columnas.endsWith(QLatin1Char(',')))
        columnas.chop(1);
    const QString filtro = QLatin1Char(' ') + where;
    return QStringLiteral("SELECT TOP ") + QString::number(n) + QLatin1Char(' ') + columnas + QStringLiteral(" FROM ") +
           tabla + Marca(filtro) + filtro + QStringLiteral(" ORDER BY ") + campoBusqueda;
}

QString SentenciaCompleta(const QString& sql, QString& where)
{
    QString sentencia = sql;
    if (sentencia.contains(QLatin1String("V_MA_ARTICULOS"), CI))
        sentencia = gUtil->Reemplazar(sentencia, QStringLiteral("V_MA_ARTICULOS"), QStringLiteral("VT_MA_ARTICULOS"));
    if (!where.trimmed().isEmpty()) {
        // Example: "A=1" becomes " WHERE A=1", written back to the caller.
        if (!where.contains(QLatin1String("WHERE"), CI))
            where = QStringLiteral(" WHERE ") + where;
        sentencia += where;
    }
    return sentencia;
}
