/*
 * Turns the semicolon-separated parameter string into a checked ParametrosFtp, or into nothing
 * with the reason in `error`. Each item must be a known key, matched in upper case, followed by
 * "=", and no key may appear twice. DOWNLOAD and SOBRESCRIBIR are then read as SI or NO and the
 * text values are copied. Finally the server, the log-in, the file name and the remote and local
 * folders are checked in that order, and the first failure decides the message.
 */
#include "Parametros.h"

#include "Carpetas.h"

#include <QMap>
#include <QRegularExpression>
#include <QStringList>

namespace {

bool EsServidor(const QString& servidor)
{
    static const QRegularExpression forma(QStringLiteral(
        R"(^(?:[A-Za-z0-9._-]+|\[[0-9A-Fa-f:.]+\])(?::([0-9]{1,5}))?$)"));
    const auto m = forma.match(servidor);
    if (!m.hasMatch())
        return false;
    // The port must lie in 1..65535, so "host:0" and "host:70000" are refused even though the
    // pattern takes them.
    if (m.hasCaptured(1)) {
        const int puerto = m.captured(1).toInt();
        return puerto >= 1 && puerto <= 65535;
    }
    return true;
}

} // namespace

bool EsCarpetaRemota(const QString& carpeta)
{
    return carpeta.isEmpty() || EsSubcarpetaSimple(carpeta);   // "" is the log-in folder
}

std::optional<ParametrosFtp> LeerParametros(const QString& texto, QString& error)
{
    static const QStringList claves = {
        QStringLiteral("DOWNLOAD"), QStringLiteral("SERVER"),  QStringLiteral("USUARIO"),
        QStringLiteral("PASSWORD"), QStringLiteral("ARCHIVO"), QStringLiteral("DIRWEB"),
        QStringLiteral("DIRDESTINO"), QStringLiteral("SOBRESCRIBIR")};

    QString linea = texto;
    while (linea.endsWith(QLatin1Char('\n')) || linea.endsWith(QLatin1Char('\r')))
        linea.chop(1);

    QMap<QString, QString> valores;
    for (const QString& elemento : linea.split(QLatin1Char(';'))) {
        // An empty item is skipped wherever it falls, so ";;" inside the string passes as well.
        if (elemento.isEmpty())
            continue;  // the closing ";"
        const qsizetype igual = elemento.indexOf(QLatin1Char('='));
        // An item with no "=", or with "=" as its first character, gets an empty key, which is
        // never in the list and is refused.
        const QString clave = igual > 0 ? elemento.left(igual).toUpper() : QString();
        if (!claves.contains(clave)) {
            // An item without a known key is most likely the tail of a value holding ";":
            // never echo it, it may hold some of the password.
            error = QStringLiteral("un elemento de la cadena de parametros no tiene una clave conocida");
            return std::nullopt;
        }
        if (valores.contains(clave)) {
            error = QStringLiteral("clave repetida: ") + clave;
            return std::nullopt;
        }
        // The value is everything after the first "=", so a value may hold "=" but not ";".
        valores.insert(clave, elemento.mid(igual + 1));
    }

    ParametrosFtp p;
    // A missing DOWNLOAD reads as empty and is refused; only SOBRESCRIBIR has a default.
    const QString direccion = valores.value(QStringLiteral("DOWNLOAD")).toUpper();
    if (direccion != QLatin1String("SI") && direccion != QLatin1String("NO")) {
        error = QStringLiteral("DOWNLOAD debe ser SI o NO");
        return std::nullopt;
    }
    p.descarga = direccion == QLatin1String("SI");
    // Optional: peers that never name it keep a remote file as it is.
    const QString sobrescribir = valores.value(QStringLiteral("SOBRESCRIBIR"), QStringLiteral("NO")).toUpper();
    if (sobrescribir != QLatin1String("SI") && sobrescribir != QLatin1String("NO")) {
        error = QStringLiteral("SOBRESCRIBIR debe ser SI o NO");
        return std::nullopt;
    }
    p.sobrescribir = sobrescribir == QLatin1String("SI");
    p.servidor = valores.value(QStringLiteral("SERVER"));
    p.usuario = valores.value(QStringLiteral("USUARIO"));
    p.clave = valores.value(QStringLiteral("PASSWORD"));
    p.archivo = valores.value(QStringLiteral("ARCHIVO"));
    p.carpetaWeb = valores.value(QStringLiteral("DIRWEB"));
    p.carpetaLocal = valores.value(QStringLiteral("DIRDESTINO"));
    // Trailing slashes are dropped, but a lone "/" is kept: "/srv/in//" becomes "/srv/in".
    while (p.carpetaLocal.size() > 1 && p.carpetaLocal.endsWith(QLatin1Char('/')))
        p.carpetaLocal.chop(1);

    if (!EsServidor(p.servidor))
        error = QStringLiteral("SERVER debe ser servidor o servidor:puerto");
    else if (TieneCaracterControl(p.usuario) || TieneCaracterControl(p.clave))
        error = QStringLiteral("caracteres de control en el usuario o la clave");
    else if (!EsNombreArchivoSimple(p.archivo))
        error = QStringLiteral("ARCHIVO no es un nombre de archivo simple: ") + p.archivo;
    else if (!EsCarpetaRemota(p.carpetaWeb))
        error = QStringLiteral("DIRWEB no es una carpeta remota simple: ") + p.carpetaWeb;
    else if (p.carpetaLocal.isEmpty())
        error = QStringLiteral("falta DIRDESTINO");
    if (!error.isEmpty())
        return std::nullopt;
    return p;
}
