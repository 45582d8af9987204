/*
 * Turns the program's arguments into an OrdenPrograma and builds the help and version texts.
 * LeerOrdenPrograma walks the arguments once, noting which options appear, the pairs meant for
 * --articulo and the one start-up line. After the walk it settles the request: help wins over
 * version, and only when neither is asked are the option combinations checked. Every error becomes
 * one line that names the program and ends with either the --help hint or, when --articulo is
 * present, that option's usage line. The caller prints that line and stops before it opens
 * anything.
 */
#include "LineaComando.h"

#include "Corrida.h"
#include "EntradaArticulo.h"

// Written at build time from the commit the program is built from (app/VersionGit.cmake).
const char* CommitCompilado();

// %1 takes the program name as called and %2 the example database. The example is SUCURSAL1 when
// CorridaDeEnvio says the name runs sends, else CASA_CENTRAL.
QString TextoAyuda(const QString& programa)
{
    // The example line is the one this program's own job runs on.
    const QString base = CorridaDeEnvio(programa) ? QStringLiteral("SUCURSAL1") : QStringLiteral("CASA_CENTRAL");
    return QStringLiteral(
               "Uso: %1 \"<linea de inicio>\"\n"
               "     %1 --tablas \"<linea de inicio o cadena de conexion>\"\n"
               "     %1 --articulo [--codigo <codigo de barras>] [--lista <lista de precios>] \"<linea de inicio>\"\n"
               "     %1 --version | --help | -h\n"
               "\n"
               "La linea de inicio son pares clave=valor cerrados por \";\": @Server, @DbName, @Usuario,\n"
               "@Password, @ParametroAdicional, @UsuarioLogeado, @Caja, @Menu. Por ejemplo:\n"
               "  %1 \"@Server=sqlite:/var/lib/intercambio/datos;@DbName=%2;@Usuario=ADMIN;@ParametroAdicional=AUTO;\"\n"
               "@Server=sqlite:<carpeta> abre la base SQLite <carpeta>/<DbName>.db; un servidor que empieza\n"
               "con \"#\" es Oracle; cualquier otro, SQL Server por ODBC.\n"
               "\n"
               "Parametro de ejecucion (@ParametroAdicional):\n"
               "  vacio                      corrida manual: abre la ventana y necesita pantalla\n"
               "  AUTO                       envio de ayer y hoy\n"
               "  AUTOM                      envio del mes en curso\n"
               "  <r>@<id>@<desde>-<hasta>   envio de las fechas pedidas (dd/mm/aaaa) que responde la\n"
               "                             solicitud <id>; r 1 incluye los movimientos, 0 no\n"
               "En la ventana de envio (corvexa4) un parametro que no es ninguno de estos no envia nada\n"
               "y termina con estado 2. En la ventana de recepcion cualquier parametro no vacio corre el\n"
               "ciclo desatendido: descarga, importa y cierra las solicitudes respondidas de la cola.\n"
               "\n"
               "Nombres del programa (enlaces al mismo ejecutable):\n"
               "  intercambio                ventana de recepcion; con parametro, el ciclo desatendido\n"
               "  corvexa4                   ventana de envio; con parametro, el envio desatendido\n"
               "  quintrelo, dolvenar        el ciclo desatendido, como con AUTO\n"
               "\n"
               "  --tablas                   lista las tablas de la base con su cantidad de filas\n"
               "  --articulo                 abre la ventana de alta de articulos para el codigo de barras\n"
               "  --version                  muestra la version y el commit de origen\n"
               "  --help, -h                 muestra esta ayuda\n"
               "\n"
               "Estado de salida:\n"
               "  0   corrida completa: todo enviado, o toda solicitud recibida y cerrada\n"
               "  1   algo fallo (el motivo va a la salida de errores y a QLERR.LOG); lo que quedo\n"
               "      pendiente lo retoma la corrida siguiente\n"
               "  2   linea de comando equivocada, o una corrida que necesita una persona sin pantalla\n"
               "  75  otra corrida tiene el trabajo (otro ciclo en la misma base de datos, otro envio de\n"
               "      la misma sucursal, otra corrida que responde la misma solicitud, otra instancia en la\n"
               "      carpeta del programa), o esta perdio su arriendo: lo que no hizo lo hace la corrida\n"
               "      siguiente\n"
               "\n"
               "Entorno:\n"
               "  INTERCAMBIO_HOME   carpeta del programa: intercambio.ini, BASES.TXT, carpeta de trabajo,\n"
               "                     informes, bloqueos y copias de correo. Sin ella, la carpeta del\n"
               "                     ejecutable, o para un programa instalado\n"
               "                     $XDG_DATA_HOME/intercambio (~/.local/share/intercambio)\n"
               "  TEMP               carpeta temporal y de QLERR.LOG; si falta, TMP o TMPDIR; sin ninguna,\n"
               "                     /tmp, y QLERR.LOG en la carpeta del programa\n")
        .arg(programa, base);
}

// INTERCAMBIO_VERSION is a build-time macro and the commit text comes from CommitCompilado; the
// program is named as called.
QString TextoVersionPrograma(const QString& programa)
{
    return QStringLiteral("%1 %2 (commit %3)")
        .arg(programa, QStringLiteral(INTERCAMBIO_VERSION), QString::fromUtf8(CommitCompilado()));
}

OrdenPrograma LeerOrdenPrograma(const QStringList& argumentos, const QString& programa)
{
    OrdenPrograma orden;
    // A wrong --articulo line is answered with its own usage line.
    const bool articulo = argumentos.contains(QStringLiteral("--articulo"));
    // --articulo is looked up before the loop, so an error found before the loop reaches it still
    // ends with the article usage line. E.g. program intercambio with "-x" gives "intercambio:
    // argumento desconocido -x; la ayuda: intercambio --help".
    const QString ayuda = articulo ? QStringLiteral("; ") + UsoArticulo()
                                   : QStringLiteral("; la ayuda: ") + programa + QStringLiteral(" --help");
    // Returns the partly filled order with its error set; once the error is non-empty, the rest of
    // the order is not used.
    const auto error = [&](const QString& texto) {
        orden.error = programa + QStringLiteral(": ") + texto + ayuda;
        return orden;
    };
    bool pideAyuda = false, pideVersion = false, tablas = false, conLinea = false;
    QString opcionArticulo;   // --codigo or --lista, which only --articulo takes
    // Options may come before or after the start-up line. Each argument is handled once, and the
    // first error found ends the reading.
    for (int i = 0; i < argumentos.size(); ++i) {
        const QString& a = argumentos[i];
        if (a == QLatin1String("--help") || a == QLatin1String("-h")) {
            pideAyuda = true;
        } else if (a == QLatin1String("--version")) {
            pideVersion = true;
        } else if (a == QLatin1String("--tablas")) {
            tablas = true;
        } else if (a == QLatin1String("--articulo")) {
            // Already counted in `articulo` above; it is not added to orden.articulo.
            continue;
        } else if (a == QLatin1String("--codigo") || a == QLatin1String("--lista")) {
            // A trailing --codigo or --lista has no value. The value itself is taken as it stands,
            // even when it starts with '-', because ++i moves past it before the option tests.
            if (i + 1 >= argumentos.size())
                return error(a + QStringLiteral(" sin valor"));
            opcionArticulo = a;
            orden.articulo << a << argumentos[++i];
        } else if (a.startsWith(QLatin1Char('-')) && a.size() > 1) {
            // What follows "=" is never shown: "--password=..." or "--tablas=@...;@Password=...;"
            // carry a secret. No option takes its value that way.
            const qsizetype igual = a.indexOf(QLatin1Char('='));
            // E.g. "--password=abc" is reported as "--password=..."; an option without '=' is
            // shown whole. A lone "-" is not an option and becomes the start-up line.
            return error(QStringLiteral("argumento desconocido ") +
                         (igual < 0 ? a : a.left(igual + 1) + QStringLiteral("...")));
        } else if (conLinea) {
            // The line is not shown: it may hold a password.
            return error(QStringLiteral("sobra un argumento: la linea de inicio va en uno solo, entre comillas"));
        } else {
            // The first argument that is not an option is the start-up line. It also goes into
            // orden.articulo, so LeerOrdenArticulo receives it along with the --codigo and --lista
            // pairs.
            conLinea = true;
            orden.linea = a;
            orden.articulo << a;
        }
    }
    // Help and version are answered even with a missing line or a conflicting option, but only
    // when the loop found no error: "--help --foo" still fails.
    if (pideAyuda) {
        orden.pedido = Pedido::Ayuda;
        return orden;
    }
    if (pideVersion) {
        orden.pedido = Pedido::Version;
        return orden;
    }
    // The checks run in this order, so "--tablas --articulo --codigo 1" with no line reports the
    // --tablas/--articulo conflict.
    if (tablas && articulo)
        return error(QStringLiteral("--tablas y --articulo no van juntos"));
    if (!articulo && !opcionArticulo.isEmpty())
        return error(opcionArticulo + QStringLiteral(" va solo con --articulo"));
    if (tablas && !conLinea)
        return error(QStringLiteral("--tablas necesita la linea de inicio o la cadena de conexion"));
    if (articulo && !conLinea)
        return error(QStringLiteral("--articulo necesita la linea de inicio"));
    // With no option the request is a run; its line may be empty.
    orden.pedido = tablas ? Pedido::Tablas : articulo ? Pedido::Articulo : Pedido::Corrida;
    return orden;
}
