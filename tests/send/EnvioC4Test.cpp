// The sending run on SQLite: register row, package files, closing, packing and delivery.
#include "EnvioC4.h"

#include "BaseExportacion.h"
#include "Carpetas.h"
#include "DB_Dll.h"
#include "DiscoChico.h"
#include "EntornoEnvio.h"
#include "EnviosEnDuda.h"
#include "Fixtures.h"
#include "ImprimirQt.h"
#include "LogError.h"
#include "Mensajes.h"
#include "OrdenTablas.h"
#include "Pasos.h"
#include "PlanillaDatos.h"
#include "Procesos.h"
#include "ServidorPrueba.h"
#include "TransferenciaFTP.h"
#include "ValoresGlobales.h"

#include <QDate>
#include <QDir>
#include <QFile>
#include <QLocale>
#include <QSysInfo>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <functional>
#include <optional>


namespace {

// The refusal of a person's send number that is not above the branch's last.
QString FueraDeOrden(int numero, int ultimo, int propuesta)
{
    return QStringLiteral("El n\u00famero %1 no es mayor que el de la \u00faltima transmisi\u00f3n de esta base, %2: la casa "
                          "central aplica los env\u00edos en el orden de sus n\u00fameros. Se propone el %3.")
        .arg(numero)
        .arg(ultimo)
        .arg(propuesta);
}

QStringList LineasDe(const QString& ruta)
{
    QStringList lineas = QString::fromLatin1(LeerArchivo(ruta)).split("\r\n");
    if (!lineas.isEmpty() && lineas.last().isEmpty())
        lineas.removeLast();
    return lineas;
}

// The section names of a CONTROL.DAT (every third line after the seven header lines).
QStringList Secciones(const QStringList& control)
{
    QStringList nombres;
    for (qsizetype i = 7; i < control.size(); i += 3)
        nombres << control[i];
    return nombres;
}

// The column list of a section.
QString Columnas(const QStringList& control, const QString& tabla)
{
    const qsizetype i = control.indexOf(tabla, 7);
    return i >= 0 && i + 1 < control.size() ? control[i + 1] : QStringLiteral("<no section>");
}

class EnvioTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        ReiniciarGlobales();
        InstalarHerramientas();
        QObject::connect(&envio, &EnvioC4::GrabarTerminado, [this](bool exito) { terminado = exito; });
    }
    void TearDown() override
    {
        CerrarBaseNegocio();
        ReiniciarGlobales();
        gArranqueClienteFtp = arranqueOriginal;
        BorrarPlanillasMostradas();
    }

    void Marcar(const QStringList& maestros, const QStringList& movimientos)
    {
        for (auto& e : envio.lstMaestros)
            e.marcada = maestros.contains(e.texto);
        for (auto& e : envio.lstMovimientos)
            e.marcada = movimientos.contains(e.texto);
    }

    // "GRABAR" on a freshly initialised window, as the user presses it; what it signalled.
    std::optional<bool> Grabar(const QString& desde = "01/11/2021", const QString& hasta = "01/11/2021")
    {
        envio.Inicializa();
        vista.campos["RESPONSABLE_ENVIO"] = " Ana ";
        vista.campos["FECHA_DESDE"] = desde;
        vista.campos["FECHA_HASTA"] = hasta;
        return GrabarTal();
    }
    std::optional<bool> GrabarTal()
    {
        terminado.reset();
        envio.Barrakit1_click("grabar");
        return terminado;
    }

    QString EnPaquete(const QString& nombre) const { return vista.CarpetaPaquete() + "/" + nombre; }

    VistaEnvioPrueba vista;
    EnvioC4 envio{vista};
    std::optional<bool> terminado;
    const ArranqueClienteFtp arranqueOriginal = gArranqueClienteFtp;
};

} // namespace

TEST(TablasDelEnvio, FixedOrdersWithVouchersOnceAndTheCustomerEntries)
{
    const auto todas = [](const QString&, const QString&) { return true; };
    const QStringList maestrosControl = {"MA_CUENTAS", "MA_CUENTASADIC", "MA_CUENTASSUC", "V_TA_VENDEDORES",
                                         "TA_ESTADOS", "V_TA_MOTIVOCPRA", "V_TA_MOTIVOVTA", "V_TA_MOTIVOSTOCK",
                                         "V_TA_UNIDAD", "V_TA_UNIDADNEGOCIO", "V_TA_CATEGORIA", "V_TA_CPRA_VTA",
                                         "TA_PAISES", "TA_TIPODOCUMENTO", "V_TA_PERCEPCION", "V_TA_BANCOS"};
    const QStringList maestrosExport = {"TA_ESTADOS", "V_TA_MOTIVOCPRA", "V_TA_MOTIVOVTA", "V_TA_MOTIVOSTOCK",
                                        "V_TA_UNIDAD", "V_TA_UNIDADNEGOCIO", "V_TA_CATEGORIA", "V_TA_CPRA_VTA",
                                        "TA_PAISES", "TA_TIPODOCUMENTO", "V_TA_PERCEPCION", "V_TA_BANCOS",
                                        "MA_CUENTAS", "MA_CUENTASADIC", "MA_CUENTASSUC", "V_TA_VENDEDORES"};
    const QStringList resto = {"MV_EJERCICIOS", "TA_CONFIGURACION", "TA_CCOSTO", "MV_ASIENTOS",
                               "MV_ASIENTOSCCOSTO", "V_MV_CPTEACCIONES", "MV_APLICACION", "V_MV_STOCK",
                               "TA_COMPROBANTES", "V_TA_CPTE", "V_MV_CPTE", "V_MV_CPTE_OBSERV", "V_MV_CPTEDOC",
                               "V_MV_CPTEENCOMISION", "V_MV_CPTEINSUMOS", "V_MV_CPTETAREAS", "V_MV_CPTETERCEROS",
                               "V_MV_CPTE_ELECTRONICOS", "C_MV_CPTE", "C_MV_CPTE_OBSERV", "C_MV_CPTEINSUMOS",
                               "C_MV_CPTETAREAS", "MV_VIAJES"};
    EXPECT_EQ(TablasDelEnvio(OrdenTablas::Control, false, todas), maestrosControl + resto);
    EXPECT_EQ(TablasDelEnvio(OrdenTablas::Exportacion, false, todas), maestrosExport + resto);

    const auto solo = [](QStringList marcadas) {
        return [marcadas](const QString& t, const QString& l) { return l == "Mov" && marcadas.contains(t); };
    };
    const struct {
        const char* caso;
        QStringList marcadas;
        QStringList tablas;
    } casos[] = {
        {"customer entries alone", {"CTA.CTE. CLIENTES"}, {"CTA.CTE. CLIENTES"}},
        {"entries win over customer entries", {"CTA.CTE. CLIENTES", "MV_ASIENTOS"}, {"MV_ASIENTOS", "MV_ASIENTOSCCOSTO"}},
        {"purchases alone", {"C_MV_CPTE"},
         {"TA_COMPROBANTES", "V_TA_CPTE", "C_MV_CPTE", "C_MV_CPTE_OBSERV", "C_MV_CPTEINSUMOS", "C_MV_CPTETAREAS"}},
        {"masters asked of the wrong list", {"TA_ESTADOS"}, {}},
        {"nothing", {}, {}},
    };
    for (const auto& c : casos)
        for (OrdenTablas o : {OrdenTablas::Control, OrdenTablas::Exportacion})
            EXPECT_EQ(TablasDelEnvio(o, false, solo(c.marcadas)), c.tablas) << c.caso;
    EXPECT_EQ(TablasDelEnvio(OrdenTablas::Control, true, todas),
              (QStringList{"VT_DETALLEIVAPROFORMA_COMPLETO", "TMP_FRANQUICIA", "TMP_CAJA_FRANQUICIA"}));
}

TEST(ListasEnvio, EntriesTicksAndTheirKeys)
{
    AbrirBaseNegocio({"INSERT INTO TA_CONFIGURACION (Grupo, Clave, Valor) VALUES ('DATOS', 'CORV4_MV_ASIENTOS', '1')",
                      "INSERT INTO TA_CONFIGURACION (Grupo, Clave, Valor) VALUES ('DATOS', 'CORV4_TA_ESTADOS', '0')",
                      "INSERT INTO TA_CONFIGURACION (Grupo, Clave, Valor) VALUES ('DATOS', 'CORV4_CTA.CTE. CLIENTES', '1')"});
    VistaEnvioPrueba vista;
    EnvioC4 envio(vista);
    envio.CargarListasTablas();
    EXPECT_EQ(envio.lstMaestros.size(), 17u);
    EXPECT_EQ(envio.lstMovimientos.size(), 9u);
    EXPECT_TRUE(envio.TablaSeleccionada("mv_asientos", "MOV"));
    EXPECT_TRUE(envio.TablaSeleccionada("CTA.CTE. CLIENTES", "Mov"));
    EXPECT_FALSE(envio.TablaSeleccionada("MV_ASIENTOS", "Ma"));
    EXPECT_FALSE(envio.TablaSeleccionada("MV_ASIENTOS", "Otra"));
    EXPECT_FALSE(envio.TablaSeleccionada("TA_ESTADOS", "Ma"));

    envio.lstMaestros[2].marcada = true;   // TA_ESTADOS
    envio.GuardarSeleccionTablas();
    EXPECT_EQ(Dato("SELECT COUNT(*) FROM TA_CONFIGURACION WHERE Clave LIKE 'CORV4_%'"), "26");
    EXPECT_EQ(Dato("SELECT Valor FROM TA_CONFIGURACION WHERE Clave = 'CORV4_TA_ESTADOS'"), "1");
    EXPECT_EQ(Dato("SELECT Valor FROM TA_CONFIGURACION WHERE Clave = 'CORV4_MV_VIAJES'"), "0");
    CerrarBaseNegocio();
    ReiniciarGlobales();
}

TEST_F(EnvioTest, NumberingAndTheChecksBeforeARun)
{
    AbrirBaseNegocio();
    envio.Inicializa();
    EXPECT_EQ(vista.campos["TRANSMISION"], "1");

    Ejecutar("INSERT INTO MV_TRANSMISIONES (TRANSMISION, TIPO) VALUES (41, 'R'), (40, 'T'), (99, 'E')");
    envio.Inicializa();
    EXPECT_EQ(vista.campos["TRANSMISION"], "42");

    envio.UNegocioFija = "   1";
    const struct {
        const char* caso;
        const char* campo;
        QString texto;
        QString mensaje;
    } casos[] = {
        {"not a number", "TRANSMISION", "5 OR 1=1", QString::fromUtf8(" Debe informar el Número de Transmisión!!!")},
        {"blank number", "TRANSMISION", " ", QString::fromUtf8(" Debe informar el Número de Transmisión!!!")},
        {"no one responsible", "RESPONSABLE_ENVIO", " ", QString::fromUtf8("Debe ingresar un Responsable de envío!!!")},
        {"no such date", "FECHA_DESDE", "32/13/2021", QString::fromUtf8("Debe ingresar un formato de fecha válido!!!")},
        {"business unit fixed", "UNEGOCIO", "2",
         "La unidad de negocio solo puede modificarse desde configuracion del sistema, otros parametros, opciones"},
        {"number of a send", "TRANSMISION", " 40", "El numero informado ya existe"},
        {"number of a retransmission", "TRANSMISION", "41", "El numero informado ya existe"},
        // Free, but the head office would apply it before the sends above it.
        {"number below the last", "TRANSMISION", "39", FueraDeOrden(39, 41, 42)},
        // The register's column is an int: a wider number would be cut on cancellation.
        {"number 0", "TRANSMISION", "0", QString::fromUtf8("El número de transmisión debe estar entre 1 y 2147483647")},
        {"number past an int", "TRANSMISION", "2147483648",
         QString::fromUtf8("El número de transmisión debe estar entre 1 y 2147483647")},
        {"number whose low bits name another", "TRANSMISION", "99999999999",
         QString::fromUtf8("El número de transmisión debe estar entre 1 y 2147483647")},
    };
    for (const auto& c : casos) {
        envio.Inicializa();
        vista.campos["RESPONSABLE_ENVIO"] = "Ana";
        vista.campos["UNEGOCIO"] = "   1";
        vista.campos["FECHA_DESDE"] = "";
        vista.campos[c.campo] = c.texto;
        Mensajes::Responder(vbOK);
        EXPECT_EQ(GrabarTal(), std::optional<bool>(false)) << c.caso;
        ASSERT_FALSE(Mensajes::Preguntas().empty());
        EXPECT_EQ(Mensajes::Preguntas().back().texto, c.mensaje) << c.caso;
        EXPECT_TRUE(envio.ErrorEnProceso) << c.caso;
    }
    EXPECT_EQ(vista.campos["UNEGOCIO"], "   1");
    EXPECT_FALSE(envio.PFinalizado);
    EXPECT_EQ(Dato("SELECT COUNT(*) FROM MV_TRANSMISIONES"), "3");

    // A run started without the checks (as when another send took a number while this one
    // waited for the turn) refuses such a number as well, before any row or file.
    const struct {
        const char* numero;
        QString mensaje;
    } enCorrida[] = {{"40", "El numero informado ya existe"}, {"7", FueraDeOrden(7, 41, 42)}};
    for (const auto& c : enCorrida) {
        SCOPED_TRACE(c.numero);
        vista.campos["TRANSMISION"] = c.numero;
        Mensajes::Responder(vbOK);
        envio.EjecutarEnvio();
        EXPECT_TRUE(envio.ErrorEnProceso);
        EXPECT_EQ(Mensajes::Preguntas().back().texto, c.mensaje);
        EXPECT_EQ(Mensajes::Preguntas().back().titulo, "Atencion");
        EXPECT_EQ(Dato("SELECT COUNT(*) FROM MV_TRANSMISIONES"), "3");
        EXPECT_FALSE(QFileInfo::exists(EnPaquete("Control.dat")));
    }
}

// The head office applies a branch's packages in the order of their numbers, and a number a
// send running on another computer reserved (its row not written yet) is taken: the window
// proposes the number after it, refuses a person's number that is not above it without
// numbering or marking anything, and sends under the one proposed. An unattended run's
// reservation passes over it.
TEST_F(EnvioTest, ANewSendGoesAboveTheLastNumberARunningSendReservedIncluded)
{
    AbrirBaseNegocio({"INSERT INTO MV_TRANSMISIONES (TRANSMISION, TIPO, FECHAFIN, ANULADO) VALUES (5, 'T', '2021-11-01 10:00:00', 0)",
                      "INSERT INTO TA_ESTADOS (CODIGO, DESCRIPCION, TRANSMISION) VALUES ('01', 'Activo', 0)"});
    Marcar({"TA_ESTADOS"}, {});
    const Arriendo otro = Arriendo::Tomar(gDBPrincipal->gCnn, ArriendoEnvio(6), 60);
    ASSERT_TRUE(otro.Tomado());
    envio.Inicializa();
    EXPECT_EQ(vista.campos["TRANSMISION"], "7");

    for (const char* numero : {"6", "4"}) {
        SCOPED_TRACE(numero);
        envio.Inicializa();
        vista.campos["RESPONSABLE_ENVIO"] = "Ana";
        vista.campos["TRANSMISION"] = numero;
        Mensajes::Responder(vbOK);
        EXPECT_EQ(GrabarTal(), std::optional<bool>(false));
        ASSERT_FALSE(Mensajes::Preguntas().empty());
        EXPECT_EQ(Mensajes::Preguntas().back().texto, FueraDeOrden(QString(numero).toInt(), 6, 7));
        EXPECT_EQ(vista.campos["TRANSMISION"], "7");
        EXPECT_EQ(vista.rotulos.last(), FueraDeOrden(QString(numero).toInt(), 6, 7));
        EXPECT_EQ(Dato("SELECT COUNT(*) FROM MV_TRANSMISIONES"), "1");
        EXPECT_EQ(Dato("SELECT TRANSMISION FROM TA_ESTADOS"), "0");
        EXPECT_EQ(Dato("SELECT group_concat(NOMBRE) FROM QL_ARRIENDOS"), "ENVIO_6");
        EXPECT_FALSE(QFileInfo::exists(EnPaquete("Control.dat")));
    }

    qlonglong desatendido = 2;
    EXPECT_TRUE(ReservarEnvio(desatendido, true).Tomado());
    EXPECT_EQ(desatendido, 7);

    ASSERT_EQ(GrabarTal(), std::optional<bool>(true)) << LeerArchivo(ArchivoLogErrores()).toStdString();
    EXPECT_EQ(Filas("SELECT TRANSMISION FROM MV_TRANSMISIONES ORDER BY TRANSMISION"),
              (std::vector<QStringList>{{"5"}, {"7"}}));
    EXPECT_EQ(Dato("SELECT TRANSMISION FROM TA_ESTADOS"), "7");
}

// A send's number is reserved in the database: a number another run holds, here or on another
// computer, or that a register row holds, is passed over; a send that still runs is no send
// in doubt.
TEST_F(EnvioTest, ASendNumberIsReservedInTheDatabase)
{
    AbrirBaseNegocio({"INSERT INTO MV_TRANSMISIONES (TRANSMISION, TIPO) VALUES (2, 'T'), (3, 'R')"});
    Arriendo otro = Arriendo::Tomar(gDBPrincipal->gCnn, ArriendoEnvio(2), 60);
    ASSERT_TRUE(otro.Tomado());
    EXPECT_EQ(EnviosEnDuda(), (std::vector<EnvioRegistrado>{{3, "R"}}));

    qlonglong n = 2;
    EXPECT_FALSE(ReservarEnvio(n, false).Tomado());
    qlonglong libre = 1;   // no row holds it, but it is below the last
    EXPECT_FALSE(ReservarEnvio(libre, false).Tomado());
    {
        const Arriendo mio = ReservarEnvio(n, true);
        EXPECT_TRUE(mio.Tomado());
        EXPECT_EQ(n, 4);
        EXPECT_TRUE(EnvioEnCurso(4));
        qlonglong otroNumero = 4;
        EXPECT_FALSE(ReservarEnvio(otroNumero, false).Tomado());
    }
    EXPECT_FALSE(EnvioEnCurso(4)) << "released when the send ends";

    otro.Soltar();
    EXPECT_EQ(EnviosEnDuda(), (std::vector<EnvioRegistrado>{{2, "T"}, {3, "R"}}));
}

// Cancelling another run's send takes that send's lease and reads its row again: a send that
// runs on some computer, or that closed after it was listed, is left as it is.
TEST_F(EnvioTest, ASendIsCancelledOnlyWhileNobodyRunsItAndItIsStillAsListed)
{
    AbrirBaseNegocio({"INSERT INTO MV_TRANSMISIONES (TRANSMISION, TIPO, ANULADO) VALUES (2, 'T', 0), (3, 'T', 0), (4, 'R', 0), "
                      "(1215752191, 'T', 0)"});
    const std::vector<EnvioRegistrado> enDuda = EnviosEnDuda();
    ASSERT_EQ(enDuda.size(), 4u);
    Arriendo otro = Arriendo::Tomar(gDBPrincipal->gCnn, ArriendoEnvio(2), 60);   // send 2 runs elsewhere
    ASSERT_TRUE(otro.Tomado());
    Ejecutar("UPDATE MV_TRANSMISIONES SET FECHAFIN = '2026-12-01 00:00:00' WHERE TRANSMISION = 3");   // 3 closed
    const struct {
        EnvioRegistrado envio;
        bool anulada;
    } casos[] = {{{2, "T"}, false}, {{3, "T"}, false}, {{4, "R"}, true}, {{99999999999, "T"}, false}};
    for (const auto& c : casos) {
        SCOPED_TRACE(c.envio.numero);
        EXPECT_EQ(AnularEnvio(c.envio, "en duda"), c.anulada);
    }
    EXPECT_EQ(Dato("SELECT group_concat(TRANSMISION) FROM MV_TRANSMISIONES WHERE ANULADO = 1"), "4");
    const QString log = QString::fromLatin1(LeerArchivo(ArchivoLogErrores()));
    EXPECT_TRUE(log.contains("transmision 2 en duda: no se anula, la tiene la computadora")) << log.toStdString();
    EXPECT_FALSE(Arriendo::EnUso(gDBPrincipal->gCnn, ArriendoEnvio(4))) << "the lease taken to cancel is given back";
}

// A run whose send's lease another computer took over changes nothing more on the database:
// undoing that send is the taking run's work, and the line says so, whether that run did it
// already or not. Nothing here tries it again.
TEST_F(EnvioTest, ARunThatLostItsSendsLeaseLeavesItsCancellingToTheRunThatTookIt)
{
    AbrirBaseNegocio({"INSERT INTO MV_TRANSMISIONES (TRANSMISION, TIPO, ANULADO) VALUES (7, 'T', 0), (8, 'T', 1)",
                      "INSERT INTO TA_ESTADOS (CODIGO, DESCRIPCION, TRANSMISION) VALUES ('01', 'Activo', 7)"});
    const struct {
        qlonglong numero;
        const char* dice;
    } casos[] = {
        {7, "transmision 7 otra corrida tiene el trabajo: no se anula aqui, queda en duda y la anula la corrida que tenga el "
            "turno de envio"},
        {8, "transmision 8 otra corrida tiene el trabajo: no se anula aqui, ya la anulo la corrida que tomo el trabajo"},
    };
    for (const auto& c : casos) {
        SCOPED_TRACE(c.numero);
        const Arriendo mio = Arriendo::Tomar(gDBPrincipal->gCnn, ArriendoEnvio(c.numero));
        ASSERT_TRUE(mio.Tomado());
        Ejecutar(QStringLiteral("UPDATE QL_ARRIENDOS SET DUENO = 'caja-2|b|n|1|1|1' WHERE NOMBRE = '%1'")
                     .arg(ArriendoEnvio(c.numero)));   // taken over by another computer
        EXPECT_FALSE(AnularEnvioPropio({c.numero, "T"}, "otra corrida tiene el trabajo"));
        const QString log = QString::fromLatin1(LeerArchivo(ArchivoLogErrores()));
        EXPECT_TRUE(log.contains(c.dice)) << log.toStdString();
        EXPECT_FALSE(log.contains("se intenta de nuevo")) << log.toStdString();
    }
    EXPECT_EQ(Dato("SELECT TRANSMISION FROM TA_ESTADOS"), "7");
    EXPECT_EQ(Filas("SELECT TRANSMISION, ANULADO FROM MV_TRANSMISIONES ORDER BY TRANSMISION"),
              (std::vector<QStringList>{{"7", "0"}, {"8", "1"}}));
}

TEST_F(EnvioTest, AnExistingSendOrRetransmissionIsShown)
{
    AbrirBaseNegocio({"INSERT INTO MV_TRANSMISIONES (TRANSMISION, TIPO, RESPONSABLE_ENVIO, FECHA_DESDE, LOG) "
                      "VALUES (5, 'T', 'Luis', '2021-11-01 00:00:00', 'TA_ESTADOS,MV_ASIENTOS'), (9, 'R', 'Eva', NULL, NULL)"});
    envio.Inicializa();
    vista.campos["TRANSMISION"] = " 5 ";
    Mensajes::Responder(vbOK);
    EXPECT_TRUE(envio.CampoValida("Transmision"));
    EXPECT_EQ(Mensajes::Preguntas().back().texto, "El numero informado ya existe");
    EXPECT_TRUE(envio.TransmisionExistente);
    EXPECT_EQ(vista.campos["RESPONSABLE_ENVIO"], "Luis");
    EXPECT_EQ(vista.campos["FECHA_DESDE"], "01/11/2021");
    EXPECT_EQ(vista.log, "TABLAS TRANSMITIDAS\r\n" + QString(143, '-') + "\r\nTA_ESTADOS\r\nMV_ASIENTOS");

    // Sends and retransmissions share one sequence: a retransmission's number is shown as well,
    // and a reception's number is free.
    vista.campos["TRANSMISION"] = "9";
    Mensajes::Responder(vbOK);
    EXPECT_TRUE(envio.CampoValida("Transmision"));
    EXPECT_TRUE(envio.TransmisionExistente);
    EXPECT_EQ(vista.campos["RESPONSABLE_ENVIO"], "Eva");
}

TEST_F(EnvioTest, ControlFileSectionsOfEachSelection)
{
    // TA_ESTADOS with IMAGEN inside and ID last; VT_APLICACION_FH with a column of its own.
    AbrirBaseNegocio({"DROP TABLE TA_ESTADOS",
                      "CREATE TABLE TA_ESTADOS (CODIGO varchar(4) COLLATE SQLSERVER NOT NULL, imagen text, "
                      "DESCRIPCION varchar(100) COLLATE SQLSERVER, TRANSMISION int DEFAULT 0, RECEPCION int, Id int)",
                      "DROP VIEW VT_APLICACION_FH",
                      "CREATE VIEW VT_APLICACION_FH AS SELECT *, 0 AS SOLO_VISTA FROM MV_APLICACION"});
    const QString asientos = "PERIODO | TIPO_REG | MES_OPERATIVO | [NUMERO ASIENTO] | SECUENCIA | CUENTA | FECHA | TC | "
                             "SUCURSAL | NUMERO | LETRA | [DEBE-HABER] | IMPORTE | DETALLE | UNEGOCIO | AJUSTE_HASTA | "
                             "TRANSMISION | RECEPCION";
    const struct {
        const char* caso;
        QStringList maestros, movimientos;
        bool franquicia;
        QStringList secciones;
        QString tabla, columnas;   // one section's column list to check
    } casos[] = {
        {"nothing ticked", {}, {}, false, {}, {}, {}},
        {"ID last, IMAGEN left out", {"TA_ESTADOS"}, {}, false, {"TA_ESTADOS"}, "TA_ESTADOS",
         "CODIGO | DESCRIPCION | TRANSMISION | RECEPCION | "},
        {"applications from their view", {}, {"MV_APLICACION"}, false, {"MV_APLICACION"}, "MV_APLICACION", "<ends>"},
        {"customer entries alone", {}, {"CTA.CTE. CLIENTES"}, false, {"MV_ASIENTOS"}, "MV_ASIENTOS", asientos},
        {"with the entries", {}, {"CTA.CTE. CLIENTES", "MV_ASIENTOS"}, false, {"MV_ASIENTOS", "MV_ASIENTOSCCOSTO"},
         "MV_ASIENTOS", asientos},
        {"both voucher groups", {}, {"C_MV_CPTE", "V_MV_CPTE"}, false,
         {"TA_COMPROBANTES", "V_TA_CPTE", "V_MV_CPTE", "V_MV_CPTE_OBSERV", "V_MV_CPTEDOC", "V_MV_CPTEENCOMISION",
          "V_MV_CPTEINSUMOS", "V_MV_CPTETAREAS", "V_MV_CPTETERCEROS", "V_MV_CPTE_ELECTRONICOS", "C_MV_CPTE",
          "C_MV_CPTE_OBSERV", "C_MV_CPTEINSUMOS", "C_MV_CPTETAREAS"},
         {}, {}},
        {"franchise", {"TA_ESTADOS"}, {"MV_ASIENTOS"}, true,
         {"VT_DETALLEIVAPROFORMA_COMPLETO", "TMP_FRANQUICIA", "TMP_CAJA_FRANQUICIA"}, {}, {}},
    };
    for (const auto& c : casos) {
        Marcar(c.maestros, c.movimientos);
        envio.Franquicia = c.franquicia;
        vista.infos.clear();
        if (c.secciones.isEmpty())
            Mensajes::Responder(vbYes);   // a send without tables goes once the person confirms it
        ASSERT_EQ(Grabar(), std::optional<bool>(true)) << c.caso << ": " << vista.destinoFtp.join(" / ").toStdString();
        const QString n = QString::number(Dato("SELECT MAX(TRANSMISION) FROM MV_TRANSMISIONES").toInt());
        const QStringList control = LineasDe(EnPaquete("Control.dat"));
        ASSERT_GE(control.size(), 7) << c.caso;
        EXPECT_EQ(control.mid(0, 7), (QStringList{"Trasmision", n, "Ana", "01/11/2021", "01/11/2021",
                                                  vista.CarpetaPaquete() + "/Control.dat", "SUCURSAL1"}))
            << c.caso;
        EXPECT_EQ(Secciones(control), c.secciones) << c.caso;
        for (qsizetype i = 9; i < control.size(); i += 3)
            EXPECT_EQ(control[i], "") << c.caso;
        if (QString(c.columnas) == "<ends>") {
            EXPECT_TRUE(Columnas(control, c.tabla).endsWith(" | SOLO_VISTA")) << Columnas(control, c.tabla).toStdString();
        } else if (!c.tabla.isEmpty()) {
            EXPECT_EQ(Columnas(control, c.tabla), c.columnas) << c.caso;
        }
        if (c.movimientos == QStringList{"CTA.CTE. CLIENTES"}) {
            EXPECT_TRUE(vista.infos.contains("Enviando CTA. CTE. CLIENTES"));
        }
        if (c.secciones.isEmpty()) {
            EXPECT_FALSE(QFileInfo::exists(EnPaquete("Log.dat"))) << c.caso;
        }
        EXPECT_EQ(Filas("SELECT TIPO, REGISTROS_ENVIADOS, FECHAFIN IS NOT NULL FROM MV_TRANSMISIONES WHERE TRANSMISION = " + n),
                  (std::vector<QStringList>{{"T", "0", "1"}}))
            << c.caso;
    }
}

TEST_F(EnvioTest, RegisterRowLogFileAndClosing)
{
    // Amounts with "." whatever the locale; the log rows in ID order.
    const QLocale antes;
    QLocale::setDefault(QLocale(QLocale::German, QLocale::Germany));
    AbrirBaseNegocio({"INSERT INTO MV_TRANSMISIONES (TRANSMISION, TIPO) VALUES (6, 'T')",
                      "INSERT INTO MV_TRANSMISIONESLOG (ID, NRO, TIPO, TABLA, TC, FECHA, REGISTROS, IMPORTE) VALUES "
                      "(20, 7, 'T', 'V_MV_CPTE', '', '', 3, 1234.5), (10, 7, 'T', 'MV_ASIENTOS', '', '', 2, 0.25), "
                      "(15, 7, 'R', 'TA_ESTADOS', '', '', 9, 9), (16, 8, 'T', 'TA_ESTADOS', '', '', 9, 9)"});
    const QString destino = vista.destino;
    vista.maestros = 1;   // a retransmission: its row is 'R' and the log still lists 'T' rows
    Mensajes::Responder(vbYes);   // no table ticked: the person confirms each send
    const auto r = Grabar("", "");
    QLocale::setDefault(antes);
    ASSERT_EQ(r, std::optional<bool>(true)) << vista.destinoFtp.join(" / ").toStdString();

    EXPECT_EQ(LeerArchivo(EnPaquete("Log.dat")), "7,T,MV_ASIENTOS,,,2,0.25\r\n7,T,V_MV_CPTE,,,3,1234.5\r\n");
    const QString hoy = QDate::currentDate().toString("yyyy-MM-dd");
    const auto fila = Filas("SELECT TIPO, FECHA_DESDE, FECHA_HASTA, RESPONSABLE_ENVIO, ANULADO, REGISTROS_ENVIADOS, "
                            "UBICACION_ARCHIVO, FECHAFIN IS NOT NULL, substr(FECHA, 1, 10) FROM MV_TRANSMISIONES "
                            "WHERE TRANSMISION = 7");
    ASSERT_EQ(fila.size(), 1u);
    // Closed with the archive it delivered in place of the folder's "*.dat".
    EXPECT_EQ(fila[0], (QStringList{"R", hoy + " 00:00:00", hoy + " 00:00:00", "Ana", "0", "0",
                                    envio.RutaArchivoGenerado, "1", hoy}));
    // Left in its folder, the package answered no request: received once the send ended.
    EXPECT_EQ(Filas("SELECT TRANSMISION, SOLICITUD, ARCHIVO FROM QL_ENVIOS_SOLICITUD"),
              (std::vector<QStringList>{{"7", "", QFileInfo(envio.RutaArchivoGenerado).fileName()}}));
    EXPECT_EQ(Dato("SELECT Valor FROM TA_CONFIGURACION WHERE Clave = 'CORVEXA_ENVIO_CONTABLE'"), destino + "/");
    EXPECT_EQ(vista.destino, destino + "/");   // the next send starts from the same folder
    // The window is ready for the next send.
    EXPECT_TRUE(envio.PFinalizado);
    EXPECT_EQ(vista.campos["TRANSMISION"], "8");

    // Only Fecha_Desde given: Fecha_Hasta follows it.
    vista.maestros = 0;
    Mensajes::Responder(vbYes);
    ASSERT_EQ(Grabar("03/11/2021", ""), std::optional<bool>(true));
    EXPECT_EQ(Filas("SELECT FECHA_DESDE, FECHA_HASTA FROM MV_TRANSMISIONES WHERE TRANSMISION = 8"),
              (std::vector<QStringList>{{"2021-11-03 00:00:00", "2021-11-03 00:00:00"}}));
    ASSERT_EQ(PlanillasMostradas().size(), 2u);
    EXPECT_EQ(PlanillasMostradas()[0].caption, QString::fromUtf8("Transmisión Nro: 7"));
    EXPECT_EQ(PlanillasMostradas()[0].sql, "SELECT Nro as Transmision, Tabla, TC, Fecha, Registros, Importe FROM "
                                           "MV_TRANSMISIONESLOG WHERE NRO='7' AND TIPO='T'");
}

// A franchise send: the export ticks the retransmit box for its detail rows, and the send still
// closes the 'T' row it wrote (a row left open would be cancelled and sent again).
TEST_F(EnvioTest, AFranchiseSendClosesTheRowItWrote)
{
    AbrirBaseNegocio({"INSERT INTO V_MV_CPTE (TC, IDCOMPROBANTE, FECHA, UNEGOCIO) VALUES ('FV', 'A0001', '2021-11-01', '1')",
                      "INSERT INTO V_MV_CPTEINSUMOS (TC, IDCOMPROBANTE, SECUENCIA, IDARTICULO, CANTIDAD) "
                      "VALUES ('FV', 'A0001', 1, 'ART1', 2)"});
    envio.Franquicia = true;
    ASSERT_EQ(Grabar(), std::optional<bool>(true)) << vista.destinoFtp.join(" / ").toStdString();
    EXPECT_EQ(Filas("SELECT TIPO, FECHAFIN IS NOT NULL, ANULADO FROM MV_TRANSMISIONES"),
              (std::vector<QStringList>{{"T", "1", "0"}}));
    EXPECT_EQ(Dato("SELECT TRANSMISION FROM V_MV_CPTEINSUMOS"), "1");
    EXPECT_FALSE(Dato("SELECT LOG FROM MV_TRANSMISIONES").isEmpty());
}

// A send that fails after marking its rows cancels itself: the rows go with a later send.
TEST_F(EnvioTest, AFailingClosingStatementFailsTheSendWhichCancelsItself)
{
    AbrirBaseNegocio({"CREATE TRIGGER sin_cierre BEFORE UPDATE OF FECHAFIN ON MV_TRANSMISIONES "
                      "BEGIN SELECT RAISE(ABORT, 'cierre rechazado'); END",
                      "INSERT INTO TA_ESTADOS (CODIGO, DESCRIPCION) VALUES ('01', 'Activo')"});
    Marcar({"TA_ESTADOS"}, {});
    Mensajes::Responder(vbIgnore);
    EXPECT_EQ(Grabar(), std::optional<bool>(false));
    EXPECT_TRUE(envio.ErrorEnProceso);
    EXPECT_FALSE(envio.PFinalizado);
    EXPECT_TRUE(vista.destinoFtp.contains("Error."));
    EXPECT_FALSE(vista.notificacionAbierta) << "the pop-up goes with the failed send";
    EXPECT_EQ(Filas("SELECT FECHAFIN IS NULL, ANULADO FROM MV_TRANSMISIONES"), (std::vector<QStringList>{{"1", "1"}}));
    EXPECT_EQ(Dato("SELECT TRANSMISION FROM TA_ESTADOS"), "0");
    EXPECT_TRUE(QString::fromLatin1(LeerArchivo(ArchivoLogErrores())).contains("transmision 1 fallo: anulada"));
    // Another try goes under the next number: the failed send keeps its own, cancelled.
    EXPECT_EQ(vista.campos["TRANSMISION"], "2");
}

// A folder the send cannot write ends it before it records or marks anything, whatever the
// answer: the unattended policy answers Ignore, and going on would mark rows for no package.
TEST_F(EnvioTest, AFolderThatTakesNoFileEndsTheSendBeforeAnyRowOrMark)
{
    AbrirBaseNegocio({"INSERT INTO TA_ESTADOS (CODIGO, DESCRIPCION) VALUES ('01', 'Activo')"});
    Marcar({"TA_ESTADOS"}, {});
    QTemporaryDir dir;
    const QString archivo = dir.filePath("un_archivo");
    QFile f(archivo);
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    f.close();
    const QString destino = vista.destino, trabajo = envio.DirTmpSincroAutomatica;
    const struct {
        const char* caso;
        QString destino, trabajo;
    } casos[] = {{"destination is a file", archivo, trabajo}, {"work folder is a file", destino, archivo}};
    for (const auto& c : casos) {
        SCOPED_TRACE(c.caso);
        vista.destino = c.destino;
        envio.DirTmpSincroAutomatica = c.trabajo;
        Mensajes::Responder(vbIgnore);
        EXPECT_EQ(Grabar(), std::optional<bool>(false));
        ASSERT_FALSE(Mensajes::Preguntas().empty());
        EXPECT_TRUE(Mensajes::Preguntas().back().texto.contains(archivo)) << Mensajes::Preguntas().back().texto.toStdString();
        EXPECT_EQ(Dato("SELECT COUNT(*) FROM MV_TRANSMISIONES"), "0");
        EXPECT_EQ(Dato("SELECT COUNT(*) FROM TA_ESTADOS WHERE TRANSMISION <> 0"), "0");
    }
}

// A business database without the table where a send records the request it answered (one
// that ran an earlier version of the script) ends the send before it records or marks anything,
// saying which script makes the table.
TEST_F(EnvioTest, ADatabaseWithoutTheRequestRecordEndsTheSendBeforeAnyRowOrMark)
{
    AbrirBaseNegocio({"DROP TABLE QL_ENVIOS_SOLICITUD", "INSERT INTO TA_ESTADOS (CODIGO, DESCRIPCION) VALUES ('01', 'Activo')"});
    Marcar({"TA_ESTADOS"}, {});
    Mensajes::Responder(vbIgnore);
    EXPECT_EQ(Grabar(), std::optional<bool>(false));
    ASSERT_FALSE(Mensajes::Preguntas().empty());
    EXPECT_TRUE(Mensajes::Preguntas().back().texto.contains("QL_ENVIOS_SOLICITUD") &&
                Mensajes::Preguntas().back().texto.contains("schema/arriendos.sql"))
        << Mensajes::Preguntas().back().texto.toStdString();
    EXPECT_EQ(Dato("SELECT COUNT(*) FROM MV_TRANSMISIONES"), "0");
    EXPECT_EQ(Dato("SELECT COUNT(*) FROM TA_ESTADOS WHERE TRANSMISION <> 0"), "0");
}

// Before an unattended send exports anything it cancels every send left open, by a run that
// died or failed without cancelling itself, a retransmission as well (it marks the unsent rows
// it exports); their rows go with this send. A closed send is left alone.
TEST_F(EnvioTest, AnUnattendedSendFirstCancelsTheSendsInDoubt)
{
    AbrirBaseNegocio({"INSERT INTO MV_TRANSMISIONES (TRANSMISION, TIPO, FECHAFIN, LOG, ANULADO) VALUES "
                      "(3, 'T', NULL, NULL, 0), (4, 'R', NULL, 'TA_ESTADOS', 0), (5, 'T', '2021-11-01 10:00:00', 'TA_ESTADOS', 0)",
                      "INSERT INTO TA_ESTADOS (CODIGO, DESCRIPCION, TRANSMISION) VALUES ('01', 'Activo', 3), "
                      "('02', 'Baja', 5), ('03', 'Suspendido', 4)",
                      // a table outside the cancellation's own list, which the export marks too
                      "INSERT INTO V_TA_UNIDAD (IdUnidad, DESCRIPCION, TRANSMISION) VALUES ('KG', 'Kilo', 3)"});
    Marcar({"TA_ESTADOS", "V_TA_UNIDAD"}, {});
    gParametroAdicional = "AUTO";
    ASSERT_EQ(Grabar(), std::optional<bool>(true)) << LeerArchivo(ArchivoLogErrores()).toStdString();
    EXPECT_EQ(Filas("SELECT TRANSMISION, ANULADO, FECHAFIN IS NULL FROM MV_TRANSMISIONES ORDER BY TRANSMISION"),
              (std::vector<QStringList>{{"3", "1", "1"}, {"4", "1", "1"}, {"5", "0", "0"}, {"6", "0", "0"}}));
    EXPECT_EQ(Filas("SELECT CODIGO, TRANSMISION FROM TA_ESTADOS ORDER BY CODIGO"),
              (std::vector<QStringList>{{"01", "6"}, {"02", "5"}, {"03", "6"}}));
    EXPECT_EQ(Dato("SELECT TRANSMISION FROM V_TA_UNIDAD"), "6");
    EXPECT_EQ(LineasDe(EnPaquete("TA_ESTADOS.dat")).size(), 2);
    const QString log = QString::fromLatin1(LeerArchivo(ArchivoLogErrores()));
    EXPECT_TRUE(log.contains("transmision 3 no termino: anulada")) << log.toStdString();
    EXPECT_TRUE(log.contains("retransmision 4 no termino: anulada")) << log.toStdString();
}

// On a server whose business connection reads uncommitted rows (as the start-up sets it), the
// send reads committed ones only from GRABAR to its end, whether it goes out or fails and undoes
// its marks, and so does a person's cancelling of a send in doubt: a till's voucher still inside
// its transaction is waited for, never read half or read and then rolled back. No statement that
// reads the rows a package carries asks for uncommitted ones through a hint, which a server
// would honour whatever the session's level. The connection's own level is back after each.
TEST_F(EnvioTest, OnAServerTheSendReadsCommittedRowsOnly)
{
    AbrirBaseNegocio({"INSERT INTO MV_TRANSMISIONES (TRANSMISION, TIPO, FECHAFIN, LOG, ANULADO) VALUES "
                      "(3, 'T', NULL, 'V_MV_STOCK', 0), (4, 'T', NULL, 'V_MV_STOCK', 0)",
                      "INSERT INTO V_MV_STOCK (TC, IDCOMPROBANTE, SECUENCIA, IDARTICULO, FECHA, TRANSMISION) VALUES "
                      "('FV', '1', 1, 'A', '2021-11-01 00:00:00', 3), ('FV', '2', 1, 'A', '2021-11-01 00:00:00', 4), "
                      "('FV', '3', 1, 'A', '2021-11-01 00:00:00', 0)",
                      "INSERT INTO C_MV_CPTE (TC, IDCOMPROBANTE, CUENTA, FECHA, TRANSMISION) VALUES "
                      "('FC', '1', '1.1', '2021-11-01 00:00:00', 0)"});
    ServidorPrueba servidor;
    ASSERT_NO_FATAL_FAILURE(AbrirNegocioEnServidor());
    // Every table the package carries whose statement once read uncommitted rows; those
    // statements choose the rows by their sent mark.
    Marcar({"MA_CUENTAS", "TA_CONFIGURACION"}, {"MV_ASIENTOS", "V_MV_CPTEACCIONES", "V_MV_STOCK", "C_MV_CPTE"});
    const QStringList tablas = {"MV_ASIENTOSCCOSTO", "MA_CUENTASADIC", "MA_CUENTASSUC", "V_MV_CPTEACCIONES",
                                "V_MV_STOCK",        "C_MV_CPTE",      "TA_CONFIGURACION"};
    // GRABAR on a window made ready for it: the send starts there.
    const auto grabar = [&] {
        envio.Inicializa();
        vista.campos["RESPONSABLE_ENVIO"] = "Ana";
        vista.campos["FECHA_DESDE"] = vista.campos["FECHA_HASTA"] = "01/11/2021";
        servidor.Olvidar();
        return GrabarTal();
    };
    const struct {
        const char* caso;
        std::function<void()> hacer;
        const char* sentencia;   // one the case must have run
    } casos[] = {
        {"a person cancels a send in doubt",
         [&] {
             servidor.Olvidar();
             EXPECT_TRUE(AnularEnvio({3, "T"}, QStringLiteral("anulada por el operador al abrir la ventana")));
         },
         "UPDATE V_MV_STOCK SET TRANSMISION = 0 WHERE"},
        {"an unattended send cancels another and goes out",
         [&] {
             gParametroAdicional = "AUTO";
             EXPECT_EQ(grabar(), std::optional<bool>(true)) << LeerArchivo(ArchivoLogErrores()).toStdString();
         },
         "SELECT * FROM V_MV_STOCK WHERE TRANSMISION = 4"},
        {"a send that cannot pack undoes its marks",
         [&] {
             gRutaRar.clear();
             Mensajes::Responder(vbOK);
             EXPECT_EQ(grabar(), std::optional<bool>(false));
         },
         "SELECT * FROM V_MV_STOCK WHERE TRANSMISION = 6"},
    };
    for (const auto& c : casos) {
        SCOPED_TRACE(c.caso);
        Ejecutar("UPDATE V_MV_STOCK SET TRANSMISION = 0 WHERE IDCOMPROBANTE = '3'");
        c.hacer();
        const QStringList recibidas = servidor.Textos();
        EXPECT_FALSE(recibidas.filter(QString::fromLatin1(c.sentencia)).isEmpty()) << recibidas.join('\n').toStdString();
        QStringList conSugerencia;
        for (const QString& sql : recibidas)
            for (const QString& t : tablas)
                if (sql.contains("FROM " + t, Qt::CaseInsensitive) && sql.contains("TRANSMISION", Qt::CaseInsensitive) &&
                    sql.contains("nolock", Qt::CaseInsensitive))
                    conSugerencia << sql;
        EXPECT_EQ(LeidasSinConfirmar(servidor), QStringList());
        EXPECT_TRUE(conSugerencia.isEmpty()) << "hinted: " << conSugerencia.join('\n').toStdString();
        EXPECT_EQ(gDBPrincipal->gCnn.IsolationLevel(), ado::adXactReadUncommitted);
        gDBPrincipal->gCnn.Execute("SELECT 1");
        EXPECT_EQ(servidor.Recibidas().back().aislamiento, ado::adXactReadUncommitted);
    }
}

// One send at a time works a branch database: while another send holds the branch's send turn
// a send waits, naming the holder, before it reserves a number, cancels a send in doubt or marks
// anything. It goes on once the holder lets go; a person who gives the wait up is left with
// nothing done, nothing held and no box.
TEST_F(EnvioTest, ASendWaitsForTheBranchsSendTurnBeforeItDoesAnything)
{
    AbrirBaseNegocio({"INSERT INTO MV_TRANSMISIONES (TRANSMISION, TIPO, FECHAFIN, LOG, ANULADO) VALUES (3, 'T', NULL, 'TA_ESTADOS', 0)",
                      "INSERT INTO TA_ESTADOS (CODIGO, DESCRIPCION, TRANSMISION) VALUES ('01', 'Activo', 3), ('02', 'Baja', 0)"});
    Marcar({"TA_ESTADOS"}, {});
    const QString titular = QStringLiteral("Esperando el turno: otro envio esta en curso en esta base de datos, en la computadora ") +
                            QSysInfo::machineHostName() + QStringLiteral(" (proceso ") +
                            QString::number(QCoreApplication::applicationPid());
    const struct {
        const char* caso;
        const char* parametro;   // "" a person at the window
        bool desiste;
    } casos[] = {{"a person gives the wait up", "", true}, {"unattended, the holder lets go", "AUTO", false}};
    for (const auto& c : casos) {
        SCOPED_TRACE(c.caso);
        gParametroAdicional = QString::fromLatin1(c.parametro);
        std::optional<Arriendo> otro(Arriendo::Tomar(gDBPrincipal->gCnn, ArriendoTurnoEnvio(), 60));
        ASSERT_TRUE(otro->Tomado());
        int preguntas = 0;
        envio.DesistirEspera = [&](bool esperando) {
            if (!esperando)
                return false;
            ++preguntas;
            // Nothing of the send is done while it waits: no number, no cancelling, no mark.
            EXPECT_EQ(Filas("SELECT TRANSMISION, ANULADO FROM MV_TRANSMISIONES"), (std::vector<QStringList>{{"3", "0"}}));
            EXPECT_EQ(Dato("SELECT COUNT(*) FROM QL_ARRIENDOS"), "1");
            if (!c.desiste)
                otro.reset();
            return c.desiste;
        };
        vista.rotulos.clear();
        Mensajes::IniciarPrueba();
        const std::optional<bool> hecho = Grabar();
        EXPECT_EQ(preguntas, 1);
        const QStringList espera = vista.rotulos.filter(QStringLiteral("Esperando el turno"));
        ASSERT_EQ(espera.size(), 1) << vista.rotulos.join('|').toStdString();
        EXPECT_TRUE(espera.first().startsWith(titular)) << espera.first().toStdString();
        if (c.desiste) {
            EXPECT_EQ(hecho, std::optional<bool>(false));
            EXPECT_EQ(vista.rotulos.last(), QStringLiteral("Espera cancelada: no se envi\u00f3 nada"));
            EXPECT_TRUE(Mensajes::Preguntas().empty()) << Mensajes::Preguntas().front().texto.toStdString();
            EXPECT_EQ(Dato("SELECT COUNT(*) FROM MV_TRANSMISIONES"), "1");
            EXPECT_EQ(Dato("SELECT COUNT(*) FROM QL_ARRIENDOS"), "1") << "the run holds nothing once it gave up";
            otro.reset();
        } else {
            EXPECT_EQ(hecho, std::optional<bool>(true)) << LeerArchivo(ArchivoLogErrores()).toStdString();
            EXPECT_EQ(Filas("SELECT TRANSMISION, ANULADO, FECHAFIN IS NULL FROM MV_TRANSMISIONES ORDER BY TRANSMISION"),
                      (std::vector<QStringList>{{"3", "1", "1"}, {"4", "0", "0"}}));
            EXPECT_EQ(Dato("SELECT COUNT(*) FROM QL_ARRIENDOS"), "0") << "the turn is given back when the send ends";
        }
    }
}

// The number the window proposed was nobody's choice: a send another computer reserved or
// recorded under it since makes a person's send take the next free number, as an unattended
// one does, rather than refuse what the window itself proposed.
TEST_F(EnvioTest, AProposedNumberAnotherSendTookSinceGivesWayToTheNextFreeOne)
{
    AbrirBaseNegocio({"INSERT INTO MV_TRANSMISIONES (TRANSMISION, TIPO, FECHAFIN, ANULADO) VALUES (5, 'T', '2021-11-01 10:00:00', 0)",
                      "INSERT INTO TA_ESTADOS (CODIGO, DESCRIPCION, TRANSMISION) VALUES ('01', 'Activo', 0)"});
    const struct {
        const char* caso;
        bool registrada;   // the other send's row written, beside its reservation
        const char* propuesto;
        const char* numero;
    } casos[] = {{"reserved since", false, "6", "7"}, {"recorded since", true, "8", "9"}};
    for (const auto& c : casos) {
        SCOPED_TRACE(c.caso);
        Ejecutar("UPDATE TA_ESTADOS SET TRANSMISION = 0");
        Marcar({"TA_ESTADOS"}, {});
        envio.Inicializa();
        ASSERT_EQ(vista.campos["TRANSMISION"], c.propuesto);
        const Arriendo otro = Arriendo::Tomar(gDBPrincipal->gCnn, ArriendoEnvio(QString(c.propuesto).toLongLong()), 60);
        ASSERT_TRUE(otro.Tomado());
        if (c.registrada)
            Ejecutar(QStringLiteral("INSERT INTO MV_TRANSMISIONES (TRANSMISION, TIPO, ANULADO) VALUES (%1, 'T', 0)").arg(c.propuesto));
        vista.campos["RESPONSABLE_ENVIO"] = "Ana";
        const std::size_t preguntas = Mensajes::Preguntas().size();
        ASSERT_EQ(GrabarTal(), std::optional<bool>(true)) << LeerArchivo(ArchivoLogErrores()).toStdString();
        EXPECT_EQ(Mensajes::Preguntas().size(), preguntas);
        EXPECT_EQ(envio.TransmisionReservada, c.numero);
        EXPECT_EQ(Dato("SELECT TRANSMISION FROM TA_ESTADOS"), c.numero);
    }
}

// An unattended send's number is only the one proposed: a send another run recorded under it
// since (finished, or still running on another computer) makes it take the next free one,
// where a person would be told that the number exists.
TEST_F(EnvioTest, AnUnattendedSendWhoseNumberWasTakenSinceTakesTheNextFreeOne)
{
    AbrirBaseNegocio({"INSERT INTO MV_TRANSMISIONES (TRANSMISION, TIPO, FECHAFIN, ANULADO) VALUES (1, 'T', '2021-11-01 10:00:00', 0)"});
    Marcar({"TA_ESTADOS"}, {});
    gParametroAdicional = "AUTO";
    envio.Inicializa();
    ASSERT_EQ(vista.campos["TRANSMISION"], "2");
    Ejecutar("INSERT INTO MV_TRANSMISIONES (TRANSMISION, TIPO, FECHAFIN, ANULADO) VALUES "
             "(2, 'T', '2021-11-01 11:00:00', 0), (3, 'T', NULL, 0)");
    const Arriendo otro = Arriendo::Tomar(gDBPrincipal->gCnn, ArriendoEnvio(3), 60);
    ASSERT_TRUE(otro.Tomado());
    vista.campos["RESPONSABLE_ENVIO"] = "Ana";
    vista.campos["FECHA_DESDE"] = "01/11/2021";
    vista.campos["FECHA_HASTA"] = "01/11/2021";
    ASSERT_EQ(GrabarTal(), std::optional<bool>(true)) << LeerArchivo(ArchivoLogErrores()).toStdString();
    EXPECT_EQ(envio.TransmisionReservada, "4");
    EXPECT_EQ(Filas("SELECT TRANSMISION, ANULADO, FECHAFIN IS NULL FROM MV_TRANSMISIONES ORDER BY TRANSMISION"),
              (std::vector<QStringList>{{"1", "0", "0"}, {"2", "0", "0"}, {"3", "0", "1"}, {"4", "0", "0"}}));
}

// A package folder on a full disk: CONTROL.DAT, a table's file or LOG.DAT that the disk cannot
// take whole fails the send, which names the file once, leaves nothing under its name and
// cancels what it marked; with the disk freed, the next send takes the row once.
TEST_F(EnvioTest, APackageFileOnAFullDiskFailsTheSendAndLeavesNothing)
{
    const qint64 pagina = DiscoChico::Pagina();
    const struct {
        const char* archivo;
        int lugar;       // pages left on the disk
        int respuesta;   // to the box that names it: a step's retry box, the export's own
    } casos[] = {{"Control.dat", 0, vbIgnore}, {"TA_ESTADOS.dat", 1, vbOK}, {"Log.dat", 2, vbIgnore}};
    AbrirBaseNegocio({"INSERT INTO TA_ESTADOS (CODIGO, DESCRIPCION) VALUES ('01', 'Activo')"});
    const QString destino = vista.destino;
    int envios = 0;
    for (const auto& c : casos) {
        SCOPED_TRACE(c.archivo);
        DiscoChico disco(8 * pagina);
        if (!disco.Montada())
            GTEST_SKIP() << "no small disk can be mounted here";
        EscribirArchivo(disco.Archivo("relleno"), QByteArray(int((8 - c.lugar) * pagina), 'x'));
        Marcar({"TA_ESTADOS"}, {});
        const std::size_t preguntas = Mensajes::Preguntas().size();
        Mensajes::Responder(c.respuesta);
        // The window starts from the last send's folder: the disk is chosen after that.
        envio.Inicializa();
        vista.campos["RESPONSABLE_ENVIO"] = "Ana";
        vista.campos["FECHA_DESDE"] = vista.campos["FECHA_HASTA"] = "01/11/2021";
        vista.destino = disco.Ruta();
        EXPECT_EQ(GrabarTal(), std::optional<bool>(false));
        ++envios;
        const QString ruta = EnPaquete(c.archivo);
        int nombran = 0;
        for (std::size_t i = preguntas; i < Mensajes::Preguntas().size(); ++i)
            nombran += Mensajes::Preguntas()[i].texto.contains(ruta) ? 1 : 0;
        EXPECT_EQ(nombran, 1) << ruta.toStdString();
        EXPECT_FALSE(QFileInfo::exists(ruta));
        EXPECT_EQ(Dato("SELECT TRANSMISION FROM TA_ESTADOS"), "0");
        EXPECT_EQ(Dato("SELECT COUNT(*) FROM MV_TRANSMISIONES WHERE ANULADO = 0 OR FECHAFIN IS NOT NULL"), "0");
    }
    vista.destino = destino;
    Marcar({"TA_ESTADOS"}, {});
    ASSERT_EQ(Grabar(), std::optional<bool>(true)) << vista.destinoFtp.join(" / ").toStdString();
    EXPECT_EQ(Dato("SELECT TRANSMISION FROM TA_ESTADOS"), QString::number(envios + 1));
    EXPECT_EQ(LineasDe(EnPaquete("TA_ESTADOS.dat")).size(), 1);
}

// A table's file that cannot be written fails the send, which then cancels what it marked.
TEST_F(EnvioTest, ATableFileThatCannotBeWrittenFailsTheSend)
{
    AbrirBaseNegocio({"INSERT INTO TA_ESTADOS (CODIGO, DESCRIPCION) VALUES ('01', 'Activo')",
                      "INSERT INTO TA_PAISES (CODIGO, DESCRIPCION) VALUES ('AR', 'Argentina')"});
    Marcar({"TA_ESTADOS", "TA_PAISES"}, {});
    ASSERT_TRUE(QDir().mkpath(EnPaquete("TA_PAISES.dat")));
    Mensajes::Responder(vbOK);   // the export's own box
    EXPECT_EQ(Grabar(), std::optional<bool>(false));
    EXPECT_EQ(Dato("SELECT TRANSMISION FROM TA_ESTADOS"), "0");
    EXPECT_EQ(Filas("SELECT ANULADO, FECHAFIN IS NULL FROM MV_TRANSMISIONES"), (std::vector<QStringList>{{"1", "1"}}));
}

TEST_F(EnvioTest, ThePackageLivesInItsOwnFolderAndTheArchiveBesideIt)
{
    AbrirBaseNegocio({"INSERT INTO TA_ESTADOS (CODIGO, DESCRIPCION) VALUES ('01', 'Activo')"});
    const QString destino = vista.destino;
    for (const char* ajeno : {"OTRO.DAT", "Archivos.zip", "Archivos_2020111111.zip"}) {
        QFile f(destino + "/" + ajeno);
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        f.write("ajeno");
    }
    QDir().mkpath(vista.CarpetaPaquete());
    QFile viejo(EnPaquete("VIEJA.DAT"));
    ASSERT_TRUE(viejo.open(QIODevice::WriteOnly));
    viejo.close();
    Marcar({"TA_ESTADOS"}, {});

    ASSERT_EQ(Grabar(), std::optional<bool>(true));
    EXPECT_TRUE(envio.RutaArchivoGenerado.startsWith(destino + "/Archivos_"));
    EXPECT_TRUE(envio.RutaArchivoGenerado.endsWith(".zip"));
    EXPECT_GT(QFileInfo(envio.RutaArchivoGenerado).size(), 0);
    EXPECT_EQ(QDir(vista.CarpetaPaquete()).entryList(QDir::Files),
              (QStringList{"Control.dat", "Log.dat", "TA_ESTADOS.dat"}));
    EXPECT_TRUE(QFileInfo::exists(destino + "/OTRO.DAT"));
    EXPECT_TRUE(QFileInfo::exists(destino + "/Archivos_2020111111.zip"));
    EXPECT_FALSE(QFileInfo::exists(destino + "/Archivos.zip"));

    // No archiver: the send fails before mail, upload and record.
    gRutaRar.clear();
    vista.ftp = 1;
    vista.mail = 1;
    bool subio = false;
    gArranqueClienteFtp = [&](const QStringList&, const QByteArray&, QString&, int*) { return subio = true; };
    const QString numero = vista.campos["TRANSMISION"];
    Mensajes::Responder(vbOK);
    EXPECT_EQ(Grabar(), std::optional<bool>(false));
    EXPECT_EQ(vista.destinoFtp.last(), "Error al comprimir");
    EXPECT_TRUE(Mensajes::Preguntas().back().texto.startsWith("Error al comprimir " + envio.RutaArchivoGenerado));
    EXPECT_TRUE(envio.ErrorEnProceso);
    EXPECT_FALSE(subio);
    // Not done: the row stays open (a transmission in doubt).
    EXPECT_EQ(Dato("SELECT COUNT(*) FROM MV_TRANSMISIONES WHERE FECHAFIN IS NULL"), "1");
    EXPECT_EQ(Dato("SELECT COUNT(*) FROM TA_CONFIGURACION WHERE Clave = 'ENVIAFTPZEPHRAN'"), "0");
}
