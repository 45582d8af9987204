#pragma once

#include "EnviosRecibidos.h"

#include <QSet>
#include <QString>
#include <QStringList>

#include <vector>

class ExportacionEnvio;

// Why a line of a voucher (V_MV_CPTE_OBSERV, V_MV_CPTEINSUMOS, V_MV_CPTETAREAS and their purchase
// twins) stays at the branch instead of going in a package.
struct Espera {
    enum class Motivo {
        SinRecibir,          // its header went in a send the head office has not received yet
        EnDuda,              // ... in a send that never ended
        Anulada,             // ... in a send cancelled while its mark stayed on the header
        SinRespuesta,        // ... in a send the control server could not be asked about
        CabeceraSinEnviar,   // its header was never sent and is not in this package
        SinCabecera,         // its header does not exist at the branch
    };
    Motivo motivo = Motivo::SinCabecera;
    qlonglong transmision = 0;   // the send that marked the header, where one did
    bool operator==(const Espera&) const = default;
};

// What a person reads about `lineas` lines held back for `espera`: "3 lineas esperan que la
// casa central reciba la transmision 7", "1 linea no tiene cabecera en esta base: no se envia".
QString TextoEspera(const Espera& espera, qint64 lineas);

// One package while its tables are exported: the voucher headers it carries, the lines it holds
// back and why, and the earlier sends those lines wait on. Made where a package starts, it is
// the package the export writes until it is destroyed, so nothing of one package reaches the
// next. A table exported with no package open is a package of its own.
class PaqueteEnvio {
public:
    explicit PaqueteEnvio(ExportacionEnvio& exportacion);
    ~PaqueteEnvio();
    PaqueteEnvio(const PaqueteEnvio&) = delete;
    PaqueteEnvio& operator=(const PaqueteEnvio&) = delete;

    // A header written into the package, by its voucher's key.
    void Llevar(const QString& clave) { cabeceras_.insert(clave); }
    bool Lleva(const QString& clave) const { return cabeceras_.contains(clave); }

    // Whether a line whose header was sent by `transmision` may go; else why it waits.
    std::optional<Espera> EsperaDeEnvio(qlonglong transmision);

    // `lineas` lines of `tabla` held back for `espera`.
    void Retener(const QString& tabla, const Espera& espera, qint64 lineas = 1);
    // What waits of `tabla`, one text per reason and send (TextoEspera), by reason and number.
    QStringList Esperas(const QString& tabla) const;
    // Everything that waits, as "<table>: <text>", tables in the order they were exported.
    QStringList Esperas() const;

private:
    ExportacionEnvio& exportacion_;
    PaqueteEnvio* anterior_;
    QSet<QString> cabeceras_;
    EnviosRecibidos envios_;
    struct Retenidas {
        QString tabla;
        Espera espera;
        qint64 lineas = 0;
    };
    std::vector<Retenidas> retenidas_;
};
