#include "Ini.h"

#include <QList>
#include <QStringView>

std::optional<QString> ValorIni(const QString& contenido, const QString& seccion,
                                const QString& clave)
{
    const QString buscada = seccion.trimmed();
    const QString claveBuscada = clave.trimmed();
    bool enSeccion = false;
    for (QStringView linea : QStringView(contenido).split(QLatin1Char('\n'))) {
        linea = linea.trimmed();  // also drops the CR of a CR LF line and a leading BOM blank
        if (linea.startsWith(QChar(0xFEFF)))
            linea = linea.mid(1).trimmed();
        if (linea.isEmpty() || linea.startsWith(QLatin1Char(';')) || linea.startsWith(QLatin1Char('#')))
            continue;
        if (linea.startsWith(QLatin1Char('['))) {
            const qsizetype fin = linea.indexOf(QLatin1Char(']'));
            if (fin < 0)
                continue;
            enSeccion = linea.mid(1, fin - 1).trimmed().compare(buscada, Qt::CaseInsensitive) == 0;
            continue;
        }
        if (!enSeccion)
            continue;
        const qsizetype igual = linea.indexOf(QLatin1Char('='));
        if (igual < 0 || linea.left(igual).trimmed().compare(claveBuscada, Qt::CaseInsensitive) != 0)
            continue;
        QStringView valor = linea.mid(igual + 1).trimmed();
        if (valor.size() >= 2 && valor.startsWith(QLatin1Char('"')) && valor.endsWith(QLatin1Char('"')))
            valor = valor.mid(1, valor.size() - 2);
        return valor.toString();
    }
    return std::nullopt;
}
