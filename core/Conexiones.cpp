/*
 * Opens the statistics connection and the remote control connection, both held in the shared
 * DB_Dll objects gDBEstadisticas and gDBRemota, and reads single requests from the remote queue. A
 * connection is configured by writing its DB_Dll fields (provider, server, database, user,
 * password) and calling OpenServerADODB; the outcome is read from gOpenFlag, not from an
 * exception. The statistics path runs each step through Pasos, which passes over a failing step.
 * The remote path runs each step through ConReintento, whose reporter decides whether to retry, go
 * on or give up. The results are left in the globals gTimeOut and gServidorRemoto with its
 * companions.
 */
#include "Conexiones.h"

#include "Ajustes.h"
#include "AvisoError.h"
#include "ConfiguracionTabla.h"
#include "DB_Dll.h"
#include "LineaSesion.h"
#include "Mensajes.h"
#include "Pasos.h"
#include "RutinasComunes.h"
#include "TextoSql.h"
#include "Utilidades.h"

#include <QCoreApplication>

#include <array>

// ConectarEstadisticas only ever leaves this at 360 or at the configured value. A stored 0 is
// turned into 360 at the end.
qint16 gTimeOut = 0;
QString gServidorRemoto;
QString gBaseRemota;
QString gUsuarioRemoto;
QString gClaveRemota;

namespace {

// This is the command time-out put on the remote connection once it is open.
constexpr int TiempoEsperaRemoto = 360;   // seconds

// The connection is closed only when the object was opened and is not already closed, so a DB_Dll
// never opened is left untouched.
void CerrarSiAbierta(DB_Dll& db)
{
    if (db.gOpenFlag && db.gCnn.State() != ado::adStateClosed)
        db.gCnn.Close();
}

// Fills gDBRemota from trimmed copies of the four values, taking the provider from the main
// connection. A failed open is reported through the return value, with no exception. Pending
// events are processed before the blocking open, but only when an application object exists.
bool Conectar(const QString& servidor, const QString& base, const QString& usuario, const QString& clave)
{
    DB_Dll& remota = *gDBRemota;
    remota.gProveedor = gDBPrincipal->pSQLOLEDB();
    remota.gServidor = LimpiarServidor(servidor.trimmed());
    remota.gDBName = base.trimmed();
    remota.gUsuario = usuario.trimmed();
    remota.gUserPassWord = clave.trimmed();
    if (QCoreApplication::instance())
        QCoreApplication::processEvents();
    remota.OpenServerADODB(false, 3, QString(), true, false);
    return remota.gOpenFlag;
}

void PrepararConexionRemota()
{
    DB_Dll& remota = *gDBRemota;
    // This is called only after a successful Conectar, so the default database and time-out are
    // set on an open connection.
    remota.gCnn.SetDefaultDatabase(remota.gDBName);
    remota.gCnn.SetCommandTimeout(TiempoEsperaRemoto);
}

struct ClaveRemota {
    // The configuration key read with CfgQL and, unless secret, written back with the default.
    const char* clave;
    const char* ajuste;     // key of [Remoto] in intercambio.ini with its default
    bool secreta;           // a password: never written to the table
};

// The keys of one attempt, in reading order: server, database, login, password.
std::array<ClaveRemota, 4> ClavesIntento(int intento)
{
    // Attempt 0 reads the plain keys; any other attempt reads the keys ending in 1. Both sets take
    // the same ini defaults for database, login and password, and differ only in the server
    // default (Servidor2).
    if (intento == 0)
        return {{{"grServer", "Servidor", false}, {"grdbname", "Base", false}, {"gruser", "Usuario", false},
                 {"grpass", "Clave", true}}};
    return {{{"grServer1", "Servidor2", false}, {"grdbname1", "Base", false}, {"gruser1", "Usuario", false},
             {"grpass1", "Clave", true}}};
}

// `asignaciones` goes into the statement exactly as written, so it must be a SET list such as
// "CONECTADO = 1". The code is quoted through LiteralSql.
void MarcarPuntoDeVenta(const QString& codigo, const QString& asignaciones)
{
    // Codes of points of sale are four characters, fitted right-aligned.
    QString sql = QStringLiteral("UPDATE V_TA_TPV SET ") + asignaciones + QStringLiteral(" WHERE CODIGO = ") +
                  LiteralSql(Valor::Texto(gUtil->FormatoCodigo(codigo, 4)));
    gDBPrincipal->EjecutaConsultaSQL(sql);
}

} // namespace

void ConectarEstadisticas()
{
    // With OmitirFallidos, a step that fails is passed over and the next one still runs. A failed
    // close or failed setup therefore still reaches the open attempt.
    Pasos paso(QStringLiteral("ConectarEstadisticas"), Pasos::Regla::OmitirFallidos, false);
    // The time-out is set first, so any failure below (an unopened database, an unreadable key)
    // leaves it at 360.
    gTimeOut = 360;
    DB_Dll& estadisticas = *gDBEstadisticas;
    paso([&] { CerrarSiAbierta(estadisticas); });
    paso([&] {
        estadisticas.gProveedor = estadisticas.pSQLOLEDB();
        estadisticas.gServidor = gDBPrincipal->gServidor;
        estadisticas.gDBName = QStringLiteral("QL_ESTADISTICAS");
        estadisticas.gUsuario = QStringLiteral("QL_ESTADISTICAS");
        estadisticas.gUserPassWord = Ajustes::Leer(QStringLiteral("Estadisticas"), QStringLiteral("Clave"));
    });
    paso([&] { estadisticas.OpenServerADODB(false, 3, QString(), true, false); });
    if (estadisticas.gOpenFlag) {
        paso([&] { estadisticas.gCnn.SetDefaultDatabase(QStringLiteral("QL_ESTADISTICAS")); });
        // A missing key gives 0 here, exactly like a stored 0.
        paso([&] { gTimeOut = qint16(Valor(NumeroInicial(CfgQL(QStringLiteral("TimeOut")))).CInt()); });
        if (gTimeOut == 0)
            paso([&] {
                GrabaCfgQL(QStringLiteral("TimeOut"), Valor(0), QString(), false, QStringLiteral("BaseDeDatos"), true);
            });
    }
    if (gTimeOut == 0)
        gTimeOut = 360;
}

bool ConectarServidorRemoto(QString& servidor, QString& base, QString& usuario, QString& clave,
                            const QString& codigoTpv, const QString& puerto)
{
    // Port 3306 refuses before anything is closed or read.
    if (puerto.trimmed() == QLatin1String("3306"))
        return false;
    // 3704 (a closed object) is passed over; any other error asks Retry or Cancel.
    auto reportar = [](const ErrorVB& e) {
        // Returning vbIgnore (5) makes ConReintento carry on as if the step had finished.
        if (e.Numero() == ado::err::ObjetoCerrado)
            return int(vbIgnore);
        return AvisoError(e, vbRetryCancel, QStringLiteral("Conexion Base Remota"));
    };
    // Each step returns false only when the reporter's answer aborts. Retry (4) reruns the step,
    // while Cancel (2) is neither 4 nor 5 and so ends the routine with false.
    auto paso = [&](const std::function<void()>& f) { return ConReintento(f, reportar) != Paso::Abortado; };

    if (!paso([] { CerrarSiAbierta(*gDBRemota); }))
        return false;

    if (servidor.isEmpty()) {
        for (int intento = 0; intento < 2; ++intento) {
            QString valores[4];
            const auto claves = ClavesIntento(intento);
            // All four keys are read before any default is applied.
            for (int i = 0; i < 4; ++i)
                if (!paso([&] { valores[i] = CfgQL(QString::fromLatin1(claves[i].clave)); }))
                    return false;
            // A value blank after trimming takes its default from intercambio.ini [Remoto].
            // Non-secret values are written back, so the next call finds them in the
            // configuration; the password is read from the ini on every call.
            for (int i = 0; i < 4; ++i) {
                if (!valores[i].trimmed().isEmpty())
                    continue;
                valores[i] = Ajustes::Leer(QStringLiteral("Remoto"), QString::fromLatin1(claves[i].ajuste));
                if (!claves[i].secreta &&
                    !paso([&] { GrabaCfgQL(QString::fromLatin1(claves[i].clave), Valor::Texto(valores[i])); }))
                    return false;
            }
            bool conectado = false;
            // A connection that simply fails to open is no error: the loop tries the next set, and
            // after both sets the function returns false.
            if (!paso([&] { conectado = Conectar(valores[0], valores[1], valores[2], valores[3]); }))
                return false;
            if (!conectado)
                continue;
            if (!paso(PrepararConexionRemota))
                return false;
            // The globals change only on success; a failed call leaves the previous set in place.
            gServidorRemoto = valores[0];
            gBaseRemota = valores[1];
            gUsuarioRemoto = valores[2];
            gClaveRemota = valores[3];
            return true;
        }
        return false;
    }

    // The caller's four strings are used as given. Conectar trims its own copies and never writes
    // back to them.
    bool conectado = false;
    if (!paso([&] { conectado = Conectar(servidor, base, usuario, clave); }))
        return false;
    if (!conectado) {
        if (!codigoTpv.isEmpty()) {
            // The date is taken outside the step, so a retried update writes the same date.
            const QString fecha = TextoFecha(FechaOperacion());
            // The step's outcome is not checked: the function returns false whether the mark was
            // written, retried or cancelled.
            paso([&] {
                MarcarPuntoDeVenta(codigoTpv, QStringLiteral("CONECTADO = 0, ULTIMA_DETECCION = ") +
                                                  LiteralSql(Valor::Texto(fecha)));
            });
            // The pending-work marks are chosen by sibling maintenance programs' names; this
            // program's name selects none.
        }
        return false;
    }
    if (!paso(PrepararConexionRemota))
        return false;
    if (!codigoTpv.isEmpty())
        paso([&] { MarcarPuntoDeVenta(codigoTpv, QStringLiteral("CONECTADO = 1")); });
    return true;
}

SolicitudLeida SolicitudActual(long id)
{
    // The id is bound as a parameter. Any failure of the remote connection comes out of here as
    // ErrorVB.
    ado::Recordset rs = gDBRemota->gCnn.Execute(QStringLiteral("SELECT PENDIENTE, ARCHIVO FROM CONTROL_ENVIO WHERE ID = ?"),
                                                {Valor(qint64(id))});
    if (rs.EOF_())
        return {};
    // No row gives existe false. A non-zero PENDIENTE counts as open. A null ARCHIVO becomes text
    // through NuloATexto before trimming.
    return {true, rs.Fields(0).Value().Doble() != 0, gUtil->NuloATexto(rs.Fields(1).Value()).trimmed()};
}

std::optional<SolicitudLeida> LeerSolicitud(long id)
{
    // Only ErrorVB is turned into "none". This separates a server that cannot answer from a
    // request that is simply gone (existe false).
    try {
        return SolicitudActual(id);
    } catch (const ErrorVB&) {
        return std::nullopt;
    }
}
