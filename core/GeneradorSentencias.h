#pragma once

#include <QString>
#include <QStringList>

#include <vector>

// INSERT and UPDATE statements built from column/value pairs, for writers that do not go
// through a recordset.

// One pending pair: the column as it stands in the statement, and the value as a ready SQL
// literal or the keyword Null.
struct CampoValor {
    QString Campo;
    QString Valor;
};

// The program-wide list of pairs for the next statement; one statement is collected at a time.
extern std::vector<CampoValor> gCamposValores;

// Appends one pair. `reiniciar` first cuts the list back to this single pair. A value that is
// "NULL" in any letter case becomes the keyword Null; any other becomes the literal of
// LiteralSql with `formato` ("'" quoted text with apostrophes doubled, "@" a number with a "."
// decimal mark). The value is stored as given: O'Brien stays O'Brien.
void AgregarCampoValor(const QString& campo, const QString& valor,
                       const QString& formato = QStringLiteral("'"), bool reiniciar = false);

// Builds one statement from every pair, first to last, and appends it and then one empty
// element to `sentencias`; unless `conservarPares`, the pairs are cut back to a single empty
// pair. With `actualizar`: "UPDATE t SET a = 1,b = 'x' " + condition, where a condition without
// the word WHERE first gets " WHERE " in front (also in the caller's variable); otherwise
// "INSERT INTO t (a,b) VALUES (1,'x')". Table, columns and condition come from the program's
// own code and stand as written.
void ArmarSentencia(std::vector<CampoValor>& pares, QStringList& sentencias, const QString& tabla,
                    bool actualizar, QString& condicion, bool conservarPares = false);

// The non-blank statements joined as one script: "BEGIN TRANSACTION " CR CR, then each
// statement preceded by CR, then CR. Empty when every statement is blank.
QString ScriptTransaccion(const QStringList& sentencias);

// The two T-SQL forms rewritten for Oracle: a lone "LEN" becomes "LENGTH"; a statement holding
// "top " loses the TOP clause before its "*" and gets " WHERE ROWNUM <= n" at its end (error 5
// when no "*" follows). Any other statement is returned as it is.
QString AdaptarSQLOracleTexto(const QString& sentencia);

// ---- On the business connection ----

class ErrorVB;
namespace ado {
class Recordset;
class Field;
}

// The pair of a column of an open recordset, with the literal chosen from the column's type:
// text (blank gives Null; under 30 characters fitted with FormatoCodigo, else trimmed), number
// and currency "@", Boolean "1"/"0" quoted, date quoted when the value reads as one (else Null),
// anything else quoted. Square brackets are removed from the column name, also in `campo`.
void AgregarCampoPorTipo(ado::Recordset& rs, QString& campo, const QString& valor, bool reiniciar = false);

// Sets a column of the current row of an updatable recordset from text, by the column's type
// (the package importer's field setter). Brackets are removed from `campo`. Errors raise.
void AsignarCampo(ado::Recordset& rs, QString& campo, const QString& texto);
// The same for a field already found.
void AsignarCampo(ado::Field& f, const QString& texto);

// Runs the non-blank statements as one transaction on gDBPrincipal. On a failure it rolls back,
// records the script in AUX_ERR and, unless tolerated or `mostrarMensaje` is off, shows the
// database's messages. `fallo`, `numeroError` (native code of the first error, 0 when clean),
// `script` and `descripcion` tell the caller. An all-blank list runs nothing and leaves the
// outputs as they were.
void GActualizarDatoScript(const QStringList& sentencias, bool& fallo, long& numeroError,
                           bool toleraDuplicado, bool toleraRestriccion, QString& script,
                           QString& descripcion, bool mostrarMensaje = true);

// One AUX_ERR row for a failed script; `proceso` empty becomes the program's name (also in the
// caller's variable). Fails silently.
void GrabarAuxErr(const QString& script, QString& proceso, long numeroError, const QString& descripcion);

// Explains a failed save to the operator; 3, 4 or 5 when the general error box was asked and
// answered Abort, Retry or Ignore, else 0.
int MensajeErrorGrabacion(const ErrorVB& error, const QString& descripcionCampo);

// AdaptarSQLOracleTexto on an Oracle business connection; any other returns the statement.
QString AdaptarSQLOracle(const QString& sentencia);
