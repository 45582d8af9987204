#pragma once

#include "ControlesVB.h"
#include "Programa.h"

#include <QApplication>

#include <memory>

// Qt's offscreen platform when no display can show a window; called before the application
// object exists.
void ElegirPlataformaQt();

// The application object of every way into a window (the program's runs, the article window and
// the tests that measure and drive the windows), so that all of them look and speak alike:
// the platform of ElegirPlataformaQt, then PrepararAparienciaQt (the fonts the twip layouts were
// made for; Spanish as the default locale, for month and day names and Qt's dialogs, and Qt's own
// texts from the qtbase translation), whatever the machine's locale; the C library's numbers in
// the C form (CrearAplicacion).
template <typename Aplicacion = QApplication>
std::unique_ptr<Aplicacion> CrearAplicacionVentanas(int& argc, char** argv)
{
    ElegirPlataformaQt();
    auto aplicacion = CrearAplicacion<Aplicacion>(argc, argv);
    PrepararAparienciaQt();
    return aplicacion;
}
