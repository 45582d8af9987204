// Control rows of an unattended send, read back through a recording procedure body.
#include "ControlTransmision.h"

#include "BaseExportacion.h"
#include "Fixtures.h"
#include "Conexiones.h"
#include "EntornoEnvio.h"
#include "LogError.h"
#include "Mensajes.h"
#include "Pasos.h"

#include <QDir>
#include <QFile>

#include <gtest/gtest.h>

namespace {

// Every call of the procedure becomes a row of LLAMADAS with its thirteen arguments. A row
// whose code is 'MAL' is refused by the table's check.
const QStringList kGrabadora = {
    "CREATE TABLE LLAMADAS (N INTEGER PRIMARY KEY AUTOINCREMENT, A1, A2, A3, A4, A5, A6, A7, A8, A9, A10, A11, A12, "
    "A13, CHECK (A10 <> 'MAL'))",
    "INSERT OR REPLACE INTO PROCEDIMIENTOS (NOMBRE, CUERPO) VALUES ('sp_ActualizaControlTransmision', "
    "'INSERT INTO LLAMADAS (A1, A2, A3, A4, A5, A6, A7, A8, A9, A10, A11, A12, A13) "
    "VALUES (?1, ?2, ?3, ?4, ?5, ?6, ?7, ?8, ?9, ?10, ?11, ?12, ?13)')"};

// Reads every recorded call from the CONTROL connection in call order, thirteen strings per row;
// element i of a row is argument i+1 of the procedure, so l[9] is the code and l[12] the send
// number.
std::vector<QStringList> Llamadas()
{
    return FilasDe("CONTROL", "SELECT A1, A2, A3, A4, A5, A6, A7, A8, A9, A10, A11, A12, A13 FROM LLAMADAS ORDER BY N");
}

// Builds the statistics and remote databases and puts the recorder in place as the procedure's
// body before ConectarEstadisticas runs, so each call the send makes lands as a row of LLAMADAS.
void PrepararRemota()
{
    CrearEstadisticasYRemota({});
    // FilasDe is used here only to run each statement; whatever rows it returns are dropped.
    for (const QString& s : kGrabadora)
        FilasDe("CONTROL", s);
    ConectarEstadisticas();
}

// Returns an INSERT for one line of an accounting entry in period 2021, month 3. The single
// .arg(n) fills both %1 places: the entry number and the padded NUMERO, so n = 2 gives 00000002.
// The six-string .arg then fills %3 to %8 in order. The default branch has a doubled quote for
// SQL, so the stored value is O'HI. The amount goes in unquoted, as a number.
QString Asiento(int n, const char* cuenta, int secuencia, const char* fecha, const char* tc, const char* dh,
                const char* importe, const char* sucursal = "O''HI")
{
    return QStringLiteral("INSERT INTO MV_ASIENTOS (PERIODO, TIPO_REG, MES_OPERATIVO, [NUMERO ASIENTO], SECUENCIA, "
                          "CUENTA, FECHA, TC, SUCURSAL, NUMERO, LETRA, [DEBE-HABER], IMPORTE, UNEGOCIO, AJUSTE_HASTA) "
                          "VALUES (2021, 'A', 3, %1, %2, '%3', '%4', '%5', '%6', '0000000%1', 'A', '%7', %8, '1', '0001')")
        .arg(n)
        .arg(secuencia)
        .arg(QString::fromLatin1(cuenta), QString::fromLatin1(fecha), QString::fromLatin1(tc),
             QString::fromLatin1(sucursal), QString::fromLatin1(dh), QString::fromLatin1(importe));
}

// Globals are reset before and after each test, and teardown closes the business database first,
// so one test's connections and settings cannot reach the next.
class ControlTest : public ::testing::Test {
protected:
    void SetUp() override { ReiniciarGlobales(); }
    void TearDown() override
    {
        CerrarBaseNegocio();
        ReiniciarGlobales();
    }

    VistaEnvioPrueba vista;
    // The 58 comes back as the last argument of each call, and the franchise tests overwrite
    // transmision with 57. C0042 and 37 return joined as C0042-37 in the second argument, and "7"
    // comes back right-aligned to four places.
    DatosControl datos{"C0042", 37, "7", 58, false, "01/03/2021", "31/03/2021"};
};

TEST_F(ControlTest, AccountingDayAndItsVoucherTypes)
{
    // Worked totals: account 1.1 has D 100.5 and H 30 in range, giving 70.5 over two lines. The
    // summary account 1 and the April line bring no call of their own.
    AbrirBaseNegocio({"INSERT INTO MA_CUENTAS (CODIGO, DESCRIPCION, EsResumen) VALUES ('1.1', 'Caja', 0)",
                      "INSERT INTO MA_CUENTAS (CODIGO, DESCRIPCION, EsResumen) VALUES ('1', 'Activo', 1)",
                      Asiento(1, "1.1", 1, "2021-03-05 00:00:00", "FC", "D", "100.5"),
                      Asiento(1, "1.1", 2, "2021-03-05 00:00:00", "FC", "H", "30"),
                      Asiento(2, "1", 1, "2021-03-05 00:00:00", "AS", "D", "50"),          // summary account
                      Asiento(3, "1.1", 1, "2021-04-01 00:00:00", "FC", "D", "7")});     // outside the range
    PrepararRemota();

    const ResultadoControl r = EnviarControlTransmision(datos, vista);
    EXPECT_TRUE(r.conectado);
    EXPECT_EQ(r.enviadas, 2);
    const auto llamadas = Llamadas();
    ASSERT_EQ(llamadas.size(), 2u);
    // The account's balance (D positive, H negative) and the voucher type's first lines; the date
    // travels as dd/mm/yyyy, which the database layer stores as its ISO text.
    EXPECT_EQ(llamadas[0], (QStringList{"V", "C0042-37", "2021-03-05 00:00:00", "   7", "70.5", "2", "0", "0", "O'HI", "1.1",
                                        "   1", "Asientos", "58"}));
    // For type FC only the sequence-1 line counts, giving 100.5 over one line; the H line of 30 at
    // sequence 2 is left out.
    EXPECT_EQ(llamadas[1], (QStringList{"V", "C0042-37", "2021-03-05 00:00:00", "   7", "100.5", "1", "0", "0", "O'HI", "FC",
                                        "   1", "Asientos", "58"}));
    // The last status line the view received marks the end of the send.
    EXPECT_EQ(vista.infos.last(), "Finalizado. Procesando...");
}

TEST_F(ControlTest, FranchiseVouchersGroupedByTypeDateAndBranch)
{
    struct Comprobante {
        const char* tc;
        const char* id;
        const char* importe;   // nullptr: missing from V_MV_CPTE
    };
    struct Caso {
        const char* nombre;
        std::vector<Comprobante> comprobantes;
        std::vector<QStringList> esperadas;   // code, date, amount, count
    };
    // Count is the number of items of send 57, two per voucher. In case A A B, the two FC vouchers
    // of 10 and 20.25 give 30.25 over four items, and NC gives 5 over two. Amounts come from
    // V_MV_CPTE.IMPORTE, never from the items' TOTAL of 99. A voucher missing from V_MV_CPTE still
    // yields a call, with an empty date, amount 0 and its two items.
    const Caso casos[] = {
        {"A A B", {{"FC", "1", "10"}, {"FC", "2", "20.25"}, {"NC", "3", "5"}},
         {{"FC", "2021-03-05 00:00:00", "30.25", "4"}, {"NC", "2021-03-05 00:00:00", "5", "2"}}},
        {"A B B", {{"FC", "4", "10"}, {"NC", "5", "1"}, {"NC", "6", "2"}},
         {{"FC", "2021-03-05 00:00:00", "10", "2"}, {"NC", "2021-03-05 00:00:00", "3", "4"}}},
        {"one row", {{"FC", "1", "10"}}, {{"FC", "2021-03-05 00:00:00", "10", "2"}}},
        {"none", {}, {}},
        {"missing voucher", {{"FC", "9", nullptr}}, {{"FC", "", "0", "2"}}},
    };
    // Each case builds a fresh business database of vouchers and items, sends in franchise mode
    // and compares the code, date, amount and count of each recorded call.
    for (const Caso& c : casos) {
        SCOPED_TRACE(c.nombre);
        QStringList filas;
        for (const Comprobante& k : c.comprobantes) {
            if (k.importe)
                filas << QStringLiteral("INSERT INTO V_MV_CPTE (TC, IDCOMPROBANTE, SUCURSAL, FECHA, UNEGOCIO, IMPORTE) "
                                        "VALUES ('%1', '%2', 'S1', '2021-03-05 00:00:00', '2', %3)")
                             .arg(k.tc, k.id, k.importe);
            // Two items each, sent in send 57; one of send 56 that must not count.
            for (int i = 1; i <= 2; ++i)
                filas << QStringLiteral("INSERT INTO V_MV_CPTEINSUMOS (TC, IDCOMPROBANTE, SECUENCIA, IDARTICULO, TOTAL, "
                                        "TRANSMISION) VALUES ('%1', '%2', %3, 'ART', 99, 57)")
                             .arg(k.tc, k.id)
                             .arg(i);
            // This third item carries send 56, and no expected count includes it.
            filas << QStringLiteral("INSERT INTO V_MV_CPTEINSUMOS (TC, IDCOMPROBANTE, SECUENCIA, IDARTICULO, TOTAL, "
                                    "TRANSMISION) VALUES ('%1', '%2', 3, 'ART', 99, 56)")
                         .arg(k.tc, k.id);
        }
        // Removes every database file left in the test folder, so each case opens new databases
        // instead of adding to the previous case's rows.
        for (const QString& db : QDir(CarpetaPruebaActual()).entryList({"*.db"}))
            QFile::remove(QDir(CarpetaPruebaActual()).filePath(db));
        AbrirBaseNegocio(filas);
        PrepararRemota();
        // In franchise mode voucher calls come as kind A with source F_MOV and the given send
        // number, as the checks in the loop require.
        datos.franquicia = true;
        datos.transmision = 57;

        EnviarControlTransmision(datos, vista);
        std::vector<QStringList> vistas;
        for (const QStringList& l : Llamadas()) {
            EXPECT_EQ(l[0], "A");
            EXPECT_EQ(l[11], "F_MOV");
            EXPECT_EQ(l[12], "57");
            // Keeps A10 code, A3 date, A5 amount and A6 count, the order used in c.esperadas.
            vistas.push_back({l[9], l[2], l[4], l[5]});
        }
        EXPECT_EQ(vistas, c.esperadas);
        // The fixture's TearDown runs only once per test, so each case closes and resets on its
        // own before the next case reopens.
        CerrarBaseNegocio();
        ReiniciarGlobales();
    }
}

TEST_F(ControlTest, FranchiseCashRowsAfterTheVouchers)
{
    // Two cash rows share account, date and box 3 and differ only in CODIGOTPV. They come back as
    // one call: balance 12.5 + 1 = 13.5 over two rows, box padded to '   3', source CAJA and a
    // single-space branch.
    AbrirBaseNegocio({"INSERT INTO TMP_CAJA_FRANQUICIA (CUENTA, FECHA, IDCAJAS, CODIGOTPV, DESCRIPCION, SALDO) "
                      "VALUES ('1.1', '2021-03-05 00:00:00', '3', '7', 'Caja', 12.5)",
                      "INSERT INTO TMP_CAJA_FRANQUICIA (CUENTA, FECHA, IDCAJAS, CODIGOTPV, DESCRIPCION, SALDO) "
                      "VALUES ('1.1', '2021-03-05 00:00:00', '3', '8', 'Caja', 1)"});
    PrepararRemota();
    datos.franquicia = true;
    datos.transmision = 57;
    EnviarControlTransmision(datos, vista);
    EXPECT_EQ(Llamadas(), (std::vector<QStringList>{{"V", "C0042-37", "2021-03-05 00:00:00", "   7", "13.5", "2", "0", "0", " ",
                                                     "1.1", "   3", "CAJA", "57"}}));
}

TEST_F(ControlTest, ARefusedRowIsLoggedAndTheNextIsSent)
{
    // The call for the MAL account breaks the CHECK on LLAMADAS, so the recorder's insert fails.
    // The send counts it as refused and goes on to ZZ.
    AbrirBaseNegocio({"INSERT INTO MA_CUENTAS (CODIGO, DESCRIPCION, EsResumen) VALUES ('MAL', 'Rechazada', 0)",
                      "INSERT INTO MA_CUENTAS (CODIGO, DESCRIPCION, EsResumen) VALUES ('ZZ', 'Buena', 0)",
                      Asiento(1, "MAL", 1, "2021-03-05 00:00:00", "AS", "D", "1"),
                      Asiento(2, "ZZ", 1, "2021-03-05 00:00:00", "AS", "D", "2")});
    PrepararRemota();
    // In unattended mode the refusal is written to the error log that the end of the test reads.
    // IniciarPrueba is called right after the send.
    Mensajes::FijarModo(Mensajes::Modo::Desatendido);
    const ResultadoControl r = EnviarControlTransmision(datos, vista);
    Mensajes::IniciarPrueba();
    EXPECT_EQ(r.rechazadas, 1);
    EXPECT_EQ(r.enviadas, 1);
    ASSERT_EQ(Llamadas().size(), 1u);
    EXPECT_EQ(Llamadas()[0][9], "ZZ");
    QFile log(ArchivoLogErrores());
    ASSERT_TRUE(log.open(QIODevice::ReadOnly));
    EXPECT_TRUE(log.readAll().contains("CHECK"));
}

TEST_F(ControlTest, NoRemoteServerSendsNothingAndLogsOneLine)
{
    AbrirBaseNegocio({"INSERT INTO MA_CUENTAS (CODIGO, DESCRIPCION, EsResumen) VALUES ('1.1', 'Caja', 0)",
                      Asiento(1, "1.1", 1, "2021-03-05 00:00:00", "AS", "D", "1")});
    // The false second argument leaves no remote server to reach. The send reports conectado
    // false, makes no call and logs a line naming the control rows.
    CrearEstadisticasYRemota({}, false);
    ConectarEstadisticas();
    Mensajes::FijarModo(Mensajes::Modo::Desatendido);
    const ResultadoControl r = EnviarControlTransmision(datos, vista);
    Mensajes::IniciarPrueba();
    EXPECT_FALSE(r.conectado);
    EXPECT_EQ(r.enviadas + r.rechazadas, 0);
    QFile log(ArchivoLogErrores());
    ASSERT_TRUE(log.open(QIODevice::ReadOnly));
    EXPECT_TRUE(log.readAll().contains("filas de control"));
}

} // namespace
