/*
 * Fetches an HTTP or HTTPS address with libcurl, either into memory as text (Get) or into a file
 * (Descargar). Both go through Pedir, which sets the options, streams the body through the
 * Escribir callback into a Destino and fills a Respuesta. Destino is the state the callback shares
 * with Pedir: where the bytes go, how many were written, and whether a size bound or a file write
 * stopped the transfer. Get decodes the bytes with the charset of the Content-Type. Descargar
 * calls Confirmar on its EscrituraCompleta only after a 2xx reply.
 */
#include "ClienteHttp.h"

#include "Ajustes.h"
#include "ErrorCurl.h"
#include "ErrorVB.h"
#include "EscrituraCompleta.h"

#include <QFile>
#include <QStringDecoder>
#include <QUrl>

#include <curl/curl.h>

#include <memory>

namespace http {

namespace {

// Held as a function-local static in Pedir, so curl_global_init runs once, on the first request,
// before any easy handle is made.
struct Global {
    Global() { curl_global_init(CURL_GLOBAL_DEFAULT); }
};

// Any value that is not a positive whole number falls back to defecto: " 15 " gives 15, while "0",
// "-3" or "" give defecto.
long Segundos(const QString& clave, long defecto)
{
    bool ok = false;
    const long n = Ajustes::Leer(QStringLiteral("Http"), clave).trimmed().toLong(&ok);
    return ok && n > 0 ? n : defecto;
}

struct Destino {
    QByteArray memoria;
    EscrituraCompleta* archivo = nullptr;
    QString fallo;           // why the file could not be written ("" when it could)
    qint64 escrito = 0;
    bool excedido = false;   // the body passed the bound: kCuerpoMaximo in memory, kDescargaMaxima to a file
};

// A libcurl write callback. Returning anything other than tam*n makes libcurl abort the transfer
// with a write error, which is how both size bounds and file failures stop it.
size_t Escribir(char* datos, size_t tam, size_t n, void* usuario)
{
    auto* d = static_cast<Destino*>(usuario);
    const size_t total = tam * n;
    if (d->archivo) {
        // Checked before writing, so a file never gets more than kDescargaMaxima bytes; a chunk
        // that would cross the bound is dropped whole.
        if (d->escrito + qint64(total) > kDescargaMaxima) {
            d->excedido = true;
            return 0;
        }
        d->escrito += qint64(total);
        try {
            d->archivo->Escribir(datos, qint64(total));
        } catch (const ErrorVB& e) {
            d->fallo = e.Descripcion();
            return 0;
        }
    } else {
        // The same bound for memory, with kCuerpoMaximo (4 MiB), checked against what is already
        // appended.
        if (d->memoria.size() + qint64(total) > kCuerpoMaximo) {
            d->excedido = true;
            return 0;
        }
        d->memoria.append(datos, qsizetype(total));
    }
    return total;
}

// The charset a Content-Type names ("text/plain; charset=ISO-8859-1"), "" when none.
QString Juego(const char* tipo)
{
    if (!tipo)
        return {};
    const QString t = QString::fromLatin1(tipo);
    const int i = int(t.indexOf(QStringLiteral("charset="), 0, Qt::CaseInsensitive));
    if (i < 0)
        return {};
    // The 8 skips "charset=". For "text/html; charset=\"UTF-8\"; q=1", everything up to the next
    // ';' is kept, then trimmed and unquoted, giving UTF-8.
    QString juego = t.mid(i + 8).section(QLatin1Char(';'), 0, 0).trimmed();
    juego.remove(QLatin1Char('"'));
    return juego;
}

QString Decodificar(const QByteArray& bytes, const QString& juego)
{
    if (!juego.isEmpty()) {
        // A name QStringDecoder does not know leaves it invalid, and the bytes are then read as
        // UTF-8.
        QStringDecoder decodificador(juego.toLatin1().constData());
        if (decodificador.isValid())
            return decodificador.decode(bytes);
    }
    return QString::fromUtf8(bytes);
}

Respuesta Pedir(const QString& direccion, Destino& destino, QString* juego)
{
    static Global global;
    Respuesta r;
    // The deleter runs curl_easy_cleanup on every return path, including the early error returns.
    std::unique_ptr<CURL, decltype(&curl_easy_cleanup)> curl(curl_easy_init(), curl_easy_cleanup);
    if (!curl) {
        r.error = QStringLiteral("no se pudo iniciar libcurl");
        return r;
    }
    const QByteArray url = direccion.toUtf8();
    curl_easy_setopt(curl.get(), CURLOPT_URL, url.constData());
    curl_easy_setopt(curl.get(), CURLOPT_HTTPGET, 1L);
    // Keeps libcurl from using signals, which it may otherwise raise for resolver time-outs.
    curl_easy_setopt(curl.get(), CURLOPT_NOSIGNAL, 1L);
    curl_easy_setopt(curl.get(), CURLOPT_FOLLOWLOCATION, 1L);
    curl_easy_setopt(curl.get(), CURLOPT_MAXREDIRS, 5L);
    // Both the first address and every redirect are limited to http and https, so a Location
    // header cannot switch to another scheme.
    curl_easy_setopt(curl.get(), CURLOPT_PROTOCOLS_STR, "http,https");
    curl_easy_setopt(curl.get(), CURLOPT_REDIR_PROTOCOLS_STR, "http,https");
    curl_easy_setopt(curl.get(), CURLOPT_CONNECTTIMEOUT, Segundos(QStringLiteral("EsperaConexion"), 10));
    curl_easy_setopt(curl.get(), CURLOPT_TIMEOUT, Segundos(QStringLiteral("EsperaTotal"), 30));
    curl_easy_setopt(curl.get(), CURLOPT_WRITEFUNCTION, Escribir);
    curl_easy_setopt(curl.get(), CURLOPT_WRITEDATA, &destino);
    const CURLcode codigo = curl_easy_perform(curl.get());
    // Error text in order of precedence: libcurl's code, then a file write failure, then an
    // exceeded bound. Both of the last two reach here as the write error the callback provoked.
    // For memory the message reads 4 MB, from 4194304 / 1048576.
    if (codigo != CURLE_OK) {
        r.error = TextoErrorCurl(codigo);
        if (!destino.fallo.isEmpty())
            r.error = QStringLiteral("no se pudo escribir el archivo: ") + destino.fallo;
        if (destino.excedido)
            r.error = QStringLiteral("la respuesta supera los %1 MB admitidos")
                          .arg((destino.archivo ? kDescargaMaxima : kCuerpoMaximo) / (1024 * 1024));
        return r;
    }
    // Set for any status, 404 included; Correcta is what checks for 2xx.
    r.realizada = true;
    curl_easy_getinfo(curl.get(), CURLINFO_RESPONSE_CODE, &r.estado);
    // Only Get passes juego, since Descargar keeps the raw bytes.
    if (juego) {
        const char* tipo = nullptr;
        curl_easy_getinfo(curl.get(), CURLINFO_CONTENT_TYPE, &tipo);
        *juego = Juego(tipo);
    }
    return r;
}

} // namespace

// For example, a reply with status 404 gives "HTTP 404", and a failed connection gives the libcurl
// text in error.
QString Respuesta::Falla() const
{
    if (Correcta())
        return {};
    if (!realizada)
        return error;
    return QStringLiteral("HTTP %1").arg(estado);
}

Respuesta Get(const QString& direccion)
{
    Destino destino;
    QString juego;
    Respuesta r = Pedir(direccion, destino, &juego);
    // The body is decoded whenever a reply came, so an error page is kept as well.
    if (r.realizada)
        r.cuerpo = Decodificar(destino.memoria, juego);
    return r;
}

Respuesta Descargar(const QString& direccion, const QString& archivo)
{
    // The file takes its name only once the body is on disk whole; a failed download leaves none.
    QFile::remove(archivo);
    std::unique_ptr<EscrituraCompleta> salida;
    try {
        salida = std::make_unique<EscrituraCompleta>(archivo);
    } catch (const ErrorVB& e) {
        Respuesta r;
        r.error = QStringLiteral("no se pudo crear %1: %2").arg(archivo, e.Descripcion());
        return r;
    }
    Destino destino;
    destino.archivo = salida.get();
    Respuesta r = Pedir(direccion, destino, nullptr);
    // A non-2xx status, or no reply, skips Confirmar.
    if (r.Correcta()) {
        try {
            salida->Confirmar();
        } catch (const ErrorVB& e) {
            // Cleared so that Falla reports this write error rather than the HTTP status.
            r.realizada = false;
            r.error = QStringLiteral("no se pudo escribir el archivo: ") + e.Descripcion();
        }
    }
    return r;
}

// Works on UTF-8 bytes. "a b/ñ" becomes "a%20b%2F%C3%B1": the space is 0x20, '/' is 0x2F, and ñ is
// the two bytes C3 B1.
QString SegmentoRuta(const QString& texto)
{
    QString salida;
    for (const char b : texto.toUtf8()) {
        const auto c = static_cast<unsigned char>(b);
        if ((c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || (c >= '0' && c <= '9') || c == '-' || c == '_')
            salida += QLatin1Char(char(c));
        else
            salida += QStringLiteral("%%1").arg(uint(c), 2, 16, QLatin1Char('0')).toUpper();
    }
    return salida;
}

// An address that QUrl cannot parse comes back unchanged. RemoveUserInfo drops the user and
// password, and PrettyDecoded shows percent escapes decoded where they are readable.
QString DireccionVisible(const QString& direccion)
{
    const QUrl url(direccion);
    if (!url.isValid())
        return direccion;
    return url.toString(QUrl::RemoveUserInfo | QUrl::PrettyDecoded);
}

} // namespace http
