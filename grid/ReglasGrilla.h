#pragma once

#include "Tipos.h"

#include <QLocale>
#include <QString>
#include <QStringList>

#include <optional>
#include <vector>

// The rules of the paged data grid that need no window and no connection: the statement check,
// the alias table, the select lists, and the texts of the sort clause, the condition clause,
// the page statement and the count statement. The control keeps an EstadoGrilla and hands it
// to these functions; tests call them directly.

struct ParAlias {
    QString Origen;   // "[Nro]"
    QString Alias;    // "[Transmision]"
};

struct EstadoGrilla {
    QString sql;                  // the caller's single-table SELECT, ending in a blank once loaded
    QString PrimaryKey = QStringLiteral("ID");
    long PageSize = 4000;
    int Find = 2;                 // 1 search the page shown, 2 search all pages
    int Order = 1;                // 1 single-column, 2 multi-column sorting
    int OrdenSent = 0;            // 0 natural, 1 ascending, 2 descending, 3 keep OrderBy
    QString OrderBy;              // with its leading blank, "" for none
    int ColumnaOrden = 0;
    QString FiltroBusqueda;       // all-pages search condition, starts with a blank
    QString WhereConsulta;
    QString Campos;               // select list of every column
    QString CamposSel;            // select list of the chosen columns, "" for all
    QString CamposLista;          // bracketed names of every column, key column last
    QString CamposElegidos;       // bracketed names of the chosen columns
    QString CamposFecha;          // "|i|" for each date-time column of the statement
    QString TablaOrigen;
    int FormatDate = 103;
    std::vector<ParAlias> TablaAlias = std::vector<ParAlias>(1);
};

// ---- Statement check and aliases ----

// The box text for a statement the grid cannot page (" join ", then " group by "); "" when
// the statement is accepted.
QString RechazoSentencia(const QString& sql);
// The text after the first " FROM " up to the next blank.
QString TablaOrigenDe(const QString& sql);
// The alias pairs written in the statement ("Nro as Transmision"), ending with one empty pair.
std::vector<ParAlias> LeerAlias(const QString& sql);
// Equivalencia false: the source of an alias; true: the alias of a source; else Campo itself.
QString EquiCampo(const std::vector<ParAlias>& tabla, const QString& Campo, bool Equivalencia);
// A list of columns cut at every comma outside parentheses, each element trimmed.
QStringList CortarLista(const QString& lista);
// A select list in which every aliased column reads as its source, " as " and its alias.
QString AplicarAlias(const std::vector<ParAlias>& tabla, const QString& lista);

// ---- Select lists from the statement's columns ----

struct ColumnaResultado {
    QString nombre;
    int tipo = 0;     // ADO type
};

struct ListasCampos {
    QString Campos;
    QString CamposLista;
    QString CamposFecha;
    QStringList filtro;   // the search-field list, "Todos" first
};

QString ColumnaClave(const QString& PrimaryKey);   // PrimaryKey, "ID" when empty
// The statement run to learn the columns: with an ORDER BY, one row only.
QString SentenciaPrueba(const QString& sql);
// The lists of the columns (name, ADO type) of the trial statement. Without a column choice
// (CamposSel blank) the date-time positions are appended to the state's CamposFecha and the
// search fields are every displayable column; with one they come from CamposElegidos.
ListasCampos CargarCampos(const EstadoGrilla& e, const std::vector<ColumnaResultado>& columnas);

// ---- Page and count statements ----

// Sets OrderBy from the sort request. `encabezado` is the heading of column ColumnaOrden,
// nullopt when it could not be read (OrderBy then stays). Returns the status-bar text.
QString ArmarOrden(EstadoGrilla& e, const std::optional<QString>& encabezado);
void ArmarWhere(EstadoGrilla& e);
// The FROM part of the page statement for the page numbered by `textoPagina`: the rows of the
// condition clause in the sort asked for, then the key, and the page's range of them (numbered
// on SQL Server and Oracle, cut by position on SQLite). Sets an empty PrimaryKey to "ID".
QString ArmarConsultaPagina(EstadoGrilla& e, ado::Motor motor, const QString& textoPagina);
// The select list the page and count statements use: the chosen or all columns, aliases
// expanded.
QString ListaSeleccion(const EstadoGrilla& e);
// "SELECT  F  " + FROM part + the order the page's rows were numbered in; `sql` itself for
// "exec ".
QString SentenciaPagina(const EstadoGrilla& e, const QString& desde);
// The statement whose rows are counted.
QString SentenciaConteo(const EstadoGrilla& e);
// The count itself, run on the server.
QString SentenciaContar(const QString& conteo);
bool EsProcedimiento(const QString& sql);   // holds "exec "

// ---- Page display ----

QString TextoPaginas(int actual, int ultima);   // "        Página        1 de 3"
int CantidadPaginas(long registros, long tamano);

// ---- Search ----

// The condition on one column: a date-time column asks for the typed date itself (written
// dd/mm/yyyy, so "1/2/24" finds 01/02/2024 on every back end), any other column for the text
// anywhere in it, or, for a date typed as the grid shows it (dd/mm/yyyy [hh:mm[:ss]]), also for
// that date as the database writes it in text (yyyy-mm-dd [hh:mm[:ss]]), and for a number typed
// as the grid shows it (the decimal mark of `local`, the display form), also for that number
// with a decimal point. Apostrophes are doubled.
QString CondicionColumna(const QString& fuente, const QString& texto, bool fecha, const QLocale& local);
// The condition an all-pages search adds: on the search field `campo` (entry `indice` of the
// field list, "Todos" being 0) or, for "Todos", on every grid column (`encabezados`: headings
// of columns 1 on). nullopt when the field is a date-time field and the text no date.
std::optional<QString> CondicionBusqueda(const EstadoGrilla& e, const QString& campo, int indice,
                                         const QStringList& encabezados, const QString& texto,
                                         const QLocale& local);
// The chain of conditions with one more.
QString AgregarCondicion(const QString& filtro, const QString& condicion);

// ---- Saved column choice ----

// FORMULARIO of the saved row: the program's name and its start-up line, every value of an
// "@Password" entry (key in any case) removed, cut to 100 characters.
QString FormularioConfig(const QString& programa, const QString& lineaComando);
// VALOR of the saved row: "," as "|", blanks removed except inside square brackets.
QString ValorCamposSel(const QString& CamposSel);
// The select list a saved VALOR gives back, when every element is a column of CamposLista (a
// bracketed name, the key column, or CONVERT(NVARCHAR,[x],n) AS [x]); nullopt otherwise, so a
// forged row never reaches a statement.
std::optional<QString> CamposSelGuardados(const QString& valor, const QString& CamposLista, const QString& clave);
// The bracketed names of the columns the grid shows, the key column left out: the chosen ones,
// or, with no choice made in this showing, those of the select list in force (every column when
// there is none).
QStringList ColumnasMostradas(const EstadoGrilla& e);
// The chosen lists from the trial query's fields (the key column, last, left out).
struct ListasElegidas {
    QString CamposSel;
    QString CamposElegidos;
};
ListasElegidas ListasDeEleccion(const std::vector<ColumnaResultado>& campos, int FormatDate, const QString& clave);
