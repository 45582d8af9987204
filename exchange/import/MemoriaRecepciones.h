#pragma once

#include <QString>

#include <optional>
#include <vector>

// What the head office knows of its senders and of the packages it received from them
// (QL_RECEPCIONES of the head office database, gDBPrincipal; schema/arriendos.sql). A sender is
// its route, "<branch>-<database>" as the request queue names it: two points of sale may share
// a database's name and each numbers its own packages. A package is its sender, its number and
// its content: the archive's name collides across times of day and across senders. Only
// committed rows count, whatever the connection reads otherwise; a database without the table,
// or a login that may not write it, fails with one line naming the script to run.

// Who sent a package. Where only its database is known (a package file received by hand from a
// database that no point of sale of V_TA_TPV has), the route is empty and the database stands
// for the sender, as it did before senders were known by route.
struct Remitente {
    QString ruta;   // "" when not known
    QString base;   // the database the package's CONTROL.DAT names
};

// The key a route or a database name is kept and compared by: a route's own (Ruta::Clave),
// blanks at the ends and letter case aside, on every engine.
QString ClaveRemitente(const QString& texto);

// A point of sale of V_TA_TPV.
struct PuntoDeVenta {
    QString codigo;
    QString ruta;          // SUCURSAL + "-" + DBNAME, as a request names it
    QString descripcion;
};
// The points of sale whose DBNAME is `base` (blanks at the ends and letter case aside), in the
// order of their codes.
std::vector<PuntoDeVenta> PuntosDeVentaDeBase(const QString& base);
// "0002-CAJA, 0003-CAJA"
QString NombresDePuntosDeVenta(const std::vector<PuntoDeVenta>& puntos);

// The SHA-256 of the file, in hexadecimal: what a package holds, whatever its name.
QString DigestoArchivo(const QString& ruta);

// The highest transmission number this head office received from `r`: the largest that its
// finished receptions recorded for that sender, a package without tables too; 0 when none. A
// branch's packages apply in the order it made them, across cycles and computers too: a
// package not above it is never applied. Receptions finished before senders were recorded
// count for a route only when its database is that of exactly one point of sale and that is
// the route's (for a sender known by its database alone, always), and only while the route has
// no numbered reception of its own.
qint64 UltimaTransmisionRecibida(const Remitente& r);

// The finished reception that received this very package (the same sender, the same number, or
// none declared, and the same content); "" when none did. Receptions finished before senders
// were recorded kept no content: one that counts for the sender as UltimaTransmisionRecibida
// counts it, whose log rows have this number and whose archive had the name of `archivo`, is
// taken for it (the number and the archive's name are all such a reception kept of its package).
QString RecepcionDelPaquete(const Remitente& r, std::optional<qint64> transmision, const QString& digesto,
                            const QString& archivo);

// A finished reception, as the head office remembers it.
struct PaqueteRecibido {
    QString recepcion;                   // its number (MV_TRANSMISIONES, TIPO 'E')
    Remitente remitente;
    std::optional<qint64> transmision;   // the number the package declares
    QString digesto;
    long solicitud = 0;                  // the request it answered; 0 by hand
    QString archivo;                     // the archive's name, without its folder
};
// The first finished reception that received a package of this content, from whatever sender;
// none when none did. A person receiving a file by hand may choose another sender than the one
// that sent it: the content alone tells that package.
std::optional<PaqueteRecibido> RecepcionDelContenido(const QString& digesto);

// Records it, on the caller's connection and in its transaction: the caller commits it with
// the reception's end, so that only a finished reception is remembered.
void AnotarRecepcion(const PaqueteRecibido& p);

// Whether a finished reception received request `solicitud` answered by the archive `archivo`.
bool SolicitudRecibida(long solicitud, const QString& archivo);
