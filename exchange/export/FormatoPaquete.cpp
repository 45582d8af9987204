/*
 * Builds the texts and bytes of an exchange package: archive and table file names, the CONTROL.DAT
 * header and sections, LOG.DAT lines and the TAB-separated data lines of each table. Data lines go
 * through FormatoLinea, which classifies every column once, and AgregarTextoValor, which writes
 * integers, money, doubles and dates by hand in their plain cases and hands everything else to
 * TextoFecha, TextoDoble or Valor::Texto. Finished lines become Windows-1252 bytes with CR LF.
 * NombreArchivoLibre rebuilds a clock-based archive name, waiting between tries, until `usado` no
 * longer knows it.
 */
#include "FormatoPaquete.h"

#include "ArchivosTexto.h"
#include "ErrorVB.h"
#include "RutinasComunes.h"
#include "Utilidades.h"

#include <algorithm>
#include <charconv>
#include <cmath>

QString NombreArchivoTabla(const QString& tabla)
{
    return tabla + QStringLiteral(".dat");
}

QByteArray BytesLinea(const QString& linea)
{
    return ACp1252(linea) + QByteArrayLiteral("\r\n");
}

QByteArray BytesPaquete(const QStringList& lineas)
{
    QByteArray bytes;
    // Each line gets its own CR LF, the last one too, so an empty list gives no bytes.
    for (const QString& l : lineas)
        bytes += BytesLinea(l);
    return bytes;
}

bool ColumnaOmitida(const QString& nombre)
{
    return nombre.compare(QStringLiteral("ID"), Qt::CaseInsensitive) == 0 ||
           nombre.compare(QStringLiteral("IMAGEN"), Qt::CaseInsensitive) == 0;
}

QString ListaColumnas(const QStringList& columnas)
{
    QString lista;
    for (qsizetype i = 0; i < columnas.size(); ++i) {
        const QString& nombre = columnas[i];
        if (ColumnaOmitida(nombre))
            continue;
        // The test uses the position in the full list, not among kept columns: ["A","NUMERO
        // ASIENTO","ID"] gives "A | [NUMERO ASIENTO] | ".
        if (i == columnas.size() - 1) {
            lista += nombre;
        } else if (nombre.compare(QStringLiteral("NUMERO ASIENTO"), Qt::CaseInsensitive) == 0 ||
                   nombre.compare(QStringLiteral("DEBE-HABER"), Qt::CaseInsensitive) == 0) {
            lista += QLatin1Char('[') + nombre + QStringLiteral("] | ");
        } else {
            lista += nombre + QStringLiteral(" | ");
        }
    }
    return lista;
}

namespace {

// Stored in tipos_ in place of an ADO code; -1 matches none of the tipos_ado codes.
constexpr int kOmitida = -1;   // ID and IMAGEN

void AgregarEntero(QString& linea, qint64 n)
{
    // 24 bytes hold the 20 characters of the most negative qint64, so to_chars always has room.
    char cifras[24];
    const auto fin = std::to_chars(cifras, cifras + sizeof cifras, n).ptr;
    linea.append(QLatin1StringView(cifras, fin - cifras));
}

// The texts below are the ones Valor::Texto gives, written straight into the line: a large table
// has one date, amount or quantity in every row. Anything outside the plain cases goes to the
// general conversion.

char* DosCifras(char* p, int n)
{
    *p++ = char('0' + n / 10);
    *p++ = char('0' + n % 10);
    // Expects 0 to 99 and returns the next free position, so calls can be chained.
    return p;
}

// dd/mm/yyyy, and hh:mm:ss unless the time is exactly midnight.
void AgregarFecha(QString& linea, const QDateTime& fecha)
{
    const QDate dia = fecha.date();
    const QTime hora = fecha.time();
    // The bounds keep the year at exactly four digits, which the two-pair split below needs.
    if (!dia.isValid() || !hora.isValid() || dia.year() < 1000 || dia.year() > 9999) {
        linea.append(TextoFecha(fecha));
        return;
    }
    // Ten characters for the date and nine for the time fit in 20.
    char texto[20];
    char* p = DosCifras(texto, dia.day());
    *p++ = '/';
    p = DosCifras(p, dia.month());
    *p++ = '/';
    // The year goes as two pairs: 2021 gives "20" then "21".
    p = DosCifras(DosCifras(p, dia.year() / 100), dia.year() % 100);
    if (hora != QTime(0, 0)) {
        *p++ = ' ';
        p = DosCifras(p, hora.hour());
        *p++ = ':';
        p = DosCifras(p, hora.minute());
        *p++ = ':';
        p = DosCifras(p, hora.second());
    }
    linea.append(QLatin1StringView(texto, p - texto));
}

// Four decimals at most, none of them trailing zeros.
void AgregarMoneda(QString& linea, Moneda m)
{
    const bool negativo = m.escalado < 0;
    // Negating escalado + 1 and adding one afterwards keeps the most negative value from
    // overflowing.
    const quint64 abs = negativo ? quint64(-(m.escalado + 1)) + 1 : quint64(m.escalado);
    char texto[32];
    char* p = texto;
    if (negativo)
        *p++ = '-';
    // The value carries four decimals, so the whole part is abs / 10000.
    p = std::to_chars(p, texto + sizeof texto, abs / 10000).ptr;
    int fraccion = int(abs % 10000);
    if (fraccion != 0) {
        *p++ = '.';
        // The loop stops once the remaining digits are zero: abs 10050 gives "1" then ".005", and
        // escalado -12345 gives "-1.2345".
        for (int divisor = 1000; fraccion != 0; divisor /= 10) {
            *p++ = char('0' + fraccion / divisor);
            fraccion %= divisor;
        }
    }
    linea.append(QLatin1StringView(texto, p - texto));
}

// Fifteen significant digits: where the shortest exact text has no more than fifteen and the
// number needs no exponent, that text is the one.
void AgregarDoble(QString& linea, double d)
{
    const double a = std::fabs(d);
    // Zero, NaN, infinities and very small or large magnitudes fail this test and take the general
    // conversion.
    if (a >= 1e-3 && a < 1e14) {
        char texto[64];
        // Fixed format without a precision gives the shortest text that reads back to the same
        // double.
        const auto r = std::to_chars(texto, texto + sizeof texto, d, std::chars_format::fixed);
        if (r.ec == std::errc()) {
            const char* primera = std::find_if(texto, r.ptr, [](char c) { return c >= '1' && c <= '9'; });
            const char* ultima = r.ptr;
            // Significant digits run from the first nonzero digit to the last one; sign, point and
            // surrounding zeros are not counted.
            while (ultima > primera && (ultima[-1] == '0' || ultima[-1] == '.'))
                --ultima;
            const auto cifras = std::count_if(primera, ultima, [](char c) { return c >= '0' && c <= '9'; });
            // 0.1 + 0.2 prints as "0.30000000000000004", 17 digits, so it falls through to
            // TextoDoble; 1200.5 has 5 and stays.
            if (cifras <= 15) {
                // The full text is appended, so zeros of a whole part such as "1200" remain.
                linea.append(QLatin1StringView(texto, r.ptr - texto));
                return;
            }
        }
    }
    linea.append(TextoDoble(d));
}

// A text value as it is, without the CR, LF and TAB that would break the line.
void AgregarTexto(QString& linea, const QString& texto)
{
    // Only the newly appended part is filtered; earlier values and their TABs must stay.
    const qsizetype desde = linea.size();
    linea.append(texto);
    const auto corta = [](QChar c) { return c == QLatin1Char('\r') || c == QLatin1Char('\n') || c == QLatin1Char('\t'); };
    // Scanning first lets most values skip the erase.
    if (std::any_of(texto.cbegin(), texto.cend(), corta))
        linea.erase(std::remove_if(linea.begin() + desde, linea.end(), corta), linea.end());
}

void AgregarTextoValor(QString& linea, const Valor& valor, int tipoAdo)
{
    // Null is checked first, so a null in a boolean or binary column still writes "NULL".
    if (valor.EsNulo()) {
        linea.append(QLatin1StringView("NULL"));
        return;
    }
    if (tipoAdo == tipos_ado::Booleano) {
        // Without making its text: a Boolean's is "True" or "False", and a whole number's is
        // "0" for 0 only, the one of its texts that reads as false.
        const bool verdad = valor.tipo() == Valor::Tipo::Booleano ? valor.Booleano()
                            : valor.tipo() == Valor::Tipo::Entero ? valor.Entero() != 0
                                                                  : TextoABooleano(valor.Texto(), true);
        linea.append(verdad ? QLatin1Char('1') : QLatin1Char('0'));
        return;
    }
    // A binary column adds no text, leaving just the TAB that Agregar writes after it.
    if (tipoAdo == tipos_ado::Binario || tipoAdo == tipos_ado::BinarioVariable || tipoAdo == tipos_ado::BinarioLargo)
        return;
    switch (valor.tipo()) {
    case Valor::Tipo::Vacio:
    case Valor::Tipo::Nulo: return;
    case Valor::Tipo::Texto: AgregarTexto(linea, *valor.SiTexto()); return;
    case Valor::Tipo::Entero: AgregarEntero(linea, valor.Entero()); return;
    case Valor::Tipo::Moneda: AgregarMoneda(linea, valor.AMoneda()); return;
    case Valor::Tipo::Doble: AgregarDoble(linea, valor.Doble()); return;
    case Valor::Tipo::Fecha: AgregarFecha(linea, valor.Fecha()); return;
    default: AgregarTexto(linea, valor.Texto()); return;
    }
}

} // namespace

// The same text one value has in a data line, without its TAB.
QString TextoValor(const Valor& valor, int tipoAdo)
{
    QString texto;
    AgregarTextoValor(texto, valor, tipoAdo);
    return texto;
}

FormatoLinea::FormatoLinea(const std::vector<ColumnaPaquete>& columnas)
{
    tipos_.reserve(columnas.size());
    for (const ColumnaPaquete& c : columnas)
        tipos_.push_back(ColumnaOmitida(c.nombre) ? kOmitida : c.tipo);
}

void FormatoLinea::Agregar(QString& linea, size_t i, const Valor& valor) const
{
    // i must be below Columnas(), since tipos_ is indexed unchecked; an omitted column adds
    // neither text nor TAB.
    if (tipos_[i] == kOmitida)
        return;
    AgregarTextoValor(linea, valor, tipos_[i]);
    linea.append(QLatin1Char('\t'));
}

QString LineaDatos(const std::vector<ColumnaPaquete>& columnas, const std::vector<Valor>& valores)
{
    const FormatoLinea formato(columnas);
    QString linea;
    // Stops at the shorter list, so extra columns or values are ignored; the line ends with the
    // last kept value's TAB.
    for (size_t i = 0; i < columnas.size() && i < valores.size(); ++i)
        formato.Agregar(linea, i, valores[i]);
    return linea;
}

QStringList LineasCabeceraControl(const CabeceraControl& c)
{
    // The folder is not trimmed; it passes through ConBarra before the Control.dat name is added.
    return {QStringLiteral("Trasmision"),
            c.transmision.trimmed(),
            c.responsable.trimmed(),
            c.fechaDesde.trimmed(),
            c.fechaHasta.trimmed(),
            Utilidades().ConBarra(c.carpetaPaquete) + NombreControl,
            c.baseDatos.trimmed()};
}

QStringList SeccionControl(const QString& tabla, const QString& listaColumnas)
{
    return {tabla, listaColumnas, QString()};
}

QString LineaLog(const std::vector<Valor>& campos)
{
    QStringList textos;
    for (const Valor& v : campos)
        textos << (v.EsNulo() ? QString() : v.Texto());
    return textos.join(QLatin1Char(','));
}

QString NombreArchivoPaquete(const QString& rutaDada, const QString& parametroAdicional,
                             const std::function<QDateTime()>& fechaOperacion)
{
    if (!rutaDada.isEmpty()) {
        // lastIndexOf gives -1 when a separator is missing, so with neither one corte + 1 is 0 and
        // the whole path is the name.
        const qsizetype corte = std::max(rutaDada.lastIndexOf(QLatin1Char('\\')),
                                         rutaDada.lastIndexOf(QLatin1Char('/')));
        return rutaDada.mid(corte + 1);
    }
    // Second before minute, as peers have always named it; each part is read from a fresh call.
    QString nombre = QStringLiteral("Archivos_");
    // 15 Nov 2021 13:40:09 gives "2021", "11", "15", "13", "9", "40", so the name is
    // "Archivos_2021111513940".
    nombre += QString::number(fechaOperacion().date().year());
    nombre += QString::number(fechaOperacion().date().month());
    nombre += QString::number(fechaOperacion().date().day());
    nombre += QString::number(fechaOperacion().time().hour());
    nombre += QString::number(fechaOperacion().time().second());
    nombre += QString::number(fechaOperacion().time().minute());
    return nombre + (parametroAdicional.trimmed().isEmpty() ? QStringLiteral(".zip") : QStringLiteral(".Rar"));
}

QString NombreConNumero(const QString& nombre, qlonglong numero)
{
    // With no dot the number goes at the end: "Paquete" and 3 give "Paquete_3".
    const qsizetype punto = nombre.lastIndexOf(QLatin1Char('.'));
    const qsizetype corte = punto < 0 ? nombre.size() : punto;
    return nombre.left(corte) + QLatin1Char('_') + QString::number(numero) + nombre.mid(corte);
}

QString NombreArchivoLibre(const QString& rutaDada, const QString& parametroAdicional,
                           const std::function<QDateTime()>& fechaOperacion,
                           const std::function<bool(const QString&)>& usado, const std::function<void()>& esperar)
{
    constexpr int kIntentos = 240;          // a quarter of a second each, as the caller waits
    constexpr long kArchivoYaExiste = 58;
    QString nombre = NombreArchivoPaquete(rutaDada, parametroAdicional, fechaOperacion);
    // A given path is returned without asking `usado`.
    if (!rutaDada.isEmpty())
        return nombre;
    // Names are checked with i from 1 to 240; each rejected one before the 240th waits once, so
    // 239 waits pass before the error carrying code 58 is raised.
    for (int i = 1; usado(nombre); ++i) {
        if (i >= kIntentos)
            throw ErrorVB(kArchivoYaExiste,
                          QStringLiteral("No hay un nombre libre para el archivo del envío: %1 ya fue usado").arg(nombre));
        esperar();
        nombre = NombreArchivoPaquete(rutaDada, parametroAdicional, fechaOperacion);
    }
    return nombre;
}
