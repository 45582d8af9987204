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

} // namespace reglas_texto
