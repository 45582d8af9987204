/*
 * Keeps a reception's per-table error lists and turns them, with its per-table counts, into a
 * plain-text summary and an HTML report. A TablaEstadisticas has 38 slots: InicializaEstadisticas
 * names them, IndiceEstadistica finds one by name and RegistraEstadistica posts errors to it. The
 * counts are kept apart, in a vector of ConteoTabla that ConteoDe searches or appends to.
 * LineasInformeHTML matches each slot to its count by table name, and GeneraInformeHTML claims a
 * file name and writes those lines; any ErrorVB on the way becomes an empty path and a reason.
 */
#include "EstadisticasRecepcion.h"

#include "ArchivosTexto.h"
#include "Carpetas.h"
#include "ErrorSistema.h"
#include "ErrorVB.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>

const QStringList& TablasEstadistica()
{
    // Thirty-seven names, one for each of slots 0 to 36, in the row order of the report's table.
    static const QStringList tablas = {
        "TA_PAISES", "TA_ESTADOS", "TA_TIPODOCUMENTO", "V_TA_PERCEPCION", "V_TA_BANCOS",
        "V_TA_CPRA_VTA", "V_TA_MOTIVOCPRA", "V_TA_MOTIVOVTA", "V_TA_CATEGORIA", "V_TA_VENDEDORES",
        "TA_CCOSTO", "MA_CUENTAS", "MA_CUENTASADIC", "MA_CUENTASSUC", "MV_ASIENTOS",
        "MV_ASIENTOSCCOSTO", "MV_EJERCICIOS", "TA_CONFIGURACION", "V_MV_CPTEACCIONES",
        "MV_APLICACION", "V_MV_STOCK", "V_MV_CPTE", "TA_COMPROBANTES", "V_TA_CPTE",
        "V_MV_CPTE_OBSERV", "V_MV_CPTEDOC", "V_MV_CPTEENCOMISION", "V_MV_CPTEINSUMOS",
        "V_MV_CPTETAREAS", "V_MV_CPTETERCEROS", "C_MV_CPTE", "C_MV_CPTE_OBSERV",
        "C_MV_CPTEINSUMOS", "C_MV_CPTETAREAS", "V_TA_MOTIVOSTOCK", "V_TA_UNIDAD",
        "V_TA_UNIDADNEGOCIO"};
    return tablas;
}

void InicializaEstadisticas(TablaEstadisticas& estadisticas)
{
    const QStringList& nombres = TablasEstadistica();
    for (int i = 0; i < CantidadEstadisticas; ++i) {
        // The list has no 38th name, so slot 37 gets an empty one. The braces empty every error
        // list, so a second call also clears the previous reception's errors.
        estadisticas[i] = EstadisticaTabla{i < nombres.size() ? nombres[i] : QString(), {}};
    }
}

short IndiceEstadistica(const TablaEstadisticas& estadisticas, const QString& tabla)
{
    // Slot 37 is left out of the search. An unlisted or empty name falls through to it, and its
    // errors are kept but never printed.
    for (short i = 0; i < SlotSobrante; ++i)
        if (estadisticas[i].NombreTabla.compare(tabla, Qt::CaseInsensitive) == 0)
            return i;
    return SlotSobrante;
}

void RegistraEstadistica(TablaEstadisticas& estadisticas, short indice, const QString& evento,
                         const QString& valor)
{
    // Slot 37 is a valid target; only an index below 0 or from 38 up raises error 9.
    if (indice < 0 || indice >= CantidadEstadisticas)
        throw ErrorVB(9, QStringLiteral("El subíndice está fuera del intervalo"));
    if (evento.compare(QLatin1String("ERR"), Qt::CaseInsensitive) == 0)
        estadisticas[indice].Errores << valor;
}

QString CarpetaInformeHTML()
{
    QString carpeta;
    if (!qEnvironmentVariable("TEMP").isEmpty())
        carpeta = qEnvironmentVariable("TMP");
    if (carpeta.isEmpty()) {
        carpeta = EnCarpeta(CarpetaPrograma(), QStringLiteral("TMP"));
        // mkpath also creates any missing parents. Its result is not checked, so a folder that
        // cannot be made shows up later as the open failure in GeneraInformeHTML.
        QDir().mkpath(carpeta);
    }
    return carpeta;
}

QString NombreInformeHTML(const QDateTime& momento)
{
    const QDate d = momento.date();
    const QTime t = momento.time();
    // Only the year is padded. A second of 5 gives "-5", not "-05", so the names are not of fixed
    // width.
    return QStringLiteral("Logging%1-%2-%3-%4-%5-%6.htm")
        .arg(d.day()).arg(d.month()).arg(d.year(), 4, 10, QLatin1Char('0'))
        .arg(t.hour()).arg(t.minute()).arg(t.second());
}

namespace {
// Table names and error descriptions come from the package and the database: a "<" in a
// message must not open a tag in the report.
QString Html(const QString& texto)
{
    QString r;
    r.reserve(texto.size());
    // Only &, < and > are replaced. Escaped text is placed only in cell content, never in an
    // attribute value.
    for (const QChar c : texto) {
        if (c == QLatin1Char('&'))
            r += QStringLiteral("&amp;");
        else if (c == QLatin1Char('<'))
            r += QStringLiteral("&lt;");
        else if (c == QLatin1Char('>'))
            r += QStringLiteral("&gt;");
        else
            r += c;
    }
    return r;
}

QString Celda(const QString& texto) { return QStringLiteral("<TD>") + texto + QStringLiteral("</TD>"); }
} // namespace

QStringList LineasInformeHTML(const TablaEstadisticas& estadisticas, const std::vector<ConteoTabla>& conteos)
{
    QStringList l;
    l << "<HTML><BODY>"
      << "<BR><STRONG><U>Detalles de la Recepcion de informacion</U></STRONG>"
      << "<TABLE id='TablaGeneral' border =1 Width = 100% > "
      << "<TR>"
      << "<TD><B>Tabla</B></TD>"
      << "<TD><B>Registros Insertados</B></TD>"
      << "<TD><B>Registros Actualizados</B></TD>"
      << "<TD><B>Total Registros</B></TD>"
      << "<TD><B>Cantidad Errores</B></TD>"
      << "</TR>";
    // A listed table the package did not carry has no count: a row of zeros.
    const auto conteoDe = [&](const QString& tabla) {
        // Linear search with letter case ignored. It returns a copy, and the first match wins.
        for (const ConteoTabla& c : conteos)
            if (c.Tabla.compare(tabla, Qt::CaseInsensitive) == 0)
                return c;
        return ConteoTabla{tabla};
    };
    QStringList aparte;
    for (int i = 0; i < SlotSobrante; ++i) {
        const EstadisticaTabla& s = estadisticas[i];
        const ConteoTabla c = conteoDe(s.NombreTabla);
        // A figure that holds an unknown part says so.
        const auto escritas = [&c](qint64 n) {
            // With Actualizados 1 and 3 rows of either kind, the cell reads "desconocido (1 a 4)".
            // The inserted column is widened by the same amount.
            return c.InsertadosOActualizados == 0
                       ? QString::number(n)
                       : QStringLiteral("desconocido (%1 a %2)").arg(n).arg(n + c.InsertadosOActualizados);
        };
        // Total Registros prints Leidos, the lines read, not the sum of the two columns before it.
        // Cantidad Errores comes from the slot, not from the count.
        l << "<TR>" << Celda(Html(s.NombreTabla)) << Celda(escritas(c.Insertados))
          << Celda(escritas(c.Actualizados)) << Celda(QString::number(c.Leidos))
          << Celda(QString::number(s.Errores.size())) << "</TR>";
        // A note is kept only for a row whose reads are not all plain inserts or updates. The
        // notes are printed together after the table closes, in row order.
        if (c.InsertadosOActualizados + c.SinCambios + c.Omitidos + c.Rechazados + c.NoGrabados > 0)
            aparte << QStringLiteral("<BR>") + Html(s.NombreTabla) + QStringLiteral(": ") + Html(RestoConteo(c));
    }
    l << "</TABLE>" << aparte << "<BR><BR><STRONG>ERRORES</STRONG>";
    for (int i = 0; i < SlotSobrante; ++i) {
        const EstadisticaTabla& s = estadisticas[i];
        if (s.Errores.isEmpty())
            continue;
        // One grey table per slot that has errors, with the slot index in its id (TablaErrores_3
        // for slot 3). Its rows are numbered from 1.
        l << QStringLiteral("<HR><TABLE border =1 bgcolor =#c0c0c0 id='TablaErrores_%1' Width = 100% > ").arg(i)
          << QStringLiteral("<TR><td align=center colspan=2>TABLA ") + Html(s.NombreTabla) + QStringLiteral("</td></tr>");
        for (int j = 0; j < s.Errores.size(); ++j)
            l << "<TR>" << Celda(QString::number(j + 1)) << Celda(Html(s.Errores[j])) << "</TR>";
        l << "</TABLE>";
    }
    l << "</BODY></HTML>";
    return l;
}

QString GeneraInformeHTML(const TablaEstadisticas& estadisticas, const std::vector<ConteoTabla>& conteos,
                          const QDateTime& momento, QString* motivo)
{
    QString ruta;
    try {
        // Two receptions within one second share the name: the second takes a free one with a
        // suffix. The name is claimed by creating the file, so two programs never pick the same.
        const QString carpeta = CarpetaInformeHTML();
        const QString nombre = NombreInformeHTML(momento);
        for (int n = 1;; ++n) {
            // From n = 2 the ".htm" is cut off and "_n.htm" appended, so a name ending "-5.htm"
            // becomes "-5_2.htm", then "-5_3.htm".
            ruta = EnCarpeta(carpeta, n == 1 ? nombre : nombre.chopped(4) + QStringLiteral("_%1.htm").arg(n));
            QFile reserva(ruta);
            // NewOnly fails when the file exists, so the loop only moves past names that are
            // taken. The empty file left when reserva closes holds the name until EscribirLineas
            // fills it.
            if (reserva.open(QIODevice::WriteOnly | QIODevice::NewOnly))
                break;
            // A failed open on a name that does not exist is an access failure, not a clash, and
            // stops the loop at once. The cap of 1000 bounds the clashes. Both cases raise error
            // 75.
            if (!QFileInfo::exists(ruta) || n >= 1000)
                throw ErrorVB(75, QStringLiteral("Error de acceso a la ruta o el archivo: %1: %2").arg(ruta, TextoErrorArchivo(reserva)));
        }
        EscribirLineas(ruta, LineasInformeHTML(estadisticas, conteos));
        return ruta;
    } catch (const ErrorVB& e) {
        // A reception never stops for its report; the caller is told why it is missing.
        if (!ruta.isEmpty() && QFileInfo(ruta).size() == 0)
            QFile::remove(ruta);
        if (motivo)
            *motivo = e.Descripcion();
        return {};
    }
}

ConteoTabla& ConteoDe(std::vector<ConteoTabla>& conteos, const QString& tabla)
{
    // Names are stored trimmed, so " V_MV_CPTE" and "v_mv_cpte" share one count.
    const QString nombre = tabla.trimmed();
    for (ConteoTabla& c : conteos)
        if (c.Tabla.compare(nombre, Qt::CaseInsensitive) == 0)
            return c;
    conteos.push_back({nombre});
    // The reference points into the vector, and a later append may move the elements. Do not hold
    // it across another ConteoDe call on the same vector.
    return conteos.back();
}

QString TextoOmision(MotivoOmision motivo, qint64 n)
{
    const char* que = "";
    // There is no default case: a value outside the six motives leaves que empty and yields just
    // the number and a space.
    switch (motivo) {
    case MotivoOmision::OtraUnidad: que = "de otra unidad de negocio"; break;
    case MotivoOmision::SoloAltas: que = "ya existentes (solo altas)"; break;
    case MotivoOmision::CuentaExistente: que = "cuentas ya existentes"; break;
    case MotivoOmision::TipoExistente: que = "tipos de comprobante ya existentes"; break;
    case MotivoOmision::TablaSinGrabar: que = "de una tabla que no se graba"; break;
    case MotivoOmision::TablaNoMarcada: que = "de una tabla no marcada para recibir"; break;
    }
    return QString::number(n) + QLatin1Char(' ') + QLatin1String(que);
}

QString RestoConteo(const ConteoTabla& t)
{
    QStringList motivos;
    // Motives with a zero count are skipped, and the rest keep enum order. When none remain, the
    // parenthesis is dropped: "0 omitidos".
    for (int m = 0; m < CantidadMotivosOmision; ++m)
        if (t.OmitidosPor[size_t(m)] > 0)
            motivos << TextoOmision(MotivoOmision(m), t.OmitidosPor[size_t(m)]);
    const QString omitidos =
        motivos.isEmpty() ? QString() : QStringLiteral(" (") + motivos.join(QStringLiteral(", ")) + QLatin1Char(')');
    const QString cualquiera =
        t.InsertadosOActualizados == 0
            ? QString()
            : QStringLiteral("%1 insertados o actualizados (desconocido cuántos de cada uno), ").arg(t.InsertadosOActualizados);
    // Example: InsertadosOActualizados 2, NoGrabados 1 and everything else 0 gives "2 insertados o
    // actualizados (desconocido cuántos de cada uno), 0 sin cambios, 0 omitidos, 0 rechazados, 1
    // no grabados (...)".
    QString resto = cualquiera + QStringLiteral("%1 sin cambios, %2 omitidos%3, %4 rechazados")
                                     .arg(t.SinCambios)
                                     .arg(t.Omitidos)
                                     .arg(omitidos)
                                     .arg(t.Rechazados);
    if (t.NoGrabados > 0)
        resto += QStringLiteral(", ") + TextoNoGrabados(t.NoGrabados);
    return resto;
}

QString TextoNoGrabados(qint64 n, bool masculino)
{
    return QStringLiteral("%1 %2 (quedan para la proxima recepcion del paquete)")
        .arg(n)
        .arg(masculino ? QStringLiteral("no grabados") : QStringLiteral("no grabadas"));
}

QStringList ResumenConteos(const std::vector<ConteoTabla>& conteos)
{
    QStringList lineas;
    for (const ConteoTabla& t : conteos) {
        // Tables whose totals are all zero get no line; OmitidosPor is not looked at. The name is
        // printed unescaped, since these lines are plain text.
        if (t.Leidos == 0 && t.Insertados == 0 && t.Actualizados == 0 && t.InsertadosOActualizados == 0 &&
            t.SinCambios == 0 && t.Omitidos == 0 && t.Rechazados == 0 && t.NoGrabados == 0)
            continue;
        lineas << QStringLiteral("  %1: %2 leidos, %3 insertados, %4 actualizados, %5")
                      .arg(t.Tabla)
                      .arg(t.Leidos)
                      .arg(t.Insertados)
                      .arg(t.Actualizados)
                      .arg(RestoConteo(t));
    }
    return lineas;
}
