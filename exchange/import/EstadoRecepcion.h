#pragma once

#include "EstadisticasRecepcion.h"
#include "Recordset.h"

#include "ErrorVB.h"

#include <QSet>
#include <QString>
#include <QStringList>

#include <functional>
#include <memory>
#include <vector>

class UsoCarpetaTrabajo;

// How a voucher is known among the ones a reception left out: its TC and IDCOMPROBANTE,
// trimmed, letter case aside.
inline QString ComprobanteOmitido(const QString& tc, const QString& idComprobante)
{
    return tc.trimmed().toUpper() + QLatin1Char('\t') + idComprobante.trimmed().toUpper();
}

// Whether a failure is the run's own whatever else happened meanwhile: a run-time error of the
// program (a file, the disk, a value), never a database's answer. What a statement's failure
// was (another connection's lock held past the wait, or the run's own) the database layer
// tells (ado::MarcaEsperas).
inline bool ErrorDeLaCorrida(const ErrorVB& e)
{
    return e.Numero() > 0 && e.Numero() < 1000;
}

// One line the import failed to store, kept for the table's error file. Each text already
// ends with CR LF, as the error file writes them one after the other.
struct RegistroRechazado {
    QString Tabla;
    QString Mensaje;
    QString Linea;
};

// A table some of whose lines were refused for their content: those lines are in its error
// file and the rest of the package was stored, so the package counts as received.
struct TablaConRechazos {
    QString Tabla;
    long Rechazados = 0;
    QString ArchivoErrores;
};

// What one reception came to, as the reception returns it to whoever called it: decided once,
// where it happened. Whatever a run's window shows or its request's outcome tells is drawn from it.
struct ResultadoRecepcion {
    enum class Fin {
        Recibida,       // its rows are in; lines refused for their content stay in their tables' error files
        YaRecibida,     // the very package a finished reception received (`recepcion`): nothing was done
        // It declares a transmission not above the last this head office received from its
        // sender: applied now it would write older rows over newer ones. Nothing of it was
        // written; `motivo` says which numbers and the way out.
        Anterior,
        // It did not arrive whole: its archive did not unpack whole, or a file its CONTROL.DAT
        // declares is missing. Nothing of it was written; `motivo` names it and what it lacks.
        Incompleta,
        // By hand, its sender could not be settled (several points of sale share its database
        // and nobody chose one), or its order cannot be checked and nobody said to receive it
        // all the same. Nothing of it was written; `motivo` says why.
        SinRemitente,
        Descartada,     // no longer wanted once the run had its turn (SigueVigente): nothing was received
        // The run gave way to another run (its turn was taken over, or the wait for the turn or
        // the work folder given up): from then on it wrote nothing. `motivo` says so.
        OtraCorrida,
        Fallida,        // a check was declined or a step failed; `motivo` says the first
    };
    Fin fin = Fin::Fallida;
    QString motivo;
    // The number of the header row this run wrote ("" when it wrote none); for YaRecibida, the
    // reception that received the package.
    QString recepcion;
    // It failed, at least once, on its own account (a file, the disk, the archiver, the package,
    // a box answered for it, a statement refused for a reason of its own, a report not written),
    // whatever lock it met too; a Fallida run that is not `propio` only met another
    // connection's lock held past the wait.
    bool propio = false;
    bool bloqueo = false;   // another connection's lock held past the wait stopped part of it
};

// The receiving window's members that the reception run and the table import read and write.
// The window owns one and keeps it from one reception to the next; the run and the import
// work on it headless, so they can be tested without widgets.
struct EstadoRecepcion {
    // ---- Set by the window or the synchronisation cycle before a run ----
    bool EsManual = true;                 // false under a host program's name: unpack variant C
    bool Franquicia = false;              // the package comes from a franchise point of sale
    QString DirTmpSincroAutomatica;       // work folder of unattended receptions
    bool ProcesandoSolicitud = false;     // a pending request is being received: no boxes, no sheet
    QString FechaHoraSolicitud;           // date and time of that request
    QString RutaSolicitud;                // its route "<branch>-<database>": the database expected to send it
    QString Solicitud;                    // that request as the log names it, for the error files
    long NumeroSolicitud = 0;             // its number (ID of CONTROL_ENVIO); 0 by hand
    // The folder the package was read in whole, in a folder of the run's own, before any of
    // its branch was received: the run imports it from there, as it was unpacked and checked,
    // instead of moving or unpacking anything again; and the digest of the archive that read
    // took its files from ("" when not read). The run takes both as it starts.
    QString CarpetaLeida;
    QString DigestoLeido;
    // A request's package downloaded to a folder of the run's own is unpacked where it would be
    // had it been downloaded to this work folder; "" for a package at hand.
    QString TrabajoSolicitud;
    // Where the tables' error files are kept, whatever folder a table is imported from; ""
    // for that folder itself.
    QString CarpetaErrores;
    QString CodigoPuntoVenta;             // its point of sale ("" outside the cycle)
    // Asked once the run has its turn (it may have waited for another run): false when the
    // package is no longer wanted, and the run then receives nothing (Descartada).
    std::function<bool()> SigueVigente;
    // Asked with true at each look while the run waits for its turn behind another reception,
    // and once with false when the wait ends: true when a person gave the wait up, and the run
    // then receives nothing.
    std::function<bool(bool esperando)> DesistirEspera;
    QString SeparadorCampos = QStringLiteral("\t");
    QString TablaCabecera = QStringLiteral("MV_TRANSMISIONES");

    // ---- Written by the run and the import ----
    bool ErrorEnProceso = false;          // a check was declined or a step failed
    // The run failed, at least once, for a reason of its own that no statement gave: a file,
    // the disk, the archiver, the package, a box answered for it. Such a run failed whatever
    // lock it met too; another connection's lock or another run's lease is never its own.
    bool FalloPropio = false;
    std::vector<TablaConRechazos> TablasConRechazos;   // this run's; lines refused for their content
    QString MotivoFallo;                  // the step that failed first and why ("" when none)
    qint64 RegistrosRecibidos = 0;        // data lines read in this reception
    QString NroTransmisionOrigen;         // line 2 of CONTROL.DAT, as the last table import read it
    QString ArchivoTexto;                 // the text file being read (LOG.DAT of the package)
    int NroArchivo = 0;
    std::vector<RegistroRechazado> LineasRechazadas;
    TablaEstadisticas Estadisticas;
    std::vector<ConteoTabla> Conteos;     // this run's, per table, for its summary
    // The vouchers (TC and IDCOMPROBANTE, as ComprobanteOmitido writes them) whose V_MV_CPTE
    // line this run left out by a unit rule: their lines are left out as well, where any other
    // line of a voucher without header is refused.
    QSet<QString> ComprobantesOmitidos;
    ado::Recordset rsCabecera;            // the header recordset on TablaCabecera

    // The import's quote map: "'" or "" per column of `CamposComillas`; rebuilt whenever
    // the column list changes.
    QStringList Comillas;
    QString CamposComillas;
    bool Preparado = false;

    // A reception run is under way: a second start returns at once.
    bool RecepcionEnCurso = false;
    // The work folder a request's reception took, handed over to whoever closes the request:
    // a send of the installation waiting for the folder must find the request closed (or left
    // open) as the reception left it, never in between. Released by resetting it.
    std::shared_ptr<UsoCarpetaTrabajo> CarpetaRetenida;
    // The report written by the last run ("" when none), and why it could not be written.
    QString UltimoInformeHTML;
    QString FalloInforme;

    // What a run tells of itself, emptied as a reception starts: one refused before it ran
    // (or never started) reports nothing of an earlier one.
    void OlvidarResultado()
    {
        Conteos.clear();
        ComprobantesOmitidos.clear();
        UltimoInformeHTML.clear();
        FalloInforme.clear();
        TablasConRechazos.clear();
        MotivoFallo.clear();
        FalloPropio = false;
    }
};
