#include "MemoriaRecepciones.h"

#include "Carpetas.h"
#include "Connection.h"
#include "DB_Dll.h"
#include "ErrorSistema.h"
#include "ErrorVB.h"
#include "Ruta.h"
#include "TablasPropias.h"
#include "Utilidades.h"
#include "Valor.h"
#include "ValoresGlobales.h"

#include <QCryptographicHash>
#include <QFile>

#include <algorithm>

namespace {

const QString kTabla = QStringLiteral("QL_RECEPCIONES");

ado::Recordset Leer(const QString& sql, const std::vector<Valor>& valores)
{
    return EjecutarEnTablaPropia(gDBPrincipal->gCnn, kTabla, sql, valores);
}

// The first column of the first row; Empty when there is none.
Valor Primero(const QString& sql, const std::vector<Valor>& valores)
{
    ado::Recordset rs = Leer(sql, valores);
    return rs.EOF_() ? Valor() : rs.Fields(0).Value();
}

Valor TextoONulo(const QString& texto)
{
    return texto.isEmpty() ? Valor::Nulo() : Valor(texto);
}

bool SinRuta(const Remitente& r)
{
    return ClaveRemitente(r.ruta).isEmpty();
}

// Which rows of the table are the sender's: by route, or by database for a sender known by it alone.
QString CondicionRemitente(const Remitente& r, std::vector<Valor>& valores)
{
    if (SinRuta(r)) {
        valores.push_back(Valor(ClaveRemitente(r.base)));
        return QStringLiteral("RUTA IS NULL AND BASE = ?");
    }
    valores.push_back(Valor(ClaveRemitente(r.ruta)));
    return QStringLiteral("RUTA = ?");
}

// The highest number received from the database `base` by receptions that carry no route: those
// recorded without one, and those finished before senders were recorded (by their log rows,
// which a package without tables does not leave).
qint64 UltimaSinRuta(const QString& base)
{
    qint64 ultima = 0;
    const Valor propias = Primero(QStringLiteral("SELECT MAX(TRANSMISION) FROM QL_RECEPCIONES WHERE RUTA IS NULL AND BASE = ?"),
                                  {Valor(ClaveRemitente(base))});
    if (!propias.EsNuloOVacio())
        ultima = propias.Entero();
    // Grouped by origin and compared here: the database may compare texts with regard to letter case.
    ado::Recordset rs = Leer(
        QStringLiteral("SELECT R.DBORIGEN, MAX(L.NRO) AS ULTIMA FROM MV_TRANSMISIONESLOG L INNER JOIN MV_TRANSMISIONES R ON "
                       "R.TRANSMISION = L.NRORECEP WHERE L.TIPO = 'R' AND R.TIPO = 'E' AND (R.ANULADO = 0 OR R.ANULADO IS NULL) "
                       "AND R.FECHAFIN IS NOT NULL AND NOT EXISTS (SELECT 1 FROM QL_RECEPCIONES Q WHERE Q.RECEPCION = "
                       "R.TRANSMISION) GROUP BY R.DBORIGEN"),
        {});
    for (; !rs.EOF_(); rs.MoveNext()) {
        const Valor numero = rs.Fields("ULTIMA").Value();
        if (!numero.EsNuloOVacio() && ClaveRemitente(gUtil->NuloATexto(rs.Fields("DBORIGEN").Value())) == ClaveRemitente(base))
            ultima = std::max(ultima, qint64(numero.Entero()));
    }
    return ultima;
}

// The receptions without a route are a route's when its database is that of exactly one point
// of sale, and that one is the route: otherwise they may be any of several senders'.
bool CuentanLasSinRuta(const Remitente& r)
{
    if (SinRuta(r))
        return true;
    const std::vector<PuntoDeVenta> puntos = PuntosDeVentaDeBase(r.base);
    return puntos.size() == 1 && ClaveRemitente(puntos.front().ruta) == ClaveRemitente(r.ruta);
}

// Whether the route `r` has a reception recorded under this version; a sender known by its
// database alone has none of its own.
bool TieneRecepcionPropia(const Remitente& r)
{
    return !SinRuta(r) &&
           !Primero(QStringLiteral("SELECT MAX(TRANSMISION) FROM QL_RECEPCIONES WHERE RUTA = ?"), {Valor(ClaveRemitente(r.ruta))})
                .EsNuloOVacio();
}

// The reception finished before senders were recorded that received number `transmision` of
// the database `base` in an archive named `archivo`; "" when none did. Those receptions kept no
// content, only what their header and log rows say: the database, the number of each log row
// and where the archive was (UBICACION_ARCHIVO), whose name, with the number and the database,
// is how they themselves told the very package received again.
QString RecepcionAnteriorAlRegistro(const QString& base, qint64 transmision, const QString& archivo)
{
    const QString nombre = NombreEnRuta(archivo);
    if (nombre.isEmpty())
        return {};
    // The origin and the name are compared here: the database may compare texts with regard to letter case.
    ado::Recordset rs = Leer(
        QStringLiteral("SELECT R.TRANSMISION, R.UBICACION_ARCHIVO, R.DBORIGEN FROM MV_TRANSMISIONES R WHERE R.TIPO = 'E' AND "
                       "(R.ANULADO = 0 OR R.ANULADO IS NULL) AND R.FECHAFIN IS NOT NULL AND NOT EXISTS (SELECT 1 FROM "
                       "QL_RECEPCIONES Q WHERE Q.RECEPCION = R.TRANSMISION) AND R.TRANSMISION IN (SELECT L.NRORECEP FROM "
                       "MV_TRANSMISIONESLOG L WHERE L.NRO = ? AND L.TIPO = 'R') ORDER BY R.TRANSMISION"),
        {Valor(transmision)});
    for (; !rs.EOF_(); rs.MoveNext())
        if (ClaveRemitente(gUtil->NuloATexto(rs.Fields("DBORIGEN").Value())) == ClaveRemitente(base) &&
            NombreEnRuta(gUtil->NuloATexto(rs.Fields("UBICACION_ARCHIVO").Value())).compare(nombre, Qt::CaseInsensitive) == 0)
            return gUtil->NuloATexto(rs.Fields("TRANSMISION").Value()).trimmed();
    return {};
}

} // namespace

QString ClaveRemitente(const QString& texto)
{
    return Ruta::Clave(texto);
}

std::vector<PuntoDeVenta> PuntosDeVentaDeBase(const QString& base)
{
    std::vector<PuntoDeVenta> puntos;
    if (ClaveRemitente(base).isEmpty())
        return puntos;
    // Compared here, as routes are: the database may compare texts with regard to letter case.
    ado::Recordset rs =
        gDBPrincipal->gCnn.Execute(QStringLiteral("SELECT CODIGO, SUCURSAL, DBNAME, DESCRIPCION FROM V_TA_TPV ORDER BY CODIGO"));
    for (; !rs.EOF_(); rs.MoveNext()) {
        const auto campo = [&](const char* c) { return gUtil->NuloATexto(rs.Fields(c).Value()); };
        if (ClaveRemitente(campo("DBNAME")) == ClaveRemitente(base))
            puntos.push_back({campo("CODIGO"), Ruta::De(campo("SUCURSAL"), campo("DBNAME")), campo("DESCRIPCION")});
    }
    return puntos;
}

QString NombresDePuntosDeVenta(const std::vector<PuntoDeVenta>& puntos)
{
    QStringList rutas;
    for (const PuntoDeVenta& p : puntos)
        rutas << p.ruta.trimmed();
    return rutas.join(QStringLiteral(", "));
}

QString DigestoArchivo(const QString& ruta)
{
    QFile archivo(ruta);
    QCryptographicHash digesto(QCryptographicHash::Sha256);
    if (!archivo.open(QIODevice::ReadOnly) || !digesto.addData(&archivo) || archivo.error() != QFileDevice::NoError)
        throw ErrorVB(75, QStringLiteral("No se pudo leer el paquete ") + ruta + QStringLiteral(": ") + TextoErrorArchivo(archivo));
    return QString::fromLatin1(digesto.result().toHex());
}

qint64 UltimaTransmisionRecibida(const Remitente& r)
{
    const ado::Connection::LecturaConfirmada confirmada(gDBPrincipal->gCnn);
    if (!SinRuta(r)) {
        // One indexed read, whatever the history: the route's own receptions.
        const Valor propia = Primero(QStringLiteral("SELECT MAX(TRANSMISION) FROM QL_RECEPCIONES WHERE RUTA = ?"),
                                     {Valor(ClaveRemitente(r.ruta))});
        if (!propia.EsNuloOVacio())
            return propia.Entero();
    }
    return CuentanLasSinRuta(r) ? UltimaSinRuta(r.base) : 0;
}

QString RecepcionDelPaquete(const Remitente& r, std::optional<qint64> transmision, const QString& digesto,
                            const QString& archivo)
{
    const ado::Connection::LecturaConfirmada confirmada(gDBPrincipal->gCnn);
    std::vector<Valor> valores{Valor(digesto)};
    const QString sql = QStringLiteral("SELECT RECEPCION FROM QL_RECEPCIONES WHERE DIGESTO = ? AND ") +
                        (transmision ? QStringLiteral("TRANSMISION = %1").arg(*transmision) : QStringLiteral("TRANSMISION IS NULL")) +
                        QStringLiteral(" AND ") + CondicionRemitente(r, valores) + QStringLiteral(" ORDER BY RECEPCION");
    const Valor recepcion = Primero(sql, valores);
    if (!recepcion.EsNuloOVacio())
        return gUtil->NuloATexto(recepcion).trimmed();
    // The receptions that count for the route by the upgrade rule, as UltimaTransmisionRecibida counts them.
    if (!transmision || TieneRecepcionPropia(r) || !CuentanLasSinRuta(r))
        return {};
    return RecepcionAnteriorAlRegistro(r.base, *transmision, archivo);
}

std::optional<PaqueteRecibido> RecepcionDelContenido(const QString& digesto)
{
    const ado::Connection::LecturaConfirmada confirmada(gDBPrincipal->gCnn);
    ado::Recordset rs = Leer(QStringLiteral("SELECT RECEPCION, RUTA, BASE, TRANSMISION FROM QL_RECEPCIONES WHERE DIGESTO = ? "
                                            "ORDER BY RECEPCION"),
                             {Valor(digesto)});
    if (rs.EOF_())
        return std::nullopt;
    const auto texto = [&](const char* c) { return gUtil->NuloATexto(rs.Fields(c).Value()).trimmed(); };
    PaqueteRecibido p;
    p.recepcion = texto("RECEPCION");
    p.remitente = Remitente{texto("RUTA"), texto("BASE")};
    if (const Valor n = rs.Fields("TRANSMISION").Value(); !n.EsNuloOVacio())
        p.transmision = qint64(n.Entero());
    p.digesto = digesto;
    return p;
}

void AnotarRecepcion(const PaqueteRecibido& p)
{
    EjecutarEnTablaPropia(
        gDBPrincipal->gCnn, kTabla,
        QStringLiteral("INSERT INTO QL_RECEPCIONES (RECEPCION, RUTA, BASE, TRANSMISION, DIGESTO, SOLICITUD, ARCHIVO) VALUES "
                       "(?, ?, ?, ?, ?, ?, ?)"),
        {Valor(p.recepcion.toLongLong()), TextoONulo(ClaveRemitente(p.remitente.ruta)),
         TextoONulo(ClaveRemitente(p.remitente.base)), p.transmision ? Valor(*p.transmision) : Valor::Nulo(),
         Valor(p.digesto), p.solicitud > 0 ? Valor(qint64(p.solicitud)) : Valor::Nulo(),
         TextoONulo(NombreEnRuta(p.archivo).left(255))});
}

bool SolicitudRecibida(long solicitud, const QString& archivo)
{
    const ado::Connection::LecturaConfirmada confirmada(gDBPrincipal->gCnn);
    ado::Recordset rs = Leer(QStringLiteral("SELECT ARCHIVO FROM QL_RECEPCIONES WHERE SOLICITUD = ?"), {Valor(qint64(solicitud))});
    for (; !rs.EOF_(); rs.MoveNext())
        if (NombreEnRuta(gUtil->NuloATexto(rs.Fields(0).Value())).compare(NombreEnRuta(archivo), Qt::CaseInsensitive) == 0)
            return true;
    return false;
}
