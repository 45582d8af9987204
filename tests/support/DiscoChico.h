#pragma once

#include <QString>
#include <QTemporaryDir>

// A folder on a filesystem of its own with room for `bytes` (rounded up to whole pages): a tmpfs
// mounted over a temporary folder and unmounted at scope end. Only root may mount; where the
// machine refuses it, Montada() is false and the test injects the failure another way.
class DiscoChico {
public:
    explicit DiscoChico(qint64 bytes);
    ~DiscoChico();
    DiscoChico(const DiscoChico&) = delete;
    DiscoChico& operator=(const DiscoChico&) = delete;

    bool Montada() const { return montada_; }
    QString Ruta() const { return carpeta_.path(); }
    QString Archivo(const QString& nombre) const { return carpeta_.filePath(nombre); }
    // The disk freed: the folder is again the plain temporary folder, with nothing in it.
    void Liberar();

    // The unit of room of the small disk.
    static qint64 Pagina();

private:
    QTemporaryDir carpeta_;
    bool montada_ = false;
};
