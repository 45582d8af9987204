/*
 * Runs a built tool to its end with the given standard input, and finds a loopback port with no
 * listener.
 */
#include "Herramientas.h"

#include "Fixtures.h"

#include <QProcess>

#include <arpa/inet.h>
#include <netinet/in.h>
#include <sys/socket.h>
#include <unistd.h>

Corrida Correr(const QString& programa, const QStringList& argumentos, const QByteArray& entrada)
{
    QProcess p;
    p.start(programa, argumentos);
    Corrida r;
    if (!p.waitForStarted(10000))
        return r;
    p.write(entrada);
    // Closing the channel gives the tool end of input, so a tool that reads its parameters there
    // can go on.
    p.closeWriteChannel();
    // A tool still running after 120 s is killed; its output is dropped and codigo stays -1.
    if (!p.waitForFinished(120000)) {
        p.kill();
        p.waitForFinished();
        return r;
    }
    r.salida = p.readAllStandardOutput();
    r.error = p.readAllStandardError();
    // A crash also leaves codigo at -1.
    if (p.exitStatus() == QProcess::NormalExit)
        r.codigo = p.exitCode();
    return r;
}

int PuertoCerrado()
{
    const int s = ::socket(AF_INET, SOCK_STREAM, 0);
    sockaddr_in a{};
    a.sin_family = AF_INET;
    a.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    socklen_t largo = sizeof a;
    ::bind(s, reinterpret_cast<sockaddr*>(&a), sizeof a);
    ::getsockname(s, reinterpret_cast<sockaddr*>(&a), &largo);
    ::close(s);
    // The socket was bound but never listened on, and it is closed by now.
    return ntohs(a.sin_port);
}
