#pragma once

#include <QByteArray>
#include <QString>

// HTTP GET and download on libcurl, synchronous, with the connect and total time-outs of the
// settings file ([Http] EsperaConexion and EsperaTotal, seconds) and the system's CA store.
namespace http {

struct Respuesta {
    bool realizada = false;   // a reply came back (whatever its status)
    long estado = 0;          // the HTTP status; 0 when no reply came
    QString cuerpo;           // the body as text: UTF-8 unless Content-Type names a charset
    QString error;            // why no reply came, in Spanish (TextoErrorCurl)

    bool Correcta() const { return realizada && estado >= 200 && estado < 300; }
    // What went wrong, for a message: the error text, or "HTTP <status>"; "" when correct.
    QString Falla() const;
};

// The largest body Get reads; a longer reply is refused unread (no reply, with an error text
// that says so): an answer of the services asked is a few kilobytes.
inline constexpr qint64 kCuerpoMaximo = 4 * 1024 * 1024;

Respuesta Get(const QString& direccion);

// The largest body Descargar writes: an article's picture, even an uncompressed one from a
// camera, is a few megabytes; a longer reply is cut off as no reply, so a server that never ends
// its body cannot fill the disk before the time-out.
inline constexpr qint64 kDescargaMaxima = 20 * 1024 * 1024;

// The body written to `archivo` (created or replaced). Unless the reply is a 2xx one, the file
// is removed again: a failed download leaves nothing behind. `cuerpo` stays empty.
Respuesta Descargar(const QString& direccion, const QString& archivo);

// A text as one path segment: letters, digits, "-" and "_" stay; every other character becomes
// the percent escapes of its UTF-8 bytes, so "/", "?", "#", "%" and dots cannot change a path.
QString SegmentoRuta(const QString& texto);

// The address as a message may show it: without any user name or password.
QString DireccionVisible(const QString& direccion);

} // namespace http
