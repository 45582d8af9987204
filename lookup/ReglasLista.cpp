/*
 * Computes, without widgets, what the list lookup window derives: its table and kind of statement,
 * column widths and headers, stock level and default ticks, window measures and layout, the server
 * filter, typed search text, quantity edits, the maintenance program of a table and the shortage
 * insert. GrabarAnchosGuardados writes one record per table as two quoted fields, the table and
 * its widths each followed by "|", the shape LeerAnchosGuardados splits back column by column.
 */
#include "ReglasLista.h"

#include "ArchivosTexto.h"
#include "Carpetas.h"
#include "ErrorVB.h"
#include "EscrituraCompleta.h"
#include "Regional.h"
#include "TextoSql.h"
#include "Utilidades.h"
#include "Valor.h"

#include <QFileInfo>
#include <QLocale>
#include <QRegularExpression>

#include <cmath>

namespace {

constexpr auto CI = Qt::CaseInsensitive;

// Rounding as the platform rounds: halves to the even neighbour.
double RedondeoPar(double x)
{
    // Under the default rounding mode: 2.5 gives 2, 3.5 gives 4.
    return std::nearbyint(x);
}

// A quantity as the "########0.0" style formats write it: the regional decimal mark, no
// grouping.
QString FormatoCantidad(double v, int decimales, QLocale local)
{
    // The locale arrives by value, so this option does not reach the caller's; 1234.5 with one
    // decimal in a decimal-comma locale gives "1234,5".
    local.setNumberOptions(QLocale::OmitGroupSeparator);
    return local.toString(v, 'f', decimales);
}

// The zero quantity is this literal text in every locale.
const QString kCantidadCero = QStringLiteral("0.00");

Moneda MonedaDeCelda(const QString& texto)
{
    if (texto.trimmed().isEmpty())
        return {};
    return Valor(texto).AMoneda();
}

QString Comillas(const QString& texto)
{
    return QLatin1Char('"') + texto + QLatin1Char('"');
}

} // namespace

QString TablaDeSentencia(const QString& sql)
{
    const qsizetype f = sql.indexOf(QLatin1String("from"), 0, CI);
    if (f < 0)
        return {};
    // The first blank at or after the second character after "from".
    const qsizetype e = sql.indexOf(QLatin1Char(' '), f + 5);
    const qsizetype fin = e < 0 ? sql.size() : e;
    return sql.mid(f + 4, fin - (f + 4)).trimmed();
}

bool EsConsultaArticulo(const QString& sql)
{
    return sql.contains(QLatin1String("articulos"), CI);
}

bool EsSentenciaArticulo(const QString& sql)
{
    return sql.contains(QLatin1String("V_MA_ARTICULOS"), CI) || sql.contains(QLatin1String("STK_MA_ARTICULOS"), CI);
}

int LetrasColumna(int tipoAdo, long tamano, bool sentenciaArticulo, const QString& valoresDefault)
{
    // Examples: type 6 gives 12; size 80 gives 60; a non-article statement with "@10" and size 20
    // gives 30. The cap comes before the extra ten, so 70 is the most.
    long w = (tipoAdo == 6 || tipoAdo == 131) ? 12 : tamano;
    if (w >= 60)
        w = 60;
    if (!sentenciaArticulo && valoresDefault == QLatin1String("@10"))
        w += 10;
    return int(w);
}

QString EncabezadoColumna(const QString& campo, bool sentenciaArticulo,
                          const std::function<QString(const QString&)>& cfg)
{
    if (sentenciaArticulo) {
        // Anchored and limited to one digit from 1 to 8, so PRECIO9 or PRECIO10 keep their own
        // name; the static is compiled once.
        static const QRegularExpression precio(QStringLiteral("^PRECIO([1-8])$"),
                                               QRegularExpression::CaseInsensitiveOption);
        const auto m = precio.match(campo);
        if (m.hasMatch())
            return cfg(QStringLiteral("NOM_PCLASE") + m.captured(1));
    }
    return campo;
}

int NivelStock(const QString& puntoPedido, const QString& stock)
{
    const Moneda p = MonedaDeCelda(puntoPedido);
    const Moneda s = MonedaDeCelda(stock);
    const Moneda cero{};
    // Examples: order point 0 and stock 5 give 1; 10 and 12 give 2; 10 and 4 give 3; equal
    // positive values, both 0, or a negative order point give 4.
    if (p == cero && s > cero)
        return 1;
    if (p > cero && s > p)
        return 2;
    if (p > cero && s < p)
        return 3;
    return 4;
}

bool MarcadaPorDefecto(const QString& valor, const QString& valoresDefault)
{
    if (valor.trimmed().isEmpty())
        return false;
    return gUtil->EstaEnLista(Valor(valor.trimmed()), valoresDefault);
}

std::vector<std::optional<double>> LeerAnchosGuardados(const QString& ruta, const QString& tabla, int columnas)
{
    // One slot per column, none when the count is negative; a column no record reaches stays
    // empty.
    std::vector<std::optional<double>> anchos(std::size_t(std::max(columnas, 0)));
    if (!QFileInfo::exists(ruta))
        return anchos;
    try {
        LectorCampos lector(ruta);
        while (!lector.Fin()) {
            const QString clave = lector.LeerCampo();
            QString texto = lector.LeerCampo();
            if (clave.compare(tabla, CI) != 0)
                continue;
            // A matching record rewrites from column 0, so a later record for the same table
            // overrides earlier widths column by column.
            for (int i = 0; i < columnas; ++i) {
                const qsizetype barra = texto.indexOf(QLatin1Char('|'));
                // Returning ends the whole read, so records after the faulty one are never seen.
                // Example: "1500|2000|" with three columns fills the first two.
                if (barra < 0)
                    return anchos;   // fewer widths than columns
                bool ok = false;
                const double ancho = texto.left(barra).trimmed().replace(QLatin1Char(','), QLatin1Char('.')).toDouble(&ok);
                if (!ok)
                    return anchos;
                anchos[std::size_t(i)] = ancho;
                texto = texto.mid(barra + 1);
            }
        }
    } catch (const ErrorVB&) {
        // An unreadable file or a cut record: the widths applied so far stay.
    }
    return anchos;
}

void GrabarAnchosGuardados(const QString& carpeta, const QString& tabla, const std::vector<double>& anchos)
{
    const QString ruta = ResolverArchivo(carpeta, QStringLiteral("CONSULTASLEN.QRX"));
    const QString auxiliar = ResolverArchivo(carpeta, QStringLiteral("CONSULTASLEN.AUX"));
    {
        EscritorLineas salida(auxiliar);
        if (QFileInfo::exists(ruta)) {
            LectorCampos lector(ruta);
            while (!lector.Fin()) {
                const QString clave = lector.LeerCampo();
                const QString texto = lector.LeerCampo();
                if (clave.compare(tabla, CI) != 0)
                    salida.Escribir(Comillas(clave) + QLatin1Char(',') + Comillas(texto));
            }
        }
        QString texto;
        for (const double a : anchos)
            texto += QString::number(a, 'g', 15) + QLatin1Char('|');
        salida.Escribir(Comillas(tabla) + QLatin1Char(',') + Comillas(texto));
        salida.Cerrar();
    }
    // rename(2) replaces the old file at once: a reader sees the old file or the new one.
    if (!RenombrarSinCopia(auxiliar, ruta))
        throw ErrorVB(75, QStringLiteral("Error de acceso a la ruta o el archivo ") + ruta);
}

MedidasLista CalcularMedidas(const std::vector<double>& anchos, double anchoPantalla)
{
    double total = 0;
    for (const double a : anchos)
        total += a;
    MedidasLista m;
    // Example: widths 1000 and 1500.5 total 2500.5; lista 2860.5, picFields 2500 + 360 = 2860,
    // maximo (2860 + 480) × 0.6 = 2004; ventana 3140.5, or screen minus 480 once 3220.5 reaches
    // the screen's width.
    m.lista = total + 360;
    m.picFields = RedondeoPar(total) + 360;
    m.barra = total;
    m.maximo = m.picFields > 32700 ? 32700 : int(RedondeoPar((m.picFields + 480) * 0.6));
    m.ventana = m.lista + 360 >= anchoPantalla ? anchoPantalla - 480 : m.lista + 280;
    return m;
}

Disposicion CalcularDisposicion(const EntradaDisposicion& e)
{
    Disposicion d;
    d.altoPic = e.alto - e.altoFrame - 480;
    d.altoLista = d.altoPic - e.altoFrame - 600;
    d.anchoPic = e.ancho - 120;
    d.anchoLista = d.anchoPic - 20;
    d.arribaFrame = e.alto - e.altoFrame - 520;
    d.arribaBarra = d.altoPic - e.altoBarra - 120;
    d.anchoBarra = e.ancho - 120;
    d.anchoFrame = e.ancho;
    d.anchoAceptar = e.anchoAceptar;
    d.anchoCancelar = e.anchoCancelar;
    d.izqAceptar = 100;
    d.izqCancelar = (d.anchoFrame - d.anchoCancelar) / 2;
    d.izqNueva = d.anchoFrame - (d.anchoCancelar + 150);
    // Without the new button, Cancel takes its place. Example: frame 3000 with buttons of 1695
    // needs 3790, which is too wide: both become 847.5 wide and Cancel moves to 3000 − 997.5 =
    // 2002.5.
    if (!e.nuevaVisible) {
        if (d.anchoAceptar + d.anchoCancelar + 400 > d.anchoFrame) {
            d.anchoAceptar = d.anchoAceptar / 2;
            d.anchoCancelar = d.anchoAceptar;
            d.izqAceptar = 100;
            d.izqCancelar = d.anchoFrame - (d.anchoCancelar + 150);
            d.izqNueva = d.izqCancelar;
        } else {
            d.izqCancelar = d.izqNueva;
        }
    }
    // The label leaves room for the new button's width even when that button is hidden.
    d.anchoLabel = d.anchoLista - e.anchoNuevo;
    return d;
}

FiltroServidor ArmarFiltroServidor(const QString& sql, const QString& base, const QString& campo,
                                   const QString& texto, bool usaLike)
{
    FiltroServidor f;
    f.base = base;
    const qsizetype orden = sql.indexOf(QLatin1String("order by"), 0, CI);
    // A GROUP BY found later replaces this split, and its tail then carries any ORDER BY after it.
    if (sql.contains(QLatin1String("order"), CI) && orden >= 0) {
        f.cola = sql.mid(orden);
        f.base = sql.left(orden);
    }
    const qsizetype grupo = sql.indexOf(QLatin1String("group by"), 0, CI);
    if (grupo >= 0) {
        const QString g = sql.mid(grupo);
        if (!g.trimmed().isEmpty())
            f.cola = g;
        f.base = sql.left(grupo);
    }
    QString prefijo;
    if (f.base.contains(QLatin1String("stk_ma_articulos."), CI))
        prefijo = QStringLiteral("stk_ma_articulos.");
    // Tested after stk_ma_articulos, so a statement naming both views takes this prefix.
    if (f.base.contains(QLatin1String("v_ma_articulos."), CI))
        prefijo = QStringLiteral("v_ma_articulos.");
    // The test covers the whole statement, tail included.
    const QString conector = sql.contains(QLatin1String("where"), CI) ? QStringLiteral(" and ")
                                                                      : QStringLiteral(" where ");
    QString patron;
    f.textoCaja = texto;
    if (usaLike) {
        // Example: "tor roj" becomes "%tor%roj%".
        patron = QLatin1Char('%') + QString(texto).replace(QLatin1Char(' '), QLatin1Char('%')) + QLatin1Char('%');
    } else {
        // Example: "AB*C" gives the pattern "AB%C%", and the box shows "AB%C".
        f.textoCaja = gUtil->Reemplazar(texto, QStringLiteral("*"), QStringLiteral("%"));
        patron = f.textoCaja + QLatin1Char('%');
    }
    f.sql = f.base + conector + prefijo + campo + QStringLiteral(" like ") + LiteralSql(Valor(patron)) +
            QLatin1Char(' ') + f.cola;
    // The next filter builds on this statement, so conditions add up.
    f.base = f.sql;
    return f;
}

std::optional<QString> TextoTecleado(const QString& texto, int codigo, bool checkBoxes)
{
    if (codigo >= 47 && codigo <= 93)
        return texto + QChar(codigo);
    if (codigo == 32 && !checkBoxes)
        return texto + QLatin1Char(' ');
    // Example: 99 gives "3". Code 32 with check boxes reaches the default below and types nothing.
    if (codigo >= 96 && codigo <= 105)
        return texto + QChar('0' + (codigo - 96));
    switch (codigo) {
    case 106: return texto + QLatin1Char('*');
    case 107: return texto + QLatin1Char('+');
    case 109: return texto + QLatin1Char('-');
    case 110: return texto + QLatin1Char('.');
    case 111: return texto + QLatin1Char('/');
    case 8: return texto.left(texto.size() - 1);
    default: return std::nullopt;
    }
}

QString CantidadOfrecida(const QString& actual, const QLocale& local)
{
    return NumeroRegional(actual.trimmed(), local);
}

std::optional<Cantidad> CantidadIngresada(const QString& respuesta, const QLocale& local)
{
    const std::optional<double> v = NumeroEscrito(respuesta, local);
    if (!v)
        return std::nullopt;
    // Zero, as a number, is the literal text and unticked; 2.5 gives "2,50", ticked, in a
    // decimal-comma locale.
    if (*v == 0)
        return Cantidad{kCantidadCero, false};
    return Cantidad{FormatoCantidad(*v, 2, local), true};
}

Cantidad CantidadMas(const QString& actual, const QLocale& local)
{
    // Always ticks, with one decimal.
    return {FormatoCantidad(NumeroInicial(actual) + 1, 1, local), true};
}

Cantidad CantidadMenos(const QString& actual, bool marcada, const QLocale& local)
{
    const QString texto = FormatoCantidad(NumeroInicial(actual) - 1, 1, local);
    // The formatted text is read back, so one going from 1 lands at or below zero and becomes the
    // literal "0.00", unticked, never negative.
    if (NumeroInicial(texto) <= 0)
        return {kCantidadCero, false};
    return {texto, marcada};
}

ProgramaMantenimiento ProgramaDeTabla(const QString& tabla)
{
    const QString t = tabla.trimmed();
    // Names are trimmed and compared without regard to case; a table not listed opens V_TA_TABLAS
    // with its name, as the rubros and unit tables do.
    auto es = [&](const char* nombre) { return t.compare(QLatin1String(nombre), CI) == 0; };
    if (es("V_TA_RUBROS") || es("V_TA_UNIDAD"))
        return {QStringLiteral("SHELL:V_TA_TABLAS"), t};
    if (es("VT_CLIENTES"))
        return {QStringLiteral("SHELL:V_MA_CLIENTES"), QStringLiteral("1")};
    if (es("VT_PROVEEDORES"))
        return {QStringLiteral("SHELL:V_MA_CLIENTES"), QStringLiteral("0")};
    if (es("V_TA_Tecnicos"))
        return {QStringLiteral("SHELL:V_TA_Tecnicos"), {}};
    if (es("V_TA_VENDEDORES"))
        return {QStringLiteral("SHELL:V_TA_VENDEDORES"), {}};
    if (es("V_MA_ARTICULOS") || es("VT_MA_ARTICULOS"))
        return {QStringLiteral("SHELL:V_MA_ARTICULOS"), {}};
    return {QStringLiteral("SHELL:V_TA_TABLAS"), t};
}

QString SentenciaFaltante(const QString& fechaHora, const QString& id, const QString& descripcion,
                          const QString& usuario)
{
    // The description is trimmed, the id passes through FormatoCodigo with 25, and values follow
    // the column order.
    return QStringLiteral("INSERT INTO V_MV_FALTANTES (FechaHora, IdArticulo, Descripcion, Usuario) VALUES (") +
           LiteralSql(Valor(fechaHora)) + QStringLiteral(", ") + LiteralSql(Valor(gUtil->FormatoCodigo(id, 25))) +
           QStringLiteral(", ") + LiteralSql(Valor(descripcion.trimmed())) + QStringLiteral(", ") +
           LiteralSql(Valor(usuario)) + QStringLiteral(")");
}
