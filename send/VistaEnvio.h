#pragma once

#include "Empaquetado.h"
#include "VistaExportacion.h"

#include <QString>

// What the notification pop-up says while a send works: its title line and its caption.
inline const QString kEnviando = QStringLiteral("Enviando informaci\u00f3n");

// What the sending run needs of the sending window beyond the export's view: the destination
// folder, the mail and FTP boxes, the status line of packing and upload, the tables tab and the
// notification pop-up. The window implements it; tests implement it with a recording stand-in.
class VistaEnvio : public VistaExportacion {
public:
    // Dir1.Path: the destination folder chosen by the user (or by a host program).
    virtual QString Dir1Path() const = 0;
    // Moves Drive1 and Dir1 to a folder (Inicializa, from the folder of the last send).
    virtual void FijarDir1Path(const QString& carpeta) = 0;

    // The export writes into the package's own folder under the destination.
    QString CarpetaPaquete() const final { return CarpetaPaqueteEnvio(Dir1Path()); }

    // Writes the box bound to `campo` (DataField, letter case ignored).
    virtual void FijarTextoCampo(const QString& campo, const QString& texto) = 0;
    // Gives the focus back to that box, its text selected (a refused check).
    virtual void EnfocarCampo(const QString& campo) = 0;

    virtual int ValorChkMail() const = 0;    // chkMail: 0 or 1
    virtual int ValorChkFtp() const = 0;     // ChkFtp: 0 or 1

    // LblDestinoFTP.Caption, then a refresh of the label.
    virtual void FijarLblDestinoFTP(const QString& texto) = 0;
    // Tab 1 of Tabulador (tables and send options): selectable or not; and the tab shown.
    virtual void HabilitarSolapaTablas(bool habilitada) = 0;
    virtual void MostrarSolapa(int indice) = 0;

    // The notification pop-up: its two labels (each change refreshed), sliding in
    // (UbicarNotificacion with 0, 230, 5, its width, 500), and sliding out and closing (1, 220,
    // 5, 4080, 1350). The pop-up is the reception's too: while a send writes it, its caption
    // says it sends (kEnviando).
    virtual void FijarLblTitulo(const QString& texto) = 0;
    virtual void FijarLblInfo(const QString& texto) = 0;
    virtual void AbrirNotificacion() = 0;
    virtual void CerrarNotificacion() = 0;

    // Edit mode: the boxes but Transmision, and the folder, open or closed (DetalleOn).
    virtual void DetalleOn(bool habilitar) = 0;
};
