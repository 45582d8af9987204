#pragma once

#include "Carpetas.h"   // EsNombreArchivoSimple, EsSubcarpetaSimple

#include <QByteArray>
#include <QString>
#include <QStringList>

#include <functional>

// The FTP transfer of one package archive through the client "qlftp" of the program folder,
// and the server information of the information window.

// Moves `archivo` between the local folder (ending in "/") and Clientes/<FTP_CODIGOCTA>/<subcarpeta>
// of the transfer server (Clientes/<FTP_CODIGOCTA> with `sinSubcarpeta`), writing its progress in
// the notification pop-up. The FTP_* settings are read from the statistics database on every call;
// the parameter string, password included, reaches the client on its standard input only.
// True only when the client ended with status 0 and, for a download, the archive is then in the
// local folder and not empty. False on every other path: no client, no server configured (the
// "Falta configurar la carpeta FTP" box), a refused archive name or sub-folder (logged in QLERR.LOG,
// no process started), a client that could not be started or that failed. On a false, `motivo`
// (when given) says why in one line for the caller's log: for a failed client the server, the
// time-out and the client's own reason. The password is never part of it. An upload never
// replaces a file of its name on the server: it fails, with `ocupado` (when given) set, and the
// file there stays as it was.
bool TransferenciaFTP(bool subir, const QString& carpetaLocal, const QString& archivo, const QString& subcarpeta,
                      bool sinSubcarpeta = false, QString* motivo = nullptr, bool* ocupado = nullptr);

// The client's exit status for an upload that found a file of its name on the server.
inline constexpr int kQlftpNombreOcupado = 8;

// The pop-up's LblInfo: line 1, then CR LF and line 2 when it is not empty, then CR LF and line 3
// when it is not empty. Neither shows nor places the pop-up.
void MostrarInfo(const QString& linea1, const QString& linea2, const QString& linea3);

// The business server's version, edition and machine name, and the database's size as the server
// words it ("12.50 MB"). Only SQL Server answers; on any other database, a closed connection or
// an error, the outputs keep what the caller passed.
void DatosServidor(QString& version, QString& edicion, QString& maquina);
void TamanoBase(QString& tamano);

// The parameter string of the client: DOWNLOAD=SI|NO;SERVER=..;USUARIO=..;PASSWORD=..;ARCHIVO=..;
// DIRWEB=..;DIRDESTINO=..; with every value as given. SOBRESCRIBIR is left out: the client then
// replaces no remote file.
QString ParametrosFTP(bool descarga, const QString& servidor, const QString& usuario, const QString& clave,
                      const QString& archivo, const QString& carpetaWeb, const QString& carpetaLocal);


// How the client is started and waited for: (command, standard input, message, exit status) as
// EjecutarYEsperar takes them; when the client ran and failed, the message is the last line it
// wrote on its standard error. Replaceable, so that a caller's tests can script the transfer.
using ArranqueClienteFtp =
    std::function<bool(const QStringList& orden, const QByteArray& entrada, QString& mensaje, int* codigoSalida)>;
extern ArranqueClienteFtp gArranqueClienteFtp;
