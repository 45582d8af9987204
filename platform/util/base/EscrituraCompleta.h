#pragma once

#include <QByteArray>
#include <QString>

#include <memory>

class QFile;
class QSaveFile;

// The one way the program and its tools write a file: it counts as written only once it is on
// disk whole. Every write and the flush are checked, and after the commit the file's size must
// be what was written: Qt 6.4's QSaveFile can report a commit as done when its last buffered
// write found the disk full, leaving a short or empty file under the final name.
//
// Replacing writes a temporary file beside the target that takes its name only when whole; a
// failure leaves the old file or none. Appending creates the file when missing; a failure puts
// the file back as it was (removed when it was new), unless another writer appended meanwhile.
// Destroyed without Confirmar() (an exception on the way), it discards what it wrote.
//
// Failures raise ErrorVB naming the file: 61 for a full disk or a file size limit, 76 for a
// missing folder, 75 for any other failure.
class EscrituraCompleta {
public:
    enum class Modo { Reemplazar, Anexar };

    explicit EscrituraCompleta(const QString& ruta, Modo modo = Modo::Reemplazar);
    ~EscrituraCompleta();
    EscrituraCompleta(const EscrituraCompleta&) = delete;
    EscrituraCompleta& operator=(const EscrituraCompleta&) = delete;

    void Escribir(const char* datos, qint64 largo);
    void Escribir(const QByteArray& datos) { Escribir(datos.constData(), datos.size()); }
    // Flush, commit or close, and the size check. After it nothing more is written.
    void Confirmar();
    // What was written is dropped, as a failure drops it.
    void Descartar();

    const QString& Ruta() const { return ruta_; }
    qint64 Escritos() const { return escritos_; }

private:
    [[noreturn]] void Fallar(int sistema);

    QString ruta_;
    std::unique_ptr<QSaveFile> nuevo_;
    std::unique_ptr<QFile> anexo_;
    qint64 inicial_ = 0;      // appending: the file's size before
    bool existia_ = false;    // appending: whether the file was there
    qint64 escritos_ = 0;     // bytes handed to the file
    bool abierta_ = false;
};

// The whole content in one go, replacing the file.
void EscribirArchivoCompleto(const QString& ruta, const QByteArray& contenido);

// `desde` takes the name `hacia` by rename(2) alone, replacing a file of that name in one step:
// no bytes are moved, so nothing under `hacia` can be a short copy (QFile::rename falls back to
// copying, and was seen to report success with the copy left empty). False on failure, with
// errno saying why; `desde` and any old `hacia` are then as they were.
bool RenombrarSinCopia(const QString& desde, const QString& hacia);

// The error of a failed write of `ruta`, from the system's error number (0: unknown).
[[noreturn]] void ErrorEscrituraArchivo(const QString& ruta, int sistema = 0);
