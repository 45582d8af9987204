#pragma once

#include <QByteArray>
#include <QString>
#include <QStringList>

// The mail file cfgMail.txt as the e-mail form writes it (Windows-1252, CR LF or LF):
// DESTINATARIO=, ASUNTO=, one MENSAJE= per message line, ARCHIVO=.
struct ArchivoCorreo {
    QString destinatario;
    QString asunto;
    QStringList mensaje;   // the message lines
    QString archivo;       // path of the attachment
};

// Reads the file's bytes. The form writes a message line after the first as "MENSAJE=", a bare
// line feed and the text, so a line without a key continues the message: it fills the last
// message line when that one is still empty, else it is a message line of its own.
ArchivoCorreo LeerArchivoCorreo(const QByteArray& contenido);
