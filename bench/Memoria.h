#pragma once

#include <QByteArray>
#include <QFile>

#include <cstring>

// A figure of this process's /proc/self/status in kB ("VmHWM:" the peak resident size,
// "VmRSS:" the current one); -1 when it cannot be read.
inline long KbDe(const char* clave)
{
    QFile f(QStringLiteral("/proc/self/status"));
    if (!f.open(QIODevice::ReadOnly))
        return -1;
    for (const QByteArray& linea : f.readAll().split('\n'))
        if (linea.startsWith(clave))
            return linea.mid(int(std::strlen(clave))).trimmed().split(' ').value(0).toLong();
    return -1;
}
