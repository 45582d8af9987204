/*
 * Opens the program's ADO connections and keeps them usable, runs statements and lookups on them,
 * and checks or extends their schema; the four global instances share this code, and many methods
 * reach gDBPrincipal for its user, server, password and error box whichever instance runs. Almost
 * every step goes through Correr, which repeats, skips or abandons it according to the answer to a
 * failure box: retry, ignore, or anything else. Before a statement runs it is rewritten by table
 * routing (SS_TSinonimos) and then, on Oracle, translated (ORACLE_Dicc). A statement that fails
 * leaves its error in the connection's Errors collection for the caller, instead of throwing.
 * gOpenFlag is shared state: opening and reconnection set it, and DatosTabla reads it to tell
 * whether the connection could be used.
 */
#include "DB_Dll.h"
#include "Programa.h"

#include "Carpetas.h"
#include "Enrutado.h"
#include "LogError.h"
#include "Mensajes.h"
#include "Oracle.h"
#include "Sentencias.h"
#include "Terminar.h"
#include "TextoSql.h"
#include "ValoresGlobales.h"

#include <QCoreApplication>
#include <QFileInfo>

ObjetoGlobal<DB_Dll> gDBPrincipal;
ObjetoGlobal<DB_Dll> gDBEstadisticas;
ObjetoGlobal<DB_Dll> gDBRemota;
ObjetoGlobal<DB_Dll> gDBConsultas;

// The dialog that asks for database, server, user and password; while it is unset, PedirConexion
// refuses without asking.
std::function<bool(DB_Dll::DatosConexion&)> DB_Dll::PedirDatosConexion;

namespace {

constexpr auto CI = Qt::CaseInsensitive;

// What a failed step leads to: the operator's answer 4 runs it again, 5 goes on with the
// next step, any other leaves the routine.
enum class Decision { Repetir, Seguir, Salir };

// Only vbRetry repeats and only vbIgnore goes on; every other answer leaves, including the 0 that
// TratamientoErrores returns for error number 0.
Decision SegunRespuesta(int respuesta)
{
    return respuesta == vbRetry ? Decision::Repetir : respuesta == vbIgnore ? Decision::Seguir : Decision::Salir;
}

// Runs one step of a routine; a failure is handed to `tratar`. False: the routine leaves.
template <class Paso, class Tratar>
bool Correr(Paso&& paso, Tratar&& tratar)
{
    // No retry limit: the step runs again for as long as the handler answers Repetir. Only ErrorVB
    // is caught; any other exception leaves the routine untouched.
    for (;;) {
        try {
            paso();
            return true;
        } catch (const ErrorVB& e) {
            switch (tratar(e)) {
            case Decision::Repetir: continue;
            case Decision::Seguir: return true;
            case Decision::Salir: return false;
            }
        }
    }
}

// A null or empty value reads as an empty string, so callers can parse or compare it without a
// separate null check.
QString TextoDe(const Valor& v)
{
    return v.EsNuloOVacio() ? QString() : v.Texto();
}

// The lookups' own box.
int AvisoAlOperador(const ErrorVB& e)
{
    // Abort, Retry and Ignore with the error text; the button pressed goes to SegunRespuesta.
    return MsgBox(e.Descripcion(), vbAbortRetryIgnore + vbCritical, QStringLiteral("Aviso al Operador"));
}

// QLERR.LOG in the program folder: the log when gLogErr is blank, and always the log for accepted
// truncations.
QString RutaLogPrograma()
{
    return EnCarpeta(CarpetaPrograma(), QStringLiteral("QLERR.LOG"));
}

// The script runner's access to an Oracle connection.
class EjecutorConexion : public EjecutorOracle {
public:
    // Holds a reference: the connection must outlive the runner, which EjecutaScriptOracle makes
    // on its own stack.
    EjecutorConexion(ado::Connection& cn, QString log) : cn_(cn), log_(std::move(log)) {}

    long Ejecutar(const QString& sentencia) override
    {
        long filas = 0;
        cn_.Execute(sentencia, &filas);
        return filas;
    }
    // Only asks whether a first row exists; a forward-only, read-only cursor is enough, and it is
    // closed at once.
    bool HayFilas(const QString& consulta) override
    {
        ado::Recordset rs;
        rs.Open(consulta, cn_, ado::adOpenForwardOnly, ado::adLockReadOnly);
        const bool hay = !rs.EOF_();
        rs.Close();
        return hay;
    }
    void Comenzar() override { cn_.BeginTrans(); }
    void Confirmar() override { cn_.CommitTrans(); }
    void Deshacer() override { cn_.RollbackTrans(); }
    int CantidadErrores() override { return int(cn_.Errors().Count()); }
    long NumeroPrimerError() override { return cn_.Errors().Item(0).Number; }
    void LimpiarErrores() override { cn_.Errors().Clear(); }
    // Every note of the script runner becomes a line of the error log under the routine name
    // EjecutaScriptOracle.
    void Anotar(const QString& nota) override { LineaLogError(log_, QStringLiteral("EjecutaScriptOracle"), nota, 0); }

private:
    ado::Connection& cn_;
    QString log_;
};

} // namespace

// True only for one or two error entries whose first native code is 8152, and a statement without
// "TRANS" anywhere in it, case-insensitively and even inside a longer word: 2 entries, 8152,
// "UPDATE x SET y=1" gives true; the same with "BEGIN TRANS" gives false, and 3 entries gives
// false.
bool EsTruncamientoTolerado(long entradas, long nativoPrimera, const QString& sql)
{
    return (entradas == 1 || entradas == 2) && nativoPrimera == 8152 && !sql.contains(QLatin1String("TRANS"), CI);
}

DB_Dll::DB_Dll() = default;
DB_Dll::~DB_Dll() = default;

// ---------------------------------------------------------------- opening

QString DB_Dll::CadenaDeMiembros() const
{
    return CadenaServidor(gServidor, gDBName, gUsuario, gUserPassWord, gExtended);
}

bool DB_Dll::PedirConexion()
{
    // Starts from the current members, so the dialog shows them; plataforma 0 means a SQL Server
    // choice unless the dialog changes it.
    DatosConexion datos{gDBName, gServidor, gUsuario, gUserPassWord, 0};
    const bool acepta = PedirDatosConexion && Mensajes::ModoActual() != Mensajes::Modo::Desatendido &&
                        PedirDatosConexion(datos);
    // The flag follows the answer: a refusal, an unattended run or a missing dialog all leave
    // gOpenFlag false.
    gOpenFlag = acepta;
    if (!acepta)
        return false;
    gDBName = datos.base;
    gServidor = datos.servidor;
    gUsuario = datos.usuario;
    gUserPassWord = datos.clave;
    // Any positive platform chooses the Oracle provider and marks the server with one leading '#':
    // "srv" becomes "#srv", "#srv" stays as it is.
    if (datos.plataforma > 0) {
        gProveedor = QStringLiteral("OraOLEDB.Oracle.1");
        if (!gServidor.contains(QLatin1Char('#')))
            gServidor.prepend(QLatin1Char('#'));
    } else {
        gProveedor = QStringLiteral("SQLOLEDB");
    }
    return true;
}

void DB_Dll::OpenServerADODB(bool PideParametrosSQL, long lCursor, const QString& ConnString, bool ValidaAdmin,
                             bool MuestraError)
{
    // Closing and reopening on "object already open" happens at most once; a second such error
    // falls through to the ordinary handling below.
    bool cerradoUnaVez = false;
    // Set before any attempt: the handler clears it on each path that gives up.
    gOpenFlag = true;
    if (gProveedor.isEmpty())
        gProveedor = pSQLOLEDB();
    // A blank or whitespace-only string is replaced by one built from the members; when parameters
    // are asked for, the dialog's data replace it again.
    gConnString = ConnString.trimmed().isEmpty() ? CadenaDeMiembros() : ConnString;
    if (PideParametrosSQL) {
        if (!PedirConexion())
            return;
        gConnString = CadenaDeMiembros();   // the dialog's data win over a given string
    }

    // Order of handling: already open, then silent failure when MuestraError is false, then the
    // provider's first error with a Yes/No box, then a bare description.
    auto tratar = [&](const ErrorVB& e) {
        if (e.Numero() == ado::err::ObjetoAbierto && !cerradoUnaVez) {
            cerradoUnaVez = true;
            try {
                gCnn.Close();
            } catch (const ErrorVB&) {
            }
            return Decision::Repetir;
        }
        if (!MuestraError) {
            gOpenFlag = false;
            return Decision::Salir;
        }
        // Yes clears the errors, asks for the connection data again and reopens with the new
        // string; No, the unattended answer, leaves with the flag false.
        if (gCnn.Errors().Count() > 0) {
            const ado::Error primera = gCnn.Errors().Item(0);
            DB_Dll& principal = *gDBPrincipal;
            Mensajes::OpcionesCaja opciones;
            opciones.respuestaDesatendida = vbNo;   // Yes means "try again"
            const QString texto =
                Mensajes::ModoActual() == Mensajes::Modo::Desatendido
                    ? MensajeErrorConexionDesatendida(primera.SQLState, primera.Number, primera.Description,
                                                      primera.NativeError, gDBName, gServidor)
                    : MensajeErrorConexion(primera.SQLState, primera.Number, primera.Description,
                                           primera.NativeError, NombrePrograma(), principal.gServidor,
                                           principal.gUsuario);
            const int r = MsgBox(texto, vbYesNo + vbCritical, QStringLiteral(" Error de Conexion a Base de Datos"), opciones);
            if (r != vbYes) {
                gOpenFlag = false;
                return Decision::Salir;
            }
            gCnn.Errors().Clear();
            if (!PedirConexion())
                return Decision::Salir;
            gConnString = CadenaDeMiembros();
            return Decision::Repetir;
        }
        MsgBox(e.Descripcion());
        // Without a provider error there was nothing to retry; the flag must not claim a
        // connection that did not open.
        gOpenFlag = gCnn.State() == ado::adStateOpen;
        return Decision::Salir;
    };

    if (!Correr([&] {
            gCnn.SetCursorLocation(int(lCursor));
            gCnn.Open(gConnString);
        }, tratar))
        return;
    // Without validation every user counts as administrator and no database is selected.
    if (!ValidaAdmin) {
        gEsAdmin = true;
        return;
    }
    // A blank database name ends here: no database is selected and gEsAdmin keeps whatever value
    // it had.
    if (gDBName.trimmed().isEmpty())
        return;
    if (!Correr([&] { gCnn.SetDefaultDatabase(gDBName); }, tratar))
        return;
    bool hayUsuarios = false;
    if (!Correr([&] { hayUsuarios = gDBPrincipal->ExisteTablaDB(QStringLiteral("TA_USUARIOS")); }, tratar))
        return;
    // A database without TA_USUARIOS leaves gEsAdmin unchanged.
    if (!hayUsuarios)
        return;
    if (!MuestraError) {
        gEsAdmin = true;
        return;
    }
    Valor administrador;
    // Reads the Administrador column of the ta_usuarios row whose nombre is the login user,
    // trimmed, with failures ignored.
    if (!Correr([&] {
            administrador = DatosTabla(QStringLiteral("ta_usuarios"), gUsuario, QStringLiteral("Administrador"),
                                       QStringLiteral("nombre"), Valor(8), QString(), true, false);
        }, tratar))
        return;
    // Admin only when NumeroInicial gives 1 for that text; a missing row or a null column gives
    // empty text first.
    gEsAdmin = NumeroInicial(TextoDe(administrador)) == 1;
}

// Reopens gCnn with its own connection string and the principal's user and password. The flag
// stays false until the end, so any step that gives up reports the connection as lost.
void DB_Dll::ReintentaConectar()
{
    gOpenFlag = false;
    auto tratar = [&](const ErrorVB& e) {
        gOpenFlag = false;
        // An unreachable server leaves without a box, so that RecuperarConexion asks the operator
        // itself.
        if (e.Numero() == ado::err::FalloGeneral)   // the server cannot be reached: the caller asks
            return Decision::Salir;
        return SegunRespuesta(TratamientoErrores(e, Valor(), Valor(QStringLiteral("AbrirRecordset"))));
    };
    // The value 5 is the command timeout, in seconds, for the statements that follow the reopen.
    if (!Correr([&] { gCnn.SetCommandTimeout(5); }, tratar))
        return;
    // Closing an already closed connection is swallowed, so a connection that dropped can still be
    // reopened; any other close error goes to the handler.
    if (!Correr([&] {
            try {
                gCnn.Close();
            } catch (const ErrorVB& e) {
                if (e.Numero() != ado::err::ObjetoCerrado)
                    throw;
            }
        }, tratar))
        return;
    if (!Correr([&] {
            DB_Dll& principal = *gDBPrincipal;
            gCnn.Open(gCnn.ConnectionString(), principal.gUsuario, principal.gUserPassWord);
        }, tratar))
        return;
    // A failure the operator chose to pass over leaves the connection closed.
    gOpenFlag = gCnn.State() == ado::adStateOpen;
}

// Opens an Access file, asking for it while the name is blank. The loop ends only on success, on a
// cancelled file dialog or password, or on an unlisted error shown in a box.
void DB_Dll::OpenLocalADODB(const QString& ConnString, const QString& CadenaID, const QString& CadenaPWD)
{
    auto pedirArchivo = [&] {
        CmdDlg.Titulo = QStringLiteral("Buscar Base de Datos");
        CmdDlg.Filtro = QStringLiteral("Base de Datos de Microsoft Access |*.MDB");
        CmdDlg.Abrir();
        if (CmdDlg.Cancelado != 0)
            return false;
        gDBName = CmdDlg.NombreArchivo;
        return true;
    };
    // Appended to the whole string, given or built; a new password replaces the old text instead
    // of adding to it.
    QString agregado;   // the password text of a protected file
    bool pedir = gDBName.trimmed().isEmpty();
    for (;;) {
        if (pedir && !pedirArchivo())
            return;
        const QString cadena = (ConnString.isEmpty() ? CadenaJet(gProveedor, gDBName, CadenaID, gUsuario, CadenaPWD,
                                                                  gUserPassWord, gExtended)
                                                     : ConnString) +
                               agregado;
        try {
            gCnn.Open(cadena);
            gConnString = cadena;
            return;
        } catch (const ErrorVB& e) {
            const QString estado = gCnn.Errors().Count() > 0 ? gCnn.Errors().Item(0).SQLState : QString();
            // Any of these three states asks for the file again and retries with the new name.
            if (estado == QLatin1String("3024") || estado == QLatin1String("3051") || estado == QLatin1String("3044")) {
                pedir = true;
                continue;
            }
            // This state asks for a password: with gIgnoraPassWord true the login password is
            // reused without asking, otherwise the operator types one.
            if (estado == QLatin1String("3031")) {
                bool ignora = false;
                try {
                    ignora = !gIgnoraPassWord.EsNuloOVacio() && gIgnoraPassWord.Booleano();
                } catch (const ErrorVB&) {
                }
                if (ignora) {
                    agregado = QStringLiteral("Jet OLEDB:Database Password=") + gUserPassWord + QStringLiteral(";");
                } else {
                    const QString clave = InputBox(QStringLiteral("ingrese el password:"), QStringLiteral("Password Access"));
                    // An empty or cancelled answer would ask for ever in a run nobody attends.
                    if (clave.isEmpty())
                        return;
                    agregado = QStringLiteral(" Jet OLEDB:Database Password=") + clave + QStringLiteral(";");
                }
                // After a password the file is asked for again only when no name is known.
                pedir = gDBName.trimmed().isEmpty();
                continue;
            }
            MsgBox(QString::number(e.Numero()) + QStringLiteral("  ") + e.Descripcion(), vbCritical);
            return;
        }
    }
}

// ---------------------------------------------------------------- recordsets and statements

bool DB_Dll::EsOracle()
{
    // A closed connection, or a failure to read the dialect, counts as not Oracle, so callers can
    // ask at any time.
    if (gCnn.State() != ado::adStateOpen)
        return false;
    try {
        return gCnn.Dialecto() == ado::Motor::Oracle;
    } catch (const ErrorVB&) {
        return false;
    }
}

// Two silent reconnections come first, then a Yes/No box before each further try. Unattended runs
// answer Yes to the first three boxes (preguntas 0, 1 and 2) and No to the fourth, so they try at
// most five times before the failure is logged and TerminarPrograma(1) is called.
void DB_Dll::RecuperarConexion(const ErrorVB& error)
{
    ReintentaConectar();
    if (gOpenFlag)
        return;
    ReintentaConectar();
    if (gOpenFlag)
        return;
    for (int preguntas = 0;; ++preguntas) {
        DB_Dll& principal = *gDBPrincipal;
        Mensajes::OpcionesCaja opciones;
        opciones.respuestaDesatendida = preguntas < 3 ? vbYes : vbNo;   // unattended: three tries
        const int r = MsgBox(MensajeConexionPerdida(principal.gDBName, principal.gServidor), vbYesNo + vbCritical,
                             QStringLiteral("AVISO AL OPERADOR"), opciones);
        if (r != vbYes) {
            LineaLogError(RutaLogErrores(), QStringLiteral("AbrirRecordset"),
                          MensajeError(error.Numero(), error.Descripcion()), r);
            TerminarPrograma(1);
        }
        ReintentaConectar();
        if (gOpenFlag)
            return;
    }
}

void DB_Dll::AbrirRecordset(QString& SentenciaSQL, ado::Recordset& Lrcs, ado::Connection* Conexionactiva,
                            long CursorType, long LockType, long Options, bool ConvOracle)
{
    // Options has no effect here; the statement is always converted for Oracle unless ConvOracle
    // says otherwise.
    Q_UNUSED(Options);
    AbrirConValores(SentenciaSQL, {}, Lrcs, Conexionactiva, CursorType, LockType, ConvOracle);
}

void DB_Dll::AbrirRecordset(QString& SentenciaSQL, const std::vector<Valor>& parametros, ado::Recordset& Lrcs,
                            ado::Connection* Conexionactiva, long CursorType, long LockType)
{
    AbrirConValores(SentenciaSQL, parametros, Lrcs, Conexionactiva, CursorType, LockType, true);
}

// SentenciaSQL is rewritten in place: the caller sees the routed text, and the Oracle translation
// is applied only to the text that is opened, never written back.
void DB_Dll::AbrirConValores(QString& SentenciaSQL, const std::vector<Valor>& parametros, ado::Recordset& Lrcs,
                             ado::Connection* Conexionactiva, long CursorType, long LockType, bool ConvOracle)
{
    auto tratar = [&](const ErrorVB& e) {
        // A lost connection is reopened before the box, so that Retry runs the step again on a
        // usable connection.
        if ((e.Numero() == ado::err::FalloGeneral || e.Numero() == ado::err::ConexionInvalida) && gCnn.Errors().Count() > 0)
            RecuperarConexion(e);   // back only with the connection usable again
        return SegunRespuesta(TratamientoErrores(e, Valor(), Valor(QStringLiteral("AbrirRecordset"))));
    };
    if (!Correr([&] { CierraRecordset(Lrcs); }, tratar))
        return;
    if (!Correr([&] { SentenciaSQL = SS_TSinonimos(SentenciaSQL); }, tratar))
        return;
    // The last step's outcome is not checked: when it is given up, the recordset stays closed, as
    // CierraRecordset left it.
    Correr([&] {
        const QString texto = ConvOracle && EsOracle() ? ORACLE_Dicc(SentenciaSQL) : SentenciaSQL;
        Lrcs.Open(texto, Conexionactiva ? *Conexionactiva : gCnn, parametros, int(CursorType), int(LockType));
    }, tratar);
}

ado::Recordset DB_Dll::AbrirRecordset(QString SentenciaSQL, long CursorType, long LockType)
{
    ado::Recordset rs;
    AbrirRecordset(SentenciaSQL, rs, nullptr, CursorType, LockType);
    return rs;
}

// A closed recordset is left as it is. A pending edit blocks Close: it is cancelled, Close is
// tried again, those errors are ignored and the caller goes on.
void DB_Dll::CierraRecordset(ado::Recordset& LrcsTemp)
{
    Correr([&] {
        if (LrcsTemp.State() != ado::adStateClosed)
            LrcsTemp.Close();
    }, [&](const ErrorVB& e) {
        if (e.Numero() == ado::err::OperacionNoPermitida) {   // an edit is pending: drop it
            try {
                LrcsTemp.CancelUpdate();
            } catch (const ErrorVB&) {
            }
            try {
                if (LrcsTemp.State() != ado::adStateClosed)
                    LrcsTemp.Close();
            } catch (const ErrorVB&) {
            }
            return Decision::Seguir;
        }
        return SegunRespuesta(TratamientoErrores(e, Valor(), Valor(QStringLiteral("CierraRecordset"))));
    });
}

// Returns true and clears Errors only for a truncation that EsTruncamientoTolerado accepts, so a
// caller that reads Errors sees success. The logged statement has "\r\n", "\r" and "\n" each
// turned into a space, so "A\r\nB" logs as "A B" on one line.
bool DB_Dll::ToleraTruncamiento(const QString& sql)
{
    ado::Errors& errores = gCnn.Errors();
    if (errores.Count() == 0 || !EsTruncamientoTolerado(errores.Count(), errores.Item(0).NativeError, sql))
        return false;
    // Truncated text is accepted as the suite always did, but no longer silently.
    QString sentencia = sql;
    sentencia.replace(QLatin1String("\r\n"), QLatin1String(" ")).replace(QLatin1Char('\r'), QLatin1Char(' '))
        .replace(QLatin1Char('\n'), QLatin1Char(' '));
    LineaLogError(RutaLogPrograma(), QStringLiteral("EjecutaConsultaSQL"),
                  MensajeError(errores.Item(0).NativeError, errores.Item(0).Description) +
                      QStringLiteral(" Sentencia: ") + sentencia,
                  0);
    errores.Clear();
    return true;
}

void DB_Dll::EjecutarSentencia(QString& sql, long* registros, ado::Recordset* Lrcs,
                               const std::vector<Valor>* parametros, bool remota)
{
    try {
        // Routing or stripping the admin mark is chosen by RuteaAlEjecutar, and the result is
        // written back into the caller's sql.
        sql = RuteaAlEjecutar(sql) ? SS_TSinonimos(sql) : QuitarMarcaAdmin(sql);
        // Oracle statements without parameters go through the script runner; registros may be
        // null, so a local variable receives the count.
        if (EsOracle() && !parametros) {
            long local = 0;
            EjecutaScriptOracle(sql, registros ? *registros : local);
        } else {
            const QString texto = EsOracle() ? ORACLE_Dicc(sql) : sql;
            ado::Recordset rs = parametros ? gCnn.Execute(texto, *parametros, registros) : gCnn.Execute(texto, registros);
            if (Lrcs)
                *Lrcs = rs;
        }
        // Also checks after success: an error entry left without a throw is judged the same way.
        ToleraTruncamiento(sql);
    } catch (const ErrorVB& e) {
        // Callers learn the outcome from Errors only: a failure the layer raised without an
        // entry (a closed connection) must not read as success.
        if (gCnn.Errors().Count() == 0)
            gCnn.Errors().Agregar({e.Numero(), e.Descripcion(), e.Fuente(), e.EstadoSql(), e.CodigoNativo()});
        // A statement that is not remote fails silently: the caller reads the failure from Errors.
        if (ToleraTruncamiento(sql) || !remota)
            return;
        const long n = e.Numero();
        // Remote statements also stay silent for these error numbers and for any text containing
        // "TRANS"; the rest get a box.
        if (n == ado::err::FalloGeneral || n == ado::err::ViolacionIntegridad || n == ado::err::TablaNoExiste ||
            n == ado::err::ErroresEnComando || sql.contains(QLatin1String("TRANS"), CI))
            return;
        MsgBox(e.Descripcion(), vbCritical, QStringLiteral("Aviso al operador!!!"));
    }
}

void DB_Dll::EjecutaConsultaSQL(QString& SentenciaSQL, long* RecordsAffected, ado::Recordset* Lrcs)
{
    EjecutarSentencia(SentenciaSQL, RecordsAffected, Lrcs, nullptr, false);
}

void DB_Dll::EjecutaConsultaSQL(const QString& SentenciaSQL, long* RecordsAffected)
{
    // The copy lets a constant statement be routed, since EjecutarSentencia rewrites its argument.
    QString sql = SentenciaSQL;
    EjecutarSentencia(sql, RecordsAffected, nullptr, nullptr, false);
}

void DB_Dll::EjecutaConsultaSQL(QString& SentenciaSQL, const std::vector<Valor>& parametros, long* RecordsAffected)
{
    EjecutarSentencia(SentenciaSQL, RecordsAffected, nullptr, &parametros, false);
}

DB_Dll::ConsultaPreparada DB_Dll::PrepararConsultaSQL(const QString& SentenciaSQL)
{
    ConsultaPreparada c;
    c.original = SentenciaSQL;
    try {
        // Routing happens once, at preparation; each run then reuses the routed, prepared
        // statement.
        c.ruteada = RuteaAlEjecutar(SentenciaSQL) ? SS_TSinonimos(SentenciaSQL) : QuitarMarcaAdmin(SentenciaSQL);
        // Oracle's statements are translated at each run, as they always were.
        if (EsOracle())
            return c;
        // lista stays false on Oracle or on any failure, and then every run takes the ordinary
        // path from the original text.
        c.sentencia = gCnn.Preparar(c.ruteada);
        c.lista = true;
    } catch (const ErrorVB&) {
        // Each run meets the failure again, where it is recorded as usual.
    }
    return c;
}

void DB_Dll::EjecutaConsultaSQL(const ConsultaPreparada& consulta, const std::vector<Valor>& parametros,
                                long* RecordsAffected)
{
    // Unprepared: routed again at each run and recorded the way EjecutarSentencia records a
    // statement that is not remote.
    if (!consulta.lista) {
        QString sql = consulta.original;
        EjecutarSentencia(sql, RecordsAffected, nullptr, &parametros, false);
        return;
    }
    try {
        gCnn.Execute(consulta.sentencia, parametros, RecordsAffected);
        ToleraTruncamiento(consulta.ruteada);
    } catch (const ErrorVB& e) {
        // As EjecutarSentencia records a failure of a statement that is not remote.
        if (gCnn.Errors().Count() == 0)
            gCnn.Errors().Agregar({e.Numero(), e.Descripcion(), e.Fuente(), e.EstadoSql(), e.CodigoNativo()});
        ToleraTruncamiento(consulta.ruteada);
    }
}

// The only overload that passes remota true, so its failures can raise a box.
void DB_Dll::EjecutaConsultaRSQL(QString& SentenciaSQL, long* RecordsAffected, ado::Recordset* Lrcs)
{
    EjecutarSentencia(SentenciaSQL, RecordsAffected, Lrcs, nullptr, true);
}

// ---------------------------------------------------------------- lookups

bool DB_Dll::BuscarFila(const QString& consulta, ado::Connection& cn, ado::Recordset* Lrcs, bool soloLectura,
                        bool reescribir)
{
    // hay stays false whenever a step is given up. With Lrcs, the caller's recordset is reopened
    // and left open on the found row; without it, a recordset of its own is opened and closed.
    bool hay = false;
    QString sql = consulta;
    auto tratar = [](const ErrorVB& e) { return SegunRespuesta(AvisoAlOperador(e)); };
    // reescribir routes the text; the Oracle translation is applied only on the path without Lrcs.
    if (reescribir && !Correr([&] { sql = SS_TSinonimos(sql); }, tratar))
        return hay;
    if (Lrcs) {
        if (!Correr([&] {
                if (Lrcs->State() != ado::adStateClosed)
                    Lrcs->Close();
            }, tratar))
            return hay;
        if (!Correr([&] {
                if (soloLectura)
                    Lrcs->Open(sql, cn, ado::adOpenForwardOnly, ado::adLockReadOnly);
                else
                    Lrcs->Open(sql, cn);
            }, tratar))
            return hay;
        // Just after opening, BOF false means the result has at least one row.
        Correr([&] { hay = !Lrcs->BOF_(); }, tratar);
        return hay;
    }
    ado::Recordset propio;
    if (!Correr([&] { propio.Open(reescribir ? ORACLE_Dicc(sql) : sql, cn, ado::adOpenForwardOnly, ado::adLockReadOnly); },
                tratar))
        return hay;
    if (!Correr([&] { hay = !propio.BOF_(); }, tratar))
        return hay;
    Correr([&] { propio.Close(); }, tratar);
    return hay;
}

bool DB_Dll::ExisteEnTabla(const QString& Tabla, const QString& ValorBuscado, const QString& Campo,
                           ado::Recordset* Lrcs, const Valor& Tipodato, const QString& Condicion, bool SoloLectura)
{
    // Searches this instance's connection with routing, while the ST variant below searches the
    // principal's connection without it.
    return BuscarFila(SentenciaExisteEnTabla(Tabla, ValorBuscado, Campo, Tipodato, Condicion), gCnn, Lrcs,
                      SoloLectura, true);
}

bool DB_Dll::ExisteEnTablaST(const QString& Tabla, const QString& ValorBuscado, const QString& Campo,
                             ado::Recordset* Lrcs, const Valor& Tipodato, const QString& Condicion, bool SoloLectura)
{
    return BuscarFila(SentenciaExisteEnTablaST(Tabla, ValorBuscado, Campo, Tipodato, Condicion),
                      gDBPrincipal->gCnn, Lrcs, SoloLectura, false);
}

Valor DB_Dll::DatosTabla(const QString& Tabla, const QString& ValorBuscado, const QString& CampoDevuelto,
                         const QString& Campo, const Valor& Tipodato, const QString& Condicion, bool UsaTrim,
                         bool IgnoraError)
{
    // Starts as an empty string, which is also the answer when no row is found.
    QString sql = SentenciaDatosTabla(Tabla, ValorBuscado, Campo, Tipodato, Condicion, UsaTrim);
    Valor resultado{QString()};
    bool fallo = false;
    auto tratar = [&](const ErrorVB& e) {
        if (IgnoraError) {
            fallo = true;
            return Decision::Salir;
        }
        return SegunRespuesta(AvisoAlOperador(e));
    };
    ado::Recordset rs;
    // AbrirRecordset retries and reconnects by itself; a flag left false by a failed reconnection
    // returns a null Valor, which is not the same as an empty string.
    AbrirRecordset(sql, rs, nullptr, ado::adOpenForwardOnly, ado::adLockReadOnly, -1, true);
    if (!gOpenFlag)
        return Valor();
    // With IgnoraError a failure leaves at once and yields an empty string; otherwise the
    // operator's box decides.
    if (!Correr([&] {
            resultado = rs.BOF_() ? Valor(QString()) : Valor(TextoDe(rs.Fields(CampoDevuelto).Value()));
        }, tratar))
        return fallo ? Valor(QString()) : resultado;
    if (!Correr([&] {
            if (rs.State() != ado::adStateClosed)
                rs.Close();
        }, tratar))
        return fallo ? Valor(QString()) : resultado;
    return resultado;
}

// No error handling: an ErrorVB from opening or reading reaches the caller. The third argument is
// not used; no row leaves r empty.
Valor DB_Dll::BuscaUltimoCodigo(const QString& QueTabla, const QString& QueCampo, const Valor&,
                                const QString& Condicion)
{
    ado::Recordset rs;
    rs.Open(SentenciaBuscaUltimoCodigo(QueTabla, QueCampo, Condicion), gCnn, ado::adOpenForwardOnly, ado::adLockReadOnly);
    Valor r;
    if (!rs.EOF_())
        r = Valor(NumeroInicial(TextoDe(rs.Fields("MAYOR").Value())));
    rs.Close();
    return r;
}

Valor DB_Dll::BuscaMaximo(const QString& QueTabla, const QString& QueCampo, const Valor& Tipo, QString* Condicion)
{
    long codigo = 0;
    // Type code 7 keeps the column's own value, or an empty string for null; any other type is
    // reduced to its leading number.
    const bool comoValor = CodigoTipoAdo(Tipo, codigo) && codigo == 7;
    QString condicion = Condicion ? *Condicion : QString();
    // V_MA_ARTICULOS keeps codes beginning with "0" apart: one more run without them. Only one:
    // when every code begins with "0" the second answer does too.
    for (int vuelta = 0;; ++vuelta) {
        ado::Recordset rs;
        rs.Open(SentenciaBuscaMaximo(QueTabla, QueCampo, condicion), gCnn, ado::adOpenForwardOnly, ado::adLockReadOnly);
        Valor r;
        QString texto;
        if (!rs.EOF_()) {
            const Valor& v = rs.Fields("MAYOR").Value();
            texto = TextoDe(v);
            r = comoValor ? (v.EsNuloOVacio() ? Valor(QString()) : v) : Valor(NumeroInicial(texto));
        }
        rs.Close();
        // Only the first answer is checked: when V_MA_ARTICULOS gives a trimmed value starting
        // with '0', the condition is extended, written back to the caller's Condicion, and the
        // second answer is returned whatever it is.
        if (vuelta == 0 && QueTabla.compare(QLatin1String("V_MA_ARTICULOS"), CI) == 0 &&
            texto.trimmed().startsWith(QLatin1Char('0'))) {
            condicion = CondicionSinCeroInicial(condicion);
            if (Condicion)
                *Condicion = condicion;
            continue;
        }
        return r;
    }
}

// As BuscaUltimoCodigo, with the MENOR column; its errors also reach the caller.
Valor DB_Dll::BuscaMinimo(const QString& QueTabla, const QString& QueCampo, const Valor&, const QString& Condicion)
{
    ado::Recordset rs;
    rs.Open(SentenciaBuscaMinimo(QueTabla, QueCampo, Condicion), gCnn, ado::adOpenForwardOnly, ado::adLockReadOnly);
    Valor r;
    if (!rs.EOF_())
        r = Valor(NumeroInicial(TextoDe(rs.Fields("MENOR").Value())));
    rs.Close();
    return r;
}

// ---------------------------------------------------------------- schema

bool DB_Dll::ExisteTablaDB(const QString& Tabla)
{
    // Scans every table name of this instance's connection, trimmed and case-insensitive; failures
    // go to the principal's error box.
    DB_Dll& principal = *gDBPrincipal;
    auto tratar = [&](const ErrorVB& e) {
        return SegunRespuesta(principal.TratamientoErrores(e, Valor(), Valor(QStringLiteral("VerificaCampos"))));
    };
    ado::Recordset rs;
    bool hay = false;
    if (!Correr([&] { rs = gCnn.OpenSchema(ado::adSchemaTables); }, tratar))
        return false;
    Correr([&] {
        for (; !rs.EOF_(); rs.MoveNext())
            if (TextoDe(rs.Fields("TABLE_NAME").Value()).trimmed().compare(Tabla.trimmed(), CI) == 0) {
                hay = true;
                return;
            }
    }, tratar);
    return hay;
}

bool DB_Dll::ExisteCampoDB(const QString& Tabla, const QString& Campo)
{
    // The check is skipped, with the answer true, whenever the principal's provider name contains
    // ORACLE, whatever this instance's provider is.
    if (gDBPrincipal->gProveedor.contains(QLatin1String("ORACLE"), CI))
        return true;
    DB_Dll& principal = *gDBPrincipal;
    auto tratar = [&](const ErrorVB& e) {
        return SegunRespuesta(principal.TratamientoErrores(e, Valor(), Valor(QStringLiteral("VerificaCampos"))));
    };
    ado::Recordset rs;
    bool hay = false;
    if (!Correr([&] {
            // The columns asked for are restricted to the default database's catalog and the given
            // table name, then compared by name, trimmed and case-insensitive.
            rs = gCnn.OpenSchema(ado::adSchemaColumns, {Valor(gCnn.DefaultDatabase()), Valor(), Valor(Tabla), Valor()});
        }, tratar))
        return false;
    Correr([&] {
        for (; !rs.EOF_(); rs.MoveNext())
            if (TextoDe(rs.Fields("COLUMN_NAME").Value()).trimmed().compare(Campo.trimmed(), CI) == 0) {
                hay = true;
                return;
            }
    }, tratar);
    return hay;
}

void DB_Dll::AddField(const QString& Tabla, const QString& Campo, const QString& Tipo, bool PermiteNulos,
                      const Valor& ValorDefault)
{
    DB_Dll& principal = *gDBPrincipal;
    Correr([&] {
        // Run through EjecutaConsultaSQL, so a failed ALTER is left in Errors the same way as any
        // statement that is not remote.
        QString sql = SentenciaAddField(Tabla, Campo, Tipo, PermiteNulos, ValorDefault);
        EjecutaConsultaSQL(sql);
    }, [&](const ErrorVB& e) {
        return SegunRespuesta(principal.TratamientoErrores(e, Valor(), Valor(QStringLiteral("errAddField"))));
    });
}

bool DB_Dll::VerCampoDB(const QString& Tabla, const QString& Campo, bool Agregar, const QString& Tipo,
                        bool PermiteNulos, const Valor& ValorDefault)
{
    // The column is added only when the table exists, the column does not and Agregar is set; the
    // result is true in every case.
    if (ExisteTablaDB(Tabla) && !ExisteCampoDB(Tabla, Campo) && Agregar)
        AddField(Tabla, Campo, Tipo, PermiteNulos, ValorDefault);
    return true;
}

// ---------------------------------------------------------------- literals and names

QString DB_Dll::SQLValue(const Valor& v, const QString& Tipo) const { return LiteralSql(v, Tipo); }

namespace {
// False when the value cannot be turned into an ADO type code, whatever the test.
template <class Prueba>
bool ProbarTipo(const Valor& qtype, Prueba prueba)
{
    long codigo = 0;
    return CodigoTipoAdo(qtype, codigo) && prueba(codigo);
}
} // namespace

bool DB_Dll::adodate(const Valor& Qtype) const { return ProbarTipo(Qtype, EsTipoFechaAdo); }
bool DB_Dll::ADOText(const Valor& Qtype) const { return ProbarTipo(Qtype, EsTipoTextoAdo); }
bool DB_Dll::ADONumeric(const Valor& Qtype) const { return ProbarTipo(Qtype, EsTipoNumericoAdo); }
bool DB_Dll::ADOCurrency(const Valor& Qtype) const { return ProbarTipo(Qtype, EsTipoMonedaAdo); }
bool DB_Dll::ADOBoolean(const Valor& Qtype) const { return ProbarTipo(Qtype, EsTipoBooleanoAdo); }
QString DB_Dll::ADOComilla(const Valor& Qtype) const
{
    long codigo = 0;
    // Empty when the value gives no type code.
    return CodigoTipoAdo(Qtype, codigo) ? ComillaTipoAdo(codigo) : QString();
}
QString DB_Dll::stSTF(QString& rsName, short rnPart) const { return PartesNombre(rsName, rnPart); }
QString DB_Dll::AddBrackets(const QString& rObjName) const { return ConCorchetes(rObjName); }
QString DB_Dll::StripConnect(const QString& rsTblName) const { return SinConexion(rsTblName); }
QString DB_Dll::StripBrackets(const QString& rsObjName) const { return SinCorchetes(rsObjName); }
QString DB_Dll::StripOwner(QString& rsTblName) const { return SinPropietario(rsTblName); }
QString DB_Dll::StripFileName(const QString& rsFileName) const { return CarpetaDeRuta(rsFileName); }

// ---------------------------------------------------------------- Oracle and routing

QString DB_Dll::ORACLE_Dicc(const QString& Valor)
{
    // A connection that is not Oracle gets the text unchanged.
    return EsOracle() ? TraducirOracle(Valor) : Valor;
}

QString DB_Dll::FiltraSentenciaOracle(QString& sentencia)
{
    return ::FiltraSentenciaOracle(sentencia);
}

QString DB_Dll::EjecutaScriptOracle(QString& SentenciaSQL, long& RecordsAffected)
{
    // The runner writes its notes to this instance's error log; RecordsAffected is filled by the
    // runner, and the returned text is always empty.
    EjecutorConexion ejecutor(gCnn, RutaLogErrores());
    ::EjecutaScriptOracle(SentenciaSQL, RecordsAffected, ejecutor);
    return {};
}

QString DB_Dll::SS_TSinonimos(const QString& sql)
{
    OpcionesEnrutado opciones;
    // Administrators skip both program exceptions; the settings are read only when the text names
    // the table, case-insensitively.
    opciones.esAdmin = gEsAdmin;
    opciones.confidencialidad = gConfidencialidad;
    // The settings file is read only for a statement that names one of the two tables: this
    // runs for every query of an import.
    if (!gEsAdmin && sql.contains(QLatin1String("V_TA_DEPOSITO"), CI))
        opciones.excepcionDeposito = ProgramaEnLista(NombrePrograma(), ExcepcionesDeposito());
    if (!gEsAdmin && sql.contains(QLatin1String("V_TA_FAMILIAS"), CI))
        opciones.excepcionFamilias = ProgramaEnLista(NombrePrograma(), ExcepcionesFamilias());
    return RutearTablas(sql, opciones);
}

// ---------------------------------------------------------------- errors

QString DB_Dll::RutaLogErrores() const
{
    // A blank gLogErr falls back to QLERR.LOG in the program folder.
    return gLogErr.isEmpty() ? RutaLogPrograma() : gLogErr;
}

int DB_Dll::TratamientoErrores(const ErrorVB& CodErr, const Valor& Botones, const Valor& Rutina)
{
    const long numero = CodErr.Numero();
    const QString ruta = RutaLogErrores();
    const QString mensaje = MensajeError(numero, CodErr.Descripcion());
    const QString rutina = Rutina.EsNuloOVacio() ? QString() : Rutina.Texto();
    // Title example: source "ADODB" and routine "AbrirRecordset" give "ADODB - AbrirRecordset
    // Aviso al operador!!! - 5 ".
    const QString titulo = CodErr.Fuente() + (rutina.isEmpty() ? QString() : QStringLiteral(" - ") + rutina) +
                           QStringLiteral(" Aviso al operador!!! - 5 ");
    int estilo = vbAbortRetryIgnore + vbCritical;
    // A Botones value that cannot be read as an integer keeps Abort, Retry, Ignore.
    if (!Botones.EsNuloOVacio()) {
        try {
            estilo = int(Botones.Entero());
        } catch (const ErrorVB&) {
        }
    }
    // Error number 0 shows nothing and writes nothing; its 0 makes SegunRespuesta leave.
    if (numero == 0)
        return 0;
    Mensajes::OpcionesCaja opciones;
    opciones.sinLineaLog = true;   // the line goes to this log, below
    const int respuesta = MsgBox(mensaje, estilo, titulo, opciones);
    // The log line records the button pressed next to the message, after the box closes.
    LineaLogError(ruta, rutina, mensaje, respuesta);
    return respuesta;
}
