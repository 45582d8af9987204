#pragma once

#include "Valor.h"

#include <QString>
#include <QStringList>

// The registered connections of BASES.TXT in the program folder: one line each, five fields
// joined by "," (key, database, user, enciphered password, server), Windows-1252, CR LF,
// only ever appended. The connection dialog writes them; the receiving window's company switch
// reads them with BuscarBase and SepararServidor.
namespace LBM_Common {

extern QString RutaBases;         // full path of BASES.TXT; blank: found in the program folder
extern QString PuertoServidor;    // the port of the last SepararServidor; "" at start
extern QString PrefijoServidor;   // the prefix kept by FijarPrefijoServidor

// RutaBases, made from the program folder when blank (the name matched without regard to
// letter case).
QString RutaBasesActual();

// The server field: ["#"] + server + "/" + instance + ":" + port, or ":" + port when only the
// port value is set, or nothing more.
QString CampoServidor(const QString& servidor, const QString& instancia, bool esOracle);

// Appends one registered connection; the password is enciphered. Creates the file when
// missing. Returns Empty.
Valor AgregarBase(const QString& nombre, const QString& base, const QString& usuario, const QString& clave,
                  const QString& servidor, const QString& instancia, bool esOracle);

// The registered connection whose key equals `nombre` (trimmed, letter case ignored): its five
// fields trimmed, the password still enciphered. Lines that do not split into exactly five
// parts take no part. A missing file leaves the outputs as they were; no match empties them.
// A blank `ruta` becomes RutaBasesActual().
void BuscarBase(const QString& nombre, QString& nombreLeido, QString& base, QString& usuario, QString& clave,
                QString& servidor, QString& ruta);

// Sets PuertoServidor from the text after the first ":" (up to a second one), "1433" without
// one. A server "prefix/instance" becomes "prefix/prefix" and the prefix is returned; any other
// server is returned as it is. A server beginning with "sqlite:" names a folder: it is returned
// as it is and the port is left alone. `base` is not used.
QString SepararServidor(QString& servidor, const QString& base);

void FijarPrefijoServidor(const QString& base, const QString& prefijo);

// Runs a command (program and arguments split as a shell would, but without one) and waits
// for it with window events running. False with "Error al ejecutar el comando" when it could
// not be started.
bool EjecutarCmdRegDB(const QString& Archivo, QString* ErrDevuelto = nullptr);

} // namespace LBM_Common
