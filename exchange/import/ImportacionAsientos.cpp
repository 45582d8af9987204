#include "ImportacionAsientos.h"

#include "ArmarConsultaClave.h"
#include "DB_Dll.h"
#include "ErrorVB.h"
#include "Esperas.h"
#include "EstadisticasRecepcion.h"
#include "ImportarTabla.h"
#include "LogTransmision.h"
#include "RutinasComunes.h"
#include "SentenciaOrigen.h"
#include "TextoSql.h"
#include "Utilidades.h"

#include <AdaptacionTSql.h>

#include <algorithm>

namespace {

const QString kTabla = QStringLiteral("MV_ASIENTOS");

bool EnLista(const QString& tc, std::initializer_list<const char*> lista)
{
    const QString t = SinBlancos(tc);
    for (const char* c : lista)
        if (t.compare(QLatin1String(c), Qt::CaseInsensitive) == 0)
            return true;
    return false;
}

QString Texto(const QString& v) { return LiteralSql(Valor(v), QStringLiteral("'")); }

// "COLUMNA = 'valor'" with the line's value of that column exactly as received: the INSERT stores
// it so ("   1" for a fitted branch code), and a trimmed value would never find the rows a
// package stored before, so a voucher sent again would be added twice instead of replaced.
QString Igual(const QString& campos, const QString& linea, const QString& columna, const QString& sep)
{
    return columna + QStringLiteral(" = ") + Texto(ValorRecibido(campos, linea, columna, sep));
}

QString Secuencia(const QString& campos, const QString& linea, const QString& sep)
{
    return QStringLiteral("SECUENCIA = ") +
           NumeroRecibido(ValorClave(campos, linea, QStringLiteral("SECUENCIA"), sep), QStringLiteral("SECUENCIA"));
}

QString NumeroAsiento(const QString& campos, const QString& linea, const QString& sep)
{
    const QString columna = QStringLiteral("[NUMERO ASIENTO]");
    return columna + QStringLiteral(" = ") + NumeroRecibido(ValorClave(campos, linea, columna, sep), columna);
}

QString TipoReg(const QString& campos, const QString& linea, const QString& sep)
{
    return QStringLiteral("TIPO_REG = ") +
           Texto(gUtil->FormatoCodigo(ValorClave(campos, linea, QStringLiteral("TIPO_REG"), sep), 4));
}

QString Seleccion(const QStringList& condiciones)
{
    return QStringLiteral("SELECT * FROM ") + kTabla + QStringLiteral(" WHERE ") +
           condiciones.join(QStringLiteral(" AND "));
}

// The per-line lookup. Its entry number is part of it: a voucher's entries may carry several,
// each numbering its lines from 1, and "Permitir Solo ALTAS" would take a line of the second
// for one the first holds and leave it out.
QString ConsultaAsiento(const QString& campos, const QString& linea, const QString& sep)
{
    const QString tc = ValorClave(campos, linea, QStringLiteral("TC"), sep);
    QStringList c;
    if (EsTcListaA(tc)) {
        for (const char* col : {"TC", "SUCURSAL", "NUMERO", "LETRA"})
            c << Igual(campos, linea, QLatin1String(col), sep);
        c << NumeroAsiento(campos, linea, sep);
        c << Secuencia(campos, linea, sep);
        c << Igual(campos, linea, QStringLiteral("FECHA"), sep);
    } else {
        for (const char* col : {"CUENTA", "TC", "SUCURSAL", "NUMERO", "LETRA"})
            c << Igual(campos, linea, QLatin1String(col), sep);
        c << NumeroAsiento(campos, linea, sep);
        c << Secuencia(campos, linea, sep);
        c << TipoReg(campos, linea, sep);
    }
    return Seleccion(c);
}

} // namespace

bool EsTcListaA(const QString& tc)
{
    return EnLista(tc, {"FC", "NC", "ND", "CB", "CBCT", "FP", "CBFP", "TK", "TKFC", "NCFP"});
}

// The sender names a voucher by the same list when it sends every entry of it.
bool EsTcListaB(const QString& tc) { return EsTcAsientoPorNumero(tc); }

QString ClaveAsiento(const QString& campos, const QString& linea, const QString& sep)
{
    QStringList partes;
    for (const char* col : {"PERIODO", "TIPO_REG", "MES_OPERATIVO", "[NUMERO ASIENTO]"})
        partes << ValorClave(campos, linea, QLatin1String(col), sep);
    return partes.join(QLatin1Char(','));
}

QString ConsultaLineaAsiento(const QString& campos, const QString& linea, const QString& sep)
{
    return ConsultaAsiento(campos, linea, sep);
}

QString BorradoAsiento(const QString& campos, const QString& primeraLinea, const QString& sep)
{
    QStringList c;
    for (const char* col : {"TC", "SUCURSAL", "NUMERO", "LETRA"})
        c << Igual(campos, primeraLinea, QLatin1String(col), sep);
    const QString tc = ValorClave(campos, primeraLinea, QStringLiteral("TC"), sep);
    c << Igual(campos, primeraLinea, EsTcListaB(tc) ? QStringLiteral("[NUMERO ASIENTO]") : QStringLiteral("FECHA"), sep);
    return QStringLiteral("DELETE FROM ") + kTabla + QStringLiteral(" WHERE ") + c.join(QStringLiteral(" AND "));
}

QString ComprobanteAsiento(const QString& campos, const QString& linea, const QString& sep)
{
    // The DELETE names the texts as received, which the database compares without letter case
    // or trailing blanks: lines written "fc" and "FC" are one voucher, "   1" and "1" are two.
    QStringList partes;
    for (const char* col : {"TC", "SUCURSAL", "NUMERO", "LETRA"})
        partes << ComoClaveComparada(ValorRecibido(campos, linea, QLatin1String(col), sep));
    if (EsTcListaB(ValorClave(campos, linea, QStringLiteral("TC"), sep))) {
        const QString asiento = ValorClave(campos, linea, QStringLiteral("[NUMERO ASIENTO]"), sep);
        bool esNumero = false;
        const qlonglong n = asiento.toLongLong(&esNumero);
        partes << (esNumero ? QString::number(n) : asiento);
    } else {
        const QString fecha = ValorClave(campos, linea, QStringLiteral("FECHA"), sep);
        const QString iso = ado::tsql::FechaIso(fecha);
        partes << (iso.isEmpty() ? fecha : iso);
    }
    // No value holds the separator the line was split at.
    return partes.join(sep);
}

void ImportacionAsientos::MarcarFallido(const QString& mensaje, bool deContenido)
{
    if (actual_.fallido)
        return;
    actual_.fallido = true;
    actual_.deContenido = deContenido;
    actual_.mensaje = mensaje;
}

void ImportacionAsientos::Linea(ImportacionTabla& imp)
{
    const QString& sep = imp.Separador();
    const QString linea = imp.LineaDatos;
    QString clave;
    // A line without its entry key belongs to no batch: it is rejected on its own.
    if (imp.Guardar([&] { clave = ClaveAsiento(imp.CamposTabla, linea, sep); }) !=
        ImportacionTabla::Desenlace::Hecho)
        return;

    const bool nuevo = !pendiente_ || clave != actual_.clave;
    if (nuevo) {
        if (pendiente_)
            CerrarLote(imp);
        actual_ = Lote{};
        actual_.clave = clave;
        pendiente_ = true;
    }
    actual_.lineas << linea;
    actual_.insertadas.push_back(false);

    enLinea_ = true;
    imp.Guardar([&] {
        const bool soloAltas = imp.vista.ChkSoloAltas() != 0;
        const qsizetype comprobante = soloAltas ? -1 : ComprobanteDe(imp.CamposTabla, linea, sep);
        if (actual_.fallido)
            return;   // nothing of a failed batch will run
        imp.ConsultaLinea = ConsultaLineaAsiento(imp.CamposTabla, linea, sep);
        QString sql = imp.ConsultaLinea;
        gDBPrincipal->AbrirRecordset(sql, imp.RecordsetLinea, nullptr, ado::adOpenForwardOnly, ado::adLockReadOnly);
        const QString fecha = ValorClave(imp.CamposTabla, linea, QStringLiteral("FECHA"), sep);
        const QString periodo = Periodo(fecha);
        const bool existe = !imp.RecordsetLinea.EOF_();
        if (!existe || !soloAltas) {
            const QString valores =
                Normaliza(imp.Normalizacion, imp.CamposTabla, linea, imp.RecordsetLinea, true, periodo,
                          SinBlancos(imp.vista.TextoCampo(QStringLiteral("Transmision"))), sep);
            QStringList columnas;
            for (const QString& n : imp.Normalizacion.Nombres)
                columnas << QLatin1Char('[') + n + QLatin1Char(']');   // DEBE-HABER needs them
            actual_.columnasInsert = columnas.join(QLatin1Char(','));
            actual_.sentencias << QStringLiteral("INSERT INTO ") + kTabla + QStringLiteral(" (") +
                                      actual_.columnasInsert + QStringLiteral(") VALUES (") +
                                      QString(valores).replace(sep, QStringLiteral(",")) + QLatin1Char(')');
            actual_.lineasInsert << linea;
            actual_.insertadas.back() = true;
            if (comprobante >= 0)
                ++actual_.comprobantes[size_t(comprobante)].escritas;
        }
    });
    enLinea_ = false;
}

qsizetype ImportacionAsientos::ComprobanteDe(const QString& campos, const QString& linea, const QString& sep)
{
    const QString clave = ComprobanteAsiento(campos, linea, sep);
    const auto it = actual_.indiceComprobante.constFind(clave);
    if (it != actual_.indiceComprobante.constEnd())
        return *it;
    ComprobanteEnLote c;
    c.clave = clave;
    // Deleted again, it would lose the entries an earlier batch of this reception wrote for it.
    if (!reemplazados_.contains(clave)) {
        c.borrado = actual_.sentencias.size();
        actual_.sentencias << BorradoAsiento(campos, linea, sep);
    }
    actual_.comprobantes.push_back(c);
    const qsizetype indice = qsizetype(actual_.comprobantes.size()) - 1;
    actual_.indiceComprobante.insert(clave, indice);
    return indice;
}

QString ImportacionAsientos::Periodo(const QString& fecha)
{
    const auto it = periodos_.constFind(fecha);
    if (it != periodos_.constEnd())
        return *it;
    const QString periodo = QString::number(PeriodoDeFecha(fecha));
    periodos_.insert(fecha, periodo);
    return periodo;
}

void ImportacionAsientos::FinDeArchivo(ImportacionTabla& imp)
{
    if (pendiente_)
        CerrarLote(imp);
}

bool ImportacionAsientos::Ejecutar(QString& mensaje, long& nativo, bool& deContenido, std::vector<long>& afectadas)
{
    DB_Dll& db = *gDBPrincipal;
    ado::Connection& cn = db.gCnn;
    auto fallo = [&](const QString& descripcion, long codigo) {
        mensaje = descripcion;
        nativo = codigo;
        deContenido = ImportacionTabla::RechazoDeContenido();   // before the rollback clears the errors
        try {
            cn.RollbackTrans();
        } catch (const ErrorVB&) {
            // Nothing left to undo (the failure ended the transaction already).
        }
        return false;
    };
    // A batch the database refuses is refused whole, its lines told as the package's (or
    // completed with the accounts it names and run once more): no failure of the run's own.
    const ado::RechazoPrevisto delLote;
    try {
        cn.BeginTrans();
    } catch (const ErrorVB& e) {
        mensaje = e.Descripcion();
        nativo = e.CodigoNativo();
        deContenido = false;   // nothing of the batch was tried
        return false;
    }
    afectadas.assign(size_t(actual_.sentencias.size()), 0);
    for (qsizetype i = 0; i < actual_.sentencias.size(); ++i) {
        db.EjecutaConsultaSQL(actual_.sentencias.at(i), &afectadas[size_t(i)]);
        if (cn.Errors().Count() > 0)
            return fallo(cn.Errors()[0].Description, cn.Errors()[0].NativeError);
    }
    try {
        cn.CommitTrans();
    } catch (const ErrorVB& e) {
        // Not the batch's fault: the reception lost its turn, and stops.
        if (EsRechazoPorArriendo(e))
            throw;
        return fallo(e.Descripcion(), e.CodigoNativo());
    }
    return true;
}

void ImportacionAsientos::CerrarLote(ImportacionTabla& imp)
{
    pendiente_ = false;
    if (actual_.fallido) {
        Rechazar(imp, actual_.mensaje, actual_.deContenido);
        return;
    }
    // Every line of the batch left out by "Permitir Solo ALTAS": nothing to run.
    if (actual_.sentencias.isEmpty()) {
        RegistrarLogAsiento(imp);
        return;
    }
    bool reintentado = false;
    for (;;) {
        QString mensaje;
        long nativo = 0;
        bool deContenido = true;
        std::vector<long> afectadas;
        if (Ejecutar(mensaje, nativo, deContenido, afectadas)) {
            ContarEscritas(imp, afectadas);
            RegistrarLogAsiento(imp);
            return;
        }
        // A batch naming accounts this database lacks is completed with placeholder accounts
        // and run once more; the accounts' own file later fills them in.
        if (!reintentado && nativo == ado::nativo::Restriccion &&
            mensaje.contains(QLatin1String("MA_CUENTAS"), Qt::CaseInsensitive) && CompletarCuentas(imp) > 0) {
            reintentado = true;
            continue;
        }
        Rechazar(imp, mensaje, deContenido);
        return;
    }
}

void ImportacionAsientos::ContarEscritas(ImportacionTabla& imp, const std::vector<long>& afectadas)
{
    // A line that takes the place of a row deleted for its voucher counts as updated, the others
    // as inserted. The rows deleted and not taken yet wait for the voucher's lines in the later
    // batches, so a package received again counts every line as updated.
    // A DELETE whose count the database did not give (a cancel that reached it as it ended)
    // leaves its voucher's lines, in this batch and the later ones, counted as either: the rows
    // it deleted are gone, and no count read now would tell them.
    qint64 reemplazadas = 0;
    qint64 sinDesglose = 0;
    for (const ComprobanteEnLote& c : actual_.comprobantes) {
        if (c.borrado >= 0)
            reemplazados_.insert(c.clave, afectadas.at(size_t(c.borrado)));
        qint64& porTomar = reemplazados_[c.clave];
        if (porTomar == ado::kCuentaDesconocida) {
            sinDesglose += c.escritas;
            continue;
        }
        const qint64 tomadas = std::min(porTomar, c.escritas);
        porTomar -= tomadas;
        reemplazadas += tomadas;
    }
    ConteoTabla& conteo = imp.Conteo();
    conteo.Actualizados += reemplazadas;
    conteo.InsertadosOActualizados += sinDesglose;
    conteo.Insertados += actual_.lineasInsert.size() - reemplazadas - sinDesglose;
}

int ImportacionAsientos::CompletarCuentas(ImportacionTabla& imp)
{
    const QString& sep = imp.Separador();
    if (ExtraePosicion(actual_.columnasInsert, QStringLiteral("CUENTA"), QStringLiteral(",")) == 0)
        return 0;
    const long posicion = PosicionCampo(actual_.columnasInsert, QStringLiteral("CUENTA"), QStringLiteral(","));
    DB_Dll& db = *gDBPrincipal;
    int creadas = 0;
    for (const QString& linea : actual_.lineasInsert) {
        const QString cuenta = ExtraerToken(linea, int(posicion), sep);
        if (cuenta.isEmpty() || db.ExisteEnTabla(QStringLiteral("MA_CUENTAS"), cuenta, QStringLiteral("CODIGO")))
            continue;
        {
            const ado::RechazoPrevisto rechazable;
            db.EjecutaConsultaSQL(QStringLiteral("INSERT INTO MA_CUENTAS (CODIGO, DESCRIPCION) VALUES (") + Texto(cuenta) +
                                  QStringLiteral(", 'A Completar')"));
        }
        if (db.gCnn.Errors().Count() > 0)
            continue;   // the retry then fails on this account and reports it
        ++creadas;
        ++ConteoDe(imp.estado.Conteos, QStringLiteral("MA_CUENTAS")).Insertados;
    }
    return creadas;
}

void ImportacionAsientos::RegistrarLogAsiento(ImportacionTabla& imp)
{
    // Counted line by line as the sender counted them: the rows a voucher's read-back finds are
    // not the batch's lines when it holds several accounts, or rows kept from before.
    for (qsizetype i = 0; i < actual_.lineas.size(); ++i) {
        if (!actual_.insertadas[size_t(i)]) {
            imp.Omitir(MotivoOmision::SoloAltas, actual_.lineas.at(i));
            continue;
        }
        imp.Guardar([&] {
            ActualizaLogLinea(imp.estado, imp.vista, imp.Tabla, imp.CamposTabla, actual_.lineas.at(i), imp.Separador());
        }, false);
    }
}

void ImportacionAsientos::Rechazar(ImportacionTabla& imp, const QString& mensaje, bool deContenido)
{
    const QString texto = mensaje.isEmpty() ? imp.CamposTabla : mensaje;
    imp.RegistrarError(texto, deContenido);
    for (const QString& linea : actual_.lineas)
        imp.RegistrarRechazo(texto, linea, deContenido);
}
