// intercambio: the receiving window and its synchronisation agent. The command line is the
// suite's start-up line ("@Server=...;@DbName=...;@Usuario=...;@Password=...;
// @ParametroAdicional=...;"); with a run parameter, or under a host program's name (a link
// named "quintrelo"), the window works the remote request queue unattended. With --tablas it
// opens a database through the database layer and lists its tables with their row counts;
// --version prints the version.
#include "ArranqueRecepcion.h"
#include "CadenaConexion.h"
#include "Connection.h"
#include "FrmRecepcionC5.h"
#include "Mensajes.h"
#include "Recordset.h"
#include "ValoresGlobales.h"

#include <ErrorVB.h>

#include <QApplication>
#include <QCoreApplication>
#include <QRegularExpression>
#include <QStringList>
#include <QTextStream>

#include <cstdio>

namespace {

// The value of an "@Key=value;" pair of a start-up line, keys in any case.
QString ValorDeLinea(const QString& linea, const QString& clave)
{
    const QRegularExpression par(QStringLiteral("@\\s*%1\\s*=\\s*([^;]*);")
                                     .arg(QRegularExpression::escape(clave)),
                                 QRegularExpression::CaseInsensitiveOption);
    const auto m = par.match(linea);
    return m.hasMatch() ? m.captured(1).trimmed() : QString();
}

// A start-up line ("@Server=sqlite:/datos;@DbName=SUCURSAL1;") or a connection string as it
// stands. A server beginning with "#" names an Oracle database.
QString CadenaDe(const QString& argumento)
{
    if (!argumento.contains(QRegularExpression(QStringLiteral("@\\s*(Server|DbName)\\s*="),
                                               QRegularExpression::CaseInsensitiveOption)))
        return argumento;
    const QString servidor = ValorDeLinea(argumento, QStringLiteral("Server"));
    const QString base = ValorDeLinea(argumento, QStringLiteral("DbName"));
    const QString usuario = ValorDeLinea(argumento, QStringLiteral("Usuario"));
    const QString clave = ValorDeLinea(argumento, QStringLiteral("Password"));
    if (servidor.startsWith(QLatin1Char('#')))
        return QStringLiteral("Provider=OraOLEDB.Oracle.1;Data Source=") + ado::ValorOdbc(base)
             + QStringLiteral(";User Id=") + ado::ValorOdbc(usuario) + QStringLiteral(";Password=")
             + ado::ValorOdbc(clave) + QLatin1Char(';');
    return QStringLiteral("PROVIDER=SQLOLEDB;Server=") + ado::ValorOdbc(servidor) + QStringLiteral(";Database =")
         + ado::ValorOdbc(base) + QStringLiteral(";UId=") + ado::ValorOdbc(usuario) + QStringLiteral(";Pwd=")
         + ado::ValorOdbc(clave) + QLatin1Char(';');
}

int ListarTablas(const QString& argumento)
{
    QTextStream salida(stdout);
    ado::Connection cn;
    QString paso = QStringLiteral("opening the database");
    try {
        cn.Open(CadenaDe(argumento));
        paso = QStringLiteral("reading the tables");
        QStringList tablas;
        ado::Recordset rs = cn.OpenSchema(ado::adSchemaTables);
        for (; !rs.EOF_(); rs.MoveNext())
            if (rs.Fields("TABLE_TYPE").Value().Texto() == QLatin1String("TABLE"))
                tablas << rs.Fields("TABLE_NAME").Value().Texto();
        for (const QString& t : tablas) {
            paso = QStringLiteral("counting the rows of ") + t;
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

// The receiving window's run. Without a display the window runs on the offscreen platform; an
// unattended run then ends after its cycle, since its hidden window could never be shown.
int Recibir(int argc, char** argv)
{
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM") && qEnvironmentVariableIsEmpty("DISPLAY") &&
        qEnvironmentVariableIsEmpty("WAYLAND_DISPLAY"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    FrmRecepcionC5& ventana = Recepcion();
    ventana.Load();
    int estado = 0;
    if (!gParametroAdicional.trimmed().isEmpty() && !Mensajes::HayPantalla()) {
        estado = CerrarCorridaDesatendida(ventana);
    } else {
        if (gParametroAdicional.trimmed().isEmpty())
            ventana.show();
        estado = app.exec();
    }
    // The window goes while the application that owns its resources still exists.
    LiberarRecepcion();
    return estado;
}

} // namespace

int main(int argc, char** argv)
{
    if (argc == 3 && QByteArray(argv[1]) == "--tablas") {
        QCoreApplication app(argc, argv);
        return ListarTablas(QCoreApplication::arguments().at(2));
    }
    if (argc == 2 && QByteArray(argv[1]) == "--version") {
        QTextStream(stdout) << "intercambio " << INTERCAMBIO_VERSION << Qt::endl;
        return 0;
    }
    if (argc > 1 && QByteArray(argv[1]).startsWith("--")) {
        QTextStream(stderr) << "intercambio: unknown arguments" << Qt::endl
                            << "usage: intercambio [<start-up line>] | --tablas \"<start-up line or connection string>\" | --version"
                            << Qt::endl;
        return 2;
    }
    return Recibir(argc, argv);
}
