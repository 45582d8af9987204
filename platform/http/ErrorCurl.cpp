/*
 * Turns libcurl result codes into short Spanish phrases. Motivo switches on the code: related
 * codes share one phrase, and any code not listed falls to a generic one. TextoErrorCurl appends
 * the number, so two codes that share a phrase can still be told apart.
 */
#include "ErrorCurl.h"

#include <curl/curl.h>

namespace {

// One phrase per case group; the groups keep messages few while the number kept by TextoErrorCurl
// preserves the detail.
QString Motivo(CURLcode codigo)
{
    switch (codigo) {
    case CURLE_UNSUPPORTED_PROTOCOL: return QStringLiteral("protocolo no admitido");
    case CURLE_FAILED_INIT: return QStringLiteral("no se pudo iniciar la transferencia");
    case CURLE_URL_MALFORMAT: return QStringLiteral("la direcci\u00f3n no est\u00e1 bien formada");
    case CURLE_COULDNT_RESOLVE_PROXY: return QStringLiteral("no se encontr\u00f3 el nombre del proxy");
    case CURLE_COULDNT_RESOLVE_HOST: return QStringLiteral("no se encontr\u00f3 el nombre del servidor");
    case CURLE_COULDNT_CONNECT: return QStringLiteral("no se pudo conectar con el servidor");
    // Replies the protocol did not expect, whether from an HTTP or an FTP server, read as one
    // message.
    case CURLE_WEIRD_SERVER_REPLY:
    case CURLE_FTP_WEIRD_PASS_REPLY:
    case CURLE_FTP_WEIRD_PASV_REPLY:
    case CURLE_FTP_WEIRD_227_FORMAT: return QStringLiteral("el servidor dio una respuesta inesperada");
    case CURLE_REMOTE_ACCESS_DENIED: return QStringLiteral("el servidor neg\u00f3 el acceso");
    // The FTP failures that concern the separate data connection.
    case CURLE_FTP_ACCEPT_FAILED:
    case CURLE_FTP_ACCEPT_TIMEOUT:
    case CURLE_FTP_CANT_GET_HOST:
    case CURLE_FTP_PORT_FAILED: return QStringLiteral("no se pudo abrir la conexi\u00f3n de datos con el servidor");
    case CURLE_HTTP2:
    case CURLE_HTTP2_STREAM: return QStringLiteral("fall\u00f3 el protocolo HTTP/2");
    case CURLE_FTP_COULDNT_SET_TYPE: return QStringLiteral("el servidor no acept\u00f3 el modo de transferencia");
    case CURLE_PARTIAL_FILE: return QStringLiteral("el archivo lleg\u00f3 incompleto");
    case CURLE_FTP_COULDNT_RETR_FILE: return QStringLiteral("el servidor no entreg\u00f3 el archivo");
    case CURLE_QUOTE_ERROR: return QStringLiteral("el servidor rechaz\u00f3 una orden");
    case CURLE_HTTP_RETURNED_ERROR: return QStringLiteral("el servidor respondi\u00f3 con un error");
    case CURLE_WRITE_ERROR: return QStringLiteral("no se pudo escribir lo recibido");
    case CURLE_UPLOAD_FAILED: return QStringLiteral("el servidor no acept\u00f3 el archivo enviado");
    case CURLE_READ_ERROR: return QStringLiteral("no se pudo leer el archivo a enviar");
    case CURLE_OUT_OF_MEMORY: return QStringLiteral("memoria insuficiente");
    case CURLE_OPERATION_TIMEDOUT: return QStringLiteral("se agot\u00f3 el tiempo de espera");
    case CURLE_RANGE_ERROR:
    case CURLE_BAD_DOWNLOAD_RESUME: return QStringLiteral("no se pudo retomar la transferencia");
    case CURLE_SSL_CONNECT_ERROR: return QStringLiteral("fall\u00f3 la conexi\u00f3n segura (TLS)");
    case CURLE_FILE_COULDNT_READ_FILE: return QStringLiteral("no se pudo leer el archivo");
    case CURLE_ABORTED_BY_CALLBACK: return QStringLiteral("la transferencia se interrumpi\u00f3");
    case CURLE_BAD_FUNCTION_ARGUMENT: return QStringLiteral("par\u00e1metro incorrecto para libcurl");
    case CURLE_INTERFACE_FAILED: return QStringLiteral("no se pudo usar la interfaz de red");
    case CURLE_TOO_MANY_REDIRECTS: return QStringLiteral("demasiadas redirecciones");
    case CURLE_GOT_NOTHING: return QStringLiteral("el servidor cerr\u00f3 la conexi\u00f3n sin responder");
    // Local TLS setup problems (engine, client certificate, CA or CRL file, cipher) are kept apart
    // from the two codes below, which mean the server's certificate or pinned key was rejected.
    case CURLE_SSL_ENGINE_NOTFOUND:
    case CURLE_SSL_ENGINE_SETFAILED:
    case CURLE_SSL_ENGINE_INITFAILED:
    case CURLE_SSL_CERTPROBLEM:
    case CURLE_SSL_CIPHER:
    case CURLE_SSL_CACERT_BADFILE:
    case CURLE_SSL_SHUTDOWN_FAILED:
    case CURLE_SSL_CRL_BADFILE:
    case CURLE_SSL_ISSUER_ERROR:
    case CURLE_SSL_INVALIDCERTSTATUS:
    case CURLE_SSL_CLIENTCERT: return QStringLiteral("fall\u00f3 la configuraci\u00f3n de la conexi\u00f3n segura (TLS)");
    case CURLE_PEER_FAILED_VERIFICATION:
    case CURLE_SSL_PINNEDPUBKEYNOTMATCH: return QStringLiteral("el certificado del servidor no es v\u00e1lido");
    case CURLE_SEND_ERROR: return QStringLiteral("no se pudieron enviar datos al servidor");
    case CURLE_RECV_ERROR: return QStringLiteral("no se pudieron recibir datos del servidor");
    case CURLE_BAD_CONTENT_ENCODING: return QStringLiteral("la respuesta viene con una codificaci\u00f3n desconocida");
    case CURLE_FILESIZE_EXCEEDED: return QStringLiteral("el archivo supera el tama\u00f1o admitido");
    case CURLE_USE_SSL_FAILED: return QStringLiteral("el servidor no ofrece conexi\u00f3n segura (TLS)");
    case CURLE_SEND_FAIL_REWIND: return QStringLiteral("no se pudo volver a enviar los datos");
    case CURLE_LOGIN_DENIED: return QStringLiteral("el servidor rechaz\u00f3 el usuario o la contrase\u00f1a");
    case CURLE_REMOTE_DISK_FULL: return QStringLiteral("el disco del servidor est\u00e1 lleno");
    case CURLE_REMOTE_FILE_EXISTS: return QStringLiteral("el archivo ya existe en el servidor");
    case CURLE_REMOTE_FILE_NOT_FOUND: return QStringLiteral("el archivo no existe en el servidor");
    case CURLE_AGAIN: return QStringLiteral("el servidor no est\u00e1 listo; vuelva a intentar");
    case CURLE_NO_CONNECTION_AVAILABLE: return QStringLiteral("no hay conexi\u00f3n disponible");
    case CURLE_PROXY: return QStringLiteral("fall\u00f3 la conexi\u00f3n con el proxy");
    // Any code not listed here, including ones added by later libcurl releases, gets this generic
    // phrase.
    default: return QStringLiteral("fall\u00f3 la transferencia");
    }
}

} // namespace

// Taking an int keeps curl.h out of ErrorCurl.h; the value is cast back to CURLcode. For example,
// 7 gives "no se pudo conectar con el servidor (libcurl 7)".
QString TextoErrorCurl(int codigo)
{
    return Motivo(CURLcode(codigo)) + QStringLiteral(" (libcurl %1)").arg(codigo);
}
