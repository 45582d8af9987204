// The layer over a real database, the same cases on both back ends: SQLite through its C API
// and the SQLite ODBC driver through unixODBC.
#include "Command.h"
#include "Connection.h"
#include "Esperas.h"
#include "Recordset.h"
#include "Tipos.h"

#include <BasesPrueba.h>
#include <DiscoChico.h>
#include <ErrorVB.h>
#include <Fixtures.h>

#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QTemporaryDir>

#include <gtest/gtest.h>
#include <sqlite3.h>

#include <chrono>
#include <optional>
#include <thread>

using namespace ado;

namespace {

const char* const kEsquema = R"(
CREATE TABLE MA_RUBROS (IDRUBRO varchar(4) COLLATE SQLSERVER NOT NULL PRIMARY KEY,
                        DESCRIPCION nvarchar(20) COLLATE SQLSERVER);
CREATE TABLE MA_ARTICULOS (
    IDARTICULO varchar(4) COLLATE SQLSERVER NOT NULL PRIMARY KEY,
    DESCRIPCION nvarchar(20) COLLATE SQLSERVER NOT NULL,
    IDRUBRO varchar(4) COLLATE SQLSERVER REFERENCES MA_RUBROS(IDRUBRO),
    ACTIVO bit, STOCK int, PRECIO money, COSTO decimal(12,2), ALTA datetime,
    NOTAS text COLLATE SQLSERVER, UNIDAD char(3) COLLATE SQLSERVER,
    TRANSMISION int DEFAULT 0);
CREATE TABLE AUX_ERR (id INTEGER PRIMARY KEY AUTOINCREMENT, Proceso varchar(50) COLLATE SQLSERVER,
                      Error int, Descripcion varchar(255) COLLATE SQLSERVER, PC varchar(20) DEFAULT 'PC1');
CREATE TABLE PROCEDIMIENTOS (NOMBRE varchar(100) COLLATE SQLSERVER PRIMARY KEY, CUERPO text);
INSERT INTO MA_RUBROS VALUES ('R1', 'Almacén'), ('R2', 'Niños');
INSERT INTO MA_ARTICULOS VALUES ('A1', 'Café', 'R1', 1, 10, 12.5, 3.25, '2021-02-23 00:00:00', NULL, 'UN', 0),
                                ('A2', 'Té', 'R1', 0, 0, 1.1, 0.5, '2021-11-05 10:30:00', 'x', 'KG', 0),
                                ('A3', 'Señal', 'R2', 1, 5, 7, 1, '2020-12-31 23:59:59', NULL, 'UN', 3);
INSERT INTO PROCEDIMIENTOS VALUES ('sp_Marcar', 'UPDATE MA_ARTICULOS SET TRANSMISION = ?2 WHERE IDARTICULO = ?1; '
  || '/* ; DELETE FROM MA_ARTICULOS; */ -- y; DELETE FROM MA_ARTICULOS' || char(13)
  || 'SELECT COUNT(*) AS N FROM MA_ARTICULOS WHERE TRANSMISION = ?2');
)";

// Via::Directa is the SQLite C API here: the layer's own back end, no DB_Dll above it.
class BaseDeDatos : public ::testing::TestWithParam<Via> {
protected:
    void SetUp() override
    {
        ASSERT_TRUE(dir_.isValid());
        archivo_ = dir_.filePath("prueba.db");
        ASSERT_EQ(BaseSqlite(archivo_).Ejecutar(QString::fromUtf8(kEsquema)), QString());
        cn_.Open(Cadena());
    }

    QString Cadena() const
    {
        if (GetParam() == Via::Directa)
            return "Provider=SQLOLEDB;Server=sqlite:" + dir_.path() + ";Database =PRUEBA;UId=sa;Pwd=;";
        return CadenaOdbcSqlite(archivo_);
    }

    long Contar(const QString& where = {})
    {
        Recordset rs = cn_.Execute("SELECT COUNT(*) AS N FROM MA_ARTICULOS" + where);
        return long(rs.Fields("N").Value().Entero());
    }

    QTemporaryDir dir_;
    QString archivo_;
    Connection cn_;
};

// The error raised is the collection's first entry.
long FallaCon(Connection& cn, const QString& sql)
{
    try {
        cn.Execute(sql);
    } catch (const ErrorVB& e) {
        EXPECT_GE(cn.Errors().Count(), 1);
        if (cn.Errors().Count() > 0) {
            EXPECT_EQ(e.Numero(), cn.Errors()[0].Number);
            EXPECT_EQ(e.CodigoNativo(), cn.Errors()[0].NativeError);
        }
        return e.Numero();
    }
    ADD_FAILURE() << "no error: " << sql.toStdString();
    return 0;
}

} // namespace

TEST_P(BaseDeDatos, ErroresDescribenLaUltimaOperacion)
{
    const struct {
        const char* sql;
        long numero;
        long nativo;
        const char* estado;
    } casos[] = {
        {"INSERT INTO MA_RUBROS (IDRUBRO) VALUES ('R1')", err::ViolacionIntegridad, 2627, "23000"},
        {"INSERT INTO MA_ARTICULOS (IDARTICULO, DESCRIPCION, IDRUBRO) VALUES ('B1', 'x', 'NO')",
         err::ViolacionIntegridad, 547, "23000"},
        {"INSERT INTO MA_ARTICULOS (IDARTICULO) VALUES ('B2')", err::ViolacionIntegridad, 515, "23000"},
        {"SELECT * FROM NO_EXISTE", err::TablaNoExiste, 208, "42S02"},
        {"SELEC * FROM MA_RUBROS", err::ErroresEnComando, 102, "42000"},
    };
    for (const auto& c : casos) {
        SCOPED_TRACE(c.sql);
        EXPECT_EQ(FallaCon(cn_, QString::fromUtf8(c.sql)), c.numero);
        ASSERT_EQ(cn_.Errors().Count(), 1);
        EXPECT_EQ(cn_.Errors()[0].NativeError, c.nativo);
        EXPECT_EQ(cn_.Errors()[0].SQLState, c.estado);
        EXPECT_FALSE(cn_.Errors()[0].Description.isEmpty());
        if (c.nativo == 547) {   // the importer repairs a conflict by the table it names
            EXPECT_TRUE(cn_.Errors()[0].Description.contains("MA_RUBROS")) << cn_.Errors()[0].Description.toStdString();
        }
        cn_.Execute("UPDATE MA_RUBROS SET DESCRIPCION = DESCRIPCION WHERE 1 = 0");
        EXPECT_EQ(cn_.Errors().Count(), 0);
    }
}

TEST_P(BaseDeDatos, LoteEnTransaccionConClaveDuplicadaSeDeshace)
{
    FallaCon(cn_, "BEGIN TRANSACTION \r\r"
                  "INSERT INTO MA_RUBROS (IDRUBRO, DESCRIPCION) VALUES ('R7', 'uno')\r"
                  "INSERT INTO MA_RUBROS (IDRUBRO, DESCRIPCION) VALUES ('r7  ', 'dos')\r");
    EXPECT_EQ(cn_.Errors()[0].NativeError, 2627);
    cn_.Execute("ROLLBACK TRANSACTION");
    EXPECT_EQ(cn_.Errors().Count(), 0);
    Recordset rs = cn_.Execute("SELECT COUNT(*) AS N FROM MA_RUBROS WHERE IDRUBRO = 'R7'");
    EXPECT_EQ(rs.Fields(0).Value().Entero(), 0);

    // The API's transactions nest as the server's do: only the outer commit writes.
    cn_.BeginTrans();
    cn_.BeginTrans();
    cn_.Execute("INSERT INTO MA_RUBROS (IDRUBRO) VALUES ('R8')");
    cn_.CommitTrans();
    cn_.RollbackTrans();
    EXPECT_EQ(cn_.Execute("SELECT COUNT(*) FROM MA_RUBROS WHERE IDRUBRO = 'R8'").Fields(0).Value().Entero(), 0);
    EXPECT_THROW(cn_.Execute("COMMIT TRANSACTION"), ErrorVB);

    // Naming the table of a foreign-key conflict leaves the checks of an open transaction
    // as they were: the next conflict still fails at once.
    const QString huerfano = "INSERT INTO MA_ARTICULOS (IDARTICULO, DESCRIPCION, IDRUBRO) VALUES ('%1', 'x', 'NO')";
    cn_.Execute("BEGIN TRANSACTION");
    EXPECT_EQ(FallaCon(cn_, huerfano.arg("H1")), err::ViolacionIntegridad);
    EXPECT_EQ(FallaCon(cn_, huerfano.arg("H2")), err::ViolacionIntegridad);
    cn_.Execute("COMMIT TRANSACTION");
    EXPECT_EQ(Contar(" WHERE IDARTICULO IN ('H1', 'H2')"), 0);
}

TEST_P(BaseDeDatos, TiposYTamanosDeLosTiposDeclarados)
{
    Recordset rs;
    rs.Open("SELECT IDARTICULO, DESCRIPCION, ACTIVO, STOCK, PRECIO, COSTO, ALTA, NOTAS, UNIDAD "
            "FROM MA_ARTICULOS WHERE IDARTICULO = 'A1'", cn_);
    const struct {
        const char* campo;
        int tipo;
        long tamano;
        int precision, escala;
    } casos[] = {
        {"IDARTICULO", adVarChar, 4, 0, 0},   {"DESCRIPCION", adVarWChar, 20, 0, 0},
        {"ACTIVO", adBoolean, 2, -1, -1},      {"STOCK", adInteger, 4, -1, -1},
        {"PRECIO", adCurrency, 8, 19, 4},      {"COSTO", adNumeric, 19, 12, 2},
        {"ALTA", adDBTimeStamp, 16, -1, -1},   {"NOTAS", adLongVarChar, 2147483647, -1, -1},
        {"UNIDAD", adChar, 3, -1, -1},
    };
    for (const auto& c : casos) {
        SCOPED_TRACE(c.campo);
        const Field& f = rs.Fields(c.campo);
        EXPECT_EQ(f.Type(), c.tipo);
        EXPECT_EQ(f.DefinedSize(), c.tamano);
        if (c.precision >= 0) {
            EXPECT_EQ(f.Precision(), c.precision);
            EXPECT_EQ(f.NumericScale(), c.escala);
        }
    }
    EXPECT_EQ(rs.Fields("DESCRIPCION").Value(), Valor("Café"));
    EXPECT_EQ(rs.Fields("ACTIVO").Value(), Valor(true));
    EXPECT_EQ(rs.Fields("PRECIO").Value(), Valor(Moneda::DesdeDoble(12.5)));
    EXPECT_EQ(rs.Fields("COSTO").Value(), Valor(3.25));
    EXPECT_EQ(rs.Fields("ALTA").Value(), Valor(QDateTime(QDate(2021, 2, 23), QTime(0, 0))));
    EXPECT_TRUE(rs.Fields("NOTAS").Value().EsNulo());

    // An expression takes its type from its value.
    Recordset agregado = cn_.Execute("SELECT COUNT(*) AS N, MAX(DESCRIPCION) AS M FROM MA_ARTICULOS");
    EXPECT_EQ(agregado.Fields("N").Type(), adInteger);
    EXPECT_EQ(agregado.Fields("N").Value(), Valor(qint64(3)));
    EXPECT_EQ(agregado.Fields("M").Value(), Valor("Té"));
}

TEST_P(BaseDeDatos, TextoComoElServidorYFechasEnOrden)
{
    EXPECT_EQ(Contar(" WHERE UNIDAD = 'un   '"), 2);
    EXPECT_EQ(Contar(" WHERE DESCRIPCION = 'CAFÉ'"), 1);
    // The key compares the same way: 'a1  ' is the key 'A1'.
    EXPECT_EQ(FallaCon(cn_, "INSERT INTO MA_ARTICULOS (IDARTICULO, DESCRIPCION) VALUES ('a1  ', 'x')"),
              err::ViolacionIntegridad);
    Recordset rs;
    rs.Open("SELECT TOP 1 * FROM MA_ARTICULOS WITH (NOLOCK) WHERE IDARTICULO = 'a3 '", cn_);
    ASSERT_FALSE(rs.EOF_());
    EXPECT_EQ(rs.Fields("IDARTICULO").Value(), Valor("A3"));

    // Dates stored ISO sort as dates; a dd/mm/yyyy literal reads as that date.
    QStringList orden;
    for (Recordset r = cn_.Execute("SELECT IDARTICULO FROM MA_ARTICULOS ORDER BY ALTA"); !r.EOF_(); r.MoveNext())
        orden << r.Fields(0).Value().Texto();
    EXPECT_EQ(orden, QStringList({"A3", "A1", "A2"}));
    EXPECT_EQ(Contar(" WHERE ALTA >= '23/02/2021' AND ALTA < '01/12/2021'"), 2);
}

TEST_P(BaseDeDatos, ValoresEnlazadosYProcedimientos)
{
    long afectados = 0;
    cn_.Execute("INSERT INTO MA_ARTICULOS (IDARTICULO, DESCRIPCION, ALTA, PRECIO, NOTAS) VALUES (?, ?, ?, ?, ?)",
                {Valor("B1"), Valor("D'Ors; '--"), Valor(QDateTime(QDate(2022, 1, 2), QTime(3, 4, 5))),
                 Valor(Moneda::DesdeDoble(9.99)), Valor::Nulo()},
                &afectados);
    EXPECT_EQ(afectados, 1);
    Recordset rs = cn_.Execute("SELECT * FROM MA_ARTICULOS WHERE DESCRIPCION = ?", {Valor("d'ors; '--")});
    ASSERT_FALSE(rs.EOF_());
    EXPECT_EQ(rs.Fields("ALTA").Value(), Valor(QDateTime(QDate(2022, 1, 2), QTime(3, 4, 5))));
    EXPECT_EQ(rs.Fields("PRECIO").Value(), Valor(Moneda::DesdeDoble(9.99)));

    // exec runs the body kept in PROCEDIMIENTOS with the arguments as ?1..?n. A comment in it
    // stays one: its ";" and its statement are none of the body's, and a carriage return ends it.
    Recordset proc = cn_.Execute("exec sp_Marcar 'A2', 7");
    ASSERT_EQ(proc.State(), adStateOpen);
    EXPECT_EQ(proc.Fields("N").Value().Entero(), 1);
    EXPECT_EQ(Contar(" WHERE TRANSMISION = 7 AND IDARTICULO = 'A2'"), 1);

    Command cmd;
    cmd.ActiveConnection = &cn_;
    cmd.CommandText = "SP_MARCAR";
    cmd.CommandType = adCmdStoredProc;
    cmd.Parameters().push_back(Command::CreateParameter("@id", adVarChar, adParamInput, 4, Valor("A3")));
    cmd.Parameters().push_back(Command::CreateParameter("@t", adInteger, adParamInput, 4, Valor(7)));
    EXPECT_EQ(cmd.Execute().Fields("N").Value().Entero(), 2);
    EXPECT_EQ(FallaCon(cn_, "exec sp_NoExiste 1"), err::ErroresEnComando);

    // A guard decides whether its statement runs.
    cn_.Execute("IF NOT EXISTS (SELECT * FROM MA_RUBROS WHERE IDRUBRO = 'R1') "
                "INSERT INTO MA_RUBROS (IDRUBRO) VALUES ('R1')");
    cn_.Execute("IF NOT EXISTS (SELECT * FROM MA_RUBROS WHERE IDRUBRO = 'R9') "
                "INSERT INTO MA_RUBROS (IDRUBRO) VALUES ('R9')");
    EXPECT_EQ(cn_.Execute("SELECT COUNT(*) FROM MA_RUBROS").Fields(0).Value().Entero(), 3);
}

TEST_P(BaseDeDatos, RecorridosHaciaAdelanteYEstaticos)
{
    // Forward-only: streamed; counting reads the rest and keeps the position.
    Recordset rs;
    rs.Open("SELECT IDARTICULO FROM MA_ARTICULOS ORDER BY IDARTICULO", cn_);
    EXPECT_FALSE(rs.BOF_());
    EXPECT_EQ(rs.AbsolutePosition(), 1);
    rs.MoveNext();
    EXPECT_EQ(rs.RecordCount(), 3);
    EXPECT_EQ(rs.Fields(0).Value(), Valor("A2"));
    rs.MovePrevious();
    EXPECT_EQ(rs.Fields(0).Value(), Valor("A1"));
    rs.Close();

    // Streamed past the first row, moving back runs the query again.
    rs.Open("SELECT IDARTICULO FROM MA_ARTICULOS ORDER BY IDARTICULO", cn_);
    rs.MoveNext();
    rs.MoveNext();
    rs.MoveFirst();
    EXPECT_EQ(rs.Fields(0).Value(), Valor("A1"));
    rs.Close();

    Recordset st;
    st.Open("SELECT IDARTICULO FROM MA_ARTICULOS ORDER BY IDARTICULO", cn_, adOpenStatic, adLockReadOnly);
    st.MoveLast();
    EXPECT_EQ(st.AbsolutePosition(), 3);
    st.MoveNext();
    EXPECT_TRUE(st.EOF_());
    EXPECT_THROW(st.Fields(0).Value(), ErrorVB);
    st.Move(-2);
    EXPECT_EQ(st.Fields(0).Value(), Valor("A2"));
    st.Move(-5);
    EXPECT_TRUE(st.BOF_());

    Recordset vacio = cn_.Execute("SELECT * FROM MA_ARTICULOS WHERE 1 = 0");
    EXPECT_TRUE(vacio.BOF_() && vacio.EOF_());
    EXPECT_EQ(vacio.RecordCount(), 0);

    // A copy of the handle is the same cursor.
    Recordset copia = st;
    copia.MoveFirst();
    EXPECT_EQ(st.AbsolutePosition(), 1);
}

TEST_P(BaseDeDatos, RecorridoQueEscribeVeLoQueHabiaAlAbrir)
{
    // An update that moves the row ahead in the scan's order must not bring it round again.
    cn_.Execute("CREATE INDEX IX_STOCK ON MA_ARTICULOS (STOCK)");
    QStringList vistos;
    Recordset rs = cn_.Execute("SELECT IDARTICULO FROM MA_ARTICULOS WHERE STOCK >= 0 ORDER BY STOCK");
    for (; !rs.EOF_() && vistos.size() < 20; rs.MoveNext()) {
        vistos << rs.Fields(0).Value().Texto();
        cn_.Execute("UPDATE MA_ARTICULOS SET STOCK = STOCK + 100 WHERE IDARTICULO = ?", {rs.Fields(0).Value()});
    }
    EXPECT_EQ(vistos, QStringList({"A2", "A3", "A1"}));
    EXPECT_EQ(Contar(" WHERE STOCK >= 100"), 3);
}

TEST_P(BaseDeDatos, RecorridoLargoCuentaYEscribeSinRepetirNiPerderFilas)
{
    // More rows than a streaming result keeps in memory when its connection writes: the count
    // comes first, every row is read once with its values, even as each moves ahead in the scan.
    constexpr long kFilas = 2500;
    cn_.Execute("CREATE INDEX IX_STOCK ON MA_ARTICULOS (STOCK)");
    cn_.BeginTrans();
    for (long i = 1; i <= kFilas; ++i)
        cn_.Execute("INSERT INTO MA_ARTICULOS (IDARTICULO, DESCRIPCION, STOCK) VALUES (?, ?, ?)",
                    {Valor::Texto("B" + QString::number(i)), Valor::Texto("Ñandú " + QString::number(i)),
                     Valor(qint64(1000 + i))});
    cn_.CommitTrans();

    Recordset rs;
    rs.Open("SELECT IDARTICULO, DESCRIPCION, STOCK FROM MA_ARTICULOS WHERE STOCK > 100 ORDER BY STOCK", cn_,
            adOpenForwardOnly, adLockReadOnly);
    EXPECT_EQ(rs.RecordCount(), kFilas);
    long vistas = 0, fuera = 0;
    for (; !rs.EOF_() && vistas <= kFilas; rs.MoveNext()) {
        ++vistas;
        const QString id = rs.Fields("IDARTICULO").Value().Texto();
        if (rs.Fields("DESCRIPCION").Value().Texto() != "Ñandú " + id.mid(1) ||
            rs.Fields("STOCK").Value().Entero() != 1000 + id.mid(1).toLong())
            ++fuera;
        cn_.Execute("UPDATE MA_ARTICULOS SET STOCK = STOCK + 100000 WHERE IDARTICULO = ?", {rs.Fields(0).Value()});
    }
    EXPECT_EQ(vistas, kFilas);
    EXPECT_EQ(fuera, 0);
    EXPECT_EQ(Contar(" WHERE STOCK > 100000"), kFilas);
}

TEST_P(BaseDeDatos, RecorridoLargoQueEscribeConservaOrdenYClaseDeCadaValor)
{
    // Rows set aside while the connection writes come back in the scan's order with their
    // values as stored: an empty text stays text, an empty blob a blob, NULL stays NULL.
    constexpr int kFilas = 2300;   // not a whole number of the groups the rows move in
    cn_.Execute("CREATE TABLE T (N int, X)");
    cn_.BeginTrans();
    for (int i = 0; i < kFilas; ++i)
        cn_.Execute("INSERT INTO T VALUES (?, CASE ? % 5 WHEN 0 THEN NULL WHEN 1 THEN '' WHEN 2 THEN X'' "
                    "WHEN 3 THEN ? * 0.5 ELSE 'ñ' || ? END)",
                    {Valor(qint64(i)), Valor(qint64(i)), Valor(qint64(i)), Valor(qint64(i))});
    cn_.CommitTrans();
    Recordset rs = cn_.Execute("SELECT N, X FROM T ORDER BY N DESC");
    EXPECT_EQ(rs.RecordCount(), kFilas);
    // Through the ODBC driver the blob literal is not one: that row's value is left unchecked.
    const bool conBlob = GetParam() == Via::Directa;
    int esperado = kFilas - 1, fuera = 0;
    for (; !rs.EOF_(); rs.MoveNext(), --esperado) {
        const int n = int(rs.Fields("N").Value().Entero());
        const Valor x = rs.Fields("X").Value();
        bool bien = n == esperado;
        switch (n % 5) {
        case 0: bien = bien && x.EsNulo(); break;
        case 1: bien = bien && !x.EsNulo() && x.Texto().isEmpty(); break;
        case 2: bien = bien && (!conBlob || (!x.EsNulo() && x.Texto().isEmpty())); break;
        case 3: bien = bien && x.Doble() == n * 0.5; break;
        default: bien = bien && x.Texto() == "ñ" + QString::number(n); break;
        }
        fuera += bien ? 0 : 1;
        cn_.Execute("UPDATE T SET N = N + 100000 WHERE N = ?", {Valor(qint64(n))});
    }
    EXPECT_EQ(esperado, -1);
    EXPECT_EQ(fuera, 0);
}

TEST_P(BaseDeDatos, RecorridoLargoSinCarpetaTemporalFallaSinPerderFilasEnSilencio)
{
    // The rows set aside go to the program's temporary folder; when it cannot take them the
    // count fails with the connection's error, rather than the scan ending short.
    if (GetParam() != Via::Directa)
        GTEST_SKIP() << "the ODBC back end reads the rest into memory";
    cn_.Execute("CREATE TABLE T (N int)");
    cn_.BeginTrans();
    for (int i = 0; i < 1500; ++i)
        cn_.Execute("INSERT INTO T VALUES (?)", {Valor(qint64(i))});
    cn_.CommitTrans();
    Recordset rs = cn_.Execute("SELECT N FROM T");
    VariableEntorno temp("TEMP", dir_.filePath("no-existe").toLocal8Bit());
    try {
        rs.RecordCount();
        FAIL() << "the rest was set aside without a temporary folder";
    } catch (const ErrorVB& e) {
        ASSERT_GE(cn_.Errors().Count(), 1);
        EXPECT_TRUE(cn_.Errors()[0].Description.contains("no-existe")) << e.what();
    }
}

TEST_P(BaseDeDatos, SentenciaPreparadaCorreComoExecute)
{
    // Marking the rows of a scan that is still being read: the scan must not see the marks move
    // its rows, and each run binds its own values.
    cn_.Execute("CREATE INDEX IX_TRANSMISION ON MA_ARTICULOS (TRANSMISION)");
    const SentenciaPreparada marca = cn_.Preparar("UPDATE MA_ARTICULOS SET TRANSMISION = ? WHERE IDARTICULO = ?");
    QStringList vistos;
    Recordset rs = cn_.Execute("SELECT IDARTICULO FROM MA_ARTICULOS ORDER BY TRANSMISION, IDARTICULO");
    long total = 0;
    for (qint64 n = 10; !rs.EOF_() && vistos.size() < 10; rs.MoveNext(), ++n) {
        vistos << rs.Fields(0).Value().Texto();
        long filas = 0;
        cn_.Execute(marca, {Valor(n), rs.Fields(0).Value()}, &filas);
        total += filas;
    }
    EXPECT_EQ(vistos, QStringList({"A1", "A2", "A3"}));
    EXPECT_EQ(total, 3);
    EXPECT_EQ(Contar(" WHERE TRANSMISION = 10 AND IDARTICULO = 'A1'"), 1);
    EXPECT_EQ(Contar(" WHERE TRANSMISION = 12 AND IDARTICULO = 'A3'"), 1);

    // Failures are those of Execute: recorded, thrown, the conflicting table named; the next run
    // starts with clear errors.
    const SentenciaPreparada alta =
        cn_.Preparar("INSERT INTO MA_ARTICULOS (IDARTICULO, DESCRIPCION, IDRUBRO) VALUES (?, 'x', ?)");
    const struct {
        const char* id;
        const char* rubro;
        long nativo;
    } casos[] = {{"A1", "R1", 2627}, {"B1", "NO", 547}, {"B2", "R2", 0}};
    for (const auto& c : casos) {
        SCOPED_TRACE(c.id);
        try {
            cn_.Execute(alta, {Valor::Texto(c.id), Valor::Texto(c.rubro)});
            EXPECT_EQ(c.nativo, 0);
            EXPECT_EQ(cn_.Errors().Count(), 0);
        } catch (const ErrorVB& e) {
            ASSERT_GE(cn_.Errors().Count(), 1);
            EXPECT_EQ(e.CodigoNativo(), c.nativo);
            EXPECT_EQ(cn_.Errors()[0].NativeError, c.nativo);
            if (c.nativo == 547) {
                EXPECT_TRUE(cn_.Errors()[0].Description.contains("MA_RUBROS"));
            }
        }
    }
    EXPECT_EQ(Contar(" WHERE IDARTICULO IN ('B1', 'B2')"), 1);

    // What cannot go straight (a batch, a query, a text the adaptation refuses) runs as Execute
    // runs it; a closed connection fails.
    cn_.Execute(cn_.Preparar("UPDATE MA_RUBROS SET DESCRIPCION = 'a'; UPDATE MA_RUBROS SET DESCRIPCION = DESCRIPCION + 'b'"),
                {});
    EXPECT_EQ(cn_.Execute("SELECT COUNT(*) AS N FROM MA_RUBROS WHERE DESCRIPCION = 'ab'").Fields("N").Value().Entero(), 2);
    EXPECT_THROW(cn_.Execute(cn_.Preparar("SELEC * FROM MA_RUBROS"), {}), ErrorVB);
    EXPECT_EQ(cn_.Errors()[0].NativeError, 102);
    const SentenciaPreparada baja = cn_.Preparar("DELETE FROM MA_ARTICULOS WHERE IDARTICULO = ?");
    cn_.Close();
    EXPECT_THROW(cn_.Execute(baja, {Valor::Texto("B2")}), ErrorVB);
}

TEST_P(BaseDeDatos, AltaYEdicionEnConsultasDeUnaTabla)
{
    Recordset rs;
    rs.Open("select top 1 * from AUX_ERR  with(nolock) ", cn_, adOpenDynamic, adLockOptimistic);
    rs.AddNew();
    EXPECT_EQ(rs.EditMode(), adEditAdd);
    rs.Fields("Proceso").SetValue(Valor("intercambio"));
    rs.Fields("Error") = Valor(2627);
    rs.Update();
    // The identity and the defaults come back from the database.
    EXPECT_EQ(rs.Fields("id").Value(), Valor(qint64(cn_.UltimoIdInsertado())));
    EXPECT_EQ(rs.Fields("PC").Value(), Valor("PC1"));
    rs.Close();

    Recordset ed;
    ed.Open("SELECT * FROM MA_ARTICULOS WHERE IDARTICULO = 'A2'", cn_, adOpenKeyset, adLockOptimistic);
    ed.Fields("STOCK").SetValue(Valor(42));
    EXPECT_THROW(ed.Close(), ErrorVB);   // 3219 while an edit is pending
    ed.Update();
    ed.Fields("PRECIO").SetValue(Valor(1));
    ed.CancelUpdate();
    ed.Close();
    EXPECT_EQ(Contar(" WHERE STOCK = 42 AND PRECIO = 1.1"), 1);

    Recordset solo;
    solo.Open("SELECT * FROM MA_ARTICULOS", cn_);
    try {
        solo.Fields("STOCK").SetValue(Valor(1));
        ADD_FAILURE() << "a read-only recordset took a value";
    } catch (const ErrorVB& e) {
        EXPECT_EQ(e.Numero(), err::NoSoportado);
    }
}

// A run of rows edited alike reuses what the first edit built: the fields by name and the
// statements that write the row. Two tables of the same columns must each get their own, and
// the same text after its table changed shape must follow the new columns.
TEST_P(BaseDeDatos, EdicionesRepetidasEscribenEnSuTablaYSusColumnas)
{
    cn_.Execute("CREATE TABLE T1 (K varchar(4) PRIMARY KEY, A int, B varchar(10))");
    cn_.Execute("CREATE TABLE T2 (K varchar(4) PRIMARY KEY, A int, B varchar(10))");
    const auto editar = [&](const QString& tabla, const QString& k, int a) {
        Recordset rs;
        rs.Open("SELECT * FROM " + tabla + " WHERE K = ?", cn_, {Valor(k)}, adOpenDynamic, adLockOptimistic);
        if (rs.EOF_()) {
            rs.AddNew();
            rs.Fields("K") = Valor(k);
            rs.Fields("b") = Valor(tabla);
        }
        rs.Fields("a") = Valor(a);
        rs.Update();
    };
    for (const QString tabla : {"T1", "T2"})
        for (const char* k : {"1", "2"})
            editar(tabla, k, 1);
    editar("T1", "2", 12);
    editar("T2", "1", 21);
    const auto filas = [&](const QString& tabla) {
        QStringList lista;
        for (Recordset rs = cn_.Execute("SELECT K, A, B FROM " + tabla + " ORDER BY K"); !rs.EOF_(); rs.MoveNext())
            lista << rs.Fields("K").Value().Texto() + "=" + rs.Fields("A").Value().Texto() + rs.Fields("B").Value().Texto();
        return lista.join(' ');
    };
    EXPECT_EQ(filas("T1"), "1=1T1 2=12T1");
    EXPECT_EQ(filas("T2"), "1=21T2 2=1T2");

    cn_.Execute("DROP TABLE T2");
    cn_.Execute("CREATE TABLE T2 (K varchar(4) PRIMARY KEY, B varchar(10), C int)");
    cn_.Execute("INSERT INTO T2 VALUES ('1', 'x', 0)");
    Recordset rs;
    rs.Open("SELECT * FROM T2 WHERE K = ?", cn_, {Valor("1")}, adOpenDynamic, adLockOptimistic);
    EXPECT_FALSE(rs.Fields().Existe("A"));
    rs.Fields("c") = Valor(7);
    rs.Fields("B") = Valor("y");
    rs.Update();
    rs.Close();
    Recordset leido = cn_.Execute("SELECT B, C FROM T2 WHERE K = '1'");
    EXPECT_EQ(leido.Fields("B").Value().Texto(), "y");
    EXPECT_EQ(leido.Fields("C").Value().Entero(), 7);

    // Two fields of one name: the first answers, whatever the case asked.
    Recordset dos = cn_.Execute("SELECT B AS Nombre, C AS NOMBRE FROM T2");
    EXPECT_EQ(dos.Fields("NOMBRE").Value().Texto(), "y");
    EXPECT_EQ(dos.Fields().Indice("nombre"), 0);
}

// An edit writes what it changed. A value set to what the row holds is left out only where no
// one could tell: a trigger on the table still sees it written, a key set in another case is a
// change though the collation finds it equal, and a row gone since it was read is not found.
TEST_P(BaseDeDatos, EdicionQueRepiteLoGuardado)
{
    ASSERT_EQ(BaseSqlite(archivo_).Ejecutar("CREATE TABLE CAMBIOS (N int); INSERT INTO CAMBIOS VALUES (0); "
                                            "CREATE TRIGGER RUBRO_CAMBIA AFTER UPDATE ON MA_RUBROS "
                                            "BEGIN UPDATE CAMBIOS SET N = N + 1; END;"),
              QString());
    const auto editar = [&](const QString& sql, const std::vector<std::pair<const char*, Valor>>& valores) {
        Recordset rs;
        rs.Open(sql, cn_, adOpenDynamic, adLockOptimistic);
        for (const auto& [campo, valor] : valores)
            rs.Fields(campo) = valor;
        rs.Update();
    };
    editar("SELECT * FROM MA_RUBROS WHERE IDRUBRO = 'R1'", {{"DESCRIPCION", Valor("Almacén")}});
    EXPECT_EQ(cn_.Execute("SELECT N FROM CAMBIOS").Fields("N").Value().Entero(), 1);

    editar("SELECT * FROM MA_ARTICULOS WHERE IDARTICULO = 'A1'", {{"IDARTICULO", Valor("a1")}});
    EXPECT_EQ(Contar(" WHERE IDARTICULO = 'a1' COLLATE BINARY"), 1);
    // The same date and amounts, but the date kept in a shorter form: written in the full one.
    ASSERT_EQ(BaseSqlite(archivo_).Ejecutar("UPDATE MA_ARTICULOS SET ALTA = '2021-02-23' WHERE IDARTICULO = 'a1'"),
              QString());
    editar("SELECT * FROM MA_ARTICULOS WHERE IDARTICULO = 'a1'",
           {{"ALTA", Valor(QDateTime(QDate(2021, 2, 23), QTime(0, 0)))}, {"PRECIO", Valor(12.5)}, {"COSTO", Valor(3.25)}});
    EXPECT_EQ(Contar(" WHERE ALTA = '2021-02-23 00:00:00' AND PRECIO = 12.5 AND COSTO = 3.25"), 1);
    editar("SELECT * FROM MA_ARTICULOS WHERE IDARTICULO = 'A2'",
           {{"DESCRIPCION", Valor("Té")}, {"STOCK", Valor(3)}, {"ACTIVO", Valor(false)}, {"NOTAS", Valor("x")}});
    EXPECT_EQ(Contar(" WHERE IDARTICULO = 'A2' AND DESCRIPCION = 'Té' AND STOCK = 3 AND ACTIVO = 0"), 1);

    Recordset ido;
    ido.Open("SELECT * FROM MA_ARTICULOS WHERE IDARTICULO = 'A3'", cn_, adOpenDynamic, adLockOptimistic);
    ido.Fields("DESCRIPCION") = Valor("Señal");
    ido.Fields("STOCK") = Valor(5);
    cn_.Execute("DELETE FROM MA_ARTICULOS WHERE IDARTICULO = 'A3'");
    try {
        ido.Update();
        ADD_FAILURE() << "a row gone since it was read was updated";
    } catch (const ErrorVB& e) {
        EXPECT_TRUE(e.Descripcion().contains("No se encuentra la fila")) << e.Descripcion().toStdString();
    }
}

// A new row whose every column was given a value reads as a fresh query of it reads, whatever
// the column's declared type (the row is not read back where nothing could differ).
TEST_P(BaseDeDatos, AltaCompletaSeLeeComoLaGuardada)
{
    cn_.Execute("CREATE TABLE TIPOS (K varchar(10) PRIMARY KEY, A int, B smallint, C tinyint, D bigint, E bit, "
                "F char(3), G nvarchar(20), H text, I varchar(5), J int, L, M money, N datetime)");
    const std::vector<std::pair<const char*, Valor>> valores = {
        {"K", Valor("k1")}, {"A", Valor(5)}, {"B", Valor(-3)}, {"C", Valor(200)}, {"D", Valor(qint64(1) << 40)},
        {"E", Valor(true)}, {"F", Valor("ab ")}, {"G", Valor("ñandú")}, {"H", Valor("x")}, {"I", Valor("0012")},
        {"J", Valor::Nulo()}, {"L", Valor("7")}, {"M", Valor(12.5)},
        {"N", Valor(QDateTime(QDate(2026, 11, 5), QTime(10, 30, 15, 250)))}};
    // The columns of kinds kept as they are written, then all of them with a date and an amount.
    for (const size_t columnas : {valores.size() - 2, valores.size()}) {
        QStringList nombres;
        for (size_t i = 0; i < columnas; ++i)
            nombres << valores[i].first;
        cn_.Execute("DELETE FROM TIPOS");
        Recordset rs;
        rs.Open("SELECT " + nombres.join(", ") + " FROM TIPOS", cn_, adOpenDynamic, adLockOptimistic);
        rs.AddNew();
        for (size_t i = 0; i < columnas; ++i)
            rs.Fields(valores[i].first) = valores[i].second;
        rs.Update();
        Recordset leido = cn_.Execute("SELECT * FROM TIPOS WHERE K = 'k1'");
        for (size_t i = 0; i < columnas; ++i)
            EXPECT_EQ(rs.Fields(valores[i].first).Value(), leido.Fields(valores[i].first).Value())
                << valores[i].first << " " << columnas;
    }
    // A null key that the table numbers itself reads back as its number.
    cn_.Execute("CREATE TABLE NUMERADA (ID INTEGER PRIMARY KEY, X varchar(5))");
    Recordset rs;
    rs.Open("SELECT * FROM NUMERADA", cn_, adOpenDynamic, adLockOptimistic);
    rs.AddNew();
    rs.Fields("ID") = Valor::Nulo();
    rs.Fields("X") = Valor("a");
    rs.Update();
    EXPECT_EQ(rs.Fields("ID").Value(), Valor(qint64(1)));
}

// A query opened for writing can be written when each of its rows is one row of one table;
// the words that say otherwise count outside text literals only.
TEST_P(BaseDeDatos, SoloLaConsultaDeFilasDeUnaTablaSeEscribe)
{
    const struct {
        const char* sql;
        bool escribe;
    } casos[] = {
        {"SELECT * FROM MA_RUBROS WHERE DESCRIPCION <> 'Union de grupos'", true},
        {"SELECT TOP (1) * FROM MA_RUBROS ORDER BY IDRUBRO", true},
        {"SELECT IDRUBRO, COUNT(*) AS N FROM MA_ARTICULOS GROUP  BY IDRUBRO", false},
    };
    for (const auto& c : casos) {
        SCOPED_TRACE(c.sql);
        Recordset rs;
        rs.Open(c.sql, cn_, adOpenDynamic, adLockOptimistic);
        try {
            rs.Fields("IDRUBRO") = Valor("R1");
            rs.Update();
            EXPECT_TRUE(c.escribe);
        } catch (const ErrorVB& e) {
            EXPECT_FALSE(c.escribe);
            EXPECT_EQ(e.Numero(), err::NoSoportado);
        }
    }
}

TEST_P(BaseDeDatos, UnaVistaDeUnaTablaSeEscribeEnSuTabla)
{
    cn_.Execute("CREATE VIEW SS_RUBROS AS SELECT * FROM MA_RUBROS");
    cn_.Execute("CREATE VIEW RUBROS_ARTICULOS AS SELECT A.IDARTICULO, R.IDRUBRO, R.DESCRIPCION "
                "FROM MA_ARTICULOS A JOIN MA_RUBROS R ON A.IDRUBRO = R.IDRUBRO");
    Recordset rs;
    rs.Open("SELECT * FROM SS_RUBROS WHERE IDRUBRO = 'R1'", cn_, adOpenDynamic, adLockOptimistic);
    EXPECT_EQ(rs.Fields().Count(), 2);   // the table's columns, nothing hidden shows
    rs.Fields("DESCRIPCION") = Valor("Despensa");
    rs.Update();
    rs.AddNew();
    rs.Fields("IDRUBRO") = Valor("R3");
    rs.Fields("DESCRIPCION") = Valor("Bazar");
    rs.Update();
    Recordset leido = cn_.Execute("SELECT IDRUBRO, DESCRIPCION FROM MA_RUBROS ORDER BY IDRUBRO");
    QStringList filas;
    for (; !leido.EOF_(); leido.MoveNext())
        filas << leido.Fields("IDRUBRO").Value().Texto() + "=" +
                     (leido.Fields("DESCRIPCION").Value().EsNulo() ? "NULL" : leido.Fields("DESCRIPCION").Value().Texto());
    EXPECT_EQ(filas, QStringList({"R1=Despensa", "R2=Niños", "R3=Bazar"}));

    Recordset dos;
    dos.Open("SELECT * FROM RUBROS_ARTICULOS", cn_, adOpenDynamic, adLockOptimistic);
    try {
        dos.Fields("DESCRIPCION") = Valor("x");
        dos.Update();
        ADD_FAILURE() << "a view of two tables took a write";
    } catch (const ErrorVB& e) {
        EXPECT_EQ(e.Numero(), err::NoSoportado);
    }
}

TEST_P(BaseDeDatos, AsignarTextoQueNoEsNumeroSeRechaza)
{
    Recordset ed;
    ed.Open("SELECT * FROM MA_ARTICULOS WHERE IDARTICULO = 'A2'", cn_, adOpenKeyset, adLockOptimistic);
    ed.Fields("STOCK").SetValue(Valor("7"));
    for (const char* campo : {"STOCK", "PRECIO", "COSTO"}) {
        try {
            ed.Fields(campo).SetValue(Valor("diez"));
            ADD_FAILURE() << campo << " took a text that is no number";
        } catch (const ErrorVB& e) {
            EXPECT_EQ(e.Numero(), 3421) << campo;
        }
    }
    ed.Update();
    EXPECT_EQ(Contar(" WHERE IDARTICULO = 'A2' AND STOCK = 7 AND PRECIO = 1.1"), 1);
}

TEST_P(BaseDeDatos, EstadosDeLaConexionYEsquema)
{
    EXPECT_EQ(cn_.Dialecto(), Motor::Sqlite);
    EXPECT_EQ(cn_.DefaultDatabase().toUpper(), "PRUEBA");
    cn_.SetDefaultDatabase("prueba");
    EXPECT_EQ(cn_.State(), adStateOpen);
    try {
        cn_.Open();
        ADD_FAILURE();
    } catch (const ErrorVB& e) {
        EXPECT_EQ(e.Numero(), err::ObjetoAbierto);
    }

    Recordset tablas = cn_.OpenSchema(adSchemaTables, {Valor(), Valor(), Valor("ma_rubros")});
    ASSERT_EQ(tablas.RecordCount(), 1);
    EXPECT_EQ(tablas.Fields("TABLE_NAME").Value(), Valor("MA_RUBROS"));
    Recordset columnas = cn_.OpenSchema(adSchemaColumns, {Valor(), Valor(), Valor("MA_ARTICULOS"), Valor("precio")});
    ASSERT_EQ(columnas.RecordCount(), 1);
    EXPECT_EQ(columnas.Fields("DATA_TYPE").Value().Entero(), adCurrency);

    Recordset abierto = cn_.Execute("SELECT * FROM MA_ARTICULOS");
    cn_.Close();
    EXPECT_EQ(abierto.State(), adStateClosed);   // its statement went with the connection
    const struct {
        const char* nombre;
        std::function<void()> f;
        long numero;
    } casos[] = {
        {"execute", [&] { cn_.Execute("SELECT 1"); }, err::ObjetoCerrado},
        {"close", [&] { cn_.Close(); }, err::ObjetoCerrado},
        {"open recordset", [&] { Recordset r; r.Open("SELECT 1", cn_); }, err::ConexionInvalida},
    };
    for (const auto& c : casos) {
        SCOPED_TRACE(c.nombre);
        try {
            c.f();
            ADD_FAILURE();
        } catch (const ErrorVB& e) {
            EXPECT_EQ(e.Numero(), c.numero);
            ASSERT_EQ(cn_.Errors().Count(), 1);
            EXPECT_EQ(cn_.Errors()[0].Number, c.numero);
        }
    }
    // Reopened with the string it reports.
    cn_.Open(cn_.ConnectionString());
    EXPECT_EQ(Contar(), 3);
}

// A statement waits for another connection's write the connection's time-out, says so once it
// has waited some seconds, and gives up, and the run knows why; the next one on that database
// does not wait again. The SQLite ODBC driver keeps the bound it was opened with, and waits again.
TEST_P(BaseDeDatos, EsperaAlOcupadoSoloElTiempoDeLaConexion)
{
    cn_.SetIsolationLevel(adXactReadUncommitted);   // what the start-up asks of every connection
    Connection otra;
    otra.SetCommandTimeout(6);
    otra.Open(Cadena());
    cn_.BeginTrans();
    cn_.Execute("INSERT INTO MA_RUBROS (IDRUBRO) VALUES ('R5')");
    QElapsedTimer reloj;
    reloj.start();
    ::testing::internal::CaptureStdout();
    EXPECT_EQ(FallaCon(otra, "INSERT INTO MA_RUBROS (IDRUBRO) VALUES ('R6')"), err::TiempoAgotado);
    const QString dicho = QString::fromStdString(::testing::internal::GetCapturedStdout());
    EXPECT_GE(reloj.elapsed(), 5500);
    EXPECT_LT(reloj.elapsed(), 8000);
    EXPECT_EQ(dicho.count("Esperando la base de datos prueba: "), 1) << dicho.toStdString();
    EXPECT_TRUE(dicho.contains(GetParam() == Via::Directa ? "(se espera hasta 6 s)"
                                                          : "(se espera a otra conexi\u00f3n hasta 6 s y a la sentencia hasta 6 s)"))
        << dicho.toStdString();
    EXPECT_TRUE(EsperaAgotada().startsWith("la base de datos prueba ")) << EsperaAgotada().toStdString();

    if (GetParam() == Via::Directa) {
        reloj.restart();
        EXPECT_EQ(FallaCon(otra, "INSERT INTO MA_RUBROS (IDRUBRO) VALUES ('R7')"), err::TiempoAgotado);
        EXPECT_LT(reloj.elapsed(), 1000);
    }
    cn_.CommitTrans();
    otra.Execute("INSERT INTO MA_RUBROS (IDRUBRO) VALUES ('R6')");
    EXPECT_EQ(otra.Errors().Count(), 0);
}

// A part of a run that met another connection's lock held past the wait failed for that lock
// alone only when nothing beside it was the run's own: a statement the database refused for a
// reason of its own (a key, a foreign key, a null, a syntax, a trigger's own error) makes it the
// run's failure, whatever lock it met. A refusal its caller looks for and answers (a key another
// run inserted first) leaves the part the lock's; looking for one kind covers no other.
TEST_P(BaseDeDatos, SoloUnBloqueoEsUnSolapamiento)
{
    BaseSqlite(archivo_).Correr("CREATE TRIGGER RECHAZO BEFORE INSERT ON AUX_ERR WHEN NEW.Proceso = 'no' "
                                "BEGIN SELECT RAISE(ABORT, 'rechazada por el disparador'); END");
    detalle::OlvidarEsperas();
    // A short lock wait: the command's time-out on SQLite, the driver's own wait through it.
    Connection cn;
    if (GetParam() == Via::Directa)
        cn.SetCommandTimeout(1);
    cn.Open(GetParam() == Via::Directa ? Cadena() : CadenaOdbcSqlite(archivo_, false, 300));
    const struct {
        const char* caso;
        const char* sql;   // refused beside the lock; nullptr: none
        bool previsto;     // under a look-out for a key another run inserted first
        bool soloBloqueo;
    } casos[] = {
        {"the lock alone", nullptr, false, true},
        {"a duplicate key", "INSERT INTO MA_RUBROS (IDRUBRO) VALUES ('R1')", false, false},
        {"a foreign key", "INSERT INTO MA_ARTICULOS (IDARTICULO, DESCRIPCION, IDRUBRO) VALUES ('B1', 'x', 'NO')", false, false},
        {"a null", "INSERT INTO MA_ARTICULOS (IDARTICULO) VALUES ('B2')", false, false},
        {"a syntax error", "SELEC * FROM MA_RUBROS", false, false},
        {"a trigger's own error", "INSERT INTO AUX_ERR (Proceso) VALUES ('no')", false, false},
        {"a key another run inserted first", "INSERT INTO MA_RUBROS (IDRUBRO) VALUES ('R1')", true, true},
        {"a syntax error where a key was looked for", "SELEC * FROM MA_RUBROS", true, false},
    };
    for (const auto& c : casos) {
        SCOPED_TRACE(c.caso);
        const MarcaEsperas marca;
        if (c.sql) {
            std::optional<RechazoPrevisto> carrera;
            if (c.previsto)
                carrera.emplace(ClaveDuplicada);
            FallaCon(cn, QString::fromUtf8(c.sql));
        }
        BaseSqlite escritor(archivo_);
        escritor.Correr("BEGIN IMMEDIATE");
        EXPECT_EQ(FallaCon(cn, "UPDATE MA_RUBROS SET DESCRIPCION = 'x'"), err::TiempoAgotado);
        escritor.Correr("ROLLBACK");
        EXPECT_EQ(marca.SoloBloqueo(), c.soloBloqueo);
    }
    detalle::OlvidarEsperas();
}

// Over the SQLite ODBC driver, the two bounds of a statement, apart: the driver's wait for
// another connection's lock (2 s here) and the command's time-out. A statement slower than the
// first and within the second is done; a lock held past the first fails the statement alone, as
// a wait that gave up, which a run tells as another run's work; a statement past the time-out is
// cancelled and fails on its own account, its error naming the time-out and where it is set, and
// a run that met it tells no other run's work, whatever it waited for.
TEST(EsperasOdbc, UnaSentenciaLentaNoEsUnBloqueo)
{
    detalle::OlvidarEsperas();
    QTemporaryDir dir;
    const QString archivo = dir.filePath("prueba.db");
    ASSERT_EQ(BaseSqlite(archivo).Ejecutar(QString::fromUtf8(kEsquema)), QString());
    Connection cn;
    cn.Open(CadenaOdbcSqlite(archivo, true, 1000));
    cn.SetCommandTimeout(8, "la clave de la prueba");
    const auto filas = [&](const QString& proceso) {
        return cn.Execute("SELECT COUNT(*) AS N FROM AUX_ERR WHERE Proceso = '" + proceso + "'").Fields("N").Value().Entero();
    };

    QElapsedTimer reloj;
    reloj.start();
    ::testing::internal::CaptureStdout();
    cn.Execute("INSERT INTO AUX_ERR (Proceso, Error) SELECT 'lenta', DEMORA(5500)");
    const QString dicho = QString::fromStdString(::testing::internal::GetCapturedStdout());
    EXPECT_GE(reloj.elapsed(), 5500);
    EXPECT_EQ(filas("lenta"), 1);
    EXPECT_EQ(dicho, "Esperando la base de datos prueba: la sentencia no termina, quiz\u00e1 por una escritura de otra "
                     "conexi\u00f3n (se espera a otra conexi\u00f3n hasta 2 s y a la sentencia hasta 8 s)\n");
    EXPECT_EQ(EsperaAgotada(), "");
    EXPECT_EQ(FalloPropio(), "");

    {
        BaseSqlite escritor(archivo);
        escritor.Correr("BEGIN IMMEDIATE; INSERT INTO MA_RUBROS (IDRUBRO) VALUES ('R5');");
        reloj.restart();
        EXPECT_EQ(FallaCon(cn, "INSERT INTO AUX_ERR (Proceso) VALUES ('bloqueada')"), err::TiempoAgotado);
        EXPECT_LT(reloj.elapsed(), 5000);
        EXPECT_EQ(cn.Errors()[0].NativeError, nativo::BloqueoAgotado);
        EXPECT_EQ(MotivoDeSolapamiento(),
                  "la base de datos prueba sigue bloqueada por una escritura de otra conexi\u00f3n (se esperaron 2 s)");
        escritor.Correr("ROLLBACK");
    }

    cn.SetCommandTimeout(2, "la clave de la prueba");
    reloj.restart();
    EXPECT_EQ(FallaCon(cn, "INSERT INTO AUX_ERR (Proceso, Error) WITH RECURSIVE c(x) AS (SELECT 1 UNION ALL SELECT x + 1 "
                           "FROM c WHERE x < 100000) SELECT 'larga', MAX(DEMORA(10)) FROM c"),
              err::TiempoAgotado);
    EXPECT_GE(reloj.elapsed(), 2000);
    EXPECT_LT(reloj.elapsed(), 6000);
    EXPECT_TRUE(cn.Errors()[0].Description.startsWith(
        "La sentencia no termin\u00f3 en el tiempo de espera de los comandos de la base de datos prueba (2 s, la clave de la "
        "prueba): "))
        << cn.Errors()[0].Description.toStdString();
    EXPECT_EQ(FalloPropio(), cn.Errors()[0].Description);
    EXPECT_EQ(MotivoDeSolapamiento(), "");
    EXPECT_EQ(filas("larga"), 0);
    detalle::OlvidarEsperas();
}

INSTANTIATE_TEST_SUITE_P(Motores, BaseDeDatos, ::testing::Values(Via::Directa, Via::Odbc),
                         [](const auto& info) { return info.param == Via::Directa ? "Sqlite" : "Odbc"; });

// A database whose disk is full refuses no statement for what it holds: the failure names the
// disk, is no refusal of its content and is the run's own, whatever lock it met besides.
TEST(AperturaSqlite, UnDiscoLlenoNoEsUnRechazoDeLaSentencia)
{
    DiscoChico disco(32 * DiscoChico::Pagina());
    if (!disco.Montada())
        GTEST_SKIP() << "no small disk can be mounted here";
    BaseSqlite(disco.Archivo("LLENA.db")).Correr("PRAGMA journal_mode=WAL; CREATE TABLE T (X TEXT)");
    detalle::OlvidarEsperas();
    Connection cn;
    cn.Open("Provider=SQLOLEDB;Server=sqlite:" + disco.Ruta() + ";Database =LLENA;UId=sa;Pwd=;");
    const QString fila = "INSERT INTO T (X) VALUES ('" + QString(8000, 'x') + "')";
    bool lleno = false;
    for (int i = 0; i < 1000 && !lleno; ++i) {
        try {
            cn.Execute(fila);
        } catch (const ErrorVB&) {
            lleno = true;
        }
    }
    ASSERT_TRUE(lleno);
    ASSERT_GE(cn.Errors().Count(), 1);
    EXPECT_EQ(cn.Errors()[0].NativeError, nativo::SinEspacio);
    EXPECT_TRUE(cn.Errors()[0].Description.startsWith("No queda espacio en el disco para la base de datos LLENA"))
        << cn.Errors()[0].Description.toStdString();
    EXPECT_FALSE(RechazoPorContenido(cn.Errors(), Motor::Sqlite));
    EXPECT_FALSE(FalloPropio().isEmpty());
    cn.Close();
    detalle::OlvidarEsperas();
}

TEST(AperturaSqlite, ArchivosQueFaltanONoSonBases)
{
    QTemporaryDir dir;
    QFile basura(dir.filePath("roto.mdb"));
    ASSERT_TRUE(basura.open(QIODevice::WriteOnly));
    basura.write(QByteArray(4096, 'x'));
    basura.close();
    const struct {
        const char* nombre;
        QString cadena;
        long numero;
        const char* estado;
    } casos[] = {
        {"missing database in a folder", "Provider=SQLOLEDB;Server=sqlite:" + dir.path() + ";Database=NADA;",
         err::FalloGeneral, "42000"},
        {"missing jet file", "Provider=Microsoft.Jet.OLEDB.4.0;Data Source =" + dir.filePath("no.mdb") + ";",
         err::FalloGeneral, "3024"},
        {"jet file that is no database", "Provider=Microsoft.Jet.OLEDB.4.0;Data Source =" + basura.fileName() + ";",
         err::FalloGeneral, "3051"},
    };
    for (const auto& c : casos) {
        SCOPED_TRACE(c.nombre);
        Connection cn;
        try {
            cn.Open(c.cadena);
            ADD_FAILURE() << "opened";
        } catch (const ErrorVB& e) {
            EXPECT_EQ(e.Numero(), c.numero);
            ASSERT_EQ(cn.Errors().Count(), 1);
            EXPECT_EQ(cn.Errors()[0].SQLState, c.estado);
        }
        EXPECT_EQ(cn.State(), adStateClosed);
    }
    EXPECT_FALSE(QFile::exists(dir.filePath("NADA.db")));
    EXPECT_FALSE(QFile::exists(dir.filePath("no.mdb")));
}

// A database another program holds for a moment (a write, a checkpoint) is opened once it is
// let go, within the connection's wait: the open beside a running send or reception used to
// fail at once as busy. A fresh file is still in rollback-journal mode, where a writer's lock
// made the change to WAL fail at once.
TEST(AperturaSqlite, UnArchivoOcupadoSeAbreAlLiberarse)
{
    for (const char* bloqueo : {"BEGIN EXCLUSIVE", "BEGIN IMMEDIATE"}) {
        SCOPED_TRACE(bloqueo);
        QTemporaryDir dir;
        const QByteArray archivo = QFile::encodeName(dir.filePath("OCUPADA.db"));
        sqlite3* otro = nullptr;
        ASSERT_EQ(sqlite3_open(archivo.constData(), &otro), SQLITE_OK);
        const QByteArray sql = QByteArray("CREATE TABLE T (A INTEGER); ") + bloqueo + "; INSERT INTO T VALUES (1);";
        ASSERT_EQ(sqlite3_exec(otro, sql.constData(), nullptr, nullptr, nullptr), SQLITE_OK);
        std::thread liberar([otro] {
            std::this_thread::sleep_for(std::chrono::milliseconds(500));
            sqlite3_exec(otro, "COMMIT", nullptr, nullptr, nullptr);
        });
        Connection cn;
        EXPECT_NO_THROW(cn.Open("Provider=SQLOLEDB;Server=sqlite:" + dir.path() + ";Database=OCUPADA;"));
        liberar.join();
        sqlite3_close(otro);
        ASSERT_EQ(cn.State(), adStateOpen);
        EXPECT_EQ(cn.Execute("SELECT COUNT(*) AS N FROM T").Fields("N").Value(), Valor(qint64(1)));
        EXPECT_TRUE(QFile::exists(dir.filePath("OCUPADA.db-wal")));
    }
}

namespace {

// A file system under SQLite that counts the syncs of write-ahead logs and passes everything
// else on to the real one.
struct ArchivoContado {
    sqlite3_file base;
    sqlite3_file* real;   // right after this struct, in the same allocation
    bool esRegistro;
};

sqlite3_vfs* gVfsReal = nullptr;
int gSyncsRegistro = 0;

sqlite3_file* Real(sqlite3_file* f) { return reinterpret_cast<ArchivoContado*>(f)->real; }

#define PASAR(metodo, ...) Real(f)->pMethods->metodo(Real(f), ##__VA_ARGS__)
const sqlite3_io_methods kMetodosContados = {
    3,
    [](sqlite3_file* f) { return PASAR(xClose); },
    [](sqlite3_file* f, void* p, int n, sqlite3_int64 o) { return PASAR(xRead, p, n, o); },
    [](sqlite3_file* f, const void* p, int n, sqlite3_int64 o) { return PASAR(xWrite, p, n, o); },
    [](sqlite3_file* f, sqlite3_int64 n) { return PASAR(xTruncate, n); },
    [](sqlite3_file* f, int flags) {
        if (reinterpret_cast<ArchivoContado*>(f)->esRegistro)
            ++gSyncsRegistro;
        return PASAR(xSync, flags);
    },
    [](sqlite3_file* f, sqlite3_int64* n) { return PASAR(xFileSize, n); },
    [](sqlite3_file* f, int l) { return PASAR(xLock, l); },
    [](sqlite3_file* f, int l) { return PASAR(xUnlock, l); },
    [](sqlite3_file* f, int* r) { return PASAR(xCheckReservedLock, r); },
    [](sqlite3_file* f, int op, void* p) { return PASAR(xFileControl, op, p); },
    [](sqlite3_file* f) { return PASAR(xSectorSize); },
    [](sqlite3_file* f) { return PASAR(xDeviceCharacteristics); },
    [](sqlite3_file* f, int i, int n, int e, void volatile** p) { return PASAR(xShmMap, i, n, e, p); },
    [](sqlite3_file* f, int o, int n, int fl) { return PASAR(xShmLock, o, n, fl); },
    [](sqlite3_file* f) { PASAR(xShmBarrier); },
    [](sqlite3_file* f, int d) { return PASAR(xShmUnmap, d); },
    [](sqlite3_file* f, sqlite3_int64 o, int n, void** p) { return PASAR(xFetch, o, n, p); },
    [](sqlite3_file* f, sqlite3_int64 o, void* p) { return PASAR(xUnfetch, o, p); },
};
#undef PASAR

int AbrirContado(sqlite3_vfs*, sqlite3_filename nombre, sqlite3_file* f, int flags, int* salida)
{
    auto* a = reinterpret_cast<ArchivoContado*>(f);
    a->real = reinterpret_cast<sqlite3_file*>(a + 1);
    a->esRegistro = (flags & SQLITE_OPEN_WAL) != 0;
    const int rc = gVfsReal->xOpen(gVfsReal, nombre, a->real, flags, salida);
    a->base.pMethods = rc == SQLITE_OK && a->real->pMethods ? &kMetodosContados : nullptr;
    return rc;
}

} // namespace

// The log holding the latest commits is synced when asked, before the program tells another
// system that the data is kept: without it, those commits live only in the system's cache.
TEST(AperturaSqlite, LoConfirmadoQuedaEnDiscoAlPedirlo)
{
    gVfsReal = sqlite3_vfs_find(nullptr);
    static sqlite3_vfs contado = *gVfsReal;
    contado.zName = "contado";
    contado.szOsFile = int(sizeof(ArchivoContado)) + gVfsReal->szOsFile;
    contado.xOpen = AbrirContado;
    ASSERT_EQ(sqlite3_vfs_register(&contado, 1), SQLITE_OK);
    QTemporaryDir dir;
    BaseSqlite(dir.filePath("DURABLE.db")).Ejecutar("CREATE TABLE T (A INTEGER);");
    {
        Connection cn;
        cn.Open("Provider=SQLOLEDB;Server=sqlite:" + dir.path() + ";Database=DURABLE;");
        cn.Execute("INSERT INTO T VALUES (1)");   // a commit of WAL mode at synchronous=NORMAL: no sync
        const int antes = gSyncsRegistro;
        cn.AsegurarEnDisco();
        EXPECT_EQ(gSyncsRegistro, antes + 1);
        cn.Close();
        EXPECT_THROW(cn.AsegurarEnDisco(), ErrorVB);
    }
    sqlite3_vfs_unregister(&contado);
    sqlite3_vfs_register(gVfsReal, 1);
}
