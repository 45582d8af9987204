/*
 * Finds "@Key=value" pairs in the start-up line, reads the eight start-up keys and handles
 * server-name markers. TramosLineaSesion does all the scanning. ValorLineaSesion, and through it
 * LeerLineaSesion, keeps only the first span of each key, trimmed.
 */
#include "LineaSesion.h"

#include "Sentencias.h"

std::vector<TramoLineaSesion> TramosLineaSesion(const QString& linea, const QString& clave)
{
    std::vector<TramoLineaSesion> tramos;
    // An empty key would match at every position, so it yields no spans.
    if (clave.isEmpty())
        return tramos;
    for (qsizetype desde = 0;;) {
        const qsizetype p = linea.indexOf(clave, desde, Qt::CaseInsensitive);
        if (p < 0)
            return tramos;
        qsizetype q = p + clave.size();
        while (q < linea.size() && linea.at(q).isSpace())
            ++q;
        // Example: key "@Usuario" in "@UsuarioLogeado=x; @Usuario = y;" first hits at 0, but "L"
        // follows, so the search restarts at 1. The hit at 19 has " =" after it, which gives the
        // span from 29 of length 2, " y".
        if (q < linea.size() && linea.at(q) == QLatin1Char('=')) {
            const qsizetype fin = linea.indexOf(QLatin1Char(';'), q);
            tramos.push_back({q + 1, (fin < 0 ? linea.size() : fin) - q - 1});
            // The next search starts at the ";", so text inside a value is never taken for a key.
            desde = fin < 0 ? linea.size() : fin;
        } else {
            desde = p + 1;
        }
    }
}

bool ValorLineaSesion(const QString& linea, const QString& clave, QString& valor)
{
    const std::vector<TramoLineaSesion> tramos = TramosLineaSesion(linea, clave);
    if (tramos.empty())
        return false;
    valor = linea.mid(tramos.front().desde, tramos.front().largo).trimmed();
    return true;
}

DatosLineaSesion LeerLineaSesion(const QString& linea)
{
    DatosLineaSesion d;
    ValorLineaSesion(linea, QStringLiteral("@ParametroAdicional"), d.parametroAdicional);
    ValorLineaSesion(linea, QStringLiteral("@Menu"), d.menu);
    ValorLineaSesion(linea, QStringLiteral("@Server"), d.servidor);
    ValorLineaSesion(linea, QStringLiteral("@DbName"), d.base);
    ValorLineaSesion(linea, QStringLiteral("@Usuario"), d.usuario);
    ValorLineaSesion(linea, QStringLiteral("@Password"), d.clave);
    ValorLineaSesion(linea, QStringLiteral("@UsuarioLogeado"), d.usuarioLogeado);
    // Only an absent key gives "1"; "@Caja=;" yields an empty caja.
    if (!ValorLineaSesion(linea, QStringLiteral("@Caja"), d.caja))
        d.caja = QStringLiteral("1");
    return d;
}

void AplicarMarcaOracle(QString& servidor, QString& cadenaConexion, const QString& base,
                        const QString& usuario, const QString& clave)
{
    if (!servidor.startsWith(QLatin1Char('#')))
        return;
    servidor.remove(0, 1);
    if (cadenaConexion.isEmpty())
        cadenaConexion = CadenaOracle(base, usuario, clave);
}

bool EsServidorEmbebido(const QString& servidor)
{
    // Leading blanks and any letter case still count, as in " SQLite:data".
    return servidor.trimmed().startsWith(QLatin1String("sqlite:"), Qt::CaseInsensitive);
}

QString LimpiarServidor(const QString& servidor)
{
    if (EsServidorEmbebido(servidor))
        return servidor;
    QString limpio = servidor;
    const qsizetype barra = limpio.indexOf(QLatin1Char('/'));
    // Example: "HOST/INST:1433" becomes "INST" and then stays "INST".
    if (barra >= 0)
        limpio = limpio.mid(barra + 1);
    const qsizetype dosPuntos = limpio.indexOf(QLatin1Char(':'));
    if (dosPuntos >= 0)
        limpio = limpio.left(dosPuntos);
    return limpio;
}
