/*
 * Turns a flex grid's visible page into an .xlsx workbook. DatosDeGrilla copies the columns wide
 * enough and the rows below the headings into DatosPlanilla. ExportarGrillaExcel adds the title,
 * subtitle and date columns, picks a free name with RutaNuevaPlanilla, and hands everything to
 * EscribirPlanilla under a progress window. EscribirPlanilla writes through libxlsxwriter to a
 * hidden .part file beside the target, sorts every cell into number, date or text with
 * ClaseDeCelda, and checks the closed file's zip end with ZipEntero before renaming it, so a
 * failure leaves nothing under the final name.
 */
#include "ModExportarExcel.h"

#include "Carpetas.h"
#include "Dll_Display.h"
#include "ErrorSistema.h"
#include "EscrituraCompleta.h"
#include "InfoSistema.h"
#include "Mensajes.h"
#include "QlDbGridBase.h"
#include "RutinasComunes.h"
#include "Valor.h"

#include <QCoreApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QFileInfo>

#include <xlsxwriter.h>

#include <algorithm>
#include <cerrno>
#include <cmath>

namespace {

// Whether the zip file ends with its end-of-directory record and the directory it locates ends
// right there: a spreadsheet the disk took short lacks its end. The writer adds no comment, so
// the record is the last 22 bytes.
bool ZipEntero(const QString& ruta)
{
    QFile f(ruta);
    // The end record is 22 bytes when it carries no comment: a signature, the disk fields, the
    // directory's size at offset 12 and its start at offset 16, four bytes each.
    constexpr qint64 kFin = 22;
    if (!f.open(QIODevice::ReadOnly) || f.size() < kFin || !f.seek(f.size() - kFin))
        return false;
    const QByteArray fin = f.read(kFin);
    if (fin.size() != kFin || !fin.startsWith(QByteArray("PK\x05\x06", 4)))
        return false;
    // Reads four bytes in little-endian order, the zip byte order: bytes 10 00 00 00 give 16.
    const auto u32 = [&](int i) {
        quint32 v = 0;
        for (int k = 3; k >= 0; --k)
            v = v << 8 | quint8(fin[i + k]);
        return v;
    };
    const quint32 tamano = u32(12), inicio = u32(16);
    if (tamano == 0xFFFFFFFFu || inicio == 0xFFFFFFFFu)
        return true;   // a zip64 directory: the record only points to it
    // In a whole file the directory ends where the record starts: a directory at 1000 with a size
    // of 200 needs a file of 1222 bytes. A file cut short fails this test, or has already lost the
    // signature tested above.
    return qint64(inicio) + qint64(tamano) + kFin == f.size();
}

// The spreadsheet library's texts are English: the failures a closing can meet, in Spanish, with
// the library's code kept.
QString TextoErrorPlanilla(lxw_error error)
{
    QString motivo;
    switch (error) {
    case LXW_ERROR_MEMORY_MALLOC_FAILED: motivo = QStringLiteral("memoria insuficiente"); break;
    case LXW_ERROR_CREATING_XLSX_FILE: motivo = QStringLiteral("no se puede crear el archivo"); break;
    case LXW_ERROR_CREATING_TMPFILE:
    case LXW_ERROR_READING_TMPFILE: motivo = QStringLiteral("no se puede usar un archivo temporal"); break;
    default: motivo = QStringLiteral("no se pudo escribir la planilla"); break;
    }
    return motivo + QStringLiteral(" (libxlsxwriter %1)").arg(int(error));
}

const QString Titulo = QStringLiteral("Exportar a Excel");

// One format of the workbook: the sheet's font size 11 under every cell.
lxw_format* Formato(lxw_workbook* libro)
{
    lxw_format* f = workbook_add_format(libro);
    format_set_font_size(f, 11);
    return f;
}

QByteArray Utf8(const QString& t) { return t.toUtf8(); }

} // namespace

ClaseCelda ClaseDeCelda(const QString& texto)
{
    const QString t = texto.trimmed();
    QString numero = t;
    // Either decimal mark reads, so "12,5" becomes "12.5" and a number. A text with both marks,
    // such as "1.234,5", becomes "1.234.5", which does not parse and goes on to the date test.
    numero.replace(QLatin1Char(','), QLatin1Char('.'));
    bool ok = false;
    const double valor = numero.toDouble(&ok);
    // A zero is a number too (a count or an amount of nothing), never a text the sheet cannot sum.
    if (ok && valor >= 0 && std::isfinite(valor))
        return ClaseCelda::Numero;
    // An empty text skips EsFecha and is written as an empty string cell.
    if (!t.isEmpty() && EsFecha(t))
        return ClaseCelda::Fecha;
    return ClaseCelda::Texto;
}

DatosPlanilla DatosDeGrilla(const FlexGridInterno& Grilla)
{
    DatosPlanilla d;
    std::vector<int> columnas;
    for (int i = 0; i < Grilla.Cols(); ++i) {
        const int ancho = Grilla.ColWidth(i);
        // A column of 50 twips or less stays out of the sheet; -1, the default width, is kept.
        if (ancho > 50 || ancho == -1) {
            columnas.push_back(i);
            // The heading, the width and the source column are pushed together, so index k of each
            // list names the same sheet column.
            d.encabezados << Grilla.TextArray(i);
            d.anchos.push_back(ancho);
        }
    }
    // Row 0 holds the headings, so the data starts at row 1.
    for (int r = 1; r < Grilla.Rows(); ++r) {
        QStringList fila;
        for (const int c : columnas)
            fila << Grilla.TextMatrix(r, c);
        d.filas.push_back(fila);
    }
    return d;
}

QString EscribirPlanilla(const DatosPlanilla& datos, const QString& ruta, const std::function<void(int, int)>& progreso)
{
    const QFileInfo destino(ruta);
    // The temporary file sits in the target's folder so that the final rename stays within one
    // file system: dir/Planilla_x.xlsx is first written as dir/.Planilla_x.xlsx.part, and a
    // leftover of that name is removed first.
    const QString temporal = destino.dir().filePath(QLatin1Char('.') + destino.fileName() + QStringLiteral(".part"));
    QFile::remove(temporal);
    lxw_workbook* libro = workbook_new(QFile::encodeName(temporal).constData());
    if (!libro)
        return QStringLiteral("no se puede crear el archivo");
    // Named: the library would call it "Sheet1".
    lxw_worksheet* hoja = workbook_add_worksheet(libro, "Hoja1");

    // Every other format starts from this one, so all cells share its size unless a format sets
    // its own, as the title's 16 does.
    lxw_format* normal = Formato(libro);
    lxw_format* rojo = Formato(libro);
    format_set_font_color(rojo, 0xFF0000);
    format_set_font_size(rojo, 16);
    format_set_bold(rojo);
    lxw_format* cabecera = Formato(libro);
    format_set_bg_color(cabecera, 0x0000FF);   // palette index 5
    format_set_pattern(cabecera, LXW_PATTERN_SOLID);
    format_set_font_color(cabecera, 0xFFFFFF);
    format_set_bold(cabecera);
    format_set_border(cabecera, LXW_BORDER_THIN);
    lxw_format* fecha = Formato(libro);
    format_set_num_format(fecha, "dd/mm/yyyy");
    lxw_format* columnaFecha = Formato(libro);
    format_set_num_format(columnaFecha, "d/m/yyyy;@");

    const int n = int(datos.encabezados.size());
    // The longest text per column, used for the fitted widths when a date is written.
    std::vector<int> largos(size_t(std::max(n, 0)), 0);
    auto anotar = [&](int col, const QString& t) {
        if (col >= 0 && col < n)
            largos[size_t(col)] = std::max(largos[size_t(col)], int(t.size()));
    };
    lxw_row_t fila = 0;
    // The title goes in column 1 and the operation day, "dd/MM", in the last column, both in the
    // red format; the headings then move down one row.
    if (!datos.titulo.isEmpty()) {
        // The title's own cell carries its font.
        worksheet_write_string(hoja, fila, 1, Utf8(datos.titulo).constData(), rojo);
        const QString dia = datos.fechaOperacion.toString(QStringLiteral("dd/MM"));
        worksheet_write_string(hoja, fila, lxw_col_t(std::max(n - 1, 0)), Utf8(dia).constData(), rojo);
        ++fila;
    }
    if (!datos.subtitulo.isEmpty()) {
        worksheet_write_string(hoja, fila, 0, Utf8(datos.subtitulo).constData(), rojo);
        ++fila;
    }
    const lxw_row_t filaCabecera = fila;
    for (int i = 0; i < n; ++i) {
        worksheet_write_string(hoja, filaCabecera, lxw_col_t(i), Utf8(datos.encabezados[i]).constData(), cabecera);
        anotar(i, datos.encabezados[i]);
    }
    // columnasFecha counts from 1 and c from 0, so a ColFecha of 3 formats sheet column c = 2.
    auto esColumnaFecha = [&](int col) {
        return std::find(datos.columnasFecha.begin(), datos.columnasFecha.end(), col + 1) != datos.columnasFecha.end();
    };
    bool huboFechas = false;
    const int total = int(datos.filas.size());
    for (int r = 0; r < total; ++r) {
        const QStringList& celdas = datos.filas[size_t(r)];
        const lxw_row_t f = filaCabecera + lxw_row_t(r) + 1;
        // A row shorter than the headings leaves its last cells blank; cells past the headings are
        // dropped.
        for (int c = 0; c < n && c < celdas.size(); ++c) {
            // Called for every cell, not every row, so the caller must keep its painting cheap.
            if (progreso)
                progreso(r + 1, total);
            const QString t = celdas[c].trimmed();
            lxw_format* propio = esColumnaFecha(c) ? columnaFecha : normal;
            switch (ClaseDeCelda(t)) {
            case ClaseCelda::Numero: {
                QString numero = t;
                numero.replace(QLatin1Char(','), QLatin1Char('.'));
                // Written as a real number with its mark turned to '.'; a date column's own format
                // applies to it too.
                worksheet_write_number(hoja, f, lxw_col_t(c), numero.toDouble(), propio);
                break;
            }
            case ClaseCelda::Fecha: {
                const QDateTime d = AFecha(t);
                lxw_datetime dt{d.date().year(), d.date().month(), d.date().day(), d.time().hour(), d.time().minute(),
                                double(d.time().second())};
                // A date cell always takes the fixed dd/mm/yyyy format, even in a column asked for
                // d/m/yyyy. Its width counts as the pattern's 10 characters, and continue skips
                // the note of the raw text below.
                worksheet_write_datetime(hoja, f, lxw_col_t(c), &dt, fecha);
                huboFechas = true;
                anotar(c, QStringLiteral("dd/mm/yyyy"));
                continue;
            }
            case ClaseCelda::Texto:
                worksheet_write_string(hoja, f, lxw_col_t(c), Utf8(t).constData(), propio);
                break;
            }
            anotar(c, t);
        }
    }
    for (int i = 0; i < n; ++i) {
        // Twips to the sheet's character widths; with a date cell every column is fitted to its
        // longest text instead.
        const int twips = datos.anchos[size_t(i)];
        // At 90 twips a character, an 1800-twip column is 20 wide. With any date cell, every
        // column instead takes its longest text plus 2: a heading "Fecha" over dates gets 12.
        // datos.anchos must hold one width per heading.
        double ancho = twips < 0 ? LXW_DEF_COL_WIDTH : double(twips) / 90.0;
        if (huboFechas)
            ancho = largos[size_t(i)] + 2;
        // Date columns also get their format as the column's default format.
        worksheet_set_column(hoja, lxw_col_t(i), lxw_col_t(i), ancho, esColumnaFecha(i) ? columnaFecha : nullptr);
    }
    // The workbook is written at close, which also frees it, so libro is not used after this call.
    const lxw_error error = workbook_close(libro);
    if (error != LXW_NO_ERROR) {
        QFile::remove(temporal);
        return TextoErrorPlanilla(error);
    }
    // Checked after close and before the rename, so a file that came out short never takes the
    // final name.
    if (!ZipEntero(temporal)) {
        QFile::remove(temporal);
        return QStringLiteral("el archivo no qued\u00f3 entero en el disco: ") + ruta;
    }
    // rename(2) alone, which moves no bytes and replaces a sheet of that name in one step: a
    // copy made in its place could end short with nobody told, and its failure is the export's.
    if (!RenombrarSinCopia(temporal, ruta)) {
        // errno is read at once, before QFile::remove can overwrite it.
        const int error = errno;
        QFile::remove(temporal);
        return QStringLiteral("no se puede dar su nombre al archivo: ") + TextoErrorSistema(error);
    }
    return {};
}

QString RutaNuevaPlanilla(const QDateTime& momento)
{
    // The loop stops at the first name not on disk: with base and base_2 taken, it answers base_3.
    const QDir carpeta(CarpetaTemporal());
    const QString base = QStringLiteral("Planilla_") + momento.toString(QStringLiteral("yyyyMMdd_HHmmss"));
    QString ruta = carpeta.filePath(base + QStringLiteral(".xlsx"));
    for (int i = 2; QFileInfo::exists(ruta); ++i)
        ruta = carpeta.filePath(base + QLatin1Char('_') + QString::number(i) + QStringLiteral(".xlsx"));
    return ruta;
}

QString ExportarGrillaExcel(const FlexGridInterno& Grilla, bool VistaPrevia, const QString& Titulo_,
                            const QString& Subtitulo, int ColFecha1, int ColFecha2, int ColFecha3)
{
    DatosPlanilla datos = DatosDeGrilla(Grilla);
    datos.titulo = Titulo_;
    datos.subtitulo = Subtitulo;
    // The operation day is only fetched when a title will show it.
    if (!Titulo_.isEmpty())
        datos.fechaOperacion = FechaOperacion();
    // A ColFecha below 1, such as the -1 the grid's tool bar passes, adds no date column.
    for (const int c : {ColFecha1, ColFecha2, ColFecha3})
        if (c >= 1)
            datos.columnasFecha.push_back(c);
    const QString ruta = RutaNuevaPlanilla(QDateTime::currentDateTime());

    Dll_Display& cartel = *gDisplay;
    cartel.CartelInicio(QStringLiteral("Exportando a Excel"), false);
    QElapsedTimer pintado;
    const QString error = EscribirPlanilla(datos, ruta, [&](int fila, int filas) {
        // A few dozen paintings a second keep the window alive without slowing the export.
        if (pintado.isValid() && pintado.elapsed() < 40)
            return;
        // Restarted after each painting so the next one waits 40 ms; the first call paints at once
        // because the timer is not yet valid.
        pintado.start();
        bool cancelado = false;
        cartel.CartelMostrar(cancelado, Valor(QStringLiteral("Exportando a Excel")), Valor(QStringLiteral("Espere Por Favor")),
                             Valor(QString::number(fila) + QStringLiteral(" de ") + QString::number(filas)));
    });
    cartel.CartelCerrar();
    if (!error.isEmpty()) {
        // A failure answers "", which callers tell apart from a written path; the message has
        // already named the path and the cause.
        MsgBox(QStringLiteral("No se pudo generar la planilla ") + ruta + QStringLiteral(": ") + error, vbCritical, Titulo);
        return {};
    }
    MsgBox(QStringLiteral("Planilla generada en ") + ruta, vbInformation, Titulo);
    // Only a workbook that was written is opened.
    if (VistaPrevia)
        gSistema->AbrirDocumento(nullptr, QStringLiteral("open"), ruta);
    return ruta;
}
