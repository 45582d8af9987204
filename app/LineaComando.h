#pragma once

#include <QString>
#include <QStringList>

// The program's command line: --help (-h), --version, --tablas, --articulo with its --codigo and
// --lista, and the one start-up line, options before or after it.

// What the command line asks for.
enum class Pedido { Corrida, Ayuda, Version, Tablas, Articulo };

struct OrdenPrograma {
    Pedido pedido = Pedido::Corrida;
    // The start-up line (for --tablas also a connection string); empty when none was given. It
    // carries the password: never log or show it.
    QString linea;
    QStringList articulo;   // the arguments of --articulo but itself, for LeerOrdenArticulo
    // A wrong command line: the one line that says why (the run ends with status 2 before it
    // opens anything); empty when every argument was recognised.
    QString error;
};

// Reads the arguments after the program's name. Every argument is an option above, the value
// of --codigo or --lista, or the start-up line; an unknown option, a second start-up line, an
// option that belongs to another one or a missing value is an error. `programa` names the
// program in the error line.
OrdenPrograma LeerOrdenPrograma(const QStringList& argumentos, const QString& programa);

// The help text, naming the program as it was called (intercambio, corvexa4, ...).
QString TextoAyuda(const QString& programa);

// "<programa> <version> (commit <commit>)".
QString TextoVersionPrograma(const QString& programa);
