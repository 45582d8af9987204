/*
 * Tests TransferenciaFTP. It reads the FTP keys from TA_CONFIGURACION and runs the qlftp client
 * from the program folder. It passes the client every parameter as KEY=value; pairs on standard
 * input and narrates its steps in LblInfo of the notification pop-up. The result comes from the
 * client's exit status and, for a download, from the file being present. ConfigurarFtp rebuilds
 * the databases with the chosen keys, and InstalarClienteGrabador puts a recording shell script in
 * place of the client. HistorialInfo collects every text the label painted. One test runs the real
 * client against a loopback FTP server; others cover names refused before the client starts,
 * missing client or server, MostrarInfo and DatosServidor.
 */
#include "BasesDePrueba.h"
#include "BasesPrueba.h"
#include "Carpetas.h"
#include "DB_Dll.h"
#include "Fixtures.h"
#include "FrmNotificacionRecepcioon.h"
#include "Mensajes.h"
#include "Servidores.h"
#include "TransferenciaFTP.h"
#include "frmMsgBox.h"

#include <gtest/gtest.h>

#include <QCoreApplication>
#include <QDialog>
#include <QDir>
#include <QElapsedTimer>
#include <QEvent>
#include <QFile>
#include <QLabel>
#include <QRegularExpression>
#include <QTemporaryDir>

#include <memory>

namespace {

// Forty-five asterisks: the tests expect this to be the last text the label shows once a transfer
// has ended or been refused.
const QString kEstrellas(45, QLatin1Char('*'));

QString EnPrograma(const QString& nombre)
{
    return EnCarpeta(CarpetaPrograma(), nombre);
}

// The statistics database of the program folder with the FTP keys given (a key left out is
// missing), reached as the transfer reaches it.
void ConfigurarFtp(const QList<std::pair<QString, QString>>& claves)
{
    // The databases are reset and their folder deleted, so keys from an earlier case cannot
    // survive into this one.
    bases::Reiniciar();
    QDir(bases::Carpeta()).removeRecursively();
    QStringList filas;
    // Every key goes into the 'DATOS' group; a key left out of the list simply has no row.
    for (const auto& [clave, valor] : claves)
        filas << QStringLiteral("INSERT INTO TA_CONFIGURACION (Grupo, Clave, Valor) VALUES ('DATOS', '%1', '%2')")
                     .arg(clave, valor);
    bases::CrearEstadisticas(filas);
    bases::CrearNegocio();
    // The transfer reads its keys through gDBPrincipal, so the main connection is opened here on
    // the rebuilt folder.
    AbrirBaseSqlite(*gDBPrincipal, bases::Carpeta(), QStringLiteral("SUCURSAL1"), Via::Directa,
                    {.validaAdmin = false, .muestraError = false});
    ASSERT_TRUE(gDBPrincipal->gOpenFlag);
}

void ConfigurarFtp(const QString& servidor)
{
    // The account code C0042 reappears in every expected remote folder, as "Clientes/C0042/...".
    ConfigurarFtp({{QStringLiteral("FTP_CODIGOCTA"), QStringLiteral("C0042")},
                   {QStringLiteral("FTP_SERVER"), servidor},
                   {QStringLiteral("FTP_USER"), QStringLiteral("sucursal")},
                   {QStringLiteral("FTP_PASS"), QStringLiteral("clave secreta")}});
}

// A client that records its arguments and standard input beside itself and ends with the status
// written in "codigo"; when "crear" names a path, it first writes "datos" there.
void InstalarClienteGrabador(int codigo)
{
    // The script writes its own path and each argument on its own line to argv.txt and copies
    // standard input to stdin.txt. If the file "crear" exists, it writes "datos" to the path it
    // names, then exits with the number in "codigo".
    EscribirPrograma(EnPrograma(QStringLiteral("qlftp")),
             "#!/bin/sh\n"
             "d=$(dirname \"$0\")\n"
             "printf '%s\\n' \"$0\" \"$@\" > \"$d/argv.txt\"\n"
             "cat > \"$d/stdin.txt\"\n"
             "if [ -f \"$d/crear\" ]; then printf datos > \"$(cat \"$d/crear\")\"; fi\n"
             "exit $(cat \"$d/codigo\")\n");
    // The status is read on every run, so rewriting this file changes the result of the same
    // installed script.
    EscribirArchivo(EnPrograma(QStringLiteral("codigo")), QByteArray::number(codigo));
}

// Every text the pop-up's LblInfo showed, in order: the pop-up is shown (offscreen), so each
// repaint of the label reaches this filter.
class HistorialInfo : public QObject {
public:
    HistorialInfo()
    {
        gFrmNotificacionRecepcioon->show();
        QCoreApplication::processEvents();   // exposed: from now on every repaint paints
        // The filter is installed only after the pop-up has been exposed, so the first text it
        // records is the one the transfer paints next.
        gFrmNotificacionRecepcioon->LblInfo->installEventFilter(this);
    }
    // The pop-up is released at the end of the history, so the next case shows and watches it
    // anew.
    ~HistorialInfo() override { gFrmNotificacionRecepcioon.Liberar(); }
    QStringList textos;

protected:
    bool eventFilter(QObject* o, QEvent* e) override
    {
        if (e->type() == QEvent::Paint) {
            const QString t = static_cast<QLabel*>(o)->text();
            // A repaint with an unchanged text is recorded once, so the list holds the sequence of
            // distinct texts.
            if (textos.isEmpty() || textos.last() != t)
                textos << t;
        }
        // Returning false lets the label paint as usual; the filter only watches.
        return false;
    }
};

class Transferencia : public ::testing::Test {
protected:
    // Each test may leave a message box or an open database behind; both are cleared after every
    // test.
    void TearDown() override
    {
        gFrmMsgBox.Liberar();
        bases::Reiniciar();
    }
    QTemporaryDir local_;
    // DIRDESTINO is built from this path, so it carries the trailing '/' the expected input ends
    // with.
    QString Local() const { return local_.path() + QLatin1Char('/'); }
};

} // namespace

TEST_F(Transferencia, ParametrosPorEntradaYResultadoPorEstado)
{
    ConfigurarFtp(QStringLiteral("ftp.ejemplo.com:2121"));
    const struct {
        const char* caso;
        bool subir;
        bool sinSubcarpeta;
        int codigo;
        bool crear;   // the client leaves the archive in the local folder
        bool resultado;
        QString direccion;
        QString carpetaWeb;
        // The default sub-folder begins with a blank, and that blank reaches DIRWEB unchanged.
        QString subcarpeta = QStringLiteral(" -EMPRESA");
    } casos[] = {
        {"subida", true, false, 0, false, true, "NO", "Clientes/C0042/ -EMPRESA"},
        {"subida fallida", true, false, 7, false, false, "NO", "Clientes/C0042/ -EMPRESA"},
        {"subida sin subcarpeta", true, true, 0, false, true, "NO", "Clientes/C0042"},
        {"descarga", false, false, 0, true, true, "SI", "Clientes/C0042/ -EMPRESA"},
        {"descarga sin archivo", false, false, 0, false, false, "SI", "Clientes/C0042/ -EMPRESA"},
        {"descarga fallida", false, false, 6, true, false, "SI", "Clientes/C0042/ -EMPRESA"},
        // An empty sub-folder is the client's own folder.
        {"descarga de la carpeta del cliente", false, false, 0, true, true, "SI", "Clientes/C0042/", ""},
    };
    for (const auto& c : casos) {
        InstalarClienteGrabador(c.codigo);
        const QString archivo = QStringLiteral("Archivos_2021111513940.Rar");
        // The archive and the "crear" marker are removed before each case, so a file left from an
        // earlier case cannot make a failed download look successful.
        QFile::remove(local_.filePath(archivo));
        QFile::remove(EnPrograma(QStringLiteral("crear")));
        if (c.crear)
            EscribirArchivo(EnPrograma(QStringLiteral("crear")), local_.filePath(archivo).toUtf8());

        HistorialInfo info;
        // An upload succeeds on status 0. A download needs status 0 and the archive in the local
        // folder: status 6 with the file present fails, and status 0 without it fails too.
        EXPECT_EQ(TransferenciaFTP(c.subir, Local(), archivo, c.subcarpeta, c.sinSubcarpeta),
                  c.resultado)
            << c.caso;
        // DOWNLOAD is NO for an upload and SI for a download. sinSubcarpeta drops "/ -EMPRESA"
        // with its slash, while an empty sub-folder keeps "Clientes/C0042/".
        EXPECT_EQ(QString::fromUtf8(LeerArchivo(EnPrograma(QStringLiteral("stdin.txt")), "<no existe>")),
                  QStringLiteral("DOWNLOAD=") + c.direccion +
                      QStringLiteral(";SERVER=ftp.ejemplo.com:2121;USUARIO=sucursal;PASSWORD=clave secreta;"
                                     "ARCHIVO=Archivos_2021111513940.Rar;DIRWEB=") +
                      c.carpetaWeb + QStringLiteral(";DIRDESTINO=") + Local() + QLatin1Char(';'))
            << c.caso;
        // The command line is the client alone: the password travels on standard input only.
        EXPECT_EQ(LeerArchivo(EnPrograma(QStringLiteral("argv.txt")), "<no existe>"), EnPrograma(QStringLiteral("qlftp")).toUtf8() + "\n")
            << c.caso;
        // At least three texts are expected: the opening step, the upload or download step, and
        // the closing pair.
        ASSERT_GE(info.textos.size(), 3) << c.caso;
        EXPECT_EQ(info.textos.front(), QStringLiteral("Preparando para sincronizar datos")) << c.caso;
        EXPECT_TRUE(info.textos.contains(c.subir ? QStringLiteral("Subiendo archivo ") + archivo
                                                 : QStringLiteral("Descargando desde ") + c.carpetaWeb))
            << c.caso;
        // Before the asterisks comes a line that starts with "PROCESO FINALIZADO...", both for
        // success and for a failure reported by the client.
        EXPECT_TRUE(info.textos[info.textos.size() - 2].startsWith(QStringLiteral("PROCESO FINALIZADO...")))
            << c.caso;
        EXPECT_EQ(info.textos.last(), kEstrellas) << c.caso;
    }
}

// Names that come from a remote request are checked before anything starts.
TEST_F(Transferencia, NombresRechazados)
{
    // The client is installed and would record its arguments if it ran, so the absence of argv.txt
    // proves that nothing started.
    ConfigurarFtp(QStringLiteral("127.0.0.1"));
    InstalarClienteGrabador(0);
    const struct {
        bool subir;
        QString archivo;
        QString subcarpeta;
        QString rechazado;
    } casos[] = {
        {false, "../fuera.rar", "12-VENTAS", "../fuera.rar"},
        {false, "a.rar;PASSWORD=x", "12-VENTAS", "a.rar;PASSWORD=x"},
        {false, "C:a.rar", "12-VENTAS", "C:a.rar"},
        {false, "sub\\a.rar", "12-VENTAS", "sub\\a.rar"},
        {false, "a\r\nb.rar", "12-VENTAS", "a??b.rar"},
        {false, "a.rar", "../../etc", "../../etc"},
        {false, "a.rar", "12-VENTAS;SERVER=otro", "12-VENTAS;SERVER=otro"},
        {false, "a.rar", "12//VENTAS", "12//VENTAS"},
        {true, "", "12-VENTAS", ""},
    };
    for (const auto& c : casos) {
        // The refused names include ".." segments, ';' that would add a key to the input list, a
        // drive prefix, a backslash, control characters, an empty "//" segment and an empty upload
        // name.
        const std::string caso = (c.archivo + QLatin1Char('|') + c.subcarpeta).toStdString();
        // The record file and the error log are removed in each case, so the checks below see only
        // this case's effects.
        QFile::remove(EnPrograma(QStringLiteral("argv.txt")));
        QFile::remove(EnCarpeta(CarpetaTemporal(), QStringLiteral("QLERR.LOG")));
        HistorialInfo info;
        EXPECT_FALSE(TransferenciaFTP(c.subir, Local(), c.archivo, c.subcarpeta)) << caso;
        EXPECT_FALSE(QFileInfo::exists(EnPrograma(QStringLiteral("argv.txt")))) << caso;
        EXPECT_TRUE(info.textos.contains((c.subir ? QStringLiteral("Error al enviar el : ")
                                                  : QStringLiteral("Error al Generar el : ")) +
                                         c.archivo))
            << caso;
        EXPECT_EQ(info.textos.last(), kEstrellas) << caso;
        // The log in the temporary folder holds exactly one CR LF line per refusal. It names
        // TransferenciaFTP and the refused text, with CR and LF shown as '?', so the line count
        // stays one.
        const QString log = QString::fromLatin1(LeerArchivo(EnCarpeta(CarpetaTemporal(), QStringLiteral("QLERR.LOG")), "<no existe>"));
        EXPECT_TRUE(log.contains(QStringLiteral("TransferenciaFTP"))) << caso << log.toStdString();
        EXPECT_TRUE(log.contains(c.rechazado)) << caso << log.toStdString();
        EXPECT_EQ(log.count(QStringLiteral("\r\n")), 1) << caso << log.toStdString();
    }
    // No refused download created anything in the local folder.
    EXPECT_TRUE(QDir(local_.path()).isEmpty());
}

TEST_F(Transferencia, SinClienteAvisaYCierra)
{
    ConfigurarFtp(QStringLiteral("127.0.0.1"));
    HistorialInfo info;
    // The answer is queued before the call, so the warning box is answered without waiting for a
    // person.
    Mensajes::Responder(vbOK);
    EXPECT_FALSE(TransferenciaFTP(true, Local(), QStringLiteral("a.rar"), QStringLiteral("B")));
    ASSERT_EQ(Mensajes::Preguntas().size(), 1u);
    EXPECT_EQ(Mensajes::Preguntas()[0].texto,
              QStringLiteral("NO SE ENCUENTRA EL CLIENTE FTP QLFTP, COMUNIQUELO A SU PROVEEDOR DE SISTEMAS..."));
    // The warning has only an OK button; after it the run still ends through the usual closing
    // lines.
    EXPECT_EQ(Mensajes::Preguntas()[0].estilo, vbOKOnly);
    ASSERT_GE(info.textos.size(), 2);
    EXPECT_TRUE(info.textos[info.textos.size() - 2].startsWith(QStringLiteral("PROCESO FINALIZADO...")));
    EXPECT_EQ(info.textos.last(), kEstrellas);
}

TEST_F(Transferencia, SinServidorConfigurado)
{
    // An empty value, blanks only and a missing key are all treated as no server.
    const struct {
        const char* caso;
        bool falta;
        QString valor;
    } casos[] = {{"vacio", false, ""}, {"blancos", false, "   "}, {"falta la clave", true, ""}};
    for (const auto& c : casos) {
        if (c.falta)
            ConfigurarFtp({{QStringLiteral("FTP_CODIGOCTA"), QStringLiteral("C0042")}});
        else
            ConfigurarFtp(c.valor);
        InstalarClienteGrabador(0);
        QFile::remove(EnPrograma(QStringLiteral("argv.txt")));
        HistorialInfo info;
        QString titulo;
        // The dialog is rejected as soon as it opens, and its title is kept for the check below.
        Mensajes::ResponderVentana([&titulo](QDialog& d) {
            titulo = d.windowTitle();
            d.reject();
        });
        EXPECT_FALSE(TransferenciaFTP(false, Local(), QStringLiteral("a.rar"), QStringLiteral("B"))) << c.caso;
        ASSERT_FALSE(Mensajes::Preguntas().empty()) << c.caso;
        // This warning is a frmMsgBox window, which is recorded as a question with the text
        // "frmMsgBox".
        EXPECT_EQ(Mensajes::Preguntas().back().texto, QStringLiteral("frmMsgBox")) << c.caso;
        EXPECT_EQ(titulo, QStringLiteral("Aviso del Quintrelo")) << c.caso;
        EXPECT_FALSE(QFileInfo::exists(EnPrograma(QStringLiteral("argv.txt")))) << c.caso;
        // Unlike the missing-client case, this one stops at the configuration message and never
        // shows the closing lines or the asterisks.
        EXPECT_EQ(info.textos.last(), QStringLiteral("Falta configurar la carpeta FTP")) << c.caso;
        for (const QString& t : info.textos)
            EXPECT_FALSE(t.startsWith(QStringLiteral("PROCESO FINALIZADO"))) << c.caso;
        // The message box is released in each case, so the next case opens a fresh one.
        gFrmMsgBox.Liberar();
    }
}

// The whole road: the real client against a real FTP server on loopback.
TEST_F(Transferencia, IdaYVueltaConElClienteReal)
{
    // This installs the real client in place of the recording script.
    ASSERT_NO_FATAL_FAILURE(InstalarHerramienta(QStringLiteral("qlftp")));

    QTemporaryDir raiz;
    ServidorFtp servidor(raiz.path(), QStringLiteral("sucursal"), QStringLiteral("clave secreta"));
    // A port of 0 or less means the server did not start; its diagnostic is printed with the
    // failure.
    ASSERT_GT(servidor.Puerto(), 0) << servidor.Diagnostico().toStdString();

    ConfigurarFtp(servidor.Direccion());
    // The explicit length of 20 keeps the embedded zero byte and the bytes above 127, so only a
    // byte-exact transfer matches.
    const QByteArray contenido("Rar!\x1a\x07\x00 paquete \xe1\xe9\xf1", 20);
    EscribirArchivo(local_.filePath(QStringLiteral("Archivos.Rar")), contenido);

    {
        HistorialInfo info;
        EXPECT_TRUE(TransferenciaFTP(true, Local(), QStringLiteral("Archivos.Rar"), QStringLiteral(" 12-VENTAS")));
    }
    // The upload lands under Clientes/<account>/<sub-folder>, and the sub-folder keeps its leading
    // blank on the server too.
    EXPECT_EQ(LeerArchivo(raiz.filePath(QStringLiteral("Clientes/C0042/ 12-VENTAS/Archivos.Rar")), "<no existe>"), contenido);

    QTemporaryDir bajada;
    {
        HistorialInfo info;
        EXPECT_TRUE(TransferenciaFTP(false, bajada.path() + QLatin1Char('/'), QStringLiteral("Archivos.Rar"),
                                     QStringLiteral(" 12-VENTAS")));
        // A download of a name the server does not have returns false and leaves no local file.
        EXPECT_FALSE(TransferenciaFTP(false, bajada.path() + QLatin1Char('/'), QStringLiteral("Otro.Rar"),
                                      QStringLiteral(" 12-VENTAS")));
    }
    EXPECT_EQ(LeerArchivo(bajada.filePath(QStringLiteral("Archivos.Rar")), "<no existe>"), contenido);
    EXPECT_FALSE(QFileInfo::exists(bajada.filePath(QStringLiteral("Otro.Rar"))));
}

// A server that never answers costs the time-out of the settings, once, and the reason the
// caller logs names the server, that time-out and the client's own words.
TEST_F(Transferencia, ServidorQueNoRespondeFallaEnSuTiempoDeEspera)
{
    ASSERT_NO_FATAL_FAILURE(InstalarHerramienta(QStringLiteral("qlftp")));
    // The server accepts a connection but never answers, so only the client's time-out can end the
    // run.
    ServidorMudo mudo;
    ASSERT_GT(mudo.Puerto(), 0);
    // The settings set a 1-second wait, and the reason quoted below must mention that value.
    EscribirAjustes(QStringLiteral("[FTP]\nTiempoEspera=1\n"));
    ConfigurarFtp(mudo.Direccion());
    QString motivo;
    QElapsedTimer reloj;
    reloj.start();
    {
        HistorialInfo info;
        EXPECT_FALSE(TransferenciaFTP(false, Local(), QStringLiteral("Archivos.Rar"), QStringLiteral("B"), false, &motivo));
    }
    const qint64 corrida = reloj.elapsed();
    // A bound of 20 s lets the test fail here, on a hang, instead of hanging.
    EXPECT_LT(corrida, 20000);
    // The reason starts with the server address and the wait in seconds, then the client's own
    // output from "qlftp: " on.
    EXPECT_TRUE(motivo.startsWith(QStringLiteral("servidor %1, tiempo de espera 1 s: qlftp: ").arg(mudo.Direccion())))
        << motivo.toStdString();
    // The silence as measured: the wait, or a second more on a loaded machine.
    const QRegularExpressionMatch silencio = QRegularExpression(QStringLiteral("sin respuesta en (\\d+) s")).match(motivo);
    ASSERT_TRUE(silencio.hasMatch()) << motivo.toStdString();
    EXPECT_GE(silencio.captured(1).toLongLong(), 1) << motivo.toStdString();
    // The silence the client reports, in seconds, can be no longer than the whole run measured
    // here in milliseconds.
    EXPECT_LE(silencio.captured(1).toLongLong() * 1000, corrida) << motivo.toStdString();
    // The password travels on standard input only and must not appear in the reason.
    EXPECT_FALSE(motivo.contains(QStringLiteral("clave secreta")));
}

TEST(MostrarInfo, Lineas)
{
    // The first line is always kept, even when empty; each later line is added with CR LF only
    // when it is not empty. So "", "dos", "" gives "\r\ndos".
    const struct {
        QString l1, l2, l3, texto;
    } casos[] = {
        {"uno", "", "tres", "uno\r\ntres"},
        {"", "dos", "", "\r\ndos"},
        {"uno", "dos", "tres", "uno\r\ndos\r\ntres"},
        {"", "", "", ""},
    };
    for (const auto& c : casos) {
        MostrarInfo(c.l1, c.l2, c.l3);
        // The text is read straight from the label, without painting or showing the pop-up.
        EXPECT_EQ(gFrmNotificacionRecepcioon->LblInfo->text(), c.texto);
    }
    gFrmNotificacionRecepcioon.Liberar();
}

// On any database other than SQL Server the caller's values stand.
TEST(DatosServidor, SinSqlServerQuedanLosValoresDelLlamador)
{
    ConfigurarFtp(QStringLiteral("127.0.0.1"));
    // The first pair of calls runs on a closed connection and the second on the reopened one;
    // neither may change the values passed in.
    gDBPrincipal->gCnn.Close();
    QString version = QStringLiteral("v"), edicion = QStringLiteral("e"), maquina = QStringLiteral("m"),
            tamano = QStringLiteral("t");
    DatosServidor(version, edicion, maquina);   // connection closed
    TamanoBase(tamano);
    gDBPrincipal->gCnn.Open(gDBPrincipal->gConnString);
    ASSERT_EQ(gDBPrincipal->gCnn.State(), 1);
    DatosServidor(version, edicion, maquina);
    TamanoBase(tamano);
    // The test database is SQLite, so all four values must come back exactly as the caller set
    // them.
    EXPECT_EQ(QStringList({version, edicion, maquina, tamano}),
              QStringList({QStringLiteral("v"), QStringLiteral("e"), QStringLiteral("m"), QStringLiteral("t")}));
    // This test has no fixture, so it resets the databases itself.
    bases::Reiniciar();
}
