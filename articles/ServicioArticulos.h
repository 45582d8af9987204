#pragma once

#include <QString>

// The article master web service ("Base Maestra"): one GET per barcode on the address of the
// configuration key WSArticulos followed by the barcode, answered by a JSON object with the
// article's description and the descriptions of its category, brand and unit.
//
// The article window's ObtenerDescMaestra and CmdMaestro_Click forward to the functions below,
// which see the window only through this interface.
class VentanaArticulo {
public:
    virtual ~VentanaArticulo() = default;

    // The status box LblProceso: its caption, repainted at once, and its background (&HBBGGRR).
    virtual void MostrarProceso(const QString& texto) = 0;
    virtual void ColorProceso(quint32 colorVB) = 0;
    virtual QString TextoProceso() const = 0;
    // The txtFields box bound to a DataField (letter case ignored): its text.
    virtual QString TextoCampo(const QString& dataField) const = 0;
    virtual void PonerCampo(const QString& dataField, const QString& texto) = 0;
    // The caption of the hidden lblDesc label bound to a DataField.
    virtual void PonerDescripcionOculta(const QString& dataField, const QString& texto) = 0;
    // Focus to the txtFields box bound to a DataField.
    virtual void Enfocar(const QString& dataField) = 0;
    // The code of the row of a lookup table with this description, created when missing; the
    // description becomes its cleaned form.
    virtual QString ElCodigo(const QString& tabla, QString& descripcion) = 0;
};

namespace ServicioArticulos {

// LblProceso's backgrounds.
inline constexpr quint32 kAmarillo = 0x0000FFFF;
inline constexpr quint32 kVerde = 0x0000FF00;
inline constexpr quint32 kBlanco = 0x00FFFFFF;

inline const QString kNoConfigurado = QStringLiteral(
    "NO ESTA CONFIGURADO EL WEB SERVICE DE ARTICULOS,  Vaya a Utilidades, Configuracion del Sistema, "
    "Solapa Articulos");
inline const QString kNoConecta = QStringLiteral("NO SE PUDO CONECTAR AL WEB SERVICE DE ARTICULOS");
inline const QString kNoExiste = QStringLiteral("Actualmente el codigo informado no existe en la base maestra");

// The request address: the trimmed base followed by the trimmed barcode as one path segment.
QString DireccionConsulta(const QString& base, const QString& codigo);

} // namespace ServicioArticulos

// Asks the service for the barcode and fills the window: the category, brand and unit codes
// (found or created through ElCodigo) into their boxes, their descriptions into the hidden
// labels. Returns the article's description, "" when there is none.
//  - no service configured: pError False, the status box says so;
//  - blank barcode: Mensaje "Debe informar el codigo.", a box, pError True;
//  - the service does not know the barcode, or answers with no body: Mensaje kNoExiste, pError True;
//  - no reply, a time-out, a status other than 2xx, a body over http::kCuerpoMaximo, or a reply
//    that is no JSON object: the error box (routine "AltaArticulos"; Retry asks again), then
//    pError True with the status box at kNoConecta. No code is looked up then.
QString ObtenerDescMaestra(VentanaArticulo& ventana, const QString& Codigo, bool& pError, QString& Mensaje);

// F7 "[F7] Obtener de Base Maestra": the barcode box's article into the description box and the
// focus to the price box, or the description box emptied and focused when nothing came.
void CmdMaestro_Click(VentanaArticulo& ventana);
