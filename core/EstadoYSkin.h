#pragma once

#include <QString>
#include <QStringList>

class BarraEstado;
class QWidget;

// The skin number chosen for the user (KR482vd.INI), set by AplicarSkin.
extern qint16 gEstilo;

// The program's version as "major.minor.revision".
QString VersionPrograma();
// The status bar's version text: "V." and the three parts as plain numbers ("1.01.0130" gives
// "V.1.1.130").
QString TextoVersion(const QString& version);

// Gives a main window's status bar its panels: VERSION, SERVER, BASEDEDATOS, USUARIO, CAJA and
// MENSAJE, in that order.
void AgregarPanelesEstado(BarraEstado& barra);

// Fills the window's status bar with the connection data, the cash register and the version
// on its first call; every call shows the message. Statement errors are passed over.
void CargarBarraEstado(BarraEstado& barra, const QString& mensaje);

// The skin file and the INI name passed with it, by skin number (paths relative to the
// program folder).
struct ArchivoSkin {
    QString ruta;
    QString ini;
};
ArchivoSkin SkinDeEstilo(qint16 estilo);

// Applies the user's skin through the window's "SkinFramework1"; a window without one raises
// error 438.
void AplicarSkin(QWidget& ventana);

// The start-up line a sibling program gets: it carries the password, as the suite's programs
// read it, so it is never logged or shown.
QString LineaHermano(const QString& parametroAdicional);
// The argument vector that starts `programa` ("SHELL:" + name, a plain name in the program
// folder, or a six-character prefix and a full path) with the line as its one argument.
QStringList ArgumentosHermano(const QString& programa, const QString& linea);

// Starts a sibling program of the suite with the start-up line, without waiting for it.
// A parameter holding a blank is cut to the text after its first blank (the caller's variable
// too). `pid` is 0 when nothing was started.
void MenuExes(const QString& programa, QString& parametroAdicional, qint32& pid);

// Called first by LeerConfigForm; it does nothing.
void PrepararConfigForm(QWidget& ventana, const QString& sufijo);
