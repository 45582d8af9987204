/*
 * Checks, case by case, the text and bytes an export package is made of: the control file's column
 * list, a table's data line, the text of each kind of value under a column type, the Control.dat
 * header and sections, the log line and the package's file name. Values go in as Valor objects and
 * come out through TextoValor, LineaDatos, LineaLog and the Bytes functions, so each expectation
 * pins the output down to separators and line ends. The naming functions take the clock, the
 * in-use check and the wait as callables, which lets the tests drive time step by step and count
 * the clock reads.
 */
#include "ErrorVB.h"
#include "FormatoPaquete.h"

#include <gtest/gtest.h>

#include <limits>

namespace {

// Builds a date and time from its six parts so each case below fits on one line.
QDateTime Momento(int a, int m, int d, int h, int n, int s)
{
    return QDateTime(QDate(a, m, d), QTime(h, n, s));
}

} // namespace

// ID and IMAGEN columns are dropped whatever their case, names holding a space or a hyphen are
// bracketed, and the rest keep their spelling. A separator follows every column but the list's
// last, even when that last one is dropped: CODIGO, DEBE-HABER, ID gives "CODIGO | [DEBE-HABER] |
// ", while a dropped first column leaves no leading separator.
TEST(FormatoPaquete, ListaDeColumnas)
{
    const struct { QStringList columnas; QString lista; } casos[] = {
        {{"ID", "CODIGO", "NUMERO ASIENTO"}, "CODIGO | NUMERO ASIENTO"},
        {{"CODIGO", "DEBE-HABER", "ID"}, "CODIGO | [DEBE-HABER] | "},
        {{"Imagen", "Codigo", "numero asiento", "Debe-Haber", "Importe"},
         "Codigo | [numero asiento] | [Debe-Haber] | Importe"},
        {{"CODIGO", "id", "NOMBRE", "IMAGEN"}, "CODIGO | NOMBRE | "},
        {{"CODIGO"}, "CODIGO"},
    };
    // The joined input is printed on failure so the failing case can be told apart.
    for (const auto& c : casos)
        EXPECT_EQ(ListaColumnas(c.columnas), c.lista) << c.columnas.join(',').toStdString();
}

// One value per column, in the same order. The expected line leaves out ID and IMAGEN entirely,
// writes a null as NULL, an empty text as nothing, the Boolean column as 1, currency 31400 as
// 3.14, a midnight date as the day alone and any other as day/month/year with the time, removes
// tabs and line breaks from text, writes FIRMA's long binary empty, turns each accented letter or
// sign into one byte, and turns a character with no such byte into one '?', even one outside the
// basic plane.
TEST(FormatoPaquete, LineaDeDatosEnBytes)
{
    const std::vector<ColumnaPaquete> columnas = {
        {"ID", 3},           {"NULO", 200},        {"VACIO", 200},      {"ACTIVO", tipos_ado::Booleano},
        {"CANTIDAD", 5},     {"IMPORTE", 6},       {"FECHA", 135},      {"FECHAHORA", 135},
        {"DETALLE", 200},    {"FIRMA", tipos_ado::BinarioLargo},        {"IMAGEN", tipos_ado::BinarioLargo},
        {"FUERA", 200},
    };
    const std::vector<Valor> valores = {
        Valor::Entero(99),
        Valor::Nulo(),
        Valor::Texto(""),
        Valor::Booleano(true),
        Valor::Doble(12.5),
        Valor::DeMoneda(Moneda{31400}),
        Valor::Fecha(Momento(2021, 2, 3, 0, 0, 0)),
        Valor::Fecha(Momento(2021, 2, 3, 9, 7, 5)),
        Valor::Texto("a\tb\r\nc, é ñ Ñ ü º ª ¿ ¡ €"),
        Valor::Texto("bytes"),
        Valor::Texto("foto"),
        Valor::Texto(QString::fromUtf8("x\u03A9y\U0001F600z")),
    };
    const QByteArray esperado =
        "NULL\t\t1\t12.5\t3.14\t03/02/2021\t03/02/2021 09:07:05\t"
        "abc, \xE9 \xF1 \xD1 \xFC \xBA \xAA \xBF \xA1 \x80\t\tx?y?z\t\r\n";
    // Every field, the last included, is followed by a tab; BytesLinea encodes the line and ends
    // it with CR LF.
    EXPECT_EQ(BytesLinea(LineaDatos(columnas, valores)), esperado);
}

// Under a Boolean column any value becomes 1 or 0 and only a null keeps NULL: -1 gives 1, the text
// "no" gives 0 and "x" gives 1.
TEST(FormatoPaquete, ColumnaBooleana)
{
    const struct { Valor v; QString texto; } casos[] = {
        {Valor::Booleano(true), "1"},  {Valor::Booleano(false), "0"}, {Valor::Entero(-1), "1"},
        {Valor::Entero(0), "0"},       {Valor::Texto("no"), "0"},      {Valor::Texto("x"), "1"},
        {Valor::Nulo(), "NULL"},
    };
    for (const auto& c : casos)
        EXPECT_EQ(TextoValor(c.v, tipos_ado::Booleano), c.texto) << c.texto.toStdString();
}

// Column type 200 takes each value through the general text: both qint64 extremes in full, tabs
// and line breaks removed rather than turned into spaces, so a text of only breaks comes out
// empty, a large double in exponent form, and currency -12345 as -1.2345.
TEST(FormatoPaquete, TextoDeCadaClaseDeValor)
{
    const struct { Valor v; QString texto; } casos[] = {
        {Valor::Entero(0), "0"},
        {Valor::Entero(-42), "-42"},
        {Valor::Entero(std::numeric_limits<qint64>::min()), "-9223372036854775808"},
        {Valor::Entero(std::numeric_limits<qint64>::max()), "9223372036854775807"},
        {Valor::Vacio(), ""},
        {Valor::Texto("\r\n\t"), ""},
        {Valor::Texto("\tsin\r\n cortes\t"), "sin cortes"},
        {Valor::Booleano(true), "True"},           // a Boolean outside a boolean column
        {Valor::Doble(1e20), "1E+20"},
        {Valor::DeMoneda(Moneda{-12345}), "-1.2345"},
    };
    for (const auto& c : casos)
        EXPECT_EQ(TextoValor(c.v, 200), c.texto) << c.texto.toStdString();
}

// Dates, amounts and quantities are written without the general conversion; the text must be
// the one it gives, to the byte.
TEST(FormatoPaquete, NumerosYFechasComoLaConversionGeneral)
{
    // Compares TextoValor with Valor::Texto over doubles with awkward decimal forms such as 0.1 +
    // 0.2, the smallest subnormal and negative zero, 24000 stepped quantities, currency extremes,
    // and dates with milliseconds, far years and an invalid QDateTime.
    std::vector<Valor> valores;
    for (const double d : {2.25, 0.1 + 0.2, 1.0 / 3, 1e-3, 0.00099999, 1e14, 99999999999999.9, 12345678901234.5,
                           123456789012345.0, 0.001234567890123456, 1e-5, -1e20, 5e-324, -0.0, 1e300, 7.0,
                           -123.456})
        valores.push_back(Valor::Doble(d));
    // Quantities as a table holds them: steps of a ten-thousandth over several magnitudes.
    for (qint64 i = -3000; i < 3000; ++i)
        for (const double escala : {1e-4, 0.37, 12.5, 1e9})
            valores.push_back(Valor::Doble(double(i) * escala));
    for (const qint64 m : {qint64(0), qint64(-1), qint64(-9999), qint64(10000), qint64(10100), qint64(-12345),
                           std::numeric_limits<qint64>::min(), std::numeric_limits<qint64>::max()})
        valores.push_back(Valor::DeMoneda(Moneda{m}));
    const QDate dia(2026, 11, 5);
    for (const QDateTime& f : {QDateTime(dia, QTime(0, 0)), QDateTime(dia, QTime(0, 0, 0, 1)),
                               QDateTime(dia, QTime(23, 59, 59)), QDateTime(dia, QTime(9, 7, 5, 999)),
                               QDateTime(QDate(999, 1, 2), QTime(0, 0)), QDateTime(QDate(9999, 12, 31), QTime(1, 2, 3)),
                               QDateTime(QDate(1, 1, 1), QTime(0, 0)), QDateTime()})
        valores.push_back(Valor::Fecha(f));
    // ASSERT stops at the first difference, so a broken conversion reports one value instead of
    // thousands.
    for (const Valor& v : valores)
        ASSERT_EQ(TextoValor(v, 5), v.Texto());
}

TEST(FormatoPaquete, ControlDatEnBytes)
{
    // The header fields carry stray spaces; the expected bytes show each one trimmed, the fixed
    // line Trasmision first, and the package folder joined with /Control.dat.
    CabeceraControl c;
    c.transmision = " 15 ";
    c.responsable = "Jefe de Sucursal ";
    c.fechaDesde = " 01/02/2021";
    c.fechaHasta = "28/02/2021";
    c.carpetaPaquete = "/var/tmp/TMPSINCROAUTOMATICA";
    c.baseDatos = "SUCURSAL1 ";
    QStringList lineas = LineasCabeceraControl(c);
    // Each section is the table name, its column list and an empty line, each ended by CR LF; ID
    // is dropped from the list as in ListaColumnas.
    lineas += SeccionControl("TA_ESTADOS", ListaColumnas({"ID", "CODIGO", "DESCRIPCION"}));
    lineas += SeccionControl("MV_ASIENTOS", ListaColumnas({"CUENTA", "DEBE-HABER", "IMPORTE"}));

    EXPECT_EQ(BytesPaquete(lineas),
              QByteArray("Trasmision\r\n15\r\nJefe de Sucursal\r\n01/02/2021\r\n28/02/2021\r\n"
                         "/var/tmp/TMPSINCROAUTOMATICA/Control.dat\r\nSUCURSAL1\r\n"
                         "TA_ESTADOS\r\nCODIGO | DESCRIPCION\r\n\r\n"
                         "MV_ASIENTOS\r\nCUENTA | [DEBE-HABER] | IMPORTE\r\n\r\n"));
    EXPECT_EQ(NombreArchivoTabla("MV_ASIENTOS"), "MV_ASIENTOS.dat");
}

TEST(FormatoPaquete, LineaDeLog)
{
    // Log fields are joined by commas with no quoting; an empty text and a null both leave an
    // empty field, and currency 1234.5 built by DesdeDoble is written without trailing zeros.
    EXPECT_EQ(BytesLinea(LineaLog({Valor::Texto("15"), Valor::Texto("T"), Valor::Texto("MV_ASIENTOS"),
                                   Valor::Texto(""), Valor::Nulo(), Valor::Entero(6),
                                   Valor::DeMoneda(Moneda::DesdeDoble(1234.5))})),
              QByteArray("15,T,MV_ASIENTOS,,,6,1234.5\r\n"));
    // LineaLog itself carries no line end, so the CR LF in the first check comes from BytesLinea;
    // an integer and a double in the outer fields give the same text as the texts and currency
    // above.
    EXPECT_EQ(LineaLog({Valor::Entero(15), Valor::Texto("T"), Valor::Texto("TA_ESTADOS"), Valor::Nulo(),
                        Valor::Nulo(), Valor::Entero(0), Valor::Doble(1234.5)}),
              "15,T,TA_ESTADOS,,,0,1234.5");
}

TEST(FormatoPaquete, NombreDelArchivo)
{
    const QDateTime m = Momento(2021, 2, 3, 9, 7, 5);
    int llamadas = 0;
    // Counts every clock read so the test can show how many reads a generated name costs.
    const auto fijo = [&] { ++llamadas; return m; };
    const struct { QString ruta, parametro, nombre; } casos[] = {
        {"", "", "Archivos_202123957.zip"},
        {"", "   ", "Archivos_202123957.zip"},
        {"", "AUTO", "Archivos_202123957.Rar"},
        {"C:\\TMPSINCROAUTOMATICA\\Paquete.zip", "", "Paquete.zip"},
        {"/var/tmp/envios/Paquete.Rar", "AUTO", "Paquete.Rar"},
        {"/var/tmp/a\\b/c\\Paquete.zip", "", "Paquete.zip"},
        {"Solo.zip", "", "Solo.zip"},
    };
    for (const auto& c : casos)
        EXPECT_EQ(NombreArchivoPaquete(c.ruta, c.parametro, fijo), c.nombre) << c.nombre.toStdString();
    EXPECT_EQ(llamadas, 18);  // six calls for each generated name, none for a given path

    // Each part is read from its own call, in the order year, month, day, hour, second, minute.
    const QList<QDateTime> sucesivos = {Momento(2021, 12, 31, 23, 59, 59), Momento(2022, 1, 1, 0, 0, 0),
                                        Momento(2022, 1, 1, 0, 0, 0), Momento(2022, 1, 1, 0, 0, 0),
                                        Momento(2022, 1, 1, 0, 0, 4), Momento(2022, 1, 1, 0, 3, 4)};
    int i = 0;
    // The six reads give 2021, 1, 1, 0, 4 and 3, so the name mixes two moments: 202111043.
    EXPECT_EQ(NombreArchivoPaquete("", "", [&] { return sucesivos[i++]; }), "Archivos_202111043.zip");
    // The send's number goes before the extension.
    EXPECT_EQ(NombreConNumero("Archivos_202111043.zip", 7), "Archivos_202111043_7.zip");
    EXPECT_EQ(NombreConNumero("Archivos_2021111513940.Rar", 12), "Archivos_2021111513940_12.Rar");

    // A name an earlier send took is passed over until the clock gives another; a given path is
    // taken as it is; a clock that never moves on fails before anything is written.
    QDateTime ahora = Momento(2026, 12, 14, 18, 16, 41);
    const QStringList usados = {"Archivos_20261214184116.Rar", "Archivos_20261214184216.Rar"};
    int esperas = 0;
    const auto usado = [&](const QString& n) { return usados.contains(n); };
    EXPECT_EQ(NombreArchivoLibre("", "AUTO", [&] { return ahora; }, usado, [&] { ++esperas; ahora = ahora.addSecs(1); }),
              "Archivos_20261214184316.Rar");
    EXPECT_EQ(esperas, 2);
    // A given path yields its last part even though that name is in the list, and no wait is
    // needed.
    EXPECT_EQ(NombreArchivoLibre("/x/Archivos_20261214184116.Rar", "AUTO", [&] { return ahora; }, usado, [] {}),
              "Archivos_20261214184116.Rar");
    // With the clock reset and a wait that does nothing, every try sees the same used name, so the
    // call must throw ErrorVB naming it.
    ahora = Momento(2026, 12, 14, 18, 16, 41);
    try {
        NombreArchivoLibre("", "AUTO", [&] { return ahora; }, usado, [] {});
        ADD_FAILURE() << "a name in use was taken";
    } catch (const ErrorVB& e) {
        EXPECT_TRUE(e.Descripcion().contains("Archivos_20261214184116.Rar"));
    }
}
