#include "Proceso.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QEventLoop>
#include <QFile>
#include <QObject>
#include <QSocketNotifier>
#include <QTimer>

#include <functional>
#include <vector>

#include <cerrno>
#include <csignal>
#include <cstring>
#include <fcntl.h>
#include <poll.h>
#include <spawn.h>
#include <sys/mman.h>
#include <sys/socket.h>
#include <sys/syscall.h>
#include <sys/wait.h>
#include <unistd.h>

extern char** environ;

namespace proc {
namespace {

struct Hijo {
    pid_t pid = -1;
    int errorInicio = 0;
    int entrada = -1;   // our end of the child's standard input, when it has one
    int errores = -1;   // an anonymous file holding its standard error, when captured
};

// The last non-blank line of what the program wrote to its captured standard error; its
// tail is enough, and closes the file.
QString UltimaLineaDeError(int& fd)
{
    if (fd < 0)
        return {};
    QByteArray cola;
    const off_t largo = ::lseek(fd, 0, SEEK_END);
    if (largo > 0) {
        const off_t desde = largo > 4096 ? largo - 4096 : 0;
        cola.resize(qsizetype(largo - desde));
        const ssize_t n = ::pread(fd, cola.data(), size_t(cola.size()), desde);
        cola.resize(n > 0 ? qsizetype(n) : 0);
    }
    ::close(fd);
    fd = -1;
    const QStringList lineas = QString::fromLocal8Bit(cola).split(QLatin1Char('\n'));
    for (auto l = lineas.crbegin(); l != lineas.crend(); ++l)
        if (!l->trimmed().isEmpty())
            return l->trimmed();
    return {};
}

// The standard input is one end of a socket pair rather than a pipe: a send with
// MSG_NOSIGNAL to a program that quit without reading gets EPIPE instead of a SIGPIPE
// that would end the whole program.
Hijo Arrancar(const Orden& orden)
{
    Hijo h;
    if (orden.argumentos.isEmpty() || orden.argumentos.front().isEmpty()) {
        h.errorInicio = ENOENT;
        return h;
    }
    std::vector<QByteArray> args;
    for (const QString& a : orden.argumentos)
        args.push_back(QFile::encodeName(a));
    std::vector<char*> argv;
    for (QByteArray& a : args)
        argv.push_back(a.data());
    argv.push_back(nullptr);

    int par[2] = {-1, -1};
    if (orden.entrada && socketpair(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0, par) != 0) {
        h.errorInicio = errno;
        return h;
    }

    if (orden.capturarErrores) {
        h.errores = ::memfd_create("errores", MFD_CLOEXEC);
        if (h.errores < 0) {
            h.errorInicio = errno;
            if (par[0] >= 0) {
                ::close(par[0]);
                ::close(par[1]);
            }
            return h;
        }
    }

    posix_spawn_file_actions_t acciones;
    posix_spawn_file_actions_init(&acciones);
    if (h.errores >= 0)
        posix_spawn_file_actions_adddup2(&acciones, h.errores, STDERR_FILENO);
    if (orden.entrada)
        posix_spawn_file_actions_adddup2(&acciones, par[1], STDIN_FILENO);   // dup2 drops CLOEXEC
    else
        posix_spawn_file_actions_addopen(&acciones, STDIN_FILENO, "/dev/null", O_RDONLY, 0);

    // The child starts with no blocked signals and SIGPIPE at its default, whatever this
    // program set for itself.
    posix_spawnattr_t atributos;
    posix_spawnattr_init(&atributos);
    sigset_t vacio, porDefecto;
    sigemptyset(&vacio);
    sigemptyset(&porDefecto);
    sigaddset(&porDefecto, SIGPIPE);
    posix_spawnattr_setsigmask(&atributos, &vacio);
    posix_spawnattr_setsigdefault(&atributos, &porDefecto);
    posix_spawnattr_setflags(&atributos, POSIX_SPAWN_SETSIGMASK | POSIX_SPAWN_SETSIGDEF);

    // glibc reports a failed exec (missing program, no permission) as the result here.
    const bool conRuta = std::strchr(argv[0], '/') != nullptr;
    const int rc = conRuta ? posix_spawn(&h.pid, argv[0], &acciones, &atributos, argv.data(), environ)
                           : posix_spawnp(&h.pid, argv[0], &acciones, &atributos, argv.data(), environ);
    posix_spawn_file_actions_destroy(&acciones);
    posix_spawnattr_destroy(&atributos);

    if (par[1] >= 0)
        ::close(par[1]);
    if (rc != 0) {
        h.errorInicio = rc;
        h.pid = -1;
        if (par[0] >= 0)
            ::close(par[0]);
        if (h.errores >= 0) {
            ::close(h.errores);
            h.errores = -1;
        }
        return h;
    }
    h.entrada = par[0];
    return h;
}

int AbrirPidfd(pid_t pid)
{
#ifdef SYS_pidfd_open
    return int(::syscall(SYS_pidfd_open, pid, 0));
#else
    errno = ENOSYS;
    return -1;
#endif
}

void Anotar(int estado, Resultado& r)
{
    if (WIFEXITED(estado)) {
        r.codigo = WEXITSTATUS(estado);
    } else if (WIFSIGNALED(estado)) {
        r.senal = WTERMSIG(estado);
        r.codigo = -1;
    }
}

// Watches one started program from the event loop: feeds its standard input as the program
// reads it, and reaps it when its pidfd says it ended.
class Vigia : public QObject {
public:
    Vigia(const Hijo& h, const QByteArray& entrada) : pid_(h.pid), socket_(h.entrada), datos_(entrada)
    {
        pidfd_ = AbrirPidfd(pid_);
        if (pidfd_ >= 0) {
            fin_ = new QSocketNotifier(pidfd_, QSocketNotifier::Read, this);
            QObject::connect(fin_, &QSocketNotifier::activated, this, [this] { Revisar(); });
        } else {
            // Kernels before 5.3 have no pidfd: look at the process now and then instead.
            auto* t = new QTimer(this);
            QObject::connect(t, &QTimer::timeout, this, [this] { Revisar(); });
            t->start(20);
        }
        if (socket_ >= 0) {
            ::fcntl(socket_, F_SETFL, ::fcntl(socket_, F_GETFL) | O_NONBLOCK);
            escritura_ = new QSocketNotifier(socket_, QSocketNotifier::Write, this);
            QObject::connect(escritura_, &QSocketNotifier::activated, this, [this] { Escribir(); });
        }
    }

    ~Vigia() override
    {
        CerrarEntrada();
        if (pidfd_ >= 0)
            ::close(pidfd_);
    }

    bool Terminado() const { return terminado_; }
    const Resultado& Res() const { return res_; }
    std::function<void()> alTerminar;

    void Matar()
    {
        if (!terminado_) {
            res_.tiempoAgotado = true;
            ::kill(pid_, SIGKILL);   // not reaped yet, so the pid is still ours
        }
    }

private:
    void Escribir()
    {
        while (escrito_ < datos_.size()) {
            const ssize_t n = ::send(socket_, datos_.constData() + escrito_, size_t(datos_.size() - escrito_),
                                     MSG_NOSIGNAL | MSG_DONTWAIT);
            if (n > 0) {
                escrito_ += n;
            } else if (n < 0 && errno == EINTR) {
                continue;
            } else if (n < 0 && (errno == EAGAIN || errno == EWOULDBLOCK)) {
                return;   // the notifier calls again when the program has read some
            } else {
                break;    // the program closed its input: the rest is dropped
            }
        }
        CerrarEntrada();
    }

    void CerrarEntrada()
    {
        if (escritura_) {
            escritura_->setEnabled(false);
            escritura_->deleteLater();
            escritura_ = nullptr;
        }
        if (socket_ >= 0) {
            ::close(socket_);
            socket_ = -1;
        }
    }

    void Revisar()
    {
        if (terminado_)
            return;
        int estado = 0;
        pid_t r;
        do {
            r = ::waitpid(pid_, &estado, WNOHANG);
        } while (r < 0 && errno == EINTR);
        if (r == 0)
            return;
        terminado_ = true;
        if (r == pid_)
            Anotar(estado, res_);
        if (fin_)
            fin_->setEnabled(false);
        CerrarEntrada();
        if (alTerminar)
            alTerminar();
    }

    pid_t pid_;
    int pidfd_ = -1;
    int socket_;
    QByteArray datos_;
    qsizetype escrito_ = 0;
    QSocketNotifier* fin_ = nullptr;
    QSocketNotifier* escritura_ = nullptr;
    bool terminado_ = false;
    Resultado res_;
};

// Blocking write of the whole input, then the end of input; a program that quit early
// just loses the rest.
void EnviarYCerrar(int fd, const QByteArray& datos)
{
    qsizetype escrito = 0;
    while (escrito < datos.size()) {
        const ssize_t n = ::send(fd, datos.constData() + escrito, size_t(datos.size() - escrito), MSG_NOSIGNAL);
        if (n > 0)
            escrito += n;
        else if (!(n < 0 && errno == EINTR))
            break;
    }
    ::close(fd);
}

// Without an event loop (a QtCore tool, no application object): plain blocking wait.
void EsperarSinEventos(const Hijo& h, const Orden& orden, Resultado& r)
{
    if (h.entrada >= 0)
        EnviarYCerrar(h.entrada, *orden.entrada);
    const int pidfd = AbrirPidfd(h.pid);
    if (orden.tiempoMaximoMs > 0 && pidfd >= 0) {
        QElapsedTimer reloj;
        reloj.start();
        pollfd p{pidfd, POLLIN, 0};
        for (;;) {
            const qint64 resta = orden.tiempoMaximoMs - reloj.elapsed();
            if (resta <= 0) {
                r.tiempoAgotado = true;
                ::kill(h.pid, SIGKILL);
                break;
            }
            const int n = ::poll(&p, 1, int(resta));
            if (n > 0 || (n < 0 && errno != EINTR))
                break;
        }
    }
    if (pidfd >= 0)
        ::close(pidfd);
    int estado = 0;
    pid_t w;
    do {
        w = ::waitpid(h.pid, &estado, 0);
    } while (w < 0 && errno == EINTR);
    if (w == h.pid)
        Anotar(estado, r);
}

} // namespace

Resultado Ejecutar(const Orden& orden)
{
    Resultado r;
    const Hijo h = Arrancar(orden);
    if (h.errorInicio != 0) {
        r.errorInicio = h.errorInicio;
        return r;
    }
    int errores = h.errores;
    if (!QCoreApplication::instance()) {
        EsperarSinEventos(h, orden, r);
        r.ultimoError = UltimaLineaDeError(errores);
        return r;
    }
    Vigia vigia(h, orden.entrada.value_or(QByteArray()));
    QEventLoop bucle;
    vigia.alTerminar = [&bucle] { bucle.quit(); };
    QTimer limite;
    if (orden.tiempoMaximoMs > 0) {
        limite.setSingleShot(true);
        QObject::connect(&limite, &QTimer::timeout, &vigia, [&vigia] { vigia.Matar(); });
        limite.start(orden.tiempoMaximoMs);
    }
    if (!vigia.Terminado())
        bucle.exec();
    Resultado fin = vigia.Res();
    fin.ultimoError = UltimaLineaDeError(errores);
    return fin;
}

Inicio Lanzar(const Orden& orden)
{
    const Hijo h = Arrancar(orden);
    if (h.errorInicio != 0)
        return {-1, h.errorInicio};
    if (h.errores >= 0)
        ::close(h.errores);   // nobody waits to read it; the program keeps its own copy
    if (QCoreApplication::instance()) {
        // Owned by the application object, so that a program that outlives us leaves no watcher
        // behind at our end; it deletes itself as soon as the program ends.
        auto* vigia = new Vigia(h, orden.entrada.value_or(QByteArray()));
        vigia->setParent(QCoreApplication::instance());
        vigia->alTerminar = [vigia] { vigia->deleteLater(); };
    } else if (h.entrada >= 0) {
        EnviarYCerrar(h.entrada, *orden.entrada);
    }
    return {h.pid, 0};
}

} // namespace proc
