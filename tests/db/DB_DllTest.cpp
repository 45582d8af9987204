/*
 * Runs DB_Dll against SQLite files built by the tests. DbDll and DbDemo run both directly and
 * through the ODBC driver; DbDirecta runs directly only. DbDll's SetUp makes the NEGOCIO schema,
 * opens the shared gDBPrincipal on it and inserts two clients, so each DbDll case starts with
 * those two MA_CLIENTES rows and the MA_CUENTAS pair behind SS_MA_CUENTAS. The cases cover opening
 * and reopening, the administrator lookup, lookups by value type, table-name routing, per-instance
 * errors, maximum and minimum searches, schema checks and lost connections. Box answers are
 * scripted and checked through Mensajes.
 */
#include "DB_Dll.h"
#include "Programa.h"

#include "BaseDePrueba.h"
#include "Fixtures.h"
#include "Mensajes.h"
#include "Sentencias.h"
#include "Terminar.h"
#include "ValoresGlobales.h"

#include <gtest/gtest.h>

#include <QDir>
#include <QFile>

namespace {

// The SS_MA_CUENTAS view hides the 'RESERVADA' row. Reading through the view therefore gives one
// row and reading the table gives two, and the routing cases rely on those counts.
const QStringList kEsquema = {
    "CREATE TABLE TA_USUARIOS (nombre varchar(20), Administrador varchar(5))",
    "CREATE TABLE MA_CLIENTES (Codigo varchar(10) PRIMARY KEY, Nombre varchar(40), Fecha datetime, Saldo money)",
    "CREATE TABLE V_MA_ARTICULOS (idarticulo varchar(10))",
    "CREATE TABLE MA_CUENTAS (Codigo varchar(10))",
    "CREATE VIEW SS_MA_CUENTAS AS SELECT * FROM MA_CUENTAS WHERE Codigo <> 'RESERVADA'",
    "INSERT INTO MA_CUENTAS VALUES ('1101')",
    "INSERT INTO MA_CUENTAS VALUES ('RESERVADA')",
};

class DbDll : public BaseDePrueba {
protected:
    void SetUp() override
    {
        // The file is built before the open, since on the direct way a missing file is not
        // created.
        CrearBase("NEGOCIO", kEsquema);
        Abrir(*gDBPrincipal, "NEGOCIO");
        ASSERT_TRUE(gDBPrincipal->gOpenFlag);
        // Dates are stored as dd/mm/yyyy text and the doubled quote stores D'Ors; later cases look
        // up both.
        gDBPrincipal->EjecutaConsultaSQL(QString(
            "INSERT INTO MA_CLIENTES (Codigo, Nombre, Fecha, Saldo) VALUES ('1', 'D''Ors', '23/02/2021', 10.5)"));
        gDBPrincipal->EjecutaConsultaSQL(QString(
            "INSERT INTO MA_CLIENTES (Codigo, Nombre, Fecha, Saldo) VALUES ('2', 'Zeta', '01/03/2021', 200)"));
        // ASSERT stops the case on a broken setup instead of failing every later comparison.
        ASSERT_EQ(gDBPrincipal->gCnn.Errors().Count(), 0);
    }
};

} // namespace

TEST_P(DbDll, AbreConLaCadenaDelSistemaYReabre)
{
    DB_Dll& db = *gDBPrincipal;
    // Only the direct way has a string built by the system. The password holding ';' and '}'
    // appears in braces, with its '}' doubled.
    if (GetParam() == Via::Directa) {
        EXPECT_EQ(db.gConnString, "PROVIDER=SQLOLEDB;Server=sqlite:" + CarpetaPruebaActual() +
                                      ";Database =NEGOCIO;UId=ana;Pwd={p;w}}d};");
    }
    db.OpenServerADODB(false, 3, CadenaDe("NEGOCIO"));   // already open: closed once and opened again
    EXPECT_TRUE(db.gOpenFlag);
    EXPECT_EQ(db.gCnn.State(), ado::adStateOpen);
    EXPECT_TRUE(Mensajes::Preguntas().empty());

    // A database whose names hold "oracle" is no Oracle database.
    CrearBase("oracle_db", {"CREATE TABLE T (A varchar(1))"});
    DB_Dll otra;
    Abrir(otra, "oracle_db", false);
    ASSERT_TRUE(otra.gOpenFlag);
    EXPECT_EQ(otra.ORACLE_Dicc("SELECT TOP 1 * FROM T WHERE A = ''"), "SELECT TOP 1 * FROM T WHERE A = ''");
    QString consulta = "SELECT TOP 1 * FROM T WHERE A = ''";
    ado::Recordset rs;
    // AbrirRecordset takes the statement by reference and may rewrite it, which is why a named
    // variable is passed.
    otra.AbrirRecordset(consulta, rs);
    EXPECT_EQ(rs.State(), ado::adStateOpen);
}

TEST_P(DbDll, Administrador)
{
    DB_Dll& db = *gDBPrincipal;
    // The stored user ' ana ' matches the log-in 'ana' with its spaces trimmed. Only a value
    // reading as 1 ('1' or '1.0') marks an administrator; empty, '0', '2' or text do not.
    const struct { QString valor; bool admin; } casos[] = {
        {"1", true}, {"1.0", true}, {"", false}, {"0", false}, {"2", false}, {"abc", false}};
    for (const auto& c : casos) {
        db.EjecutaConsultaSQL(QString("DELETE FROM TA_USUARIOS"));
        db.EjecutaConsultaSQL(QString("INSERT INTO TA_USUARIOS VALUES (' ana ', ") + db.SQLValue(c.valor) + ")");
        // The flag is first set to the opposite value, so each reopen must overwrite it.
        db.gEsAdmin = !c.admin;
        db.OpenServerADODB(false, 3, CadenaDe("NEGOCIO"));
        EXPECT_EQ(db.gEsAdmin, c.admin) << c.valor.toStdString();
    }
    db.EjecutaConsultaSQL(QString("DELETE FROM TA_USUARIOS"));
    db.gEsAdmin = true;
    db.OpenServerADODB(false, 3, CadenaDe("NEGOCIO"));
    EXPECT_FALSE(db.gEsAdmin) << "no row";

    // A false fourth argument ends with the flag true. A false fifth argument also ends with it
    // true, even though the flag was cleared just before.
    db.OpenServerADODB(false, 3, CadenaDe("NEGOCIO"), false);
    EXPECT_TRUE(db.gEsAdmin) << "ValidaAdmin False";
    db.gEsAdmin = false;
    db.OpenServerADODB(false, 3, CadenaDe("NEGOCIO"), true, false);
    EXPECT_TRUE(db.gEsAdmin) << "MuestraError False skips the lookup";

    db.EjecutaConsultaSQL(QString("DROP TABLE TA_USUARIOS"));
    for (bool antes : {true, false}) {
        db.gEsAdmin = antes;
        db.OpenServerADODB(false, 3, CadenaDe("NEGOCIO"));
        EXPECT_EQ(db.gEsAdmin, antes) << "without TA_USUARIOS the flag stays";
    }
}

TEST_P(DbDll, BusquedasPorTipo)
{
    DB_Dll& db = *gDBPrincipal;
    // Each result is computed while the table is built and checked in the loop below. The code
    // given with a value picks how it is compared: 7 in the date cases, 5 in the number cases, and
    // 8 with a free condition, which may or may not start with WHERE. ExisteEnTabla trims the
    // value; ExisteEnTablaST does not.
    const struct { const char* nombre; bool obtenido, esperado; } existencias[] = {
        {"texto recortado", db.ExisteEnTabla("MA_CLIENTES", " 1 "), true},
        {"apostrofo", db.ExisteEnTabla("MA_CLIENTES", "D'Ors", "Nombre"), true},
        {"fecha", db.ExisteEnTabla("MA_CLIENTES", " 23/02/2021 ", "Fecha", nullptr, 7), true},
        {"fecha ausente", db.ExisteEnTabla("MA_CLIENTES", "24/02/2021", "Fecha", nullptr, 7), false},
        {"numero", db.ExisteEnTabla("MA_CLIENTES", "10.5", "Saldo", nullptr, 5), true},
        {"numero ausente", db.ExisteEnTabla("MA_CLIENTES", "11", "Saldo", nullptr, 5), false},
        {"otro", db.ExisteEnTabla("MA_CLIENTES", "200", "Saldo", nullptr, 11), true},
        {"condicion", db.ExisteEnTabla("MA_CLIENTES", "", "", nullptr, 8, "Nombre = 'Zeta'"), true},
        {"condicion con WHERE", db.ExisteEnTabla("MA_CLIENTES", "", "", nullptr, 8, " WHERE Codigo = '3'"), false},
        {"ST sin recortar", db.ExisteEnTablaST("MA_CLIENTES", " 1 "), false},
        {"ST exacto", db.ExisteEnTablaST("MA_CLIENTES", "1"), true},
        {"ST fecha", db.ExisteEnTablaST("MA_CLIENTES", "01/03/2021", "Fecha", nullptr, 7), true},
    };
    for (const auto& c : existencias)
        EXPECT_EQ(c.obtenido, c.esperado) << c.nombre;

    // DatosTabla returns the named field of a matching row, or an empty value when no row matches.
    // A false seventh argument turns off trimming, and an extra condition further restricts the
    // match.
    const struct { const char* nombre; Valor obtenido; QString esperado; } datos[] = {
        {"texto", db.DatosTabla("MA_CLIENTES", " 1 ", "Nombre"), "D'Ors"},
        {"sin recortar", db.DatosTabla("MA_CLIENTES", " 1 ", "Nombre", "Codigo", 8, "", false), ""},
        {"fecha", db.DatosTabla("MA_CLIENTES", "23/02/2021", "Codigo", "Fecha", 7), "1"},
        {"condicion AND", db.DatosTabla("MA_CLIENTES", "2", "Nombre", "Codigo", 8, "Saldo > 100"), "Zeta"},
        {"condicion que excluye", db.DatosTabla("MA_CLIENTES", "1", "Nombre", "Codigo", 8, "Saldo > 100"), ""},
        {"numero", db.DatosTabla("MA_CLIENTES", "200", "Codigo", "Saldo", 3), "2"},
    };
    for (const auto& c : datos)
        EXPECT_EQ(c.obtenido.Texto(), c.esperado) << c.nombre;

    ado::Recordset rs;
    // When a recordset pointer is given, the matching row is left open in it for the caller to
    // read.
    EXPECT_TRUE(db.ExisteEnTabla("MA_CLIENTES", "2", "Codigo", &rs));
    EXPECT_EQ(rs.Fields("Nombre").Value().Texto(), "Zeta");
    EXPECT_TRUE(Mensajes::Preguntas().empty());
}

TEST_P(DbDll, FallosDeBusqueda)
{
    DB_Dll& db = *gDBPrincipal;
    Mensajes::Responder(vbAbort);   // the open's own box; DatosTabla then says nothing
    EXPECT_EQ(db.DatosTabla("NO_EXISTE", "1", "Nombre", "Codigo", 8, "", true, true).Texto(), "");
    ASSERT_EQ(Mensajes::Preguntas().size(), 1u);
    EXPECT_TRUE(Mensajes::Preguntas()[0].titulo.endsWith("AbrirRecordset Aviso al operador!!! - 5 "));

    // ExisteEnTabla's failure raises a single box with its own title and style, so the count grows
    // by one.
    Mensajes::Responder(vbAbort);
    EXPECT_FALSE(db.ExisteEnTabla("NO_EXISTE", "1"));
    ASSERT_EQ(Mensajes::Preguntas().size(), 2u);
    EXPECT_EQ(Mensajes::Preguntas()[1].titulo, "Aviso al Operador");
    EXPECT_EQ(Mensajes::Preguntas()[1].estilo, vbAbortRetryIgnore + vbCritical);
}

TEST_P(DbDll, EnrutadoAlAbrirYMarcaAlEjecutar)
{
    DB_Dll& db = *gDBPrincipal;
    db.gEsAdmin = false;
    gConfidencialidad = false;
    // For a non-administrator, AbrirRecordset rewrites MA_CUENTAS to SS_MA_CUENTAS in the caller's
    // string and reads one row. An administrator reads the table's two rows.
    QString sql = "SELECT * FROM MA_CUENTAS";
    ado::Recordset rs;
    db.AbrirRecordset(sql, rs);
    EXPECT_EQ(sql, "SELECT * FROM SS_MA_CUENTAS");
    EXPECT_EQ(rs.RecordCount(), 1);
    db.gEsAdmin = true;
    EXPECT_EQ(db.AbrirRecordset(QString("SELECT * FROM MA_CUENTAS")).RecordCount(), 2);

    db.gEsAdmin = false;
    // The @Admin_ marker is stripped even for a non-administrator. The count of affected rows
    // comes back through the pointer.
    QString insert = "INSERT INTO @Admin_MA_CUENTAS (Codigo) VALUES ('2')";
    long filas = 0;
    db.EjecutaConsultaSQL(insert, &filas);
    EXPECT_EQ(insert, "INSERT INTO MA_CUENTAS (Codigo) VALUES ('2')");
    EXPECT_EQ(filas, 1);
    EXPECT_EQ(db.gCnn.Errors().Count(), 0);

    // Values bound to the ? markers reach the row unchanged, quote and semicolon included.
    QString conValores = "UPDATE MA_CLIENTES SET Nombre = ? WHERE Codigo = ?";
    db.EjecutaConsultaSQL(conValores, std::vector<Valor>{Valor("x;y'z"), Valor("2")}, &filas);
    EXPECT_EQ(filas, 1);
    EXPECT_EQ(db.DatosTabla("MA_CLIENTES", "2", "Nombre").Texto(), "x;y'z");
}

TEST_P(DbDll, ConsultaPreparadaSeRuteaYFallaSinAvisar)
{
    DB_Dll& db = *gDBPrincipal;
    db.gEsAdmin = false;
    gConfidencialidad = false;
    // The prepared query keeps the routed text, and each run with new values inserts one row.
    const DB_Dll::ConsultaPreparada alta =
        db.PrepararConsultaSQL(QString("INSERT INTO @Admin_MA_CUENTAS (Codigo) VALUES (?)"));
    EXPECT_EQ(alta.ruteada, "INSERT INTO MA_CUENTAS (Codigo) VALUES (?)");
    long filas = 0;
    for (const char* codigo : {"7", "8"}) {
        db.EjecutaConsultaSQL(alta, {Valor(codigo)}, &filas);
        EXPECT_EQ(filas, 1);
        EXPECT_EQ(db.gCnn.Errors().Count(), 0);
    }
    db.gEsAdmin = true;
    EXPECT_TRUE(db.ExisteEnTabla("MA_CUENTAS", "8"));

    // A refused run is told by Errors only, as EjecutaConsultaSQL tells it, also once closed.
    const DB_Dll::ConsultaPreparada cliente = db.PrepararConsultaSQL(QString("INSERT INTO MA_CLIENTES (Codigo) VALUES (?)"));
    // Code '1' is already in MA_CLIENTES, so this run fails with native error 2627.
    db.EjecutaConsultaSQL(cliente, {Valor("1")});
    ASSERT_GT(db.gCnn.Errors().Count(), 0);
    EXPECT_EQ(db.gCnn.Errors().Item(0).NativeError, 2627);
    db.gCnn.Close();
    db.EjecutaConsultaSQL(cliente, {Valor("9")});
    EXPECT_GT(db.gCnn.Errors().Count(), 0);
    EXPECT_TRUE(Mensajes::Preguntas().empty());
}

TEST_P(DbDll, CierraRecordsetConEdicionPendiente)
{
    DB_Dll& db = *gDBPrincipal;
    // The recordset is opened dynamic and optimistic so that AddNew is allowed. CierraRecordset
    // must drop the unsaved new row, as the lookup for '9' afterwards shows.
    QString sql = "SELECT * FROM MA_CLIENTES";
    ado::Recordset rs;
    db.AbrirRecordset(sql, rs, nullptr, ado::adOpenDynamic, ado::adLockOptimistic);
    rs.AddNew();
    rs.Fields("Codigo").SetValue(Valor("9"));
    db.CierraRecordset(rs);
    EXPECT_EQ(rs.State(), ado::adStateClosed);
    EXPECT_FALSE(db.ExisteEnTabla("MA_CLIENTES", "9"));
    db.CierraRecordset(rs);   // closed already: nothing
    EXPECT_TRUE(Mensajes::Preguntas().empty());
}

TEST_P(DbDll, ErroresPorInstancia)
{
    // A second shared instance on its own file shows that each DB_Dll keeps its own Errors
    // collection, and that a successful run empties it.
    CrearBase("ESTADISTICAS", {"CREATE TABLE T (A int PRIMARY KEY)"});
    Abrir(*gDBEstadisticas, "ESTADISTICAS", false);
    ASSERT_TRUE(gDBEstadisticas->gOpenFlag);

    gDBEstadisticas->EjecutaConsultaSQL(QString("INSERT INTO NO_EXISTE VALUES (1)"));
    EXPECT_GT(gDBEstadisticas->gCnn.Errors().Count(), 0);
    EXPECT_EQ(gDBPrincipal->gCnn.Errors().Count(), 0);
    gDBEstadisticas->EjecutaConsultaSQL(QString("INSERT INTO T VALUES (1)"));
    EXPECT_EQ(gDBEstadisticas->gCnn.Errors().Count(), 0);
    // The repeated key gives native error 2627 on this instance only.
    gDBEstadisticas->EjecutaConsultaSQL(QString("INSERT INTO T VALUES (1)"));
    ASSERT_GT(gDBEstadisticas->gCnn.Errors().Count(), 0);
    EXPECT_EQ(gDBEstadisticas->gCnn.Errors().Item(0).NativeError, 2627);

    // A statement on a closed connection must not read as run.
    gDBEstadisticas->gCnn.Close();
    gDBEstadisticas->EjecutaConsultaSQL(QString("INSERT INTO T VALUES (2)"));
    EXPECT_GT(gDBEstadisticas->gCnn.Errors().Count(), 0);
    EXPECT_TRUE(Mensajes::Preguntas().empty());

    // The remote form shows what the provider errors do not already explain.
    QString remota = "INSERT INTO T VALUES (2)";
    Mensajes::Responder(vbOK);
    // EjecutaConsultaRSQL shows a critical box for the failed insert. The BEGIN TRANSACTION form
    // adds no box, so the count stays at one.
    gDBEstadisticas->EjecutaConsultaRSQL(remota);
    ASSERT_EQ(Mensajes::Preguntas().size(), 1u);
    EXPECT_EQ(Mensajes::Preguntas()[0].titulo, "Aviso al operador!!!");
    EXPECT_EQ(Mensajes::Preguntas()[0].estilo, vbCritical);
    remota = "BEGIN TRANSACTION INSERT INTO T VALUES (2)";
    gDBEstadisticas->EjecutaConsultaRSQL(remota);
    EXPECT_EQ(Mensajes::Preguntas().size(), 1u);
}

TEST_P(DbDll, MaximosYMinimos)
{
    DB_Dll& db = *gDBPrincipal;
    // An empty table gives 0. Otherwise the result is the highest code read as a number; the
    // condition 'Saldo < 100' leaves only code 1.
    EXPECT_EQ(db.BuscaUltimoCodigo("V_MA_ARTICULOS", "idarticulo").Doble(), 0);
    EXPECT_EQ(db.BuscaUltimoCodigo("MA_CLIENTES", "Codigo").Doble(), 2);
    EXPECT_EQ(db.BuscaUltimoCodigo("MA_CLIENTES", "Codigo", 8, "Saldo < 100").Doble(), 1);
    EXPECT_EQ(db.BuscaMinimo("MA_CLIENTES", "Saldo").Doble(), 10.5);
    // With the date code the result is a date: the later of 23/02/2021 and 01/03/2021.
    EXPECT_EQ(db.BuscaMaximo("MA_CLIENTES", "Fecha", 7).Fecha().date(), QDate(2021, 3, 1));

    db.EjecutaConsultaSQL(QString("INSERT INTO V_MA_ARTICULOS VALUES ('0999')"));
    db.EjecutaConsultaSQL(QString("INSERT INTO V_MA_ARTICULOS VALUES (' 12')"));
    // BuscaMaximo adds a condition excluding codes whose first trimmed character is '0' and
    // returns it through the pointer. So '0999' is skipped and ' 12' gives 12; an existing
    // condition is joined to it with ' and '.
    QString condicion;
    EXPECT_EQ(db.BuscaMaximo("v_ma_articulos", "idarticulo", Valor(), &condicion).Doble(), 12);
    EXPECT_EQ(condicion, " substring(ltrim(idarticulo),1,1)<>'0'");
    db.EjecutaConsultaSQL(QString("DELETE FROM V_MA_ARTICULOS WHERE idarticulo = ' 12'"));
    condicion = "idarticulo <> 'X'";
    // With ' 12' deleted only '0999' remains, and the condition excludes it, so the result is 0.
    EXPECT_EQ(db.BuscaMaximo("V_MA_ARTICULOS", "idarticulo", Valor(), &condicion).Doble(), 0);   // one more run only
    EXPECT_EQ(condicion, "idarticulo <> 'X' and substring(ltrim(idarticulo),1,1)<>'0'");
}

TEST_P(DbDll, Esquema)
{
    DB_Dll& db = *gDBPrincipal;
    // Table and field names match regardless of case and surrounding spaces, and views count as
    // tables.
    EXPECT_TRUE(db.ExisteTablaDB(" ma_clientes "));
    EXPECT_TRUE(db.ExisteTablaDB("SS_MA_CUENTAS"));
    EXPECT_FALSE(db.ExisteTablaDB("MA_CLIENTE"));
    EXPECT_TRUE(db.ExisteCampoDB("MA_CLIENTES", " nombre "));
    EXPECT_FALSE(db.ExisteCampoDB("MA_CLIENTES", "Telefono"));

    // VerCampoDB adds the missing field with the given type and default, so the existing row reads
    // '-'. For a missing table it still returns true and creates nothing.
    EXPECT_TRUE(db.VerCampoDB("MA_CLIENTES", "Telefono", true, "varchar(20)", true, Valor("'-'")));
    EXPECT_EQ(db.gCnn.Errors().Count(), 0);
    EXPECT_TRUE(db.ExisteCampoDB("MA_CLIENTES", "Telefono"));
    EXPECT_EQ(db.DatosTabla("MA_CLIENTES", "1", "Telefono").Texto(), "-");
    EXPECT_TRUE(db.VerCampoDB("NO_EXISTE", "X", true, "int", true));
    EXPECT_FALSE(db.ExisteTablaDB("NO_EXISTE"));
}

// Each DbDll case runs once per way; NombreVia names the instances.
INSTANTIATE_TEST_SUITE_P(Vias, DbDll, ::testing::Values(Via::Directa, Via::Odbc), NombreVia);

// ---- The direct back end only: a missing SQLite file is never created there (the ODBC
// driver would create it), and a reopen with the main connection's log-in reaches the same file.

class DbDirecta : public BaseDePrueba {};

TEST_P(DbDirecta, ArchivoFaltanteNoAbre)
{
    // In every mode the open fails and no file appears. Only scripted mode with display on shows
    // the Yes/No box, which is answered No.
    const QString archivo = QDir(CarpetaPruebaActual()).filePath("FALTA.db");
    const struct { const char* nombre; bool muestra; Mensajes::Modo modo; } casos[] = {
        {"silencioso", false, Mensajes::Modo::Guion},
        {"caja, No", true, Mensajes::Modo::Guion},
        {"desatendido", true, Mensajes::Modo::Desatendido},
    };
    gDBPrincipal->gServidor = "PRINCIPAL";   // the hints name the main connection's data
    gDBPrincipal->gUsuario = "jefe";
    FijarNombrePrograma("Sucursal");
    for (const auto& c : casos) {
        DB_Dll db;
        Mensajes::FijarModo(c.modo);
        if (c.muestra && c.modo == Mensajes::Modo::Guion)
            Mensajes::Responder(vbNo);
        db.gServidor = "sqlite:" + CarpetaPruebaActual();
        db.gDBName = "FALTA";
        db.gUsuario = "ana";
        db.OpenServerADODB(false, 3, "", true, c.muestra);
        EXPECT_FALSE(db.gOpenFlag) << c.nombre;
        EXPECT_FALSE(QFile::exists(archivo)) << c.nombre;
        if (c.muestra && c.modo == Mensajes::Modo::Guion) {
            ASSERT_EQ(db.gCnn.Errors().Count(), 1);
            const ado::Error& e = db.gCnn.Errors().Item(0);
            // The box text is built from the single connection error plus the program name and the
            // main connection's server and user.
            EXPECT_EQ(Mensajes::Preguntas().back().texto,
                      MensajeErrorConexion(e.SQLState, e.Number, e.Description, e.NativeError,
                                           NombrePrograma(), "PRINCIPAL", "jefe"));
        }
    }
    // The scripted box, once, with the main connection's hints.
    ASSERT_EQ(Mensajes::Preguntas().size(), 1u);
    const Mensajes::Pregunta& p = Mensajes::Preguntas()[0];
    EXPECT_EQ(p.titulo, " Error de Conexion a Base de Datos");
    EXPECT_EQ(p.estilo, vbYesNo + vbCritical);
    EXPECT_TRUE(p.texto.startsWith(" Estado de Sql: "));
    EXPECT_TRUE(p.texto.contains("\rNumero de Error: -2147467259\r"));
    EXPECT_TRUE(p.texto.contains("Nombre de Proceso: Sucursal\r"));
    EXPECT_TRUE(p.texto.endsWith("\r\n\r\n\r\n - Desea Intentarlo Nuevamente??? "));
    // The connection failure is also written to the QLERR.LOG in the TEMP folder.
    EXPECT_TRUE(LeerArchivo(QDir(qEnvironmentVariable("TEMP")).filePath("QLERR.LOG")).contains("Error de Conexion"));
}

TEST_P(DbDirecta, DialogoDeConexion)
{
    DB_Dll db;
    db.gServidor = "srv";
    db.gDBName = "XE";
    db.OpenServerADODB(true);   // no dialog installed: cancelled
    EXPECT_FALSE(db.gOpenFlag);
    EXPECT_EQ(db.gCnn.State(), ado::adStateClosed);

    DB_Dll::DatosConexion visto;
    // The hook sees the members as they stand and may change them. Returning true with platform 1
    // makes the connection an Oracle one, with '#' before the server and the Oracle provider
    // string.
    DB_Dll::PedirDatosConexion = [&](DB_Dll::DatosConexion& d) {
        visto = d;
        d.usuario = "u";
        d.clave = "c";
        d.plataforma = 1;
        return true;
    };
    // The given string is replaced by one built from the dialog's answers.
    db.OpenServerADODB(true, 3, "PROVIDER=SQLOLEDB;Server=x;", true, false);
    EXPECT_EQ(visto.servidor, "srv");
    EXPECT_EQ(db.gServidor, "#srv");
    EXPECT_EQ(db.gProveedor, "OraOLEDB.Oracle.1");
    EXPECT_EQ(db.gConnString, "Provider=OraOLEDB.Oracle.1;Data Source=XE;User Id=u;Password=c;");
    EXPECT_FALSE(db.gOpenFlag);   // no Oracle here

    Mensajes::FijarModo(Mensajes::Modo::Desatendido);
    db.OpenServerADODB(true);   // nobody to answer the dialog
    EXPECT_FALSE(db.gOpenFlag);
}

TEST_P(DbDll, ConexionPerdidaSeRecupera)
{
    DB_Dll& db = *gDBPrincipal;
    db.gCnn.Close();   // the connection dropped under the instance
    // The lost connection raises one box from AbrirRecordset. Retry reconnects and reads through
    // the view, and the reconnected instance has a command timeout of 5.
    Mensajes::Responder(vbRetry);
    ado::Recordset rs = db.AbrirRecordset(QString("SELECT * FROM MA_CUENTAS"));
    ASSERT_EQ(rs.State(), ado::adStateOpen);
    EXPECT_EQ(rs.RecordCount(), 1);   // read through the restricted view
    EXPECT_TRUE(db.gOpenFlag);
    EXPECT_EQ(db.gCnn.CommandTimeout(), 5);
    ASSERT_EQ(Mensajes::Preguntas().size(), 1u);
    EXPECT_TRUE(Mensajes::Preguntas()[0].titulo.endsWith(" - AbrirRecordset Aviso al operador!!! - 5 "));
}

TEST_P(DbDirecta, ConexionPerdidaTerminaElPrograma)
{
    CrearBase("NEGOCIO", kEsquema);
    // Runs twice, scripted and unattended. The file is moved away so the reconnect cannot reach
    // it. The replacement terminate hook records the exit code, and the ProgramaTerminado throw
    // ends AbrirRecordset.
    for (bool desatendido : {false, true}) {
        Abrir(*gDBPrincipal, "NEGOCIO");
        ASSERT_TRUE(gDBPrincipal->gOpenFlag);
        gDBPrincipal->gCnn.Close();
        const QString archivo = QDir(CarpetaPruebaActual()).filePath("NEGOCIO.db");
        const QString aparte = archivo + ".aparte";
        ASSERT_TRUE(QFile::rename(archivo, aparte));
        if (desatendido)
            Mensajes::FijarModo(Mensajes::Modo::Desatendido);
        else
            for (int r : {vbYes, vbYes, vbNo})
                Mensajes::Responder(r);
        int codigo = -1;
        auto previo = ReemplazarTerminarPrograma([&](int c) { codigo = c; });
        EXPECT_THROW(gDBPrincipal->AbrirRecordset(QString("SELECT * FROM MA_CLIENTES")), ProgramaTerminado);
        // The previous hook is put back before the checks, so a failed ASSERT below cannot leave
        // the replacement installed.
        ReemplazarTerminarPrograma(previo);
        EXPECT_EQ(codigo, 1);
        EXPECT_FALSE(gDBPrincipal->gOpenFlag);
        EXPECT_TRUE(LeerArchivo(QDir(CarpetaPruebaActual()).filePath("QLERR.LOG")).contains("Rutina: - AbrirRecordset"));
        if (desatendido) {
            const QByteArray log = LeerArchivo(QDir(qEnvironmentVariable("TEMP")).filePath("QLERR.LOG"));
            EXPECT_EQ(log.count("Se perdio la conexion"), 4) << log.toStdString();
            EXPECT_EQ(log.count("Respondi\xf3 : S\xed"), 3);
        } else {
            ASSERT_EQ(Mensajes::Preguntas().size(), 3u);
            EXPECT_EQ(Mensajes::Preguntas()[0].titulo, "AVISO AL OPERADOR");
            EXPECT_EQ(Mensajes::Preguntas()[0].texto, MensajeConexionPerdida("NEGOCIO", gDBPrincipal->gServidor));
        }
        // The file is restored and the shared instance released so that the second pass opens
        // afresh.
        ASSERT_TRUE(QFile::rename(aparte, archivo));
        gDBPrincipal.Liberar();
    }
}

INSTANTIATE_TEST_SUITE_P(Vias, DbDirecta, ::testing::Values(Via::Directa), NombreVia);

// ---- The lookups on the demo business database, both ways.

class DbDemo : public BaseDePrueba {
protected:
    void SetUp() override
    {
        // CrearBasesDemo fills a 'datos' subfolder, and AbrirComo opens SUCURSAL1 there as the
        // given user.
        datos_ = QDir(CarpetaPruebaActual()).filePath("datos");
        ASSERT_TRUE(CrearBasesDemo(datos_));
    }

    void AbrirComo(const QString& usuario)
    {
        AbrirBaseSqlite(*gDBPrincipal, datos_, "SUCURSAL1", GetParam(), {.usuario = usuario});
    }

    QString datos_;
};

TEST_P(DbDemo, BusquedasSobreLaBaseDeDemostracion)
{
    // The user decides gEsAdmin: VENDEDOR is not an administrator, admin is.
    AbrirComo("VENDEDOR");
    ASSERT_TRUE(gDBPrincipal->gOpenFlag);
    EXPECT_FALSE(gDBPrincipal->gEsAdmin);
    AbrirComo("admin");
    EXPECT_TRUE(gDBPrincipal->gEsAdmin);

    DB_Dll& db = *gDBPrincipal;
    EXPECT_TRUE(db.ExisteEnTabla("MA_CLIENTES", "1.1.3.01.0002"));
    // Non-ASCII text and an apostrophe must work both in the lookup and in the value read back.
    EXPECT_TRUE(db.ExisteEnTabla("MA_CLIENTES", "O'Brien Ñandú S.R.L.", "Razon_Social"));
    EXPECT_TRUE(db.ExisteEnTabla("V_MV_CPTE", "01/11/2026", "FECHA", nullptr, 7));
    EXPECT_FALSE(db.ExisteEnTabla("V_MV_CPTE", "01/11/1999", "FECHA", nullptr, 7));
    EXPECT_TRUE(db.ExisteEnTabla("V_MA_ARTICULOS", "4100", "COSTO", nullptr, 5));
    EXPECT_TRUE(db.ExisteEnTablaST("MA_CLIENTES", "", "", nullptr, 8, "Codigo_sucursal = '   1'"));
    EXPECT_EQ(db.DatosTabla("MA_CLIENTES", " 1.1.3.01.0002 ", "Razon_Social").Texto(), "O'Brien Ñandú S.R.L.");
    EXPECT_EQ(db.DatosTabla("TA_USUARIOS", "ADMIN", "GRUPO", "NOMBRE", 8, "SISTEMA = 'KR482VD'").Texto(),
              "ADMINISTRADORES");
    EXPECT_EQ(db.DatosTabla("V_MV_CPTE", "01/11/2026", "FECHA", "FECHA", 7).Texto(), "01/11/2026");
    EXPECT_EQ(db.BuscaMaximo("V_MA_ARTICULOS", "IDARTICULO").Doble(), 1040);
    // A condition that no row meets gives 0.
    EXPECT_EQ(db.BuscaUltimoCodigo("V_MA_ARTICULOS", "ID", 8, "COSTO > 1000000").Doble(), 0);

    db.gEsAdmin = false;
    // Routing rewrites only the table name and keeps the WHERE clause.
    QString sql = "SELECT * FROM MA_CUENTAS WHERE TipoVista = 'CL'";
    ado::Recordset rs;
    db.AbrirRecordset(sql, rs);
    EXPECT_EQ(sql, "SELECT * FROM SS_MA_CUENTAS WHERE TipoVista = 'CL'");
    EXPECT_GT(rs.RecordCount(), 0);
    EXPECT_TRUE(Mensajes::Preguntas().empty());
}

INSTANTIATE_TEST_SUITE_P(Vias, DbDemo, ::testing::Values(Via::Directa, Via::Odbc), NombreVia);

TEST_P(DbDirecta, ArchivoJet)
{
    // The Jet provider is given a missing .mdb. The path request is answered with the SQLite file
    // made above, and the open uses that path with an empty password.
    const QString archivo = CrearBase("LOCAL", {"CREATE TABLE T (A int)"});
    DB_Dll db;
    db.gProveedor = db.pJETOLEDB40();
    db.gDBName = QDir(CarpetaPruebaActual()).filePath("FALTA.mdb");
    db.gUsuario = "admin";
    Mensajes::ResponderRuta(archivo);   // the missing file is asked for again
    db.OpenLocalADODB();
    EXPECT_EQ(db.gCnn.State(), ado::adStateOpen);
    EXPECT_EQ(db.gConnString, "PROVIDER=Microsoft.Jet.OLEDB.4.0;Data Source =" + archivo + ";User Id=admin;Password=;");
    EXPECT_FALSE(db.gOpenFlag);   // only the server open sets it
    ASSERT_EQ(Mensajes::Preguntas().size(), 1u);
    EXPECT_EQ(Mensajes::Preguntas()[0].titulo, "Buscar Base de Datos");

    DB_Dll otra;
    otra.gProveedor = otra.pJETOLEDB40();
    Mensajes::ResponderRuta("");   // blank name, dialog cancelled: nothing opened
    otra.OpenLocalADODB();
    EXPECT_EQ(otra.gCnn.State(), ado::adStateClosed);
    EXPECT_TRUE(otra.gConnString.isEmpty());
}

TEST_P(DbDirecta, ReconexionFallidaNoDejaLaMarca)
{
    CrearBase("NEGOCIO", kEsquema);
    Abrir(*gDBPrincipal, "NEGOCIO");
    DB_Dll& db = *gDBPrincipal;
    db.gCnn.Close();
    db.gCnn.SetConnectionString("PROVIDER=Nada;Data Source=x;");   // fails with an error of its own
    Mensajes::Responder(vbIgnore);   // go on past the failed open
    // With the connection closed and a provider that cannot open, ReintentaConectar shows the
    // AbrirRecordset box once. After Ignore it leaves gOpenFlag false.
    db.ReintentaConectar();
    EXPECT_FALSE(db.gOpenFlag);
    ASSERT_EQ(Mensajes::Preguntas().size(), 1u);
    EXPECT_TRUE(Mensajes::Preguntas()[0].titulo.endsWith(" - AbrirRecordset Aviso al operador!!! - 5 "));

    db.gCnn.SetConnectionString("PROVIDER=SQLOLEDB;Server=sqlite:" + CarpetaPruebaActual() + ";Database =FALTA;");
    db.ReintentaConectar();   // an unreachable server: silent
    EXPECT_FALSE(db.gOpenFlag);
    EXPECT_EQ(Mensajes::Preguntas().size(), 1u);
}

TEST_P(DbDirecta, SiEnElDiagnosticoVuelveAlDialogo)
{
    CrearBase("NEGOCIO", kEsquema);
    DB_Dll& db = *gDBPrincipal;
    db.gServidor = "sqlite:" + CarpetaPruebaActual();
    db.gDBName = "FALTA";
    db.gUsuario = "ana";
    QStringList pedidas;
    // The hook records the database it was offered and answers with the lower-case name, which
    // still reaches NEGOCIO.db.
    DB_Dll::PedirDatosConexion = [&](DB_Dll::DatosConexion& d) {
        pedidas << d.base;
        d.base = "negocio";   // the file name in any case
        return true;
    };
    // The failed open's diagnostic box is answered Yes, which goes back to the dialog once. The
    // reopen then succeeds with SQLOLEDB.
    Mensajes::Responder(vbYes);
    db.OpenServerADODB();
    EXPECT_TRUE(db.gOpenFlag);
    EXPECT_EQ(db.gCnn.State(), ado::adStateOpen);
    EXPECT_EQ(pedidas, QStringList({"FALTA"}));
    EXPECT_EQ(db.gProveedor, "SQLOLEDB");
    EXPECT_TRUE(db.gConnString.contains("Database =negocio;"));
    EXPECT_EQ(Mensajes::Preguntas().size(), 1u);
}
