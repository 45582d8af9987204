/*
 * Builds the SQL text the article window runs when it saves an article: lookup rows for category,
 * brand and unit, the new article row, its first price-list row with the sale price, and the query
 * and arithmetic for the next free article id. Text values are quoted through the principal
 * database's SQLValue, and amount boxes are first read as the person typed them. The builders run
 * no statements; they only return text.
 */
#include "SentenciasArticulo.h"

#include "Configuracion.h"
#include "DB_Dll.h"
#include "ElCodigo.h"
#include "PreciosArticulo.h"
#include "Utilidades.h"

namespace {

// The test columns and the written columns are kept apart because they do not always match letter
// for letter; the brand's test table is "v_ta_tipoArticulo" and its written table
// "v_ta_TipoArticulo".
struct Relacion {
    const char* tablaPrueba;   // the table and column the test line reads
    const char* columnaPrueba;
    const char* columnaCondicion;
    const char* tabla;         // the table written
    const char* columna;
};

// Any value other than Rubro or Marca falls to the unit table. The records are function statics,
// so the returned reference stays valid.
const Relacion& DatosRelacion(ClaseRelacion clase)
{
    static const Relacion rubro{"v_ta_rubros", "idrubro", "idrubro", "v_ta_rubros", "idrubro"};
    static const Relacion marca{"v_ta_tipoArticulo", "idtipo", "idTipo", "v_ta_TipoArticulo", "idTipo"};
    static const Relacion unidad{"v_ta_unidad", "idunidad", "idunidad", "v_ta_unidad", "idunidad"};
    switch (clase) {
    case ClaseRelacion::Rubro: return rubro;
    case ClaseRelacion::Marca: return marca;
    default: return unidad;
    }
}

QString Texto(const QString& t)
{
    return gDBPrincipal->SQLValue(Valor(t), QStringLiteral("'"));
}

// The same quoting call as Texto, with the "@" kind in place of "'".
QString Numero(const QString& t)
{
    return gDBPrincipal->SQLValue(Valor(t), QStringLiteral("@"));
}

// An amount box's text as the statement writes it: read as the person typed it.
QString Importe(const QString& t)
{
    // A text that is no number or is out of range raises the error of ImporteEscrito here, so the
    // statement is never built.
    return Numero(ImporteEscrito(t).Texto());
}

// Columns and values are paired by position; both lists must have the same length and order.
QString Columnas(const QStringList& columnas, const QStringList& valores, const QString& tabla)
{
    return QStringLiteral("INSERT INTO ") + tabla + QStringLiteral(" (") + columnas.join(QLatin1Char(',')) +
           QStringLiteral(") VALUES (") + valores.join(QLatin1Char(',')) + QLatin1Char(')');
}

} // namespace

QStringList SentenciasRelacion(ClaseRelacion clase, const QString& codigo, const QString& descripcionAlta,
                               const QString& descripcionCambio)
{
    const Relacion& r = DatosRelacion(clase);
    // For the category with code "05" this is "exists(select idrubro from v_ta_rubros where
    // idrubro = " followed by the literal of "05" and ") ".
    const QString prueba = QStringLiteral("exists(select ") + QLatin1String(r.columnaPrueba) + QStringLiteral(" from ") +
                           QLatin1String(r.tablaPrueba) + QStringLiteral(" where ") + QLatin1String(r.columnaCondicion) +
                           QStringLiteral(" = ") + Literal(codigo) + QStringLiteral(") ");
    const QString alta = QStringLiteral("if not ") + prueba + QStringLiteral("\r\n insert into ") + QLatin1String(r.tabla) +
                         QStringLiteral(" (") + QLatin1String(r.columna) + QStringLiteral(", descripcion) values (") +
                         Texto(codigo) + QLatin1Char(',') + Texto(descripcionAlta) + QLatin1Char(')');
    // When the insert batch is run before this one, the update also reaches a row that was just
    // created and replaces descripcionAlta with descripcionCambio.
    const QString cambio = QStringLiteral("if ") + prueba + QStringLiteral("\r\n update ") + QLatin1String(r.tabla) +
                           QStringLiteral(" set descripcion = ") + Texto(descripcionCambio) + QStringLiteral(" where ") +
                           QLatin1String(r.columna) + QStringLiteral(" = ") + Literal(codigo);
    return {alta, cambio};
}

QString SentenciaAltaArticulo(const FilaArticulo& f)
{
    QStringList c{QStringLiteral("IdArticulo"), QStringLiteral("CodigoBarra"), QStringLiteral("Descripcion"),
                  QStringLiteral("IdUnidad"),   QStringLiteral("UsaSerie"),    QStringLiteral("UsaLote"),
                  QStringLiteral("Exento"),     QStringLiteral("Suspendido"),  QStringLiteral("idTipo"),
                  QStringLiteral("idRubro"),    QStringLiteral("fhultimocosto"), QStringLiteral("fhalta"),
                  QStringLiteral("Costo")};
    // UsaSerie, UsaLote and Suspendido are always written as 0, and the codes are fitted to 25 or
    // 4 here.
    QStringList v{Texto(gUtil->FormatoCodigo(f.idArticulo, 25)),
                  Texto(gUtil->FormatoCodigo(f.codigoBarra, 25)),
                  Texto(f.descripcion),
                  Texto(gUtil->FormatoCodigo(f.idUnidad.trimmed(), 4)),
                  QStringLiteral("0"),
                  QStringLiteral("0"),
                  f.exento ? QStringLiteral("1") : QStringLiteral("0"),
                  QStringLiteral("0"),
                  Texto(gUtil->FormatoCodigo(f.idTipo.trimmed(), 4)),
                  Texto(gUtil->FormatoCodigo(f.idRubro.trimmed(), 4)),
                  gDBPrincipal->SQLValue(f.fechaUltimoCosto, QStringLiteral("'")),
                  gDBPrincipal->SQLValue(f.fechaAlta, QStringLiteral("'")),
                  Importe(f.costo)};
    // With clasePrecio "1" and claseLista "2", precio1 takes the price and precio2 the cost. With
    // both "1", only precio1 is written, holding the cost. With claseLista empty, only precio1
    // holds the price.
    const bool mismaClase = !f.claseLista.isEmpty() && f.claseLista.trimmed() == f.clasePrecio.trimmed();
    if (!mismaClase) {
        c << QStringLiteral("precio") + f.clasePrecio.trimmed();
        v << Importe(f.precio);
    }
    if (!f.claseLista.isEmpty()) {
        c << QStringLiteral("precio") + f.claseLista.trimmed();
        v << Importe(f.costo);
    }
    // The trailing columns are appended to both lists in the same order so the positions still
    // pair up after the optional price columns.
    c << QStringLiteral("CuentaProveedor") << QStringLiteral("CodigoArtProveedor") << QStringLiteral("RutaImagen")
      << QStringLiteral("TasaIVA");
    v << Texto(f.cuentaProveedor.trimmed()) << Texto(gUtil->FormatoCodigo(f.codigoArtProveedor.trimmed(), 25))
      << Texto(f.rutaImagen.trimmed()) << Importe(f.tasaIva);
    return Columnas(c, v, QStringLiteral("V_MA_ARTICULOS"));
}

QString SentenciaAltaLista(const FilaListaAlta& f)
{
    // The list starts with ConIVA 1 and all five prices at 0; SentenciaPrecioLista then sets the
    // one price class.
    return QStringLiteral("INSERT INTO V_MA_PRECIOS (IDLISTA,Nombre,IdArticulo,ConIVA,Precio1,Precio2,Precio3,Precio4,"
                          "Precio5,TipoLista) VALUES (") +
           Texto(f.idLista) + QLatin1Char(',') + Texto(f.nombre) + QLatin1Char(',') + Texto(f.idArticulo) +
           QStringLiteral(",1,0,0,0,0,0,") + Texto(f.tipoLista) + QLatin1Char(')');
}

QString SentenciaPrecioLista(const FilaListaAlta& f)
{
    // The column is named from the class, so class "3" writes PRECIO3.
    return QStringLiteral("UPDATE V_MA_PRECIOS SET PRECIO") + f.clasePrecio.trimmed() + QStringLiteral(" = ") +
           Importe(f.precio) + QStringLiteral(" WHERE IDARTICULO = ") + Texto(f.idArticulo) +
           QStringLiteral(" AND IDLISTA = ") + Texto(f.idLista) + QStringLiteral(" AND TIPOLISTA = ") + Texto(f.tipoLista);
}

QString SiguienteIdArticulo(const Valor& maximo)
{
    if (maximo.EsNulo())
        return gUtil->FormatoCodigo(QStringLiteral("1"), 25);
    const QString m = maximo.Texto().trimmed();
    // Formatting with 'f' and 0 decimals avoids an exponent for long ids. For a maximum "0042", 42
    // + 1 gives "43", and the padding below makes it "0043".
    QString candidato = QString::number(gUtil->ADoble(m) + 1, 'f', 0);
    // Only a shorter result is padded; "999" becomes "1000", one digit longer.
    if (m.size() > candidato.size())
        candidato = candidato.rightJustified(m.size(), QLatin1Char('0'));
    return gUtil->FormatoCodigo(candidato, 25);
}

QString ConsultaMaximoId(const QString& desde)
{
    if (desde.isEmpty())
        return QStringLiteral("SELECT MAX(IDARTICULO) AS MAXIMO FROM V_MA_ARTICULOS WHERE SUBSTRING(IDARTICULO,1,1) = ' ' "
                              "AND CHARINDEX('e',IDARTIculo,1) = 0");
    // IDARTICULO is compared as text, so the comparison with desde follows the database's ordering
    // of strings, not numbers.
    return QStringLiteral("SELECT MAX(IDARTICULO) AS MAXIMO FROM V_MA_ARTICULOS WHERE IDARTICULO > ") + Literal(desde) +
           QStringLiteral(" and SUBSTRING(IDARTICULO,1,1) = ' ' AND CHARINDEX('e',IDARTIculo,1) = 0");
}

QString TipoListaPrograma()
{
    // The result is the TipoLista value of a new price list.
    return EsProgramaDe(ProgramasCompras()) ? QStringLiteral("C") : QStringLiteral("V");
}
