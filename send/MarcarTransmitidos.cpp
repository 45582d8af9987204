// Marking the ticked tables as transmitted without sending them.
#include "EnvioC4.h"

#include "DB_Dll.h"
#include "Dll_Display.h"
#include "ErrorVB.h"
#include "Pasos.h"
#include "TextoSql.h"
#include "Utilidades.h"

#include <QRegularExpression>

namespace {

using Regla = ReglaMarcado;

// Only rows not sent yet are marked: a row already carrying a transmission keeps it, so a
// later cancellation of that transmission still finds it.
const QString kPendiente = QStringLiteral("(TRANSMISION=0 OR TRANSMISION IS NULL)");

struct ColumnaClave {
    const char* nombre;
    bool numero;   // written bare when the value reads as a number
};

std::vector<ColumnaClave> ColumnasDe(Regla regla)
{
    switch (regla) {
    case Regla::Identificador: return {{"ID", true}};
    case Regla::Codigo: return {{"CODIGO", false}};
    case Regla::Asiento:
    case Regla::AsientoCentroCosto: {
        std::vector<ColumnaClave> c = {{"CUENTA", false},          {"SECUENCIA", true}, {"MES_OPERATIVO", true},
                                       {"[NUMERO ASIENTO]", true}, {"PERIODO", false},  {"TIPO_REG", false}};
        if (regla == Regla::AsientoCentroCosto)
            c.push_back({"CCOSTO", false});
        return c;
    }
    default: return {};
    }
}

bool EsNumeroSql(const Valor& v)
{
    static const QRegularExpression numero(QStringLiteral("^-?[0-9]+(\\.[0-9]+)?$"));
    return v.EsNumero() || (v.SiTexto() && numero.match(v.SiTexto()->trimmed()).hasMatch());
}

// A value read from a row: bare only when it reads as a number (and its column takes one),
// else a quoted text with its apostrophes doubled.
QString Literal(const Valor& v, bool numero)
{
    if (numero && EsNumeroSql(v))
        return v.SiTexto() ? v.SiTexto()->trimmed() : v.Texto();
    return LiteralSql(v, QStringLiteral("'"));
}

QString Condicion(const ColumnaClave& columna, const Valor& v)
{
    const QString nombre = QString::fromLatin1(columna.nombre);
    if (v.EsNuloOVacio())
        return nombre + QStringLiteral(" IS NULL");
    return nombre + QLatin1Char('=') + Literal(v, columna.numero);
}

QString SentenciaFila(const QString& tabla, Regla regla, ado::Recordset& rs)
{
    QStringList condiciones;
    for (const ColumnaClave& c : ColumnasDe(regla))
        condiciones << Condicion(c, rs.Fields(SinCorchetes(QString::fromLatin1(c.nombre))).Value());
    return QStringLiteral("UPDATE ") + tabla + QStringLiteral(" SET TRANSMISION=1 WHERE ") +
           condiciones.join(QStringLiteral(" AND ")) + QStringLiteral(" AND ") + kPendiente;
}

} // namespace

bool EnvioC4::VisitarMarcado(const QString& tabla, ReglaMarcado regla)
{
    vista_.MostrarPicMsg(true);
    const Paso paso = ConReintento([&] { AplicarMarcado(tabla, regla); },
                                   [](const ErrorVB& e) { return gUtil->ReportarError(e); });
    vista_.MostrarPicMsg(false);
    return paso != Paso::Abortado;
}

void EnvioC4::AplicarMarcado(const QString& tabla, ReglaMarcado regla)
{
    if (regla == Regla::TablaEntera) {
        gDBPrincipal->EjecutaConsultaSQL(QStringLiteral("UPDATE ") + tabla +
                                         QStringLiteral(" SET TRANSMISION=1 WHERE TRANSMISION=0 OR TRANSMISION IS NULL"));
        bool cancelado = false;
        gDisplay->CartelMostrar(cancelado, Valor(QStringLiteral("Marcando Registros Transmitidos")),
                                Valor(QStringLiteral("Espere Por Favor")), Valor(tabla));
        return;
    }

    QString consulta;
    QString transmision;
    if (regla == Regla::Traspaso) {
        // The number goes into the statement as it stands: only a whole number may.
        bool entero = false;
        transmision = NumeroTransmision();
        transmision.toLongLong(&entero);
        if (!entero)
            throw ErrorVB(ErroresVB::TiposNoCoinciden, QStringLiteral("No coinciden los tipos"), QStringLiteral("MarcarTransmitidos"));
        consulta = QStringLiteral("SELECT ID FROM ") + tabla +
                   QStringLiteral(" WHERE NOT EXISTS (SELECT 1 FROM AUX_MV_APLICACION_TR a WHERE a.IdAplicacion = ") + tabla +
                   QStringLiteral(".ID)");
    } else {
        QStringList columnas;
        for (const ColumnaClave& c : ColumnasDe(regla))
            columnas << QString::fromLatin1(c.nombre);
        consulta = QStringLiteral("SELECT ") + columnas.join(QLatin1Char(',')) + QStringLiteral(" FROM ") + tabla +
                   QStringLiteral(" WHERE ") + kPendiente + (regla == Regla::Asiento ? Generawhere() : QString());
    }

    ado::Recordset rs = gDBPrincipal->AbrirRecordset(consulta);
    if (rs.State() == ado::adStateClosed)
        return;   // the layer has shown why
    const long total = rs.RecordCount();
    const bool dosVeces = regla == Regla::AsientoCentroCosto || regla == Regla::Traspaso;
    long posicion = 0;
    for (; !rs.EOF_(); rs.MoveNext()) {
        ++posicion;
        vista_.ProcesarEventos();
        vista_.DibujarPorcentajePicMsg(double(posicion) * 100.0 / double(total), 0xFF0000,
                                       tabla + QStringLiteral(" Actualizando: ") + QString::number(posicion) +
                                           QStringLiteral(" DE ") + QString::number(total));
        // A statement the database refuses is passed over: the row stays unmarked and is sent
        // by the next run.
        if (regla == Regla::Traspaso)
            gDBPrincipal->EjecutaConsultaSQL(QStringLiteral("INSERT INTO AUX_MV_APLICACION_TR (IdAplicacion,Transmision) values(") +
                                             Literal(rs.Fields(QStringLiteral("ID")).Value(), true) +
                                             QLatin1Char(',') + transmision + QLatin1Char(')'));
        else
            gDBPrincipal->EjecutaConsultaSQL(SentenciaFila(tabla, regla, rs));
        if (dosVeces)
            vista_.ProcesarEventos();
    }
    gDBPrincipal->CierraRecordset(rs);
}

void EnvioC4::MarcarTransmitidos()
{
    // Only committed rows are declared sent, as a send reads them: a till's row still in its
    // transaction is waited for, and one that is rolled back is never marked.
    const ado::Connection::LecturaConfirmada confirmada(gDBPrincipal->gCnn);
    const auto mov = [&](const char* t) { return TablaSeleccionada(QString::fromLatin1(t), QStringLiteral("Mov")); };
    const auto ma = [&](const char* t) { return TablaSeleccionada(QString::fromLatin1(t), QStringLiteral("Ma")); };
    const auto visitar = [&](const char* t, Regla r) { return VisitarMarcado(QString::fromLatin1(t), r); };
    bool tiposMarcados = false;
    // A head table of vouchers brings the voucher types (once) and its dependants, which no list offers.
    const auto comprobantes = [&](const char* cabeza, std::initializer_list<const char*> dependientes) {
        if (!visitar(cabeza, Regla::Identificador))
            return false;
        if (!tiposMarcados) {
            if (!visitar("V_TA_CPTE", Regla::TablaEntera) || !visitar("TA_COMPROBANTES", Regla::TablaEntera))
                return false;
            tiposMarcados = true;
        }
        for (const char* t : dependientes)
            if (!visitar(t, Regla::Identificador))
                return false;
        return true;
    };

    if (mov("MV_ASIENTOS") &&
        (!visitar("MV_ASIENTOS", Regla::Asiento) || !visitar("MV_ASIENTOSCCOSTO", Regla::AsientoCentroCosto)))
        return;
    if (ma("MA_CUENTAS") && !visitar("MA_CUENTAS", Regla::Codigo))
        return;
    if (mov("V_MV_CPTE") && !comprobantes("V_MV_CPTE", {"V_MV_CPTE_OBSERV", "V_MV_CPTEDOC", "V_MV_CPTEENCOMISION",
                                                        "V_MV_CPTEINSUMOS", "V_MV_CPTETAREAS", "V_MV_CPTETERCEROS"}))
        return;
    if (mov("C_MV_CPTE") && !comprobantes("C_MV_CPTE", {"C_MV_CPTE_OBSERV", "C_MV_CPTEINSUMOS", "C_MV_CPTETAREAS"}))
        return;
    // Every master table by the whole-table rule, the three that had none given included.
    for (const char* t : {"V_TA_VENDEDORES", "V_TA_MOTIVOCPRA", "V_TA_MOTIVOVTA", "V_TA_MOTIVOSTOCK", "V_TA_UNIDAD",
                          "V_TA_UNIDADNEGOCIO", "V_TA_CPRA_VTA", "V_TA_CATEGORIA", "TA_ESTADOS", "TA_PAISES",
                          "TA_TIPODOCUMENTO", "V_TA_PERCEPCION", "V_TA_BANCOS", "MV_EJERCICIOS", "TA_CONFIGURACION",
                          "TA_CCOSTO"})
        if (ma(t) && !visitar(t, Regla::TablaEntera))
            return;
    if (mov("V_MV_CPTEACCIONES") && !visitar("V_MV_CPTEACCIONES", Regla::Identificador))
        return;
    if (mov("MV_APLICACION") && !visitar("MV_APLICACION", Regla::Traspaso))
        return;
    if (mov("V_MV_STOCK"))
        visitar("V_MV_STOCK", Regla::Identificador);
}
