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
    // The next line it writes on standard output, waited for at most `msMaximo` ms; "" when
    // none came by then (or it ended).
    QString SiguienteLinea(int msMaximo);

private:
    std::unique_ptr<QProcess> proceso_;
    int puerto_ = 0;
};

// A slow line to the FTP server's data connections: `bytesPorSegundo` each way in small even
// steps, through kernel buffers too small to hide the pace from the client; after
// `silencioTras` bytes of a transfer (when > 0) nothing more moves and the connection stays open.
// With `congelado` the whole server stops there, as a stopped process does: the kernel still
// takes what fits in its buffers, and nothing answers on the control connection either.
struct LineaLenta {
    int bytesPorSegundo = 0;
    qint64 silencioTras = 0;
    bool congelado = false;
    bool cortado = false;   // the server drops the data connection there instead, as a line that breaks
};

// The FTP server of tests/tools serving the folder `raiz` to one user.
class ServidorFtp : public ServidorPython {
public:
    // `bytesPorSegundo` > 0 limits downloads to that rate, `subidaPorSegundo` > 0 uploads.
    ServidorFtp(const QString& raiz, const QString& usuario, const QString& clave, int bytesPorSegundo = 0,
                int subidaPorSegundo = 0);
    // `desconocidas`: commands the server answers as unknown (500), as a server that offers less.
    ServidorFtp(const QString& raiz, const QString& usuario, const QString& clave, LineaLenta linea,
                const QStringList& desconocidas = {});
    QString Direccion() const;   // "127.0.0.1:<port>", as the FTP settings name a server
};

// A loopback server that takes connections and never says a word (the kernel accepts them into
// its queue): a transfer to it waits for the server's greeting until its time-out.
class ServidorMudo {
public:
    ServidorMudo();
    ~ServidorMudo();
    ServidorMudo(const ServidorMudo&) = delete;
    ServidorMudo& operator=(const ServidorMudo&) = delete;

    int Puerto() const { return puerto_; }   // 0 when it could not listen
    QString Direccion() const;               // "127.0.0.1:<port>"

private:
    int fd_ = -1;
    int puerto_ = 0;
};
