/*
 * Finds the code of a lookup row by its description, or creates the row with a new code, depending
 * on the kind of table. Flat tables (type, rubro, unit) search by description first; when it is
 * missing, CodigoPorPrefijos works out the next free code from MAX queries over codes that share a
 * first character. Families walk a path level by level, each level's code two characters longer
 * than the one before. Colours and sizes keep a counter in TA_CONFIGURACION. Every insert runs
 * through EjecutarMostrandoError, whose false result becomes an empty code, and every spliced text
 * passes through Literal.
 */
#include "ElCodigo.h"

#include "DB_Dll.h"
#include "Mensajes.h"
#include "Utilidades.h"

namespace {

// Case-insensitive match of a table name against one of the fixed kind names that ElCodigo
// dispatches on.
bool Es(const QString& a, const char* b)
{
    return a.compare(QLatin1String(b), Qt::CaseInsensitive) == 0;
}

// The number in a text, strictly (a maximum that is no number raises error 13).
Moneda Numero(const Valor& v)
{
    return Valor(v.Texto().trimmed()).AMoneda();
}

// The first character, then the number read from the rest (blanks skipped) as three digits.
QString Normalizar(const QString& candidato)
{
    // Keeps the first character and rewrites the rest, blanks removed, as a whole number padded to
    // three digits: "A13" becomes "A013" and "A1" becomes "A001"; escalado / 10000 gives the whole
    // units of the Moneda.
    QString resto = candidato.mid(1);
    resto.remove(QLatin1Char(' '));
    const qint64 n = gUtil->ANumero(resto).escalado / 10000;
    return candidato.left(1) + QStringLiteral("%1").arg(n, 3, 10, QLatin1Char('0'));
}

// Runs an aggregate query whose column is named Maximo. Gives nullopt when the recordset has no
// row at all, otherwise the value, which is Null when MAX matched nothing.
std::optional<Valor> Maximo(const QString& sql)
{
    QString sentencia = sql;
    ado::Recordset rs;
    gDBPrincipal->AbrirRecordset(sentencia, rs, nullptr, 0, 1, -1, true);
    if (rs.BOF_() && rs.EOF_())
        return std::nullopt;
    return rs.Fields("Maximo").Value();
}

// Next family code of length n under padre. A level with no code yet gets 1 padded to n ("01" for
// n = 2), or padre + "01" below a parent. Otherwise it is the highest code's number plus one.
// Example: padre "01", n 4, highest "0103": the part after the parent, "03", gives 4, so "0104".
// Without a parent, highest "07" at n 2 gives "08".
QString CodigoFamilia(const QString& tabla, const QString& padre, int n)
{
    const QString sql = padre.isEmpty()
        ? QStringLiteral("SELECT MAX(Idfamilia) AS Maximo From ") + tabla +
              QStringLiteral(" WHERE LEN(LTRIM(RTRIM(Idfamilia))) = ") + QString::number(n) + QLatin1Char(' ')
        : QStringLiteral("SELECT MAX(Idfamilia) AS Maximo From ") + tabla + QStringLiteral(" WHERE substring(idfamilia,1,") +
              QString::number(padre.size()) + QStringLiteral(") = ") + Literal(padre) +
              QStringLiteral(" and LEN(LTRIM(RTRIM(Idfamilia))) = ") + QString::number(n) + QLatin1Char(' ');
    const std::optional<Valor> m = Maximo(sql);
    if (!m)
        return {};
    if (m->EsNulo())
        return padre.isEmpty() ? QStringLiteral("1").rightJustified(n, QLatin1Char('0')) : padre + QStringLiteral("01");
    const QString texto = m->Texto().trimmed();
    if (padre.isEmpty())
        return QString::number(Numero(Valor(texto)).escalado / 10000 + 1).rightJustified(n, QLatin1Char('0'));
    return padre + QString::number(Numero(Valor(texto.mid(padre.size()))).escalado / 10000 + 1)
                       .rightJustified(2, QLatin1Char('0'));
}

// Walks a path split at character 255: part i holds the description of level i + 1, with codes of
// length 2·(i + 1). Each level is found or inserted, and its code becomes the parent of the next.
// Empty parts are skipped but still count as a level, so a three-part path with a blank middle
// puts its third part at length 6. Returns the deepest code; descripcion is left as the last part,
// trimmed.
QString Familias(const QString& tabla, QString& descripcion)
{
    const QStringList partes = descripcion.split(QChar(0xFF));
    QString codigo;
    QString padre;
    for (int i = 0; i < partes.size(); ++i) {
        descripcion = partes[i].trimmed();
        if (descripcion.isEmpty())
            continue;
        const int n = (i + 1) * 2;
        ado::Recordset rs;
        const QString condicion = QStringLiteral(" where Descripcion = ") + Literal(descripcion) +
                                  QStringLiteral(" and len(ltrim(rtrim(idfamilia))) = ") + QString::number(n);
        // A level is matched by description and code length alone; the parent code does not enter
        // the search.
        if (gDBPrincipal->ExisteEnTablaST(tabla, descripcion, QStringLiteral("descripcion"), &rs, Valor(8), condicion,
                                          false)) {
            codigo = rs.Fields("IdFamilia").Value().Texto();
        } else {
            codigo = CodigoFamilia(tabla, padre, n).trimmed();
            if (!EjecutarMostrandoError(QStringLiteral("insert into ") + tabla + QStringLiteral("(idfamilia,descripcion) values(") +
                                        Literal(codigo) + QLatin1Char(',') + Literal(descripcion) + QLatin1Char(')')))
                return {};
        }
        padre = codigo;
    }
    return codigo;
}

// A colour or size keeps its code as the Descripcion of a TA_CONFIGURACION row whose Clave is the
// prefix plus the value, and a matching row's Descripcion is returned. Otherwise the next counter
// is the highest Descripcion among this kind's keys, without its first character, plus one. It is
// formatted to 25 by FormatoCodigo and inserted in group DATOS. An empty value returns "" before
// any query.
QString ColorOTalle(const QString& tabla, const QString& descripcion, bool color)
{
    const QString valor = descripcion.trimmed();
    if (valor.isEmpty())
        return {};
    const QString prefijo = color ? QStringLiteral("COLOR_ART_") : QStringLiteral("TALLE_ART_");
    {
        QString sql = QStringLiteral("SELECT * FROM TA_CONFIGURACION WHERE VALOR = ") + Literal(valor) +
                      QStringLiteral(" AND CLAVE LIKE '") + prefijo + QStringLiteral("%'");
        ado::Recordset rs;
        gDBPrincipal->AbrirRecordset(sql, rs, nullptr, 0, 1, -1, true);
        if (!(rs.BOF_() && rs.EOF_()))
            return rs.Fields("Descripcion").Value().Texto();
    }
    const std::optional<Valor> m = Maximo(QStringLiteral("SELECT MAX(DESCRIPCION) AS Maximo From TA_CONFIGURACION WHERE CLAVE LIKE ") +
                                          Literal(tabla + QStringLiteral("_ART_%")) + QLatin1Char(' '));
    QString contador = gUtil->FormatoCodigo(QStringLiteral("1"), 25);
    if (m && !m->EsNulo())
        contador = gUtil->FormatoCodigo(
            QString::number(Numero(Valor(m->Texto().mid(1))).escalado / 10000 + 1), 25);
    contador = gUtil->FormatoCodigo(contador, 25);
    const QString insercion = color
        ? QStringLiteral("insert into TA_CONFIGURACION(Grupo,Clave,Valor,Descripcion) values('DATOS',")
        : QStringLiteral("insert into TA_CONFIGURACION (Grupo,Clave,Valor,Descripcion) values('DATOS',");
    if (!EjecutarMostrandoError(insercion + Literal(prefijo + valor) + QLatin1Char(',') + Literal(valor) + QLatin1Char(',') +
                                Literal(contador) + QLatin1Char(')')))
        return {};
    return contador;
}

// What sets one flat table apart: the column read from a found row, the column whose maximum
// drives the prefix scan, the insert's column list, and whether the new code is formatted to four
// characters.
struct Plana {
    const char* columnaFila;
    const char* columnaMax;
    const char* insercion;
    bool ajustar;
};

// An existing description gives its code; a new one gets the next free code from the prefix scan
// and is inserted with it.
QString Plano(const Plana& p, const QString& tabla, const QString& descripcion)
{
    ado::Recordset rs;
    if (gDBPrincipal->ExisteEnTablaST(tabla, descripcion, QStringLiteral("descripcion"), &rs, Valor(8), QString(), false))
        return rs.Fields(p.columnaFila).Value().Texto();
    const QString columna = QString::fromLatin1(p.columnaMax);
    QString codigo = CodigoPorPrefijos([&](const QString& prefijo) {
        return Maximo(QStringLiteral("SELECT MAX(") + columna + QStringLiteral(") AS Maximo From ") + tabla +
                      QStringLiteral(" WHERE (SUBSTRING(") + columna + QStringLiteral(", 1, 1) = ") + Literal(prefijo) +
                      QStringLiteral(") "));
    });
    // An exhausted table would get a row with a blank code, which then serves every article
    // saved without a code: refuse instead.
    if (codigo.isEmpty())
        throw ErrorVB(ErrorSinCodigoLibre, QStringLiteral("No quedan codigos libres en la tabla ") + tabla,
                      QStringLiteral("ElCodigo"));
    // Only rubros and units set ajustar; type codes are inserted exactly as the scan produced
    // them.
    if (p.ajustar)
        codigo = gUtil->FormatoCodigo(codigo, 4);
    if (!EjecutarMostrandoError(QStringLiteral("insert into ") + tabla + QString::fromLatin1(p.insercion) + Literal(codigo) +
                                QLatin1Char(',') + Literal(descripcion) + QLatin1Char(')')))
        return {};
    return codigo;
}

} // namespace

// Quotes a value for splicing into SQL: O'Neil becomes 'O''Neil'.
QString Literal(const QString& texto)
{
    QString t = texto;
    return QLatin1Char('\'') + t.replace(QLatin1Char('\''), QLatin1String("''")) + QLatin1Char('\'');
}

// Success is judged by the connection's error collection after the call, not by any return value.
bool EjecutarMostrandoError(const QString& sentencia)
{
    QString sql = sentencia;
    gDBPrincipal->EjecutaConsultaSQL(sql, nullptr, nullptr);
    if (gDBPrincipal->gCnn.Errors().Count() == 0)
        return true;
    MsgBox(gDBPrincipal->gCnn.Errors().Item(0).Description, vbOKOnly);
    return false;
}

// Tries first characters in this order: blank, '1' to '9', 'A' to 'Z', then 'a' to 'z'. Each probe
// answering nullopt (no row) clears the candidate, so the next character is tried.
QString CodigoPorPrefijos(const std::function<std::optional<Valor>(const QString&)>& sonda)
{
    QString candidato;
    QString prefijo = QStringLiteral(" ");
    auto probar = [&] {
        const std::optional<Valor> m = sonda(prefijo);
        if (!m) {
            candidato.clear();
            return;
        }
        const bool blanco = prefijo == QLatin1String(" ");
        const bool digito = prefijo.at(0).isDigit();
        // No code yet with this first character: a blank prefix gives nothing, a digit d gives d +
        // "000", and a letter gives the letter + "1".
        if (m->EsNulo()) {
            candidato = blanco ? QString() : digito ? prefijo + QStringLiteral("000") : prefijo + QStringLiteral("1");
            return;
        }
        const QString texto = m->Texto();
        // Otherwise the highest code plus one: blank " 12" gives " 13", digit "1234" gives "1235",
        // and letter "A12" gives "A13" (the number after the letter).
        if (blanco)
            candidato = QLatin1Char(' ') + (gUtil->ANumero(texto) + Moneda::DesdeEntero(1)).Texto().trimmed();
        else if (digito)
            candidato = (Numero(*m) + Moneda::DesdeEntero(1)).Texto();
        else
            candidato = prefijo + (Numero(Valor(texto.mid(1))) + Moneda::DesdeEntero(1)).Texto().trimmed();
        // Codes are at most four characters, so "A999" would give "A1000" and is dropped.
        if (candidato.size() > 4)
            candidato.clear();
    };
    probar();
    for (char d = '1'; d <= '9'; ++d) {
        if (candidato.isEmpty()) {
            prefijo = QString(QLatin1Char(d));
            probar();
        }
        if (!candidato.isEmpty()) {
            // A digit run that overflows into the next digit ("1999" to "2000") no longer starts
            // with its prefix and is dropped. A blank candidate keeps its leading blank and
            // passes.
            if (candidato.at(0) != prefijo.at(0))
                candidato.clear();
            else
                break;
        }
    }
    for (const char inicio : {'A', 'a'}) {
        for (char l = inicio; l < inicio + 26; ++l) {
            if (candidato.isEmpty()) {
                prefijo = QString(QLatin1Char(l));
                probar();
            }
            // Every candidate that reaches this loop, from any prefix, goes through Normalizar:
            // "A13" becomes "A013" and " 13" becomes " 013". The outer loop also runs for 'a',
            // where Normalizar leaves a four-character code unchanged.
            if (!candidato.isEmpty()) {
                candidato = Normalizar(candidato);
                break;
            }
        }
    }
    return candidato;
}

// Maps a sex or side word, letter case ignored, to one letter; an empty description gives "F" and
// any unlisted word gives "U".
QString CodigoSexo(const QString& descripcion)
{
    const QString d = descripcion.toUpper();
    auto en = [&](std::initializer_list<const char*> palabras) {
        for (const char* p : palabras)
            if (d == QLatin1String(p))
                return true;
        return false;
    };
    if (en({"M", "MASCULINO", "MAN", "MEN"}))
        return QStringLiteral("M");
    if (en({"F", "FEMENINO", "FEMALE", ""}))
        return QStringLiteral("F");
    if (en({"D", "DERECHO", "DERECHA"}))
        return QStringLiteral("D");
    if (en({"I", "IZQUIERDO", "IZQUIERDA"}))
        return QStringLiteral("I");
    return QStringLiteral("U");
}

// The quotes and commas are removed before the dispatch, so the cleaned text is both what is
// searched and what is stored, for every kind.
QString ElCodigo(const QString& tabla, QString& descripcion)
{
    descripcion = gUtil->QuitarCaracteres(descripcion, QStringLiteral("\""), QStringLiteral(","));
    // Static per-kind settings: the row column, the MAX column, the insert's column list, and the
    // four-character formatting flag.
    static const Plana tipo{"idTipo", "IdTipo", "(idtipo,descripcion) values(", false};
    static const Plana rubro{"idRubro", "IdRubro", "(idrubro,descripcion) values(", true};
    static const Plana unidad{"idUnidad", "IdUnidad", "(idUnidad,descripcion) values(", true};
    if (Es(tabla, "v_ta_tipoarticulo"))
        return Plano(tipo, tabla, descripcion);
    if (Es(tabla, "v_ta_rubros"))
        return Plano(rubro, tabla, descripcion);
    if (Es(tabla, "v_ta_familias"))
        return Familias(tabla, descripcion);
    if (Es(tabla, "v_ta_Unidad"))
        return Plano(unidad, tabla, descripcion);
    if (Es(tabla, "Color"))
        return ColorOTalle(tabla, descripcion, true);
    if (Es(tabla, "Talle"))
        return ColorOTalle(tabla, descripcion, false);
    if (Es(tabla, "Sexo"))
        return CodigoSexo(descripcion);
    return {};
}
