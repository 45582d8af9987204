// The source-database reception: the company list, the combo's focus events, and GRABAR's step
// that builds a package in a registered company through the sending window and receives it.
#include "BasesDePrueba.h"
#include "EntornoCiclo.h"

#include "ArchivosTexto.h"
#include "ArranqueEnvio.h"
#include "Barrakit.h"
#include "Carpetas.h"
#include "Cifrado.h"
#include "Configuracion.h"
#include "ConfiguracionTabla.h"
#include "ControlesPrueba.h"
#include "ControlesVB.h"
#include "DB_Dll.h"
#include "EnvioC4.h"
#include "ErrorVB.h"
#include "Fixtures.h"
#include "FrmEnvioC4.h"
#include "LBM_Common.h"
#include "GuionPrueba.h"
#include "LogError.h"
#include "Mensajes.h"
#include "Pasos.h"
#include "ValoresGlobales.h"

#include <QAction>
#include <QApplication>
#include <QCheckBox>
#include <QCloseEvent>
#include <QComboBox>
#include <QDir>
#include <QFile>
#include <QGroupBox>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QRadioButton>
#include <QTest>

namespace {

// Collects every item text of the combo in index order, so a whole list, including the blank first
// entry the cases expect, can be compared in one EXPECT_EQ.
QStringList Entradas(const QComboBox& combo)
{
    QStringList e;
    for (int i = 0; i < combo.count(); ++i)
        e << combo.itemText(i);
    return e;
}

// Built with fromUtf8 because the text holds an accented character; each failed send in
// ASendThatDoesNotCompleteEndsTheWait ends with this message, while kEmpresa is what every
// unresolvable company is refused with.
const QString kNoGenerado = QString::fromUtf8("No se generó el paquete desde la base de datos origen.");
const QString kEmpresa = QStringLiteral("Debe seleccionar una empresa...");

// Each test gets two databases: ORIGEN as the source company and SUCURSAL1 as the head office the
// window opens. The source's TituloClientes 'Socios' against the head office's 'Clientes' lets
// EnLaCentral see whether the source's configuration was left loaded after a step.
class BaseOrigen : public EntornoCiclo {
protected:
    void SetUp() override
    {
        EntornoCiclo::SetUp();
        // Released here and again in TearDown, so every test starts without the program lock held.
        SoltarBloqueoPrograma();
        // The source: a branch with one country never sent and a title of its own.
        bases::CrearNegocio(QStringLiteral("ORIGEN"),
                            {QStringLiteral("INSERT INTO TA_USUARIOS (NOMBRE, GRUPO, ADMINISTRADOR, UNegocio, verproforma) "
                                            "VALUES ('ADMIN', 'G', 1, '   2', 0)"),
                             QStringLiteral("INSERT INTO TA_PAISES (CODIGO, DESCRIPCION, TRANSMISION) VALUES ('AR', 'Argentina', 0)"),
                             QStringLiteral("INSERT INTO TA_CONFIGURACION (Grupo, Clave, Valor) VALUES "
                                            "('DATOS', 'TituloClientes', 'Socios'), ('DATOS', 'EnviaFTPZephran', 'SI')")});
        Sql("SUCURSAL1", "INSERT INTO TA_CONFIGURACION (Grupo, Clave, Valor) VALUES ('DATOS', 'TituloClientes', 'Clientes')");
        // The work folder is written into the settings' [Carpetas] Trabajo key; the package test
        // later expects exactly one origen-* folder inside it.
        trabajo = QDir(home).filePath("trabajo");
        EscribirAjustes("[Carpetas]\nTrabajo=" + trabajo + "\n");
        // The rar tool is needed to pack the source's package; the "no archiver" case removes it
        // to make packing fail.
        ASSERT_NO_FATAL_FAILURE(InstalarHerramienta("rar"));
        // Fields are name, database, user, password, server. "ORIGEN / LOCAL" resolves to the
        // source, "SIN BASE" has no database, "CLAVE MALA" carries a password Descifrar rejects,
        // and "NO ABRE" points at an sqlite path that does not exist; each drives one refusal
        // case.
        Registrar({"ORIGEN / LOCAL,ORIGEN,ADMIN,," + bases::Servidor(),
                   "SIN BASE,,ADMIN,," + bases::Servidor(),
                   "CLAVE MALA,ORIGEN,ADMIN,no-es-cifrado," + bases::Servidor(),
                   "NO ABRE,NADA,ADMIN,,sqlite:" + QDir(home).filePath("no/hay")});
        // The logged user is what fills the sending window's responsible box; the "blank
        // responsible" case clears it.
        gUsuarioLogeado = "ADMIN";
    }
    void TearDown() override
    {
        // These globals outlive the form, so they are reset here or the next test would inherit a
        // loaded sending window, a simulated second copy or stale paths.
        LiberarEnvioDeRecepcion();
        SimularOtraInstancia(false);
        SoltarBloqueoPrograma();
        LBM_Common::RutaBases.clear();
        gParametroAdicional.clear();
        EntornoCiclo::TearDown();
    }

    void Registrar(const QStringList& lineas) const
    {
        // Records are written in Latin-1, joined by CRLF and ending with one, as CargarBases reads
        // them.
        EscribirArchivo(QDir(home).filePath("BASES.TXT"), lineas.join("\r\n").toLatin1() + "\r\n");
    }

    // The receiving window of a person's run on the head office, a source company typed.
    void Abrir(FrmRecepcionC5& f, const QString& empresa = QStringLiteral("origen / local"))
    {
        f.LineaArranque = Linea();
        f.Load();
        // Everything EnLaCentral checks assumes the load ended connected to SUCURSAL1, so a wrong
        // database stops the test here.
        ASSERT_EQ(gDBPrincipal->gDBName, "SUCURSAL1");
        // Typed in lower case against the registered "ORIGEN / LOCAL", so the successful tests
        // rely on the lookup ignoring case.
        f.CmbEmpresas->setEditText(empresa);
        f.txtFields_KeyDown(0, vbKeyReturn, 0);   // editing a new reception
        f.CampoDe("Responsable_Recepcion")->setText("ana");
        // Checking TA_PAISES among the masters makes the package carry the 'AR' country that
        // Recibidos looks for.
        f.lstMaestros->findItems("TA_PAISES", Qt::MatchExactly).first()->setCheckState(Qt::Checked);
        f.ChkMaestros->setChecked(true);
    }

    // The head office's connection and its configuration, as before the step.
    void EnLaCentral() const
    {
        EXPECT_TRUE(gDBPrincipal->gOpenFlag);
        EXPECT_EQ(gDBPrincipal->gDBName, "SUCURSAL1");
        EXPECT_EQ(gDBPrincipal->gServidor, bases::Servidor());
        EXPECT_EQ(gDBPrincipal->gUsuario, "ADMIN");
        EXPECT_EQ(Cfg("TituloClientes"), "Clientes");
        EXPECT_EQ(gTituloClientes, "Clientes");
    }

    QString Pendiente(long id) const
    {
        // Reads the flag from the CONTROL database; "1" after a press means the request was left
        // waiting.
        return bases::Valor("CONTROL", "SELECT Pendiente FROM CONTROL_ENVIO WHERE ID = " + QString::number(id));
    }
    // One MV_TRANSMISIONES row per package built in the source, so the count tells how many sends
    // GRABAR ran there.
    QString Enviados() const { return bases::Valor("ORIGEN", "SELECT COUNT(*) FROM MV_TRANSMISIONES"); }
    QString Recibidos() const { return bases::Valor("SUCURSAL1", "SELECT COUNT(*) FROM TA_PAISES WHERE CODIGO = 'AR'"); }

    QString trabajo;
};

} // namespace

TEST_F(BaseOrigen, CompanyListFromBasesTxt)
{
    FrmRecepcionC5 f;
    f.RutaArchivoBases = QDir(home).filePath("BASES.TXT");
    // In the second case five fields are read per record across line ends: "A,a,u,p" plus "B" form
    // the first record, so the next one starts at "b", which becomes the second entry.
    const struct { const char* nombre; QByteArray contenido; QStringList entradas; } casos[] = {
        {"two records", "A / S,a,u,,s\r\nB / S,b,u,,s\r\n", {"", "A / S", "B / S"}},
        {"a four-field line shifts the next record", "A,a,u,p\r\nB,b,u,p,s,s2\r\n", {"", "A", "b"}},
        {"a quoted field loses its quotes", "\"Q, R\",a,u,p,s\r\n", {"", "Q, R"}},
    };
    for (const auto& c : casos) {
        EscribirArchivo(f.RutaArchivoBases, c.contenido);
        f.CargarBases();
        EXPECT_EQ(Entradas(*f.CmbEmpresas), c.entradas) << c.nombre;
        EXPECT_EQ(f.CmbEmpresas->currentIndex(), 0) << c.nombre;
    }
    // With BASES.TXT gone the combo ends empty, without even the blank entry.
    QFile::remove(f.RutaArchivoBases);
    f.CargarBases();
    EXPECT_EQ(f.CmbEmpresas->count(), 0);

    // A record cut by the end of the file: the start-up logs it and goes on.
    Registrar({"A / S,a,u,,s", "B / S,b"});
    FrmRecepcionC5 g;
    g.LineaArranque = Linea();
    g.Load();
    EXPECT_EQ(terminado, -1);
    // Only the blank entry and the complete record are pinned; what becomes of the cut record is
    // left open.
    EXPECT_EQ(Entradas(*g.CmbEmpresas).mid(0, 2), QStringList({"", "A / S"}));
    EXPECT_EQ(g.cmbPlantilla->currentText(), "SINCRONIZACION");   // the later steps ran
    EXPECT_TRUE(QString::fromLatin1(LeerArchivo(ArchivoLogErrores())).contains("Form_Load"));

    // The combo's focus: a package path locks the frame; a typed name selects the source.
    g.CampoDe("Ubicacion_Archivo")->setText("/x/p.zip");
    g.CmbEmpresas_GotFocus();
    EXPECT_FALSE(g.FrmDb->isEnabled());
    g.CampoDe("Ubicacion_Archivo")->setText("  ");
    g.CmbEmpresas_GotFocus();
    EXPECT_TRUE(g.FrmDb->isEnabled());
    g.CmbEmpresas->setEditText("A / S");
    // Leaving the box with a registered name selects optDB; a blank name clears both options.
    g.CmbEmpresas_LostFocus();
    EXPECT_TRUE(g.optDB->isChecked());
    g.CmbEmpresas->setEditText(" ");
    g.CmbEmpresas_LostFocus();
    EXPECT_FALSE(g.optDB->isChecked());
    EXPECT_FALSE(g.optZIP->isChecked());
}

TEST_F(BaseOrigen, RefusalsLeaveTheHeadOfficeConnected)
{
    FrmRecepcionC5 f;
    Abrir(f);
    // The expected text is taken from Descifrar itself, so the case follows whatever it reports;
    // the assert below makes sure it did throw.
    const QString descifrado = [] {
        try {
            Descifrar("no-es-cifrado");
        } catch (const ErrorVB& e) {
            return e.Descripcion();
        }
        return QString();
    }();
    ASSERT_FALSE(descifrado.isEmpty());
    // Every refusal must ask exactly one question whose text contains the message or whose title
    // equals it; NO ABRE is answered vbNo so the connection is not retried.
    const struct { const char* nombre; const char* empresa; bool sinArchivo; int respuesta; QString mensaje; } casos[] = {
        {"unknown name", "NADIE", false, vbOK, kEmpresa},
        {"no BASES.TXT", "ORIGEN / LOCAL", true, vbOK, kEmpresa},
        {"no database", "SIN BASE", false, vbOK, kEmpresa},
        {"undecipherable password", "CLAVE MALA", false, vbOK, descifrado},
        {"source cannot be opened, retry refused", "NO ABRE", false, vbNo, " Error de Conexion a Base de Datos"},
    };
    // Kept so that the case removing BASES.TXT is undone for the cases after it.
    const QByteArray registradas = LeerArchivo(QDir(home).filePath("BASES.TXT"));
    for (const auto& c : casos) {
        if (c.sinArchivo)
            QFile::remove(QDir(home).filePath("BASES.TXT"));
        else
            EscribirArchivo(QDir(home).filePath("BASES.TXT"), registradas);
        const size_t antes = Mensajes::Preguntas().size();
        f.CmbEmpresas->setEditText(c.empresa);
        Mensajes::Responder(c.respuesta);
        EXPECT_EQ(f.RecepcionBaseOrigen(), FrmRecepcionC5::ResultadoBaseOrigen::SinPaquete) << c.nombre;
        ASSERT_EQ(Mensajes::Preguntas().size(), antes + 1) << c.nombre;
        const Mensajes::Pregunta& p = Mensajes::Preguntas().back();
        EXPECT_TRUE(p.texto.contains(c.mensaje) || p.titulo == c.mensaje) << c.nombre << ": " << p.texto.toStdString();
        EnLaCentral();
        EXPECT_EQ(Enviados(), "0") << c.nombre;
    }
    // No refusal may leave a sending window loaded.
    EXPECT_EQ(EnvioDeRecepcionCargado(), nullptr);   // no send was prepared
}

TEST_F(BaseOrigen, ThePackageIsBuiltPrivatelyAndReceivedOnce)
{
    // A decoy in TEMP that the run used to empty, and a pending request the press leaves alone.
    EscribirArchivo(QDir(CarpetaTemporal()).filePath("X.DAT"), "ajeno");
    // Files in TEMP must survive the press; the package is built in a folder of its own instead.
    EscribirArchivo(QDir(CarpetaTemporal()).filePath("Archivos.zip"), "ajeno");
    const long pendiente = Solicitud("0002-SUCURSAL1", "otra.rar");
    Grabadora("sp_ActualizaControl", 10);
    FrmRecepcionC5 f;
    Abrir(f);
    ASSERT_EQ(f.LstPendientes->count(), 1);
    f.LstPendientes->item(0)->setCheckState(Qt::Checked);
    // The checked request must not be downloaded by this press; it stays pending, as Pendiente
    // shows below.
    f.Descargar = [](const QString&, const QString&, const QString&) {
        ADD_FAILURE() << "the listed request waits for the next press";
        return false;
    };
    QString paquete;
    // Captures the .zip path the reception is given, to compare with the path the sending window
    // reports it generated.
    QObject::connect(f.CampoDe("Ubicacion_Archivo"), &QLineEdit::textChanged, [&](const QString& t) {
        if (t.endsWith(".zip"))
            paquete = t;
    });
    Mensajes::Responder(vbOK);   // "Finalizado"
    f.Barrakit1_click("GRABAR");
    EXPECT_EQ(Preguntado(), QStringList({"Finalizado"}));

    FrmEnvioC4* envio = EnvioDeRecepcionCargado();
    ASSERT_NE(envio, nullptr);
    EXPECT_EQ(paquete, envio->Envio().RutaArchivoGenerado);
    const QStringList carpetas = QDir(trabajo).entryList({"origen-*"}, QDir::Dirs);
    ASSERT_EQ(carpetas.size(), 1);
    const QString carpeta = QDir(trabajo).filePath(carpetas[0]);
    EXPECT_TRUE(paquete.startsWith(carpeta + "/Archivos_")) << paquete.toStdString();
    EXPECT_TRUE(QFile::exists(paquete));
    // The package folder must be unreadable by group and others and unwritable by others.
    EXPECT_EQ(QFile::permissions(carpeta) & (QFile::ReadGroup | QFile::ReadOther | QFile::WriteOther), 0);
    EXPECT_TRUE(QFile::exists(QDir(CarpetaTemporal()).filePath("X.DAT")));
    EXPECT_TRUE(QFile::exists(QDir(CarpetaTemporal()).filePath("Archivos.zip")));

    EXPECT_EQ(bases::Lineas("SUCURSAL1", "SELECT CODIGO, DESCRIPCION FROM TA_PAISES WHERE CODIGO = 'AR'"),
              QStringList({"AR|Argentina"}));
    EXPECT_EQ(Pendiente(pendiente), "1");
    EnLaCentral();
    EXPECT_FALSE(envio->isVisible());
    EXPECT_FALSE(envio->chkMail->isChecked());
    // The sending window ran hidden, without mail, and made no outside calls.
    EXPECT_TRUE(Llamadas().isEmpty());   // nothing uploaded nor announced
    EXPECT_TRUE(envio->Envio().TablaSeleccionada("TA_PAISES", "Ma"));
    EXPECT_FALSE(envio->Envio().TablaSeleccionada("CTA.CTE. CLIENTES", "Mov"));

    // A second press reuses the window as it is: no new load (it would empty the name box).
    envio->txtPlantilla->setText("marca");
    envio->chkMail->setChecked(true);
    f.CmbEmpresas->setEditText("ORIGEN / LOCAL");
    f.txtFields_KeyDown(0, vbKeyReturn, 0);
    f.CampoDe("Responsable_Recepcion")->setText("ana");
    f.ChkMaestros->setChecked(false);   // nothing new to send: an empty package
    Mensajes::Responder(vbOK);
    f.Barrakit1_click("GRABAR");
    EXPECT_EQ(Preguntado().mid(1), QStringList({"Finalizado"}));
    EXPECT_EQ(EnvioDeRecepcionCargado(), envio);
    EXPECT_EQ(envio->txtPlantilla->text(), "marca");
    EXPECT_FALSE(envio->chkMail->isChecked());
    // One send per press even when the package is empty; the 'AR' row is still counted once at the
    // head office.
    EXPECT_EQ(Enviados(), "2");
    EXPECT_EQ(Recibidos(), "1");
    EnLaCentral();
}

// After a source-database reception the company stays in its box; the file the person chooses
// next is what the next GRABAR receives, not that company again.
TEST_F(BaseOrigen, TheSourceChosenLastIsReceived)
{
    FrmRecepcionC5 f;
    Abrir(f);
    Mensajes::Responder(vbOK);   // "Finalizado"
    f.Barrakit1_click("GRABAR");
    ASSERT_EQ(Enviados(), "1");
    ASSERT_EQ(f.CmbEmpresas->currentText(), "origen / local");   // left in its box

    const QString archivo = PaqueteNormal(QDir(home).filePath("sucursal.zip"));
    f.txtFields_KeyDown(0, vbKeyReturn, 0);   // a new reception
    f.optZIP->click();
    Mensajes::ResponderRuta(archivo);
    f.CmdBuscar->click();
    EXPECT_EQ(f.CampoDe("Ubicacion_Archivo")->text(), archivo);
    // Choosing a file through the search clears the company box, so GRABAR receives the file.
    EXPECT_EQ(f.CmbEmpresas->currentText(), "");
    Mensajes::Responder(vbYes);   // the package comes from another database than the last one
    Mensajes::Responder(vbOK);
    f.Barrakit1_click("GRABAR");
    EXPECT_EQ(Mensajes::Preguntas().back().texto, "Finalizado");
    // The source saw no second send, while the head office records two type 'E' transmissions, one
    // per reception.
    EXPECT_EQ(Enviados(), "1");   // no second send from the company
    EXPECT_EQ(bases::Valor("SUCURSAL1", "SELECT COUNT(*) FROM MV_TRANSMISIONES WHERE TIPO = 'E'"), "2");
    EnLaCentral();

    // A path typed into the box is a choice of the file as well.
    f.txtFields_KeyDown(0, vbKeyReturn, 0);
    f.CmbEmpresas->setEditText("ORIGEN / LOCAL");
    f.CampoDe("Ubicacion_Archivo")->clear();
    f.CampoDe("Ubicacion_Archivo")->setFocus();
    // Typed with key events, as a person types, so the box clears on typing and not only through
    // the search button.
    QTest::keyClicks(f.CampoDe("Ubicacion_Archivo"), "/x.zip");
    EXPECT_EQ(f.CmbEmpresas->currentText(), "");
}

TEST_F(BaseOrigen, ASendThatDoesNotCompleteEndsTheWait)
{
    const struct { const char* nombre; std::function<void()> preparar; QStringList mensajes; } casos[] = {
        // A window loaded before keeps its responsible box open: nobody logged in fills it.
        {"blank responsible",
         [] {
             bool nueva = false;
             EnvioDeRecepcion(nueva);
             gUsuarioLogeado.clear();
         },
         {QString::fromUtf8("Debe ingresar un Responsable de envío!!!"), kNoGenerado}},
        // The failed packing says why (its path and time vary: the start is compared).
        {"no archiver", [] { QFile::remove(EnCarpeta(CarpetaPrograma(), "rar")); },
         {QStringLiteral("Error al comprimir "), kNoGenerado}},
        {"another copy running", [] { SimularOtraInstancia(true); }, {kNoGenerado}},
    };
    for (const auto& c : casos) {
        // Each case changes globals in preparar, so the user, tool, window and instance flag are
        // restored before the next case.
        gUsuarioLogeado = "ADMIN";
        ASSERT_NO_FATAL_FAILURE(InstalarHerramienta("rar"));
        LiberarEnvioDeRecepcion();
        SimularOtraInstancia(false);
        FrmRecepcionC5 f;
        Abrir(f);
        if (QString(c.nombre) == "blank responsible")
            f.CampoDe("Responsable_Recepcion")->clear();
        c.preparar();
        const size_t antes = Mensajes::Preguntas().size();
        // One vbOK is queued for each message the case expects to be shown.
        for (int i = 0; i < c.mensajes.size(); ++i)
            Mensajes::Responder(vbOK);
        EXPECT_EQ(f.RecepcionBaseOrigen(), FrmRecepcionC5::ResultadoBaseOrigen::SinPaquete) << c.nombre;
        const QStringList vistos = Preguntado().mid(int(antes));
        ASSERT_EQ(vistos.size(), c.mensajes.size()) << c.nombre << ": " << vistos.join(" | ").toStdString();
        for (int i = 0; i < vistos.size(); ++i)
            EXPECT_TRUE(vistos[i].startsWith(c.mensajes[i])) << c.nombre << ": " << vistos[i].toStdString();
        EXPECT_EQ(Mensajes::Preguntas().back().titulo, "Aviso al operador!") << c.nombre;
        EnLaCentral();
        EXPECT_EQ(terminado, -1) << c.nombre;
        EXPECT_EQ(Recibidos(), "0") << c.nombre;
        if (FrmEnvioC4* envio = EnvioDeRecepcionCargado()) {
            EXPECT_FALSE(envio->isVisible()) << c.nombre;
        }
    }
}

TEST_F(BaseOrigen, CommandsArrivingDuringTheSendAreIgnored)
{
    FrmRecepcionC5 f;
    Abrir(f);
    f.show();
    // What event processing delivers while the sending run works on the source.
    QMetaObject::invokeMethod(f.Barrakit1->Boton("GRABAR"), "trigger", Qt::QueuedConnection);
    QCoreApplication::postEvent(&f, new QCloseEvent);
    Mensajes::Responder(vbOK);   // "Finalizado"
    ASSERT_TRUE(f.Barrakit1->Boton("GRABAR")->isEnabled());
    f.Barrakit1->Boton("GRABAR")->trigger();
    QCoreApplication::processEvents();
    EXPECT_EQ(Enviados(), "1");
    EXPECT_EQ(Recibidos(), "1");
    // Only the direct press sent and received; the queued press and the close were dropped, and
    // the form stays open.
    EXPECT_TRUE(f.isVisible());
    EXPECT_EQ(terminado, -1);
    EnLaCentral();
}

TEST_F(BaseOrigen, WithoutThePreviousCompanyGrabarStops)
{
    FrmRecepcionC5 f;
    Abrir(f);
    // The head office goes away while the source's package is built.
    const QString datos = bases::Carpeta();
    bool nueva = false;
    FrmEnvioC4& envio = EnvioDeRecepcion(nueva);
    // Renaming the data folder right after the package is built makes reconnecting to the head
    // office fail.
    QObject::connect(&envio.Envio(), &EnvioC4::GrabarTerminado, [&] { QDir().rename(datos, datos + "-fuera"); });
    Mensajes::Responder(vbNo);   // the layer's error: no retry
    f.Barrakit1_click("GRABAR");
    // Restored before the checks, so Recibidos can query SUCURSAL1 again.
    QDir().rename(datos + "-fuera", datos);
    // The connection error is the only question: the step stops before receiving and before
    // "Finalizado".
    EXPECT_EQ(Mensajes::Preguntas().size(), 1u);   // no reception, no "Finalizado"
    EXPECT_EQ(Mensajes::Preguntas().back().titulo, " Error de Conexion a Base de Datos");
    EXPECT_FALSE(gDBPrincipal->gOpenFlag);
    EXPECT_EQ(gDBPrincipal->gDBName, "SUCURSAL1");
    EXPECT_EQ(Recibidos(), "0");
    EXPECT_EQ(terminado, -1);
}
