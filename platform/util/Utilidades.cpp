/*
 * Implements the stateless helper library. It trims, strips and replaces text and reads numbers
 * through the Valor and Moneda routines. It splits paths, reports errors through the message box
 * and the error log, and offers a date picker. Each overload with an output reference calls the
 * value-returning form and stores its result.
 */
#include "Utilidades.h"

#include "Cifrado.h"
#include "ControlesVB.h"
#include "LogError.h"
#include "Mensajes.h"

#include <QGuiApplication>

#include <QRegularExpression>

ObjetoGlobal<Utilidades> gUtil;

QString Utilidades::Recortar(const QString& texto, int largo) const
{
    // A zero or negative length gives an empty text, and a length beyond the text returns it
    // whole.
    return largo <= 0 ? QString() : texto.left(largo);
}

QString Utilidades::QuitarCaracteres(const QString& texto, const QString& c1, const QString& c2,
                                     const QString& c3) const
{
    QString r = texto;
    // Each non-empty argument is removed as a whole substring at every occurrence, so "ab" removes
    // pairs, not single letters.
    for (const QString* c : {&c1, &c2, &c3}) {
        if (!c->isEmpty())
            r.remove(*c);
    }
    return r;
}

int Utilidades::ContarPalabras(const QString& texto) const
{
    static const QRegularExpression blancos(QStringLiteral("[ \\t]+"));
    // Runs of spaces and tabs count as one separator, and leading or trailing blanks add no empty
    // words: "  a \tb " gives 2. Line breaks are not separators.
    return int(texto.split(blancos, Qt::SkipEmptyParts).size());
}

QString Utilidades::Reemplazar(const QString& texto, const QString& buscar, const QString& poner) const
{
    // An empty search text would match between every character, so the text comes back unchanged.
    if (buscar.isEmpty())
        return texto;
    QString r = texto;
    return r.replace(buscar, poner, Qt::CaseInsensitive);
}

void Utilidades::ReemplazarEn(const QString& texto, const QString& buscar, const QString& poner,
                              QString& resultado) const
{
    resultado = Reemplazar(texto, buscar, poner);
}

QString Utilidades::TextoDespues(const QString& texto, const QString& separador, const QString& fin) const
{
    // An empty separator counts as missing, which returns the whole text.
    const qsizetype i = separador.isEmpty() ? -1 : texto.indexOf(separador);
    if (i < 0)
        return texto;
    const qsizetype inicio = i + separador.size();
    const qsizetype j = fin.isEmpty() ? -1 : texto.indexOf(fin, inicio);
    // Example: texto "a=b;c", separador "=" and fin ";" give "b"; with no fin the result is "b;c".
    return j < 0 ? texto.mid(inicio) : texto.mid(inicio, j - inicio);
}

QString Utilidades::LimpiarTexto(const Valor& valor) const
{
    QString t = NuloATexto(valor);
    // CR, LF and TAB are dropped rather than replaced, so "a\tb" becomes "ab".
    t.remove(QLatin1Char('\r'));
    t.remove(QLatin1Char('\n'));
    t.remove(QLatin1Char('\t'));
    return t;
}

void Utilidades::LimpiarTexto(const Valor& valor, QString& resultado) const
{
    resultado = LimpiarTexto(valor);
}

QString Utilidades::FormatoCodigo(const QString& texto, int ancho) const
{
    if (ancho <= 0)
        return texto;
    // rightJustified never truncates, so a code longer than ancho comes back whole; " 12 " with
    // width 5 gives "   12".
    return texto.trimmed().rightJustified(ancho, QLatin1Char(' '));
}

Moneda Utilidades::ANumero(const QString& texto) const
{
    return MonedaInicial(texto);
}

double Utilidades::ADoble(const QString& texto) const
{
    return NumeroInicial(texto);
}

void Utilidades::ADoble(const QString& texto, double& valor) const
{
    valor = ADoble(texto);
}

qint16 Utilidades::AEntero(const QString& texto) const
{
    // The text is read as currency first, then converted by Valor's CInt before the cast to 16
    // bits.
    return qint16(Valor(MonedaInicial(texto)).CInt());
}

QString Utilidades::NuloATexto(const Valor& valor) const
{
    return valor.EsNuloOVacio() ? QString() : valor.Texto();
}

bool Utilidades::EstaEnLista(const Valor& valor, const QString& lista) const
{
    // Null is never in a list, even a list with empty items.
    if (valor.EsNulo())
        return false;
    const QString buscado = valor.Texto().trimmed();
    // Items are split on commas only, so "A, b" holds "A" and "b"; an empty list still yields one
    // empty item.
    for (const QString& item : lista.split(QLatin1Char(','))) {
        if (item.trimmed().compare(buscado, Qt::CaseInsensitive) == 0)
            return true;
    }
    return false;
}

void Utilidades::EstaEnLista(const Valor& valor, const QString& lista, bool& esta) const
{
    esta = EstaEnLista(valor, lista);
}

QString Utilidades::ConBarra(const QString& carpeta) const
{
    if (carpeta.isEmpty())
        return carpeta;
    QString c = carpeta;
    // Every trailing separator of either kind is stripped before one "/" is added, so "/data//"
    // becomes "/data/".
    while (c.endsWith(QLatin1Char('/')) || c.endsWith(QLatin1Char('\\')))
        c.chop(1);
    return c + QLatin1Char('/');
}

void Utilidades::PartesRuta(const QString& ruta, QString& carpeta, QString& nombre,
                            QString& extension, QString& unidad) const
{
    static const QRegularExpression conUnidad(QStringLiteral("^[A-Za-z]:"));
    // A drive is only a letter and a colon at the very start, so "C:\x\a.txt" gives "C:".
    unidad = conUnidad.match(ruta).hasMatch() ? ruta.left(2) : QString();
    // Both separator kinds count and the later one wins, so a path mixing "/" and "\" splits at
    // its final separator.
    const qsizetype barra = std::max(ruta.lastIndexOf(QLatin1Char('/')), ruta.lastIndexOf(QLatin1Char('\\')));
    QString archivo;
    if (barra < 0) {
        carpeta = unidad;
        // Without a separator, any drive becomes the folder and the rest becomes the file:
        // "C:a.txt" gives the folder "C:".
        archivo = ruta.mid(unidad.size());
    } else {
        carpeta = ruta.left(barra);
        // Repeated separators before the name are dropped as well; the loop keeps one character,
        // so a root made only of separators still survives.
        while (carpeta.size() > 1 && (carpeta.endsWith(QLatin1Char('/')) || carpeta.endsWith(QLatin1Char('\\'))))
            carpeta.chop(1);
        if (carpeta.isEmpty())
            carpeta = ruta.left(1);  // the root
        archivo = ruta.mid(barra + 1);
    }
    // The last dot splits the name from the extension: "/home/a.b.txt" gives "a.b" and "txt"; a
    // name with no dot has no extension.
    const qsizetype punto = archivo.lastIndexOf(QLatin1Char('.'));
    nombre = punto < 0 ? archivo : archivo.left(punto);
    extension = punto < 0 ? QString() : archivo.mid(punto + 1);
}

QString Utilidades::Cifrar(const QString& texto) const
{
    return ::Cifrar(texto);
}

QString Utilidades::Descifrar(const QString& texto) const
{
    return ::Descifrar(texto);
}

int Utilidades::ReportarError(const ErrorVB& error, int botones, const QString& rutina) const
{
    // Error 0 means no error, so nothing is shown or logged.
    if (error.Numero() == 0)
        return 0;
    const QString mensaje = MensajeError(error.Numero(), error.Descripcion());
    const QString titulo = error.Fuente() + (rutina.isEmpty() ? QString() : QStringLiteral(" - ") + rutina);
    // The box is asked not to log, and the single log line written after it holds both the message
    // and the answer.
    const int respuesta = Mensajes::MsgBox(mensaje, botones, titulo, {.sinLineaLog = true});
    LineaLogError(ArchivoLogErrores(), rutina, mensaje, respuesta);
    return respuesta;
}

QString Utilidades::ElegirFecha(QString& fecha) const
{
    // A text that holds no date starts the picker at today.
    const QDate inicial = EsFecha(fecha) ? AFecha(fecha).date() : QDate::currentDate();
    const QDate elegida = Mensajes::ElegirFecha({}, inicial);
    // "Cancelar" changes nothing: the caller's date stays as it was.
    if (elegida.isValid())
        fecha = elegida.toString(QStringLiteral("dd/MM/yyyy"));
    return fecha;
}

void Utilidades::RestaurarPuntero(int, bool) const
{
    // Override cursors stack, so each one is popped until none is left; both arguments are
    // ignored.
    while (QGuiApplication::overrideCursor())
        QGuiApplication::restoreOverrideCursor();
}

void Utilidades::AjustarFormulario(QWidget*, bool) const
{
}

bool Utilidades::EsArregloControles(const QWidget* control) const
{
    // A null control is never part of an indexed set.
    return control && ::EsArregloControles(*control);
}

void Utilidades::EsArregloControles(const QWidget* control, bool& es) const
{
    es = EsArregloControles(control);
}
