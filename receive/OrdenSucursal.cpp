#include "OrdenSucursal.h"

#include "ColaRemota.h"

#include "DB_Dll.h"
#include "ErrorVB.h"
#include "Errors.h"
#include "RutinasComunes.h"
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

// A failure on the record in words that say what to do: the table comes with the database's
// scripts, and an installation made before it has to add it.
[[noreturn]] void Relanzar(const ErrorVB& e)
{
    if (!ado::FaltaTablaOColumna(e))
        throw e;
    throw ErrorVB(e.Numero(),
                  QStringLiteral("la base de datos no tiene la tabla QL_SOLICITUDES_NO_LEIDAS: ejecute en ella su CREATE TABLE "
                                 "de schema/arriendos.sql (en Oracle, schema/arriendos-oracle.sql) [") +
                      e.Descripcion() + QLatin1Char(']'),
                  e.Fuente(), e.EstadoSql(), e.CodigoNativo());
}

ado::Recordset Ejecutar(const QString& sql, const std::vector<Valor>& valores)
{
    try {
        return gDBPrincipal->gCnn.Execute(sql, valores);
    } catch (const ErrorVB& e) {
        Relanzar(e);
    }
}

} // namespace

void AnotarNoLeida(long solicitud, const QString& ruta, const QString& archivo, const QString& motivo)
{
    const Valor cuando(QDateTime::currentDateTime());
    Ejecutar(QStringLiteral("DELETE FROM QL_SOLICITUDES_NO_LEIDAS WHERE SOLICITUD = ?"), {Valor(qint64(solicitud))});
    Ejecutar(QStringLiteral("INSERT INTO QL_SOLICITUDES_NO_LEIDAS (SOLICITUD, RUTA, ARCHIVO, MOTIVO, FECHA) VALUES (?, ?, ?, ?, ?)"),
             {Valor(qint64(solicitud)), Valor(ruta.trimmed()), Valor(archivo.trimmed()), Valor(motivo.left(1000)), cuando});   // its beginning says what happened
}

void OlvidarNoLeida(long solicitud)
{
    Ejecutar(QStringLiteral("DELETE FROM QL_SOLICITUDES_NO_LEIDAS WHERE SOLICITUD = ?"), {Valor(qint64(solicitud))});
}

std::vector<NoLeida> NoLeidasAbiertas(const QString& ruta, const std::vector<long>& leidas, const std::vector<long>& listadas)
{
    std::vector<NoLeida> anotadas;
    {
        // Only what another run committed counts: a record rolled back never holds anyone.
        const ado::Connection::LecturaConfirmada confirmada(gDBPrincipal->gCnn);
        ado::Recordset rs =
            Ejecutar(QStringLiteral("SELECT SOLICITUD, ARCHIVO, MOTIVO FROM QL_SOLICITUDES_NO_LEIDAS WHERE RUTA = ? ORDER BY SOLICITUD"),
                     {Valor(ruta.trimmed())});
        for (; !rs.EOF_(); rs.MoveNext())
            anotadas.push_back({long(rs.Fields(0).Value().Entero()), gUtil->NuloATexto(rs.Fields(1).Value()),
                                gUtil->NuloATexto(rs.Fields(2).Value())});
    }
    const auto en = [](const std::vector<long>& ids, long id) { return std::find(ids.begin(), ids.end(), id) != ids.end(); };
    std::vector<NoLeida> abiertas;
    for (const NoLeida& n : anotadas) {
        if (en(leidas, n.solicitud)) {
            OlvidarNoLeida(n.solicitud);
            continue;
        }
        if (en(listadas, n.solicitud))
            continue;
        if (SolicitudActual(n.solicitud).pendiente)
            abiertas.push_back(n);
        else
            OlvidarNoLeida(n.solicitud);
    }
    return abiertas;
}
