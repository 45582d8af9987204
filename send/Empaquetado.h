#pragma once

#include <QString>

#include <functional>

// Packing a send: the package folder, the list the archiver reads and the archiver's run.

// The package is built in its own folder under the destination, so that emptying it of ".DAT"
// files never touches files of any other origin, and the archive's entries are
// "TMPSINCROAUTOMATICA\<file>", which every receiving variant reads.
inline const QString NombreCarpetaPaquete = QStringLiteral("TMPSINCROAUTOMATICA");
QString CarpetaPaqueteEnvio(const QString& destino);   // <destino>/TMPSINCROAUTOMATICA

// The path with every segment that holds a blank wrapped in double quotes, the opening quote
// after the separator before the blank and the closing one before the next separator (none
// when no separator follows). A blank with no separator before it leaves the rest unchanged.
QString CodificaRuta(const QString& ruta);

// Deletes "Archivos.zip" (any letter case) of the folder, when there is one.
void BorrarZipAnterior(const QString& carpeta);

// The turn mark of a wait, by a counter that starts at 0: "·", "°", "o", "O", "0", then "@",
// which sets the counter back to 0; every other mark advances it.
QString MarcaVuelta(int& contador);

struct PedidoEmpaquetado {
    QString rutaRar;          // the archiver; "" when none was found
    QString carpetaTrabajo;   // where lista.lst is written
    QString carpetaPaquete;   // the files to pack: its "*.DAT"
    QString rutaArchivo;      // the archive to create
};

// Writes lista.lst (one line: the package folder and "*.DAT") and runs `rar a <archive>
// @<list>` with an argument vector, waiting for its own end; `cadaSegundo` runs once a second
// meanwhile. An earlier file of the archive's name is removed first, so a failed run can never
// leave an old archive looking like the new one. True only when the archiver exited 0 and the
// archive exists and reads back whole (`rar t`); otherwise `motivo` says why.
bool Empaquetar(const PedidoEmpaquetado& pedido, const std::function<void()>& cadaSegundo, QString& motivo);
