#include "InfoSistema.h"

#include <QDir>
#include <QSysInfo>

#include <pwd.h>
#include <unistd.h>

ObjetoGlobal<InfoSistema> gSistema;

QString InfoSistema::NombrePC() const
{
    return QSysInfo::machineHostName();
}

QString InfoSistema::NombreUsuario() const
{
    // The account of the process, as the login; LOGNAME/USER only when it has no entry
    // (a container user without a passwd line).
    if (const passwd* pw = getpwuid(geteuid()); pw && pw->pw_name && *pw->pw_name)
        return QString::fromLocal8Bit(pw->pw_name);
    for (const char* variable : {"LOGNAME", "USER"}) {
        const QString v = qEnvironmentVariable(variable).trimmed();
        if (!v.isEmpty())
            return v;
    }
    return {};
}

QString InfoSistema::CarpetaSistema() const
{
    for (const char* variable : {"TMP", "TMPDIR"}) {
        const QString v = qEnvironmentVariable(variable).trimmed();
        if (!v.isEmpty())
            return QDir::cleanPath(v);
    }
    return QStringLiteral("/tmp");
}
