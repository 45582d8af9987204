#include "PistasSql.h"

#include "CodigoSql.h"

#include <algorithm>
#include <optional>
#include <vector>

namespace {

// A T-SQL name's characters: letters and digits of any alphabet, "_", and the "@", "#" and "$"
// of variables and temporary tables.
bool DeNombre(QChar c)
{
    const char16_t u = c.unicode();
    if ((u >= u'a' && u <= u'z') || (u >= u'A' && u <= u'Z') || (u >= u'0' && u <= u'9'))
        return true;
    return u == u'_' || u == u'@' || u == u'#' || u == u'$' || (u >= 0x80 && c.isLetterOrNumber());
}

// A word of the text's code, a literal, a quoted name or one symbol. Comments are no pieces.
struct Pieza {
    enum class Clase { Palabra, Nombre, Literal, Simbolo };
    Clase clase;
    int desde, hasta;   // in the text
};

// Words that are never a table's or an alias's name.
constexpr const char16_t* kClaves[] = {
    u"SELECT", u"FROM",   u"WHERE", u"JOIN",  u"INNER",  u"LEFT",    u"RIGHT",  u"FULL",   u"OUTER",
    u"CROSS",  u"ON",     u"AND",   u"OR",    u"NOT",    u"IN",      u"EXISTS", u"AS",     u"BY",
    u"GROUP",  u"ORDER",  u"HAVING", u"UNION", u"ALL",   u"EXCEPT",  u"INTERSECT", u"VALUES", u"SET",
    u"INTO",   u"UPDATE", u"DELETE", u"INSERT", u"CASE", u"WHEN",    u"THEN",   u"ELSE",   u"END",
    u"IS",     u"NULL",   u"LIKE",  u"BETWEEN", u"TOP",  u"DISTINCT", u"APPLY", u"WITH",   u"OPTION",
    u"OUTPUT", u"USING",  u"ESCAPE", u"IF",   u"RETURN", u"EXEC",    u"EXECUTE",
};

// The words of a table hint; INDEX and FORCESEEK may take a list, INDEX and
// SPATIAL_WINDOW_MAX_CELLS a value after "=".
constexpr const char16_t* kPistas[] = {
    u"NOLOCK",    u"READUNCOMMITTED", u"READCOMMITTED", u"READCOMMITTEDLOCK", u"REPEATABLEREAD",
    u"SERIALIZABLE", u"HOLDLOCK",     u"UPDLOCK",       u"XLOCK",             u"ROWLOCK",
    u"PAGLOCK",   u"TABLOCK",         u"TABLOCKX",      u"READPAST",          u"NOWAIT",
    u"NOEXPAND",  u"INDEX",           u"FORCESEEK",     u"FORCESCAN",         u"SNAPSHOT",
    u"KEEPIDENTITY", u"KEEPDEFAULTS", u"IGNORE_CONSTRAINTS", u"IGNORE_TRIGGERS", u"SPATIAL_WINDOW_MAX_CELLS",
};

// The hints that read uncommitted rows.
constexpr const char16_t* kSucias[] = {u"NOLOCK", u"READUNCOMMITTED"};

template <std::size_t N>
bool EsUnaDe(QStringView palabra, const char16_t* const (&lista)[N])
{
    return std::any_of(std::begin(lista), std::end(lista),
                       [&](const char16_t* p) { return palabra.compare(QStringView(p), Qt::CaseInsensitive) == 0; });
}

struct Item {
    int desde, hasta;   // pieces [desde, hasta)
    bool sucio;
};

struct Corte {
    int desde, hasta;   // in the text
    bool entera;        // a whole hint, with what stood around it
};

class Lectura {
public:
    explicit Lectura(const QString& sql) : sql_(sql)
    {
        const int n = int(sql.size());
        RecorrerCodigo(
            sql,
            [&](int i) {
                const QChar c = sql[i];
                if (c.isSpace())
                    return i;
                if (!DeNombre(c)) {
                    piezas_.push_back({Pieza::Clase::Simbolo, i, i + 1});
                    return i;
                }
                int fin = i + 1;
                while (fin < n && DeNombre(sql[fin]))
                    ++fin;
                piezas_.push_back({Pieza::Clase::Palabra, i, fin});
                return fin - 1;
            },
            [&](int desde, int hasta, ApartadoSql clase) {
                if (clase == ApartadoSql::Comentario)
                    comentarios_.push_back({desde, hasta});
                else
                    piezas_.push_back({clase == ApartadoSql::Literal ? Pieza::Clase::Literal : Pieza::Clase::Nombre, desde, hasta});
            });
        const int m = int(piezas_.size());
        cierre_.assign(m, -1);
        abre_.assign(m, -1);
        grupo_.assign(m, -1);
        std::vector<int> abiertos;
        for (int k = 0; k < m; ++k) {
            grupo_[k] = abiertos.empty() ? -1 : abiertos.back();
            if (EsSimbolo(k, u'(')) {
                abiertos.push_back(k);
            } else if (EsSimbolo(k, u')') && !abiertos.empty()) {
                cierre_[abiertos.back()] = k;
                abre_[k] = abiertos.back();
                abiertos.pop_back();
            }
        }
    }

    TextoSinPistas Quitar(PistasQueSeQuitan cuales)
    {
        const int m = int(piezas_.size());
        std::vector<bool> enPista(m, false);
        std::vector<Corte> cortes;
        for (int k = 0; k < m; ++k) {
            int abre = -1;
            if (EsPalabra(k, u"WITH") && k + 1 < m && EsSimbolo(k + 1, u'(') && k > 0 && EsNombre(k - 1))
                abre = k + 1;
            else if (EsSimbolo(k, u'(') && k > 0 && EsNombre(k - 1) && EsTabla(k - 1))
                abre = k;
            else
                continue;
            const std::optional<std::vector<Item>> items = ListaDePistas(abre);
            if (!items)
                continue;
            const int cierra = cierre_[abre];
            std::fill(enPista.begin() + k, enPista.begin() + cierra + 1, true);
            const bool todos = std::all_of(items->begin(), items->end(), [](const Item& i) { return i.sucio; });
            if (cuales == PistasQueSeQuitan::Todas || todos) {
                cortes.push_back({piezas_[k].desde, piezas_[cierra].hasta, true});
            } else {
                // An item goes with the comma and blanks up to the next one; past the last item
                // that stays, with those after that item.
                const std::vector<Item>& lista = *items;
                std::size_t ultimo = 0;
                for (std::size_t q = 0; q < lista.size(); ++q)
                    if (!lista[q].sucio)
                        ultimo = q;
                for (std::size_t q = 0; q < lista.size(); ++q) {
                    if (!lista[q].sucio)
                        continue;
                    if (q < ultimo)
                        cortes.push_back({piezas_[lista[q].desde].desde, piezas_[lista[q + 1].desde].desde, false});
                    else
                        cortes.push_back({piezas_[lista[ultimo].hasta - 1].hasta, piezas_[lista[q].hasta - 1].hasta, false});
                }
            }
            k = cierra;
        }
        for (int k = 0; k < m; ++k) {
            if (enPista[k] || !EsSucia(k))
                continue;
            const int g = grupo_[k];
            const bool calificada = (k > 0 && EsSimbolo(k - 1, u'.')) || (k + 1 < m && EsSimbolo(k + 1, u'.'));
            if (g > 0 && !calificada && (EsNombre(g - 1) || EsPalabra(g - 1, u"WITH")))
                return {sql_, QStringLiteral("la pista %1, que lee filas sin confirmar, está en una forma que no se puede "
                                             "quitar sin cambiar la sentencia (en \"%2(...)\")")
                                  .arg(Texto(k).toString().toUpper(), Texto(g - 1).toString())};
        }
        return {Escribir(cortes), {}};
    }

private:
    const QString& sql_;
    std::vector<Pieza> piezas_;
    std::vector<std::pair<int, int>> comentarios_;
    std::vector<int> cierre_;   // for a "(": its ")"; -1 when none
    std::vector<int> abre_;     // for a ")": its "("
    std::vector<int> grupo_;    // the "(" a piece stands in; -1 at the top

    QStringView Texto(int k) const { return QStringView(sql_).mid(piezas_[k].desde, piezas_[k].hasta - piezas_[k].desde); }
    bool EsSimbolo(int k, char16_t c) const
    {
        return piezas_[k].clase == Pieza::Clase::Simbolo && sql_[piezas_[k].desde] == QChar(c);
    }
    bool EsPalabra(int k, const char16_t* palabra) const
    {
        return piezas_[k].clase == Pieza::Clase::Palabra && Texto(k).compare(QStringView(palabra), Qt::CaseInsensitive) == 0;
    }
    bool EsSucia(int k) const { return piezas_[k].clase == Pieza::Clase::Palabra && EsUnaDe(Texto(k), kSucias); }
    bool EsNombre(int k) const
    {
        return piezas_[k].clase == Pieza::Clase::Nombre ||
               (piezas_[k].clase == Pieza::Clase::Palabra && !EsUnaDe(Texto(k), kClaves));
    }

    // Whether the name that ends at piece `k` (dotted: base.dbo.T) stands as a table of a FROM, a
    // JOIN, an UPDATE or a DELETE, or as such a table's alias.
    bool EsTabla(int k) const
    {
        int i = k;
        while (i > 0 && EsSimbolo(i - 1, u'.')) {
            --i;
            if (i > 0 && EsNombre(i - 1))
                --i;
        }
        const int p = i - 1;
        if (p < 0)
            return false;
        if (EsPalabra(p, u"FROM") || EsPalabra(p, u"JOIN") || EsPalabra(p, u"UPDATE") || EsPalabra(p, u"DELETE") ||
            EsPalabra(p, u"APPLY"))
            return true;
        if (EsPalabra(p, u"AS"))
            return p > 0 && EsNombre(p - 1) && EsTabla(p - 1);
        if (EsNombre(p))
            return EsTabla(p);
        return EsSimbolo(p, u',') && EnListaDeTablas(p);
    }

    // Whether the comma at `coma` separates the tables of a FROM.
    bool EnListaDeTablas(int coma) const
    {
        for (int j = coma - 1; j >= 0; --j) {
            if (EsSimbolo(j, u')') && abre_[j] >= 0) {
                j = abre_[j];
                continue;
            }
            if (EsSimbolo(j, u'(') || EsSimbolo(j, u';'))
                return false;
            if (EsPalabra(j, u"FROM"))
                return true;
            for (const char16_t* fin : {u"SELECT", u"WHERE", u"SET", u"VALUES", u"BY", u"HAVING", u"UNION", u"INTO",
                                        u"UPDATE", u"OPTION"})
                if (EsPalabra(j, fin))
                    return false;
        }
        return false;
    }

    // The items of the list that opens at `abre` when each is a table hint.
    std::optional<std::vector<Item>> ListaDePistas(int abre) const
    {
        const int cierra = cierre_[abre];
        if (cierra < 0)
            return std::nullopt;
        std::vector<Item> items;
        bool trasComa = false;
        for (int j = abre + 1; j < cierra;) {
            if (EsSimbolo(j, u',')) {
                if (items.empty() || trasComa)
                    return std::nullopt;
                trasComa = true;
                ++j;
                continue;
            }
            if (piezas_[j].clase != Pieza::Clase::Palabra || !EsUnaDe(Texto(j), kPistas))
                return std::nullopt;
            trasComa = false;
            const int inicio = j++;
            const bool indice = EsPalabra(inicio, u"INDEX");
            if ((indice || EsPalabra(inicio, u"FORCESEEK")) && j < cierra && EsSimbolo(j, u'('))
                j = cierre_[j] + 1;
            if ((indice || EsPalabra(inicio, u"SPATIAL_WINDOW_MAX_CELLS")) && j < cierra && EsSimbolo(j, u'=')) {
                ++j;
                if (j < cierra && EsSimbolo(j, u'('))
                    j = cierre_[j] + 1;
                else if (j < cierra && (piezas_[j].clase == Pieza::Clase::Palabra || piezas_[j].clase == Pieza::Clase::Nombre))
                    ++j;
                else
                    return std::nullopt;
            }
            if (j <= inicio)
                return std::nullopt;   // a list never closed inside
            items.push_back({inicio, j, EsSucia(inicio)});
        }
        if (items.empty() || trasComa)
            return std::nullopt;
        return items;
    }

    // A character after which a removed hint leaves a blank: one that would join what stood
    // before it.
    static bool PideBlanco(QChar c)
    {
        return DeNombre(c) || c == QLatin1Char('\'') || c == QLatin1Char('"') || c == QLatin1Char('[') ||
               c == QLatin1Char('`');
    }

    QString Escribir(std::vector<Corte> cortes) const
    {
        if (cortes.empty())
            return sql_;
        std::sort(cortes.begin(), cortes.end(), [](const Corte& a, const Corte& b) { return a.desde < b.desde; });
        const int n = int(sql_.size());
        QString r;
        r.reserve(n);
        int hecho = 0;
        std::size_t c = 0;   // the next comment
        for (std::size_t k = 0; k < cortes.size(); ++k) {
            int desde = std::max(cortes[k].desde, hecho);
            const int hasta = cortes[k].hasta;
            if (hasta <= desde)
                continue;
            const bool entera = cortes[k].entera;
            const bool sigueBlanco = hasta < n && sql_[hasta].isSpace();
            const bool pide = hasta < n && PideBlanco(sql_[hasta]);
            const bool guardaComentario = std::any_of(comentarios_.begin(), comentarios_.end(), [&](const auto& k) {
                return k.first >= desde && k.first < hasta;
            });
            // Nothing after it that needs a blank, nor a comment of it that stays: the blanks
            // before it go with it.
            if (entera && !sigueBlanco && !pide && !guardaComentario)
                while (desde > hecho && sql_[desde - 1].isSpace())
                    --desde;
            r += QStringView(sql_).mid(hecho, desde - hecho);
            // Comments stay, a line comment with the line break that ends it.
            while (c < comentarios_.size() && comentarios_[c].first < hasta) {
                const auto [inicio, fin] = comentarios_[c++];
                if (inicio < desde)
                    continue;
                r += QStringView(sql_).mid(inicio, fin - inicio);
                for (int salto = fin; salto < hasta && salto < fin + 2 && (sql_[salto] == QLatin1Char('\n') || sql_[salto] == QLatin1Char('\r'));
                     ++salto)
                    r += sql_[salto];
            }
            if (entera && pide && !r.isEmpty() && !r.back().isSpace())
                r += QLatin1Char(' ');
            hecho = hasta;
        }
        r += QStringView(sql_).mid(hecho);
        return r;
    }
};

} // namespace

TextoSinPistas QuitarPistasDeTabla(const QString& sql, PistasQueSeQuitan cuales)
{
    // A hint needs a parenthesis, and one that reads uncommitted its word.
    if (!sql.contains(QLatin1Char('(')) ||
        (cuales == PistasQueSeQuitan::LecturaSucia && !sql.contains(QLatin1String("nolock"), Qt::CaseInsensitive) &&
         !sql.contains(QLatin1String("readuncommitted"), Qt::CaseInsensitive)))
        return {sql, {}};
    return Lectura(sql).Quitar(cuales);
}
