/*
 * Reads and writes key/value rows of the configuration table in the business or statistics
 * database. Leer and Grabar hold the query logic and take the connection as a parameter. The
 * public functions only choose the connection, the routine name used in error reports, and where a
 * write failure goes. The table name comes from gTablaConfiguracion, which is filled on first use
 * when blank.
 */
#include "ConfiguracionTabla.h"

#include "AvisoError.h"
#include "Configuracion.h"
#include "DB_Dll.h"
#include "Esperas.h"
#include "LogError.h"
#include "Pasos.h"
#include "TextoSql.h"
#include "Utilidades.h"

namespace {

// A blank name is replaced and stored, so later calls and gTablaConfiguracion itself see
// "TA_CONFIGURACION".
QString TablaConfiguracion()
{
    if (gTablaConfiguracion.trimmed().isEmpty())
        gTablaConfiguracion = QStringLiteral("TA_CONFIGURACION");
    return gTablaConfiguracion;
}

QString Leer(DB_Dll& db, const QString& rutina, const QString& clave, QString& aux)
{
    QString resultado;
    QString sql;
    ado::Recordset rs;
    // A step stops the read only when ConAviso reports Abortado; any other outcome goes on to the
    // next step.
    auto paso = [&](const std::function<void()>& f) { return ConAviso(rutina, f) != Paso::Abortado; };
    // Closes the recordset, swallowing any ErrorVB from the close, and gives "" so an aborted read
    // never returns a partial value.
    auto salir = [&] {
        try {
            db.CierraRecordset(rs);
        } catch (const ErrorVB&) {
        }
        return QString();
    };
    if (!paso([&] { sql = SentenciaLecturaConfiguracion(clave); }))
        return salir();
    if (!paso([&] { db.AbrirRecordset(sql, rs, nullptr, 0, 1, -1, true); }))
        return salir();
    if (!paso([&] {
            // No row gives " " as the value and an empty aux, which callers read as off or 0.
            if (rs.BOF_()) {
                resultado = QStringLiteral(" ");
                aux.clear();
            } else {
                resultado = gUtil->NuloATexto(rs.Fields("Valor").Value());
                aux = gUtil->NuloATexto(rs.Fields("ValorAux").Value());
            }
        }))
        return salir();
    if (!paso([&] { db.CierraRecordset(rs); }))
        return salir();
    // Applied after the recordset is closed: a blank or Null THEME, or a missing one read as " ",
    // gives "1".
    if (clave.compare(QLatin1String("THEME"), Qt::CaseInsensitive) == 0 && resultado.trimmed().isEmpty())
        resultado = QStringLiteral("1");
    return resultado;
}

// `falla` given: the refusal comes back there instead of going to the log.
bool Grabar(DB_Dll& db, const QString& rutina, const QString& clave, const Valor& valor, const QString& aux,
            bool politicaNegocio, const QString& grupo, bool recortar, QString* falla = nullptr)
{
    // Each step that fails is skipped and the next runs; the failure is told once, below.
    Pasos paso(rutina, Pasos::Regla::OmitirFallidos, false);
    QString sql = QStringLiteral("select * from ") + TablaConfiguracion() +
                  QStringLiteral(" with(nolock) where CLAVE = ") + LiteralSql(Valor::Texto(clave));
    ado::Recordset rs;
    // Every step runs even if an earlier one failed, so the close step still runs after a failed
    // open; the failures are counted in paso.
    paso([&] { db.AbrirRecordset(sql, rs, &db.gCnn, 2, 3, -1, true); });
    paso([&] {
        // With no existing row a new one is inserted; otherwise the first matching row is edited.
        if (rs.BOF_())
            rs.AddNew();
        else
            rs.MoveFirst();
    });
    paso([&] {
        const QString texto = gUtil->NuloATexto(valor);
        rs.Fields("Grupo") = Valor::Texto(grupo);
        rs.Fields("Clave") = Valor::Texto(clave.trimmed().toUpper());
        rs.Fields("Valor") = Valor::Texto(recortar ? texto.trimmed() : texto);
        rs.Fields("PoliticaNegocio") = Valor::Booleano(politicaNegocio);
        // An empty aux leaves ValorAux alone, so an existing row keeps its own auxiliary value.
        if (!aux.isEmpty())
            rs.Fields("ValorAux") = Valor::Texto(aux.trimmed());
    });
    paso([&] { rs.Update(); });
    paso([&] { db.CierraRecordset(rs); });
    if (paso.Fallidos() == 0)
        return true;
    // Only the last failure is reported, even when several steps failed.
    const ErrorVB& e = *paso.UltimoError();
    // Keys written one after the other into a database another connection keeps locked: the
    // lock is told once by the loop's caller, the other keys counted.
    if (ado::AvisoDeBloqueos* bloqueos = falla ? nullptr : ado::AvisoDeBloqueos::Activo(rutina); bloqueos && !bloqueos->Decir(e))
        return false;
    const QString texto =
        MensajeError(e.Numero(), e.Descripcion() + QStringLiteral(" (clave ") + clave.trimmed() + QStringLiteral(")"));
    if (falla)
        *falla = texto;
    else
        LineaLogError(ArchivoLogErrores(), rutina, texto, 0);
    return false;
}

} // namespace

QString SentenciaLecturaConfiguracion(const QString& clave)
{
    QString sql = QStringLiteral("select VALOR, valoraux from ") + TablaConfiguracion() +
                  QStringLiteral(" with(nolock) where CLAVE = ") + LiteralSql(Valor::Texto(clave.trimmed()));
    const QString recortada = clave.trimmed();
    // For these two keys the whole statement is upper-cased, including the table name and the
    // quoted key, so "[fecha desde]" is looked up as "[FECHA DESDE]".
    if (recortada.compare(QLatin1String("[FECHA DESDE]"), Qt::CaseInsensitive) == 0 ||
        recortada.compare(QLatin1String("[FECHA HASTA]"), Qt::CaseInsensitive) == 0)
        sql = sql.toUpper();
    return sql;
}

QString Cfg(const QString& clave, QString& aux)
{
    if (!gDBPrincipal->gOpenFlag)
        return {};
    return Leer(*gDBPrincipal, QStringLiteral("Cfg"), clave, aux);
}

QString Cfg(const QString& clave)
{
    QString aux;
    return Cfg(clave, aux);
}

QString CfgQL(const QString& clave, QString& aux)
{
    return Leer(*gDBEstadisticas, QStringLiteral("CfgQL"), clave, aux);
}

QString CfgQL(const QString& clave)
{
    QString aux;
    return CfgQL(clave, aux);
}

bool GrabaDfg(const QString& clave, const Valor& valor, const QString& aux, bool politicaNegocio,
              const QString& grupo, bool recortar)
{
    return Grabar(*gDBPrincipal, QStringLiteral("GrabaDfg"), clave, valor, aux, politicaNegocio, grupo, recortar);
}

QString GrabaDfgSinLinea(const QString& clave, const Valor& valor)
{
    QString falla;
    // With falla set, Grabar neither consults the lock notice nor logs; the caller gets the
    // message text instead.
    Grabar(*gDBPrincipal, QStringLiteral("GrabaDfg"), clave, valor, {}, false, QStringLiteral("DATOS"), true, &falla);
    return falla;
}

bool GrabaCfgQL(const QString& clave, const Valor& valor, const QString& aux, bool politicaNegocio,
                const QString& grupo, bool recortar)
{
    return Grabar(*gDBEstadisticas, QStringLiteral("GrabaCfgQL"), clave, valor, aux, politicaNegocio, grupo,
                  recortar);
}
