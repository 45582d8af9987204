#pragma once

#include "Valor.h"

#include <QByteArray>
#include <QDateTime>
#include <QString>
#include <QStringList>

#include <functional>
#include <vector>

// The exchange package as peers read it: Windows-1252 text, CR LF after every line (the last one
// too), one file per table plus Control.dat and Log.dat. These functions give the texts and bytes;
// the export and the sending run write them.

// File names as writers name them; readers match them without regard to letter case.
inline const QString NombreControl = QStringLiteral("Control.dat");
inline const QString NombreLog = QStringLiteral("Log.dat");
QString NombreArchivoTabla(const QString& tabla);           // tabla + ".dat"

// One line of a package file: its Windows-1252 bytes ("?" for what the page cannot hold) + CR LF.
QByteArray BytesLinea(const QString& linea);
QByteArray BytesPaquete(const QStringList& lineas);

// ADO type codes that change how a value is written.
namespace tipos_ado {
inline constexpr int Booleano = 11;          // adBoolean
inline constexpr int Binario = 128;          // adBinary
inline constexpr int BinarioVariable = 204;  // adVarBinary
inline constexpr int BinarioLargo = 205;     // adLongVarBinary
}

// A column of a table as the database gives it for "SELECT TOP 1 * FROM <table>".
struct ColumnaPaquete {
    QString nombre;
    int tipo = 0;                            // ADO type code
};

// ID and IMAGEN (any case) never travel: they are left out of the column list and of every line.
bool ColumnaOmitida(const QString& nombre);

// The column list of a CONTROL.DAT section: each name + " | ", the table's last column bare;
// NUMERO ASIENTO and DEBE-HABER in brackets unless last. When the last column is ID or IMAGEN the
// list ends with " | ", which is what the readers of the suite expect.
QString ListaColumnas(const QStringList& columnas);

// The text of one value in a table file: null "NULL"; a boolean column "1" or "0"; a binary column
// ""; anything else its text (numbers with "." and no grouping, dates dd/mm/yyyy plus the time
// unless midnight) without CR, LF or TAB.
QString TextoValor(const Valor& valor, int tipoAdo);

// One line of a table file: every value that is not ID or IMAGEN, each followed by one TAB.
QString LineaDatos(const std::vector<ColumnaPaquete>& columnas, const std::vector<Valor>& valores);

// The same lines, for an export that writes many rows of one table: the columns are classified
// once, and each value is appended to a line the caller keeps (and reuses) with no text of its own.
class FormatoLinea {
public:
    explicit FormatoLinea(const std::vector<ColumnaPaquete>& columnas);
    size_t Columnas() const { return tipos_.size(); }
    // Appends the value of column i and its TAB; nothing for ID and IMAGEN.
    void Agregar(QString& linea, size_t i, const Valor& valor) const;

private:
    std::vector<int> tipos_;   // the ADO type code, or a mark for a column that never travels
};

// The seven header lines of CONTROL.DAT.
struct CabeceraControl {
    QString transmision;                     // box Transmision
    QString responsable;                     // box Responsable_Envio
    QString fechaDesde;                      // box Fecha_Desde, as typed
    QString fechaHasta;                      // box Fecha_Hasta, as typed
    QString carpetaPaquete;                  // the package folder
    QString baseDatos;                       // gDBName of the main connection
};
QStringList LineasCabeceraControl(const CabeceraControl& cabecera);

// A CONTROL.DAT section: the table name, its column list, an empty line.
QStringList SeccionControl(const QString& tabla, const QString& listaColumnas);

// One LOG.DAT line from NRO, TIPO, TABLA, TC, FECHA, REGISTROS and IMPORTE: joined by ",", a null
// or empty value gives an empty field, numbers always with "." so the line keeps its seven fields.
QString LineaLog(const std::vector<Valor>& campos);

// The archive name: the part after the last "\" or "/" of a given path; else "Archivos_" + year,
// month, day, hour, second and minute of the operation date, unpadded, each from its own call of
// `fechaOperacion`, + ".zip" for a send started by hand (run parameter blank) or ".Rar" unattended.
QString NombreArchivoPaquete(const QString& rutaDada, const QString& parametroAdicional,
                             const std::function<QDateTime()>& fechaOperacion);

// A generated archive name with the send's number before its extension:
// "Archivos_2021111513940.Rar" and 7 give "Archivos_2021111513940_7.Rar".
QString NombreConNumero(const QString& nombre, qlonglong numero);

// A generated name that `usado` does not know: a name an earlier send gave its archive is never
// taken again, since that package may still wait on the server and this one would replace it.
// The name changes with the second, so the clock soon gives another; `esperar` lets a moment
// pass between tries. A given path is taken as it is. Raises ErrorVB when no name comes free
// within a minute, before anything is written.
QString NombreArchivoLibre(const QString& rutaDada, const QString& parametroAdicional,
                           const std::function<QDateTime()>& fechaOperacion,
                           const std::function<bool(const QString&)>& usado, const std::function<void()>& esperar);
