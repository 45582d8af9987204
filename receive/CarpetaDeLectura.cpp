#include "CarpetaDeLectura.h"

#include "Arriendo.h"
#include "Carpetas.h"
#include "ErrorSistema.h"
#include "ErrorVB.h"
#include "EscrituraCompleta.h"

#include <QDateTime>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QSysInfo>

#include <cerrno>
#include <cstdlib>

#include <unistd.h>

namespace {

const QString kPrefijo = QStringLiteral("VERIFICACION-");
// The name the work folder's lock gives the note of its holder (UsoCarpetaTrabajo); here it
// names the read folder's owner.
const QString kDueno = QStringLiteral(".en-uso");
const QString kPaquete = QStringLiteral("paquete");

// This computer as the system's installation names it, which no other computer shares even
// where two are given one host name (the owner record's host name alone could then take another
// computer's live folder for one of an earlier boot of this one); "" when the system keeps none.
QString EstaMaquina()
{
    static const QString maquina = QString::fromLatin1(QSysInfo::machineUniqueId()).trimmed();
    return maquina;
}

// Whether the owner `dueno` (host|boot|...), recorded on computer `maquina`, is a process of
// this computer before it last started: every process of that boot ended with it, whatever pid
// it had. Another computer's owner, or one whose boot or computer is not known, is not judged here.
bool DeArranqueAnterior(const QString& dueno, const QString& maquina)
{
    const QStringList partes = dueno.split(QLatin1Char('|'));
    const QStringList yo = Arriendo::Observador().split(QLatin1Char('|'));
    return !maquina.isEmpty() && maquina == EstaMaquina() && partes.size() >= 2 && yo.size() >= 2 &&
           !partes[1].isEmpty() && !yo[1].isEmpty() && partes[0] == yo[0] && partes[1] != yo[1];
}

// Whether the read folder `carpeta` was left by a run that is over, as far as this run can
// prove it; `ahora` is the file system's time of this run's own record.
bool Abandonada(const QString& carpeta, const QDateTime& ahora)
{
    const QString registro = EnCarpeta(carpeta, kDueno);
    if (QFileInfo::exists(registro)) {
        QFile f(registro);
        // A record that cannot be read names nobody this run can judge.
        if (!f.open(QIODevice::ReadOnly))
            return false;
        const QString dueno = QString::fromUtf8(f.readLine(512)).trimmed();
        const QString maquina = QString::fromUtf8(f.readLine(512)).trimmed();
        return !dueno.isEmpty() && (Arriendo::ProcesoTerminado(dueno) || DeArranqueAnterior(dueno, maquina));
    }
    const QDateTime tocada = QFileInfo(carpeta).lastModified();
    return ahora.isValid() && tocada.isValid() && tocada.secsTo(ahora) > CarpetaDeLectura::kEdadSinDueno;
}

// The read folders of the work folder `trabajo` other than `propia` that runs left behind.
void QuitarAbandonadas(const QString& trabajo, const QString& propia)
{
    const QDateTime ahora = QFileInfo(EnCarpeta(propia, kDueno)).lastModified();
    // A link is never followed: what it points at is no run's read folder.
    const QFileInfoList carpetas =
        QDir(trabajo).entryInfoList({kPrefijo + QLatin1Char('*')}, QDir::Dirs | QDir::NoDotAndDotDot | QDir::NoSymLinks);
    for (const QFileInfo& c : carpetas)
        if (c.fileName() != QFileInfo(propia).fileName() && Abandonada(c.absoluteFilePath(), ahora))
            QDir(c.absoluteFilePath()).removeRecursively();
}

} // namespace

CarpetaDeLectura::CarpetaDeLectura(const QString& trabajo)
{
    if (!QDir().mkpath(trabajo)) {
        motivo_ = QStringLiteral("no se pudo crear la carpeta de trabajo ") + trabajo;
        return;
    }
    // A name no other run holds while this folder is there: the system makes it, or fails.
    QByteArray plantilla = QFile::encodeName(EnCarpeta(trabajo, kPrefijo + QStringLiteral("XXXXXX")));
    if (!::mkdtemp(plantilla.data())) {
        motivo_ = QStringLiteral("no se pudo crear una carpeta de lectura en ") + trabajo + QStringLiteral(": ") +
                  TextoErrorSistema(errno);
        return;
    }
    const QString propia = QFile::decodeName(plantilla);
    // Without its record the folder could be taken for one a run left behind.
    try {
        EscribirArchivoCompleto(EnCarpeta(propia, kDueno),
                                Arriendo::ProcesoDe(::getpid()).toUtf8() + '\n' + EstaMaquina().toUtf8() + '\n');
    } catch (const ErrorVB& e) {
        QDir(propia).removeRecursively();
        motivo_ = QStringLiteral("no se pudo crear una carpeta de lectura en ") + trabajo + QStringLiteral(": ") +
                  e.Descripcion();
        return;
    }
    propia_ = propia;
    QuitarAbandonadas(trabajo, propia_);
}

CarpetaDeLectura::~CarpetaDeLectura()
{
    if (!propia_.isEmpty())
        QDir(propia_).removeRecursively();
}

QString CarpetaDeLectura::Ruta() const
{
    if (propia_.isEmpty())
        throw ErrorVB(75, motivo_);
    return EnCarpeta(propia_, kPaquete);
}
