#include "CamposImportacion.h"

#include "ErrorVB.h"
#include "Field.h"
#include "PartesMemorizadas.h"
#include "RutinasComunes.h"
#include "TextoSql.h"


namespace {

// A received name without blanks at both ends and without one pair of enclosing brackets.
QStringView NombreVista(QStringView nombre)
{
    QStringView n = SinBlancosVista(nombre);
    if (n.size() >= 2 && n.startsWith(QLatin1Char('[')) && n.endsWith(QLatin1Char(']')))
        n = SinBlancosVista(n.mid(1, n.size() - 2));
    return n;
}

bool MismoNombre(QStringView a, QStringView b)
{
    return NombreVista(a).compare(NombreVista(b), Qt::CaseInsensitive) == 0;
}

// The list walk: the element before the first separator, then the rest after it, until the
// rest is empty; a separator found at the end leaves no element after it. `recortar` removes
// blanks from each element and from the rest at each step.
std::vector<QString> Elementos(const QString& lista, const QString& separador, bool recortar)
{
    std::vector<QString> elementos;
    QStringView resto = recortar ? SinBlancosVista(lista) : QStringView(lista);
    const Qt::CaseSensitivity caso = CasoSeparador(separador);
    while (!resto.isEmpty()) {
        const qsizetype p = separador.isEmpty() ? -1 : resto.indexOf(separador, 0, caso);
        const QStringView elemento = p >= 0 ? resto.left(p) : resto;
        elementos.push_back((recortar ? SinBlancosVista(elemento) : elemento).toString());
        if (p < 0)
            break;
        resto = resto.mid(p + separador.size());
        if (recortar)
            resto = SinBlancosVista(resto);
    }
    return elementos;
}

// Each text is walked once however many of its elements are asked for. The reference holds
// until the next walk of another text.
const std::vector<QString>& Recortados(const QString& lista, const QString& separador)
{
    return PartesDe(lista, separador, [](const QString& l, const QString& s) { return Elementos(l, s, true); });
}

const std::vector<QString>& TalCual(const QString& texto, const QString& separador)
{
    return PartesDe(texto, separador, [](const QString& t, const QString& s) { return Elementos(t, s, false); });
}

} // namespace

QString NombreRecibido(const QString& nombre)
{
    const QStringView n = NombreVista(nombre);
    return n.size() == nombre.size() ? nombre : n.toString();
}

int ExtraeTotPos(const QString& Lista, const QString& Separador)
{
    const Qt::CaseSensitivity caso = CasoSeparador(Separador);
    if (Separador.isEmpty() || !Lista.contains(Separador, caso))
        return 1;
    // A separator found, or the non-blank text after the last one, counts one. Counted as the
    // list walk goes, without making its elements: a line's values are only counted here.
    int elementos = 0;
    QStringView resto = SinBlancosVista(Lista);
    while (!resto.isEmpty()) {
        ++elementos;
        const qsizetype p = resto.indexOf(Separador, 0, caso);
        if (p < 0)
            break;
        resto = SinBlancosVista(resto.mid(p + Separador.size()));
    }
    return elementos;
}

int ExtraePosicion(const QString& Lista, const QString& Nombre, const QString& Separador)
{
    const std::vector<QString>& elementos = Recortados(Lista, Separador);
    for (size_t i = 0; i < elementos.size(); ++i)
        if (MismoNombre(elementos[i], Nombre))
            return int(i + 1);
    return 0;
}

QString ExtraeCadena3(const QString& Texto, long NumeroCampo, const QString& Separador)
{
    const std::vector<QString>& elementos = TalCual(Texto, Separador);
    if (NumeroCampo >= 1 && size_t(NumeroCampo) <= elementos.size())
        return elementos[size_t(NumeroCampo - 1)];
    if (!Separador.isEmpty() && Texto.endsWith(Separador, CasoSeparador(Separador)) && !elementos.empty())
        return elementos.back();
    return {};
}

long PosicionCampo(const QString& Lista, const QString& Nombre, const QString& Separador)
{
    // The last element is never compared: without a match before it, its position is the answer.
    const std::vector<QString>& elementos = Recortados(Lista, Separador);
    for (size_t i = 0; i + 1 < elementos.size(); ++i)
        if (MismoNombre(elementos[i], Nombre))
            return long(i + 1);
    return long(elementos.size());
}

bool EsNumeroEstricto(const QString& texto)
{
    // [+-]digits[.digits]
    const auto digitos = [&](qsizetype& i) {
        const qsizetype desde = i;
        while (i < texto.size() && texto[i] >= QLatin1Char('0') && texto[i] <= QLatin1Char('9'))
            ++i;
        return i > desde;
    };
    qsizetype i = 0;
    if (i < texto.size() && (texto[i] == QLatin1Char('+') || texto[i] == QLatin1Char('-')))
        ++i;
    if (!digitos(i))
        return false;
    if (i < texto.size() && texto[i] == QLatin1Char('.')) {
        ++i;
        if (!digitos(i))
            return false;
    }
    return i == texto.size();
}

QString NumeroRecibido(const QString& valor, const QString& columna)
{
    QString n = valor;
    n.replace(QLatin1Char(','), QLatin1Char('.'));
    n = SinBlancos(n);
    if (!EsNumeroEstricto(n))
        throw ErrorVB(ErroresVB::TiposNoCoinciden,
                      QStringLiteral("Valor no numérico en la columna %1: %2").arg(columna, valor));
    return n;
}

void PrepararNormaliza(EstadoNormaliza& estado, const QString& Campos, ado::Recordset& Registro,
                       bool EsAsiento, const QString& Separador)
{
    EstadoNormaliza nuevo;
    nuevo.Campos = Campos;
    nuevo.EsAsiento = EsAsiento;
    const int n = ExtraeTotPos(Campos, Separador);
    for (int i = 1; i <= n; ++i) {
        const QString nombre = NombreRecibido(ExtraerToken(Campos, i, Separador));
        // Only the table's own fields reach the statement: a received name is matched, never
        // copied, so no name can change what the INSERT does.
        ado::Field& campo = Registro.Fields(nombre);
        nuevo.Nombres << campo.Name();
        nuevo.Comillas.push_back(ComillaTipoAdo(campo.Type()));
        if (nombre.compare(QLatin1String("RECEPCION"), Qt::CaseInsensitive) == 0)
            nuevo.PosRecepcion = i;
        else if (EsAsiento && nombre.compare(QLatin1String("PERIODO"), Qt::CaseInsensitive) == 0)
            nuevo.PosPeriodo = i;
    }
    nuevo.Preparado = true;
    estado = std::move(nuevo);
}

QString Normaliza(EstadoNormaliza& estado, const QString& Campos, const QString& LineaValores,
                  ado::Recordset& Registro, bool EsAsiento, const QString& Periodo,
                  const QString& Recepcion, const QString& Separador)
{
    if (!estado.Preparado || estado.Campos != Campos || estado.EsAsiento != EsAsiento)
        PrepararNormaliza(estado, Campos, Registro, EsAsiento, Separador);

    const int columnas = int(estado.Nombres.size());
    const int valores = ExtraeTotPos(LineaValores, Separador);
    if (valores != columnas)
        throw ErrorVB(ErroresVB::TiposNoCoinciden,
                      QStringLiteral("La línea tiene %1 valores para %2 columnas").arg(valores).arg(columnas));

    QStringList partes;
    for (int i = 1; i <= columnas; ++i) {
        const QString& columna = estado.Nombres[i - 1];
        const QString v = ExtraeCadena3(LineaValores, i, Separador);
        if (i == estado.PosRecepcion)
            partes << NumeroRecibido(Recepcion, columna);
        else if (EsAsiento && i == estado.PosPeriodo)
            partes << NumeroRecibido(Periodo, columna);
        else if (SinBlancos(v).compare(QLatin1String("NULL"), Qt::CaseInsensitive) == 0)
            partes << QStringLiteral("NULL");
        else if (!estado.Comillas[size_t(i - 1)].isEmpty())
            partes << LiteralSql(Valor(v), QStringLiteral("'"));
        else
            partes << NumeroRecibido(v, columna);
    }
    return partes.join(Separador);
}
