/*
 * Tests filling the status bar, choosing a skin and starting sibling programs. BarraYHermanos
 * opens a small SQLite file holding the cash-box table and its SS_ view, and TearDown clears the
 * globals these functions set: gCaja, the logged user and gEstilo. BarraCompleta builds a
 * BarraEstado whose panels are looked up by key. Starting a sibling involves LineaHermano, which
 * builds the command line, ArgumentosHermano, which turns an order into a program path plus
 * arguments, and MenuExes, which starts the program or asks through Mensajes.
 */
#include "ArchivosTexto.h"
#include "BarraEstado.h"
#include "BaseVentanas.h"
#include "Carpetas.h"
#include "ErrorVB.h"
#include "EstadoYSkin.h"
#include "Fixtures.h"
#include "InfoSistema.h"
#include "Mensajes.h"
#include "SkinFramework.h"
#include "ValoresGlobales.h"

#include "ImprimirQt.h"

#include <gtest/gtest.h>

#include <QFile>
#include <QLabel>
#include <QWidget>

namespace {

class BarraYHermanos : public ::testing::Test {
protected:
    void TearDown() override
    {
        gDBPrincipal.Liberar();
        gCaja.clear();
        gUsuarioLogeado.clear();
        gEstilo = 0;
    }

    // The extra rows run after the table and its view exist.
    static void AbrirConCajas(const QStringList& filas = {})
    {
        QStringList sentencias = {
            "CREATE TABLE V_TA_CAJAS (IDCajas varchar(4) NOT NULL PRIMARY KEY, Descripcion varchar(100))",
            "CREATE VIEW SS_V_TA_CAJAS AS SELECT * FROM V_TA_CAJAS"};
        sentencias += filas;
        AbrirBaseDePrueba("negocio", sentencias);
    }

    static QStringList Cajas()
    {
        QStringList filas;
        ado::Recordset rs = gDBPrincipal->gCnn.Execute("SELECT IDCajas, Descripcion FROM V_TA_CAJAS ORDER BY IDCajas");
        for (; !rs.EOF_(); rs.MoveNext())
            filas << rs.Fields("IDCajas").Value().Texto() + "|" + rs.Fields("Descripcion").Value().Texto();
        return filas;
    }
};

// Passing conUsuario as false leaves out the USUARIO panel, to check that a missing panel is
// tolerated.
BarraEstado* BarraCompleta(QWidget& ventana, bool conUsuario = true)
{
    auto* barra = new BarraEstado(&ventana);
    for (const char* clave : {"VERSION", "SERVER", "BASEDEDATOS", "USUARIO", "CAJA", "MENSAJE"})
        if (conUsuario || QByteArray(clave) != "USUARIO")
            barra->AgregarPanel(clave);
    return barra;
}

} // namespace

TEST(Version, TextoDeLaVersion)
{
    // Leading zeros are dropped from each part after the first and missing parts become 0:
    // 1.01.0130 gives V.1.1.130, and 2 gives V.2.0.0.
    EXPECT_EQ(TextoVersion("1.01.0130"), "V.1.1.130");
    EXPECT_EQ(TextoVersion("0.1.0"), "V.0.1.0");
    EXPECT_EQ(TextoVersion("2"), "V.2.0.0");
}

TEST_F(BarraYHermanos, PrimeraLlamadaLlenaYLaSegundaSoloElMensaje)
{
    AbrirConCajas();
    const QString servidor = gDBPrincipal->gServidor;
    QWidget ventana;
    BarraEstado& barra = *BarraCompleta(ventana);
    // With no caja set and an empty table, the first call picks caja 1 and inserts "   1|CAJA 1",
    // with the id right-aligned in four characters.
    CargarBarraEstado(barra, "Listo");

    EXPECT_EQ(gCaja, "1");
    EXPECT_EQ(Cajas(), QStringList({"   1|CAJA 1"}));
    EXPECT_EQ(barra.Texto("MENSAJE"), "Listo");
    EXPECT_EQ(barra.Texto("SERVER"), "Srv: " + servidor);
    EXPECT_EQ(barra.Texto("USUARIO"), "Uid: ana");
    EXPECT_EQ(barra.Texto("BASEDEDATOS"), "Db: negocio");
    EXPECT_EQ(barra.Texto("CAJA"), "1 CAJA 1");
    EXPECT_EQ(barra.Texto("VERSION"), TextoVersion(VersionPrograma()));
    // Each of these panels also shows its text as the tooltip; VERSION has no tooltip.
    for (const char* clave : {"SERVER", "USUARIO", "BASEDEDATOS", "CAJA"})
        EXPECT_EQ(barra.Tip(clave), barra.Texto(clave)) << clave;
    EXPECT_TRUE(barra.Tip("VERSION").isEmpty());

    // After the first call only the message is refreshed, so the changed server and user leave
    // their panels as they were.
    gDBPrincipal->gServidor = "OTRO";
    gDBPrincipal->gUsuario = "luis";
    CargarBarraEstado(barra, "Segundo");
    EXPECT_EQ(barra.Texto("MENSAJE"), "Segundo");
    EXPECT_EQ(barra.Texto("SERVER"), "Srv: " + servidor);
    EXPECT_EQ(barra.Texto("USUARIO"), "Uid: ana");
}

TEST_F(BarraYHermanos, CajaExistenteYPanelFaltante)
{
    AbrirConCajas({"INSERT INTO V_TA_CAJAS VALUES ('   2', 'Caja dos')"});
    // gCaja "2" matches the padded id "   2", so the existing description is shown and no row is
    // added.
    gCaja = "2";
    QWidget ventana;
    BarraEstado& barra = *BarraCompleta(ventana, false);
    CargarBarraEstado(barra, "");
    EXPECT_EQ(Cajas(), QStringList({"   2|Caja dos"}));
    EXPECT_EQ(barra.Texto("CAJA"), "2 Caja dos");
    EXPECT_EQ(barra.Texto("BASEDEDATOS"), "Db: negocio");
    EXPECT_FALSE(barra.Texto("VERSION").isEmpty());
}

TEST_F(BarraYHermanos, SkinPorNumeroDelIni)
{
    // The ini section is the system user name in upper case with Styles appended.
    const QString seccion = gSistema->NombreUsuario().toUpper() + "Styles";
    const struct {
        const char* valor;   // nullptr: no key
        qint16 estilo;
        const char* skin;
        const char* ini;
    } casos[] = {
        {nullptr, 1, "Styles/Vista.cjstyles", ""},
        {"4", 4, "Styles/iTunes", "Normalitunes.ini"},
        {"7", 7, "Styles/Office2007.cjstyles", ""},
        {"abc", 0, "Styles/Office2007.cjstyles", ""},
        {"2", 2, "Styles/WinXP.Luna.cjstyles", ""},
    };
    // The ini is rewritten for each case. No key gives style 1 with Vista, a non-numeric value
    // gives 0 with Office2007, and only style 4 also loads an ini file.
    for (const auto& c : casos) {
        QStringList lineas = {"[" + seccion + "]"};
        if (c.valor)
            lineas << QString("Styles=") + c.valor;
        EscribirLineas(EnCarpeta(CarpetaPrograma(), "KR482vd.INI"), lineas);
        QWidget ventana;
        auto* skin = new SkinFramework(&ventana);
        // The options set to 6 here are expected to read 7 after AplicarSkin.
        skin->SetApplyOptions(6);
        AplicarSkin(ventana);
        EXPECT_EQ(gEstilo, c.estilo) << c.skin;
        EXPECT_EQ(skin->SkinCargado(), EnCarpeta(CarpetaPrograma(), c.skin));
        EXPECT_EQ(skin->IniCargado(), c.ini);
        EXPECT_EQ(skin->VentanaAplicada(), &ventana);
        EXPECT_EQ(skin->ApplyOptions(), 7);
    }
    QWidget sinSkin;
    // A window without a SkinFramework child makes AplicarSkin throw ErrorVB.
    EXPECT_THROW(AplicarSkin(sinSkin), ErrorVB);
}

TEST_F(BarraYHermanos, LineaYOrdenDelHermano)
{
    DB_Dll& db = *gDBPrincipal;
    db.gServidor = "SRV";
    db.gDBName = "EMP";
    db.gUsuario = "ana";
    db.gUserPassWord = "p;w";
    gUsuarioLogeado = "ANA";
    gCaja = "3";
    // Fields are joined with "; ", and the password p;w is placed as it is, semicolon included.
    const QString linea = LineaHermano("MA_ARTICULOS");
    EXPECT_EQ(linea, " ; @server=SRV; @dbname=EMP; @usuario=ana; @Password=p;w; @ParametroAdicional=MA_ARTICULOS; "
                     "zeph@ ; @UsuarioLogeado = ANA; @Caja=3;");
    const QString carpeta = CarpetaPrograma() + "/";
    // SHELL: in either letter case, or no prefix at all, resolves in the program folder; PROG:
    // takes the trimmed path after it as written.
    EXPECT_EQ(ArgumentosHermano("SHELL:Maestros", linea), QStringList({carpeta + "Maestros", linea}));
    EXPECT_EQ(ArgumentosHermano("shell:Maestros", linea), QStringList({carpeta + "Maestros", linea}));
    EXPECT_EQ(ArgumentosHermano("Maestros", linea), QStringList({carpeta + "Maestros", linea}));
    EXPECT_EQ(ArgumentosHermano("PROG: /opt/suite/Maestros", linea), QStringList({"/opt/suite/Maestros", linea}));
    EXPECT_EQ(ArgumentosHermano("PROG: C:\\suite\\M.exe", linea), QStringList({"C:\\suite\\M.exe", linea}));
}

TEST_F(BarraYHermanos, MenuExesArrancaOAvisa)
{
    const QString programa = EnCarpeta(CarpetaPrograma(), "Hermano");
    // A script that exits 0 is written as the program Hermano in the program folder.
    EscribirPrograma(programa, "#!/bin/sh\nexit 0\n");

    // The argument vector itself is LineaYOrdenDelHermano's; here the start and the parameter.
    QString parametro = "1 MA_ARTICULOS extra";
    qint32 pid = -1;
    // When the start succeeds, pid gets the process id and the first word is removed from the
    // parameter.
    MenuExes("SHELL:Hermano", parametro, pid);
    EXPECT_GT(pid, 0);
    EXPECT_EQ(parametro, "MA_ARTICULOS extra");
    EXPECT_TRUE(Mensajes::Preguntas().empty());

    // Answers are queued before the call: Ignore for the error box, then OK for the notice.
    Mensajes::Responder(vbIgnore);
    Mensajes::Responder(vbOK);
    parametro = "T";
    MenuExes("NoExiste", parametro, pid);
    EXPECT_EQ(pid, 0);
    ASSERT_EQ(Mensajes::Preguntas().size(), 2u);
    EXPECT_TRUE(Mensajes::Preguntas()[0].titulo.contains("MenuExes"));
    EXPECT_FALSE(Mensajes::Preguntas()[0].texto.contains("@Password")) << "the line is never shown";
    EXPECT_EQ(Mensajes::Preguntas()[1].texto, "Opcion no Implementada!\rComuniquese con su proveedor de sistemas");
    EXPECT_EQ(Mensajes::Preguntas()[1].titulo, "Atención");
    EXPECT_EQ(Mensajes::Preguntas()[1].estilo, vbCritical);

    Mensajes::Responder(vbAbort);
    // Answering Abort to the error box ends MenuExes before the notice, so only one more question
    // is asked.
    MenuExes("NoExiste", parametro, pid);
    EXPECT_EQ(pid, 0);
    EXPECT_EQ(Mensajes::Preguntas().size(), 3u) << "Abort ends without the notice";
}
