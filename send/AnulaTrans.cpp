/*
 * Walks TablasAnulacion in order and, for each table, opens the rows marked with the transmission
 * number read-only and resets them one by one through a keyed UPDATE built by SentenciaReinicio.
 * MV_APLICACION is handled differently: its marks are rows of AUX_MV_APLICACION_TR, which are
 * deleted per application. A table that cannot be opened, a statement the connection reports an
 * error for, or a row with no key values goes to a shared Fallas tally instead of stopping the
 * loop; a table missing from the database is only logged. The MV_TRANSMISIONES header row is
 * flagged only when that tally stays at zero.
 */
#include "AnulaTrans.h"

#include "ClavesTabla.h"
#include "DB_Dll.h"
#include "Dll_Display.h"
#include "ErrorVB.h"
#include "Esperas.h"
#include "LogError.h"
#include "Mensajes.h"
#include "Pasos.h"
#include "TextoSql.h"

#include <QCoreApplication>

namespace {

const QString kTitulo = QStringLiteral("Anulando Transmision...");

// Text columns are quoted whatever the value holds. A date value, or a date-looking text in a date
// column, is rewritten in TextoFecha form. Other text is quoted, and everything else goes
// unquoted. Example: Doble 0.1 becomes 0.10000000000000001, which parses back to the same double.
QString LiteralClave(const Valor& v, long tipo)
{
    if (EsTipoTextoAdo(tipo))
        return LiteralSql(v, QStringLiteral("'"));
    // Dates go in the suite's own day-first form, which every back end of the program reads.
    if (v.EsFecha())
        return QLatin1Char('\'') + TextoFecha(v.Fecha()) + QLatin1Char('\'');
    // Text in a date column that EsFecha rejects is quoted as it stands.
    if (const QString* t = v.SiTexto()) {
        if (EsTipoFechaAdo(tipo) && EsFecha(*t))
            return QLatin1Char('\'') + TextoFecha(AFecha(*t)) + QLatin1Char('\'');
        return LiteralSql(v, QStringLiteral("'"));
    }
    switch (v.tipo()) {
    case Valor::Tipo::Booleano:
        return v.Booleano() ? QStringLiteral("1") : QStringLiteral("0");
    case Valor::Tipo::Doble:
        // Seventeen digits give back the stored double exactly, so equality holds.
        return QString::number(v.Doble(), 'g', 17);
    default:
        return v.Texto();   // whole numbers and currency: digits with "." whatever the locale
    }
}

// What kept the header from being flagged: the first failure is named to the user, every
// one goes to the error log.
struct Fallas {
    QString primera;
    int cantidad = 0;

    // cantidad++ == 0 holds only on the first call, so primera keeps the first text while later
    // calls only raise the count and reach the log.
    void Anotar(const QString& texto)
    {
        if (cantidad++ == 0)
            primera = texto;
        LineaLogError(ArchivoLogErrores(), QStringLiteral("AnulaTransmision"), texto, 0);
    }
};

// Detenido comes only from a Cancel in ReiniciarTabla; failures still return Siguiente so the
// remaining tables are tried.
enum class Fin { Siguiente, Detenido };

QString Posicion(long fila, long total)
{
    return QString::number(fila) + QStringLiteral(" de ") + QString::number(total);
}

// The rows of `tabla` marked with the transmission, opened read-only; nullopt when the table
// cannot be read (a missing table only logged, since it holds no marks to undo).
std::optional<ado::Recordset> FilasMarcadas(const QString& tabla, const QString& sql, Fallas& fallas)
{
    try {
        const ado::RechazoPrevisto sinTabla([](const ado::Error& e) { return e.Number == ado::err::TablaNoExiste; });
        ado::Recordset rs;
        // A static cursor, so that RecordCount gives the total shown in each "fila de total"
        // position.
        rs.Open(gDBPrincipal->SS_TSinonimos(sql), gDBPrincipal->gCnn, ado::adOpenStatic, ado::adLockReadOnly);
        return rs;
    } catch (const ErrorVB& e) {
        const QString texto = tabla + QStringLiteral(": ") + MensajeError(e.Numero(), e.Descripcion());
        if (e.Numero() == ado::err::TablaNoExiste)
            LineaLogError(ArchivoLogErrores(), QStringLiteral("AnulaTransmision"), texto, 0);
        else
            fallas.Anotar(texto);
        return std::nullopt;
    }
}

// The application records of the transmission. Deleting by application and transmission
// leaves the records of the application's other transmissions, which still stand.
void BorrarAplicaciones(qint32 nro, Fallas& fallas)
{
    const QString tabla = QStringLiteral("MV_APLICACION");
    auto rs = FilasMarcadas(tabla,
                            QStringLiteral("SELECT * FROM AUX_MV_APLICACION_TR WHERE TRANSMISION = ") + QString::number(nro),
                            fallas);
    if (!rs)
        return;
    try {
        const long total = rs->RecordCount();
        long fila = 0;
        // The cancel flag is never read in this loop: once started, the application records are
        // deleted in full.
        bool cancelado = false;
        for (; !rs->EOF_(); rs->MoveNext()) {
            ++fila;
            gDisplay->CartelMostrar(cancelado, Valor(tabla), Valor(Posicion(fila, total)));
            const ado::Field& id = rs->Fields(QStringLiteral("IdAplicacion"));
            // Statement failures are read from the connection's Errors collection after each row,
            // not thrown; each one is tallied with its position, e.g. "MV_APLICACION 3 de 10:
            // ...".
            gDBPrincipal->EjecutaConsultaSQL(QStringLiteral("DELETE FROM AUX_MV_APLICACION_TR WHERE IDAPLICACION = ") +
                                             LiteralClave(id.Value(), id.Type()) +
                                             QStringLiteral(" AND TRANSMISION = ") + QString::number(nro));
            if (gDBPrincipal->gCnn.Errors().Count() > 0)
                fallas.Anotar(tabla + QStringLiteral(" ") + Posicion(fila, total) + QStringLiteral(": ") +
                              gDBPrincipal->gCnn.Errors().Item(0).Description);
        }
    } catch (const ErrorVB& e) {
        fallas.Anotar(tabla + QStringLiteral(": ") + MensajeError(e.Numero(), e.Descripcion()));
    }
}

// The keys of the current row: the first six ClavesTabla names, or the row's first column
// when the table has none listed.
std::vector<ClaveFila> ClavesDeFila(const QString& tabla, ado::Recordset& rs)
{
    const Claves nombres = ClavesTabla(tabla);
    std::vector<ClaveFila> claves;
    // Six key slots. Empty names after the first are skipped, and an empty first slot falls back
    // to column 0. Example: keys named only in slots 0 and 2 yield two ClaveFila.
    for (int i = 0; i < 6; ++i) {
        QString nombre = nombres[size_t(i)];
        if (i == 0 && nombre.isEmpty())
            nombre = rs.Fields(0L).Name();
        if (nombre.isEmpty())
            continue;
        // The brackets are stripped only for the field lookup; ClaveFila keeps the bracketed name
        // for the SQL.
        const ado::Field& campo = rs.Fields(SinCorchetes(nombre));
        claves.push_back({nombre, campo.Value(), campo.Type()});
    }
    return claves;
}

Fin ReiniciarTabla(const QString& tabla, qint32 nro, Fallas& fallas)
{
    auto rs = FilasMarcadas(tabla,
                            QStringLiteral("SELECT * FROM ") + tabla + QStringLiteral(" WHERE TRANSMISION = ") +
                                QString::number(nro),
                            fallas);
    if (!rs)
        return Fin::Siguiente;
    try {
        const long total = rs->RecordCount();
        long fila = 0;
        for (; !rs->EOF_(); rs->MoveNext()) {
            ++fila;
            // Lets the progress window repaint and take a Cancel click between rows.
            QCoreApplication::processEvents();
            bool cancelado = false;
            gDisplay->CartelMostrar(cancelado, Valor(tabla), Valor(Posicion(fila, total)));
            // Stopping here leaves rows of this table and of every later one still marked; the
            // caller then leaves the header unflagged.
            if (cancelado)
                return Fin::Detenido;
            QCoreApplication::processEvents();
            const auto sentencia = SentenciaReinicio(tabla, ClavesDeFila(tabla, *rs), nro);
            QString falla;
            // A row whose keys are all null is left unchanged but counted as a failure, so the
            // header stays unflagged.
            if (!sentencia) {
                falla = QStringLiteral("sin valores de clave");
            } else {
                gDBPrincipal->EjecutaConsultaSQL(*sentencia);
                if (gDBPrincipal->gCnn.Errors().Count() > 0)
                    falla = gDBPrincipal->gCnn.Errors().Item(0).Description;
            }
            if (!falla.isEmpty()) {
                gDisplay->CartelMostrar(cancelado, Valor(tabla), Valor(Posicion(fila, total)),
                                        Valor(QStringLiteral("Error al actualizar registro ") + QString::number(fila)));
                fallas.Anotar(tabla + QStringLiteral(" registro ") + Posicion(fila, total) + QStringLiteral(": ") +
                              falla.trimmed());
            }
            QCoreApplication::processEvents();
        }
    } catch (const ErrorVB& e) {
        fallas.Anotar(tabla + QStringLiteral(": ") + MensajeError(e.Numero(), e.Descripcion()));
    }
    return Fin::Siguiente;
}

} // namespace

const QStringList& TablasAnulacion()
{
    static const QStringList tablas = {
        "MV_ASIENTOS",       "MV_ASIENTOSCCOSTO", "MV_APLICACION",     "V_MA_PRECIOS",     "V_MA_ARTICULOS",
        "MA_CUENTAS",        "MA_CUENTASADIC",    "V_TA_VENDEDORES",   "V_TA_MOTIVOCPRA",  "V_TA_MOTIVOVTA",
        "V_TA_CPRA_VTA",     "V_TA_PERCEPCION",   "V_TA_CATEGORIA",    "TA_ESTADOS",       "V_TA_BANCOS",
        "TA_PAISES",         "TA_TIPODOCUMENTO",  "TA_COMPROBANTES",   "V_TA_CPTE",        "MV_EJERCICIOS",
        "TA_CONFIGURACION",  "TA_CCOSTO",         "V_MV_CPTEACCIONES", "V_MV_CPTE",        "V_MV_CPTEINSUMOS",
        "V_MV_CPTETAREAS",   "V_MV_CPTETERCEROS", "V_MV_CPTE_OBSERV",  "C_MV_CPTE",        "C_MV_CPTEINSUMOS",
        "C_MV_CPTETAREAS",   "C_MV_CPTE_OBSERV",  "V_MV_STOCK"};
    return tablas;
}

QString CondicionClave(const ClaveFila& clave)
{
    // A null key needs IS NULL, since "= NULL" matches no row in SQL.
    if (clave.valor.EsNulo())
        return clave.nombre + QStringLiteral(" IS NULL");
    return clave.nombre + QStringLiteral(" = ") + LiteralClave(clave.valor, clave.tipoAdo);
}

std::optional<QString> SentenciaReinicio(const QString& tabla, const std::vector<ClaveFila>& claves,
                                         qint32 NroTransmision)
{
    QStringList condiciones;
    bool algunValor = false;
    for (const ClaveFila& c : claves) {
        algunValor = algunValor || !c.valor.EsNulo();
        condiciones << CondicionClave(c);
    }
    // All keys null gives nullopt. With keys A null and B = 5, the conditions are "A IS NULL AND B
    // = 5".
    if (!algunValor)
        return std::nullopt;
    // Example: V_MV_CPTE, key NRO = 12, transmission 45 gives "UPDATE V_MV_CPTE SET TRANSMISION =
    // 0 WHERE NRO = 12 AND TRANSMISION = 45". The trailing condition leaves alone a row whose mark
    // changed since it was read.
    return QStringLiteral("UPDATE ") + tabla + QStringLiteral(" SET TRANSMISION = 0 WHERE ") +
           condiciones.join(QStringLiteral(" AND ")) + QStringLiteral(" AND TRANSMISION = ") +
           QString::number(NroTransmision);
}

bool AnulaTransmision(qint32 NroTransmision, const QString& TipoTransmision)
{
    // A retransmission marks the unsent rows it exports like any send, so it is undone the
    // same way; only its own register row is flagged.
    const QString tipo = TipoTransmision.trimmed().toUpper();
    // " r " passes after trimming and upper-casing. Any other kind returns false before any table
    // is touched.
    if (tipo != QLatin1String("T") && tipo != QLatin1String("R"))
        return false;
    Fallas fallas;
    for (const QString& tabla : TablasAnulacion()) {
        // A window of its own per table: a Cancel pressed earlier does not carry over.
        gDisplay->CartelCerrar();
        gDisplay->CartelInicio(kTitulo, true);
        bool cancelado = false;
        gDisplay->CartelMostrar(cancelado, Valor(tabla));
        // Application records are deleted rather than reset, and that pass cannot be stopped by
        // Cancel.
        if (tabla == QLatin1String("MV_APLICACION")) {
            BorrarAplicaciones(NroTransmision, fallas);
        } else if (ReiniciarTabla(tabla, NroTransmision, fallas) == Fin::Detenido) {
            gDisplay->CartelCerrar();
            return false;
        }
        gDisplay->CartelCerrar();
    }

    bool anulada = false;
    // Example: with three failures the message names the first and adds "(y 2 fallas más, ver el
    // registro de errores)".
    if (fallas.cantidad > 0) {
        // Rows still marked under a header flagged cancelled would never be sent again.
        MsgBox(QStringLiteral("La transmisi\u00f3n ") + QString::number(NroTransmision) +
                   QStringLiteral(" no se anul\u00f3: ") + fallas.primera +
                   (fallas.cantidad > 1 ? QStringLiteral(" (y ") + QString::number(fallas.cantidad - 1) +
                                              QStringLiteral(" fallas m\u00e1s, ver el registro de errores)")
                                        : QString()) +
                   QStringLiteral(". Se ofrecer\u00e1 anularla nuevamente."),
               vbOKOnly + vbExclamation, QString());
    } else {
        // The normalized tipo picks the register row of that kind only.
        gDBPrincipal->EjecutaConsultaSQL(QStringLiteral("update MV_TRANSMISIONES set anulado = 1 where transmision = ") +
                                         QString::number(NroTransmision) + QStringLiteral(" and tipo = '") + tipo +
                                         QStringLiteral("'"));
        const ado::Errors& errores = gDBPrincipal->gCnn.Errors();
        // A header that could not be flagged returns false even though every mark was reset, so
        // the send is offered again.
        if (errores.Count() > 0)
            MsgBox(errores.Item(0).Description, vbOKOnly, QString());
        else
            anulada = true;
    }
    gDisplay->CartelCerrar();
    return anulada;
}
