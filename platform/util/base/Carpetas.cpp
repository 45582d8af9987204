#include "Carpetas.h"

#include "ErrorVB.h"
#include "EscrituraCompleta.h"
#include "LogError.h"

#include <QCoreApplication>
#include <QDateTime>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QFileInfo>
#include <QThread>

#include <algorithm>
#include <cerrno>
#include <fcntl.h>
#include <pwd.h>
#include <sys/file.h>
#include <unistd.h>

namespace {

QString Variable(const char* nombre)
{
    return qEnvironmentVariable(nombre).trimmed();
}

QString CarpetaEjecutable()
{
    // /proc/self/exe works without a QCoreApplication, which the small tools do not create.
    const QString exe = QFileInfo(QStringLiteral("/proc/self/exe")).canonicalFilePath();
    return exe.isEmpty() ? QDir::currentPath() : QFileInfo(exe).absolutePath();
}

// The user's own data folder: XDG_DATA_HOME, else ~/.local/share. Cron and `env -i` may leave
// HOME unset; the password database still knows the user's home.
QString CarpetaDatosUsuario()
{
    const QString xdg = Variable("XDG_DATA_HOME");
    if (QDir::isAbsolutePath(xdg))
        return QDir::cleanPath(xdg);
    QString casa = Variable("HOME");
    if (casa.isEmpty())
        if (const passwd* pw = ::getpwuid(::getuid()); pw && pw->pw_dir)
            casa = QFile::decodeName(pw->pw_dir);
    return QDir::cleanPath((casa.isEmpty() ? QStringLiteral("/tmp") : casa) + QStringLiteral("/.local/share"));
}

} // namespace

QString CarpetaHerramientasInstaladas()
{
    const QString carpeta =
        QDir::cleanPath(CarpetaEjecutable() + QLatin1Char('/') + QStringLiteral(INTERCAMBIO_HERRAMIENTAS_DESDE_BIN));
    return QFileInfo(carpeta).isDir() ? carpeta : QString();
}

QString CarpetaProgramaPorDefecto()
{
    // An installed program never writes beside itself: its tree may be read-only, shared by
    // several users and replaced by the next install.
    if (!CarpetaHerramientasInstaladas().isEmpty())
        return CarpetaDatosUsuario() + QStringLiteral("/intercambio");
    return CarpetaEjecutable();
}

QString CarpetaPrograma()
{
    const QString home = Variable("INTERCAMBIO_HOME");
    if (!home.isEmpty())
        return QDir::cleanPath(home);
    return CarpetaProgramaPorDefecto();
}

QString CarpetaHerramientas()
{
    const QString instaladas = CarpetaHerramientasInstaladas();
    return instaladas.isEmpty() ? CarpetaPrograma() : instaladas;
}

QString PrepararCarpetaPrograma()
{
    if (!Variable("INTERCAMBIO_HOME").isEmpty())
        return {};
    const QString carpeta = CarpetaProgramaPorDefecto();
    if (!QFileInfo(carpeta).isDir()) {
        if (!QDir().mkpath(carpeta))
            return QStringLiteral("no se pudo crear la carpeta del programa ") + carpeta;
        // It will hold intercambio.ini, whose log-ins are nobody else's business.
        QFile::setPermissions(carpeta, QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
    }
    // The tools started by this run (qlftp, plumaro) read the same settings file.
    qputenv("INTERCAMBIO_HOME", QFile::encodeName(carpeta));
    return {};
}

QString CarpetaTemporalNombrada()
{
    for (const char* nombre : {"TEMP", "TMP", "TMPDIR"}) {
        const QString valor = Variable(nombre);
        if (!valor.isEmpty())
            return QDir::cleanPath(valor);
    }
    return {};
}

QString CarpetaTemporal()
{
    const QString nombrada = CarpetaTemporalNombrada();
    return nombrada.isEmpty() ? QStringLiteral("/tmp") : nombrada;
}

QString NombreEnRuta(const QString& ruta)
{
    return ruta.mid(std::max(ruta.lastIndexOf(QLatin1Char('/')), ruta.lastIndexOf(QLatin1Char('\\'))) + 1).trimmed();
}

QString EnCarpeta(const QString& carpeta, const QString& nombre)
{
    if (carpeta.isEmpty())
        return nombre;
    QString c = carpeta;
    while (c.size() > 1 && (c.endsWith(QLatin1Char('/')) || c.endsWith(QLatin1Char('\\'))))
        c.chop(1);
    if (c == QLatin1String("/"))
        return c + nombre;
    return c + QLatin1Char('/') + nombre;
}

bool TieneCaracterControl(const QString& texto)
{
    for (QChar c : texto)
        if (c.unicode() < 0x20 || c.unicode() == 0x7f)
            return true;
    return false;
}

bool EsNombreArchivoSimple(const QString& nombre)
{
    if (nombre.isEmpty() || nombre == QLatin1String(".") || nombre.contains(QLatin1String("..")) ||
        TieneCaracterControl(nombre))
        return false;
    for (QChar c : {QLatin1Char('/'), QLatin1Char('\\'), QLatin1Char(':'), QLatin1Char(';')})
        if (nombre.contains(c))
            return false;
    return true;
}

QString NombreArchivoSeguro(const QString& texto)
{
    if (texto == QLatin1String(".") || texto == QLatin1String(".."))
        return QStringLiteral("_");
    QString nombre = texto;
    for (QChar& c : nombre)
        if (c == QLatin1Char('/') || c == QLatin1Char('\\') || c.unicode() < 0x20 || c.unicode() == 0x7f)
            c = QLatin1Char('_');
    return nombre;
}

bool EsSubcarpetaSimple(const QString& carpeta)
{
    for (const QString& segmento : carpeta.split(QLatin1Char('/')))
        if (!EsNombreArchivoSimple(segmento))
            return false;
    return true;
}

namespace {

int gDescriptorTrabajo = -1;
int gUsosTrabajo = 0;
QString gArchivoUso;

// Beside the lock, who holds it: the runs that wait for the folder name it.
const QString kArchivoUso = QStringLiteral(".en-uso");

QString QuienUsa(const QString& carpeta)
{
    QFile f(EnCarpeta(carpeta, kArchivoUso));
    return f.open(QIODevice::ReadOnly) ? QString::fromUtf8(f.readLine(512)).trimmed() : QString();
}

} // namespace

UsoCarpetaTrabajo::UsoCarpetaTrabajo(const QString& carpeta, const QString& quien,
                                     const std::function<bool(const QString&)>& aviso)
{
    if (gUsosTrabajo++ > 0 || carpeta.trimmed().isEmpty() || !QDir().mkpath(carpeta))
        return;
    const int fd = ::open(QFile::encodeName(carpeta).constData(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (fd < 0)
        return;
    QElapsedTimer espera;
    espera.start();
    bool dicho = false;
    while (::flock(fd, LOCK_EX | LOCK_NB) != 0) {
        if (errno == EINTR)
            continue;
        QString holder = QuienUsa(carpeta);
        if (holder.isEmpty())
            holder = QStringLiteral("otra corrida de esta instalaci\u00f3n");
        const QString texto = QStringLiteral("Esperando la carpeta de trabajo ") + carpeta + QStringLiteral(": la usa ") + holder;
        const bool desiste = aviso ? aviso(texto) : false;
        if (!aviso && !dicho) {
            LineaTerminal(texto + QStringLiteral(" (se espera hasta %1 minutos)").arg(kEsperaCarpetaMs / 60000));
            dicho = true;
        }
        if (desiste || espera.hasExpired(kEsperaCarpetaMs)) {
            ::close(fd);
            --gUsosTrabajo;   // a constructor that throws has no destructor to give the use back
            throw RechazoPorArriendo(QStringLiteral("La carpeta de trabajo ") + carpeta + QStringLiteral(" est\u00e1 en uso por ") +
                                     holder +
                                     (desiste ? QStringLiteral(" y se desisti\u00f3 de esperar")
                                              : QStringLiteral(" desde hace m\u00e1s de %1 minutos").arg(kEsperaCarpetaMs / 60000)) +
                                     QStringLiteral("; ") + quien + QStringLiteral(" no se hace ahora"));
        }
        // The event loop keeps running, so the run's leases are renewed while it waits.
        if (QCoreApplication::instance())
            QCoreApplication::processEvents(QEventLoop::AllEvents, 100);
        QThread::msleep(200);
    }
    gDescriptorTrabajo = fd;
    gArchivoUso = EnCarpeta(carpeta, kArchivoUso);
    // Only a name for the runs that wait: written whole or not at all, and without it they say
    // "otra corrida de esta instalación".
    try {
        EscribirArchivoCompleto(gArchivoUso, (quien + QStringLiteral(" (proceso %1, desde %2)")
                                                          .arg(QCoreApplication::applicationPid())
                                                          .arg(QDateTime::currentDateTime().toString(
                                                              QStringLiteral("dd/MM/yyyy HH:mm:ss"))))
                                                 .toUtf8() +
                                             '\n');
    } catch (const ErrorVB&) {
    }
}

UsoCarpetaTrabajo::~UsoCarpetaTrabajo()
{
    if (--gUsosTrabajo > 0 || gDescriptorTrabajo < 0)
        return;
    QFile::remove(gArchivoUso);
    ::close(gDescriptorTrabajo);   // closing the descriptor releases the lock
    gDescriptorTrabajo = -1;
}
