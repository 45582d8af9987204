/*
 * Exercises ObtenerDescMaestra, CmdMaestro_Click and http::Get against a Python HTTP server
 * started on a folder of reply files, which writes each request path to a log file.
 * VentanaGrabadora stands in for the article window and records every text, colour, focus and code
 * lookup the service sends it. Answers queued with Mensajes::Responder reply to the boxes the
 * service opens, and Mensajes::Preguntas keeps those boxes for checking. Each test first points
 * the WSArticulos row of the SQLite business database at a base URL through ConfigurarServicio.
 * Pedidos then reads and empties the request log, so each case sees only its own requests.
 */
#include "ServicioArticulos.h"

#include "BasesPrueba.h"
#include "ClienteHttp.h"
#include "DB_Dll.h"
#include "Fixtures.h"
#include "Mensajes.h"
#include "Servidores.h"

#include <gtest/gtest.h>

#include <QDir>
#include <QMap>
#include <QStringList>

namespace {

using namespace ServicioArticulos;

// The window as the service sees it, recording what it was given.
class VentanaGrabadora : public VentanaArticulo {
public:
    QString proceso;
    quint32 color = 0;
    QMap<QString, QString> campos;    // by DataField in lower case
    QMap<QString, QString> ocultas;
    QString foco;
    QStringList codigos;              // "table=description" per ElCodigo call

    void MostrarProceso(const QString& t) override { proceso = t; }
    void ColorProceso(quint32 c) override { color = c; }
    QString TextoProceso() const override { return proceso; }
    // Field names are lowered here and in PonerCampo, so a read finds what a write stored whatever
    // case either side used.
    QString TextoCampo(const QString& f) const override { return campos.value(f.toLower()); }
    void PonerCampo(const QString& f, const QString& t) override { campos[f.toLower()] = t; }
    void PonerDescripcionOculta(const QString& f, const QString& t) override { ocultas[f.toLower()] = t; }
    void Enfocar(const QString& f) override { foco = f.toLower(); }
    // Returns C1, C2, C3 and so on by call count, so the expected fields show which lookup filled
    // which box.
    QString ElCodigo(const QString& tabla, QString& descripcion) override
    {
        codigos << tabla + QLatin1Char('=') + descripcion;
        return QStringLiteral("C%1").arg(codigos.size());
    }
};

// The brackets in the description must come back unchanged; the rubro, marca and unidad texts feed
// the three ElCodigo lookups.
const char* const kArticulo =
    R"({"descripcion": "Yerba [x] 1kg", "descRubro": "Almacen", "descMarca": "La Marca", )"
    R"("descUnidad": "Kilo", "descFamilia": "F"})";

// A business database holding WSArticulos, and the test server on a folder of replies.
class ServicioWeb : public ::testing::Test {
protected:
    // Reply files: 7790001 is the article object, 7790002 is the same object inside a one-element
    // list, 7790003 has an empty description, and 7790005 is HTML rather than JSON. Any other code
    // has no file.
    void SetUp() override
    {
        const QDir programa(CarpetaPruebaActual());
        carpetaBase_ = programa.filePath(QStringLiteral("datos"));
        respuestas_ = programa.filePath(QStringLiteral("respuestas"));
        registro_ = programa.filePath(QStringLiteral("pedidos.log"));
        EscribirArchivo(respuestas_ + QStringLiteral("/ws/7790001"), kArticulo);
        EscribirArchivo(respuestas_ + QStringLiteral("/ws/7790002"), QByteArray("[") + kArticulo + "]");
        EscribirArchivo(respuestas_ + QStringLiteral("/ws/7790003"), R"({"descripcion": "", "descRubro": "X"})");
        EscribirArchivo(respuestas_ + QStringLiteral("/ws/7790005"), "<html><body>Hola</body></html>");
        // Starts the request log empty, so the first Pedidos call counts only this test's
        // requests.
        EscribirArchivo(registro_, {});
        // A total Http wait of 1, which the case on the /lento/ path relies on to end as a failed
        // request.
        EscribirAjustes(QStringLiteral("[Http]\nEsperaTotal=1\n"));
        // The WSArticulos row must exist, because ConfigurarServicio only updates it and never
        // inserts it.
        CrearBaseSqlite(QDir(carpetaBase_).filePath(QStringLiteral("SUCURSAL1.db")), QStringLiteral("negocio.sql"),
                        {QStringLiteral("INSERT INTO TA_CONFIGURACION (Clave, Valor) VALUES ('WSArticulos', '')")});
        AbrirBaseSqlite(*gDBPrincipal, carpetaBase_, QStringLiteral("SUCURSAL1"), Via::Directa,
                        {.validaAdmin = false, .muestraError = false});
        ASSERT_TRUE(gDBPrincipal->gOpenFlag);
        servidor_ = std::make_unique<ServidorPython>(QStringLiteral("servidor_http.py"),
                                                     QStringList{respuestas_, registro_});
        // A port of 0 means the server did not start; Diagnostico gives the reason.
        ASSERT_NE(servidor_->Puerto(), 0) << servidor_->Diagnostico().toStdString();
    }

    void TearDown() override { LiberarConexionesPrograma(); }

    QString Base(const QString& ruta) const
    {
        return QStringLiteral("http://127.0.0.1:%1%2").arg(servidor_->Puerto()).arg(ruta);
    }

    // The URL is quoted with SQLValue. An empty QString leaves the service unconfigured, which the
    // "sin servicio" case expects to be reported as kNoConfigurado.
    static void ConfigurarServicio(const QString& base)
    {
        gDBPrincipal->EjecutaConsultaSQL(
            QStringLiteral("UPDATE TA_CONFIGURACION SET Valor = %1 WHERE Clave = 'WSArticulos'")
                .arg(gDBPrincipal->SQLValue(Valor(base))));
    }

    // Emptying the log after each read makes every call return only the requests made since the
    // previous call; blank lines are dropped.
    QStringList Pedidos() const
    {
        QString texto = QString::fromUtf8(LeerArchivo(registro_));
        EscribirArchivo(registro_, {});
        return texto.split(QLatin1Char('\n'), Qt::SkipEmptyParts);
    }

    QString carpetaBase_, respuestas_, registro_;
    std::unique_ptr<ServidorPython> servidor_;
};

// In the 404 case, Retry then Ignore makes two requests, and the URL's user and password must
// never reach the box. A closed port logs no request at all. A blank code shows its own box and
// sends nothing.
TEST_F(ServicioWeb, RespuestasYFallas)
{
    const QString cerrado = QStringLiteral("http://127.0.0.1:1/ws/");
    const struct {
        const char* nombre;
        QString base;
        const char* codigo;
        std::vector<int> respuestas;   // answers to the boxes, in order
        const char* resultado;
        bool pError;
        QString mensaje;
        QString proceso;
        quint32 color;
        int pedidos;
        const char* enCaja;            // a text the last box holds
    } casos[] = {
        {"conocido", Base("/ws/"), "7790001", {}, "Yerba [x] 1kg", false, "-", "Encontrado...", kVerde, 1, ""},
        {"en lista", Base("/ws/"), "7790002", {}, "Yerba [x] 1kg", false, "-", "Encontrado...", kVerde, 1, ""},
        {"desconocido", Base("/ws/"), "7790003", {}, "", true, kNoExiste, kNoExiste, kBlanco, 1, ""},
        {"404 reintentado", Base("/ws/").replace("http://", "http://usuario:secreto@"), "7790404",
         {vbRetry, vbIgnore}, "", true, "-", kNoConecta, kAmarillo, 2, "HTTP 404"},
        {"500", Base("/error500/ws/"), "7790001", {vbAbort}, "", true, "-", kNoConecta, kAmarillo, 1, "HTTP 500"},
        {"html", Base("/ws/"), "7790005", {vbIgnore}, "", true, "-", kNoConecta, kAmarillo, 1, "no es un objeto JSON"},
        {"espera", Base("/lento/ws/"), "7790001", {vbIgnore}, "", true, "-", kNoConecta, kAmarillo, 1, "/lento/ws/7790001"},
        {"puerto cerrado", cerrado, "7790001", {vbIgnore}, "", true, "-", kNoConecta, kAmarillo, 0, "127.0.0.1:1/ws/"},
        {"codigo en blanco", Base("/ws/"), "  ", {vbOK}, "", true, "Debe informar el codigo.",
         "Consultando Base Maestra...", kAmarillo, 0, "Debe informar el numero de Codigo de Barras"},
        {"sin servicio", {}, "7790001", {}, "", false, "-", kNoConfigurado, kAmarillo, 0, ""},
    };
    for (const auto& c : casos) {
        SCOPED_TRACE(c.nombre);
        ConfigurarServicio(c.base);
        for (int r : c.respuestas)
            Mensajes::Responder(r);
        const std::size_t cajasAntes = Mensajes::Preguntas().size();
        VentanaGrabadora v;
        bool pError = !c.pError;   // every case must set or keep it as it says
        if (QString::fromUtf8(c.resultado) == QLatin1String("Yerba [x] 1kg"))
            pError = false;        // a found article leaves it as passed
        QString mensaje = QStringLiteral("-");
        EXPECT_EQ(ObtenerDescMaestra(v, QString::fromUtf8(c.codigo), pError, mensaje), QString::fromUtf8(c.resultado));
        EXPECT_EQ(pError, c.pError);
        EXPECT_EQ(mensaje, c.mensaje);
        EXPECT_EQ(v.proceso, c.proceso);
        EXPECT_EQ(v.color, c.color);
        EXPECT_EQ(Pedidos().size(), c.pedidos);
        // Each queued answer must be used by exactly one new box, no more and no fewer.
        EXPECT_EQ(Mensajes::Preguntas().size() - cajasAntes, c.respuestas.size());
        if (*c.enCaja) {
            ASSERT_FALSE(Mensajes::Preguntas().empty());
            const QString caja = Mensajes::Preguntas().back().texto;
            EXPECT_TRUE(caja.contains(QString::fromUtf8(c.enCaja))) << caja.toStdString();
            EXPECT_FALSE(caja.contains(QLatin1String("secreto")) || caja.contains(QLatin1String("usuario")));
        }
        if (QString::fromUtf8(c.resultado).isEmpty()) {
            EXPECT_TRUE(v.codigos.isEmpty());   // no code is looked up without an article
        } else {
            // The lookups run in a fixed order: rubro, then marca against V_TA_TipoArticulo, then
            // unidad. So idrubro gets C1, idtipo C2 and idunidad C3, and the hidden descriptions
            // keep the matching texts.
            EXPECT_EQ(v.codigos, QStringList({QStringLiteral("v_ta_rubros=Almacen"),
                                              QStringLiteral("V_TA_TipoArticulo=La Marca"),
                                              QStringLiteral("v_ta_unidad=Kilo")}));
            EXPECT_EQ(v.campos, (QMap<QString, QString>{{QStringLiteral("idrubro"), QStringLiteral("C1")},
                                                        {QStringLiteral("idtipo"), QStringLiteral("C2")},
                                                        {QStringLiteral("idunidad"), QStringLiteral("C3")}}));
            EXPECT_EQ(v.ocultas, (QMap<QString, QString>{{QStringLiteral("idrubro"), QStringLiteral("Almacen")},
                                                         {QStringLiteral("idtipo"), QStringLiteral("La Marca")},
                                                         {QStringLiteral("idunidad"), QStringLiteral("Kilo")}}));
        }
    }
}

// The base URL is configured with spaces around it and the code may carry spaces too; both are
// trimmed before the request.
TEST_F(ServicioWeb, ElCodigoVaComoUnSegmentoDeRuta)
{
    ConfigurarServicio(QStringLiteral(" %1 ").arg(Base("/ws/")));
    // Every reserved character, '.' included, is percent-encoded in the code. Non-ASCII text is
    // encoded from UTF-8, e.g. ñ becomes %C3%B1, and '%' itself becomes %25.
    const struct {
        const char* codigo;
        const char* pedido;
    } casos[] = {
        {"7790001", "/ws/7790001"},
        {" 7790001 ", "/ws/7790001"},
        {"a/b?c#d.e", "/ws/a%2Fb%3Fc%23d%2Ee"},
        {"ñ 1%", "/ws/%C3%B1%201%25"},
    };
    for (const auto& c : casos) {
        VentanaGrabadora v;
        bool pError = false;
        QString mensaje;
        if (QString::fromUtf8(c.codigo).trimmed() != QLatin1String("7790001"))
            Mensajes::Responder(vbIgnore);   // nothing is served there: the error box
        ObtenerDescMaestra(v, QString::fromUtf8(c.codigo), pError, mensaje);
        EXPECT_EQ(Pedidos(), QStringList{QString::fromUtf8(c.pedido)}) << c.codigo;
    }
}

// The .latin1 file holds é as a single Latin-1 byte and the other file holds it as UTF-8 bytes;
// both bodies must decode to the same text.
TEST_F(ServicioWeb, ElCuerpoSeLeeEnElJuegoDeCaracteresQueNombra)
{
    EscribirArchivo(respuestas_ + QStringLiteral("/ws/cafe.latin1"), "{\"descripcion\": \"Caf\xE9\"}");
    EscribirArchivo(respuestas_ + QStringLiteral("/ws/cafe"), "{\"descripcion\": \"Caf\xC3\xA9\"}");
    EXPECT_EQ(http::Get(Base("/ws/cafe.latin1")).cuerpo, QStringLiteral("{\"descripcion\": \"Café\"}"));
    EXPECT_EQ(http::Get(Base("/ws/cafe")).cuerpo, QStringLiteral("{\"descripcion\": \"Café\"}"));
}

// A found article fills the description, shows "Correcto." and moves focus to precio. An unknown
// code empties the description and focuses it. Without a service the description is emptied and
// focus still goes to precio.
TEST_F(ServicioWeb, F7LlenaLaDescripcionOLaVacia)
{
    const struct {
        const char* codigo;
        bool configurado;
        const char* descripcion;
        const char* proceso;
        const char* foco;
    } casos[] = {
        {"7790001", true, "Yerba [x] 1kg", "Correcto.", "precio"},
        {"7790003", true, "", "Actualmente el codigo informado no existe en la base maestra", "descripcion"},
        {"7790001", false, "", "", "precio"},
    };
    for (const auto& c : casos) {
        ConfigurarServicio(c.configurado ? Base("/ws/") : QString());
        VentanaGrabadora v;
        v.campos[QStringLiteral("codigo")] = QString::fromUtf8(c.codigo);
        v.campos[QStringLiteral("descripcion")] = QStringLiteral("anterior");
        CmdMaestro_Click(v);
        EXPECT_EQ(v.campos.value(QStringLiteral("descripcion")), QString::fromUtf8(c.descripcion)) << c.codigo;
        // An empty expected text in the table stands for kNoConfigurado.
        EXPECT_EQ(v.proceso, *c.proceso ? QString::fromUtf8(c.proceso) : kNoConfigurado) << c.codigo;
        EXPECT_EQ(v.foco, QString::fromUtf8(c.foco)) << c.codigo;
    }
    // A failed request is no answer: no "Correcto.", the description emptied.
    ConfigurarServicio(Base("/error500/ws/"));
    // Answers the connection error box, so the click goes on with no description.
    Mensajes::Responder(vbIgnore);
    VentanaGrabadora v;
    v.campos[QStringLiteral("codigo")] = QStringLiteral("7790001");
    v.campos[QStringLiteral("descripcion")] = QStringLiteral("anterior");
    CmdMaestro_Click(v);
    EXPECT_EQ(v.proceso, kNoConecta);
    EXPECT_EQ(v.campos.value(QStringLiteral("descripcion")), QString());
    EXPECT_EQ(v.foco, QStringLiteral("descripcion"));
}

} // namespace
