// The mail sender stand-in against an SMTP sink on loopback (aiosmtpd) that records each
// message it accepts, decoded, as JSON.
#include "ArchivosTexto.h"
#include "Fixtures.h"
#include "Herramientas.h"

#include <gtest/gtest.h>

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QTemporaryDir>

namespace {

// Every run checks that this password never shows in the tool's output, its log or the stored
// message.
const QByteArray kClave = "Cl4ve-del-correo";

class Plumaro : public ::testing::Test {
protected:
    void SetUp() override
    {
        QDir().mkpath(Recibidos());
        // The script's argument is the folder where it records each accepted message.
        sumidero = std::make_unique<ServidorPython>(QStringLiteral("sumidero_smtp.py"), QStringList{Recibidos()});
        ASSERT_GT(sumidero->Puerto(), 0) << sumidero->Diagnostico().toStdString();
        // MarcaSuite=QLX is what the ";QLX" argument of the tests must match.
        ConServidor(sumidero->Puerto());
        adjunto = base.filePath(QStringLiteral("Archivos_2021111513940.Rar"));
        // 13 is odd, so the 5000 bytes take all 256 values; the attachment must come back through
        // base64 unchanged.
        for (int i = 0; i < 5000; ++i)
            datos.append(static_cast<char>(i * 13));
        EscribirArchivo(adjunto, datos);
    }

    void ConServidor(int puerto)
    {
        // The settings are written again when the test points the tool at a closed port.
        EscribirAjustes(QStringLiteral("[Correo]\nServidor=127.0.0.1:%1\nUsuario=envios\nClave=%2\n"
                                       "Remitente=envios@sucursal.test\n[General]\nMarcaSuite=QLX\n")
                            .arg(puerto)
                            .arg(QString::fromUtf8(kClave)));
    }

    QString Recibidos() const { return base.filePath(QStringLiteral("recibidos")); }

    // cfgMail.txt as the e-mail form writes it: Windows-1252, CR LF, and each message line
    // after the first as "MENSAJE=", a bare line feed and the text.
    QString ArchivoCorreo(const QString& destinatario, const QString& archivo, bool conArchivo = true)
    {
        // The second MENSAJE line carries a bare LF before its text; the first test expects the
        // body "Línea uno ñ\nLínea dos".
        QString texto = QStringLiteral("DESTINATARIO=%1\r\nASUNTO=Envío de la sucursal ñ\r\n"
                                       "MENSAJE=Línea uno ñ\r\nMENSAJE=\nLínea dos\r\n")
                            .arg(destinatario);
        // Without the ARCHIVO line the run must fail with code 3.
        if (conArchivo)
            texto += QStringLiteral("ARCHIVO=") + archivo + QStringLiteral("\r\n");
        const QString ruta = base.filePath(QStringLiteral("cfgMail.txt"));
        EscribirArchivo(ruta, ACp1252(texto));
        return ruta;
    }

    Corrida Enviar(const QStringList& argumentos) const
    {
        const Corrida r = Correr(Herramienta(QStringLiteral("plumaro")), argumentos);
        // This runs for every call, so each failure case also checks that the password stays
        // hidden.
        EXPECT_FALSE(r.error.contains(kClave) || r.salida.contains(kClave));
        return r;
    }

    // Only the .json records are counted; the sink also writes a .eml per message, which the first
    // test reads.
    QStringList Mensajes() const { return QDir(Recibidos()).entryList({QStringLiteral("*.json")}); }

    QTemporaryDir base;
    std::unique_ptr<ServidorPython> sumidero;
    QString adjunto;
    QByteArray datos;
};

TEST_F(Plumaro, SendsTheMessageWithItsLinesAndTheArchiveAttached)
{
    // The form names the archive in another case than the run wrote it.
    const QString cfg = ArchivoCorreo(QStringLiteral("central@casa.test"),
                                      base.filePath(QStringLiteral("ARCHIVOS_2021111513940.rar")));
    const Corrida r = Enviar({cfg, QStringLiteral(";QLX")});
    ASSERT_EQ(r.codigo, 0) << r.error.toStdString();

    // Exactly one message was accepted, and it is numbered from 1.
    ASSERT_EQ(Mensajes(), QStringList{QStringLiteral("mensaje-1.json")});
    const QJsonObject m = QJsonDocument::fromJson(LeerArchivo(QDir(Recibidos()).filePath(QStringLiteral("mensaje-1.json")))).object();
    EXPECT_EQ(m["remitente"].toString(), QStringLiteral("envios@sucursal.test"));
    EXPECT_EQ(m["destinatarios"].toArray(), QJsonArray({QStringLiteral("central@casa.test")}));
    EXPECT_EQ(m["asunto"].toString(), QStringLiteral("Envío de la sucursal ñ"));
    // Line endings are brought to LF and the text trimmed, so only the text of the two lines is
    // compared.
    EXPECT_EQ(m["cuerpo"].toString().replace(QStringLiteral("\r\n"), QStringLiteral("\n")).trimmed(),
              QStringLiteral("Línea uno ñ\nLínea dos"));
    const QJsonArray adjuntos = m["adjuntos"].toArray();
    ASSERT_EQ(adjuntos.size(), 1);
    // The attachment keeps the name it has on disk, not the case the form gave it.
    EXPECT_EQ(adjuntos[0].toObject()["nombre"].toString(), QStringLiteral("Archivos_2021111513940.Rar"));
    EXPECT_EQ(QByteArray::fromBase64(adjuntos[0].toObject()["datos"].toString().toLatin1()), datos);
    EXPECT_FALSE(LeerArchivo(QDir(Recibidos()).filePath(QStringLiteral("mensaje-1.eml"))).contains(kClave));
}

TEST_F(Plumaro, EveryFailureSendsNothingAndIsLoggedWithoutThePassword)
{
    const QString bien = QStringLiteral("central@casa.test");
    const struct {
        const char* caso;
        QString destinatario;
        QString archivo;
        bool conArchivo;
        QString marca;
        // The expected exit codes: 1 for a refused recipient, 3 for attachment trouble, 2 for bad
        // arguments or addresses.
        int codigo;
    } casos[] = {
        {"refused recipient", QStringLiteral("rechazo@casa.test"), adjunto, true, QStringLiteral(";QLX"), 1},
        {"missing attachment", bien, base.filePath(QStringLiteral("otro.rar")), true, QStringLiteral(";QLX"), 3},
        {"no ARCHIVO line", bien, {}, false, QStringLiteral(";QLX"), 3},
        {"wrong marker", bien, adjunto, true, QStringLiteral(";OTRA"), 2},
        {"marker missing while one is set", bien, adjunto, true, {}, 2},
        {"not an address", QStringLiteral("central"), adjunto, true, QStringLiteral(";QLX"), 2},
    };
    for (const auto& c : casos) {
        QStringList argumentos{ArchivoCorreo(c.destinatario, c.archivo, c.conArchivo)};
        // An empty marca leaves the argument out, which fails with 2 because MarcaSuite is set.
        if (!c.marca.isEmpty())
            argumentos << c.marca;
        const Corrida r = Enviar(argumentos);
        EXPECT_EQ(r.codigo, c.codigo) << c.caso << ": " << r.error.toStdString();
        EXPECT_TRUE(r.error.startsWith("plumaro: ")) << c.caso;
    }
    ConServidor(PuertoCerrado());
    const Corrida r = Enviar({ArchivoCorreo(bien, adjunto), QStringLiteral(";QLX")});
    // No server reached: the message was never offered, so no server refused it.
    EXPECT_EQ(r.codigo, 4) << "server down: " << r.error.toStdString();
    // The failure is told in exactly one "plumaro: " line.
    EXPECT_EQ(r.error.count("plumaro: "), 1) << r.error.toStdString();

    // None of the seven runs left a message at the sink.
    EXPECT_EQ(Mensajes(), QStringList());
    // TEMP is a fresh folder for each test, so the log holds only this test's runs: one CR LF line
    // for each of the 6 cases plus the closed port, 7 in all.
    const QByteArray log = LeerArchivo(QDir(qEnvironmentVariable("TEMP")).filePath(QStringLiteral("QLERR.LOG")));
    EXPECT_EQ(log.count("\r\n"), static_cast<qsizetype>(std::size(casos)) + 1) << log.toStdString();
    EXPECT_FALSE(log.contains(kClave));
}

} // namespace
