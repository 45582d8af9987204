// intercambio: for now prints its version, or with --tablas opens a database through the
// database layer and lists its tables with their row counts.
#include "CadenaConexion.h"
#include "Connection.h"
#include "Recordset.h"

#include <ErrorVB.h>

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

} // namespace

int main(int argc, char** argv)
{
    QCoreApplication app(argc, argv);
    const QStringList args = app.arguments().mid(1);
    if (args.isEmpty()) {
        QTextStream(stdout) << "intercambio " << INTERCAMBIO_VERSION << Qt::endl;
        return 0;
    }
    if (args.size() == 2 && args[0] == QLatin1String("--tablas"))
        return ListarTablas(args[1]);
    QTextStream(stderr) << "intercambio: unknown arguments" << Qt::endl
                        << "usage: intercambio [--tablas \"<start-up line or connection string>\"]" << Qt::endl;
    return 2;
}
