// plumaro: the mail sender the e-mail form starts. Sends the mail file's message with its
// archive attached over SMTP; server and log-in come from [Correo] of intercambio.ini.
#include "Ajustes.h"
#include "ArchivoCorreo.h"
#include "ArchivosTexto.h"
#include "ErrorCurl.h"
#include "ErrorSistema.h"
#include "ErrorVB.h"
#include "LogError.h"
#include "Programa.h"

#include <QCoreApplication>
#include <QDateTime>
#include <QFile>
#include <QFileInfo>
#include <QLocale>
#include <QRegularExpression>

#include <curl/curl.h>

#include <memory>

namespace {

// Exit codes of Enviar and main; kSinServidor against kRechazado tells a message never offered
// from one the server refused.
enum Salida {
    kEnviado = 0,
    kRechazado = 1,     // the server did not take the message
    kParametros = 2,    // usage, marker, mail file or settings
    kSinArchivo = 3,    // the attachment is missing
    kSinServidor = 4,   // no mail server was reached: the message was never offered
};

// Used for the connect time-out, the wait for each server reply and the low-speed window, so a
// slow line that still moves is not cut off.
constexpr long kEsperaSegundos = 60;

// Every failure goes to the error log, with what failed as its routine, and from there to
// stderr as "plumaro: what: why" (once: the mail form shows that line); neither ever holds the
// password.
int Fallo(int codigo, const QString& que, const QString& porque)
{
    LineaLogError(ArchivoLogErrores(), que, porque, 0);
    return codigo;
}

// Values of the [Correo] section with blanks trimmed at both ends; Enviar reads Clave without this
// trimming, so blanks around the password stay part of it.
QString LeerAjuste(const char* clave)
{
    return Ajustes::Leer(QStringLiteral("Correo"), QString::fromLatin1(clave)).trimmed();
}

bool EsDireccion(const QString& d)
{
    // An @ with something before it and a domain after it that holds no second @; blanks, angle
    // brackets, commas, semicolons, quotes, parentheses and control characters are refused
    // anywhere. So "ana@correo" passes, while "Ana <ana@correo>" and "a@b,c@d" fail.
    static const QRegularExpression forma(QStringLiteral(R"(^[^\s<>,;"()\x00-\x1f\x7f]+@[^\s<>,;"()\x00-\x1f\x7f@]+$)"));
    return forma.match(d).hasMatch();
}

// A header value as RFC 2047 encoded words when it is not plain ASCII.
QByteArray Encabezado(const QString& texto)
{
    // Any character outside printable ASCII, a tab included, sends the whole value through
    // encoding; otherwise the text goes out byte for byte.
    bool ascii = true;
    for (QChar c : texto)
        ascii = ascii && c.unicode() >= 0x20 && c.unicode() < 0x7f;
    if (ascii)
        return texto.toLatin1();
    QByteArrayList palabras;
    QString trozo;
    auto cerrar = [&] {
        if (!trozo.isEmpty())
            palabras.append("=?UTF-8?B?" + trozo.toUtf8().toBase64() + "?=");
        trozo.clear();
    };
    // Chunks hold at most 45 UTF-8 bytes, which is 60 Base64 characters, and a surrogate pair
    // stays in one chunk. Fifty times "ñ" (2 bytes each) gives chunks of 22, 22 and 6, because a
    // 23rd "ñ" would make 46 bytes.
    for (qsizetype i = 0; i < texto.size(); ++i) {
        QString c = texto.at(i);
        if (texto.at(i).isHighSurrogate() && i + 1 < texto.size())
            c += texto.at(++i);
        if ((trozo + c).toUtf8().size() > 45)
            cerrar();
        trozo += c;
    }
    cerrar();
    // Decoders drop the space between adjacent encoded words, so the subject reads back whole.
    return palabras.join(' ');
}

// RFC 5322 date: "Mon, 14 Dec 2026 05:51:51 +0100", English names whatever the locale.
QByteArray FechaCorreo(const QDateTime& ahora)
{
    // The offset in minutes is split into sign, hours and minutes: -150 prints as -0230 and +60 as
    // +0100.
    const int desfase = ahora.offsetFromUtc() / 60;
    const int absoluto = desfase < 0 ? -desfase : desfase;
    return QLocale::c().toString(ahora, QStringLiteral("ddd, dd MMM yyyy HH:mm:ss ")).toLatin1() +
           (desfase < 0 ? "-" : "+") +
           QByteArray::number(absoluto / 60).rightJustified(2, '0') +
           QByteArray::number(absoluto % 60).rightJustified(2, '0');
}

// Owns a libcurl string list; curl_slist_append returns the list's head, which is stored back, and
// the whole list is freed when the owner leaves scope after the transfer.
struct Lista {
    curl_slist* p = nullptr;
    ~Lista() { curl_slist_free_all(p); }
    void Agregar(const QByteArray& s) { p = curl_slist_append(p, s.constData()); }
};

struct LiberarCurl {
    void operator()(CURL* c) const { curl_easy_cleanup(c); }
};
struct LiberarMime {
    void operator()(curl_mime* m) const { curl_mime_free(m); }
};

int Enviar(const ArchivoCorreo& correo, const QString& adjunto)
{
    const QString servidor = LeerAjuste("Servidor");
    const QString usuario = LeerAjuste("Usuario");
    const QString clave = Ajustes::Leer(QStringLiteral("Correo"), QStringLiteral("Clave"));
    QString remitente = LeerAjuste("Remitente");
    // Without a Remitente setting, a log-in name shaped like an address doubles as sender;
    // EsDireccion below still decides whether the sender is usable.
    if (remitente.isEmpty() && usuario.contains(QLatin1Char('@')))
        remitente = usuario;
    const QString seguridad = LeerAjuste("Seguridad").toLower();

    static const QRegularExpression formaServidor(QStringLiteral(R"(^([A-Za-z0-9._-]+|\[[0-9A-Fa-f:.]+\])(?::([0-9]{1,5}))?$)"));
    const auto m = formaServidor.match(servidor);
    if (!m.hasMatch())
        return Fallo(kParametros, QStringLiteral("[Correo] Servidor"),
                     QStringLiteral("se espera servidor o servidor:puerto"));
    if (!EsDireccion(remitente))
        return Fallo(kParametros, QStringLiteral("[Correo] Remitente"),
                     QStringLiteral("no hay una direcci\u00f3n de remitente v\u00e1lida"));

    QByteArray esquema = "smtp://";
    curl_usessl tls = CURLUSESSL_TRY;   // STARTTLS whenever the server offers it
    // Empty Seguridad tries STARTTLS, "ninguna" sends in the clear, "starttls" demands it, and
    // "ssl" speaks TLS from the first byte over smtps; any other value is refused.
    if (seguridad == QLatin1String("ninguna"))
        tls = CURLUSESSL_NONE;
    else if (seguridad == QLatin1String("starttls"))
        tls = CURLUSESSL_ALL;
    else if (seguridad == QLatin1String("ssl")) {
        esquema = "smtps://";
        tls = CURLUSESSL_ALL;
    } else if (!seguridad.isEmpty())
        return Fallo(kParametros, QStringLiteral("[Correo] Seguridad"),
                     QStringLiteral("se espera ninguna, starttls o ssl"));
    const QByteArray url = esquema + m.captured(1).toUtf8() + ":" +
                           (m.hasCaptured(2) ? m.captured(2).toUtf8() : QByteArray(esquema == "smtps://" ? "465" : "25"));

    std::unique_ptr<CURL, LiberarCurl> curl(curl_easy_init());
    if (!curl)
        return Fallo(kSinServidor, QStringLiteral("libcurl"), QStringLiteral("no se puede iniciar"));
    CURL* c = curl.get();
    const QByteArray desde = "<" + remitente.toUtf8() + ">";
    const QByteArray usuario8 = usuario.toUtf8();
    const QByteArray clave8 = clave.toUtf8();
    const QByteArray adjunto8 = QFile::encodeName(adjunto);
    const QByteArray nombreAdjunto = QFileInfo(adjunto).fileName().toUtf8();
    // Message lines are joined with CR LF, the line end of mail; with no MENSAJE lines the body is
    // empty.
    const QByteArray cuerpo = correo.mensaje.join(QStringLiteral("\r\n")).toUtf8();

    Lista destinos;
    destinos.Agregar("<" + correo.destinatario.toUtf8() + ">");
    Lista encabezados;
    encabezados.Agregar("Date: " + FechaCorreo(QDateTime::currentDateTime()));
    encabezados.Agregar("From: <" + remitente.toUtf8() + ">");
    encabezados.Agregar("To: <" + correo.destinatario.toUtf8() + ">");
    encabezados.Agregar("Subject: " + Encabezado(correo.asunto));

    std::unique_ptr<curl_mime, LiberarMime> mime(curl_mime_init(c));
    curl_mimepart* texto = curl_mime_addpart(mime.get());
    curl_mime_data(texto, cuerpo.constData(), static_cast<size_t>(cuerpo.size()));
    curl_mime_type(texto, "text/plain; charset=UTF-8");
    curl_mime_encoder(texto, "quoted-printable");
    curl_mimepart* parte = curl_mime_addpart(mime.get());
    // If the attachment file cannot be taken here, the run ends as kSinArchivo before any
    // connection is made.
    if (curl_mime_filedata(parte, adjunto8.constData()) != CURLE_OK)
        return Fallo(kSinArchivo, adjunto, QStringLiteral("no se puede leer el adjunto"));
    curl_mime_filename(parte, nombreAdjunto.constData());
    curl_mime_type(parte, "application/octet-stream");
    curl_mime_encoder(parte, "base64");

    curl_easy_setopt(c, CURLOPT_URL, url.constData());
    curl_easy_setopt(c, CURLOPT_NOSIGNAL, 1L);
    curl_easy_setopt(c, CURLOPT_USE_SSL, static_cast<long>(tls));
    curl_easy_setopt(c, CURLOPT_CONNECTTIMEOUT, kEsperaSegundos);
    curl_easy_setopt(c, CURLOPT_SERVER_RESPONSE_TIMEOUT, kEsperaSegundos);
    // The transfer is given up only after moving less than one byte per second for a whole
    // kEsperaSegundos.
    curl_easy_setopt(c, CURLOPT_LOW_SPEED_LIMIT, 1L);
    curl_easy_setopt(c, CURLOPT_LOW_SPEED_TIME, kEsperaSegundos);
    if (!usuario8.isEmpty()) {
        curl_easy_setopt(c, CURLOPT_USERNAME, usuario8.constData());
        curl_easy_setopt(c, CURLOPT_PASSWORD, clave8.constData());
    }
    curl_easy_setopt(c, CURLOPT_MAIL_FROM, desde.constData());
    curl_easy_setopt(c, CURLOPT_MAIL_RCPT, destinos.p);
    curl_easy_setopt(c, CURLOPT_HTTPHEADER, encabezados.p);
    curl_easy_setopt(c, CURLOPT_MIMEPOST, mime.get());

    const CURLcode r = curl_easy_perform(c);
    if (r != CURLE_OK) {
        // Without a single reply the server was never reached (or never greeted): the message
        // was not refused, it was never offered.
        long respuesta = 0;
        curl_easy_getinfo(c, CURLINFO_RESPONSE_CODE, &respuesta);
        if (respuesta == 0)
            return Fallo(kSinServidor, servidor, TextoErrorCurl(r));
        // When the server did reply, its last code is added, as in "respuesta 550 del servidor",
        // and the recipient names what failed.
        return Fallo(kRechazado, correo.destinatario,
                     TextoErrorCurl(r) + QStringLiteral(", respuesta %1 del servidor").arg(respuesta));
    }
    return kEnviado;
}

} // namespace

int main(int argc, char** argv)
{
    const auto app = CrearAplicacion(argc, argv);
    if (argc < 2 || argc > 3)
        return Fallo(kParametros, QStringLiteral("uso"), QStringLiteral("plumaro <cfgMail.txt> [;<marca>]"));

    // Only the suite's own programs start the sender when a marker is set; without one any
    // caller may.
    const QString marca = Ajustes::Leer(QStringLiteral("General"), QStringLiteral("MarcaSuite")).trimmed();
    const QString dada = argc == 3 ? QString::fromLocal8Bit(argv[2]) : QString();
    if (argc == 3 && !dada.startsWith(QLatin1Char(';')))
        return Fallo(kParametros, QStringLiteral("uso"), QStringLiteral("la marca debe empezar con \";\""));
    // With MarcaSuite=abc only ";abc" passes; a missing second argument leaves dada empty, so the
    // check fails. With no MarcaSuite any marker or none passes.
    if (!marca.isEmpty() && dada.mid(1) != marca)
        return Fallo(kParametros, QStringLiteral("marca"), QStringLiteral("falta o no corresponde"));

    const QString ruta = QString::fromLocal8Bit(argv[1]);
    QFile archivo(ruta);
    if (!archivo.open(QIODevice::ReadOnly))
        return Fallo(kParametros, ruta, TextoErrorArchivo(archivo));
    const ArchivoCorreo correo = LeerArchivoCorreo(archivo.readAll());
    if (!EsDireccion(correo.destinatario))
        return Fallo(kParametros, ruta, QStringLiteral("DESTINATARIO no es una direcci\u00f3n de correo"));
    if (correo.archivo.isEmpty())
        return Fallo(kSinArchivo, ruta, QStringLiteral("no hay ARCHIVO para adjuntar"));

    // The form may name the archive in another case than the run wrote it.
    QString adjunto;
    // An ErrorVB from ResolverArchivo, an empty result, or a path that is not a readable regular
    // file all end as kSinArchivo.
    try {
        const QFileInfo info(correo.archivo);
        adjunto = ResolverArchivo(info.absolutePath(), info.fileName());
    } catch (const ErrorVB&) {
        adjunto.clear();
    }
    if (adjunto.isEmpty() || !QFileInfo(adjunto).isFile() || !QFileInfo(adjunto).isReadable())
        return Fallo(kSinArchivo, correo.archivo, QStringLiteral("el adjunto falta o no se puede leer"));

    // Global setup wraps only the send; Enviar has freed its handle and MIME tree by the time it
    // returns, so the cleanup comes after every libcurl object is gone.
    if (curl_global_init(CURL_GLOBAL_DEFAULT) != CURLE_OK)
        return Fallo(kSinServidor, QStringLiteral("libcurl"), QStringLiteral("no se puede iniciar"));
    const int codigo = Enviar(correo, adjunto);
    curl_global_cleanup();
    return codigo;
}
