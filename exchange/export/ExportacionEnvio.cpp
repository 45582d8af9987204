#include "ExportacionEnvio.h"

#include "DB_Dll.h"
#include "Pasos.h"
#include "Recordset.h"
#include "SentenciaOrigen.h"
#include "Utilidades.h"

#include <algorithm>

namespace {

int Reportar(const ErrorVB& e)
{
    return gUtil->ReportarError(e);
}

// The amount of the value's text read as a number (a blank one adds nothing); an amount the
// database gives as currency is that number already, with no text in between.
Moneda ImporteDe(const Valor& importe)
{
    if (importe.tipo() == Valor::Tipo::Moneda)
        return importe.AMoneda();
    const QString texto = gUtil->NuloATexto(importe);
    return texto.isEmpty() ? Moneda{} : gUtil->ANumero(texto);
}

} // namespace

ExportacionEnvio::ExportacionEnvio(VistaExportacion& vista) : vista_(vista) {}

ExportacionEnvio::~ExportacionEnvio() = default;

QString ExportacionEnvio::Generawhere() const
{
    return ::Generawhere(vista_.TextoCampo(QStringLiteral("Fecha_Desde")),
                         vista_.TextoCampo(QStringLiteral("Fecha_Hasta")));
}

QString ExportacionEnvio::GenerawhereElec() const
{
    return ::GenerawhereElec(vista_.TextoCampo(QStringLiteral("Fecha_Desde")),
                             vista_.TextoCampo(QStringLiteral("Fecha_Hasta")));
}

QString ExportacionEnvio::NumeroTransmision() const
{
    return vista_.TextoCampo(QStringLiteral("Transmision")).trimmed();
}

Valor ExportacionEnvio::ValorTransmision() const
{
    const QString texto = NumeroTransmision();
    bool ok = false;
    const qlonglong n = texto.toLongLong(&ok);
    return ok ? Valor::Entero(n) : Valor::Texto(texto);
}

void ExportacionEnvio::PasoTablaEnviada(const QString& nombre)
{
    TablasTransmitidas = TablasTransmitidas.isEmpty() ? nombre : TablasTransmitidas + QLatin1Char(',') + nombre;
    // The lines the table held back follow it, one entry each, so that the register's LOG and
    // the window's log tell what waits and for what.
    if (paquete_)
        for (const QString& espera : paquete_->Esperas(nombre))
            TablasTransmitidas += QLatin1Char(',') + nombre + QStringLiteral(": ") + espera;

    QString tipo = TipoFila;
    if (tipo.isEmpty())
        tipo = vista_.ValorChkMaestros() != 0 || vista_.ValorChkMovimientos() != 0 ? QStringLiteral("R")
                                                                                  : QStringLiteral("T");
    QString sql = QStringLiteral("UPDATE MV_TRANSMISIONES SET LOG = ? WHERE TRANSMISION = ? AND TIPO = ?");
    gDBPrincipal->EjecutaConsultaSQL(sql, {Valor::Texto(TablasTransmitidas), ValorTransmision(), Valor::Texto(tipo)});

    QString lista = TablasTransmitidas;
    lista.replace(QLatin1Char(','), QStringLiteral("\r\n"));
    vista_.FijarTxtLog(QStringLiteral("TABLAS TRANSMITIDAS\r\n") + QString(143, QLatin1Char('-')) +
                       QStringLiteral("\r\n") + lista);
}

ExportacionEnvio::ColumnasLog ExportacionEnvio::ColumnasDeLog(ado::Recordset& filas)
{
    // The last column of each name counts, as a walk over the columns would leave it.
    ColumnasLog c;
    if (filas.State() == ado::adStateClosed)
        return c;   // the row call's own walk raises the error where it is reported
    int i = 0;
    for (ado::Field& f : filas.Fields()) {
        if (f.Name().compare(QLatin1String("Importe"), Qt::CaseInsensitive) == 0)
            c.importe = i;
        else if (f.Name().compare(QLatin1String("DEBE-HABER"), Qt::CaseInsensitive) == 0)
            c.debeHaber = i;
        ++i;
    }
    return c;
}

void ExportacionEnvio::RegistrarFila(const QString& tabla, ado::Recordset& filas, const ColumnasLog& columnas)
{
    const bool asientos = tabla.compare(QLatin1String("MV_ASIENTOS"), Qt::CaseInsensitive) == 0;
    Valor importe;
    QString debeHaber;
    if (ConReintento([&] { ++RegistrosTablaLog; }, Reportar) == Paso::Abortado)
        return;
    const Paso leido = ConReintento([&] {
        int i = 0;
        for (ado::Field& f : filas.Fields()) {
            vista_.ProcesarEventos();
            if (i == columnas.importe)
                importe = f.Value();
            else if (asientos && i == columnas.debeHaber)
                debeHaber = gUtil->NuloATexto(f.Value());
            ++i;
        }
    }, Reportar);
    if (leido == Paso::Abortado)
        return;
    ConReintento([&] {
        // An entry always counts as a row; only its debit side adds to the amount.
        if (!asientos || debeHaber.compare(QLatin1String("D"), Qt::CaseInsensitive) == 0)
            ImporteTablaLog += ImporteDe(importe);
    }, Reportar);
}

void ExportacionEnvio::RegistrarLogTransmision(const QString& tabla, ado::Recordset& filas, bool final)
{
    if (!final) {
        RegistrarFila(tabla, filas, ColumnasDeLog(filas));
        return;
    }

    QString numero;
    if (ConReintento([&] { numero = NumeroTransmision(); }, Reportar) == Paso::Abortado)
        return;
    qint32 registros = 0;
    Moneda importe;
    if (ConReintento([&] {
            registros = RegistrosTablaLog;
            importe = ImporteTablaLog;
            RegistrosTablaLog = 0;
            ImporteTablaLog = {};
        }, Reportar) == Paso::Abortado)
        return;

    QString consulta = QStringLiteral("SELECT * FROM MV_TRANSMISIONESLOG WHERE NRO = ") + LiteralTexto(numero) +
                       QStringLiteral(" AND TIPO = 'T' AND TABLA = ") + LiteralTexto(tabla) +
                       QStringLiteral(" AND TC = '' AND FECHA = ''");
    ado::Recordset rs;
    gDBPrincipal->AbrirRecordset(consulta, rs);
    if (rs.State() == ado::adStateClosed)
        return;   // the layer has shown why; writing blind could add a second row
    bool existe = false;
    if (ConReintento([&] { existe = !rs.BOF_(); }, Reportar) == Paso::Abortado)
        return;

    const Valor nro = ValorTransmision();
    if (!existe) {
        QString sql = QStringLiteral("INSERT INTO MV_TRANSMISIONESLOG (NRO, TIPO, TABLA, TC, FECHA, REGISTROS, IMPORTE) "
                                     "VALUES (?, 'T', ?, '', '', ?, ?)");
        gDBPrincipal->EjecutaConsultaSQL(sql, {nro, Valor::Texto(tabla), Valor::Entero(registros),
                                               Valor::DeMoneda(importe)});
    } else {
        QString sql = QStringLiteral("UPDATE MV_TRANSMISIONESLOG SET REGISTROS = REGISTROS + ?, IMPORTE = IMPORTE + ? "
                                     "WHERE NRO = ? AND TIPO = 'T' AND TABLA = ? AND TC = '' AND FECHA = ''");
        gDBPrincipal->EjecutaConsultaSQL(sql, {Valor::Entero(registros), Valor::DeMoneda(importe), nro,
                                               Valor::Texto(tabla)});
    }
    gDBPrincipal->CierraRecordset(rs);
}

void ExportacionEnvio::FijarProgreso(float valor)
{
    // Many tables of a send would carry the value past the bar's range, which the bar refuses.
    vista_.FijarPBExportar(std::clamp(valor, vista_.PBExportarMin(), vista_.PBExportarMax()));
}
