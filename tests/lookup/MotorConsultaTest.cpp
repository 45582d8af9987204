/*
 * Tests the lookup engine behind gConsulta against a fresh SQLite database, through the list
 * window (Lib_FrmCons3) and the tree window (Lib_FrmCons3Tree) it opens. Before each call that
 * opens a window, a test queues a handler with EnLista or EnArbol. The handler receives the loaded
 * window, checks its SQL, rows or tree, then clicks accept or cancel. The test then reads what the
 * engine handed back: ValorDevuelto, Valores, Cantidades, the rewritten where and search column.
 * It also checks that CampoDevuelto, Checks and TituloLista are cleared after each lookup. A
 * counting window factory lets tests assert how many lists and trees were actually shown.
 */
#include "MotorConsulta.h"

#include "ArchivosTexto.h"
#include "BasesDePrueba.h"
#include "BasesPrueba.h"
#include "Carpetas.h"
#include "DB_Dll.h"
#include "Fixtures.h"
#include "ImprimirQt.h"
#include "Lib_ClsCons3.h"
#include "Lib_FrmCons3.h"
#include "Lib_FrmCons3Tree.h"
#include "LogError.h"
#include "MascarasConsultas.h"
#include "Mensajes.h"
#include "Pasos.h"

#include <gtest/gtest.h>

#include <QComboBox>
#include <QHeaderView>
#include <QPushButton>
#include <QTest>
#include <QTreeWidget>
#include <QWidget>

namespace {

// Each test gets a new SUCURSAL1 database holding two of three rubros that contain "mes",
// comprobantes, two articles, an empty CODIGOS table, accounts 1 and 11, cost centre 9 and three
// configuration keys.
class Motor : public ::testing::Test {
protected:
    void SetUp() override
    {
        // The lowercase 'si' of UsaConsultaLike still turns UsaLike on, and Stk_Nivel1 is read
        // back as "255", as ValoresAlCrearse checks.
        bases::CrearNegocio(QStringLiteral("SUCURSAL1"),
                            {"INSERT INTO V_TA_RUBROS (IdRubro, DESCRIPCION) VALUES ('0001','MARTILLO'),"
                             "('0002','MESA'),('0003','MESADA')",
                             "INSERT INTO V_TA_CPTE (CODIGO, TALONARIO, DESCRIPCION) VALUES ('FA',1,'FACTURA A'),"
                             "('FA',2,'FACTURA A'),('NC',1,'NOTA DE CREDITO')",
                             "INSERT INTO V_MA_ARTICULOS (IDARTICULO, DESCRIPCION) VALUES ('A1','CLAVO'),('A2','ARANDELA')",
                             "CREATE TABLE CODIGOS (Codigo varchar(30), Descripcion varchar(100))",
                             "INSERT INTO MA_CUENTAS (CODIGO, DESCRIPCION) VALUES ('1','ACTIVO'),('11','CAJA')",
                             "INSERT INTO TA_CCOSTO (CODIGO, DESCRIPCION) VALUES ('9','CENTRO')",
                             "INSERT INTO TA_CONFIGURACION (Grupo, Clave, Valor) VALUES ('DATOS','Stk_Nivel1','255'),"
                             "('DATOS','MostrarStockenConsultas','SI'),('DATOS','UsaConsultaLike','si')"});
        AbrirBaseSqlite(*gDBPrincipal, bases::Carpeta(), QStringLiteral("SUCURSAL1"), Via::Directa);
        // The test stops here if the database did not open, because every later step queries
        // gDBPrincipal.
        ASSERT_TRUE(gDBPrincipal->gOpenFlag);
        // This drops any lookup object left over, so the test's first gConsulta access works on
        // one built over this database and its configuration.
        gConsulta.Liberar();
        // The engine that was installed before is kept so TearDown can put it back.
        anterior_ = InstalarMotorConsultas(&AtenderConsulta);
        // The first factory builds list windows and the second builds tree windows, and each bumps
        // its counter. A test can then tell that a lookup showed no window at all, as when listas
        // stays at 3 after the TA_UNA warning.
        fabrica_ = InstalarFabricaVentanas({[this] {
                                                ++listas;
                                                return std::make_unique<Lib_FrmCons3>();
                                            },
                                            [this] {
                                                ++arboles;
                                                return std::make_unique<Lib_FrmCons3Tree>();
                                            }});
    }
    void TearDown() override
    {
        // Restoring runs in the opposite order of SetUp's installs.
        InstalarFabricaVentanas(fabrica_);
        InstalarMotorConsultas(anterior_);
        gConsulta.Liberar();
        // Closing the connections lets the next SetUp recreate and reopen the database from
        // scratch.
        LiberarConexionesPrograma();
    }

    // The next list window: `accion` sees it loaded, then the test picks or cancels.
    void EnLista(const std::function<void(Lib_FrmCons3&)>& accion)
    {
        // The reference dynamic_cast throws std::bad_cast if the next window is a tree. A test
        // expecting a list therefore fails instead of acting on the wrong window.
        Mensajes::ResponderVentana([accion](QDialog& d) { accion(dynamic_cast<Lib_FrmCons3&>(d)); });
    }
    void EnArbol(const std::function<void(Lib_FrmCons3Tree&)>& accion)
    {
        Mensajes::ResponderVentana([accion](QDialog& d) { accion(dynamic_cast<Lib_FrmCons3Tree&>(d)); });
    }

    // These count windows built by the factory. Windows the tests construct directly are not
    // counted.
    int listas = 0;
    int arboles = 0;

private:
    MotorConsultas anterior_;
    FabricaVentanasConsulta fabrica_;
};

// This selects the last row whose first column equals the text, because the loop does not stop at
// a match. If no row matches, the current row is left as it was and accept is still clicked.
void Elegir(Lib_FrmCons3& v, const QString& primeraColumna)
{
    for (int i = 0; i < v.ListView1->topLevelItemCount(); ++i)
        if (v.ListView1->topLevelItem(i)->text(0) == primeraColumna)
            v.ListView1->setCurrentItem(v.ListView1->topLevelItem(i));
    v.CmdAceptar->click();
}

// Each row's first column, with "+" appended when the row is ticked, e.g. "Alpha+" for a checked
// option.
QStringList Filas(const Lib_FrmCons3& v)
{
    QStringList r;
    for (int i = 0; i < v.ListView1->topLevelItemCount(); ++i)
        r << v.ListView1->topLevelItem(i)->text(0) +
                 (v.ListView1->topLevelItem(i)->checkState(0) == Qt::Checked ? "+" : "");
    return r;
}

// Each node as "parent code > code".
QStringList Ramas(const Lib_FrmCons3Tree& a)
{
    QStringList r;
    // This walks the tree breadth-first from the first top-level item, the root, using the vector
    // as a queue. The root's code comes out empty, so its children read ">1". Sorting makes the
    // result independent of load order.
    std::vector<QTreeWidgetItem*> pendientes{a.TreeV->topLevelItem(0)};
    while (!pendientes.empty()) {
        QTreeWidgetItem* n = pendientes.front();
        pendientes.erase(pendientes.begin());
        for (int i = 0; i < n->childCount(); ++i) {
            r << Lib_FrmCons3Tree::CodigoDe(n) + ">" + Lib_FrmCons3Tree::CodigoDe(n->child(i));
            pendientes.push_back(n->child(i));
        }
    }
    r.sort();
    return r;
}

// This sorts a copy so expected branch lists compare equal to Ramas' sorted output.
QStringList Ordenada(QStringList l)
{
    l.sort();
    return l;
}

// This counts error-log lines containing the text, re-reading the whole log on each call.
int LineasLog(const QString& parte)
{
    int n = 0;
    for (const QString& l : LeerLineas(ArchivoLogErrores()))
        n += l.contains(parte) ? 1 : 0;
    return n;
}

} // namespace

TEST_F(Motor, ValoresAlCrearse)
{
    EXPECT_EQ(gConsulta->StkNivel1.Texto(), "255");
    EXPECT_EQ(gConsulta->StkNivel2.Texto(), " ");   // a missing key reads as one blank
    EXPECT_EQ(gConsulta->MuestraStock, "SI");
    EXPECT_TRUE(gConsulta->UsaLike());
    // Valores starts as an empty list while Cantidades is absent, and the first accepted lookup
    // fills both.
    EXPECT_TRUE(gConsulta->Valores && gConsulta->Valores->isEmpty());
    EXPECT_FALSE(gConsulta->Cantidades);

    LiberarConexionesPrograma();   // no connection: the empty values
    // Built after the connections are closed, so no configuration can be read.
    Lib_ClsCons3 sin;
    EXPECT_EQ(sin.StkNivel1.Entero(), 0);
    EXPECT_EQ(sin.MuestraStock, "");
    EXPECT_FALSE(sin.UsaLike());
}

TEST_F(Motor, EntregaALaVentanaYRecogeElResultado)
{
    Coleccion cmps = NuevaColeccion();
    *cmps << "IdRubro" << "DESCRIPCION";
    // The copy holds the same list the caller passed. After the call it shows that list was
    // emptied, even though cmps itself is cleared.
    const Coleccion delLlamador = cmps;
    QString campo, where = "IdRubro <> '0001'";
    gConsulta->CampoDevuelto = "IdRubro";
    gConsulta->Checks = false;
    EnLista([&](Lib_FrmCons3& v) {
        // A bare table name becomes a TOP 1000 query over RECEPCION, TRANSMISION, DESCRIPCION and
        // the fields asked for. The caller's where is wrapped in parentheses and the query is
        // ordered by the search column.
        EXPECT_EQ(v.sql, "SELECT TOP 1000 RECEPCION,TRANSMISION,DESCRIPCION,IdRubro FROM V_TA_RUBROS WHERE   "
                         "(IdRubro <> '0001')  ORDER BY DESCRIPCION ");
        EXPECT_FALSE(v.OrdenarPorLwv);
        EXPECT_TRUE(v.CfgUsaConsultaLIKE);
        EXPECT_EQ(v.StkNivel1.Texto(), "255");
        EXPECT_EQ(v.FiltroInicial, "mes");
        EXPECT_EQ(v.CampoBusqueda, "DESCRIPCION");
        EXPECT_EQ(v.gConnString, gDBPrincipal->gConnString);
        EXPECT_EQ(v.CmpsDevueltos, delLlamador);
        EXPECT_EQ(v.ValoresDefault, "0002");
        // The where leaves MESA and MESADA, and their first column, RECEPCION, is empty. Sorted by
        // DESCRIPCION, row 1 is MESADA, so accepting it returns "0003".
        EXPECT_EQ(Filas(v), QStringList({"", "", "", ""}).mid(0, 2));   // two rows, first column empty
        v.ListView1->setCurrentItem(v.ListView1->topLevelItem(1));
        v.CmdAceptar->click();
    });
    // Valores holds the chosen row's values in the order of cmps: IdRubro then DESCRIPCION.
    gConsulta->ConsultaSearch("V_TA_RUBROS", cmps, "mes", campo, where, {}, false, "0002");
    EXPECT_EQ(gConsulta->ValorDevuelto, "0003");
    EXPECT_EQ(*gConsulta->Valores, QStringList({"0003", "MESADA"}));
    EXPECT_TRUE(gConsulta->Cantidades && gConsulta->Cantidades->isEmpty());
    // The where comes back in its rewritten form, and campo receives the search column the window
    // used.
    EXPECT_EQ(where, " (IdRubro <> '0001') ");
    EXPECT_EQ(campo, "DESCRIPCION");
    // CampoDevuelto and Checks are one-shot settings and are cleared once the lookup returns.
    EXPECT_EQ(gConsulta->CampoDevuelto, "");
    EXPECT_FALSE(gConsulta->Checks);
    EXPECT_FALSE(cmps);
    EXPECT_TRUE(delLlamador->isEmpty());
    EXPECT_EQ(listas, 1);

    // Cancel: "" and no collection.
    gConsulta->CampoDevuelto = "CODIGO";
    EnLista([](Lib_FrmCons3& v) { v.CmdCancelar->click(); });
    // A full SELECT is passed as the only argument, with no fields, where or defaults.
    gConsulta->ConsultaSearch("SELECT CODIGO, DESCRIPCION FROM VT_TA_CPTE");
    EXPECT_EQ(gConsulta->ValorDevuelto, "");
    EXPECT_FALSE(gConsulta->Valores);

    // Several rows: the rows ValoresDefault would tick start unticked all the same.
    gConsulta->Checks = true;
    gConsulta->CampoDevuelto = "CODIGO";
    EnLista([](Lib_FrmCons3& v) {
        EXPECT_TRUE(v.OrdenarPorLwv);
        // With Checks on, OrdenarPorLwv is set and the list shows one row per code.
        EXPECT_EQ(Filas(v), QStringList({"FA", "NC"}));
        v.ListView1->topLevelItem(1)->setCheckState(0, Qt::Checked);
        v.CmdAceptar->click();
    });
    // A default-built Coleccion: the caller wants no field values back.
    Coleccion ninguna;
    QString c2, w2;
    gConsulta->ConsultaSearch("SELECT CODIGO, DESCRIPCION FROM VT_TA_CPTE", ninguna, {}, c2, w2, {}, false, "FA");
    // Only the ticked row is returned, even though "FA" was passed as the default.
    EXPECT_EQ(*gConsulta->Valores, QStringList({"NC"}));
    EXPECT_FALSE(gConsulta->Checks);
}

// A list the program asks a choice in carries what to choose as its title and opens over the
// window the person works in; the title is for that lookup alone, and a lookup without one keeps
// the list's own title and place.
TEST_F(Motor, UnaListaConTituloSeAbreSobreLaVentanaActiva)
{
    QWidget ventana;
    // This gives the active window a known frame so the list's centre can be compared with it.
    ventana.setGeometry(500, 400, 700, 500);
    ventana.show();
    ventana.activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(&ventana));
    QString titulo;
    QPoint centro, lugar;
    const auto mirar = [&](Lib_FrmCons3& v) {
        titulo = v.windowTitle();
        centro = v.frameGeometry().center();
        lugar = v.pos();
        Elegir(v, "FA");
    };
    gConsulta->CampoDevuelto = "CODIGO";
    gConsulta->TituloLista = "Elija el comprobante";
    EnLista(mirar);
    gConsulta->ConsultaSearch("SELECT CODIGO, DESCRIPCION FROM VT_TA_CPTE");
    EXPECT_EQ(gConsulta->ValorDevuelto, "FA");
    EXPECT_EQ(titulo, "Elija el comprobante");
    // The list is centred over the active window to within two pixels.
    EXPECT_LE((centro - ventana.frameGeometry().center()).manhattanLength(), 2);
    // The title is used once and then cleared, so the second lookup below gets none.
    EXPECT_TRUE(gConsulta->TituloLista.isEmpty());

    gConsulta->CampoDevuelto = "CODIGO";
    EnLista(mirar);
    gConsulta->ConsultaSearch("SELECT CODIGO, DESCRIPCION FROM VT_TA_CPTE");
    EXPECT_EQ(titulo, "Consulta...");
    // A lookup without a title falls back to the list's default title and the position a newly
    // built list has.
    EXPECT_EQ(lugar, Lib_FrmCons3().pos());
}

TEST_F(Motor, MascarasDelArchivo)
{
    const QString ruta = EnCarpeta(CarpetaPrograma(), "consultas.qrx");
    // Masks are switched on, but at first the file at ruta does not exist.
    gConsulta->gUsarMascarasConsultas = true;
    gConsulta->gRutaMascaraConsultas = ruta;

    // No file: the table's own columns.
    EnLista([](Lib_FrmCons3& v) {
        // With no mask file, the table's own DESCRIPCION and CODIGO are shown, ordered by
        // DESCRIPCION.
        EXPECT_EQ(v.sql, "SELECT TOP 1000 DESCRIPCION,CODIGO FROM VT_TA_CPTE  ORDER BY DESCRIPCION ");
        v.CmdCancelar->click();
    });
    gConsulta->ConsultaSearch("VT_TA_CPTE");

    // Two masks name VT_TA_CPTE, and the lookup below uses the first one's column order, ordering
    // by CODIGO. The TA_UNA mask has a single column.
    QByteArray registros = RegistroMascara({"UNA", "TA_UNA", "|CODIGO|", {}}) +
                           RegistroMascara({"PRIMERA", "VT_TA_CPTE", "|CODIGO|DESCRIPCION|", {}}) +
                           RegistroMascara({"SEGUNDA", "VT_TA_CPTE", "|DESCRIPCION|CODIGO|", {}});
    EscribirArchivo(ruta, registros);
    // This reloads the masks from the file just written.
    CrearMascarasConsultas();
    // From here on the configured TopConsArt value of 250 replaces TOP 1000.
    gDBPrincipal->EjecutaConsultaSQL(
        QStringLiteral("INSERT INTO TA_CONFIGURACION (Grupo, Clave, Valor) VALUES ('DATOS','TopConsArt','250')"));

    EnLista([](Lib_FrmCons3& v) {
        EXPECT_EQ(v.sql, "SELECT TOP 250 CODIGO,DESCRIPCION FROM VT_TA_CPTE  with(nolock)  ORDER BY CODIGO ");
        Elegir(v, "NC");
    });
    gConsulta->CampoDevuelto = "CODIGO";
    // The table name is matched ignoring case and surrounding spaces.
    gConsulta->ConsultaSearch(" vt_ta_cpte ");
    EXPECT_EQ(gConsulta->ValorDevuelto, "NC");

    EnLista([](Lib_FrmCons3& v) {
        EXPECT_EQ(v.sql, "SELECT TOP 250 DESCRIPCION,IDARTICULO FROM VT_MA_ARTICULOS  with(nolock)  WHERE "
                         "SUSPENDIDO = 0 ORDER BY DESCRIPCION ");
        // The article lookup reads VT_MA_ARTICULOS, skips suspended rows and lists ARANDELA before
        // CLAVO.
        EXPECT_EQ(Filas(v), QStringList({"ARANDELA", "CLAVO"}));
        v.CmdCancelar->click();
    });
    gConsulta->ConsultaSearch(" v_ma_articulos ");

    // A mask of one column and no search column: the operator is told, nothing is shown.
    gConsulta->CampoDevuelto = "CODIGO";
    // This answers the information message the next lookup raises.
    Mensajes::Responder(vbOK);
    gConsulta->ConsultaSearch("TA_UNA");
    EXPECT_EQ(Mensajes::Preguntas().back().texto, "Debe configurar la consulta para esta tabla");
    EXPECT_EQ(Mensajes::Preguntas().back().estilo, vbInformation);
    EXPECT_EQ(Mensajes::Preguntas().back().titulo, "Aviso al operador");
    EXPECT_EQ(gConsulta->ValorDevuelto, "");
    // Three windows came from the lookups before the TA_UNA one, which opened none.
    EXPECT_EQ(listas, 3);

    // A table the file does not list: derived columns; SentenciaOpcional is taken as it is.
    EnLista([](Lib_FrmCons3& v) {
        EXPECT_EQ(v.sql, "SELECT CODIGO FROM V_TA_CPTE ");
        v.CmdCancelar->click();
    });
    Coleccion nada;
    QString campo, where = "X = 1";
    // The where "X = 1" does not appear in the SQL, because the optional statement is used
    // verbatim.
    gConsulta->ConsultaSearch("V_TA_CPTE", nada, {}, campo, where, "SELECT CODIGO FROM V_TA_CPTE", false, {});
}

TEST_F(Motor, DesatendidoNoAbreVentanas)
{
    // In unattended mode no window or message may open, so the lookup ends with empty results.
    Mensajes::FijarModo(Mensajes::Modo::Desatendido);
    Coleccion cmps = NuevaColeccion();
    *cmps << "X";
    QString campo = "MICAMPO", where;
    gConsulta->CampoDevuelto = "X";
    gConsulta->ValorDevuelto = "viejo";
    // NO_EXISTE is not a table, so the generated query fails.
    gConsulta->ConsultaSearch("NO_EXISTE", cmps, {}, campo, where, {}, false, {});
    EXPECT_EQ(gConsulta->ValorDevuelto, "");
    EXPECT_FALSE(gConsulta->Valores);
    EXPECT_FALSE(cmps);
    EXPECT_EQ(gConsulta->CampoDevuelto, "");
    EXPECT_EQ(campo, "MICAMPO");   // the probe failed: the caller's column stays
    // The failing query, ordered by the caller's column, is logged exactly once.
    EXPECT_EQ(LineasLog("SELECT TOP 1000  *  FROM NO_EXISTE  ORDER BY MICAMPO"), 1);

    // A menu also returns "" at once without showing a list.
    EXPECT_EQ(gConsulta->MenuOpciones("Titulo", "Alfa", "Beta"), "");
    EXPECT_EQ(listas + arboles, 0);
}

TEST_F(Motor, ColumnasPorDefectoPorLaVentana)
{
    EnLista([](Lib_FrmCons3& v) {
        // The window builds its own query, keeping the table name as it was passed and returning
        // IDrubro.
        EXPECT_EQ(v.sql, "select DESCRIPCION,IDrubro from v_ta_rubros  ");
        EXPECT_EQ(v.CampoDevuelto, "IDrubro");
        Elegir(v, "MESA");
    });
    QString d, r, e;
    DefQConsulta("v_ta_rubros", d, r, e, true);
    EXPECT_EQ(r, "0002");

    EnLista([](Lib_FrmCons3& v) { Elegir(v, "NOTA DE CREDITO"); });
    DefQConsulta("V_TA_Cpte", d, r, e, true);
    EXPECT_EQ(r, "NC");

    EnLista([](Lib_FrmCons3& v) { v.CmdCancelar->click(); });
    // Cancelling overwrites the earlier "NC" with "".
    DefQConsulta("V_TA_RUBROS", d, r, e, true);
    EXPECT_EQ(r, "");
}

TEST_F(Motor, ArbolAutomatico)
{
    // Codes nest by prefix, ignoring case, so a1x hangs under A1 and 100 under 10 under 1. The
    // repeated '1' and the NULL code are not added.
    bases::Ejecutar("SUCURSAL1", "INSERT INTO CODIGOS VALUES ('1','Uno'),('10','Diez'),('100','Cien'),('2','Dos'),"
                                 "('A1','Letra'),('a1x','Letra x'),('1','Otra vez'),(NULL,'Sin codigo')");
    gConsulta->CampoDevuelto = "Descripcion";
    // The repeated and the null code are reported while the tree loads, and skipped with Ignore.
    Mensajes::Responder(vbIgnore);
    Mensajes::Responder(vbIgnore);
    EnArbol([](Lib_FrmCons3Tree& a) {
        EXPECT_EQ(Ramas(a), Ordenada({">1", ">2", ">A1", "1>10", "10>100", "A1>a1x"}));
        // Incremental search: code or description, the root for an empty text.
        a.CmbSearch[0]->setEditText("di");
        EXPECT_EQ(Lib_FrmCons3Tree::CodigoDe(a.TreeV->currentItem()), "10");
        a.CmbSearch[0]->setEditText("zz");
        EXPECT_EQ(Lib_FrmCons3Tree::CodigoDe(a.TreeV->currentItem()), "10");
        a.CmbSearch[0]->setEditText("");
        EXPECT_EQ(a.TreeV->currentItem(), a.TreeV->topLevelItem(0));
        a.TreeV->setCurrentItem(a.Nodo("2"));
        a.CmdAceptar->click();
    });
    Coleccion nada;
    QString campo, where;
    // Passing true asks for a tree window instead of a list.
    gConsulta->ConsultaSearch("SELECT Codigo, Descripcion FROM CODIGOS", nada, {}, campo, where, {}, true, {});
    EXPECT_EQ(arboles, 1);
    EXPECT_EQ(gConsulta->ValorDevuelto, "");   // a column that is not confirmed: unchanged, empty
    // The first message's title names the routine that loads the tree.
    EXPECT_TRUE(Mensajes::Preguntas()[0].titulo.contains("ArmarTreeVAutomatico"));
}

TEST_F(Motor, ArbolAceptaYMarca)
{
    // Codes 1 to 11111111 form an eight-level chain, with 9 beside it.
    bases::Ejecutar("SUCURSAL1", "INSERT INTO CODIGOS VALUES ('1','ACTIVO'),('11','CAJA'),('111','CHICA'),"
                                 "('1111','A'),('11111','B'),('111111','C'),('1111111','D'),('11111111','E'),('9','C')");
    const QString sql = "SELECT Codigo, Descripcion FROM CODIGOS ORDER BY Codigo";
    Coleccion nada;
    QString campo, where;
    // CODIGO in any case: TA_CCOSTO first, then MA_CUENTAS.
    for (const char* codigo : {"11", "9", "111"}) {
        gConsulta->CampoDevuelto = "codigo";
        EnArbol([codigo](Lib_FrmCons3Tree& a) {
            a.TreeV->setCurrentItem(a.Nodo(codigo));
            a.CmdAceptar->click();
        });
        gConsulta->ConsultaSearch(sql, nada, {}, campo, where, {}, true, {});
        // An accepted code is confirmed against TA_CCOSTO and then MA_CUENTAS. 11 is an account
        // and 9 a cost centre, but 111 is in neither, so it returns "".
        EXPECT_EQ(gConsulta->ValorDevuelto, QString(codigo) == "111" ? "" : codigo) << codigo;
    }
    // The root confirms nothing.
    gConsulta->CampoDevuelto = "CODIGO";
    EnArbol([](Lib_FrmCons3Tree& a) {
        a.TreeV->setCurrentItem(a.TreeV->topLevelItem(0));
        a.CmdAceptar->click();
    });
    gConsulta->ConsultaSearch(sql, nada, {}, campo, where, {}, true, {});
    EXPECT_EQ(gConsulta->ValorDevuelto, "");

    // A ticked root ticks every depth and adds nothing itself.
    gConsulta->CampoDevuelto = "IDFAMILIA";
    gConsulta->Checks = true;
    EnArbol([](Lib_FrmCons3Tree& a) {
        a.TreeV->topLevelItem(0)->setCheckState(0, Qt::Checked);
        // Ticking the root ticks down to the deepest level.
        EXPECT_EQ(a.Nodo("11111111")->checkState(0), Qt::Checked);
        a.Nodo("9")->setCheckState(0, Qt::Unchecked);
        a.CmdAceptar->click();
    });
    gConsulta->ConsultaSearch(sql, nada, {}, campo, where, {}, true, {});
    // Unticking 9 leaves the eight chained codes, and the root adds no value of its own.
    EXPECT_EQ(*gConsulta->Valores,
              QStringList({"1", "11", "111", "1111", "11111", "111111", "1111111", "11111111"}));
    EXPECT_FALSE(gConsulta->Checks);

    // Cancel: "" and no collection; F5 keeps the order tail and doubles apostrophes.
    gConsulta->CampoDevuelto = "CODIGO";
    EnArbol([](Lib_FrmCons3Tree& a) {
        a.CmbSearch[0]->setEditText("CH");
        // The search filter goes before ORDER BY and only CHICA matches %CH%. Its parents 1 and 11
        // are not loaded, so 111 hangs directly under the root.
        a.CmbSearch_KeyDown(116);
        EXPECT_EQ(a.sql, "SELECT Codigo, Descripcion FROM CODIGOS  where Descripcion like '%CH%' ORDER BY Codigo");
        EXPECT_EQ(Ramas(a), QStringList({">111"}));
        a.CmbSearch[0]->setEditText("o'x");
        a.CmbSearch_KeyDown(116);
        // The apostrophe reaches SQL doubled, so the reload succeeds and simply finds no rows.
        EXPECT_EQ(a.TreeV->topLevelItem(0)->childCount(), 0);
        a.CmdCancelar->click();
    });
    gConsulta->ConsultaSearch(sql, nada, {}, campo, where, {}, true, {});
    EXPECT_EQ(gConsulta->ValorDevuelto, "");
    EXPECT_FALSE(gConsulta->Valores);
}

TEST_F(Motor, ArbolDeFamilias)
{
    // Each case lists family codes and the branches they must form, written as in Ramas.
    const struct {
        const char* codigos;
        QStringList ramas;
    } casos[] = {
        {"01,0101,0102,02,0201", {">01", ">02", "01>0101", "01>0102", "02>0201"}},
        {"01,015,02", {">01", ">02", "01>015"}},
        {"01,02,0301", {">01", ">02", "02>0301"}},
    };
    for (const auto& c : casos) {
        // The table is emptied so each case loads only its own codes.
        bases::Ejecutar("SUCURSAL1", "DELETE FROM V_TA_FAMILIAS");
        for (const QString& codigo : QString(c.codigos).split(','))
            bases::Ejecutar("SUCURSAL1", "INSERT INTO V_TA_FAMILIAS (IdFamilia, DESCRIPCION) VALUES ('" + codigo +
                                             "', 'F" + codigo + "')");
        gConsulta->CampoDevuelto = "IDFAMILIA";
        QStringList ramas;
        EnArbol([&](Lib_FrmCons3Tree& a) {
            ramas = Ramas(a);
            a.TreeV->setCurrentItem(a.Nodo("02"));
            a.CmdAceptar->click();
        });
        Coleccion nada;
        QString campo, where;
        gConsulta->ConsultaSearch("SELECT IdFamilia, Descripcion FROM V_TA_FAMILIAS", nada, {}, campo, where, {},
                                  true, {});
        EXPECT_EQ(ramas, Ordenada(c.ramas)) << c.codigos;
        // Choosing 02 returns "02" in every case.
        EXPECT_EQ(gConsulta->ValorDevuelto, "02") << c.codigos;
    }
}

TEST_F(Motor, ListasDeOpciones)
{
    EnLista([](Lib_FrmCons3& v) {
        EXPECT_EQ(v.windowTitle(), "Elegir");
        EXPECT_TRUE(v.CmdNueva->isHidden());
        EXPECT_EQ(v.ListView1->headerItem()->text(0), "Elegir");
        // A leading 1 or 0 sets the option's tick and is stripped from the text shown.
        EXPECT_EQ(Filas(v), QStringList({"Alpha+", "Beta", "Gamma+"}));
        v.CmdAceptar->click();
    });
    // A check list returns "" and hands the ticked options back through Valores.
    EXPECT_EQ(gConsulta->CheckOpciones("Elegir", nullptr, "1Alpha", "0Beta", "1Gamma"), "");
    EXPECT_EQ(*gConsulta->Valores, QStringList({"Alpha", "Gamma"}));

    EnLista([](Lib_FrmCons3& v) {
        EXPECT_TRUE(Filas(v).isEmpty());
        v.CmdAceptar->click();
    });
    // An empty option list still opens a window, which counts toward listas.
    gConsulta->CheckOpciones("Elegir", nullptr, QStringList{});

    // A 10-letter title and a 50-letter option: 6000 twips.
    const QString larga(50, 'x');
    EnLista([&](Lib_FrmCons3& v) {
        EXPECT_EQ(Filas(v), QStringList({"Alfa", "Beta", larga}));
        // 6000 twips at 15 twips per pixel give the 400-pixel width checked.
        EXPECT_EQ(v.width(), 400);
        Elegir(v, "Beta");
    });
    EXPECT_EQ(gConsulta->MenuOpciones("0123456789", QStringList{"Alfa", "Beta", larga}), "Beta");
    EnLista([](Lib_FrmCons3& v) { v.CmdCancelar->click(); });
    EXPECT_EQ(gConsulta->MenuOpciones("Menu", "Alfa", "Beta"), "");

    // A file: each line whole, whatever ends it; a quoted path reads the same file.
    const QString ruta = EnCarpeta(CarpetaPrograma(), "lineas.txt");
    // The lines end in CRLF, CR, LF and nothing. The single byte after "caf" must read as é.
    EscribirArchivo(ruta, QByteArray("caf\xe9,con leche\r\nsegunda\rtercera\ncuarta"));
    for (const QString& pedido : {ruta, "\"" + ruta + "\""}) {
        EnLista([](Lib_FrmCons3& v) {
            EXPECT_EQ(Filas(v), QStringList({"café,con leche", "segunda", "tercera", "cuarta"}));
            Elegir(v, "café,con leche");
        });
        // The comma separator does not split the line, which comes back whole.
        EXPECT_EQ(gConsulta->ConsultaDesdeArchivo("Archivo", pedido, ","), "café,con leche");
    }
    Mensajes::Responder(vbOK);
    const QString falta = EnCarpeta(CarpetaPrograma(), "no.txt");
    // A missing file raises a message and opens no list.
    EXPECT_EQ(gConsulta->ConsultaDesdeArchivo("Archivo", falta), "");
    EXPECT_EQ(Mensajes::Preguntas().back().texto, "No existe el archivo " + falta + " que desea consultar consulta ");
    // Two lists each came from CheckOpciones and MenuOpciones and two from the file loop, while
    // the missing file opened none.
    EXPECT_EQ(listas, 6);
}

TEST_F(Motor, ArbolConElTeclado)
{
    bases::Ejecutar("SUCURSAL1", "INSERT INTO CODIGOS VALUES ('1','UNO'),('11','ONCE'),('2','DOS')");
    // This is built and shown directly, not through the engine, so neither counter moves and no
    // handler is queued.
    Lib_FrmCons3Tree a;
    a.sql = "SELECT Codigo, Descripcion FROM CODIGOS";
    a.CheckBoxes = true;
    a.CampoDevuelto = "CODIGO";
    a.show();
    a.activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(&a));
    // The search box has focus as soon as the window is active.
    EXPECT_TRUE(a.CmbSearch[0]->hasFocus());
    QTest::keyClicks(a.CmbSearch[0], "on");
    // "on" matches ONCE, so node 11 becomes current.
    EXPECT_EQ(a.TreeV->currentItem(), a.Nodo("11"));
    // The Down key moves focus from the search box into the tree.
    QTest::keyClick(a.CmbSearch[0], Qt::Key_Down);
    EXPECT_TRUE(a.TreeV->hasFocus());
    QTest::keyClick(a.TreeV, Qt::Key_Space);
    EXPECT_EQ(a.Nodo("11")->checkState(0), Qt::Checked);
    QTest::keyClick(a.TreeV, Qt::Key_Return);
    EXPECT_EQ(a.result(), QDialog::Accepted);
    // Return accepts and Valores holds the ticked code.
    EXPECT_EQ(*a.Valores, QStringList({"11"}));

    a.show();
    QTest::keyClick(a.TreeV, Qt::Key_Escape);
    EXPECT_EQ(a.result(), QDialog::Rejected);
    // Escape rejects, and Valores is cleared, not kept from the earlier accept.
    EXPECT_FALSE(a.Valores);
}
