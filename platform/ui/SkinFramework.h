#pragma once

#include <QObject>
#include <QString>

class QWidget;

// The skin control a window hosts as "SkinFramework1". There are no skin files on Linux: the
// control takes the calls the windows make, remembers them and leaves the window's look to
// the desktop's style.
class SkinFramework : public QObject {
    Q_OBJECT
public:
    explicit SkinFramework(QObject* padre = nullptr);

    void LoadSkin(const QString& rutaSkin, const QString& archivoIni);
    void ApplyWindow(QWidget* ventana);

    int ApplyOptions() const { return opciones_; }
    void SetApplyOptions(int opciones) { opciones_ = opciones; }

    // What the last calls asked for.
    const QString& SkinCargado() const { return skin_; }
    const QString& IniCargado() const { return ini_; }
    QWidget* VentanaAplicada() const { return ventana_; }

private:
    QString skin_;
    QString ini_;
    QWidget* ventana_ = nullptr;
    int opciones_ = 0;
};
