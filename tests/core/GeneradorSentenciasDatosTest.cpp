/*
 * Runs the statement builder against the test databases: keys become INSERT statements through
 * AgregarCampoValor and ArmarSentencia, and GActualizarDatoScript runs them as one transaction.
 * The other tests cover literals chosen by column type, texts written into a recordset, the period
 * of a date, the operation date, save-error boxes and the Oracle rewrite on a non-Oracle
 * connection. The Script fixture starts the databases with a TA_CONFIGURACION row keyed 'DUP' and
 * resets them after each test. Mensajes::Responder sets the answer the next box gets and
 * Mensajes::Preguntas lists the boxes shown, so dialogs are checked without a user.
 */
#include "BasesDePrueba.h"
#include "DB_Dll.h"
#include "ErrorVB.h"
#include "GeneradorSentencias.h"
#include "Mensajes.h"
#include "RutinasComunes.h"

#include "ImprimirQt.h"

#include <gtest/gtest.h>

namespace {

class Script : public ::testing::Test {
protected:
    void SetUp() override
    {
        // The existing 'DUP' key is what makes a later insert of the same key fail inside the
        // tested transaction.
        bases::Arrancar({"INSERT INTO TA_CONFIGURACION (Grupo, Clave, Valor) VALUES ('DATOS', 'DUP', 'x')"});
    }
    void TearDown() override { bases::Reiniciar(); }

    static QStringList Sentencias(const QStringList& claves)
    {
        // Starts with one empty entry, and each ArmarSentencia call appends its INSERT and then an
        // empty string, so keys NUEVA and DUP give five entries: "", the NUEVA insert, "", the DUP
        // insert, "".
        QStringList sentencias{QString()};
        QString condicion;
        for (const QString& clave : claves) {
            // Each key's pairs go into a gCamposValores that the previous ArmarSentencia call
            // emptied, so no field carries over from one statement to the next.
            AgregarCampoValor(QStringLiteral("Clave"), clave, QStringLiteral("'"), true);
            // The value holds an apostrophe so later checks can see it reach the table intact.
            AgregarCampoValor(QStringLiteral("Valor"), QStringLiteral("O'Brien"));
            ArmarSentencia(gCamposValores, sentencias, QStringLiteral("TA_CONFIGURACION"), false, condicion);
        }
        return sentencias;
    }
};

TEST_F(Script, UnDuplicadoDeshaceTodoYQuedaEnAuxErr)
{
    bool fallo = false;
    long numero = 0;
    QString script;
    QString descripcion;
    Mensajes::Responder(vbOK);
    // The NUEVA insert succeeds before the DUP insert fails; the checks below show that the
    // failure undoes both and is reported once.
    GActualizarDatoScript(Sentencias({"NUEVA", "DUP"}), fallo, numero, false, false, script, descripcion, true);
    EXPECT_TRUE(fallo);
    EXPECT_EQ(numero, 2627);
    // The script is the joined transaction: the BEGIN TRANSACTION line and three carriage returns,
    // then the first insert.
    EXPECT_TRUE(script.startsWith("BEGIN TRANSACTION \r\r\rINSERT INTO TA_CONFIGURACION"));
    EXPECT_FALSE(descripcion.isEmpty());
    // Zero rows for NUEVA shows that even the statement that succeeded was rolled back.
    EXPECT_EQ(bases::Valor("SUCURSAL1", "select count(*) from TA_CONFIGURACION where Clave = 'NUEVA'"), "0");
    ASSERT_EQ(Mensajes::Preguntas().size(), 1u);
    EXPECT_EQ(Mensajes::Preguntas()[0].titulo, "Aviso al Operador!");
    // AUX_ERR gets one row per failed run: the program name, the error number, the full script and
    // the error text.
    auto aux = bases::Filas("SUCURSAL1", "select Proceso, Error, sql, Descripcion from AUX_ERR");
    ASSERT_EQ(aux.size(), 1u);
    EXPECT_EQ(aux[0][0], "intercambio");
    EXPECT_EQ(aux[0][1], "2627");
    EXPECT_EQ(aux[0][2], script);
    EXPECT_FALSE(aux[0][3].isEmpty());

    // Tolerated: still rolled back and recorded, with an empty description, and no box.
    GActualizarDatoScript(Sentencias({"OTRA", "DUP"}), fallo, numero, true, false, script, descripcion, true);
    EXPECT_TRUE(fallo);
    // Still one box, so the tolerated failure showed none of its own.
    EXPECT_EQ(Mensajes::Preguntas().size(), 1u);
    EXPECT_EQ(bases::Valor("SUCURSAL1", "select count(*) from TA_CONFIGURACION where Clave = 'OTRA'"), "0");
    // Ordered by ID so the second run's row comes last.
    aux = bases::Filas("SUCURSAL1", "select Descripcion from AUX_ERR order by ID");
    ASSERT_EQ(aux.size(), 2u);
    EXPECT_EQ(aux[1][0], "");
}

TEST_F(Script, UnaListaEnBlancoNoCorreYUnApostrofeSobrevive)
{
    bool fallo = true;
    long numero = 77;
    QString script = QStringLiteral("previo");
    QString descripcion;
    // Entries that are empty or only spaces leave nothing to run: fallo is cleared, but numero and
    // script keep what they held.
    GActualizarDatoScript({"", "  ", ""}, fallo, numero, false, false, script, descripcion, true);
    EXPECT_FALSE(fallo);
    EXPECT_EQ(numero, 77);
    EXPECT_EQ(script, "previo");

    // A run that succeeds sets numero back to 0 and shows no box.
    GActualizarDatoScript(Sentencias({"A", "B"}), fallo, numero, false, false, script, descripcion, true);
    EXPECT_FALSE(fallo);
    EXPECT_EQ(numero, 0);
    // Both values come back with their single apostrophe, as written.
    EXPECT_EQ(bases::Valor("SUCURSAL1", "select group_concat(Valor, '|') from TA_CONFIGURACION where Clave in ('A', 'B')"),
              "O'Brien|O'Brien");
    EXPECT_TRUE(Mensajes::Preguntas().empty());
}

TEST_F(Script, CamposPorTipoDeColumna)
{
    // Two recordsets supply the column types: users for text and number columns, periods for a
    // date column.
    ado::Recordset rs = gDBPrincipal->AbrirRecordset(QStringLiteral("select * from TA_USUARIOS"));
    ado::Recordset ej = gDBPrincipal->AbrirRecordset(QStringLiteral("select * from MV_EJERCICIOS"));
    // Each case gives the recordset, the field, the input text and the expected literal; "1,5"
    // gives 1.5, "no" gives '0' and "x" gives '1', and blanks or a text that is not a date give
    // Null.
    const struct { ado::Recordset* rs; const char* campo; const char* valor; const char* literal; } casos[] = {
        {&rs, "[UNegocio]", "2", "'   2'"},     // under 30 characters: fitted to the column
        {&rs, "NOMBRE", "  ana  ", "'ana'"},      // 50: trimmed
        {&rs, "NOMBRE", "   ", "Null"},
        {&rs, "ADMINISTRADOR", "1,5", "1.5"},
        {&rs, "verproforma", "no", "'0'"},
        {&rs, "verproforma", "x", "'1'"},
        {&ej, "[FECHA DESDE]", "05/11/2026", "'05/11/2026'"},
        {&ej, "[FECHA DESDE]", "sin fecha", "Null"},
    };
    // AgregarCampoPorTipo reads the column's type from the recordset and turns the text into a
    // literal; the brackets come off the field name in place, and afterwards gCamposValores must
    // hold only that one pair.
    for (const auto& c : casos) {
        QString campo = QString::fromUtf8(c.campo);
        AgregarCampoPorTipo(*c.rs, campo, QString::fromUtf8(c.valor), true);
        ASSERT_EQ(gCamposValores.size(), 1u);
        EXPECT_EQ(campo, QString::fromUtf8(c.campo).remove('[').remove(']'));
        EXPECT_EQ(gCamposValores[0].Valor, QString::fromUtf8(c.literal)) << c.campo << " " << c.valor;
    }
}

TEST_F(Script, PeriodoYFechaDeOperacion)
{
    // Period 7 runs from 1 January to 30 June 2026; dates are read day first, so 01/07/2026 is 1
    // July and falls outside it.
    bases::Ejecutar("SUCURSAL1", "INSERT INTO MV_EJERCICIOS (PERIODO, DESCRIPCION, [FECHA DESDE], [FECHA HASTA]) "
                                 "VALUES (7, 'primer semestre', '2026-01-01 00:00:00', '2026-06-30 00:00:00')");
    const struct { const char* fecha; int periodo; } casos[] = {
        {"01/01/2026", 7}, {"30/06/2026", 7}, {"15/03/2026", 7}, {"01/07/2026", 0}, {"31/12/2025", 0}, {"no es fecha", 0},
    };
    // Both ends of the range count; a date outside it or one that cannot be read gives 0.
    for (const auto& c : casos)
        EXPECT_EQ(PeriodoDeFecha(QString::fromUtf8(c.fecha)), c.periodo) << c.fecha;

    // The lower bound is five seconds back, so a time without milliseconds that is read just after
    // cannot fall below it.
    const QDateTime antes = QDateTime::currentDateTime().addSecs(-5);
    const QDateTime servidor = FechaOperacion();
    EXPECT_TRUE(servidor.isValid());
    EXPECT_EQ(servidor.time().msec(), 0);
    gDBPrincipal.Liberar();   // no connection: the computer's clock
    const QDateTime reloj = FechaOperacion();
    EXPECT_GE(reloj, antes);
    EXPECT_LE(reloj, QDateTime::currentDateTime());
}

TEST_F(Script, AsignarCampoPorTipo)
{
    QString sql = QStringLiteral("select * from TA_USUARIOS");
    ado::Recordset rs;
    gDBPrincipal->AbrirRecordset(sql, rs, nullptr, 2, 3);
    // AddNew starts a row that AsignarCampo fills and Update saves.
    rs.AddNew();
    const struct { const char* campo; const char* texto; } campos[] = {
        {"[NOMBRE]", "  ana  "}, {"GRUPO", "G"}, {"UNegocio", "2"}, {"ADMINISTRADOR", "1"},
        {"verproforma", "N"}, {"SISTEMA", "   "},
    };
    // AsignarCampo converts each text by its column's type; the row read back shows NOMBRE
    // trimmed, UNegocio as '   2', verproforma "N" as 0 and a blank SISTEMA as NULL.
    for (const auto& c : campos) {
        QString campo = QString::fromUtf8(c.campo);
        AsignarCampo(rs, campo, QString::fromUtf8(c.texto));
    }
    rs.Update();
    gDBPrincipal->CierraRecordset(rs);
    EXPECT_EQ(bases::Filas("SUCURSAL1", "select NOMBRE, UNegocio, ADMINISTRADOR, verproforma, ifnull(SISTEMA, '<null>') "
                                        "from TA_USUARIOS where GRUPO = 'G' and NOMBRE = 'ana'"),
              (std::vector<QStringList>{{"ana", "   2", "1", "0", "<null>"}}));

    sql = QStringLiteral("select * from MV_EJERCICIOS");
    gDBPrincipal->AbrirRecordset(sql, rs, nullptr, 2, 3);
    rs.AddNew();
    QString campo = QStringLiteral("PERIODO");
    AsignarCampo(rs, campo, QStringLiteral("abc"));   // the leading number of a text, none: 0
    EXPECT_EQ(rs.Fields("PERIODO").Value().Entero(), 0);
    AsignarCampo(rs, campo, QStringLiteral("3"));
    campo = QStringLiteral("[FECHA DESDE]");
    // The date is given day first and is stored as 2026-11-05 00:00:00.
    AsignarCampo(rs, campo, QStringLiteral("05/11/2026"));
    EXPECT_EQ(campo, "FECHA DESDE");
    campo = QStringLiteral("FECHA HASTA");
    AsignarCampo(rs, campo, QStringLiteral("30/11/2026"));
    rs.Update();
    gDBPrincipal->CierraRecordset(rs);
    EXPECT_EQ(bases::Valor("SUCURSAL1", "select [FECHA DESDE] from MV_EJERCICIOS where PERIODO = 3"), "2026-11-05 00:00:00");

    // A number keeps four decimals at most, rounded as the currency type rounds them.
    sql = QStringLiteral("select * from V_MV_STOCK");
    gDBPrincipal->AbrirRecordset(sql, rs, nullptr, 2, 3);
    rs.AddNew();
    // Worked values: "1.23456" gives 1.2346, the halfway "-2.00005" gives -2 rather than -2.0001,
    // "0.00016" gives 0.0002, and "3.5abc" keeps its leading 3.5.
    const struct { const char* texto; double valor; } numeros[] = {
        {"12", 12}, {"1.23456", 1.2346}, {"-2.00005", -2}, {"7.00001", 7}, {"3.5abc", 3.5}, {"0.00016", 0.0002},
    };
    for (const auto& n : numeros) {
        campo = QStringLiteral("CANTIDAD");
        AsignarCampo(rs, campo, QString::fromUtf8(n.texto));
        EXPECT_EQ(rs.Fields("CANTIDAD").Value().Doble(), n.valor) << n.texto;
    }
    // CancelUpdate drops the new row, so V_MV_STOCK gains nothing.
    rs.CancelUpdate();
    gDBPrincipal->CierraRecordset(rs);
}

TEST_F(Script, MensajeErrorGrabacion)
{
    Mensajes::Responder(vbOK);
    // Answered OK, the function returns 0, and the box's text ends with the field name.
    EXPECT_EQ(MensajeErrorGrabacion(ErrorVB(3421, QStringLiteral("tipo")), QStringLiteral("Precio")), 0);
    EXPECT_EQ(Mensajes::Preguntas().back().titulo, "Error en conversion de datos");
    EXPECT_TRUE(Mensajes::Preguntas().back().texto.endsWith("En el campo: Precio"));

    // A real duplicate insert leaves errors on the connection; the duplicate-key message takes its
    // number and text from them and then clears them.
    gDBPrincipal->EjecutaConsultaSQL(QStringLiteral("INSERT INTO TA_CONFIGURACION (Clave) VALUES ('DUP')"));
    ASSERT_GT(gDBPrincipal->gCnn.Errors().Count(), 0);
    Mensajes::Responder(vbOK);
    EXPECT_EQ(MensajeErrorGrabacion(ErrorVB(-2147217873, QStringLiteral("dup")), QStringLiteral("Clave")), 0);
    EXPECT_EQ(Mensajes::Preguntas().back().titulo, "Clave Duplicada");
    EXPECT_TRUE(Mensajes::Preguntas().back().texto.startsWith("Descripcion del Error: 2627 - "));
    EXPECT_EQ(gDBPrincipal->gCnn.Errors().Count(), 0);

    Mensajes::Responder(vbRetry);
    // Answered Retry, the function returns vbRetry, and the title begins with the error's source,
    // x.
    EXPECT_EQ(MensajeErrorGrabacion(ErrorVB(440, QStringLiteral("otro"), QStringLiteral("x")), QStringLiteral("C")), vbRetry);
    EXPECT_EQ(Mensajes::Preguntas().back().titulo, "x - Actualizar Datos Aviso al operador!!! - 2 ");
}

TEST_F(Script, AdaptarSQLOracleSoloEnOracle)
{
    const QString sql = QStringLiteral("Select TOP 1 * from Control_Acceso  with(nolock) ");
    // On a SQLite connection the text comes back unchanged, even LEN, which the text-only rewrite
    // turns into LENGTH.
    EXPECT_EQ(AdaptarSQLOracle(sql), sql);   // SQLite: unchanged
    EXPECT_EQ(AdaptarSQLOracle(QStringLiteral("LEN")), "LEN");
}

} // namespace
