#pragma once

#include <QString>

#include <optional>

// The parameter string of a transfer, as the program hands it over on standard input:
// DOWNLOAD=SI|NO;SERVER=host[:port];USUARIO=...;PASSWORD=...;ARCHIVO=...;DIRWEB=...;DIRDESTINO=...;
// and, optionally, SOBRESCRIBIR=SI|NO (NO when missing).
struct ParametrosFtp {
    bool descarga = false;
    bool sobrescribir = false;   // an upload may replace a remote file of its name
    QString servidor;      // host or host:port, checked
    QString usuario;
    QString clave;
    QString archivo;       // a plain file name, checked
    QString carpetaWeb;    // remote folder: plain segments joined by "/", may be empty
    QString carpetaLocal;  // local folder, without trailing "/"
};

// Parses and checks the string. On a refusal `error` says why (never quoting the password).
std::optional<ParametrosFtp> LeerParametros(const QString& texto, QString& error);


// Remote folder: segments that are plain names, joined by "/" ("" is the log-in folder).
bool EsCarpetaRemota(const QString& carpeta);
