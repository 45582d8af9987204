#include "OrdenSucursal.h"

#include "Conexiones.h"

#include "DB_Dll.h"
#include "MemoriaRecepciones.h"
#include "ErrorVB.h"
#include "RutinasComunes.h"
#include "Ruta.h"
#include "TablasPropias.h"
#include "Utilidades.h"
#include "Valor.h"

#include <QDateTime>

#include <algorithm>

OrdenSucursal OrdenDeSucursal(const std::vector<PaqueteDeSucursal>& paquetes, const std::vector<long>& noLeidas)
{
    OrdenSucursal orden;
    for (const PaqueteDeSucursal& p : paquetes)
        if (!p.leido && (orden.retenidaPor == 0 || p.solicitud < orden.retenidaPor))
            orden.retenidaPor = p.solicitud;
    if (orden.retenidaPor == 0 && !noLeidas.empty())
        orden.retenidaPor = *std::min_element(noLeidas.begin(), noLeidas.end());
    if (orden.retenidaPor != 0)
        return orden;
    std::vector<PaqueteDeSucursal> leidos = paquetes;
    std::stable_sort(leidos.begin(), leidos.end(), [](const PaqueteDeSucursal& a, const PaqueteDeSucursal& b) {
        return a.transmision != b.transmision ? a.transmision < b.transmision : a.solicitud < b.solicitud;
    });
    for (const PaqueteDeSucursal& p : leidos)
        orden.recibir.push_back(p.solicitud);
    return orden;
}

namespace {

const QString kTabla = QStringLiteral("QL_SOLICITUDES_NO_LEIDAS");

ado::Recordset Ejecutar(const QString& sql, const std::vector<Valor>& valores)
{
    return EjecutarEnTablaPropia(gDBPrincipal->gCnn, kTabla, sql, valores);
}

} // namespace

void AnotarNoLeida(long solicitud, const QString& ruta, const QString& archivo, const QString& motivo)
{
    // A reason longer than the column keeps its beginning, which says what happened.
    ReemplazarFila(gDBPrincipal->gCnn, kTabla, QStringLiteral("SOLICITUD"), Valor(qint64(solicitud)),
                   {QStringLiteral("SOLICITUD"), QStringLiteral("RUTA"), QStringLiteral("ARCHIVO"), QStringLiteral("MOTIVO"),
                    QStringLiteral("FECHA")},
                   {Valor(qint64(solicitud)), Valor(ruta.trimmed()), Valor(archivo.trimmed()), Valor(motivo.left(1000)),
                    Valor(QDateTime::currentDateTime())});
}

void OlvidarNoLeida(long solicitud)
{
    Ejecutar(QStringLiteral("DELETE FROM QL_SOLICITUDES_NO_LEIDAS WHERE SOLICITUD = ?"), {Valor(qint64(solicitud))});
}

NoLeidas RevisarNoLeidas(const QString& ruta, const std::vector<long>& leidas, const std::vector<long>& listadas)
{
    std::vector<NoLeida> anotadas;
    {
        // Only what another run committed counts: a record rolled back never holds anyone.
        const ado::Connection::LecturaConfirmada confirmada(gDBPrincipal->gCnn);
        // The branch's records are told apart here, by the route's key: the database may compare
        // texts with regard to letter case, and a record keeps the route as its request spelt it.
        ado::Recordset rs =
            Ejecutar(QStringLiteral("SELECT SOLICITUD, RUTA, ARCHIVO, MOTIVO FROM QL_SOLICITUDES_NO_LEIDAS ORDER BY SOLICITUD"), {});
        for (; !rs.EOF_(); rs.MoveNext()) {
            NoLeida n{long(rs.Fields(0).Value().Entero()), gUtil->NuloATexto(rs.Fields(1).Value()),
                      gUtil->NuloATexto(rs.Fields(2).Value()), gUtil->NuloATexto(rs.Fields(3).Value())};
            if (ruta.isEmpty() || Ruta::Misma(n.ruta, ruta))
                anotadas.push_back(std::move(n));
        }
    }
    const auto en = [](const std::vector<long>& ids, long id) { return std::find(ids.begin(), ids.end(), id) != ids.end(); };
    NoLeidas r;
    for (NoLeida& n : anotadas) {
        if (en(leidas, n.solicitud)) {
            OlvidarNoLeida(n.solicitud);
            continue;
        }
        if (en(listadas, n.solicitud))
            continue;
        const SolicitudLeida ahora = SolicitudActual(n.solicitud);
        if (ahora.pendiente) {
            r.abiertas.push_back(std::move(n));
            continue;
        }
        // Closed on a package this head office received (the branch answered it again and a
        // run received the answer, ending before it forgot the record): nothing is missing.
        if (ahora.existe && !ahora.archivo.isEmpty() && SolicitudRecibida(n.solicitud, ahora.archivo)) {
            OlvidarNoLeida(n.solicitud);
            continue;
        }
        n.existe = ahora.existe;
        r.perdidas.push_back(std::move(n));
    }
    return r;
}
