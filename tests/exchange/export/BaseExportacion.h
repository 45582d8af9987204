#pragma once

#include "BasesPrueba.h"
#include "ImprimirQt.h"
#include "VistaExportacion.h"

#include <QMap>
#include <QString>
#include <QStringList>

#include <ostream>
#include <vector>


// A business database in the per-test program folder, built from schema/negocio.sql plus the
// given statements, and gDBPrincipal opened on it as the start-up opens it, directly or through
// the SQLite ODBC driver (Via).
void AbrirBaseNegocio(const QStringList& extra = {}, Via via = Via::Directa);
// gDBPrincipal opened on <program folder>/SUCURSAL1.db as it stands.
void AbrirPrincipal(Via via = Via::Directa);
void CerrarBaseNegocio();
// Every row of a query on that database, each column as text ("" for NULL).
std::vector<QStringList> Filas(const QString& sql);
QString Dato(const QString& sql);   // first column of the first row, "" when none
void Ejecutar(const QString& sql);

// The package folder of the test (created) and the bytes of one of its files.
QString CarpetaPaqueteDePrueba();
QByteArray Bytes(const QString& nombre);
int Lineas(const QString& nombre);   // CR LF lines of a package file

// A sending window without widgets: the boxes by DataField, the check boxes, the folder, and
// what the export showed. A progress value outside the bar's range is recorded, as the bar
// itself would refuse it.
class VistaGrabadora : public VistaExportacion {
public:
    VistaGrabadora();

    QMap<QString, QString> campos;           // DataField in upper case -> text
    int movimientos = 0, maestros = 0;
    QString carpeta;
    float progreso = 0, minimo = 0, maximo = 3500;
    bool fueraDeRango = false;
    bool picVisible = false;
    std::vector<double> porcentajes;
    QStringList rotulos;                     // every lblActualizando caption
    QString log;

    QString TextoCampo(const QString& campo) const override { return campos.value(campo.toUpper()); }
    int ValorChkMovimientos() const override { return movimientos; }
    void FijarChkMovimientos(int v) override { movimientos = v; }
    int ValorChkMaestros() const override { return maestros; }
    void FijarChkMaestros(int v) override { maestros = v; }
    QString CarpetaPaquete() const override { return carpeta; }
    float ValorPBExportar() const override { return progreso; }
    void FijarPBExportar(float v) override;
    float PBExportarMin() const override { return minimo; }
    float PBExportarMax() const override { return maximo; }
    void FijarRangoPBExportar(float mn, float mx) override { minimo = mn; maximo = mx; }
    void MostrarPicMsg(bool v) override { picVisible = v; }
    void DibujarPorcentajePicMsg(double p, quint32, const QString&) override { porcentajes.push_back(p); }
    void FijarLblActualizando(const QString& t) override { rotulos << t; }
    void FijarTxtLog(const QString& t) override { log = t; }
    void ProcesarEventos() override {}
};
