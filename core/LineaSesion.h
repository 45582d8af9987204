#pragma once

#include <QString>

#include <vector>

// The start-up line the suite's programs hand each other: "@Key=value;" pairs in any order and
// letter case, blanks allowed around keys and values, other text between pairs. It carries
// the password in plain text, as the peers expect; it is never logged or shown.

// The value of `clave` (e.g. "@Usuario") in the line, or nothing when the key is absent. A key
// counts only where optional blanks and "=" follow it, so "@Usuario" never matches the start
// of "@UsuarioLogeado"; the first such occurrence wins. The value runs from after the "=" to
// the next ";" (to the end of the line when none follows), surrounding blanks removed.
bool ValorLineaSesion(const QString& linea, const QString& clave, QString& valor);

// Where each value of `clave` stands in the line, as ValorLineaSesion finds it: from after the
// "=" to the next ";" (or the line's end), blanks included, every occurrence in order. One
// reading serves whoever must find a value, or leave it out of a text it keeps.
struct TramoLineaSesion {
    qsizetype desde = 0;
    qsizetype largo = 0;
};
std::vector<TramoLineaSesion> TramosLineaSesion(const QString& linea, const QString& clave);

// The eight keys the start-up reads, with the values of an absent key ("@Caja" gives "1").
struct DatosLineaSesion {
    QString parametroAdicional;   // "@ParametroAdicional"
    QString menu;                 // "@Menu"
    QString servidor;             // "@Server"
    QString base;                 // "@DbName"
    QString usuario;              // "@Usuario"
    QString clave;                // "@Password"
    QString usuarioLogeado;       // "@UsuarioLogeado"
    QString caja;                 // "@Caja"
};
DatosLineaSesion LeerLineaSesion(const QString& linea);

// A server name starting with "#" names an Oracle database: the "#" is dropped and, when the
// caller gave no connection string, it becomes the Oracle provider string built from the
// database, user and password of the line. A caller's string is left as it is.
void AplicarMarcaOracle(QString& servidor, QString& cadenaConexion, const QString& base,
                        const QString& usuario, const QString& clave);

// A server text that names the embedded database's folder ("sqlite:<folder>"), not a host: its
// ":" and "/" belong to the path, and it carries no port.
bool EsServidorEmbebido(const QString& servidor);

// Server name clean-up: the part after the first "/" when there is one, then the part before
// the first ":". A name starting with "sqlite:" names the embedded database's folder, not a
// host, and comes back unchanged.
QString LimpiarServidor(const QString& servidor);
