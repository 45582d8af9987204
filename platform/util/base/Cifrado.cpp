/*
 * Enciphers and deciphers short texts with AES-256-GCM under a 32-byte key kept in a file named by
 * the settings. Cifrar gets the key with Clave(true), which reads the file or creates it through a
 * private temporary file linked into place. Descifrar uses Clave(false), so reading a value never
 * creates a key. Both feed the "Q1" prefix to GCM as additional authenticated data, so the tag
 * covers the marker too. Nonce, cipher text and tag travel as one base64url string behind that
 * prefix.
 */
#include "Cifrado.h"

#include "Ajustes.h"
#include "Carpetas.h"
#include "ErrorSistema.h"
#include "ErrorVB.h"

#include <QByteArray>
#include <QFile>
#include <QFileInfo>

#include <openssl/evp.h>
#include <openssl/rand.h>

#include <cerrno>
#include <fcntl.h>
#include <memory>
#include <sys/stat.h>
#include <unistd.h>

namespace {

// 32 bytes is the AES-256 key size; the key file must hold exactly this many.
constexpr int kLargoClave = 32;
constexpr int kLargoNonce = 12;
// The GCM tag length; together with the 12-byte nonce, every decoded value must be at least 28
// bytes.
constexpr int kLargoEtiqueta = 16;
const QByteArray kPrefijo = QByteArrayLiteral("Q1");
constexpr auto kBase64 = QByteArray::Base64UrlEncoding | QByteArray::OmitTrailingEquals;

[[noreturn]] void ValorInvalido()
{
    throw ErrorVB(5, QStringLiteral("El valor cifrado no es válido"), QStringLiteral("Cifrado"));
}

[[noreturn]] void ClaveInvalida(const QString& ruta, const QString& motivo)
{
    throw ErrorVB(75, QStringLiteral("El archivo de clave %1 no es válido: %2").arg(ruta, motivo),
                  QStringLiteral("Cifrado"));
}

QByteArray LeerClave(const QString& ruta)
{
    QFile f(ruta);
    if (!f.open(QIODevice::ReadOnly))
        ClaveInvalida(ruta, TextoErrorArchivo(f));
    // One byte more than a key is asked for, so an overlong file reads as 33 bytes and is refused
    // like a short one.
    const QByteArray clave = f.read(kLargoClave + 1);
    if (clave.size() != kLargoClave)
        ClaveInvalida(ruta, QStringLiteral("no tiene 32 bytes"));
    return clave;
}

// Makes the key file without ever exposing a partial or world-readable key: the bytes go to
// a private temporary file that is then linked to the final name, which fails when another
// process made the key first (then that key is used).
QByteArray CrearClave(const QString& ruta)
{
    QByteArray clave(kLargoClave, Qt::Uninitialized);
    if (RAND_bytes(reinterpret_cast<unsigned char*>(clave.data()), kLargoClave) != 1)
        ClaveInvalida(ruta, QStringLiteral("no hay bytes aleatorios"));
    // mkstemp replaces the six X's in place, so temporal then holds the real temporary name that
    // link and unlink use.
    QByteArray temporal = QFile::encodeName(ruta) + ".XXXXXX";
    const int fd = mkstemp(temporal.data());
    if (fd < 0)
        ClaveInvalida(ruta, TextoErrorSistema(errno));
    bool bien = fchmod(fd, S_IRUSR | S_IWUSR) == 0 && write(fd, clave.constData(), kLargoClave) == kLargoClave &&
                fsync(fd) == 0;
    bien = (close(fd) == 0) && bien;
    const int enlace = bien ? link(temporal.constData(), QFile::encodeName(ruta).constData()) : -1;
    // Taken before unlink, which may set errno itself.
    const int error = errno;
    unlink(temporal.constData());
    if (enlace == 0)
        return clave;
    // Only EEXIST after a complete write means another process made the key first; its key is read
    // so that both processes use the same one.
    if (bien && error == EEXIST)
        return LeerClave(ruta);
    ClaveInvalida(ruta, TextoErrorSistema(error));
}

// The key; with `crear` false a missing key file gives an empty key.
QByteArray Clave(bool crear)
{
    QString ruta = Ajustes::Leer(QStringLiteral("Cifrado"), QStringLiteral("ArchivoClave"));
    if (QFileInfo(ruta).isRelative())  // a bare name in the settings means the program folder
        ruta = EnCarpeta(CarpetaPrograma(), ruta);
    if (QFileInfo::exists(ruta))
        return LeerClave(ruta);
    return crear ? CrearClave(ruta) : QByteArray();
}

// Frees the OpenSSL context on every exit, including the throws that follow a failed step.
struct LiberarContexto {
    void operator()(EVP_CIPHER_CTX* c) const { EVP_CIPHER_CTX_free(c); }
};
using Contexto = std::unique_ptr<EVP_CIPHER_CTX, LiberarContexto>;

// Casts for OpenSSL's unsigned char parameters; the non-const overload is for output buffers.
const unsigned char* U(const QByteArray& b)
{
    return reinterpret_cast<const unsigned char*>(b.constData());
}

unsigned char* U(QByteArray& b)
{
    return reinterpret_cast<unsigned char*>(b.data());
}

} // namespace

QString Cifrar(const QString& texto)
{
    // Empty stays empty, and no key file is created for it.
    if (texto.isEmpty())
        return {};
    const QByteArray clave = Clave(true);
    const QByteArray plano = texto.toUtf8();
    QByteArray nonce(kLargoNonce, Qt::Uninitialized);
    if (RAND_bytes(U(nonce), kLargoNonce) != 1)
        throw ErrorVB(5, QStringLiteral("No hay bytes aleatorios para cifrar"), QStringLiteral("Cifrado"));

    // GCM is a stream mode, so the cipher text is exactly as long as the UTF-8 text.
    QByteArray cifrado(plano.size(), Qt::Uninitialized);
    QByteArray etiqueta(kLargoEtiqueta, Qt::Uninitialized);
    Contexto ctx(EVP_CIPHER_CTX_new());
    int n = 0, fin = 0;
    // The first EncryptUpdate has a null output, which OpenSSL takes as additional authenticated
    // data: the prefix is authenticated but not enciphered. Every step must return 1, and the
    // chain stops at the first one that does not.
    const bool bien =
        ctx && EVP_EncryptInit_ex(ctx.get(), EVP_aes_256_gcm(), nullptr, nullptr, nullptr) == 1 &&
        EVP_CIPHER_CTX_ctrl(ctx.get(), EVP_CTRL_GCM_SET_IVLEN, kLargoNonce, nullptr) == 1 &&
        EVP_EncryptInit_ex(ctx.get(), nullptr, nullptr, U(clave), U(nonce)) == 1 &&
        EVP_EncryptUpdate(ctx.get(), nullptr, &n, U(kPrefijo), int(kPrefijo.size())) == 1 &&
        EVP_EncryptUpdate(ctx.get(), U(cifrado), &n, U(plano), int(plano.size())) == 1 &&
        EVP_EncryptFinal_ex(ctx.get(), U(cifrado) + n, &fin) == 1 &&
        EVP_CIPHER_CTX_ctrl(ctx.get(), EVP_CTRL_GCM_GET_TAG, kLargoEtiqueta, U(etiqueta)) == 1;
    if (!bien)
        throw ErrorVB(5, QStringLiteral("No se pudo cifrar el valor"), QStringLiteral("Cifrado"));
    // Example: "abc" is 3 bytes, so 12 + 3 + 16 = 31 bytes, which encode to 42 characters without
    // padding; with "Q1" the result has 44 characters, all ASCII, hence fromLatin1.
    return QString::fromLatin1(kPrefijo + (nonce + cifrado + etiqueta).toBase64(kBase64));
}

QString Descifrar(const QString& texto)
{
    // Blanks around the value, as read from a text line, are dropped before any check.
    const QString t = texto.trimmed();
    if (t.isEmpty())
        return {};
    if (!t.startsWith(QLatin1String(kPrefijo)))
        ValorInvalido();
    const auto decodificado = QByteArray::fromBase64Encoding(
        t.mid(kPrefijo.size()).toLatin1(), kBase64 | QByteArray::AbortOnBase64DecodingErrors);
    // Fewer than 28 decoded bytes cannot hold a nonce and a tag.
    if (!decodificado || decodificado.decoded.size() < kLargoNonce + kLargoEtiqueta)
        ValorInvalido();
    const QByteArray& todo = decodificado.decoded;
    const QByteArray nonce = todo.left(kLargoNonce);
    // Everything between the nonce and the tag.
    const QByteArray cifrado = todo.mid(kLargoNonce, todo.size() - kLargoNonce - kLargoEtiqueta);
    QByteArray etiqueta = todo.right(kLargoEtiqueta);
    // The canonical text only: base64 decoders ignore some changed trailing bits.
    if (QString::fromLatin1(kPrefijo + todo.toBase64(kBase64)) != t)
        ValorInvalido();

    // With false, a missing key file gives an empty key instead of creating one.
    const QByteArray clave = Clave(false);
    if (clave.isEmpty())
        ValorInvalido();  // no key yet: the value cannot be ours
    QByteArray plano(cifrado.size(), Qt::Uninitialized);
    Contexto ctx(EVP_CIPHER_CTX_new());
    int n = 0, fin = 0;
    const bool bien =
        ctx && EVP_DecryptInit_ex(ctx.get(), EVP_aes_256_gcm(), nullptr, nullptr, nullptr) == 1 &&
        EVP_CIPHER_CTX_ctrl(ctx.get(), EVP_CTRL_GCM_SET_IVLEN, kLargoNonce, nullptr) == 1 &&
        EVP_DecryptInit_ex(ctx.get(), nullptr, nullptr, U(clave), U(nonce)) == 1 &&
        EVP_DecryptUpdate(ctx.get(), nullptr, &n, U(kPrefijo), int(kPrefijo.size())) == 1 &&
        EVP_DecryptUpdate(ctx.get(), U(plano), &n, U(cifrado), int(cifrado.size())) == 1 &&
        EVP_CIPHER_CTX_ctrl(ctx.get(), EVP_CTRL_GCM_SET_TAG, kLargoEtiqueta, U(etiqueta)) == 1 &&
        EVP_DecryptFinal_ex(ctx.get(), U(plano) + n, &fin) == 1;
    // A wrong key, a changed byte or a changed prefix all fail the tag check in DecryptFinal_ex
    // and end here with the same error.
    if (!bien)
        ValorInvalido();
    return QString::fromUtf8(plano);
}
