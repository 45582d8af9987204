/*
 * Carries out ADO's Connection over a session. Connection keeps its settings in Datos, and Open
 * resolves the string, opens a SQLite or ODBC link and stores a shared Sesion that every later
 * call reaches through Operar. The session runs a batch as it is on a server. Where Adapta holds,
 * it runs a list of adapted statements cached by text instead, handling transaction steps, guards
 * and procedures itself, and taking procedure bodies from PROCEDIMIENTOS. Before any write or
 * transaction step, streaming cursors on the link read their remaining rows. The session keeps its
 * own transaction depth and brings it back to zero whenever the engine has ended the transaction;
 * a fence (cerca) is tested before each outer commit. OpenSchema answers the tables and columns
 * schemas with in-memory rows built from each engine's catalogue.
 */
#include "Connection.h"

#include "CadenaConexion.h"
#include "ComentariosSql.h"
#include "Cursor.h"
#include "EnlaceOdbc.h"
#include "EnlaceSqlite.h"
#include "Esperas.h"
#include "Sesion.h"
#include "TiposSql.h"

#include <ErrorVB.h>

#include <QHash>

#include <algorithm>
#include <mutex>

#if INTERCAMBIO_CON_TSQL
#include "AdaptacionTSql.h"
#endif

namespace ado {

using detalle::FalloBD;
using detalle::AbreOCierraTransaccion;
using detalle::ComentarioAnidado;
using detalle::EsConsulta;
using detalle::Lanzar;
using detalle::TipoDeclarado;
using detalle::Operar;
using detalle::Resultado;
using detalle::Sesion;

namespace {

#if INTERCAMBIO_CON_TSQL
using ado::tsql::AdaptarLote;
using ado::tsql::Sentencia;
#else
// Without the adaptation unit the batch runs as plain SQLite SQL, one statement per ";" or
// line, transaction texts recognised.
struct Sentencia {
    enum class Clase { Sql, Comenzar, Confirmar, Deshacer, Procedimiento };
    Clase clase = Clase::Sql;
    QString sql;
    QStringList argumentos;
    QString guardia;
    bool guardiaNegada = false;
};

// Splits on ';', CR or LF outside single quotes, so no statement spans lines here; each piece is
// trimmed and empty ones are dropped. The class comes from the start of the uppercased,
// blank-collapsed text, so "begin   tran" counts as Comenzar. Only Sql, Comenzar, Confirmar and
// Deshacer result, and argumentos and guardia stay empty.
std::vector<Sentencia> AdaptarLote(const QString& tsql)
{
    std::vector<Sentencia> lista;
    QString actual;
    bool comilla = false;
    auto cerrar = [&] {
        const QString t = actual.trimmed();
        actual.clear();
        if (t.isEmpty())
            return;
        Sentencia s;
        const QString m = t.toUpper().simplified();
        if (m.startsWith(QLatin1String("BEGIN TRAN")))
            s.clase = Sentencia::Clase::Comenzar;
        else if (m.startsWith(QLatin1String("COMMIT")))
            s.clase = Sentencia::Clase::Confirmar;
        else if (m.startsWith(QLatin1String("ROLLBACK")))
            s.clase = Sentencia::Clase::Deshacer;
        s.sql = t;
        lista.push_back(s);
    };
    for (const QChar c : tsql) {
        // A doubled quote inside a literal toggles twice and so leaves the literal open.
        if (c == QLatin1Char('\''))
            comilla = !comilla;
        if (!comilla && (c == QLatin1Char(';') || c == QLatin1Char('\r') || c == QLatin1Char('\n'))) {
            cerrar();
            continue;
        }
        actual += c;
    }
    cerrar();
    return lista;
}
#endif

const QString kComentarioAnidado =
    QStringLiteral("No se ejecut\u00f3 el texto: tiene un comentario /* */ dentro de otro, que cada motor lee de otra manera.");

// A procedure body may hold several statements: split on ";" outside literals and comments. A
// comment goes as one blank: SQLite would end a line comment at a line feed only.
QStringList PartirCuerpo(const QString& cuerpo)
{
    QStringList partes;
    QString actual;
    QChar comilla;
    for (qsizetype i = 0; i < cuerpo.size(); ++i) {
        const QChar c = cuerpo[i];
        // Inside a literal only the matching quote ends it; a doubled quote ends the literal and
        // reopens it at once.
        if (!comilla.isNull()) {
            if (c == comilla)
                comilla = QChar();
        } else if (c == QLatin1Char('\'') || c == QLatin1Char('"')) {
            comilla = c;
        } else if (const ComentarioSql comentario = LeerComentario(cuerpo, i);
                   comentario.clase != ComentarioSql::Clase::Ninguno) {
            // A nested comment is refused with a syntax error before anything of the body runs.
            if (comentario.anidado)
                Lanzar(err::ErroresEnComando, kComentarioAnidado, QStringLiteral("42000"), nativo::Sintaxis);
            actual += QLatin1Char(' ');
            // fin is just past the comment; the loop's ++i lands there.
            i = comentario.fin - 1;
            continue;
        } else if (c == QLatin1Char(';')) {
            // Empty pieces, as from ";;" or a trailing ';', are dropped.
            if (!actual.trimmed().isEmpty())
                partes << actual.trimmed();
            actual.clear();
            continue;
        }
        actual += c;
    }
    if (!actual.trimmed().isEmpty())
        partes << actual.trimmed();
    return partes;
}

// SQLite says only "FOREIGN KEY constraint failed"; callers read the table from the
// description, as the server names it ("... in table MA_CUENTAS"). The statement runs once
// more with the check deferred, inside a savepoint that is undone, to ask which table.
void NombrarConflicto(detalle::Enlace& e, const QString& sql, const std::vector<Valor>& parametros,
                      size_t desde, Error& error)
{
    // Only foreign-key failures are looked into; other constraint errors keep their text.
    if (!error.Description.contains(QLatin1String("FOREIGN KEY"), Qt::CaseInsensitive))
        return;
    QStringList tablas;
    // Helper statements bind nothing, so their marker count starts at zero.
    auto correr = [&](const QString& texto) {
        size_t u = 0;
        e.Ejecutar(texto, {}, u);
    };
    try {
        // The savepoint encloses the repeated run, so whatever that run changes is undone by the
        // ROLLBACK TO below.
        correr(QStringLiteral("SAVEPOINT diagnostico_fk"));
        try {
            correr(QStringLiteral("PRAGMA defer_foreign_keys = ON"));
            // desde is the marker count before the failed statement, so the repeat binds the same
            // parameters as the first run.
            size_t u = desde;
            e.Ejecutar(sql, parametros, u);
            u = 0;
            Resultado r = e.Ejecutar(QStringLiteral("SELECT DISTINCT \"table\", parent FROM pragma_foreign_key_check"), {}, u);
            // A DELETE breaks a key by removing a parent, so the child table in "table" is named.
            // Otherwise the parent the row refers to is named.
            const bool borra = sql.trimmed().startsWith(QLatin1String("DELETE"), Qt::CaseInsensitive);
            std::vector<Valor> fila;
            while (r.filas && r.filas->Siguiente(fila)) {
                const QString t = fila[borra ? 0 : 1].Texto();
                // Each table is listed once, compared without regard to case.
                if (!tablas.contains(t, Qt::CaseInsensitive))
                    tablas << t;
            }
        } catch (const std::exception&) {
        }
        correr(QStringLiteral("ROLLBACK TO diagnostico_fk"));
        correr(QStringLiteral("PRAGMA defer_foreign_keys = OFF"));
        correr(QStringLiteral("RELEASE diagnostico_fk"));
    } catch (const std::exception&) {
    }
    // For example: "FOREIGN KEY constraint failed The conflict occurred in table "MA_CUENTAS"."
    if (!tablas.isEmpty())
        error.Description += QStringLiteral(" The conflict occurred in table \"%1\".")
                                 .arg(tablas.join(QStringLiteral("\", \"")));
}

// Adds to a total in which -1 means no count yet: -1 plus 3 gives 3, then 3 plus 2 gives 5. A
// negative n or a null total changes nothing.
void Sumar(long* total, long n)
{
    if (total && n >= 0)
        *total = (*total < 0 ? 0 : *total) + n;
}

// One plain statement of a batch on the back end; a constraint it breaks is named.
Resultado EjecutarSql(detalle::Enlace& e, const QString& sql, const std::vector<Valor>& parametros, size_t& usados,
                      long* afectados)
{
    // Kept so the diagnosis rebinds from the first marker this statement used.
    const size_t desde = usados;
    Resultado r;
    try {
        r = e.Ejecutar(sql, parametros, usados);
    } catch (FalloBD& f) {
        // Only the first error is checked, and only for the constraint code. It is rethrown either
        // way, with the table now in its text.
        if (!f.errores.empty() && f.errores.front().NativeError == nativo::Restriccion)
            NombrarConflicto(e, sql, parametros, desde, f.errores.front());
        throw;
    }
    Sumar(afectados, r.afectados);
    return r;
}

} // namespace

// ---------------------------------------------------------------- Sesion

namespace detalle {

Enlace& Sesion::Vivo() const
{
    // Every statement path passes here, so a closed session fails with the invalid-connection
    // error instead of reaching a null link.
    if (!enlace)
        Lanzar(err::ConexionInvalida,
               QStringLiteral("La conexión no se puede usar para realizar esta operación. Está "
                              "cerrada o no es válida en este contexto."));
    return *enlace;
}

// A streaming recordset reads from a statement still running on the connection. Writing
// through the same connection while it runs would let the scan see its own changes (a row
// moved ahead by an update comes round again, one moved back is never seen), and a server
// without several active results per connection refuses any second statement. So the rows
// still to read are read first, which is what a client cursor always did: a plain scan
// keeps flat memory, a scan that writes as it goes holds the rest of its rows.
void Sesion::Preparar(bool lectura)
{
    // Nothing is done without cursors. A read where Adapta holds leaves them streaming.
    if (cursores.empty() || (lectura && Adapta()))
        return;
    std::vector<std::shared_ptr<Cursor>> pendientes;
    std::vector<std::weak_ptr<Cursor>> quedan;
    // Cursors that are finished or gone are dropped from the list; only pending ones stay.
    for (auto& w : cursores)
        if (auto c = w.lock(); c && c->Pendiente()) {
            pendientes.push_back(c);
            quedan.push_back(w);
        }
    cursores = std::move(quedan);
    // Each pending cursor reads all its remaining rows now, so its statement has ended before the
    // next one runs.
    for (auto& c : pendientes)
        c->LeerResto();
}

void Sesion::Comenzar()
{
    // Only the outermost BeginTrans starts a transaction on the link, passing whether a fence is
    // set. Inner ones only deepen the count, so successive calls give 1, 2, 3.
    Preparar(false);
    if (nivelTransaccion == 0)
        Vivo().Comenzar(static_cast<bool>(cerca));
    ++nivelTransaccion;
}

void Sesion::Confirmar()
{
    Preparar(false);
    // A commit with no open transaction fails with native 3902, as the server would.
    if (nivelTransaccion == 0)
        Lanzar(err::ErroresEnComando,
               QStringLiteral("La solicitud COMMIT TRANSACTION no tiene la correspondiente BEGIN TRANSACTION."),
               QStringLiteral("25000"), 3902);
    // An inner commit only lowers the depth; nothing reaches the link until depth 1.
    if (nivelTransaccion > 1) {
        --nivelTransaccion;
        return;
    }
    // The fence is tested before the outer commit; a failing fence rolls the transaction back
    // instead of committing it.
    ProbarCerca();
    try {
        Vivo().Confirmar();
    } catch (...) {
        // A commit the database refused (busy) may leave the transaction open: it still counts.
        if (!Vivo().TransaccionViva())
            nivelTransaccion = 0;
        throw;
    }
    nivelTransaccion = 0;
}

void Sesion::ProbarCerca()
{
    // sinCerca is set during the call, so statements the fence itself runs are not fenced again.
    if (!cerca || sinCerca)
        return;
    sinCerca = true;
    try {
        cerca();
    } catch (...) {
        sinCerca = false;
        nivelTransaccion = 0;
        try {
            Vivo().Deshacer();
        } catch (...) {
            // Already ended by the engine: nothing of it stays either way.
        }
        throw;
    }
    sinCerca = false;
}

void Sesion::Deshacer()
{
    Preparar(false);
    if (nivelTransaccion == 0)
        Lanzar(err::ErroresEnComando,
               QStringLiteral("La solicitud ROLLBACK TRANSACTION no tiene la correspondiente BEGIN TRANSACTION."),
               QStringLiteral("25000"), 3903);
    // Rollback ends every level at once, unlike commit. The depth is zeroed before the link call,
    // so a failed rollback still leaves the count at zero.
    nivelTransaccion = 0;
    Vivo().Deshacer();
}

Resultado Sesion::EjecutarProcedimiento(const QString& nombre, const std::vector<Valor>& argumentos,
                                        long* afectados)
{
    Enlace& e = Vivo();
    Preparar(false);
    // Without adaptation, the procedure is called with the ODBC escape and one marker per
    // argument: two arguments give "{call name(?,?)}".
    if (!Adapta()) {
        QStringList marcas;
        for (size_t i = 0; i < argumentos.size(); ++i)
            marcas << QStringLiteral("?");
        size_t usados = 0;
        Resultado r = e.Ejecutar(QStringLiteral("{call ") + nombre + QLatin1Char('(')
                                     + marcas.join(QLatin1Char(',')) + QStringLiteral(")}"),
                                 argumentos, usados);
        Sumar(afectados, r.afectados);
        return r;
    }
    // On SQLite a procedure is its body in PROCEDIMIENTOS, its arguments bound as ?1..?n.
    size_t usados = 0;
    // The name is trimmed and matched without regard to case. A missing row, an empty body or NULL
    // fails with 2812.
    Resultado cuerpo = e.Ejecutar(QStringLiteral("SELECT CUERPO FROM PROCEDIMIENTOS WHERE UPPER(NOMBRE) = UPPER(?)"),
                                  {Valor(nombre.trimmed())}, usados);
    std::vector<Valor> fila;
    if (!cuerpo.filas || !cuerpo.filas->Siguiente(fila) || fila.empty() || fila[0].EsNuloOVacio())
        Lanzar(err::ErroresEnComando,
               QStringLiteral("No se encontró el procedimiento almacenado '%1'.").arg(nombre),
               QStringLiteral("42000"), 2812);
    const QString texto = fila[0].Texto();
    // The lookup's rows are released before the body's statements run on the same link.
    cuerpo.filas.reset();
    // While a fence applies, a body that begins or ends a transaction by itself is refused.
    RechazarTransaccionPropia(texto);
    Resultado primero;
    for (const QString& parte : PartirCuerpo(texto)) {
        std::vector<int> orden;
        // Each number in orden picks argument n, counting from 1, for the next marker; a number
        // outside 1..n binds NULL. For example, "?2, ?1, ?3" with two arguments binds the second
        // argument, the first, then NULL.
        const QString sql = MarcadoresPlanos(parte, orden);
        std::vector<Valor> valores;
        for (int n : orden)
            valores.push_back(n >= 1 && size_t(n) <= argumentos.size() ? argumentos[size_t(n - 1)] : Valor::Nulo());
        size_t u = 0;
        Resultado r = e.Ejecutar(sql, valores, u);
        Sumar(afectados, r.afectados);
        // Only the first statement that returns rows gives the result; later row sets are dropped.
        if (r.filas && !primero.filas)
            primero.filas = std::move(r.filas);
    }
    return primero;
}

namespace {

// The adaptation depends on the text alone, and a run repeats the same texts line after line
// (the reception log's statements, the marking of rows): each is adapted once, and handed out
// shared, not copied. Bounded: when full, the cache starts again.
std::shared_ptr<const std::vector<Sentencia>> AdaptarLoteGuardado(const QString& sql)
{
    static constexpr int kMaximo = 256;
    static QHash<QString, std::shared_ptr<const std::vector<Sentencia>>> guardadas;
    static std::mutex cerrojo;
    {
        const std::lock_guard<std::mutex> l(cerrojo);
        const auto it = guardadas.constFind(sql);
        if (it != guardadas.constEnd())
            return *it;
    }
    // If AdaptarLote throws, nothing is cached, and the same text fails again on each run.
    auto sentencias = std::make_shared<const std::vector<Sentencia>>(AdaptarLote(sql));
    const std::lock_guard<std::mutex> l(cerrojo);
    // At 256 texts the whole cache is emptied, not just one entry, before the new text goes in.
    if (guardadas.size() >= kMaximo)
        guardadas.clear();
    guardadas.insert(sql, sentencias);
    return sentencias;
}

} // namespace

Resultado Sesion::EjecutarLote(const QString& sql, const std::vector<Valor>& parametros, long* afectados)
{
    // A query is neither checked for transaction statements nor fenced. Any other text is checked
    // first and then fenced.
    const bool consulta = EsConsulta(sql);
    if (!consulta)
        RechazarTransaccionPropia(sql);
    return Cercado(!consulta, [&] { return EjecutarLoteSinCerca(sql, parametros, afectados); });
}

void Sesion::RechazarTransaccionPropia(const QString& sql) const
{
    // The check applies only when a fence is set and no fence call is running.
    if (cerca && !sinCerca && AbreOCierraTransaccion(sql))
        Lanzar(err::ErroresEnComando,
               QStringLiteral("No se ejecut\u00f3 el texto: inicia o termina una transacci\u00f3n por su cuenta, y en esta "
                              "conexi\u00f3n cada escritura se confirma junto con la prueba de que la corrida sigue "
                              "siendo due\u00f1a de lo que graba."),
               QStringLiteral("25000"));
}

Resultado Sesion::EjecutarLoteSinCerca(const QString& sql, const std::vector<Valor>& parametros, long* afectados)
{
    Enlace& e = Vivo();
    if (afectados)
        *afectados = -1;
    // Where Adapta holds, a query leaves streaming cursors alone; anything else makes them read
    // their rest first.
    if (!cursores.empty())
        Preparar(EsConsulta(sql));
    // usados counts the parameters taken so far and is carried across statements, so each '?' of
    // the batch takes the next value in order.
    size_t usados = 0;
    if (!Adapta()) {
        // The adaptation refuses it for SQLite, the Oracle translation for Oracle.
        if (ComentarioAnidado(sql))
            Lanzar(err::ErroresEnComando, kComentarioAnidado, QStringLiteral("42000"), nativo::Sintaxis);
        Resultado r = e.Ejecutar(sql, parametros, usados);
        Sumar(afectados, r.afectados);
        return r;
    }
    std::shared_ptr<const std::vector<Sentencia>> sentencias;
    try {
        sentencias = AdaptarLoteGuardado(sql);
    } catch (const ErrorVB& e) {
        // What cannot be adapted fails as the server fails a statement it cannot parse.
        throw FalloBD(Error{e.Numero(), e.Descripcion(), QStringLiteral("SQLite"),
                            e.EstadoSql().isEmpty() ? QStringLiteral("42000") : e.EstadoSql(),
                            e.CodigoNativo() ? e.CodigoNativo() : nativo::Sintaxis});
    }
    Resultado primero;
    try {
        for (const Sentencia& s : *sentencias) {
            // A guard is a query run first, and the statement runs only when "a row came back"
            // differs from guardiaNegada. With guardiaNegada false, a guard that returns no rows
            // skips the statement.
            if (!s.guardia.isEmpty()) {
                size_t u = 0;
                Resultado g = e.Ejecutar(s.guardia, {}, u);
                std::vector<Valor> fila;
                const bool hay = g.filas && g.filas->Siguiente(fila);
                if (hay == s.guardiaNegada)
                    continue;
            }
            switch (s.clase) {
            // Transaction statements go through the session, so they keep the depth count and the
            // fence rules.
            case Sentencia::Clase::Comenzar: Comenzar(); break;
            case Sentencia::Clase::Confirmar: Confirmar(); break;
            case Sentencia::Clase::Deshacer: Deshacer(); break;
            case Sentencia::Clase::Procedimiento: {
                std::vector<Valor> args;
                for (const QString& a : s.argumentos)
                    args.push_back(ValorDeLiteral(a));
                // A procedure's arguments come from literals in the text, not from the batch's
                // parameters.
                Resultado r = EjecutarProcedimiento(s.sql, args, afectados);
                if (r.filas && !primero.filas)
                    primero.filas = std::move(r.filas);
                break;
            }
            case Sentencia::Clase::Sql: {
                Resultado r = EjecutarSql(e, s.sql, parametros, usados, afectados);
                if (r.filas && !primero.filas)
                    primero.filas = std::move(r.filas);
                break;
            }
            }
        }
    } catch (...) {
        // Some failures end SQLite's transaction by themselves: the count follows.
        if (nivelTransaccion > 0 && !e.TransaccionViva())
            nivelTransaccion = 0;
        throw;
    }
    return primero;
}

Resultado Sesion::EjecutarDirecta(const QString& sql, bool consulta, const std::vector<Valor>& parametros,
                                  long* afectados)
{
    // Runs the text as one statement with no adaptation and no check for transaction statements;
    // the caller decides whether it is fenced.
    return Cercado(!consulta, [&] { return EjecutarDirectaSinCerca(sql, consulta, parametros, afectados); });
}

Resultado Sesion::EjecutarDirectaSinCerca(const QString& sql, bool consulta, const std::vector<Valor>& parametros,
                                          long* afectados)
{
    Enlace& e = Vivo();
    if (afectados)
        *afectados = -1;
    if (!cursores.empty())
        Preparar(consulta);
    size_t usados = 0;
    try {
        return EjecutarSql(e, sql, parametros, usados, afectados);
    } catch (...) {
        if (nivelTransaccion > 0 && !e.TransaccionViva())
            nivelTransaccion = 0;
        throw;
    }
}

void Sesion::AlFallar(std::vector<Error>& errores, bool enTransaccion)
{
    if (errores.empty())
        return;
    // A transaction the engine has already ended brings the depth to zero before anything else.
    const bool viva = enlace && enlace->TransaccionViva();
    if (nivelTransaccion > 0 && !viva)
        nivelTransaccion = 0;
    // Another connection's lock held past the wait: the link told it as such.
    if (std::any_of(errores.begin(), errores.end(), [](const Error& e) { return e.NativeError == nativo::BloqueoAgotado; }))
        return;
    // A statement the database refused for a reason of its own: the part of the run that met it
    // failed on its own account, whatever lock it met besides.
    const Motor motor = enlace ? enlace->Dialecto() : Motor::SqlServer;
    // Rechazado gets the first error EsRechazo counts as refused for the link's dialect, or for
    // SQL Server when there is no link.
    const auto rechazo = std::find_if(errores.begin(), errores.end(), [&](const Error& e) { return EsRechazo(e, motor); });
    if (rechazo != errores.end())
        Rechazado(*rechazo);
    Error& primero = errores.front();
    const auto base = [this] { return enlace ? enlace->Base() : QString(); };
    // For HYT00 (ODBC's time-out state), the text is rewritten to name the database, the time-out
    // ("30 s", or "sin límite" at 0) and its source when one is set.
    if (primero.SQLState == QLatin1String("HYT00")) {
        const QString cual = tiempo > 0 ? QStringLiteral("%1 s").arg(tiempo) : QStringLiteral("sin l\u00edmite");
        primero.Description = QStringLiteral("La sentencia no termin\u00f3 en el tiempo de espera de los comandos de la base de "
                                             "datos %1 (%2%3): %4")
                                  .arg(base(), cual,
                                       origenTiempo.isEmpty() ? QString() : QStringLiteral(", ") + origenTiempo,
                                       primero.Description);
        // Time-out, lack of space, deadlock victim, and a transaction ended by the engine are
        // checked on the first error only, in that order, and only the first case that matches is
        // reported.
        FalloPropioDe(primero.Description);
    } else if (primero.NativeError == nativo::SinEspacio) {
        FalloPropioDe(primero.Description);
    } else if (primero.NativeError == nativo::VictimaInterbloqueo) {
        FalloPropioDe(QStringLiteral("la base de datos %1 deshizo una sentencia de esta corrida, v\u00edctima de un "
                                     "interbloqueo: %2")
                          .arg(base(), primero.Description));
    } else if (enTransaccion && !viva) {
        FalloPropioDe(QStringLiteral("la base de datos %1 deshizo la transacci\u00f3n en curso: %2").arg(base(), primero.Description));
    }
}

void Sesion::Cerrar()
{
    // Live cursors are disconnected before the link is closed and dropped; the depth ends at zero
    // whatever was open.
    for (auto& w : cursores)
        if (auto c = w.lock())
            c->Desconectar();
    cursores.clear();
    if (enlace) {
        enlace->Cerrar();
        enlace.reset();
    }
    nivelTransaccion = 0;
}

} // namespace detalle

// ---------------------------------------------------------------- Connection

struct Connection::Datos {
    // Shared with each session, so errors of the open and of every statement land in this
    // connection's collection.
    std::shared_ptr<ado::Errors> errores = std::make_shared<ado::Errors>();
    std::shared_ptr<Sesion> sesion;          // null while closed
    QString cadena;
    // Seconds; kept while closed and copied into each new session.
    long tiempo = 30;
    QString origenTiempo;
    // Applied at open only when it differs from read committed.
    long aislamiento = adXactReadCommitted;
    int ubicacion = adUseServer;
    QString base;
    std::function<void()> cerca;
    // A token whose weak_ptr (Vida) lets others learn whether this connection still exists; it
    // goes away with Datos.
    std::shared_ptr<const int> vida = std::make_shared<const int>(0);

    Sesion* S() { return sesion.get(); }
};

Connection::Connection() : d_(std::make_unique<Datos>()) {}

Connection::~Connection()
{
    // A session still held by a recordset outlives the connection, but closed.
    if (d_->sesion)
        d_->sesion->Cerrar();
}

namespace {

// Errors of the connection object itself, recorded like the provider's.
[[noreturn]] void FalloConexion(ado::Errors& errores, long numero)
{
    // Any number other than open or closed gets the invalid-connection text.
    const QString texto = numero == err::ObjetoAbierto
        ? QStringLiteral("No se permite esta operación si el objeto está abierto.")
        : numero == err::ObjetoCerrado
        ? QStringLiteral("No se permite esta operación si el objeto está cerrado.")
        : QStringLiteral("La conexión no se puede usar para realizar esta operación. Está cerrada "
                         "o no es válida en este contexto.");
    const Error e = detalle::ErrorAdo(numero, texto);
    // The collection is cleared first, so it holds only this error.
    errores.Clear();
    errores.Agregar(e);
    throw AErrorVB(e);
}

} // namespace

void Connection::Open(const QString& connectionString, const QString& user, const QString& password)
{
    if (d_->sesion)
        FalloConexion(*d_->errores, err::ObjetoAbierto);
    // An empty argument keeps the string set earlier.
    if (!connectionString.isEmpty())
        d_->cadena = connectionString;
    // The session is built apart and stored only once the link has opened, so a failed Open leaves
    // the connection closed.
    auto s = std::make_shared<Sesion>();
    s->errores = d_->errores;
    s->tiempo = d_->tiempo;
    s->origenTiempo = d_->origenTiempo;
    s->cerca = d_->cerca;
    // Errors of the open go to this connection's collection through the new session.
    Operar(s.get(), [&] {
        s->destino = ResolverCadena(d_->cadena, user, password, DriversDeAjustes());
        if (s->destino.tipo == DestinoConexion::Tipo::Sqlite)
            s->enlace = detalle::AbrirSqlite(s->destino, d_->tiempo);
        else
            s->enlace = detalle::AbrirOdbc(s->destino.odbc, d_->tiempo);
        // A non-default isolation level is set on the new link before the session is stored.
        if (d_->aislamiento != adXactReadCommitted)
            s->enlace->FijarAislamiento(d_->aislamiento);
    });
    d_->sesion = std::move(s);
    // The database name is kept so that DefaultDatabase can answer after Close.
    d_->base = d_->sesion->enlace->Base();
}

void Connection::Close()
{
    if (!d_->sesion)
        FalloConexion(*d_->errores, err::ObjetoCerrado);
    d_->errores->Clear();
    d_->sesion->Cerrar();
    d_->sesion.reset();
}

int Connection::State() const
{
    return d_->sesion ? adStateOpen : adStateClosed;
}

std::shared_ptr<Sesion> Connection::SesionAbierta()
{
    if (!d_->sesion)
        FalloConexion(*d_->errores, err::ConexionInvalida);
    return d_->sesion;
}

Recordset Connection::Execute(const QString& sql, long* registrosAfectados)
{
    return Execute(sql, {}, registrosAfectados);
}

Recordset Connection::Execute(const QString& sql, const std::vector<Valor>& parametros, long* registrosAfectados)
{
    if (!d_->sesion)
        FalloConexion(*d_->errores, err::ObjetoCerrado);
    // The session is held locally for the whole call. Rows, if any, are loaded with their text and
    // parameters remembered; otherwise the Recordset wraps an unloaded cursor.
    auto s = d_->sesion;
    auto c = std::make_shared<detalle::Cursor>();
    Operar(s.get(), [&] {
        Resultado r = s->EjecutarLote(sql, parametros, registrosAfectados);
        if (r.filas) {
            c->RecordarConsulta(sql, parametros);
            c->Cargar(s, std::move(r), true, false);
        }
    });
    return Recordset(c);
}

SentenciaPreparada Connection::Preparar(const QString& sql)
{
    SentenciaPreparada p;
    p.sql = sql;
    // Queries, and a connection without a link, get a plan with the text only, so each run goes
    // through Execute.
    if (!d_->sesion || !d_->sesion->enlace || EsConsulta(sql))
        return p;
    Sesion& s = *d_->sesion;
    p.motor = s.enlace->Dialecto();
    if (!s.Adapta())
        return p;   // a server takes the text as it is: nothing to do once
    try {
        const auto sentencias = detalle::AdaptarLoteGuardado(sql);
        // Only a batch that adapts to one plain statement without a guard can skip adaptation on
        // later runs.
        if (sentencias->size() == 1 && sentencias->front().clase == Sentencia::Clase::Sql &&
            sentencias->front().guardia.isEmpty())
            p.directa = sentencias->front().sql;
    } catch (const ErrorVB&) {
        // Each run fails as Execute fails it.
    }
    return p;
}

void Connection::Execute(const SentenciaPreparada& sentencia, const std::vector<Valor>& parametros,
                         long* registrosAfectados)
{
    if (!d_->sesion)
        FalloConexion(*d_->errores, err::ObjetoCerrado);
    auto s = d_->sesion;
    // Falls back to the full path when nothing was pre-adapted, or when the link's dialect differs
    // from the one prepared for.
    if (sentencia.directa.isEmpty() || !s->enlace || s->enlace->Dialecto() != sentencia.motor) {
        Execute(sentencia.sql, parametros, registrosAfectados);
        return;
    }
    // Any rows the statement returns are discarded.
    Operar(s.get(), [&] { s->EjecutarDirecta(sentencia.directa, sentencia.consulta, parametros, registrosAfectados); });
}

long Connection::BeginTrans()
{
    if (!d_->sesion)
        FalloConexion(*d_->errores, err::ObjetoCerrado);
    Operar(d_->S(), [&] { d_->sesion->Comenzar(); });
    // Returns the depth after the call: 1 for the outer transaction.
    return d_->sesion->nivelTransaccion;
}

long Connection::NivelTransaccion() const
{
    const auto& s = d_->sesion;
    // A failure the engine answers with a rollback ends the transaction without a word.
    return s && s->enlace && s->nivelTransaccion > 0 && s->enlace->TransaccionViva() ? s->nivelTransaccion : 0;
}

void Connection::CommitTrans()
{
    if (!d_->sesion)
        FalloConexion(*d_->errores, err::ObjetoCerrado);
    Operar(d_->S(), [&] { d_->sesion->Confirmar(); });
}

void Connection::FijarCerca(std::function<void()> cerca)
{
    // Kept for sessions opened later, and handed to the open session at once.
    d_->cerca = std::move(cerca);
    if (d_->sesion)
        d_->sesion->cerca = d_->cerca;
}

Connection::SinCerca::SinCerca(Connection& cn) : sesion_(cn.d_->sesion)
{
    // The earlier flag is saved so nested guards restore it in turn; the session is held shared,
    // so the guard outlives a Close.
    if (sesion_)
        antes_ = std::exchange(sesion_->sinCerca, true);
}

Connection::SinCerca::~SinCerca()
{
    if (sesion_)
        sesion_->sinCerca = antes_;
}

Connection::LecturaConfirmada::LecturaConfirmada(Connection& cn) : cn_(cn), antes_(cn.IsolationLevel())
{
    // Switches only when needed; the destructor puts the earlier level back.
    if (antes_ != adXactReadCommitted)
        cn_.SetIsolationLevel(adXactReadCommitted);
}

Connection::LecturaConfirmada::~LecturaConfirmada()
{
    if (antes_ == adXactReadCommitted)
        return;
    try {
        cn_.SetIsolationLevel(antes_);
    } catch (const ErrorVB&) {
        // The connection keeps reading committed rows, and says so (IsolationLevel).
    }
}

std::weak_ptr<const void> Connection::Vida() const { return d_->vida; }

void Connection::AsegurarEnDisco()
{
    if (!d_->sesion)
        FalloConexion(*d_->errores, err::ObjetoCerrado);
    // The link's call runs through Operar, so a failure is recorded like any other.
    Operar(d_->S(), [&] { d_->sesion->Vivo().AsegurarEnDisco(); });
}

void Connection::RollbackTrans()
{
    if (!d_->sesion)
        FalloConexion(*d_->errores, err::ObjetoCerrado);
    Operar(d_->S(), [&] { d_->sesion->Deshacer(); });
}

long Connection::CommandTimeout() const { return d_->tiempo; }

void Connection::SetCommandTimeout(long segundos, const QString& origen)
{
    // Negative seconds become 0, which AlFallar reports as no limit.
    d_->tiempo = segundos < 0 ? 0 : segundos;
    d_->origenTiempo = origen;
    if (d_->sesion && d_->sesion->enlace) {
        d_->sesion->tiempo = d_->tiempo;
        d_->sesion->origenTiempo = origen;
        d_->sesion->enlace->FijarTiempo(d_->tiempo);
    }
}

long Connection::IsolationLevel() const { return d_->aislamiento; }

void Connection::SetIsolationLevel(long nivel)
{
    // With a session, the link takes the level first, and the stored level changes only if that
    // did not throw. While closed, the level is only stored for Open.
    if (d_->sesion)
        Operar(d_->S(), [&] {
            // A server takes the level as a statement of its own: rows still streaming from an
            // earlier one are read first (see Sesion::Preparar).
            if (d_->sesion->Vivo().Dialecto() != Motor::Sqlite)
                d_->sesion->Preparar(false);
            d_->sesion->Vivo().FijarAislamiento(nivel);
        });
    d_->aislamiento = nivel;
}

QString Connection::DefaultDatabase() const
{
    // While closed, this gives the name last known.
    return d_->sesion && d_->sesion->enlace ? d_->sesion->enlace->Base() : d_->base;
}

void Connection::SetDefaultDatabase(const QString& base)
{
    if (!d_->sesion)
        FalloConexion(*d_->errores, err::ObjetoCerrado);
    Operar(d_->S(), [&] { d_->sesion->Vivo().FijarBase(base); });
    // Stored only after the link has accepted the database.
    d_->base = base;
}

int Connection::CursorLocation() const { return d_->ubicacion; }
void Connection::SetCursorLocation(int ubicacion) { d_->ubicacion = ubicacion; }

QString Connection::ConnectionString() const { return d_->cadena; }

void Connection::SetConnectionString(const QString& cadena)
{
    // The string cannot change while the connection is open.
    if (d_->sesion)
        FalloConexion(*d_->errores, err::ObjetoAbierto);
    d_->cadena = cadena;
}

ado::Errors& Connection::Errors() { return *d_->errores; }
const ado::Errors& Connection::Errors() const { return *d_->errores; }

Motor Connection::Dialecto() const
{
    if (d_->sesion && d_->sesion->enlace)
        return d_->sesion->enlace->Dialecto();
    // Closed: what the string leads to, without opening anything.
    try {
        // While closed, the string is resolved with the settings' drivers but nothing is opened; a
        // string that fails to resolve counts as SQL Server.
        const DestinoConexion destino = ResolverCadena(d_->cadena, {}, {}, DriversDeAjustes());
        if (destino.tipo == DestinoConexion::Tipo::Sqlite)
            return Motor::Sqlite;
        const QString proveedor = ValorClave(d_->cadena, QStringLiteral("Provider")).toLower();
        const QString driver = ValorClave(destino.odbc, QStringLiteral("DRIVER")).toLower();
        // An Oracle provider, or a driver naming oracle, gives Oracle; a driver naming sqlite
        // gives SQLite.
        if (proveedor.contains(QLatin1String("ora")) || driver.contains(QLatin1String("oracle")))
            return Motor::Oracle;
        if (driver.contains(QLatin1String("sqlite")))
            return Motor::Sqlite;
    } catch (const std::exception&) {
    }
    return Motor::SqlServer;
}

qint64 Connection::UltimoIdInsertado()
{
    if (!d_->sesion)
        FalloConexion(*d_->errores, err::ObjetoCerrado);
    qint64 id = 0;
    Operar(d_->S(), [&] { id = d_->sesion->Vivo().UltimoId(); });
    return id;
}

// ---------------------------------------------------------------- OpenSchema

namespace {

// Rows held in memory and handed out by copy, in order; Soltar ends the reading by jumping past
// the last row.
class FilasMemoria final : public detalle::Filas {
public:
    FilasMemoria(std::vector<DescripcionCampo> campos, std::vector<std::vector<Valor>> filas)
        : filas_(std::move(filas))
    {
        columnas_ = std::make_shared<const detalle::Columnas>(std::move(campos));
    }
    bool Siguiente(std::vector<Valor>& fila) override
    {
        if (i_ >= filas_.size())
            return false;
        fila = filas_[i_++];
        return true;
    }
    void Soltar() override { i_ = filas_.size(); }

private:
    std::vector<std::vector<Valor>> filas_;
    size_t i_ = 0;
};

DescripcionCampo Columna(const char* nombre, int tipo)
{
    DescripcionCampo d;
    d.nombre = QString::fromLatin1(nombre);
    d.tipo = tipo;
    // Sizes are 128 for wide text, 2 for booleans and 8 for everything else.
    d.tamano = tipo == adVarWChar ? 128 : tipo == adBoolean ? 2 : 8;
    return d;
}

// Reads every row of a helper query straight from the link, bypassing the batch path and its
// fence.
std::vector<std::vector<Valor>> Leer(Sesion& s, const QString& sql, const std::vector<Valor>& parametros = {})
{
    size_t u = 0;
    Resultado r = s.Vivo().Ejecutar(sql, parametros, u);
    std::vector<std::vector<Valor>> filas;
    std::vector<Valor> fila;
    if (r.filas)
        while (r.filas->Siguiente(fila))
            filas.push_back(fila);
    return filas;
}

// Criteria match the row's columns by position. An empty or NULL criterion matches anything; a set
// one needs equal text without regard to case. For example, {NULL, NULL, "clientes"} keeps only
// the table CLIENTES.
bool Cumple(const std::vector<Valor>& fila, const std::vector<Valor>& criterios)
{
    for (size_t i = 0; i < criterios.size() && i < fila.size(); ++i) {
        if (criterios[i].EsNuloOVacio())
            continue;
        if (fila[i].EsNuloOVacio()
            || fila[i].Texto().compare(criterios[i].Texto(), Qt::CaseInsensitive) != 0)
            return false;
    }
    return true;
}

} // namespace

Recordset Connection::OpenSchema(int esquema, const std::vector<Valor>& criterios)
{
    if (!d_->sesion)
        FalloConexion(*d_->errores, err::ObjetoCerrado);
    auto s = d_->sesion;
    auto c = std::make_shared<detalle::Cursor>();
    Operar(s.get(), [&] {
        // Only the tables and columns schemas are served; any other fails before a query runs.
        if (esquema != adSchemaTables && esquema != adSchemaColumns)
            Lanzar(Hresult(0x800A0CB3u), QStringLiteral("El proveedor no admite este esquema."));
        const Motor motor = s->Dialecto();
        const Valor catalogo = Valor(s->Vivo().Base());
        std::vector<std::vector<Valor>> tablas;   // name, type
        // Each engine's catalogue gives the name and TABLE or VIEW; SQLite's own sqlite% tables
        // are left out.
        if (motor == Motor::Sqlite)
            tablas = Leer(*s, QStringLiteral("SELECT name, CASE type WHEN 'view' THEN 'VIEW' ELSE 'TABLE' END "
                                             "FROM sqlite_master WHERE type IN ('table','view') "
                                             "AND name NOT LIKE 'sqlite%' ORDER BY name"));
        else if (motor == Motor::Oracle)
            tablas = Leer(*s, QStringLiteral("SELECT TABLE_NAME, 'TABLE' FROM USER_TABLES UNION ALL "
                                             "SELECT VIEW_NAME, 'VIEW' FROM USER_VIEWS ORDER BY 1"));
        else
            tablas = Leer(*s, QStringLiteral("SELECT TABLE_NAME, CASE TABLE_TYPE WHEN 'VIEW' THEN 'VIEW' "
                                             "ELSE 'TABLE' END FROM INFORMATION_SCHEMA.TABLES ORDER BY TABLE_NAME"));
        std::vector<std::vector<Valor>> filas;
        std::vector<DescripcionCampo> campos;
        if (esquema == adSchemaTables) {
            campos = {Columna("TABLE_CATALOG", adVarWChar), Columna("TABLE_SCHEMA", adVarWChar),
                      Columna("TABLE_NAME", adVarWChar), Columna("TABLE_TYPE", adVarWChar)};
            for (const auto& t : tablas) {
                // TABLE_SCHEMA is NULL here, so a non-empty schema criterion matches no row.
                std::vector<Valor> fila{catalogo, Valor::Nulo(), t[0], t[1]};
                if (Cumple(fila, criterios))
                    filas.push_back(fila);
            }
        } else {
            campos = {Columna("TABLE_CATALOG", adVarWChar), Columna("TABLE_SCHEMA", adVarWChar),
                      Columna("TABLE_NAME", adVarWChar), Columna("COLUMN_NAME", adVarWChar),
                      Columna("ORDINAL_POSITION", adInteger), Columna("DATA_TYPE", adInteger),
                      Columna("CHARACTER_MAXIMUM_LENGTH", adInteger), Columna("IS_NULLABLE", adBoolean)};
            for (const auto& t : tablas) {
                const QString tabla = t[0].Texto();
                // The table criterion is checked here, so columns are queried only for tables that
                // pass it.
                if (criterios.size() > 2 && !criterios[2].EsNuloOVacio()
                    && tabla.compare(criterios[2].Texto(), Qt::CaseInsensitive) != 0)
                    continue;
                // name, declared type, nullable, position, length, precision, scale
                std::vector<std::vector<Valor>> cols;
                if (motor == Motor::Sqlite)
                    cols = Leer(*s, QStringLiteral("SELECT name, type, \"notnull\" = 0, cid + 1 FROM pragma_table_info(?) ORDER BY cid"),
                                {Valor(tabla)});
                else if (motor == Motor::Oracle)
                    cols = Leer(*s, QStringLiteral("SELECT COLUMN_NAME, DATA_TYPE || CASE WHEN DATA_TYPE LIKE '%CHAR%' THEN "
                                                   "'(' || CHAR_LENGTH || ')' WHEN DATA_PRECISION IS NOT NULL THEN '(' || "
                                                   "DATA_PRECISION || ',' || NVL(DATA_SCALE,0) || ')' END, "
                                                   "CASE NULLABLE WHEN 'Y' THEN 1 ELSE 0 END, COLUMN_ID FROM USER_TAB_COLUMNS "
                                                   "WHERE TABLE_NAME = ? ORDER BY COLUMN_ID"),
                                {Valor(tabla)});
                else
                    cols = Leer(*s, QStringLiteral("SELECT COLUMN_NAME, DATA_TYPE + CASE WHEN CHARACTER_MAXIMUM_LENGTH IS NOT NULL "
                                                   "THEN '(' + CAST(CHARACTER_MAXIMUM_LENGTH AS varchar(12)) + ')' "
                                                   "WHEN DATA_TYPE IN ('decimal','numeric') THEN '(' + CAST(NUMERIC_PRECISION AS varchar(4)) "
                                                   "+ ',' + CAST(NUMERIC_SCALE AS varchar(4)) + ')' ELSE '' END, "
                                                   "CASE IS_NULLABLE WHEN 'YES' THEN 1 ELSE 0 END, ORDINAL_POSITION "
                                                   "FROM INFORMATION_SCHEMA.COLUMNS WHERE TABLE_NAME = ? ORDER BY ORDINAL_POSITION"),
                                {Valor(tabla)});
                for (const auto& col : cols) {
                    DescripcionCampo d;
                    // The declared type text is turned by TipoDeclarado into the ADO type and size
                    // recorded for the column.
                    TipoDeclarado(col[1].EsNuloOVacio() ? QString() : col[1].Texto(), d);
                    // Only text types report CHARACTER_MAXIMUM_LENGTH; other types give NULL.
                    const bool texto = d.tipo == adChar || d.tipo == adWChar || d.tipo == adVarChar
                                       || d.tipo == adVarWChar || d.tipo == adLongVarChar || d.tipo == adLongVarWChar;
                    std::vector<Valor> fila{catalogo, Valor::Nulo(), Valor(tabla), col[0],
                                            Valor(col[3].Entero()), Valor(qint64(d.tipo)),
                                            texto ? Valor(qint64(d.tamano)) : Valor::Nulo(),
                                            Valor(col[2].Entero() != 0)};
                    if (Cumple(fila, criterios))
                        filas.push_back(fila);
                }
            }
        }
        Resultado r;
        r.filas = std::make_unique<FilasMemoria>(std::move(campos), std::move(filas));
        // The rows are served as a static cursor, loaded with no query remembered.
        c->cursorType = adOpenStatic;
        c->Cargar(s, std::move(r), false, false);
    });
    return Recordset(c);
}

} // namespace ado
