/*
 * Finds an article from a typed or scanned code and fills the search arguments with its id, unit,
 * description, quantity, amount and lot. BuscarArticuloPorCodigo first rewrites the code: it
 * splits off a quantity prefix before '*' and a lot before 'A', and decodes a scale label through
 * FormaEtiqueta and the configured mask in Decodificar. It then tries a fixed list of statements
 * on V_MA_ARTICULOS through a Busqueda, which holds one recordset and takes the unit from each row
 * it finds. When nothing matches, it falls back to the supplier's price list or supplier code, and
 * it ends with the business-unit rule.
 */
#include "BuscarArticuloPorCodigo.h"

#include "Configuracion.h"
#include "DB_Dll.h"
#include "Mensajes.h"
#include "Utilidades.h"

#include <QRegularExpression>

#include <array>
#include <optional>

namespace {

// Where a scale label's amount goes and how its sign is applied.
enum class Destino { Ninguno, Importe, Cantidad };
enum class Signo {
    CantidadEImporte,   // cantidad := sign; importe *= sign
    Cantidad,           // cantidad := sign
    Ninguno,
    PorCantidad,        // cantidad *= sign
};

// One scale mask: its text, which is compared with gMascaraBalanza ignoring case, and the offset
// and length of the code and amount fields within the label.
struct Mascara {
    const char* mascara;
    int codigoDesde, codigoLargo;
    int montoDesde, montoLargo;   // 0 long: no amount read
    Destino destino;
    bool porMil;                  // divided by 1000 (grams), else by the decimals divisor
    Signo signo;
};

// Offsets from the label's start position (offset 0); the mask's last character falls on
// the start position plus 10.
constexpr std::array<Mascara, 15> kMascaras{{
    {"0CCCCCTTTTT", 1, 5, 6, 5, Destino::Importe, false, Signo::CantidadEImporte},
    {"CCCCCTTTTTT", 0, 5, 5, 6, Destino::Importe, false, Signo::CantidadEImporte},
    {"CCCC0TTTTTT", 0, 4, 0, 0, Destino::Ninguno, false, Signo::Cantidad},
    {"CCCCCCTTTTT", 0, 6, 6, 5, Destino::Importe, false, Signo::Cantidad},
    {"CCCCC0PPPPP", 0, 5, 0, 0, Destino::Ninguno, false, Signo::Ninguno},
    {"CCCCC0QQQQQ", 0, 5, 0, 0, Destino::Ninguno, false, Signo::Ninguno},
    {"CCCCCCPPPPP", 0, 6, 6, 5, Destino::Cantidad, true, Signo::PorCantidad},
    {"CCCCCTTTTT", 1, 5, 6, 5, Destino::Importe, false, Signo::Cantidad},
    {"CCCCTTTTT", 2, 4, 6, 5, Destino::Importe, false, Signo::Cantidad},
    {"CCCCCCQQQQQ", 0, 6, 6, 5, Destino::Cantidad, false, Signo::PorCantidad},
    {"00CCCCPPPPP", 2, 4, 6, 5, Destino::Cantidad, true, Signo::PorCantidad},
    {"00CCCCQQQQQ", 2, 4, 6, 5, Destino::Cantidad, false, Signo::PorCantidad},
    {"0CCCCCPPPPP", 1, 5, 6, 5, Destino::Cantidad, true, Signo::PorCantidad},
    {"0CCCCCQQQQQ", 1, 5, 6, 5, Destino::Cantidad, false, Signo::PorCantidad},
    {"CCCCCPPPPPP", 0, 5, 5, 6, Destino::Cantidad, true, Signo::PorCantidad},
}};

bool Igual(const QString& a, const char* b)
{
    return a.compare(QLatin1String(b), Qt::CaseInsensitive) == 0;
}

// 1, 10, 100, 1000 or 10000 by the decimals of scale labels; any other number divides by 1.
qint64 DivisorDecimales()
{
    // E.g. 2 decimals give 100, while 2.5, -1 or 7 give 1, so the amount is then read as a whole
    // number.
    const double n = NumeroInicial(gDecimalesBalanza);
    static constexpr qint64 divisores[] = {1, 10, 100, 1000, 10000};
    const int i = int(n);
    return (double(i) == n && i >= 0 && i <= 4) ? divisores[i] : 1;
}

struct Etiqueta {
    int inicio = 0;   // 1-based start position in the code
    int signo = 1;
};

// The scale-label forms, tested on the code as the quantity and batch rules left it; a return
// label loses its "-".
std::optional<Etiqueta> FormaEtiqueta(QString& codigo)
{
    // The length is taken before trimming, so surrounding spaces change which form matches. E.g.
    // "2012345001509" starts at 2; "-2012345001509" loses its '-', starts at 2 and has sign -1;
    // "012345678901" starts at 1, or at 2 with a trailing space.
    const qsizetype largo = codigo.size();
    const QString recortado = codigo.trimmed();
    // The whole code, sign and spaces included, must read as a number, so a code with letters is
    // never a label.
    if (!EsNumerico(codigo))
        return std::nullopt;
    if (largo == 13 && codigo.startsWith(QLatin1Char('2')))
        return Etiqueta{2, 1};
    if (largo == 14 && codigo.startsWith(QLatin1String("-2"))) {
        codigo.remove(0, 1);
        return Etiqueta{2, -1};
    }
    if (recortado.size() == 12 && codigo.startsWith(QLatin1Char('0')))
        return Etiqueta{largo == recortado.size() ? 1 : 2, 1};
    if (recortado.size() == 13 && codigo.startsWith(QLatin1String("-0"))) {
        codigo.remove(0, 1);
        return Etiqueta{1, -1};
    }
    if (recortado.size() == 13 && codigo.startsWith(QLatin1Char('0')))
        return Etiqueta{2, 1};
    return std::nullopt;
}

void Decodificar(ArgumentosBusqueda& a, const Etiqueta& etiqueta)
{
    const Mascara* m = nullptr;
    for (const Mascara& candidata : kMascaras)
        if (Igual(gMascaraBalanza, candidata.mascara))
            m = &candidata;
    if (!m)
        return;
    const QString etiquetaTexto = a.codigo;
    // Offsets count from the label's start: start 2 with offset 1 reads from the code's third
    // character.
    auto tramo = [&](int desde, int largo) { return etiquetaTexto.mid(etiqueta.inicio - 1 + desde, largo); };
    const bool soloLargos = m->signo == Signo::CantidadEImporte;
    // Masks whose sign goes to both quantity and amount read their fields only from 12- or
    // 13-character codes; the sign step below still runs.
    const bool leer = !soloLargos || etiquetaTexto.size() == 12 || etiquetaTexto.size() == 13;
    if (leer) {
        const QString digitos = tramo(m->codigoDesde, m->codigoLargo);
        // E.g. mask 0CCCCCTTTTT on "2012345001509": the code becomes "12345", and the amount
        // digits "00150" give 1.50 with divisor 100. Mask CCCCCCQQQQQ instead turns its code
        // digits into a number, the scaled value divided by 10000.
        a.codigo = Igual(QString::fromLatin1(m->mascara), "CCCCCCQQQQQ")
                       ? QString::number(gUtil->ANumero(digitos).escalado / 10000)
                       : digitos;
        if (m->destino != Destino::Ninguno) {
            // Masks marked porMil read grams: 01250 becomes a quantity of 1.25 whatever the
            // decimals setting.
            const qint64 divisor = m->porMil ? 1000 : DivisorDecimales();
            const Moneda monto{gUtil->ANumero(tramo(m->montoDesde, m->montoLargo)).escalado / divisor};
            if (m->destino == Destino::Importe)
                a.importe = monto;
            else
                a.cantidad = monto.ADoble();
        }
    }
    // E.g. on a return label CantidadEImporte sets the quantity to -1 and negates the amount,
    // while PorCantidad only flips the sign of the decoded quantity.
    switch (m->signo) {
    case Signo::CantidadEImporte:
        a.cantidad = etiqueta.signo;
        a.importe = Moneda{a.importe.escalado * etiqueta.signo};
        break;
    case Signo::Cantidad:
        a.cantidad = etiqueta.signo;
        break;
    case Signo::PorCantidad:
        a.cantidad *= etiqueta.signo;
        break;
    case Signo::Ninguno:
        break;
    }
}

class Busqueda {
public:
    // When a.rs is set, the search starts from the caller's recordset, and its final state is
    // handed back through a.rs.
    explicit Busqueda(ArgumentosBusqueda& a) : a_(a)
    {
        if (a.rs)
            rs_ = *a.rs;
    }

    // Opens `inicio` + the value as a text literal; true when a row came back, which then
    // gives the unit.
    bool Abrir(const QString& inicio, const QString& valor)
    {
        // SQLValue quotes the value, which is appended to the statement's tail. Read-only searches
        // pass 0 and 1 to AbrirRecordset, others 2 and 3. Only a row that is found changes
        // a.unidad.
        QString sql = inicio + gDBPrincipal->SQLValue(Valor(valor), QStringLiteral("'"));
        gDBPrincipal->AbrirRecordset(sql, rs_, nullptr, a_.solo_lectura ? 0 : 2, a_.solo_lectura ? 1 : 3, -1, true);
        if (!TieneFila())
            return false;
        a_.unidad = gUtil->NuloATexto(rs_.Fields("UdBase").Value());
        return true;
    }

    bool TieneFila() const { return rs_.State() != ado::adStateClosed && !rs_.EOF_(); }
    Valor Columna(const char* nombre) { return rs_.Fields(nombre).Value(); }
    ado::Recordset& Recordset() { return rs_; }

private:
    ArgumentosBusqueda& a_;
    ado::Recordset rs_;
};

const QString kPorId = QStringLiteral("SELECT *,IDUNIDAD AS UDBASE  FROM V_MA_ARTICULOS WHERE IDARTICULO = ");
const QString kPorBarra = QStringLiteral("SELECT *,IDUNIDAD AS UDBASE  FROM V_MA_ARTICULOS WHERE codigobarra =  ");
const QString kPorBarraPrimero = QStringLiteral("SELECT *,IDUNIDAD AS UDBASE FROM V_MA_ARTICULOS WHERE codigobarra =  ");

// For an extra barcode column, IDUNIDAD is replaced by that barcode's own unit, or by the base
// unit when it is null, while UDBASE keeps the base unit.
QString PorBarraAdicional(const char* unidad, const char* columna)
{
    return QStringLiteral("SELECT *,IDUNIDAD AS UDBASE , ISNULL(%1,IDUNIDAD) AS IDUNIDAD FROM V_MA_ARTICULOS WHERE %2 = ")
        .arg(QLatin1String(unidad), QLatin1String(columna));
}

// The supplier-code statement up to the account's literal; %1 takes the code's literal.
QString PorProveedor()
{
    return QStringLiteral("SELECT *,IDUNIDAD AS UDBASE  FROM V_MA_ARTICULOS WHERE CodigoArtProveedor = %1 and "
                          "CuentaProveedor = ");
}

} // namespace

bool EsNumerico(const QString& texto)
{
    static const QRegularExpression numero(
        QStringLiteral("^\\s*[+-]?(\\d+([.,]\\d*)?|[.,]\\d+)([eE][+-]?\\d+)?\\s*$"));
    return numero.match(texto).hasMatch();
}

bool BuscarArticuloPorCodigo(ArgumentosBusqueda& a)
{
    // A blank code finds nothing and leaves every argument untouched.
    if (a.codigo.trimmed().isEmpty())
        return false;
    a.unidad.clear();
    Busqueda busqueda(a);

    // Codes of three characters or fewer are looked up as article ids first.
    if (a.codigo.size() <= 3)
        a.es_codigo_barra = false;

    const bool maestroArticulos = EsProgramaDe(ProgramasMaestroArticulos());
    // E.g. "3*7790001" sets the quantity to 3 and searches 7790001. When the prefix reads 0, the
    // code keeps its '*'. Article-master programs skip this rule and the lot rule.
    if (a.codigo.size() >= 3 && a.codigo.contains(QLatin1Char('*')) && !maestroArticulos) {
        const qsizetype estrella = a.codigo.indexOf(QLatin1Char('*'));
        a.cantidad = gUtil->ANumero(a.codigo.left(estrella)).ADoble();
        if (a.cantidad != 0)
            a.codigo = a.codigo.mid(estrella + 1).trimmed();
    }

    // With automatic lots on, "12A7790001" gives lot 12 and code 7790001, and "A7790001" clears
    // the lot. Other codes with an A are left as they are.
    if ((gLoteAutomaticoING || gLoteAutomaticoINGOP) && a.codigo.size() >= 3 &&
        a.codigo.contains(QLatin1Char('A'), Qt::CaseInsensitive) && !maestroArticulos) {
        const qsizetype p = a.codigo.indexOf(QLatin1Char('A'), 0, Qt::CaseInsensitive);
        const QString antes = a.codigo.left(p);
        const QString despues = a.codigo.mid(p + 1);
        if (EsNumerico(antes) && EsNumerico(despues)) {
            a.lote = antes.trimmed();
            a.codigo = despues.trimmed();
        } else if (p == 0 && EsNumerico(despues)) {
            a.lote.clear();
            a.codigo = despues.trimmed();
        }
    }

    int signo = 1;
    if (const auto etiqueta = FormaEtiqueta(a.codigo)) {
        signo = etiqueta->signo;
        if (!gMascaraBalanza.isEmpty())
            Decodificar(a, *etiqueta);
    }

    // Every statement is tried with the code fitted by FormatoCodigo to 25 characters.
    const QString ajustado = gUtil->FormatoCodigo(a.codigo, 25);
    const QString primero = a.es_codigo_barra ? kPorBarraPrimero : kPorId;
    // A barcode tries the barcode column, then the DUN column and four extra barcode columns, then
    // the id. Other codes try the id, the barcode column and the extra columns. Empty entries are
    // skipped; the first statement that returns a row wins, and its IdArticulo replaces the code.
    const QString consultas[] = {
        primero,
        a.es_codigo_barra ? QString() : kPorBarra,
        PorBarraAdicional("UD_TTE", "CODIGOBARRADUN"),
        PorBarraAdicional("UMCB1", "CODIGOBARRA1"),
        PorBarraAdicional("UMCB2", "CODIGOBARRA2"),
        PorBarraAdicional("UMCB3", "CODIGOBARRA3"),
        PorBarraAdicional("UMCB4", "CODIGOBARRA4"),
        a.es_codigo_barra ? kPorId : QString(),
    };
    bool encontrado = false;
    for (const QString& inicio : consultas) {
        if (inicio.isEmpty())
            continue;
        if (busqueda.Abrir(inicio, ajustado)) {
            encontrado = true;
            a.codigo = gUtil->NuloATexto(busqueda.Columna("IdArticulo"));
            break;
        }
    }

    if (!encontrado && !a.cuenta_proveedor.trimmed().isEmpty()) {
        const QString porProveedor = PorProveedor();
        bool fila = false;
        bool porLista = false;
        // With a price list, the supplier's code is looked up in that purchase list, whose id is
        // fitted to 4 characters. A hit gives the id and unit, and the article row is then
        // reopened by id.
        if (!a.lista.trimmed().isEmpty()) {
            const QString lista = gDBPrincipal->SQLValue(Valor(gUtil->FormatoCodigo(a.lista.trimmed(), 4)),
                                                         QStringLiteral("'"));
            const QString codigo = gDBPrincipal->SQLValue(Valor(ajustado), QStringLiteral("'"));
            QString sql = QStringLiteral("SELECT IDARTICULO,IDARTICULOPROVEEDOR,idunidad as UdBase FROM V_MA_PRECIOS "
                                         "WHERE IDARTICULOPROVEEDOR = %1 and IDLISTA = %2 AND TIPOLISTA = 'C'")
                              .arg(codigo, lista);
            ado::Recordset& rs = busqueda.Recordset();
            gDBPrincipal->AbrirRecordset(sql, rs, nullptr, a.solo_lectura ? 0 : 2, a.solo_lectura ? 1 : 3, -1, true);
            if (busqueda.TieneFila()) {
                porLista = true;
                a.unidad = gUtil->NuloATexto(busqueda.Columna("UdBase"));
                a.codigo = gUtil->NuloATexto(busqueda.Columna("IdArticulo"));
                fila = busqueda.Abrir(QStringLiteral("SELECT *,IDUNIDAD AS UDBASE  FROM V_MA_ARTICULOS WHERE idarticulo = "),
                                      gUtil->FormatoCodigo(a.codigo, 25));
            }
        }
        // Without a list, or when the list had no row, the article is looked up by supplier code
        // and account.
        if (!porLista) {
            const QString inicio = porProveedor.arg(gDBPrincipal->SQLValue(Valor(ajustado), QStringLiteral("'")));
            fila = busqueda.Abrir(inicio, a.cuenta_proveedor.trimmed());
            // A supplier code with a dot may be stored as typed rather than fitted to the column.
            if (!fila && a.codigo.contains(QLatin1Char('.')))
                fila = busqueda.Abrir(porProveedor.arg(gDBPrincipal->SQLValue(Valor(a.codigo.trimmed()),
                                                                              QStringLiteral("'"))),
                                      a.cuenta_proveedor.trimmed());
        }
        if (fila) {
            encontrado = true;
            a.codigo = gUtil->NuloATexto(busqueda.Columna("IdArticulo"));
        }
    }

    // The caller's recordset receives the last one opened, whether or not a row was found.
    if (a.rs)
        *a.rs = busqueda.Recordset();
    // The description is read only from a current row; after a miss it keeps its earlier value.
    if (busqueda.TieneFila())
        a.descripcion = gUtil->NuloATexto(busqueda.Columna("Descripcion"));

    const QString tipo = a.tipo_cpte.trimmed();
    // Applies to sales programs that separate business units, except for FP, NCFP and NP vouchers.
    // For an article of another unit, aviso_uneg 0 shows a message and fails the search, 1 turns
    // into 2 and keeps the article found, and other values change nothing.
    if (encontrado && EsProgramaDe(ProgramasVentas()) && gRazonSocialPorUneg && !Igual(tipo, "FP") &&
        !Igual(tipo, "NCFP") && !Igual(tipo, "NP")) {
        const Valor unidadNegocio = busqueda.Columna("idTipo");
        if (!unidadNegocio.EsNulo() && gUtil->NuloATexto(unidadNegocio).compare(gUNegocio, Qt::CaseInsensitive) != 0) {
            if (a.aviso_uneg == 0) {
                MsgBox(QStringLiteral("Este articulo pertenece a una unidad de negocio distinta a la seleccionada"),
                       vbOKOnly);
                encontrado = false;
            } else if (a.aviso_uneg == 1) {
                a.aviso_uneg = 2;
            }
        }
    }

    // With mask 0CCCCCQQQQQ, an article whose unit is not the KG unit gets a quantity of 1, or -1
    // from a return label, which replaces any decoded quantity.
    if (Igual(gMascaraBalanza, "0CCCCCQQQQQ") && a.unidad.trimmed() != gUnidadMedidaKG.trimmed())
        a.cantidad = signo;
    return encontrado;
}
