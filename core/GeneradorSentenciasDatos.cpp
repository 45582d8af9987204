// The statement builders and the script runner that work on the business connection.
#include "AvisoError.h"
#include "DB_Dll.h"
#include "Esperas.h"
#include "GeneradorSentencias.h"
#include "InfoSistema.h"
#include "Mensajes.h"
#include "Programa.h"
#include "RutinasComunes.h"
#include "TextoSql.h"
#include "Utilidades.h"

namespace {

// Strips every '[' and ']' from `campo` in place, so "[Nombre]" becomes "Nombre"; callers rely on
// that change to `campo`, not on the returned copy.
QString SinCorchetes(QString& campo)
{
    campo.remove(QLatin1Char('[')).remove(QLatin1Char(']'));
    return campo;
}

// Digits with an optional leading "-", few enough to stay exact through a double.
bool EsEnteroCorto(const QString& texto)
{
    // A lone "-" fails the size test (1 <= 1), as does "". "-123" passes with three digits, while
    // "1.5" and "+5" fail on their non-digit character.
    const qsizetype desde = texto.startsWith(QLatin1Char('-')) ? 1 : 0;
    if (texto.size() <= desde || texto.size() - desde > 15)
        return false;
    for (qsizetype i = desde; i < texto.size(); ++i)
        if (texto[i] < QLatin1Char('0') || texto[i] > QLatin1Char('9'))
            return false;
    return true;
}

} // namespace

// Reads the field's ADO type from `rs` to choose the literal and its format marker, then queues
// both through AgregarCampoValor. Text, boolean and date fields keep the "'" marker; numeric and
// currency fields get "@" and pass `valor` through unchanged.
void AgregarCampoPorTipo(ado::Recordset& rs, QString& campo, const QString& valor, bool reiniciar)
{
    SinCorchetes(campo);
    const ado::Field& f = rs.Fields(campo);
    const long tipo = f.Type();
    QString literal = valor;
    QString formato = QStringLiteral("'");
    if (EsTipoTextoAdo(tipo)) {
        // Blank text becomes the literal NULL. Fields defined shorter than 30 go through
        // FormatoCodigo at their defined size; longer ones are only trimmed.
        if (valor.trimmed().isEmpty())
            literal = QStringLiteral("NULL");
        else
            literal = f.DefinedSize() < 30 ? gUtil->FormatoCodigo(valor, int(f.DefinedSize())) : valor.trimmed();
    } else if (EsTipoNumericoAdo(tipo)) {
        formato = QStringLiteral("@");
    } else if (EsTipoBooleanoAdo(tipo)) {
        // Any text TextoABooleano reads as true is written as "1", anything else as "0".
        literal = TextoABooleano(valor, true) ? QStringLiteral("1") : QStringLiteral("0");
    } else if (EsTipoMonedaAdo(tipo)) {
        formato = QStringLiteral("@");
    } else if (EsTipoFechaAdo(tipo)) {
        // Text that EsFecha rejects becomes NULL; a valid date is kept exactly as written.
        if (!EsFecha(valor))
            literal = QStringLiteral("NULL");
    }
    AgregarCampoValor(campo, literal, formato, reiniciar);
}

void AsignarCampo(ado::Recordset& rs, QString& campo, const QString& texto)
{
    SinCorchetes(campo);
    AsignarCampo(rs.Fields(campo), texto);
}

// Sets the field's value directly, following the same type cases as AgregarCampoPorTipo but with
// typed values instead of SQL literals.
void AsignarCampo(ado::Field& f, const QString& texto)
{
    const long tipo = f.Type();
    if (EsTipoTextoAdo(tipo)) {
        const QString ajustado =
            f.DefinedSize() < 30 ? gUtil->FormatoCodigo(texto, int(f.DefinedSize())) : texto.trimmed();
        // The test runs on the adjusted text, so a value that FormatoCodigo leaves blank also
        // stores a null.
        f = ajustado.trimmed().isEmpty() ? Valor::Nulo() : Valor::Texto(ajustado);
    } else if (EsTipoNumericoAdo(tipo)) {
        if (EsEnteroCorto(texto)) {
            // The usual case, exact without the trip through the currency type's rounding.
            f = Valor::Entero(texto.toLongLong());
            return;
        }
        // The number its literal stands for: four decimals at most, as the currency type
        // rounds it, and a whole number when no decimal is left.
        const Moneda m = Moneda::DesdeDoble(NumeroInicial(texto));
        // For example, "3.00" fails EsEnteroCorto on its '.'. It scales to 30000, which divides
        // evenly by 10000, so it is stored as Entero(3). "2.5" scales to 25000, leaves a remainder
        // and is stored as Doble(2.5).
        f = m.escalado % 10000 == 0 ? Valor::Entero(m.escalado / 10000) : Valor::Doble(m.ADoble());
    } else if (EsTipoBooleanoAdo(tipo)) {
        f = Valor::Booleano(TextoABooleano(texto, true));
    } else if (EsTipoMonedaAdo(tipo)) {
        f = Valor::DeMoneda(gUtil->ANumero(texto));
    } else if (EsTipoFechaAdo(tipo)) {
        const std::optional<QDateTime> fecha = FechaDeTexto(texto);
        f = fecha ? Valor::Fecha(*fecha) : Valor::Nulo();
    } else {
        // Any type not matched above receives the raw text.
        f = Valor::Texto(texto);
    }
}

// Wraps the statements in one transaction script and runs it, then reads the connection's error
// list. It rolls back and records to AUX_ERR on failure, and commits otherwise. Each stage goes
// through ConAviso, and an aborted stage returns at once.
void GActualizarDatoScript(const QStringList& sentencias, bool& fallo, long& numeroError, bool toleraDuplicado,
                           bool toleraRestriccion, QString& script, QString& descripcion, bool mostrarMensaje)
{
    fallo = false;
    const QString texto = ScriptTransaccion(sentencias);
    // An empty script runs nothing: `fallo` is false and `numeroError` keeps the caller's value.
    if (texto.isEmpty())
        return;
    DB_Dll& db = *gDBPrincipal;
    const QString rutina = QStringLiteral("GActualizarDatoScript");
    long numero = 0;
    QString mensaje;
    auto paso = [&](const std::function<void()>& f) { return ConAviso(rutina, f) != Paso::Abortado; };
    // Native 2627 counts as tolerated only with `toleraDuplicado`, and 547 only with
    // `toleraRestriccion`.
    const auto tolerado = [&](long nativo) { return (toleraDuplicado && nativo == 2627) || (toleraRestriccion && nativo == 547); };

    if (!paso([&] {
            script = texto;
            // What the caller tolerates it answers itself: no failure of the run's own.
            const ado::RechazoPrevisto previsto([&](const ado::Error& e) { return tolerado(e.NativeError); });
            db.EjecutaConsultaSQL(texto);
        }))
        return;
    if (!paso([&] {
            ado::Errors& errores = db.gCnn.Errors();
            if (errores.Count() == 0)
                return;
            // The reported number is always the first error's, even when a later one differs.
            numero = errores.Item(0).NativeError;
            fallo = true;
            // With several errors the last one is left out, as the database's own summary
            // repeats the first.
            const long lineas = errores.Count() == 1 ? 1 : errores.Count() - 1;
            // A native code of 0 is none (SQLite, a lock wait): the description alone says it.
            for (long i = 0; i < lineas; ++i)
                mensaje += (errores.Item(i).NativeError == 0 ? QString()
                                                             : QString::number(errores.Item(i).NativeError) + QStringLiteral(" : ")) +
                           errores.Item(i).Description + QStringLiteral("\r\n");
            descripcion = mensaje;
            // A tolerated error keeps `fallo` true, so the transaction still rolls back. Only the
            // message is emptied, which means no box is shown and AUX_ERR gets an empty
            // description.
            if (tolerado(numero)) {
                descripcion = errores.Item(0).Description;
                mensaje.clear();
            }
            // Cleared so later readers of the connection's list do not take these errors for their
            // own.
            errores.Clear();
        }))
        return;
    if (fallo) {
        if (!paso([&] { db.EjecutaConsultaSQL(QStringLiteral("ROLLBACK TRANSACTION")); }))
            return;
        if (!paso([&] {
                QString proceso;
                GrabarAuxErr(script, proceso, numero, mensaje);
            }))
            return;
        if (!paso([&] {
                if (!mensaje.trimmed().isEmpty() && mostrarMensaje)
                    MsgBox(mensaje, vbCritical + vbOKOnly, QStringLiteral("Aviso al Operador!"));
            }))
            return;
    } else if (!paso([&] { db.EjecutaConsultaSQL(QStringLiteral("COMMIT TRANSACTION")); })) {
        return;
    }
    // Reached only when every stage ran; an abort leaves the caller's `numeroError` untouched.
    numeroError = numero;
}

// Opens a one-row recordset on AUX_ERR only to get an updatable cursor with the table's fields,
// then appends one row. An empty `proceso` is filled with the program's name and written back to
// the caller.
void GrabarAuxErr(const QString& script, QString& proceso, long numeroError, const QString& descripcion)
{
    if (proceso.isEmpty())
        proceso = NombrePrograma();
    DB_Dll& db = *gDBPrincipal;
    ado::Recordset rs;
    try {
        QString sql = QStringLiteral("select  top 1 * from AUX_ERR  with(nolock) ");
        db.AbrirRecordset(sql, rs, nullptr, 2, 3);
        rs.AddNew();
        rs.Fields("Proceso") = Valor::Texto(proceso);
        rs.Fields("fecha") = Valor::Texto(FormatearFecha(QDateTime::currentDateTime(), FormatoFechaHora()));
        rs.Fields("Error") = Valor::Entero(numeroError);
        // Only the description is cut to 250 characters; the script is stored whole.
        rs.Fields("Descripcion") = Valor::Texto(gUtil->Recortar(descripcion, 250));
        rs.Fields("sql") = Valor::Texto(script);
        rs.Fields("PC") = Valor::Texto(gSistema->NombrePC());
        rs.Fields("Usuario") = Valor::Texto(gDBPrincipal->gUsuario);
        rs.Update();
    } catch (const ErrorVB&) {
        // Recording a failure must never become a failure of its own.
    }
    // Runs after an error in the block as well, so the recordset is always closed.
    db.CierraRecordset(rs);
}

int MensajeErrorGrabacion(const ErrorVB& error, const QString& descripcionCampo)
{
    const QString crlf = QStringLiteral("\r\n");
    const QString conversion = QStringLiteral("Verifique las siguientes opciones: ") + crlf + crlf +
                               QStringLiteral("1) Ha ingresado letras donde debe ingresar numeros") + crlf + crlf +
                               QStringLiteral("2) Debe ingresar una fecha y el formato es incorrecto") + crlf + crlf +
                               QStringLiteral("En el campo: ") + descripcionCampo;
    // This number is judged on the raised error itself, before the connection's list is consulted.
    if (error.Numero() == 3421) {
        MsgBox(conversion, vbCritical, QStringLiteral("Error en conversion de datos"));
        return 0;
    }
    ado::Errors& errores = gDBPrincipal->gCnn.Errors();
    if (errores.Count() > 0) {
        const ado::Error primera = errores.Item(0);
        const QString detalle = QStringLiteral("Descripcion del Error: ") + QString::number(primera.NativeError) +
                                QStringLiteral(" - ") + primera.Description;
        bool mostrada = true;
        switch (primera.NativeError) {
        case 1010:
            MsgBox(conversion, vbCritical, QStringLiteral("Error en conversion de datos "));
            break;
        case 515:
            MsgBox(detalle, vbCritical, QStringLiteral("Error en conversion de datos - NULOS NO PERMITIDO"));
            break;
        case 2627:
            MsgBox(detalle + crlf + crlf +
                       QStringLiteral("La grabacion se ha cancelado... Cambie el campo principal e intente grabar "
                                      "nuevamente"),
                   vbCritical, QStringLiteral("Clave Duplicada"));
            break;
        default:
            mostrada = false;
        }
        // Errors are cleared only when one of the boxes above was shown. Other codes stay on the
        // connection for AvisoError to report.
        if (mostrada) {
            errores.Clear();
            return 0;
        }
    }
    const int r = AvisoError(error, 18, QStringLiteral("Actualizar Datos"));
    // Any answer other than Abort, Retry or Ignore is returned as 0, the same value as a handled
    // error.
    return r == vbAbort || r == vbRetry || r == vbIgnore ? r : 0;
}

// A closed connection, or a failure while reading its dialect, leaves the statement as given; only
// a confirmed Oracle dialect rewrites it.
QString AdaptarSQLOracle(const QString& sentencia)
{
    ado::Connection& cn = gDBPrincipal->gCnn;
    if (cn.State() != ado::adStateOpen)
        return sentencia;
    bool oracle = false;
    try {
        oracle = cn.Dialecto() == ado::Motor::Oracle;
    } catch (const ErrorVB&) {
    }
    return oracle ? AdaptarSQLOracleTexto(sentencia) : sentencia;
}
