#pragma once

#include <QString>

// What the export of a send needs from the sending window: the boxes, the two retransmission
// check boxes, the package folder and the progress display. The window implements it; tests
// implement it with a recording stand-in, so the export runs headless.
class VistaExportacion {
public:
    virtual ~VistaExportacion() = default;

    // The text of the box bound to `campo` (DataField, letter case ignored), untrimmed.
    virtual QString TextoCampo(const QString& campo) const = 0;

    // Check boxes "&Retransmitir Movimientos" and "&Retransmitir Archivos Maestros": 0 or 1.
    virtual int ValorChkMovimientos() const = 0;
    virtual void FijarChkMovimientos(int valor) = 0;
    virtual int ValorChkMaestros() const = 0;
    virtual void FijarChkMaestros(int valor) = 0;

    // Dir1.Path: the package folder.
    virtual QString CarpetaPaquete() const = 0;

    // PBExportar: a single-precision value within [Min, Max].
    virtual float ValorPBExportar() const = 0;
    virtual void FijarPBExportar(float valor) = 0;
    virtual float PBExportarMin() const = 0;
    virtual float PBExportarMax() const = 0;
    virtual void FijarRangoPBExportar(float minimo, float maximo) = 0;

    // PicMsg: shown or hidden, and the table's percentage bar drawn in it.
    virtual void MostrarPicMsg(bool visible) = 0;
    virtual void DibujarPorcentajePicMsg(double porcentaje, quint32 color, const QString& texto) = 0;

    virtual void FijarLblActualizando(const QString& texto) = 0;   // lblActualizando.Caption
    virtual void FijarTxtLog(const QString& texto) = 0;            // txtLog.Text, replaced

    // Lets pending window events run, so a long export keeps the window alive.
    virtual void ProcesarEventos() = 0;
};
