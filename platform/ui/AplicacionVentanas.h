#pragma once

#include "ControlesVB.h"

#include <QApplication>

#include <memory>

// Qt's offscreen platform when no display can show a window; called before the application
// object exists.
void ElegirPlataformaQt();

// The application object of every way into a window (the program's runs, the article window and
// the tests that measure and drive the windows), so that all of them look and speak alike:
// the platform of ElegirPlataformaQt, then PrepararAparienciaQt (the fonts the twip layouts were
// made for; Spanish as the default locale, for month and day names and Qt's dialogs, and Qt's own
// texts from the qtbase translation), whatever the machine's locale.
template <typename Aplicacion = QApplication>
std::unique_ptr<Aplicacion> CrearAplicacionVentanas(int& argc, char** argv)
{
    ElegirPlataformaQt();
    auto aplicacion = std::make_unique<Aplicacion>(argc, argv);
    PrepararAparienciaQt();
    return aplicacion;
}
