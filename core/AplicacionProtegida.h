#pragma once

#include <QApplication>

#include <functional>

// The program's application object. An error that a window's own handling let through would
// otherwise leave a Qt event handler and end the program with everything not yet saved; here
// it is shown in the system's error box (and logged) and the event loop goes on, so a fault
// costs a message, not the work; an unattended run, with nobody to read the box, ends.
class AplicacionProtegida : public QApplication {
public:
    AplicacionProtegida(int& argc, char** argv);
    bool notify(QObject* receptor, QEvent* evento) override;
};

// The guard itself: runs `entregar` (the delivery of one event to `receptor`) and reports an
// exception that escapes it; false then, as for an event nobody took. The end of the program
// (TerminarPrograma) passes through. An unattended run ends after the report, with status 1.
bool EntregarProtegido(QObject* receptor, const std::function<bool()>& entregar);
// Whether this thread is inside the delivery of an event (a window's handler, nested ones
// included): an exception must not cross Qt's delivery, so the program cannot unwind from there.
bool EntregandoEvento();
