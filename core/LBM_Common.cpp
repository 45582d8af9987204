/*
 * Reads and appends the connection registry file, and splits a stored server field into host,
 * instance and port. The three namespace globals are shared state. SepararServidor writes
 * PuertoServidor, and through FijarPrefijoServidor it writes PrefijoServidor. CampoServidor
 * appends that same port, so a newly built field carries whatever port the last split left.
 * RutaBasesActual resolves RutaBases once and later calls reuse it. EjecutarCmdRegDB stands apart:
 * its answer says only whether a command could be started.
 */
#include "LBM_Common.h"

#include "ArchivosTexto.h"
#include "Carpetas.h"
#include "Cifrado.h"
#include "LineaSesion.h"
#include "Proceso.h"
#include "RutinasComunes.h"

#include <QProcess>

namespace LBM_Common {

QString RutaBases;
QString PuertoServidor;
QString PrefijoServidor;

QString RutaBasesActual()
{
    // A path made only of blanks counts as unset; once resolved, the stored path is kept until
    // RutaBases is set again.
    if (RutaBases.trimmed().isEmpty())
        RutaBases = ResolverArchivo(CarpetaPrograma(), QStringLiteral("BASES.TXT"));
    return RutaBases;
}

QString CampoServidor(const QString& servidor, const QString& instancia, bool esOracle)
{
    // Example: server " SRV ", instance "INST", PuertoServidor "1500" and Oracle give
    // "#SRV/INST:1500".
    QString campo = (esOracle ? QStringLiteral("#") : QString()) + servidor.trimmed();
    if (!instancia.trimmed().isEmpty())
        campo += QLatin1Char('/') + instancia + QLatin1Char(':') + PuertoServidor;
    else if (!PuertoServidor.isEmpty())
        campo += QLatin1Char(':') + PuertoServidor;
    return campo;
}

Valor AgregarBase(const QString& nombre, const QString& base, const QString& usuario, const QString& clave,
                  const QString& servidor, const QString& instancia, bool esOracle)
{
    const QString linea = QStringList{nombre.trimmed(), base.trimmed(), usuario.trimmed(), Cifrar(clave).trimmed(),
                                      CampoServidor(servidor, instancia, esOracle)}
                              .join(QLatin1Char(','));
    // The line is appended, never rewritten, so registering a key twice leaves both lines and
    // BuscarBase finds the first.
    EscribirLineas(RutaBasesActual(), {linea}, ModoEscritura::Anexar);
    return {};
}

void BuscarBase(const QString& nombre, QString& nombreLeido, QString& base, QString& usuario, QString& clave,
                QString& servidor, QString& ruta)
{
    // The caller's blank ruta is overwritten, so the caller learns which file was searched.
    if (ruta.trimmed().isEmpty())
        ruta = RutaBasesActual();
    if (!ExisteArchivo(ruta))
        return;
    const QString buscado = nombre.trimmed();
    // Lines are scanned in file order and the first matching key returns at once.
    for (const QString& linea : LeerLineas(RutaArchivoExistente(ruta))) {
        const QStringList campos = linea.split(QLatin1Char(','));
        if (campos.size() != 5 || campos[0].trimmed().compare(buscado, Qt::CaseInsensitive) != 0)
            continue;
        nombreLeido = campos[0].trimmed();
        base = campos[1].trimmed();
        usuario = campos[2].trimmed();
        clave = campos[3].trimmed();
        servidor = campos[4].trimmed();
        return;
    }
    nombreLeido.clear();
    base.clear();
    usuario.clear();
    clave.clear();
    servidor.clear();
}

QString SepararServidor(QString& servidor, const QString& base)
{
    // The embedded database's folder is no "host/instance:port": its "/" and ":" are the path's.
    if (EsServidorEmbebido(servidor))
        return servidor;
    // The port is set before the "/" check, so every non-embedded call replaces PuertoServidor,
    // even one that returns the server unchanged.
    const qsizetype dosPuntos = servidor.indexOf(QLatin1Char(':'));
    if (dosPuntos < 0) {
        PuertoServidor = QStringLiteral("1433");
    } else {
        // A second ":" ends the port: "A:1:2" is port 1.
        const qsizetype segundo = servidor.indexOf(QLatin1Char(':'), dosPuntos + 1);
        PuertoServidor = servidor.mid(dosPuntos + 1, segundo < 0 ? -1 : segundo - dosPuntos - 1);
    }
    const qsizetype barra = servidor.indexOf(QLatin1Char('/'));
    if (barra < 0)
        return servidor;
    // Example: "SRV/INST:1500" sets the port to "1500", keeps prefix "SRV", rewrites the caller's
    // server to "SRV/SRV" and returns "SRV". "SRV" alone sets the port to "1433" and comes back as
    // it is.
    const QString prefijo = servidor.left(barra);
    FijarPrefijoServidor(base, prefijo);
    servidor = prefijo + QLatin1Char('/') + prefijo;
    return prefijo;
}

void FijarPrefijoServidor(const QString&, const QString& prefijo)
{
    PrefijoServidor = prefijo;
}

bool EjecutarCmdRegDB(const QString& Archivo, QString* ErrDevuelto)
{
    // splitCommand honours quotes, so a quoted program path containing blanks stays one argument.
    const QStringList argumentos = QProcess::splitCommand(Archivo);
    // An empty command is never handed to proc::Ejecutar; it gets a result with errorInicio 2
    // instead.
    const proc::Resultado r = argumentos.isEmpty() ? proc::Resultado{.errorInicio = 2}
                                                   : proc::Ejecutar({.argumentos = argumentos});
    // Only the start is judged; the process's exit code plays no part in the answer.
    if (!r.Iniciado()) {
        if (ErrDevuelto)
            *ErrDevuelto = QStringLiteral("Error al ejecutar el comando");
        return false;
    }
    return true;
}

} // namespace LBM_Common
