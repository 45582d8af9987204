// intercambio: the receiving window and its synchronisation agent; run as "corvexa4" (a link,
// any letter case) the sending window and its unattended send. The command line is the
// suite's start-up line ("@Server=...;@DbName=...;@Usuario=...;@Password=...;
// @ParametroAdicional=...;"); with a run parameter, or under a host program's name (a link
// named "quintrelo"), the window works the remote request queue unattended. With --tablas it
// opens a database through the database layer and lists its tables with their row counts;
// --version prints the version and --help what all this is. With --articulo it opens the
// article window for a barcode.
#include "AplicacionProtegida.h"
#include "AplicacionVentanas.h"
#include "ArranqueEnvio.h"
#include "ArranqueRecepcion.h"
#include "Carpetas.h"
#include "Connection.h"
#include "ControlesVB.h"
#include "Corrida.h"
#include "Dll_Display.h"
#include "EntradaArticulo.h"
#include "FrmInfo2.h"
#include "frmMsgBox.h"
#include "FrmMvVentas.h"
#include "FrmNotificacionRecepcioon.h"
#include "FrmRecepcionC5.h"
#include "FrmSplashBCK.h"
#include "FrmSplashDatos.h"
#include "LineaComando.h"
#include "LineaSesion.h"
#include "MotorConsulta.h"
#include "Mensajes.h"
#include "PlanillaDatos.h"
#include "frmPlanillaDatos.h"
#include "Programa.h"
#include "Recordset.h"
#include "Sentencias.h"
#include "Terminar.h"
#include "ValoresGlobales.h"

#include <ErrorVB.h>

#include <QApplication>
#include <QCoreApplication>
#include <QFile>
#include <QFileInfo>
#include <QStringList>
#include <QTextStream>
#include <QThread>

#include <cstdio>
#include <cstdlib>
#include <exception>

namespace {

// A start-up line ("@Server=sqlite:/datos;@DbName=SUCURSAL1;") or a connection string as it
// stands. A server beginning with "#" names an Oracle database.
QString CadenaDe(const QString& argumento)
{
    QString servidor, base;
    if (!ValorLineaSesion(argumento, QStringLiteral("@Server"), servidor) &&
        !ValorLineaSesion(argumento, QStringLiteral("@DbName"), base))
        return argumento;
    const DatosLineaSesion linea = LeerLineaSesion(argumento);
    QString cadena;
    servidor = linea.servidor;
    AplicarMarcaOracle(servidor, cadena, linea.base, linea.usuario, linea.clave);
    return cadena.isEmpty() ? CadenaSqlServer(servidor, linea.base, linea.usuario, linea.clave, QString()) : cadena;
}

int ListarTablas(const QString& argumento)
{
    QTextStream salida(stdout);
    ado::Connection cn;
    QString paso = QStringLiteral("abriendo la base de datos");
    try {
        cn.Open(CadenaDe(argumento));
        paso = QStringLiteral("leyendo las tablas");
        QStringList tablas;
        ado::Recordset rs = cn.OpenSchema(ado::adSchemaTables);
        for (; !rs.EOF_(); rs.MoveNext())
            if (rs.Fields("TABLE_TYPE").Value().Texto() == QLatin1String("TABLE"))
                tablas << rs.Fields("TABLE_NAME").Value().Texto();
        for (const QString& t : tablas) {
            paso = QStringLiteral("contando las filas de ") + t;
            QString nombre = t;
            ado::Recordset n = cn.Execute(QStringLiteral("SELECT COUNT(*) AS N FROM [")
                                          + nombre.replace(QLatin1String("]"), QLatin1String("]]")) + QLatin1Char(']'));
            salida << t.leftJustified(32) << QLatin1Char(' ') << n.Fields("N").Value().Entero() << Qt::endl;
        }
    } catch (const ErrorVB& e) {
        // The connection string is never shown: it may hold a password.
        salida.flush();
        QTextStream(stderr) << "intercambio: " << paso << ": " << e.Descripcion() << " (" << e.Numero() << ")"
                            << Qt::endl;
        return 1;
    }
    return 0;
}

// The receiving window's run. Without a display the window runs on the offscreen platform. An
// unattended run ends after its cycle, with a display or without, with its last line and
// status; a manual run ends when its window is closed. A run that ends from inside its work
// (TerminarPrograma) ends here too, its leases and its work folder given back on the way.
int Recibir(int argc, char** argv)
{
    const auto app = CrearAplicacionVentanas<AplicacionProtegida>(argc, argv);
    FrmRecepcionC5& ventana = Recepcion();
    int estado = 0;
    try {
        ventana.Load();
        if (TerminaTrasElCiclo()) {
            estado = CerrarCorridaDesatendida(ventana);
        } else {
            ventana.show();
            estado = app->exec();
        }
    } catch (const ProgramaTerminado& fin) {
        estado = fin.codigo;
    } catch (const std::exception& e) {
        // An error nobody caught ends the run as a failure, told, with its cycle's last line.
        estado = FinPorErrorNoAtrapado(QStringLiteral("Load"), e);
    }
    // The window goes while the application that owns its resources still exists.
    LiberarRecepcion();
    LiberarObjetosGlobales();
    return estado;
}

// The program ends from deep inside its work (a failed log-in, a request the control server
// would not close, the end of a CORVEXA4 run). Where no event is being delivered, the run
// unwinds to its top (TerminarPrograma throws ProgramaTerminado once this returns), so that
// the leases and the work folder it holds are given back on the way and no other computer
// waits them out. From inside a window's event handler no exception may cross Qt, and a run
// already unwinding (a destructor's own work ending it) cannot throw again: there the
// program-wide windows go first, while Qt is whole (left to the exit handlers they would be
// destroyed after Qt's own statics, and the process would crash instead of giving its
// status), and the process exits.
void Terminar(int codigo)
{
    const QCoreApplication* app = QCoreApplication::instance();
    if (app && app->thread() == QThread::currentThread() && !EntregandoEvento() && std::uncaught_exceptions() == 0)
        return;
    LiberarRecepcion();
    gFrmNotificacionRecepcioon.Liberar();
    gFrmInfo2.Liberar();
    gFrmMvVentas.Liberar();
    gFrmSplashBCK.Liberar();
    gFrmSplashDatos.Liberar();
    gFrmMsgBox.Liberar();
    gDisplay.Liberar();
    LiberarObjetosGlobales();
    std::fflush(nullptr);
    std::exit(codigo);
}

// The article window on its own: the start-up on the given line, then the window.
int Articulo(int argc, char** argv, const OrdenArticulo& orden)
{
    const auto app = CrearAplicacionVentanas<AplicacionProtegida>(argc, argv);
    QTextStream salida(stdout), errores(stderr);
    const int estado = AltaDirectaArticulo(orden, salida, errores);
    gDisplay.Liberar();
    LiberarObjetosGlobales();
    return estado;
}

// Qt's own notices (a missing runtime folder, a font not found) mean nothing to the people who
// read this program's output; its real failures still come through.
void MensajeQt(QtMsgType tipo, const QMessageLogContext&, const QString& texto)
{
    if (tipo == QtCriticalMsg || tipo == QtFatalMsg)
        QTextStream(stderr) << texto << Qt::endl;
}

} // namespace

int main(int argc, char** argv)
{
#ifdef INTERCAMBIO_PAUSAS_DE_PRUEBA
    // The program's build for the tests: a run stops itself at the points INTERCAMBIO_PAUSA names.
    FijarPausasDePrueba(qgetenv("INTERCAMBIO_PAUSA"));
#endif
    FijarZonaLocal();
    // Before any branch makes its application: Qt's notices of start-up would reach every run.
    qInstallMessageHandler(MensajeQt);
    const QString llamado = QFileInfo(QString::fromLocal8Bit(argv[0])).completeBaseName();
    QStringList argumentos;
    for (int i = 1; i < argc; ++i)
        argumentos << QString::fromLocal8Bit(argv[i]);
    // Every argument is known before anything is opened: a mistyped option must never run the
    // job it was meant to change.
    const OrdenPrograma orden = LeerOrdenPrograma(argumentos, llamado);
    if (!orden.error.isEmpty()) {
        QTextStream(stderr) << orden.error << Qt::endl;
        return 2;
    }
    switch (orden.pedido) {
    case Pedido::Ayuda:
        QTextStream(stdout) << TextoAyuda(llamado);
        return 0;
    case Pedido::Version:
        QTextStream(stdout) << TextoVersionPrograma(llamado) << Qt::endl;
        return 0;
    case Pedido::Tablas: {
        const auto app = CrearAplicacion(argc, argv);
        return ListarTablas(orden.linea);
    }
    case Pedido::Articulo: {
        const auto articulo = LeerOrdenArticulo(orden.articulo);
        if (!articulo) {
            QTextStream(stderr) << llamado << ": argumentos incorrectos para --articulo; " << UsoArticulo() << Qt::endl;
            return 2;
        }
        // The window needs a person to answer it, as any run without a run parameter does.
        if (!HayPantalla()) {
            QTextStream(stderr) << llamado << ": --articulo: no hay pantalla donde mostrar la ventana de articulos"
                                << Qt::endl;
            return 2;
        }
        FijarNombrePrograma(llamado);
        PrepararCarpetaPrograma();
        // The window's field lookups (F5) go through the lookup dialogs too.
        InstalarMotorLookup();
        return Articulo(argc, argv, *articulo);
    }
    case Pedido::Corrida:
        break;
    }
    // The lock and the choice of window come before any application object exists, so the
    // program's name is taken from argv[0] as called (a link's own name, not its target).
    FijarNombrePrograma(llamado);
    FijarLineaComando(orden.linea);
    // A window nobody can see would wait for ever (and hold the lock while it waits).
    const bool desatendida = LineaDesatendida(orden.linea);
    if (!HayPantalla() && !desatendida) {
        QTextStream(stderr) << NombrePrograma().toLower()
                            << ": una corrida manual necesita pantalla; la corrida desatendida lleva un parametro "
                               "de ejecucion (@ParametroAdicional=AUTO; en la linea de inicio)"
                            << Qt::endl;
        return 2;
    }
    if (desatendida)
        AnunciarCorrida(orden.linea);
    // Mistakes of the set-up that would otherwise end the run with status 1 and no word.
    if (const int estado = VerificarArranque(desatendida); estado != 0)
        return estado;
    ReemplazarTerminarPrograma(Terminar);
    // Every field lookup of the windows reaches the lookup dialogs through gConsulta.
    InstalarMotorLookup();
    // Interactive sends and receptions show their log in the paged grid's window.
    RegistrarPlanillaDatos(MostrarFrmPlanillaDatos);
    return ArrancarPrograma(argc, argv, Recibir);
}
