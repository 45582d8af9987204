#pragma once

#include "Valor.h"

#include <QDate>
#include <QDateTime>
#include <QIcon>
#include <QObject>
#include <QString>
#include <QStringList>

class QPainter;
class QWidget;

// A file search from a folder (or from every root) with filters by pattern or extension, name,
// size, attribute word and dates; it collects what it accepts and signals as it goes. Beside the
// search: small path and disk helpers.
//
// Names are matched without regard to letter case, as the peers' file systems do. A file's
// attribute word is 32 (archive), plus 1 when its owner may not write it; a folder's is 16.
class cFindFiles : public QObject {
    Q_OBJECT
public:
    explicit cFindFiles(QObject* padre = nullptr);

    // Search from `carpeta` ("" : from every root of ColDrives) for `patrones`, a pattern ("rar",
    // "*.dat") or several joined by ";" (then extensions: "*.txt;*.doc" takes txt and doc; an
    // empty text takes every file). `filtroNombre` is then looked for in the accepted file's
    // name without extension: contained in it with `opcionNombre` 1, equal to it otherwise.
    // The first entry of a folder that passes the filters ends that folder's visit: its
    // sub-folders are not entered. `resultado` receives it when it lies directly in `carpeta`;
    // hits deeper down reach ColFiles and GetFile only.
    void Find(const QString& carpeta, const QString& patrones, const QString& filtroNombre,
              qint32 opcionNombre, QString& resultado);
    // Lets pending events run and stops the search: every folder visit that starts afterwards
    // ends at once.
    void StopSearch();

    const QStringList& ColFiles() const { return colFiles_; }
    const QStringList& ColDrives() const { return colDrives_; }
    QStringList ColExtensions() const;   // the non-empty entries of the current extension list
    qint32 FilesCount() const { return filesCount_; }
    qint32 DirCount() const { return dirCount_; }
    Moneda TotalSize() const { return totalSize_; }

    bool SearchSubDirs = true;

    // Size limits in bytes, 0 meaning none. A maximum below a non-zero minimum (or a minimum
    // above a non-zero maximum) is refused with a warning box and becomes 0.
    Moneda MaxFileSize() const { return maxFileSize_; }
    void setMaxFileSize(Moneda valor);
    Moneda MinFileSize() const { return minFileSize_; }
    void setMinFileSize(Moneda valor);

    // Date ranges, both bounds inclusive on the local date; a null date is no bound.
    QDate DateCreationFrom, DateCreationTo;
    QDate DateLastModifiedFrom, DateLastModifiedTo;
    QDate DateLastAccessFrom, DateLastAccessTo;

    // Attribute filter: 0 means none until set. Setting stores the value plus 32, and an entry
    // passes only when its attribute word equals it exactly.
    qint32 Attributes() const { return attributes_; }
    void setAttributes(qint32 valor);

    // Option 0, 1, 2: the date of creation, last modification, last access; 3, 4, 5: the time
    // (hours and minutes) of the same, on the zero date 30/12/1899; 6, 7, 8: the full local
    // date and time. A missing file or another option gives the empty (invalid) date.
    QDateTime GetFileDateTime(const QString& ruta, qint32 opcion) const;
    // Free bytes for this user and total bytes of the file system holding `unidad` ("" the
    // root); the result is always 0.
    Moneda GetDiskFreeSpace(const QString& unidad, Moneda& libre, Moneda& total) const;
    // The path shortened with "..." to at most `ancho` characters, its last part kept as long
    // as it fits.
    QString CompactPath(const QString& ruta, int ancho) const;
    // Draws the file's icon; false when there is none or nothing to draw on.
    bool DrawIcon(const QString& ruta, QPainter* dc, int x, int y, int ancho, int alto) const;
    // File system id, label and type of the file system holding `unidad` ("" the root);
    // failures leave the outputs as they are.
    void GetDriveInfo(const QString& unidad, qint64& serie, QString& etiqueta, QString& sistemaArchivos) const;
    // The program that runs the file: the file itself when it is an executable one, else "".
    QString GetExecutable(const QString& ruta) const;
    bool DriveIsReady(const QString& unidad) const;
    QIcon LoadIcon(qint32 flags, const QString& archivo) const;
    // "DRIVE_FIXED", "DRIVE_REMOTE", "DRIVE_RAMDISK", "DRIVE_CDROM", "DRIVE_NO_ROOT_DIR" (a
    // path that does not exist) or "DRIVE_UNKNOWN".
    QString GetDriveType(const QString& unidad) const;
    bool IsDirectory(const QString& ruta) const;
    bool FileExist(const QString& ruta) const;   // a trailing "/" is ignored
    // "512 bytes", "1.50 KB", "2.00 MB", "1.00 GB".
    QString GetFormatSize(double bytes) const;
    QString GetFileType(const QString& ruta) const;   // the type's description
    // The folder chosen in the folder dialog; "" when cancelled or when no one can be asked.
    QString BrowseForFolder(QWidget* dueno, const QString& titulo) const;
    QString GetFileName(const QString& ruta) const;   // the last part of the path
    QString GetExtension(const QString& ruta) const;  // without its dot; "" when none
    QString GetDriveFromPath(const QString& ruta) const;   // "/" for an absolute path, else ""

signals:
    void GetFile(const QString& ruta);
    void InitSearch();
    void EndSearch();

private:
    void Recorrer(const QString& carpeta, QString& resultado);
    bool PasaFiltros(const QString& ruta, const QString& nombre) const;
    void Agregar(const QString& ruta);

    QStringList colFiles_;
    QStringList colDrives_;
    qint32 filesCount_ = 0;
    qint32 dirCount_ = 0;
    Moneda totalSize_{};
    Moneda maxFileSize_{};
    Moneda minFileSize_{};
    qint32 attributes_ = 0;
    bool detener_ = false;
    QString filtroNombre_;
    qint32 opcionNombre_ = 0;
    QStringList extensiones_;
};
