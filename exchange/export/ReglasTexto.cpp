#include "ReglasTexto.h"

#include <QStringList>

namespace reglas_texto {

QString LimpiarTexto(const QString& texto)
{
    QString t = texto;
    t.remove(QLatin1Char('\r'));
    t.remove(QLatin1Char('\n'));
    t.remove(QLatin1Char('\t'));
    return t;
}

QString FormatoCodigo(const QString& texto, int ancho)
{
    const QString t = texto.trimmed();
    return t.size() >= ancho ? t : t.rightJustified(ancho, QLatin1Char(' '));
}

bool TextoABooleano(const QString& texto, bool porDefecto)
{
    static const QStringList no = {QStringLiteral("FALSE"), QStringLiteral("FALSO"), QStringLiteral("0"),
                                   QStringLiteral("NO"), QStringLiteral("N")};
    static const QStringList si = {QStringLiteral("TRUE"), QStringLiteral("VERDADERO"), QStringLiteral("1"),
                                   QStringLiteral("SI"), QStringLiteral("S")};
    const QString t = texto.toUpper();
    return porDefecto ? !no.contains(t) : si.contains(t);
}

QString ConBarra(const QString& carpeta)
{
    if (carpeta.isEmpty() || carpeta.endsWith(QLatin1Char('/')))
        return carpeta;
    return carpeta + QLatin1Char('/');
}

QByteArray CodificarWindows1252(const QString& texto)
{
    // 0x80-0x9F are the only bytes whose character differs from Latin-1.
    static const char16_t altos[32] = {
        0x20AC, 0,      0x201A, 0x0192, 0x201E, 0x2026, 0x2020, 0x2021,
        0x02C6, 0x2030, 0x0160, 0x2039, 0x0152, 0,      0x017D, 0,
        0,      0x2018, 0x2019, 0x201C, 0x201D, 0x2022, 0x2013, 0x2014,
        0x02DC, 0x2122, 0x0161, 0x203A, 0x0153, 0,      0x017E, 0x0178};
    QByteArray bytes;
    bytes.reserve(texto.size());
    for (qsizetype i = 0; i < texto.size(); ++i) {
        const char16_t c = texto[i].unicode();
        if (QChar::isHighSurrogate(c) && i + 1 < texto.size() && texto[i + 1].isLowSurrogate())
            ++i;                                    // one character outside the page, one "?"
        if (c < 0x80 || (c >= 0xA0 && c <= 0xFF)) {
            bytes.append(char(c));
            continue;
        }
        char b = '?';
        for (int k = 0; k < 32; ++k)
            if (altos[k] != 0 && altos[k] == c)
                b = char(0x80 + k);
        bytes.append(b);
    }
    return bytes;
}

} // namespace reglas_texto
