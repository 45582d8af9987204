#pragma once

#include "ServidorPrueba.h"
#include "Servidores.h"
#include "VistaEnvio.h"

#include <QMap>
#include <QString>
#include <QStringList>

#include <vector>

// What the sending tests share: the sending window as a recording stand-in, the statistics and
// remote control databases beside the business one, an FTP server on loopback, and the reset of
// the program-wide state a send touches.

// A database <nombre>.db of the test's folder (where AbrirBaseNegocio puts SUCURSAL1) from a
// schema file plus statements, and the rows of a query on any of them ("" for NULL).
void CrearBase(const QString& nombre, const QString& esquema, const QStringList& extra = {});
std::vector<QStringList> FilasDe(const QString& base, const QString& sql);

// QL_ESTADISTICAS with the client code C0042 and the FTP settings of a server (none when
// `servidorFtp` is empty), CONTROL with its procedures, and intercambio.ini naming CONTROL as
// the remote control server (or an unreachable one).
void CrearEstadisticasYRemota(const QString& servidorFtp, bool remotaAlcanzable = true);

// Connections closed; remote data, run parameter and archiver cleared; the mail step the form again.
void ReiniciarGlobales();

// The built archiver and FTP client copied into the program folder, where the program looks
// first, and the archiver's path set as the start-up sets it.
void InstalarHerramientas();

// gDBPrincipal reopened on the business database SUCURSAL1 of the test's folder through the
// stand-in SQL Server, reading uncommitted rows as the start-up sets the business connection.
void AbrirNegocioEnServidor();
// The statements `servidor` received that ran below read committed.
QStringList LeidasSinConfirmar(const ServidorPrueba& servidor);

// The FTP log-in that CrearEstadisticasYRemota writes and a test's ServidorFtp serves.
inline const QString kUsuarioFtp = QStringLiteral("sucursal");
inline const QString kClaveFtp = QStringLiteral("clave secreta");

// The sending window without widgets: boxes by DataField, the check boxes, the folder, and what
// the run showed.
class VistaEnvioPrueba : public VistaEnvio {
public:
    VistaEnvioPrueba();

    QMap<QString, QString> campos;   // DataField in upper case -> text
    int movimientos = 0, maestros = 0, mail = 0, ftp = 0;
    QString destino;
    float progreso = 0, minimo = 0, maximo = 100;
    bool solapaTablas = true;
    QStringList destinoFtp;          // every LblDestinoFTP caption
    QStringList infos;               // every LblInfo caption
    QStringList rotulos;             // every lblActualizando caption
    QString log;
    bool notificacionAbierta = false;

    QString TextoCampo(const QString& campo) const override { return campos.value(campo.toUpper()); }
    void FijarTextoCampo(const QString& campo, const QString& texto) override { campos[campo.toUpper()] = texto; }
    void EnfocarCampo(const QString&) override {}
    int ValorChkMovimientos() const override { return movimientos; }
    void FijarChkMovimientos(int v) override { movimientos = v; }
    int ValorChkMaestros() const override { return maestros; }
    void FijarChkMaestros(int v) override { maestros = v; }
    int ValorChkMail() const override { return mail; }
    int ValorChkFtp() const override { return ftp; }
    QString Dir1Path() const override { return destino; }
    void FijarDir1Path(const QString& c) override { destino = c; }
    float ValorPBExportar() const override { return progreso; }
    void FijarPBExportar(float v) override { progreso = v; }
    float PBExportarMin() const override { return minimo; }
    float PBExportarMax() const override { return maximo; }
    void FijarRangoPBExportar(float mn, float mx) override { minimo = mn; maximo = mx; }
    void MostrarPicMsg(bool) override {}
    void DibujarPorcentajePicMsg(double, quint32, const QString&) override {}
    void FijarLblActualizando(const QString& t) override { rotulos << t; }
    void FijarTxtLog(const QString& t) override { log = t; }
    void ProcesarEventos() override {}
    void FijarLblDestinoFTP(const QString& t) override { destinoFtp << t; }
    void HabilitarSolapaTablas(bool h) override { solapaTablas = h; }
    void MostrarSolapa(int) override {}
    void FijarLblTitulo(const QString&) override {}
    void FijarLblInfo(const QString& t) override { infos << t; }
    void AbrirNotificacion() override { notificacionAbierta = true; }
    void CerrarNotificacion() override { notificacionAbierta = false; }
    void DetalleOn(bool) override {}
};
