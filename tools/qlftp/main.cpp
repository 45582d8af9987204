// qlftp: moves one package archive between a local folder and the transfer server. The
// parameter string comes on standard input, so the password never shows on a command line.
#include "Aviso.h"
#include "Ajustes.h"
#include "ErrorCurl.h"
#include "ErrorSistema.h"
#include "Parametros.h"
#include "Programa.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QRandomGenerator>
#include <QTemporaryFile>
#include <QUrl>

#include <curl/curl.h>

#include <linux/sockios.h>
#include <netinet/in.h>
#include <netinet/tcp.h>
#include <sys/ioctl.h>
#include <sys/socket.h>
#include <unistd.h>

#include <chrono>
#include <cstdio>
#include <memory>
#include <set>
#include <thread>

namespace {

// Exit codes the caller and its log tell apart.
enum Salida {
    kCompleta = 0,
    kParametros = 2,
    kArchivoLocal = 3,
    kSinConexion = 4,
    kAccesoDenegado = 5,
    kRemotoFalta = 6,
    kIncompleta = 7,
    kNombreOcupado = 8,   // an upload found a remote file of its name and left it as it was
};

void AvisoFtp(const QString& que, const QString& porque)
{
    Aviso("qlftp", que, porque);
}

// What no step asks for (the size reply of a check) stays off the standard output.
size_t Descartar(char*, size_t, size_t n, void*)
{
    return n;
}

// What the kernel still holds to send on a connection that came up, its end included when it
// was already shut down; nothing for one that never came up (its unanswered SYN counts as a
// byte) or is gone.
int PorEnviar(curl_socket_t conexion)
{
    tcp_info info{};
    socklen_t largo = sizeof info;
    if (::getsockopt(conexion, IPPROTO_TCP, TCP_INFO, &info, &largo) != 0)
        return 0;
    switch (info.tcpi_state) {
    case TCP_ESTABLISHED:
    case TCP_CLOSE_WAIT:
    case TCP_FIN_WAIT1:
    case TCP_CLOSING:
    case TCP_LAST_ACK: {
        int pendiente = 0;
        return ::ioctl(conexion, SIOCOUTQ, &pendiente) == 0 ? pendiente : 0;
    }
    default:
        return 0;
    }
}

struct LiberarCurl {
    void operator()(CURL* c) const { curl_easy_cleanup(c); }
};

// A transfer fails when the line is silent for the wait, never because a slow line takes longer:
// every byte that moves restarts the wait.
class Silencio {
public:
    explicit Silencio(long segundos) : espera_(std::chrono::seconds(segundos)) {}
    void Movimiento() { ultimo_ = Reloj::now(); }
    bool Agotado() const { return Reloj::now() - ultimo_ >= espera_; }
    // The whole seconds the line has been silent.
    long Segundos() const { return long(std::chrono::floor<std::chrono::seconds>(Reloj::now() - ultimo_).count()); }

private:
    using Reloj = std::chrono::steady_clock;
    Reloj::duration espera_;
    Reloj::time_point ultimo_ = Reloj::now();
};

class Sesion {
public:
    Sesion(const ParametrosFtp& p, long espera) : p_(p), espera_(espera), silencio_(espera), curl_(curl_easy_init()) {}
    // A server silent for the whole wait is not waited for again: libcurl would say goodbye on
    // the control connection and wait as long once more for the answer. Its connections are
    // shut first, so the goodbye fails at once.
    ~Sesion()
    {
        if (mudo_)
            Cortar();
    }
    Sesion(const Sesion&) = delete;
    Sesion& operator=(const Sesion&) = delete;

    // ftp://server/<segment>/.../ with every segment percent-encoded (a branch folder may
    // begin with a blank); a remote file or, with an empty name, the folder's listing.
    QByteArray Url(const QString& nombre) const
    {
        QByteArray url = "ftp://" + p_.servidor.toUtf8() + "/";
        if (!p_.carpetaWeb.isEmpty())
            for (const QString& s : p_.carpetaWeb.split(QLatin1Char('/')))
                url += QUrl::toPercentEncoding(s) + "/";
        return url + QUrl::toPercentEncoding(nombre);
    }

    // A fresh set of options on the same handle: the connection (and log-in) is kept.
    CURL* Preparar(const QByteArray& url)
    {
        CURL* c = curl_.get();
        curl_easy_reset(c);
        url_ = url;
        usuario_ = p_.usuario.toUtf8();
        clave_ = p_.clave.toUtf8();
        curl_easy_setopt(c, CURLOPT_URL, url_.constData());
        if (!usuario_.isEmpty()) {
            curl_easy_setopt(c, CURLOPT_USERNAME, usuario_.constData());
            curl_easy_setopt(c, CURLOPT_PASSWORD, clave_.constData());
        }
        curl_easy_setopt(c, CURLOPT_NOSIGNAL, 1L);
        curl_easy_setopt(c, CURLOPT_WRITEFUNCTION, Descartar);
        curl_easy_setopt(c, CURLOPT_HEADERFUNCTION, Respuesta);
        curl_easy_setopt(c, CURLOPT_HEADERDATA, this);
        curl_easy_setopt(c, CURLOPT_CONNECTTIMEOUT, espera_);
        curl_easy_setopt(c, CURLOPT_SERVER_RESPONSE_TIMEOUT, espera_);
        curl_easy_setopt(c, CURLOPT_NOPROGRESS, 0L);
        curl_easy_setopt(c, CURLOPT_XFERINFOFUNCTION, Progreso);
        curl_easy_setopt(c, CURLOPT_XFERINFODATA, this);
        curl_easy_setopt(c, CURLOPT_CLOSESOCKETFUNCTION, Cerrar);
        curl_easy_setopt(c, CURLOPT_CLOSESOCKETDATA, this);
        curl_easy_setopt(c, CURLOPT_SOCKOPTFUNCTION, Abierta);
        curl_easy_setopt(c, CURLOPT_SOCKOPTDATA, this);
        silencio_.Movimiento();
        bajados_ = subidos_ = 0;
        cola_ = 0;
        callado_ = false;
        return c;
    }

    // The outcome of a perform as an exit code, reported on stderr when it is not success.
    int Resultado(CURLcode r, const QString& que)
    {
        if (r == CURLE_OK)
            return kCompleta;
        // Ended for the silence, by the progress check or by the wait for the kernel's queue
        // (which cut the connection the answer would have come on).
        if (callado_)
            r = CURLE_OPERATION_TIMEDOUT;
        long respuesta = 0;
        curl_easy_getinfo(curl_.get(), CURLINFO_RESPONSE_CODE, &respuesta);
        QString porque = TextoErrorCurl(r);
        // A server that never answers costs the whole time-out, once: the line says how long
        // the line was silent, as measured, whoever ended the wait.
        if (r == CURLE_OPERATION_TIMEDOUT) {
            mudo_ = true;
            porque = QStringLiteral("sin respuesta en %1 s (%2)").arg(silencio_.Segundos()).arg(porque);
        }
        AvisoFtp(que, porque);
        switch (r) {
        case CURLE_COULDNT_RESOLVE_HOST:
        case CURLE_COULDNT_CONNECT:
            return kSinConexion;
        case CURLE_LOGIN_DENIED:
            return kAccesoDenegado;
        case CURLE_REMOTE_FILE_NOT_FOUND:
        case CURLE_REMOTE_ACCESS_DENIED:
            return p_.descarga ? kRemotoFalta : kIncompleta;
        case CURLE_OPERATION_TIMEDOUT:
        case CURLE_GOT_NOTHING:
        case CURLE_RECV_ERROR:
        case CURLE_SEND_ERROR:
        case CURLE_WEIRD_SERVER_REPLY:
            // No reply at all means the server never greeted: no connection. After that
            // the transfer itself broke off (a connection cut for the silence keeps no code).
            return respuesta == 0 && !respondio_ ? kSinConexion : kIncompleta;
        default:
            return kIncompleta;
        }
    }

    bool Valido() const { return curl_ != nullptr; }
    bool Mudo() const { return mudo_; }
    CURL* Handle() const { return curl_.get(); }

private:
    // A reply of the server is a sign of life.
    static size_t Respuesta(char*, size_t, size_t n, void* sesion)
    {
        auto* s = static_cast<Sesion*>(sesion);
        s->silencio_.Movimiento();
        s->respondio_ = true;
        return n;
    }

    // Called about once a second even when nothing moves; a non-zero answer ends the transfer.
    // While libcurl waits for room in the kernel's queue of a slow line, what the line takes
    // from that queue is movement too: an upload counts its bytes only as the queue makes room.
    // A transfer ended for the silence stays ended: libcurl may count its last bytes only after
    // the wait for the kernel's queue cut the connections, and that count is no movement.
    static int Progreso(void* sesion, curl_off_t, curl_off_t bajados, curl_off_t, curl_off_t subidos)
    {
        auto* s = static_cast<Sesion*>(sesion);
        if (s->callado_)
            return 1;
        int cola = 0;
        for (const curl_socket_t c : s->conexiones_)
            cola += PorEnviar(c);
        if (bajados != s->bajados_ || subidos != s->subidos_ || cola < s->cola_) {
            s->bajados_ = bajados;
            s->subidos_ = subidos;
            s->silencio_.Movimiento();
        }
        s->cola_ = cola;
        s->callado_ = s->silencio_.Agotado();
        return s->callado_ ? 1 : 0;
    }

    static int Abierta(void* sesion, curl_socket_t conexion, curlsocktype)
    {
        static_cast<Sesion*>(sesion)->conexiones_.insert(conexion);
        return CURL_SOCKOPT_OK;
    }

    // libcurl has written the last byte of an upload when it closes the data connection and
    // then waits for the server's answer; on a slow line the kernel may still hold most of the
    // file. The wait for the answer starts only once the line has taken it all, and a queue
    // that stops shrinking for the wait is silence like any other.
    // The queue of the closed connection leaves the count: its going is no movement, or the
    // answer's wait would start the silence again after the queue's wait had used it up.
    // A queue still full when the wait ran out is the end of the transfer: the connections left
    // are cut, so that libcurl does not start a second wait for an answer that cannot come.
    static int Cerrar(void* sesion, curl_socket_t conexion)
    {
        auto* s = static_cast<Sesion*>(sesion);
        s->conexiones_.erase(conexion);
        int ahora = PorEnviar(conexion);
        for (int antes = ahora; ahora > 0 && !s->silencio_.Agotado(); antes = ahora) {
            std::this_thread::sleep_for(std::chrono::milliseconds(100));
            ahora = PorEnviar(conexion);
            if (ahora < antes)
                s->silencio_.Movimiento();
        }
        if (ahora > 0) {
            s->callado_ = true;
            s->Cortar();
        }
        s->cola_ = 0;
        for (const curl_socket_t c : s->conexiones_)
            s->cola_ += PorEnviar(c);
        return ::close(conexion);
    }

    // Every connection still open ends now, both ways: whatever libcurl waits for on it fails
    // at once. They are closed by libcurl as usual.
    void Cortar()
    {
        for (const curl_socket_t c : conexiones_)
            ::shutdown(c, SHUT_RDWR);
    }

    const ParametrosFtp& p_;
    long espera_;
    Silencio silencio_;
    curl_off_t bajados_ = 0, subidos_ = 0;
    int cola_ = 0;                         // what the open connections held to send at the last look
    std::set<curl_socket_t> conexiones_;   // the connections libcurl opened and has not closed
    bool callado_ = false;                 // the transfer was ended for the silence
    bool mudo_ = false;                    // a transfer of the session timed out: the server is silent
    bool respondio_ = false;               // the server has answered at least once
    std::unique_ptr<CURL, LiberarCurl> curl_;
    QByteArray url_, usuario_, clave_;
};

size_t EscribirEnArchivo(char* datos, size_t, size_t n, void* destino)
{
    auto* archivo = static_cast<QFile*>(destino);
    return archivo->write(datos, static_cast<qint64>(n)) == static_cast<qint64>(n) ? n : 0;
}

size_t AcumularTexto(char* datos, size_t, size_t n, void* destino)
{
    static_cast<QByteArray*>(destino)->append(datos, static_cast<qsizetype>(n));
    return n;
}

struct LiberarLista {
    void operator()(curl_slist* l) const { curl_slist_free_all(l); }
};
using Ordenes = std::unique_ptr<curl_slist, LiberarLista>;

Ordenes ListaOrdenes(const QStringList& ordenes)
{
    curl_slist* lista = nullptr;
    for (const QString& o : ordenes)
        lista = curl_slist_append(lista, o.toUtf8().constData());
    return Ordenes(lista);
}

// The plain names of the remote folder's listing (NLST); the transfer's outcome as libcurl gave it.
CURLcode PedirListado(Sesion& s, QStringList& nombres)
{
    QByteArray listado;
    CURL* c = s.Preparar(s.Url(QString()));
    curl_easy_setopt(c, CURLOPT_DIRLISTONLY, 1L);
    curl_easy_setopt(c, CURLOPT_WRITEFUNCTION, AcumularTexto);
    curl_easy_setopt(c, CURLOPT_WRITEDATA, &listado);
    const CURLcode r = curl_easy_perform(c);
    nombres.clear();
    for (const QByteArray& linea : listado.split('\n')) {
        // Some servers list "folder/name" even after changing into the folder.
        QString nombre = QString::fromUtf8(linea.trimmed());
        nombre = nombre.mid(nombre.lastIndexOf(QLatin1Char('/')) + 1);
        if (!nombre.isEmpty())
            nombres.append(nombre);
    }
    return r;
}

// Whether the remote folder is free of a file named `p.archivo`: kCompleta when it is,
// kNombreOcupado when the name is taken, another code when the server cannot say (told on
// standard error). SIZE answers first; a server that gives no size is asked for the folder's
// listing. The folder is made when missing, as the upload would make it.
int ComprobarNombreLibre(Sesion& s, const ParametrosFtp& p)
{
    CURL* c = s.Preparar(s.Url(p.archivo));
    curl_easy_setopt(c, CURLOPT_NOBODY, 1L);
    curl_easy_setopt(c, CURLOPT_FTP_CREATE_MISSING_DIRS, static_cast<long>(CURLFTP_CREATE_DIR_RETRY));
    const CURLcode r = curl_easy_perform(c);
    if (r == CURLE_REMOTE_FILE_NOT_FOUND)
        return kCompleta;   // "no such file" to SIZE
    if (r != CURLE_OK)
        return s.Resultado(r, p.archivo);
    curl_off_t tamano = -1;
    curl_easy_getinfo(c, CURLINFO_CONTENT_LENGTH_DOWNLOAD_T, &tamano);
    if (tamano < 0) {
        QStringList nombres;
        const CURLcode listado = PedirListado(s, nombres);
        if (listado != CURLE_OK) {
            long respuesta = 0;
            curl_easy_getinfo(s.Handle(), CURLINFO_RESPONSE_CODE, &respuesta);
            // A refusal is the server's answer; a broken line or a silence is told as such.
            if (respuesta < 400)
                return s.Resultado(listado, p.archivo);
            AvisoFtp(p.archivo, QStringLiteral("el servidor no dice si el nombre ya existe (rechaza SIZE y el listado de la "
                                               "carpeta): no se sube"));
            return kIncompleta;
        }
        if (!nombres.contains(p.archivo))
            return kCompleta;
    }
    AvisoFtp(p.archivo, QStringLiteral("el nombre ya existe en el servidor: no se sobrescribe"));
    return kNombreOcupado;
}

// FTP commands run in the remote folder once the server found the remote file `nombre` there,
// as libcurl ended them. Asked of a file, libcurl opens no data connection (asked of the folder,
// it would list it): nothing is run when the file is missing.
CURLcode OrdenesSobre(Sesion& s, const QString& nombre, const QStringList& ordenes)
{
    const Ordenes lista = ListaOrdenes(ordenes);
    CURL* c = s.Preparar(s.Url(nombre));
    curl_easy_setopt(c, CURLOPT_NOBODY, 1L);
    curl_easy_setopt(c, CURLOPT_POSTQUOTE, lista.get());
    return curl_easy_perform(c);
}

// Whether the server's last answer says it does not know or offer the command.
bool OrdenDesconocida(Sesion& s)
{
    long respuesta = 0;
    curl_easy_getinfo(s.Handle(), CURLINFO_RESPONSE_CODE, &respuesta);
    return respuesta == 500 || respuesta == 502 || respuesta == 504;
}

// A name no other upload of the folder uses while this one runs: hidden, and saying whose it is.
QString NombreTemporal(const QString& archivo)
{
    return QStringLiteral(".qlftp-%1-").arg(QRandomGenerator::system()->generate64(), 16, 16, QLatin1Char('0')) + archivo;
}

// The local archive uploaded under `nombre`; success only when the server then holds as many
// bytes as the archive has.
int SubirComo(Sesion& s, const ParametrosFtp& p, const QString& local, const QString& nombre)
{
    std::FILE* f = QFileInfo(local).isFile() ? std::fopen(QFile::encodeName(local).constData(), "rb") : nullptr;
    if (f == nullptr) {
        AvisoFtp(local, QStringLiteral("el archivo local falta o no se puede leer"));
        return kArchivoLocal;
    }
    const curl_off_t tamano = QFileInfo(local).size();
    CURL* c = s.Preparar(s.Url(nombre));
    curl_easy_setopt(c, CURLOPT_UPLOAD, 1L);
    curl_easy_setopt(c, CURLOPT_READDATA, f);
    curl_easy_setopt(c, CURLOPT_INFILESIZE_LARGE, tamano);
    curl_easy_setopt(c, CURLOPT_FTP_CREATE_MISSING_DIRS, static_cast<long>(CURLFTP_CREATE_DIR_RETRY));
    const CURLcode r = curl_easy_perform(c);
    std::fclose(f);
    if (const int codigo = s.Resultado(r, p.archivo); codigo != kCompleta)
        return codigo;

    c = s.Preparar(s.Url(nombre));
    curl_easy_setopt(c, CURLOPT_NOBODY, 1L);
    if (const int codigo = s.Resultado(curl_easy_perform(c), p.archivo); codigo != kCompleta)
        return kIncompleta;
    curl_off_t remoto = -1;
    curl_easy_getinfo(c, CURLINFO_CONTENT_LENGTH_DOWNLOAD_T, &remoto);
    if (remoto != tamano) {
        AvisoFtp(p.archivo, QStringLiteral("el tamano remoto %1 difiere del tamano local %2").arg(remoto).arg(tamano));
        return kIncompleta;
    }
    return kCompleta;
}

// The upload goes under a temporary name and takes the package's name only once the server
// holds every byte, so a cut upload never leaves a file a receiver would take for a package.
// A remote file of the package's name is never replaced unless the parameters say so: it is
// looked for before the upload and again right before the rename.
int Subir(Sesion& s, const ParametrosFtp& p)
{
    const QString local = QDir(p.carpetaLocal).filePath(p.archivo);
    if (!QFileInfo(local).isFile()) {
        AvisoFtp(local, QStringLiteral("el archivo local falta o no se puede leer"));
        return kArchivoLocal;
    }
    if (!p.sobrescribir) {
        if (const int codigo = ComprobarNombreLibre(s, p); codigo != kCompleta)
            return codigo;
    }
    // What a failed upload left is removed where the server still answers; a silent one would
    // cost another wait, and its leftover is hidden under a name no package has.
    const auto quitar = [&](const QString& nombre) {
        if (!s.Mudo())
            OrdenesSobre(s, nombre, {QStringLiteral("DELE ") + nombre});
    };
    const QString temporal = NombreTemporal(p.archivo);
    if (const int codigo = SubirComo(s, p, local, temporal); codigo != kCompleta) {
        quitar(temporal);
        return codigo;
    }
    // Another upload may have taken the name while this one ran.
    if (!p.sobrescribir) {
        if (const int codigo = ComprobarNombreLibre(s, p); codigo != kCompleta) {
            quitar(temporal);
            return codigo;
        }
    }
    const CURLcode r = OrdenesSobre(s, temporal, {QStringLiteral("RNFR ") + temporal, QStringLiteral("RNTO ") + p.archivo});
    if (r == CURLE_OK)
        return kCompleta;
    if (!OrdenDesconocida(s)) {
        const int codigo = s.Resultado(r, p.archivo);
        quitar(temporal);
        return codigo == kCompleta ? kIncompleta : codigo;
    }
    // A server that offers no rename takes the package under its own name, found free just now;
    // a failed upload removes it.
    quitar(temporal);
    if (const int codigo = SubirComo(s, p, local, p.archivo); codigo != kCompleta) {
        quitar(p.archivo);
        return codigo;
    }
    return kCompleta;
}

// The one remote name of the folder that equals `nombre` without regard to case; empty when
// there is none or more than one (never a guess).
QString NombreSinMayusculas(Sesion& s, const ParametrosFtp& p, int& codigo)
{
    QStringList nombres;
    codigo = s.Resultado(PedirListado(s, nombres), p.carpetaWeb.isEmpty() ? QStringLiteral("/") : p.carpetaWeb);
    if (codigo != kCompleta)
        return {};
    QStringList candidatos;
    for (const QString& nombre : nombres)
        if (nombre.compare(p.archivo, Qt::CaseInsensitive) == 0)
            candidatos.append(nombre);
    if (candidatos.size() != 1) {
        AvisoFtp(p.archivo, candidatos.isEmpty() ? QStringLiteral("el archivo remoto no existe")
                                                 : QStringLiteral("varios archivos remotos coinciden con otras mayusculas y minusculas"));
        codigo = kRemotoFalta;
        return {};
    }
    return candidatos.first();
}

int Bajar(Sesion& s, const ParametrosFtp& p)
{
    const QFileInfo carpeta(p.carpetaLocal);
    if (!carpeta.isDir() || !carpeta.isWritable()) {
        AvisoFtp(p.carpetaLocal, QStringLiteral("la carpeta local falta o no admite escritura"));
        return kArchivoLocal;
    }
    // Received under a temporary name and renamed only when whole: the caller takes any file
    // of the requested name for a finished download.
    QTemporaryFile temporal(QDir(p.carpetaLocal).filePath(QStringLiteral(".qlftp-XXXXXX")));
    if (!temporal.open()) {
        AvisoFtp(p.carpetaLocal, TextoErrorArchivo(temporal));
        return kArchivoLocal;
    }

    auto descargar = [&](const QString& nombre) {
        temporal.resize(0);
        temporal.seek(0);
        CURL* c = s.Preparar(s.Url(nombre));
        curl_easy_setopt(c, CURLOPT_WRITEFUNCTION, EscribirEnArchivo);
        curl_easy_setopt(c, CURLOPT_WRITEDATA, &temporal);
        return curl_easy_perform(c);
    };

    QString remoto = p.archivo;
    CURLcode r = descargar(remoto);
    if (r == CURLE_REMOTE_FILE_NOT_FOUND) {
        // Peers record names in any case, and the server's file system tells case apart.
        int codigo = kCompleta;
        remoto = NombreSinMayusculas(s, p, codigo);
        if (codigo != kCompleta)
            return codigo;
        r = descargar(remoto);
    }
    if (const int codigo = s.Resultado(r, remoto); codigo != kCompleta)
        return codigo;

    curl_off_t esperado = -1;
    curl_easy_getinfo(s.Handle(), CURLINFO_CONTENT_LENGTH_DOWNLOAD_T, &esperado);
    // Every byte taken (the position after the writes) is on disk: the file holds as many.
    if (!temporal.flush() || temporal.size() != temporal.pos()) {
        AvisoFtp(temporal.fileName(), temporal.error() != QFileDevice::NoError ? TextoErrorArchivo(temporal)
                                                                              : QStringLiteral("el archivo no quedo entero en el disco"));
        return kArchivoLocal;
    }
    if (esperado >= 0 && temporal.size() != esperado) {
        AvisoFtp(remoto, QStringLiteral("se recibieron %1 de %2 bytes").arg(temporal.size()).arg(esperado));
        return kIncompleta;
    }
    const QString destino = QDir(p.carpetaLocal).filePath(p.archivo);
    temporal.close();
    if (std::rename(QFile::encodeName(temporal.fileName()).constData(), QFile::encodeName(destino).constData()) != 0) {
        AvisoFtp(destino, QStringLiteral("no se puede renombrar el archivo recibido"));
        return kArchivoLocal;
    }
    temporal.setAutoRemove(false);
    QFile::setPermissions(destino, QFile::ReadOwner | QFile::WriteOwner | QFile::ReadGroup | QFile::ReadOther);
    return kCompleta;
}

QByteArray LeerEntrada()
{
    QFile entrada;
    if (!entrada.open(stdin, QIODevice::ReadOnly))
        return {};
    return entrada.readAll();
}

} // namespace

int main(int argc, char** argv)
{
    // The secret must never be on a command line, where every local user can read it.
    for (int i = 1; i < argc; ++i) {
        if (QString::fromLocal8Bit(argv[i]).contains(QLatin1String("PASSWORD="), Qt::CaseInsensitive)) {
            AvisoFtp(QStringLiteral("argumentos"), QStringLiteral("rechazados: los parametros van solo por la entrada estandar"));
            return kParametros;
        }
    }
    if (argc > 1) {
        AvisoFtp(QStringLiteral("argumentos"), QStringLiteral("no se esperan: los parametros van por la entrada estandar"));
        return kParametros;
    }
    const auto app = CrearAplicacion(argc, argv);

    QString error;
    const auto parametros = LeerParametros(QString::fromUtf8(LeerEntrada()), error);
    if (!parametros) {
        AvisoFtp(QStringLiteral("parametros"), error);
        return kParametros;
    }
    if (curl_global_init(CURL_GLOBAL_DEFAULT) != CURLE_OK) {
        AvisoFtp(QStringLiteral("libcurl"), QStringLiteral("no se puede iniciar"));
        return kSinConexion;
    }
    const long espera = Ajustes::SegundosEsperaFtp();
    if (espera == 0) {
        AvisoFtp(QStringLiteral("intercambio.ini [FTP] TiempoEspera"),
                 QStringLiteral("\"%1\" no es un numero de segundos")
                     .arg(Ajustes::Leer(QStringLiteral("FTP"), QStringLiteral("TiempoEspera")).trimmed()));
        return kParametros;
    }
    int codigo = kSinConexion;
    {
        Sesion sesion(*parametros, espera);
        if (sesion.Valido())
            codigo = parametros->descarga ? Bajar(sesion, *parametros) : Subir(sesion, *parametros);
    }
    curl_global_cleanup();
    return codigo;
}
