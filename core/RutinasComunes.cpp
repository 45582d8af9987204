/*
 * Helpers over text, files and dates. Blank trimming treats only the space as blank. File tests
 * resolve the name through ResolverArchivo and then prove readability by opening the file; copies
 * go through EscrituraCompleta and one-line writes through EscritorLineas. Token extraction splits
 * each text once through PartesDe and then picks parts from the kept list. VB-style date patterns
 * are formatted piece by piece, and a percentage bar is drawn on a CajaImagen.
 */
#include "RutinasComunes.h"

#include "ArchivosTexto.h"
#include "CajaImagen.h"
#include "ControlesVB.h"
#include "ErrorVB.h"
#include "EscrituraCompleta.h"
#include "PartesMemorizadas.h"
#include "Valor.h"

#include <QCoreApplication>
#include <QFile>
#include <QFileInfo>
#include <QFontMetricsF>

#include <cmath>
#include <filesystem>

QStringView SinBlancosVista(QStringView texto)
{
    qsizetype inicio = 0;
    qsizetype fin = texto.size();
    // Only U+0020 is trimmed; a TAB stays, e.g. " \ta " gives "\ta".
    while (inicio < fin && texto.at(inicio) == QLatin1Char(' '))
        ++inicio;
    while (fin > inicio && texto.at(fin - 1) == QLatin1Char(' '))
        --fin;
    return texto.mid(inicio, fin - inicio);
}

Qt::CaseSensitivity CasoSeparador(QStringView separador)
{
    // Any non-ASCII character or any letter makes the search case-insensitive; a separator of
    // ASCII signs only, such as "," or TAB, is compared as it stands.
    for (const QChar c : separador)
        if (c.unicode() >= 0x80 || c.isLetter())
            return Qt::CaseInsensitive;
    return Qt::CaseSensitive;
}

QString SinBlancos(const QString& texto)
{
    const QStringView vista = SinBlancosVista(texto);
    // When nothing was trimmed, the given string is returned rather than a new one built from the
    // view.
    return vista.size() == texto.size() ? texto : vista.toString();
}

QString ComoClaveComparada(const QString& texto)
{
    qsizetype fin = texto.size();
    // Only trailing blanks are dropped before case folding, e.g. "Ab  " gives "ab" while " Ab"
    // keeps its leading blank.
    while (fin > 0 && texto.at(fin - 1) == QLatin1Char(' '))
        --fin;
    return texto.first(fin).toCaseFolded();
}

namespace {

QString ResolverRuta(const QString& ruta)
{
    const QFileInfo info(ruta);
    // A path with no file name, such as an empty one or one ending in a slash, resolves to "".
    if (info.fileName().isEmpty())
        return {};
    try {
        return ResolverArchivo(info.path(), info.fileName());
    } catch (const ErrorVB&) {
        return {};   // two names differing only in case: none is taken
    }
}

bool SePuedeLeer(const QString& ruta)
{
    // An empty resolution or a folder is no file; otherwise readability is proved by actually
    // opening it, so permissions count and not only existence.
    if (ruta.isEmpty() || QFileInfo(ruta).isDir())
        return false;
    QFile archivo(ruta);
    if (!archivo.open(QIODevice::ReadOnly))
        return false;
    archivo.close();
    return true;
}

} // namespace

QString RutaArchivoExistente(const QString& ruta)
{
    QString sinComillas = ruta;
    // Every double quote is removed, not only surrounding ones, e.g. "\"/tmp/a.dat\"" gives
    // /tmp/a.dat.
    sinComillas.remove(QLatin1Char('"'));
    const QString resuelta = ResolverRuta(sinComillas);
    return SePuedeLeer(resuelta) ? resuelta : QString();
}

bool ExisteArchivo(const QString& ruta)
{
    return !RutaArchivoExistente(ruta).isEmpty();
}

bool PuedeAbrirArchivo(const QString& ruta)
{
    return SePuedeLeer(ResolverRuta(ruta));
}

bool CopiarArchivo(const QString& origen, const QString& destino)
{
    const QString fuente = RutaArchivoExistente(origen);
    if (fuente.isEmpty())
        return false;
    // The destination goes through the same ResolverRuta as the source; an empty result or a
    // folder ends the copy.
    const QString meta = ResolverRuta(destino);
    if (meta.isEmpty() || QFileInfo(meta).isDir())
        return false;
    std::error_code ec;
    // The equivalent check runs only when the destination exists. A file copied onto itself, even
    // through another name, returns false with nothing touched.
    if (std::filesystem::exists(meta.toStdString(), ec) &&
        std::filesystem::equivalent(fuente.toStdString(), meta.toStdString(), ec))
        return false;
    // An error from either filesystem query, meaning a path that could not be examined, also ends
    // the copy.
    if (ec)
        return false;

    QFile entrada(fuente);
    if (!entrada.open(QIODevice::ReadOnly))
        return false;
    try {
        EscrituraCompleta salida(meta);
        QByteArray bloque;
        while (!entrada.atEnd()) {
            // Blocks of 1 MiB keep memory bounded whatever the file size.
            bloque = entrada.read(1 << 20);
            if (bloque.isEmpty() && entrada.error() != QFileDevice::NoError)
                return false;   // the temporary copy is discarded
            salida.Escribir(bloque);
        }
        if (entrada.error() != QFileDevice::NoError)
            return false;
        // Reached only after every block was written and no read error remains; each earlier
        // return, including one for an ErrorVB from Escribir, never confirms.
        salida.Confirmar();
        return true;
    } catch (const ErrorVB&) {
        return false;
    }
}

void GrabaLinea(const QString& ruta, const QString& linea, bool sobrescribir)
{
    try {
        EscritorLineas escritor(ruta, sobrescribir ? ModoEscritura::Sobrescribir : ModoEscritura::Anexar);
        escritor.Escribir(linea);
        // Events are processed only when an application object exists, so the routine also runs
        // where there is none.
        if (QCoreApplication::instance())
            QCoreApplication::processEvents();
        escritor.Cerrar();
    } catch (const ErrorVB&) {
        // A path that cannot be written produces nothing, as callers expect.
    }
}

QString ExtraerToken(const QString& texto, int numero, const QString& separador)
{
    // PartesDe keeps the parts of recent texts, so asking for tokens 1, 2, 3 of one line splits it
    // once; the lambda is the splitting rule. An empty text gives no parts, so any number then
    // gives "".
    const std::vector<QString>& tokens = PartesDe(texto, separador, [](const QString& t, const QString& sep) {
        std::vector<QString> partes;
        QStringView resto = SinBlancosVista(t);
        const Qt::CaseSensitivity caso = CasoSeparador(sep);
        while (!resto.isEmpty()) {
            // An empty separator counts as found at the first position, so every token is empty.
            const qsizetype p = sep.isEmpty() ? 0 : resto.indexOf(sep, 0, caso);
            if (p < 0) {
                partes.push_back(SinBlancosVista(resto).toString());
                break;
            }
            partes.push_back(SinBlancosVista(resto.left(p)).toString());
            // Stepping p + 1 passes exactly one character, the separator under the one-character
            // rule; e.g. "a , b" with "," gives "a" then "b".
            resto = SinBlancosVista(resto.mid(p + 1));
        }
        return partes;
    });
    // A number of 0, a negative one or one beyond the count gives "".
    return numero >= 1 && size_t(numero) <= tokens.size() ? tokens[size_t(numero - 1)] : QString();
}

bool TextoABooleano(const QString& texto, bool porDefecto)
{
    // Upper-cased but not trimmed, so " NO" is not "NO"; an unlisted text such as "maybe" gives
    // the default either way.
    const QString t = texto.toUpper();
    if (porDefecto) {
        for (const char* no : {"FALSE", "FALSO", "0", "NO", "N"})
            if (t == QLatin1String(no))
                return false;
        return true;
    }
    for (const char* si : {"TRUE", "VERDADERO", "1", "SI", "S"})
        if (t == QLatin1String(si))
            return true;
    return false;
}

QString FormatoFechaHora()
{
    return QStringLiteral("dd/mm/yy hh:mm");
}

QString FormatoFecha()
{
    return QStringLiteral("dd/mm/yy");
}

QString FormatoHora()
{
    return QStringLiteral("hh:mm");
}

QString FormatearFecha(const QDateTime& momento, const QString& patron)
{
    struct Pieza {
        QChar letra;     // 'd', 'm', 'y', 'h', 'n', 's', or 0 for literal text
        int largo = 0;
        QString literal;
    };
    std::vector<Pieza> piezas;
    for (qsizetype i = 0; i < patron.size();) {
        const QChar c = patron.at(i).toLower();
        // Pattern letters are matched without regard to case, and a run of one letter forms one
        // piece, e.g. "dd/mm/yy" gives d2, "/", m2, "/", y2.
        if (QStringLiteral("dmyhns").contains(c)) {
            qsizetype j = i;
            while (j < patron.size() && patron.at(j).toLower() == c)
                ++j;
            piezas.push_back({c, int(j - i), {}});
            i = j;
        } else {
            // Consecutive literal characters gather into one literal piece.
            if (piezas.empty() || !piezas.back().letra.isNull())
                piezas.push_back({QChar(), 0, {}});
            piezas.back().literal += patron.at(i);
            ++i;
        }
    }
    // A month that follows an hour, or comes before seconds, is minutes.
    QChar anterior;
    for (std::size_t k = 0; k < piezas.size(); ++k) {
        Pieza& p = piezas[k];
        if (p.letra.isNull())
            continue;
        // "anterior" is the previous letter piece and "siguiente" the next one, literals skipped.
        // In "hh:mm" the m follows h and becomes minutes; in "dd/mm/yy" it stays the month. Three
        // or more m always stay the month.
        if (p.letra == QLatin1Char('m') && p.largo <= 2) {
            QChar siguiente;
            for (std::size_t s = k + 1; s < piezas.size() && siguiente.isNull(); ++s)
                siguiente = piezas[s].letra;
            if (anterior == QLatin1Char('h') || siguiente == QLatin1Char('s'))
                p.letra = QLatin1Char('n');
        }
        anterior = p.letra;
    }
    const QDate fecha = momento.date();
    const QTime hora = momento.time();
    auto numero = [](int n, int largo) {
        // Length 1 gives no padding (day 5 gives "5"); length 2 or more pads to two digits ("05").
        return largo >= 2 ? QStringLiteral("%1").arg(n, 2, 10, QLatin1Char('0')) : QString::number(n);
    };
    QString salida;
    for (const Pieza& p : piezas) {
        switch (p.letra.unicode()) {
        case 0: salida += p.literal; break;
        case 'd': salida += numero(fecha.day(), p.largo); break;
        case 'm': salida += numero(fecha.month(), p.largo); break;
        case 'y':
            // Three or more y give a four-digit year; one or two give its last two digits padded,
            // e.g. 2007 gives "07".
            salida += p.largo >= 3 ? QStringLiteral("%1").arg(fecha.year(), 4, 10, QLatin1Char('0'))
                                   : numero(fecha.year() % 100, 2);
            break;
        case 'h': salida += numero(hora.hour(), p.largo); break;
        case 'n': salida += numero(hora.minute(), p.largo); break;
        case 's': salida += numero(hora.second(), p.largo); break;
        default: break;
        }
    }
    return salida;
}

int DiasDelMes(const QString& mes, const QString& anio)
{
    const int m = Valor(mes).CInt();
    const int a = Valor(anio).CInt();
    // Month "2", year "2024": 1 Jan plus one month is 1 Feb, plus one month less one day is 29
    // Feb, so 29. Month 13 lands on January of the next year, giving 31.
    const QDate primero = QDate(a, 1, 1).addMonths(m - 1);
    return primero.addMonths(1).addDays(-1).day();
}

QString TextoPorcentaje(double porcentaje, const QString& texto)
{
    // Halves round away from zero (49.5 gives 50); 0.4 gives 0, so the caption ends in " %" with
    // no digits.
    const long entero = std::lround(porcentaje);
    return texto + QLatin1Char(' ') + (entero == 0 ? QString() : QString::number(entero)) + QLatin1Char('%');
}

void DibujarPorcentaje(CajaImagen& caja, double porcentaje, quint32 color, const QString& texto)
{
    caja.AutoRedraw = true;
    caja.Cls();
    caja.ScaleWidth = 100;
    // The mode is stored on the box and applied below as the composition mode for the bar only.
    caja.DrawMode = QPainter::RasterOp_NotSourceXorDestination;

    QImage& imagen = caja.Imagen();
    QPainter p(&imagen);
    p.setFont(caja.font());
    const QString rotulo = TextoPorcentaje(porcentaje, texto);
    const QFontMetricsF medidas(caja.font(), &imagen);
    const double ancho = medidas.horizontalAdvance(rotulo);
    const double alto = medidas.height();
    // The caption is printed normally; only the bar drawn after it inverts.
    p.setPen(caja.ForeColor);
    // With ScaleWidth 100, unit 50 is the middle; the baseline is placed at the vertical centre of
    // the text box plus its ascent.
    p.drawText(QPointF(caja.UnidadesAPixeles(50) - ancho / 2, (imagen.height() - alto) / 2 + medidas.ascent()),
               rotulo);
    p.setCompositionMode(caja.DrawMode);
    // The bar's width in scale units is the percentage itself, e.g. 25 covers a quarter of the
    // box.
    p.fillRect(QRectF(0, 0, caja.UnidadesAPixeles(porcentaje), imagen.height()), ColorVB(color));
    p.end();
    caja.update();
}
