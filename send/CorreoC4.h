#pragma once

#include <QByteArray>
#include <QDateTime>
#include <QString>
#include <QStringList>

// What the e-mail form does once it has an address: the mail file cfgMail.txt, the mail
// sender started on it, and a copy of the archive kept under the program folder. The form
// (frmMailC4) and an unattended send share it.

struct DatosCorreo {
    QString destinatario;
    QString asunto;
    QString mensaje;   // lines as the box holds them ("\n" between them)
    QString archivo;   // full path of the archive to attach and keep
};

// cfgMail.txt: DESTINATARIO=, ASUNTO=, MENSAJE= and ARCHIVO= lines in Windows-1252, each ended
// by CR LF. The message keeps the layout the sender reads: each of its line breaks is written as
// the Windows box held it, CR LF, with "MENSAJE=" after the CR, so every later line is
// "MENSAJE=", a bare line feed and its text.
QByteArray ContenidoCfgMail(const DatosCorreo& datos);

// The mail sender's argument vector: {<herramientas>/plumaro, <carpeta>/cfgMail.txt, ";" + marca},
// the tools folder being the program folder unless given. No shell reads it, so a folder
// holding blanks or ";" stays one argument.
QStringList OrdenRemitente(const QString& carpetaPrograma, const QString& marca,
                           const QString& carpetaHerramientas = {});

// The folder that keeps the archive of a mail sent at `momento`:
// <carpeta>/E-MAILS/ENVIOS/<dd-MM-yyyy>/<HH.mm.ss>.
QString CarpetaCopiaCorreo(const QString& carpetaPrograma, const QDateTime& momento);

// What became of a mail: accepted by the SMTP server (the mail sender said so), or why not.
struct ResultadoCorreo {
    bool aceptado = false;
    QString motivo;
    QString destinatario;   // the address the mail went to ("" when there was none)
};

// How long the mail sender is waited for; then it is ended and the mail counts as not sent.
inline constexpr int kEsperaRemitenteMs = 150000;

// Writes cfgMail.txt whole into the program folder, runs the sender on it when the write
// succeeded and waits for its end (kEsperaRemitenteMs at most, the windows kept alive), makes
// the store folders and copies the archive there (nothing when the archive is missing). Each
// step that fails is shown once ("Aviso al Usuario", critical, the path or address and the
// reason; in an unattended run the error log and standard error) and the others still run
// where they can. Accepted only when the sender ended reporting the message taken.
ResultadoCorreo EnviarCorreo(const DatosCorreo& datos, const QDateTime& momento = QDateTime::currentDateTime());

// The mail of an unattended send: to the address of C4_MAIL with no subject or message. With
// no address nothing is sent, and that is told like any failed mail, naming the archive.
ResultadoCorreo CorreoDesatendido(const QString& archivo);
