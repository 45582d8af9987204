#pragma once

#include <memory>

class QApplication;

// The application object of every way into a window (the program's runs, the article window and
// the tests that measure and drive the windows), so that all of them look and speak alike.
// Without a display it runs on Qt's offscreen platform. Then PrepararAparienciaQt: the fonts the
// twip layouts were made for, and Spanish whatever the machine's locale: Spanish is the default
// locale (month and day names, Qt's dialogs) and Qt's own texts take the qtbase translation.
std::unique_ptr<QApplication> CrearAplicacionVentanas(int& argc, char** argv);
