#pragma once

#include <QByteArray>
#include <QProcess>
#include <QString>
#include <QStringList>

#include <memory>
#include <ostream>

// Readable QString values in test failures.
inline void PrintTo(const QString& s, std::ostream* os)
{
    *os << '"' << s.toStdString() << '"';
}
inline void PrintTo(const QStringList& l, std::ostream* os)
{
    *os << '{' << l.join(QStringLiteral(", ")).toStdString() << '}';
}

// Runs a built tool and waits for it: exit code (-1 when it crashed or hung), stdout, stderr.
struct Corrida {
    int codigo = -1;
    QByteArray salida;
    QByteArray error;
};
Corrida Correr(const QString& programa, const QStringList& argumentos, const QByteArray& entrada = {});

// A server script of tests/tools run by the system's python3 (where the Debian packages
// pyftpdlib and aiosmtpd live). Its first output line is the loopback port it listens on;
// closing its standard input ends it.
class ServidorPython {
public:
    ServidorPython(const QString& script, const QStringList& argumentos);
    ~ServidorPython();
    int Puerto() const { return puerto_; }
    QString Diagnostico() const;

private:
    std::unique_ptr<QProcess> proceso_;
    int puerto_ = 0;
};

// Writes intercambio.ini in the test's program folder.
void EscribirAjustes(const QString& contenido);

// A loopback port nobody listens on.
int PuertoCerrado();
