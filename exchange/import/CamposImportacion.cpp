#include "CamposImportacion.h"

#include "ErrorVB.h"
#include "Field.h"
#include "RutinasComunes.h"
#include "TextoSql.h"

#include <QRegularExpression>

QString SinBlancos(const QString& texto)
{
    qsizetype i = 0;
    qsizetype j = texto.size();
    while (i < j && texto[i] == QLatin1Char(' '))
        ++i;
    while (j > i && texto[j - 1] == QLatin1Char(' '))
        --j;
    return texto.mid(i, j - i);
}

namespace {

bool MismoNombre(const QString& a, const QString& b)
{
    return NombreRecibido(a).compare(NombreRecibido(b), Qt::CaseInsensitive) == 0;
}

// The list walk: the element before the first separator, then the rest after it, until the
// rest is empty. `recortar` removes blanks from each element and from the rest at each step.
// `f` gets the element, its position and whether a separator followed it; returning true stops.
template <typename F>
void Recorrer(const QString& lista, const QString& separador, bool recortar, F&& f)
{
    QString resto = recortar ? SinBlancos(lista) : lista;
    int posicion = 0;
    while (!resto.isEmpty()) {
        const qsizetype p = separador.isEmpty() ? -1 : resto.indexOf(separador, 0, Qt::CaseInsensitive);
        QString elemento;
        if (p >= 0) {
            elemento = resto.left(p);
            resto = resto.mid(p + separador.size());
            if (recortar)
                resto = SinBlancos(resto);
        } else {
            elemento = resto;
            resto.clear();
        }
        if (f(recortar ? SinBlancos(elemento) : elemento, ++posicion, p >= 0))
            return;
    }
}

} // namespace

QString NombreRecibido(const QString& nombre)
{
    QString n = SinBlancos(nombre);
    if (n.size() >= 2 && n.startsWith(QLatin1Char('[')) && n.endsWith(QLatin1Char(']')))
        n = SinBlancos(n.mid(1, n.size() - 2));
    return n;
}

int ExtraeTotPos(const QString& Lista, const QString& Separador)
{
    if (Separador.isEmpty() || !Lista.contains(Separador, Qt::CaseInsensitive))
        return 1;
    int cuenta = 0;
    Recorrer(Lista, Separador, true, [&](const QString&, int, bool conSeparador) {
        ++cuenta;   // a separator found, or the non-blank text after the last one
        return !conSeparador;
    });
    return cuenta;
}

int ExtraePosicion(const QString& Lista, const QString& Nombre, const QString& Separador)
{
    int encontrada = 0;
    Recorrer(Lista, Separador, true, [&](const QString& elemento, int posicion, bool) {
        if (!MismoNombre(elemento, Nombre))
            return false;
        encontrada = posicion;
        return true;
    });
    return encontrada;
}

QString ExtraeCadena3(const QString& Texto, long NumeroCampo, const QString& Separador)
{
    QString buscado;
    QString ultimo;
    bool hallado = false;
    Recorrer(Texto, Separador, false, [&](const QString& elemento, int posicion, bool) {
        ultimo = elemento;
        if (posicion != NumeroCampo)
            return false;
        buscado = elemento;
        hallado = true;
        return true;
    });
    if (hallado)
        return buscado;
    return !Separador.isEmpty() && Texto.endsWith(Separador, Qt::CaseInsensitive) ? ultimo : QString();
}

long PosicionCampo(const QString& Lista, const QString& Nombre, const QString& Separador)
{
    long resultado = 0;
    Recorrer(Lista, Separador, true, [&](const QString& elemento, int posicion, bool conSeparador) {
        resultado = posicion;
        // The last element stands for "not found before it" and is not compared.
        return !conSeparador || MismoNombre(elemento, Nombre);
    });
    return resultado;
}

bool EsNumeroEstricto(const QString& texto)
{
    static const QRegularExpression numero(QStringLiteral("^[+-]?[0-9]+(\\.[0-9]+)?$"));
    return numero.match(texto).hasMatch();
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
