#pragma once

#include <QProcess>
#include <QString>
#include <QStringList>

#include <memory>

// The system's python3, where the Debian packages the tests use are installed.
QString Python();

// A server script of tests/tools run by the system's python3 (where the Debian packages
// pyftpdlib and aiosmtpd live). Its first output line is the loopback port it listens on;
// closing its standard input ends it.
class ServidorPython {
public:
    ServidorPython(const QString& script, const QStringList& argumentos);
    ~ServidorPython();
    ServidorPython(const ServidorPython&) = delete;
    ServidorPython& operator=(const ServidorPython&) = delete;

    int Puerto() const { return puerto_; }   // 0 when it did not start
    QString Diagnostico() const;             // what it wrote on standard error

private:
    std::unique_ptr<QProcess> proceso_;
    int puerto_ = 0;
};

// The FTP server of tests/tools serving the folder `raiz` to one user.
class ServidorFtp : public ServidorPython {
public:
    ServidorFtp(const QString& raiz, const QString& usuario, const QString& clave);
    QString Direccion() const;   // "127.0.0.1:<port>", as the FTP settings name a server
};
