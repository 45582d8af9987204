#include "LogTransmision.h"

#include "CamposImportacion.h"
#include "DB_Dll.h"
#include "ErrorVB.h"
#include "Pasos.h"
#include "TextoSql.h"
#include "Utilidades.h"
#include "ValoresGlobales.h"

#include <optional>

namespace {

QString Texto(const QString& t) { return LiteralSql(Valor(t), QStringLiteral("'")); }

QString CondicionClave(const ClaveLogRecepcion& c)
{
    return QStringLiteral("NRO = %1 AND NRORECEP = %2 AND TIPO = 'R' AND TABLA = %3 AND TC = %4 AND FECHA = %5")
        .arg(Texto(c.nro), Texto(c.nroRecep), Texto(c.tabla), Texto(c.tc), Texto(c.fecha));
}

// The amount a record adds: none for a credit entry, 0 for a record without one.
std::vector<Valor> Importe(const ClaveLogRecepcion& c)
{
    if (c.esCredito || c.importe.EsNuloOVacio())
        return {Valor(qint64(0))};
    return {c.importe};
}

bool MismaClave(const ClaveLogRecepcion& a, const ClaveLogRecepcion& b)
{
    return a.nro == b.nro && a.nroRecep == b.nroRecep && a.tabla == b.tabla && a.tc == b.tc && a.fecha == b.fecha;
}

// A column's text as the log rows key it: "" for a null, a date as "dd/mm/yyyy" with the
// time when it is not midnight.
QString TextoColumna(const Valor& v)
{
    if (v.EsFecha())
        return TextoFecha(v.Fecha());
    return gUtil->NuloATexto(v);
}

// Where a record's key columns are among its fields: the last field of each name, letter case
// ignored. Every record of a table has the same fields, so they are found once for them.
struct ColumnasLog {
    QStringList nombres;
    long tc = -1, fecha = -1, importe = -1, debeHaber = -1;
};

const ColumnasLog& ColumnasDe(ado::Fields& campos)
{
    thread_local ColumnasLog ultimas;
    const long n = campos.Count();
    bool iguales = ultimas.nombres.size() == n;
    for (long i = 0; iguales && i < n; ++i)
        iguales = campos.Item(i).Name() == ultimas.nombres[i];
    if (iguales)
        return ultimas;
    ultimas = {};
    for (long i = 0; i < n; ++i) {
        const QString nombre = campos.Item(i).Name();
        ultimas.nombres << nombre;
        if (nombre.compare(QLatin1String("TC"), Qt::CaseInsensitive) == 0)
            ultimas.tc = i;
        else if (nombre.compare(QLatin1String("Fecha"), Qt::CaseInsensitive) == 0)
            ultimas.fecha = i;
        else if (nombre.compare(QLatin1String("Importe"), Qt::CaseInsensitive) == 0)
            ultimas.importe = i;
        else if (nombre.compare(QLatin1String("DEBE-HABER"), Qt::CaseInsensitive) == 0)
            ultimas.debeHaber = i;
    }
    return ultimas;
}

} // namespace

QString SentenciaInsertarLog(const ClaveLogRecepcion& c)
{
    return QStringLiteral("INSERT INTO MV_TRANSMISIONESLOG (NRO, NRORECEP, TIPO, TABLA, TC, FECHA, REGISTROS, IMPORTE) "
                          "VALUES (%1, %2, 'R', %3, %4, %5, 1, ?)")
        .arg(Texto(c.nro), Texto(c.nroRecep), Texto(c.tabla), Texto(c.tc), Texto(c.fecha));
}

QString SentenciaActualizarLog(const ClaveLogRecepcion& c)
{
    return QStringLiteral("UPDATE MV_TRANSMISIONESLOG SET REGISTROS = REGISTROS + 1, IMPORTE = IMPORTE + ? WHERE ") +
           CondicionClave(c);
}

namespace {

// The record's row gets its count and amount, or is made with them.
void Contar(EstadoRecepcion& estado, const ClaveLogRecepcion& clave)
{
    // The row of the key is there after its first record: one statement per record, whose text
    // repeats for the key so the database prepares it once.
    const auto rechazada = [&] {
        const ado::Errors& errores = gDBPrincipal->gCnn.Errors();
        if (errores.Count() == 0)
            return false;
        RegistraEstadistica(estado.Estadisticas, IndiceEstadistica(estado.Estadisticas, clave.tabla),
                            QStringLiteral("ERR"), errores[0].Description);
        return true;
    };
    // The layer keeps a refused statement to itself; a silent refusal would leave the totals
    // check comparing against a count that was never written.
    // Most records of a table share their type and date: the key's statement is made once for
    // them, for the user it was routed for.
    struct Preparada {
        ClaveLogRecepcion clave;
        const DB_Dll* base = nullptr;
        bool admin = false, confidencialidad = false;
        ado::Motor motor = ado::Motor::Sqlite;
        DB_Dll::ConsultaPreparada actualizar;
    };
    thread_local std::optional<Preparada> ultima;
    DB_Dll& db = *gDBPrincipal;
    if (!ultima || !MismaClave(clave, ultima->clave) || ultima->base != &db || ultima->admin != db.gEsAdmin ||
        ultima->confidencialidad != gConfidencialidad || ultima->motor != db.gCnn.Dialecto())
        ultima = Preparada{clave, &db, db.gEsAdmin, gConfidencialidad, db.gCnn.Dialecto(),
                           db.PrepararConsultaSQL(SentenciaActualizarLog(clave))};
    long actualizadas = 0;
    db.EjecutaConsultaSQL(ultima->actualizar, Importe(clave), &actualizadas);
    if (rechazada())
        return;
    // An update that a cancel reached as it ended is done but may come back without its count:
    // this reception's rows are its own (its turn), so the key's row, there now, is the one the
    // update counted the record in; inserting it again would count the record twice.
    if (actualizadas == ado::kCuentaDesconocida)
        actualizadas = db.ExisteEnTabla(QStringLiteral("MV_TRANSMISIONESLOG"), QString(), QStringLiteral("NRO"), nullptr,
                                        Valor(8), CondicionClave(clave))
                           ? 1
                           : 0;
    if (actualizadas > 0)
        return;
    QString sql = SentenciaInsertarLog(clave);
    gDBPrincipal->EjecutaConsultaSQL(sql, Importe(clave));
    rechazada();
}

bool EsCredito(const QString& tabla, const QString& marca)
{
    return tabla.compare(QLatin1String("MV_ASIENTOS"), Qt::CaseInsensitive) == 0 &&
           marca.trimmed().compare(QLatin1String("D"), Qt::CaseInsensitive) != 0;
}

// The part of a counting key that the reception gives: false when the person aborted reading it.
bool EmpezarClave(const EstadoRecepcion& estado, const VistaRecepcion& vista, const QString& tabla,
                  ClaveLogRecepcion& clave)
{
    clave.nro = estado.NroTransmisionOrigen;
    clave.tabla = tabla;
    return ConReintento([&] { clave.nroRecep = vista.TextoCampo(QStringLiteral("Transmision")).trimmed(); },
                        [](const ErrorVB& e) { return gUtil->ReportarError(e); }) != Paso::Abortado;
}

} // namespace

void ActualizaLogTransmision(EstadoRecepcion& estado, const VistaRecepcion& vista,
                             const QString& tabla, ado::Recordset& registro)
{
    const auto reportar = [](const ErrorVB& e) { return gUtil->ReportarError(e); };
    ClaveLogRecepcion clave;
    if (!EmpezarClave(estado, vista, tabla, clave))
        return;

    QString marca;
    if (ConReintento([&] {
            ado::Fields& campos = registro.Fields();
            const ColumnasLog& columnas = ColumnasDe(campos);
            if (columnas.tc >= 0)
                clave.tc = TextoColumna(campos.Item(columnas.tc).Value());
            if (columnas.fecha >= 0)
                clave.fecha = TextoColumna(campos.Item(columnas.fecha).Value());
            if (columnas.importe >= 0)
                clave.importe = campos.Item(columnas.importe).Value();
            if (columnas.debeHaber >= 0)
                marca = TextoColumna(campos.Item(columnas.debeHaber).Value());
        }, reportar) == Paso::Abortado)
        return;
    clave.esCredito = EsCredito(tabla, marca);
    Contar(estado, clave);
}

void ActualizaLogLinea(EstadoRecepcion& estado, const VistaRecepcion& vista, const QString& tabla,
                       const QString& campos, const QString& linea, const QString& separador)
{
    ClaveLogRecepcion clave;
    if (!EmpezarClave(estado, vista, tabla, clave))
        return;

    // A column the line lacks, or a "NULL", reads as the empty text a null column gives.
    const auto valor = [&](const char* columna) {
        const int posicion = ExtraePosicion(campos, QLatin1String(columna), separador);
        const QString v = posicion > 0 ? ExtraeCadena3(linea, posicion, separador) : QString();
        return v.trimmed().compare(QLatin1String("NULL"), Qt::CaseInsensitive) == 0 ? QString() : v;
    };
    clave.tc = valor("TC");
    // The date in the text a stored date gives, so that the line meets the rows of its kind.
    const QString fecha = valor("Fecha");
    const std::optional<QDateTime> comoFecha = FechaDeTexto(fecha.trimmed());
    clave.fecha = comoFecha ? TextoFecha(*comoFecha) : fecha;
    // An amount that is no number adds nothing: the totals then differ and say so.
    if (const QString importe = valor("Importe").trimmed(); !importe.isEmpty()) {
        try {
            // A received number has "." for its decimals, whatever the locale.
            clave.importe = Valor::DeMoneda(Moneda::DesdeDoble(NumeroRecibido(importe, QStringLiteral("Importe")).toDouble()));
        } catch (const ErrorVB&) {
            // Counted without its amount.
        }
    }
    clave.esCredito = EsCredito(tabla, valor("DEBE-HABER"));
    Contar(estado, clave);
}
