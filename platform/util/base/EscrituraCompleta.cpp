#include "EscrituraCompleta.h"

#include "ErrorSistema.h"
#include "ErrorVB.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QSaveFile>

#include <cerrno>
#include <cstdio>
#include <exception>

bool RenombrarSinCopia(const QString& desde, const QString& hacia)
{
    return std::rename(QFile::encodeName(desde).constData(), QFile::encodeName(hacia).constData()) == 0;
}

void ErrorEscrituraArchivo(const QString& ruta, int sistema)
{
    const QString motivo = sistema != 0 ? QStringLiteral(": ") + TextoErrorSistema(sistema) : QString();
    // A full disk says so, since "access" would send the reader after permissions.
    if (sistema == ENOSPC || sistema == EDQUOT)
        throw ErrorVB(61, QStringLiteral("Disco lleno: ") + ruta + motivo);
    if (sistema == EFBIG)
        throw ErrorVB(61, QStringLiteral("Disco lleno: el archivo supera el tamaño permitido: ") + ruta);
    if (!QFileInfo(ruta).absoluteDir().exists())
        throw ErrorVB(76, QStringLiteral("No se ha encontrado la ruta de acceso: ") + ruta);
    throw ErrorVB(75, QStringLiteral("Error de acceso a la ruta o el archivo: ") + ruta + motivo);
}

EscrituraCompleta::EscrituraCompleta(const QString& ruta, Modo modo) : ruta_(ruta)
{
    errno = 0;
    if (modo == Modo::Anexar) {
        const QFileInfo info(ruta);
        existia_ = info.exists();
        inicial_ = existia_ ? info.size() : 0;
        anexo_ = std::make_unique<QFile>(ruta);
        if (!anexo_->open(QIODevice::WriteOnly | QIODevice::Append))
            ErrorEscrituraArchivo(ruta, errno);
    } else {
        nuevo_ = std::make_unique<QSaveFile>(ruta);
        nuevo_->setDirectWriteFallback(false);
        if (!nuevo_->open(QIODevice::WriteOnly))
            ErrorEscrituraArchivo(ruta, errno);
    }
    abierta_ = true;
}

EscrituraCompleta::~EscrituraCompleta()
{
    Descartar();
}

void EscrituraCompleta::Escribir(const char* datos, qint64 largo)
{
    if (!abierta_)
        ErrorEscrituraArchivo(ruta_);
    if (largo <= 0)
        return;
    // Counted before the write: a failed one may have left part of it.
    escritos_ += largo;
    errno = 0;
    QFileDevice& salida = nuevo_ ? static_cast<QFileDevice&>(*nuevo_) : *anexo_;
    if (salida.write(datos, largo) != largo)
        Fallar(errno);
}

void EscrituraCompleta::Confirmar()
{
    if (!abierta_)
        ErrorEscrituraArchivo(ruta_);
    errno = 0;
    if (nuevo_) {
        // The buffer is flushed here, where its failure is seen: commit() may not report it.
        if (!nuevo_->flush() || nuevo_->error() != QFileDevice::NoError)
            Fallar(errno);
        if (!nuevo_->commit()) {
            const int sistema = errno;
            abierta_ = false;
            nuevo_.reset();
            ErrorEscrituraArchivo(ruta_, sistema);
        }
        abierta_ = false;
        nuevo_.reset();
        if (QFileInfo(ruta_).size() != escritos_) {
            QFile::remove(ruta_);
            ErrorEscrituraArchivo(ruta_, ENOSPC);
        }
        return;
    }
    if (!anexo_->flush() || anexo_->error() != QFileDevice::NoError)
        Fallar(errno);
    anexo_->close();
    if (anexo_->error() != QFileDevice::NoError)
        Fallar(errno);
    abierta_ = false;
    anexo_.reset();
    // Another writer may have appended too (two runs share a log): the file holds at least
    // what was there and what this one wrote.
    if (const QFileInfo info(ruta_); info.isFile() && info.size() < inicial_ + escritos_)
        ErrorEscrituraArchivo(ruta_, ENOSPC);
}

void EscrituraCompleta::Descartar()
{
    if (!abierta_)
        return;
    abierta_ = false;
    if (nuevo_) {
        nuevo_->cancelWriting();
        nuevo_.reset();   // removes the temporary file
        return;
    }
    anexo_->close();
    anexo_.reset();
    // Back as it was, when nobody else wrote there meanwhile: a half line would spoil the file
    // for its readers.
    const QFileInfo info(ruta_);
    if (!info.isFile() || info.size() < inicial_ || info.size() > inicial_ + escritos_)
        return;
    if (!existia_)
        QFile::remove(ruta_);
    else
        QFile::resize(ruta_, inicial_);
}

void EscrituraCompleta::Fallar(int sistema)
{
    Descartar();
    ErrorEscrituraArchivo(ruta_, sistema);
}

void EscribirArchivoCompleto(const QString& ruta, const QByteArray& contenido)
{
    EscrituraCompleta archivo(ruta);
    archivo.Escribir(contenido);
    archivo.Confirmar();
}
