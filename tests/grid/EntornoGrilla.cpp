/*
 * Test helpers for the grid: each test builds a fresh SQLite business database in its own data
 * folder, points the main connection at it, loads a grid, and reads back page rows, cells,
 * headings or combo entries. CrearLog must run before CadenaNegocio or GrillaCargada, since they
 * open the file it creates; TearDown releases the connections again.
 */
#include "EntornoGrilla.h"

#include "DB_Dll.h"
#include "Fixtures.h"
#include "Oracle.h"

#include <QComboBox>
#include <QDir>
#include <QFile>

QString CarpetaDatos()
{
    return QDir(CarpetaPruebaActual()).filePath(QStringLiteral("datos"));
}

// With filas = 45, the statement inserts IDs 1 to 45; TIPO is 'T' for odd i and 'R' for even i;
// TABLA for i = 3 is 'TABLA2' (9 % 7); IMPORTE is i * 1.5.
void CrearLog(int filas, const QStringList& extra)
{
    // Connections are released first so the old database file can be removed and recreated with a
    // fresh schema.
    LiberarConexionesPrograma();
    QDir().mkpath(CarpetaDatos());
    QFile::remove(BasesEnCarpeta(CarpetaDatos()).Archivo(QStringLiteral("NEGOCIO")));
    QStringList sentencias;
    if (filas > 0)
        sentencias << QStringLiteral(
                          "WITH RECURSIVE n(i) AS (SELECT 1 UNION ALL SELECT i + 1 FROM n WHERE i < %1) "
                          "INSERT INTO MV_TRANSMISIONESLOG (ID, NRO, NRORECEP, TIPO, TABLA, TC, FECHA, REGISTROS, IMPORTE) "
                          "SELECT i, 7, 12, CASE i % 2 WHEN 0 THEN 'R' ELSE 'T' END, "
                          "'TABLA' || (i * 3 % 7), 'TC', '01/02/2024', i, i * 1.5 FROM n")
                          .arg(filas);
    sentencias << extra;
    BasesEnCarpeta(CarpetaDatos()).Crear(QStringLiteral("NEGOCIO"), QStringLiteral("negocio.sql"), sentencias);
}

QString CadenaNegocio(Via via)
{
    LiberarConexionesPrograma();
    AbrirBaseSqlite(*gDBPrincipal, CarpetaDatos(), QStringLiteral("NEGOCIO"), via);
    return gDBPrincipal->gConnString;
}

void PruebaGrilla::TearDown()
{
    LiberarConexionesPrograma();
}

std::unique_ptr<QlDbGridUDB> GrillaCargada(const QString& sql, long pageSize, Via via, const QString& clave)
{
    auto g = std::make_unique<QlDbGridUDB>();
    g->Setsql(sql);
    g->SetPrimaryKey(clave);
    g->SetPageSize(int(pageSize));
    g->pConnString = CadenaNegocio(via);
    g->LoadQlDBGrid();
    return g;
}

// e is taken by value, so the order and where clauses built here do not leak back to the caller;
// only page 1 is read.
QStringList ValoresPagina(EstadoGrilla e, ado::Motor motor, const QString& columna)
{
    ArmarOrden(e, columna);
    ArmarWhere(e);
    QString sentencia = SentenciaPagina(e, ArmarConsultaPagina(e, motor, QStringLiteral("1")));
    if (motor == ado::Motor::Oracle)
        sentencia = TraducirOracle(sentencia).replace(QStringLiteral("TO_CHAR("), QStringLiteral("TRIM("));
    ado::Recordset rs;
    gDBPrincipal->AbrirRecordset(sentencia, rs);
    QStringList valores;
    // A statement that fails to open records a test failure and yields an empty list.
    if (rs.State() != ado::adStateOpen) {
        ADD_FAILURE() << "not opened: " << sentencia.toStdString();
        return valores;
    }
    for (; !rs.EOF_(); rs.MoveNext())
        valores << rs.Fields(columna).Value().Texto();
    return valores;
}

// Row 0 holds headings and column 0 is skipped, so cell rows start at 1.
QStringList Columna(const FlexGridInterno& g, int c)
{
    QStringList l;
    for (int f = 1; f < g.Rows(); ++f)
        l << g.TextMatrix(f, c);
    return l;
}

QStringList Encabezados(const FlexGridInterno& g)
{
    QStringList l;
    for (int c = 1; c < g.Cols(); ++c)
        l << g.TextMatrix(0, c);
    return l;
}

QStringList ItemsCombo(const QComboBox& combo)
{
    QStringList l;
    for (int i = 0; i < combo.count(); ++i)
        l << combo.itemText(i);
    return l;
}
