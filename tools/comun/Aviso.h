#pragma once

#include <QString>

#include <cstdio>

// One line on stderr in the form "tool: what: why". Never give it a secret.
inline void Aviso(const char* herramienta, const QString& que, const QString& porque)
{
    const QByteArray linea = (QString::fromLatin1(herramienta) + QStringLiteral(": ") + que +
                              QStringLiteral(": ") + porque + QLatin1Char('\n'))
                                 .toLocal8Bit();
    std::fwrite(linea.constData(), 1, static_cast<std::size_t>(linea.size()), stderr);
}
