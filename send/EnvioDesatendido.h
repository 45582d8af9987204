#pragma once

#include "ControlTransmision.h"
#include "VistaEnvio.h"

#include <QMap>
#include <QString>
#include <QStringList>
#include <QTextStream>

#include <optional>
#include <utility>
#include <vector>

// A send without a window: the view keeps the boxes in memory and writes the run's steps (the
// pop-up's current step and the packing and upload status), one line per change, to a stream.
class VistaEnvioTexto : public VistaEnvio {
public:
    explicit VistaEnvioTexto(QTextStream& salida) : salida_(salida) {}

    QString destino;
    int chkMail = 0, chkFtp = 0;

    QString TextoCampo(const QString& campo) const override { return campos_.value(campo.toUpper()); }
    void FijarTextoCampo(const QString& campo, const QString& texto) override { campos_[campo.toUpper()] = texto; }
    void EnfocarCampo(const QString&) override {}
    int ValorChkMovimientos() const override { return chkMovimientos_; }
    void FijarChkMovimientos(int v) override { chkMovimientos_ = v; }
    int ValorChkMaestros() const override { return chkMaestros_; }
    void FijarChkMaestros(int v) override { chkMaestros_ = v; }
    int ValorChkMail() const override { return chkMail; }
    int ValorChkFtp() const override { return chkFtp; }
    QString Dir1Path() const override { return destino; }
    void FijarDir1Path(const QString& carpeta) override { destino = carpeta; }
    float ValorPBExportar() const override { return progreso_; }
    void FijarPBExportar(float v) override { progreso_ = v; }
    float PBExportarMin() const override { return minimo_; }
    float PBExportarMax() const override { return maximo_; }
    void FijarRangoPBExportar(float mn, float mx) override { minimo_ = mn; maximo_ = mx; }
    void MostrarPicMsg(bool) override {}
    void DibujarPorcentajePicMsg(double, quint32, const QString&) override {}
    void FijarLblActualizando(const QString&) override {}   // a line per exported row: too much
    void FijarTxtLog(const QString&) override {}
    void ProcesarEventos() override {}
    void FijarLblDestinoFTP(const QString& t) override { Linea(t); }
    void HabilitarSolapaTablas(bool) override {}
    void MostrarSolapa(int) override {}
    void FijarLblTitulo(const QString&) override {}
    void FijarLblInfo(const QString& t) override { Linea(t); }
    void AbrirNotificacion() override {}
    void CerrarNotificacion() override {}
    void DetalleOn(bool) override {}

private:
    // The status texts repeat (and the packing wait redraws its marks): each shows once in a row.
    void Linea(const QString& texto);

    QTextStream& salida_;
    QMap<QString, QString> campos_;
    int chkMaestros_ = 0, chkMovimientos_ = 0;
    float progreso_ = 0, minimo_ = 0, maximo_ = 100;
    QString ultima_;
};

// Sends the branch named by a start-up line, unattended: every table of both lists, the date
// range given (blank: today), the package and its archive in the work folder, uploaded when the
// upload is switched on (key EnviaFTPZephran). A line without a run parameter gets "AUTO".
// Progress goes to `salida`. 0 when the send completed, 1 when it failed, 3 when the start-up
// failed (2 stays the command line's usage error).
int EnviarSucursal(const QString& lineaInicio, const QString& desde, const QString& hasta, QTextStream& salida);

// What an unattended send did, as its summary on standard output tells a person reading a
// terminal or a cron mail.
struct ResumenEnvio {
    QString transmision;                                 // the send's number
    QString paquete;                                     // the archive's path; "" when none was made
    std::vector<std::pair<QString, qint64>> registros;   // rows per table that sent rows
    QStringList esperas;                                 // "<table>: <why>" for the lines held back
    QString subidoA;                                     // server and remote path; "" when not uploaded
    bool anunciado = false;                              // the control server was told of the upload
    QString correoA;                                     // address mailed to; "" when not mailed
    qint32 solicitud = 0;                                // the request the upload answered; 0 none
    qint32 anunciada = 0;                                // the request the upload made (AUTO); 0 none
    std::optional<ResultadoControl> control;             // the control rows, when they were sent
    bool controlSinConfigurar = false;                   // TPV_CODIGO or FTP_CODIGOCTA blank
    bool enviado = false;
    QString motivo;                                      // why nothing was sent, when it is known; for a send
                                                         // that went out, why its control rows wait
    QString sinGuardar;                                  // what of the window's state was not saved; "" all was
    int estado = 1;                                      // the run's exit status
};

// The summary's lines: the package, its rows per table and the lines it held back, where it
// went (an upload not announced too), the request answered, the control rows and what of the
// window's state was not saved; last, one line with the outcome and the exit status.
QStringList LineasResumenEnvio(const ResumenEnvio& r);
