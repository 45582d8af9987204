/*
 * Checks the Excel export of a flex grid by writing workbooks and reading them back through a
 * Python openpyxl script, whose one-fact-per-line output (sheets, cells with type, value and
 * style, column widths, margins) the tests filter by prefix. Llenar builds a grid whose hidden and
 * 50-twip columns must be left out. DatosDeGrilla turns the grid into DatosPlanilla, and
 * EscribirPlanilla writes it, returning an empty string on success. ExportarGrillaExcel picks a
 * Planilla_ file under TEMP and reports through message boxes, which are answered ahead with
 * Mensajes::Responder and read back from Mensajes::Preguntas.
 */
#include "ModExportarExcel.h"

#include "Fixtures.h"
#include "ImprimirQt.h"
#include "Mensajes.h"
#include "Programa.h"
#include "QlDbGridBase.h"
#include "Servidores.h"

#include <gtest/gtest.h>

#include <QDir>
#include <QFileInfo>
#include <QProcess>

#include <clocale>
#include <cstdio>

namespace {

// What openpyxl reads back of the workbook (see leer_xlsx.py).
QStringList Leer(const QString& archivo)
{
    // A nonzero exit fails the test with the script's error output attached; empty lines are
    // dropped, so each entry is one fact.
    QProcess p;
    p.start(Python(), {QStringLiteral(INTERCAMBIO_SOURCE_DIR "/tests/grid/leer_xlsx.py"), archivo});
    p.waitForFinished(60000);
    EXPECT_EQ(p.exitCode(), 0) << p.readAllStandardError().toStdString();
    return QString::fromUtf8(p.readAllStandardOutput()).split('\n', Qt::SkipEmptyParts);
}

// Keeps matching lines in their order; callers end the prefix with a space so that "cell B1 " does
// not also match "cell B10".
QStringList Con(const QStringList& lineas, const QString& inicio)
{
    QStringList l;
    for (const QString& x : lineas)
        if (x.startsWith(inicio))
            l << x;
    return l;
}

// A page as the grid shows it: row numbers in column 0, a hidden and a 50-twip column.
void Llenar(FlexGridInterno& g, const std::vector<QStringList>& filas)
{
    // Widths go by grid column: 1800 is Valor, 0 hides Oculta, 50 makes Angosta too narrow to
    // export, and -1 goes to Texto, so only "", Valor and Texto reach the sheet.
    g.CargarMatriz({"Valor", "Oculta", "Angosta", "Texto"}, filas);
    g.SetColWidth(0, 900);
    g.SetColWidth(1, 1800);
    g.SetColWidth(2, 0);
    g.SetColWidth(3, 50);
    g.SetColWidth(4, -1);
    for (int r = 1; r < g.Rows(); ++r)
        g.SetTextMatrix(r, 0, QString::number(r));
}

} // namespace

TEST(Exportar, CeldasFormatosYAnchos)
{
    // Decimal commas give floats and whole values give ints, " 7 " included once trimmed, while
    // dd/mm/yyyy gives a date. Negative numbers and malformed ones such as "1.234.5" stay strings.
    const struct { const char* texto; const char* celda; } casos[] = {
        {"12,5", "float 12.5"},       {"-3", "str -3"},          {"0", "int 0"},
        {"-1,5", "str -1,5"},         {"abc", "str abc"},        {"1.234.5", "str 1.234.5"},
        {"0,00", "int 0"},
        {" 7 ", "int 7"},             {"03/04/2024", "datetime 2024-04-03"},
    };
    std::vector<QStringList> filas;
    for (const auto& c : casos)
        filas.push_back({c.texto, "oculta", "angosta", "t"});
    FlexGridInterno g;
    Llenar(g, filas);
    const DatosPlanilla datos = DatosDeGrilla(g);
    EXPECT_EQ(datos.encabezados, QStringList({"", "Valor", "Texto"}));
    const QString ruta = QDir(CarpetaPruebaActual()).filePath("a.xlsx");
    ASSERT_EQ(EscribirPlanilla(datos, ruta), "");
    const QStringList l = Leer(ruta);
    EXPECT_EQ(l.value(0), "sheets Hoja1");
    for (size_t i = 0; i < std::size(casos); ++i) {
        // Row 1 holds the headings, so case i lands in row i + 2 of column B; column A carries the
        // grid's row numbers.
        const QString fila = QString::number(i + 2);
        const QStringList celda = Con(l, "cell B" + fila + " ");
        ASSERT_EQ(celda.size(), 1) << casos[i].texto;
        EXPECT_TRUE(celda[0].startsWith("cell B" + fila + " " + casos[i].celda + " |")) << celda[0].toStdString();
    }
    // The ninth case, the date, lands in row 10 and keeps a dd/mm/yyyy format.
    EXPECT_TRUE(Con(l, "cell B10 ").value(0).contains("fmt=dd/mm/yyyy")) << l.join('\n').toStdString();
    // The header: blue fill, white bold font, thin borders, size 11.
    EXPECT_EQ(Con(l, "cell B1 ").value(0), "cell B1 str Valor | fmt=General font=11,1,FFFFFFFF fill=FF0000FF border=thin");
    EXPECT_EQ(Con(l, "cell C2 ").value(0), "cell C2 str t | fmt=General font=11,0,- fill=- border=-");
    // With a date cell every column is fitted to its longest text (the file keeps each width
    // with the sheet's padding of 0.71 characters).
    EXPECT_EQ(Con(l, "width "), QStringList({"width A 3.71094", "width B 12.7109", "width C 7.71094"}));

    // Without dates the widths are the grid's twips over 90.
    filas.pop_back();
    // Without the date row, 900 twips / 90 = 10 gives 10.7109 for column A, and 1800 / 90 = 20
    // gives 20.7109 for column B.
    Llenar(g, filas);
    ASSERT_EQ(EscribirPlanilla(DatosDeGrilla(g), ruta), "");
    EXPECT_EQ(Con(Leer(ruta), "width "), QStringList({"width A 10.7109", "width B 20.7109", "width C 9.14062"}));
}

TEST(Exportar, TituloSoloEncabezadoYColumnasFecha)
{
    FlexGridInterno g;
    Llenar(g, {{"5", "", "", "x"}});
    DatosPlanilla datos = DatosDeGrilla(g);
    // A title puts itself in B1, the operation date as dd/mm in C1 and the subtitle in A2, pushing
    // the headings to row 3 and the data to row 4.
    datos.titulo = "Ventas";
    datos.subtitulo = "Sucursal 1";
    datos.fechaOperacion = QDateTime(QDate(2024, 3, 9), QTime(10, 0));
    // Marking this column as a date makes the text "5" in Valor come back as serial 5, 1900-01-05,
    // with the d/m/yyyy;@ format.
    datos.columnasFecha = {2};
    const QString ruta = QDir(CarpetaPruebaActual()).filePath("t.xlsx");
    ASSERT_EQ(EscribirPlanilla(datos, ruta), "");
    const QStringList l = Leer(ruta);
    EXPECT_EQ(Con(l, "cell "), QStringList({
        "cell B1 str Ventas | fmt=General font=16,1,FFFF0000 fill=- border=-",
        "cell C1 str 09/03 | fmt=General font=16,1,FFFF0000 fill=- border=-",
        "cell A2 str Sucursal 1 | fmt=General font=16,1,FFFF0000 fill=- border=-",
        "cell B3 str Valor | fmt=General font=11,1,FFFFFFFF fill=FF0000FF border=thin",
        "cell C3 str Texto | fmt=General font=11,1,FFFFFFFF fill=FF0000FF border=thin",
        "cell A4 int 1 | fmt=General font=11,0,- fill=- border=-",
        "cell B4 datetime 1900-01-05 | fmt=d/m/yyyy;@ font=11,0,- fill=- border=-",
        "cell C4 str x | fmt=General font=11,0,- fill=- border=-"}));

    // Headings alone.
    FlexGridInterno vacia;
    // With no rows and no title, only the heading row is written, back in row 1.
    Llenar(vacia, {});
    ASSERT_EQ(EscribirPlanilla(DatosDeGrilla(vacia), ruta), "");
    EXPECT_EQ(Con(Leer(ruta), "cell "), QStringList({
        "cell B1 str Valor | fmt=General font=11,1,FFFFFFFF fill=FF0000FF border=thin",
        "cell C1 str Texto | fmt=General font=11,1,FFFFFFFF fill=FF0000FF border=thin"}));
}

TEST(Exportar, AvisosYArchivo)
{
    FlexGridInterno g;
    Llenar(g, {{"1", "", "", "x"}});
    {
        // A temporary folder under a plain file: the message, no file, nothing opened.
        const QString archivo = QDir(CarpetaPruebaActual()).filePath("archivo");
        EscribirArchivo(archivo, "x");
        // TEMP points below a plain file, so the export is expected to fail with a critical
        // message and leave no workbook.
        VariableEntorno temp("TEMP", (archivo + "/sub").toLocal8Bit());
        // Each Responder queues the answer for one coming message box, so one answer is queued per
        // expected message.
        Mensajes::Responder(vbOK);
        EXPECT_EQ(ExportarGrillaExcel(g, true, "", "", -1, -1, -1), "");
        const Mensajes::Pregunta p = Mensajes::Preguntas().back();
        EXPECT_TRUE(p.texto.startsWith("No se pudo generar la planilla " + archivo + "/sub/Planilla_")) << p.texto.toStdString();
        EXPECT_EQ(p.estilo, vbCritical);
        EXPECT_EQ(p.titulo, "Exportar a Excel");
    }
    const QString carpeta = QDir(CarpetaPruebaActual()).filePath("tmp");
    QDir().mkpath(carpeta);
    VariableEntorno temp("TEMP", carpeta.toLocal8Bit());
    Mensajes::Responder(vbOK);
    Mensajes::Responder(vbOK);
    const QString primera = ExportarGrillaExcel(g, true, "", "", -1, -1, -1);
    const QString segunda = ExportarGrillaExcel(g, true, "", "", -1, -1, -1);
    EXPECT_EQ(Mensajes::Preguntas().back().texto, "Planilla generada en " + segunda);
    EXPECT_EQ(Mensajes::Preguntas().back().estilo, vbInformation);
    EXPECT_TRUE(QFileInfo(primera).fileName().startsWith("Planilla_"));
    EXPECT_NE(primera, segunda);   // a name taken gets a suffix
    // Hidden files are listed too, so any leftover beside the two workbooks fails the check.
    EXPECT_EQ(QDir(carpeta).entryList(QDir::Files | QDir::Hidden), QStringList({QFileInfo(primera).fileName(),
                                                                                QFileInfo(segunda).fileName()}));
}

// The users' machines run decimal-comma locales, and creating the Qt application puts the C
// library in the machine's locale; every entry puts its numbers back in the C form
// (NumerosEnFormaC), and the workbook then reads back as under the C locale: numbers, date
// serials, widths and page margins.
TEST(Exportar, LaPlanillaSeLeeIgualEnCadaLocal)
{
    FlexGridInterno g;
    Llenar(g, {{"3058473,74", "", "", "0,5"}, {"03/04/2024", "", "", "x"}});
    DatosPlanilla datos = DatosDeGrilla(g);
    datos.titulo = "Ventas";
    datos.fechaOperacion = QDateTime(QDate(2024, 3, 9), QTime(10, 0));
    const QString ruta = QDir(CarpetaPruebaActual()).filePath("l.xlsx");
    auto exportar = [&] {
        EXPECT_EQ(EscribirPlanilla(datos, ruta), "");
        return Leer(ruta);
    };
    // The reference read is taken under the C locale, before any decimal-comma locale is set.
    ASSERT_NE(std::setlocale(LC_ALL, "C"), nullptr);
    const QStringList referencia = exportar();
    EXPECT_TRUE(referencia.contains("cell B3 float 3058473.74 | fmt=General font=11,0,- fill=- border=-"))
        << referencia.join('\n').toStdString();
    EXPECT_TRUE(referencia.contains("cell C3 float 0.5 | fmt=General font=11,0,- fill=- border=-"));
    EXPECT_TRUE(Con(referencia, "cell B4 ").value(0).startsWith("cell B4 datetime 2024-04-03 "));
    EXPECT_EQ(Con(referencia, "margins "), QStringList({"margins 0.7 0.7 0.75 0.75 0.3 0.3"}));
    EXPECT_EQ(Con(referencia, "width ").size(), 3);
    for (const char* local : {"es_AR.UTF-8", "de_DE.UTF-8", "tr_TR.UTF-8"}) {
        SCOPED_TRACE(local);
        // A locale the machine lacks counts as a failure rather than a silent pass.
        if (std::setlocale(LC_ALL, local) == nullptr) {
            ADD_FAILURE() << "locale " << local << " missing (scripts/test makes it)";
            continue;
        }
        char coma[8];
        std::snprintf(coma, sizeof coma, "%.1f", 0.5);
        EXPECT_STREQ(coma, "0,5");   // the fault is really there to be undone
        // Called after each setlocale, as each program entry does, before the workbook is written
        // again.
        NumerosEnFormaC();
        EXPECT_EQ(exportar(), referencia);
    }
    // Back to the machine's locale and then to C numbers, leaving the process as the application's
    // start leaves it for later tests.
    std::setlocale(LC_ALL, "");
    NumerosEnFormaC();
}
