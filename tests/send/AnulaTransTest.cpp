// Cancelling a transmission on SQLite: what is reset, what is kept, and what keeps the header
// from being flagged.
#include "AnulaTrans.h"

#include "BaseExportacion.h"
#include "Dll_Display.h"
#include "EntornoEnvio.h"
#include "Fixtures.h"
#include "Lbf_CtrlDisplay.h"
#include "LogError.h"
#include "Mensajes.h"
#include "Pasos.h"

#include <QApplication>
#include <QDateTime>
#include <QLabel>
#include <QLocale>

#include <gtest/gtest.h>

#include <functional>

namespace {

// Every line set the progress windows showed, as "line1|line2|line3", in order; `alMostrar`
// runs each time, as a person watching would, and may press Cancel.
class Observador : public QObject {
public:
    // Called after each line set is recorded, with the window that showed it; it may be left null,
    // which the check before the call allows, and a test can reset it between runs.
    std::function<void(Lbf_CtrlDisplay&)> alMostrar;
    // Each entry joins the three labels with "|", so a window showing "V_MV_STOCK", "2 de 2" and
    // an empty third label is stored as "V_MV_STOCK|2 de 2|".
    QStringList vistas;

    // Filtering qApp lets the observer see Show events of every object; removing the filter in the
    // destructor stops events reaching an observer that no longer exists.
    Observador() { qApp->installEventFilter(this); }
    ~Observador() override { qApp->removeEventFilter(this); }

protected:
    // Hooks each progress window on its first Show, so lines are recorded however the window was
    // created; returning false lets the window still receive the event.
    bool eventFilter(QObject* o, QEvent* e) override
    {
        auto* ventana = qobject_cast<Lbf_CtrlDisplay*>(o);
        // The list check keeps a window shown again from being connected twice, which would record
        // every line set twice.
        if (e->type() == QEvent::Show && ventana && !conectadas_.contains(ventana)) {
            conectadas_ << ventana;
            // Passing this as context ends the connection when the observer goes away, so a window
            // outliving a test cannot call into it.
            connect(ventana, &Lbf_CtrlDisplay::LineasMostradas, this, [this, ventana] {
                vistas << ventana->LblCtrol[0]->text() + "|" + ventana->LblCtrol[1]->text() + "|" +
                              ventana->LblCtrol[2]->text();
                if (alMostrar)
                    alMostrar(*ventana);
            });
            // Dropping the pointer on destruction lets a later window at the same address be
            // connected again.
            connect(ventana, &QObject::destroyed, this, [this, ventana] { conectadas_.removeAll(ventana); });
        }
        return false;
    }

private:
    // Windows already connected, held only as pointers and never dereferenced.
    QList<QObject*> conectadas_;
};

// Transmission 5 marked rows in five tables, transmission 6 rows with the same keys beside
// them. V_MV_STOCK is rebuilt with keys of every kind: date, decimal, whole number that may
// be NULL, text with an apostrophe.
QStringList Marcas()
{
    // Runs in order as the fixture: each transmission 6 row repeats the keys of a transmission 5
    // row, so a reset matching keys alone would also clear 6 and break the "=6" expectations.
    // V_MV_STOCK must be dropped before it is recreated; its third row has a NULL SECUENCIA beside
    // a 2, so only an IS NULL condition picks it.
    return {
        "INSERT INTO MV_TRANSMISIONES (TRANSMISION, TIPO, ANULADO) VALUES (5, 'T', 0), (5, 'R', 0), (6, 'T', 0)",
        "INSERT INTO MA_CUENTAS (CODIGO, TRANSMISION) VALUES ('1.1', 5), ('1.2', 6)",
        "INSERT INTO MV_ASIENTOS (PERIODO, TIPO_REG, MES_OPERATIVO, [NUMERO ASIENTO], SECUENCIA, CUENTA, FECHA, TC,"
        " SUCURSAL, NUMERO, LETRA, [DEBE-HABER], TRANSMISION) VALUES"
        " (2026, 'N', 12, 1, 1, '1.1', '2026-12-01 00:00:00', 'FV', '0001', '00000001', 'A', 'D', 5),"
        " (2026, 'N', 12, 2, 1, '1.1', '2026-12-01 00:00:00', 'FV', '0001', '00000001', 'A', 'D', 6)",
        "INSERT INTO AUX_MV_APLICACION_TR (IdAplicacion, Transmision) VALUES (10, 5), (10, 6), (11, 5)",
        "INSERT INTO TA_PAISES (CODIGO, TRANSMISION) VALUES ('AR', 5), ('UY', 0)",
        "DROP TABLE V_MV_STOCK",
        "CREATE TABLE V_MV_STOCK (ID INTEGER PRIMARY KEY AUTOINCREMENT, TC varchar(30) COLLATE SQLSERVER,"
        " IDCOMPROBANTE datetime, IDCOMPLEMENTO decimal(18,4), SECUENCIA int, IDARTICULO varchar(25) COLLATE SQLSERVER,"
        " TRANSMISION int DEFAULT 0)",
        "INSERT INTO V_MV_STOCK (TC, IDCOMPROBANTE, IDCOMPLEMENTO, SECUENCIA, IDARTICULO, TRANSMISION) VALUES"
        " ('FV', '2026-12-14 00:00:00', 12.5, 1, 'A', 5),"
        " ('FV', '2026-12-14 00:00:00', 12.5, 1, 'A', 6),"
        " ('D''OR', '2026-12-14 10:30:00', 0.25, NULL, 'B', 5),"
        " ('D''OR', '2026-12-14 10:30:00', 0.25, 2, 'B', 6)",
    };
}

// Lists every nonzero TRANSMISION of four tables as "TABLE=value" in rowid order; after
// transmission 5 is cancelled only "=6" entries should remain, and rows at 0 such as UY never
// appear.
QStringList Marcadas()
{
    QStringList filas;
    for (const char* t : {"MA_CUENTAS", "MV_ASIENTOS", "TA_PAISES", "V_MV_STOCK"})
        for (const QStringList& f : Filas(QStringLiteral("SELECT TRANSMISION FROM %1 WHERE TRANSMISION <> 0 ORDER BY rowid").arg(t)))
            filas << QString::fromLatin1(t) + "=" + f[0];
    return filas;
}

// Rows as "IdAplicacion|Transmision"; a result of just "10|6" means the transmission 5 rows (10|5
// and 11|5) are gone, not set to 0.
QStringList Aplicaciones() { return BaseSqlite(CarpetaPruebaActual() + "/SUCURSAL1.db").Lineas("SELECT IdAplicacion, Transmision FROM AUX_MV_APLICACION_TR ORDER BY ID"); }

// Rows as "TRANSMISION|TIPO|ANULADO"; ANULADO turns 1 only on the header of the cancelled
// transmission and kind.
QStringList Cabeceras() { return BaseSqlite(CarpetaPruebaActual() + "/SUCURSAL1.db").Lineas("SELECT TRANSMISION, TIPO, ANULADO FROM MV_TRANSMISIONES ORDER BY ID"); }

class AnulaTransTest : public ::testing::TestWithParam<Via> {
protected:
    // Releasing the display, closing the base and resetting globals lets the next case, including
    // the same one on the other Via, start from nothing.
    void TearDown() override
    {
        gDisplay.Liberar();
        CerrarBaseNegocio();
        ReiniciarGlobales();
    }
};

} // namespace

TEST(CondicionClave, EachKeyAsALiteralOfItsType)
{
    // Under this locale the decimal separator is a comma, yet the expected literals keep a dot;
    // 0.1 + 0.2 must print all 17 digits so the stored double matches exactly.
    QLocale::setDefault(QLocale(QLocale::Spanish, QLocale::Argentina));   // decimal comma
    const struct {
        ClaveFila clave;
        const char* condicion;
    } casos[] = {
        {{"CODIGO", Valor::Texto("D'Ors"), 200}, "CODIGO = 'D''Ors'"},
        {{"CODIGO", Valor::Nulo(), 200}, "CODIGO IS NULL"},
        {{"SECUENCIA", Valor::Nulo(), 3}, "SECUENCIA IS NULL"},
        {{"[NUMERO ASIENTO]", Valor::Entero(42), 3}, "[NUMERO ASIENTO] = 42"},
        {{"CANTIDAD", Valor::Doble(12.5), 5}, "CANTIDAD = 12.5"},
        {{"CANTIDAD", Valor::Doble(0.1 + 0.2), 5}, "CANTIDAD = 0.30000000000000004"},
        {{"IMPORTE", Valor::DeMoneda(Moneda::DesdeDoble(-3.25)), 6}, "IMPORTE = -3.25"},
        {{"FECHA", Valor::Fecha(QDateTime(QDate(2026, 12, 14), QTime(0, 0))), 135}, "FECHA = '14/12/2026'"},
        {{"FECHA", Valor::Fecha(QDateTime(QDate(2026, 12, 14), QTime(10, 30))), 135}, "FECHA = '14/12/2026 10:30:00'"},
        {{"FECHA", Valor::Texto("2026-12-14 10:30:00"), 135}, "FECHA = '14/12/2026 10:30:00'"},
        {{"ACTIVO", Valor::Booleano(true), 11}, "ACTIVO = 1"},
        {{"NUMERO", Valor::Texto("1' OR '1'='1"), 3}, "NUMERO = '1'' OR ''1''=''1'"},
    };
    for (const auto& c : casos)
        EXPECT_EQ(CondicionClave(c.clave), c.condicion) << c.condicion;
    // Restored here so later tests do not inherit the comma.
    QLocale::setDefault(QLocale::c());

    // Key conditions are joined with AND and TRANSMISION = 7 is added, so a row sharing the keys
    // under another transmission is left alone.
    EXPECT_EQ(SentenciaReinicio("V_MV_STOCK", {{"TC", Valor::Texto("FV"), 200}, {"SECUENCIA", Valor::Nulo(), 3}}, 7),
              "UPDATE V_MV_STOCK SET TRANSMISION = 0 WHERE TC = 'FV' AND SECUENCIA IS NULL AND TRANSMISION = 7");
    // With every key NULL no row can be told apart, so no statement is produced.
    EXPECT_FALSE(SentenciaReinicio("V_MV_STOCK", {{"TC", Valor::Nulo(), 200}, {"SECUENCIA", Valor::Nulo(), 3}}, 7));
    EXPECT_EQ(TablasAnulacion().size(), 33);
}

TEST_P(AnulaTransTest, ResetsOnlyTheTransmissionsRowsAndFlagsItsHeader)
{
    QLocale::setDefault(QLocale(QLocale::Spanish, QLocale::Argentina));
    ASSERT_NO_FATAL_FAILURE(AbrirBaseNegocio(Marcas(), GetParam()));
    const QStringList antes = Marcadas();

    Observador observador;
    // Kind "E" is refused at once: false, no window opened, nothing shown and no row changed.
    EXPECT_FALSE(AnulaTransmision(5, "E"));
    EXPECT_FALSE(gDisplay->HayVentana());
    EXPECT_TRUE(observador.vistas.isEmpty());
    EXPECT_EQ(Marcadas(), antes);

    // The kind is accepted in lower case, and the header flagged is only the 5|T one, not 5|R.
    EXPECT_TRUE(AnulaTransmision(5, "t"));
    QLocale::setDefault(QLocale::c());
    EXPECT_EQ(Marcadas(), (QStringList{"MA_CUENTAS=6", "MV_ASIENTOS=6", "V_MV_STOCK=6", "V_MV_STOCK=6"}));
    EXPECT_EQ(Aplicaciones(), (QStringList{"10|6"}));
    EXPECT_EQ(Cabeceras(), (QStringList{"5|T|1", "5|R|0", "6|T|0"}));
    // "2 de 2" shows that only the two transmission 5 rows of V_MV_STOCK were visited.
    EXPECT_TRUE(observador.vistas.contains("V_MV_STOCK|2 de 2|")) << observador.vistas.join("\n").toStdString();
    EXPECT_TRUE(observador.vistas.contains("MV_APLICACION|2 de 2|"));
    EXPECT_FALSE(observador.vistas.join("\n").contains("Error"));
    // A full success asks nothing of the user.
    EXPECT_TRUE(Mensajes::Preguntas().empty());
    EXPECT_FALSE(gDisplay->HayVentana());

    // A retransmission is undone the same way; only its own row is flagged.
    EXPECT_TRUE(AnulaTransmision(5, "R"));
    EXPECT_EQ(Cabeceras(), (QStringList{"5|T|1", "5|R|1", "6|T|0"}));
    EXPECT_EQ(Marcadas(), (QStringList{"MA_CUENTAS=6", "MV_ASIENTOS=6", "V_MV_STOCK=6", "V_MV_STOCK=6"}));
}

TEST_P(AnulaTransTest, CancelStopsAtTheRowAndASecondRunFinishes)
{
    ASSERT_NO_FATAL_FAILURE(AbrirBaseNegocio(Marcas(), GetParam()));
    Observador observador;
    // The click on MV_APLICACION has no effect, as its rows still end as "10|6"; the one at
    // TA_PAISES "1 de 1" stops before that row is written, leaving TA_PAISES=5 and every
    // V_MV_STOCK row untouched.
    observador.alMostrar = [](Lbf_CtrlDisplay& v) {
        if (v.LblCtrol[0]->text() == "MV_APLICACION")   // not read there, and forgotten after
            v.CmdDisplayCancelar_Click();
        if (v.LblCtrol[0]->text() == "TA_PAISES" && v.LblCtrol[1]->text() == "1 de 1")
            v.CmdDisplayCancelar_Click();
    };
    // A cancelled run returns false and leaves the header unflagged.
    EXPECT_FALSE(AnulaTransmision(5, "T"));
    EXPECT_EQ(Marcadas(), (QStringList{"MA_CUENTAS=6", "MV_ASIENTOS=6", "TA_PAISES=5", "V_MV_STOCK=5", "V_MV_STOCK=6",
                                       "V_MV_STOCK=5", "V_MV_STOCK=6"}));
    EXPECT_EQ(Aplicaciones(), (QStringList{"10|6"}));
    EXPECT_EQ(Cabeceras(), (QStringList{"5|T|0", "5|R|0", "6|T|0"}));
    EXPECT_FALSE(gDisplay->HayVentana());

    // With the hook cleared, a second run resets what the first left and only then flags the
    // header.
    observador.alMostrar = nullptr;
    EXPECT_TRUE(AnulaTransmision(5, "T"));
    EXPECT_EQ(Marcadas(), (QStringList{"MA_CUENTAS=6", "MV_ASIENTOS=6", "V_MV_STOCK=6", "V_MV_STOCK=6"}));
    EXPECT_EQ(Cabeceras(), (QStringList{"5|T|1", "5|R|0", "6|T|0"}));
    EXPECT_TRUE(Mensajes::Preguntas().empty());
}

TEST_P(AnulaTransTest, FailuresLeaveTheHeaderUnflaggedAndAreNamedOnce)
{
    QStringList fixture = Marcas();
    // Four failures: a trigger refusing the AR update, a V_MV_STOCK row whose keys are all NULL, a
    // missing TA_ESTADOS and an MA_CUENTASADIC without its key column.
    fixture << "CREATE TRIGGER rechazo BEFORE UPDATE ON TA_PAISES WHEN OLD.CODIGO = 'AR'"
               " BEGIN SELECT RAISE(ABORT, 'pais bloqueado'); END"
            << "INSERT INTO V_MV_STOCK (TRANSMISION) VALUES (5)"                     // every key NULL
            << "DROP TABLE TA_ESTADOS"                                                // missing: passed over
            << "DROP TABLE MA_CUENTASADIC"
            << "CREATE TABLE MA_CUENTASADIC (OTRA varchar(4), TRANSMISION int)"       // lacks its key column
            << "INSERT INTO MA_CUENTASADIC VALUES ('x', 5)";
    ASSERT_NO_FATAL_FAILURE(AbrirBaseNegocio(fixture, GetParam()));
    Observador observador;
    // Queues the answer to the one message box the run shows, so the test does not wait on it.
    Mensajes::Responder(vbOK);

    EXPECT_FALSE(AnulaTransmision(5, "T"));
    // Every other row is still reset.
    EXPECT_EQ(Marcadas(), (QStringList{"MA_CUENTAS=6", "MV_ASIENTOS=6", "TA_PAISES=5", "V_MV_STOCK=6",
                                       "V_MV_STOCK=6", "V_MV_STOCK=5"}));
    EXPECT_EQ(Cabeceras(), (QStringList{"5|T|0", "5|R|0", "6|T|0"}));
    EXPECT_TRUE(observador.vistas.contains("TA_PAISES|1 de 1|Error al actualizar registro 1"));
    EXPECT_TRUE(observador.vistas.contains("V_MV_STOCK|3 de 3|Error al actualizar registro 3"));

    // Only one box is shown: it names the first failure and counts the rest, while the missing
    // TA_ESTADOS reaches the error log.
    ASSERT_EQ(Mensajes::Preguntas().size(), 1u);
    const QString caja = Mensajes::Preguntas()[0].texto;
    EXPECT_TRUE(caja.startsWith("La transmisi\u00f3n 5 no se anul\u00f3: MA_CUENTASADIC")) << caja.toStdString();
    EXPECT_TRUE(caja.contains("2 fallas m\u00e1s")) << caja.toStdString();
    EXPECT_EQ(Mensajes::Preguntas()[0].estilo, vbOKOnly + vbExclamation);

    // The log is read as Latin-1 and must hold the missing table and the trigger's own message.
    const QString log = QString::fromLatin1(LeerArchivo(ArchivoLogErrores()));
    EXPECT_TRUE(log.contains("TA_ESTADOS")) << log.toStdString();
    EXPECT_TRUE(log.contains("pais bloqueado")) << log.toStdString();
}

// Every TEST_P runs once for each Via, with names from NombreVia.
INSTANTIATE_TEST_SUITE_P(Vias, AnulaTransTest, ::testing::Values(Via::Directa, Via::Odbc), NombreVia);
