/*
 * Turns the mail file's bytes into an ArchivoCorreo: DeCp1252 decodes them, the text is split into
 * lines with any CR dropped, and each line is tried against the four keys in turn,
 * case-insensitively. A flag remembers whether the last key line was MENSAJE=, so lines without a
 * key extend the message only there and are dropped anywhere else. A repeated single-value key
 * keeps its last value.
 */
#include "ArchivoCorreo.h"

#include "ArchivosTexto.h"

namespace {

bool Clave(const QString& linea, const char* clave, QString& valor)
{
    const QLatin1String k(clave);
    if (!linea.startsWith(k, Qt::CaseInsensitive))
        return false;
    valor = linea.mid(k.size());
    return true;
}

} // namespace

ArchivoCorreo LeerArchivoCorreo(const QByteArray& contenido)
{
    ArchivoCorreo correo;
    QStringList lineas = DeCp1252(contenido).split(QLatin1Char('\n'));
    if (!lineas.isEmpty() && lineas.last().isEmpty())
        lineas.removeLast();  // after the last line end
    bool enMensaje = false;
    for (QString linea : lineas) {
        if (linea.endsWith(QLatin1Char('\r')))
            linea.chop(1);
        QString valor;
        if (Clave(linea, "MENSAJE=", valor)) {
            correo.mensaje.append(valor);
            enMensaje = true;
        } else if (Clave(linea, "DESTINATARIO=", valor)) {
            correo.destinatario = valor.trimmed();
            enMensaje = false;
        } else if (Clave(linea, "ASUNTO=", valor)) {
            correo.asunto = valor;
            enMensaje = false;
        } else if (Clave(linea, "ARCHIVO=", valor)) {
            correo.archivo = valor.trimmed();
            enMensaje = false;
        } else if (enMensaje) {
            // "MENSAJE=", then "Hola" on the next line, gives the one message line "Hola" rather
            // than an empty line followed by "Hola".
            if (correo.mensaje.last().isEmpty())
                correo.mensaje.last() = linea;
            else
                correo.mensaje.append(linea);
        }
    }
    return correo;
}
