/*
 * Walks folders for files that pass pattern, extension, size, attribute-word and date filters, and
 * counts, collects and signals each one accepted. Find parses the pattern list into extensiones_,
 * resets the counters and calls the recursive Recorrer. Recorrer lists each folder; PasaFiltros
 * and Agregar each take one statx per entry through Datos. Agregar applies the name filter, then
 * updates the totals and emits GetFile. detener_, set by StopSearch, is checked at each folder
 * visit, and the event processing between visits is what lets that call arrive. The rest are
 * stateless helpers over paths, file systems and icons.
 */
#include "cFindFiles.h"

#include "Mensajes.h"

#include <QApplication>
#include <QDir>
#include <QFileDialog>
#include <QFileIconProvider>
#include <QFileInfo>
#include <QGuiApplication>
#include <QMimeDatabase>
#include <QPainter>
#include <QStorageInfo>

#include <optional>

#include <fcntl.h>
#include <sys/stat.h>
#include <sys/statvfs.h>

namespace {

// The bits of the attribute word that Datos builds and setAttributes adds; a folder's word is 16
// alone.
constexpr qint32 kArchivo = 32;
constexpr qint32 kSoloLectura = 1;
constexpr qint32 kCarpeta = 16;

void DejarCorrerEventos()
{
    if (QCoreApplication::instance())
        QCoreApplication::processEvents();
}

struct DatosEntrada {
    bool carpeta = false;
    qint64 tamano = 0;
    qint32 atributos = 0;
    QDateTime creacion, modificacion, acceso;   // local time
};

QDateTime DesdeStatx(const statx_timestamp& t)
{
    // Nanoseconds are truncated to whole milliseconds; 999999999 ns adds 999 ms.
    return QDateTime::fromSecsSinceEpoch(qint64(t.tv_sec), Qt::LocalTime).addMSecs(t.tv_nsec / 1000000);
}

// What the filters look at, from one statx. A link is looked at through to its target; a
// broken one is skipped like an entry that cannot be read.
std::optional<DatosEntrada> Datos(const QString& ruta)
{
    struct statx sx {};
    const QByteArray nativa = QFile::encodeName(ruta);
    // statx is called without AT_SYMLINK_NOFOLLOW, so a link reports its target, and a broken link
    // fails here.
    if (::statx(AT_FDCWD, nativa.constData(), 0, STATX_BASIC_STATS | STATX_BTIME, &sx) != 0)
        return std::nullopt;
    DatosEntrada d;
    d.carpeta = S_ISDIR(sx.stx_mode);
    d.tamano = d.carpeta ? 0 : qint64(sx.stx_size);
    // A file its owner may not write gives 32 + 1 = 33; a writable one gives 32.
    d.atributos = d.carpeta ? kCarpeta : kArchivo + ((sx.stx_mode & S_IWUSR) ? 0 : kSoloLectura);
    d.modificacion = DesdeStatx(sx.stx_mtime);
    d.acceso = DesdeStatx(sx.stx_atime);
    // A file system that keeps no creation time: nothing was modified before it was created,
    // so the modification time is the closest bound known.
    d.creacion = (sx.stx_mask & STATX_BTIME) ? DesdeStatx(sx.stx_btime) : d.modificacion;
    return d;
}

bool EnRango(const QDateTime& momento, const QDate& desde, const QDate& hasta)
{
    const QDate dia = momento.date();
    if (desde.isValid() && dia < desde)
        return false;
    if (hasta.isValid() && dia > hasta)
        return false;
    return true;
}

// A name against one pattern with "*" and "?", without regard to letter case; "*.*" takes
// every name, also one without a dot.
bool Coincide(const QString& nombre, const QString& patron)
{
    // This shortcut is needed because the general matcher would demand a literal dot.
    if (patron == QLatin1String("*.*"))
        return true;
    const QString n = nombre.toCaseFolded();
    const QString p = patron.toCaseFolded();
    // estrella holds the position of the last "*" seen and marca the name position it currently
    // absorbs up to. On a mismatch, the star swallows one more character and the match resumes
    // after it.
    qsizetype i = 0, j = 0, estrella = -1, marca = 0;
    while (i < n.size()) {
        if (j < p.size() && (p[j] == QLatin1Char('?') || p[j] == n[i])) {
            ++i;
            ++j;
        } else if (j < p.size() && p[j] == QLatin1Char('*')) {
            estrella = j++;
            marca = i;
        } else if (estrella >= 0) {
            j = estrella + 1;
            // For example, "a.dat" against "*.dat": the star first absorbs nothing, "." fails
            // against "a", then marca 1 lets ".dat" match the rest.
            i = ++marca;
        } else {
            return false;
        }
    }
    // Trailing stars match the empty rest, so "abc" matches "abc*".
    while (j < p.size() && p[j] == QLatin1Char('*'))
        ++j;
    return j == p.size();
}

// Entries of a folder in the order the peers' file systems list them: by name, letter case
// ignored. Hidden entries are listed too.
QStringList Listar(const QString& carpeta, QDir::Filters filtros)
{
    QDir d(carpeta);
    // NoDotAndDotDot keeps "." and ".." out; otherwise the walk would revisit the folder or climb
    // to its parent.
    return d.entryList(filtros | QDir::NoDotAndDotDot | QDir::Hidden | QDir::System,
                       QDir::Name | QDir::IgnoreCase);
}

QString ConBarraFinal(const QString& carpeta)
{
    return carpeta.endsWith(QLatin1Char('/')) ? carpeta : carpeta + QLatin1Char('/');
}

QString RaizDe(const QString& unidad)
{
    // An empty unit means the root of the single tree.
    return unidad.isEmpty() ? QStringLiteral("/") : unidad;
}

} // namespace

// The single root "/" is the only start point when Find gets no folder.
cFindFiles::cFindFiles(QObject* padre) : QObject(padre), colDrives_{QStringLiteral("/")}
{
}

void cFindFiles::Find(const QString& carpeta, const QString& patrones, const QString& filtroNombre,
                      qint32 opcionNombre, QString& resultado)
{
    // The check runs before any state is reset, so a refused filter leaves the previous search's
    // results intact.
    for (QChar c : QStringLiteral("*|><?:/\\")) {
        if (filtroNombre.contains(c)) {
            MsgBox(QStringLiteral("El nombre de archivo no puede contener ninguno de estos caracteres : / \\ * ? : | < > "),
                   vbCritical, QStringLiteral("Error en nombre de archivo"));
            emit EndSearch();
            return;
        }
    }

    // Counters and ColFiles start again on each call; the size limits, dates and attribute filter
    // persist between searches.
    filesCount_ = 0;
    dirCount_ = 0;
    totalSize_ = Moneda{};
    detener_ = false;
    filtroNombre_ = filtroNombre;
    opcionNombre_ = opcionNombre;
    colFiles_.clear();

    // "*.txt;*.doc" becomes "*.txt;*.doc;", splits into three, loses the empty tail, and then
    // loses "*." to give txt and doc. A single "rar" ends as ["rar"] and stays a whole-name
    // pattern. "" ends as [""] and becomes "*.*".
    QString lista = patrones;
    if (!lista.endsWith(QLatin1Char(';')))
        lista += QLatin1Char(';');
    extensiones_ = lista.split(QLatin1Char(';'));
    if (extensiones_.size() > 1 && extensiones_.last().isEmpty())
        extensiones_.removeLast();
    if (extensiones_.size() > 1)
        for (QString& e : extensiones_)
            e.remove(QStringLiteral("*."));
    if (extensiones_.size() == 1 && extensiones_.front().isEmpty())
        extensiones_.front() = QStringLiteral("*.*");

    emit InitSearch();

    // With a folder given, the walk's first direct hit goes to resultado. From the roots, each hit
    // is discarded and only ColFiles and the signals carry results.
    if (!carpeta.isEmpty()) {
        Recorrer(carpeta, resultado);
        return;
    }
    for (const QString& raiz : colDrives_) {
        DejarCorrerEventos();
        QString descartado;
        Recorrer(raiz, descartado);
    }
    DejarCorrerEventos();
    emit EndSearch();
    detener_ = false;
}

void cFindFiles::Recorrer(const QString& carpetaDada, QString& resultado)
{
    if (detener_)
        return;
    // Draining events here gives a StopSearch call through the event loop its chance to set
    // detener_ before the next folder.
    DejarCorrerEventos();
    const QString carpeta = ConBarraFinal(carpetaDada);

    // A linked folder is not entered: a link back up the tree would never end the walk.
    QStringList subcarpetas;
    if (SearchSubDirs) {
        subcarpetas = Listar(carpeta, QDir::Dirs | QDir::NoSymLinks);
        // Sub-folders are counted when listed, even when an early return below leaves them
        // unvisited.
        dirCount_ += qint32(subcarpetas.size());
    }

    // With one entry, the name must match it as a pattern; with several, only PasaFiltros'
    // extension test applies.
    const bool unaEntrada = extensiones_.size() == 1;
    // AllEntries includes folders. A folder that passes the filters ends the visit too, while
    // Agregar records nothing for it.
    for (const QString& nombre : Listar(carpeta, QDir::AllEntries)) {
        if (unaEntrada && !Coincide(nombre, extensiones_.front()))
            continue;
        const QString ruta = carpeta + nombre;
        if (!PasaFiltros(ruta, nombre))
            continue;
        Agregar(ruta);
        // resultado takes the path whether or not Agregar's name filter accepted it.
        resultado = ruta;
        return;
    }

    for (const QString& sub : subcarpetas) {
        // Each sub-folder gets its own output, so deeper hits never overwrite the caller's
        // resultado.
        QString propio;
        Recorrer(carpeta + sub + QLatin1Char('/'), propio);
    }
}

bool cFindFiles::PasaFiltros(const QString& ruta, const QString& nombre) const
{
    const auto d = Datos(ruta);
    if (!d)
        return false;
    const Moneda tamano = Moneda::DesdeEntero(d->tamano);
    // A zero limit means no limit, so each bound is tested only when set.
    if (minFileSize_ != Moneda{} && tamano < minFileSize_)
        return false;
    if (maxFileSize_ != Moneda{} && tamano > maxFileSize_)
        return false;
    // This is an exact comparison: a filter of 33 keeps only read-only files, and it never matches
    // a folder's 16.
    if (attributes_ != 0 && d->atributos != attributes_)
        return false;
    if (!EnRango(d->creacion, DateCreationFrom, DateCreationTo) ||
        !EnRango(d->modificacion, DateLastModifiedFrom, DateLastModifiedTo) ||
        !EnRango(d->acceso, DateLastAccessFrom, DateLastAccessTo))
        return false;
    if (extensiones_.size() > 1) {
        const QString extension = GetExtension(nombre);
        bool alguna = false;
        for (const QString& e : extensiones_)
            alguna = alguna || extension.compare(e, Qt::CaseInsensitive) == 0;
        if (!alguna)
            return false;
    }
    return true;
}

void cFindFiles::Agregar(const QString& ruta)
{
    const auto d = Datos(ruta);
    if (!d || d->carpeta)
        return;
    // Only the last extension is dropped and the rest is lowercased: "Informe.Final.dat" becomes
    // "informe.final".
    QString nombre = GetFileName(ruta).toLower();
    const qsizetype punto = nombre.lastIndexOf(QLatin1Char('.'));
    if (punto >= 0)
        nombre.truncate(punto);
    const QString filtro = filtroNombre_.toLower();
    // With option 1, an empty filter is contained in every name, so every file passes. Otherwise,
    // it needs a name that trims to empty.
    const bool pasa = opcionNombre_ == 1 ? nombre.contains(filtro) : nombre.trimmed() == filtro.trimmed();
    if (!pasa)
        return;
    totalSize_ += Moneda::DesdeEntero(d->tamano);
    ++filesCount_;
    emit GetFile(ruta);
    colFiles_.append(ruta);
}

void cFindFiles::StopSearch()
{
    DejarCorrerEventos();
    // The flag is set after pending events run. Visits already past their detener_ check finish
    // their own listing.
    detener_ = true;
}

// Empty entries are left out, so the [""] kept for an empty pattern text before "*.*" replaced it
// never shows here.
QStringList cFindFiles::ColExtensions() const
{
    QStringList l;
    for (const QString& e : extensiones_)
        if (!e.isEmpty())
            l.append(e);
    return l;
}

void cFindFiles::setMaxFileSize(Moneda valor)
{
    // A zero value is always accepted, since it removes the limit.
    if (valor != Moneda{} && minFileSize_ != Moneda{} && valor < minFileSize_) {
        MsgBox(QStringLiteral("El valor máximo no puede ser menor al valor mínimo. cambie el valor de MinFileSize."),
               vbExclamation);
        maxFileSize_ = Moneda{};
        return;
    }
    maxFileSize_ = valor;
}

void cFindFiles::setMinFileSize(Moneda valor)
{
    if (valor != Moneda{} && maxFileSize_ != Moneda{} && valor > maxFileSize_) {
        MsgBox(QStringLiteral("El valor mínimo no puede ser mayor al valor máximo. Cambie el valor de MaxFileSize."),
               vbExclamation);
        minFileSize_ = Moneda{};
        return;
    }
    minFileSize_ = valor;
}

void cFindFiles::setAttributes(qint32 valor)
{
    // 0 becomes 32 (writable files only), and 1 becomes 33 (read-only files only).
    attributes_ = valor + kArchivo;
}

QDateTime cFindFiles::GetFileDateTime(const QString& ruta, qint32 opcion) const
{
    const auto d = Datos(ruta);
    if (!d || opcion < 0 || opcion > 8)
        return {};
    // opcion % 3 picks which moment, and opcion / 3 picks the form. Option 4 gives the
    // modification time's hours and minutes on 30/12/1899.
    const QDateTime& momento = opcion % 3 == 0 ? d->creacion : opcion % 3 == 1 ? d->modificacion : d->acceso;
    if (opcion < 3)
        return QDateTime(momento.date(), QTime(0, 0));
    if (opcion < 6)
        return QDateTime(QDate(1899, 12, 30), QTime(momento.time().hour(), momento.time().minute()));
    return momento;
}

Moneda cFindFiles::GetDiskFreeSpace(const QString& unidad, Moneda& libre, Moneda& total) const
{
    struct statvfs sv {};
    if (::statvfs(QFile::encodeName(RaizDe(unidad)).constData(), &sv) == 0) {
        // f_bavail counts the blocks open to unprivileged users, so libre can be below what root
        // sees. On a failed statvfs, both outputs keep their values.
        libre = Moneda::DesdeEntero(qint64(sv.f_bavail) * qint64(sv.f_frsize));
        total = Moneda::DesdeEntero(qint64(sv.f_blocks) * qint64(sv.f_frsize));
    }
    return Moneda{};
}

QString cFindFiles::CompactPath(const QString& ruta, int ancho) const
{
    if (ancho <= 0)
        return {};
    if (ruta.size() <= ancho)
        return ruta;
    const QString puntos = QStringLiteral("...");
    const qsizetype barra = ruta.lastIndexOf(QLatin1Char('/'));
    // For "/home/u/docs/informe.dat" at width 20, ultima is "/informe.dat" (12). That gives
    // "/home" + "..." + "/informe.dat", exactly 20 characters.
    const QString ultima = barra >= 0 ? ruta.mid(barra) : ruta;   // "/name"
    if (ultima.size() + puntos.size() > ancho)
        return (puntos + ruta.right(qMax(0, ancho - int(puntos.size())))).left(ancho);
    return ruta.left(ancho - ultima.size() - puntos.size()) + puntos + ultima;
}

bool cFindFiles::DrawIcon(const QString& ruta, QPainter* dc, int x, int y, int ancho, int alto) const
{
    // Icons are only fetched under a widget application object, and only when the painter is
    // active.
    if (!dc || !dc->isActive() || !QFileInfo::exists(ruta) || !qobject_cast<QApplication*>(QCoreApplication::instance()))
        return false;
    const QIcon icono = QFileIconProvider().icon(QFileInfo(ruta));
    if (icono.isNull())
        return false;
    icono.paint(dc, QRect(x, y, ancho, alto));
    return true;
}

void cFindFiles::GetDriveInfo(const QString& unidad, qint64& serie, QString& etiqueta,
                              QString& sistemaArchivos) const
{
    const QString raiz = RaizDe(unidad);
    struct statvfs sv {};
    if (::statvfs(QFile::encodeName(raiz).constData(), &sv) != 0)
        return;
    // The file system id stands where a volume serial number would.
    serie = qint64(sv.f_fsid);
    const QStorageInfo info(raiz);
    etiqueta = info.name();
    sistemaArchivos = QString::fromUtf8(info.fileSystemType());
}

QString cFindFiles::GetExecutable(const QString& ruta) const
{
    const QFileInfo fi(ruta);
    return fi.isFile() && fi.isExecutable() ? fi.absoluteFilePath() : QString();
}

bool cFindFiles::DriveIsReady(const QString& unidad) const
{
    struct statvfs sv {};
    return ::statvfs(QFile::encodeName(RaizDe(unidad)).constData(), &sv) == 0;
}

QIcon cFindFiles::LoadIcon(qint32, const QString& archivo) const
{
    if (!qobject_cast<QApplication*>(QCoreApplication::instance()))
        return {};
    return QFileIconProvider().icon(QFileInfo(archivo));
}

QString cFindFiles::GetDriveType(const QString& unidad) const
{
    const QString raiz = RaizDe(unidad);
    if (!QFileInfo::exists(raiz))
        return QStringLiteral("DRIVE_NO_ROOT_DIR");
    const QStorageInfo info(raiz);
    if (!info.isValid())
        return QStringLiteral("DRIVE_UNKNOWN");
    const QByteArray tipo = info.fileSystemType().toLower();
    // Network and FUSE ssh mounts count as remote, memory file systems as RAM disks, and optical
    // formats as CD-ROM; every other type is fixed.
    if (tipo.startsWith("nfs") || tipo == "cifs" || tipo == "smb3" || tipo == "smbfs" || tipo.startsWith("fuse.sshfs"))
        return QStringLiteral("DRIVE_REMOTE");
    if (tipo == "tmpfs" || tipo == "ramfs")
        return QStringLiteral("DRIVE_RAMDISK");
    if (tipo == "iso9660" || tipo == "udf")
        return QStringLiteral("DRIVE_CDROM");
    return QStringLiteral("DRIVE_FIXED");
}

bool cFindFiles::IsDirectory(const QString& ruta) const
{
    return QFileInfo(ruta).isDir();
}

bool cFindFiles::FileExist(const QString& ruta) const
{
    QString r = ruta;
    // The size check keeps "/" itself from being chopped to "".
    if (r.size() > 1 && r.endsWith(QLatin1Char('/')))
        r.chop(1);
    return !r.isEmpty() && QFileInfo::exists(r);
}

QString cFindFiles::GetFormatSize(double bytes) const
{
    if (bytes < 1024.0)
        return TextoDoble(bytes) + QStringLiteral(" bytes");
    if (bytes < 1048576.0)
        return QString::number(bytes / 1024.0, 'f', 2) + QStringLiteral(" KB");
    if (bytes < 1073741824.0)
        return QString::number(bytes / 1048576.0, 'f', 2) + QStringLiteral(" MB");
    return QString::number(bytes / 1073741824.0, 'f', 2) + QStringLiteral(" GB");
}

QString cFindFiles::GetFileType(const QString& ruta) const
{
    return QMimeDatabase().mimeTypeForFile(ruta).comment();
}

QString cFindFiles::BrowseForFolder(QWidget* dueno, const QString& titulo) const
{
    // Outside interactive mode no dialog is shown and the answer is "".
    if (Mensajes::ModoActual() != Mensajes::Modo::Interactivo)
        return {};
    return QFileDialog::getExistingDirectory(dueno, titulo);
}

QString cFindFiles::GetFileName(const QString& ruta) const
{
    return QFileInfo(ruta).fileName();
}

QString cFindFiles::GetExtension(const QString& ruta) const
{
    return QFileInfo(ruta).suffix();
}

QString cFindFiles::GetDriveFromPath(const QString& ruta) const
{
    // Every absolute path lies on the single root, so there is no drive letter to extract.
    return QDir::isAbsolutePath(ruta) ? QStringLiteral("/") : QString();
}
