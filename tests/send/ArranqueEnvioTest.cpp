// The sending window's start-up offscreen: templates, the unattended send of a run parameter
// with its control rows, the run lock and the end of a CORVEXA4 run.
#include "ArranqueEnvio.h"
#include "Arriendo.h"

#include "BarraEstado.h"
#include "BaseExportacion.h"
#include "BasesPrueba.h"
#include "Carpetas.h"
#include "Conexiones.h"
#include "ControlesPrueba.h"
#include "ControlesVB.h"
#include "DB_Dll.h"
#include "EstadoYSkin.h"
#include "Esperas.h"
#include "EnvioC4.h"
#include "EnviosEnDuda.h"
#include "EntornoEnvio.h"
#include "Fixtures.h"
#include "FrmEnvioC4.h"
#include "FrmNotificacionRecepcioon.h"
#include "ListaCarpetas.h"
#include "ImprimirQt.h"
#include "LogError.h"
#include "Mensajes.h"
#include "ParametroEjecucion.h"
#include "Pasos.h"
#include "PlantillasEnvio.h"
#include "Programa.h"
#include "ServidorPrueba.h"
#include "Terminar.h"
#include "TransferenciaFTP.h"
#include "ValoresGlobales.h"

#include <QCheckBox>
#include <QComboBox>
#include <QDate>
#include <QDir>
#include <QFile>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QProgressBar>
#include <QRegularExpression>
#include <QScopeGuard>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <optional>


namespace {

QString Config(const char* clave, const QString& valor)
{
    return QStringLiteral("INSERT INTO TA_CONFIGURACION (Grupo, Clave, Valor) VALUES ('DATOS', '%1', '%2')")
        .arg(QString::fromLatin1(clave), valor);
}

QStringList Entradas(const QComboBox& combo)
{
    QStringList e;
    for (int i = 0; i < combo.count(); ++i)
        e << combo.itemText(i);
    return e;
}

QString Log()
{
    QFile f(ArchivoLogErrores());
    return f.open(QIODevice::ReadOnly) ? QString::fromLatin1(f.readAll()) : QString();
}

// Every call of sp_ActualizaControlTransmision as a row of LLAMADAS.
void GrabarLlamadas()
{
    FilasDe("CONTROL", "CREATE TABLE LLAMADAS (N INTEGER PRIMARY KEY AUTOINCREMENT, A1, A2, A3, A4, A5, A6, A7, A8, "
                       "A9, A10, A11, A12, A13)");
    FilasDe("CONTROL", "INSERT OR REPLACE INTO PROCEDIMIENTOS (NOMBRE, CUERPO) VALUES ('sp_ActualizaControlTransmision', "
                       "'INSERT INTO LLAMADAS (A1, A2, A3, A4, A5, A6, A7, A8, A9, A10, A11, A12, A13) "
                       "VALUES (?1, ?2, ?3, ?4, ?5, ?6, ?7, ?8, ?9, ?10, ?11, ?12, ?13)')");
}

std::vector<QStringList> Llamadas()
{
    return FilasDe("CONTROL", "SELECT A1, A2, A10, A12, A13 FROM LLAMADAS ORDER BY N");
}

// A case of a table starts from fresh databases.
void BorrarBases()
{
    for (const QString& db : QDir(CarpetaPruebaActual()).entryList({"*.db"}))
        QFile::remove(QDir(CarpetaPruebaActual()).filePath(db));
}

class ArranqueTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        ReiniciarGlobales();
        SoltarBloqueoPrograma();
        anterior = ReemplazarTerminarPrograma([this](int c) { codigo = c; });
    }
    void TearDown() override
    {
        ReemplazarTerminarPrograma(anterior);
        FijarNombrePrograma({});
        FijarFechaComputadora({});
        SoltarBloqueoPrograma();
        gFrmNotificacionRecepcioon.Liberar();
        CerrarBaseNegocio();
        ReiniciarGlobales();
    }

    // A branch with one accounting day in March 2021, the point of sale 7 (unless `tpv` is
    // blank), send 56 as the last one, and the remote control server recording its calls.
    void Sucursal(const QString& tpv = QStringLiteral("7"), const QString& servidorFtp = {})
    {
        AbrirBaseNegocio({Config("TPV_SUCURSAL", "SUC01"), Config("TPV_CODIGO", tpv),
                          "INSERT INTO MV_TRANSMISIONES (TRANSMISION, TIPO) VALUES (56, 'R')",
                          "INSERT INTO MA_CUENTAS (CODIGO, DESCRIPCION, EsResumen) VALUES ('1.1', 'Caja', 0)",
                          "INSERT INTO MV_ASIENTOS (PERIODO, TIPO_REG, MES_OPERATIVO, [NUMERO ASIENTO], SECUENCIA, "
                          "CUENTA, FECHA, TC, SUCURSAL, NUMERO, LETRA, [DEBE-HABER], IMPORTE, UNEGOCIO) VALUES "
                          "(2021, 'A', 3, 1, 1, '1.1', '2021-03-05 00:00:00', 'FC', 'S1', '00000001', 'A', 'D', 10, '1')"});
        gDBPrincipal->gUsuario = "ADMIN";
        CrearEstadisticasYRemota(servidorFtp);
        GrabarLlamadas();
        ConectarEstadisticas();
        InstalarHerramientas();
    }

    // Form_Load under `programa` with `parametro`; true when it ended the program.
    bool Cargar(FrmEnvioC4& ventana, const char* programa, const QString& parametro)
    {
        FijarNombrePrograma(QString::fromLatin1(programa));
        gParametroAdicional = parametro;
        codigo.reset();
        try {
            ventana.Form_Load();
        } catch (const ProgramaTerminado&) {
            return true;
        }
        return false;
    }

    // An unattended send's Form_Load, which ends the program; its last line on standard output.
    QString CargarDesatendido(FrmEnvioC4& ventana, const QString& parametro = QStringLiteral("AUTO"))
    {
        ::testing::internal::CaptureStdout();
        EXPECT_TRUE(Cargar(ventana, "corvexa4", parametro));
        const QString ultima = QString::fromLocal8Bit(::testing::internal::GetCapturedStdout()).trimmed().section('\n', -1);
        Mensajes::IniciarPrueba();
        return ultima;
    }

    std::optional<int> codigo;
    std::function<void(int)> anterior;
};

TEST_F(ArranqueTest, InteractiveStartUpBuiltInTemplateAndTemplateLoads)
{
    Sucursal();
    // A stored tick, a template of the receiving window with the built-in name, one of ours.
    Ejecutar("INSERT INTO TA_CONFIGURACION (Grupo, Clave, Valor) VALUES ('DATOS', 'CORV4_MV_ASIENTOS', '1')");
    Ejecutar("INSERT INTO TA_CONFIGURACION (Grupo, Clave, Valor) VALUES ('DATOS', 'EnviaFTPZephran', 'si')");
    Ejecutar("INSERT INTO MV_TRANSMISIONESCFG (Nombre, Tipo, TMovimientos) VALUES ('ESINCRONIZACION', 'R', '|C_MV_CPTE|')");
    Ejecutar("INSERT INTO MV_TRANSMISIONESCFG (Nombre, Tipo, UNegocio, TC, EnviaMail, RetransMaestros, TMaestros) "
             "VALUES ('Mia', 'T', '3', 'FC', 1, '1', '|ma_cuentas||NO_EXISTE|')");
    // A work folder whose path holds an apostrophe.
    const QString trabajo = EnCarpeta(CarpetaPrograma(), "d'Ors/TMPSINCROAUTOMATICA");
    QFile ini(EnCarpeta(CarpetaPrograma(), "intercambio.ini"));
    ASSERT_TRUE(ini.open(QIODevice::Append));
    ini.write(QStringLiteral("[Carpetas]\nTrabajo=%1\n").arg(trabajo).toUtf8());
    ini.close();

    FrmEnvioC4 ventana;
    EXPECT_FALSE(Cargar(ventana, "intercambio", ""));
    EXPECT_TRUE(QFileInfo(trabajo).isDir());
    EXPECT_EQ(Filas("SELECT Tipo, TMovimientos, RutaArchivos, UNegocio, EnviaMail FROM MV_TRANSMISIONESCFG "
                    "WHERE Nombre = 'ESINCRONIZACION' ORDER BY Tipo"),
              (std::vector<QStringList>{{"R", "|C_MV_CPTE|", "", "", ""},
                                        {"T", "|V_MV_STOCK||MV_ASIENTOS||V_MV_CPTE||V_MV_CPTEINSUMOS||MV_APLICACION|",
                                         trabajo, "", ""}}));
    EXPECT_EQ(Entradas(*ventana.cmbPlantilla), (QStringList{kSinPlantilla, "ESINCRONIZACION", "Mia"}));
    EXPECT_TRUE(Marcadas(*ventana.lstMovimientos).isEmpty());   // the stored tick did not survive
    EXPECT_TRUE(ventana.ChkFtp->isChecked());
    EXPECT_TRUE(ventana.PrimeraActivacion);
    EXPECT_FALSE(codigo.has_value());

    // Loading the built-in template: boxes emptied, check boxes unticked, its movement tables.
    ventana.txtFields[5]->setText("9");
    ventana.txtFields[6]->setText("NC");
    for (QCheckBox* c : {ventana.chkMail, ventana.ChkMaestros, ventana.ChkMovimientos})
        c->setChecked(true);
    ventana.lstMaestros->item(0)->setCheckState(Qt::Checked);
    ASSERT_TRUE(ventana.ElegirPlantilla("esincronizacion"));
    EXPECT_EQ(ventana.txtPlantilla->text(), "ESINCRONIZACION");
    EXPECT_EQ(ventana.txtFields[5]->text(), "");
    EXPECT_EQ(ventana.txtFields[6]->text(), "");
    EXPECT_EQ(ventana.txtFields[4]->text(), trabajo);
    EXPECT_FALSE(ventana.chkMail->isChecked() || ventana.ChkMaestros->isChecked() || ventana.ChkMovimientos->isChecked());
    EXPECT_TRUE(Marcadas(*ventana.lstMaestros).isEmpty());
    EXPECT_EQ(Marcadas(*ventana.lstMovimientos), (QStringList{"MV_APLICACION", "MV_ASIENTOS", "V_MV_CPTE", "V_MV_STOCK"}));
    EXPECT_TRUE(ventana.Envio().TablaSeleccionada("V_MV_STOCK", "Mov"));

    // The user choosing the same entry again loads it again.
    ventana.lstMovimientos->item(0)->setCheckState(Qt::Unchecked);
    emit ventana.cmbPlantilla->activated(ventana.cmbPlantilla->currentIndex());
    EXPECT_EQ(Marcadas(*ventana.lstMovimientos).size(), 4);

    // Numbers and texts of our own template; unknown names ignored.
    ASSERT_TRUE(ventana.ElegirPlantilla("MIA"));
    EXPECT_EQ(ventana.txtFields[5]->text(), "3");
    EXPECT_TRUE(ventana.chkMail->isChecked());
    EXPECT_TRUE(ventana.ChkMaestros->isChecked());
    EXPECT_FALSE(ventana.ChkMovimientos->isChecked());
    EXPECT_EQ(Marcadas(*ventana.lstMaestros), (QStringList{"MA_CUENTAS"}));
    EXPECT_TRUE(Marcadas(*ventana.lstMovimientos).isEmpty());

    // The first entry empties the name and unticks both lists; the boxes keep their values.
    ventana.cmbPlantilla->setCurrentIndex(0);
    ventana.cmbPlantilla_Click();
    EXPECT_EQ(ventana.txtPlantilla->text(), "");
    EXPECT_TRUE(Marcadas(*ventana.lstMaestros).isEmpty());
    EXPECT_EQ(ventana.txtFields[5]->text(), "3");
    EXPECT_FALSE(ventana.Envio().TablaSeleccionada("MA_CUENTAS", "Ma"));

    // A second start-up leaves the existing row as it was saved.
    Ejecutar("UPDATE MV_TRANSMISIONESCFG SET TMovimientos = '|MV_VIAJES|' WHERE Nombre = 'ESINCRONIZACION' AND Tipo = 'T'");
    FrmEnvioC4 otra;
    Cargar(otra, "intercambio", "");
    EXPECT_EQ(Filas("SELECT TMovimientos FROM MV_TRANSMISIONESCFG WHERE Nombre = 'ESINCRONIZACION' AND Tipo = 'T'"),
              (std::vector<QStringList>{{"|MV_VIAJES|"}}));
}

TEST_F(ArranqueTest, AManualSendLeavesTheStatusBarFilledAndNoStepNamed)
{
    Sucursal();
    FrmEnvioC4 ventana;
    ASSERT_FALSE(Cargar(ventana, "corvexa4", ""));
    const BarraEstado& barra = *ventana.sbStatusBar;
    const auto paneles = [&] {
        QStringList textos;
        for (const char* clave : {"VERSION", "SERVER", "BASEDEDATOS", "USUARIO", "CAJA"})
            textos << barra.Texto(QString::fromLatin1(clave));
        return textos;
    };
    const QStringList esperados = {TextoVersion(VersionPrograma()), "Srv: " + gDBPrincipal->gServidor,
                                   "Db: SUCURSAL1", "Uid: ADMIN", "1 CAJA 1"};
    EXPECT_EQ(paneles(), esperados);
    ASSERT_NE(barra.Panel("MENSAJE"), nullptr);

    QTemporaryDir destino;
    ventana.Dir1->SetPath(destino.path());
    ventana.txtFields_KeyDown(0, vbKeyReturn, 0);   // a new send: editing
    ventana.txtFields[1]->setText("ADMIN");
    ventana.lstMovimientos->findItems("MV_ASIENTOS", Qt::MatchExactly).value(0)->setCheckState(Qt::Checked);
    ventana.Barrakit1_click("GRABAR");
    EXPECT_TRUE(ventana.Envio().PFinalizado) << Log().toStdString();
    EXPECT_EQ(Dato("SELECT COUNT(*) FROM MV_TRANSMISIONES WHERE TIPO = 'T' AND FECHAFIN IS NOT NULL"), "1");
    EXPECT_EQ(ventana.lblActualizando->text(), "...");
    EXPECT_EQ(paneles(), esperados);
}

TEST_F(ArranqueTest, UnattendedSendUploadsAndReportsItsControlRows)
{
    QTemporaryDir raiz;
    ServidorFtp ftp(raiz.path(), kUsuarioFtp, kClaveFtp);
    ASSERT_GT(ftp.Puerto(), 0);
    Sucursal("7", ftp.Direccion());
    FilasDe("CONTROL", "INSERT INTO CONTROL_ENVIO (ID, IDCliente, Archivo, Ruta, Pendiente) "
                       "VALUES (37, 'C0042', '', 'SUC01-SUCURSAL1', 1)");
    Mensajes::FijarModo(Mensajes::Modo::Desatendido);

    FrmEnvioC4 ventana;
    EXPECT_TRUE(Cargar(ventana, "CorVexa4", " 1@37@01/03/2021-31/03/2021 "));
    Mensajes::IniciarPrueba();
    EXPECT_EQ(codigo, std::optional<int>(0)) << Log().toStdString();
    // r "1" ticked ChkMovimientos: the send is recorded as a retransmission.
    EXPECT_EQ(FilasDe("SUCURSAL1", "SELECT TRANSMISION, TIPO FROM MV_TRANSMISIONES"),
              (std::vector<QStringList>{{"56", "R"}, {"57", "R"}}));
    const QStringList subidos = QDir(raiz.filePath("Clientes/C0042/SUC01-SUCURSAL1")).entryList({"Archivos_*.Rar"});
    EXPECT_EQ(subidos.size(), 1);
    // The request is answered: its record names the uploaded archive.
    EXPECT_EQ(FilasDe("CONTROL", "SELECT Archivo FROM CONTROL_ENVIO WHERE ID = 37"),
              (std::vector<QStringList>{{subidos.value(0)}}));
    // Accounting rows carry the number the send recorded, not the box's next one.
    EXPECT_EQ(Llamadas(), (std::vector<QStringList>{{"V", "C0042-37", "1.1", "Asientos", "57"},
                                                    {"V", "C0042-37", "FC", "Asientos", "57"}}));
    EXPECT_EQ(ventana.Envio().idSincro, 0);
    EXPECT_FALSE(ventana.ChkMovimientos->isChecked());
    EXPECT_TRUE(ventana.isHidden());
    // The closing steps stored the list ticks of the built-in template.
    EXPECT_EQ(Dato("SELECT Valor FROM TA_CONFIGURACION WHERE Clave = 'CORV4_V_MV_STOCK'"), "1");
}

TEST_F(ArranqueTest, NoControlRowsForASendThatDidNotHappen)
{
    struct Caso {
        const char* nombre;
        bool sinResponsable;
        bool empaquetadoFalla;
    };
    for (const Caso& c : {Caso{"refused GRABAR", true, false}, Caso{"packing fails", false, true}}) {
        SCOPED_TRACE(c.nombre);
        BorrarBases();
        Sucursal();
        if (c.sinResponsable)
            gDBPrincipal->gUsuario.clear();
        if (c.empaquetadoFalla) {
            const QString rar = EnCarpeta(CarpetaPrograma(), "rar");
            QFile::remove(rar);
            EscribirPrograma(rar, "#!/bin/sh\nexit 1\n");
        }
        QFile::remove(ArchivoLogErrores());
        Mensajes::FijarModo(Mensajes::Modo::Desatendido);
        FrmEnvioC4 ventana;
        EXPECT_TRUE(Cargar(ventana, "corvexa4", "AUTOM"));
        Mensajes::IniciarPrueba();
        EXPECT_EQ(codigo, std::optional<int>(1));
        EXPECT_TRUE(Llamadas().empty());
        EXPECT_TRUE(Log().contains("no se envian las filas de control"));
        CerrarBaseNegocio();
        ReiniciarGlobales();
    }
}

TEST_F(ArranqueTest, WhatStopsASendBeforeItStarts)
{
    struct Caso {
        const char* nombre;
        const char* parametro;
        bool otraInstancia;
        const char* log;
        int estado;   // a parameter none of the forms is a wrong command line; another run, an overlap
    };
    const Caso casos[] = {
        {"unknown parameter", "AUTOMATICO", false, "\"AUTOMATICO\"", 2},
        {"no second @", "1@37", false, "\"1@37\"", 2},
        {"another run holds the lock", "AUTO", true, "Otra instancia", kEstadoOtraCorrida},
    };
    for (const Caso& c : casos) {
        SCOPED_TRACE(c.nombre);
        BorrarBases();
        Sucursal();
        SimularOtraInstancia(c.otraInstancia);
        Mensajes::FijarModo(Mensajes::Modo::Desatendido);
        FrmEnvioC4 ventana;
        EXPECT_TRUE(Cargar(ventana, "corvexa4", QString::fromLatin1(c.parametro)));
        Mensajes::IniciarPrueba();
        EXPECT_EQ(codigo, std::optional<int>(c.estado));
        EXPECT_EQ(Dato("SELECT COUNT(*) FROM MV_TRANSMISIONES WHERE TIPO = 'T'"), "0");
        EXPECT_TRUE(Llamadas().empty());
        EXPECT_TRUE(Log().contains(QString::fromLatin1(c.log))) << Log().toStdString();
        CerrarBaseNegocio();
        ReiniciarGlobales();
    }
    // Without a run parameter the second run's window unloads itself, which ends it.
    BorrarBases();
    Sucursal();
    SimularOtraInstancia(true);
    FrmEnvioC4 ventana;
    EXPECT_TRUE(Cargar(ventana, "corvexa4", ""));
    EXPECT_EQ(codigo, std::optional<int>(1));
}

TEST_F(ArranqueTest, ARequestAnotherRunIsAnsweringEndsTheSendAsAnOverlap)
{
    QTemporaryDir raiz;
    ServidorFtp ftp(raiz.path(), kUsuarioFtp, kClaveFtp);
    ASSERT_GT(ftp.Puerto(), 0);
    Sucursal("", ftp.Direccion());
    // Another run holds the request: a live process of this computer, as another installation's
    // would be, on a connection of its own (its fence is not this run's).
    ado::Connection suya;
    suya.Open(gDBPrincipal->gCnn.ConnectionString());
    const Arriendo otra = Arriendo::Tomar(suya, ArriendoSolicitud(5), Arriendo::kSegundos);
    ASSERT_TRUE(otra.Tomado());
    Mensajes::FijarModo(Mensajes::Modo::Desatendido);
    FrmEnvioC4 ventana;
    EXPECT_TRUE(Cargar(ventana, "corvexa4", "0@5@01/03/2021-31/03/2021"));
    EXPECT_EQ(codigo, std::optional<int>(kEstadoOtraCorrida)) << Log().toStdString();
    EXPECT_TRUE(Log().contains("respondiendo la solicitud 5")) << Log().toStdString();
    EXPECT_EQ(Dato("SELECT COUNT(*) FROM MV_TRANSMISIONES WHERE TIPO = 'T' AND FECHAFIN IS NOT NULL"), "0");
    EXPECT_TRUE(QDir(raiz.path()).entryList(QDir::Files | QDir::Dirs | QDir::NoDotAndDotDot).isEmpty());
}

// A send whose database connection is lost for good ends where the database layer gives up
// (status 1, after its three tries), and says its summary's last line all the same, once, with
// what it had done by then: lost in its start-up, once the database opened, nothing was sent;
// lost once its package's control file was written, the send is left in doubt for the next
// unattended send to cancel; lost once the package was delivered, it was sent.
TEST_F(ArranqueTest, ASendEndedByALostConnectionStillSaysItsLastLine)
{
    QTemporaryDir raiz;
    ServidorFtp ftp(raiz.path(), kUsuarioFtp, kClaveFtp);
    ASSERT_GT(ftp.Puerto(), 0);
    // The start-up's statements reach a server that can drop the connection between two of them.
    ServidorPrueba servidor;
    const QString archivo = EnCarpeta(CarpetaPruebaActual(), "SUCURSAL1.db");
    enum class Perdida { EnElInicio, ConElControl, ConLaEntrega };
    const struct {
        const char* caso;
        Perdida cuando;
        const char* dice;
    } casos[] = {
        {"in the start-up, recording the access", Perdida::EnElInicio,
         "Fin del envio: no se pudo iniciar el sistema (ver "},
        {"once the control file is written", Perdida::ConElControl,
         "Fin del envio: transmision 57 no enviada: la corrida termino antes de tiempo y la deja en duda, el proximo envio "
         "desatendido la anula y sus registros se envian de nuevo (ver "},
        {"once the package is delivered", Perdida::ConLaEntrega,
         "Fin del envio: transmision 57 enviada, pero la corrida termino antes de tiempo (ver "},
    };
    for (const auto& c : casos) {
        SCOPED_TRACE(c.caso);
        BorrarBases();
        Sucursal("7", ftp.Direccion());
        Mensajes::FijarModo(Mensajes::Modo::Desatendido);
        FrmEnvioC4 ventana;
        // The connection dropped, and its database gone from where it was.
        bool perdida = false;
        const auto perder = [&] {
            if (std::exchange(perdida, true))
                return;
            gDBPrincipal->gCnn.Close();
            EXPECT_TRUE(QFile::rename(archivo, archivo + ".aparte"));
        };
        servidor.fallar = {};
        switch (c.cuando) {
        case Perdida::EnElInicio:
            gDBPrincipal->OpenServerADODB(false, 3, ServidorPrueba::Cadena(archivo), false, false);
            ASSERT_TRUE(gDBPrincipal->gOpenFlag);
            servidor.PerderEnlaceEn("TA_TAREAS", archivo, perdida);
            break;
        case Perdida::ConElControl:
            QObject::connect(ventana.PBExportar, &QProgressBar::valueChanged, [&](int v) {
                if (v == 100)
                    perder();
            });
            break;
        case Perdida::ConLaEntrega:
            QObject::connect(&ventana.Envio(), &EnvioC4::GrabarTerminado, [&](bool exito) {
                EXPECT_TRUE(exito) << Log().toStdString();
                perder();
            });
            break;
        }
        ::testing::internal::CaptureStdout();
        EXPECT_TRUE(Cargar(ventana, "corvexa4", "AUTO"));
        const QStringList salida = QString::fromLocal8Bit(::testing::internal::GetCapturedStdout()).split('\n', Qt::SkipEmptyParts);
        Mensajes::IniciarPrueba();
        EXPECT_TRUE(perdida);
        EXPECT_EQ(codigo, std::optional<int>(1)) << Log().toStdString();
        EXPECT_TRUE(Log().contains("Se perdio la conexion")) << Log().toStdString();
        EXPECT_EQ(salida.filter(QStringLiteral("Fin del envio: ")).size(), 1) << salida.join('\n').toStdString();
        ASSERT_FALSE(salida.isEmpty());
        EXPECT_TRUE(salida.last().startsWith(QString::fromUtf8(c.dice))) << salida.join('\n').toStdString();
        EXPECT_TRUE(salida.last().endsWith(QStringLiteral("; estado 1"))) << salida.join('\n').toStdString();
        if (c.cuando == Perdida::ConLaEntrega) {
            EXPECT_TRUE(salida.filter(QStringLiteral("  Subido a ")).size() == 1) << salida.join('\n').toStdString();
        }
        servidor.fallar = {};
        CerrarBaseNegocio();
        ASSERT_TRUE(QFile::rename(archivo + ".aparte", archivo));
        ReiniciarGlobales();
    }
}

// A send's status comes from what happened to its steps. Stopped by nothing but a lock another
// connection held past the wait (here a table's rows, one of them a voucher being written), it
// ends as an overlap: the next run sends those rows. One that also failed on its own account (a
// package not packed or not uploaded, a table's statement past the time-out) ends as a failure,
// whatever lock it met besides, and its last line names both.
TEST_F(ArranqueTest, ALockEndsASendAsAnOverlapOnlyWhenNothingOfItsOwnFailed)
{
    QTemporaryDir raiz;
    ServidorFtp ftp(raiz.path(), kUsuarioFtp, kClaveFtp);
    ASSERT_GT(ftp.Puerto(), 0);
    QString cerrado;
    {
        ServidorFtp ido(raiz.path(), kUsuarioFtp, kClaveFtp);
        cerrado = ido.Direccion();
    }
    const auto bloqueo = [] { return ServidorPrueba::Fallo{ServidorPrueba::BloqueoAgotado()}; };
    const auto tiempo = [] { return ServidorPrueba::Fallo{ServidorPrueba::TiempoAgotado()}; };
    using Fallar = std::function<std::optional<ServidorPrueba::Fallo>(const QString&)>;
    // The undoing of the send's own marks, once it failed.
    const Fallar alDeshacer = [&](const QString& sql) -> std::optional<ServidorPrueba::Fallo> {
        if (sql.contains("SET TRANSMISION = 0 WHERE TRANSMISION = 57"))
            return bloqueo();
        return std::nullopt;
    };
    const QString bloqueada = QStringLiteral("la base de datos SUCURSAL1 tiene filas bloqueadas por otra conexi\u00f3n");
    // What goes wrong besides the server's failures.
    enum class Tropiezo { Ninguno, Compresor, ServidorFtp, SinResponsable };
    const struct {
        const char* caso;
        Tropiezo tropiezo;
        Fallar fallar;
        int estado;
        QString empieza;   // the last line's beginning
    } casos[] = {
        {"a lock alone keeps a table's rows", Tropiezo::Ninguno,
         [&](const QString& sql) -> std::optional<ServidorPrueba::Fallo> {
             if (sql.startsWith("SELECT * FROM V_MV_STOCK") && sql.contains("TRANSMISION=0"))
                 return bloqueo();
             return std::nullopt;
         },
         kEstadoOtraCorrida, "Fin del envio: otra corrida tiene el trabajo: " + bloqueada},
        {"the packing fails, then the undoing meets a lock", Tropiezo::Compresor, alDeshacer, 1,
         "Fin del envio: transmision 57 no enviada: Error al comprimir "},
        {"the upload fails, then the undoing meets a lock", Tropiezo::ServidorFtp, alDeshacer, 1,
         "Fin del envio: transmision 57 no enviada: Error al subir el archivo "},
        {"its register row's closing is refused, then the undoing meets a lock", Tropiezo::Ninguno,
         [&](const QString& sql) -> std::optional<ServidorPrueba::Fallo> {
             if (sql.startsWith("UPDATE MV_Transmisiones SET Registros_Enviados"))
                 return ServidorPrueba::Fallo{{ado::err::ViolacionIntegridad, QStringLiteral("[FreeTDS][SQL Server]The UPDATE "
                                               "statement conflicted with the CHECK constraint"), QStringLiteral("ODBC"),
                                               QStringLiteral("23000"), ado::nativo::Restriccion}};
             return alDeshacer(sql);
         },
         1, "Fin del envio: transmision 57 no enviada: [FreeTDS][SQL Server]The UPDATE statement conflicted with the CHECK "
            "constraint; ademas " + bloqueada},
        {"a table's statement runs past the time-out, another table meets a lock", Tropiezo::Ninguno,
         [&](const QString& sql) -> std::optional<ServidorPrueba::Fallo> {
             if (sql.startsWith("SELECT * FROM V_MV_STOCK") && sql.contains("TRANSMISION=0"))
                 return tiempo();
             if (sql.startsWith("SELECT * FROM V_MV_CPTE ") && sql.contains("TRANSMISION=0"))
                 return bloqueo();
             return std::nullopt;
         },
         1, "Fin del envio: transmision 57 no enviada: 1 tabla(s) no se pudieron exportar; ademas " + bloqueada},
        {"a lock kept the start-up's template, then a box is refused", Tropiezo::SinResponsable,
         [&](const QString& sql) -> std::optional<ServidorPrueba::Fallo> {
             if (sql.startsWith("IF NOT EXISTS(SELECT * FROM MV_TransmisionesCFG"))
                 return bloqueo();
             return std::nullopt;
         },
         1, "Fin del envio: transmision 57 no enviada: Debe ingresar un Responsable de env\u00edo!!!; ademas " + bloqueada},
    };
    for (const auto& c : casos) {
        SCOPED_TRACE(c.caso);
        BorrarBases();
        Sucursal("", c.tropiezo == Tropiezo::ServidorFtp ? cerrado : ftp.Direccion());
        if (c.tropiezo == Tropiezo::Compresor) {
            const QString rar = EnCarpeta(CarpetaPrograma(), "rar");
            QFile::remove(rar);
            EscribirPrograma(rar, "#!/bin/sh\nexit 1\n");
        }
        ServidorPrueba servidor;
        ASSERT_NO_FATAL_FAILURE(AbrirNegocioEnServidor());
        if (c.tropiezo == Tropiezo::SinResponsable)
            gDBPrincipal->gUsuario.clear();
        ado::detalle::OlvidarEsperas();
        servidor.fallar = c.fallar;
        Mensajes::FijarModo(Mensajes::Modo::Desatendido);
        FrmEnvioC4 ventana;
        const QString ultima = CargarDesatendido(ventana);
        servidor.fallar = {};
        EXPECT_EQ(codigo, std::optional<int>(c.estado)) << Log().toStdString();
        EXPECT_TRUE(ultima.startsWith(c.empieza)) << ultima.toStdString();
        EXPECT_TRUE(ultima.endsWith(QStringLiteral("; estado %1").arg(c.estado))) << ultima.toStdString();
        if (c.estado == 1) {
            EXPECT_TRUE(ultima.contains("; ademas " + bloqueada)) << ultima.toStdString();
        }
        CerrarBaseNegocio();
        ReiniciarGlobales();
    }
    ado::detalle::OlvidarEsperas();
}

// A table whose scan reaches a row another connection holds past the lock time-out (an entry a
// till is still writing, met midway through the rows, not when the statement began) stops the
// send as a lock met when the statement began does: an overlap, named in the last line, when
// nothing of its own failed. Its statements after that try once, without the two minutes' wait.
TEST_F(ArranqueTest, ALockMetWhileReadingATablesRowsEndsASendAsAnOverlap)
{
    QTemporaryDir raiz;
    ServidorFtp ftp(raiz.path(), kUsuarioFtp, kClaveFtp);
    ASSERT_GT(ftp.Puerto(), 0);
    Sucursal("", ftp.Direccion());
    // An entry of today's, which the send reads.
    FilasDe("SUCURSAL1", QStringLiteral("INSERT INTO MV_ASIENTOS (PERIODO, TIPO_REG, MES_OPERATIVO, [NUMERO ASIENTO], "
                                        "SECUENCIA, CUENTA, FECHA, TC, SUCURSAL, NUMERO, LETRA, [DEBE-HABER], IMPORTE, "
                                        "UNEGOCIO) VALUES (2021, 'A', 3, 2, 1, '1.1', '%1', 'FC', 'S1', '00000002', 'A', "
                                        "'D', 10, '1')")
                             .arg(QDate::currentDate().toString("yyyy-MM-dd 00:00:00")));
    ServidorPrueba servidor;
    ASSERT_NO_FATAL_FAILURE(AbrirNegocioEnServidor());
    ado::detalle::OlvidarEsperas();
    std::optional<size_t> desde;   // the statements received when the lock was met
    servidor.fallarAlLeer = [&](const QString& sql, long) -> std::optional<ServidorPrueba::Fallo> {
        if (!sql.startsWith("SELECT MV_ASIENTOS.* FROM MV_ASIENTOS") || !sql.contains("TRANSMISION=0"))
            return std::nullopt;
        if (!desde)
            desde = servidor.Recibidas().size();
        return ServidorPrueba::Fallo{ServidorPrueba::BloqueoAgotado()};
    };
    Mensajes::FijarModo(Mensajes::Modo::Desatendido);
    FrmEnvioC4 ventana;
    const QString ultima = CargarDesatendido(ventana);
    servidor.fallarAlLeer = {};
    ASSERT_TRUE(desde.has_value()) << servidor.Textos().filter("MV_ASIENTOS").join('\n').toStdString();
    EXPECT_EQ(codigo, std::optional<int>(kEstadoOtraCorrida)) << Log().toStdString();
    EXPECT_TRUE(ultima.startsWith("Fin del envio: otra corrida tiene el trabajo: la base de datos SUCURSAL1 tiene filas "
                                  "bloqueadas por otra conexi\u00f3n (se esperaron "))
        << ultima.toStdString();
    EXPECT_TRUE(ultima.endsWith(QStringLiteral("; estado %1").arg(kEstadoOtraCorrida))) << ultima.toStdString();
    const QStringList despues = servidor.Textos().mid(qsizetype(*desde));
    const QStringList limites = despues.filter(QRegularExpression("^SET LOCK_TIMEOUT"));
    EXPECT_FALSE(limites.isEmpty()) << despues.join('\n').toStdString();
    EXPECT_EQ(limites, QStringList(limites.size(), "SET LOCK_TIMEOUT 0")) << despues.join('\n').toStdString();
    CerrarBaseNegocio();
    ado::detalle::OlvidarEsperas();
}

// The control server, held by another connection's write as the send announces its upload or
// reports its control rows. Stopped there by that lock alone, the send ends as an overlap, its
// last line naming the lock: an upload not announced is undone (its rows go with the next send),
// control rows of a send that went out wait for the next one. Refused there for a reason of its
// own (a trigger of the control server), the send failed.
TEST_F(ArranqueTest, AControlServerHeldByAnotherWriteEndsASendAsAnOverlap)
{
    QTemporaryDir raiz;
    ServidorFtp ftp(raiz.path(), kUsuarioFtp, kClaveFtp);
    ASSERT_GT(ftp.Puerto(), 0);
    const QString bloqueada = QStringLiteral("otra corrida tiene el trabajo: la base de datos CONTROL sigue bloqueada por una "
                                             "escritura de otra conexi\u00f3n (se esperaron ");
    enum class Paso { Anuncio, FilasDeControl };
    const struct {
        const char* caso;
        Paso paso;
        const char* rechazo;   // a trigger of the control server that refuses the step; nullptr: the lock
        int estado;
        QString empieza;       // the last line's beginning
        const char* anulado;   // the send row's ANULADO afterwards
    } casos[] = {
        {"the announcement meets the lock", Paso::Anuncio, nullptr, kEstadoOtraCorrida, "Fin del envio: " + bloqueada, "1"},
        {"the announcement is refused", Paso::Anuncio,
         "CREATE TRIGGER rechazo BEFORE UPDATE ON CONTROL_ENVIO BEGIN SELECT RAISE(ABORT, 'solicitud rechazada'); END", 1,
         "Fin del envio: transmision 57 no enviada (", "1"},
        {"the control rows meet the lock", Paso::FilasDeControl, nullptr, kEstadoOtraCorrida,
         "Fin del envio: transmision 57 enviada, filas de control pendientes: " + bloqueada, "0"},
        {"a control row is refused", Paso::FilasDeControl,
         "CREATE TRIGGER rechazo BEFORE INSERT ON LLAMADAS BEGIN SELECT RAISE(ABORT, 'fila rechazada'); END", 1,
         "Fin del envio: transmision 57 enviada, filas de control con errores; estado 1", "0"},
    };
    const ArranqueClienteFtp subir = gArranqueClienteFtp;
    const auto restaurar = qScopeGuard([&] { gArranqueClienteFtp = subir; });
    for (const auto& c : casos) {
        SCOPED_TRACE(c.caso);
        BorrarBases();
        Sucursal("7", ftp.Direccion());
        FilasDe("CONTROL", "INSERT INTO CONTROL_ENVIO (ID, IDCliente, Archivo, Ruta, Pendiente) "
                           "VALUES (37, 'C0042', '', 'SUC01-SUCURSAL1', 1)");
        FilasDe("CONTROL", "PRAGMA journal_mode=WAL");
        if (c.rechazo)
            FilasDe("CONTROL", c.rechazo);
        // The writer begins right before the step; the run met it once already and gave its
        // wait up (a second here, not two minutes), so the step's statements fail at once.
        std::optional<BaseSqlite> escritor;
        const auto retener = [&] {
            if (c.rechazo)
                return;
            escritor.emplace(CarpetaPruebaActual() + "/CONTROL.db");
            escritor->Correr("BEGIN IMMEDIATE");
            ado::Connection espera;
            espera.SetCommandTimeout(1);
            espera.Open("Provider=SQLOLEDB;Server=sqlite:" + CarpetaPruebaActual() + ";Database=CONTROL;UId=sa;Pwd=;");
            EXPECT_THROW(espera.Execute("UPDATE CONTROL_ENVIO SET Pendiente = Pendiente WHERE 1 = 0"), ErrorVB);
        };
        gArranqueClienteFtp = [&](const QStringList& orden, const QByteArray& entrada, QString& mensaje, int* salida) {
            const bool hecho = subir(orden, entrada, mensaje, salida);
            if (c.paso == Paso::Anuncio)
                retener();
            return hecho;
        };
        FrmEnvioC4 ventana;
        QObject::connect(&ventana.Envio(), &EnvioC4::GrabarTerminado, [&](bool) {
            if (c.paso == Paso::FilasDeControl)
                retener();
        });
        ado::detalle::OlvidarEsperas();
        Mensajes::FijarModo(Mensajes::Modo::Desatendido);
        const QString ultima = CargarDesatendido(ventana, "1@37@01/03/2021-31/03/2021");
        escritor.reset();
        ado::detalle::OlvidarEsperas();
        EXPECT_EQ(codigo, std::optional<int>(c.estado)) << ultima.toStdString() << Log().toStdString();
        EXPECT_TRUE(ultima.startsWith(c.empieza)) << ultima.toStdString();
        EXPECT_TRUE(ultima.endsWith(QStringLiteral("; estado %1").arg(c.estado))) << ultima.toStdString();
        EXPECT_EQ(Dato("SELECT ANULADO FROM MV_TRANSMISIONES WHERE TRANSMISION = 57"), c.anulado);
        EXPECT_EQ(FilasDe("CONTROL", "SELECT Archivo FROM CONTROL_ENVIO WHERE ID = 37")[0][0].isEmpty(), c.paso == Paso::Anuncio);
        EXPECT_TRUE(Llamadas().empty());
        CerrarBaseNegocio();
        ReiniciarGlobales();
    }
}

// A branch database that lacks one of the program's own tables (one that ran an earlier version
// of the script), or a login that may not write it, fails every send the same way, and nothing
// but the script mends it: the send's last line names the table and the script, not only the
// error log.
TEST_F(ArranqueTest, ASendWithoutTheProgramsTableNamesItAndItsScriptInItsLastLine)
{
    const struct {
        const char* caso;
        bool sinTabla;   // the table dropped; else the stand-in SQL Server refuses the login's right
        const char* dice;
    } casos[] = {
        {"the table is missing", true,
         "no tiene la tabla QL_ENVIOS_SOLICITUD como este programa la usa: ejecute en ella su CREATE TABLE de "
         "schema/arriendos.sql"},
        {"the login may not read it", false,
         "el usuario de la base de datos no puede escribir QL_ENVIOS_SOLICITUD: otorguele SELECT, INSERT, UPDATE y "
         "DELETE sobre ella (ver schema/arriendos.sql)"},
    };
    for (const auto& c : casos) {
        SCOPED_TRACE(c.caso);
        BorrarBases();
        Sucursal();
        std::optional<ServidorPrueba> servidor;
        if (c.sinTabla) {
            Ejecutar("DROP TABLE QL_ENVIOS_SOLICITUD");
        } else {
            servidor.emplace();
            ASSERT_NO_FATAL_FAILURE(AbrirNegocioEnServidor());
            servidor->fallar = [](const QString& sql) -> std::optional<ServidorPrueba::Fallo> {
                if (sql.contains("FROM QL_ENVIOS_SOLICITUD"))
                    return ServidorPrueba::Fallo{{ado::err::ErroresEnComando,
                                                  QStringLiteral("[FreeTDS][SQL Server]The SELECT permission was denied on "
                                                                 "the object 'QL_ENVIOS_SOLICITUD'"),
                                                  QStringLiteral("ODBC"), QStringLiteral("42000"), 229}};
                return std::nullopt;
            };
        }
        Mensajes::FijarModo(Mensajes::Modo::Desatendido);
        FrmEnvioC4 ventana;
        const QString ultima = CargarDesatendido(ventana);
        if (servidor)
            servidor->fallar = {};
        EXPECT_EQ(codigo, std::optional<int>(1)) << Log().toStdString();
        EXPECT_TRUE(ultima.startsWith("Fin del envio: transmision 57 no enviada: ")) << ultima.toStdString();
        EXPECT_TRUE(ultima.contains(QString::fromUtf8(c.dice))) << ultima.toStdString();
        EXPECT_TRUE(ultima.endsWith(QStringLiteral(" (") + DondeVerErrores() + QStringLiteral("); estado 1"))) << ultima.toStdString();
        EXPECT_EQ(Dato("SELECT COUNT(*) FROM MV_TRANSMISIONES WHERE TIPO = 'T'"), "0");
        CerrarBaseNegocio();
        ReiniciarGlobales();
    }
}

TEST_F(ArranqueTest, ControlRowsOnlyWithBothCodesAndNeverForAPackageFile)
{
    // Blank point of sale: the send completes and no call is made.
    QTemporaryDir raiz;
    ServidorFtp ftp(raiz.path(), kUsuarioFtp, kClaveFtp);
    ASSERT_GT(ftp.Puerto(), 0);
    Sucursal("", ftp.Direccion());
    Mensajes::FijarModo(Mensajes::Modo::Desatendido);
    {
        FrmEnvioC4 ventana;
        EXPECT_TRUE(Cargar(ventana, "corvexa4", "0@5@01/03/2021-31/03/2021"));
        EXPECT_EQ(codigo, std::optional<int>(0)) << Log().toStdString();
        EXPECT_TRUE(Llamadas().empty());
    }
    CerrarBaseNegocio();
    ReiniciarGlobales();

    // A host's package file: "Finalizado", no call, idSincro kept, the program goes on.
    BorrarBases();
    Sucursal();
    Mensajes::FijarModo(Mensajes::Modo::Desatendido);
    FrmEnvioC4 ventana;
    ventana.Envio().PorArchivo = true;
    ventana.Envio().RutaPorArchivo = EnCarpeta(CarpetaPruebaActual(), "salida/paquete.rar");
    QDir().mkpath(EnCarpeta(CarpetaPruebaActual(), "salida"));
    EXPECT_FALSE(Cargar(ventana, "corvexa4", "1@37@01/03/2021-31/03/2021"));
    Mensajes::IniciarPrueba();
    EXPECT_FALSE(codigo.has_value());
    EXPECT_TRUE(Llamadas().empty());
    EXPECT_EQ(gFrmNotificacionRecepcioon->LblTitulo->text(), "Finalizado");
    EXPECT_EQ(gFrmNotificacionRecepcioon->LblInfo->text(), "Finalizado");
    // The pop-up the send left for its host is the send's, whose caption says so.
    EXPECT_EQ(gFrmNotificacionRecepcioon->windowTitle(), QString::fromUtf8("Enviando información"));
    EXPECT_EQ(ventana.Envio().idSincro, 37);
    EXPECT_TRUE(ventana.ChkMovimientos->isChecked());
}

TEST(BloqueoInstancia, OneHolderAtATimeOnTheProgramsLockFile)
{
    FijarNombrePrograma("CorVexa4");
    EXPECT_EQ(RutaBloqueoPrograma(), EnCarpeta(CarpetaPrograma(), "corvexa4.lock"));
    FijarNombrePrograma({});
    const QString ruta = EnCarpeta(CarpetaPruebaActual(), "prueba.lock");
    {
        BloqueoInstancia primero(ruta);
        EXPECT_TRUE(primero.Obtenido());
        BloqueoInstancia segundo(ruta);   // another open file: as another process sees it
        EXPECT_FALSE(segundo.Obtenido());
        EXPECT_TRUE(segundo.OtroLoTiene());
    }
    BloqueoInstancia sinCarpeta(EnCarpeta(CarpetaPruebaActual(), "no/existe.lock"));
    EXPECT_FALSE(sinCarpeta.Obtenido() || sinCarpeta.OtroLoTiene());
    BloqueoInstancia despues(ruta);
    EXPECT_TRUE(despues.Obtenido());
}

} // namespace
