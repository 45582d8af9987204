#pragma once

#include <QDateTime>
#include <QString>
#include <QStringList>

#include <functional>
#include <vector>

class FlexGridInterno;

// What goes into the workbook: the exported columns (headers and widths in twips, -1 the
// grid's default), the rows, the title block and the columns shown as dates.
struct DatosPlanilla {
    QStringList encabezados;
    std::vector<int> anchos;
    std::vector<QStringList> filas;
    QString titulo;
    QString subtitulo;
    QDateTime fechaOperacion;        // shown "DD/MM" beside the title
    std::vector<int> columnasFecha;  // sheet columns from 1 shown "d/m/yyyy;@"
};

// How a cell's text goes into the sheet.
enum class ClaseCelda { Numero, Fecha, Texto };
ClaseCelda ClaseDeCelda(const QString& texto);

// The grid's columns wider than 50 twips (or at the default -1) and its rows below the
// headings, as the export takes them.
DatosPlanilla DatosDeGrilla(const FlexGridInterno& Grilla);

// Writes the workbook to `ruta` whole, through a temporary file renamed at the end: the answer is
// "" when done, else why it failed (and no file is left). `progreso` is called per cell with
// the row (from 1) and the row count.
QString EscribirPlanilla(const DatosPlanilla& datos, const QString& ruta,
                         const std::function<void(int, int)>& progreso = {});

// A free name for a new workbook in the temporary folder: "Planilla_<yyyymmdd_hhmmss>.xlsx",
// with "_2", "_3"... when taken.
QString RutaNuevaPlanilla(const QDateTime& momento);

// Exports the page a flex grid shows to a new .xlsx in the temporary folder, with a progress
// window, tells where it went and, with VistaPrevia, opens it with the desktop's spreadsheet
// program (interactive runs only). ColFecha values of 1 or more are sheet columns shown as
// dates. Answers the path written, "" when it failed (the failure was told).
QString ExportarGrillaExcel(const FlexGridInterno& Grilla, bool VistaPrevia, const QString& Titulo,
                            const QString& Subtitulo, int ColFecha1, int ColFecha2, int ColFecha3);
