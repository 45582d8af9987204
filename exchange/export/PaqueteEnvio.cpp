/*
 * Holds the state of one package while its tables are exported. The constructor makes this package
 * the current one of the ExportacionEnvio and remembers the one it replaced; the destructor puts
 * that one back, so packages nest like a stack. Headers carried are recorded by key. EsperaDeEnvio
 * turns the EnviosRecibidos state of a send into a wait reason, Retener adds up held lines per
 * table and reason, and Esperas renders them through TextoEspera.
 */
#include "PaqueteEnvio.h"

#include "ExportacionEnvio.h"

#include <algorithm>

QString TextoEspera(const Espera& espera, qint64 lineas)
{
    // Singular or plural wording follows the count alone: 1 line held for EnDuda on send 12 reads
    // "1 linea espera que la transmision 12, que no termino, se anule o se cierre".
    const bool una = lineas == 1;
    const QString n = QString::number(lineas) + (una ? QStringLiteral(" linea ") : QStringLiteral(" lineas "));
    const QString esperan = una ? QStringLiteral("espera ") : QStringLiteral("esperan ");
    const QString x = QString::number(espera.transmision);
    switch (espera.motivo) {
    case Espera::Motivo::SinRecibir:
        return n + esperan + QStringLiteral("que la casa central reciba la transmision ") + x;
    case Espera::Motivo::EnDuda:
        return n + esperan + QStringLiteral("que la transmision ") + x + QStringLiteral(", que no termino, se anule o se cierre");
    case Espera::Motivo::Anulada:
        return n + esperan + QStringLiteral("la transmision ") + x + QStringLiteral(", anulada sin desmarcar su cabecera");
    case Espera::Motivo::SinRespuesta:
        return n + esperan + QStringLiteral("la transmision ") + x +
               QStringLiteral(": el servidor de control remoto no responde");
    case Espera::Motivo::CabeceraSinEnviar:
        return n + esperan + QStringLiteral("que se envie su cabecera");
    case Espera::Motivo::SinCabecera:
        break;
    }
    // SinCabecera reaches this return through the break, as would a value outside the enumerators;
    // its text names no send.
    return n + (una ? QStringLiteral("no tiene cabecera en esta base: no se envia")
                    : QStringLiteral("no tienen cabecera en esta base: no se envian"));
}

// anterior_ is read from exportacion.paquete_ in the initializer list, before the body overwrites
// it with this.
PaqueteEnvio::PaqueteEnvio(ExportacionEnvio& exportacion) : exportacion_(exportacion), anterior_(exportacion.paquete_)
{
    exportacion_.paquete_ = this;
}

PaqueteEnvio::~PaqueteEnvio()
{
    // Packages must be destroyed in the reverse order they were made, or paquete_ would be left
    // pointing at a destroyed package.
    exportacion_.paquete_ = anterior_;
}

std::optional<Espera> PaqueteEnvio::EsperaDeEnvio(qlonglong transmision)
{
    // Only Recibido lets the line go (nullopt). SinRespuesta and any other state fall through to a
    // SinRespuesta wait.
    switch (envios_.Estado(transmision)) {
    case EstadoEnvio::Recibido:
        return std::nullopt;
    case EstadoEnvio::SinRecibir:
        return Espera{Espera::Motivo::SinRecibir, transmision};
    case EstadoEnvio::EnDuda:
        return Espera{Espera::Motivo::EnDuda, transmision};
    case EstadoEnvio::Anulado:
        return Espera{Espera::Motivo::Anulada, transmision};
    case EstadoEnvio::SinRespuesta:
        break;
    }
    return Espera{Espera::Motivo::SinRespuesta, transmision};
}

void PaqueteEnvio::Retener(const QString& tabla, const Espera& espera, qint64 lineas)
{
    // Zero or negative counts are dropped, so no entry ever holds zero lines.
    if (lineas <= 0)
        return;
    // An entry merges only with the same table (letter case ignored) and an equal Espera (reason
    // and send): retaining 2 lines of "v_mv_cpte_observ" and then 3 of "V_MV_CPTE_OBSERV" for the
    // same wait gives one entry of 5 lines, under the first spelling.
    for (Retenidas& r : retenidas_)
        if (r.espera == espera && r.tabla.compare(tabla, Qt::CaseInsensitive) == 0) {
            r.lineas += lineas;
            return;
        }
    retenidas_.push_back({tabla, espera, lineas});
}

QStringList PaqueteEnvio::Esperas(const QString& tabla) const
{
    std::vector<const Retenidas*> deTabla;
    for (const Retenidas& r : retenidas_)
        if (r.tabla.compare(tabla, Qt::CaseInsensitive) == 0)
            deTabla.push_back(&r);
    // The order is the Motivo declaration order, then the send number, so all SinRecibir texts
    // come before EnDuda ones.
    std::stable_sort(deTabla.begin(), deTabla.end(), [](const Retenidas* a, const Retenidas* b) {
        return std::pair(a->espera.motivo, a->espera.transmision) < std::pair(b->espera.motivo, b->espera.transmision);
    });
    QStringList textos;
    for (const Retenidas* r : deTabla)
        textos << TextoEspera(r->espera, r->lineas);
    return textos;
}

QStringList PaqueteEnvio::Esperas() const
{
    QStringList tablas;
    // Each table is listed once, in the order and spelling of its first entry, and that spelling
    // prefixes its texts.
    for (const Retenidas& r : retenidas_)
        if (!tablas.contains(r.tabla, Qt::CaseInsensitive))
            tablas << r.tabla;
    QStringList textos;
    for (const QString& tabla : tablas)
        for (const QString& texto : Esperas(tabla))
            textos << tabla + QStringLiteral(": ") + texto;
    return textos;
}
