#include "InfoSistema.h"

#include "Mensajes.h"

#include <QDesktopServices>
#include <QDir>
#include <QFileInfo>
#include <QUrl>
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

bool InfoSistema::AbrirDocumento(QWidget*, const QString&, const QString& documento, const QString&,
                                 const QString&, int) const
{
    if (documento.trimmed().isEmpty() || Mensajes::ModoActual() != Mensajes::Modo::Interactivo)
        return false;
    const QString d = documento.trimmed();
    // A path that exists is a file; anything else is an address ("www.x.com" gets http).
    QUrl url;
    if (QFileInfo::exists(d))
        url = QUrl::fromLocalFile(QFileInfo(d).absoluteFilePath());
    else
        url = QUrl::fromUserInput(d);
    return url.isValid() && QDesktopServices::openUrl(url);
}
