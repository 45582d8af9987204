#pragma once

#include <QProcess>
#include <QProcessEnvironment>
#include <QString>

// A virtual display (Xvfb) of its own for one test, for runs that must behave as on a
// computer with a screen: started on a free display number, stopped when the object goes.
// Where Xvfb cannot start, Lista() is false and Motivo() says why (the test skips).
class PantallaVirtual {
public:
    PantallaVirtual();
    ~PantallaVirtual();
    PantallaVirtual(const PantallaVirtual&) = delete;
    PantallaVirtual& operator=(const PantallaVirtual&) = delete;

    bool Lista() const { return !nombre_.isEmpty(); }
    QString Motivo() const { return motivo_; }
    // ":<n>", as DISPLAY takes it.
    QString Nombre() const { return nombre_; }
    // `entorno` with this display and Qt's X11 platform, no Wayland display.
    QProcessEnvironment Entorno(QProcessEnvironment entorno = QProcessEnvironment::systemEnvironment()) const;

private:
    QProcess xvfb_;
    QString nombre_, motivo_;
};
